// Popup areas and the bitmap stubs: vux_popsetarea, vux_popshow, vux_poprestore, vux_popclrtool,
// vux_popcliparea, vux_poptext, vux_popdrawtext, vux_popcolbar, vux_poptextchoice,
// vux_popcolchoice, vux_popareachoice, vux_popdrawpoly, vux_popmouse, vux_setpopdash and the
// vux_bmp* functions, which this editor answers without bitmap support (-1).
//
// Coordinates are character cells of the current popup area (x a column, y a row); popup area
// fractions are parts 0..1 of the work area.
#include <vector>

#include "ule_int.h"
#include "vis_entry.h"
#include "vis_pointer.h"
#include "vis_popup.h"
#include "vis_svc.h"
#include "vis_world.h"

namespace {

int f_popsetarea(UliProgram *p, UliCell *) {
  int a = uli_aint(p, 1);
  if (!uli_has(p, 1) || a < 0 || a > 31) return 0;
  vis_pumpmessages();
  vis_popsetarea(a);
  return 0;
}

bool fraction(double v) { return v >= 0 && v <= 1; }

// rows, columns, x1, y1, x2, y2 (all by reference).
int f_popshow(UliProgram *p, UliCell *res) {
  if (!uli_has(p, 6)) return uli_resint(res, -1);
  double rows = uli_adbl(p, 1), cols = uli_adbl(p, 2);
  double x1 = uli_adbl(p, 3), y1 = uli_adbl(p, 4), x2 = uli_adbl(p, 5), y2 = uli_adbl(p, 6);
  if (rows < 0 || cols < 0 || !fraction(x1) || !fraction(y1) || !fraction(x2) || !fraction(y2))
    return uli_resint(res, -1);
  if (rows > 0 || cols > 0) vis_popcenter(x1, y1, x2, y2, cols, rows, &x1, &y1, &x2, &y2);
  vis_popshow(x1, y1, x2, y2);
  uli_refdbl(p, 3, x1), uli_refdbl(p, 4, y1), uli_refdbl(p, 5, x2), uli_refdbl(p, 6, y2);
  uli_refdbl(p, 1, vis_pop.rows0);
  uli_refdbl(p, 2, vis_pop.cols0);
  return uli_resint(res, 0);
}

int f_poprestore(UliProgram *, UliCell *) {
  if (vis_poprestore() == 0 && ule_host.refresh) ule_host.refresh();
  return 0;
}

int f_popclrtool(UliProgram *, UliCell *) {
  vis_popclrtool(0);
  return 0;
}

int f_popcliparea(UliProgram *p, UliCell *res) {
  int on = uli_aint(p, 1);
  if (!uli_has(p, 5) || (on != 0 && on != 1)) return uli_resint(res, -1);
  vis_popcliparea(on, uli_adbl(p, 3), uli_adbl(p, 2), uli_adbl(p, 5), uli_adbl(p, 4));
  return uli_resint(res, 0);
}

int f_poptext(UliProgram *p, UliCell *res) {
  double col = uli_adbl(p, 1), row = uli_adbl(p, 2);
  if (!uli_has(p, 2) || col < 0 || row < 0) return uli_resint(res, -1);
  if (*uli_astr(p, 3)) vis_poptext(row, col, uli_astr(p, 3));
  return uli_resint(res, 0);
}

int f_popdrawtext(UliProgram *p, UliCell *res) {
  int fg = uli_aint(p, 3), bg = uli_aint(p, 4);
  if (!uli_has(p, 4) || fg < 0 || bg < 0) return uli_resint(res, -1);
  if (*uli_astr(p, 5)) vis_popdrawtext(uli_adbl(p, 2), uli_adbl(p, 1), uli_astr(p, 5), fg, bg);
  return uli_resint(res, 0);
}

// A rectangle x1 <= x2, y1 <= y2 of non-negative cell coordinates.
bool rectok(UliProgram *p) {
  double x1 = uli_adbl(p, 1), y1 = uli_adbl(p, 2), x2 = uli_adbl(p, 3), y2 = uli_adbl(p, 4);
  return uli_has(p, 4) && x1 >= 0 && y1 >= 0 && x2 >= x1 && y2 >= y1;
}

int f_popcolbar(UliProgram *p, UliCell *res) {
  if (!rectok(p) || !uli_has(p, 5) || uli_aint(p, 5) < 0) return uli_resint(res, -1);
  vis_popcolbar(uli_adbl(p, 1), uli_adbl(p, 2), uli_adbl(p, 3), uli_adbl(p, 4), uli_aint(p, 5));
  return uli_resint(res, 0);
}

int f_poptextchoice(UliProgram *p, UliCell *res) {
  double x = uli_adbl(p, 1), y = uli_adbl(p, 2);
  if (!uli_has(p, 2) || x < 0 || y < 0) return uli_resint(res, -1);
  if (!*uli_astr(p, 3)) return uli_resint(res, 0);
  if (vis_poptextchoice(x, y, uli_astr(p, 3), uli_astr(p, 4)) < 0) return uli_fail(ULI_ERR_NOMEM);
  return uli_resint(res, 0);
}

int f_popcolchoice(UliProgram *p, UliCell *res) {
  if (!rectok(p) || !uli_has(p, 5) || uli_aint(p, 5) < 0) return uli_resint(res, -1);
  if (vis_popcolchoice(uli_adbl(p, 1), uli_adbl(p, 2), uli_adbl(p, 3), uli_adbl(p, 4),
                       uli_aint(p, 5), uli_astr(p, 6)) < 0)
    return uli_fail(ULI_ERR_NOMEM);
  return uli_resint(res, 0);
}

// A tool bar button; string parameter 16 is its tooltip and is cleared afterwards, its number
// becomes integer parameter 17.
int f_popareachoice(UliProgram *p, UliCell *res) {
  if (!rectok(p)) return uli_resint(res, -1);
  std::string tip = std::move(ule_st.nexttip);
  ule_st.nexttip.clear();
  vis_settbtip(tip.empty() ? nullptr : tip.c_str());
  int before = vis_pop.lastid;
  int rc = vis_popareachoice(uli_adbl(p, 2), uli_adbl(p, 1), uli_adbl(p, 4), uli_adbl(p, 3),
                             uli_astr(p, 5));
  vis_settbtip(nullptr);
  if (rc < 0) return uli_fail(ULI_ERR_NOMEM);
  if (vis_pop.lastid != before || *uli_astr(p, 5)) ule_st.lastbutton = vis_pop.lastid;
  return uli_resint(res, rc);
}

bool styleok(int style) { return style >= 0 && style <= 2047 && style % 4 != 3; }

// Draws the point list in popup cells: the list holds internal units, the program gave cells, so
// a converted copy is drawn and the list itself keeps its values.
int f_popdrawpoly(UliProgram *p, UliCell *res) {
  int color = uli_aint(p, 1), mode = uli_aint(p, 2), style = uli_aint(p, 3);
  if (!uli_has(p, 3) || color < 0 || mode < 0 || mode > 3 || !styleok(style))
    return uli_resint(res, -1);
  std::vector<VisPoint> pts;
  const GeoPointList &l = ule_st.points;
  for (int i = 0; i < l.count; i++)
    pts.push_back({float(l.points[i].x * ULI_TOMETRES), float(l.points[i].y * ULI_TOMETRES),
                   l.points[i].type});
  if (!pts.empty()) vis_popdrawpoly(pts.data(), int(pts.size()), style, color & 0xFFFFF, mode);
  return uli_resint(res, 0);
}

int f_popmouse(UliProgram *p, UliCell *) {
  int buttons = vis_getinput();
  double col = 0, row = 0;
  vis_popmouse(&col, &row);
  uli_refdbl(p, 1, col);
  uli_refdbl(p, 2, row);
  uli_refint(p, 3, buttons);
  return 0;
}

int f_setpopdash(UliProgram *p, UliCell *) {
  double len = uli_adbl(p, 1), ratio = uli_adbl(p, 2);
  if (uli_has(p, 2) && len > 0 && ratio > -0.5 && ratio < 0.5) vis_setpopdash(len, ratio);
  return 0;
}

// --- bitmap stubs (argument checks only, always -1) ------------------------------------------

int f_bmpfail(UliProgram *, UliCell *res) { return uli_resint(res, -1); }
int f_bmpfree(UliProgram *, UliCell *) { return 0; }

const UliFuncDef kDefs[] = {
    {"vux_popsetarea", f_popsetarea},
    {"vux_popshow", f_popshow},
    {"vux_poprestore", f_poprestore},
    {"vux_popclrtool", f_popclrtool},
    {"vux_popcliparea", f_popcliparea},
    {"vux_poptext", f_poptext},
    {"vux_popdrawtext", f_popdrawtext},
    {"vux_popcolbar", f_popcolbar},
    {"vux_poptextchoice", f_poptextchoice},
    {"vux_popcolchoice", f_popcolchoice},
    {"vux_popareachoice", f_popareachoice},
    {"vux_popdrawpoly", f_popdrawpoly},
    {"vux_popmouse", f_popmouse},
    {"vux_setpopdash", f_setpopdash},
    {"vux_bmpalloc", f_bmpfail},
    {"vux_bmpdrawdot", f_bmpfail},
    {"vux_bmpdrawpoly", f_bmpfail},
    {"vux_bmpop", f_bmpfail},
    {"vux_bmpprint", f_bmpfail},
    {"vux_bmpqueryprint", f_bmpfail},
    {"vux_bmpquerydot", f_bmpfail},
    {"vux_bmpfree", f_bmpfree},
};

}  // namespace

const UliFuncGroup ule_grp_pop = {kDefs, int(sizeof kDefs / sizeof kDefs[0])};
