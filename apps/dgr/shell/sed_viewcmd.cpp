// View commands of dgr: display setting popups, pick mode, grid and angle locks, highlight reset
// and focus, the zoom to a symbol.
#include "sed_viewcmd.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <string>

#include "led_colpanel.h"
#include "led_menu.h"
#include "led_msg.h"
#include "led_names.h"
#include "led_params.h"
#include "led_state.h"
#include "led_view.h"
#include "led_zoom.h"
#include "sed_askname.h"
#include "sed_askpop.h"
#include "sed_cmd.h"
#include "sed_colors.h"
#include "sed_draw.h"
#include "sed_elem.h"
#include "sed_hlwalk.h"
#include "sed_input.h"
#include "sed_jump.h"
#include "sed_lists.h"
#include "sed_net.h"
#include "sed_shmsg.h"
#include "sed_st.h"
#include "sed_state.h"
#include "sed_table.h"
#include "sed_tip.h"
#include "sed_types.h"
#include "vis_cmd.h"
#include "vis_iact.h"
#include "vis_menudisp.h"
#include "vis_msgline.h"
#include "vis_pointer.h"
#include "vis_prompt.h"
#include "vis_view.h"
#include "vis_world.h"

namespace {

// 960 units per inch over 254 tenths of a millimetre per inch; sed_findsym scales node boxes with
// it to world coordinates.
constexpr double kUnitsPerConUnit = 3.7795275590551185;  // internal units per 0.1 mm

// A popup's answer, asked again after a key-bound program ran.
int ask(int menu, int def) {
  // Each new round offers the same default again, and any answer other than LED_MENU_AGAIN goes
  // back unchecked, so callers test the range themselves.
  for (;;) {
    int e = led_menuinput(menu, def, 0);
    if (e != LED_MENU_AGAIN) return e;
  }
}

// max is the highest entry taken as a value, counted from 0; redraw is 1 where the new value must
// show in the drawing at once.
struct SettingPopup {
  int id, menu, par, max, redraw;
};
// sed_viewwire registers every id of this table, so a new row becomes a working command without
// further code.
constexpr SettingPopup kPopups[] = {
    {113, 133, SED_IP_PICKDISP, 1, 1}, {115, 138, SED_IP_LINEPLOT, 1, 1},
    {116, 139, SED_IP_INFODISP, 1, 0}, {118, 140, SED_IP_AUTOCORNER, 1, 0},
    {119, 144, SED_IP_ANGLEDIR, 3, 0}, {120, 146, SED_IP_ERRDISP, 1, 1},
    {709, 143, SED_IP_DRAGDISP, 2, 0}, {710, 145, SED_IP_ANGLEREL, 1, 0},
};

// Plans only: 1, else the refusal shown.
bool planloaded() {
  if (sed_elem.cls == 800) return true;
  sed_syncdisplay();
  led_msgbadlevel();
  return false;
}

// One of the classes (800..803) is loaded: 1, else the refusal shown.
bool classok(std::initializer_list<int> classes) {
  for (int c : classes)
    if (sed_elem.cls == c) return true;
  sed_syncdisplay();
  led_msgbadlevel();
  return false;
}

constexpr char kQueryPrompt[] = "Element(e) zur Abfrage selektieren!";
constexpr int kQueryNone = 200;  // list menu "Kein Element"
constexpr char kChoosePrompt[] = "Highlightfarbe selektieren!";

// Runs the User Language program of the zoom event; the callers here ignore its result.
int zoomevent() { return sed_runulprog(1, SED_EV_ZOOM, nullptr); }

int cmd_setting(int id, int, int) { return sed_settingpopup(id); }
int cmd_pickmode(int, int, int) { return sed_pickmode(); }
int cmd_gridlock(int, int, int) { return sed_gridlock(); }
int cmd_hlreset(int, int, int) { return sed_hilightreset(); }
int cmd_hlfocus(int, int, int) { return sed_hilightfocus(); }
// Serves 110 and 121. Mode 0 toggles nets at once; other modes need a colour code first, so the
// plan is checked here before the palette opens. A cancelled (-1) or unusable (0) choice ends the
// command with 0.
int cmd_hlnet(int, int mode, int) {
  if (mode == 0) return sed_hilightnet(0, 0);
  if (!planloaded()) return -1;
  const int code = sed_hilightchoose();
  return code > 0 ? sed_hilightnet(1, code) : 0;
}
int cmd_zoomwin(int, int, int) { return sed_zoomwindow(); }
int cmd_pan(int, int, int) { return sed_pan(); }
int cmd_findsym(int, int, int) { return sed_cmdfindsym(); }
int cmd_query(int, int, int) { return sed_query(); }
int cmd_colordialog(int, int, int) { return sed_colordialog(); }

// The palette bar of the colour table command: fractions of the visible area.
constexpr double kBarX0 = 0.05, kBarX1 = 0.95, kBarY0 = 0.70, kBarY1 = 0.85;
constexpr int kFrame = 15;

struct Bar {
  double x0, y0, x1, y1, w;  // world box and cell width
};
// The bar is computed from the visible area at the time of the call, so it fits only until the
// view changes. With xmin 0 and a visible width of 1600 it runs from 80 to 1520, each cell 90
// wide.
Bar palettebar() {
  const VisView &v = vis_view;
  const double w = v.xmax - v.xmin, h = v.ymax - v.ymin;
  Bar b{v.xmin + kBarX0 * w, v.ymin + kBarY0 * h, v.xmin + kBarX1 * w, v.ymin + kBarY1 * h, 0};
  b.w = (b.x1 - b.x0) / 16;
  return b;
}
// Cell i is filled with colour i, the same index that sed_colordialog works out from the pointer.
// Frame and separators come last so that the fills do not cover them.
void drawbar(const Bar &b) {
  for (int i = 0; i < 16; ++i) vis_fillrect(b.x0 + i * b.w, b.y0, b.x0 + (i + 1) * b.w, b.y1, i, 0);
  vis_drawrect(b.x0, b.y0, b.x1, b.y1, 0, kFrame, 0);
  for (int i = 1; i < 16; ++i) vis_drawline(b.x0 + i * b.w, b.y0, b.x0 + i * b.w, b.y1, kFrame, 0);
}

}  // namespace

