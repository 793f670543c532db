// Layer popups and layer panels of the layout editor.
//
// A popup is described by the entry numbers of its fixed entries (-1 where it has none); the
// layer menu lines of the layer setup come first (entries 0..k-1). The preselection is handed
// to the menu input as its default entry.
#include "led_layerask.h"

#include <array>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <string>

#include "ldm_layer.h"
#include "ldm_table.h"
#include "ldm_types.h"
#include "led_ask.h"
#include "led_color.h"
#include "led_colpanel.h"
#include "led_menu.h"
#include "led_msg.h"
#include "led_state.h"
#include "led_view.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_names.h"
#include "vis_popup.h"
#include "vis_prompt.h"
#include "vis_world.h"

namespace {

constexpr int SIGLAYERS = 100;
constexpr int DOCBASE = 1024;
constexpr int POWBASE = 768;
constexpr int SIDEMENU = 124, SIDECANCEL = 3;
constexpr int POWMENU = 129;
constexpr int ANSWERMAX = 8;  // answer bytes of the panel prompts

// Entry numbers of one popup; -1: the popup has no such entry.
struct Popup {
  int menu;
  int other, all, top, inner, inner2, pow1, pow2, powother, doc, docfirst, abort;
};

int lines() {
  int k = ldm_setup.nsig;
  return k < 0 ? 0 : k > LDM_MENULINES ? LDM_MENULINES : k;
}
int doclines() {
  int m = ldm_setup.ndocmenu;
  return m < 0 ? 0 : m > LDM_MENULINES ? LDM_MENULINES : m;
}

Popup popup(int menu) {
  int k = lines(), m = doclines();
  Popup p{menu, k, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  if (menu == 106) {
    p.inner2 = k + 1, p.abort = k + 2;
    return p;
  }
  p.all = k + 1, p.top = k + 2, p.inner = k + 3, p.abort = k + 4;
  int next = k + 4;
  if (menu == 107 || menu == 135) p.pow1 = next, p.pow2 = next + 1, p.powother = next + 2;
  if (menu == 107 || menu == 135) next += 3;
  if (menu == 118 || menu == 135) p.doc = next, p.docfirst = next + 1, next += 1 + m;
  p.abort = next;
  return p;
}

int isdoccode(int code) { return code >= DOCBASE && code < DOCBASE + 16 * LDM_DOCLAYERS; }

// The preselected entry of popup p for code (-1: none).
int preselect(const Popup &p, int code, int inner) {
  if (code == LED_NOLAYER) return -1;
  if (p.menu == 106 && inner > 0) return p.inner2;
  for (int i = 0; i < lines(); ++i)
    if (ldm_setup.sig[i].code == code) return i;
  if (p.menu == 106) return code >= 0 && code < SIGLAYERS ? p.other : -1;
  if (code == -1) return p.all;
  if (code == LDM_LAYER_TOP) return p.top;
  if (code == -6) return p.inner;
  if (p.pow1 >= 0 && code == POWBASE) return p.pow1;
  if (p.pow2 >= 0 && code == POWBASE + 1) return p.pow2;
  if (p.powother >= 0 && code > POWBASE + 1 && code < POWBASE + LDM_POWERLAYERS) return p.powother;
  if (p.doc >= 0 && isdoccode(code)) {
    int d = (code - DOCBASE) / 16;
    for (int j = 0; j < doclines(); ++j)
      if (ldm_setup.docmenu[j] == d) return p.docfirst + j;
    return p.doc;
  }
  return p.other;
}

// Popup 124 for documentary layer d: 0 with the code, -1 cancelled.
int askside(int d, int *layer) {
  int v;
  do v = led_menuinput(SIDEMENU, -1, 1);
  while (v == LED_MENU_AGAIN);
  if (v < 0 || v >= SIDECANCEL) return -1;
  *layer = DOCBASE + 16 * d + v;
  return 0;
}

// Documentary layer d chosen from a popup line: its default side, or asked.
int docline(int d, int *layer) {
  int side = d >= 0 && d < LDM_DOCLAYERS ? ldm_setup.doc[d].side : -1;
  if (side >= 0 && side <= 2) {
    *layer = DOCBASE + 16 * d + side;
    return 0;
  }
  return askside(d, layer);
}

// The inner-layer count question of popup 106: 0 with the count, -1.
int askinner(int *inner) {
  char prompt[64], answer[4];
  std::snprintf(prompt, sizeof prompt, led_msg(LED_M_LAYINNERASK), *inner);
  std::snprintf(answer, sizeof answer, "%d", *inner);
  vis_readedittext(prompt, answer, 3);
  if (!answer[0] || answer[0] == VIS_CANCELCHAR) return -1;
  int v = vis_inputname(answer) > 0 ? led_parseint(answer) : -1;
  if (v < 0 || v > 97) {
    vis_errnumval();
    return -1;
  }
  *inner = v;
  return 0;
}

// Shows popup p until it answers and turns the answer into a layer code.
int askpopup(const Popup &p, int *layer, int *inner) {
  if (p.pow1 >= 0) {
    led_powermenutext(p.menu, p.pow1, 0, 1);
    led_powermenutext(p.menu, p.pow2, 1, 1);
  }
  int v;
  do v = led_menuinput(p.menu, preselect(p, *layer, inner ? *inner : 0), 1);
  while (v == LED_MENU_AGAIN);
  if (v < 0 || v == p.abort) return -1;
  if (v < lines()) {
    *layer = ldm_setup.sig[v].code;
    if (inner) *inner = 0;
    return 0;
  }
  if (v == p.other) {
    int l = *layer;
    int r;
    do r = led_laypanel(&l);
    while (r == 0 && (l < 0 || l >= SIGLAYERS));
    if (r != 0) return -1;
    *layer = l;
    return 0;
  }
  if (v == p.inner2) {
    if (inner && askinner(inner) != 0) return -1;
    *layer = 1;
    return 0;
  }
  int code = v == p.all ? -1 : v == p.top ? LDM_LAYER_TOP : v == p.inner ? -6 : 0;
  if (v == p.pow1 || v == p.pow2) code = v == p.pow1 ? POWBASE : POWBASE + 1;
  if (v == p.all || v == p.top || v == p.inner || v == p.pow1 || v == p.pow2) {
    *layer = code;
    return 0;
  }
  if (v == p.powother) return led_askpowlayer(layer);
  if (v == p.doc) return led_askdoclayer(layer, 0);
  if (p.docfirst >= 0 && v >= p.docfirst && v < p.docfirst + doclines())
    return docline(ldm_setup.docmenu[v - p.docfirst], layer);
  return -1;
}

// Reads a panel answer; 0 for an empty or cancelled one, else its normalised length (an
// answer that normalises to nothing gives -1).
int readanswer(int prompt, char *answer) {
  vis_readtext(led_msg(prompt), answer, ANSWERMAX);
  if (!answer[0] || answer[0] == VIS_CANCELCHAR) return 0;
  int n = vis_inputname(answer);
  return n > 0 ? n : -1;
}

// Ends a panel: closes the popup area and redraws the layout when a colour changed.
int closepanel(int result, int redraw, int bad) {
  vis_poprestore();
  if (redraw) led_redrawnested();
  if (bad) led_msgshow(LED_M_LAYBAD);
  return result;
}

// Tooltips of the colour fields: the window library keeps the pointers.
std::array<std::string, SIGLAYERS> g_coltips;

// Draws the signal layer panel; returns its number of text rows R.
int drawsigpanel(int first, int passed) {
  double l, b, r, t;
  vis_popcenter(0.05, 0.02, 0.95, 0.71, 48, 0, &l, &b, &r, &t);
  vis_popshow(l, b, r, t);
  int rows = vis_pop.rows0;
  vis_poptext(0, 0, led_msg(LED_M_LAYHEAD1));
  vis_poptext(1, 0, led_msg(LED_M_LAYHEAD2));
  const char *end = led_msg(LED_M_LAYEND);
  vis_poptextchoice(43 - double(std::strlen(end)), 0, end, "");
  int per = rows > 3 ? rows - 3 : 0;
  int last = first + 2 * per < SIGLAYERS ? first + 2 * per : SIGLAYERS;  // exclusive
  for (int code = first; code < last; ++code) {
    int i = code - first;
    double col = i < per ? 0 : 16, row = 3 + i % per;
    char text[48], answer[16];
    std::snprintf(text, sizeof text, led_msg(LED_M_LAYSIG), code == passed ? '>' : ' ',
                  code == ldm_elem.state.T ? " " : "", code + 1);
    std::snprintf(answer, sizeof answer, "%d", code + 1);
    vis_poptextchoice(col, row, text, answer);
    char tip[LED_MSGMAX];
    std::snprintf(tip, sizeof tip, led_msg(LED_M_LAYCOLTIP), text);
    g_coltips[size_t(code)] = tip;
    vis_settbtip(g_coltips[size_t(code)].c_str());
    std::snprintf(answer, sizeof answer, "c%d", code + 1);
    vis_popcolchoice(col + 12, row, col + 15, row + 1, led_laycolorfull(code), answer);
  }
  if (first > 0) {
    vis_settbtip(led_msg(LED_M_LAYBACK));
    vis_poptextchoice(44, 0, "<", "<");
  }
  if (last < SIGLAYERS) {
    vis_settbtip(led_msg(LED_M_LAYFWD));
    vis_poptextchoice(46, 0, ">", ">");
  }
  return rows;
}

// 1 when side (0..2) of documentary layer d may be chosen.
int sideok(int d, int side, int allsides) {
  int def = ldm_setup.doc[d].side;
  return allsides || def < 0 || def == side;
}

// Draws the documentary layer panel from listing index first; returns its text rows R.
int drawdocpanel(int first, int allsides, const int *slots, int n) {
  double l, b, r, t;
  vis_popcenter(0.1, 0.1, 0.9, 0.9, 48, n + 3, &l, &b, &r, &t);
  vis_popshow(l, b, r, t);
  int rows = vis_pop.rows0;
  vis_poptext(0, 0, led_msg(LED_M_DOCHEAD));
  vis_poptext(2, 0, led_msg(LED_M_DOCCOLS));
  vis_poptext(2, 18, led_msg(LED_M_DOCSIDE1));
  vis_poptext(2, 27, led_msg(LED_M_DOCSIDE2));
  vis_poptext(2, 36, led_msg(LED_M_DOCBOTH));
  int per = rows > 3 ? rows - 3 : 0;
  int last = first + per < n ? first + per : n;
  static const char sidechar[3] = {'1', '2', 'a'};
  for (int i = first; i < last; ++i) {
    int d = slots[i];
    double row = 3 + i - first;
    char name[LDM_NAMELEN + 1];
    vis_plainmenutext(name, ldm_setup.doc[d].name, LDM_NAMELEN);
    vis_poptext(row, 0, name);
    for (int side = 0; side < 3; ++side) {
      if (!sideok(d, side, allsides)) continue;
      double col = 18 + 9 * side;
      char answer[16];
      std::snprintf(answer, sizeof answer, "d%ds%c", d + 1, sidechar[side]);
      vis_poptextchoice(col, row, led_msg(LED_M_DOCMARK0 + side), answer);
      vis_popcolchoice(col + 5, row, col + 8, row + 1, led_laycolorfull(DOCBASE + 16 * d + side),
                       answer);
    }
  }
  int back = first > 0, fwd = last < n;
  if (back) {
    vis_settbtip(led_msg(LED_M_LAYBACK));
    vis_poptextchoice(41, 0, "<", "<");
  }
  if (fwd) {
    vis_settbtip(led_msg(LED_M_LAYFWD));
    vis_poptextchoice(43, 0, ">", ">");
  }
  vis_poptextchoice(back || fwd ? 27 : 36, 0, led_msg(LED_M_DOCABORT), "");
  return rows;
}

// Parses "d<n>s<side>": 0 with layer index (n - 1) and side 0..2, else -1.
int parsedoc(const char *a, int *d, int *side) {
  size_t len = std::strlen(a);
  if (len < 4 || a[0] != 'd' || a[len - 2] != 's') return -1;
  const char *sides = "12a";
  const char *s = std::strchr(sides, a[len - 1]);
  if (!s || !a[len - 1]) return -1;
  char num[8];
  size_t digits = len - 3;
  if (digits >= sizeof num) return -1;
  std::memcpy(num, a + 1, digits);
  num[digits] = 0;
  int n = led_parseint(num);
  if (n < 1 || n > LDM_DOCLAYERS) return -1;
  *d = n - 1, *side = int(s - sides);
  return 0;
}

}  // namespace

// 1 when the first queued interaction is a text with its use flag: the panel is not drawn.
int led_textanswerwaits() {
  int kind, use;
  return vis_peekiact(&kind, &use, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == 0 &&
         kind == VIS_IACT_TEXT && use;
}

// The listing slots of the defined documentary layers, in order.
int led_doclisting(int *slots) {
  int n = 0;
  for (int k = 0; k < LDM_DOCLAYERS; ++k) {
    int d = ldm_setup.order[k];
    if (d >= 0 && d < LDM_DOCLAYERS && ldm_setup.doc[d].name[0]) slots[n++] = d;
  }
  return n;
}

int led_asklayer(int *layer) { return askpopup(popup(100), layer, nullptr); }
int led_asklayerpow(int *layer) { return askpopup(popup(107), layer, nullptr); }
int led_asksiglayer(int *layer, int *inner) { return askpopup(popup(106), layer, inner); }
int led_asklayerpowdoc(int *layer) { return askpopup(popup(135), layer, nullptr); }
int led_asklayerdoc(int *layer) { return askpopup(popup(118), layer, nullptr); }

int led_askpowlayer(int *layer) {
  assert(layer);
  for (int p = 0; p < LDM_POWERLAYERS; ++p) led_powermenutext(POWMENU, p, p, 0);
  vis_statmsg(led_msg(LED_M_POWASK));
  int v;
  do v = led_menuinput(POWMENU, -1, 1);
  while (v == LED_MENU_AGAIN);
  if (v < 0 || v >= LDM_POWERLAYERS) return -1;
  *layer = POWBASE + v;
  return 0;
}

int led_laypanel(int *layer) {
  assert(layer);
  LedState &s = led_st();
  int changed = 0;  // a colour changed in this call: the layout is redrawn on closing
  for (;;) {
    if (s.laypanelfirst < 0 || s.laypanelfirst >= SIGLAYERS) s.laypanelfirst = 0;
    // A waiting answer leaves the panel undrawn; paging then uses the last area size.
    int rows = led_textanswerwaits() ? vis_pop.rows0 : drawsigpanel(s.laypanelfirst, *layer);
    int per = rows > 3 ? rows - 3 : 1;
    char a[ANSWERMAX + 1];
    int n = readanswer(LED_M_LAYASK, a);
    if (n == 0) return closepanel(-1, changed, 0);
    if (n < 0) return closepanel(-1, changed, 1);
    if (std::strcmp(a, "<") == 0) {
      s.laypanelfirst -= 2 * per;
      if (s.laypanelfirst < 0) s.laypanelfirst = 0;
      continue;
    }
    if (std::strcmp(a, ">") == 0) {
      if (s.laypanelfirst + 2 * per < SIGLAYERS) s.laypanelfirst += 2 * per;
      continue;
    }
    if (std::strcmp(a, "+") == 0 || std::strcmp(a, "-") == 0) {
      int l = *layer < 0 ? 0 : a[0] == '+' ? *layer + 1 : *layer - 1;
      bool beyond = l < 0 || l >= SIGLAYERS;
      if (beyond && s.profile.strictpanels) return closepanel(-1, changed, 1);
      *layer = l < 0 ? 0 : l >= SIGLAYERS ? SIGLAYERS - 1 : l;
      return closepanel(0, changed, 0);
    }
    if (a[0] == 'c') {
      // A colour field: the palette for that layer, then the panel again.
      int c = a[1] ? led_parseint(a + 1) : -1;
      if (c < 1 || c > SIGLAYERS) return closepanel(-1, changed, 1);
      if (led_laypalette(c - 1, 1) != 0) return closepanel(-1, 1, 0);
      changed = 1;
      continue;
    }
    int v = led_parseint(a);
    if (v >= 1 && v <= SIGLAYERS) {
      *layer = v - 1;
      return closepanel(0, changed, 0);
    }
    return closepanel(-1, changed, 1);
  }
}

int led_askdoclayer(int *layer, int allsides) {
  assert(layer);
  LedState &s = led_st();
  int slots[LDM_DOCLAYERS];
  int n = led_doclisting(slots);
  for (;;) {
    if (s.docpanelfirst < 0 || s.docpanelfirst >= n) s.docpanelfirst = 0;
    int rows =
        led_textanswerwaits() ? vis_pop.rows0 : drawdocpanel(s.docpanelfirst, allsides, slots, n);
    int per = rows > 3 ? rows - 3 : 1;
    char a[ANSWERMAX + 1];
    int len = readanswer(LED_M_DOCASK, a);
    if (len == 0) return closepanel(-1, 0, 0);
    if (len < 0) return closepanel(-1, 0, 1);
    if (std::strcmp(a, "<") == 0) {
      s.docpanelfirst = s.docpanelfirst > per ? s.docpanelfirst - per : 0;
      continue;
    }
    if (std::strcmp(a, ">") == 0) {
      if (s.docpanelfirst + per < n) s.docpanelfirst += per;
      continue;
    }
    int d, side;
    if (parsedoc(a, &d, &side) == 0 && sideok(d, side, allsides)) {
      *layer = DOCBASE + 16 * d + side;
      return closepanel(0, 0, 0);
    }
    return closepanel(-1, 0, 1);
  }
}
