// Command start and cancel.
#include "sed_abort.h"

#include "sed_draw.h"
#include "sed_elem.h"
#include "sed_netupd.h"
#include "sed_st.h"
#include "sed_table.h"
#include "sed_undoring.h"
#include "vis_iact.h"
#include "vis_svc.h"

namespace {

int g_startmodified = 0;

bool visibleat(const SedNode *n, int g) { return n->first <= g && g < n->end; }

// Draws in mode every node of the master chain visible at generation now but not at was, inside
// one drawing path group.
void drawdiff(int now, int was, int mode) {
  vis_pathopen();
  for (SedNode *n = sed_fig.master; n; n = n->mnext)
    if (visibleat(n, now) && !visibleat(n, was)) sed_drawnode(n, mode);
  vis_pathclose();
}

}  // namespace

int &sed_cmdstartmodified() { return g_startmodified; }

void sed_cmdbegin() {
  g_startmodified = sed_elem.modified;
  sed_undocommit();
}

int sed_abortcmd() {
  sed_st().cancelled = 1;
  const int cur = sed_fig.cur;
  drawdiff(cur, cur - 1, 1);
  int rc = sed_netupdate();
  if (rc < 0) return rc;
  sed_undostep();
  drawdiff(sed_fig.cur, cur, 2);
  rc = sed_netupdate();
  sed_drawgrid();
  sed_elem.modified = g_startmodified;
  sed_undocommit();
  vis_clriactqueue();
  return rc < 0 ? rc : 0;
}
