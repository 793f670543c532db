// SQL engine, private: storage model, statement state, where-trees.
//
// Storage model. A database lives in the directory of a design database file; every record is a
// directory entry (class, name) whose data address points to a raw data stream (no element
// header):
//
//   class             entry name               stream
//   4096 (catalogue)  table name               SqlCatalogEntry: the table's columns
//   4097 (info)       "info"                   SqlIdList: allocation state of the ids
//   table id          row number "%010ld"      SqlRow: one row
//   column id         value key (below)        SqlIndexEntry: rows holding that value
//
// Ids 4352..8190 come from one pool per database, shared by tables and columns (all below 8192,
// so they never meet the comment classes of the element layer).
//
// Stream tokens (big-endian):
//   integer   0sxxxxxx | 10sxxxxx +1 | 110sxxxx +3 | 0xE0 +4 (shortest form by magnitude:
//             below 64, up to 8191, up to 2^28-1, else the 4-byte form; sign-extended)
//   0xE3 +8   real: IEEE 754 double
//   0xE4 ... 0 text
//   0xF0 / 0xF3 / 0xF4   NULL integer (also boolean) / real / text (also date)
//
// Records (fields in stream order):
//   SqlIdList        int n >= 1; n ascending ints: freed ids, the last one the lowest id never
//                    handed out. A fresh database holds {4352}.
//   SqlCatalogEntry  int version 1 (2 or more: SQL_E_VERSION); int table id; per column int
//                    type (2..6), int column id, text name; int 1 ends the list.
//   SqlRow           int row number; one token per column (integer and boolean: integer; float:
//                    real; string and date: text; or the NULL form of that token).
//   SqlIndexEntry    int n >= 1; n ascending ints: data addresses of the rows with that value.
//
// Value keys (index entry names, at most 40 bytes), sorting bytewise in value order:
//   integer  "%010d"; a negative value from -999999999 up keeps its "-" and every following
//            digit d becomes 9 - d ("-5" -> "-999999994"); below -999999999 the key is "-/"
//            and the ten complemented digits of the magnitude ("-/8999999999" for -1000000000),
//            sorting before every other negative key
//   float    "%s%04d%07u%010u": "-" for a negative value, biased exponent, high 20 and low 32
//            fraction bits; the digits of a negative value complemented as above; -0 is 0
//   string, date  "I" and the first 39 bytes of the text
//   boolean  "T" / "F"            NULL (any type)  "N"
// Every row has exactly one reference in each column's index, under its value's key, as long as
// it was written by insert (quickinsert leaves the indexes alone until "index table").
#pragma once

// Private to vux_base: built only in its folder (VUX_OWN_vux_base, cmake/vux.cmake).
#ifndef VUX_OWN_vux_base
#error "sql_int.h is private to vux_base: include its public header"
#endif

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sql.h"

enum {
  SQL_IDFIRST = 4352,       // first id of a fresh database
  SQL_IDEND = 8191,         // ids stay below this
  SQL_CATVERSION = 1,       // catalogue format version written
  SQL_KEYTEXT = 39,         // bytes of a text in its index key
  SQL_STACKMAX = 11,        // pending conditions / pending operands of a where-clause
  SQL_TREEMAX = 400,        // depth of a where-tree
  SQL_PARSEMAX = 2000,      // parser states
  SQL_STREAMMAX = 1 << 26,  // bytes of one stream the engine reads (larger: damaged)
  SQL_MAPBLOCK = 128,       // entries of a block of a key map (SqlColMap)
  SQL_UNKNOWN = -3          // an entry address not looked up yet (SqlJournal)
};

// Token bytes of the streams that the element token layer does not use.
enum {
  SQL_TOK_REAL = 0xE3,
  SQL_TOK_TEXT = 0xE4,
  SQL_TOK_NULLINT = 0xF0,
  SQL_TOK_NULLREAL = 0xF3,
  SQL_TOK_NULLTEXT = 0xF4,
};

