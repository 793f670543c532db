// SQL engine: entry points, error translation, the parser's actions and the statements' work.
//
// A statement runs in three steps:
//   1. the parser's actions open the database (or take the cached handle), open the named
//      tables and resolve the select list as the tokens arrive;
//   2. once the whole text has been read, sqe_run does the statement's work;
//   3. sqe_exec closes the database unless it is the cached one and sets the error state from
//      the reason of a failure (parser status, sqe_g.fail, or the file layer's code).
// A failing statement leaves every table as it was before the statement or as after it:
// everything that can be refused is checked before the first write, and the directory changes
// of insert, delete and "index table" go through one journal (sql_int.h) that is rolled back on
// failure; streams that no entry refers to any more are freed only at the commit. A statement
// that fails on a handle it opened itself also has the file layer take back every block it
// wrote (the file's rollback journal), so that an allocation failure inside a file layer call
// (a directory node half split) cannot leave the file half changed; on the cached handle the
// statement's journal alone takes its entries back.
#include <sys/stat.h>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <iterator>
#include <new>

#include "ddb.h"
#include "ddb_int.h"
#include "sql_int.h"

SqlState sqe_g;

SqlErrState &sqe_errstate() { return sqe_g.err; }

void sqe_reset() { sqe_g = SqlState(); }

std::string sqe_name(const std::string &ident) { return ident.substr(0, SQL_NAMELEN); }

// ---- Error translation ---------------------------------------------------------------------

// ddbcode: the engine's code for a code of the file layer.
static int ddbcode(int code) {
  switch (code) {
    case DDB_ERR_NOMEM: return SQL_E_NOMEM;
    case DDB_ERR_CREATE: return SQL_E_CREATE;
    case DDB_ERR_ACCESS: return SQL_E_ACCESS;
    case DDB_ERR_TOOMANY: return SQL_E_TOOMANY;
    case DDB_ERR_NOTDDB: return SQL_E_NOTDDB;
    case DDB_ERR_DAMAGED: return SQL_E_DAMAGED;
    case DDB_ERR_FORMAT: return SQL_E_FORMAT;
    case DDB_ERR_VERSION: return SQL_E_VERSION;
    case DDB_ERR_NOTFOUND: return SQL_E_NOTFOUND;
    case DDB_ERR_EXISTS: return SQL_E_EXISTS;
    case DDB_ERR_NOFILE: return SQL_E_NOFILE;
    case DDB_ERR_NOREAD: return SQL_E_NOREAD;
    case DDB_ERR_NOWRITE: return SQL_E_NOWRITE;
    default: return SQL_E_OTHER;  // argument, handle, state, limit, lock
  }
}

int sqe_fail(int code) {
  assert(code != SQL_OK);
  if (sqe_g.fail == SQL_OK) sqe_g.fail = code;
  return -1;
}

int sqe_ddbfail() { return sqe_fail(ddbcode(ddb_error.code)); }

int sqe_format(int code) {
  assert(code == SQL_E_FORMAT || code == SQL_E_DAMAGED || code == SQL_E_TEXTLEN ||
         code == SQL_E_VERSION);
  return sqe_fail(code);
}

static void seterr(int code, const std::string &item) {
  sqe_g.err.code = code;
  size_t n = std::min<size_t>(item.size(), SQL_ITEMLEN);
  std::memcpy(sqe_g.err.item, item.data(), n);
  sqe_g.err.item[n] = '\0';
}

// begin: resets the error state and takes the statement's file name. 0, or -1 (out of memory).
static int begin(const char *file) {
  seterr(SQL_OK, "");
  sqe_g.fail = SQL_OK;
  sqe_g.item.clear();
  sqe_g.handle = -1;
  sqe_g.opened = false;
  sqe_g.mapstmt = false;
  try {
    const char *name = file ? file : "";
    if (sqe_g.file != name) sqe_g.file = name;  // a program's statements mostly name one file
  } catch (const std::bad_alloc &) {
    seterr(SQL_E_NOMEM, "");
    return -1;
  }
  return 0;
}

// ---- Cache and handles ---------------------------------------------------------------------

int sqe_cachehandle() { return sqe_g.cached ? sqe_g.cachehandle : -1; }

// tabforget: empties the table cache.
static void tabforget() {
  sqe_g.tabcache.clear();
  sqe_g.tabgen = -1;
  ++sqe_g.tabver;
}

// tabsettle: after a statement, keeps the tables it opened on the cached handle (oncache) where
// nothing but the statement itself can have changed the file since they were read: a select or
// help that changed no block (its result function may have written the file through another
// handle), an insert (which runs no outside code) with its new next row number. Everything else
// empties the cache. True when the cache then holds every table of the statement as the
// statement has it (but for the current row).
static bool tabsettle(const SqlStmt &st, bool oncache) {
  bool reading = st.kind == SQL_KSELECT || st.kind == SQL_KHELP || st.kind == SQL_KHELPALL;
  bool inserting = st.kind == SQL_KINSERT || st.kind == SQL_KQUICK;
  if (!oncache || !(inserting || (reading && ddbg.blkgen == sqe_g.stmtgen))) {
    tabforget();
    return false;
  }
  if (sqe_g.tabgen != sqe_g.stmtgen) {
    sqe_g.tabcache.clear();  // read before another change
  } else if (inserting) {
    // The insert's table came from the cache (valid when the statement began) when the cache
    // holds it: the insert moved only its next row number.
    assert(st.tables.size() == 1);
    auto it = sqe_g.tabcache.find(st.tables[0].name);
    if (it != sqe_g.tabcache.end()) {
      it->second.nextrow = st.tables[0].nextrow;
      it->second.hasrows = 1;
      ++sqe_g.tabver;
      sqe_g.tabgen = ddbg.blkgen;
      return true;
    }
  } else if (reading) {
    // A select of tables the cache holds as they are (the same row presence) leaves it as is.
    bool same = true;
    for (const SqlTable &t : st.tables) {
      auto it = sqe_g.tabcache.find(t.name);
      same = it != sqe_g.tabcache.end() && it->second.hasrows == t.hasrows;
      if (!same) break;
    }
    if (same) return true;  // tabgen is the block generation already
  }
  ++sqe_g.tabver;
  try {
    for (const SqlTable &t : st.tables) {
      SqlTable &c = sqe_g.tabcache[t.name];
      c = t;
      c.rowaddr = -1;
      c.rownum = 0;
      for (SqlValue &v : c.cells) v = SqlValue();
      if (inserting) c.hasrows = 1;
    }
  } catch (const std::bad_alloc &) {
    tabforget();
    return false;
  }
  sqe_g.tabgen = ddbg.blkgen;
  return true;
}

// cacheclose: closes the cached database, if any.
static int cacheclose() {
  tabforget();
  sqe_mapforget();
  if (!sqe_g.cached) return 0;
  sqe_g.cached = false;
  int h = sqe_g.cachehandle;
  sqe_g.cachehandle = -1;
  // A handle that no longer shows the cached file was closed by someone else.
  const char *name = ddb_blkfilename(h);
  if (!name || sqe_g.cachepath != name) return 0;
  return ddb_blkclose(h);
}

int sqe_cacheclose() {
  if (sqe_g.stmt) return -1;  // called from a result function: the statement still uses it
  return cacheclose();
}

int sqe_close(int handle) {
  if (handle < 0 || handle >= DDB_MAXFILES) {
    seterr(SQL_E_OTHER, "");
    return -1;
  }
  if (sqe_g.cached && handle == sqe_g.cachehandle) return 0;
  return ddb_blkclose(handle);
}

// cacheusable: the cached handle serves a statement on file in the mode.
static bool cacheusable(int write) {
  if (!sqe_g.cached || sqe_g.cachefile != sqe_g.file || (write && !sqe_g.cachemode)) return false;
  const char *name = ddb_blkfilename(sqe_g.cachehandle);
  if (name && sqe_g.cachepath == name) return true;
  sqe_g.cached = false;  // closed behind the engine's back: forget it
  return false;
}

