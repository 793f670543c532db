// The view commands of artscope (cvw_view.h) over the front end's zoom and grid commands.
#include "cvw_view.h"

#include "cmp_ask.h"
#include "cvw_model.h"
#include "cvw_settings.h"
#include "cvw_shell.h"
#include "led_ask.h"
#include "led_menu.h"
#include "led_state.h"
#include "led_view.h"
#include "led_zoom.h"
#include "rtp_ask.h"
#include "rtp_shellcmd.h"
#include "vis_input.h"
#include "vis_open.h"
#include "vis_view.h"

namespace {

// Menu commands change the layout display's view, grids and locks, held in led_st() and vis_snap,
// and cvw_viewsync then copies these into cvw_set. Grid choices run through cvw_gridmenu, which
// loops between two popup pages until a value or a cancel comes back. Fitting first has
// cvw_databox rebuild the model's bounds and then zooms to them. cvw_viewwire enters the handlers
// in the command table by number.
constexpr int kInchGrids = 105, kMmGrids = 125, kColorMode = 108, kDrawMode = 109;
constexpr int kGridLock = 122, kJumpPopup = 117;

// Grid values of the inch page (entries 1..9) and the mm page (entries 1..11).
constexpr double kInch[] = {96, 48, 24, 16, 12, 9.6, 8, 6, 4.8};
// These are 0.05 mm to 10 mm at 37.795 units per mm; the third is 0.125 mm. The popup entry less 1
// is the index, so the order must match the menu.
constexpr double kMm[] = {1.8897637795275593, 3.7795275590551185, 4.724409448818898,
                          9.448818897637796,  18.897637795275593, 23.62204724409449,
                          37.795275590551185, 47.24409448818898,  75.59055118110237,
                          94.48818897637796,  377.9527559055118};

// Goes through the command table, so whatever handler command 100 has does the drawing; without
// one nothing happens.
void redraw() {
  const CvwCmd *c = cvw_cmdfind(100);
  if (c && c->fn) c->fn(100, 0, 0);
}

// "Anderes &Grid": both lengths asked (mm or inch answers); 0, or -1 when one is cancelled.
int askother(double *x, double *y) {
  // Copies are asked, so a cancel at Y also discards an X already typed.
  double nx = *x, ny = *y;
  if (cmp_asklength(&nx, cvw_shellmsg(CVW_M_GRIDX), 0) != 0) return -1;
  if (cmp_asklength(&ny, cvw_shellmsg(CVW_M_GRIDY), 0) != 0) return -1;
  *x = nx, *y = ny;
  return 0;
}

void inputgrid() {
  LedState &st = led_st();
  if (cvw_gridmenu("Eingaberaster", &st.gridx, &st.gridy) != 0) return;
  // Choosing a real grid turns snapping back on; with a zero grid the flag stays as it was. This
  // precedes the sync, which copies the flag to gridfree.
  if (st.gridx != 0 && st.gridy != 0) vis_snap.off = 0;
  cvw_viewsync();
  redraw();
}
void backgrid() {
  LedState &st = led_st();
  if (cvw_gridmenu("Hintergrundraster", &st.bgridx, &st.bgridy) != 0) return;
  cvw_viewsync();
  redraw();
}

int cmd_fit(int, int, int) { return cvw_fitview(), 0; }
int cmd_prev(int, int, int) { return led_zoomprev(), 0; }
int cmd_zoomout(int, int, int) { return led_zoomout(), 0; }
int cmd_zoomwindow(int, int, int) { return led_zoomwindow(), 0; }
int cmd_centre(int, int, int) { return rtp_centrecmd(kJumpPopup); }
int cmd_factor(int, int, int) { return led_zoomfactor(), 0; }
// The comma drops the dialog's own result, so its -1 for lack of memory is answered as 0 too.
int cmd_viewdialog(int, int, int) { return cvw_viewdialog(), 0; }
int cmd_inputgrid(int, int, int) { return inputgrid(), 0; }
int cmd_backgrid(int, int, int) { return backgrid(), 0; }
int cmd_gridlock(int, int, int) {
  // The lock popup gets both grid choices as callbacks. The sync afterwards is still needed for
  // the locks, which can change without either being called.
  rtp_gridlockcmd(kGridLock, inputgrid, backgrid);
  cvw_viewsync();
  return 0;
}
// 109 and 110: popups 108 and 109 over colormode and drawmode; a redraw only after a change.
int cmd_mode(int id, int, int) {
  int &field = id == 109 ? cvw_set.colormode : cvw_set.drawmode;
  // The current value is passed as the preset; answers other than 0 and 1, such as a cancel, leave
  // the mode alone.
  int e = led_askpopup(id == 109 ? kColorMode : kDrawMode, field, 1);
  if ((e == 0 || e == 1) && e != field) {
    field = e;
    redraw();
  }
  return 0;
}
int cmd_widthlimit(int, int, int) {
  led_widedrawlimit();
  cvw_viewsync();
  return 0;
}

// Widens the box by the points of a polyline (n points; negative: an area outline).
void addline(const CvwLine &l, int n) {
  // The smallest int has no positive counterpart, so negating it would overflow. For the rest the
  // sign is only a mark: -5 means five points.
  if (n == 0 || n == -2147483647 - 1) return;
  if (n < 0) n = -n;
  for (int i = 0; i < n; i++) cvw_boundsadd(l.pts[i].x, l.pts[i].y);
}

}  // namespace

