// The colour palette command of artscope (cvw_palette.h).
#include "cvw_palette.h"

#include <cstdio>

#include "cvw_colors.h"
#include "cvw_draw.h"
#include "cvw_model.h"
#include "cvw_settings.h"
#include "cvw_shell.h"
#include "led_color.h"
#include "led_colpanel.h"
#include "led_msg.h"
#include "vis_cmd.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_open.h"
#include "vis_popup.h"
#include "vis_prompt.h"
#include "vis_world.h"

namespace {

constexpr int kAnswerMax = 8;
constexpr int kFirst = 10, kLast = 999;
constexpr int kCols = 50;

int g_first = kFirst;  // the first D-code shown

// The colour of a D-code's column, by reference.
int &colourof(CvwDcode &r, char column) {
  return column == 'f' ? r.flashcolor : column == 'l' ? r.linecolor : r.bordercolor;
}

// A colour field of the table: the colour (nothing drawn for a hidden one) and its answer.
void field(double col, double row, int colour, const char *answer) {
  vis_popcolchoice(col, row, col + 3, row + 1, colour > 0 ? colour : 0, answer);
}

// Draws the table; the rows of D-codes shown.
int drawtable(int assign) {
  double l, b, r, t;
  vis_popcenter(0.05, 0.02, 0.95, 0.71, kCols, 0, &l, &b, &r, &t);
  vis_popshow(l, b, r, t);
  const int rows = vis_pop.rows0;
  vis_poptext(0, 0, "Farbtabelle:");
  vis_poptextchoice(32, 0, "(Ende)", "(ende)");
  vis_poptextchoice(39, 0, "<", "<");
  vis_poptextchoice(41, 0, ">", ">");
  const char *heads[3] = {"flash", "line", "border"}, *all[3] = {"mf", "ml", "mb"};
  for (int k = 0; k < 3; k++) {
    if (assign < 0) {
      vis_poptext(2, 23 + 9 * k, heads[k]);
    } else {
      char text[16];
      std::snprintf(text, sizeof text, "(%s)", heads[k]);
      vis_poptextchoice(23 + 9 * k, 2, text, all[k]);
    }
  }
  CvwDcode *d = cvw_model.dcodes;
  char text[64];
  std::snprintf(text, sizeof text, "G36/G37    %d", d[9].lines.count);
  vis_poptext(3, 0, text);
  vis_poptextchoice(28, 3, "(a)", "gl");
  field(31, 3, d[9].linecolor, "gl");
  vis_poptextchoice(37, 3, "(b)", "gb");
  field(40, 3, d[9].bordercolor, "gb");
  int shown = 0;
  for (int n = g_first, row = 4; n <= kLast && row < rows - 2; n++, row++, shown++) {
    const CvwDcode &r = d[n];
    std::snprintf(text, sizeof text, "D%-3d %s %d/%d", n, cvw_typename(r.type), r.flashes.count,
                  r.lines.count);
    vis_poptext(row, 0, text);
    const char cols[3] = {'f', 'l', 'b'};
    const int colours[3] = {r.flashcolor, r.linecolor, r.bordercolor};
    for (int k = 0; k < 3; k++) {
      char answer[16], label[8];
      std::snprintf(answer, sizeof answer, "d%d%c", n, cols[k]);
      std::snprintf(label, sizeof label, "(%c)", cols[k]);
      vis_poptextchoice(19 + 9 * k, row, label, answer);
      field(22 + 9 * k, row, colours[k], answer);
    }
  }
  if (assign < 0) {
    for (int c = 0; c < 16; c++) {
      char answer[8];
      std::snprintf(answer, sizeof answer, "f%d", c);
      vis_popcolchoice(3 * c, rows - 1, 3 * c + 2, rows, c, answer);
    }
  } else {
    vis_popcolchoice(0, rows - 1, 2, rows, assign, "fe");
    vis_poptextchoice(3, rows - 1, "(Farbzuweisung Ende)", "fe");
  }
  return shown;
}

void viewchanged() {
  cvw_draw().viewchanged = 1;
  vis_open.redrawreq = 1;
}

// Stores colour c into a target's column (only the colour: the fill stays).
void assigncolour(int dcode, char column, int c) {
  colourof(cvw_model.dcodes[dcode], column) = c;
  viewchanged();
}

void redraw() {
  const CvwCmd *c = cvw_cmdfind(100);
  if (c && c->fn) c->fn(100, 0, 0);
}

// The picker over the window for a colour (marked; hidden colours by their complement) and, with
// pattern not negative, a fill pattern: 1 with the picked colour in *colour, 2 with the picked
// pattern in *pattern, 0 when nothing was picked (a click below the palette queued for the next
// read, or "Kein Pickelement gefunden!"), -1 when cancelled.
int pickcolour(int *colour, int *pattern) {
  const int shown = *colour < 0 ? ~*colour : *colour;  // marked in the palette; samples in 15
  LedPaletteHit h;
  double x = 0, y = 0;
  if (led_palettepick(15, shown, pattern ? *pattern : -1, &h, &x, &y) != 0) return -1;
  switch (h.kind) {
    case LED_PAL_COLOUR:
    case LED_PAL_DIRECT: *colour = h.value; return 1;
    case LED_PAL_PATTERN:
      if (!pattern) break;
      *pattern = h.value;
      return 2;
    case LED_PAL_PASS:
      if (vis_storeiact(VIS_IACT_MOUSE, 3, x, y, nullptr, 0, 0, 0x10) != 0) {
        vis_errnomem();
        return -1;
      }
      return 0;
    default: break;
  }
  led_msgnopick();
  return 0;
}

// The picker for a D-code's column: 0 done (stored, passed on or nothing hit), -1 cancelled.
int pick(int dcode, char column) {
  CvwDcode &r = cvw_model.dcodes[dcode];
  int *fill = column == 'f' ? &r.flashfill : column == 'l' ? &r.linefill : nullptr;
  const int got = pickcolour(&colourof(r, column), fill);
  if (got > 0) viewchanged();
  return got < 0 ? -1 : 0;
}

// The picker for a layer: 0 done, -1 cancelled.
int picklayer(int layer) {
  int colour = led_getlaycolor(layer), pattern = led_getlaypattern(layer);
  const int got = pickcolour(&colour, &pattern);
  if (got == 1) led_setlaycolor(layer, colour);
  if (got == 2) led_setlaypattern(layer, pattern);
  return got < 0 ? -1 : 0;
}

// Colours by D-code: the D-code colour table until it ends.
void dcodepalette() {
  int dcode = 0;
  char column = 0;
  while (cvw_dcodecolors(&dcode, &column) == 0) {
    if (vis_cmdin.buttons & 6) {  // the right or middle button: on or off only
      vis_cmdin.buttons = 0;
      cvw_dcodetoggle(dcode, column);
      continue;
    }
    if (pick(dcode, column) != 0) break;
  }
}

// Colours by layer: the layer colour panel until it ends.
void layerpalette() {
  int layer = 0;
  while (cvw_layercolors(&layer) == 0) {
    viewchanged();
    if (vis_cmdin.buttons & 6) {  // the right or middle button: on or off only
      vis_cmdin.buttons = 0;
      cvw_layertoggle(layer);
      continue;
    }
    if (picklayer(layer) != 0) break;
  }
}

int cmd_palette(int, int, int) {
  if (cvw_set.colormode != 0)
    layerpalette();
  else
    dcodepalette();
  vis_poprestore();
  vis_clrmsg();
  redraw();
  return 0;
}

}  // namespace

