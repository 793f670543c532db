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
// Error state (sqe_errstate): code (SqlCode below) and item text of the last failure, reset by
// sqe_open and sqe_exec. The engine keeps it itself; it never writes into the file layer's error
// state, whose codes it translates when a file layer call fails.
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

// Error codes of the engine (SqlErrState::code). The item text is "" unless named here.
enum SqlCode {
  SQL_OK = 0,
  SQL_E_STACK = 2,        // parser stack over 2000 states
  SQL_E_NOSTATEMENT = 4,  // no statement text (set by the User Language's sqlcmd)
  SQL_E_TOKEN = 5,        // token over 200 bytes
  SQL_E_SYNTAX = 6,       // syntax error (item: the token)
  SQL_E_PARSE = 7,        // other parser failure; condition or operand nesting over 11
  SQL_E_CREATE = 8,       // file layer: could not create (item: the file when the open failed)
  SQL_E_ACCESS = 9,       // file layer: seek, read, write, close or sync failed
  SQL_E_TOOMANY = 10,     // file layer: too many open files
  SQL_E_NOTDDB = 11,      // file layer: not a design database file
  SQL_E_DAMAGED = 12,     // file layer: structure damaged; a stream of the engine damaged
  SQL_E_FORMAT = 13,      // a token of another type than expected in a stream
  SQL_E_NOTFOUND = 14,    // element not found (item: "info" or the missing index key)
  SQL_E_EXISTS = 15,      // element exists
  SQL_E_NOFILE = 16,      // file not found (item: file)
  SQL_E_TYPE = 17,        // value of the wrong type for its column (item: "table.column")
  SQL_E_VALUES = 18,      // more values than columns (item: table)
  SQL_E_TEXTLEN = 19,     // text in a row over 255 bytes
  SQL_E_DELMULTI = 20,    // delete with a where-clause over several tables
  SQL_E_COND = 21,        // type error in a condition, division by zero
  SQL_E_SELCOL = 22,      // select column not found (item: column)
  SQL_E_SELAMBIG = 23,    // select column in several tables (item: column)
  SQL_E_QUALIFIER = 24,   // no listed table / unknown qualifier (item: qualifier)
  SQL_E_TABEXISTS = 25,   // create of an existing table, or a column named twice (item: name)
  SQL_E_NOIDS = 26,       // no more table/column ids
  SQL_E_NOTABLE = 27,     // table not found (item: table)
  SQL_E_STOP = 28,        // the result function asked to stop
  SQL_E_NODELETE = 29,    // delete with a where-clause matched no row
  SQL_E_VERSION = 30,     // element format version (file layer), catalogue version 2 or more
  SQL_E_WHERECOL = 31,    // where column not found (item: column)
  SQL_E_WHEREAMBIG = 32,  // where column in several tables (item: column)
  SQL_E_NOREAD = 33,      // no permission to read the file (item: file)
  SQL_E_NOWRITE = 34,     // no permission to write the file (item: file)
  SQL_E_OTHER = 35,       // other file layer failure (bad handle, mode, argument, limit)
  SQL_E_NOMEM = 128,      // out of memory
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
// doubled; control characters (which a literal cannot hold) are dropped. Returns the literal's
// length, or -1 (out = "") when it does not fit or the value ends in a backslash (a literal cannot
// end in one). A value quoted this way is always exactly one text token, whatever it holds.
int sqe_quote(char *out, int size, const char *value);

// sqe_reset: test support; forgets the cache (without closing it) and every statement state.
void sqe_reset();
