// Design rule check: the error list, its records and the merge of reports.
//
// Besides the chain through NXT the list keeps, for the merge, an index of its records by item
// pair (kind, layer and the two figures as an unordered pair) and per entry its predecessor in
// the chain and its creation number (records are only added at the head, so a higher creation
// number means nearer the head). Invariants: every record of the chain is in exactly one index
// bucket; prev[e] is the predecessor of e (-1 for the head); count is the chain's length.
#include <algorithm>
#include <cstdint>
#include <new>
#include <unordered_map>
#include <vector>

#include "drc_int.h"
#include "ldm_table.h"
#include "utl_mem.h"

namespace {

// Key of the merge index: kind, layer and the two figures, the lower node pointer first.
struct PairKey {
  int kind, layer;
  const LdmNode *n1, *n2;
  int net1, net2;
  bool operator==(const PairKey &o) const {
    return kind == o.kind && layer == o.layer && n1 == o.n1 && n2 == o.n2 && net1 == o.net1 &&
           net2 == o.net2;
  }
};
struct PairHash {
  size_t operator()(const PairKey &k) const {
    uint64_t h = (uint64_t)(uintptr_t)k.n1 * 0x9E3779B97F4A7C15ull;
    h ^= (uint64_t)(uintptr_t)k.n2 + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
    h ^= (uint64_t)(uint32_t)k.kind * 31 + (uint64_t)(uint32_t)k.layer * 131 +
         (uint64_t)(uint32_t)k.net1 * 7 + (uint32_t)k.net2;
    return (size_t)h;
  }
};

PairKey makekey(int kind, int layer, const LdmNode *a, int neta, const LdmNode *b, int netb) {
  if (b < a || (b == a && netb < neta)) std::swap(a, b), std::swap(neta, netb);
  return PairKey{kind, layer, a, b, neta, netb};
}

struct DrcList {
  int head = -1;
  int count = 0;
  int mark = -1;
  DrcMarkerFn marker = nullptr;
  std::unordered_map<PairKey, std::vector<int>, PairHash> index;
  std::vector<int> prev;      // by entry index: predecessor in the chain
  std::vector<uint64_t> seq;  // by entry index: creation number
  uint64_t nextseq = 1;
};
DrcList lst;

DrcError *rec(int entry) { return drc_errrecord(entry); }

bool haskey(const DrcError *r) { return r->figcount == 2; }

PairKey keyof(const DrcError *r) {
  return makekey(r->kind, r->LAYER, r->fig[0].node, r->fig[0].net, r->fig[1].node, r->fig[1].net);
}

void unindex(int entry) {
  DrcError *r = rec(entry);
  if (!r || !haskey(r)) return;
  auto it = lst.index.find(keyof(r));
  if (it == lst.index.end()) return;
  auto &v = it->second;
  // An emptied bucket stays (with its capacity): a merge relies on the room it reserved.
  v.erase(std::remove(v.begin(), v.end(), entry), v.end());
}

// Unlinks entry from the chain (predecessor takes over its successor), NXT -1, REFCNT 0.
void unlink(int entry) {
  LdmEntry *e = ldm_entry(entry);
  int p = lst.prev[entry];
  int next = e->NXT;
  if (p < 0) {
    assert(lst.head == entry);
    lst.head = next;
  } else {
    ldm_entry(p)->NXT = next;
  }
  if (next >= 0) lst.prev[next] = p;
  if (lst.mark == entry) lst.mark = next;
  e->NXT = -1;
  e->REFCNT = 0;
  lst.count--;
  assert(lst.count >= 0);
}

// Whether entry lies at or behind the mark.
bool atorbehindmark(int entry) {
  if (lst.mark < 0) return false;
  return lst.seq[entry] <= lst.seq[lst.mark];
}

// Removes entry: marker erased when it is an older record, unlinked, unindexed; the entry is
// left with REFCNT 0 for the release.
void removerec(int entry, DrcMarkerFn marker) {
  if (marker && atorbehindmark(entry)) marker(entry, 1);
  unindex(entry);
  unlink(entry);
}

// Links a prepared record entry at the head. The index slots must have been reserved.
void linkhead(int entry) {
  LdmEntry *e = ldm_entry(entry);
  e->NXT = lst.head;
  e->REFCNT = 1;
  if (lst.head >= 0) lst.prev[lst.head] = entry;
  lst.prev[entry] = -1;
  lst.seq[entry] = lst.nextseq++;
  lst.head = entry;
  lst.count++;
}

// Makes room in the side tables for entry. false on lack of memory.
bool roomfor(int entry) {
  try {
    if ((size_t)entry >= lst.prev.size()) {
      size_t n = std::max<size_t>((size_t)entry + 1, lst.prev.size() * 2);
      lst.prev.resize(n, -1);
      lst.seq.resize(n, 0);
    }
    return true;
  } catch (const std::bad_alloc &) {
    return false;
  }
}

// A new record entry (REFCNT 1, NXT -1), not linked. -1 on lack of memory.
int newrecord(DrcError **out) {
  auto *r = static_cast<DrcError *>(ldm_allocrec(2, sizeof(DrcError), sizeof(DrcFigure)));
  if (!r) return -1;
  int e = ldm_newentry(r, LDM_ITEM_DRCERR);
  if (e < 0) {
    utl_free(r);
    return -1;
  }
  if (!roomfor(e)) {
    ldm_freeentry(e);
    return -1;
  }
  *out = r;
  return e;
}

// Puts a filled record into the index and at the head. false on lack of memory (nothing linked).
bool insertrec(int entry) {
  DrcError *r = rec(entry);
  if (haskey(r)) {
    try {
      lst.index[keyof(r)].push_back(entry);
    } catch (const std::bad_alloc &) {
      return false;
    }
  }
  linkhead(entry);
  return true;
}

// Releases the record entries that were removed (REFCNT 0): directly, as ldm_freeunused would.
void release(const std::vector<int> &gone) {
  for (int e : gone) {
    LdmEntry *le = ldm_entry(e);
    if (le && le->data && le->REFCNT <= 0) ldm_freeentry(e);
  }
}

bool boxesmeet(const DrcError *r, const float *b) {
  return r->RLX <= b[2] && b[0] <= r->RUX && r->RLY <= b[3] && b[1] <= r->RUY;
}

// Whether record r is a merge partner of the new report.
bool partner(const DrcError *r, int kind, int layer, const LdmNode *o, int g, const LdmNode *c,
             int h) {
  if (r->kind != kind || r->LAYER != layer || r->figcount != 2) return false;
  return (r->fig[0].node == o && r->fig[0].net == g && r->fig[1].node == c && r->fig[1].net == h) ||
         (r->fig[0].node == c && r->fig[0].net == h && r->fig[1].node == o && r->fig[1].net == g);
}

// Finds the next merge partner: the one nearest the head whose box meets box. -1 none.
int nextpartner(const std::vector<int> *group, const std::vector<int> &taken, int kind, int layer,
                const LdmNode *o, int g, const LdmNode *c, int h, const float *box) {
  auto istaken = [&](int e) { return std::find(taken.begin(), taken.end(), e) != taken.end(); };
  if (drc_st.plain) {
    for (int e = lst.head; e >= 0; e = ldm_entry(e)->NXT) {
      if (istaken(e)) continue;
      const DrcError *r = rec(e);
      if (partner(r, kind, layer, o, g, c, h) && boxesmeet(r, box)) return e;
    }
    return -1;
  }
  if (!group) return -1;
  int best = -1;
  for (int e : *group) {
    if (istaken(e) || (best >= 0 && lst.seq[e] < lst.seq[best])) continue;
    const DrcError *r = rec(e);
    if (partner(r, kind, layer, o, g, c, h) && boxesmeet(r, box)) best = e;
  }
  return best;
}

int plainlayer(int l, int u) {
  if (u == -1) return l;
  if (l == -1) return u;
  if (u >= LDM_LAYER_DOC) return (u & 2) ? l : u;
  return std::max(u, l);
}

// Counting modes: step of drc_report that counts a conflict.
int countconflict(LdmNode *o, int g, int h, double found) {
  if (drc_st.mode == DRC_MODE_COUNTNET && h >= 0 && g == h) return 0;
  if (drc_st.shortsonly && found > 0.01) return 0;
  drc_st.conflicts++;
  if (drc_set.conflictlist && o) {
    for (LdmNode *n = ldm_tab.conflicts; n; n = n->nextconf)
      if (n == o) return 0;
    o->nextconf = ldm_tab.conflicts;
    ldm_tab.conflicts = o;
  }
  return 0;
}

}  // namespace

