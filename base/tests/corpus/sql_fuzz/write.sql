insert into t values (7, 2.5, 'it''s', 5/6/2021, FALSE);
delete from t where a NEXTTO 1;
index table t;
select c from t where UPPER(c) = 'IT''S' OR a PREVTO 7;