// A value. Numbers carry both readings; a NULL value of a row has ival 0, rval 0, text "".
struct SqlValue {
  int type = SQL_NULLTYPE;  // SQL_INTEGER..SQL_BOOLEAN or SQL_NULLTYPE, | SQL_COLREF
  int32_t ival = 0;
  double rval = 0;
  std::string text;
  bool notnull = false;
  int basetype() const { return type & 0x0F; }
};

struct SqlColumn {
  int cls = 0;   // index class (column id)
  int type = 0;  // SQL_INTEGER..SQL_BOOLEAN
  std::string name;
};

// A table named in the current statement, with its current row.
struct SqlTable {
  std::string name;
  int cls = 0;  // row class (table id)
  std::vector<SqlColumn> cols;
  int rowaddr = -1;             // data address of the current row
  int32_t rownum = 0;           // number of the current row
  std::vector<SqlValue> cells;  // current row
  int64_t nextrow = 1;          // number the next insert uses
  int hasrows = -1;             // the table holds a row: 1 yes, 0 no, -1 not looked up yet
};

// Where-tree. Expressions: op 0 value (literal, folded constant or column reference), 1 "+",
// 2 "-", 3 "*", 4 "/", 5 "%", 6 UPPER, 7 LOWER.
enum { SQL_XVAL = 0, SQL_XADD, SQL_XSUB, SQL_XMUL, SQL_XDIV, SQL_XMOD, SQL_XUPPER, SQL_XLOWER };
struct SqlExpr {
  int op = SQL_XVAL;
  SqlExpr *left = nullptr, *right = nullptr;
  SqlValue val;        // literal / folded constant
  bool isref = false;  // column reference (resolved into slot, col)
  std::string qual, colname;
  int slot = -1, col = -1;
  int depth = 1;
};

// Conditions: kind 1 comparison, 2 AND, 3 OR, 4 NOT. Comparison operators as held: "<" and
// "<=" are ">" and ">=" with the operands exchanged.
enum { SQL_CCMP = 1, SQL_CAND, SQL_COR, SQL_CNOT };
enum {
  SQL_OPEQ = 1,
  SQL_OPGT = 2,
  SQL_OPLIKE = 4,
  SQL_OPNEXT = 5,
  SQL_OPPREV = 6,
  SQL_OPGE = 252,
  SQL_OPNE = 254
};
struct SqlCond {
  int kind = SQL_CCMP;
  SqlCond *left = nullptr, *right = nullptr;
  int op = 0;
  SqlExpr *a = nullptr, *b = nullptr;
  // Index answer of a neighbour comparison (NEXTTO, PREVTO) for the table last looked up: the
  // rows it chose (ascending data addresses); such a comparison holds for exactly those rows.
  std::vector<int> cand;
  int candslot = -1;
  int depth = 1;
};

// Select list entry.
struct SqlColRef {
  std::string qual, name;
  int slot = -1, col = -1;
};

enum {
  SQL_KNONE,
  SQL_KCREATE,
  SQL_KDROP,
  SQL_KINDEX,
  SQL_KCACHEWRITE,
  SQL_KCACHEREAD,
  SQL_KCACHEOFF,
  SQL_KINSERT,
  SQL_KQUICK,
  SQL_KDELETE,
  SQL_KSELECT,
  SQL_KHELPALL,
  SQL_KHELP
};

// How a literal value of a where-tree is made of literal tokens (ordinals in text order): a
// number, a number after "-", a date of day, month and year, a text.
enum { SQL_LNUM, SQL_LNEG, SQL_LDATE, SQL_LTEXT };
struct SqlBind {
  int expr;    // index in SqlStmt::exprs
  int how;     // SQL_LNUM..SQL_LTEXT
  int lit[3];  // literal ordinals (a date uses three, the others one)
};

// Parser status of a statement.
enum {
  SQL_PSOK = 0,
  SQL_PSSTACK = 2,     // more than 2000 parser states
  SQL_PSNEST = 7,      // more than 11 pending conditions or operands, or too deep a where-tree
  SQL_PSLONG = 129,    // token over 200 bytes
  SQL_PSSYNTAX = 130,  // syntax error
  SQL_PSACTION = 1     // a semantic action failed (reason in sqe_g.fail or ddb_error)
};

