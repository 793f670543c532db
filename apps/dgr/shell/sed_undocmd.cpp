// The undo and redo commands (9003, 9004): one step through the figure list's generations with
// the step names of the name ring, the net update that follows, the group shown when the step
// brought group members back, and the status message with the level c and the depth n.
//
// Ring rule: slot L names the step from level L to L + 1, so an undo from level c + 1 is named
// by slot c and the next undo by slot c - 1; a redo from level c by slot c and the next redo by
// slot c + 1 (while c + 1 is below the depth).
#include <cstdio>
#include <cstring>
#include <string>

#include "led_msg.h"
#include "sed_cmd.h"
#include "sed_draw.h"
#include "sed_elem.h"
#include "sed_shmsg.h"
#include "sed_state.h"
#include "sed_table.h"
#include "sed_undoring.h"
#include "vis_msgline.h"
#include "vis_open.h"
#include "vis_prompt.h"

namespace {

constexpr int kGroupMask = 2;  // the highlight mask's group flag

std::string slotname(int level) { return level >= 0 ? sed_undoslot(level) : ""; }

// Step 3's tail: net update, the group shown, a full redraw. 0, or the update's negative result.
int afterstep() {
  int r = sed_shellops().netupdate ? sed_shellops().netupdate() : 0;
  if (r < 0) return r;
  if (!(sed_view().hlmask & kGroupMask)) {
    for (SedNode *n = sed_fig.head; n; n = n->next) {
      if (n->flags & SED_NODE_GROUP) {
        sed_view().hlmask = kGroupMask;
        break;
      }
    }
  }
  vis_open.redrawreq = 1;
  sed_redraw();
  vis_open.redrawreq = 0;
  sed_syncdisplay();
  return 0;
}

bool sameheader(const SedHeader &a, const SedHeader &b) {
  return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 && a.ox == b.ox &&
         a.oy == b.oy && a.blockkind == b.blockkind && std::strcmp(a.blockname, b.blockname) == 0 &&
         a.macromode == b.macromode && a.rulesets[0] == b.rulesets[0] &&
         a.rulesets[1] == b.rulesets[1];
}

// Whether the step just taken (undo or redo) brought another state into view: a node shown or
// hidden, or another element header. A step into a level holding what the element held (beyond
// the steps made since the load) changes nothing, and leaves the changed flag as it was.
bool stepchanged() {
  for (const SedNode *n = sed_fig.master; n; n = n->mnext)
    if (sed_nodewasvisible(n) != sed_nodevisible(n)) return true;
  const SedElem &e = sed_elem;
  return e.levels && !sameheader(e.levels[e.undopos], e.levels[e.undoprev]);
}

// The status message: named with a next name, named, unnamed with a next name, unnamed (the four
// forms from first).
void stepmsg(int first, const std::string &done, const std::string &next, int c, int n) {
  char text[SED_MSGTEXTMAX];
  if (!done.empty() && !next.empty())
    std::snprintf(text, sizeof text, sed_shmsg(first), done.c_str(), c, n, next.c_str());
  else if (!done.empty())
    std::snprintf(text, sizeof text, sed_shmsg(first + 1), done.c_str(), c, n);
  else if (!next.empty())
    std::snprintf(text, sizeof text, sed_shmsg(first + 2), c, n, next.c_str());
  else
    std::snprintf(text, sizeof text, sed_shmsg(first + 3), c, n);
  vis_statmsg(text);
}

}  // namespace

int sed_undo() {
  if (sed_elem.cls < 0) return sed_syncdisplay(), led_msgbadlevel();
  const int cur = sed_fig.cur;
  if (cur <= 0) {
    vis_errmsg(sed_shmsg(SED_SH_NOUNDO));
    if (cur == 0) sed_undotakename(0);
    return 0;
  }
  std::string done = slotname(cur - 1);
  const int modified = sed_elem.modified;
  sed_undostep();
  const bool changed = stepchanged();
  if (int r = afterstep()) return r;
  if (!changed) sed_elem.modified = modified, sed_syncdisplay();
  const int c = sed_fig.cur;
  stepmsg(SED_SH_UNDONN, done, slotname(c - 1), c, sed_fig.n);
  return 0;
}

int sed_redo() {
  if (sed_elem.cls < 0) return sed_syncdisplay(), led_msgbadlevel();
  const int cur = sed_fig.cur, n = sed_fig.n;
  if (cur >= n) {
    vis_errmsg(sed_shmsg(SED_SH_NOREDO));
    if (cur == n) sed_undotakename(n);
    return 0;
  }
  std::string done = slotname(cur);
  const int modified = sed_elem.modified;
  sed_redostep();
  const bool changed = stepchanged();
  if (int r = afterstep()) return r;
  if (!changed) sed_elem.modified = modified, sed_syncdisplay();
  const int c = sed_fig.cur;
  stepmsg(SED_SH_REDONN, done, c < n ? slotname(c) : std::string(), c, n);
  return 0;
}
