// Schematic colour table: entries, the class 502 element and its file choice.
#include "sed_colors.h"

#include <cstring>

#include "ddb.h"
#include "ddb_copy.h"
#include "ddb_guard.h"
#include "ldm_text.h"
#include "sed_state.h"
#include "utl_path.h"
#include "utl_text.h"

namespace {

// Holds the process-wide colour table of the schematic display and moves it to and from its
// database element. A load chooses the file, opens the element, lets sed_readcoltab fill the
// entries in place and takes over the names only after everything has succeeded. A save writes the
// same tokens as one block. All functions work on the single table g_col, and a load or a change
// through the set hook also marks the zoom event pending.
constexpr int kPathLen = 400;
constexpr char kStandard[] = "standard";
constexpr int kDefaults[SED_NCOLORS] = {3, 6, 2, 4, 1, 1, 9, 8, 7, 7, 15, 5, 0, 0, 9, 9};

enum { kTagEnd = 0, kTagCodes = 1 };

SedColors g_col;

}  // namespace

SedColors &sed_colors() { return g_col; }

// With lastname empty, sed_reloadcolors does nothing until a load has succeeded.
void sed_colordefaults() {
  std::memcpy(g_col.entry, kDefaults, sizeof kDefaults);
  g_col.curname[0] = g_col.lastname[0] = 0;
}

int sed_getcolor(int entry) {
  if (entry < 0 || entry >= SED_NCOLORS) return 0;
  return g_col.entry[entry];
}

int sed_setcolor(int entry, int code) {
  if (entry < 0 || entry >= SED_NCOLORS) return -1;
  // Limits rather than rejects the code: 20 is stored as 15, -3 as 0.
  g_col.entry[entry] = code < 0 ? 0 : code > 15 ? 15 : code;
  return 0;
}

int sed_colorhookget(int entry) { return sed_getcolor(entry); }

int sed_colorhookset(int entry, int code) {
  // Marked before the range check, so a rejected entry sets it as well.
  sed_view().zoompending = 1;
  return sed_setcolor(entry, code);
}

void sed_setcoltabname(const char *name) { utl_copyname(g_col.curname, name ? name : ""); }

int sed_readcoltab(int h) {
  for (;;) {
    int tag, n;
    if (ddb_readint(h, &tag) != 0) return -1;
    if (tag == kTagEnd) return 0;
    if (tag != kTagCodes) return ddb_damaged(h);
    if (ddb_readint(h, &n) != 0) return -1;
    if (n < 0) return ddb_damaged(h);
    for (int i = 0; i < n; i++) {
      int v;
      // Codes beyond the table are still read, which keeps the stream positioned at the next tag.
      if (ddb_readint(h, &v) != 0) return -1;
      if (i < SED_NCOLORS) g_col.entry[i] = v;
    }
    if (n == SED_NCOLORS - 1) g_col.entry[SED_NCOLORS - 1] = g_col.entry[SED_NCOLORS - 2];
  }
}

int sed_dgrdat(char *out, int size) { return utl_finddatafile(out, size - 1, UTL_DATA_DGRLIB); }

int sed_loadcolors(const char *name) {
  char tab[SED_COLTABNAME + 2];  // with a leading "!" or "?"
  utl_strncpy(tab, name && name[0] ? name : kStandard, sizeof tab - 1);
  if (!name || !name[0]) ldm_loadfont(kStandard);  // a missing font is reported elsewhere
  char place[kPathLen + 1];
  if (sed_dgrdat(place, sizeof place) != 0) return ddb_seterror(DDB_ERR_NOMEM);
  char alt[kPathLen + 1];
  utl_altconfpath(alt, "dgr.dat", kPathLen);
  char chosen[kPathLen + 1];
  // ddb_elemfile strips the prefix from tab.
  ddb_elemfile(place, alt, DDB_CLASS_DGRCOLORS, tab, sed_view().libfirst, chosen, sizeof chosen);
  DdbFileGuard f;
  f.h = ddb_open(chosen, 0);
  if (f.h < 0) return -1;
  if (ddb_elemopen(f.h, DDB_CLASS_DGRCOLORS, tab) != 0) {
    // The prefix is already gone from tab, so "!standard" compares equal here too. This return
    // leaves both names as they were.
    bool standard = ddb_error.code == DDB_ERR_NOTFOUND && std::strcmp(tab, kStandard) == 0 &&
                    std::strcmp(chosen, place) == 0;
    return standard ? 0 : -1;
  }
  f.elem = true;
  if (sed_readcoltab(f.h) != 0) return -1;
  if (f.finish() != 0) return -1;
  utl_copyname(g_col.curname, tab);
  utl_copyname(g_col.lastname, tab);
  sed_view().zoompending = 1;
  return 0;
}

int sed_savecolors(const char *name) {
  char path[kPathLen + 1];
  if (sed_dgrdat(path, sizeof path) != 0) return ddb_seterror(DDB_ERR_NOMEM);
  char tab[SED_COLTABNAME + 1];
  utl_copyname(tab, name ? name : "");
  DdbFileGuard f;
  f.h = ddb_open(path, 1);
  if (f.h < 0) return -1;
  if (ddb_elemcreate(f.h, DDB_CLASS_DGRCOLORS, tab, 1) != 0) return -1;
  if (ddb_writeint(f.h, kTagCodes) != 0 || ddb_writeint(f.h, SED_NCOLORS) != 0) return -1;
  for (int i = 0; i < SED_NCOLORS; i++)
    if (ddb_writeint(f.h, g_col.entry[i]) != 0) return -1;
  if (ddb_writeint(f.h, kTagEnd) != 0) return -1;
  // Set only after the end tag is written, so a failed write returns with the flag still false.
  f.elem = true;
  return f.finish();
}

int sed_reloadcolors() {
  // The names differ after sed_setcoltabname: with "b" current and "a" loaded last, "a" is loaded
  // again.
  if (!g_col.lastname[0] || std::strcmp(g_col.lastname, g_col.curname) == 0) return 0;
  char name[SED_COLTABNAME + 1];
  utl_copyname(name, g_col.lastname);
  return sed_loadcolors(name);
}

namespace {
// Fills the table during static initialisation, so the built-in entries are there before main
// runs.
struct Init {
  Init() { sed_colordefaults(); }
} g_init;
}  // namespace
