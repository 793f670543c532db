// cam's aperture table in memory: reset, load from and save into the aperture library.
#include "cmp_aptable.h"

#include <cstdio>
#include <cstring>

#include "cmp_params.h"
#include "cmp_shell.h"
#include "ddb.h"
#include "led_state.h"
#include "lyt_textlist.h"
#include "utl_mem.h"
#include "utl_path.h"
#include "utl_text.h"
#include "vis_dberr.h"
#include "vis_msgline.h"
#include "vis_prompt.h"

namespace {

CmpAperture g_table[CMP_APTMAX];
char g_name[CMP_TABNAMEMAX + 1] = "";
bool g_init = false;

// Static storage starts zeroed, so cmp_aptclear has to run once before the entries are handed out.
// The flag keeps later calls from wiping a loaded table.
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

// The name stays, so after a reset alone cmp_aptname still gives the last table loaded.
void cmp_aptreset() {
  init();
  cmp_aptclear(g_table);
  cmp_par().lengths.clear();
}

int cmp_aptload(int silent, const char *name) {
  char alt[CMP_FILEMAX + 1], elem[CMP_TABNAMEMAX + 1];
  utl_altconfpath(alt, UTL_DATA_CAMLIB.file, CMP_FILEMAX);
  utl_copyname(elem, name ? name : "");
  static CmpAperture scratch[CMP_APTMAX];
  int count = 0, fromlib = 0;
  int r = cmp_aptfetch(cmp_camdat(), alt, elem, scratch, &count, &fromlib);
  if (r == -3 && fromlib && std::strcmp(elem, "standard") == 0) return 0;
  if (r == -2) {
    char text[200];
    std::snprintf(text, sizeof text, cmp_msg(CMP_M_APTOVER), count, CMP_APTMAX);
    vis_errmsg(text);
    return -1;
  }
  // The comma operator makes the result -1, whatever vis_ddberrmsg returns.
  if (r < 0) return vis_ddberrmsg(), -1;
  // No step from here on can fail, so table and name change together. The copy overwrites every
  // entry anyway; the reset is needed for the line widths of the previous table.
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

// Saving under another name leaves g_name alone: cmp_aptname keeps naming the table last loaded.
int cmp_aptsave(const char *name) {
  char elem[CMP_TABNAMEMAX + 1];
  utl_copyname(elem, name ? name : "");
  // Going through cmp_apttable instead of g_table makes sure a save before the first load writes
  // cleared entries.
  if (cmp_aptstore(cmp_camdat(), elem, cmp_apttable()) != 0) return vis_ddberrmsg(), -1;
  char text[200];
  std::snprintf(text, sizeof text, cmp_msg(CMP_M_APTSAVED), elem);
  vis_statmsg(text);
  return 0;
}

namespace {

int bydcode(const void *a, const void *b) {
  return cmp_aptcompare(*static_cast<const CmpAperture *>(a), *static_cast<const CmpAperture *>(b),
                        0, 1);
}
int bytype(const void *a, const void *b) {
  return cmp_aptcompare(*static_cast<const CmpAperture *>(a), *static_cast<const CmpAperture *>(b),
                        1, 1);
}
int bysize(const void *a, const void *b) {
  return cmp_aptcompare(*static_cast<const CmpAperture *>(a), *static_cast<const CmpAperture *>(b),
                        2, 1);
}

// Size of the listing dialog (dialog columns and rows): default and minimum.
constexpr double kTextW = 50, kTextH = 25, kTextMinW = 40, kTextMinH = 10;

}  // namespace

void cmp_aptsort(int order) {
  // Any order other than 1 or 2 sorts by D-code. The list dialog passes its action minus
  // kActDcode, so kActType (4) gives 4 - 3 = 1.
  UtlCompare cmp = order == 1 ? bytype : order == 2 ? bysize : bydcode;
  // The entries themselves move, so an index kept from before the sort may point to a different
  // aperture.
  utl_heapsort(cmp_apttable(), CMP_APTMAX, sizeof(CmpAperture), cmp);
}

int cmp_apttext() {
  std::string text = cmp_aptlisting(cmp_apttable(), cmp_msg(CMP_M_APTLISTHEAD));
  std::vector<std::string> lines;
  size_t at = 0;
  // Each newline ends a line and empty lines are kept: "a\n\nb\n" gives "a", "" and "b". Text
  // after the last newline would be dropped.
  for (size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
    lines.push_back(text.substr(at, nl - at));
  const LytTextDlg dlg{led_st().profile.dlgcontents,
                       cmp_msg(CMP_M_APTLISTTITLE),
                       kTextW,
                       kTextH,
                       kTextMinW,
                       kTextMinH,
                       1};
  return lyt_textdialog(dlg, {}, lines);
}
