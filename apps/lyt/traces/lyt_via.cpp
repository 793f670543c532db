// Standard via definitions, the via definition command and the via padstack choice.
#include "lyt_via.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ddb.h"
#include "ldm_layer.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_scan.h"
#include "ldm_table.h"
#include "led_msg.h"
#include "led_state.h"
#include "led_undo.h"
#include "led_viadef.h"
#include "lyt_batch.h"
#include "lyt_cmd.h"
#include "lyt_efiles.h"
#include "lyt_place.h"
#include "utl_mem.h"
#include "vis_dberr.h"
#include "vis_dlg.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_msgline.h"
#include "vis_names.h"
#include "vis_prompt.h"

namespace {

constexpr int kCmdDefVias = 308;
constexpr int kMenuVias = 133;  // side list menu: entry 0 the title, 1..12 the vias
constexpr int kDlgVias = 1003;  // placement key of the dialog
constexpr double kDlgW = 67.7, kDlgH = 14.2, kDlgMinW = 50, kDlgMinH = 6.2;  // columns, rows
constexpr double kUnitsPerMetre = 37795.27559055118;
constexpr double kTol = 0.01;  // internal units
constexpr char kTooMany[] = "Zu viele Via Definitionen!";
constexpr char kChanged[] = "Via Definitionen veraendert!";
constexpr char kNamePrompt[] = "Neu/Loeschen: Via Padstack Name ? ";
constexpr char kDelAsk[] = "Via '%s' wirklich loeschen ?";
constexpr char kMenuLine[] = "> %s";
constexpr char kTitle[] = "Via(s) definieren";
constexpr char kField[] = "Via Padstack Name :";
constexpr char kListDefined[] = "Definierte Vias :";
constexpr char kListProject[] = "Projektdatei Padstacks :";
constexpr char kListLibrary[] = "Bibliothek Padstacks :";
constexpr char kButtonToggle[] = "Neu/Loeschen";
constexpr char kButtonEnd[] = "Beenden";
constexpr char kUndoName[] = "%Definieren &Via(s)";
enum { A_TOGGLE = 1, A_END = 2 };

const LdmEntry *entryof(const LdmNode *n) { return n ? ldm_entry(n->POOL) : nullptr; }

// The standard via nodes in slot order.
std::vector<LdmNode *> stdvias() {
  std::vector<LdmNode *> out;
  for (LdmNode *n = ldm_tab.livehead; n && (led_isoutlinenode(n) || led_isviadefnode(n));
       n = n->next)
    if (led_isstdvianode(n)) out.push_back(n);
  return out;
}

const char *vianame(const LdmNode *n) {
  const LdmMacro *m = led_padstackmacro(entryof(n)->REF);
  return m ? m->NAME : "";
}

// ---- Pad layer scan ---------------------------------------------------------------------------

// Inner signal layers of the layer set-up: [lo, hi], empty when lo > hi.
void innerrange(int *lo, int *hi) {
  const LdmState &s = ldm_elem.state;
  if (s.B == 1)
    *lo = 2, *hi = s.L - 1;
  else
    *lo = 1, *hi = s.T - 1;
}

int resolvetop(int layer) { return layer == LDM_LAYER_TOP ? ldm_elem.state.T : layer; }

// The copper pads of a padstack against two wanted layers, with the span and the pad weight.
struct PadScan {
  int want1 = 0, want2 = 0;
  bool hit1 = false, hit2 = false;
  int lo = LDM_LAYER_SIGNALS, hi = -1;  // span of signal layers, empty while lo > hi
  int weight = 0;
  int span() const { return hi >= lo ? hi - lo + 1 : LDM_LAYER_SIGNALS; }
};
PadScan *g_scan = nullptr;  // the scan running (the scanner's callbacks carry no context)

int padpoly(LdmPoly *poly, const GeoPoint *, int layer, int, int, int *) {
  if (!poly || poly->TYP != LDM_POLY_COPPER) return 0;
  PadScan &s = *g_scan;
  const int a = resolvetop(layer);
  if (ldm_layermatch(a, s.want1)) s.hit1 = true;
  if (s.want2 == LDM_LAYER_NONE ? a != s.want1 : ldm_layermatch(a, s.want2) != 0) s.hit2 = true;
  int lo = 0, hi = -1, count = 0;
  if (a >= 0 && a < LDM_LAYER_SIGNALS)
    lo = hi = a, count = 1;
  else if (a == LDM_LAYER_ALL)
    lo = 0, hi = LDM_LAYER_SIGNALS - 1, count = 100;
  else if (a == LDM_LAYER_INNER)
    innerrange(&lo, &hi), count = 98;
  s.weight += count;
  if (hi >= lo) s.lo = std::min(s.lo, lo), s.hi = std::max(s.hi, hi);
  return 0;
}

// Scans padstack entry pstk (or, with node, the placed via: layers as placed). 0 or -1.
int scanpads(int pstk, LdmNode *node, int want1, int want2, PadScan *out) {
  out->want1 = resolvetop(want1);
  out->want2 = resolvetop(want2);
  PadScan *outer = g_scan;
  g_scan = out;
  const int r = node ? ldm_scanelem(node, 0, 0, 0, 0, 0, nullptr, padpoly, nullptr, nullptr,
                                    nullptr, nullptr, nullptr)
                     : ldm_scanentry(pstk, 0, 0, 0, 0, 0, nullptr, padpoly, nullptr, nullptr,
                                     nullptr, nullptr, nullptr);
  g_scan = outer;
  return r == 0 ? 0 : -1;
}

// The width window of a padstack from its rules (internal units): min 0 and max one metre
// unless the rules give positive values.
void widthwindow(int pstk, double *min, double *max) {
  const double lo = -0.01, hi = 1;
  const double a = ldm_ruledbl(LDM_ROBJ_ENTRY, pstk, "pstk_minwidth", lo, hi);
  const double b = ldm_ruledbl(LDM_ROBJ_ENTRY, pstk, "pstk_maxwidth", lo, hi);
  *min = a > 0 ? a * kUnitsPerMetre : 0;
  *max = (b > 0 ? b : 1.0) * kUnitsPerMetre;
}

struct Candidate {
  int pstk = -1, span = 0, weight = 0;
  double d = 0;
};

// Whether candidate c replaces best (through: a connection over all layers).
bool better(const Candidate &c, const Candidate &best, bool through) {
  if (c.span != best.span) return through ? c.span > best.span : c.span < best.span;
  if (c.d < best.d) return true;
  if (c.d - best.d > kTol) return false;
  return through ? c.weight > best.weight : c.weight < best.weight;
}

// ---- Editing the list -------------------------------------------------------------------------

// The slot of the standard via of padstack name, -1 none.
int slotofname(const char *name) {
  const std::vector<LdmNode *> v = stdvias();
  for (size_t i = 0; i < v.size(); ++i)
    if (std::strcmp(vianame(v[i]), name) == 0) return int(i);
  return -1;
}

// The slot after which name belongs in name order (-1: before the first).
int insertslot(const char *name) {
  const std::vector<LdmNode *> v = stdvias();
  int pos = -1;
  for (size_t i = 0; i < v.size(); ++i)
    if (std::strcmp(vianame(v[i]), name) < 0) pos = int(i);
  return pos;
}

void removeslot(int slot) {
  int found = 0;
  LdmNode *n = led_viadefnode(slot, &found);
  if (found) ldm_delnode(n);
}

// One change of the list by a name: removed when defined (asked when ask is set), else added
// in name order. 1 changed, 0 nothing, -1 the command ends (reason shown).
int togglename(const char *name, bool ask, bool *opened) {
  const int slot = slotofname(name);
  if (slot >= 0) {
    if (ask) {
      char q[LDM_NAMELEN + 64];
      std::snprintf(q, sizeof q, kDelAsk, name);
      char answer[8] = "";
      vis_readtext(q, answer, 1);
      if (answer[0] != 'j' && answer[0] != 'J') return 0;
    }
    if (!*opened) led_undocommit(), led_setundoname(kUndoName), *opened = true;
    removeslot(slot);
    return 1;
  }
  if (stdvias().size() >= size_t(LYT_VIASLOTS)) {
    vis_errmsg(kTooMany);
    return -1;
  }
  if (!*opened) led_undocommit(), led_setundoname(kUndoName), *opened = true;
  return led_addviadef(name, insertslot(name)) == 0 ? 1 : -1;
}

// The name typed or chosen made a valid element name; false after vis_errnameinput.
bool validname(char *name) {
  if (vis_inputname(name) > 0) return true;
  vis_errnameinput();
  return false;
}

// Padstack names of a design file (sorted); false after the database error message.
bool filenames(const std::string &file, std::vector<std::string> *out) {
  out->clear();
  if (file.empty()) return true;
  if (lyt_filelist(file.c_str(), DDB_CLASS_LAYOUTPADSTACK, 0, out) != 0) {
    vis_ddberrmsg();
    return false;
  }
  return true;
}

// Shows the dialog once; name receives the field. The dialog's result, -3 when it could not be
// built.
int viadialog(char *name) {
  std::vector<std::string> project, library;
  if (!filenames(led_st().file, &project) || !filenames(lyt_set().library, &library)) return -1;
  double w = kDlgW, h = kDlgH;
  if (vis_dialgetpos(kDlgVias, &w, &h) != 0) w = kDlgW, h = kDlgH;
  w = std::max(w, kDlgMinW), h = std::max(h, kDlgMinH);
  const double c = (w - 3.8) / 3, lh = h - 5.2;
  vis_dialclr();
  bool ok = true;
  auto add = [&ok](unsigned flags, int aux, int action, const char *text, int cap, double x,
                   double y, double ww, double hh, const char *label) {
    const int i =
        ok ? vis_dialadd(flags, aux, action, -1, 0, 0, 0, text, cap, x, y, ww, hh, label) : -1;
    ok = ok && i >= 0;
    return i;
  };
  add(VIS_DK_LABEL, 0, 0, nullptr, 0, 0.5, 0, 20, 0, kField);
  const int f = add(VIS_DK_TEXT | VIS_DF_FOCUS, 0, 0, name, LDM_NAMELEN, 21, 0, 20, 0, nullptr);
  add(VIS_DK_HLINE, 0, 0, nullptr, 0, 0, 1.4, w, 0, nullptr);
  std::vector<std::string> defined;
  for (LdmNode *n : stdvias()) defined.push_back(vianame(n));
  const char *heads[3] = {kListDefined, kListProject, kListLibrary};
  const std::vector<std::string> *lists[3] = {&defined, &project, &library};
  for (int col = 0; col < 3; ++col) {
    const double x = 0.5 + col * (c + 1.4);
    add(VIS_DK_LABEL, 0, 0, nullptr, 0, x, 1.6, c, 0, heads[col]);
    add(VIS_DK_LIST | VIS_DF_HSCROLL, f, 0, nullptr, 0, x, 2.6, c, lh, nullptr);
    for (size_t i = 0; i < lists[col]->size(); ++i)
      add(VIS_DK_ROW, 0, 0, nullptr, 0, 0, 0, 0, 0, (*lists[col])[i].c_str());
  }
  add(VIS_DK_HLINE, 0, 0, nullptr, 0, 0, h - 2.2, w, 0, nullptr);
  add(VIS_DK_BUTTON, 0, A_TOGGLE, nullptr, 0, 0.5, h - 1.7, 14, 0, kButtonToggle);
  add(VIS_DK_BUTTON, 0, A_END, nullptr, 0, 16, h - 1.7, 14, 0, kButtonEnd);
  if (!ok) {
    vis_dialclr();
    return -3;
  }
  vis_dialkey = kDlgVias;
  const int r = vis_dialask((std::string("!") + kTitle).c_str(), 0, 1.0, w, h);
  int n = 0;
  const VisDialItem *items = vis_dialitems(0, &n);
  if (items && f < n && items[f].text) std::snprintf(name, LDM_NAMELEN + 1, "%s", items[f].text);
  vis_dialclr();
  return r;
}

// The dialog form. 0, or -1 on failure.
int dialogform() {
  bool opened = false, changed = false;
  for (;;) {
    char name[LDM_NAMELEN + 1] = "";
    const int r = viadialog(name);
    if (r == -3) return vis_errnomem(), -1;
    if (r == -2) continue;  // resized: shown again
    if (r != A_TOGGLE) break;
    if (!name[0]) break;
    if (!validname(name)) return 0;
    const int t = togglename(name, false, &opened);
    if (t < 0) return 0;  // the reason stays on the message line
    changed = changed || t > 0;
  }
  if (changed) vis_statmsg(kChanged);
  return 0;
}

void showmenu() {
  const std::vector<LdmNode *> v = stdvias();
  for (int i = 0; i < LYT_VIASLOTS; ++i) {
    char line[LDM_NAMELEN + 8] = "";
    if (size_t(i) < v.size()) std::snprintf(line, sizeof line, kMenuLine, vianame(v[size_t(i)]));
    vis_setmenutext(kMenuVias, i + 1, line);
  }
  vis_showmenu(kMenuVias);
}

// The menu and prompt form. 0.
int menuform() {
  bool opened = false;
  for (;;) {
    showmenu();
    char name[LDM_NAMELEN + 1] = "";
    vis_readtext(kNamePrompt, name, LDM_NAMELEN);
    if (name[0] == VIS_CANCELCHAR) break;
    if (!name[0]) {
      vis_closemenu(kMenuVias);
      vis_statmsg(kChanged);
      break;
    }
    if (!validname(name)) break;
    if (togglename(name, true, &opened) < 0) break;
  }
  vis_closemenu(kMenuVias);
  return 0;
}

int cmddefvias(int, int, int) { return led_defvias(); }

int helperfindvia(double x, double y, int l1, int l2, int strict, LdmNode **out) {
  return led_findvia(x, y, l1, l2, strict, out);
}

}  // namespace

