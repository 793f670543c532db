// SQL engine: a small relational database kept inside a design database file.
//
// Tables, rows and column indexes are directory entries and data streams of the file (layout in
// sql_int.h). One statement per call; the statements are
//   create table T (col type, ...);      type: integer, float, string, date, boolean
//   drop table T;    index table T;      cache write on;  cache read on;  cache off;
//   insert into T values (v, ...);       quickinsert into T values (v, ...);
//   delete from T, ... [where cond];     select [col, ...] from T, ... [where cond];
//   help;   help T;
// Statement words and type names are lower case, operator words (OR AND NOT LIKE NEXTTO PREVTO
// UPPER LOWER NULL TRUE FALSE) upper case. Texts stand in single or double quotes; a doubled
// quote inside stands for one quote character (build literals with sqe_quote).
//
// Error state (sqe_errstate): code and item text of the last failure, reset by sqe_open and
// sqe_exec. Codes:
//    0 success                          19 text in a row over 255 bytes
//    2 parser stack over 2000 states    20 delete with a where-clause over several tables
//    5 token over 200 bytes             21 type error in a condition, division by zero
//    6 syntax error (item: the token)   22 select column not found (item: column)
//    7 other parser failure; condition  23 select column in several tables (item: column)
//      or operand nesting over 11       24 no listed table / unknown qualifier (item: qualifier)
//    8..13 file layer codes 2, 3, 4, 5, 6, 8 (item: the file name when the open failed)
//   14 element not found (item: "info" or the missing index key)
//   15 element exists                   25 create of an existing table (item: table)
//   16 file not found (item: file)      26 no more table/column ids
//   17 value of the wrong type for its  27 table not found (item: table)
//      column (item: "table.column")    28 the result function asked to stop
//   18 more values than columns         29 delete with a where-clause matched no row
//      (item: table)                    30 element format version (file layer code 11)
//   31 where column not found (item: column)
//   32 where column in several tables (item: column)
//   33/34 no permission to read/write the file (item: file)
//   35 other file layer failure (bad handle, mode, argument)
//  128 out of memory
// While a statement runs, the engine's own failures are recorded in ddb_error.code with the
// codes 256..270 (SQL_ERR_*) and translated into the codes above when the statement ends.
#pragma once

// Column and value types. SQL_NULLTYPE and SQL_COLREF exist only in memory.
enum {
  SQL_INTEGER = 2,    // 32-bit signed integer
  SQL_FLOAT = 3,      // double
  SQL_STRING = 4,     // text, at most 255 bytes when read back from a row
  SQL_DATE = 5,       // text YYYYMMDD
  SQL_BOOLEAN = 6,    // 1 TRUE, 0 FALSE
  SQL_NULLTYPE = 15,  // type of the NULL literal
  SQL_COLREF = 0x10,  // flag: the value comes from a column (low four bits: its type)
};

// The engine's codes in ddb_error.code (see the table above for their translation).
enum {
  SQL_ERR_TYPE = 256,       // value of the wrong type for its column
  SQL_ERR_VALUES = 257,     // more values than columns
  SQL_ERR_TEXTLEN = 258,    // text in a row longer than 255 bytes
  SQL_ERR_DELMULTI = 259,   // delete with a where-clause over several tables
  SQL_ERR_COND = 260,       // type error in a condition, division by zero
  SQL_ERR_SELCOL = 261,     // select column not found
  SQL_ERR_SELAMBIG = 262,   // select column found in several tables
  SQL_ERR_QUALIFIER = 263,  // no listed table, or a qualifier naming none of them
  SQL_ERR_TABEXISTS = 264,  // create of an existing table
  SQL_ERR_NOIDS = 265,      // no more ids
  SQL_ERR_NOTABLE = 266,    // table not found
  SQL_ERR_STOP = 267,       // the result function asked to stop
  SQL_ERR_NODELETE = 268,   // delete with a where-clause matched no row
  SQL_ERR_WHERECOL = 269,   // where-clause column not found
  SQL_ERR_WHEREAMBIG = 270, // where-clause column found in several tables
};

enum {
  SQL_ITEMLEN = 200,   // item text of the error state
  SQL_NAMELEN = 40,    // table and column names (longer identifiers are cut)
  SQL_TEXTMAX = 255,   // text of a string or date read from a row
  SQL_TOKENMAX = 200,  // text of one token
};

// SqlResultFn: receives each value a select hands out, each table of "help;" and each column of
// "help T;". Arguments:
//   text     select: text of string and date values ("" for NULL), null for other types;
//            help: the table name / the column name
//   ival     select: integer and boolean values, floats truncated toward zero, else 0;
//            help T: the column's class; help: 0
//   rval     select: float values, integer and boolean values converted, else 0; help: 0
//   notnull  select: 0 for a NULL value, else 1; help: 1
//   type     the column's type (SQL_INTEGER..SQL_BOOLEAN); help: SQL_STRING
//   table    table name
//   column   column name; help: ""
//   number   select: position of the value in the result row from 1; help T: column number
//            from 1; help: 0
// A non-zero result stops the statement with code 28. The function must not run another
// statement.
typedef int (*SqlResultFn)(const char *text, int ival, double rval, int notnull, int type,
                           const char *table, const char *column, int number);

// The last error: code (table above) and item text.
struct SqlErrState {
  int code;
  char item[SQL_ITEMLEN + 1];
};

// sqe_errstate: the engine's error state; callers read it after a failure and may set it
// themselves (the User Language runtime does for missing arguments).
SqlErrState &sqe_errstate();

// sqe_open: prepares the SQL database of a file. Mode 0: the file must exist; mode 1: a missing
// (or empty) file is created as an empty design database file. A cached database is closed
// first. Returns 1 when the file already holds a database, 0 when its bookkeeping entry was
// written now (also in mode 0 for a design file without tables), -1 on failure (error state
// set; item: the file name; another mode is code 35). Called from a result function: -1, and
// nothing is touched.
int sqe_open(const char *file, int mode);

// sqe_exec: runs the one statement of text on the database in file (which must exist and have
// been prepared by sqe_open) and hands the values of a select or help to fn (may be null).
// Returns 0, or -1 with the error state set. Called from a result function (the engine runs one
// statement at a time): -1, and nothing is touched.
int sqe_exec(const char *file, const char *text, SqlResultFn fn);

// sqe_close: frees what a statement left and closes handle unless it is the cached database's
// handle. -1 (error state 35) for a handle outside 0..19.
int sqe_close(int handle);

// sqe_cachehandle: the handle of the database kept open by "cache ... on;", or -1.
int sqe_cachehandle();

// sqe_cacheclose: closes the cached database (what "cache off;" does); for the exit clean-up.
// 0, or -1 when closing failed or a statement is running (called from a result function).
int sqe_cacheclose();

// sqe_quote: writes value as a single-quoted text literal into out (size bytes, terminated):
// a "'" right after a backslash stays single (the scanner keeps it as it is), every other "'" is
// doubled; control characters (which a literal cannot hold) are dropped. Returns the literal's length, or -1 (out = "") when it does not fit or the value ends
// in a backslash (a literal cannot end in one). A value quoted this way is always exactly one
// text token, whatever it holds.
int sqe_quote(char *out, int size, const char *value);

// sqe_reset: test support; forgets the cache (without closing it) and every statement state.
void sqe_reset();
