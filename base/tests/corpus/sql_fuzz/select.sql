select from t where a > 0 AND c LIKE 'o%';
select a, u.y from t, u where a = x OR NOT (b >= 1.5e-3);
