// Group delete and the bus tap edits: moving and deleting a bus tap at a point, cutting a
// deleted bus segment back to its taps, copying the taps of a segment range, and the variant
// visibility of a bus tap.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <set>
#include <unordered_map>
#include <vector>

#include "ldm_table.h"
#include "rul_rules.h"
#include "sed_con.h"
#include "sed_conscratch.h"
#include "sed_draw.h"
#include "sed_edit.h"
#include "sed_elem.h"
#include "sed_pick.h"
#include "sed_route.h"
#include "sed_rule.h"
#include "sed_st.h"
#include "sed_table.h"
#include "sed_walk.h"
#include "utl_mem.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_prompt.h"

namespace {

void redraw(SedNode *node, int mode) { sed_drawnode(node, mode); }

// The variant plot switch of a segment rule object: 1 with *v (0 or 1) found, 0 when the rule
// object has no such switch (or none is given), -1 failed (a rule system memory failure sets
// *nomem).
int plotswitch(int rule, int *v, int *nomem) {
  *v = 0;
  if (rule < 0) return 0;
  int r = sed_ruleask(SED_ROBJ_SEG, rule, sed_elem.varplotkey, 0, 1, 0, v);
  if (r < 0 && rul_errcode() == RUL_ERR_NOMEM) *nomem = 1;
  return r;
}

SedBusTap *tapof(int index) { return static_cast<SedBusTap *>(sed_objrec(index, SED_OBJ_BUSTAP)); }

// The tap on the line object's chain at pos with the side byte and (given) name; -1 none. *link
// gets the link that points at it.
int findtap(int line, int pos, int side, const char *name, int **link) {
  SedObject *o = sed_obj(line);
  if (!o) return -1;
  int *l = &o->first;
  for (int steps = 0; *l >= 0 && steps <= sed_objcount(); steps++) {
    SedBusTap *t = tapof(*l);
    if (!t) break;
    if (t->pos == pos && t->mirror == side && (!name || std::strcmp(t->name, name) == 0)) {
      if (link) *link = l;
      return *l;
    }
    l = &sed_obj(*l)->next;
  }
  return -1;
}

}  // namespace

namespace {

// Whether pos can be reached from segment k of the line along touching segments.
bool reachable(const SedConLine *l, int k, int pos) {
  int c = k;
  while (pos > l->segs[c].end) {
    if (c + 1 >= l->count || l->segs[c + 1].start != l->segs[c].end) return false;
    ++c;
  }
  while (pos < l->segs[c].start) {
    if (c == 0 || l->segs[c - 1].end != l->segs[c].start) return false;
    --c;
  }
  return true;
}

}  // namespace

int sed_pickbustap(int x, int y, SedNode **node, int *tap) {
  return sed_pickat(x * SED_CONUNIT, y * SED_CONUNIT, SED_PK_BUSTAP, 0, -1, sed_picktol(), node,
                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, tap, nullptr, nullptr,
                    nullptr, nullptr, nullptr);
}

int sed_bustapcheck(SedNode *node, int tap) {
  auto *l = node ? static_cast<SedConLine *>(sed_objrec(node->object, SED_OBJ_CONLINE)) : nullptr;
  SedBusTap *t = tapof(tap);
  if (!l || !t || t->seg < 0 || t->seg >= l->count) return 1;
  int x = l->orient ? l->fixed : t->pos, y = l->orient ? t->pos : l->fixed;
  // the tap's pin, where its connection meets it
  sed_bustappinpos(node, tap, &x, &y);
  int counted = 0, nomem = 0;
  for (int pass = 0; pass < 2; pass++) {
    int orient = pass == 0 ? 1 : 0, fixed = orient ? x : y, along = orient ? y : x;
    for (SedNode *n = sed_fig.tail; n; n = n->prev) {
      auto *c = static_cast<SedConLine *>(sed_objrec(n->object, SED_OBJ_CONLINE));
      if (!c || c->orient != orient || c->fixed != fixed) continue;
      for (int i = 0; i < c->count; i++) {
        const SedConSeg &s = c->segs[i];
        if (s.start > along) break;
        if (s.start != along && s.end != along) continue;
        int v = 0;
        int r = plotswitch(s.rule, &v, &nomem);
        if (nomem) return -1;
        if (r == 1 && v == 1)
          ++counted;
        else
          return 0;
      }
    }
  }
  int v = 0;
  int r = plotswitch(l->segs[t->seg].rule, &v, &nomem);
  if (nomem) return -1;
  if (r < 0 || (r == 1 && v != 0)) return 1;
  return counted > 0 ? 1 : 0;
}

