// SQL engine: where-clauses. Literals, tree building, name resolution, typing and constant
// folding, evaluation on the current rows, and the index lookup that narrows the rows a
// condition has to be evaluated on.
//
// Evaluation of a comparison (a NULL operand makes every comparison false):
//   operands              =              <>             >         >=               LIKE
//   integer, integer      equal          not equal      greater   greater or equal false
//   numbers, one float    |a-b|<=0.0001  |a-b|>0.0001   a > b     a >= b - 0.0001  false
//   strings               equal bytes    differ         unsigned byte order        pattern
//   dates                 equal texts    differ         later     later or equal   false
//   booleans              equal          differ         greater   greater or equal false
//   different types       false
// NEXTTO and PREVTO hold only for the rows an index lookup of that very comparison chose.
//
// Index lookup: the candidate list of a comparison is a superset of the indexed rows that
// satisfy it, and exact when it holds no other row (integer keys, texts shorter than a key's 39
// bytes, neighbours; not the float keys widened for the tolerance, a text of 39 bytes or more,
// "<>" or LIKE). The caller evaluates the whole condition on every candidate unless every part
// of it was answered exactly, so an index answer never differs from evaluation except that rows
// written by quickinsert (not yet in the index) stay invisible to conditions the index answers.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "ddb.h"
#include "ddb_int.h"
#include "sql_int.h"

// ---- Literals ------------------------------------------------------------------------------

static int32_t clampint(double t) {
  if (!(t == t)) return 0;
  if (t >= 2147483647.0) return INT32_MAX;
  if (t <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(t);
}

// sqe_number: integer reading from the leading decimal digits (3.7 gives 3, 1E3 gives 1,
// clamped to 32 bits); real reading of the leading decimal number with exponent.
SqlValue sqe_number(const std::string &t) {
  SqlValue v;
  v.type = SQL_FLOAT;
  v.notnull = true;
  size_t i = 0;
  int64_t n = 0, whole = 0;  // whole: the value of the first 15 digits
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
    n = std::min<int64_t>(n * 10 + (t[i] - '0'), INT32_MAX);
    if (i < 15) whole = whole * 10 + (t[i] - '0');
  }
  v.ival = static_cast<int32_t>(n);
  if (i == t.size() && i <= 15) {
    // Digits alone, below 10^15: the value is exact as a double, as strtod reads it.
    v.rval = static_cast<double>(whole);
    return v;
  }
  if (i < t.size() && t[i] == '.') {
    size_t dot = i;
    int64_t m = whole;  // the digits before and after the point, while at most 15
    for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i)
      if (i - 1 < 15) m = m * 10 + (t[i] - '0');
    size_t frac = i - dot - 1;
    if (i == t.size() && dot + frac <= 15) {
      // m < 10^15 and 10^frac are exact doubles, and their quotient is rounded once: the
      // correctly rounded value of the text, as strtod reads it.
      static const double tens[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
      v.rval = static_cast<double>(m) / tens[frac];
      return v;
    }
  }
  if (i < t.size() && t[i] == 'E') {
    size_t e = i + 1;
    if (e < t.size() && (t[e] == '+' || t[e] == '-')) ++e;
    if (e < t.size() && t[e] >= '0' && t[e] <= '9') {
      while (e < t.size() && t[e] >= '0' && t[e] <= '9') ++e;
      i = e;
    }
  }
  v.rval = std::strtod(t.substr(0, i).c_str(), nullptr);
  return v;
}

// sqe_date: day/month/year as the text "%4d%02d%02d" of year, month and day (at most 11 bytes).
SqlValue sqe_date(const std::string &d, const std::string &m, const std::string &y) {
  char b[48];
  std::snprintf(b, sizeof b, "%4d%02d%02d", sqe_number(y).ival, sqe_number(m).ival,
                sqe_number(d).ival);
  SqlValue v;
  v.type = SQL_DATE;
  v.notnull = true;
  v.text.assign(b, std::min<size_t>(std::strlen(b), 11));
  return v;
}

SqlValue sqe_text(const std::string &text) {
  SqlValue v;
  v.type = SQL_STRING;
  v.notnull = true;
  v.text = text;
  return v;
}

SqlValue sqe_bool(int truth) {
  SqlValue v;
  v.type = SQL_BOOLEAN;
  v.notnull = true;
  v.ival = truth;
  v.rval = truth;
  return v;
}

SqlValue sqe_litvalue(int how, const std::string &a, const std::string *b, const std::string *c) {
  switch (how) {
    case SQL_LNUM: return sqe_number(a);
    case SQL_LNEG: {
      SqlValue v = sqe_number(a);
      v.ival = -v.ival;
      v.rval = -v.rval;
      return v;
    }
    case SQL_LDATE: return sqe_date(a, *b, *c);
    default: return sqe_text(a);
  }
}

// ---- Tree building -------------------------------------------------------------------------

static SqlExpr *newexpr(SqlStmt *st) {
  st->exprs.push_back(std::make_unique<SqlExpr>());
  return st->exprs.back().get();
}

