// The popup choices of the schematic commands.
#include "sed_askpop.h"

#include <iterator>

#include "led_menu.h"
#include "led_msg.h"
#include "sed_elem.h"
#include "sed_types.h"

namespace {

// The chosen entry of menu (def preselected), asked again after a key-bound program ran.
int choose(int menu, int def) {
  for (;;) {
    int e = led_menuinput(menu, def, 0);
    if (e != LED_MENU_AGAIN) return e;
  }
}

// N comes from the table itself, so a table can grow without a second bound to change. A negative
// entry and one past the end both give -1, which works only while -1 is no table value.
template <int N>
int lookup(const int (&values)[N], int entry) {
  return entry >= 0 && entry < N ? values[entry] : -1;
}

}  // namespace

int sed_askcontclass() {
  static const int classes[] = {800, 850, 801, 803, 802, 200, 901, 900, 502};
  return lookup(classes, choose(119, -1));
}

int sed_askcoloritem(int *item) {
  static const int items[] = {0, 1, 2, 3, 4, 7, 11, 8, 9, 10, 12, 13, 14, 15};
  int v = lookup(items, choose(108, -1));
  if (v < 0) return -1;
  *item = v;
  return 0;
}

int sed_askselmode(int *mode, int toggle) {
  static const int modes[] = {1, 0, 2};
  const int e = choose(toggle ? 134 : 115, -1);
  // The third entry counts only with toggle, so entry 2 is refused for menu 115 although modes has
  // a value for it.
  if (e < 0 || e > (toggle ? 2 : 1)) return -1;
  *mode = modes[e];
  return 0;
}

int sed_askmacroclass(int *cls, int *bustap) {
  static const int classes[] = {801, 803, 803};
  const int e = choose(130, -1);
  if (lookup(classes, e) < 0) return -1;
  *cls = classes[e];
  *bustap = e == 2;
  return 0;
}

int sed_asktagkind(int *kind) {
  const int e = choose(124, *kind >= 1 && *kind <= 6 ? *kind : 0);
  if (e < 0 || e > 6) return -1;
  *kind = e;
  return 0;
}

int sed_askobjkind(int *kind, int withall) {
  static const int kinds[] = {3, 18, 16, 17, -1};  // symbols, connections, graphics, texts
  const int e = choose(withall ? 113 : 114, -1);
  // The index is tested here instead of through lookup, because the fifth entry's own value is -1
  // and would read as a cancel.
  if (e < 0 || e >= int(std::size(kinds))) return -1;
  const bool refused =
      (e == 0 && sed_elem.cls == SED_CLASS_MARKER) || (e == 1 && sed_elem.cls != SED_CLASS_PLAN);
  if (refused) {
    led_msgbadlevel();
    return -1;
  }
  *kind = kinds[e];
  return 0;
}

// The range test relies on the class constants from SED_CLASS_PLAN to SED_CLASS_LABEL being
// contiguous.
int sed_chkclass(int cls) { return cls >= SED_CLASS_PLAN && cls <= SED_CLASS_LABEL ? 0 : -1; }