// Everything of one statement; freed when the statement ends.
struct SqlStmt {
  // scanner
  const char *src = nullptr;
  size_t pos = 0, len = 0;
  std::string tok;     // text of the token last read
  int inwhere = 0;     // inside a where-clause: parentheses are counted
  int parens = 0;      // open parentheses of the where-clause
  int orpend = 0;      // ORs whose right side is open
  int oppend = 0;      // arithmetic operators whose right operand is open
  bool ended = false;  // end marker handed out
  // statement
  int kind = SQL_KNONE;
  int pstatus = SQL_PSOK;
  std::vector<SqlTable> tables;  // table slots
  int lastfrom = -1;             // last slot of the from-list
  std::vector<SqlColRef> sel;
  SqlCond *where = nullptr;
  std::string crname;  // create: table name and columns
  std::vector<SqlColumn> crcols;
  int insslot = -1, inscol = 0;  // insert: slot and next column
  std::vector<SqlValue> insrow;
  // arenas of the parser's values
  std::vector<std::unique_ptr<SqlExpr>> exprs;
  std::vector<std::unique_ptr<SqlCond>> conds;
  std::vector<std::unique_ptr<std::string>> texts;
  // literals, for the statement cache: the texts of the literal tokens in text order, how each
  // literal value of the tree was made of them, and (when the statement is to be kept) the
  // where-tree's nodes as parsed, before resolution and folding change them
  std::vector<const std::string *> lits;
  std::vector<SqlBind> binds;
  std::vector<int> ivals;  // insert: the value node (index in exprs) of each value, -1 none
  bool keep = false;
  std::vector<SqlExpr> pristine;
  // A kept select run again on the tables of its last run: its select list and where-tree are
  // resolved and checked as that run left them (only the literals' values are new).
  bool resolved = false;
  // room of a select's row choice (Chooser), kept with the statement
  std::vector<int> roomout, roomcand;
  std::vector<SqlValue> roomkept;
  std::vector<unsigned char> roomneed;  // uses of each column (Chooser)
  std::vector<size_t> roomat;
  std::vector<int> roompos;
};

// A select or insert kept by the statement cache: its parse, ready to run again with other
// literals.
struct SqlPrepared {
  SqlStmt st;
  std::vector<std::string> tabnames;  // the from-list / the table of the insert
  size_t nlits = 0;                   // literal tokens of the text
  bool plain = false;                 // the where-tree has no operator (nothing is folded)
  // The table cache's version (SqlState::tabver) when it held every table of st.tables as they
  // are (but for the current row), -1 when it did not.
  long tabver = -1;
};

// Key map of a column: the column's index entries held in memory, key -> the rows' data
// addresses (ascending), in the directory's key order (bytewise); the "N" entry is left out
// (no look-up takes it). Only for the cached database: see SqlState::mapgen.
// Layout: the entries in key order in blocks of at most SQL_MAPBLOCK, each entry 28 bytes (a
// key's first 16 bytes inline, zero-padded, the rest of a longer key and the rows after a key's
// first in side tables), with the last key of every block in one array. A look-up bisects that
// array, then its block: few cache lines, which is what a look-up on a cold cache costs.
class SqlColMap {
 public:
  // set: the rows of key (not empty; key "N" is not held); erase: key's entry, if any.
  void set(std::string_view key, const int *rows, size_t n);
  void set(std::string_view key, const std::vector<int> &rows) {
    set(key, rows.data(), rows.size());
  }
  void erase(std::string_view key);
  // reserve: room for up to keys keys of bytes bytes together, entered in key order, so that a
  // large load does not regrow the tables on the way.
  void reserve(size_t keys, size_t bytes);
  // range: the rows of the keys lo..hi ("" = no bound) after those of out; prefix: of the keys
  // beginning with pre; neighbour: of the first key after (dir 0) or the last before (dir 1)
  // key, with inclusive set a key equal to key counting.
  void range(std::string_view lo, std::string_view hi, std::vector<int> *out) const;
  void prefix(std::string_view pre, std::vector<int> *out) const;
  void neighbour(std::string_view key, int dir, bool inclusive, std::vector<int> *out) const;

