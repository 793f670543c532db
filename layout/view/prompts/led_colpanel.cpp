// Colour table panel, layer palette and used-layer scan of the layout editor.
//
// The panel is built as a list of items (led_colorpanelcells) and then drawn into the popup
// area; the answer loop of led_colorpanel reads typed or clicked answers. The palette draws into
// the work area in world coordinates and reads the pointer itself.
#include "led_colpanel.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ldm_layer.h"
#include "ldm_net.h"
#include "ldm_scan.h"
#include "ldm_table.h"
#include "led_ask.h"
#include "led_color.h"
#include "led_msg.h"
#include "led_names.h"
#include "led_state.h"
#include "led_view.h"
#include "vis_cmd.h"
#include "vis_dberr.h"
#include "vis_display.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_names.h"
#include "vis_pointer.h"
#include "vis_popup.h"
#include "vis_prompt.h"
#include "vis_svc.h"
#include "vis_textwin.h"
#include "vis_view.h"
#include "vis_world.h"

namespace {

constexpr int SIGN = 100, POWN = 12, SPECN = 40;
constexpr int POWBASE = 768, DOCBASE = 1024;
constexpr int ANSWERMAX = 8;     // answer bytes of the panel prompt
constexpr int WIDE = 96;         // columns of page 2, and columns x 0.9 that select it
constexpr int NARROW = 48;       // columns of pages 0 and 1
constexpr int DOCWIDE = 48;      // first column of the documentary part on page 2
constexpr int NAMECOLS = 19;     // documentary layer name columns
constexpr int POWNAMECOLS = 11;  // net name columns of a power layer
// These are indexes into the special list, not layer codes; entry e has code -(e + 1). The drill
// classes take entries 11..37, which leaves 38 and 39 for the last two names.
constexpr int TOPENTRY = 4, DRILLENTRY = 6, UNROUTEDENTRY = 3, FIRSTCLASS = 11;
constexpr int DRILLCLASSES = 27;

// ---- Special layers ---------------------------------------------------------------------------

// Answers of the special layers -1 .. -11 (entry i has code -(i + 1); entry 2 is not listed).
const char *const kSpecAnswers[11] = {"a", "b", "", "u", "ps", "m", "dr", "ws", "nu", "er", "hl"};

// The answers must stay distinct and lower case, because led_colorpanellayer finds the entry by
// comparing against this same function. Entry 11 gives "dr0" and entry 37 "dr26"; entry 2 gives an
// empty text and has to be skipped by callers.
std::string specanswer(int e) {
  if (e < 11) return kSpecAnswers[e];
  if (e < FIRSTCLASS + DRILLCLASSES) return "dr" + std::to_string(e - FIRSTCLASS);
  return e == 38 ? "x" : "gl";
}

std::string specname(int e) {
  if (e < 11) return led_msg(LED_M_CPSPEC0 + e);
  if (e < FIRSTCLASS + DRILLCLASSES) {
    char buf[LA_TEXTSIZE + 8];
    // Class 0 is shown as '-', classes 1..26 as letters: entry 12 gives k = 1 and 'A', entry 37
    // gives k = 26 and 'Z'.
    int k = e - FIRSTCLASS;
    std::snprintf(buf, sizeof buf, led_msg(LED_M_CPDRILLCLS), k == 0 ? '-' : 'A' + k - 1);
    return buf;
  }
  return led_msg(e == 38 ? LED_M_CPFIXED : LED_M_CPANCHORED);
}

// ---- Panel items ------------------------------------------------------------------------------

struct Builder {
  // The items are collected in drawing order and nothing is drawn here, so the layout can be
  // computed without a popup area.
  std::vector<LedPanelCell> cells;
  void text(double row, double col, const std::string &t) {
    LedPanelCell c;
    c.row = row, c.col = col, c.text = t;
    cells.push_back(c);
  }
  void choice(double row, double col, const std::string &t, const std::string &answer,
              const std::string &tip = "") {
    LedPanelCell c;
    c.row = row, c.col = col, c.kind = LED_CELL_CHOICE, c.text = t, c.answer = answer, c.tip = tip;
    cells.push_back(c);
  }
  void field(double row, double col, double col2, int colour, const std::string &answer) {
    LedPanelCell c;
    c.row = row, c.col = col, c.col2 = col2, c.kind = LED_CELL_FIELD, c.colour = colour;
    c.answer = answer;
    cells.push_back(c);
  }
};

std::string fmt(int id, int value) {
  char buf[LA_TEXTSIZE + 16];
  std::snprintf(buf, sizeof buf, led_msg(id), value);
  return buf;
}

int toplayer() { return ldm_elem.state.T; }
// Zero means that the top layer has no colour of its own; signalpart uses this to pick the label
// of the signal row and the colour of the special entry.
int topowncolour() { return led_colors().speccol[-1 - LDM_LAYER_TOP]; }

// Rows of a list: 3 .. R - 3.
int listrows(int rows) { return rows > 5 ? rows - 5 : 0; }

void signalpart(Builder &b, int page, int rows) {
  const LedState &s = led_st();
  const LedState::UsedLayers &u = s.used;
  // With 25 text rows, n is 20 and rows 3..22 hold list entries. The "*" marks appear only once a
  // scan has filled the used-layer flags.
  const int n = listrows(rows), sig0 = s.colpanelsig, marks = s.colscan != 0;
  b.text(1.8, 0, led_msg(LED_M_CPSIGHEAD));
  b.text(1.8, 16, led_msg(LED_M_CPPOWHEAD));
  b.text(1.8, 32, led_msg(LED_M_CPSPECHEAD));
  if (page == LED_CP_SIGNAL) {
    b.choice(0, 16, led_msg(LED_M_CPTODOC), "d");
    if (!s.colscan) b.choice(0, 30, led_msg(LED_M_CPSCAN), "sc", led_msg(LED_M_CPSCANTIP));
    b.choice(0, 37, led_msg(LED_M_LAYEND), "");
    if (sig0 > 0) b.choice(0, 44, "<", "<", led_msg(LED_M_LAYBACK));
    if (sig0 + n < SIGN) b.choice(0, 46, ">", ">", led_msg(LED_M_LAYFWD));
  }
  // Signal column; the top layer's own colour is off meanwhile, so that its field shows the
  // colour of the signal layer itself.
  const int own = topowncolour();
  // This changes the live colour table for the length of the signal loop. A return added between
  // here and the line that restores it would lose the top layer's own colour.
  led_colors().speccol[-1 - LDM_LAYER_TOP] = 0;
  for (int i = 0; i < n && sig0 + i < SIGN; ++i) {
    int code = sig0 + i;
    double row = 3 + i;
    int id = code != toplayer() ? LED_M_CPSIG : own ? LED_M_CPSIGTOPOWN : LED_M_CPSIGTOP;
    std::string answer = std::to_string(code + 1);
    b.choice(row, 0, fmt(id, code + 1), answer);
    if (marks && u.sig[code]) b.text(row, 11, "*");
    b.field(row, 12, 15, led_laycolorfull(code), answer);
  }
  // Restored before the special column is built, since the top entry there reads this very colour
  // through led_laycolorfull.
  led_colors().speccol[-1 - LDM_LAYER_TOP] = own;
  // Power column.
  const int p0 = n < POWN ? sig0 : 0;
  // The power column pages along with the signal column only when its 12 layers do not fit. With
  // 10 list rows and sig0 at 10 it shows P11 and P12, and from sig0 = 20 on it stays empty; with
  // 12 or more rows it starts at P1 on every page.
  for (int i = 0; i < n && p0 + i < POWN; ++i) {
    int p = p0 + i;
    double row = 3 + i;
    // A negative or out-of-range net index means that no net name can be shown, so the numbered
    // label is used instead.
    int net = ldm_elem.state.pownet[p];
    std::string name = net >= 0 && net < ldm_net.nnets
                           ? std::string(ldm_net.nets[net].NAME).substr(0, POWNAMECOLS)
                           : fmt(LED_M_LAYPOWER, p + 1);
    // led_colorpanellayer tests for a small 'p', so the capital here relies on led_colorpanel
    // passing the answer through vis_inputname first.
    std::string answer = "P" + std::to_string(p + 1);
    b.choice(row, 16, name, answer);
    if (marks && u.pow[p]) b.text(row, 27, "*");
    b.field(row, 28, 31, led_laycolorfull(POWBASE + p), answer);
  }
  // Special column (entry 2 has no row).
  int e = rows - 4 < SPECN ? sig0 + (sig0 >= 2) : 0;
  // e walks the entries while i counts the rows used, so skipping entry 2 leaves no gap. For the
  // same reason a page starting at sig0 = 20 begins with entry 21. If all 39 listed entries fit,
  // which takes 44 text rows, the column starts at entry 0 on every page.
  for (int i = 0; i < n && e < SPECN; ++e) {
    if (e == 2) continue;
    double row = 3 + i++;
    int code = -(e + 1);
    std::string answer = specanswer(e);
    b.choice(row, 32, specname(e), answer);
    if (marks && u.spec[e]) b.text(row, 43, "*");
    // Without an own colour the top entry shows an empty field (colour 0).
    int colour = e == TOPENTRY && !own ? 0 : led_laycolorfull(code);
    b.field(row, 44, 47, colour, answer);
  }
}

void docpart(Builder &b, int page, int rows) {
  const LedState &s = led_st();
  const int o = page == LED_CP_BOTH ? DOCWIDE : 0, n = listrows(rows), marks = s.colscan != 0;
  // Before a scan only named layers are listed. After it unnamed ones appear too, so the length of
  // the list, and with it the paging, depends on colscan.
  const std::vector<int> list = led_doclisting(marks);
  const int d0 = s.colpaneldoc;
  b.text(1.8, o, led_msg(LED_M_DOCCOLS));
  b.text(1.8, o + 20, led_msg(LED_M_DOCSIDE1));
  b.text(1.8, o + 29, led_msg(LED_M_DOCSIDE2));
  b.text(1.8, o + 38, led_msg(LED_M_DOCBOTH));
  if (page == LED_CP_DOC) b.choice(0, o + 14, led_msg(LED_M_CPOTHER), "s");
  if (!s.colscan) b.choice(0, o + 30, led_msg(LED_M_CPSCAN), "sc", led_msg(LED_M_CPSCANTIP));
  b.choice(0, o + 37, led_msg(LED_M_LAYEND), "");
  static const char sidechar[3] = {'1', '2', 'a'};
  for (int i = 0; i < n && d0 + i < int(list.size()); ++i) {
    int d = list[size_t(d0 + i)];
    double row = 3 + i;
    char name[NAMECOLS + 1];
    if (ldm_setup.doc[d].name[0])
      vis_plainmenutext(name, ldm_setup.doc[d].name, NAMECOLS);
    else
      std::snprintf(name, sizeof name, "%s", fmt(LED_M_CPDOCNAME, d + 1).c_str());
    b.text(row, o, name);
    for (int side = 0; side < 3; ++side) {
      double col = o + 20 + 9 * side;
      char answer[16];
      // The number is one-based and the side is a character: index 2 on the second side gives
      // "d3s2", which led_colorpanellayer turns back into code 1057.
      std::snprintf(answer, sizeof answer, "d%ds%c", d + 1, sidechar[side]);
      b.choice(row, col, led_msg(LED_M_DOCMARK0 + side), answer);
      if (marks && s.used.doc[3 * d + side]) b.text(row, col + 4, "*");
      b.field(row, col + 5, col + 8, led_laycolorfull(DOCBASE + 16 * d + side), answer);
    }
  }
  const int both = page == LED_CP_BOTH;
  // On the wide page one pair of arrows serves both halves, so it is offered as long as either
  // list can move; signalpart adds its own arrows only on the signal page.
  if (d0 > 0 || (both && s.colpanelsig > 0)) b.choice(0, o + 44, "<", "<", led_msg(LED_M_LAYBACK));
  if (d0 + n < int(list.size()) || (both && s.colpanelsig + n < SIGN))
    b.choice(0, o + 46, ">", ">", led_msg(LED_M_LAYFWD));
}

// Tooltip of "(Speichern)"; the window library keeps the pointer of a pending tooltip.
std::string g_savetip;

void bottomrow(Builder &b, int page, int rows, int assign) {
  const double row = rows - 1;
  if (assign < 0) {
    // Each colour takes a field two columns wide in steps of three, so colour 5 covers columns 15
    // to 17 and answers "f5".
    for (int i = 0; i < 16; ++i) b.field(row, 3 * i, 3 * i + 2, i, "f" + std::to_string(i));
  } else {
    // While a colour is being assigned, the bottom row shows just that colour, and both the field
    // and the text beside it answer "fe" to end the assignment.
    b.field(row, 0, 3, assign, "fe");
    b.choice(row, 4, led_msg(LED_M_CPASSIGNEND), "fe");
  }
  if (page != LED_CP_BOTH) return;
  const LedColors &c = led_colors();
  char prev[LED_COLTABNAME + 1], next[LED_COLTABNAME + 1];
  // An empty name means that there is no neighbouring colour table in that direction.
  led_nextcoltab(1, prev);
  led_nextcoltab(0, next);
  double col = 50;
  const std::string load = led_msg(LED_M_CPLOAD);
  b.choice(row, col, load, "lp", led_msg(LED_M_CPLOADTIP));
  col += double(load.size()) + 1;
  if (prev[0]) b.choice(row, col, "<", "p<", led_msg(LED_M_CPPREVTIP));
  // The column advances even when the arrow is left out, so the choices to the right keep their
  // places from one table to the next.
  col += 2;
  if (next[0]) b.choice(row, col, ">", "p>", led_msg(LED_M_CPNEXTTIP));
  col += 2;
  char tip[LED_MSGMAX];
  std::snprintf(tip, sizeof tip, led_msg(LED_M_CPSAVETIP), c.curname);
  const std::string save = led_msg(LED_M_CPSAVE);
  b.choice(row, col, save, "sp", tip);
  col += double(save.size()) + 1;
  b.choice(row, col, led_msg(LED_M_CPSAVEAS), "sa", led_msg(LED_M_CPSAVEASTIP));
  b.text(0, 13, c.curname);
}

// ---- Drawing and the answer loop --------------------------------------------------------------

// The items last drawn (their tooltips stay alive for the window library).
std::vector<LedPanelCell> g_drawn;

// Draws the panel; its text rows into *rows. 0, or -1 when an item could not be made.
int drawpanel(int page, int assign, int *rows) {
  double l, b, r, t;
  vis_popcenter(0.05, 0.02, 0.95, 0.71, page == LED_CP_BOTH ? WIDE : NARROW, 0, &l, &b, &r, &t);
  vis_popshow(l, b, r, t);
  *rows = vis_pop.rows0;
  // The cells depend on the row count of the area just opened, so the popup has to be shown before
  // they are built.
  g_drawn = led_colorpanelcells(page, *rows, assign);
  // The loop must go by reference: the tooltip call below gets a pointer into the cell's string,
  // which lives on in g_drawn, whereas the string of a copy would die with each pass.
  for (const LedPanelCell &c : g_drawn) {
    if (c.kind != LED_CELL_TEXT && !c.tip.empty()) vis_settbtip(c.tip.c_str());
    int fail = 0;
    switch (c.kind) {
      case LED_CELL_TEXT: vis_poptext(c.row, c.col, c.text.c_str()); break;
      case LED_CELL_CHOICE:
        // The choice calls take the column before the row, the reverse of vis_poptext.
        fail = vis_poptextchoice(c.col, c.row, c.text.c_str(), c.answer.c_str());
        break;
      default:
        fail = vis_popcolchoice(c.col, c.row, c.col2, c.row + 1, c.colour, c.answer.c_str());
        break;
    }
    if (fail) return -1;
  }
  return 0;
}

// The queue's head: *use its use flag; 1 when it is a text answer with the flag (the panel is
// then answered without being drawn).
int peekanswer(int *use) {
  int kind, u;
  *use = 0;
  // A non-zero result leaves *use at 0, so the caller draws the panel and waits for an answer.
  if (vis_peekiact(&kind, &u, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) != 0) return 0;
  *use = u;
  return kind == VIS_IACT_TEXT && u;
}

// Ends the panel: closes it, redraws the layout when colours changed; result.
int endpanel(int result) {
  vis_poprestore();
  // Colours assigned in the panel are kept even when it is cancelled, so the check is made on
  // every way out and not just after a choice. The popup is closed first.
  if (led_colors().dispchanged) led_redrawnested();
  return result;
}

// Moves the first shown indexes back (dir -1) or on (dir 1) by the list rows per page.
void page(int pg, int per, int dir) {
  LedState &s = led_st();
  const int docs = int(led_doclisting(s.colscan != 0).size());
  if (dir < 0) {
    if (pg != LED_CP_DOC) s.colpanelsig = std::max(0, s.colpanelsig - per);
    if (pg == LED_CP_DOC) s.colpaneldoc = std::max(0, s.colpaneldoc - per);
    // The wide page keeps both first indexes equal: with 20 rows a page, going back from 40 sets
    // both to 20.
    if (pg == LED_CP_BOTH) s.colpaneldoc = s.colpanelsig;
    return;
  }
  if (pg == LED_CP_SIGNAL && s.colpanelsig + per < SIGN) s.colpanelsig += per;
  if (pg == LED_CP_DOC && s.colpaneldoc + per < docs) s.colpaneldoc += per;
  // The longer of the two lists sets the limit, so paging may run past the end of the shorter one,
  // whose columns are then empty.
  if (pg == LED_CP_BOTH && s.colpanelsig + per < std::max(SIGN, docs))
    s.colpaneldoc = s.colpanelsig = s.colpanelsig + per;
}

// A command answer: 1 done (the panel is drawn again), 0 not a command, -1 the panel ends (the
// failure was reported).
int command(const char *a, int pg, int rows, int *assign) {
  LedState &s = led_st();
  // At least one row per step, so that paging still moves when the area is too low to show any
  // list row.
  const int per = std::max(1, listrows(rows));
  if (!std::strcmp(a, "d") || !std::strcmp(a, "s")) {
    // If typed on the wide page this does not change the page: led_colorpanelpage sets the mode
    // back to both halves in the next round and returns the lists to their start.
    s.colpanelmode = a[0] == 'd' ? LED_CP_DOC : LED_CP_SIGNAL;
    return 1;
  }
  if (!std::strcmp(a, "sc") && s.colscan == 0) {
    if (led_scanusedlayers() != 0) return -1;
    // Set only after the scan succeeded, so half-filled flags are not shown as marks. Once it is
    // set, a further "sc" no longer counts as a command.
    s.colscan = 1;
    return 1;
  }
  if (!std::strcmp(a, "lp")) {
    led_shellops().loadcolors(2, "");
    return 1;
  }
  if (!std::strcmp(a, "p<") || !std::strcmp(a, "p>")) {
    char name[LED_COLTABNAME + 1];
    led_nextcoltab(a[1] == '<', name);
    // Without a neighbouring table nothing is loaded, but the answer still counts as a handled
    // command.
    if (name[0]) led_shellops().loadcolors(1, name);
    return 1;
  }
  if (!std::strcmp(a, "sp")) {
    // A table without a current name is saved under "standard".
    const char *name = led_colors().curname[0] ? led_colors().curname : "standard";
    if (led_savecoltab(name, s.file.c_str(), s.elemname.c_str(), s.colortablemode) != 0) {
      vis_ddberrmsg();
      return -1;
    }
    return 1;
  }
  if (!std::strcmp(a, "sa")) {
    led_shellops().savecolors();
    return 1;
  }
  if (a[0] == 'f' && a[1]) {
    // "f7" selects colour 7. "fe" and numbers outside 0..15, such as "f16", all give -1, which
    // ends a running assignment. A lone "f" does not get here and is tried as a layer answer.
    int v = std::strcmp(a, "fe") ? led_parseint(a + 1) : -1;
    *assign = v >= 0 && v < 16 ? v : -1;
    return 1;
  }
  if (!std::strcmp(a, "<") || !std::strcmp(a, ">")) {
    page(pg, per, a[0] == '<' ? -1 : 1);
    return 1;
  }
  return 0;
}

// The status line of a chosen layer.
void choicestatus(int code) {
  const LedState &s = led_st();
  // A status text set in the state takes the place of the message built from the layer name.
  if (!s.colstatus.empty()) {
    vis_statmsg(s.colstatus.c_str());
    return;
  }
  const char *name = led_layername(code);
  if (!name || !name[0]) return;
  char text[LED_MSGMAX];
  std::snprintf(text, sizeof text, led_msg(LED_M_CPSELECT), name);
  vis_statmsg(text);
}

}  // namespace