int cvw_layercolors(int *layer) {
  led_colorpanelstart();
  return led_colorpanel(layer);
}

void cvw_layertoggle(int layer) {
  const int c = led_getlaycolor(layer);
  led_setlaycolor(layer, c == 0 ? 14 : ~c);
  viewchanged();
}

void cvw_dcodetoggle(int dcode, char column) {
  int &c = colourof(cvw_model.dcodes[dcode], column);
  c = c == 0 ? 15 : ~c;
  viewchanged();
}

int cvw_dcodecolors(int *dcode, char *column) {
  if (!cvw_model.dcodes) return -1;
  int assign = -1;
  for (;;) {
    const int shown = drawtable(assign);
    char text[kAnswerMax + 1] = {};
    vis_readtext("D-Code (Dn[f|l|b]) ? ", text, kAnswerMax);
    if (text[0] == VIS_CANCELCHAR) return -1;
    CvwColorAnswer a;
    switch (cvw_parsecoloranswer(text, &a)) {
      case CVW_CA_END: return -1;
      case CVW_CA_BACK: g_first = g_first - shown < kFirst ? kFirst : g_first - shown; break;
      case CVW_CA_FORWARD:
        if (g_first + shown <= kLast) g_first += shown;
        break;
      case CVW_CA_PALETTE: assign = a.value; break;
      case CVW_CA_DROP: assign = -1; break;
      case CVW_CA_JUMP: g_first = a.value; break;
      case CVW_CA_ALL:
        if (assign >= 0)
          for (int n = kFirst; n <= kLast; n++) assigncolour(n, a.column, assign);
        break;
      case CVW_CA_TARGET:
        if (assign >= 0) {
          assigncolour(a.value, a.column, assign);
          break;
        }
        *dcode = a.value;
        *column = a.column;
        return 0;
      default: vis_errmsg(cvw_shellmsg(CVW_M_BADNUM)); return -1;
    }
  }
}

void cvw_palettewire() { cvw_sethandler(107, cmd_palette); }