 private:
  enum { INLINE = 16 };
  struct Key {
    // The key's first bytes, zero-padded (keys hold no zero byte), as two big-endian numbers:
    // they compare as the bytes do.
    uint64_t head[2];
    int32_t tail;  // index in tails_ of the bytes after head, -1 none
  };
  struct Item {
    Key key;
    int32_t first;  // the first row
    int32_t more;   // index in rests_ of the rows after it, -1 none
  };
  // A position: block b, item i.
  struct Pos {
    size_t b, i;
  };
  int cmp(const Key &probe, std::string_view probetail, const Key &k) const;
  Key makekey(std::string_view key, std::string_view *tail) const;
  std::string text(const Key &k) const;
  static void headbytes(const Key &k, char (&out)[INLINE]);
  Pos lowerbound(std::string_view key) const;  // first key >= key (b == blocks_.size(): none)
  bool valid(Pos p) const { return p.b < blocks_.size(); }
  void step(Pos *p) const;
  void add(const Item &it, std::vector<int> *out) const;
  void setrows(Item *it, const int *rows, size_t n);
  void freeitem(const Item &it);

  std::vector<std::vector<Item>> blocks_;  // each non-empty and sorted; in key order
  std::vector<Key> lasts_;                 // the last key of each block
  std::vector<std::string> tails_;
  std::vector<std::vector<int>> rests_;
  std::vector<int32_t> freetails_, freerests_;  // slots of those tables free for reuse
};

// A change of an index entry made through a journal (the change swaps[swap] of the journal),
// applied to the column's key map when the journal commits: the entry removed, pointed at the
// rows editrows[at, at + n) of the journal, or pointed at a stream the journal did not see
// (the column's map is dropped).
struct SqlMapEdit {
  enum { REMOVE, SET, UNKNOWN };
  uint32_t swap;
  int kind;
  uint32_t at, n;
  SqlColMap *map;  // the column's map (sqe_g.colmaps)
};

// Process-wide state of the engine (one statement at a time).
struct SqlState {
  SqlErrState err{0, ""};
  int fail = SQL_OK;      // reason of the current statement's failure (SqlCode), SQL_OK none yet
  std::string item;       // item text of the current statement's failure
  std::string file;       // database file of the current statement
  int handle = -1;        // its handle
  bool opened = false;    // the statement opened it (else it is the cached one)
  bool cached = false;    // cache
  std::string cachefile;  // as the statements name it
  std::string cachepath;  // as the file layer expanded it (to notice a handle closed elsewhere)
  int cachehandle = -1;
  int cachemode = 0;  // 0 read, 1 write
  SqlResultFn fn = nullptr;
  SqlStmt *stmt = nullptr;
  // Tables of the cached database as its statements opened them (catalogue entry decoded, next
  // row number, whether rows exist). Valid while the file layer's block generation is tabgen:
  // no block of any file changed since they were read, or since the engine's own statement
  // that changed them brought them up to date. Dropped by every other change, a failed
  // statement, create, drop, delete, "index table" and every cache statement.
  std::map<std::string, SqlTable> tabcache;
  long tabver = 0;    // moves on with every change of tabcache
  std::string rdbuf;  // bytes of the stream last read by sqe_readlist / sqe_readrow (reused)
  // Per column id: the last reference an insert added to the column's index went into an
  // existing entry (1) or made a new one (0). Only a guess for the next insert's order of work.
  unsigned char keyexisted[SQL_IDEND - SQL_IDFIRST] = {};
  long tabgen = -1;
  long stmtgen = -1;  // block generation when the statement took the cached handle
  // Statement cache: selects and inserts that ran without failure, keyed by their text with the
  // literals taken out (sqe_stmtkey). A parse depends on the text alone, not on the database:
  // tables and columns are looked up anew each time the statement runs, so nothing here goes stale.
  std::unordered_map<std::string, std::unique_ptr<SqlPrepared>> stmtcache;
  std::string stmtkey;                // key of the current statement (reused)
  std::vector<std::string> stmtlits;  // its literal token texts (reused)
  // Key maps of the cached database's columns, by column id (sql_map.cpp). They hold exactly
  // the index entries of the file while the block generation is mapgen: a statement on the
  // cached handle that finds it moved (any change the engine did not follow: another handle, a
  // failed statement) empties them first. A column's map is made when its class is known to be
  // empty (create), from the entries "index table" writes, or from the directory once the
  // column's look-ups have cost about as much; the journal brings it up to date at each commit
  // of the engine's own statements, whose success moves mapgen on.
  std::unordered_map<int, std::unique_ptr<SqlColMap>> colmaps;
  std::unordered_map<int, long> colprobes;  // look-ups per column without a map, since emptied
  long mapgen = -1;
  bool mapstmt = false;
  // Room of the journals' key map edits, handed from one statement's journal to the next.
  std::vector<SqlMapEdit> spareedits;
  std::vector<int>
      sparerows;  // the current statement runs on the cached handle with the maps valid
};
extern SqlState sqe_g;

