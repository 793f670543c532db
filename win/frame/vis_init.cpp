// Start of the window library and its process-wide settings (see vis_init.h).
#include "vis_init.h"

#include <cstdio>
#include <cstring>

#include "ddb.h"
#include "la_msg.h"
#include "plq_window.h"
#include "vis_dberr.h"
#include "vis_dlg_int.h"
#include "vis_entry.h"
#include "vis_mainwin.h"
#include "vis_mbox.h"
#include "vis_namelist.h"
#include "vis_svc.h"

VisLibSettings vis_lib;

namespace {

// The library's texts: 64-byte slots holding the built-in German texts, replaced by those of
// the message set "visifmsg" when the language file has one.
char g_text[VIS_TXT_COUNT][LA_TEXTSIZE];
const char *const kBuiltin[VIS_TXT_COUNT] = {
    "Parametereingabe :",
    " &OK ",
    "&Abbruch",
    "!nicht_gesetzt!",
    "lokal",
    "global",
    "Bibliothek '%s' :",
    "Weiter (Seite %d/%d)",
};
// Message set keys, in the table's (byte) order.
struct Key {
  const char *key;
  int index;
};
const Key kKeys[] = {
    {"dlgcancel", VIS_TXT_CANCEL},  {"dlglibrary", VIS_TXT_LIBRARY}, {"dlgok", VIS_TXT_OK},
    {"dlgtitle", VIS_TXT_DEFTITLE}, {"dlgunset", VIS_TXT_UNSET},     {"libglobal", VIS_TXT_GLOBAL},
    {"liblocal", VIS_TXT_LOCAL},    {"listpage", VIS_TXT_PAGE},
};

void builtintexts() {
  for (int i = 0; i < VIS_TXT_COUNT; ++i) std::snprintf(g_text[i], LA_TEXTSIZE, "%s", kBuiltin[i]);
}

int loadtexts() {
  LaMsgEntry table[sizeof kKeys / sizeof kKeys[0] + 1] = {};
  for (size_t i = 0; i < sizeof kKeys / sizeof kKeys[0]; ++i) {
    table[i].text = g_text[kKeys[i].index];
    std::snprintf(table[i].key, sizeof table[i].key, "%s", kKeys[i].key);
  }
  return la_loadlang("visifmsg", table);
}

// Pixels per column and row.
void cellpixels(double *px, double *py) {
  VisDialMetrics m = vis_dlgmetrics();
  *px = vis_main.unitx > 0 ? vis_main.unitx : vis_dlgdux(m, m.C);
  *py = vis_main.unity > 0 ? vis_main.unity : vis_dlgduy(m, m.R);
}

}  // namespace

void vis_initreset() {
  vis_lib = VisLibSettings{};
  builtintexts();
}

namespace {

// While the open of a design file waits for another program's lock, the window stays alive:
// queued messages are handled and the program's idle routine runs, without waiting for a
// message (the file layer sleeps between its tries and ends the wait at its bound).
void lockwait() {
  if (vis_svc.lockwait) return;  // an open inside the idle routine: no nested pass
  vis_svc.lockwait = 1;
  vis_pumpmessages();
  vis_appidle();
  vis_svc.lockwait = 0;
}

}  // namespace

int vis_init(const char *designfile, const char *elemname, const char *projectfile) {
  VisLibSettings &l = vis_lib;
  l.dialwidth = 99.2;
  l.dialheight = 19.6;
  l.previewfactor = 0.75;
  vis_outofmem = 0;
  vis_fatalbox = 0;
  vis_mboxdefault = -1;
  vis_dlgreset();
  l.filedlgstyle = 6;
  l.listmode = 0;
  l.selsetting = 2;
  l.selsetting36 = 0;
  builtintexts();
  if (loadtexts() < 0) return -1;
  l.designfile = designfile;
  l.elemname = elemname;
  l.projectfile = projectfile;
  std::snprintf(l.labellocal, sizeof l.labellocal, "%s", vis_libtext(VIS_TXT_LOCAL));
  std::snprintf(l.labelglobal, sizeof l.labelglobal, "%s", vis_libtext(VIS_TXT_GLOBAL));
  vis_nameclr();
  ddb_setidle(lockwait);
  l.started = 1;
  return 0;
}

void vis_setpreviewcall(VisPreviewCall call, int mode) {
  if (mode < 0 || mode > 4) return;
  vis_lib.preview = call;
  vis_lib.previewmode = mode;
}

int vis_capabilities() { return 47; }

// The largest dialog size that fits on the screen, in columns and rows.
static void fitsize(double *cols, double *rows) {
  int sw, sh, wmm, hmm;
  plq_screensize(&sw, &sh, &wmm, &hmm);
  double px, py;
  cellpixels(&px, &py);
  *cols = (sw - vis_main.framew) / px;
  *rows = (sh - vis_main.frameh) / py;
}

void vis_setdialwidth(double width) {
  double cols, rows;
  fitsize(&cols, &rows);
  vis_lib.dialwidth = width < cols ? width : cols;
}

void vis_setdialheight(double height) {
  double cols, rows;
  fitsize(&cols, &rows);
  vis_lib.dialheight = height < rows ? height : rows;
}

const char *vis_libtext(int index) {
  if (index < 0 || index >= VIS_TXT_COUNT) return "";
  if (!g_text[0][0]) builtintexts();
  return g_text[index];
}