// value refers to the parameter's real storage, display state included, so the assignment needs no
// copying back. An id that is not in kPopups gives -1.
int sed_settingpopup(int id) {
  const SettingPopup *p = std::find_if(std::begin(kPopups), std::end(kPopups),
                                       [id](const SettingPopup &x) { return x.id == id; });
  if (p == std::end(kPopups)) return -1;
  int &value = sed_ipar(p->par);
  int e = ask(p->menu, value);
  // A cancel or an entry beyond max keeps the old setting and still counts as success.
  if (e < 0 || e > p->max) return 0;
  value = e;
  if (p->redraw) sed_redraw();
  return 0;
}

int sed_pickmode() {
  int &mode = sed_ipar(SED_IP_PICKMODE);
  int e = ask(135, mode);
  if (e != 0 && e != 1) return 0;
  // mode is a reference to the parameter, so the comparison has to come before the assignment.
  bool changed = e != mode;
  mode = e;
  if (changed) zoomevent();
  return 0;
}

// Entries 0 to 3 code both locks in one number: bit 0 frees the angle, bit 1 the grid. Entry 2
// therefore gives gridfree 1 and anglefree 0. Entries 4 and 5 open a grid dialog and return to the
// popup; other answers leave without a change.
int sed_gridlock() {
  SedEditorState &s = sed_st();
  for (;;) {
    int e = ask(106, (s.anglefree ? 1 : 0) + (s.gridfree ? 2 : 0));
    if (e >= 0 && e <= 3) {
      s.gridfree = e >= 2;
      s.anglefree = e & 1;
      zoomevent();
      return 0;
    }
    if (e == 4)
      led_inpgriddialog();
    else if (e == 5)
      led_backgrid();
    else
      return 0;
  }
}

// Clears highlight and colour of each net record in use and switches the focus off before one
// redraw shows the result.
int sed_hilightreset() {
  if (!planloaded()) return -1;
  sed_hlnetfree();
  for (int i = 0; i < sed_netcount(); ++i) {
    SedNet *n = sed_netrec(i);
    if (!n || n->nnames <= 0) continue;  // not in use
    n->highlight = 0;
    n->color = 0;
    n->redraw = 1;
  }
  sed_disp().focus = 0;
  sed_redraw();
  return 0;
}

int sed_hilightfocus() {
  if (!planloaded()) return -1;
  sed_disp().focus = !sed_disp().focus;
  sed_redraw();
  return 0;
}

