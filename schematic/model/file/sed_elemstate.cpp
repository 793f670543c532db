// Clearing, closing and resetting the loaded element; the element header's undo history.
#include "ldm_rule.h"
#include "ldm_text.h"
#include "rul_rules.h"
#include "sed_attr.h"
#include "sed_elem.h"
#include "sed_elemio.h"
#include "sed_fileint.h"
#include "sed_names.h"
#include "sed_net.h"
#include "sed_setup.h"
#include "sed_table.h"
#include "sed_walk.h"
#include "utl_text.h"

// Empties the model and gives it a new undo history, and copies the element header between the
// live record and its undo levels. sed_undoinit has to follow sed_modelreset, which frees the
// level array and replaces sed_elem, and the attribute callback is set last for the same reason.
// Closing and resetting build on this.
void sed_clearelem() {
  if (rul_reset() != 0) ldm_saverulerr();
  sed_netclear();
  sed_macrocachereset();
  sed_modelreset();
  sed_undoinit();
  sed_elem.attrcb = sed_attrvalcb;
}

void sed_beginelem(int cls, const char *name, const char *file) {
  sed_clearelem();
  sed_elem.cls = cls;
  utl_copyname(sed_elem.name, name);
  utl_copytext(sed_elem.file, file);
  utl_copyname(sed_elem.pagespec, name);
}

void sed_closeelem() {
  sed_clearelem();
  sed_elemstatereset();
  sed_undoreset();
  sed_freenetrefs();
  sed_freesheets();
}

int sed_resetelem() {
  sed_closeelem();
  sed_walkreset();
  return ldm_loadfont("standard");
}

void sed_undosavehdr() {
  if (sed_elem.levels) sed_elem.levels[sed_elem.undopos] = sed_elem.hdr;
  sed_elem.netrebuild = 1;
}

void sed_undocopyhdr(int from, int to) {
  // The level array has sed_fig.n + 1 entries, so sed_fig.n itself is a valid level; other indexes
  // leave the history unchanged.
  if (!sed_elem.levels || from < 0 || to < 0 || from > sed_fig.n || to > sed_fig.n) return;
  sed_elem.levels[to] = sed_elem.levels[from];
}
