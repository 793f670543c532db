// Editor state, element and view: version and module texts, fonts, loading and saving the
// editor's element, packager data and times, colours, grids and locks, the visible window and the
// sizes of the text window, menu area and tool bar.
#include <cstring>

#include "ddb.h"
#include "ule_int.h"
#include "utl_clip.h"
#include "utl_path.h"
#include "utl_text.h"
#include "vis_frame.h"
#include "vis_popup.h"
#include "vis_svc.h"
#include "vis_textwin.h"
#include "vis_view.h"

namespace {

// Handed to ule_host.runevent by f_loadcoltab on the text screen and by f_setgridlock after a real
// change.
constexpr int kEventZoom = 16388;  // "_zoom"

// Stops the program with error -1 when a hook failed for lack of memory; else the result
// 0 or -1 into res.
int hookresult(UliCell *res, int rc) {
  // The error code is looked at only after a failed hook, so a code left in ddb_error by something
  // earlier cannot stop a program whose hook succeeded. Any nonzero rc, positive ones included,
  // reaches the program as -1.
  if (rc != 0 && ddb_error.code == DDB_ERR_NOMEM) return uli_fail(ULI_ERR_NOMEM);
  return uli_resint(res, rc == 0 ? 0 : -1);
}

// --- version, module, language, directory ---------------------------------------------------

int f_swversion(UliProgram *p, UliCell *res) {
  // Kinds 1 and 2 give the same text. An unknown kind gives an empty string rather than an error
  // number.
  switch (uli_aint(p, 1)) {
    case 0: return uli_resstr(res, utl_versiontext("%s", 0));
    case 1:
    case 2: return uli_resstr(res, utl_versiontext("%s", 2));
    case 3: return uli_resstr(res, utl_anyext());
    case 4: return uli_resstr(res, utl_pathsep());
    default: return uli_resstr(res, "");
  }
}

int f_getmoduleid(UliProgram *, UliCell *res) {
  const char *m = vis_getmoduleid();
  return uli_resstr(res, m ? m : "");
}

int f_setmoduleid(UliProgram *p, UliCell *res) {
  if (!uli_has(p, 1)) return uli_resint(res, -1);
  // A longer text is cut to 200, not refused. The cut string is a temporary that lives until the
  // call returns.
  vis_setmoduleid(ule_cut(uli_astr(p, 1), 200).c_str());
  return uli_resint(res, 0);
}

int f_language(UliProgram *, UliCell *res) { return uli_resstr(res, "DE"); }
int f_progdir(UliProgram *, UliCell *res) {
  return uli_resstr(res, ule_cut(utl_progdir(), 200).c_str());
}

// --- fonts and element files ----------------------------------------------------------------

int f_fontcharcnt(UliProgram *, UliCell *res) {
  return uli_resint(res, ule_host.fontcharcnt ? ule_host.fontcharcnt() : 0);
}

int f_fontname(UliProgram *, UliCell *res) {
  const char *n = ule_host.fontname ? ule_host.fontname() : nullptr;
  return uli_resstr(res, n ? n : "");
}

int f_loadfont(UliProgram *p, UliCell *res) {
  const char *name = uli_astr(p, 1);
  if (!*name || !ule_host.loadfont) return uli_resint(res, -1);
  int rc = ule_host.loadfont(name);
  // The element counts as modified, and the view is redrawn, only once the new font is in place; a
  // failed load leaves both alone.
  if (rc == 0) {
    if (ule_host.setmodified) ule_host.setmodified(1);
    ule_redrawview();
  }
  return hookresult(res, rc);
}

int f_loadelem(UliProgram *p, UliCell *res) {
  ule_setintpar(22, 0);  // quiet element handling ends with every load request
  // Argument errors give -2 here, so a program can tell them from the -1 of an editor without a
  // load hook. The hook's own result is passed on unchanged and does not go through hookresult.
  if (!uli_has(p, 3)) return uli_resint(res, -2);
  const char *file = uli_astr(p, 1), *name = uli_astr(p, 2);
  int cls = uli_aint(p, 3);
  // Class 100 is the one class that may come without an element name: an empty name with class 100
  // reaches the hook, with class 101 it gives -2.
  if (!*file || (!*name && cls != 100)) return uli_resint(res, -2);
  if (!ule_host.loadelem) return uli_resint(res, -1);
  return uli_resint(res, ule_host.loadelem(file, cls, name));
}

int f_storeelem(UliProgram *p, UliCell *res) {
  size_t lf = std::strlen(uli_astr(p, 1)), ln = std::strlen(uli_astr(p, 2));
  // Names that are too long are refused, not cut: an element name of 40 bytes passes, one of 41
  // gives 1. The results are 0 saved, 1 bad argument, 2 no element loaded, -1 no save hook or a
  // failed save.
  if (!uli_has(p, 2) || lf < 1 || lf > 200 || ln < 1 || ln > 40) return uli_resint(res, 1);
  if (!ule_host.elemclass || ule_host.elemclass() < 0) return uli_resint(res, 2);
  if (!ule_host.ulsaveelem) return uli_resint(res, -1);
  return hookresult(res, ule_host.ulsaveelem(uli_astr(p, 1), uli_astr(p, 2)));
}

int f_postprocess(UliProgram *, UliCell *) {
  if (ule_host.postprocess) ule_host.postprocess();
  return 0;
}

// Reads the packager parameter element "packpar" (class 903): records of an int kind, then for
// kind 1 a text of at most 200 bytes, for kind 2 a name of at most 40; kind 0 or any other kind
// ends the records.
int readpackpar(const char *file, std::string *text, std::string *name) {
  // From here on each way out closes what has been opened, the element before the file.
  DdbHandle h = ddb_open(file, 0);
  if (h < 0) return -1;
  if (ddb_elemopen(h, 903, "packpar") < 0) {
    ddb_close(h);
    return -1;
  }
  // One byte more than the longest read of 200.
  char buf[201];
  for (;;) {
    // The records need an explicit end: a kind that cannot be read counts as a failure, while kind
    // 0 leaves the loop normally. The records 1 "abc", 2 "X", 0 give text "abc" and name "X"; if a
    // kind is repeated, the later record wins.
    int kind = 0;
    bool ok = ddb_readint(h, &kind) == 0;
    // In the branches below the comma operator sets ok first, and the text is then taken from buf
    // only if the read succeeded, so the contents of buf are not used after a failed read.
    if (ok && kind == 1)
      ok = ddb_readstr(h, buf, 200) == 0, *text = ok ? buf : "";
    else if (ok && kind == 2)
      ok = ddb_readstr(h, buf, 40) == 0, *name = ok ? buf : "";
    else if (ok)
      break;
    if (!ok) {
      ddb_elemclose(h);
      ddb_close(h);
      return -1;
    }
  }
  int rc = ddb_elemclose(h);
  // Both closes run whatever the first one returns. Or-ing keeps the sign bit, so rc is negative
  // as soon as one of them is: 0 | -1 is -1.
  rc |= ddb_close(h);
  return rc < 0 ? -1 : 0;
}

int f_getpackdata(UliProgram *p, UliCell *res) {
  // Both output texts are emptied before anything else, so after a failure the program finds empty
  // strings and not its old values. A string that cannot be stored makes the function itself
  // return -1, which differs from a result of -1 in res.
  if (uli_resstr(uli_param(p, 2), "") < 0 || uli_resstr(uli_param(p, 3), "") < 0) return -1;
  std::string text, name;
  if (!uli_has(p, 1) || readpackpar(uli_astr(p, 1), &text, &name) < 0) return uli_resint(res, -1);
  // The outputs are filled only after the whole element was read and closed without error, so a
  // half-read element never reaches the program.
  if (uli_resstr(uli_param(p, 2), text.c_str()) < 0 ||
      uli_resstr(uli_param(p, 3), name.c_str()) < 0)
    return -1;
  return uli_resint(res, 0);
}

int timeresult(UliProgram *p, UliCell *res, int (*hook)(int parts[6])) {
  int t[6] = {0, 0, 0, 0, 0, 0};
  // Without a hook, or when it fails, the result is empty and the six parameters of the program
  // keep their values.
  if (!hook || hook(t) < 0) return uli_resstr(res, "");
  for (int i = 0; i < 6; i++) uli_refint(p, i + 1, t[i]);
  // The text function takes the parts in a different order from the program: parts 1, 2, 3, 4, 5,
  // 6 go to parameters 1 to 6 as they are, but to utl_datetext as 4, 5, 6, 3, 2, 1.
  return uli_resstr(res, utl_datetext(t[3], t[4], t[5], t[2], t[1], t[0]));
}

int f_getpacktime(UliProgram *p, UliCell *res) { return timeresult(p, res, ule_host.packtime); }
int f_getcasstime(UliProgram *p, UliCell *res) { return timeresult(p, res, ule_host.casstime); }

// --- the loaded element -----------------------------------------------------------------------

int f_planddbclass(UliProgram *, UliCell *res) {
  // A negative class stands for no loaded element; f_storeelem and f_setplanfname test for it in
  // opposite directions.
  return uli_resint(res, ule_host.elemclass ? ule_host.elemclass() : -1);
}

int textresult(UliCell *res, const char *(*hook)()) {
  // A missing hook and a null text both end as an empty string, so the program cannot tell them
  // apart.
  const char *t = hook ? hook() : nullptr;
  return uli_resstr(res, t ? t : "");
}

int f_planename(UliProgram *, UliCell *res) { return textresult(res, ule_host.elemname); }
int f_plansename(UliProgram *, UliCell *res) { return textresult(res, ule_host.savename); }
int f_planfname(UliProgram *, UliCell *res) { return textresult(res, ule_host.elemfile); }
int f_plansfname(UliProgram *, UliCell *res) { return textresult(res, ule_host.savefile); }

int f_setplanfname(UliProgram *p, UliCell *res) {
  size_t n = std::strlen(uli_astr(p, 1));
  if (n < 1 || n > 200) return uli_resint(res, 1);
  // The file name can be set only while no element is loaded, the reverse of f_storeelem. An
  // editor that cannot tell its class also gets 2.
  if (!ule_host.elemclass || ule_host.elemclass() >= 0) return uli_resint(res, 2);
  if (!ule_host.setplanfname) return uli_resint(res, -1);
  return uli_resint(res, ule_host.setplanfname(uli_astr(p, 1)) < 0 ? -1 : 0);
}

int f_plannotsaved(UliProgram *, UliCell *res) {
  // Postprocessing comes first, so the modified state is asked for after it has run.
  if (ule_host.postprocess) ule_host.postprocess();
  return uli_resint(res, ule_host.modified ? (ule_host.modified() != 0) : 0);
}

// No factor is applied, so the hooks have to deliver metres already, unlike vis_view below, which
// is converted from internal units. Without a hook the value is 0.
double metres(double (*hook)()) { return hook ? hook() : 0.0; }
int f_wslx(UliProgram *, UliCell *res) { return uli_resdbl(res, metres(ule_host.wslx)); }
int f_wsly(UliProgram *, UliCell *res) { return uli_resdbl(res, metres(ule_host.wsly)); }
int f_wsux(UliProgram *, UliCell *res) { return uli_resdbl(res, metres(ule_host.wsux)); }
int f_wsuy(UliProgram *, UliCell *res) { return uli_resdbl(res, metres(ule_host.wsuy)); }
int f_wsnx(UliProgram *, UliCell *res) { return uli_resdbl(res, metres(ule_host.wsnx)); }
int f_wsny(UliProgram *, UliCell *res) { return uli_resdbl(res, metres(ule_host.wsny)); }

// --- colours, grids, locks, view ------------------------------------------------------------

int f_getcolor(UliProgram *p, UliCell *res) {
  if (!uli_has(p, 1) || !ule_host.getcolor) return uli_resint(res, 0);
  return uli_resint(res, ule_host.getcolor(uli_aint(p, 1)));
}

int f_setcolor(UliProgram *p, UliCell *res) {
  if (!uli_has(p, 2) || !ule_host.setcolorpat) return uli_resint(res, -1);
  // The hook's result goes to the program as it is, without the reduction to 0 or -1 that
  // hookresult makes.
  return uli_resint(res, ule_host.setcolorpat(uli_aint(p, 1), uli_aint(p, 2)));
}

int f_loadcoltab(UliProgram *p, UliCell *res) {
  const char *name = uli_astr(p, 1);
  if (!*name || !ule_host.loadcoltab) return uli_resint(res, -1);
  int rc = ule_host.loadcoltab(name);
  if (rc == 0) {
    // On the text screen the redraw hook is not called; the program is told through the event
    // instead. A failed load does neither.
    if (ule_textscreen()) {
      if (ule_host.runevent) ule_host.runevent(kEventZoom);
    } else if (ule_host.redraw) {
      ule_host.redraw();
    }
  }
  return hookresult(res, rc);
}

int f_getinvcolor(UliProgram *, UliCell *res) { return uli_resint(res, vis_getinvcolor() ? 1 : 0); }

int f_getanglelock(UliProgram *, UliCell *res) {
  // The host gives a pointer to its own variable, so reading and writing act directly on the
  // editor's state. The coordinate display and free input work the same way.
  return uli_resint(res, ule_host.anglelock ? *ule_host.anglelock : 0);
}

int f_setanglelock(UliProgram *p, UliCell *res) {
  int v = uli_aint(p, 1);
  if (!uli_has(p, 1) || (v != 0 && v != 1) || !ule_host.anglelock) return uli_resint(res, -1);
  *ule_host.anglelock = v;
  return uli_resint(res, 0);
}

int f_getgridlock(UliProgram *, UliCell *res) {
  // Free input 1 means lock 0 and the other way round. Without the host variable the lock is
  // reported as off.
  return uli_resint(res, ule_host.freeinput ? 1 - *ule_host.freeinput : 0);
}

// The editor keeps the lock inverted (free input); "_zoom" follows a real change unless the quiet
// element handling (integer parameter 22) is on.
int f_setgridlock(UliProgram *p, UliCell *res) {
  int v = uli_aint(p, 1);
  if (!uli_has(p, 1) || (v != 0 && v != 1) || !ule_host.freeinput) return uli_resint(res, -1);
  int freeinput = 1 - v;
  // Setting the lock to the value it already has succeeds without an event.
  if (*ule_host.freeinput == freeinput) return uli_resint(res, 0);
  *ule_host.freeinput = freeinput;
  // Starts at 0 for the case that nobody answers number 22; the event then runs. The new lock is
  // stored before this point, so whatever the event starts already sees it.
  int quiet = 0;
  ule_getintpar(22, &quiet);
  if (!quiet && ule_host.runevent) ule_host.runevent(kEventZoom);
  return uli_resint(res, 0);
}

int f_getcoorddisp(UliProgram *, UliCell *res) {
  return uli_resint(res, ule_host.coorddisp ? *ule_host.coorddisp : 0);
}

int f_setcoorddisp(UliProgram *p, UliCell *res) {
  int v = uli_aint(p, 1);
  if (!uli_has(p, 1) || (v != 0 && v != 1) || !ule_host.coorddisp) return uli_resint(res, -1);
  *ule_host.coorddisp = v;
  return uli_resint(res, 0);
}

int gridresult(UliProgram *p, void (*hook)(double *, double *)) {
  double x = 0, y = 0;
  // Without a hook both spacings are reported as 0.
  if (hook) hook(&x, &y);
  uli_refdbl(p, 1, x);
  uli_refdbl(p, 2, y);
  return 0;
}

int f_getbackgrid(UliProgram *p, UliCell *) { return gridresult(p, ule_host.getbackgrid); }
int f_getinpgrid(UliProgram *p, UliCell *) { return gridresult(p, ule_host.getinpgrid); }

int f_setbackgrid(UliProgram *p, UliCell *res) {
  double x = uli_adbl(p, 1), y = uli_adbl(p, 2);
  // Written as !(x >= 0) so that a NaN is refused together with negative values; x < 0 would let
  // it through. Zero is accepted.
  if (!uli_has(p, 2) || !(x >= 0) || !(y >= 0) || !ule_host.setbackgrid) return uli_resint(res, -1);
  ule_host.setbackgrid(x, y);
  ule_redrawview();
  return uli_resint(res, 0);
}

int f_setinpgrid(UliProgram *p, UliCell *res) {
  double x = uli_adbl(p, 1), y = uli_adbl(p, 2);
  if (!uli_has(p, 2) || !(x >= 0) || !(y >= 0) || !ule_host.setinpgrid) return uli_resint(res, -1);
  // Unlike the background grid, a new input grid causes no redraw.
  ule_host.setinpgrid(x, y);
  return uli_resint(res, 0);
}

int f_getgridmode(UliProgram *, UliCell *res) {
  return uli_resint(res, ule_host.getgridmode ? ule_host.getgridmode() : -1);
}

int f_setgridmode(UliProgram *p, UliCell *res) {
  if (!uli_has(p, 1) || !ule_host.setgridmode) return uli_resint(res, -1);
  ule_host.setgridmode(uli_aint(p, 1));
  return uli_resint(res, 0);
}

// vis_view holds internal units, so each of these four edges is converted to metres on the way
// out.
int f_wswinlx(UliProgram *, UliCell *res) { return uli_resdbl(res, vis_view.xmin * ULI_TOMETRES); }
int f_wswinly(UliProgram *, UliCell *res) { return uli_resdbl(res, vis_view.ymin * ULI_TOMETRES); }
int f_wswinux(UliProgram *, UliCell *res) { return uli_resdbl(res, vis_view.xmax * ULI_TOMETRES); }
int f_wswinuy(UliProgram *, UliCell *res) { return uli_resdbl(res, vis_view.ymax * ULI_TOMETRES); }

// --- window sizes ----------------------------------------------------------------------------

int f_twsize(UliProgram *p, UliCell *) {
  int rows = 0, cols = 0;
  vis_textwinsize(&rows, &cols);
  // The window function delivers rows first, but the program gets columns first; f_tbsize swaps
  // its pair likewise.
  uli_refint(p, 1, cols);
  uli_refint(p, 2, rows);
  return 0;
}

// The menu area (side list) in pixels and in character cells.
void menuarea(int *w, int *h) {
  // The edges belong to the area, hence the + 1: left 10 and right 109 make 100 pixels. Top is the
  // larger y value. An area with crossed edges counts as 0, never as negative.
  const VisRect &s = vis_layout.g.side;
  *w = s.right >= s.left ? s.right - s.left + 1 : 0;
  *h = s.top >= s.bottom ? s.top - s.bottom + 1 : 0;
}

int f_mtpsize(UliProgram *p, UliCell *) {
  int w, h;
  menuarea(&w, &h);
  uli_refint(p, 1, w);
  uli_refint(p, 2, h);
  return 0;
}

int f_charsize(UliProgram *p, UliCell *) {
  double w = 0, h = 0;
  vis_charsize(&w, &h);
  uli_refdbl(p, 1, w);
  uli_refdbl(p, 2, h);
  return 0;
}

int f_tbsize(UliProgram *p, UliCell *) {
  double rows = 0, cols = 0;
  vis_gettbsize(&rows, &cols);
  uli_refdbl(p, 1, cols);
  uli_refdbl(p, 2, rows);
  return 0;
}

// Kinds 0 and 2: a horizontal bar of that height (at most the menu area's rows - 1) across the
// menu area's width; kinds 1 and 3: a vertical bar of that width (at most the menu area's
// columns - 1) along the menu area's height. Sizes in character cells.
int f_settbsize(UliProgram *p, UliCell *res) {
  double size = uli_adbl(p, 1);
  int kind = uli_aint(p, 2);
  if (!uli_has(p, 2) || !(size >= 0) || kind < 0 || kind > 3) return uli_resint(res, -1);
  // A cell size not yet known is taken as 1, which keeps the divisions below from dividing by
  // zero.
  int w, h, cw = vis_layout.in.cw > 0 ? vis_layout.in.cw : 1,
            ch = vis_layout.in.ch > 0 ? vis_layout.in.ch : 1;
  menuarea(&w, &h);
  // The integer division comes before the conversion, so only whole cells count: 205 pixels at 8
  // per cell give 25 columns, not 25.6.
  double cols = double(w / cw), rows = double(h / ch);
  // The tool bar is cleared before its side and size change. The kind is then kept both in the
  // layout and in ule_st, and the two must stay equal.
  vis_popclrtool(0);
  vis_layout.in.toolside = kind;
  ule_st.tbkind = kind;
  // One row or column is left to the menu area. With 25 rows and 25 columns, size 30 of kind 0
  // gives a bar of 24 rows by 25 columns, and size 3 of kind 1 gives 25 rows by 3 columns.
  if (kind == 0 || kind == 2)
    vis_settbsize(size < rows - 1 ? size : rows - 1, cols);
  else
    vis_settbsize(rows, size < cols - 1 ? size : cols - 1);
  // Comes last so that the host refreshes with the new side and size already set.
  if (ule_host.refresh) ule_host.refresh();
  return uli_resint(res, 0);
}

// The first entry is the name programs call. It need not match the handler: vux_planwslx is
// answered by f_wslx.
const UliFuncDef kDefs[] = {
    {"vux_swversion", f_swversion},
    {"vux_getmoduleid", f_getmoduleid},
    {"vux_setmoduleid", f_setmoduleid},
    {"vux_language", f_language},
    {"vux_progdir", f_progdir},
    {"vux_fontcharcnt", f_fontcharcnt},
    {"vux_fontname", f_fontname},
    {"vux_loadfont", f_loadfont},
    {"vux_loadelem", f_loadelem},
    {"vux_storeelem", f_storeelem},
    {"vux_postprocess", f_postprocess},
    {"vux_getpackdata", f_getpackdata},
    {"vux_getpacktime", f_getpacktime},
    {"vux_getcasstime", f_getcasstime},
    {"vux_planddbclass", f_planddbclass},
    {"vux_planename", f_planename},
    {"vux_plansename", f_plansename},
    {"vux_planfname", f_planfname},
    {"vux_plansfname", f_plansfname},
    {"vux_setplanfname", f_setplanfname},
    {"vux_plannotsaved", f_plannotsaved},
    {"vux_planwslx", f_wslx},
    {"vux_planwsly", f_wsly},
    {"vux_planwsux", f_wsux},
    {"vux_planwsuy", f_wsuy},
    {"vux_planwsnx", f_wsnx},
    {"vux_planwsny", f_wsny},
    {"vux_getcolor", f_getcolor},
    {"vux_setcolor", f_setcolor},
    {"vux_loadcoltab", f_loadcoltab},
    {"vux_getinvcolor", f_getinvcolor},
    {"vux_getanglelock", f_getanglelock},
    {"vux_setanglelock", f_setanglelock},
    {"vux_getgridlock", f_getgridlock},
    {"vux_setgridlock", f_setgridlock},
    {"vux_getcoorddisp", f_getcoorddisp},
    {"vux_setcoorddisp", f_setcoorddisp},
    {"vux_getbackgrid", f_getbackgrid},
    {"vux_getinpgrid", f_getinpgrid},
    {"vux_setbackgrid", f_setbackgrid},
    {"vux_setinpgrid", f_setinpgrid},
    {"vux_getgridmode", f_getgridmode},
    {"vux_setgridmode", f_setgridmode},
    {"vux_wswinlx", f_wswinlx},
    {"vux_wswinly", f_wswinly},
    {"vux_wswinux", f_wswinux},
    {"vux_wswinuy", f_wswinuy},
    {"vux_twsize", f_twsize},
    {"vux_mtpsize", f_mtpsize},
    {"vux_charsize", f_charsize},
    {"vux_tbsize", f_tbsize},
    {"vux_settbsize", f_settbsize},
};

}  // namespace

// The count is computed from the table, so a new row needs no change here.
const UliFuncGroup ule_grp_state = {kDefs, int(sizeof kDefs / sizeof kDefs[0])};