// Zooms so that the symbol's box fills at most half the window in either direction, then centres
// on the middle of the box. A null or unknown name shows the message and gives -1.
int sed_findsym(const char *name) {
  SedNode *node = nullptr;
  if (!name || sed_findsymbol(name, &node) != 1 || !node) {
    char text[SED_MSGTEXTMAX];
    std::snprintf(text, sizeof text, sed_shmsg(SED_SH_SYMNOTFOUND), name ? name : "");
    vis_errmsg(text);
    return -1;
  }
  const double x1 = node->box[0] * kUnitsPerConUnit, y1 = node->box[1] * kUnitsPerConUnit;
  const double x2 = node->box[2] * kUnitsPerConUnit, y2 = node->box[3] * kUnitsPerConUnit;
  const double bw = x2 - x1, bh = y2 - y1;
  LedViewState &vs = led_viewstate();
  // The view is saved before led_setzoom and led_viewcenter change it.
  vs.prevx = led_st().viewx, vs.prevy = led_st().viewy, vs.prevzoom = vis_view.zoom;
  const double zoom = vis_view.zoom > 0 ? vis_view.zoom : 1.0;
  // Multiplying by the zoom gives the window size at scale 1. With 1000 by 800 there and a box of
  // 100 by 100, the scale is min(5, 4) = 4: 250 by 200 are visible and the box takes half the
  // height.
  const double ww = (vis_view.xmax - vis_view.xmin) * zoom;
  const double wh = (vis_view.ymax - vis_view.ymin) * zoom;
  // Stays 1 when the box or the window has no extent, which also avoids a division by zero.
  double scale = 1.0;
  if (bw > 0 && bh > 0 && ww > 0 && wh > 0) scale = std::min(ww * 0.5 / bw, wh * 0.5 / bh);
  led_setzoom(scale);
  led_viewcenter((x1 + x2) / 2, (y1 + y2) / 2);
  led_showzoom();
  return 0;
}

// Turns a palette hit into a highlight code; 0 means nothing usable, which includes colour 0.
// Pattern cell 2 becomes 4 and gives 0x90, cell 1 gives 0x30. A direct value of 0x12300 keeps the
// twelve bits 0x123 and gives 0x1238000.
int sed_hilightcode(int kind, int value) {
  switch (kind) {
    case LED_PAL_COLOUR: return value >= 0 && value <= 15 ? value : 0;
    case LED_PAL_PATTERN: {
      const int f = value == 2 ? 4 : value;  // the strip's cells 0, 1, 2 stand for 0, 1, 4
      return 0x10 | f << 5;
    }
    case LED_PAL_DIRECT: return 0x8000 | ((value >> 8) & 0xFFF) << 16;
    default: return 0;
  }
}

// Returns a code above 0, 0 for a hit without a usable code, or -1 when the pick ended without a
// hit. The redraw runs in all three cases.
int sed_hilightchoose() {
  vis_prompt(kChoosePrompt);
  LedPaletteHit hit;
  double x = 0, y = 0;
  const int r = led_palettepick(15, -1, -1, &hit, &x, &y);
  sed_redraw();
  if (r != 0) {
    vis_clrmsg();
    return -1;
  }
  const int code = sed_hilightcode(hit.kind, hit.value);
  if (code < 1) {
    led_msgnopick();
    return 0;
  }
  return code;
}

// Picks nets until picknet returns a negative number. Mode 0 flips the highlight and sets colour
// 0; other modes keep the highlight state and only assign the code.
int sed_hilightnet(int mode, int code) {
  if (!planloaded()) return -1;
  SedEditorOps &ops = sed_edops();
  if (!ops.picknet || !ops.nethighlight) {
    vis_errmsg(sed_shmsg(SED_SH_NOTIMPL));
    return -1;
  }
  int last = -1;  // the number of the net picked before
  for (;;) {
    char text[SED_MSGTEXTMAX];
    if (last < 0) {
      vis_prompt(sed_shmsg(SED_SH_HLPICK));
    } else {
      sed_netnames(text, sizeof text, sed_shmsg(SED_SH_HLPICKNEXT), last, 1);
      vis_prompt(text);
    }
    // A program's answer that is no pointer input and carries 0x20 (an escape) leaves the name
    // of the net picked before on the status line when it cancels the pick.
    int kind = -1, state = 0;
    // Looked at before picknet runs, since the pick may itself take the waiting input.
    const bool escape =
        vis_peekiact(&kind, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &state) == 0 &&
        kind != VIS_IACT_MOUSE && (state & 0x20);
    int index = -1;
    const int net = ops.picknet(&index);
    if (net < 0) {
      if (escape && last >= 0) {
        sed_netnames(text, sizeof text, "Netz '%s'.", last, 1);
        vis_statmsg(text);
      }
      return 0;
    }
    SedNet *n = sed_netrec(index);
    if (!n) continue;
    const int on = mode == 0 ? !n->highlight : n->highlight;
    const int c = mode == 0 ? 0 : code;
    sed_hilightapply(index, on, c);
    // Fetched again so that nothing depends on the record pointer from before sed_hilightapply.
    n = sed_netrec(index);
    if (!n) continue;
    last = n->number;
    if (!on && sed_disp().focus) sed_redraw();
  }
}

int sed_zoomwindow() {
  sed_syncdisplay();
  led_zoomwindow();
  return 0;
}