int led_pstkonlayers(int pstk, int layer1, int layer2) {
  if (!led_padstackmacro(pstk)) return -1;
  PadScan s;
  if (scanpads(pstk, nullptr, layer1, layer2, &s) != 0) return -1;
  return s.hit1 && s.hit2 ? 1 : 0;
}

int led_findvia(double x, double y, int layer1, int layer2, int strict, LdmNode **via) {
  if (via) *via = nullptr;
  const bool anylayer = layer1 == LDM_LAYER_ALL && layer2 == LDM_LAYER_ALL;
  int found = 0;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    const LdmEntry *e = entryof(n);
    if (!e || e->TYP != LDM_ITEM_UREF || !e->data || (n->flags & LDM_NODE_EDIT)) continue;
    const auto *v = static_cast<const LdmVia *>(e->data);
    if (std::fabs(v->X - x) > kTol || std::fabs(v->Y - y) > kTol) continue;
    if (!anylayer) {
      PadScan s;
      if (scanpads(-1, n, layer1, layer2, &s) != 0) return -1;
      if (!s.hit1 || !s.hit2) continue;
    }
    if (found) return 2;
    found = 1;
    if (via) *via = n;
  }
  if (found && strict && via && *via && ((*via)->flags & LDM_NODE_GLUED)) return 2;
  return found;
}

