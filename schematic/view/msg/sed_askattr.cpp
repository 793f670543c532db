// Attribute name and value prompts and the name pattern question (see sed_askattr.h).
#include "sed_askattr.h"

#include <algorithm>
#include <cstdio>

#include "led_menu.h"
#include "sed_elem.h"
#include "sed_lists.h"
#include "utl_text.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_prompt.h"

namespace {

constexpr int kAttrMenu = 117;
constexpr int kAttrPage = 12;
constexpr int kMenuEntries = 15;

}  // namespace

int sed_askattrname(char *name, const std::vector<std::string> &names) {
  const int count = int(names.size());
  for (int first = 0;;) {
    const int shown = std::min(kAttrPage, count - first);
    int e = 0;
    for (; e < shown; ++e) vis_setmenutext(kAttrMenu, e, names[size_t(first + e)].c_str());
    const int prev = first > 0 ? e++ : -1;
    const int next = first + shown < count ? e++ : -1;
    const int cancel = e++;
    if (prev >= 0) vis_setmenutext(kAttrMenu, prev, "%&Vorherige");
    if (next >= 0) vis_setmenutext(kAttrMenu, next, "%&Naechste");
    vis_setmenutext(kAttrMenu, cancel, "%&Abbruch");
    for (int k = e; k < kMenuEntries; ++k) vis_setmenutext(kAttrMenu, k, "");
    int pick;
    while ((pick = led_menuinput(kAttrMenu, -1, 0)) == LED_MENU_AGAIN) {
    }
    if (pick >= 0 && pick < shown) {
      utl_copyname(name, names[size_t(first + pick)].c_str());
      return 0;
    }
    if (pick >= 0 && pick == prev)
      first -= kAttrPage;
    else if (pick >= 0 && pick == next)
      first += kAttrPage;
    else
      return -1;
  }
}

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
  if (!typed[0] || (typed[0] == VIS_CANCELCHAR && !typed[1])) return -1;
  if (sed_checknamepat(typed) == 0) return vis_errname(), -1;
  utl_copyname(answer, typed);
  return 0;
}
