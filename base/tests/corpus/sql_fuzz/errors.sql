select from t where ((a + 1) * 2 - 3) % 2 = 1 AND d > 1/1/2000;
select from t where a / 0 = 1;
select * from t;
SELECT from t;