int sqe_act_open(SqlStmt *, int write) {
  if (cacheusable(write)) {
    sqe_g.handle = sqe_g.cachehandle;
    sqe_g.stmtgen = ddbg.blkgen;
    sqe_mapopen();
    return 0;
  }
  cacheclose();
  int h = ddb_blkopen(sqe_g.file.c_str(), write);
  if (h < 0) {
    sqe_g.item = sqe_g.file;
    return -1;
  }
  sqe_g.handle = h;
  sqe_g.opened = true;
  return 0;
}

// ---- Parser actions ------------------------------------------------------------------------

static int catalogfind(int h, const std::string &name) {
  if (ddb_dirclass(h, DDB_CLASS_SQLCATALOG) < 0) return -1;
  if (ddb_dirfind(h, name.c_str()) >= 0) return 1;
  return ddb_error.code == DDB_ERR_NOTFOUND ? 0 : -1;
}

int sqe_act_createtable(SqlStmt *st, const std::string &name) {
  st->crname = sqe_name(name);
  int r = catalogfind(sqe_g.handle, st->crname);
  if (r < 0) return -1;
  if (r == 0) return 0;
  sqe_g.item = st->crname;
  return sqe_fail(SQL_E_TABEXISTS);
}

int sqe_act_createcol(SqlStmt *st, const std::string &name, int type) {
  SqlColumn c;
  c.name = sqe_name(name);
  c.type = type;
  // A name given twice would make every select of it ambiguous.
  for (const SqlColumn &prev : st->crcols)
    if (prev.name == c.name) {
      sqe_g.item = c.name;
      return sqe_fail(SQL_E_TABEXISTS);
    }
  st->crcols.push_back(c);
  return 0;
}

// opentable: the table name into the next slot of st; reuse: into the one slot a kept insert
// has, whose room (column and cell lists) serves again.
static int opentable(SqlStmt *st, const std::string &name, bool reuse = false) {
  assert(sqe_g.handle >= 0);  // the open action ran before
  if (!reuse || st->tables.size() != 1) {
    if (reuse) st->tables.clear();
    st->tables.emplace_back();
  }
  std::string n = sqe_name(name);
  if (!sqe_g.opened && sqe_g.tabgen == ddbg.blkgen) {
    auto it = sqe_g.tabcache.find(n);
    if (it != sqe_g.tabcache.end()) {
      st->tables.back() = it->second;
      return 0;
    }
  }
  return sqe_opentable(sqe_g.handle, n, &st->tables.back());
}

// instable: the table of an insert (reuse: of a kept insert run again).
static void insstart(SqlStmt *st) {
  if (st->kind == SQL_KINSERT || st->kind == SQL_KQUICK) {
    st->insslot = 0;
    st->inscol = 0;
    st->insrow.assign(st->tables[0].cols.size(), SqlValue());
  }
}

static int instable(SqlStmt *st, const std::string &name, bool reuse) {
  if (opentable(st, name, reuse) < 0) return -1;
  insstart(st);
  return 0;
}

int sqe_act_table(SqlStmt *st, const std::string &name) { return instable(st, name, false); }

int sqe_act_from(SqlStmt *st, const std::string &name) {
  if (opentable(st, name) < 0) return -1;
  st->lastfrom = static_cast<int>(st->tables.size()) - 1;
  return 0;
}

// sqe_act_value: the next insert value goes into the next column. Accepted: its own type, NULL,
// or a number for an integer column (its integer reading is stored).
int sqe_act_value(SqlStmt *st, const SqlValue &v) {
  assert(st->insslot == 0 && st->insrow.size() == st->tables[0].cols.size());
  const SqlTable &t = st->tables[st->insslot];
  if (static_cast<size_t>(st->inscol) >= t.cols.size()) {
    sqe_g.item = t.name;
    return sqe_fail(SQL_E_VALUES);
  }
  const SqlColumn &c = t.cols[st->inscol];
  SqlValue cell = v;
  if (!v.notnull) {
    cell = SqlValue();
  } else if (v.type == SQL_FLOAT && c.type == SQL_INTEGER) {
    cell.rval = cell.ival;
  } else if (v.type != c.type) {
    sqe_g.item = t.name + "." + c.name;
    return sqe_fail(SQL_E_TYPE);
  }
  cell.type = c.type;
  st->insrow[st->inscol++] = std::move(cell);
  return 0;
}

int sqe_act_ivalue(SqlStmt *st, const SqlExpr *e) {
  st->ivals.push_back(e ? static_cast<int>(st->exprs.size()) - 1 : -1);
  assert(!e || st->exprs.back().get() == e);  // the literal's node was made just now
  return sqe_act_value(st, e ? e->val : SqlValue());
}

void sqe_act_selcol(SqlStmt *st, const std::string *qual, const std::string &name) {
  SqlColRef r;
  if (qual) r.qual = sqe_name(*qual);
  r.name = sqe_name(name);
  st->sel.push_back(r);
}

int sqe_act_selresolve(SqlStmt *st) {
  for (SqlColRef &r : st->sel)
    if (sqe_resolve(st, r.qual, r.name, SQL_E_SELCOL, SQL_E_SELAMBIG, &r.slot, &r.col) < 0)
      return -1;
  return 0;
}

int sqe_act_wherestart(SqlStmt *st) {
  if (st->kind == SQL_KDELETE && st->lastfrom > 0) return sqe_fail(SQL_E_DELMULTI);
  return 0;
}

// ---- Row sets ------------------------------------------------------------------------------

// rowaddrs: the data addresses of every row of table t in row-number order.
static int rowaddrs(int h, const SqlTable &t, std::vector<int> *out) {
  out->clear();
  if (ddb_dirclass(h, t.cls) < 0) return -1;
  int addr = ddb_dirnext(h, nullptr);
  while (addr >= 0) {
    out->push_back(addr);
    std::string name = ddb_dirfoundname();
    if (ddb_dirclass(h, t.cls) < 0) return -1;
    addr = ddb_dirnext(h, name.c_str());
  }
  return ddb_error.code == DDB_ERR_NOTFOUND ? 0 : -1;
}

// skipcell: steps over the next cell of a column of coltype with the checks SqlReader::getcell
// makes (so a damaged row fails alike), building no value. 0 or -1.
static int skipcell(SqlReader &rd, int coltype) {
  const std::string &b = rd.buf;
  if (rd.pos >= b.size()) return sqe_format();
  int b0 = static_cast<uint8_t>(b[rd.pos]);
  switch (coltype) {
    case SQL_FLOAT:
      if (b0 == SQL_TOK_NULLREAL) return ++rd.pos, 0;
      if (b0 != SQL_TOK_REAL || b.size() - rd.pos < 9) return sqe_format();
      rd.pos += 9;
      return 0;
    case SQL_STRING:
    case SQL_DATE: {
      if (b0 == SQL_TOK_NULLTEXT) return ++rd.pos, 0;
      if (b0 != SQL_TOK_TEXT) return sqe_format();
      size_t end = b.find('\0', rd.pos + 1);
      if (end == std::string::npos) return sqe_format();
      if (end - rd.pos - 1 > SQL_TEXTMAX) return sqe_format(SQL_E_TEXTLEN);
      rd.pos = end + 1;
      return 0;
    }
    default: {  // integer, boolean
      if (b0 == SQL_TOK_NULLINT) return ++rd.pos, 0;
      int32_t v;
      return rd.getint(&v);
    }
  }
}

// Which cells of a row a select or delete looks at: per column, SQL_USESEL the select list
// hands it out, SQL_USEWHERE the where-clause reads it.
enum { SQL_USESEL = 1, SQL_USEWHERE = 2 };