int sed_pan() {
  if (!classok({800, 801, 802, 803})) return -1;
  const double ox = sed_elem.hdr.ox, oy = sed_elem.hdr.oy;
  // Leaving without a point returns before the previous view is saved, so that one is kept.
  if (sed_getpoint(SED_RB_NONE9, ox, oy, ox, oy) != 0) return 0;
  const double x = vis_pointer.x, y = vis_pointer.y;
  LedViewState &vs = led_viewstate();
  vs.prevx = led_st().viewx, vs.prevy = led_st().viewy, vs.prevzoom = vis_view.zoom;
  led_viewcenter(x, y);
  return 0;
}

// Unlike sed_findsym this keeps the zoom and centres on the placement's own point instead of its
// box.
int sed_cmdfindsym() {
  if (!classok({800, 801})) return -1;
  char name[SED_SYMNAMEMAX + 1] = "";
  if (sed_asksymname(name) != 0 || !name[0]) return 0;
  SedNode *node = nullptr;
  const SedObject *obj = sed_findsymbol(name, &node) == 1 && node ? sed_obj(node->object) : nullptr;
  // The cast of obj->data below relies on this kind check.
  if (!obj || obj->kind != SED_OBJ_NAMEDPLACE) {
    char text[SED_MSGTEXTMAX];
    std::snprintf(text, sizeof text, sed_shmsg(SED_SH_SYMNOTFOUND), name);
    vis_errmsg(text);
    return -1;
  }
  const auto *pl = static_cast<const SedNamedPlace *>(obj->data);
  LedViewState &vs = led_viewstate();
  vs.prevx = led_st().viewx, vs.prevy = led_st().viewy, vs.prevzoom = vis_view.zoom;
  led_viewcenter(pl->x, pl->y);
  return 0;
}

// The outer loop asks for a display item, the inner one assigns colours to it until the right
// button is pressed, so several colours can be tried in turn. Ending the item choice leaves the
// command with a full redraw.
int sed_colordialog() {
  for (;;) {
    int item = -1;
    if (sed_askcoloritem(&item) != 0) break;
    const Bar b = palettebar();
    drawbar(b);
    vis_showcursor(1);
    for (;;) {
      vis_useiactmouse();
      const int in = vis_getinput();
      if (!(in & 0x70)) continue;  // no button yet
      // Cleared so that the same press is not taken again in the next round.
      vis_cmdin.buttons = 0;
      if (in & 0x20) break;  // the right button ends the choice of colours for this item
      const double x = vis_pointer.x, y = vis_pointer.y;
      // The right edge belongs to the bar: with cells of 90 from 80, x = 1520 gives 16, which the
      // clamp turns into 15, and x = 300 gives cell 2.
      if (x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1 && b.w > 0)
        sed_setcolor(item, std::clamp(static_cast<int>(std::floor((x - b.x0) / b.w)), 0, 15));
      else
        led_msgnopick();
    }
  }
  sed_redraw();
  return 0;
}

// Only menus 201 to 207 are accepted from the query; any other result shows menu 200.
int sed_queryshow(double x, double y) {
  int menu = sed_elemquery(x, y);
  if (menu < kQueryNone + 1 || menu > kQueryNone + 7) menu = kQueryNone;
  vis_showmenu(menu);
  return menu;
}

int sed_query() {
  if (!classok({800, 801, 803})) return -1;
  vis_prompt(kQueryPrompt);
  int shown = -1;
  for (;;) {
    // A reference to the display's info state, set just for the wait and put back to 0 before the
    // result is tested, so a cancel does not leave it on.
    int &state = sed_ipar(SED_IP_INFOSTATE);
    state = sed_ipar(SED_IP_INFODISP) ? 1 : 0;
    const int r = sed_waitpoint(0);
    state = 0;
    if (r != 0) break;
    shown = sed_queryshow(vis_pointer.x, vis_pointer.y);
  }
  // shown is still -1 when the query ends before the first point, and then there is no menu to
  // close.
  if (shown >= 0) vis_closemenu(shown);
  vis_clrmsg();
  return 0;
}

// Must run before these command ids can be dispatched. The setting ids share one handler, which
// finds its row by the id it is given.
void sed_viewwire() {
  sed_sethandler(104, cmd_zoomwin);
  sed_sethandler(105, cmd_pan);
  sed_sethandler(109, cmd_findsym);
  sed_sethandler(117, cmd_query);
  sed_sethandler(107, cmd_colordialog);
  for (const SettingPopup &p : kPopups) sed_sethandler(p.id, cmd_setting);
  sed_sethandler(114, cmd_pickmode);
  sed_sethandler(106, cmd_gridlock);
  sed_sethandler(111, cmd_hlreset);
  sed_sethandler(112, cmd_hlfocus);
  sed_sethandler(110, cmd_hlnet);
  sed_sethandler(121, cmd_hlnet);
  // A findsym operation that is already set takes precedence.
  if (!sed_edops().findsym) sed_edops().findsym = sed_findsym;
}