// ---- sql_store.cpp: stream tokens, ids, catalogue, rows, index entries --------------------

// Encoders append one token to a byte buffer.
void sqe_putint(std::string &out, int32_t v);
void sqe_putcell(std::string &out, int coltype, const SqlValue &v);

// Decoder over a stream read into memory. Every get returns 0, or -1 with SQL_E_FORMAT (or
// SQL_E_TEXTLEN) recorded.
struct SqlReader {
  const std::string &buf;
  size_t pos = 0;
  explicit SqlReader(const std::string &b) : buf(b) {}
  int getint(int32_t *v);
  int getcell(int coltype, SqlValue *v);
};

// ---- sql_exec.cpp: the statement's failure reason -------------------------------------------
//
// A failing step records why in sqe_g.fail, the first reason of a statement winning: the
// engine's own failures through sqe_fail, a failed call of the file layer (whose reason is in
// ddb_error.code) through sqe_ddbfail. A step that fails right after a file layer call may just
// return -1: when the statement ends without a reason recorded, the file layer's code is taken.
// Whoever runs file layer calls after a failure and before returning (clean-up, roll-back)
// calls sqe_ddbfail first, so that the clean-up cannot replace the reason.

// sqe_fail: records code (SqlCode) unless a reason is recorded already. Returns -1.
int sqe_fail(int code);
// sqe_ddbfail: records the translation of ddb_error.code unless a reason is recorded already.
// Returns -1.
int sqe_ddbfail();
// sqe_format: a stream of the engine that does not read as its format says; records code
// (SQL_E_FORMAT, SQL_E_DAMAGED, SQL_E_TEXTLEN or SQL_E_VERSION). Returns -1.
int sqe_format(int code = SQL_E_FORMAT);
// sqe_writestream: writes bytes as a new data stream; its address, or -1.
int sqe_writestream(int h, const std::string &bytes);
// sqe_readstream: reads the whole stream at addr into out; 0 or -1.
int sqe_readstream(int h, int addr, std::string *out);
// sqe_readlist: reads the counted list of ints (SqlIdList, SqlIndexEntry) at addr into *list
// (append: after the ints it holds); 0 or -1.
int sqe_readlist(int h, int addr, std::vector<int32_t> *list, bool append = false);
// sqe_prefetch: the streams at addrs[from, from + SQL_PREFETCHRUN) (any order) are about to be
// read: their slot blocks are brought into the file layer's cache together where they lie close
// to each other (a hint: one read of the file instead of one per block; failures show in the
// reads that follow). Callers reading a long list call it before each run of that many, so that
// blocks brought are read before the cache needs their room.
inline constexpr size_t SQL_PREFETCHRUN = 64;
void sqe_prefetch(int h, const std::vector<int> &addrs, size_t from);
// sqe_findentry: data address of entry (cls, name), -2 when absent (not a failure), -1 on
// failure.
int sqe_findentry(int h, int cls, const std::string &name);
// sqe_putentry: points entry (cls, name) at a new stream of bytes (entering it when absent)
// and frees the stream it pointed to; sqe_dropentry: removes the entry and frees its stream.
// 0, or -1 (the entry unchanged unless freeing the old stream failed).
int sqe_putentry(int h, int cls, const std::string &name, const std::string &bytes);
int sqe_dropentry(int h, int cls, const std::string &name);
// sqe_clearclass: removes every entry of cls and frees the streams. 0 or -1.
int sqe_clearclass(int h, int cls);

