// The reference scene: every kind of primitive of the display layer once.
#include "vis_scene.h"

#include "vis_display.h"

void vis_drawscene() {
  vis_setviewport(0, 0, VIS_SCENE_W - 1, VIS_SCENE_H - 1);
  vis_fillpixrect(0, 0, VIS_SCENE_W - 1, VIS_SCENE_H - 1, 0, 0);
  // Rectangles, a vertical and a horizontal line without their end pixel, single pixels.
  vis_fillpixrect(8, 200, 60, 230, 1, 0);
  vis_fillpixrect(20, 190, 70, 215, 12, 2);
  vis_fillpixrect(80, 190, 80, 230, 14, 0);
  vis_fillpixrect(84, 230, 120, 230, 10, 0);
  for (int i = 0; i < 8; ++i) vis_fillpixrect(84 + 4 * i, 220, 84 + 4 * i, 220, 15, 0);
  // Diagonal lines in every octant from one centre.
  vis_setcolor(11, 0);
  static const int kEnds[8][2] = {{30, 5},   {5, 30},   {-5, 30}, {-30, 5},
                                  {-30, -5}, {-5, -30}, {5, -30}, {30, -5}};
  for (const auto &e : kEnds) vis_pixseg(200, 200 + e[1], 170 + e[0], 170);
  // A closed outline with a counter-clockwise and a clockwise arc.
  VisPixPoint ring[] = {{220, 180, 0}, {260, 180, 0}, {260, 200, 1}, {260, 220, 0},
                        {240, 220, 0}, {230, 210, 2}, {220, 220, 0}};
  vis_pixpolygon(ring, 7, VIS_FIG_OUTLINE, 1, 1, 13, 0);
  // A filled circle (one corner, one centre) and a pattern-filled area with an arc.
  VisPixPoint disc[] = {{300, 210, 0}, {285, 210, 1}};
  vis_pixpolygon(disc, 2, VIS_FIG_AREA, 1, 1, 9, 0);
  VisPixPoint pat[] = {{10, 100, 0}, {110, 100, 0}, {110, 160, 0}, {60, 160, 1}, {10, 160, 0}};
  vis_pixpolygon(pat, 5, VIS_FIG_PATTERN | (8 << 4), 1, 1, 10, 2);
  // A triangle filled and a polyline over it, an ellipse arc with axis factors 1:4.
  VisPixPoint tri[] = {{130, 100, 0}, {200, 110, 0}, {150, 170, 0}};
  vis_pixpolygon(tri, 3, VIS_FIG_AREA, 1, 1, 4, 0);
  VisPixPoint zig[] = {{125, 95, 0}, {160, 140, 0}, {175, 100, 0}, {205, 165, 0}};
  vis_pixpolygon(zig, 4, VIS_FIG_POLYLINE, 1, 1, 15, 0);
  VisPixPoint ell[] = {{230, 120, 0}, {270, 120, 1}, {310, 120, 0}, {270, 120, 1}};
  vis_pixpolygon(ell, 4, VIS_FIG_AREA, 4, 1, 6, 0);
  // Text on two background slots and an XOR bar across everything.
  vis_pixtext(8, 60, "Wendmar 0123", 15, 1);
  vis_pixtext(8, 40, "[vis] ok!", 0x20 | (0xF << 16) | (0x8 << 12), 8);
  vis_fillpixrect(150, 20, 310, 70, 15, 3);
  vis_fillpixrect(240, 30, 300, 90, 12, 3);
  // A viewport that clips a rectangle and a line.
  vis_setviewport(10, 5, 100, 30);
  vis_fillpixrect(-20, -20, 40, 15, 3, 0);
  vis_setcolor(14, 0);
  vis_pixseg(0, 60, 200, 0);
  vis_setviewport(0, 0, VIS_SCENE_W - 1, VIS_SCENE_H - 1);
}

// --- The frame scene
// ------------------------------------------------------------------------------

#include <cstdlib>

#include "vis_frame.h"
#include "vis_menu.h"
#include "vis_msgline.h"
#include "vis_open.h"
#include "vis_popup.h"
#include "vis_view.h"
#include "vis_world.h"

namespace {

void worldfigures() {
  // One pixel per unit, the work area centred on the origin.
  vis_view.truex = vis_view.truey = 1;
  vis_setwslimits(-200, -200, 200, 200);
  vis_setscale(1);
  vis_setscrollbars(0, 0);
  vis_drawgrid(0, 0, 10, 10, 0, 8, 0);
  vis_drawrect(-70, -40, -20, 20, 0, 10, 0);
  vis_drawroundrect(-10, -40, 50, 0, 8, 1, 12, 0);
  vis_drawroundrect(-100, -45, -80, 5, 20, 0, 14, 0);  // stadium
  vis_drawcircle(60, 0, 20, 0, 11, 0);                 // reaches beyond the right edge
  VisPoint dash[2] = {{-80, -60, 0}, {80, -60, 0}};
  vis_drawpoly(dash, 2, 2 | 4, 15, 0);
  VisPoint dots[2] = {{-80, -70, 0}, {80, -70, 0}};
  vis_drawpoly(dots, 2, 2 | 12, 13, 0);
  vis_drawarc(-40, 40, -40, 20, -60, 20, 0, 9, 0);
}

void popupfigures() {
  vis_popshow(0.55, 0.45, 0.98, 0.98);
  vis_poptext(0, 1, "Auswahl");
  vis_popcolbar(2, 1.5, 4, 2.5, 12);
  vis_popcolbar(5, 1.5, 7, 2.5, (1 << 20) | 10);
  vis_popcolbar(8, 1.5, 10, 2.5, ~((2 << 20) | 14));
  vis_poptextchoice(1, 3, "Ja", "j");
}

void toolbarfigures() {
  vis_popsetarea(1);
  vis_poptext(0, 1, "Werkzeug");
  vis_popdrawtext(1, 1, "Leiste", 12, 7);
  vis_drawtoolbar(vis_frameform.style ? vis_frameform.param[11] : 7);
  vis_popsetarea(0);
}

}  // namespace

void vis_drawframescene(int menubar) {
  setenv("VUX_MENUCOLS", "18", 1);  // the narrowest side list (18..57 are taken)
  vis_openwin();
  vis_frameform.style = menubar;
  vis_uicolors();
  vis_settbside(0);
  vis_settbsize(2, 0);
  vis_relayout();
  worldfigures();
  toolbarfigures();
  popupfigures();
  vis_errmsg("Fehler:\tTestmeldung");
}

int vis_definemenus() {
  vis_menudefbegin(0);
  vis_defmenu(1, 1);
  vis_menuadd(1, "&Datei", VIS_ALWAYSBIT);
  vis_menuadd(2, "Ende", VIS_ALWAYSBIT);
  vis_defselmenu(2, 100, 1);
  vis_menuadd(1, "&Laden", VIS_ALWAYSBIT);
  vis_menuadd(2, "&Punkt", VIS_ALWAYSBIT);
  vis_menuadd(0, "?-als Kopie", VIS_ALWAYSBIT);
  vis_menuadd(3, "!&Frage", VIS_ALWAYSBIT);
  return vis_endmainmenu();
}