int led_viaforwidth(int layer1, int layer2, int net, double width) {
  const int ni = ldm_findnetnum(net);
  if (ni >= 0 && led_padstackmacro(ldm_net.nets[ni].viastk)) return ldm_net.nets[ni].viastk;
  const bool through = layer1 == LDM_LAYER_ALL;
  Candidate best;
  for (int slot = 0; slot < LYT_VIASLOTS; ++slot) {
    int found = 0;
    led_viadefnode(slot, &found);
    if (!found) break;
    const int pstk = led_viadefpstk(slot);
    if (pstk < 0) continue;
    double min = 0, max = 0;
    widthwindow(pstk, &min, &max);
    if (width < min - kTol || width > max - kTol) continue;
    PadScan s;
    if (scanpads(pstk, nullptr, layer1, layer2, &s) != 0) return -2;
    if (!s.hit1 || !s.hit2) continue;
    Candidate c;
    c.pstk = pstk, c.span = s.span(), c.weight = s.weight;
    c.d = std::fabs(width - (min + max) / 2);
    if (best.pstk < 0 || better(c, best, through)) best = c;
  }
  return best.pstk;
}

int led_addviadef(const char *pstkname, int pos) {
  int found = 0;
  led_viadefnode(LYT_VIASLOTS - 1, &found);
  if (found) {
    vis_errmsg(kTooMany);
    return -1;
  }
  const std::string library = lyt_set().library;
  int fromlib = 0;
  const int macro = led_loadmacro(DDB_CLASS_LAYOUTPADSTACK, pstkname, &fromlib, library.c_str());
  if (macro < 0) return -1;
  void *rec = ldm_allocrec(1, sizeof(LdmViaDef), 1);
  const int e = rec ? ldm_newentry(rec, LDM_ITEM_VIADEF) : -1;
  if (e < 0) {
    utl_free(rec);
    vis_errnomem();
    return -1;
  }
  ldm_entry(e)->REF = macro;
  ldm_entry(macro)->REFCNT++;
  LdmNode *after = led_viadefnode(pos, &found);
  LdmNode *node = ldm_newnode(after, e);
  if (!node) {
    ldm_dropentry(e);
    vis_errnomem();
    return -1;
  }
  // The design file must hold the padstack before the saved element refers to it.
  if (fromlib && led_copymacro(DDB_CLASS_LAYOUTPADSTACK, pstkname, library.c_str()) != 0) {
    ldm_delnode(node);
    return -1;
  }
  return 0;
}

int led_defvias() {
  const int cls = led_st().elemclass;
  if (cls != DDB_CLASS_LAYOUTPLAN && cls != DDB_CLASS_LAYOUTPART) return led_msgbadlevel(), -1;
  return vis_dialclr() == 0 ? dialogform() : menuform();
}

void lyt_viawire() {
  lyt_sethandler(kCmdDefVias, cmddefvias);
  LedCmdHelpers &h = led_cmdhelpers();
  h.viadefpstk = led_viadefpstk;
  h.viaconnects = led_pstkonlayers;
  h.viaat = helperfindvia;
  h.viafor = led_viaforwidth;
}
