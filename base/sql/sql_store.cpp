// SQL engine: storage model. Stream tokens, the id pool, catalogue entries, rows, value keys and
// index entries (formats in sql_int.h).
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "ddb.h"
#include "ddb_int.h"
#include "sql_int.h"

// ---- Tokens --------------------------------------------------------------------------------

void sqe_putint(std::string &out, int32_t v) {
  unsigned char tok[5];
  out.append(reinterpret_cast<const char *>(tok), static_cast<size_t>(ddb_encint(tok, v)));
}

static void putreal(std::string &out, double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  out += static_cast<char>(SQL_TOK_REAL);
  for (int s = 56; s >= 0; s -= 8) out += static_cast<char>((bits >> s) & 0xFF);
}

void sqe_putcell(std::string &out, int coltype, const SqlValue &v) {
  switch (coltype) {
    case SQL_FLOAT:
      if (v.notnull)
        putreal(out, v.rval);
      else
        out += static_cast<char>(SQL_TOK_NULLREAL);
      break;
    case SQL_STRING:
    case SQL_DATE:
      if (v.notnull) {
        out += static_cast<char>(SQL_TOK_TEXT);
        out += v.text;
        out += '\0';
      } else {
        out += static_cast<char>(SQL_TOK_NULLTEXT);
      }
      break;
    default:  // integer, boolean
      if (v.notnull)
        sqe_putint(out, v.ival);
      else
        out += static_cast<char>(SQL_TOK_NULLINT);
      break;
  }
}

int SqlReader::getint(int32_t *v) {
  if (pos >= buf.size()) return sqe_format();
  DdbIntForm f;
  if (ddbi_intform(static_cast<uint8_t>(buf[pos]), true, &f) < 0) return sqe_format();
  if (buf.size() - pos - 1 < static_cast<size_t>(f.extra)) return sqe_format();
  uint32_t u = f.high;
  for (int i = 1; i <= f.extra; ++i) u = (u << 8) | static_cast<uint8_t>(buf[pos + size_t(i)]);
  *v = ddbi_intvalue(u, f.bits);
  pos += 1 + size_t(f.extra);
  return 0;
}

int SqlReader::getcell(int coltype, SqlValue *v) {
  v->type = coltype;  // the others as in SqlValue() (the text keeps its room)
  v->ival = 0;
  v->rval = 0;
  v->text.clear();
  v->notnull = false;
  if (pos >= buf.size()) return sqe_format();
  int b0 = static_cast<uint8_t>(buf[pos]);
  switch (coltype) {
    case SQL_FLOAT: {
      if (b0 == SQL_TOK_NULLREAL) return ++pos, 0;
      if (b0 != SQL_TOK_REAL || buf.size() - pos < 9) return sqe_format();
      uint64_t bits = 0;
      for (int i = 1; i <= 8; ++i) bits = (bits << 8) | static_cast<uint8_t>(buf[pos + i]);
      std::memcpy(&v->rval, &bits, sizeof bits);
      pos += 9;
      v->notnull = true;
      double t = std::trunc(v->rval);
      v->ival = !(t == t)            ? 0
                : t >= 2147483647.0  ? INT32_MAX
                : t <= -2147483648.0 ? INT32_MIN
                                     : static_cast<int32_t>(t);
      return 0;
    }
    case SQL_STRING:
    case SQL_DATE: {
      if (b0 == SQL_TOK_NULLTEXT) return ++pos, 0;
      if (b0 != SQL_TOK_TEXT) return sqe_format();
      size_t end = buf.find('\0', pos + 1);
      if (end == std::string::npos) return sqe_format();
      if (end - pos - 1 > SQL_TEXTMAX) return sqe_format(SQL_E_TEXTLEN);
      v->text.assign(buf, pos + 1, end - pos - 1);
      pos = end + 1;
      v->notnull = true;
      return 0;
    }
    default: {  // integer, boolean
      if (b0 == SQL_TOK_NULLINT) return ++pos, 0;
      if (getint(&v->ival)) return -1;
      v->rval = v->ival;
      v->notnull = true;
      return 0;
    }
  }
}

// ---- Streams and entries -------------------------------------------------------------------

int sqe_writestream(int h, const std::string &bytes) {
  if (ddb_datacreate(h) < 0) return -1;
  if (!bytes.empty() && ddb_dataputbuf(h, bytes.data(), bytes.size()) < 0) return -1;
  return ddb_dataclose(h);
}