// readcells: reads the row at addr into t's current row as sqe_readrow does, but builds only
// the cells whose use (need, one byte per column) has a bit of want; the others keep whatever
// they held. 0 or -1.
static int readcells(int h, SqlTable *t, int addr, const unsigned char *need, unsigned want) {
  std::string &buf = sqe_g.rdbuf;
  if (sqe_readstream(h, addr, &buf) < 0) return -1;
  SqlReader rd(buf);
  if (rd.getint(&t->rownum) < 0) return -1;
  for (size_t i = 0; i < t->cols.size(); ++i) {
    int type = t->cols[i].type;
    if ((need[i] & want ? rd.getcell(type, &t->cells[i]) : skipcell(rd, type)) < 0) return -1;
  }
  t->rowaddr = addr;
  return 0;
}

// usesof: marks with bit the columns that e reads.
static void usesof(const SqlExpr *e, const std::vector<size_t> &at,
                   std::vector<unsigned char> *need, unsigned char bit) {
  if (!e) return;
  if (e->op == SQL_XVAL) {
    if (e->isref) (*need)[at[static_cast<size_t>(e->slot)] + static_cast<size_t>(e->col)] |= bit;
    return;
  }
  usesof(e->left, at, need, bit);
  usesof(e->right, at, need, bit);
}
static void usesof(const SqlCond *c, const std::vector<size_t> &at,
                   std::vector<unsigned char> *need) {
  if (!c) return;
  if (c->kind == SQL_CCMP) {
    usesof(c->a, at, need, SQL_USEWHERE);
    usesof(c->b, at, need, SQL_USEWHERE);
    return;
  }
  usesof(c->left, at, need);
  usesof(c->right, at, need);
}

// Chooses the row combinations of a select or delete: the from-list's tables vary in list
// order, each in row-number order, the last fastest. With a where-clause the last table's rows
// come from its index lookup where it answers (then in data-address order), and each
// combination is evaluated unless the lookup answered the condition exactly.
struct Chooser {
  SqlStmt *st;
  int h;
  std::vector<std::vector<int>> all;  // every row of each table (loaded when needed)
  std::vector<int> out;               // chosen combinations, lastfrom + 1 row addresses each
  // The rows of the first chosen combinations as they were read (every table's cells in list
  // order, one combination after the other), so that a select need not read them again; later
  // ones are read again.
  std::vector<SqlValue> kept;
  bool keepcells = false;   // keep them (select)
  size_t keptrows = 0;      // combinations kept
  enum { KEEPMAX = 4096 };  // at most this many

  // Per column of each table (the table's first at at[slot]) its uses: a select reads only
  // the cells it uses, a delete every cell. A select keeps of each chosen combination only the
  // cells it hands out, keptwidth of them: the cell of a column at pos (-1: not kept).
  std::vector<unsigned char> need;
  std::vector<size_t> at;
  std::vector<int> pos;
  size_t keptwidth = 0;
  const unsigned char *needof(int slot) const { return need.data() + at[slot]; }

  int rows(int slot, std::vector<int> **list) {
    if (all.empty()) all.resize(static_cast<size_t>(st->lastfrom) + 1);
    if (all[slot].empty() && rowaddrs(h, st->tables[slot], &all[slot]) < 0) return -1;
    *list = &all[slot];
    return 0;
  }
  size_t count() const { return out.size() / static_cast<size_t>(st->lastfrom + 1); }
  const int *combo(size_t i) const { return &out[i * static_cast<size_t>(st->lastfrom + 1)]; }
  // take: the current rows are chosen. The last table's cells are moved, not copied: its next
  // row is read into them before they are looked at again.
  int take(int last) {
    assert(last == st->lastfrom);
    for (int s = 0; s <= last; ++s) out.push_back(st->tables[s].rowaddr);
    if (keepcells && keptrows < KEEPMAX) {
      for (int s = 0; s <= last; ++s) {
        std::vector<SqlValue> &cells = st->tables[s].cells;
        const int *p = pos.data() + at[s];
        for (size_t c = 0; c < cells.size(); ++c)
          if (p[c] >= 0) {
            if (s == last)
              kept.push_back(std::move(cells[c]));
            else
              kept.push_back(cells[c]);
          }
      }
      ++keptrows;
    }
    return 0;
  }
  std::vector<int> cand;  // candidates of the last table (reused)
  // lastrows: the rows of the last table for the current rows of the others.
  int lastrows(int last) {
    std::vector<int> *list = &cand;
    int r = SQL_CNONE;
    bool exact = false;
    if (st->where) r = sqe_candidates(st, h, st->where, last, &cand, &exact);
    if (r < 0) return -1;
    bool evaluate = st->where && !exact;
    if (r == SQL_CFALSE) return 0;
    if (r != SQL_CLIST && rows(last, &list) < 0) return -1;
    if (keepcells && keptrows < KEEPMAX) {  // room for the rows this list may add
      size_t width = keptwidth;
      size_t room = kept.size() + std::min<size_t>(list->size(), KEEPMAX - keptrows) * width;
      if (room > kept.capacity())  // at least doubled: many short lists grow it geometrically
        kept.reserve(std::max(room, std::min<size_t>(kept.capacity() * 2, KEEPMAX * width)));
    }
    unsigned want = evaluate ? SQL_USESEL | SQL_USEWHERE : SQL_USESEL;
    for (size_t i = 0; i < list->size(); ++i) {
      int addr = (*list)[i];
      if (r == SQL_CLIST && i % SQL_PREFETCHRUN == 0 && i + 1 < list->size())
        sqe_prefetch(h, *list, i);
      if (readcells(h, &st->tables[last], addr, needof(last), want) < 0) return -1;
      int ok = evaluate ? sqe_eval(st, st->where) : 1;
      if (ok < 0) return -1;
      if (ok) take(last);
    }
    return 0;
  }
  int walk(int slot, int last) {
    if (slot == last) return lastrows(last);
    std::vector<int> *list;
    if (rows(slot, &list) < 0) return -1;
    for (size_t i = 0; i < list->size(); ++i) {
      if (readcells(h, &st->tables[slot], (*list)[i], needof(slot), SQL_USESEL | SQL_USEWHERE) <
              0 ||
          walk(slot + 1, last) < 0)
        return -1;
    }
    return 0;
  }
  // uses: the cells the statement reads (a delete reads its rows again whole).
  void uses() {
    at.clear();
    size_t n = 0;
    for (int s = 0; s <= st->lastfrom; ++s) {
      at.push_back(n);
      n += st->tables[s].cols.size();
    }
    bool whole = !keepcells || st->sel.empty();
    need.assign(n, whole ? SQL_USESEL : 0);
    for (const SqlColRef &r : st->sel)
      need[at[static_cast<size_t>(r.slot)] + static_cast<size_t>(r.col)] |= SQL_USESEL;
    if (!keepcells)
      for (unsigned char &u : need) u |= SQL_USEWHERE;
    else
      usesof(st->where, at, &need);
    pos.resize(n);
    keptwidth = 0;
    for (size_t i = 0; i < n; ++i)
      pos[i] = need[i] & SQL_USESEL ? static_cast<int>(keptwidth++) : -1;
  }
  // lend / giveback: the vectors' room is the statement's, so that a kept statement that
  // runs again allocates none of it anew.
  void lend() {
    out.swap(st->roomout);
    kept.swap(st->roomkept);
    cand.swap(st->roomcand);
    need.swap(st->roomneed);
    at.swap(st->roomat);
    pos.swap(st->roompos);
    out.clear();
    kept.clear();
  }
  void giveback() {
    // A large result's room is not kept with the statement (the cache holds up to 64).
    enum { ROOMMAX = 1024 };
    if (out.capacity() <= ROOMMAX) out.swap(st->roomout);
    if (kept.capacity() <= ROOMMAX) {
      kept.clear();
      kept.swap(st->roomkept);
    }
    if (cand.capacity() <= ROOMMAX) cand.swap(st->roomcand);
    if (need.capacity() <= ROOMMAX) need.swap(st->roomneed);
    if (at.capacity() <= ROOMMAX) at.swap(st->roomat);
    if (pos.capacity() <= ROOMMAX) pos.swap(st->roompos);
  }
  int run() {
    all.clear();
    // A kept select run again on its last run's tables and resolution has its uses from then
    // (when the room kept them all).
    size_t last = static_cast<size_t>(st->lastfrom);
    if (keepcells && st->resolved && at.size() == last + 1 &&
        need.size() == at[last] + st->tables[last].cols.size() && pos.size() == need.size())
      keptwidth =
          static_cast<size_t>(std::count_if(pos.begin(), pos.end(), [](int p) { return p >= 0; }));
    else
      uses();
    // An empty table empties the result before anything is evaluated.
    for (int s = 0; s <= st->lastfrom; ++s) {
      SqlTable &t = st->tables[s];
      if (t.hasrows < 0) {
        if (ddb_dirclass(h, t.cls) < 0) return -1;
        int first = ddb_dirnext(h, nullptr);
        if (first < 0 && ddb_error.code != DDB_ERR_NOTFOUND) return -1;
        t.hasrows = first >= 0;
      }
      if (!t.hasrows) return 0;
    }
    return walk(0, st->lastfrom);
  }
};

