// Attribute name and value prompts and the name pattern question (see sed_askattr.h).
#include "sed_askattr.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "led_menu.h"
#include "sed_attr.h"
#include "sed_draw.h"
#include "sed_elem.h"
#include "sed_lists.h"
#include "sed_state.h"
#include "sed_table.h"
#include "sed_undoring.h"
#include "utl_text.h"
#include "vis_dlg.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_msgline.h"
#include "vis_prompt.h"

namespace {

constexpr int kAttrMenu = 117;
constexpr int kAttrPage = 12;
// Room for a full page of 12 names plus previous, next and cancel.
constexpr int kMenuEntries = 15;
constexpr const char *kRemove = "\001";  // the removal value of an attribute change

constexpr int kAttrDialog = 1011;
// Row k answers with A_NOVALUE + k, so 100 to 111 stay clear of the paging codes and of 0 for OK.
enum { A_PREV = 1, A_NEXT = 2, A_NOVALUE = 100 };

// The attribute dialog of a placed symbol: 12 rows a page ("Kein Wert" empties a row), paged by
// "Vorherige" and "Weitere" with the edits kept; OK sets the changed values (an empty one removes
// the attribute). 0 after OK, -1 cancelled, refused or failed.
}  // namespace

int sed_symattrdialog(SedNode *node) {
  const SedNamedPlace *place =
      static_cast<const SedNamedPlace *>(sed_objrec(node->object, SED_OBJ_NAMEDPLACE));
  const SedMacro *m =
      static_cast<const SedMacro *>(sed_objrec(sed_objmacro(node->object), SED_OBJ_MACRO));
  if (!place || !m) return -1;
  SedShellOps &ops = sed_shellops();
  char sym[SED_NAMELEN + 1];
  utl_copyname(sym, place->name);
  // A symbol without a layout name is reported with an empty one.
  const char *lay = nullptr;
  if (sed_getattr(node->object, "$", &lay) < 0 || !lay) lay = "";
  vis_statmsgf("Log. Name : %s, Layoutname %s, Makro : %s.", sym, lay, m->name);
  const int count = ops.attrnames(sed_obj(sed_objmacro(node->object))->next);
  if (count <= 0) {
    vis_errmsgf("Symbol '%s' ('%s') besitzt keine Attribute!", sym, m->name);
    return -1;
  }
  const std::vector<std::string> names = ops.attrnamelist();
  std::vector<std::string> old(names.size()), values(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    const char *v = nullptr;
    // Old and new value are cut alike, so an overlong value the user leaves alone doesn't count as
    // changed.
    if (sed_getattr(node->object, names[i].c_str(), &v) >= 0 && v)
      old[i] = values[i] = std::string(v).substr(0, SED_TEXTLEN);
  }
  char title[SED_NAMELEN + 32];
  std::snprintf(title, sizeof title, "Attribute von '%s'", sym);
  // One round per page shown. With 30 attributes, first runs through 0, 12 and 24, and the last
  // page has 6 rows.
  for (int first = 0;;) {
    if (vis_dialclr() != 0) return -1;
    const int rows = std::min(kAttrPage, count - first);
    std::vector<int> fields;
    bool ok = true;
    for (int k = 0; k < rows && ok; ++k) {
      const size_t i = size_t(first + k);
      const std::string label = ": " + names[i];
      ok = vis_dialadd(VIS_DK_BUTTON, 0, A_NOVALUE + k, 0, 0, 0, 0, nullptr, 0, 1, k + 0.5, 10, 0,
                       "Kein Wert") >= 0 &&
           vis_dialadd(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 47, k + 0.5, 22, 0,
                       label.c_str()) >= 0;
      // Buttons and labels are dialog items too, so the index of each text field is kept to find
      // its answer later.
      const int f = ok ? vis_dialadd(VIS_DK_TEXT, 0, 0, 0, 0, 0, 0, values[i].c_str(), SED_TEXTLEN,
                                     12, k + 0.5, 34, 0, nullptr)
                       : -1;
      ok = f >= 0;
      fields.push_back(f);
    }
    const double y = rows + 1;
    ok = ok && vis_dialadd(VIS_DK_OK, 0, 0, 0, 0, 0, 0, nullptr, 0, 1, y, 0, 0, nullptr) >= 0 &&
         vis_dialadd(VIS_DK_CANCEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 18, y, 0, 0, nullptr) >= 0 &&
         vis_dialadd(VIS_DK_BUTTON | (first == 0 ? VIS_DF_DISABLED : 0), 0, A_PREV, 0, 0, 0, 0,
                     nullptr, 0, 35, y, 0, 0, "Vorherige") >= 0 &&
         vis_dialadd(VIS_DK_BUTTON | (first + rows >= count ? VIS_DF_DISABLED : 0), 0, A_NEXT, 0, 0,
                     0, 0, nullptr, 0, 52, y, 0, 0, "Weitere") >= 0;
    // One failed item spoils the page: the half-built dialog is cleared and nothing has been
    // changed yet.
    if (!ok) {
      vis_dialclr();
      return vis_errnomem(), -1;
    }
    vis_dialkey = kAttrDialog;
    const int r = vis_dialask(title, 0, 1.0, 70, y + 1.5);
    int n = 0;
    const VisDialItem *it = vis_dialitems(0, &n);
    // The texts must be copied before vis_dialclr() discards the items. Doing so for every answer
    // except cancel keeps the edits when paging.
    for (int k = 0; r != -1 && it && k < rows; ++k)
      if (fields[size_t(k)] < n && it[fields[size_t(k)]].text)
        values[size_t(first + k)] = it[fields[size_t(k)]].text;
    vis_dialclr();
    if (r == A_PREV && first > 0)
      first -= kAttrPage;
    else if (r == A_NEXT && first + rows < count)
      first += kAttrPage;
    else if (r >= A_NOVALUE && r < A_NOVALUE + rows)
      values[size_t(first + r - A_NOVALUE)].clear();
    else if (r == 0)
      break;
    else
      return -1;
  }
  ops.cmdbegin();
  sed_undonamefmt("Wert &zuweisen", sym);
  // The node is erased while it still has its old attributes, because the changes may alter what
  // it shows.
  ops.erasenode(node);
  for (size_t i = 0; i < names.size(); ++i) {
    // Only real changes are set. An emptied value is sent as kRemove.
    if (values[i] == old[i]) continue;
    SedNode *n = nullptr;
    const char *v = values[i].empty() ? kRemove : values[i].c_str();
    if (ops.setattr(node, names[i].c_str(), v, &n) < 0) {
      // The node was erased above, so it has to be drawn again even on failure. Values set before
      // the failing one are not taken back here.
      sed_drawnode(node, 2);
      return vis_errnomem(), -1;
    }
    // Setting an attribute may hand back another node; the next change and the final drawing must
    // use that one.
    if (n) node = n;
    if (ops.evaltags() != 0) break;
  }
  sed_drawnode(node, 2);
  vis_msgblank();
  return 0;
}

