// The layer keyword parser, the colour table popup with the palette editor, the plot layer popup
// and its toggling, the documentary popup and the layer menu 'd' of cam.
#include "cmp_layersel.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "cmp_params.h"
#include "cmp_setdlg.h"
#include "cmp_shell.h"
#include "ldm_layer.h"
#include "ldm_net.h"
#include "ldm_table.h"
#include "led_color.h"
#include "led_colpanel.h"
#include "led_layerask.h"
#include "led_state.h"
#include "led_view.h"
#include "vis_cmd.h"
#include "vis_frame.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_names.h"
#include "vis_popup.h"
#include "vis_prompt.h"
#include "vis_world.h"

namespace {

// A menu answer with this value makes cmp_askplotlayer put the layer menu up again.
constexpr int kAgain = 9001;
// Longest answer that readanswer accepts. Its callers provide buffers one character larger, for
// the terminating zero.
constexpr int kAnswerMax = 8;
constexpr int kSigLayers = 100;
constexpr int kPowBase = 768, kPowLayers = 12;
constexpr int kDocBase = 1024;
constexpr int kMulti = -98;  // plot by plot code
constexpr char kBad[] = "Ungueltige Lagenangabe!";

// The popup hands back the keyword when an entry is picked, and cmp_laykeyword compares typed text
// with the same keyword, so a click and a typed answer take one path.
struct Special {
  const char *label, *keyword;
  int code;
};
// The special entries of the colour table popup (entry i has code -1 - i; the empty entry -3
// is not listed); the drill classes follow as "dr0".."dr26".
const Special kSpecials[] = {
    {"Alle Lagen", "a", -1},    {"Umrandung", "b", -2},  {"Unroutes", "u", -4},
    {"Oberste Lage", "ps", -5}, {"Innenlagen", "m", -6}, {"Bohrungen", "dr", -7},
    {"Arbeitsber.", "ws", -8},  {"Nullpunkt", "nu", -9}, {"Fehler", "er", -10},
    {"Highlight", "hl", -11},   {"Fixiert", "x", -39},   {"Verankert", "gl", -40},
};
// drawpopup takes the number of these entries as a literal 3, so a new entry must be counted there
// as well.
const Special kPlotSpecials[] = {
    {"Alle Lagen", "a", -1}, {"Umrandung", "b", -2}, {"Innenlagen", "m", -6}};

// A decimal number of the whole text (at least one digit, at most 3); -1 else.
int number(const char *s, size_t len) {
  // Three digits keep the value at 999 or less, so the sum below cannot overflow. Leading zeros
  // are accepted ("007" is 7), and the range check is left to the caller.
  if (len == 0 || len > 3) return -1;
  int v = 0;
  for (size_t i = 0; i < len; i++) {
    if (s[i] < '0' || s[i] > '9') return -1;
    v = v * 10 + (s[i] - '0');
  }
  return v;
}

// "d<n>s<side>": the documentary layer code, -1 else.
int doccode(const char *a) {
  size_t len = std::strlen(a);
  // "d1s1" is the shortest valid form. The length is tested first because the index len - 2 relies
  // on it.
  if (len < 4 || a[0] != 'd' || a[len - 2] != 's') return -1;
  const char *sides = "12a";
  const char *s = std::strchr(sides, a[len - 1]);
  // The digits lie between the 'd' and the 's', hence len - 3 of them. Each layer takes a block of
  // 16 codes with the side (0, 1 or 2) added: "d2sa" gives 1024 + 16 + 2 = 1042.
  int n = number(a + 1, len - 3);
  if (!s || n < 1 || n > LDM_DOCLAYERS) return -1;
  return kDocBase + 16 * (n - 1) + int(s - sides);
}

// ---- Popup answers ------------------------------------------------------------------------

// Reads an answer: 0 empty, -1 aborted, 1 with the normalised text (possibly empty).
int readanswer(const char *prompt, char *a) {
  a[0] = 0;
  vis_readtext(prompt, a, kAnswerMax);
  if (!a[0]) return 0;
  // Tested on the raw input, before vis_inputname gets to change the text.
  if (a[0] == VIS_CANCELCHAR) return -1;
  vis_inputname(a);
  return 1;
}

// ---- Plot layer popup -----------------------------------------------------------------------

struct ListState {
  int mode = 0;      // 0 signal, power and special lists; 1 documentary; 2 both
  int firstsig = 0;  // first signal layer shown
  int firstdoc = 0;  // first documentary listing index shown
};
// Kept between calls, so the popup reopens with the list and page shown last. The colour table has
// its own copy, since its pages are one row shorter.
ListState g_plot;

// The plot state field of a layer at (col, row): no colour while not plotted, colour 7 (pen
// mode 0) or colour 0 with the pen number written over it and a frame.
void plotfield(double col, double row, int layer, int penmode, const char *answer) {
  int c = cmp_getlaycode(layer);
  if (c < 0) {
    // Blanks instead of nothing: the field stays a choice, so a layer that is off can be picked to
    // turn it on.
    vis_poptextchoice(col, row, "   ", answer);
    return;
  }
  vis_popcolchoice(col, row, col + 3, row + 1, penmode ? 0 : 7, answer);
  if (penmode) {
    char pen[16];
    std::snprintf(pen, sizeof pen, "%d", c);
    vis_poptext(row, col, pen);
    vis_popframe(col, row, col + 3, row + 1, 7);
  }
}

// What differs between the colour table popup and the plot layer popup.
struct PopupKind {
  bool colour;  // colour table (display colours, all specials, palette row) or plot layers
  int penmode;  // plot layers: 0 plot states, 1 and 2 pen numbers
  int assign;   // colour table: palette colour being assigned, -1 none
};
ListState g_colour;

// A layer's field: its display colour, or its plot state.
void field(const PopupKind &k, double col, double row, int layer, const char *answer) {
  if (k.colour)
    vis_popcolchoice(col, row, col + 3, row + 1, led_laycolorfull(layer), answer);
  else
    plotfield(col, row, layer, k.penmode, answer);
}

// Draws the colour table or plot layer popup; the rows of the list area.
int drawpopup(const PopupKind &k, ListState &s, const int *slots, int ndoc) {
  const bool wide = vis_layout.workcols * 0.9 >= 96;
  // A wide window forces both lists side by side. A narrow one keeps the list chosen last, or
  // starts with the signal list after a wide one.
  int mode = wide ? 2 : s.mode == 2 ? 0 : s.mode;
  // A change between wide and narrow goes back to the first pages. In mode 2 paging moves only the
  // signal list, so a documentary page left over from the narrow form would hide its first layers
  // with no way back to them.
  if ((mode == 2) != (s.mode == 2)) s.firstsig = s.firstdoc = 0;
  s.mode = mode;
  double l, b, r, t;
  vis_popcenter(0.02, 0.02, 0.98, 0.98, wide ? 96 : k.colour ? 48 : 53, 0, &l, &b, &r, &t);
  vis_popshow(l, b, r, t);
  const int rows = vis_pop.rows0;
  const int lastrow = rows - 1;  // the palette row of the colour table
  // Rows 0 to 2 hold the title and the column headings, and the colour table also gives up its
  // last row to the palette. With 24 rows that leaves 20 list rows there and 21 in the plot popup;
  // a tiny popup still gets one.
  const int per = rows > 4 ? rows - (k.colour ? 4 : 3) : 1;
  vis_poptext(0, 0, k.colour ? "Farbtabelle:" : "Plotlagen:");
  double endcol = k.colour ? (mode == 2 ? 85 : 37) : mode == 0 ? 32 : mode == 1 ? 36 : 74;
  if (mode == 0) vis_poptextchoice(16, 0, "-> Dok.-Lagen", "d");
  if (mode == 1) vis_poptextchoice(14, 0, "-> Andere Lagen", "s");
  vis_poptextchoice(endcol, 0, "(Ende)", "");
  double pagecol = endcol + 7;
  if (!k.colour) {
    vis_settbtip("Ausgabestatus der Lagen entsprechend der Farbtabelle setzen");
    vis_poptextchoice(endcol + 7, 0, "(Col.)", "cs");
    pagecol = endcol + 14;
  } else if (mode == 0) {
    pagecol = 44;
  }
  bool more = false, back = false;
  char answer[16];
  const int docx = k.colour ? 20 : 18;
  if (mode != 1) {
    vis_poptext(1.8, 0, "Signallagen:");
    vis_poptext(1.8, 16, "Versorgung:");
    vis_poptext(1.8, 32, "Speziallagen:");
    for (int i = 0; i < per && s.firstsig + i < kSigLayers; i++) {
      // Codes count from 0, but the label and the answer count from 1; cmp_laykeyword subtracts
      // the 1 again.
      int code = s.firstsig + i;
      char text[24];
      std::snprintf(text, sizeof text, "Signal %d", code + 1);
      std::snprintf(answer, sizeof answer, "%d", code + 1);
      vis_poptextchoice(0, 3 + i, text, answer);
      field(k, 12, 3 + i, code, answer);
    }
    more = s.firstsig + per < kSigLayers;
    back = s.firstsig > 0;
    // The twelve power layers page along with the signals only when they do not fit. With per =
    // 10, the second page (firstsig 10) shows power 11 and 12 and later pages show none; with 12
    // rows or more they stay in view on every page.
    int pfirst = per < kPowLayers ? s.firstsig : 0;
    for (int i = 0; i < per && pfirst + i < kPowLayers; i++) {
      char text[48];
      int net = ldm_elem.state.pownet[pfirst + i];
      // Power layers without a valid net index get no name and fall back to "Power n" below.
      const char *name = net >= 0 && net < ldm_net.nnets ? ldm_net.nets[net].NAME : nullptr;
      if (k.colour && name)
        std::snprintf(text, sizeof text, "%.11s", name);
      else
        std::snprintf(text, sizeof text, "Power %d", pfirst + i + 1);
      std::snprintf(answer, sizeof answer, "p%d", pfirst + i + 1);
      vis_poptextchoice(16, 3 + i, text, answer);
      field(k, 28, 3 + i, kPowBase + pfirst + i, answer);
    }
    const Special *sp = k.colour ? kSpecials : kPlotSpecials;
    const int nsp = k.colour ? int(sizeof kSpecials / sizeof kSpecials[0]) : 3;
    // The special entries do not page. Those that do not fit can still be typed, as can "dr0" to
    // "dr26", which have no row at all.
    for (int i = 0; i < nsp && i < per; i++) {
      vis_poptextchoice(32, 3 + i, sp[i].label, sp[i].keyword);
      field(k, 44, 3 + i, sp[i].code, sp[i].keyword);
    }
  }
  if (mode != 0) {
    const double x = mode == 1 ? 0 : 48;
    vis_poptext(1.8, x, "Dokumentarlagen:");
    vis_poptext(1.8, x + docx, "Seite 1:");
    vis_poptext(1.8, x + docx + 9, "Seite 2:");
    vis_poptext(1.8, x + docx + 18, "Beide:");
    static const char *const marks[3] = {"(1)", "(2)", "(B)"};
    static const char sidechar[3] = {'1', '2', 'a'};
    for (int i = 0; i < per && s.firstdoc + i < ndoc; i++) {
      // slots translates the position in the listing into the index of the layer. The answer and
      // the code are built from that index, so they do not depend on the listing order.
      int d = slots[s.firstdoc + i];
      char name[LDM_NAMELEN + 1];
      vis_plainmenutext(name, ldm_setup.doc[d].name, LDM_NAMELEN);
      vis_poptext(3 + i, x, name);
      for (int side = 0; side < 3; side++) {
        double col = x + docx + 9 * side;
        std::snprintf(answer, sizeof answer, "d%ds%c", d + 1, sidechar[side]);
        vis_poptextchoice(col, 3 + i, marks[side], answer);
        field(k, col + 5, 3 + i, kDocBase + 16 * d + side, answer);
      }
    }
    if (mode == 1) {
      more = s.firstdoc + per < ndoc;
      back = s.firstdoc > 0;
    }
  }
  if (back) {
    vis_settbtip("Zu niedrigeren Lagennummern blaettern");
    vis_poptextchoice(pagecol, 0, "<", "<");
  }
  if (more) {
    vis_settbtip("Zu hoeheren Lagennummern blaettern");
    vis_poptextchoice(pagecol + 2, 0, ">", ">");
  }
  // Without an assignment in progress the last row offers the 16 colours as "f0" to "f15". During
  // one it shows the colour being assigned and the "fe" entry that ends it.
  if (k.colour && k.assign < 0) {
    for (int c = 0; c < 16; c++) {
      std::snprintf(answer, sizeof answer, "f%d", c);
      vis_popcolchoice(3 * c, lastrow, 3 * c + 2, lastrow + 1, c, answer);
    }
  } else if (k.colour) {
    vis_popcolchoice(0, lastrow, 3, lastrow + 1, k.assign, "fe");
    vis_poptextchoice(4, lastrow, "(Farbzuweisung Ende)", "fe");
  }
  return per;
}

// Paging and list switches of an answer; false for other kinds.
bool listanswer(int kind, ListState &s, int per, int ndoc) {
  // Switches that do not apply, such as "d" with both lists in view, change nothing but still
  // count as handled, so the caller does not treat them as a bad answer.
  switch (kind) {
    case CMP_LK_DOCLIST:
      if (s.mode == 0) s.mode = 1;
      return true;
    case CMP_LK_SIGLIST:
      if (s.mode == 1) s.mode = 0;
      return true;
    case CMP_LK_BACK:
      if (s.mode == 1)
        s.firstdoc = s.firstdoc > per ? s.firstdoc - per : 0;
      else
        s.firstsig = s.firstsig > per ? s.firstsig - per : 0;
      return true;
    case CMP_LK_FWD:
      if (s.mode == 1) {
        // Moves on only if the next page has an entry. With per = 20 the signal pages start at 0,
        // 20, 40, 60 and 80, and a further ">" stays at 80.
        if (s.firstdoc + per < ndoc) s.firstdoc += per;
      } else if (s.firstsig + per < kSigLayers) {
        s.firstsig += per;
      }
      return true;
    default: return false;
  }
}

// Closes the popup area; redraws when the window library kept no image under it.
void closepopup() {
  if (!vis_poprestore()) led_redraw();
}

// ---- Layer menu 'd' -------------------------------------------------------------------------

int lines() {
  // The fixed entries of menu 'd' are numbered from this value on. preselect and cmp_askplotlayer
  // both use it, so it has to match the number of layer lines the menu shows.
  int k = ldm_setup.nsig;
  return k < 0 ? 0 : k > LDM_MENULINES ? LDM_MENULINES : k;
}

// Entries after the k layer lines.
enum { kPow1, kPow2, kOtherSig, kOtherPow, kAll, kInner, kDoc, kOutline, kMultiple, kAbort };

int preselect(int code) {
  // The layer lines are searched first, so a layer with a line of its own is preselected there and
  // not under a general entry such as "Power 1".
  for (int i = 0; i < lines(); ++i)
    if (ldm_setup.sig[i].code == code) return i;
  const int k = lines();
  if (code == -1) return k + kAll;
  if (code == -2) return k + kOutline;
  if (code == kPowBase) return k + kPow1;
  if (code == kPowBase + 1) return k + kPow2;
  if (code >= 0 && code < kSigLayers) return k + kOtherSig;
  if (code > kPowBase + 1 && code < kPowBase + kPowLayers) return k + kOtherPow;
  if (code == -6) return k + kInner;
  if (code >= kDocBase) return k + kDoc;
  return -1;
}

// The number prompts of "Andere &Signallage" (signal 1) and "Andere &Versorgungslage" (0): 0
// with the code, -1 empty or aborted; other answers ask again.
int asknumber(bool signal, int *layer) {
  // The prompt starts with the current layer, counted from 1, if it is of the kind asked for, and
  // with 1 otherwise.
  const int cur =
      signal ? (*layer >= 0 && *layer < kSigLayers ? *layer + 1 : 1)
             : (*layer >= kPowBase && *layer < kPowBase + kPowLayers ? *layer - kPowBase + 1 : 1);
  for (;;) {
    char a[8];
    std::snprintf(a, sizeof a, "%d", cur);
    vis_readedittext(signal ? "Signallage (1..100/(A)lle) ? " : "Versorgungslage (1..12) ? ", a, 3);
    if (!a[0] || a[0] == VIS_CANCELCHAR) return -1;
    vis_inputname(a);
    if (signal && (!std::strcmp(a, "a") || !std::strcmp(a, "b") || !std::strcmp(a, "m"))) {
      *layer = a[0] == 'a' ? -1 : a[0] == 'b' ? -5 : -6;
      return 0;
    }
    int n = number(a, std::strlen(a));
    if (n >= 1 && n <= (signal ? kSigLayers : kPowLayers)) {
      *layer = signal ? n - 1 : kPowBase + n - 1;
      return 0;
    }
  }
}

}  // namespace