// ---- Panel ------------------------------------------------------------------------------------

std::vector<int> led_doclisting(int all) {
  std::vector<int> out;
  char seen[LDM_DOCLAYERS] = {};
  // The range check and the seen flags guard against an order table with invalid or repeated
  // entries: each layer is taken at most once.
  auto take = [&](int d) {
    if (d < 0 || d >= LDM_DOCLAYERS || seen[d]) return;
    seen[d] = 1;
    if (all || ldm_setup.doc[d].name[0]) out.push_back(d);
  };
  // The configured order comes first; the second loop then appends, by number, the layers which
  // the order table does not mention.
  for (int k = 0; k < LDM_DOCLAYERS; ++k) take(ldm_setup.order[k]);
  for (int d = 0; d < LDM_DOCLAYERS; ++d) take(d);
  return out;
}

int led_colorpanelpage(int workcols) {
  LedState &s = led_st();
  // The popup uses 0.9 of the window width, so 107 columns (96.3) select the wide page and 106
  // (95.4) do not.
  const int wide = workcols * 0.9 >= WIDE;
  const int mode = s.colpanelmode;
  // The stored mode is kept when it is valid and fits the width, which preserves the paging
  // position between rounds.
  if (wide == (mode == LED_CP_BOTH) && mode >= LED_CP_SIGNAL && mode <= LED_CP_BOTH) return mode;
  s.colpanelmode = wide ? LED_CP_BOTH : mode == LED_CP_DOC ? LED_CP_DOC : LED_CP_SIGNAL;
  // The halves share one position on the wide page but page separately on the narrow ones, so
  // crossing between the two forms starts both lists afresh.
  if (wide || mode == LED_CP_BOTH) s.colpanelsig = s.colpaneldoc = 0;
  return s.colpanelmode;
}

