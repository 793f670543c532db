// View changes, grid coupling, showing layers and the Undo and Redo texts of the main menu.
#include "led_view.h"

#include <algorithm>
#include <cstdio>

#include "ldm_table.h"
#include "led_color.h"
#include "led_load.h"
#include "led_msg.h"
#include "led_prim.h"
#include "led_state.h"
#include "vis_names.h"
#include "vis_open.h"
#include "vis_view.h"

// Applies changes of view, grid, layer visibility and undo names to the editor state and redraws
// where needed. The view changes share one order: the new geometry is set, led_elemviewtest
// recomputes the whole-in-view flag, and only then led_redraw runs, because it relies on that flag
// to skip view tests.
void led_viewrefresh() {
  vis_relayout();
  led_elemviewtest();
  if (!led_st().textscreen) led_redraw();
}

void led_refreshhook() { led_viewrefresh(); }

void led_viewcenter(double x, double y) {
  LedState &s = led_st();
  s.viewx = x;
  s.viewy = y;
  vis_setscrollbars(x, y);
  led_elemviewtest();
  // led_redraw clears this mark and runs the zoom event program before drawing.
  if (s.elemclass != -1) s.zoompending = 1;
  led_redraw();
}

void led_boxchanged() {
  ldm_undosavestate();
  led_takeelemstate();
  led_elemviewtest();
  led_redraw();
}

void led_setzoom(double zoom) {
  LedState &s = led_st();
  s.zoom = zoom;
  vis_setscale(zoom);
  led_elemviewtest();
  if (s.elemclass != -1) s.zoompending = 1;
  led_redraw();
}

void led_setgridmode(int mode) {
  LedState &s = led_st();
  static const double kFactor[4] = {0.25, 0.5, 1, 2};
  if (mode == 0) {
    s.gridmode = 0;
  } else if (mode >= 1 && mode <= 4) {
    s.gridx = s.bgridx * kFactor[mode - 1];
    s.gridy = s.bgridy * kFactor[mode - 1];
    s.gridmode = mode;
  } else if (mode == 16 || mode == 32 || mode == 48 || mode == 64) {
    // 16 to 64 map to the same four factors: 48 / 16 - 1 = 2 selects factor 1.
    s.bgridx = s.gridx * kFactor[mode / 16 - 1];
    s.bgridy = s.gridy * kFactor[mode / 16 - 1];
    s.gridmode = mode;
    if (!s.textscreen) led_redraw();
  }
}

int led_showlayer(int layer, int colour, int redraw) {
  int c = led_getlaycolor(layer);
  if (c > 0) return c;
  // A hidden layer keeps its colour as the complement, so -6 restores 5; 0 and -1 hold none and
  // take the caller's colour.
  int shown = c < -1 ? ~c : colour;
  led_setlaycolor(layer, shown);
  if (redraw) led_redrawnested();
  return led_laycolor(layer);
}

namespace {

// A menu entry text of message slot id with a step name (at most LED_UNDONAME_MAX bytes).
std::string entrytext(int id, const std::string &name) {
  char buf[LA_TEXTSIZE + LED_UNDONAME_MAX + 1];
  std::snprintf(buf, sizeof buf, led_msg(id), name.substr(0, LED_UNDONAME_MAX).c_str());
  return buf;
}

}  // namespace

void led_undomenutexts(std::string *undo, int *undoon, std::string *redo, int *redoon) {
  const LedState &s = led_st();
  const LedUndoStep &u = s.undo;
  int n = static_cast<int>(u.names.size()) - 1;  // undo depth N
  int cur = u.current;
  *undoon = cur > 0;
  *redoon = cur < n;
  *undo = led_msg(LED_M_UNDO);
  *redo = led_msg(LED_M_REDO);
  // A slot's name belongs to the step that led to it, so Undo reads the current slot and Redo the
  // next. With four names and current 2, they are names[2] and names[3].
  if (cur > 0 && cur <= n && !u.names[cur].empty())
    *undo = entrytext(LED_M_UNDONAMED, u.names[cur]);
  if (cur >= 0 && cur < n && !u.names[cur + 1].empty())
    *redo = entrytext(LED_M_REDONAMED, u.names[cur + 1]);
}

void led_storependingname(int newlevel) {
  LedUndoStep &u = led_st().undo;
  if (!newlevel || !u.nameschanged) return;
  if (u.current >= 0 && u.current < static_cast<int>(u.names.size()))
    u.names[u.current] = u.pending.substr(0, LED_UNDONAME_MAX);
  // Cleared even if current has no slot, in which case the pending name is not stored.
  u.nameschanged = 0;
}