int sed_bustapedit(int x, int y, int tx, int ty, int orient, int mode, const char *name) {
  if ((mode == 0 && !(sed_elem.bustapmode & 1)) || (mode == 1 && !(sed_elem.bustapmode & 2)) ||
      (mode != 0 && mode != 1))
    return 0;
  SedNode *node = nullptr;
  int tap = -1;
  int r = sed_pickbustap(x, y, &node, &tap);
  if (r < 0) return -1;
  if (r == 0 || !node) return 0;
  auto *l = static_cast<SedConLine *>(sed_objrec(node->object, SED_OBJ_CONLINE));
  if (!l || (mode == 0 && l->orient == orient)) return 0;
  SedBusTap *t = tapof(tap);
  if (!t) return 0;
  int pos = t->pos, side = t->mirror, newpos = pos;
  if (mode == 0) {
    newpos = pos + (l->orient ? ty - y : tx - x);
    if (t->seg < 0 || t->seg >= l->count || !reachable(l, t->seg, newpos)) return 0;
  }
  if (findtap(node->object, pos, side, name, nullptr) < 0) return 0;
  SedNode *nn = sed_conlineversion(node);
  if (!nn) return -1;
  int *link = nullptr;
  int copy = findtap(nn->object, pos, side, name, &link);
  if (copy < 0) {  // the tap lay on no segment: nothing to change
    sed_noderetire(nn);
    return 0;
  }
  if (mode == 1) {
    *link = sed_obj(copy)->next;
    sed_obj(copy)->next = -1;
    sed_obj(copy)->refcount--;
  } else {
    SedBusTap *c = tapof(copy);
    auto *nl = static_cast<SedConLine *>(sed_objrec(nn->object, SED_OBJ_CONLINE));
    c->pos = newpos;
    for (int k = 0; k < nl->count; k++)
      if (nl->segs[k].start <= newpos && newpos <= nl->segs[k].end) {
        c->seg = k;
        break;
      }
  }
  sed_erasenode(node);
  redraw(nn, 2);
  sed_nodedelete(node);
  return 1;
}

int sed_copytapsrange(SedNode *newnode, SedNode *oldnode, int seg, int x1, int y1, int x2, int y2,
                      int follow) {
  if (!newnode || !oldnode) return 0;
  bool alongx = x1 != x2;
  int lo = alongx ? std::min(x1, x2) : std::min(y1, y2);
  int hi = alongx ? std::max(x1, x2) : std::max(y1, y2);
  sed_erasenode(newnode);
  int r = sed_copybustaps(newnode, oldnode, seg, lo, hi, nullptr);
  if (r == 0 && follow) {
    // the connections of every copied tap follow it from the old line to the new one
    SedObject *o = sed_obj(newnode->object);
    for (int t = o ? o->first : -1, steps = 0; t >= 0 && steps <= sed_objcount() && r == 0;
         steps++) {
      SedBusTap *c = tapof(t);
      if (!c) break;
      if (c->pos >= lo && c->pos <= hi) {
        int old = findtap(oldnode->object, c->pos, c->mirror, c->name, nullptr);
        // the lines are walked, each with its one tap as label filter
        if (old >= 0) r = sed_refollow(newnode->object, t, oldnode->object, old);
      }
      t = sed_obj(t)->next;
    }
  }
  redraw(newnode, 2);
  return r == 0 ? 0 : -1;
}

