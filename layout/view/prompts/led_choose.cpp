// Element choosers: part name dialog, alternative package, router control set, attribute
// name and value.
#include "led_choose.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <new>
#include <set>

#include "ddb.h"
#include "ldm_net.h"
#include "ldm_table.h"
#include "led_menu.h"
#include "led_msg.h"
#include "led_state.h"
#include "led_view.h"
#include "utl_path.h"
#include "vis_dlg.h"
#include "vis_elemlist.h"
#include "vis_init.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_namelist.h"
#include "vis_names.h"
#include "vis_seldlg.h"

namespace {

// A longer field text is cut to this length by nameinput before the normalising starts.
constexpr int kInputLen = 200;      // bytes of a field text looked at when it is normalised
constexpr char kCancel[] = "\x03";  // the cancel answer of the text input

// "Zu wenig Speicherplatz!"; -1.
int nomem() {
  // Message and return value come from one call, so a caller can leave with return nomem().
  vis_errnomem();
  return -1;
}

// Bounded copy of text into dst of cap + 1 bytes.
void copyto(char *dst, int cap, const std::string &text) {
  // cap leaves out the terminator, so dst must have room for cap + 1 bytes. Longer text is cut and
  // the result still ends in a zero byte: with cap 5, "abcdefg" becomes "abcde".
  std::snprintf(dst, size_t(cap) + 1, "%s", text.c_str());
}

// text normalised as a name input (first word, lower case).
std::string nameinput(const char *text) {
  // vis_inputname changes its argument in place, hence the local copy. A null text counts as
  // empty.
  char buf[kInputLen + 1];
  std::snprintf(buf, sizeof buf, "%s", text ? text : "");
  vis_inputname(buf);
  return buf;
}

// The dialog size: the remembered one of key, else (and at least) minw x minh.
void dialsize(int key, double minw, double minh, double *w, double *h) {
  // The minimum is applied to a remembered size as well: 50 x 10 with a minimum of 60 x 6.2 gives
  // 60 x 10.
  if (vis_dialgetpos(key, w, h) != 0) *w = minw, *h = minh;
  *w = std::max(*w, minw);
  *h = std::max(*h, minh);
}

// Items of the modal dialog being built; failed after the first item that could not be added.
struct Items {
  // Stays set once an item has failed. The dialog builders add all their items first and test it
  // once, before vis_dialask.
  bool failed = false;
  // Returns the index of the new item, which the builders keep to read a field or list back
  // through item() after the run; negative on failure.
  int add(unsigned flags, int aux, int action, int ival, const char *text, int textcap, double x,
          double y, double w, double h, const char *label) {
    // The three zeros after ival are the real-number arguments, which the text, list and button
    // items here do not use.
    int i = vis_dialadd(flags, aux, action, ival, 0, 0, 0, text, textcap, x, y, w, h, label);
    if (i < 0) failed = true;
    return i;
  }
};

// Looks an item up by the index Items::add returned. The bounds test turns the -1 of a failed add
// into null. It works only until vis_dialclr drops the items.
VisDialItem *item(int i) {
  int n = 0;
  VisDialItem *it = vis_dialitems(0, &n);
  return it && i >= 0 && i < n ? &it[i] : nullptr;
}
// Returns a copy, so the text outlives the vis_dialclr that follows the reading.
std::string fieldtext(int i) {
  const VisDialItem *it = item(i);
  return it && it->text ? it->text : "";
}
// A missing item gives -1, the same value the lists start with when no row is chosen, so callers
// need only one test.
int itemival(int i) {
  const VisDialItem *it = item(i);
  return it ? it->ival : -1;
}

// The name of the package macro of a part reference entry, "" when it has none.
std::string packageof(int entry) {
  // A missing owner, an entry of another type and a macro without data all end in the empty name.
  LdmEntry *m = ldm_entry(ldm_ownerpart(entry));
  if (!m || m->TYP != LDM_ITEM_MACRO || !m->data) return "";
  return static_cast<const LdmMacro *>(m->data)->NAME;
}

// Via definitions and outline polygons are the entries led_placedparts skips at the start of the
// live list.
bool isheaditem(const LdmEntry *e) {
  if (e->TYP == LDM_ITEM_VIADEF) return true;
  return e->TYP == LDM_ITEM_POLY && e->data &&
         static_cast<const LdmPoly *>(e->data)->TYP == LDM_POLY_OUTLINE;
}

// Part references in the whole live list.
int countrefs() {
  // Goes through the whole list, whereas led_placedparts stops at the first foreign entry: the
  // step limit in led_nextfreename has to cover every reference.
  int n = 0;
  for (LdmNode *nd = ldm_tab.livehead; nd; nd = nd->next) {
    LdmEntry *e = ldm_entry(nd->POOL);
    if (e && e->TYP == LDM_ITEM_NREF) ++n;
  }
  return n;
}

// A name is in use when the netlist has a part of that name or a placed reference bears it. The
// node found is not needed, only the result 1.
bool taken(const std::string &name) {
  LdmNode *at = nullptr;
  return ldm_findpart(name.c_str()) >= 0 || ldm_findnamedref(name.c_str(), &at) == 1;
}

// Compares characters directly because std::isdigit is undefined for negative char values, which
// bytes above 127 can have.
bool isdigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Steps from the normalised name through the nextname helper until a name is not taken. The start
// name itself is not tested, only its successors. On -1, *out is left as it was.
int led_nextfreename(const char *name, std::string *out) {
  std::string cur = nameinput(name);
  if (cur.size() > size_t(LED_CHOOSE_NAMELEN)) cur.resize(size_t(LED_CHOOSE_NAMELEN));
  // Gives the helper a number to count from: "ic" becomes "ic0", "ic7" stays, and an empty name
  // becomes "0". A name already at full length gets no digit.
  if ((cur.empty() || !isdigit(cur.back())) && cur.size() < size_t(LED_CHOOSE_NAMELEN)) cur += "0";
  // Every taken name is a netlist part or a placed reference: a helper that advances finds a
  // free name within this many steps.
  int limit = std::max(ldm_net.nparts, 0) + countrefs() + 1;
  // With 3 netlist parts and 2 references the limit is 6: at most 5 names can be taken, so the
  // sixth different one must be free. The limit also ends the search when the helper keeps
  // returning the same names.
  for (int k = 0; k < limit; ++k) {
    std::string next;
    // An overlong name ends the search instead of being cut, since the shortened name could be one
    // that is taken.
    if (led_cmdhelpers().nextname(&next, cur.c_str()) != 0 || next.empty() ||
        next.size() > size_t(LED_CHOOSE_NAMELEN))
      return -1;
    cur = next;
    if (!taken(cur)) {
      *out = cur;
      return 0;
    }
  }
  return -1;
}

// Walks the live list in two stages with one node pointer: past the head items first, then along
// the references. It relies on the references standing together directly behind the head items.
std::vector<LedPlacedPart> led_placedparts() {
  std::vector<LedPlacedPart> out;
  LdmNode *nd = ldm_tab.livehead;
  for (; nd; nd = nd->next) {
    LdmEntry *e = ldm_entry(nd->POOL);
    if (!e || !isheaditem(e)) break;
  }
  // Starts at the node where the first loop stopped. The first entry that is no reference, or has
  // no data, ends the collection.
  for (; nd; nd = nd->next) {
    LdmEntry *e = ldm_entry(nd->POOL);
    if (!e || e->TYP != LDM_ITEM_NREF || !e->data) break;
    out.push_back({static_cast<const LdmRef *>(e->data)->NAME, packageof(nd->POOL)});
  }
  return out;
}

// ---- Part name dialog -------------------------------------------------------------------

namespace {

// Values vis_dialask returns for the button and the list. They are positive to stay apart from 0
// for OK and the negative results.
enum { ACT_NEXTFREE = 1, ACT_PLACED = 2 };

// The list rows: "%-*s %s%s %s" with the name padded to the longest package name.
std::vector<std::string> placedrows(const std::vector<LedPlacedPart> &parts) {
  int width = 0;
  for (const LedPlacedPart &p : parts) width = std::max(width, int(p.package.size()));
  // Keeps one very long package name from widening the name column beyond the longest part name.
  width = std::min(width, LED_CHOOSE_NAMELEN);
  std::vector<std::string> rows;
  for (const LedPlacedPart &p : parts) {
    char buf[VIS_DLG_LABELLEN + 1];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // The format comes from the message table, so its placeholders must match these arguments: an
    // int width, then four strings, the middle two empty. With width 6, "r1" and "so8" give "r1",
    // six blanks and "so8". Rows longer than the label length are cut.
    std::snprintf(buf, sizeof buf, led_msg(LED_M_CHPARTROW), width, p.name.c_str(), "", "",
                  p.package.c_str());
#pragma GCC diagnostic pop
    // Rows keep the order of parts, because the chosen row number is later used as an index into
    // parts.
    rows.push_back(buf);
  }
  return rows;
}

// Builds and runs the dialog once; *typed the field text, *row the list's chosen row.
int partnamedialog(std::string *typed, const std::vector<std::string> &rows, double w, double h,
                   int *row) {
  // Drops items left from an earlier run, since this is called again after a size change.
  vis_dialclr();
  Items it;
  it.add(VIS_DK_LABEL, 0, 0, 0, nullptr, 0, 1, 0.5, 0, 0, led_msg(LED_M_CHPARTLABEL));
  // The field must be added before the list, which receives the field's index as its aux argument.
  int field = it.add(VIS_DK_TEXT | VIS_DF_NAMEINPUT | VIS_DF_RIGHTREL | VIS_DF_FOCUS, 0, 0, 0,
                     typed->c_str(), LED_CHOOSE_NAMELEN, 16, 0.5, 1, 0, nullptr);
  it.add(VIS_DK_BUTTON, 0, ACT_NEXTFREE, 0, nullptr, 0, 16, 1.5, 0, 0, led_msg(LED_M_CHNEXTFREE));
  it.add(VIS_DK_LABEL, 0, 0, 0, nullptr, 0, 1, 2.6, 0, 0, led_msg(LED_M_CHPLACED));
  int list = it.add(VIS_DK_LIST | VIS_DF_RIGHTREL | VIS_DF_BOTTOMREL, field, ACT_PLACED, -1,
                    nullptr, 0, 16, 2.6, 1, 1.5, nullptr);
  for (size_t r = 0; r < rows.size(); ++r)
    it.add(VIS_DK_ROW, 0, 0, int(r), nullptr, 0, 0, 0, 0, 0, rows[r].c_str());
  // The bottom row is placed from h, so a new dialog size takes effect only when the items are
  // built again.
  it.add(VIS_DK_OK, 0, 0, 0, nullptr, 0, 1, h - 1, 0, 0, nullptr);
  it.add(VIS_DK_CANCEL, 0, 0, 0, nullptr, 0, 16, h - 1, 0, 0, nullptr);
  it.add(VIS_DK_HLINE, 0, 0, 0, nullptr, 0, 0, h - 1.3, w, 0, nullptr);
  // On this path *typed and *row keep their values, and the caller treats the -1 like a cancelled
  // dialog.
  if (it.failed) {
    vis_dialclr();
    vis_errnomem();
    return -1;
  }
  // The key must be the one dialsize reads, so that the remembered size belongs to this dialog.
  vis_dialkey = LED_DLG_PARTNAME;
  int r = vis_dialask(led_msg(LED_M_CHPARTTITLE), 0, 1.0, w, h);
  *typed = fieldtext(field);
  *row = itemival(list);
  // Must come after the two reads above, which look into the dialog's items.
  vis_dialclr();
  return r;
}

}  // namespace

// name is both the preset and the answer and needs LED_CHOOSE_NAMELEN + 1 bytes. package may be
// null; it is written only when a placed part is picked. OK takes the typed name, while the button
// and the list lead to a free name found by led_nextfreename. Returns 0 when answered, else -1.
int led_askpartnamedlg(char *name, char *package) {
  assert(name);
  std::vector<LedPlacedPart> parts;
  std::vector<std::string> rows;
  try {
    parts = led_placedparts();
    rows = placedrows(parts);
  } catch (const std::bad_alloc &) {
    vis_errnomem();
    return -1;
  }
  std::string typed = name;
  double w, h;
  dialsize(LED_DLG_PARTNAME, 60, 6.2, &w, &h);
  for (;;) {
    int row = -1;
    int r = partnamedialog(&typed, rows, w, h, &row);
    // The dialog was resized: fetch the new size and build again. The text typed so far survives
    // in typed.
    if (r == -2) {
      dialsize(LED_DLG_PARTNAME, 60, 6.2, &w, &h);
      continue;
    }
    std::string result;
    if (r == 0) {
      // The name confirmed with OK is normalised but not checked for being taken.
      result = nameinput(typed.c_str());
      if (result.empty()) {
        vis_errnameinput();
        return -1;
      }
    } else if (r == ACT_NEXTFREE || r == ACT_PLACED) {
      // Picking a placed part makes its name the start of the search, so the result is a free
      // successor and not the picked name. For the button, the search starts from the field text.
      if (r == ACT_PLACED && row >= 0 && size_t(row) < parts.size()) {
        typed = parts[size_t(row)].name;
        if (package) copyto(package, LED_CHOOSE_NAMELEN, parts[size_t(row)].package);
      }
      if (led_nextfreename(typed.c_str(), &result) != 0) return -1;
    } else {
      return -1;
    }
    copyto(name, LED_CHOOSE_NAMELEN, result);
    return 0;
  }
}

// ---- Alternative package ----------------------------------------------------------------

std::vector<std::string> led_altpackages(int part) {
  std::vector<std::string> out;
  // An unknown part has no packages, so the result is empty.
  if (part < 0 || part >= ldm_net.nparts) return out;
  const LdmPart &p = ldm_net.parts[part];
  for (int k = 0; k < p.nplans; ++k) {
    int i = p.plans[k];
    // A plan index out of range yields an empty name instead of being skipped. This keeps position
    // k in the result equal to position k in p.plans, which is what the chooser hands back.
    out.push_back(i >= 0 && i < ldm_net.nplans ? ldm_net.plans[i] : "");
  }
  return out;
}

namespace {

// Index of the part's current package among the packages, -1 when not there.
int currentpackage(int part, const std::vector<std::string> &pkgs) {
  // Indexes parts without a test, so the caller must have checked part, as led_askaltpackage does.
  LdmEntry *m = ldm_entry(ldm_net.parts[part].MACRO);
  if (!m || m->TYP != LDM_ITEM_MACRO || !m->data) return -1;
  const char *cur = static_cast<const LdmMacro *>(m->data)->NAME;
  for (size_t k = 0; k < pkgs.size(); ++k)
    if (pkgs[k] == cur) return int(k);
  return -1;
}

// Defines popup 136 with page `page` of the packages. 0, or -1 on lack of memory.
int altpage(const std::vector<std::string> &pkgs, int page) {
  // The popup is defined anew for each page. Package entries count from 0 on every page, so
  // altmenu has to add the page's first index to an answer.
  VisMenu *m = vis_menurec(LED_MENU_ALTPACKAGE, 3, -1, 0);
  if (!m) return -1;
  int first = page * LED_ALTPAGE, n = int(pkgs.size());
  for (int e = 0; e < LED_ALTPAGE && first + e < n; ++e)
    if (!vis_menuentryadd(m, e, vis_menucmdid(3, e), VIS_ALWAYSBIT, 0, 0,
                          pkgs[size_t(first + e)].c_str()))
      return -1;
  struct Nav {
    int entry, msg;
    bool shown;
  } nav[] = {{LED_ALT_PREV, LED_M_CHALTPREV, page > 0},
             {LED_ALT_NEXT, LED_M_CHALTNEXT, first + LED_ALTPAGE < n},
             {LED_ALT_ABORT, LED_M_CHALTABORT, true}};
  // Backward appears only after the first page and forward only while packages remain; the abort
  // entry is on every page.
  for (const Nav &v : nav)
    if (v.shown && !vis_menuentryadd(m, v.entry, vis_menucmdid(3, v.entry), VIS_ALWAYSBIT, 0, 0,
                                     led_msg(v.msg)))
      return -1;
  // What ending a menu definition records: the highest entry number, shown again.
  int hi = m->entries.empty() ? -1 : m->entries.back()->number;
  if (hi != m->highest) m->redraw = 1;
  m->current = m->highest = hi;
  vis_menulayout(1);
  return 0;
}

// Opens on the page holding the current package. If a page held 10 entries, pre 23 would open page
// 2 with entry 3 as default. With pre -1 it opens the first page without a default.
int altmenu(const std::vector<std::string> &pkgs, int pre, int *choice) {
  int n = int(pkgs.size());
  int page = pre >= 0 ? pre / LED_ALTPAGE : 0;
  for (;;) {
    if (altpage(pkgs, page) != 0) return nomem();
    int first = page * LED_ALTPAGE;
    int def = pre >= first && pre < first + LED_ALTPAGE ? pre - first : -1;
    int e = led_menuinput(LED_MENU_ALTPACKAGE, def, 0);
    // The popup has to be read again; going round the loop also defines its page afresh.
    if (e == LED_MENU_AGAIN) continue;
    // The second bound matters on a last page that is only partly filled.
    if (e >= 0 && e < LED_ALTPAGE && first + e < n) {
      *choice = first + e;
      return 0;
    }
    // Paging repeats the conditions under which altpage shows these entries, so page cannot leave
    // its range. Any other answer, the abort entry included, cancels.
    if (e == LED_ALT_PREV && page > 0) {
      --page;
    } else if (e == LED_ALT_NEXT && first + LED_ALTPAGE < n) {
      ++page;
    } else {
      return -1;
    }
  }
}

// The combo starts at pre, and its entries carry their package index as ival, so the value read
// back is the choice itself.
int altdialog(const std::vector<std::string> &pkgs, int pre, int *choice) {
  vis_dialclr();
  Items it;
  it.add(VIS_DK_LABEL, 0, 0, 0, nullptr, 0, 1, 0.5, 0, 0, led_msg(LED_M_CHALTLABEL));
  int combo = it.add(VIS_DK_COMBO, 0, 0, pre, nullptr, 0, 16, 0.5, 32, 0, nullptr);
  for (size_t k = 0; k < pkgs.size(); ++k)
    it.add(VIS_DK_COMBOENTRY, 0, 0, int(k), nullptr, 0, 0, 0, 0, 0, pkgs[k].c_str());
  it.add(VIS_DK_OK, 0, 0, 0, nullptr, 0, 1, 2, 0, 0, nullptr);
  it.add(VIS_DK_CANCEL, 0, 0, 0, nullptr, 0, 36, 2, 0, 0, nullptr);
  if (it.failed) {
    vis_dialclr();
    return nomem();
  }
  vis_dialkey = LED_DLG_ALTPACKAGE;
  int r = vis_dialask(led_msg(LED_M_CHALTTITLE), 0, 1.0, 49.2, 3.2);
  int v = itemival(combo);
  vis_dialclr();
  // OK with nothing chosen leaves v negative and counts as cancelled; *choice then keeps its
  // value.
  if (r != 0 || v < 0 || v >= int(pkgs.size())) return -1;
  *choice = v;
  return 0;
}

}  // namespace

int led_askaltpackage(int *choice, int part) {
  assert(choice);
  if (part < 0 || part >= ldm_net.nparts) return -1;
  try {
    std::vector<std::string> pkgs = led_altpackages(part);
    int pre = currentpackage(part, pkgs);
    // A nonzero result means answers are queued; they are read through the popup, and the dialog
    // is built only without them.
    if (vis_dialclr() != 0) return altmenu(pkgs, pre, choice);
    return altdialog(pkgs, pre, choice);
  } catch (const std::bad_alloc &) {
    return nomem();
  }
}

// ---- Router control set -----------------------------------------------------------------

void led_ctrlsetfiles(char *main, char *alt) {
  // Both buffers need LED_CHOOSE_FILELEN + 1 bytes.
  utl_finddatafile(main, LED_CHOOSE_FILELEN, UTL_DATA_TRKLIB);
  // An empty alt tells the callers that no alternative configuration directory is set.
  alt[0] = 0;
  if (utl_altconfdir()[0]) utl_altconfpath(alt, UTL_DATA_TRKLIB.file, LED_CHOOSE_FILELEN);
}

namespace {

enum { ACT_LAYOUT = 1, ACT_LIST1 = 2, ACT_LIST2 = 3 };

// The names of the control sets in file into out. 0, or -1 after the database error message.
int ctrlsets(const char *file, std::vector<std::string> *out) {
  out->clear();
  // No file means no sets, which is not an error.
  if (!file[0]) return 0;
  int rc = vis_elemlist(file, DDB_CLASS_ROUTERCONTROL, "", 0);
  if (rc == 0)
    for (int k = 0; k < vis_namelist.count; ++k) out->push_back(vis_namelist.entries[k]->name);
  // The name list is shared, so it is emptied after success and failure alike, once the names have
  // been copied out.
  vis_nameclr();
  return rc == 0 ? 0 : -1;
}

// One dialog run's outcome.
struct CtrlRun {
  // Starts as cancelled, so a run that fails while the items are added needs no code of its own in
  // the caller.
  int result = -1;
  std::string typed;
  int row1 = -1, row2 = -1;
};

// With sets2 null a single list takes the full width; otherwise two labelled lists stand side by
// side. The result carries the typed text back so that a rebuilt dialog can show it again.
CtrlRun ctrldialog(const std::string &typed, const std::vector<std::string> &sets1,
                   const std::vector<std::string> *sets2, double w, double h) {
  CtrlRun run;
  run.typed = typed;
  vis_dialclr();
  Items it;
  int field = it.add(VIS_DK_TEXT | VIS_DF_NAMEINPUT | VIS_DF_RIGHTREL | VIS_DF_FOCUS, 0, 0, 0,
                     typed.c_str(), LED_CHOOSE_NAMELEN, 1, 0.5, 1, 0, nullptr);
  double y = 1.5;
  // The button answers with the element being edited, so it is offered only when that element is a
  // layout. The items below move down one row for it.
  if (led_st().elemclass == DDB_CLASS_LAYOUTPLAN) {
    it.add(VIS_DK_BUTTON, 0, ACT_LAYOUT, 0, nullptr, 0, 1, y, 0, 0, led_msg(LED_M_CHCTRLLAYOUT));
    y += 1;
  }
  // For w = 40 with two lists, half is 19: the left list is 18.5 wide from column 1, the right one
  // 19 wide from column 20. A single list is 38 wide.
  double half = sets2 ? (w - 2) / 2 : w - 2;
  if (sets2) {
    it.add(VIS_DK_LABEL, 0, 0, 0, nullptr, 0, 1, y, 0, 0, vis_lib.labellocal);
    it.add(VIS_DK_LABEL, 0, 0, 0, nullptr, 0, 1 + half, y, 0, 0, vis_lib.labelglobal);
    y += 0.7;
  }
  int l1 = it.add(VIS_DK_LIST | VIS_DF_BOTTOMREL, field, ACT_LIST1, -1, nullptr, 0, 1, y,
                  half - (sets2 ? 0.5 : 0), 1.5, nullptr);
  for (size_t r = 0; r < sets1.size(); ++r)
    it.add(VIS_DK_ROW, 0, 0, int(r), nullptr, 0, 0, 0, 0, 0, sets1[r].c_str());
  int l2 = -1;
  if (sets2) {
    l2 = it.add(VIS_DK_LIST | VIS_DF_BOTTOMREL, field, ACT_LIST2, -1, nullptr, 0, 1 + half, y, half,
                1.5, nullptr);
    for (size_t r = 0; r < sets2->size(); ++r)
      it.add(VIS_DK_ROW, 0, 0, int(r), nullptr, 0, 0, 0, 0, 0, (*sets2)[r].c_str());
  }
  it.add(VIS_DK_OK, 0, 0, 0, nullptr, 0, 1, h - 1, 0, 0, nullptr);
  it.add(VIS_DK_CANCEL, 0, 0, 0, nullptr, 0, 16, h - 1, 0, 0, nullptr);
  if (it.failed) {
    vis_dialclr();
    vis_errnomem();
    return run;
  }
  vis_dialkey = LED_DLG_CTRLSET;
  run.result = vis_dialask(led_msg(LED_M_CHCTRLTITLE), 0, 1.0, w, h);
  run.typed = fieldtext(field);
  run.row1 = itemival(l1);
  // Without a second list there is no item to read, and -1 means no row.
  run.row2 = l2 >= 0 ? itemival(l2) : -1;
  vis_dialclr();
  return run;
}

// The answer goes into local buffers first, so file and name stay unchanged when the selection is
// cancelled.
int ctrlqueued(char *file, char *name, const char *main, const char *alt) {
  char pick[VIS_SELNAMELEN + 1], where[VIS_SELFILELEN + 1] = "";
  copyto(pick, VIS_SELNAMELEN, name);
  int r = vis_asksymname(pick, where, main, alt, DDB_CLASS_ROUTERCONTROL, 0);
  // Done before the result is tested, so that the picture is restored after a cancelled selection
  // too.
  if (led_st().textscreen) led_redraw();
  if (r != 0) return -1;
  copyto(name, LED_CHOOSE_NAMELEN, pick);
  copyto(file, LED_CHOOSE_FILELEN, where);
  return 0;
}

}  // namespace

// Fills name and file together, so that the file is the one holding the chosen set. The set comes
// from the field, the edited layout or one of the lists. Both are written only on success and need
// LED_CHOOSE_NAMELEN + 1 and LED_CHOOSE_FILELEN + 1 bytes.
int led_askctrlset(char *file, char *name, int both) {
  assert(file && name);
  char main[LED_CHOOSE_FILELEN + 1], alt[LED_CHOOSE_FILELEN + 1];
  led_ctrlsetfiles(main, alt);
  if (vis_dialclr() != 0) return ctrlqueued(file, name, main, alt);
  try {
    bool two = both && alt[0];
    std::vector<std::string> sets1, sets2;
    // The alternative file is read only when its list will be shown; otherwise sets2 stays empty
    // and no row of it can match below.
    if (ctrlsets(main, &sets1) != 0 || (two && ctrlsets(alt, &sets2) != 0)) return -1;
    std::string typed = name;
    double w, h;
    dialsize(LED_DLG_CTRLSET, 40, 6.2, &w, &h);
    for (;;) {
      CtrlRun run = ctrldialog(typed, sets1, two ? &sets2 : nullptr, w, h);
      typed = run.typed;
      std::string set, where = main;
      switch (run.result) {
        // This continue belongs to the for loop, not the switch: the dialog is built again in its
        // new size.
        case -2: dialsize(LED_DLG_CTRLSET, 40, 6.2, &w, &h); continue;
        case 0:
          set = nameinput(typed.c_str());
          if (set.empty()) {
            vis_errnameinput();
            return -1;
          }
          // The field filled from the second list names a set of the alternative file.
          if (run.row2 >= 0 && size_t(run.row2) < sets2.size() && sets2[size_t(run.row2)] == set)
            where = alt;
          break;
        case ACT_LAYOUT:
          set = led_st().elemname;
          where = led_st().file;
          break;
        case ACT_LIST1:
        case ACT_LIST2: {
          const std::vector<std::string> &sets = run.result == ACT_LIST1 ? sets1 : sets2;
          int row = run.result == ACT_LIST1 ? run.row1 : run.row2;
          if (row < 0 || size_t(row) >= sets.size()) return -1;
          set = sets[size_t(row)];
          if (run.result == ACT_LIST2) where = alt;
          break;
        }
        default: return -1;
      }
      copyto(name, LED_CHOOSE_NAMELEN, set);
      copyto(file, LED_CHOOSE_FILELEN, where);
      return 0;
    }
  } catch (const std::bad_alloc &) {
    return nomem();
  }
}

// ---- Attribute name and value -----------------------------------------------------------

namespace {

// Calls f(name, value) for every attribute value of the objects of kind whose name entry is an
// attribute name.
template <class F>
void eachattr(int kind, F f) {
  int bound = ldm_entrycount() + 1;  // a chain never holds more entries than the table
  // Follows NXT from head until a negative index. The step bound ends the walk should the chain
  // lead back into itself.
  auto chain = [&](int head) {
    int steps = 0;
    for (int i = head; i >= 0 && steps++ < bound;) {
      LdmEntry *e = ldm_entry(i);
      if (!e) break;
      // A value entry names its attribute through REF, the index of the name entry; values without
      // a proper name entry are passed over.
      if (e->TYP == LDM_ITEM_ATTRVAL && e->data) {
        LdmEntry *n = ldm_entry(e->REF);
        if (n && n->TYP == LDM_ITEM_ATTRNAME && n->data)
          f(static_cast<const char *>(n->data), static_cast<const char *>(e->data));
      }
      i = e->NXT;
    }
  };
  if (kind == LED_ATTR_NETS) {
    for (int k = 0; k < ldm_net.nnets; ++k) chain(ldm_net.nets[k].attrs);
    return;
  }
  for (int k = 0; k < ldm_net.nparts; ++k) {
    const LdmPart &p = ldm_net.parts[k];
    if (kind == LED_ATTR_PARTS) {
      chain(p.attrs);
    } else {
      // Any kind other than nets and parts means the pins of every part.
      for (int j = 0; j < p.PINN; ++j) chain(p.pins[j].attrs);
    }
  }
}

// Fills the name list with names (sorted, each once). 0, or -1 on lack of memory.
int fillnames(const std::vector<std::string> &names) {
  // The shared list is emptied before filling and again after a failure, so no partly filled list
  // remains.
  vis_nameclr();
  for (const std::string &n : names)
    if (vis_nameadd(n.c_str(), nullptr, nullptr, nullptr, 1) < 0) {
      vis_nameclr();
      return -1;
    }
  return 0;
}

// Asks one name of the name list (the one entry as default) into buf (cap + 1 bytes). 0 when
// answered, -1 cancelled (the cancel answer too).
int askone(const std::vector<std::string> &names, char *buf, int cap, int prompt) {
  // The default is set only when there is nothing to choose between; with no name or several the
  // input starts empty.
  copyto(buf, cap, names.size() == 1 ? names[0] : "");
  vis_dialkey = LED_DLG_ATTR;
  if (vis_askname(buf, cap, led_msg(prompt)) != 0) return -1;
  // A queued cancel answer is taken by the chooser as a name.
  return std::strcmp(buf, kCancel) == 0 ? -1 : 0;
}

}  // namespace

std::vector<std::string> led_attrnames(int kind) {
  std::set<std::string> names;
  // The set sorts the names and keeps one of each, however many objects bear the attribute.
  eachattr(kind, [&](const char *n, const char *) { names.insert(n); });
  return {names.begin(), names.end()};
}

// Empty values are left out. The attribute name must match exactly, including case.
std::vector<std::string> led_attrvalues(int kind, const char *attr) {
  std::set<std::string> values;
  eachattr(kind, [&](const char *n, const char *v) {
    if (v[0] && std::strcmp(n, attr) == 0) values.insert(v);
  });
  return {values.begin(), values.end()};
}

// Asks for the name first, then for a value among those used with that name. Unlike the other
// choosers it returns 1 when answered, 0 when cancelled and -1 for a bad kind or lack of memory.
int led_askattrval(int kind, char *name, char *value) {
  assert(name && value);
  // The range test relies on LED_ATTR_PARTS being the lowest kind and LED_ATTR_NETS the highest.
  if (kind < LED_ATTR_PARTS || kind > LED_ATTR_NETS) return -1;
  try {
    char n[LED_CHOOSE_NAMELEN + 1], v[LED_CHOOSE_VALUELEN + 1];
    std::vector<std::string> names = led_attrnames(kind);
    if (fillnames(names) != 0) return nomem();
    int r = askone(names, n, LED_CHOOSE_NAMELEN, LED_M_CHATTRNAME);
    if (r == 0) {
      std::vector<std::string> values = led_attrvalues(kind, n);
      if (fillnames(values) != 0) return nomem();
      r = askone(values, v, LED_CHOOSE_VALUELEN, LED_M_CHATTRVALUE);
    }
    // Emptied before the result is tested, so a cancelled question leaves no names behind either.
    vis_nameclr();
    if (r != 0) return 0;
    // Copied only after both answers are in, so a cancelled value question does not change name.
    copyto(name, LED_CHOOSE_NAMELEN, n);
    copyto(value, LED_CHOOSE_VALUELEN, v);
    return 1;
  } catch (const std::bad_alloc &) {
    // The exception may come while the list is filled, so it is emptied here as well.
    vis_nameclr();
    return nomem();
  }
}
