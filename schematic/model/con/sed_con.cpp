// The segment store: adding, splitting, removing and joining segments, the bus flag of a net and
// the bus taps carried from each version of a line to the next.
#include <climits>
#include <cstring>
#include <initializer_list>

#include "ldm_rule.h"
#include "rul_rules.h"
#include "sed_conint.h"
#include "sed_rule.h"
#include "sed_table.h"
#include "utl_mem.h"

namespace {

// A line record with room for cap segments (count 0); null on lack of memory.
SedConLine *allocline(int cap, int orient, int fixed) {
  auto *l = static_cast<SedConLine *>(ldm_allocrec(cap, SED_LINEHEAD, SED_LINEITEM));
  if (!l) return nullptr;
  l->orient = static_cast<unsigned char>(orient ? 1 : 0);
  l->fixed = fixed;
  return l;
}

// Detaches the rules of a segment rule object; "no rules" is no failure, others are kept.
void detachseg(int rule) {
  if (rule >= 0 && rul_detach(SED_ROBJ_SEG, rule) != 0) ldm_keeprulerr();
}

// Frees a record that was never registered, with its segments' rules.
void droprec(SedConLine *rec) {
  for (int i = 0; i < rec->count; i++) detachseg(rec->segs[i].rule);
  utl_free(rec);
}

// Appends a copy of s with its own copy of the rules; false on lack of memory.
bool appendcopy(SedConLine *rec, const SedConSeg &s) {
  int nomem = 0;
  SedConSeg &d = rec->segs[rec->count];
  d = s;
  d.rule = sed_copysegrule(s.rule, &nomem);
  if (nomem) return false;
  rec->count++;
  return true;
}

// A copy of the line with room for extra more segments, every segment with a copy of its rules;
// null on lack of memory.
SedConLine *copyline(const SedConLine *old, int extra) {
  SedConLine *rec = allocline(old->count + extra, old->orient, old->fixed);
  if (!rec) return nullptr;
  for (int i = 0; i < old->count; i++)
    if (!appendcopy(rec, old->segs[i])) {
      droprec(rec);
      return nullptr;
    }
  return rec;
}

// Cuts segment k of rec (room for one more) at point: [start, point] and [point, end], point
// flags 2 on both sides, the second half with a copy of the rules. false on lack of memory.
bool cutat(SedConLine *rec, int k, int point) {
  int nomem = 0;
  int rule = sed_copysegrule(rec->segs[k].rule, &nomem);
  if (nomem) return false;
  std::memmove(&rec->segs[k + 2], &rec->segs[k + 1], sizeof(SedConSeg) * (rec->count - k - 1));
  rec->count++;
  SedConSeg &a = rec->segs[k], &b = rec->segs[k + 1];
  b = a;
  b.rule = rule;
  a.end = b.start = point;
  a.eflags = b.sflags = SED_PT_SEG;
  return true;
}

// The segment of rec that point lies strictly inside, -1 none.
int innerseg(const SedConLine *rec, int point) {
  int k = sed_segat(rec, point);
  if (k < 0 || point == rec->segs[k].start || point == rec->segs[k].end) return -1;
  return k;
}

// Merges touching segments where nothing meets: same rules, no pin contact at either end, no
// perpendicular segment ending there. false when a detach ran out of memory.
bool mergepass(SedConLine *rec) {
  int k = 0;
  while (k + 1 < rec->count) {
    SedConSeg &a = rec->segs[k], &b = rec->segs[k + 1];
    if (a.end != b.start || rul_samerules(SED_ROBJ_SEG, a.rule, SED_ROBJ_SEG, b.rule) != 0 ||
        (a.eflags & SED_PT_PIN) || (b.sflags & SED_PT_PIN) ||
        sed_conendat(!rec->orient, a.end, rec->fixed)) {
      k++;
      continue;
    }
    if (b.rule >= 0 && rul_detach(SED_ROBJ_SEG, b.rule) != 0) {
      if (rul_errcode() == RUL_ERR_NOMEM) {
        ldm_saverulerr();
        return false;
      }
      ldm_keeprulerr();
    }
    a.end = b.end;
    a.eflags = b.eflags;
    a.bus |= b.bus;
    std::memmove(&rec->segs[k + 1], &rec->segs[k + 2], sizeof(SedConSeg) * (rec->count - k - 2));
    rec->count--;
  }
  return true;
}

// Leaves a registered line that no node shows as garbage for the next collection, without its
// segments' rules.
void discard(int index) {
  SedObject *o = sed_obj(index);
  auto *l = static_cast<SedConLine *>(o->data);
  for (int i = 0; i < l->count; i++) {
    detachseg(l->segs[i].rule);
    l->segs[i].rule = -1;
  }
  o->refcount = 0;
}

// Copies the bus taps of line object src onto line object dst (see sed_copybustaps).
int copytaps(int dst, int src, int srcseg, int start, int end, SedTapFn tapfn);

// Registers rec as the new version of old's line (null: a new line at its place in the figure
// list): node after old with old's flags and, with taps, old's bus taps; the old node is
// redrawn and deleted. Null on lack of memory, with rec released and the old version kept.
SedNode *replace(SedNode *old, SedConLine *rec, bool taps, SedRedrawFn redraw) {
  SedConLine *fit =
      static_cast<SedConLine *>(ldm_reallocrec(rec, rec->count, SED_LINEHEAD, SED_LINEITEM));
  if (fit) rec = fit;
  int index = sed_objnew(rec, SED_OBJ_CONLINE);
  if (index < 0) {
    droprec(rec);
    return nullptr;
  }
  if (old && taps && copytaps(index, old->object, -1, 0, 0, nullptr) != 0) {
    discard(index);
    return nullptr;
  }
  SedNode *node = sed_nodenew(old ? old : sed_insertpos(index), index);
  if (!node) {
    discard(index);
    return nullptr;
  }
  if (old) {
    node->flags = old->flags;
    if (redraw) redraw(old, 1);
    sed_nodedelete(old);
  }
  if (redraw) redraw(node, 2);
  return node;
}

// The first segment of l containing pos and, with srcseg >= 0, [start, end]; -1 none.
int tapseg(const SedConLine *l, int pos, int srcseg, int start, int end) {
  int k = sed_segat(l, pos);
  for (int c = k; c >= 0 && c <= k + 1 && c < l->count; c++) {
    const SedConSeg &s = l->segs[c];
    if (s.start > pos || s.end < pos) break;
    if (srcseg < 0 || (s.start <= start && end <= s.end)) return c;
  }
  return -1;
}

// The pairs (new tap, source tap) of one copy, for the callback.
struct TapPairs {
  int *pairs = nullptr;
  int count = 0, cap = 0;
  ~TapPairs() { utl_free(pairs); }
  bool add(int copy, int tap) {
    if (count + 2 > cap) {
      int n = cap + 16;
      void *p = utl_realloc(pairs, sizeof(int) * static_cast<size_t>(n));
      if (!p) return false;
      pairs = static_cast<int *>(p);
      cap = n;
    }
    pairs[count++] = copy;
    pairs[count++] = tap;
    return true;
  }
};

int copytaps(int dst, int src, int srcseg, int start, int end, SedTapFn tapfn) {
  SedObject *from = sed_obj(src), *to = sed_obj(dst);
  auto *l = static_cast<SedConLine *>(sed_objrec(dst, SED_OBJ_CONLINE));
  if (!from || !from->data || from->first < 0 || !l) return 0;
  TapPairs pairs;
  int *link = &to->first;  // the insertion point: the link to the tap that follows it
  for (int t = from->first, steps = 0; t >= 0 && steps <= sed_objcount(); steps++) {
    SedObject *o = sed_obj(t);
    auto *tap = static_cast<SedBusTap *>(sed_objrec(t, SED_OBJ_BUSTAP));
    if (!tap) break;
    int here = t;
    t = o->next;
    if (srcseg >= 0 && tap->seg != srcseg) continue;
    int seg = tapseg(l, tap->pos, srcseg, start, end);
    if (seg < 0) continue;
    // a tap there already stands for the copy: the insertion point moves behind it
    auto *follower = static_cast<SedBusTap *>(sed_objrec(*link, SED_OBJ_BUSTAP));
    if (follower && follower->pos == tap->pos && std::strcmp(follower->name, tap->name) == 0) {
      link = &sed_obj(*link)->next;
      continue;
    }
    l->segs[seg].bus = 1;
    auto *copy = static_cast<SedBusTap *>(sed_recdup(tap, 1, sizeof *tap, sizeof *tap));
    int index = copy ? sed_objnew(copy, SED_OBJ_BUSTAP) : -1;
    if (index < 0) {
      utl_free(copy);
      return -1;
    }
    copy->seg = seg;
    SedObject *c = sed_obj(index);
    c->first = o->first;
    if (SedObject *m = sed_obj(o->first)) m->refcount++;
    c->next = *link;
    *link = index;
    link = &c->next;
    if (!pairs.add(index, here)) return -1;
  }
  for (int i = 0; tapfn && i < pairs.count; i += 2)
    if (tapfn(dst, pairs.pairs[i], src, pairs.pairs[i + 1]) != 0) return -1;
  return 0;
}

// The new record of an insertion: old's segments (rules copied) with the gaps that [start, end]
// covers filled; *inserted the start of the segment inserted last (INT_MIN none).
SedConLine *fillgaps(const SedConLine *old, int orient, int fixed, int start, int end, int rulesrc,
                     int bus, int flags, int *inserted) {
  int n = old ? old->count : 0;
  SedConLine *rec = allocline(2 * n + 3, orient, fixed);
  if (!rec) return nullptr;
  int gapstart = -SED_CONLIMIT;
  for (int k = 0; k <= n; k++) {
    int gapend = k < n ? old->segs[k].start : SED_CONLIMIT;
    int a = start > gapstart ? start : gapstart, b = end < gapend ? end : gapend;
    if (a < b) {
      int nomem = 0;
      SedConSeg &s = rec->segs[rec->count];
      s = SedConSeg{a,
                    b,
                    sed_copysegrule(rulesrc, &nomem),
                    static_cast<unsigned char>(bus),
                    static_cast<unsigned char>(flags),
                    0,
                    0};
      if (nomem) {
        droprec(rec);
        return nullptr;
      }
      if (k > 0 && old->segs[k - 1].end == a) s.sflags = old->segs[k - 1].eflags;
      if (k < n && old->segs[k].start == b) s.eflags = old->segs[k].sflags;
      rec->count++;
      *inserted = a;
    }
    if (k < n) {
      if (!appendcopy(rec, old->segs[k])) {
        droprec(rec);
        return nullptr;
      }
      gapstart = old->segs[k].end;
    }
  }
  return rec;
}

}  // namespace

