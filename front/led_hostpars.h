// The parameter rows (the editor host table's integer and text parameters, ule.h) that the
// window programs keep alike over their own shell records, and the join of a program's own rows
// with them.
#pragma once

#include <algorithm>
#include <array>
#include <string>

#include "led_progrun.h"
#include "ule.h"

// led_shellrepeat, led_shellsetrepeat, led_shellnextmods: the accessors of a program's shell
// record (shell(): members repeat, the integer parameter 34, and nextmod[3], the strings 11..13
// for the next module switch) for led_switchintpars and led_switchstrpars.
template <auto shell>
int led_shellrepeat() {
  return shell().repeat;
}
template <auto shell>
void led_shellsetrepeat(int v) {
  shell().repeat = v;
}
template <auto shell>
std::string *led_shellnextmods() {
  return shell().nextmod;
}

// led_parsjoin: the parameter rows of a and b in one table, sorted by number.
template <class Par, size_t N, size_t M>
constexpr std::array<Par, N + M> led_parsjoin(const std::array<Par, N> &a,
                                              const std::array<Par, M> &b) {
  std::array<Par, N + M> all{};
  std::copy(a.begin(), a.end(), all.begin());
  std::copy(b.begin(), b.end(), all.begin() + N);
  std::sort(all.begin(), all.end(), [](const Par &x, const Par &y) { return x.number < y.number; });
  return all;
}

// led_switchintpars: the integer parameters routix and cam keep alike, by number: 2 drawing
// suppression (0..2), 21 the loaded element modified (the program's modified and setmodified),
// 31 the load message kind (0..2), 34 the repeat request (shell()'s), 48 the command depth (read
// only).
template <auto shell>
constexpr std::array<UleIntPar, 5> led_switchintpars(int (*modified)(), void (*setmodified)(int)) {
  using S = LedState;
  return {{
      {2, led_stget<&S::suppressed>, led_stset<&S::suppressed>, ULE_PAR_RANGE, 0, 2},
      {21, modified, setmodified, ULE_PAR_BOOL, 0, 1},
      {31, led_stget<&S::loadmsgkind>, led_stset<&S::loadmsgkind>, ULE_PAR_RANGE, 0, 2},
      {34, led_shellrepeat<shell>, led_shellsetrepeat<shell>, ULE_PAR_BOOL, 0, 1},
      {48, led_stget<&S::cmdlevel>, nullptr, ULE_PAR_READONLY, 0, 0},
  }};
}

// led_switchstrpars: the text parameters routix and cam keep alike, by number, with their limits
// in bytes (texts are cut to them before the setters see them): 9 the load message (loadmsgmax),
// 11..13 the next module switch's file (pathmax), element (namemax) and program directory
// (pathmax), shell()'s nextmod.
template <auto shell>
constexpr std::array<UleStrPar, 4> led_switchstrpars(int loadmsgmax, int pathmax, int namemax) {
  using S = LedState;
  constexpr auto texts = led_shellnextmods<shell>;
  return {{
      {9, led_ststrget<&S::loadmsg>, led_ststrset<&S::loadmsg>, loadmsgmax},
      {11, led_textget<texts, 0>, led_textset<texts, 0>, pathmax},
      {12, led_textget<texts, 1>, led_textset<texts, 1>, namemax},
      {13, led_textget<texts, 2>, led_textset<texts, 2>, pathmax},
  }};
}