std::vector<LedPanelCell> led_colorpanelcells(int page, int rows, int assign) {
  assert(page >= LED_CP_SIGNAL && page <= LED_CP_BOTH);
  Builder b;
  b.text(0, 0, led_msg(LED_M_CPTITLE));
  if (page != LED_CP_DOC) signalpart(b, page, rows);
  if (page != LED_CP_SIGNAL) docpart(b, page, rows);
  if (rows > 0) bottomrow(b, page, rows, assign);
  // The move is spelled out because a member of a local object is not moved from implicitly; a
  // plain return would copy all cells.
  return std::move(b.cells);
}

int led_colorpanellayer(const char *a, int *code) {
  assert(a && code);
  // Special names go first because "ps" would otherwise be taken as a power layer with a bad
  // number. Entry 2 is left out since its empty answer would match an empty input.
  for (int e = 0; e < SPECN; ++e)
    if (e != 2 && specanswer(e) == a) {
      *code = -(e + 1);
      return 0;
    }
  const size_t len = std::strlen(a);
  // "p1".."p12" give codes 768..779; any other number after the 'p' is refused and not tried
  // further.
  if (a[0] == 'p' && len > 1) {
    int n = led_parseint(a + 1);
    if (n < 1 || n > POWN) return -1;
    *code = POWBASE + n - 1;
    return 0;
  }
  // For "d3s2" the digits are the one character between 'd' and 's', and the '2' is at position 1
  // of "12a", so the code is 1024 + 16 * 2 + 1 = 1057. The minimum length of 4 ensures at least
  // one digit position.
  if (a[0] == 'd' && len >= 4 && a[len - 2] == 's') {
    const char *sides = "12a";
    const char *side = std::strchr(sides, a[len - 1]);
    std::string digits(a + 1, len - 3);
    int n = digits.empty() ? -1 : led_parseint(digits.c_str());
    if (!side || n < 1 || n > LDM_DOCLAYERS) return -1;
    *code = DOCBASE + 16 * (n - 1) + int(side - sides);
    return 0;
  }
  // Plain numbers are one-based: "1" gives layer 0 and "100" layer 99. *code is written only on
  // success.
  int n = len ? led_parseint(a) : -1;
  if (n < 1 || n > SIGN) return -1;
  *code = n - 1;
  return 0;
}