int sed_consplitrec(SedConLine **rec, int point) {
  int k = innerseg(*rec, point);
  if (k < 0) return 0;
  auto *grown = static_cast<SedConLine *>(
      ldm_reallocrec(*rec, (*rec)->count + 1, SED_LINEHEAD, SED_LINEITEM));
  if (!grown) return -1;
  *rec = grown;
  return cutat(grown, k, point) ? 0 : -1;
}

int sed_consplitline(int orient, int fixed, int point, SedRedrawFn redraw) {
  SedNode *old = sed_conlinefind(orient, fixed);
  SedConLine *l = sed_lineof(old);
  int k = l ? innerseg(l, point) : -1;
  if (k < 0) return 0;
  SedConLine *rec = copyline(l, 1);
  if (!rec) return -1;
  if (!cutat(rec, k, point)) {
    droprec(rec);
    return -1;
  }
  return replace(old, rec, true, redraw) ? 0 : -1;
}

int sed_conlineadd(int orient, int fixed, int start, int end, int rulesrc, int bus, int flags,
                   SedNode **out, SedRedrawFn redraw) {
  if (out) *out = nullptr;
  if (end <= start || start < -SED_CONLIMIT || end > SED_CONLIMIT) return 0;
  if (fixed < -SED_CONLIMIT || fixed > SED_CONLIMIT) return 0;
  if (sed_consplitline(!orient, start, fixed, redraw) != 0) return -1;
  if (sed_consplitline(!orient, end, fixed, redraw) != 0) return -1;
  SedNode *old = sed_conlinefind(orient, fixed);
  int inserted = INT_MIN;
  SedConLine *rec =
      fillgaps(sed_lineof(old), orient, fixed, start, end, rulesrc, bus, flags, &inserted);
  if (!rec) return -1;
  for (int point : {start, end}) {
    int k = innerseg(rec, point);
    if (k >= 0 && !cutat(rec, k, point)) {
      droprec(rec);
      return -1;
    }
  }
  if (!mergepass(rec)) {
    droprec(rec);
    return -1;
  }
  SedNode *node = replace(old, rec, true, redraw);
  if (!node) return -1;
  node->flags |= static_cast<unsigned char>(flags);
  sed_fig.lastseg = inserted == INT_MIN ? -1 : sed_segat(sed_lineof(node), inserted);
  if (out) *out = node;
  return 0;
}

