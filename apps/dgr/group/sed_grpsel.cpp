// Group marks of single elements and connection runs, the group size and the report line.
#include <set>
#include <tuple>

#include "sed_con.h"
#include "sed_draw.h"
#include "sed_group.h"
#include "sed_pick.h"
#include "sed_table.h"
#include "vis_prompt.h"

namespace {

// Sums up the changes of one command: -1 nothing changed yet, 2 only marked, 0 only unmarked, -2
// both. Marking and then unmarking goes from -1 to 2 to -2, and -2 is never left again.
void track(int *t, bool now) {
  if (!t) return;
  const int v = now ? 2 : 0;
  if (*t == -1)
    *t = v;
  else if (*t != v)
    *t = -2;
}

SedConLine *lineof(const SedNode *node) {
  return node ? static_cast<SedConLine *>(sed_objrec(node->object, SED_OBJ_CONLINE)) : nullptr;
}

}  // namespace

// Mode 1 marks, 2 toggles, anything else unmarks. Returns 1 only for a real change, so that
// callers can add up the results; an invalid segment gives 0.
int sed_grpsegmark(int seg, int mode, SedConLine *line, SedNode *node, int *tr) {
  if (!line || !node || seg < 0 || seg >= line->count) return 0;
  SedConSeg &s = line->segs[seg];
  const bool was = s.flags & SED_SEG_GROUP;
  const bool now = mode == 2 ? !was : mode == 1;
  if (now == was) return 0;
  if (now)
    s.flags |= SED_SEG_GROUP;
  else
    s.flags &= static_cast<unsigned char>(~SED_SEG_GROUP);
  bool any = false;
  // The node is marked exactly when at least one of its segments is. Unmarking one of two marked
  // segments therefore leaves the node in the group.
  for (int i = 0; i < line->count && !any; ++i) any = line->segs[i].flags & SED_SEG_GROUP;
  if (any)
    node->flags |= SED_NODE_GROUP;
  else
    node->flags &= static_cast<unsigned char>(~SED_NODE_GROUP);
  if (!now) sed_drawnode(node, 2);
  track(tr, now);
  return 1;
}

// Uses the same modes and result as sed_grpsegmark but changes only the node flag; segment marks
// of a connection line are not touched here.
int sed_grpnodemark(SedNode *node, int mode, int *tr) {
  const bool was = node->flags & SED_NODE_GROUP;
  const bool now = mode == 2 ? !was : mode == 1;
  if (now == was) return 0;
  if (now) {
    node->flags |= SED_NODE_GROUP;
  } else {
    node->flags &= static_cast<unsigned char>(~SED_NODE_GROUP);
    sed_drawnode(node, 2);
  }
  track(tr, now);
  return 1;
}

// Walks outward from both ends of the segment, around corners, and marks what it passes. The
// starting segment itself is not marked, and the result counts only segments whose mark changed.
int sed_grprun(SedNode *node, int seg, int orient, int mode, int *tr) {
  int ends[2][2];
  if (!lineof(node) ||
      sed_consegends(node, seg, &ends[0][0], &ends[0][1], &ends[1][0], &ends[1][1]) != 0)
    return 0;
  // One visited set for both ends: (orientation, fixed coordinate, start) of each segment.
  std::set<std::tuple<int, int, int>> seen;
  const SedConLine *first = lineof(node);
  // The starting segment counts as visited, so a closed ring ends there instead of running on.
  seen.emplace(first->orient, first->fixed, first->segs[seg].start);
  int count = 0;
  for (const auto &e : ends) {
    int x = e[0], y = e[1], cur = orient;
    for (;;) {
      SedNode *n = nullptr;
      int k = -1;
      // The walk goes on only if both lookups return 1. The second one leaves the segment of the
      // other orientation in n and k, which is where the walk turns.
      if (sed_consegat(x, y, cur, &n, &k) != 1) break;
      if (sed_consegat(x, y, 1 - cur, &n, &k) != 1) break;
      SedConLine *l = lineof(n);
      if (!l) break;
      const SedConSeg &g = l->segs[k];
      // Orientation 1 runs along y at a fixed x, orientation 0 along x at a fixed y.
      const int p = l->orient ? y : x;
      const bool atstart = g.start == p;
      if (!atstart && g.end != p) break;                        // the middle of a crossing segment
      if ((atstart ? g.sflags : g.eflags) & SED_PT_PIN) break;  // a locked end
      if (!seen.emplace(l->orient, l->fixed, g.start).second) break;  // walked already
      // The walk continues at the opposite end: a segment from 10 to 40 entered at 10 leads on to
      // 40.
      const int far = atstart ? g.end : g.start;
      count += sed_grpsegmark(k, mode, l, n, tr);
      if (l->orient)
        y = far;
      else
        x = far;
      cur = l->orient;
    }
  }
  return count;
}

// A connection line counts by its marked segments, any other node as one: a line with three marked
// segments adds 3.
int sed_grpsize() {
  int n = 0;
  for (SedNode *node = sed_fig.head; node; node = node->next) {
    if (const SedConLine *l = lineof(node)) {
      for (int i = 0; i < l->count; ++i) n += (l->segs[i].flags & SED_SEG_GROUP) != 0;
    } else if (node->flags & SED_NODE_GROUP) {
      ++n;
    }
  }
  return n;
}

// Names the element when exactly one was changed; otherwise, or when its kind has no text here, it
// reports the counts.
void sed_grpreport(SedNode *last, int seg, int mode, int count) {
  const int size = sed_grpsize();
  if (count == 1 && last) {
    const bool on = last->flags & SED_NODE_GROUP;
    const char *verb = on ? "hinzuselektiert" : "deselektiert";
    if (auto *p = static_cast<SedNamedPlace *>(sed_objrec(last->object, SED_OBJ_NAMEDPLACE))) {
      auto *m = static_cast<SedMacro *>(sed_objrec(sed_objmacro(last->object), SED_OBJ_MACRO));
      if (m) {
        vis_statmsgf("'%s'/'%s' %s. Jetzt %d Elemente in Gruppe.", p->name, m->name, verb, size);
        return;
      }
    } else if (auto *g = static_cast<SedPoly *>(sed_objrec(last->object, SED_OBJ_POLY))) {
      vis_statmsgf("%s %s. Jetzt %d Elemente in Gruppe.", sed_polytypename(g->type), verb, size);
      return;
    } else if (auto *t = static_cast<SedText *>(sed_objrec(last->object, SED_OBJ_TEXT))) {
      vis_statmsgf("%stext '%s' %s. Jetzt %d Elemente in Gruppe.",
                   (t->mode & 1) ? "Kommentar" : "Standard", t->text, verb, size);
      return;
    } else if (const SedConLine *l = lineof(last)) {
      if (seg >= 0 && seg < l->count) {
        // The segment's own mark decides the wording, since the node stays marked while another of
        // its segments is.
        vis_statmsgf("Verbindung %s. Jetzt %d Elemente in Gruppe.",
                     (l->segs[seg].flags & SED_SEG_GROUP) ? "hinzuselektiert" : "deselektiert",
                     size);
        return;
      }
    }
    // For a single element a toggle has a known outcome, so the count text below can say whether
    // it was added or removed.
    mode = on ? 1 : 0;
  }
  if (mode == 2)
    vis_statmsgf("%d Elemente bearbeitet. Jetzt %d in Gruppe.", count, size);
  else if (mode == 1)
    vis_statmsgf("%d Elemente hinzuselektiert. Jetzt %d in Gruppe.", count, size);
  else
    vis_statmsgf("%d Elemente deselektiert. Jetzt %d in Gruppe.", count, size);
}
