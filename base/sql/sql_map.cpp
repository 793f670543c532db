// SQL engine: key maps of the cached database's columns (SqlState::colmaps, sql_int.h).
//
// A select's look-up of a key costs a directory descent and the read of the entry's row list;
// a column's key map answers it from memory. The maps mirror the index entries, not the rows:
// quickinsert leaves them as it leaves the entries, "index table" makes them anew.
//
// Exactness. The maps are valid while the file layer's block generation is sqe_g.mapgen. A
// statement on the cached handle that finds the generation moved empties them (sqe_mapopen):
// nothing the engine did not follow can show through them. Within a statement a map serves
// look-ups only before the statement's first change (the generation still mapgen). Every change
// of an index entry goes through a journal, whose commit applies it to the column's map (a
// rolled-back journal applies nothing); "index table", create and drop set or drop the maps of
// their classes directly. A statement that ends without failure then takes the generation it
// left (sqe_mapclose); a failed one leaves mapgen behind, so that the next statement empties
// the maps unless the failure changed no block.
#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>

#include "ddb.h"
#include "ddb_int.h"
#include "sql_int.h"

// A column without a map gets one made from the directory when its look-ups so far, times this,
// reach the table's row count: reading every entry of the class once costs about as much as
// that many look-ups of one key (an entry read in a walk against a descent and a read).
enum { SQL_MAPPROBES = 8 };

// ---- SqlColMap ------------------------------------------------------------------------------

// bigendian: the 8 bytes at p as a big-endian number.
static uint64_t bigendian(const char *p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  v = __builtin_bswap64(v);
#endif
  return v;
}

SqlColMap::Key SqlColMap::makekey(std::string_view key, std::string_view *tail) const {
  char b[INLINE] = {};
  std::memcpy(b, key.data(), std::min<size_t>(key.size(), INLINE));
  Key k;
  k.head[0] = bigendian(b);
  k.head[1] = bigendian(b + 8);
  k.tail = -1;
  *tail = key.size() > INLINE ? key.substr(INLINE) : std::string_view();
  return k;
}

void SqlColMap::headbytes(const Key &k, char (&out)[INLINE]) {
  for (int i = 0; i < 2; ++i) {
    uint64_t v = k.head[i];
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    v = __builtin_bswap64(v);
#endif
    std::memcpy(out + 8 * i, &v, 8);
  }
}

// cmp: probe (its head and the bytes after it) against k, as the keys compare bytewise: the
// heads first (a shorter key's padding sorts before any byte), then the rest.
int SqlColMap::cmp(const Key &probe, std::string_view probetail, const Key &k) const {
  for (int i = 0; i < 2; ++i)
    if (probe.head[i] != k.head[i]) return probe.head[i] < k.head[i] ? -1 : 1;
  if (k.tail < 0) return probetail.empty() ? 0 : 1;
  return probetail.compare(tails_[k.tail]);
}

std::string SqlColMap::text(const Key &k) const {
  char b[INLINE];
  headbytes(k, b);
  std::string t(b, strnlen(b, INLINE));
  if (k.tail >= 0) t += tails_[k.tail];
  return t;
}

SqlColMap::Pos SqlColMap::lowerbound(std::string_view key) const {
  std::string_view tail;
  Key probe = makekey(key, &tail);
  // The first block whose last key is >= key, then the first such key in it.
  size_t lo = 0, hi = lasts_.size();
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (cmp(probe, tail, lasts_[mid]) > 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo == blocks_.size()) return {lo, 0};
  const std::vector<Item> &blk = blocks_[lo];
  size_t a = 0, z = blk.size();
  while (a < z) {
    size_t mid = (a + z) / 2;
    if (cmp(probe, tail, blk[mid].key) > 0)
      a = mid + 1;
    else
      z = mid;
  }
  return {lo, a};
}

void SqlColMap::step(Pos *p) const {
  if (++p->i == blocks_[p->b].size()) p->b++, p->i = 0;
}

void SqlColMap::add(const Item &it, std::vector<int> *out) const {
  out->push_back(it.first);
  if (it.more >= 0) {
    const std::vector<int> &r = rests_[it.more];
    out->insert(out->end(), r.begin(), r.end());
  }
}

void SqlColMap::setrows(Item *it, const int *rows, size_t n) {
  it->first = rows[0];
  if (n == 1) {
    if (it->more >= 0) {
      rests_[it->more].clear();
      freerests_.push_back(it->more);
      it->more = -1;
    }
    return;
  }
  if (it->more < 0) {
    if (freerests_.empty()) {
      rests_.emplace_back();
      it->more = static_cast<int32_t>(rests_.size() - 1);
    } else {
      it->more = freerests_.back();
      freerests_.pop_back();
    }
  }
  rests_[it->more].assign(rows + 1, rows + n);
}