// Each round sizes and draws the panel anew and reads one answer. Commands, colour assignments
// and, without strictpanels, unknown answers lead to another round; *layer is set only when 0 is
// returned.
int led_colorpanel(int *layer) {
  assert(layer);
  int assign = -1;  // colour assignment: palette colour, -1 off
  for (;;) {
    int rows, cols, use;
    vis_textwinsize(&rows, &cols);
    // Worked out in every round, because the window may have been resized or the last answer may
    // have switched the page.
    const int pg = led_colorpanelpage(cols);
    if (peekanswer(&use)) {
      rows = vis_pop.rows0;  // answered undrawn: paging uses the last area size
    } else if (drawpanel(pg, assign, &rows) != 0) {
      vis_errnomem();
      return endpanel(-1);
    }
    char a[ANSWERMAX + 1];
    vis_readtext(led_msg(LED_M_CPASK), a, ANSWERMAX);
    // The end choice of the panel answers with an empty text, so it takes the same way out as a
    // cancel.
    if (!a[0] || a[0] == VIS_CANCELCHAR) return endpanel(-1);
    if (vis_inputname(a) <= 0) {
      led_msgshow(LED_M_LAYBAD);
      return endpanel(-1);
    }
    int r = command(a, pg, rows, &assign);
    if (r < 0) return endpanel(-1);
    int code;
    if (r > 0) continue;
    if (led_colorpanellayer(a, &code) != 0) {
      // Unknown answers just bring the panel up again, unless the profile asks for strict panels,
      // where they end it with a message.
      if (!led_st().profile.strictpanels) continue;
      led_msgshow(LED_M_LAYBAD);
      return endpanel(-1);
    }
    // During an assignment a layer answer colours that layer and the panel stays open, so several
    // layers can be coloured in a row before "fe".
    if (assign >= 0) {
      led_setlaycolor(code, assign);
      continue;
    }
    // use is the flag of the queue's head as it was before the answer was read, so the status line
    // reports choices that came with that flag.
    if (use) choicestatus(code);
    *layer = code;
    return 0;
  }
}

