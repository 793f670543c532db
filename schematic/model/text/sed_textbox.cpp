// Text boxes and the tests of texts and placed macros against the element boundary.
#include <cmath>

#include "sed_elem.h"
#include "sed_table.h"
#include "sed_text.h"
#include "sed_walk.h"

// Measures the box a text covers and tests such boxes, and the stored boxes of placed macros,
// against the boundary in sed_elem.hdr. The box is built unrotated around the reference point,
// then sed_xformbox turns, mirrors and moves it. Both tests answer 0 when that step fails, so a
// figure that cannot be measured counts as outside.
int sed_textbox(double x, double y, double angle, int mirror, int mode, double size, double width,
                const char *text, double *minx, double *miny, double *maxx, double *maxy) {
  const double s = std::fabs(size);
  const double l = 64 * s * sed_textlen(text), h = 96 * s;
  // The large frame wins when both bits are set, as its box encloses the small one. Size 2, three
  // counted characters and mode 0x22 give l = 384 and m = 24, so x runs from -216 to 216.
  const double m = (mode & 0x04) ? 24 * s : (mode & 0x02) ? 12 * s : 0;
  double x0 = -m, x1 = l + m, y0 = -m, y1 = h + m;
  if (mode & 0x20)
    x0 = -l / 2 - m, x1 = l / 2 + m;
  else if (mode & 0x80)
    x0 = -l - m, x1 = m;
  if (mode & 0x40) y0 = -m - 48 * s, y1 = m + 48 * s;
  if (sed_xformbox(x, y, angle, mirror, 0, 0, x0, y0, x1, y1, minx, miny, maxx, maxy) != 0)
    return -1;
  // Added after the turn, so the line width counts alike on every side at any angle.
  if (width >= 0) {
    *minx -= width / 2, *miny -= width / 2;
    *maxx += width / 2, *maxy += width / 2;
  }
  return 0;
}

// Whether a box lies within the element boundary (inclusive).
static int inbound(double minx, double miny, double maxx, double maxy) {
  const SedHeader &b = sed_elem.hdr;
  return minx >= b.x1 && miny >= b.y1 && maxx <= b.x2 && maxy <= b.y2 ? 1 : 0;
}

int sed_textinbound(double x, double y, double angle, int mirror, int mode, double size,
                    double width, const char *text) {
  double x1, y1, x2, y2;
  if (sed_textbox(x, y, angle, mirror, mode, size, width, text, &x1, &y1, &x2, &y2) != 0) return 0;
  return inbound(x1, y1, x2, y2);
}

int sed_placeinbounds(double x, double y, double angle, int mirror, int macro) {
  auto *m = static_cast<SedMacro *>(sed_objrec(macro, SED_OBJ_MACRO));
  double x1, y1, x2, y2;
  if (!m || sed_xformbox(x, y, angle, mirror, m->ox, m->oy, m->x1, m->y1, m->x2, m->y2, &x1, &y1,
                         &x2, &y2) != 0)
    return 0;
  return inbound(x1, y1, x2, y2);
}