int sqe_readstream(int h, int addr, std::string *out) {
  int fast = ddbi_dataslots(h, addr, SQL_STREAMMAX, out);  // a small stream in one block
  if (fast != 0) return fast < 0 ? -1 : 0;
  int len = ddb_dataopen(h, addr);
  if (len < 0) return -1;
  if (len > SQL_STREAMMAX) {
    ddb_dataend(h);
    return sqe_format(SQL_E_DAMAGED);
  }
  out->resize(static_cast<size_t>(len));
  size_t got = 0;
  while (got < out->size()) {
    int n = ddb_datagetbuf(h, out->data() + got, out->size() - got);
    if (n < 0) return -1;  // the stream no longer reads
    if (n == 0) {
      ddb_dataend(h);
      return sqe_format(SQL_E_DAMAGED);
    }
    got += static_cast<size_t>(n);
  }
  return ddb_dataend(h);
}

int sqe_readlist(int h, int addr, std::vector<int32_t> *list, bool append) {
  std::string &buf = sqe_g.rdbuf;
  if (sqe_readstream(h, addr, &buf) < 0) return -1;
  SqlReader rd(buf);
  int32_t n;
  if (rd.getint(&n) < 0) return -1;
  if (n < 1 || static_cast<size_t>(n) > buf.size()) return sqe_format(SQL_E_DAMAGED);
  size_t at = append ? list->size() : 0;
  list->resize(at + static_cast<size_t>(n));
  for (size_t i = at; i < list->size(); ++i)
    if (rd.getint(&(*list)[i]) < 0) return -1;
  return 0;
}

void sqe_prefetch(int h, const std::vector<int> &addrs, size_t from) {
  size_t end = std::min(addrs.size(), from + SQL_PREFETCHRUN);
  if (from + 1 >= end) return;
  static std::vector<int> blocks;  // reused
  blocks.clear();
  for (size_t i = from; i < end; ++i)  // the block of a stream's first slot
    if (blocks.empty() || blocks.back() != addrs[i] >> 5) blocks.push_back(addrs[i] >> 5);
  if (blocks.size() > 1) ddbi_blkprefetch(h, blocks.data(), static_cast<int>(blocks.size()));
}

int sqe_findentry(int h, int cls, const std::string &name) {
  if (ddb_dirclass(h, cls) < 0) return -1;
  int addr = ddb_dirfind(h, name.c_str());
  if (addr >= 0) return addr;
  return ddb_error.code == DDB_ERR_NOTFOUND ? -2 : -1;
}

int sqe_putentry(int h, int cls, const std::string &name, const std::string &bytes) {
  SqlJournal j{h, {}, {}, {}};
  return j.write(cls, name, bytes) < 0 ? -1 : j.commit();
}

int sqe_dropentry(int h, int cls, const std::string &name) {
  SqlJournal j{h, {}, {}, {}};
  return j.point(cls, name, -1) < 0 ? -1 : j.commit();
}

int sqe_clearclass(int h, int cls) {
  for (;;) {
    if (ddb_dirclass(h, cls) < 0) return -1;
    if (ddb_dirnext(h, nullptr) < 0) return ddb_error.code == DDB_ERR_NOTFOUND ? 0 : -1;
    std::string name = ddb_dirfoundname();
    if (sqe_dropentry(h, cls, name) < 0) return -1;
  }
}

// ---- Journal of entry changes -------------------------------------------------------------

// roomforedit: room for one more key map edit in j (the room a journal before left, or more).
static void roomforedit(SqlJournal *j) {
  if (j->edits.capacity() == 0) j->edits.swap(sqe_g.spareedits);
  if (j->edits.size() == j->edits.capacity())
    j->edits.reserve(std::max<size_t>(16, 2 * j->edits.size()));
}

// The room of a journal's records, handed from one statement's journal to the next (a small
// one only: a large statement's room is given back to the system).
static std::vector<SqlJournal::Swap> spareswaps;
enum { SQL_SPARESWAPS = 256 };

// roomforswap: room for one more record in j (the room a journal before left, or more).
static void roomforswap(SqlJournal *j) {
  if (j->swaps.capacity() == 0) j->swaps.swap(spareswaps);
  if (j->swaps.size() == j->swaps.capacity())
    j->swaps.reserve(std::max<size_t>(16, 2 * j->swaps.size()));
}