int led_colorpanelstart() {
  LedState &s = led_st();
  // The value 1, set by the "sc" command, lasts until the next start, while 2 repeats the scan at
  // each start and keeps the marks.
  if (s.colscan == 2) return led_scanusedlayers();
  s.colscan = 0;
  return 0;
}

// ---- Used layers ------------------------------------------------------------------------------

int led_marklayerused(int layer) {
  LedState::UsedLayers &u = led_st().used;
  const int top = toplayer();
  // The top layer code is an alias of a signal layer. It is replaced by that layer's number so
  // that either way of naming it sets both the signal mark and the special entry's mark.
  if (layer == LDM_LAYER_TOP) layer = top;
  if (layer >= 0 && layer < SIGN) {
    u.sig[layer] = 1;
    if (layer == top) u.spec[TOPENTRY] = 1;
  } else if (layer >= POWBASE && layer < POWBASE + POWN) {
    u.pow[layer - POWBASE] = 1;
  } else if (layer >= DOCBASE) {
    // The reverse of the code formula: 1057 gives 33, hence n = 2 and side = 1, stored at index 7.
    // Remainders of 3 and more are no side and are ignored.
    int n = (layer - DOCBASE) / 16, side = (layer - DOCBASE) % 16;
    if (n < LDM_DOCLAYERS && side < 3) u.doc[3 * n + side] = 1;
  } else if (layer < 0 && layer >= -SPECN) {
    u.spec[-1 - layer] = 1;
  }
  return 0;
}

int led_markdrillused(LdmDrill *drill, double, double, int, int, int *) {
  LedState::UsedLayers &u = led_st().used;
  double x, y, angle;
  int mirror = 0, layoff = 0;
  // Only the mirror state of the current macro is needed here; the position results are not used.
  ldm_scanmacpos(&x, &y, &angle, &mirror, &layoff);
  int cls = drill->CLASS & 31;
  // With bit 0x80 set, a mirrored drill takes its class from bits 8..12. A CLASS of 0x382 counts
  // as class 2 unmirrored and as class 3 mirrored.
  if ((drill->CLASS & 0x80) && mirror) cls = (drill->CLASS >> 8) & 31;
  // Five bits reach 31 but there are 27 classes; without the limit, class 27 would mark entry 38,
  // which is no drill class.
  cls = std::min(cls, DRILLCLASSES - 1);
  u.spec[FIRSTCLASS + cls] = 1;
  u.spec[DRILLENTRY] = 1;
  return 0;
}