void SqlColMap::freeitem(const Item &it) {
  if (it.key.tail >= 0) {
    tails_[it.key.tail].clear();
    freetails_.push_back(it.key.tail);
  }
  if (it.more >= 0) {
    rests_[it.more].clear();
    freerests_.push_back(it.more);
  }
}

void SqlColMap::reserve(size_t keys, size_t bytes) {
  size_t nblocks = keys / SQL_MAPBLOCK + 1;
  blocks_.reserve(nblocks);
  lasts_.reserve(nblocks);
  if (bytes > keys * INLINE) tails_.reserve(keys);  // most keys have bytes after the head
}

void SqlColMap::set(std::string_view key, const int *rows, size_t n) {
  assert(n > 0);
  if (key == "N") return;
  std::string_view tail;
  Item item{makekey(key, &tail), 0, -1};
  // A key after every key (a load in key order) needs no search.
  bool last = blocks_.empty() || cmp(item.key, tail, lasts_.back()) > 0;
  Pos p = last ? Pos{blocks_.size(), 0} : lowerbound(key);
  if (valid(p) && cmp(item.key, tail, blocks_[p.b][p.i].key) == 0) {
    setrows(&blocks_[p.b][p.i], rows, n);
    return;
  }
  if (!tail.empty()) {
    if (freetails_.empty()) {
      tails_.emplace_back(tail);
      item.key.tail = static_cast<int32_t>(tails_.size() - 1);
    } else {
      item.key.tail = freetails_.back();
      tails_[item.key.tail].assign(tail);
      freetails_.pop_back();
    }
  }
  setrows(&item, rows, n);
  if (blocks_.empty() || !valid(p)) {
    // After every key: into the last block, or a new one when it is full (a load in key order
    // fills its blocks whole).
    if (blocks_.empty() || blocks_.back().size() >= SQL_MAPBLOCK) {
      // Room for the new block's last key first (grown as the vector grows, not by one), so
      // that no failure comes between the two.
      if (lasts_.size() == lasts_.capacity()) lasts_.reserve(2 * lasts_.size() + 1);
      blocks_.emplace_back().reserve(SQL_MAPBLOCK);
      lasts_.push_back(item.key);
    }
    blocks_.back().push_back(item);
    lasts_.back() = item.key;
  } else {
    std::vector<Item> &blk = blocks_[p.b];
    blk.insert(blk.begin() + static_cast<std::ptrdiff_t>(p.i), item);
    if (blk.size() > SQL_MAPBLOCK) {  // split in halves
      std::vector<Item> upper(blk.begin() + SQL_MAPBLOCK / 2, blk.end());
      upper.reserve(SQL_MAPBLOCK);
      lasts_.insert(lasts_.begin() + static_cast<std::ptrdiff_t>(p.b),
                    blk[SQL_MAPBLOCK / 2 - 1].key);
      blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(p.b) + 1, std::move(upper));
      blocks_[p.b].resize(SQL_MAPBLOCK / 2);
    }
  }
}

void SqlColMap::erase(std::string_view key) {
  Pos p = lowerbound(key);
  std::string_view tail;
  Key k = makekey(key, &tail);
  if (!valid(p) || cmp(k, tail, blocks_[p.b][p.i].key) != 0) return;
  std::vector<Item> &blk = blocks_[p.b];
  freeitem(blk[p.i]);
  blk.erase(blk.begin() + static_cast<std::ptrdiff_t>(p.i));
  if (blk.empty()) {
    blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(p.b));
    lasts_.erase(lasts_.begin() + static_cast<std::ptrdiff_t>(p.b));
  } else {
    lasts_[p.b] = blk.back().key;
  }
}

void SqlColMap::range(std::string_view lo, std::string_view hi, std::vector<int> *out) const {
  Pos p = lo.empty() ? Pos{0, 0} : lowerbound(lo);
  std::string_view tail;
  Key top = makekey(hi, &tail);
  for (; valid(p); step(&p)) {
    const Item &it = blocks_[p.b][p.i];
    if (!hi.empty() && cmp(top, tail, it.key) < 0) break;
    add(it, out);
  }
}

void SqlColMap::prefix(std::string_view pre, std::vector<int> *out) const {
  for (Pos p = lowerbound(pre); valid(p); step(&p)) {
    const Item &it = blocks_[p.b][p.i];
    // A key begins with pre when pre's bytes are its first ones.
    char b[INLINE];
    headbytes(it.key, b);
    if (std::memcmp(b, pre.data(), std::min<size_t>(pre.size(), INLINE)) != 0) break;
    if (pre.size() > INLINE && text(it.key).compare(0, pre.size(), pre) != 0) break;
    add(it, out);
  }
}