int SqlJournal::point(int cls, std::string name, int addr, int old) {
  if (old == SQL_UNKNOWN) old = sqe_findentry(h, cls, name);
  if (old == -1 || ddb_dirclass(h, cls) < 0) return -1;
  if (old == -2 && addr < 0) return 0;
  // Room for the record first: a change the journal does not know of could not be taken back.
  // The room grows geometrically (reserving one more each time would copy the whole journal on
  // every change of a statement that makes many).
  roomforswap(this);
  // So is the key map's edit (a stream pointed at is one the journal does not know; write
  // tells it).
  SqlColMap *map = sqe_maptracks(cls);
  bool tracked = map != nullptr;
  if (tracked) {
    roomforedit(this);
    edits.push_back({static_cast<uint32_t>(swaps.size()),
                     addr < 0 ? SqlMapEdit::REMOVE : SqlMapEdit::UNKNOWN, 0, 0, map});
  }
  int r = addr < 0   ? ddb_dirremove(h, name.c_str())
          : old >= 0 ? ddb_dirupdate(h, name.c_str(), addr)
                     : ddb_dirinsert(h, name.c_str(), addr);
  if (r < 0) {
    if (tracked) edits.pop_back();
    return -1;
  }
  swaps.push_back({cls, std::move(name), old >= 0 ? old : -1, addr});
  return 0;
}

// mapedit: the list of index entry bytes (rows: as given) into the key map's edit of the change
// just made (an edit left unknown drops the column's map at the commit).
static void mapedit(SqlJournal *j, const std::string &bytes, const std::vector<int> *rows) {
  SqlMapEdit &e = j->edits.back();
  if (j->editrows.capacity() == 0) j->editrows.swap(sqe_g.sparerows);
  if (rows) {
    if (rows->empty()) return;
    e.at = static_cast<uint32_t>(j->editrows.size());
    e.n = static_cast<uint32_t>(rows->size());
    j->editrows.insert(j->editrows.end(), rows->begin(), rows->end());
    e.kind = SqlMapEdit::SET;
    return;
  }
  SqlReader rd(bytes);
  int32_t n;
  if (rd.getint(&n) < 0 || n < 1 || static_cast<size_t>(n) > bytes.size()) return;
  size_t at = j->editrows.size();
  j->editrows.resize(at + static_cast<size_t>(n));
  for (size_t i = at; i < j->editrows.size(); ++i)
    if (rd.getint(&j->editrows[i]) < 0) return;
  e.at = static_cast<uint32_t>(at);
  e.n = static_cast<uint32_t>(n);
  e.kind = SqlMapEdit::SET;
}

int SqlJournal::write(int cls, std::string name, const std::string &bytes, int old,
                      const std::vector<int> *rows) {
  int addr = sqe_writestream(h, bytes);
  if (addr < 0) return -1;
  if (point(cls, std::move(name), addr, old) == 0) {
    // The change just recorded has a key map edit when the column has a map.
    if (!edits.empty() && edits.back().swap + 1 == swaps.size()) mapedit(this, bytes, rows);
    return 0;
  }
  sqe_ddbfail();
  ddb_datafree(h, addr);
  return -1;
}

int SqlJournal::insertnew(int cls, const std::string &name, const std::string &bytes, int *old,
                          const std::vector<int> *rows) {
  int addr = sqe_writestream(h, bytes);
  if (addr < 0) return -1;
  // The record (room and name) before the change: it cannot fail after it.
  roomforswap(this);
  std::string kept = name;
  SqlColMap *map = sqe_maptracks(cls);
  bool tracked = map != nullptr;
  if (tracked) {
    roomforedit(this);
    edits.push_back({static_cast<uint32_t>(swaps.size()), SqlMapEdit::UNKNOWN, 0, 0, map});
  }
  if (ddb_dirclass(h, cls) >= 0 && ddb_dirinsert(h, name.c_str(), addr) >= 0) {
    swaps.push_back({cls, std::move(kept), -1, addr});
    if (tracked) mapedit(this, bytes, rows);
    return 1;
  }
  if (tracked) edits.pop_back();
  bool exists = ddb_error.code == DDB_ERR_EXISTS;
  if (exists) {
    *old = ddb_dirfoundaddr();
    if (ddb_datafree(h, addr) < 0) return -1;
    return 0;
  }
  sqe_ddbfail();
  ddb_datafree(h, addr);
  return -1;
}