DrcSettings drc_set;

int drc_report(LdmNode *o, LdmNode *c, const double *a, const double *b, int l, double r, double f,
               int k, int t, int *p, int u) {
  k &= 0xffff;
  int g = drc_levelnetp(p);
  int h = drc_levelnet(drc_st.level);
  if (drc_st.mode != DRC_MODE_RECORD) return countconflict(o, g, h, f);
  int layer = plainlayer(l, u);
  float box[4] = {(float)std::max(a[0], b[0]), (float)std::max(a[1], b[1]),
                  (float)std::min(a[2], b[2]), (float)std::min(a[3], b[3])};
  // The new record exists before any merged one is removed, so that a failing allocation loses
  // nothing.
  DrcError *n = nullptr;
  int entry = newrecord(&n);
  if (entry < 0) return -1;
  std::vector<int> gone;
  try {
    const std::vector<int> *group = nullptr;
    auto it = lst.index.find(makekey(k, layer, o, g, c, h));
    if (it != lst.index.end()) group = &it->second;
    for (;;) {
      int m = nextpartner(group, gone, k, layer, o, g, c, h, box);
      if (m < 0) break;
      const DrcError *mr = rec(m);
      box[0] = std::min(box[0], mr->RLX), box[1] = std::min(box[1], mr->RLY);
      box[2] = std::max(box[2], mr->RUX), box[3] = std::max(box[3], mr->RUY);
      // The merged record keeps the smallest found distance (the worst place of the region)
      // with the distance that was required there.
      if (mr->ERRDIST < f) f = mr->ERRDIST, r = mr->CHKDIST;
      t |= mr->flags;
      gone.push_back(m);
    }
  } catch (const std::bad_alloc &) {
    ldm_freeentry(entry);
    return -1;
  }
  n->RLX = box[0], n->RLY = box[1], n->RUX = box[2], n->RUY = box[3];
  n->CHKDIST = (float)r, n->ERRDIST = (float)f;
  n->kind = k, n->LAYER = layer, n->flags = t;
  n->hidden = 0, n->figcount = 2;
  n->fig[0] = DrcFigure{g, o};
  n->fig[1] = DrcFigure{h, c};
  // Index room first: after it nothing can fail.
  try {
    auto &slot = lst.index[makekey(k, layer, o, g, c, h)];
    slot.reserve(slot.size() + 1);
  } catch (const std::bad_alloc &) {
    ldm_freeentry(entry);
    return -1;
  }
  for (int m : gone) removerec(m, lst.marker);
  release(gone);
  drc_markhidden(n);
  bool ok = insertrec(entry);
  assert(ok);
  (void)ok;
  return 0;
}