// ---- Statements ----------------------------------------------------------------------------

// IdLease: the ids a create took; unless kept they go back to the pool (in reverse order,
// which restores it exactly), also when an allocation failure unwinds the statement.
struct IdLease {
  int h;
  std::vector<int> ids;
  bool keep = false;
  ~IdLease() {
    if (keep) return;
    try {
      for (auto it = ids.rbegin(); it != ids.rend(); ++it) sqe_freeid(h, *it);
    } catch (const std::bad_alloc &) {  // the ids stay taken: lost, not damaged
    }
  }
};

static int runcreate(SqlStmt *st, int h) {
  SqlTable t;
  t.name = st->crname;
  t.cols = st->crcols;
  IdLease lease{h, {}};
  lease.ids.reserve(t.cols.size() + 1);  // so that no id is taken and then lost
  for (size_t i = 0; i <= t.cols.size(); ++i) {
    int id = sqe_allocid(h);
    if (id < 0) return sqe_ddbfail();
    lease.ids.push_back(id);
  }
  assert(lease.ids.size() == t.cols.size() + 1);
  t.cls = lease.ids[0];
  for (size_t i = 0; i < t.cols.size(); ++i) t.cols[i].cls = lease.ids[i + 1];
  std::string bytes = sqe_catalogbytes(t);
  if (ddb_dirclass(h, DDB_CLASS_SQLCATALOG) < 0) return sqe_ddbfail();
  int addr = sqe_writestream(h, bytes);
  if (addr < 0 || ddb_dirclass(h, DDB_CLASS_SQLCATALOG) < 0 ||
      ddb_dirinsert(h, t.name.c_str(), addr) < 0)
    return sqe_ddbfail();
  lease.keep = true;
  // The columns' classes are empty (an id goes back to the pool only with its class emptied):
  // their key maps start empty where the directory shows that.
  for (const SqlColumn &c : t.cols)
    if (ddb_dirclass(h, c.cls) >= 0 && ddb_dirnext(h, nullptr) < 0 &&
        ddb_error.code == DDB_ERR_NOTFOUND)
      sqe_mapset(c.cls, nullptr);
  return 0;
}

// rundrop: the catalogue entry goes first, so the table vanishes at once; its rows and index
// entries follow, and an id goes back to the pool only once its class is empty.
static int rundrop(SqlStmt *st, int h) {
  const SqlTable &t = st->tables[0];
  for (const SqlColumn &c : t.cols) sqe_mapdrop(c.cls);
  if (sqe_dropentry(h, DDB_CLASS_SQLCATALOG, t.name) < 0) return -1;
  for (const SqlColumn &c : t.cols)
    if (sqe_clearclass(h, c.cls) < 0 || sqe_freeid(h, c.cls) < 0) return -1;
  if (sqe_clearclass(h, t.cls) < 0 || sqe_freeid(h, t.cls) < 0) return -1;
  return 0;
}

// RunKeys: per column of runindex every (key, row address): the keys one after the other in one
// buffer, each ended by a zero byte (keys hold none), so that a large table costs no string per
// key. In the order of (key, address) the runs of equal keys are the new entries, in the
// directory's order (keys compare bytewise in both).
struct RunKeys {
  std::string bytes;
  std::vector<uint32_t> at;  // of each key in bytes
  std::vector<int> addr;
  std::vector<uint32_t> order;  // positions in (key, address) order; empty: as they are
  // With order empty: same[i] is 1 when key i equals key i - 1 (the sorted check's compares),
  // else empty.
  std::vector<unsigned char> same;
  const char *key(uint32_t i) const { return bytes.data() + at[i]; }
  bool before(uint32_t a, uint32_t b) const {
    int c = std::strcmp(key(a), key(b));
    return c != 0 ? c < 0 : addr[a] < addr[b];
  }
  uint32_t pos(size_t i) const { return order.empty() ? static_cast<uint32_t>(i) : order[i]; }
  // entry: the entry of the run of equal keys at position *i (of n): its key, its rows in *list,
  // into *map (when there is one) and as the entry's stream bytes in *bytes; *i moves past it.
  const char *entry(size_t *i, size_t n, std::vector<int> *list, SqlColMap *map,
                    std::string *bytes) const {
    const char *k = key(pos(*i));
    list->clear();
    list->push_back(addr[pos((*i)++)]);
    for (; *i < n && (same.empty() ? std::strcmp(key(pos(*i)), k) == 0 : same[*i] != 0); ++*i)
      list->push_back(addr[pos(*i)]);
    if (map) map->set(k, *list);
    sqe_entrybytes(*list, bytes);
    return k;
  }
};

// FreshFeed: the entries of a fresh class for ddbi_dirbulk, one per run of equal keys of
// keys (from position i of n on): each run's rows go into the key map (when there is one) and
// into a new stream, whose address is the entry's. nomem: an allocation failed (the caller
// unwinds with it once the directory is whole).
struct FreshFeed {
  int h;
  const RunKeys *keys;
  size_t n, i;
  std::vector<int> *list;
  std::string *bytes;
  SqlColMap *map;
  bool nomem = false;
  static int next(void *ctx, const char **name) {
    FreshFeed &f = *static_cast<FreshFeed *>(ctx);
    if (f.i >= f.n) return -2;
    try {
      *name = f.keys->entry(&f.i, f.n, f.list, f.map, f.bytes);
    } catch (const std::bad_alloc &) {
      f.nomem = true;
      return -1;
    }
    return sqe_writestream(f.h, *f.bytes);
  }
};