int SqlJournal::commit() {
  assert(std::all_of(swaps.begin(), swaps.end(),
                     [](const Swap &sw) { return sw.oldaddr != sw.newaddr || sw.oldaddr < 0; }));
  int r = 0;
  for (const Swap &sw : swaps)
    if (sw.oldaddr >= 0 && ddb_datafree(h, sw.oldaddr) < 0) r = -1;
  if (!edits.empty()) sqe_mapapply(*this);
  swaps.clear();
  release();
  return r;
}

int SqlJournal::rollback() {
  sqe_ddbfail();
  undo();
  return -1;
}

SqlJournal::~SqlJournal() {
  if (swaps.empty()) return;
  try {
    undo();
  } catch (const std::bad_alloc &) {  // entries left pointing at the new streams: whole
  }
}

void SqlJournal::undo() {
  for (auto it = swaps.rbegin(); it != swaps.rend(); ++it) {
    const char *name = it->name.c_str();
    if (ddb_dirclass(h, it->cls) < 0) continue;
    int r = it->oldaddr < 0   ? ddb_dirremove(h, name)
            : it->newaddr < 0 ? ddb_dirinsert(h, name, it->oldaddr)
                              : ddb_dirupdate(h, name, it->oldaddr);
    if (r >= 0 && it->newaddr >= 0) ddb_datafree(h, it->newaddr);
  }
  swaps.clear();
  release();
}

void SqlJournal::release() {
  assert(swaps.empty());  // committed or undone
  if (swaps.capacity() <= SQL_SPARESWAPS && swaps.capacity() > spareswaps.capacity())
    swaps.swap(spareswaps);
  edits.clear();
  editrows.clear();
  if (edits.capacity() > sqe_g.spareedits.capacity()) edits.swap(sqe_g.spareedits);
  if (editrows.capacity() > sqe_g.sparerows.capacity()) editrows.swap(sqe_g.sparerows);
}

// ---- Id pool -------------------------------------------------------------------------------

// readids: the SqlIdList of the database.
static int readids(int h, std::vector<int32_t> *ids) {
  int addr = sqe_findentry(h, DDB_CLASS_SQLINFO, "info");
  if (addr < 0) {
    if (addr == -2) {
      sqe_g.item = "info";
      sqe_fail(SQL_E_NOTFOUND);
    }
    return -1;
  }
  if (sqe_readlist(h, addr, ids) < 0) return -1;
  // The pool is kept ascending; the last id is the mark of ids never handed out.
  for (size_t i = 1; i < ids->size(); ++i)
    if ((*ids)[i - 1] >= (*ids)[i]) return sqe_format(SQL_E_DAMAGED);
  return 0;
}

static int writeids(int h, const std::vector<int32_t> &ids) {
  std::string b;
  sqe_putint(b, static_cast<int32_t>(ids.size()));
  for (int32_t id : ids) sqe_putint(b, id);
  return sqe_putentry(h, DDB_CLASS_SQLINFO, "info", b);
}

int sqe_initdb(int h) { return writeids(h, {SQL_IDFIRST}); }

// sqe_allocid: hands out the lowest freed id, else the high mark (which then grows by one).
// SQL_E_NOIDS, with the pool unchanged, when the mark would pass 8190.
int sqe_allocid(int h) {
  std::vector<int32_t> ids;
  if (readids(h, &ids) < 0) return -1;
  int32_t id = ids.front();
  if (ids.size() == 1) {
    if (static_cast<int64_t>(id) + 1 > SQL_IDEND) return sqe_fail(SQL_E_NOIDS);
    ids[0] = id + 1;
  } else {
    ids.erase(ids.begin());
  }
  if (id < SQL_IDFIRST || id >= SQL_IDEND) return sqe_format(SQL_E_DAMAGED);
  return writeids(h, ids) < 0 ? -1 : id;
}