int drc_adderror(LdmNode *node1, LdmNode *node2, int *level, const double *box1, int layer1,
                 const double *box2, int layer2, double required, double found, int kindflags,
                 DrcMarkerFn marker) {
  lst.marker = marker;
  DrcError *n = nullptr;
  int entry = newrecord(&n);
  if (entry < 0) return -1;
  n->RLX = (float)std::max(box1[0], box2[0]), n->RLY = (float)std::max(box1[1], box2[1]);
  n->RUX = (float)std::min(box1[2], box2[2]), n->RUY = (float)std::min(box1[3], box2[3]);
  n->CHKDIST = (float)required, n->ERRDIST = (float)found;
  n->kind = kindflags & 0xffff, n->LAYER = plainlayer(layer1, layer2);
  n->flags = kindflags >> 17;
  n->hidden = 0, n->figcount = 2;
  n->fig[0] = DrcFigure{drc_levelnetp(level), node1};
  n->fig[1] = DrcFigure{-1, node2};
  if (!insertrec(entry)) {
    ldm_freeentry(entry);
    return -1;
  }
  return 0;
}

void drc_delerror(int entry) {
  if (!rec(entry) || (size_t)entry >= lst.prev.size()) return;  // not a record of the list
  removerec(entry, lst.marker);
  ldm_freeunused();
}

void drc_drawnew(DrcMarkerFn marker) {
  if (!marker) return;
  for (int e = lst.head; e >= 0 && e != lst.mark; e = ldm_entry(e)->NXT) marker(e, 2);
}

// Removes every record for which drop(record) holds, erasing its marker; then the release.
template <typename Pred>
static void dropwhere(DrcMarkerFn marker, Pred drop) {
  std::vector<int> victims;
  for (int e = lst.head; e >= 0; e = ldm_entry(e)->NXT)
    if (drop(rec(e))) victims.push_back(e);
  for (int e : victims) {
    if (marker) marker(e, 1);
    unindex(e);
    unlink(e);
  }
  ldm_freeunused();
}

void drc_dropdead(DrcMarkerFn marker) {
  dropwhere(marker, [](const DrcError *r) {
    for (int i = 0; i < r->figcount; i++)
      if (r->fig[i].node && !ldm_itemalive(r->fig[i].node)) return true;
    return false;
  });
}

void drc_delkind(DrcMarkerFn marker, int kind) {
  dropwhere(marker, [kind](const DrcError *r) { return r->kind == kind; });
}

void drc_clearerrors(DrcMarkerFn marker) {
  if (marker)
    for (int e = lst.head; e >= 0; e = ldm_entry(e)->NXT) marker(e, 1);
  drc_freeerrlist();
}

void drc_freeerrlist() {
  if (lst.head >= 0) {
    LdmEntry *e = ldm_entry(lst.head);
    if (e) e->REFCNT--;  // the head's reference: the chain is released with it
  }
  drc_resetlist();
  ldm_freeunused();
}

void drc_resetlist() {
  DrcMarkerFn marker = lst.marker;
  lst.index.clear();
  lst.head = lst.mark = -1;
  lst.count = 0;
  std::fill(lst.prev.begin(), lst.prev.end(), -1);
  lst.marker = marker;
}

void drc_setmark() { lst.mark = lst.head; }
void drc_setmarker(DrcMarkerFn marker) { lst.marker = marker; }
int drc_errhead() { return lst.head; }
int drc_errcount() { return lst.count; }
int drc_errnext(int entry) {
  LdmEntry *e = ldm_entry(entry);
  return e ? e->NXT : -1;
}
DrcError *drc_errrecord(int entry) {
  LdmEntry *e = ldm_entry(entry);
  if (!e || e->TYP != LDM_ITEM_DRCERR || !e->data) return nullptr;
  return static_cast<DrcError *>(e->data);
}

int drc_errtyp(const DrcError *rec) {
  return (rec->kind & 0xffff) + rec->hidden * 65536 + (int)((unsigned)rec->flags * 131072u);
}