int sed_addconseg(int x1, int y1, int x2, int y2, int rulesrc, int bus, SedNode **out,
                  SedRedrawFn redraw) {
  if (out) *out = nullptr;
  if (x1 == x2)
    return sed_conlineadd(1, x1, y1 < y2 ? y1 : y2, y1 < y2 ? y2 : y1, rulesrc, bus, 0, out,
                          redraw);
  if (y1 == y2)
    return sed_conlineadd(0, y1, x1 < x2 ? x1 : x2, x1 < x2 ? x2 : x1, rulesrc, bus, 0, out,
                          redraw);
  return 0;
}

int sed_conlinecut(SedNode *node, int seg, int join, SedRedrawFn redraw) {
  SedConLine *l = sed_lineof(node);
  if (!l || seg < 0 || seg >= l->count) return -1;
  if (l->count == 1) {
    if (redraw) redraw(node, 1);
    sed_nodedelete(node);
    return 0;
  }
  SedConLine *rec = allocline(l->count - 1, l->orient, l->fixed);
  if (!rec) return -1;
  for (int i = 0; i < l->count; i++)
    if (i != seg && !appendcopy(rec, l->segs[i])) {
      droprec(rec);
      return -1;
    }
  const SedConSeg &cut = l->segs[seg];
  if (join && seg < rec->count) {
    SedConSeg &next = rec->segs[seg];
    next.start = cut.start;
    next.flags |= cut.flags;
    next.bus |= cut.bus;
  }
  if (seg < rec->count) rec->segs[seg].sflags &= ~SED_PT_SEG;
  if (seg > 0) rec->segs[seg - 1].eflags &= ~SED_PT_SEG;
  return replace(node, rec, true, redraw) ? 0 : -1;
}