SqlExpr *sqe_mkvalue(SqlStmt *st, const SqlValue &v) {
  SqlExpr *e = newexpr(st);
  e->val = v;
  return e;
}

// litord: the ordinal of a literal token's text among st->lits (the texts are distinct
// objects), -1 when it is none.
static int litord(const SqlStmt *st, const std::string *t) {
  for (size_t i = 0; i < st->lits.size(); ++i)
    if (st->lits[i] == t) return static_cast<int>(i);
  return -1;
}

SqlExpr *sqe_mklit(SqlStmt *st, int how, const std::string *a, const std::string *b,
                   const std::string *c) {
  SqlExpr *e = sqe_mkvalue(st, sqe_litvalue(how, *a, b, c));
  SqlBind bind{static_cast<int>(st->exprs.size()) - 1,
               how,
               {litord(st, a), b ? litord(st, b) : -1, c ? litord(st, c) : -1}};
  st->binds.push_back(bind);
  return e;
}

SqlExpr *sqe_mkref(SqlStmt *st, const std::string *qual, const std::string &name) {
  SqlExpr *e = newexpr(st);
  e->isref = true;
  if (qual) e->qual = sqe_name(*qual);
  e->colname = sqe_name(name);
  return e;
}

SqlExpr *sqe_mkarith(SqlStmt *st, int op, SqlExpr *a, SqlExpr *b) {
  int depth = 1 + std::max(a->depth, b ? b->depth : 0);
  if (depth > SQL_TREEMAX) return nullptr;
  SqlExpr *e = newexpr(st);
  e->op = op;
  e->left = a;
  e->right = b;
  e->depth = depth;
  return e;
}

static SqlCond *newcond(SqlStmt *st, int kind, int depth) {
  if (depth > SQL_TREEMAX) return nullptr;
  st->conds.push_back(std::make_unique<SqlCond>());
  SqlCond *c = st->conds.back().get();
  c->kind = kind;
  c->depth = depth;
  return c;
}

SqlCond *sqe_mkcmp(SqlStmt *st, int op, bool swap, SqlExpr *a, SqlExpr *b) {
  SqlCond *c = newcond(st, SQL_CCMP, 1 + std::max(a->depth, b->depth));
  if (!c) return nullptr;
  c->op = op;
  c->a = swap ? b : a;
  c->b = swap ? a : b;
  return c;
}

SqlCond *sqe_mkbool(SqlStmt *st, int kind, SqlCond *a, SqlCond *b) {
  SqlCond *c = newcond(st, kind, 1 + std::max(a->depth, b ? b->depth : 0));
  if (!c) return nullptr;
  c->left = a;
  c->right = b;
  return c;
}

// ---- Resolution, typing and folding --------------------------------------------------------

int sqe_resolve(SqlStmt *st, const std::string &qual, const std::string &name, int notfound,
                int ambiguous, int *slot, int *col) {
  int found = 0;
  bool tablefound = qual.empty();
  for (int s = 0; s <= st->lastfrom; ++s) {
    const SqlTable &t = st->tables[s];
    if (!qual.empty() && t.name != qual) continue;
    tablefound = true;
    for (size_t c = 0; c < t.cols.size(); ++c)
      if (t.cols[c].name == name) {
        ++found;
        *slot = s;
        *col = static_cast<int>(c);
      }
  }
  if (!tablefound) {
    sqe_g.item = qual;
    return sqe_fail(SQL_E_QUALIFIER);
  }
  if (found == 1) return 0;
  sqe_g.item = name;
  return sqe_fail(found ? ambiguous : notfound);
}

static int resolve(SqlStmt *st, SqlExpr *e) {
  if (sqe_resolve(st, e->qual, e->colname, SQL_E_WHERECOL, SQL_E_WHEREAMBIG, &e->slot, &e->col) < 0)
    return -1;
  e->val.type = st->tables[e->slot].cols[e->col].type | SQL_COLREF;
  return 0;
}

static bool numeric(int t) { return t == SQL_INTEGER || t == SQL_FLOAT; }
static bool constant(const SqlExpr *e) { return e->op == SQL_XVAL && !e->isref; }
static double real(const SqlValue &v) {
  return v.basetype() == SQL_INTEGER || v.basetype() == SQL_BOOLEAN ? v.ival : v.rval;
}

static int typeerror() { return sqe_fail(SQL_E_COND); }

static SqlValue floatvalue(double d) {
  SqlValue v;
  v.type = SQL_FLOAT;
  v.notnull = true;
  v.rval = d;
  v.ival = clampint(std::trunc(d));
  return v;
}