int sed_cutsegtotaps(SedNode *node, int seg, int *x, int *y) {
  auto *l = node ? static_cast<SedConLine *>(sed_objrec(node->object, SED_OBJ_CONLINE)) : nullptr;
  if (!l || seg < 0 || seg >= l->count) return 1;
  SedConSeg s = l->segs[seg];
  if ((s.flags & SED_SEG_GLUED) && !sed_st().editanchored) return 1;
  int x1, y1, x2, y2;  // the line's fixed coordinate is x1 (vertical) or y1 (horizontal)
  sed_consegends(node, seg, &x1, &y1, &x2, &y2);
  int orient = l->orient;
  SedObject *o = sed_obj(node->object);
  o->refcount++;  // the old version's taps are read after the deletion
  int r = sed_delconseg(node, seg, 1, 0, redraw);
  int lo = 0, hi = 0, found = 0;
  for (int t = o->first, steps = 0; r == 0 && t >= 0 && steps <= sed_objcount(); steps++) {
    SedBusTap *c = tapof(t);
    if (!c) break;
    if (c->pos >= s.start && c->pos <= s.end) {
      lo = found ? std::min(lo, c->pos) : c->pos;
      hi = found ? std::max(hi, c->pos) : c->pos;
      found = 1;
    }
    t = sed_obj(t)->next;
  }
  auto release = [&] { o->refcount--; };
  if (r != 0) {
    release();
    return r == 1 ? 1 : -1;
  }
  if (!found) {
    release();
    return 0;
  }
  int &c = orient ? *y : *x;
  int a = s.start, b = s.end;
  if (c < lo) a = c = lo;
  if (c > hi) b = c = hi;
  SedNode *out = nullptr;
  int rc = orient ? sed_addconseg(x1, a, x1, b, s.rule, s.bus, &out, redraw)
                  : sed_addconseg(a, y1, b, y1, s.rule, s.bus, &out, redraw);
  // the taps of the old segment within the kept range come along (the old version stays on
  // the master chain for undo)
  if (rc == 0 && out)
    rc = orient ? sed_copytapsrange(out, node, seg, x1, a, x1, b, 0)
                : sed_copytapsrange(out, node, seg, a, y1, b, y1, 0);
  release();
  return rc == 0 ? 1 : -1;
}

int sed_groupdeleteplain = 0;

namespace {

// The marked segments of the group delete, deleted one at a time: always the first marked
// segment in chain order, as a walk from the head after every deletion would find it (a
// deletion joins the lines at its ends, which may give an earlier line a marked segment).
class GroupSegs {
 public:
  GroupSegs(bool edit, int route) : edit_(edit), route_(route) {}
  ~GroupSegs() { delete[] kept_; }
  GroupSegs(const GroupSegs &) = delete;
  GroupSegs &operator=(const GroupSegs &) = delete;

  // The lines carrying bus taps, for the deletions of either path to ask for taps only near
  // them (tapnear).
  void indextaps() {
    for (SedNode *n = sed_fig.head; n; n = n->next)
      if (sed_objrec(n->object, SED_OBJ_CONLINE) && sed_obj(n->object)->first >= 0) addtapline(n);
    tapsindexed_ = true;
  }

  // One walk of the chain: the position of every line, the lines holding marked segments in
  // order. false when two live lines share a key (then only the walk from the head is sure).
  bool index() {
    long pos = 0;
    for (SedNode *n = sed_fig.head; n; n = n->next) {
      auto *l = static_cast<SedConLine *>(sed_objrec(n->object, SED_OBJ_CONLINE));
      if (!l) continue;
      if (!pos_.emplace(key(l->orient, l->fixed), pos).second) return false;
      if (marked(l)) work_.insert({pos, key(l->orient, l->fixed)});
      ++pos;
    }
    return true;
  }

  // Deletes the marked segments in order: 0, or -1 when memory ran out.
  int run(int *deleted, int *kept) {
    onewalk_ = true;
    while (!work_.empty()) {
      const auto first = *work_.begin();
      work_.erase(work_.begin());
      const int orient = static_cast<int>(first.second >> 32);
      const int fixed = static_cast<int>(static_cast<int32_t>(first.second & 0xffffffff));
      SedNode *n = sed_conlinefind(orient, fixed);
      int start = 0, end = 0;
      int r = n ? deletefirst(n, kept, &start, &end) : 0;
      if (r < 0) return -1;
      if (r == 0) continue;  // nothing left to delete on this line
      ++*deleted;
      requeue(orient, fixed);
      requeue(!orient, start);
      requeue(!orient, end);
    }
    return 0;
  }

  // The walk from the head after every deletion: one deletion per walk.
  int plain(int *deleted, int *kept) {
    for (bool again = true; again;) {
      again = false;
      for (SedNode *n = sed_fig.head; n && !again; n = n->next) {
        int start = 0, end = 0;
        int r = sed_objrec(n->object, SED_OBJ_CONLINE) ? deletefirst(n, kept, &start, &end) : 0;
        if (r < 0) return -1;
        if (r == 1) ++*deleted, again = true;
      }
    }
    return 0;
  }