// runindex: every column's entries are rewritten from the rows; entries of values no row holds
// any more are removed. All in one journal: a failure leaves the indexes as they were.
static int runindex(SqlStmt *st, int h) {
  SqlTable &t = st->tables[0];
  // The columns' key maps are made anew from the entries written (below).
  for (const SqlColumn &c : t.cols) sqe_mapdrop(c.cls);
  using Keys = RunKeys;
  std::vector<Keys> keys(t.cols.size());
  std::vector<int> addrs;
  if (rowaddrs(h, t, &addrs) < 0) return -1;
  for (Keys &k : keys) {
    // Room for the longest keys (40 bytes and the zero) from the start: growing would copy
    // every key so far, and room never used is never touched.
    k.bytes.reserve(addrs.size() * (DDB_NAMELEN + 1));
    k.at.reserve(addrs.size());
    k.addr.reserve(addrs.size());
  }
  for (int addr : addrs) {
    if (sqe_readrow(h, &t, addr) < 0) return -1;
    for (size_t c = 0; c < t.cols.size(); ++c) {
      Keys &k = keys[c];
      if (k.bytes.size() > UINT32_MAX - (DDB_NAMELEN + 1)) return sqe_fail(SQL_E_NOMEM);
      k.at.push_back(static_cast<uint32_t>(k.bytes.size()));
      sqe_cellkey(t.cols[c].type, t.cells[c], &k.bytes);
      k.bytes += '\0';
      k.addr.push_back(addr);
    }
  }
  std::vector<int>().swap(addrs);
  // Per column the class's entries as they are: (key, entry address).
  using KeyRef = std::pair<std::string, int>;
  std::vector<std::vector<KeyRef>> existing(t.cols.size());
  size_t changes = 0;
  for (size_t c = 0; c < t.cols.size(); ++c) {
    Keys &k = keys[c];
    // Rows loaded in the order of a column's values come sorted already; otherwise an order of
    // positions is sorted.
    size_t n = k.at.size();
    bool sorted = true;
    k.same.assign(n, 0);
    for (size_t i = 1; i < n && sorted; ++i) {
      int cmp = std::strcmp(k.key(static_cast<uint32_t>(i)), k.key(static_cast<uint32_t>(i - 1)));
      sorted = cmp > 0 || (cmp == 0 && k.addr[i] >= k.addr[i - 1]);
      k.same[i] = cmp == 0;
    }
    if (!sorted) {
      std::vector<unsigned char>().swap(k.same);
      k.order.resize(n);
      for (size_t i = 0; i < n; ++i) k.order[i] = static_cast<uint32_t>(i);
      std::sort(k.order.begin(), k.order.end(),
                [&](uint32_t a, uint32_t b) { return k.before(a, b); });
    }
    int cls = t.cols[c].cls;
    std::vector<KeyRef> &ex = existing[c];
    if (ddb_dirclass(h, cls) < 0) return -1;
    int addr = ddb_dirnext(h, nullptr);
    while (addr >= 0) {
      ex.emplace_back(ddb_dirfoundname(), addr);
      if (ddb_dirclass(h, cls) < 0) return -1;
      addr = ddb_dirnext(h, ex.back().first.c_str());
    }
    if (ddb_error.code != DDB_ERR_NOTFOUND) return -1;
    if (!ex.empty()) changes += n + ex.size();  // at most one per key and per old entry
  }
  // The journal's room for every change at once, before the first one: no regrowth (and copy
  // of all records so far) in the middle of a large table.
  SqlJournal j{h, {}, {}, {}};
  j.swaps.reserve(changes);
  // A column whose class held no entry (an index built the first time, as after a load) gets
  // only new entries: they need no records, a failure (also an allocation failure unwinding the
  // statement) removes every entry of the class again. Declared after the journal, so that
  // both take their changes back.
  struct Fresh {
    int h;
    std::vector<int> classes;
    bool done = false;
    ~Fresh() {
      if (done) return;
      try {
        for (int cls : classes) sqe_clearclass(h, cls);
      } catch (const std::bad_alloc &) {  // entries left: whole, as after the statement
      }
    }
  } fresh{h, {}};
  fresh.classes.reserve(t.cols.size());
  std::vector<int> list;
  std::string bytes;
  std::vector<std::unique_ptr<SqlColMap>> maps;  // the new entries
  if (sqe_g.mapstmt)
    for (size_t c = 0; c < t.cols.size(); ++c) maps.push_back(std::make_unique<SqlColMap>());
  for (size_t c = 0; c < t.cols.size(); ++c) {
    int cls = t.cols[c].cls;
    const Keys &k = keys[c];
    const std::vector<KeyRef> &ex = existing[c];
    size_t n = k.at.size();
    if (ex.empty()) {
      // A fresh class's entries come in key order: they go in as one run.
      fresh.classes.push_back(cls);
      FreshFeed feed{h, &k, n, 0, &list, &bytes, maps.empty() ? nullptr : maps[c].get()};
      if (feed.map) feed.map->reserve(n, k.bytes.size() - n);
      int lost = -1;
      if (ddb_dirclass(h, cls) < 0) return j.rollback();
      if (ddbi_dirbulk(h, FreshFeed::next, &feed, &lost) < 0) {
        if (feed.nomem) throw std::bad_alloc();
        if (lost >= 0) {
          sqe_ddbfail();
          ddb_datafree(h, lost);
        }
        return j.rollback();
      }
      continue;
    }
    std::vector<KeyRef> stale;
    auto old = ex.begin();
    for (size_t i = 0; i < n;) {
      const char *key = k.entry(&i, n, &list, maps.empty() ? nullptr : maps[c].get(), &bytes);
      for (; old != ex.end() && std::strcmp(old->first.c_str(), key) < 0; ++old)
        stale.push_back(*old);
      int at = -2;
      if (old != ex.end() && old->first == key) at = (old++)->second;
      if (j.write(cls, key, bytes, at, &list) < 0) return j.rollback();
    }
    stale.insert(stale.end(), old, ex.end());
    for (const auto &[key, at] : stale)
      if (j.point(cls, key, -1, at) < 0) return j.rollback();
  }
  fresh.done = true;
  if (j.commit() < 0) return -1;
  for (size_t c = 0; c < maps.size(); ++c) sqe_mapset(t.cols[c].cls, std::move(maps[c]));
  return 0;
}

static int runcache(SqlStmt *st) {
  if (st->kind == SQL_KCACHEOFF) return cacheclose();
  if (!sqe_g.opened) return 0;  // the cached handle served already
  sqe_g.cached = true;
  sqe_g.cachefile = sqe_g.file;
  sqe_g.cachepath = ddb_blkfilename(sqe_g.handle);
  sqe_g.cachehandle = sqe_g.handle;
  sqe_g.cachemode = st->kind == SQL_KCACHEWRITE;
  sqe_g.opened = false;
  return 0;
}

// IndexEdit: index references to add or remove, grouped by entry.
struct IndexEdit {
  struct Ref {
    int cls;
    std::string key;
    int addr;
  };
  int h;
  std::vector<Ref> refs;  // in the order noted