// Turns an answer into its kind. The value is meaningful only with CMP_LK_LAYER (a layer code) and
// CMP_LK_COLOUR (a colour, or -1 to end the assignment). Whole keywords are compared before the
// prefixes 'p' and 'd', because "ps", "d" and "dr" would otherwise be taken for malformed layer
// numbers. A null text gives CMP_LK_NONE.
int cmp_laykeyword(const char *a, int form, int *value) {
  if (!a) return CMP_LK_NONE;
  const size_t len = std::strlen(a);
  if (!std::strcmp(a, "<")) return CMP_LK_BACK;
  if (!std::strcmp(a, ">")) return CMP_LK_FWD;
  if (form == CMP_LF_DOC) {
    int d = doccode(a);
    if (d < 0) return CMP_LK_NONE;
    *value = d;
    return CMP_LK_LAYER;
  }
  if (!std::strcmp(a, "d")) return CMP_LK_DOCLIST;
  if (!std::strcmp(a, "s")) return CMP_LK_SIGLIST;
  if (form == CMP_LF_PLOT && !std::strcmp(a, "cs")) return CMP_LK_REFRESH;
  if (form == CMP_LF_COLOUR && a[0] == 'f' && len > 1) {
    // "f12" gives 12. Numbers above 15 give -1 just as "fe" does, while "f" followed by something
    // other than a number is no keyword.
    int n = number(a + 1, len - 1);
    *value = !std::strcmp(a, "fe") || n < 0 || n > 15 ? -1 : n;
    if (std::strcmp(a, "fe") && n < 0) return CMP_LK_NONE;
    return CMP_LK_COLOUR;
  }
  if (form == CMP_LF_COLOUR) {
    for (const Special &s : kSpecials)
      if (!std::strcmp(a, s.keyword)) return *value = s.code, CMP_LK_LAYER;
    if (len > 2 && a[0] == 'd' && a[1] == 'r') {
      // The drill classes continue downwards from -12: "dr5" is -17 and "dr26" is -38.
      int n = number(a + 2, len - 2);
      if (n >= 0 && n <= 26) return *value = -12 - n, CMP_LK_LAYER;
    }
  } else {
    for (const Special &s : kPlotSpecials)
      if (!std::strcmp(a, s.keyword)) return *value = s.code, CMP_LK_LAYER;
  }
  if (a[0] == 'p') {
    int n = number(a + 1, len - 1);
    if (n >= 1 && n <= kPowLayers) return *value = kPowBase + n - 1, CMP_LK_LAYER;
    return CMP_LK_NONE;
  }
  if (a[0] == 'd') {
    int d = doccode(a);
    if (d < 0) return CMP_LK_NONE;
    return *value = d, CMP_LK_LAYER;
  }
  int n = number(a, len);
  if (n >= 1 && n <= kSigLayers) return *value = n - 1, CMP_LK_LAYER;
  return CMP_LK_NONE;
}