 private:
  static int64_t key(int orient, int fixed) {
    return (static_cast<int64_t>(orient) << 32) | static_cast<uint32_t>(fixed);
  }
  static bool marked(const SedConLine *l) {
    for (int i = 0; i < l->count; i++)
      if (l->segs[i].flags & SED_SEG_GROUP) return true;
    return false;
  }
  // The line (orient, fixed) back into the work when it holds marked segments.
  void requeue(int orient, int fixed) {
    auto p = pos_.find(key(orient, fixed));
    SedNode *n = p != pos_.end() ? sed_conlinefind(orient, fixed) : nullptr;
    auto *l = n ? static_cast<SedConLine *>(sed_objrec(n->object, SED_OBJ_CONLINE)) : nullptr;
    if (l && marked(l)) work_.insert({p->second, p->first});
  }
  // Counts the line's anchored marked segments (each once over the whole delete) and deletes its
  // first other marked segment, with the taps at its ends unless signal routing keeps them; its
  // span in *start, *end. 1 deleted, 0 none, -1 out of memory.
  int deletefirst(SedNode *n, int *kept, int *start, int *end) {
    auto *l = static_cast<SedConLine *>(sed_objrec(n->object, SED_OBJ_CONLINE));
    for (int i = 0; i < l->count; i++) {
      const SedConSeg &s = l->segs[i];
      if (!(s.flags & SED_SEG_GROUP)) continue;
      if ((s.flags & SED_SEG_GLUED) && !edit_) {
        bool seen = false;
        for (int k = 0; k < nkept_ && !seen; k++)
          seen = kept_[k].orient == l->orient && kept_[k].fixed == l->fixed &&
                 kept_[k].start == s.start;
        if (!seen) {
          if (nkept_ == capkept_) {
            auto *g = new (std::nothrow) Kept[capkept_ + 20];
            if (!g) return -1;
            std::copy(kept_, kept_ + nkept_, g);
            delete[] kept_;
            kept_ = g;
            capkept_ += 20;
          }
          kept_[nkept_++] = Kept{l->orient, l->fixed, s.start};
          ++*kept;
        }
        continue;
      }
      *start = s.start, *end = s.end;
      int x1, y1, x2, y2;
      sed_consegends(n, i, &x1, &y1, &x2, &y2);
      int r = sed_delconseg(n, i, 1, 0, redraw);
      if (r < 0) return -1;
      if (r == 1) continue;  // glued after all: it stays
      if (route_ != 1 && route_ != 3 && (tapdelete(x1, y1) < 0 || tapdelete(x2, y2) < 0)) return -1;
      return 1;
    }
    return 0;
  }