  void note(int cls, std::string key, int addr) { refs.push_back({cls, std::move(key), addr}); }
  // apply: every entry's new list, read and checked before anything is written (removing a
  // reference that is not there is DDB_ERR_NOTFOUND with the key as the item), then written
  // through the journal (an empty list removes the entry). Entries are taken in (class, key)
  // order, an entry's references in the order noted.
  int apply(bool remove, SqlJournal *j) {
    auto before = [](const Ref &a, const Ref &b) {
      return a.cls != b.cls ? a.cls < b.cls : a.key < b.key;
    };
    if (refs.size() <= 16) {
      // A row's references (one per column): sorted in place, as stably, without the room
      // stable_sort takes.
      for (size_t i = 1; i < refs.size(); ++i)
        for (size_t k = i; k > 0 && before(refs[k], refs[k - 1]); --k)
          std::swap(refs[k], refs[k - 1]);
    } else {
      std::stable_sort(refs.begin(), refs.end(), before);
    }
    if (!remove) return add(j);
    struct Entry {
      size_t first;  // its first reference in refs
      int found;     // the entry's own address (-2 absent)
      std::vector<int> list;
    };
    std::vector<Entry> entries;
    for (size_t i = 0; i < refs.size();) {
      const Ref &e = refs[i];
      Entry en{i, -2, {}};
      int r = sqe_readentry(h, e.cls, e.key, &en.list, &en.found);
      if (r < 0) return -1;
      for (; i < refs.size() && refs[i].cls == e.cls && refs[i].key == e.key; ++i) {
        int a = refs[i].addr;
        auto at = std::lower_bound(en.list.begin(), en.list.end(), a);
        if (!remove) {
          en.list.insert(at, a);
        } else if (r == 0 || at == en.list.end() || *at != a) {
          sqe_g.item = e.key;
          return sqe_fail(SQL_E_NOTFOUND);
        } else {
          en.list.erase(at);
        }
      }
      entries.push_back(std::move(en));
    }
    std::string bytes;
    for (const Entry &en : entries) {
      const Ref &e = refs[en.first];
      int r;
      if (en.list.empty()) {
        r = j->point(e.cls, e.key, -1, en.found);
      } else {
        sqe_entrybytes(en.list, &bytes);
        r = j->write(e.cls, e.key, bytes, en.found, &en.list);
      }
      if (r < 0) return -1;
    }
    return 0;
  }
  // add: adding references needs no check, so each entry is done in turn. When the column's
  // last insert made a new entry, the entry is first entered as new with a stream of the
  // references alone (one directory descent); only when it exists is its list read and
  // rewritten.
  int add(SqlJournal *j) {
    // Their room serves every statement (one statement at a time).
    static std::vector<int> list, cur;
    static std::string bytes;
    for (size_t i = 0; i < refs.size();) {
      const Ref &e = refs[i];
      list.clear();
      for (; i < refs.size() && refs[i].cls == e.cls && refs[i].key == e.key; ++i)
        list.push_back(refs[i].addr);
      std::sort(list.begin(), list.end());
      assert(e.cls >= SQL_IDFIRST && e.cls < SQL_IDEND);
      unsigned char &existed = sqe_g.keyexisted[e.cls - SQL_IDFIRST];
      int found = SQL_UNKNOWN;
      if (!existed) {
        sqe_entrybytes(list, &bytes);
        int r = j->insertnew(e.cls, e.key, bytes, &found, &list);
        if (r < 0) return -1;
        if (r == 1) continue;
      }
      int r = found == SQL_UNKNOWN               ? sqe_readentry(h, e.cls, e.key, &cur, &found)
              : sqe_readlist(h, found, &cur) < 0 ? -1
                                                 : 1;
      if (r < 0) return -1;
      existed = static_cast<unsigned char>(r);
      for (int a : list) cur.insert(std::lower_bound(cur.begin(), cur.end(), a), a);
      sqe_entrybytes(cur, &bytes);
      if (j->write(e.cls, e.key, bytes, found, &cur) < 0) return -1;
    }
    return 0;
  }
};

// runinsert: the row's stream, its directory entry and (insert only) its index references, as
// one journal.
static int runinsert(SqlStmt *st, int h) {
  SqlTable &t = st->tables[0];
  if (t.nextrow > INT32_MAX) return sqe_fail(SQL_E_OTHER);
  int32_t rownum = static_cast<int32_t>(t.nextrow);
  std::string name = sqe_rowname(rownum);
  SqlJournal j{h, {}, {}, {}};
  // A row of that number (only in a damaged table: it follows the last row) makes the entry's
  // insert fail with "element exists"; the new stream is then freed again.
  if (j.write(t.cls, name, sqe_rowbytes(t, rownum, st->insrow), -2) < 0) return -1;
  if (st->kind == SQL_KINSERT) {
    IndexEdit ed{h, {}};
    ed.refs.reserve(t.cols.size());
    assert(j.swaps.size() == 1);  // the row's entry, just written
    int addr = j.swaps.back().newaddr;
    for (size_t c = 0; c < t.cols.size(); ++c)
      ed.note(t.cols[c].cls, sqe_cellkey(t.cols[c].type, st->insrow[c]), addr);
    if (ed.apply(false, &j) < 0) return j.rollback();
  }
  ++t.nextrow;
  return j.commit();
}

// rundelete: the chosen rows of each table leave their table's directory and their index
// entries, as one journal; a missing index reference refuses the statement before anything
// changed. The rows' streams are freed last.
static int rundelete(SqlStmt *st, int h) {
  std::vector<std::vector<int>> rows(st->lastfrom + 1);
  if (st->where) {
    if (sqe_prepare(st, st->where) < 0) return -1;
    Chooser ch{st, h, {}, {}, {}, false, 0, {}, {}, {}, 0, {}};
    if (ch.run() < 0) return -1;
    if (ch.out.empty()) return sqe_fail(SQL_E_NODELETE);
    for (size_t i = 0; i < ch.count(); ++i) rows[0].push_back(ch.combo(i)[0]);
  } else {
    for (int s = 0; s <= st->lastfrom; ++s)
      if (rowaddrs(h, st->tables[s], &rows[s]) < 0) return -1;
  }
  IndexEdit ed{h, {}};
  std::vector<std::pair<int, std::string>> names;
  for (size_t s = 0; s < rows.size(); ++s) {
    SqlTable &t = st->tables[s];
    for (int addr : rows[s]) {
      if (sqe_readrow(h, &t, addr) < 0) return -1;
      names.push_back({t.cls, sqe_rowname(t.rownum)});
      for (size_t c = 0; c < t.cols.size(); ++c)
        ed.note(t.cols[c].cls, sqe_cellkey(t.cols[c].type, t.cells[c]), addr);
    }
  }
  SqlJournal j{h, {}, {}, {}};
  if (ed.apply(true, &j) < 0) return j.rollback();
  for (auto &[cls, name] : names)
    if (j.point(cls, name, -1) < 0) return j.rollback();
  return j.commit();
}

static int callfn(const char *text, int ival, double rval, int notnull, int type,
                  const std::string &table, const std::string &column, int number) {
  if (!sqe_g.fn) return 0;
  if (sqe_g.fn(text, ival, rval, notnull, type, table.c_str(), column.c_str(), number))
    return sqe_fail(SQL_E_STOP);
  return 0;
}

// putvalue: hands out v, the cell of column col of t.
static int putvalue(const SqlTable &t, int col, const SqlValue &v, int number) {
  const SqlColumn &c = t.cols[col];
  bool text = c.type == SQL_STRING || c.type == SQL_DATE;
  int ival = c.type == SQL_FLOAT ? (v.notnull ? v.ival : 0) : v.ival;
  double rval = c.type == SQL_FLOAT ? v.rval : text ? 0 : v.ival;
  return callfn(text ? v.text.c_str() : nullptr, text ? 0 : ival, rval, v.notnull, c.type, t.name,
                c.name, number);
}

static int runselect(SqlStmt *st, int h) {
  if (st->keep) {  // the where-tree as parsed, for the statement cache
    st->pristine.clear();
    st->pristine.reserve(st->exprs.size());
    for (const auto &e : st->exprs) st->pristine.push_back(*e);
  }
  if (st->where && !st->resolved && sqe_prepare(st, st->where) < 0) return -1;
  Chooser ch{st, h, {}, {}, {}, true, 0, {}, {}, {}, 0, {}};
  ch.lend();
  struct Back {
    Chooser &ch;
    ~Back() { ch.giveback(); }
  } back{ch};
  if (ch.run() < 0) return -1;
  size_t width = static_cast<size_t>(st->lastfrom) + 1;
  for (size_t i = 0; i < ch.count(); ++i) {
    const int *combo = ch.combo(i);
    // The cell of (slot, column): kept with the combination, or read again.
    const SqlValue *kept = nullptr;
    if (i < ch.keptrows) {
      kept = ch.kept.data() + i * ch.keptwidth;
    } else {
      for (size_t s = 0; s < width; ++s)
        if (sqe_readrow(h, &st->tables[s], combo[s]) < 0) return -1;
    }
    auto cell = [&](int slot, int col) -> const SqlValue & {
      return kept ? kept[ch.pos[ch.at[slot] + static_cast<size_t>(col)]]
                  : st->tables[slot].cells[col];
    };
    int number = 0;
    if (st->sel.empty()) {
      for (int s = 0; s <= st->lastfrom; ++s)
        for (size_t c = 0; c < st->tables[s].cols.size(); ++c)
          if (putvalue(st->tables[s], static_cast<int>(c), cell(s, static_cast<int>(c)), ++number) <
              0)
            return -1;
    } else {
      for (const SqlColRef &r : st->sel)
        if (putvalue(st->tables[r.slot], r.col, cell(r.slot, r.col), ++number) < 0) return -1;
    }
  }
  return 0;
}