// Returns 0 with a layer, 1 when the user ends with an empty answer, and -1 on abort or after an
// answer that means nothing. Paging, list switches and the refresh stay in the loop.
int cmp_plotlaysel(int *layer, int penmode) {
  int slots[LDM_DOCLAYERS];
  const int ndoc = led_doclisting(slots);
  const PopupKind k{false, penmode, -1};
  // Needed because the popup is not drawn while an answer is already waiting, yet paging needs a
  // page length. It follows the same rule as drawpopup.
  int per = vis_pop.rows0 > 3 ? vis_pop.rows0 - 3 : 1;
  for (;;) {
    if (!led_textanswerwaits()) per = drawpopup(k, g_plot, slots, ndoc);
    char a[kAnswerMax + 1];
    int r = readanswer("Lage (1..100/P1..12) ? ", a);
    if (r == 0) return 1;
    if (r < 0) return -1;
    int v = 0;
    int kind = cmp_laykeyword(a, CMP_LF_PLOT, &v);
    if (kind == CMP_LK_LAYER) {
      *layer = v;
      return 0;
    }
    if (kind == CMP_LK_REFRESH) {
      cmp_laycoderefresh();
      continue;
    }
    if (listanswer(kind, g_plot, per, ndoc)) continue;
    vis_errmsg(kBad);
    return -1;
  }
}