void SqlColMap::neighbour(std::string_view key, int dir, bool inclusive,
                          std::vector<int> *out) const {
  Pos p = lowerbound(key);
  std::string_view tail;
  Key k = makekey(key, &tail);
  bool equal = valid(p) && cmp(k, tail, blocks_[p.b][p.i].key) == 0;
  if (dir == 0) {
    if (equal && !inclusive) step(&p);
    if (valid(p)) add(blocks_[p.b][p.i], out);
    return;
  }
  if (equal && inclusive) return add(blocks_[p.b][p.i], out);
  // The key before p.
  if (p.i > 0) return add(blocks_[p.b][p.i - 1], out);
  if (p.b > 0) add(blocks_[p.b - 1].back(), out);
}

// ---- State ---------------------------------------------------------------------------------

void sqe_mapopen() {
  if (sqe_g.mapgen != ddbg.blkgen) {
    sqe_g.colmaps.clear();
    sqe_g.colprobes.clear();
    sqe_g.mapgen = ddbg.blkgen;
  }
  sqe_g.mapstmt = true;
}

void sqe_mapclose(bool ok) {
  if (sqe_g.mapstmt && ok && sqe_g.cached) sqe_g.mapgen = ddbg.blkgen;
  // Otherwise mapgen stays: a change since (a failed statement's, or one made by a select's
  // result function through another handle) empties the maps at the next statement.
  sqe_g.mapstmt = false;
}

void sqe_mapforget() {
  sqe_g.colmaps.clear();
  sqe_g.colprobes.clear();
  sqe_g.mapgen = -1;
  sqe_g.mapstmt = false;
}

SqlColMap *sqe_maptracks(int cls) {
  if (!sqe_g.mapstmt || sqe_g.colmaps.empty()) return nullptr;
  auto it = sqe_g.colmaps.find(cls);
  return it == sqe_g.colmaps.end() ? nullptr : it->second.get();
}

int sqe_mapget(int h, int cls, int64_t rows, const SqlColMap **map) {
  *map = nullptr;
  if (!sqe_g.mapstmt || h != sqe_g.cachehandle || ddbg.blkgen != sqe_g.mapgen) return 0;
  auto it = sqe_g.colmaps.find(cls);
  if (it != sqe_g.colmaps.end()) {
    *map = it->second.get();
    return 0;
  }
  long &probes = sqe_g.colprobes[cls];
  if (++probes * SQL_MAPPROBES < rows) return 0;
  auto made = std::make_unique<SqlColMap>();
  if (sqe_readclass(h, cls, made.get()) < 0) return -1;
  // A read-only handle that found the file changed by another program reads it anew (the
  // generation moves): what was read may mix both, so it is not kept.
  if (ddbg.blkgen != sqe_g.mapgen) return 0;
  sqe_g.colprobes.erase(cls);
  std::unique_ptr<SqlColMap> &kept = sqe_g.colmaps[cls];
  kept = std::move(made);
  *map = kept.get();
  return 0;
}

void sqe_mapset(int cls, std::unique_ptr<SqlColMap> made) {
  if (!sqe_g.mapstmt) return;
  sqe_g.colprobes.erase(cls);
  try {
    if (!made) made = std::make_unique<SqlColMap>();
    sqe_g.colmaps[cls] = std::move(made);
  } catch (const std::bad_alloc &) {  // no map: the look-ups read the directory
    sqe_g.colmaps.erase(cls);
  }
}

void sqe_mapdrop(int cls) {
  sqe_g.colmaps.erase(cls);
  sqe_g.colprobes.erase(cls);
}

void sqe_mapapply(const SqlJournal &j) {
  // A change to a stream the journal did not see drops its column's map, after the others.
  std::vector<int> dropped;
  try {
    for (const SqlMapEdit &e : j.edits)
      if (e.kind == SqlMapEdit::UNKNOWN) dropped.push_back(j.swaps[e.swap].cls);
    for (const SqlMapEdit &e : j.edits) {
      const SqlJournal::Swap &sw = j.swaps[e.swap];
      if (!dropped.empty() && std::find(dropped.begin(), dropped.end(), sw.cls) != dropped.end())
        continue;
      if (e.kind == SqlMapEdit::REMOVE)
        e.map->erase(sw.name);
      else
        e.map->set(sw.name, j.editrows.data() + e.at, e.n);
    }
  } catch (const std::bad_alloc &) {  // the entries are changed: no map can stay
    sqe_g.colmaps.clear();
    sqe_g.colprobes.clear();
    return;
  }
  for (int cls : dropped) sqe_mapdrop(cls);
}