// sqe_freeid: puts id back in ascending order, then lowers the high mark while the last two ids
// are consecutive.
int sqe_freeid(int h, int id) {
  std::vector<int32_t> ids;
  if (readids(h, &ids) < 0) return -1;
  auto at = ids.begin();
  while (at != ids.end() && *at < id) ++at;
  if (at != ids.end() && *at == id) return 0;  // already free
  ids.insert(at, id);
  while (ids.size() >= 2 && ids[ids.size() - 1] == ids[ids.size() - 2] + 1) ids.pop_back();
  assert(std::is_sorted(ids.begin(), ids.end()) && !ids.empty());
  return writeids(h, ids);
}

// ---- Catalogue and rows --------------------------------------------------------------------

// appenddigits: v as exactly n decimal digits (v below 10^n), what "%0nd" gives for it, put
// after the bytes of out.
static void appenddigits(std::string *out, uint64_t v, int n) {
  // Two digits a step, from the last one, in a buffer of their own; then one append.
  static const char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char b[20];
  assert(n >= 0 && n <= static_cast<int>(sizeof b));
  int i = n;
  for (; i >= 2; v /= 100) {
    unsigned d = static_cast<unsigned>(v % 100);
    i -= 2;
    b[i] = kPairs[2 * d];
    b[i + 1] = kPairs[2 * d + 1];
  }
  if (i == 1) {
    b[0] = char('0' + v % 10);
    v /= 10;
  }
  assert(v == 0);
  out->append(b, static_cast<size_t>(n));
}

static std::string zeropad(uint64_t v, int n) {
  std::string out;
  appenddigits(&out, v, n);
  return out;
}

std::string sqe_rowname(int32_t rownum) {
  if (rownum >= 0) return zeropad(static_cast<uint64_t>(rownum), 10);
  char b[16];
  std::snprintf(b, sizeof b, "%010d", rownum);
  return b;
}

static bool validid(int32_t id) { return id >= SQL_IDFIRST && id < SQL_IDEND; }

static int parsecatalog(const std::string &buf, SqlTable *t) {
  SqlReader rd(buf);
  int32_t version, cls;
  if (rd.getint(&version) < 0) return -1;
  if (version >= 2) return sqe_format(SQL_E_VERSION);
  if (version != SQL_CATVERSION) return sqe_format();
  if (rd.getint(&cls) < 0) return -1;
  if (!validid(cls)) return sqe_format();
  t->cls = cls;
  for (;;) {
    int32_t type;
    if (rd.getint(&type) < 0) return -1;
    if (type == 1) return 0;
    if (type < SQL_INTEGER || type > SQL_BOOLEAN) return sqe_format();
    SqlColumn c;
    c.type = type;
    SqlValue name;
    if (rd.getint(&cls) < 0 || rd.getcell(SQL_STRING, &name) < 0) return -1;
    if (!validid(cls) || !name.notnull || name.text.empty() || name.text.size() > SQL_NAMELEN)
      return sqe_format();
    c.cls = cls;
    c.name = name.text;
    t->cols.push_back(c);
  }
}

std::string sqe_catalogbytes(const SqlTable &t) {
  std::string b;
  sqe_putint(b, SQL_CATVERSION);
  sqe_putint(b, t.cls);
  for (const SqlColumn &c : t.cols) {
    sqe_putint(b, c.type);
    sqe_putint(b, c.cls);
    SqlValue name;
    name.notnull = true;
    name.text = c.name;
    sqe_putcell(b, SQL_STRING, name);
  }
  sqe_putint(b, 1);
  return b;
}

int sqe_opentable(int h, const std::string &name, SqlTable *t) {
  *t = SqlTable();
  t->name = name;
  int addr = sqe_findentry(h, DDB_CLASS_SQLCATALOG, name);
  if (addr == -2) {
    sqe_g.item = name;
    return sqe_fail(SQL_E_NOTABLE);
  }
  std::string buf;
  if (addr < 0 || sqe_readstream(h, addr, &buf) < 0 || parsecatalog(buf, t) < 0) return -1;
  t->cells.resize(t->cols.size());
  assert(t->cols.size() <= static_cast<size_t>(SQL_IDEND - SQL_IDFIRST));
  // The next row number follows the last row of the class.
  if (ddb_dirclass(h, t->cls) < 0) return -1;
  if (ddb_dirprev(h, nullptr) < 0) {
    if (ddb_error.code != DDB_ERR_NOTFOUND) return -1;
    t->nextrow = 1;
    return 0;
  }
  char *end;
  long long last = std::strtoll(ddb_dirfoundname(), &end, 10);
  if (*end || last < 0 || last >= INT32_MAX) return sqe_format();
  t->nextrow = last + 1;
  return 0;
}