// Runs in two states. Normally a layer answer ends it with 0. After a colour such as "f4", each
// layer answered gets colour 4 and the popup stays, until "fe" returns to the normal state. Ending
// with an empty answer and aborting both give -1.
int cmp_coloursel(int *layer) {
  int slots[LDM_DOCLAYERS];
  const int ndoc = led_doclisting(slots);
  PopupKind k{true, 0, -1};
  int per = vis_pop.rows0 > 4 ? vis_pop.rows0 - 4 : 1;
  for (;;) {
    if (!led_textanswerwaits()) per = drawpopup(k, g_colour, slots, ndoc);
    char a[kAnswerMax + 1];
    if (readanswer("Lage (1..100/P1..12) ? ", a) <= 0) return -1;
    // The text can become empty when it is normalised. Without this test it would count as
    // matching nothing and merely bring the popup back.
    if (!a[0]) {
      vis_errmsg(kBad);
      return -1;
    }
    int v = 0;
    int kind = cmp_laykeyword(a, CMP_LF_COLOUR, &v);
    if (kind == CMP_LK_COLOUR) {
      k.assign = v;
      continue;
    }
    if (listanswer(kind, g_colour, per, ndoc)) continue;
    if (kind != CMP_LK_LAYER) continue;  // matches nothing: the popup again
    if (k.assign < 0) {
      *layer = v;
      return 0;
    }
    led_setlaycolor(v, k.assign);
  }
}