static int runhelp(SqlStmt *st, int h) {
  if (st->kind == SQL_KHELP) {
    const SqlTable &t = st->tables[0];
    for (size_t c = 0; c < t.cols.size(); ++c)
      if (callfn(t.cols[c].name.c_str(), t.cols[c].cls, 0, 1, t.cols[c].type, t.name,
                 t.cols[c].name, static_cast<int>(c) + 1) < 0)
        return -1;
    return 0;
  }
  std::vector<std::string> names;
  if (ddb_dirclass(h, DDB_CLASS_SQLCATALOG) < 0) return -1;
  int addr = ddb_dirnext(h, nullptr);
  while (addr >= 0) {
    names.push_back(ddb_dirfoundname());
    if (ddb_dirclass(h, DDB_CLASS_SQLCATALOG) < 0) return -1;
    addr = ddb_dirnext(h, names.back().c_str());
  }
  if (ddb_error.code != DDB_ERR_NOTFOUND) return -1;
  for (const std::string &n : names)
    if (callfn(n.c_str(), 0, 0, 1, SQL_STRING, n, "", 0) < 0) return -1;
  return 0;
}

int sqe_run(SqlStmt *st) {
  int h = sqe_g.handle;
  switch (st->kind) {
    case SQL_KCREATE: return runcreate(st, h);
    case SQL_KDROP: return rundrop(st, h);
    case SQL_KINDEX: return runindex(st, h);
    case SQL_KCACHEWRITE:
    case SQL_KCACHEREAD:
    case SQL_KCACHEOFF: return runcache(st);
    case SQL_KINSERT:
    case SQL_KQUICK: return runinsert(st, h);
    case SQL_KDELETE: return rundelete(st, h);
    case SQL_KSELECT: return runselect(st, h);
    default: return runhelp(st, h);
  }
}

// ---- Entry points --------------------------------------------------------------------------

// finish: closes the statement's own handle and sets the error state from the parser status and
// the reason recorded. Returns 0 or -1.
static int finish(const SqlStmt &st, bool ok) {
  if (!ok && st.pstatus == SQL_PSACTION) sqe_ddbfail();  // before the close can change it
  if (sqe_g.opened) {
    sqe_g.opened = false;
    if (!ok) ddbi_txfail(sqe_g.handle);  // the close rolls the file back to the statement's start
    if (ddb_blkclose(sqe_g.handle) < 0 && ok) {
      ok = false;
      sqe_ddbfail();
    }
  }
  sqe_g.handle = -1;
  if (ok) return 0;
  switch (st.pstatus) {
    case SQL_PSSTACK: seterr(SQL_E_STACK, ""); break;
    case SQL_PSLONG: seterr(SQL_E_TOKEN, ""); break;
    case SQL_PSNEST: seterr(SQL_E_PARSE, ""); break;
    case SQL_PSSYNTAX: seterr(SQL_E_SYNTAX, sqe_g.item); break;
    default: seterr(sqe_g.fail, sqe_g.item); break;
  }
  assert(sqe_g.err.code != SQL_OK);
  return -1;
}

// ---- Statement cache -----------------------------------------------------------------------
//
// A select, insert or quickinsert that ran without failure keeps its parse under its text with
// the literals taken out (sqe_stmtkey). The same text with other literals runs the kept
// statement: its where-tree is put back as parsed, the new literal values go in, and the
// parser's actions are done again in the parser's order (select: open, from-list, select list,
// where; insert: open, table, each value) before the run. The token kinds of the two texts are
// the same, so the parser would have taken the same steps: the same actions with the same
// arguments, hence the same failures, and no syntax error (a text the parser might stop at for
// its tokens alone, a token over 200 bytes or a character that is no token, has no key). Nothing of
// the database is kept: tables and columns are looked up anew every time (a select on the cached
// handle keeps the tables it had only while the table cache it copied them from is unchanged and
// valid).

enum { SQL_STMTCACHEMAX = 64 };  // kept statements; a full cache is emptied

// replay: the parser's actions and the run of prep's statement with the literal texts lits. 0
// or -1 (the statement's parser status set as the parser would have set it).
static int replay(SqlPrepared *prep, const std::vector<std::string> &lits) {
  SqlStmt &st = prep->st;
  st.pstatus = SQL_PSOK;
  st.lastfrom = -1;
  st.resolved = false;
  // A where-tree without operators changes only by resolution (which sets every field it
  // changes) and its literals: it need not be put back as parsed.
  if (!prep->plain)
    for (size_t i = 0; i < st.exprs.size(); ++i) *st.exprs[i] = prep->st.pristine[i];
  for (const auto &c : st.conds) {
    c->cand.clear();
    c->candslot = -1;
  }
  for (const SqlBind &b : st.binds) {
    const std::string *date[2] = {nullptr, nullptr};
    if (b.how == SQL_LDATE) date[0] = &lits[b.lit[1]], date[1] = &lits[b.lit[2]];
    st.exprs[b.expr]->val = sqe_litvalue(b.how, lits[b.lit[0]], date[0], date[1]);
  }
  if (st.kind != SQL_KSELECT) {  // insert, quickinsert
    assert(prep->tabnames.size() == 1);
    bool failed = sqe_act_open(&st, 1) < 0;
    if (!failed && prep->tabver == sqe_g.tabver && !sqe_g.opened && sqe_g.tabgen == ddbg.blkgen &&
        st.tables.size() == 1) {
      // The table as the last run left it is the one the table cache holds, which it would copy.
      SqlTable &t = st.tables[0];
      t.rowaddr = -1;
      t.rownum = 0;
      t.hasrows = 1;
      insstart(&st);
    } else if (!failed) {
      failed = instable(&st, prep->tabnames[0], true) < 0;
    }
    for (size_t i = 0; !failed && i < st.ivals.size(); ++i)
      failed = sqe_act_value(&st, st.ivals[i] < 0 ? SqlValue() : st.exprs[st.ivals[i]]->val) < 0;
    if (!failed) failed = sqe_run(&st) < 0;
    if (failed) st.pstatus = SQL_PSACTION;
    return failed ? -1 : 0;
  }
  bool failed = sqe_act_open(&st, 0) < 0;
  // The tables as the last run left them are what the from-list would copy from the table
  // cache when that is unchanged since and still valid (then the list takes them all from it).
  // The last run resolved and checked the select list and a plain where-tree on them; only
  // the literals' values are new, and their types are those of their kind.
  if (!failed && prep->tabver == sqe_g.tabver && !sqe_g.opened && sqe_g.tabgen == ddbg.blkgen &&
      st.tables.size() == prep->tabnames.size()) {
    for (SqlTable &t : st.tables) {
      t.rowaddr = -1;
      t.rownum = 0;
      for (SqlValue &v : t.cells) v = SqlValue();
    }
    st.lastfrom = static_cast<int>(st.tables.size()) - 1;
    st.resolved = prep->plain;
  } else {
    st.tables.clear();
    for (size_t i = 0; !failed && i < prep->tabnames.size(); ++i)
      failed = sqe_act_from(&st, prep->tabnames[i]) < 0;
  }
  if (!failed && !st.resolved) failed = sqe_act_selresolve(&st) < 0;
  if (!failed && st.where) failed = sqe_act_wherestart(&st) < 0;
  if (!failed) failed = sqe_run(&st) < 0;
  if (failed) st.pstatus = SQL_PSACTION;
  return failed ? -1 : 0;
}