int sed_delconseg(SedNode *node, int seg, int tidy, int groupcheck, SedRedrawFn redraw) {
  SedConLine *l = sed_lineof(node);
  if (!l || seg < 0 || seg >= l->count) return -1;
  SedConSeg s = l->segs[seg];
  if (s.flags & SED_SEG_GLUED) return 1;
  bool startfree = seg == 0 || l->segs[seg - 1].end < s.start;
  bool endfree = seg == l->count - 1 || l->segs[seg + 1].start > s.end;
  int orient = l->orient, fixed = l->fixed;
  if (sed_conlinecut(node, seg, 0, redraw) != 0) return -1;
  if (!tidy) return 0;
  if (sed_conjoinat(!orient, s.start, fixed, startfree ? 1 : 0, groupcheck, redraw) != 0) return -1;
  if (sed_conjoinat(!orient, s.end, fixed, endfree ? 1 : 0, groupcheck, redraw) != 0) return -1;
  return 0;
}

int sed_conjoinat(int orient, int fixed, int point, int mode, int groupcheck, SedRedrawFn redraw) {
  SedNode *node = sed_conlinefind(orient, fixed);
  SedConLine *l = sed_lineof(node);
  int k = l ? sed_segat(l, point) : -1;
  if (k < 0 || k + 1 >= l->count || l->segs[k].end != point || l->segs[k + 1].start != point)
    return 0;
  const SedConSeg &a = l->segs[k], &b = l->segs[k + 1];
  bool join =
      mode == 2 ||
      (mode == 1 && (!groupcheck || (a.flags & SED_SEG_GROUP) == (b.flags & SED_SEG_GROUP)) &&
       !(a.eflags & SED_PT_PIN) && !(b.sflags & SED_PT_PIN));
  if (join) return sed_conlinecut(node, k, 1, redraw);
  if (redraw) {
    redraw(node, 1);
    redraw(node, 2);
  }
  return 0;
}