int cmp_palette() {
  LedState &st = led_st();
  int layer = 0;
  while (cmp_coloursel(&layer) == 0) {
    st.zoompending = 1;
    if (vis_cmdin.buttons & 6) {  // the right or middle button: visibility only
      led_laypalette(layer, 0);
      continue;
    }
    // The solder view is switched off while the palette editor runs and put back before the result
    // is looked at, so leaving the loop does not lose it.
    const int solder = st.mirror;
    cmp_setsolderview(0);
    const int r = led_laypalette(layer, 0);
    cmp_setsolderview(solder);
    if (r != 0) break;
  }
  vis_poprestore();
  // Redrawn whatever vis_poprestore reports, unlike in closepopup: an image saved under the popup
  // would still show the old colours.
  led_redraw();
  return 0;
}

// A layer's state is one number: zero or more means plotted, and a negative c means off while
// remembering -1 - c. Turning off pen 5 stores -6, and turning it on again gives -1 - (-6) = 5.
int cmp_plotlaytoggle(int penmode) {
  int layer = 0, r;
  while ((r = cmp_plotlaysel(&layer, penmode)) == 0) {
    int c = cmp_getlaycode(layer);
    const int top = penmode == 2 ? 16 : 99;
    if (penmode == 0) {
      int n = -1 - c;
      // Only turning on is corrected: a layer at -1 remembers 0, which is not in 1 to top, and
      // comes back as 1.
      if (c < 0 && (n < 1 || n > top)) n = 1;
      cmp_setlaycode(layer, n);
      continue;
    }
    // Proposes the current pen, or the remembered one of a layer that is off; 0 and -1 hold no pen
    // and give 1.
    int pen = c > 0 ? c : c < -1 ? -1 - c : 1;
    if (pen > top) pen = 1;
    // Confirming a pen also turns the layer on. Cancelling turns a plotted layer off but keeps its
    // pen (3 becomes -4, and 3 is proposed next time); a layer already off stays as it is.
    if (cmp_askpen(&pen, penmode == 2) == 0)
      cmp_setlaycode(layer, pen);
    else if (c >= 0)
      cmp_setlaycode(layer, -1 - c);
  }
  closepopup();
  // Changes made before an abort are kept; only the result tells the two endings apart.
  return r == 1 ? 0 : -1;
}

int cmp_doclaysel(int *layer) { return led_askdoclayer(layer, 1); }

// Returns 0 with the code in *layer. The two number prompts and the documentary choice store it
// themselves, so their results are passed straight on.
int cmp_askplotlayer(int *layer, int penmode) {
  const int k = lines();
  int e = kAgain;
  while (e == kAgain) e = cmp_menuchoice('d', preselect(*layer), 0);
  if (e >= 0 && e < k) {
    *layer = ldm_setup.sig[e].code;
    return 0;
  }
  int code;
  switch (e - k) {
    case kPow1: code = kPowBase; break;
    case kPow2: code = kPowBase + 1; break;
    case kAll: code = -1; break;
    case kInner: code = -6; break;
    case kOutline: code = -2; break;
    case kOtherSig: return asknumber(true, layer);
    case kOtherPow: return asknumber(false, layer);
    case kDoc: return cmp_doclaysel(layer);
    case kMultiple:
      // The single layers are switched inside this call; the code stored afterwards only says that
      // the plot states decide.
      if (cmp_plotlaytoggle(penmode) != 0) return -1;
      code = kMulti;
      break;
    default: return -1;
  }
  *layer = code;
  return 0;
}