// SqlJournal: the entry changes of one statement. Each change points an entry at another
// stream (or removes it) and keeps the stream it pointed to; commit frees those streams once
// every change is done, rollback points every entry back (newest first) and frees the streams
// the changes brought. So a failure anywhere before the commit leaves the entries as they were,
// and a failure in the commit leaves them as they are meant to be (unreferenced streams stay
// allocated).
struct SqlJournal {
  struct Swap {
    int cls;
    std::string name;
    int oldaddr, newaddr;  // -1: no entry before / after
  };
  int h;
  std::vector<Swap> swaps;
  std::vector<SqlMapEdit> edits;  // of columns with a key map, applied by commit
  std::vector<int> editrows;

  // point: points (cls, name) at the stream at addr, entering it when absent; addr -1 removes
  // the entry (nothing to do when absent). old: the entry's current address as sqe_findentry
  // gave it in this statement (-2 absent), or SQL_UNKNOWN to look it up. 0 or -1 (nothing
  // changed).
  // The name is kept in the journal (callers done with theirs may move it in).
  int point(int cls, std::string name, int addr, int old = SQL_UNKNOWN);
  // write: point at a new stream of bytes (freed again when pointing fails).
  // rows (write, insertnew): the list of an index entry's bytes, given to the column's key map
  // (null: read from the bytes).
  int write(int cls, std::string name, const std::string &bytes, int old = SQL_UNKNOWN,
            const std::vector<int> *rows = nullptr);
  // insertnew: enters (cls, name), expected absent, pointing at a new stream of bytes, with one
  // directory descent. 1 entered; 0 the entry exists (*old its address; the new stream freed
  // again, nothing changed); -1 failure (nothing changed).
  int insertnew(int cls, const std::string &name, const std::string &bytes, int *old,
                const std::vector<int> *rows = nullptr);
  int commit();
  void undo();     // points every entry back, newest first
  void release();  // empties the key map edits, their room kept for the next journal
  int rollback();  // returns -1, the reason of the failure recorded first (sqe_ddbfail)
  // A journal that is neither committed nor rolled back (an allocation failure unwinding the
  // statement) rolls back.
  ~SqlJournal();
};

// sqe_initdb: enters the id pool of a fresh database, {4352}. 0 or -1.
int sqe_initdb(int h);
// sqe_allocid: hands out the lowest freed id, else the lowest never handed out; the id, or -1
// (SQL_E_NOIDS with the pool unchanged beyond 8190; SQL_E_NOTFOUND, item "info", without a
// pool).
int sqe_allocid(int h);
// sqe_freeid: returns id to the pool, lowering the mark of ids never handed out where it can.
int sqe_freeid(int h, int id);

// sqe_opentable: reads the catalogue entry of name into t and finds its next row number.
// SQL_E_NOTABLE (item: the name) when absent.
int sqe_opentable(int h, const std::string &name, SqlTable *t);
std::string sqe_catalogbytes(const SqlTable &t);
// sqe_readrow: reads the row at addr into t's current row. 0 or -1.
int sqe_readrow(int h, SqlTable *t, int addr);
std::string sqe_rowbytes(const SqlTable &t, int32_t rownum, const std::vector<SqlValue> &cells);
std::string sqe_rowname(int32_t rownum);

// Index keys.
std::string sqe_intkey(int32_t v);
std::string sqe_floatkey(double v);
std::string sqe_textkey(const std::string &text);
// sqe_cellkey: the key of a cell of a column of coltype ("N" for NULL); put after the bytes of
// out.
std::string sqe_cellkey(int coltype, const SqlValue &v);
void sqe_cellkey(int coltype, const SqlValue &v, std::string *out);

