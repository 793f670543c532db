// Connection lines: finding lines and segments, points, nets and overlaps, and the count of a
// chain's connection points.
#include <algorithm>
#include <vector>

#include "sed_conint.h"
#include "sed_table.h"
#include "sed_walkint.h"

// Answers which connection segment or net lies at a point and what a new stretch would overlap.
// Point queries take two steps: sed_conlinefind gets the node for an orientation and fixed
// coordinate, from the line index or by walking the live chain, and sed_segat searches that line's
// segments, which must be sorted by start. Nets hang on the node, parallel to the segments, so
// sed_segnet needs both node and segment number. sed_conpointsin works apart from this and
// recurses through object chains.
SedConLine *sed_lineof(const SedNode *node) {
  return node ? static_cast<SedConLine *>(sed_objrec(node->object, SED_OBJ_CONLINE)) : nullptr;
}

int sed_segat(const SedConLine *line, int point) {
  int lo = 0, hi = line->count - 1, k = -1;
  while (lo <= hi) {
    int mid = lo + (hi - lo) / 2;
    if (line->segs[mid].start <= point) {
      k = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  if (k < 0) return -1;
  // With segments 0-10 and 10-20, point 10 leaves k at 1 and segment 0 is returned. Callers rely
  // on getting the earlier one and look only at k + 1 for the second.
  if (k > 0 && line->segs[k - 1].end >= point) return k - 1;
  return line->segs[k].end >= point ? k : -1;
}

int sed_segnet(SedNode *node, int seg) {
  int *nets = sed_nodenets(node);
  return nets && seg >= 0 && seg < node->netcount ? nets[seg] : -1;
}

int sed_conlineplain = 0;

SedNode *sed_conlinefind(int orient, int fixed) {
  // the index answers when it knows no line or exactly one of the key; else the last of the
  // chain's lines of the key is searched from the tail
  SedNode *one = nullptr;
  // A count of -1 (plain mode or unusable index) goes on to the chain walk, as does a count above
  // 1: the index holds lines of one key in linking order, so its first entry need not be the one
  // nearest the tail.
  const int count = sed_conlineplain ? -1 : sed_linecandidates(orient, fixed, &one);
  if (count == 0) return nullptr;
  if (count == 1) {
    SedConLine *l = sed_lineof(one);
    if (l && (l->orient != 0) == (orient != 0) && l->fixed == fixed) return one;
  }
  for (SedNode *n = sed_fig.tail; n; n = n->prev) {
    SedConLine *l = sed_lineof(n);
    if (l && (l->orient != 0) == (orient != 0) && l->fixed == fixed) return n;
  }
  return nullptr;
}

int sed_consegends(const SedNode *node, int seg, int *x1, int *y1, int *x2, int *y2) {
  SedConLine *l = sed_lineof(node);
  if (!l || seg < 0 || seg >= l->count) return -1;
  // A nonzero orient means vertical: fixed 30 with segment 10-50 gives (30,10) to (30,50). On
  // failure the four outputs stay untouched.
  const SedConSeg &s = l->segs[seg];
  *x1 = l->orient ? l->fixed : s.start;
  *y1 = l->orient ? s.start : l->fixed;
  *x2 = l->orient ? l->fixed : s.end;
  *y2 = l->orient ? s.end : l->fixed;
  return 0;
}

int sed_conpointsin(int index, int nested, int selector, int pinopen, int levels) {
  int count = 0;
  // The step limit ends a next chain that loops back on itself; levels does the same for nesting.
  for (int i = index, steps = 0; i >= 0 && steps <= sed_objcount(); steps++) {
    SedObject *o = sed_obj(i);
    if (!o) break;
    i = o->next;
    if (!o->data) continue;
    switch (o->kind) {
      case SED_OBJ_MACRO:
        // pinopen is passed by value, so it covers the rest of this chain and what that nests, but
        // not the caller's chain. Two placements of one marker therefore still count as two
        // points.
        if (static_cast<SedMacro *>(o->data)->cls == SED_CLASS_MARKER && !pinopen) {
          count++;
          pinopen = 1;  // the rest of the chain is the marker's contents
        }
        break;
      case SED_OBJ_PLACE:
      case SED_OBJ_NAMEDPLACE: {
        bool place = o->kind == SED_OBJ_PLACE;
        int match = place ? static_cast<SedPlace *>(o->data)->selmatch
                          : static_cast<SedNamedPlace *>(o->data)->selmatch;
        int sel = place ? static_cast<SedPlace *>(o->data)->selector
                        : static_cast<SedNamedPlace *>(o->data)->selector;
        // Inside a macro a placement counts only if its selmatch equals the selector handed down
        // by the enclosing object; at the top level it counts regardless.
        if ((!nested || match == selector) && levels > 0)
          count += sed_conpointsin(o->first, 1, sel, pinopen, levels - 1);
        break;
      }
      case SED_OBJ_CONLINE:
        count += static_cast<SedConLine *>(o->data)->count;
        if (o->first >= 0 && levels > 0)
          count += sed_conpointsin(o->first, 1, 0, pinopen, levels - 1);
        break;
      case SED_OBJ_BUSTAP:
        if (levels > 0)
          count += sed_conpointsin(o->first, 1, static_cast<SedBusTap *>(o->data)->selector,
                                   pinopen, levels - 1);
        break;
      default: break;
    }
  }
  return count;
}

int sed_conpointcount(int index) { return sed_conpointsin(index, 0, 0, 0, SED_MAXDEPTH); }

int sed_conendat(int orient, int fixed, int point) {
  SedConLine *l = sed_lineof(sed_conlinefind(orient, fixed));
  if (!l) return 0;
  int k = sed_segat(l, point);
  if (k < 0) return 0;
  // Testing one segment is enough: at a point shared by two, sed_segat gives the earlier, whose
  // end is that point.
  return l->segs[k].start == point || l->segs[k].end == point ? 1 : 0;
}

int sed_conatpoint(int x, int y, int countmarked, SedNode **node, int *seg) {
  int count = 0, foundseg = -1;
  SedNode *found = nullptr;
  const int lines[2][3] = {{1, x, y}, {0, y, x}};  // orientation, fixed coordinate, point
  for (const auto &ln : lines) {
    SedNode *n = sed_conlinefind(ln[0], ln[1]);
    SedConLine *l = sed_lineof(n);
    int k = l ? sed_segat(l, ln[2]) : -1;
    if (k < 0) continue;
    int first = -1;
    // At most two segments of one line can meet at the point, so k and k + 1 are tried, the second
    // only if it starts exactly there.
    for (int c = k; c <= k + 1 && c < l->count; c++) {
      if (c > k && l->segs[c].start != ln[2]) break;
      if (countmarked || !(l->segs[c].flags & SED_SEG_GROUP)) {
        count++;
        if (first < 0) first = c;
      }
    }
    if (first >= 0) found = n, foundseg = first;
  }
  // With countmarked set, a node is given only for a single hit. Without it, several hits also
  // give one: the horizontal line's if it has any, as it is tried last.
  bool give = count == 1 || (count > 1 && !countmarked);
  if (node) *node = give ? found : nullptr;
  if (seg) *seg = give ? foundseg : -1;
  return count;
}

int sed_consegat(int x, int y, int orient, SedNode **node, int *seg) {
  SedNode *n = sed_conlinefind(orient, orient ? x : y);
  SedConLine *l = sed_lineof(n);
  int p = orient ? y : x;
  int k = l ? sed_segat(l, p) : -1;
  if (k < 0) return 0;
  if (node) *node = n;
  if (seg) *seg = k;
  // 2 means that a second segment starts at the point; seg then holds the earlier one.
  return k + 1 < l->count && l->segs[k + 1].start == p ? 2 : 1;
}

int sed_connetat(int x, int y) {
  const int lines[2][3] = {{1, x, y}, {0, y, x}};
  for (const auto &ln : lines) {
    SedNode *n = sed_conlinefind(ln[0], ln[1]);
    SedConLine *l = sed_lineof(n);
    int k = l ? sed_segat(l, ln[2]) : -1;
    // The first line with a segment here decides, vertical before horizontal, even if its net
    // entry is -1.
    if (k >= 0) return sed_segnet(n, k);
  }
  return -1;
}

// Whether a net is one of the two given ones (each only when 0 or more).
static bool ownnet(int net, int net1, int net2) {
  // A segment without a net (-1) matches neither, so it counts as foreign even when both given
  // nets are -1.
  return (net1 >= 0 && net == net1) || (net2 >= 0 && net == net2);
}

int sed_conoverlap(int x1, int y1, int x2, int y2, int net1, int net2, double *cost) {
  if (x1 != x2 && y1 != y2) return 0;
  int orient = x1 == x2 ? 1 : 0, fixed = orient ? x1 : y1;
  int lo = orient ? std::min(y1, y2) : std::min(x1, x2);
  int hi = orient ? std::max(y1, y2) : std::max(x1, x2);
  int count = 0;
  // A line's segments are sorted and never overlap, so their ends are sorted too: the indexed
  // path starts at the first segment ending at lo or later (the plain path at the first).
  auto firstfrom = [](const SedConLine *l, int point) {
    if (sed_conlineplain) return 0;
    int a = 0, b = l->count;
    while (a < b) {
      int mid = a + (b - a) / 2;
      if (l->segs[mid].end < point)
        a = mid + 1;
      else
        b = mid;
    }
    return a;
  };
  SedNode *n = sed_conlinefind(orient, fixed);
  if (SedConLine *l = sed_lineof(n)) {
    for (int i = firstfrom(l, lo); i < l->count; i++) {
      const SedConSeg &s = l->segs[i];
      if (s.start > hi && !sed_conlineplain) break;
      // Touching counts as overlap: for a candidate 0-100, a foreign segment 100-150 adds one. An
      // own segment 80-150 instead lowers the cost by the shared length, 20.
      if (s.start > hi || s.end < lo) continue;
      if (!ownnet(sed_segnet(n, i), net1, net2))
        count++;
      else if (cost)
        *cost -= std::max(0, std::min(s.end, hi) - std::max(s.start, lo));
    }
  }
  // the perpendicular lines crossing [lo, hi]: from the line index, else every line of the chain;
  // on each the segments with an end at the candidate's line
  auto ends = [&](SedNode *p) {
    SedConLine *l = sed_lineof(p);
    if (!l || (l->orient != 0) == (orient != 0) || l->fixed < lo || l->fixed > hi) return;
    for (int i = firstfrom(l, fixed); i < l->count; i++) {
      const SedConSeg &s = l->segs[i];
      if (s.start > fixed && !sed_conlineplain) break;
      // Only segments ending or starting on the candidate count; one that passes straight across,
      // such as 0-20 at fixed 10, does not.
      if ((s.start == fixed || s.end == fixed) && !ownnet(sed_segnet(p, i), net1, net2)) count++;
    }
  };
  static thread_local std::vector<SedNode *> crossing;
  crossing.clear();
  // A failed search may leave part of the lines in crossing; the full chain walk then ignores
  // them.
  if (!sed_conlineplain && sed_linesbetween(orient ? 0 : 1, lo, hi, &crossing) == 0) {
    for (SedNode *p : crossing) ends(p);
  } else {
    for (SedNode *p = sed_fig.tail; p; p = p->prev) ends(p);
  }
  return count;
}
