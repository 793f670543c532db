// Part and net selection: the part selection dialog and its prompt, the part information line,
// the net selection dialog and its prompt, the net pick question and the small name prompts.
#include "led_select.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ddb.h"
#include "ldm_net.h"
#include "ldm_table.h"
#include "ldm_text.h"
#include "led_choose.h"
#include "led_lists.h"
#include "led_msg.h"
#include "led_names.h"
#include "led_pick.h"
#include "led_state.h"
#include "led_view.h"
#include "uli.h"
#include "utl_text.h"
#include "vis_dialstash.h"
#include "vis_dlg.h"
#include "vis_dlgfit.h"
#include "vis_iact.h"
#include "vis_init.h"
#include "vis_mbox.h"
#include "vis_names.h"
#include "vis_popup.h"
#include "vis_prompt.h"

namespace {

constexpr int NAMELEN = LED_SEL_NAMELEN;
constexpr double UNITS_PER_MM = 37.795275590551185;  // internal units per millimetre
constexpr int UNIT_MM = 0;
constexpr int PART_LISTS = 5;
constexpr double PART_MINW = 99.2, PART_MINH = 6.2;  // least size of the part dialog (columns)
constexpr double NET_MINH = 7.3;                     // least height of the net dialog (rows)
constexpr int NET_CMDID = 101;                       // command id while "Laden" runs
constexpr char NET_LOADCMD[] = "conutil:s0:s10";
constexpr char NET_SAVECMD[] = "conutil:s0:s11";
constexpr int AGAIN = -100;              // internal: the dialog is shown again
constexpr int NOMEM = LED_NETDLG_NOMEM;  // internal: an item could not be added
constexpr int NET_NONE = 1;              // result: no net
constexpr int NET_PICKED = 3;            // result: net chosen by picking

// Row formats of the part lists: name padded to the name column, macro, "+" for alternative
// plans, value; with a circuit block the block name and its reference name.
constexpr char ROWFMT[] = "%-*s %s%s %s";
constexpr char ROWBLKFMT[] = "%-*s %s%s %s %s/%s";

// ---- Names ------------------------------------------------------------------------------------

// Bounded copy into a name buffer (NAMELEN + 1 bytes).
void copyname(char *dst, const char *src) {
  if (dst) std::snprintf(dst, NAMELEN + 1, "%s", src ? src : "");
}

bool iscancel(const char *t) { return t[0] == VIS_CANCELCHAR && t[1] == 0; }

// Lower case, cut at the first blank, in place.
void lowerword(char *t) {
  for (char *p = t; *p; ++p) {
    if (*p == ' ') {
      *p = 0;
      break;
    }
    *p = char(std::tolower(static_cast<unsigned char>(*p)));
  }
}
// Lower case of the whole text, in place.
void lowerall(char *t) {
  for (char *p = t; *p; ++p) *p = char(std::tolower(static_cast<unsigned char>(*p)));
}

bool haspattern(const char *t) { return std::strchr(t, '*') || std::strchr(t, '?'); }

const char *macroname(int entry) {
  const LdmEntry *e = ldm_entry(entry);
  if (!e || e->TYP != LDM_ITEM_MACRO || !e->data) return "";
  return static_cast<const LdmMacro *>(e->data)->NAME;
}

// ---- Netlist parts and placed references -------------------------------------------------------

bool placed(const LdmPart &p) { return p.USED & 1; }
bool selected(const LdmPart &p) { return p.USED & 2; }
void setselected(LdmPart &p, bool on) { p.USED = char(on ? p.USED | 2 : p.USED & ~2); }

int countselected() {
  int n = 0;
  for (int i = 0; i < ldm_net.nparts; ++i) n += selected(ldm_net.parts[i]);
  return n;
}

int entrytype(const LdmNode *n) {
  const LdmEntry *e = ldm_entry(n->POOL);
  return e ? e->TYP : LDM_ITEM_FREE;
}

bool isoutline(const LdmNode *n) {
  const LdmEntry *e = ldm_entry(n->POOL);
  return e && e->TYP == LDM_ITEM_POLY && e->data &&
         static_cast<const LdmPoly *>(e->data)->TYP == LDM_POLY_OUTLINE;
}

// A placed part reference: its name and the name of its macro.
struct Placed {
  std::string name, macro;
  const LdmNode *node;
};
// The placed part references at the head of the live list (after board outlines, via
// definitions and vias; the walk ends at the first item of another kind).
std::vector<Placed> placedrefs() {
  std::vector<Placed> out;
  for (const LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    int t = entrytype(n);
    if (t == LDM_ITEM_VIADEF || t == LDM_ITEM_UREF || isoutline(n)) continue;
    if (t != LDM_ITEM_NREF) break;
    const auto *r = static_cast<const LdmRef *>(ldm_entry(n->POOL)->data);
    if (r) out.push_back({r->NAME, macroname(ldm_ownerpart(n->POOL)), n});
  }
  return out;
}

// Constructive parts: placed references whose names are not netlist parts.
std::vector<Placed> constructive() {
  std::vector<Placed> out;
  for (Placed &p : placedrefs())
    if (ldm_findpart(p.name.c_str()) < 0) out.push_back(std::move(p));
  return out;
}

// Applies on to the selection flag of the parts for which pick holds.
template <class F>
void selectwhere(bool on, F pick) {
  for (int i = 0; i < ldm_net.nparts; ++i)
    if (pick(ldm_net.parts[i])) setselected(ldm_net.parts[i], on);
}

bool matches(const LdmPart &p, const char *pattern) { return utl_wildmatchi(p.NAME, pattern) != 0; }

// The group flag of the placed reference of part p.
bool ingroup(const LdmPart &p) {
  LdmNode *n = nullptr;
  return ldm_findnamedref(p.NAME, &n) == 1 && n && (n->flags & LDM_NODE_GROUP);
}

// ---- Part selection dialog --------------------------------------------------------------------

// Item indexes of the running part dialog, read by the information callback.
struct PartDialog {
  int field = -1, info = -1;
};
PartDialog g_pd;

// Appends items while none failed.
struct Adder {
  bool failed = false;
  int add(unsigned flags, int aux, int action, int ival, const char *text, int cap, double x,
          double y, double w, double h, const char *label) {
    if (failed) return -1;
    int i = vis_dialadd(flags, aux, action, ival, 0, 0, 0, text, cap, x, y, w, h, label);
    if (i < 0) failed = true;
    return i;
  }
};

// The dialog size in columns and rows: the stored one of key, else the standard dialog size,
// no larger than the screen holds (the columns are laid out from the right edge too: a window
// made smaller for the screen would leave them beyond it); at least minw x minh (also when the
// library's standard size is not set).
void dialogsize(int key, double minw, double minh, double *w, double *h) {
  if (vis_dialgetpos(key, w, h) != 0) {
    *w = vis_lib.dialwidth;
    *h = vis_lib.dialheight;
  }
  double sw = 0, sh = 0;
  vis_dlgscreencols(&sw, &sh);
  *w = std::max(std::min(*w, std::floor(sw)), minw);
  *h = std::max(std::min(*h, std::floor(sh)), minh);
}

// Builds and runs the part dialog once with field (NAMELEN + 1 bytes) as the name; the field's
// text is read back into it. The dialog's result, NOMEM, or -1 when the modal item list cannot
// be cleared.
int runpartdialog(char *field, bool patterns, bool construct) {
  if (vis_dialclr() != 0) return -1;  // an answer was queued meanwhile: no dialog
  // The button columns (third to fifth) as wide as the widest button text needs and ending at
  // the right edge where the columns' width is too narrow for it; the next free name's button,
  // wider than a column, ends before the fourth column. The field starts where its label's text
  // ends (a later column would move every column right of it as far) and ends before the first
  // button column (never narrower than 10 columns). The dialog is at least as wide as these
  // need, where the screen holds it.
  double need = 0;
  for (int m : {LED_M_SELGRPSEL, LED_M_SELGRPDESEL, LED_M_SELPATSEL, LED_M_SELPATDESEL,
                LED_M_SELALLSEL, LED_M_SELALLDESEL})
    need = std::max(need, vis_dlgbuttonneed(led_msg(m)));
  const double fx = std::max(20.0, vis_dlglabelneed(led_msg(LED_M_SELLABEL)));
  const double first = patterns ? need + 3 : vis_dlgbuttonneed(led_msg(LED_M_SELNEXTFREE)) + 1;
  double sw = 0, sh = 0;
  vis_dlgscreencols(&sw, &sh);
  const double minw = std::max(PART_MINW, std::min(fx + 11 + first + 2 * need + 5.2, sw));
  double w, h;
  dialogsize(LED_DLG_PARTSEL, minw, PART_MINH, &w, &h);
  const double c = (w + 0.8) * 0.2, lh = h - 5.2;
  std::vector<Placed> cons = constructive();
  int width = 0;
  for (int i = 0; i < ldm_net.nparts; ++i)
    width = std::max(width, int(std::strlen(ldm_net.parts[i].NAME)));
  for (const Placed &p : cons) width = std::max(width, int(p.name.size()));
  ++width;

  const double bw = std::max(c - 3, need);
  double bx[PART_LISTS];
  bx[4] = std::min(4 * c, w - 2.2 - bw);
  bx[3] = std::min(3 * c, bx[4] - 3 - bw);
  bx[2] = std::min(2 * c, bx[3] - first);
  // On a screen too narrow for them the buttons keep their order right of the field.
  bx[2] = std::max(bx[2], fx + 11);
  bx[3] = std::max(bx[3], bx[2] + first);
  bx[4] = std::max(bx[4], bx[3] + bw + 3);

  Adder a;
  // Labels are given widths so that a long text is cut at the control beside it.
  a.add(VIS_DK_LABEL, 0, 0, 0, nullptr, 0, 0, 0, fx, 0, led_msg(LED_M_SELLABEL));
  g_pd.field =
      a.add(VIS_DK_TEXT | (patterns ? VIS_DF_LOWERINPUT : VIS_DF_NAMEINPUT), 0, 0, 0, field,
            NAMELEN, fx, 0, std::max(10.0, std::min(18.0, bx[2] - fx - 1)), 0, nullptr);
  if (patterns)
    a.add(VIS_DK_BUTTON, 0, LED_PSEL_GRPSEL, 0, nullptr, 0, bx[2], 0, bw, 0,
          led_msg(LED_M_SELGRPSEL));
  else
    a.add(VIS_DK_BUTTON, 0, LED_PSEL_NEXTFREE, 0, nullptr, 0, bx[2], 0, 0, 0,
          led_msg(LED_M_SELNEXTFREE));
  a.add(VIS_DK_BUTTON, 0, LED_PSEL_PATSEL, 0, nullptr, 0, bx[3], 0, bw, 0,
        led_msg(LED_M_SELPATSEL));
  a.add(VIS_DK_BUTTON, 0, LED_PSEL_ALLSEL, 0, nullptr, 0, bx[4], 0, bw, 0,
        led_msg(LED_M_SELALLSEL));
  if (patterns)
    a.add(VIS_DK_BUTTON, 0, LED_PSEL_GRPDESEL, 0, nullptr, 0, bx[2], 1.2, bw, 0,
          led_msg(LED_M_SELGRPDESEL));
  g_pd.info = a.add(VIS_DK_LABEL, 0, 0, 0, nullptr, 0, 0, 1.2, patterns ? bx[2] : bx[3], 0, "");
  a.add(VIS_DK_BUTTON, 0, LED_PSEL_PATDESEL, 0, nullptr, 0, bx[3], 1.2, bw, 0,
        led_msg(LED_M_SELPATDESEL));
  a.add(VIS_DK_BUTTON, 0, LED_PSEL_ALLDESEL, 0, nullptr, 0, bx[4], 1.2, bw, 0,
        led_msg(LED_M_SELALLDESEL));
  a.add(VIS_DK_HLINE, 0, 0, 0, nullptr, 0, 0, 2.4, w, 0, nullptr);
  // A heading wider than its column goes over two lines; the lists then start lower.
  const char *texts[PART_LISTS];
  for (int k = 0; k < PART_LISTS; ++k) texts[k] = led_msg(LED_M_SELCOL0 + k);
  const VisDlgHeads heads = vis_dlgheads(texts, PART_LISTS, c - 2);
  for (int k = 1; k < PART_LISTS; ++k)
    a.add(VIS_DK_VLINE, 0, 0, 0, nullptr, 0, k * c - 1.5, 2.4, 0, lh + 1, nullptr);
  for (int k = 0; k < PART_LISTS; ++k)
    a.add(VIS_DK_LABEL, 0, 0, 0, nullptr, 0, k * c, 2.4, c - 2, heads.rows,
          heads.text[size_t(k)].c_str());
  const unsigned listflags = VIS_DK_LIST | VIS_DF_DBLCLKOK | VIS_DF_HSCROLL | VIS_DF_REPORTSEL;
  for (int k = 0; k < PART_LISTS; ++k) {
    int action = k == 2 && construct ? LED_PSEL_CONSTRUCT : 0;
    a.add(listflags, g_pd.field, action, -1, nullptr, 0, k * c, 3.2 + heads.down, c - 3,
          lh - heads.down, nullptr);
    if (k == 2) {
      for (size_t i = 0; i < cons.size(); ++i) {
        char row[VIS_DLG_LABELLEN + 1];
        std::snprintf(row, sizeof row, "%-*s %s", width, cons[i].name.c_str(),
                      cons[i].macro.c_str());
        a.add(VIS_DK_ROW, 0, 0, int(i), nullptr, 0, 0, 0, 0, 0, row);
      }
      continue;
    }
    const bool wantsel = k < 2, wantplaced = k == 1 || k == 4;
    for (int i = 0; i < ldm_net.nparts; ++i) {
      const LdmPart &p = ldm_net.parts[i];
      if (selected(p) != wantsel || placed(p) != wantplaced) continue;
      a.add(VIS_DK_ROW, 0, 0, i, nullptr, 0, 0, 0, 0, 0, led_partrow(i, width).c_str());
    }
  }
  a.add(VIS_DK_HLINE, 0, 0, 0, nullptr, 0, 0, lh + 3.3, w, 0, nullptr);
  a.add(VIS_DK_OK, 0, 0, 0, nullptr, 0, 0, lh + 3.8, 0, 0, nullptr);
  // Cancel after OK's text (a column left of the others would move all of them right).
  a.add(VIS_DK_CANCEL, 0, 0, 0, nullptr, 0,
        std::max(5.0, vis_dlgbuttonneed(vis_libtext(VIS_TXT_OK)) + 0.5), lh + 3.8, 0, 0, nullptr);
  if (a.failed) {
    vis_dialclr();
    return NOMEM;
  }
  char title[VIS_DLG_LABELLEN + 1];
  std::snprintf(title, sizeof title, "!%s", led_msg(patterns ? LED_M_SELTITLEPAT : LED_M_SELTITLE));
  vis_setdialcall(led_partinfo);
  vis_dialkey = LED_DLG_PARTSEL;
  int r = vis_dialask(title, UNIT_MM, UNITS_PER_MM, w, h);
  int n = 0;
  VisDialItem *items = vis_dialitems(0, &n);
  if (items && g_pd.field >= 0 && g_pd.field < n && items[g_pd.field].text)
    copyname(field, items[g_pd.field].text);
  vis_dialclr();
  g_pd = PartDialog{};
  return r;
}

// Looks up the chosen name (the handling after OK and in the prompt form). name: the caller's
// buffer; text: the normalised name.
int takepart(const char *text, char *name, char *notfound, int *index) {
  if (!text[0]) {
    vis_errname();
    return -1;
  }
  if (!index) {
    copyname(name, text);
    return 0;
  }
  int k = ldm_findpart(text);
  if (k >= 0) {
    copyname(name, text);
    *index = k;
    return 0;
  }
  if (notfound) {
    copyname(notfound, text);
    return 1;
  }
  led_msgpartnotinnet(text);
  return -1;
}

// OK of the part dialog on the field text.
int partok(char *field, char *name, char *notfound, int *index) {
  char text[NAMELEN + 1];
  copyname(text, field);
  if (notfound) {
    lowerword(text);
  } else if (haspattern(text)) {
    lowerword(text);
    if (countselected() == ldm_net.nparts)
      selectwhere(false, [&](const LdmPart &p) { return !matches(p, text); });
    else
      selectwhere(true, [&](const LdmPart &p) { return matches(p, text); });
    return AGAIN;
  } else {
    vis_inputname(text);
  }
  return takepart(text, name, notfound, index);
}

// Buttons 5 and 6: the next free name after the field's prefix into name. With construct, "1"
// is appended instead of "0" and the macro of a placed part of that name goes into macname.
int nextfree(const char *field, char *name, char *macname, bool construct) {
  char text[NAMELEN + 2];
  copyname(text, field);
  vis_inputname(text);
  size_t n = std::strlen(text);
  if (construct) {
    if (macname)
      for (const Placed &p : placedrefs())
        if (p.name == text) copyname(macname, p.macro.c_str());
    if (n == 0 || (!std::isdigit(static_cast<unsigned char>(text[n - 1])) && n < NAMELEN))
      text[n] = '1', text[n + 1] = 0;
  }
  std::string out;
  if (led_nextfreename(text, &out) != 0) return -1;
  copyname(name, out.c_str());
  return 0;
}

// ---- Message-line prompts ---------------------------------------------------------------------

// A queued text answer with the use flag waits: the prompt reads it at once.
bool answerwaits() {
  int kind = -1, use = 0;
  return vis_peekiact(&kind, &use, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == 0 &&
         kind == VIS_IACT_TEXT && use;
}

// Paging answers of the list windows: 1 next page, 2 previous page, 3 a list from the text after
// "?", 0 another answer.
int pagingof(const char *answer) {
  if (!std::strcmp(answer, "?")) return 1;
  if (!std::strcmp(answer, "<")) return 2;
  if (answer[0] == '?') return 3;
  return 0;
}

// Reads an answer of at most max bytes, paging the list window show(prefix, paging) meanwhile
// unless a queued answer waits. -1 when the list window could not be shown (message given).
template <class Show>
int readpaged(const char *prompt, char *answer, int max, const char *start, Show show) {
  if (answerwaits()) {
    vis_readtext(prompt, answer, max);
    return 0;
  }
  if (show(start, 0) != 0) return -1;
  for (;;) {
    vis_readtext(prompt, answer, max);
    int p = pagingof(answer);
    if (p == 0) break;
    int r = p == 3 ? show(answer + 1, 0) : show(nullptr, p);
    if (r != 0) break;
  }
  if (vis_poprestore() == 0) led_redraw();
  return 0;
}

// The remembered net: the last net chosen in modes 0 and 3 or picked.
void remember(int mode, const char *net) {
  if (mode == LED_NETQ_ANY || mode == LED_NETQ_NONONE || mode == LED_NETQ_PICK)
    led_st().remembernet.assign(net, std::min(std::strlen(net), size_t(NAMELEN)));
}

// Net of a pick: 3 with the name, -1 with the message.
int picknet(char *name, int *net, int mode) {
  int number = -1;
  if (led_picknet(&number) != 0) return -1;
  int k = ldm_findnetnum(number);
  if (k < 0) {
    vis_statmsg(led_msg(LED_M_NETUNDEF));
    return -1;
  }
  led_shownetname(led_msg(LED_M_NETNAME), number);
  remember(mode, ldm_net.nets[k].NAME);
  copyname(name, ldm_net.nets[k].NAME);
  if (net) *net = k;
  return NET_PICKED;
}

// Lookup of a normalised net answer: 0, 2 or -1.
int takenet(const char *text, char *name, int *net, int mode) {
  int k = ldm_findnet(text);
  if (k >= 0) {
    remember(mode, ldm_net.nets[k].NAME);
    copyname(name, ldm_net.nets[k].NAME);
    if (net) *net = k;
    return 0;
  }
  if (name) {
    copyname(name, text);
    return 2;
  }
  led_msgnetnotinnet(text);
  return -1;
}

// The "no net" answer: forgets the remembered net and empties the buffer.
int nonet(char *name) {
  led_st().remembernet.clear();
  if (name) name[0] = 0;
  return NET_NONE;
}

int netprompt(char *name, int *net, int mode) {
  const char *prompt = led_msg(name ? LED_M_NETASKPAT : LED_M_NETASK);
  int kind = mode == LED_NETQ_SHOWN ? 1 : mode == LED_NETQ_HIDDEN ? 2 : 0;
  char answer[LED_SEL_FIELDLEN + 1] = "";
  if (led_netanswer(prompt, answer, LED_SEL_FIELDLEN, kind) != 0) return -1;
  if (iscancel(answer)) return -1;
  char text[NAMELEN + 1];
  copyname(text, answer);
  if (name)
    lowerall(text);
  else
    vis_inputname(text);
  if (!text[0]) {
    vis_errname();
    return -1;
  }
  if (mode != LED_NETQ_NONONE && mode != LED_NETQ_PATTERN && !std::strcmp(text, "-"))
    return nonet(name);
  return takenet(text, name, net, mode);
}

// ---- Net selection dialog ---------------------------------------------------------------------

bool shown(const LdmNet &n) { return n.VIS != 0; }
bool hidden(const LdmNet &n) { return n.VIS != 1; }

}  // namespace

int led_netdialogrun(char *field, int mode, const LedNetDlgLook &look) {
  const bool patterns =
      mode == LED_NETQ_SHOWN || mode == LED_NETQ_HIDDEN || mode == LED_NETQ_PATTERN;
  const bool two = mode == LED_NETQ_SHOWN || mode == LED_NETQ_HIDDEN;
  if (vis_dialclr() != 0) return -1;  // an answer was queued meanwhile: no dialog
  const int other = mode == LED_NETQ_SHOWN ? LED_NETQ_HIDDEN : LED_NETQ_SHOWN;
  // The second list's column holds its heading whole (a narrower list width leaves it cut at
  // the dialog's right edge).
  const double P = std::max(look.listwidth > 0 ? look.listwidth : led_st().netlistwidth,
                            two ? vis_dlglabelneed(led_msg(LED_M_NETLIST0 + other)) : 0);
  const int cols = look.listcols >= 0 ? look.listcols : led_st().netlistcols;
  double w, h;
  dialogsize(LED_DLG_NETSEL, P + 40, NET_MINH, &w, &h);
  const double lh = mode == LED_NETQ_ANY ? h - 6.5 : h - 5.3;
  const char *prompt = patterns       ? led_msg(LED_M_NETASKPAT)
                       : look.askname ? look.askname
                                      : led_msg(LED_M_NETASK);

  Adder a;
  a.add(VIS_DK_LABEL, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, prompt);
  int f = a.add(VIS_DK_TEXT | VIS_DF_RIGHTREL | (patterns ? VIS_DF_LOWERINPUT : VIS_DF_NAMEINPUT),
                0, 0, 0, field, NAMELEN, std::max(patterns ? 24.0 : 10.0, vis_dlglabelneed(prompt)),
                0, 1.7, 0, nullptr);
  double pickx = 0;
  if (mode == LED_NETQ_ANY) {
    a.add(VIS_DK_BUTTON, 0, NET_NONE, 0, nullptr, 0, 0, 1.2, 0, 0, led_msg(LED_M_NETNONE));
    pickx = vis_dialtextlen(0, led_msg(LED_M_NETNONE)) + 2;
  }
  if (look.pickbutton)
    a.add(VIS_DK_BUTTON, 0, 2, 0, nullptr, 0, pickx, 1.2, 0, 0, led_msg(LED_M_NETPICKBTN));
  a.add(VIS_DK_LABEL, 0, 0, 0, nullptr, 0, 0, 2.4, 0, 0,
        led_msg(LED_M_NETLIST0 + (two ? mode : 0)));
  const unsigned listflags = VIS_DK_LIST | VIS_DF_DBLCLKOK | VIS_DF_HSCROLL;
  a.add(listflags, f, 0, -1, nullptr, 0, 0, 3.1, two ? w - 2.2 - (P + 2.2) : w - 2.2, lh, nullptr);
  for (int i = 0; i < ldm_net.nnets; ++i) {
    const LdmNet &n = ldm_net.nets[i];
    if ((mode == LED_NETQ_SHOWN && !shown(n)) || (mode == LED_NETQ_HIDDEN && !hidden(n))) continue;
    char row[VIS_DLG_LABELLEN + 1];
    if (mode == LED_NETQ_ANY && n.VIS == 0)
      std::snprintf(row, sizeof row, look.hiddenrow ? look.hiddenrow : led_msg(LED_M_NETHIDDEN),
                    n.NAME);
    else
      std::snprintf(row, sizeof row, "%s", n.NAME);
    a.add(VIS_DK_ROW, 0, 0, i, nullptr, 0, 0, 0, 0, 0, row);
  }
  if (two) {
    a.add(VIS_DK_LABEL, 0, 0, 0, nullptr, 0, w - P - 2.2, 2.4, 0, 0,
          led_msg(LED_M_NETLIST0 + other));
    a.add(VIS_DK_VLINE, 0, 0, 0, nullptr, 0, w - P - 3.7, 2.4, 0, lh + 2.3, nullptr);
    a.add(listflags | (cols ? VIS_DF_MULTICOL : 0), f, 0, -1, nullptr, 0, w - P - 2.2, 3.1, P, lh,
          nullptr);
    for (int i = 0; i < ldm_net.nnets; ++i) {
      const LdmNet &n = ldm_net.nets[i];
      if (other == LED_NETQ_SHOWN ? !shown(n) : !hidden(n)) continue;
      a.add(VIS_DK_ROW, 0, 0, i, nullptr, 0, 0, 0, 0, 0, n.NAME);
    }
  }
  a.add(VIS_DK_HLINE, 0, 0, 0, nullptr, 0, 0, lh + 3.4, w, 0, nullptr);
  a.add(VIS_DK_OK, 0, 0, 0, nullptr, 0, 0, lh + 3.9, 0, 0, nullptr);
  if (patterns && look.endbutton)
    a.add(VIS_DK_BUTTON, 0, NET_NONE, 0, nullptr, 0, 5, lh + 3.9, 0, 0, led_msg(LED_M_NETEND));
  else
    a.add(VIS_DK_CANCEL, 0, 0, 0, nullptr, 0, 5, lh + 3.9, 0, 0,
          patterns ? led_msg(LED_M_NETEND) : nullptr);
  if (two && look.loadsave) {
    a.add(VIS_DK_BUTTON, 0, 3, 0, nullptr, 0, 15, lh + 3.9, 0, 0, led_msg(LED_M_NETLOAD));
    a.add(VIS_DK_BUTTON, 0, 4, 0, nullptr, 0, 22, lh + 3.9, 0, 0, led_msg(LED_M_NETSAVE));
  }
  if (a.failed) {
    vis_dialclr();
    return LED_NETDLG_NOMEM;
  }
  char title[VIS_DLG_LABELLEN + 1];
  std::snprintf(title, sizeof title, "!%s", prompt);
  vis_dialkey = LED_DLG_NETSEL;
  int r = vis_dialask(title, UNIT_MM, UNITS_PER_MM, w, h);
  int n = 0;
  VisDialItem *items = vis_dialitems(0, &n);
  if (items && f >= 0 && f < n && items[f].text)
    std::snprintf(field, LED_SEL_FIELDLEN + 1, "%s", items[f].text);
  vis_dialclr();
  return r;
}

namespace {

// Runs a User Language command string of the net dialog; with nested, the command nesting is
// lowered by one and the command id set to NET_CMDID for the call, both restored afterwards.
void runnetcmd(const char *cmd, bool nested) {
  LedState &s = led_st();
  const int level = s.cmdlevel, id = s.cmdid;
  if (nested) s.cmdlevel = level - 1, s.cmdid = NET_CMDID;
  uli_runcmdstring(s.file.c_str(), cmd, 1, nullptr);
  s.cmdlevel = level, s.cmdid = id;
}

// OK of the net dialog on the field text (up to LED_SEL_FIELDLEN bytes).
int netok(const char *field, char *name, int *net, int mode) {
  if (mode != LED_NETQ_ANY && !field[0]) return -1;
  if (mode == LED_NETQ_ANY && !std::strcmp(field, "-")) return nonet(name);
  char text[NAMELEN + 1];
  copyname(text, field);
  if (name)
    lowerall(text);
  else
    vis_inputname(text);
  if (!text[0]) {
    if (name)
      vis_errname();
    else
      vis_errnameinput();
    return -1;
  }
  return takenet(text, name, net, mode);
}

}  // namespace

// ---- Part selection -----------------------------------------------------------------------------

int led_partseldialog(char *name, char *notfound, char *macname, int *index, int preset,
                      int filter) {
  const bool patterns = filter != LED_PART_ANY;
  char field[NAMELEN + 1];
  copyname(field, name);
  if (preset)
    for (int i = 0; i < ldm_net.nparts; ++i)
      if (selected(ldm_net.parts[i]) && !placed(ldm_net.parts[i])) {
        copyname(field, ldm_net.parts[i].NAME);
        break;
      }
  for (;;) {
    int r = runpartdialog(field, patterns, macname != nullptr);
    switch (r) {
      case 0: {
        int o = partok(field, name, notfound, index);
        if (o != AGAIN) return o;
        break;
      }
      case LED_PSEL_PATSEL:
      case LED_PSEL_PATDESEL: {
        char pattern[NAMELEN + 1];
        copyname(pattern, field);
        lowerword(pattern);
        selectwhere(r == LED_PSEL_PATSEL, [&](const LdmPart &p) { return matches(p, pattern); });
        break;
      }
      case LED_PSEL_ALLSEL:
      case LED_PSEL_ALLDESEL:
        selectwhere(r == LED_PSEL_ALLSEL, [](const LdmPart &) { return true; });
        break;
      case LED_PSEL_GRPSEL:
      case LED_PSEL_GRPDESEL: selectwhere(r == LED_PSEL_GRPSEL, ingroup); break;
      case LED_PSEL_NEXTFREE:
      case LED_PSEL_CONSTRUCT: return nextfree(field, name, macname, r == LED_PSEL_CONSTRUCT);
      case -2: copyname(name, field); break;
      case NOMEM: vis_errnomem(); return -1;
      default: return -1;
    }
  }
}

int led_askpartprompt(char *name, char *notfound, int *index, int filter) {
  char prompt[LED_MSGMAX + 1];
  if (name && name[0])
    std::snprintf(prompt, sizeof prompt, led_msg(LED_M_SELASKDEF), name);
  else
    std::snprintf(prompt, sizeof prompt, "%s",
                  led_msg(filter != LED_PART_ANY ? LED_M_SELASKPAT : LED_M_SELASK));
  char answer[NAMELEN + 1] = "";
  if (!answerwaits() && vis_setmousetext("?") != 0) {
    vis_errnomem();
    return -1;
  }
  if (readpaged(prompt, answer, NAMELEN, name ? name : "", [filter](const char *p, int paging) {
        return led_partlistwin(p, paging, 1, filter);
      }) != 0)
    return -1;
  if (iscancel(answer)) return -1;
  if (!answer[0]) {
    if (name) name[0] = 0;
    return 0;
  }
  if (notfound)
    lowerall(answer);
  else
    vis_inputname(answer);
  return takepart(answer, name, notfound, index);
}

int led_askpartname(char *name, char *notfound, char *macname, int *index, int preset, int filter,
                    int netlist) {
  if (led_st().elemclass == DDB_CLASS_LAYOUTPLAN && ldm_net.nparts > 0 && netlist) {
    int nsel = countselected();
    if (filter == LED_PART_SELECTED && nsel == 0) {
      vis_msgbox(VIS_BOX_ERROR, led_msg(LED_M_SELNOSEL), "");
      return -1;
    }
    if (filter == LED_PART_UNSELECTED && nsel == ldm_net.nparts) {
      vis_msgbox(VIS_BOX_ERROR, led_msg(LED_M_SELNOUNSEL), "");
      return -1;
    }
    if (vis_dialclr() == 0)
      return led_partseldialog(name, notfound, macname, index, preset, filter);
    return led_askpartprompt(name, notfound, index, filter);
  }
  if (vis_dialclr() == 0) return led_askpartnamedlg(name, macname);
  char answer[NAMELEN + 1] = "";
  if (name && name[0]) {
    if (std::strcmp(name, "#") != 0) copyname(answer, name);
    vis_readedittextf(led_msg(LED_M_SELASKDEF), answer, NAMELEN, name);
  } else {
    vis_readedittext(led_msg(LED_M_SELASK), answer, NAMELEN);
  }
  if (!answer[0]) {
    if (name) name[0] = 0;
    return 0;
  }
  if (vis_inputname(answer) == 0 || !answer[0]) {
    vis_errnameinput();
    return -1;
  }
  copyname(name, answer);
  return 0;
}

std::string led_partinfotext(const char *name) {
  char text[NAMELEN + 1];
  copyname(text, name);
  vis_inputname(text);
  char buf[LED_MSGMAX + 1];
  int k = ldm_findpart(text);
  if (k < 0) {
    std::snprintf(buf, sizeof buf, led_msg(LED_M_SELINFONOT), text);
    return buf;
  }
  const LdmPart &p = ldm_net.parts[k];
  auto attr = [k](const char *a) {
    const char *v = nullptr;
    return ldm_partattrib(k, a, &v) == 0 && v && v[0] ? v : "-";
  };
  std::string value;
  led_partvalue(k, &value, 0);
  if (value.empty() || value == " ") value = "-";
  const char *pkg = p.MACRO >= 0 ? macroname(p.MACRO) : "";
  auto pinnet = [&p](int pin) {
    int n = ldm_findnetnum(p.pins[pin].TREE);
    return n >= 0 ? ldm_net.nets[n].NAME : "-";
  };
  if (p.PINN == 1)
    std::snprintf(buf, sizeof buf, led_msg(LED_M_SELINFONET), p.NAME, pkg, attr("$llname"),
                  attr("$pagename"), value.c_str(), pinnet(0));
  else if (p.PINN == 2)
    std::snprintf(buf, sizeof buf, led_msg(LED_M_SELINFONETS), p.NAME, pkg, attr("$llname"),
                  attr("$pagename"), value.c_str(), pinnet(0), pinnet(1));
  else
    std::snprintf(buf, sizeof buf, led_msg(LED_M_SELINFO), p.NAME, pkg, attr("$llname"),
                  attr("$pagename"), value.c_str());
  return buf;
}

void led_partinfo(int, int, int, int, const char *text) {
  int n = 0;
  VisDialItem *items = vis_dialitems(0, &n);
  const char *name = text ? text : "";
  if (items && g_pd.field >= 0 && g_pd.field < n && items[g_pd.field].text)
    name = items[g_pd.field].text;
  if (g_pd.info >= 0) vis_dialsetdata(g_pd.info, 0, 0, led_partinfotext(name).c_str());
}

// ---- Net selection ------------------------------------------------------------------------------

int led_netseldialog(char *name, int *net, int mode) {
  assert(mode != LED_NETQ_PICK);
  char field[LED_SEL_FIELDLEN + 1] = "";
  const std::string &kept = led_st().remembernet;
  if (net && *net >= 0 && *net < ldm_net.nnets)
    std::snprintf(field, sizeof field, "%s", ldm_net.nets[*net].NAME);
  else if ((mode == LED_NETQ_ANY || mode == LED_NETQ_NONONE) && !kept.empty())
    std::snprintf(field, sizeof field, "%.*s", NAMELEN, kept.c_str());
  for (;;) {
    int r = led_netdialogrun(field, mode, LedNetDlgLook{});
    switch (r) {
      case 0: return netok(field, name, net, mode);
      case 1: return nonet(name);
      case 2: vis_prompt(led_msg(LED_M_NETPICKONE)); return picknet(name, net, mode);
      case 3: runnetcmd(NET_LOADCMD, true); return 0;
      case 4: runnetcmd(NET_SAVECMD, false); return 0;
      case -2: break;
      case LED_NETDLG_NOMEM: vis_errnomem(); return -1;
      default: return -1;
    }
  }
}

int led_netanswer(const char *prompt, char *answer, int max, int kind) {
  return readpaged(prompt, answer, max, "",
                   [kind](const char *p, int paging) { return led_netlistwin(p, paging, kind); });
}

int led_asknet(char *name, int *net, int mode) {
  if (mode == LED_NETQ_PICK) {
    vis_prompt(led_msg(LED_M_NETLOOP));
    return picknet(name, net, mode);
  }
  if (mode == LED_NETQ_SHOWN || mode == LED_NETQ_HIDDEN) {
    bool any = false;
    for (int i = 0; i < ldm_net.nnets && !any; ++i)
      any = mode == LED_NETQ_SHOWN ? shown(ldm_net.nets[i]) : hidden(ldm_net.nets[i]);
    if (!any) {
      vis_msgbox(VIS_BOX_ERROR, led_msg(mode == LED_NETQ_SHOWN ? LED_M_NETNOVIS : LED_M_NETNOINVIS),
                 "");
      return -1;
    }
  }
  VisDialStash *stash = vis_dialstashout();
  if (!stash) {
    vis_errnomem();
    return -1;
  }
  if (vis_dialclr() == 0) {
    int r = led_netseldialog(name, net, mode);
    vis_dialclr();
    vis_dialstashin(stash);
    return r;
  }
  vis_dialstashin(stash);
  return netprompt(name, net, mode);
}

// ---- Small name prompts -------------------------------------------------------------------------

void led_namefirstword(char *text) {
  if (!text) return;
  for (const char *p = text; *p; ++p)
    if (static_cast<unsigned char>(*p) < 32 || *p == 127) {
      text[0] = 0;
      return;
    }
  const char *s = text;
  while (*s == ' ') ++s;
  char *d = text;
  while (*s && *s != ' ') *d++ = char(std::tolower(static_cast<unsigned char>(*s++)));
  *d = 0;
}

namespace {

int asksmallname(int prompt, char *buf) {
  vis_readtext(led_msg(prompt), buf, NAMELEN);
  if (!buf[0] || iscancel(buf)) return 0;
  led_namefirstword(buf);
  if (!buf[0]) {
    vis_errname();
    return -1;
  }
  return 0;
}

}  // namespace

int led_asklibpattern(char *buf) { return asksmallname(LED_M_ASKLIBPAT, buf); }

int led_askblockname(char *buf, int flag) {
  return asksmallname(flag ? LED_M_ASKBLKREF : LED_M_ASKBLKNAME, buf);
}

std::string led_partrow(int k, int width) {
  const LdmPart &p = ldm_net.parts[k];
  std::string value;
  led_partvalue(k, &value, 0);
  const char *mac = p.MACRO >= 0 ? macroname(p.MACRO) : "";
  const char *plus = p.nplans > 1 ? "+" : "";
  const char *blk = nullptr, *blkref = nullptr;
  char buf[VIS_DLG_LABELLEN + 1];
  if (ldm_partattrib(k, "$blkname", &blk) == 0 && blk) {
    if (ldm_partattrib(k, "$blkrname", &blkref) != 0 || !blkref) blkref = "-";
    std::snprintf(buf, sizeof buf, ROWBLKFMT, width, p.NAME, mac, plus, value.c_str(), blk, blkref);
  } else {
    std::snprintf(buf, sizeof buf, ROWFMT, width, p.NAME, mac, plus, value.c_str());
  }
  return buf;
}