// Copies one way, from display to settings. A value written only to these cvw_set fields is
// overwritten at the next call.
void cvw_viewsync() {
  const LedState &st = led_st();
  cvw_set.inpgridx = st.gridx, cvw_set.inpgridy = st.gridy;
  cvw_set.bgridx = st.bgridx, cvw_set.bgridy = st.bgridy;
  cvw_set.gridfree = vis_snap.off ? 1 : 0;
  cvw_set.anglefree = st.anglefree ? 1 : 0;
  cvw_set.widthlimit = st.widthlimit;
}

int cvw_gridmenu(const char *, double *x, double *y) {
  int menu = kInchGrids;
  for (;;) {
    int e = led_askpopup(menu, 0, 1);
    const bool inch = menu == kInchGrids;
    // The entries after the grids are counted from n: on the inch page 10 changes the page, 11
    // asks for lengths and 12 clears; on the mm page these are 12, 13 and 14. Any other answer is
    // no change.
    const int n = inch ? 9 : 11;
    if (e >= 1 && e <= n) {
      *x = *y = inch ? kInch[e - 1] : kMm[e - 1];
      return 0;
    }
    if (e == n + 1) {  // the other page
      menu = inch ? kMmGrids : kInchGrids;
      continue;
    }
    if (e == n + 2) return askother(x, y);
    if (e == n + 3) {
      *x = *y = 0;
      return 0;
    }
    return -1;
  }
}

void cvw_databox() {
  // Must come first: it starts the box around the origin, so a model without data still has a box
  // with an extent.
  cvw_boundsstart();
  if (cvw_model.dcodes)
    for (int d = CVW_AREADCODE; d < CVW_DCODES; d++) {
      const CvwDcode &r = cvw_model.dcodes[d];
      for (int i = 0; i < r.lines.count; i++) addline(r.lines[i], r.linepoints[i]);
      // A flash counts by its centre; the size of its aperture does not widen the box.
      for (int i = 0; i < r.flashes.count; i++) cvw_boundsadd(r.flashes[i].x, r.flashes[i].y);
    }
  for (int t = 0; t < cvw_model.tools.count; t++) {
    const CvwTool &tool = *cvw_model.tools[t];
    for (int i = 0; i < tool.holes.count; i++) cvw_boundsadd(tool.holes[i].x, tool.holes[i].y);
    for (int i = 0; i < tool.paths.count; i++) addline(tool.paths[i], tool.pathpoints[i]);
  }
}

void cvw_fitview() {
  // Has to run before the bounds are read, as they may date from earlier data.
  cvw_databox();
  const CvwBounds &b = cvw_model.bounds;
  LedState &st = led_st();
  st.wslx = b.xmin, st.wsly = b.ymin, st.wsux = b.xmax, st.wsuy = b.ymax;
  vis_setwslimits(b.xmin, b.ymin, b.xmax, b.ymax);
  led_zoomrect(b.xmin, b.ymin, b.xmax, b.ymax);
}

void cvw_viewwire() {
  struct Wire {
    int id;
    CvwHandler fn;
  };
  // 109 and 110 share a handler that tells them apart by the id it is given.
  static const Wire kWires[] = {
      {101, cmd_fit},         {102, cmd_prev},       {103, cmd_zoomout},   {104, cmd_zoomwindow},
      {105, cmd_centre},      {106, cmd_gridlock},   {109, cmd_mode},      {110, cmd_mode},
      {111, cmd_widthlimit},  {9050, cmd_inputgrid}, {9051, cmd_backgrid}, {9054, cmd_factor},
      {5000, cmd_viewdialog},
  };
  for (const Wire &w : kWires) cvw_sethandler(w.id, w.fn);
}