// cachestmt: keeps st, a select or insert that ran without failure, under the current key.
static void cachestmt(SqlStmt &st, size_t nlits, long tabver) {
  if (st.kind != SQL_KSELECT) {  // the run changed no node: the tree as parsed
    st.pristine.clear();
    for (const auto &e : st.exprs) st.pristine.push_back(*e);
    tabver = -1;  // the tables are taken from the table cache anew every time
  }
  // Every literal token must have gone into a value the binds can make again.
  std::vector<bool> seen(nlits, false);
  if (st.lits.size() != nlits || st.pristine.size() != st.exprs.size()) return;
  for (const SqlBind &b : st.binds)
    for (int k = 0; k < (b.how == SQL_LDATE ? 3 : 1); ++k) {
      if (b.lit[k] < 0 || static_cast<size_t>(b.lit[k]) >= nlits) return;
      seen[b.lit[k]] = true;
    }
  if (std::find(seen.begin(), seen.end(), false) != seen.end()) return;
  auto prep = std::make_unique<SqlPrepared>();
  if (st.kind == SQL_KSELECT) {
    for (int s = 0; s <= st.lastfrom; ++s) prep->tabnames.push_back(st.tables[s].name);
  } else {
    prep->tabnames.push_back(st.tables.at(0).name);
  }
  prep->nlits = nlits;
  prep->tabver = tabver;
  prep->plain = std::all_of(st.pristine.begin(), st.pristine.end(),
                            [](const SqlExpr &e) { return e.op == SQL_XVAL; });
  prep->st = std::move(st);  // the tree's nodes stay where they are
  SqlStmt &kept = prep->st;
  kept.src = nullptr;
  kept.len = kept.pos = 0;
  kept.texts.clear();  // the binds name the literals by their ordinals
  kept.lits.clear();
  kept.keep = false;
  if (sqe_g.stmtcache.size() >= SQL_STMTCACHEMAX) sqe_g.stmtcache.clear();
  sqe_g.stmtcache[sqe_g.stmtkey] = std::move(prep);
}

// ownwork: st changes the file by the engine's own work alone (a select or help runs the
// caller's result function, which may change it through another handle).
static bool ownwork(const SqlStmt &st) {
  return st.kind != SQL_KSELECT && st.kind != SQL_KHELP && st.kind != SQL_KHELPALL;
}

int sqe_exec(const char *file, const char *text, SqlResultFn fn) {
  if (sqe_g.stmt) return -1;  // called from a result function: refused, nothing touched
  if (begin(file) < 0) return -1;
  sqe_g.fn = fn;
  const char *src = text ? text : "";
  size_t len = std::strlen(src);
  bool ok;
  SqlPrepared *prep = nullptr;
  size_t nlits = 0;
  bool keyed = false;
  try {
    keyed = sqe_stmtkey(src, len, &sqe_g.stmtkey, &sqe_g.stmtlits, &nlits) == 0;
    if (keyed) {
      auto it = sqe_g.stmtcache.find(sqe_g.stmtkey);
      if (it != sqe_g.stmtcache.end()) prep = it->second.get();
    }
  } catch (const std::bad_alloc &) {
    keyed = false;
    prep = nullptr;
  }
  if (prep) {
    assert(prep->nlits == nlits);
    SqlStmt &st = prep->st;
    sqe_g.stmt = &st;
    try {
      ok = replay(prep, sqe_g.stmtlits) == 0;
    } catch (const std::bad_alloc &) {
      sqe_fail(SQL_E_NOMEM);
      st.pstatus = SQL_PSACTION;
      ok = false;
    }
    sqe_g.stmt = nullptr;
    sqe_mapclose(ok && ownwork(st));
    bool settled = tabsettle(st, ok && sqe_g.handle >= 0 && !sqe_g.opened);
    prep->tabver = settled ? sqe_g.tabver : -1;
    int r = finish(st, ok);
    // A failed run may have left the kept statement half set up: it is parsed again next time.
    if (!ok) sqe_g.stmtcache.erase(sqe_g.stmtkey);
    sqe_g.fn = nullptr;
    return r;
  }
  SqlStmt st;
  st.src = src;
  st.len = len;
  st.keep = keyed;
  sqe_g.stmt = &st;
  try {
    ok = sqe_parse(&st) == 0;
  } catch (const std::bad_alloc &) {  // the engine's one allocation-failure boundary
    sqe_fail(SQL_E_NOMEM);
    st.pstatus = SQL_PSACTION;
    ok = false;
  }
  sqe_g.stmt = nullptr;
  sqe_mapclose(ok && ownwork(st));
  bool settled = tabsettle(st, ok && sqe_g.handle >= 0 && !sqe_g.opened);
  int r = finish(st, ok);
  if (ok && keyed && (st.kind == SQL_KSELECT || st.kind == SQL_KINSERT || st.kind == SQL_KQUICK)) {
    try {
      cachestmt(st, nlits, settled ? sqe_g.tabver : -1);
    } catch (const std::bad_alloc &) {  // not kept: the next run parses the text again
    }
  }
  sqe_g.fn = nullptr;
  return r;
}

// openfailed: the error state of a failed sqe_open (item: the file name). The handle it opened
// (h, or the one kept in sqe_g.handle when an allocation failure unwound it) is closed, its
// changes rolled back.
static int openfailed(int h) {
  sqe_ddbfail();
  if (h < 0) h = sqe_g.handle;
  sqe_g.handle = -1;
  if (h >= 0) {
    ddbi_txfail(h);
    ddb_blkclose(h);
  }
  seterr(sqe_g.fail, sqe_g.file);
  return -1;
}

// keep: notes the handle sqe_open works on, so that an allocation failure can close it.
static int keep(int h) {
  sqe_g.handle = h;
  return h;
}

// closedb: closes sqe_open's handle; result, or -1 through openfailed.
static int closedb(int h, int result) {
  sqe_g.handle = -1;
  return ddb_blkclose(h) < 0 ? openfailed(-1) : result;
}

static int opendb(int mode);

int sqe_open(const char *file, int mode) {
  if (sqe_g.stmt) return -1;  // called from a result function: refused, nothing touched
  if (begin(file) < 0) return -1;
  try {
    return opendb(mode);
  } catch (const std::bad_alloc &) {
    sqe_fail(SQL_E_NOMEM);
    return openfailed(-1);
  }
}

// opendb: sqe_open's work.
static int opendb(int mode) {
  if (mode != 0 && mode != 1) {
    sqe_fail(SQL_E_OTHER);
    return openfailed(-1);
  }
  cacheclose();
  const char *name = sqe_g.file.c_str();
  int h = keep(ddb_blkopen(name, 0));
  for (int tries = 0; h < 0; ++tries) {
    if (ddb_error.code != DDB_ERR_NOFILE || mode != 1) return openfailed(-1);
    if (tries == 0) {
      // The new database is written whole under no name and takes its name complete (two
      // syncs, no journal). Error 2: the name was taken meanwhile, or the folder cannot do
      // that; the file is then made as below.
      h = keep(ddbi_blkcreatenew(name));
      if (h >= 0) {
        if (sqe_initdb(h) < 0) return openfailed(h);
        sqe_g.handle = -1;
        if (ddb_blkclose(h) == 0) return 0;
      }
      if (ddb_error.code != DDB_ERR_CREATE) return openfailed(-1);
    }
    h = keep(ddb_blkcreate(name));
    if (h >= 0) {
      if (sqe_initdb(h) < 0) return openfailed(h);
      return closedb(h, 0);
    }
    // Another program created the file at the same moment: its create wins, and the file is
    // opened after all.
    struct stat st;
    if (ddb_error.code != DDB_ERR_CREATE || tries == 2 ||
        stat(ddbi_expand(name).c_str(), &st) != 0 || st.st_size == 0)
      return openfailed(-1);
    h = keep(ddb_blkopen(name, 0));
  }
  if (ddb_dirclass(h, DDB_CLASS_SQLINFO) < 0) return openfailed(h);
  if (ddb_dirfind(h, "info") >= 0) return closedb(h, 1);
  if (ddb_error.code != DDB_ERR_NOTFOUND) return openfailed(h);
  if (closedb(h, 0) < 0) return -1;
  h = keep(ddb_blkopen(name, 1));
  if (h < 0 || sqe_initdb(h) < 0) return openfailed(h);
  return closedb(h, 0);
}
