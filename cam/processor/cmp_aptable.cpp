// cam's aperture table in memory: reset, load from and save into the aperture library.
#include "cmp_aptable.h"

#include <cstdio>
#include <cstring>

#include "cmp_params.h"
#include "cmp_shell.h"
#include "ddb.h"
#include "utl_path.h"
#include "utl_text.h"
#include "vis_dberr.h"
#include "vis_msgline.h"
#include "vis_prompt.h"

namespace {

CmpAperture g_table[CMP_APTMAX];
char g_name[CMP_TABNAMEMAX + 1] = "";
// Set once the table has been cleared for the first time; from then on init leaves the entries
// alone.
bool g_init = false;

void init() {
  if (!g_init) cmp_aptclear(g_table);
  g_init = true;
}

}  // namespace

CmpAperture *cmp_apttable() {
  init();
  return g_table;
}

char *cmp_aptname() { return g_name; }

void cmp_aptreset() {
  // Sets the flag as well; otherwise the first cmp_apttable after a load would clear the entries
  // just loaded.
  init();
  cmp_aptclear(g_table);
  cmp_par().lengths.clear();
}

int cmp_aptload(int silent, const char *name) {
  char alt[CMP_FILEMAX + 1], elem[CMP_TABNAMEMAX + 1];
  utl_altconfpath(alt, UTL_DATA_CAMLIB.file, CMP_FILEMAX);
  utl_copyname(elem, name ? name : "");
  // The fetch goes into a separate table, so a failed load leaves g_table and g_name as they were.
  static CmpAperture scratch[CMP_APTMAX];
  int count = 0, fromlib = 0;
  int r = cmp_aptfetch(cmp_camdat(), alt, elem, scratch, &count, &fromlib);
  // For "standard" this outcome counts as success, without a message, and the table in memory
  // stays unchanged.
  if (r == -3 && fromlib && std::strcmp(elem, "standard") == 0) return 0;
  if (r == -2) {
    char text[200];
    std::snprintf(text, sizeof text, cmp_msg(CMP_M_APTOVER), count, CMP_APTMAX);
    vis_errmsg(text);
    return -1;
  }
  if (r < 0) return vis_ddberrmsg(), -1;
  // The reset must precede the copy, since it clears g_table; it also empties the lengths list.
  cmp_aptreset();
  std::memcpy(g_table, scratch, sizeof g_table);
  std::snprintf(g_name, sizeof g_name, "%s", elem);
  if (!silent) {
    char text[200];
    std::snprintf(text, sizeof text, cmp_msg(CMP_M_APTLOADED), g_name);
    vis_statmsg(text);
  }
  return 0;
}

int cmp_aptsave(const char *name) {
  char elem[CMP_TABNAMEMAX + 1];
  utl_copyname(elem, name ? name : "");
  // Going through cmp_apttable ensures that a save before any other use stores a cleared table.
  if (cmp_aptstore(cmp_camdat(), elem, cmp_apttable()) != 0) return vis_ddberrmsg(), -1;
  char text[200];
  std::snprintf(text, sizeof text, cmp_msg(CMP_M_APTSAVED), elem);
  vis_statmsg(text);
  return 0;
}
