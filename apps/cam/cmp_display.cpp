// cam's own marks on the layout display: the CAM origin marker with its rotation and mirror
// indicators, drawn in the colour of special layer -9 after the grids of every redraw and after
// every load.
//
// Geometry (internal units, 1 mm = 37.795275590551185): a square of 6 mm side around the origin
// with both diagonals; with a rotation of 90 degrees a quarter-circle arrow of radius 2.25 mm
// from the positive x axis to the positive y axis; with an active mirroring (modes 1, 2, 4) a
// double arrow of 2.25 mm half length across the mirrored axis (x for 1 and 2, y for 4).
#include "cmp_shell.h"
#include "ldm_layer.h"
#include "led_color.h"
#include "led_state.h"
#include "vis_world.h"

namespace {

constexpr double kHalfSide = 113.38582677165356;  // 3 mm
constexpr double kArrow = 85.03937007874016;      // 2.25 mm
constexpr double kHead = kArrow / 3;              // length of an arrow head's strokes

void line(double x1, double y1, double x2, double y2, int col) {
  vis_drawline(x1, y1, x2, y2, col, 0);
}

// An arrow head at (x, y) pointing along (dx, dy) (a unit vector).
void head(double x, double y, double dx, double dy, int col) {
  line(x, y, x - kHead * (dx + dy), y - kHead * (dy - dx), col);
  line(x, y, x - kHead * (dx - dy), y - kHead * (dy + dx), col);
}

}  // namespace

void cmp_drawcamorigin(int mode) {
  const CmpShell &sh = cmp_shell();
  if (led_st().elemclass < 0) return;
  int col = led_laycolor(LDM_LAYER_ORIGIN);
  if (col == 0) return;
  if (mode == 1) col = 0;  // erased in the background colour
  const double x = sh.camx, y = sh.camy, h = kHalfSide;
  line(x - h, y - h, x + h, y - h, col);
  line(x + h, y - h, x + h, y + h, col);
  line(x + h, y + h, x - h, y + h, col);
  line(x - h, y + h, x - h, y - h, col);
  line(x - h, y - h, x + h, y + h, col);
  line(x - h, y + h, x + h, y - h, col);
  if (sh.camrot == 1) {
    vis_drawarc(x + kArrow, y, x, y, x, y + kArrow, 0, col, 0);
    head(x, y + kArrow, -1, 0, col);
  }
  if (sh.cammirror == 1 || sh.cammirror == 2) {
    line(x - kArrow, y, x + kArrow, y, col);
    head(x + kArrow, y, 1, 0, col);
    head(x - kArrow, y, -1, 0, col);
  } else if (sh.cammirror == 4) {
    line(x, y - kArrow, x, y + kArrow, col);
    head(x, y + kArrow, 0, 1, col);
    head(x, y - kArrow, 0, -1, col);
  }
}

void cmp_drawmarks() { cmp_drawcamorigin(2); }

void cmp_setstdlinewidth(double w) {
  LedState &s = led_st();
  s.stdlinewidth = w;
  s.thermalwidth = w;
}

// The display turns its thermal arcs by 45 degrees when thermal45 is set: cam's base angle 0.
void cmp_setthermalbase(int base) { led_st().thermal45 = base == 0; }