// Marking is left to the drill and layer callbacks of led_scanusedlayers. These stand in for the
// shape callbacks and return 0, because a non-zero result of the scan is treated as a failure.
int led_scannone(LdmPoly *, const GeoPoint *, int, int, int, int *) { return 0; }
int led_scannone(LdmLine *, const GeoPoint *, int, int, int *) { return 0; }
int led_scannone(LdmText *, double, double, double, int, int, double, const char *, int) {
  return 0;
}

int led_scanusedlayers() {
  LedState::UsedLayers &u = led_st().used;
  // The flags start from zero so that layers no longer in use lose their marks. After a failed
  // scan they are incomplete.
  u = LedState::UsedLayers{};
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
    if (ldm_scanelem(n, 0, 0, 0, 0, 0, nullptr, led_scannone, led_scannone, led_scannone,
                     led_markdrillused, led_marklayerused, nullptr) != 0) {
      vis_errnomem();
      return -1;
    }
  // A power layer counts as used as soon as a net is assigned to it, even if no element lies on
  // it.
  for (int p = 0; p < POWN; ++p)
    if (ldm_elem.state.pownet[p] >= 0) u.pow[p] = 1;
  for (int i = 0; i < ldm_net.nnets; ++i)
    if (ldm_net.nets[i].UNRPOOL >= 0) u.spec[UNROUTEDENTRY] = 1;
  return 0;
}

// ---- Samples ----------------------------------------------------------------------------------

void led_drawpattern(double x1, double y1, double x2, double y2, int style, int colour) {
  if (!colour || style < 0) return;
  if (style <= 1) {
    vis_drawrect(x1, y1, x2, y2, style, colour, 0);
  } else if (style == 2 && led_st().profile.samplecorners) {
    // Four corner marks: legs along the box's edges, a third of its width and height long.
    const double lx = (x2 - x1) / 3, ly = (y2 - y1) / 3;
    const double cx[4] = {x1, x2, x2, x1}, cy[4] = {y1, y1, y2, y2};
    for (int k = 0; k < 4; ++k) {
      // The signs turn the legs inwards: at the corner x2, y2 both are -1. If x1 is greater than
      // x2, as in a mirrored view, lx is negative as well and the legs still point inwards.
      const double sx = k == 0 || k == 3 ? 1 : -1, sy = k < 2 ? 1 : -1;
      VisPoint p[3] = {{float(cx[k] + sx * lx), float(cy[k]), 0},
                       {float(cx[k]), float(cy[k]), 0},
                       {float(cx[k]), float(cy[k] + sy * ly), 0}};
      vis_drawpoly(p, 3, 2, colour, 0);
    }
  } else if (style == 2) {
    for (int k = 1; k <= 2; ++k) {
      double x = x1 + (x2 - x1) * k / 3, y = y1 + (y2 - y1) * k / 3;
      vis_drawline(x, y1, x, y2, colour, 0);
      vis_drawline(x1, y, x2, y, colour, 0);
    }
  } else {
    VisPoint p[4] = {{float(x1), float(y1), 0},
                     {float(x2), float(y1), 0},
                     {float(x2), float(y2), 0},
                     {float(x1), float(y2), 0}};
    // Styles from 3 on become fill codes in steps of 16: style 3 gives 3 and style 4 gives 19, the
    // same values that patterncode returns for these cells.
    vis_drawpoly(p, 4, 16 * (style - 3) + 3, colour, 2);
  }
}

void led_drawpalettemark(int colour, double x1, double y1, double x2, double y2, double width,
                         int mode) {
  const double dx = x2 - x1, dy = y2 - y1, len = std::hypot(dx, dy);
  // The length check also protects the divisions by len below.
  if (!colour || len < 1e-20) return;
  const double ux = dx / len, uy = dy / len, nx = -uy, ny = ux;
  const double ax = x1 + 0.1 * dx, ay = y1 + 0.1 * dy, bx = x2 - 0.1 * dx, by = y2 - 0.1 * dy;
  // The mark is an arrow from 10% to 90% of the line. For a length of 10 and a width of 4 it runs
  // from 1 to 9 with the head starting at 5.8; the shaft is 1.6 wide and the head 4.
  const double head = 0.4 * 0.8 * len, hx = bx - head * ux, hy = by - head * uy;
  const double s = 0.2 * width, w = 0.5 * width;
  auto pt = [](double x, double y) { return VisPoint{float(x), float(y), 0}; };
  VisPoint p[7] = {pt(ax + s * nx, ay + s * ny), pt(hx + s * nx, hy + s * ny),
                   pt(hx + w * nx, hy + w * ny), pt(bx, by),
                   pt(hx - w * nx, hy - w * ny), pt(hx - s * nx, hy - s * ny),
                   pt(ax - s * nx, ay - s * ny)};
  vis_drawpoly(p, 7, 0, colour, mode);
}

// ---- Layer palette ----------------------------------------------------------------------------

