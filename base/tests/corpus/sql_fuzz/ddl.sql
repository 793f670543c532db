create table n (p integer, q string);
quickinsert into n values (1, "x");
cache write on;
delete from n;
cache off;
drop table n;
help n;
help;