  // Whether the tap pick at (x, y) (connection units) may find a tap: after indextaps() only
  // when a line carrying taps then has no box or one within the pick tolerance of the point (the
  // pick passes over every other node). Deletions give a line's taps only to its next versions,
  // whose geometry lies inside its box, so the lines listed there are all that can carry any.
  // The keys of those lines go to *keys (each once).
  bool tapnear(int x, int y, std::vector<int64_t> *keys) const {
    if (!tapsindexed_ || tapall_) return true;
    const long tol = static_cast<long>(std::ceil(sed_picktol() * SED_UNITCON)) + 2;
    auto within = [&](const TapBox &b) {
      if (b.box[0] <= x + tol && x - tol <= b.box[2] && b.box[1] <= y + tol &&
          y - tol <= b.box[3] && std::find(keys->begin(), keys->end(), b.line) == keys->end())
        keys->push_back(b.line);
    };
    for (const TapBox &b : tapwide_) within(b);
    for (long cx = cell(x - tol); cx <= cell(x + tol); cx++)
      for (long cy = cell(y - tol); cy <= cell(y + tol); cy++) {
        auto it = tapcells_.find(key(static_cast<int>(cx), static_cast<int>(cy)));
        if (it == tapcells_.end()) continue;
        for (const TapBox &b : it->second) within(b);
      }
    return !keys->empty();
  }
  // A line carrying taps at the walk: its box (which holds the geometry of every later version:
  // a deletion only takes segments and taps away) into the cells it covers; a line without a box
  // makes every point near.
  static long cell(long v) { return v >= 0 ? v / kTapCell : -((-v + kTapCell - 1) / kTapCell); }
  void addtapline(const SedNode *n) {
    if (!n->boxok) {
      tapall_ = true;
      return;
    }
    const auto *l = static_cast<SedConLine *>(sed_objrec(n->object, SED_OBJ_CONLINE));
    TapBox b{{n->box[0], n->box[1], n->box[2], n->box[3]}, key(l->orient, l->fixed)};
    const long x1 = cell(b.box[0]), y1 = cell(b.box[1]), x2 = cell(b.box[2]), y2 = cell(b.box[3]);
    if ((x2 - x1 + 1) * (y2 - y1 + 1) > 64) {
      tapwide_.push_back(b);
      return;
    }
    for (long cx = x1; cx <= x2; cx++)
      for (long cy = y1; cy <= y2; cy++)
        tapcells_[key(static_cast<int>(cx), static_cast<int>(cy))].push_back(b);
  }
  // The taps at the deleted segment's end (x, y) go with it (bus tap mode bit 2). In the one walk
  // the pick looks only at the live versions of the lines near the point that carried taps, in
  // chain order (their keys' places: a new version takes its old one's place): no other line
  // carries any, so it finds what a pick over the whole chain finds.
  int tapdelete(int x, int y) const {
    std::vector<int64_t> keys;
    if (!tapnear(x, y, &keys)) return 0;
    if (!onewalk_ || keys.empty()) return sed_bustapedit(x, y, x, y, -1, 1, nullptr);
    std::vector<std::pair<long, SedNode *>> lines;
    for (int64_t k : keys) {
      auto p = pos_.find(k);
      const int orient = static_cast<int>(k >> 32);
      const int fixed = static_cast<int>(static_cast<int32_t>(k & 0xffffffff));
      SedNode *n = p != pos_.end() ? sed_conlinefind(orient, fixed) : nullptr;
      if (n) lines.push_back({p->second, n});
    }
    std::sort(lines.begin(), lines.end());
    std::vector<SedNode *> within;
    for (const auto &l : lines) within.push_back(l.second);
    SedPickState &st = sed_pickst();
    st.within = &within;
    const int r = sed_bustapedit(x, y, x, y, -1, 1, nullptr);
    st.within = nullptr;
    return r;
  }

  // Anchored marked segments already counted as kept, by line and start.
  struct Kept {
    int orient, fixed, start;
  };
  bool edit_;
  // The boxes of the lines carrying bus taps at the walk of index(), by cell of kTapCell
  // connection units, those over many cells apart.
  struct TapBox {
    long box[4];
    int64_t line;  // the line's key
  };
  static constexpr long kTapCell = 256;
  bool tapsindexed_ = false;  // indextaps() walked the chain
  bool onewalk_ = false;      // run() deletes: pos_ holds every line's place
  bool tapall_ = false;       // a line carrying taps had no box
  std::unordered_map<int64_t, std::vector<TapBox>> tapcells_;
  std::vector<TapBox> tapwide_;
  int route_;
  Kept *kept_ = nullptr;
  int nkept_ = 0, capkept_ = 0;
  std::unordered_map<int64_t, long> pos_;    // line key -> its place in the chain
  std::set<std::pair<long, int64_t>> work_;  // lines with marked segments, in chain order
};

}  // namespace

int sed_groupdelete(int msg) {
  int deleted = 0, kept = 0;
  bool edit = sed_st().editanchored != 0;
  for (SedNode *n = sed_fig.head, *next = nullptr; n; n = next) {
    next = n->next;
    if (!(n->flags & SED_NODE_GROUP) || sed_objrec(n->object, SED_OBJ_CONLINE)) continue;
    if ((n->flags & SED_NODE_GLUED) && !edit) {
      ++kept;
      continue;
    }
    sed_erasenode(n);
    sed_noderetire(n);
    ++deleted;
  }
  int result;
  try {
    GroupSegs segs(edit, sed_ipar(SED_IP_ROUTING) & 3);
    if (sed_groupdeleteplain == 0) segs.indextaps();
    result = sed_groupdeleteplain == 0 && segs.index() ? segs.run(&deleted, &kept)
                                                       : segs.plain(&deleted, &kept);
  } catch (const std::bad_alloc &) {
    result = -1;
  }
  if (result < 0) {
    vis_errnomem();
    return -1;
  }
  if (msg) {
    if (kept > 0)
      vis_errmsgf("%d Element(e) geloescht, %d verankerte(s) unveraendert!", deleted, kept);
    else
      vis_statmsgf("%d Elemente geloescht.", deleted);
  }
  return deleted;
}