// arith: a op b of two non-NULL values of types that passed the typing rules.
static int arith(int op, const SqlValue &a, const SqlValue *b, SqlValue *out) {
  if (op == SQL_XUPPER || op == SQL_XLOWER) {
    *out = sqe_text(a.text);
    for (char &ch : out->text)
      if (op == SQL_XUPPER ? ch >= 'a' && ch <= 'z' : ch >= 'A' && ch <= 'Z') ch ^= 0x20;
    return 0;
  }
  int ta = a.basetype(), tb = b->basetype();
  if (ta == SQL_STRING) {
    *out = sqe_text(a.text + b->text);
    return 0;
  }
  if (ta == SQL_INTEGER && tb == SQL_INTEGER) {
    int64_t x = a.ival, y = b->ival, r;
    switch (op) {
      case SQL_XADD: r = x + y; break;
      case SQL_XSUB: r = x - y; break;
      case SQL_XMUL: r = x * y; break;
      default:
        if (y == 0) return typeerror();
        r = op == SQL_XDIV ? x / y : x % y;  // toward zero; remainder takes the dividend's sign
        break;
    }
    *out = SqlValue();
    out->type = SQL_INTEGER;
    out->notnull = true;
    out->ival = static_cast<int32_t>(static_cast<uint32_t>(r));  // 32-bit two's complement
    out->rval = out->ival;
    return 0;
  }
  double x = real(a), y = real(*b);
  switch (op) {
    case SQL_XADD: *out = floatvalue(x + y); break;
    case SQL_XSUB: *out = floatvalue(x - y); break;
    case SQL_XMUL: *out = floatvalue(x * y); break;
    case SQL_XDIV: *out = floatvalue(x / y); break;
    default: *out = floatvalue(std::fmod(x, y)); break;
  }
  return 0;
}

// typeexpr: resolves, checks and folds e; *type receives its type.
static int typeexpr(SqlStmt *st, SqlExpr *e, int *type) {
  if (e->op == SQL_XVAL) {
    if (e->isref && resolve(st, e) < 0) return -1;
    *type = e->val.basetype();
    return 0;
  }
  int ta, tb = 0;
  if (typeexpr(st, e->left, &ta) < 0 || (e->right && typeexpr(st, e->right, &tb) < 0)) return -1;
  if (e->op == SQL_XUPPER || e->op == SQL_XLOWER) {
    if (ta != SQL_STRING) return typeerror();
    *type = SQL_STRING;
  } else if (numeric(ta) && numeric(tb)) {
    *type = ta == SQL_FLOAT || tb == SQL_FLOAT ? SQL_FLOAT : SQL_INTEGER;
  } else if (ta == SQL_STRING && tb == SQL_STRING && e->op == SQL_XADD) {
    *type = SQL_STRING;
  } else {
    return typeerror();
  }
  if (constant(e->left) && (!e->right || constant(e->right))) {
    // Constant folding; a division or remainder by a constant zero is a type error.
    if (e->right && (e->op == SQL_XDIV || e->op == SQL_XMOD) && real(e->right->val) == 0)
      return typeerror();
    SqlValue v;
    if (arith(e->op, e->left->val, e->right ? &e->right->val : nullptr, &v) < 0) return -1;
    e->op = SQL_XVAL;
    e->val = v;
    e->left = e->right = nullptr;
  }
  return 0;
}

int sqe_prepare(SqlStmt *st, SqlCond *c) {
  if (c->kind != SQL_CCMP) {
    if (sqe_prepare(st, c->left) < 0) return -1;
    return c->right ? sqe_prepare(st, c->right) : 0;
  }
  int ta, tb;
  if (typeexpr(st, c->a, &ta) < 0 || typeexpr(st, c->b, &tb) < 0) return -1;
  if (ta == SQL_NULLTYPE || tb == SQL_NULLTYPE) return typeerror();
  if (ta != tb && !(numeric(ta) && numeric(tb))) return typeerror();
  return 0;
}

// ---- Evaluation ----------------------------------------------------------------------------

// leafvalue: the value of a plain value or column reference in place, else null.
static const SqlValue *leafvalue(const SqlStmt *st, const SqlExpr *e) {
  if (e->op != SQL_XVAL) return nullptr;
  return e->isref ? &st->tables[e->slot].cells[e->col] : &e->val;
}

static int evalexpr(SqlStmt *st, const SqlExpr *e, SqlValue *out) {
  if (e->op == SQL_XVAL) {
    *out = e->isref ? st->tables[e->slot].cells[e->col] : e->val;
    return 0;
  }
  SqlValue a, b;
  if (evalexpr(st, e->left, &a) < 0 || (e->right && evalexpr(st, e->right, &b) < 0)) return -1;
  if (!a.notnull || (e->right && !b.notnull)) {
    *out = SqlValue();
    return 0;
  }
  return arith(e->op, a, &b, out);
}