// Index entry lists.
// sqe_readentry: *list = the addresses of entry (cls, key); 1 when present, 0 when absent
// (list empty), -1 on failure. entry (may be null): the entry's own address as sqe_findentry
// gives it.
int sqe_readentry(int h, int cls, const std::string &key, std::vector<int> *list,
                  int *entry = nullptr);
std::string sqe_entrybytes(const std::vector<int> &list);
void sqe_entrybytes(const std::vector<int> &list, std::string *out);  // into a reused buffer

// ---- sql_map.cpp: key maps of the cached database's columns --------------------------------

// sqe_mapopen: a statement takes the cached handle: the maps are emptied when the file changed
// since they were valid, and serve the statement. sqe_mapclose: the statement has ended; ok: it
// changed the file by the engine's own work alone (no failure, no outside code ran), all of it
// through the journals or noted by sqe_mapset / sqe_mapdrop, so the maps hold the file as it
// is. sqe_mapforget: empties them (the cached database closes).
void sqe_mapopen();
void sqe_mapclose(bool ok);
void sqe_mapforget();
// sqe_maptracks: the map of column class cls when the current statement keeps it, else null.
SqlColMap *sqe_maptracks(int cls);
// sqe_mapget: the map of class cls for a look-up by the current statement on handle h, before
// it changed anything; rows: the table's row count at most (the cost of making the map from the
// directory). *map null: no map to use (the caller reads the directory). 0, or -1 (failure
// making it).
int sqe_mapget(int h, int cls, int64_t rows, const SqlColMap **map);
// sqe_readclass: every entry of index class cls but "N", read from the directory into *map
// (sql_where.cpp). 0 or -1.
int sqe_readclass(int h, int cls, SqlColMap *map);
// sqe_mapset: the statement made class cls's entries, as made (null: the class is empty);
// sqe_mapdrop: the statement changed class cls in a way the maps do not follow.
void sqe_mapset(int cls, std::unique_ptr<SqlColMap> made);
void sqe_mapdrop(int cls);
// sqe_mapapply: a journal's edits at its commit (its changes done, their records still held).
void sqe_mapapply(const SqlJournal &j);

// ---- sql_scan.cpp ---------------------------------------------------------------------------

// Token kinds of the scanner.
enum {
  SQL_TEND = 0,  // end of the text
  SQL_TBAD = 1,  // a character that is no token
  SQL_TIDENT = 2,
  SQL_TNUMBER = 3,
  SQL_TSQUOTE = 4,    // text in single quotes
  SQL_TDQUOTE = 5,    // text in double quotes
  SQL_TKEYWORD = 8,   // 8..41: the keywords in the order of sqe_keywords
  SQL_TTWOCHAR = 42,  // 42..44: "<>", ">=", "<="
  SQL_TONECHAR = 45,  // 45..57: ( ) ; , = > < + - * / % .
  SQL_TLONG = 58      // a token over 200 bytes (the parser stops with status 129)
};
extern const char *const sqe_keywords[34];
extern const char sqe_onechar[14];

// sqe_scan: the next token of st's text: its kind (a parser token number) with its text in
// st->tok.
int sqe_scan(SqlStmt *st);
// sqe_stmtkey: the cache key of a select's or insert's text (len bytes, a 0 byte after them)
// into *key: the text with each number literal replaced by byte 0x80 and each text literal by
// byte 0x81; the literal token texts go into (*lits)[0..*nlits). -1 when the text begins with
// another word than select, insert or quickinsert, holds a
// comment, or holds a token the parser stops at (a character that is no token, a token over
// 200 bytes): such a text takes the parser's way.
int sqe_stmtkey(const char *text, size_t len, std::string *key, std::vector<std::string> *lits,
                size_t *nlits);

// ---- sql_grammar.y --------------------------------------------------------------------------

// sqe_parse: parses st's text, running the statement's actions. 0 accepted; otherwise
// st->pstatus tells why it stopped.
int sqe_parse(SqlStmt *st);