int sed_setsegbus(SedNode *node, int seg, int bus, SedRedrawFn redraw) {
  int net = sed_lineof(node) ? sed_segnet(node, seg) : -1;
  if (net < 0) return 0;
  for (SedNode *n = sed_fig.head, *next = nullptr; n; n = next) {
    next = n->next;
    SedConLine *l = sed_lineof(n);
    int *nets = l ? sed_nodenets(n) : nullptr;
    if (!nets || n->netcount < l->count) continue;
    bool on = false;
    for (int i = 0; i < l->count && !on; i++) on = nets[i] == net;
    if (!on) continue;
    SedConLine *rec = copyline(l, 0);
    if (!rec) return -1;
    for (int i = 0; i < l->count; i++)
      if (nets[i] == net) rec->segs[i].bus = static_cast<unsigned char>(bus);
    if (!replace(n, rec, bus != 0, redraw)) return -1;
  }
  return 0;
}

int sed_copybustapsfrom(SedNode *newnode, int srcline, int srcseg, int start, int end,
                        SedTapFn tapfn) {
  if (!sed_lineof(newnode)) return 0;
  return copytaps(newnode->object, srcline, srcseg, start, end, tapfn);
}

SedNode *sed_conlineversion(SedNode *old) {
  auto *l = static_cast<SedConLine *>(sed_objrec(old->object, SED_OBJ_CONLINE));
  auto *rec = static_cast<SedConLine *>(sed_recdup(l, l->count, SED_LINEHEAD, SED_LINEITEM));
  if (!rec) return nullptr;
  for (int i = 0; i < rec->count; i++) rec->segs[i].rule = -1;
  if (sed_copysegrules(rec, l) != 0) {
    for (int i = 0; i < rec->count; i++)
      if (rec->segs[i].rule >= 0) rul_detach(SED_ROBJ_SEG, rec->segs[i].rule);
    utl_free(rec);
    return nullptr;
  }
  int index = sed_objnew(rec, SED_OBJ_CONLINE);
  if (index < 0) {
    for (int i = 0; i < rec->count; i++)
      if (rec->segs[i].rule >= 0) rul_detach(SED_ROBJ_SEG, rec->segs[i].rule);
    utl_free(rec);
    return nullptr;
  }
  // The object's one reference is the new node's.
  SedNode *node = sed_nodenew(old, index);
  if (node && sed_copybustaps(node, old, -1, 0, 0, nullptr) != 0) {
    sed_noderetire(node);
    node = nullptr;
  }
  if (!node) {
    sed_obj(index)->refcount = 0;
    sed_objgc();
    return nullptr;
  }
  node->flags = old->flags;
  return node;
}

int sed_copybustaps(SedNode *newnode, SedNode *oldnode, int srcseg, int start, int end,
                    SedTapFn tapfn) {
  if (!oldnode || oldnode->object < 0) return 0;
  return sed_copybustapsfrom(newnode, oldnode->object, srcseg, start, end, tapfn);
}