static int cmpbytes(const std::string &a, const std::string &b) {
  int r = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
  if (r) return r;
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool sqe_like(const char *s, const char *p) {
  // Iterative match with backtracking to the last "%".
  const char *star = nullptr, *resume = nullptr;
  while (*s) {
    if (*p == '%') {
      star = p++;
      resume = s;
    } else if (*p == '?' || *p == *s) {
      ++p;
      ++s;
    } else if (star) {
      p = star + 1;
      s = ++resume;
    } else {
      return false;
    }
  }
  while (*p == '%') ++p;
  return !*p;
}

// compare: the truth of a op b for two values.
static bool compare(int op, const SqlValue &a, const SqlValue &b) {
  if (!a.notnull || !b.notnull) return false;
  int ta = a.basetype(), tb = b.basetype();
  int r;
  if (numeric(ta) && numeric(tb)) {
    if (op == SQL_OPLIKE) return false;
    if (ta == SQL_FLOAT || tb == SQL_FLOAT) {
      double x = real(a), y = real(b);
      switch (op) {
        case SQL_OPEQ: return std::fabs(x - y) <= 0.0001;
        case SQL_OPNE: return std::fabs(x - y) > 0.0001;
        case SQL_OPGT: return x > y;
        default: return x >= y - 0.0001;
      }
    }
    r = a.ival < b.ival ? -1 : a.ival > b.ival;
  } else if (ta != tb) {
    return false;
  } else if (ta == SQL_STRING || ta == SQL_DATE) {
    if (op == SQL_OPLIKE) return ta == SQL_STRING && sqe_like(a.text.c_str(), b.text.c_str());
    r = cmpbytes(a.text, b.text);
  } else if (ta == SQL_BOOLEAN) {
    if (op == SQL_OPLIKE) return false;
    r = a.ival < b.ival ? -1 : a.ival > b.ival;
  } else {
    return false;
  }
  switch (op) {
    case SQL_OPEQ: return r == 0;
    case SQL_OPNE: return r != 0;
    case SQL_OPGT: return r > 0;
    default: return r >= 0;
  }
}

int sqe_eval(SqlStmt *st, SqlCond *c) {
  switch (c->kind) {
    case SQL_CAND:
    case SQL_COR: {
      int l = sqe_eval(st, c->left), r = sqe_eval(st, c->right);  // both always evaluated
      if (l < 0 || r < 0) return -1;
      return c->kind == SQL_CAND ? (l && r) : (l || r);
    }
    case SQL_CNOT: {
      int l = sqe_eval(st, c->left);
      return l < 0 ? -1 : !l;
    }
    default: break;
  }
  // A plain value or column reference is compared where it is (no copy of its text).
  SqlValue a, b;
  const SqlValue *pa = leafvalue(st, c->a), *pb = leafvalue(st, c->b);
  if ((!pa && evalexpr(st, c->a, &a) < 0) || (!pb && evalexpr(st, c->b, &b) < 0)) return -1;
  if (c->op == SQL_OPNEXT || c->op == SQL_OPPREV) {
    if (c->candslot < 0) return 0;
    int addr = st->tables[c->candslot].rowaddr;
    return std::binary_search(c->cand.begin(), c->cand.end(), addr);
  }
  return compare(c->op, pa ? *pa : a, pb ? *pb : b);
}

// ---- Index lookup --------------------------------------------------------------------------

static bool uses(const SqlExpr *e, int slot) {
  if (!e) return false;
  if (e->op == SQL_XVAL) return e->isref && e->slot == slot;
  return uses(e->left, slot) || uses(e->right, slot);
}

static void clearmarks(SqlCond *c) {
  if (!c) return;
  c->candslot = -1;
  c->cand.clear();
  clearmarks(c->left);
  clearmarks(c->right);
}

// The entries of the range a Lookup walks, before they are read (reused); with names set, the
// names of those entries too.
static std::vector<int> entries;
static std::vector<std::string> *names;

// Collects the rows of index entries of one column: from the column's key map where the
// cached database has one (sql_map.cpp), else from the directory.
struct Lookup {
  int h, cls;
  std::vector<int> *out;
  int64_t rows = 0;  // the table's row count at most (whether a key map is worth making)

  // add: the addresses of the entry at addr, after those collected.
  int add(int addr) { return sqe_readlist(h, addr, out, true); }
  // keymap: the column's key map, or null (-1: failure making it).
  int keymap(const SqlColMap **map) const { return sqe_mapget(h, cls, rows, map); }
  // next: steps through the class; the found entry's address, -2 at its end.
  int step(int addr) {
    if (addr >= 0) return addr;
    return ddb_error.code == DDB_ERR_NOTFOUND ? -2 : -1;
  }
  // found: the name of the entry found, into key (the file layer's copy changes with the next
  // directory call).
  static void found(char (&key)[DDB_NAMELEN + 1]) {
    const char *name = ddb_dirfoundname();
    size_t n = strnlen(name, DDB_NAMELEN);
    std::memcpy(key, name, n);
    key[n] = '\0';
  }
  // take: an entry of a run of the directory cursor (ddbi_dirrun) is collected.
  static void take(void *, const char *key, int addr) {
    if (key[0] == 'N' && key[1] == '\0') return;
    entries.push_back(addr);
    if (names) names->emplace_back(key);
  }
  // range: every entry with lo <= key <= hi ("" = no bound), except "N". The directory is walked
  // first (through the directory cursor, which nothing else moves meanwhile) and the entries
  // read after it (their blocks brought in together); a failure of the walk is reported after
  // the entries it reached were read, as when each was read at its step.
  int range(const std::string &lo, const std::string &hi) {
    const SqlColMap *map;
    if (keymap(&map) < 0) return -1;
    if (map) {
      map->range(lo, hi, out);
      return 0;
    }
    return walk(lo, hi);
  }
  // walk: range from the directory; with into set, the entries go into that map (names set)
  // instead of their rows after those collected.
  int walk(const std::string &lo, const std::string &hi, SqlColMap *into = nullptr) {
    if (ddb_dirclass(h, cls) < 0) return -1;
    int addr = step(lo.empty() ? ddb_dirnext(h, nullptr) : ddb_dirfindge(h, lo.c_str()));
    entries.clear();
    while (addr >= 0) {
      const char *key = ddb_dirfoundname();
      int above = hi.empty() ? -1 : std::strcmp(key, hi.c_str());  // bytewise, as the directory
      if (above > 0) break;
      take(nullptr, key, addr);
      if (above == 0) break;  // keys are unique: no further one is in range
      // The rest of the cursor's leaf in one go, then the step into the next leaf.
      if (ddbi_dirrun(h, hi.empty() ? nullptr : hi.c_str(), take, nullptr) == 2) break;
      int next;
      if (ddbi_dirstep(h, &next)) {
        addr = step(next);
      } else {
        char copy[DDB_NAMELEN + 1];
        found(copy);
        addr = ddb_dirclass(h, cls) < 0 ? -1 : step(ddb_dirnext(h, copy));
      }
    }
    if (addr != -1) return addall(into);
    DdbError walk = ddb_error;
    if (addall(into) < 0) return -1;
    ddb_error = walk;
    return -1;
  }
  // addall: adds the entries walked (into: as walk).
  int addall(SqlColMap *into) {
    std::vector<int> rows;
    for (size_t i = 0; i < entries.size(); ++i) {
      if (i % SQL_PREFETCHRUN == 0 && i + 1 < entries.size()) sqe_prefetch(h, entries, i);
      if (!into) {
        if (add(entries[i]) < 0) return -1;
      } else {
        if (sqe_readlist(h, entries[i], &rows) < 0) return -1;
        into->set((*names)[i], rows);
      }
    }
    return 0;
  }
  // prefix: every entry whose key begins with pre.
  int prefix(const std::string &pre) {
    const SqlColMap *map;
    if (keymap(&map) < 0) return -1;
    if (map) {
      map->prefix(pre, out);
      return 0;
    }
    if (ddb_dirclass(h, cls) < 0) return -1;
    int addr = step(ddb_dirfindge(h, pre.c_str()));
    while (addr >= 0) {
      std::string key = ddb_dirfoundname();
      if (key.compare(0, pre.size(), pre) != 0) break;
      if (key != "N" && add(addr) < 0) return -1;
      if (ddb_dirclass(h, cls) < 0) return -1;
      addr = step(ddb_dirnext(h, key.c_str()));
    }
    return addr == -1 ? -1 : 0;
  }
  // neighbour: the first entry after (dir 0) or the last before (dir 1) key other than "N";
  // with inclusive set, an entry of the key itself counts.
  int neighbour(const std::string &key, int dir, bool inclusive) {
    const SqlColMap *map;
    if (keymap(&map) < 0) return -1;
    if (map) {  // the map holds no "N"
      map->neighbour(key, dir, inclusive, out);
      return 0;
    }
    if (ddb_dirclass(h, cls) < 0) return -1;
    const char *k = key.c_str();
    int addr = step(inclusive ? (dir ? ddb_dirfindle(h, k) : ddb_dirfindge(h, k))
                              : (dir ? ddb_dirprev(h, k) : ddb_dirnext(h, k)));
    while (addr >= 0) {
      std::string found = ddb_dirfoundname();
      if (found != "N") return add(addr);
      if (ddb_dirclass(h, cls) < 0) return -1;
      addr = step(dir ? ddb_dirprev(h, found.c_str()) : ddb_dirnext(h, found.c_str()));
    }
    return addr == -1 ? -1 : 0;
  }
};

int sqe_readclass(int h, int cls, SqlColMap *map) {
  std::vector<std::string> keys;
  names = &keys;
  struct Unset {
    ~Unset() { names = nullptr; }
  } unset;
  Lookup lk{h, cls, nullptr};
  return lk.walk("", "", map);
}

// KeyRange: the index keys lo..hi ("" = no bound) that hold every indexed row able to satisfy a
// range comparison (=, <>, >, >=); empty when no value can. exact: the rows of those keys are
// exactly the indexed rows the comparison holds for (an empty range always is).
struct KeyRange {
  std::string lo, hi;
  bool empty = false;
  bool exact = false;
};

// The key ranges of the look-up under way: kept from one look-up to the next, so that building
// their keys reuses the strings' room (keyrange empties them first).
struct KeyScratch {
  KeyRange one, a, b;
};
static thread_local KeyScratch keyscratch;

// numkey: the key of the number x (an integer column: x a whole number, clamped) after the
// bytes of out.
static void numkey(int coltype, double x, std::string *out) {
  SqlValue v;
  v.notnull = true;
  if (coltype == SQL_FLOAT)
    v.rval = x;
  else
    v.ival = clampint(x);
  sqe_cellkey(coltype, v, out);
}

// Bounds for a numeric column compared in floating point: a widening that keeps every value the
// evaluation accepts (tolerance 0.0001, rounding) inside the range.
static double slack(double x) { return 0.0002 + std::fabs(x) * 1e-12; }

// numrange: the value interval [lo, hi] of column op k as keys of the column's type.
static void numkeys(int coltype, double lo, double hi, KeyRange *r) {
  if (!(lo <= hi)) {
    r->empty = true;
  } else if (coltype == SQL_FLOAT) {
    if (lo > -INFINITY) numkey(coltype, lo, &r->lo);
    if (hi < INFINITY) numkey(coltype, hi, &r->hi);
  } else {
    lo = std::ceil(lo), hi = std::floor(hi);
    if (lo > INT32_MAX || hi < INT32_MIN || lo > hi) r->empty = true;
    if (lo >= INT32_MIN) numkey(coltype, lo, &r->lo);
    if (hi <= INT32_MAX) {
      if (lo == hi && !r->lo.empty())
        r->hi = r->lo;
      else
        numkey(coltype, hi, &r->hi);
    }
  }
}

// intexact: the integers lo..hi (bounds before rounding; infinite: none) of an integer column's
// key range all satisfy "column op k". The integers that satisfy "=", ">" or ">=" form one
// interval, so its two ends decide.
static bool intexact(int op, bool colright, const SqlValue &k, double lo, double hi) {
  double a = std::max(std::ceil(lo), -2147483648.0), b = std::min(std::floor(hi), 2147483647.0);
  if (a > b) return true;  // no integer: nothing to take
  for (double end : {a, b}) {
    SqlValue v;
    v.type = SQL_INTEGER;
    v.notnull = true;
    v.ival = static_cast<int32_t>(end);
    v.rval = v.ival;
    if (!compare(op, colright ? k : v, colright ? v : k)) return false;
  }
  return true;
}

// keyrange: the keys of "column op k" (k not NULL); false for the operators that are no range
// (LIKE, NEXTTO, PREVTO) and for boolean columns.
static bool keyrange(int coltype, int op, bool colright, const SqlValue &k, KeyRange *r) {
  assert(k.notnull);
  r->lo.clear();
  r->hi.clear();
  r->empty = r->exact = false;
  if ((op != SQL_OPEQ && op != SQL_OPGT && op != SQL_OPGE && op != SQL_OPNE) ||
      coltype == SQL_BOOLEAN)
    return false;
  if (op == SQL_OPNE) return true;  // every key but "N"
  if (coltype == SQL_STRING || coltype == SQL_DATE) {
    // ">" and ">=" keep the key itself: values sharing its 39 bytes lie on either side.
    sqe_cellkey(coltype, k, op == SQL_OPEQ || !colright ? &r->lo : &r->hi);
    if (op == SQL_OPEQ) r->hi = r->lo;
    // A text shorter than a key's text is its whole key, and cutting texts to their first 39
    // bytes keeps their byte order (a text sorts at or after its cut): "=" and ">=" take exactly
    // the values they hold for. ">" also takes the equal ones.
    r->exact = op != SQL_OPGT && k.text.size() < SQL_KEYTEXT;
    return true;
  }
  if (coltype == SQL_INTEGER &&
      (k.basetype() == SQL_INTEGER ||
       (k.basetype() == SQL_FLOAT && k.rval == static_cast<double>(k.ival)))) {
    // An integer, or a float holding a whole number within 32 bits (an integer column compared
    // with it in floating point takes exactly the integers the integer comparison takes: the
    // tolerance never reaches the next integer): the keys are those of the integer interval,
    // and exact.
    int64_t v = k.ival, lo = INT32_MIN, hi = INT32_MAX;
    bool haslo = op == SQL_OPEQ || !colright, hashi = op == SQL_OPEQ || colright;
    if (op == SQL_OPEQ)
      lo = hi = v;
    else if (!colright)
      lo = op == SQL_OPGT ? v + 1 : v;
    else
      hi = op == SQL_OPGT ? v - 1 : v;
    r->exact = true;
    if (lo > hi) return r->empty = true;
    if (haslo) r->lo = sqe_intkey(static_cast<int32_t>(lo));
    if (hashi) {
      if (haslo && lo == hi)
        r->hi = r->lo;
      else
        r->hi = sqe_intkey(static_cast<int32_t>(hi));
    }
    return true;
  }
  double lo = -INFINITY, hi = INFINITY;
  double x = real(k);
  if (!(x == x)) return r->empty = true;  // NaN satisfies nothing
  if (op == SQL_OPEQ)
    lo = x - slack(x), hi = x + slack(x);
  else if (op == SQL_OPGT && coltype == SQL_INTEGER && colright)
    hi = std::ceil(x) - 1;  // ">" has no tolerance: the integers strictly below x
  else if (op == SQL_OPGT && coltype == SQL_INTEGER)
    lo = std::floor(x) + 1;  // and strictly above x
  else if (!colright)
    lo = op == SQL_OPGT ? x : x - slack(x);
  else
    hi = op == SQL_OPGT ? x : x + slack(x);
  numkeys(coltype, lo, hi, r);
  // Float keys are widened for the tolerance: the evaluation decides.
  r->exact = r->empty || (coltype == SQL_INTEGER && intexact(op, colright, k, lo, hi));
  return true;
}

// neighbour: NEXTTO / PREVTO of a numeric column.
static int numneighbour(Lookup &lk, int coltype, int op, const SqlValue &k) {
  bool next = op == SQL_OPNEXT;
  if (coltype == SQL_FLOAT) return lk.neighbour(sqe_floatkey(real(k)), !next, false);
  double x = real(k);
  if (!(x == x)) return 0;
  double b = k.basetype() == SQL_INTEGER ? (next ? x + 1 : x - 1)
                                         : (next ? std::floor(x) + 1 : std::ceil(x) - 1);
  if (next ? b > INT32_MAX : b < INT32_MIN) return 0;
  return lk.neighbour(sqe_intkey(clampint(b)), !next, true);
}

// Probe: a comparison as the index can use it: a plain column of the table against a constant
// (a literal, a folded constant or a column of another listed table).
struct Probe {
  int col = -1;
  bool colright = false;
  SqlValue k;
};

// probe: 1 when c has that form, 0 when not, -1 on failure.
static int probe(SqlStmt *st, SqlCond *c, int slot, Probe *p) {
  bool ua = uses(c->a, slot), ub = uses(c->b, slot);
  if (ua == ub) return 0;
  p->colright = !ua;
  const SqlExpr *col = p->colright ? c->b : c->a, *other = p->colright ? c->a : c->b;
  if (col->op != SQL_XVAL || other->op != SQL_XVAL) return 0;
  if (p->colright && (c->op == SQL_OPLIKE || c->op == SQL_OPNEXT || c->op == SQL_OPPREV)) return 0;
  p->col = col->col;
  return evalexpr(st, other, &p->k) < 0 ? -1 : 1;
}

// lookup: the candidates of comparison c. *exact: they are exactly the indexed rows c holds
// for (a neighbour comparison holds for the rows it chose; LIKE of a column other than a string
// holds for none).
static int lookup(SqlStmt *st, int h, SqlCond *c, int slot, const Probe &p, std::vector<int> *list,
                  bool *exact) {
  list->clear();
  *exact = true;
  if (!p.k.notnull) return 0;  // a comparison with NULL holds for no row
  const SqlColumn &column = st->tables[slot].cols[p.col];
  Lookup lk{h, column.cls, list, st->tables[slot].nextrow - 1};
  KeyRange &r = keyscratch.one;
  if (keyrange(column.type, c->op, p.colright, p.k, &r)) {
    *exact = r.empty || r.exact;
    return r.empty ? 0 : lk.range(r.lo, r.hi);
  }
  switch (column.type) {
    case SQL_INTEGER:
    case SQL_FLOAT: return c->op == SQL_OPLIKE ? 0 : numneighbour(lk, column.type, c->op, p.k);
    case SQL_BOOLEAN: {
      static const char *const key[2] = {"F", "T"};
      if (c->op == SQL_OPLIKE) return 0;
      if (c->op != SQL_OPEQ && c->op != SQL_OPNE && c->op != SQL_OPGT && c->op != SQL_OPGE)
        return lk.neighbour(key[p.k.ival != 0], c->op == SQL_OPPREV, false);
      for (int v = 0; v <= 1; ++v) {
        SqlValue a = sqe_bool(v);
        if (compare(c->op, p.colright ? p.k : a, p.colright ? a : p.k) &&
            lk.range(key[v], key[v]) < 0)
          return -1;
      }
      return 0;
    }
    default:
      if (c->op != SQL_OPLIKE)
        return lk.neighbour(sqe_textkey(p.k.text), c->op == SQL_OPPREV, false);
      if (column.type != SQL_STRING) return 0;
      *exact = false;  // every key of the prefix: the pattern decides
      return lk.prefix(sqe_textkey(p.k.text.substr(0, p.k.text.find_first_of("%?"))));
  }
}

// cmpcandidates, bothranges, combine: as sqe_candidates; *exact as there, for the part c.
static int cmpcandidates(SqlStmt *st, int h, SqlCond *c, int slot, std::vector<int> *list,
                         bool *exact) {
  *exact = true;
  if (!uses(c->a, slot) && !uses(c->b, slot)) {
    int r = sqe_eval(st, c);
    return r < 0 ? -1 : r ? SQL_CTRUE : SQL_CFALSE;
  }
  Probe p;
  int r = probe(st, c, slot, &p);
  *exact = false;
  if (r <= 0) return r < 0 ? -1 : SQL_CNONE;
  if (lookup(st, h, c, slot, p, list, exact) < 0) return -1;
  if (!std::is_sorted(list->begin(), list->end())) std::sort(list->begin(), list->end());
  list->erase(std::unique(list->begin(), list->end()), list->end());
  if (c->op == SQL_OPNEXT || c->op == SQL_OPPREV) {
    c->cand = *list;
    c->candslot = slot;
  }
  return SQL_CLIST;
}

// bothranges: "a AND b" of two range comparisons of one column is looked up as the one key
// range they share (the intersection of their lists, without reading either whole list).
static int bothranges(SqlStmt *st, int h, SqlCond *c, int slot, std::vector<int> *list,
                      bool *exact) {
  SqlCond *x = c->left, *y = c->right;
  if (x->kind != SQL_CCMP || y->kind != SQL_CCMP) return 0;
  Probe p, q;
  int r = probe(st, x, slot, &p);
  if (r <= 0) return r;
  r = probe(st, y, slot, &q);
  if (r <= 0) return r;
  if (p.col != q.col || !p.k.notnull || !q.k.notnull) return 0;
  const SqlColumn &column = st->tables[slot].cols[p.col];
  KeyRange &a = keyscratch.a, &b = keyscratch.b;
  if (!keyrange(column.type, x->op, p.colright, p.k, &a) ||
      !keyrange(column.type, y->op, q.colright, q.k, &b))
    return 0;
  list->clear();
  *exact = true;  // no key in range: no indexed row satisfies both
  if (a.empty || b.empty) return 1;
  const std::string &lo = a.lo.empty() ? b.lo : b.lo.empty() ? a.lo : std::max(a.lo, b.lo);
  const std::string &hi = a.hi.empty() ? b.hi : b.hi.empty() ? a.hi : std::min(a.hi, b.hi);
  if (!lo.empty() && !hi.empty() && lo > hi) return 1;
  *exact = a.exact && b.exact;
  Lookup lk{h, column.cls, list, st->tables[slot].nextrow - 1};
  if (lk.range(lo, hi) < 0) return -1;
  if (!std::is_sorted(list->begin(), list->end())) std::sort(list->begin(), list->end());
  list->erase(std::unique(list->begin(), list->end()), list->end());
  return 1;
}

static int combine(SqlStmt *st, int h, SqlCond *c, int slot, std::vector<int> *list, bool *exact) {
  if (c->kind == SQL_CCMP) return cmpcandidates(st, h, c, slot, list, exact);
  if (c->kind == SQL_CAND) {
    int r = bothranges(st, h, c, slot, list, exact);
    if (r != 0) return r < 0 ? -1 : SQL_CLIST;
  }
  std::vector<int> l2;
  int r1 = combine(st, h, c->left, slot, list, exact);
  if (r1 < 0) return -1;
  if (c->kind == SQL_CNOT)
    return r1 == SQL_CTRUE ? SQL_CFALSE : r1 == SQL_CFALSE ? SQL_CTRUE : SQL_CNONE;
  // Both sides exact, whichever decides: evaluation evaluates both, so a side that needs it (a
  // division by a column may fail there) makes the whole inexact.
  bool exact2;
  int r2 = combine(st, h, c->right, slot, &l2, &exact2);
  if (r2 < 0) return -1;
  *exact = *exact && exact2;
  bool isand = c->kind == SQL_CAND;
  int dominant = isand ? SQL_CFALSE : SQL_CTRUE, neutral = isand ? SQL_CTRUE : SQL_CFALSE;
  if (r1 == dominant || r2 == dominant) return dominant;
  if (r1 == neutral) {
    list->swap(l2);
    return r2;
  }
  if (r2 == neutral) return r1;
  if (r1 == SQL_CNONE || r2 == SQL_CNONE) return SQL_CNONE;
  std::vector<int> out;
  if (isand)
    std::set_intersection(list->begin(), list->end(), l2.begin(), l2.end(),
                          std::back_inserter(out));
  else
    std::set_union(list->begin(), list->end(), l2.begin(), l2.end(), std::back_inserter(out));
  list->swap(out);
  return SQL_CLIST;
}

int sqe_candidates(SqlStmt *st, int h, SqlCond *c, int slot, std::vector<int> *list, bool *exact) {
  clearmarks(c);
  list->clear();
  bool whole = false;
  int r = combine(st, h, c, slot, list, &whole);
  if (exact) *exact = whole && (r == SQL_CLIST || r == SQL_CTRUE);
  // Rows that are all evaluated see NEXTTO and PREVTO as false.
  if (r == SQL_CNONE) clearmarks(c);
  return r;
}