// Lets the user pick a name from a paged menu and copies it to name. Returns 0, or -1 on cancel,
// leaving name untouched.
int sed_askattrname(char *name, const std::vector<std::string> &names) {
  const int count = int(names.size());
  for (int first = 0;;) {
    const int shown = std::min(kAttrPage, count - first);
    int e = 0;
    for (; e < shown; ++e) vis_setmenutext(kAttrMenu, e, names[size_t(first + e)].c_str());
    // Paging entries exist only where there is a page to go to, and take the next free position.
    // With 30 names on the second page, names fill 0 to 11, previous is 12, next 13 and cancel 14.
    const int prev = first > 0 ? e++ : -1;
    const int next = first + shown < count ? e++ : -1;
    const int cancel = e++;
    if (prev >= 0) vis_setmenutext(kAttrMenu, prev, "%&Vorherige");
    if (next >= 0) vis_setmenutext(kAttrMenu, next, "%&Naechste");
    vis_setmenutext(kAttrMenu, cancel, "%&Abbruch");
    // Empties the remaining entries, which would otherwise still show the texts of an earlier
    // page.
    for (int k = e; k < kMenuEntries; ++k) vis_setmenutext(kAttrMenu, k, "");
    int pick;
    while ((pick = led_menuinput(kAttrMenu, -1, 0)) == LED_MENU_AGAIN) {
    }
    if (pick >= 0 && pick < shown) {
      utl_copyname(name, names[size_t(first + pick)].c_str());
      return 0;
    }
    // The check for pick >= 0 is needed because a missing entry is -1, which a negative pick would
    // match.
    if (pick >= 0 && pick == prev)
      first -= kAttrPage;
    else if (pick >= 0 && pick == next)
      first += kAttrPage;
    else
      return -1;
  }
}

// Edits value in place. A lone cancel character gives -1; an empty value is a valid answer and
// gives 0.
int sed_askattrvalue(char *value) {
  vis_readedittext("Attribut Wert ? ", value, SED_TEXTLEN);
  return value[0] == VIS_CANCELCHAR && !value[1] ? -1 : 0;
}

int sed_namepatdialog(char *answer, const char *current) {
  // The default shows at most 20 characters of the pattern.
  char def[21] = "n????";
  if (current && current[0]) std::snprintf(def, sizeof def, "%.20s", current);
  char typed[SED_TEXTLEN + 1] = "";
  vis_readtextf("Namensmuster fuer Symbol '%s' (%s) ? ", typed, SED_NAMELEN, sed_elem.name, def);
  // An empty input or a lone cancel character ends with -1. answer is written only once the
  // pattern has passed the check.
  if (!typed[0] || (typed[0] == VIS_CANCELCHAR && !typed[1])) return -1;
  if (sed_checknamepat(typed) == 0) return vis_errname(), -1;
  utl_copyname(answer, typed);
  return 0;
}