// ---- sql_exec.cpp: actions called by the parser --------------------------------------------

int sqe_act_open(SqlStmt *st, int write);
int sqe_act_createtable(SqlStmt *st, const std::string &name);
int sqe_act_createcol(SqlStmt *st, const std::string &name, int type);  // a name twice: -1
int sqe_act_table(SqlStmt *st, const std::string &name);  // drop, index, insert, help T
int sqe_act_from(SqlStmt *st, const std::string &name);   // one table of a from-list
int sqe_act_value(SqlStmt *st, const SqlValue &v);        // one insert value
int sqe_act_ivalue(SqlStmt *st, const SqlExpr *e);        // the same of a literal (null: none)
void sqe_act_selcol(SqlStmt *st, const std::string *qual, const std::string &name);
int sqe_act_selresolve(SqlStmt *st);
int sqe_act_wherestart(SqlStmt *st);
int sqe_run(SqlStmt *st);

// Name of an identifier: its first 40 bytes.
std::string sqe_name(const std::string &ident);

// ---- sql_where.cpp ---------------------------------------------------------------------------

SqlExpr *sqe_mkvalue(SqlStmt *st, const SqlValue &v);
SqlExpr *sqe_mkref(SqlStmt *st, const std::string *qual, const std::string &name);
SqlExpr *sqe_mkarith(SqlStmt *st, int op, SqlExpr *a, SqlExpr *b);
SqlCond *sqe_mkcmp(SqlStmt *st, int op, bool swap, SqlExpr *a, SqlExpr *b);
SqlCond *sqe_mkbool(SqlStmt *st, int kind, SqlCond *a, SqlCond *b);
// sqe_number: the value of a number token (type float with both readings).
SqlValue sqe_number(const std::string &text);
SqlValue sqe_date(const std::string &d, const std::string &m, const std::string &y);
SqlValue sqe_text(const std::string &text);
SqlValue sqe_bool(int truth);
// sqe_litvalue: the value of a literal made (how: SQL_LNUM..SQL_LTEXT) of the token texts a
// (and for a date b and c: day a, month b, year c).
SqlValue sqe_litvalue(int how, const std::string &a, const std::string *b = nullptr,
                      const std::string *c = nullptr);
// sqe_mklit: a value node of that literal, noted in st->binds for the statement cache.
SqlExpr *sqe_mklit(SqlStmt *st, int how, const std::string *a, const std::string *b = nullptr,
                   const std::string *c = nullptr);

// sqe_resolve: finds column name (in the listed table qual, or in every listed table when qual
// is empty) among the from-list's tables. 0 with *slot and *col set; -1 with the item set and
// SQL_E_QUALIFIER (no listed table of that name), notfound or ambiguous (found more than once).
int sqe_resolve(SqlStmt *st, const std::string &qual, const std::string &name, int notfound,
                int ambiguous, int *slot, int *col);
// sqe_prepare: resolves the where-tree's column references against the from-list, checks the
// typing rules and folds constants. 0 or -1 (SQL_E_WHERECOL / WHEREAMBIG / QUALIFIER / COND).
int sqe_prepare(SqlStmt *st, SqlCond *c);
// sqe_eval: evaluates c on the current rows: 1 true, 0 false, -1 failure (division by zero).
int sqe_eval(SqlStmt *st, SqlCond *c);
// sqe_candidates: index lookup of c for table slot: 0 a candidate list in *list (ascending
// addresses), 1 constant true, 2 constant false, 3 nothing (evaluate every row), -1 failure.
// exact (may be null): with a list or constant true, c holds for every candidate (every row),
// so evaluating it on them would take them all; false: they are to be evaluated.
enum { SQL_CLIST = 0, SQL_CTRUE = 1, SQL_CFALSE = 2, SQL_CNONE = 3 };
int sqe_candidates(SqlStmt *st, int h, SqlCond *c, int slot, std::vector<int> *list,
                   bool *exact = nullptr);
// sqe_like: pattern match, "%" any run, "?" one byte, case counting.
bool sqe_like(const char *s, const char *p);