namespace {

// Fractions of the visible window (screen terms, from the bottom left).
constexpr double PALX0 = 0.05, PALX1 = 0.49, PALSPLIT = 0.50, DIRX0 = 0.51, DIRX1 = 0.95;
constexpr double ROWY0 = 0.75, ROWY1 = 0.82, ROWY2 = 0.89;
constexpr double PREVY1 = 0.94, HOVY0 = 0.895, HOVY1 = 0.915;
constexpr double PATX0 = 0.05, PATX1 = 0.95, PATY1 = 0.99;
constexpr int PATCELLS = 35, DIRCOLS = 32, DIRROWS = 16;
constexpr int FRAME = 15;

// Cells 0..2 are their own codes, later ones are 16 * (k - 3) + 3: cell 4 gives 19. patterncell
// reverses this, as 19 has both low bits set and 19 >> 4 is 1, hence cell 4. The two must be
// changed together.
int patterncode(int k) { return k < 3 ? k : 16 * k - 45; }
int patterncell(int pattern) { return (pattern & 3) < 3 ? pattern & 3 : 3 + ((pattern >> 4) & 31); }

// World x, y of screen fractions (mirrored views flip the world axis).
double wx(double f) {
  const VisView &v = vis_view;
  return v.mirror == 2 ? v.xmax - f * (v.xmax - v.xmin) : v.xmin + f * (v.xmax - v.xmin);
}
double wy(double f) {
  const VisView &v = vis_view;
  return v.mirror == 1 ? v.ymax - f * (v.ymax - v.ymin) : v.ymin + f * (v.ymax - v.ymin);
}
void fractions(double x, double y, double *fx, double *fy) {
  const VisView &v = vis_view;
  *fx = (x - v.xmin) / (v.xmax - v.xmin);
  *fy = (y - v.ymin) / (v.ymax - v.ymin);
  if (v.mirror == 2) *fx = 1 - *fx;
  if (v.mirror == 1) *fy = 1 - *fy;
}

void cell(double fx0, double fy0, double fx1, double fy1, int colour) {
  vis_fillrect(wx(fx0), wy(fy0), wx(fx1), wy(fy1), colour, 0);
  vis_drawrect(wx(fx0), wy(fy0), wx(fx1), wy(fy1), 0, FRAME, 0);
}

// Screen fractions of palette colour i, direct cell (c, r), pattern cell k.
void colourbox(int i, double f[4]) {
  // Eight colours a row, counted from the bottom left: colour 9 is the second box of the upper
  // row. led_palettehit repeats this layout and has to agree with it.
  const double w = (PALX1 - PALX0) / 8, h = (ROWY2 - ROWY0) / 2;
  f[0] = PALX0 + (i % 8) * w, f[1] = ROWY0 + (i / 8) * h, f[2] = f[0] + w, f[3] = f[1] + h;
}
void directbox(int c, int r, double f[4]) {
  const double w = (DIRX1 - DIRX0) / DIRCOLS, h = (ROWY2 - ROWY0) / DIRROWS;
  f[0] = DIRX0 + c * w, f[1] = ROWY0 + r * h, f[2] = f[0] + w, f[3] = f[1] + h;
}
void patternbox(int k, double f[4]) {
  const double w = (PATX1 - PATX0) / PATCELLS;
  f[0] = PATX0 + k * w, f[1] = PREVY1, f[2] = f[0] + w, f[3] = PATY1;
}
// The field is made of eight 8 x 8 blocks: the block gives red, the column in it green and the row
// blue. Column 13, row 10 is red 4 * 1 + 1 = 5, green 5 and blue 2.
int directat(int c, int r) { return led_directcolour(4 * (r / 8) + c / 8, c % 8, r % 8); }

// A vertical mark through the middle of the box.
void mark(const double f[4], int colour) {
  const double x = wx((f[0] + f[2]) / 2);
  // In a mirrored view the world x runs backwards, so the width needs the absolute value.
  led_drawpalettemark(colour, x, wy(f[1]), x, wy(f[3]), std::fabs(wx(f[2]) - wx(f[0])) * 0.6, 0);
}

// The palette with its pattern samples in colour sample and the marks of colour c (palette
// index or direct colour; -1 none) and of pattern (-1 none).
void drawpalette(int sample, int c, int pattern) {
  double f[4];
  for (int i = 0; i < 16; ++i) colourbox(i, f), cell(f[0], f[1], f[2], f[3], i);
  for (int r = 0; r < DIRROWS; ++r)
    for (int c = 0; c < DIRCOLS; ++c)
      vis_fillrect(wx(DIRX0 + c * (DIRX1 - DIRX0) / DIRCOLS),
                   wy(ROWY0 + r * (ROWY2 - ROWY0) / DIRROWS),
                   wx(DIRX0 + (c + 1) * (DIRX1 - DIRX0) / DIRCOLS),
                   wy(ROWY0 + (r + 1) * (ROWY2 - ROWY0) / DIRROWS), directat(c, r), 0);
  vis_drawrect(wx(DIRX0), wy(ROWY0), wx(DIRX1), wy(ROWY2), 0, FRAME, 0);
  vis_drawline(wx(DIRX0), wy(ROWY1), wx(DIRX1), wy(ROWY1), FRAME, 0);  // red levels 0-3 / 4-7
  cell(PALX0, ROWY2, DIRX1, PREVY1, 0);                                // preview strip
  for (int k = 0; k < PATCELLS; ++k) {
    patternbox(k, f);
    cell(f[0], f[1], f[2], f[3], 0);
    const double dx = (f[2] - f[0]) * 0.15, dy = (f[3] - f[1]) * 0.15;
    led_drawpattern(wx(f[0] + dx), wy(f[1] + dy), wx(f[2] - dx), wy(f[3] - dy), k, sample);
  }
  // Marks of the current colour (palette or direct) and pattern.
  if (c >= 0 && (c & 0x20)) {
    // Undoes led_directcolour and directat: halving the stored odd values gives back levels 0..7.
    // Red 5, green 5 and blue 2 lead to column 8 * 1 + 5 = 13 and row 8 * 1 + 2 = 10.
    int red = ((c >> 16) & 15) >> 1, green = ((c >> 12) & 15) >> 1, blue = ((c >> 8) & 15) >> 1;
    directbox(8 * (red % 4) + green, 8 * (red / 4) + blue, f);
    // The levels add up to at most 21; above 10 the mark is drawn in colour 8 instead of the frame
    // colour, to stand out on bright cells.
    mark(f, red + green + blue > 10 ? 8 : FRAME);
  } else if (c >= 0 && (c & 0xFF) < 16) {
    colourbox(c & 15, f);
    mark(f, (c & 15) == 15 || (c & 15) == 7 ? 8 : FRAME);
  }
  if (pattern < 0) return;
  patternbox(patterncell(pattern), f);
  mark(f, FRAME);
}

// The hovered direct colour fills the right part of the preview strip (0: cleared).
void preview(int colour) { vis_fillrect(wx(DIRX0), wy(HOVY0), wx(DIRX1), wy(HOVY1), colour, 0); }

// A queued mouse or key interaction answers the next pointer read.
bool clickqueued() {
  int kind = -1;
  return vis_peekiact(&kind, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == 0 &&
         (kind == VIS_IACT_MOUSE || kind == VIS_IACT_KEY);
}

// Toggles the layer's visibility.
void togglevisible(int layer) {
  int c = led_getlaycolor(layer);
  // A hidden layer keeps its colour as the complement: 5 becomes -6, and toggling again gives 5
  // back. Colour 0 holds nothing to return to, so it becomes 15.
  led_setlaycolor(layer, c == 0 ? 15 : ~c);
}

}  // namespace

int led_directcolour(int red, int green, int blue) {
  // Each level 0..7 is stored as the odd value 2 * v + 1 in four bits, and bit 0x20 tells a direct
  // colour from a palette index. Levels 5, 5, 2 give 0xBB520.
  auto ch = [](int v) { return 2 * std::clamp(v, 0, 7) + 1; };
  return 0x20 | ch(red) << 16 | ch(green) << 12 | ch(blue) << 8;
}

LedPaletteHit led_palettehit(double fx, double fy) {
  LedPaletteHit h;
  if (fy < ROWY0) {
    h.kind = LED_PAL_PASS;
  } else if (fy < ROWY2 && fx < PALSPLIT) {
    // The clamp widens the outer boxes: anything left of the first column counts as column 0, and
    // the strip between 0.49 and 0.50 as column 7. The gap up to 0.51 and the preview strip match
    // no branch and leave the hit at its default.
    int col = std::clamp(int(std::floor((fx - PALX0) / ((PALX1 - PALX0) / 8))), 0, 7);
    h.kind = LED_PAL_COLOUR, h.value = (fy < ROWY1 ? 0 : 8) + col;
  } else if (fy < ROWY2 && fx >= DIRX0 && fx < DIRX1) {
    int c = std::clamp(int(std::floor((fx - DIRX0) / ((DIRX1 - DIRX0) / DIRCOLS))), 0, DIRCOLS - 1);
    int r = std::clamp(int(std::floor((fy - ROWY0) / ((ROWY2 - ROWY0) / DIRROWS))), 0, DIRROWS - 1);
    h.kind = LED_PAL_DIRECT, h.value = directat(c, r);
  } else if (fy >= PREVY1) {
    int k =
        std::clamp(int(std::floor((fx - PATX0) / ((PATX1 - PATX0) / PATCELLS))), 0, PATCELLS - 1);
    h.kind = LED_PAL_PATTERN, h.value = patterncode(k);
  }
  return h;
}

int led_palettepick(int sample, int colour, int pattern, LedPaletteHit *hit, double *x, double *y) {
  const VisView &v = vis_view;
  // fractions divides by the window's width and height, so an empty window is refused before
  // anything is drawn.
  if (v.xmax - v.xmin <= 0 || v.ymax - v.ymin <= 0) return -1;
  drawpalette(sample, colour, pattern);
  int in, hovered = 0;
  double fx = 0, fy = 0;
  for (;;) {
    if (vis_headless() && !clickqueued()) return -1;  // nobody could click: cancelled at once
    vis_useiactmouse();
    in = vis_getinput();
    if (in & 0x70) break;
    fractions(vis_pointer.x, vis_pointer.y, &fx, &fy);
    LedPaletteHit h = led_palettehit(fx, fy);
    // A direct colour has bit 0x20 set and so cannot be 0, which leaves 0 free to mean that no
    // direct cell is under the pointer.
    int over = h.kind == LED_PAL_DIRECT ? h.value : 0;
    // The strip is painted only when the hovered colour changes, not on each pointer movement.
    if (over != hovered) preview(over), hovered = over;
  }
  // The buttons are cleared before either way out, so that a cancel does not leave them set for
  // led_laypalette, which tests them on entry.
  vis_cmdin.buttons = 0;
  if (in & 0x20) return -1;
  *x = vis_pointer.x, *y = vis_pointer.y;
  // The loop is left before it converts the pointer, so fx and fy still belong to the previous
  // position and must be computed again for the click.
  fractions(*x, *y, &fx, &fy);
  *hit = led_palettehit(fx, fy);
  return 0;
}

int led_laypalette(int layer, int hint) {
  // With one of these button bits set, the layer is switched on or off directly and no palette
  // appears.
  if (vis_cmdin.buttons & 6) {
    vis_cmdin.buttons = 0;
    togglevisible(layer);
    return 0;
  }
  const int vis = led_laycolor(layer), cur = led_getlaycolor(layer);
  if (hint) vis_settextcursor(led_msg(LED_M_CPHINT));
  LedPaletteHit h;
  double x = 0, y = 0;
  // An invisible layer has colour 0, which led_drawpattern would not draw, so the samples fall
  // back to the frame colour. A hidden layer's complement is undone so that its stored colour gets
  // the mark.
  const int r = led_palettepick(vis ? vis : FRAME, cur < 0 ? ~cur : cur, led_getlaypattern(layer),
                                &h, &x, &y);
  // Reset before the result is tested, so that the hint does not stay at the cursor after a
  // cancel.
  if (hint) vis_settextcursor(nullptr);
  if (r != 0) return -1;
  switch (h.kind) {
    case LED_PAL_COLOUR:
    case LED_PAL_DIRECT: led_setlaycolor(layer, h.value); break;
    case LED_PAL_PATTERN: led_setlaypattern(layer, h.value); break;
    case LED_PAL_PASS:
      // A click below the palette is meant for the layout: it goes back into the queue with its
      // position, for the next input read to take. The layer is left unchanged.
      if (vis_storeiact(VIS_IACT_MOUSE, 3, x, y, nullptr, 0, 0, 0x10) != 0) {
        vis_errnomem();
        return -1;
      }
      break;
    default: led_msgnopick(); break;
  }
  return 0;
}