std::string sqe_rowbytes(const SqlTable &t, int32_t rownum, const std::vector<SqlValue> &cells) {
  // Room for the whole row at once (the most each cell can take), not grown cell by cell.
  size_t room = 5;
  for (size_t i = 0; i < t.cols.size(); ++i) room += 9 + cells[i].text.size() + 1;
  std::string b;
  b.reserve(room);
  sqe_putint(b, rownum);
  for (size_t i = 0; i < t.cols.size(); ++i) sqe_putcell(b, t.cols[i].type, cells[i]);
  return b;
}

int sqe_readrow(int h, SqlTable *t, int addr) {
  std::string &buf = sqe_g.rdbuf;
  if (sqe_readstream(h, addr, &buf) < 0) return -1;
  SqlReader rd(buf);
  if (rd.getint(&t->rownum) < 0) return -1;
  for (size_t i = 0; i < t->cols.size(); ++i)
    if (rd.getcell(t->cols[i].type, &t->cells[i]) < 0) return -1;
  t->rowaddr = addr;
  return 0;
}

// ---- Value keys ----------------------------------------------------------------------------

// complement: every digit of out from position at on becomes 9 - digit (the character with
// code 105 minus its own).
static void complement(std::string *out, size_t at) {
  for (; at < out->size(); ++at) (*out)[at] = static_cast<char>(105 - (*out)[at]);
}

// The keys below are put after the bytes of out.
static void intkey(std::string *out, int32_t v) {
  if (v >= 0) return appenddigits(out, static_cast<uint64_t>(v), 10);
  bool small = v >= -999999999;
  out->append(small ? "-" : "-/");
  size_t at = out->size();
  appenddigits(out, static_cast<uint64_t>(-static_cast<int64_t>(v)), small ? 9 : 10);
  complement(out, at);
}

static void floatkey(std::string *out, double v) {
  if (v == 0) v = 0;  // -0 is 0
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  bool negative = bits >> 63;
  if (negative) *out += '-';
  size_t at = out->size();
  appenddigits(out, (bits >> 52) & 0x7FF, 4);
  appenddigits(out, (bits >> 32) & 0xFFFFF, 7);
  appenddigits(out, bits & 0xFFFFFFFFu, 10);
  if (negative) complement(out, at);
}

std::string sqe_intkey(int32_t v) {
  std::string key;
  intkey(&key, v);
  return key;
}

std::string sqe_floatkey(double v) {
  std::string key;
  floatkey(&key, v);
  return key;
}

static void textkey(std::string *out, const std::string &text) {
  *out += 'I';
  out->append(text, 0, SQL_KEYTEXT);
}

std::string sqe_textkey(const std::string &text) {
  std::string key;
  textkey(&key, text);
  return key;
}

void sqe_cellkey(int coltype, const SqlValue &v, std::string *out) {
  if (!v.notnull) {
    *out += 'N';
    return;
  }
  switch (coltype) {
    case SQL_BOOLEAN: *out += v.ival ? 'T' : 'F'; return;
    case SQL_FLOAT: return floatkey(out, v.rval);
    case SQL_STRING:
    case SQL_DATE: return textkey(out, v.text);
    default: return intkey(out, v.ival);
  }
}

std::string sqe_cellkey(int coltype, const SqlValue &v) {
  std::string key;
  sqe_cellkey(coltype, v, &key);
  return key;
}

// ---- Index entries -------------------------------------------------------------------------

int sqe_readentry(int h, int cls, const std::string &key, std::vector<int> *list, int *entry) {
  list->clear();
  int addr = sqe_findentry(h, cls, key);
  if (entry) *entry = addr;
  if (addr == -2) return 0;
  if (addr < 0 || sqe_readlist(h, addr, list) < 0) return -1;
  return 1;
}

void sqe_entrybytes(const std::vector<int> &list, std::string *out) {
  out->clear();
  sqe_putint(*out, static_cast<int32_t>(list.size()));
  for (int a : list) sqe_putint(*out, a);
}

std::string sqe_entrybytes(const std::vector<int> &list) {
  std::string b;
  sqe_entrybytes(list, &b);
  return b;
}
