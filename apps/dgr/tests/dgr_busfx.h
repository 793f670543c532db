// Test support of dgr: a chain of buses nested in each other in the loaded plan, for the net
// highlight that follows bus tap labels outwards.
//
// Bus k (k = 0 .. names.size() - 2) is a horizontal bus line at y = 100 k connection units from
// x = 10 k to 10 k + 40; bus 0 carries a plain label named names[0] at its left end (none when
// empty). Bus k has a bus tap label names[k + 1] at x = 10 k + 10 whose pin "#" lies 5 units above
// the bus; a vertical line rises from there to y = 100 (k + 1), where it meets the start of bus k +
// 1, or, for the last tap, ends free (the leaf net). So each tap's member net is the next bus. The
// whole chain stands shifted by (x0, y0) connection units. A non-empty leaf name puts a plain
// label of that name on the free end of the leaf's line.
#pragma once

#include <string>
#include <vector>

#include "sch_testutil.h"
#include "sed_net.h"
#include "sed_table.h"
#include "sed_types.h"

namespace dgrtest {

struct BusChain {
  int leafline = -1;  // the object of the leaf's vertical line
};

inline BusChain buschain(const std::vector<std::string> &names, int x0 = 0, int y0 = 0,
                         const std::string &leaf = "") {
  const double u = SED_CONUNIT;
  const int pin = sch::macro(SED_CLASS_MARKER, "pin");
  const float e = float(2 * u);
  sch::chain(pin, {sch::poly(SED_POLY_CONTACT, {{-e, -e, 0}, {e, -e, 0}, {e, e, 0}, {-e, e, 0}})});
  const int tap = sch::macro(SED_CLASS_LABEL, "tap");
  sch::chain(tap, {sch::named("#", pin, 0, 5 * u)});
  const int lab = sch::macro(SED_CLASS_LABEL, "lab");
  sch::chain(lab, {sch::named("#", pin)});
  for (int m : {pin, tap, lab}) sed_obj(m)->refcount++;
  BusChain out;
  if (!names[0].empty()) sch::node(sch::named(names[0].c_str(), lab, x0 * u, y0 * u));
  for (size_t k = 0; k + 1 < names.size(); k++) {
    const int x = x0 + 10 * int(k), y = y0 + 100 * int(k);
    const int bus = sch::line(0, y, {{x, x + 40, 1}});
    sed_obj(bus)->first = sch::bustap(names[k + 1].c_str(), x + 10, 0, tap);
    sch::node(bus);
    out.leafline = sch::line(1, x + 10, {{y + 5, y + 100}});
    sch::node(out.leafline);
    if (k + 2 == names.size() && !leaf.empty())
      sch::node(sch::named(leaf.c_str(), lab, (x + 10) * u, (y + 100) * u));
  }
  return out;
}

// The net item of the line object's first segment, -1 when it has none.
inline int lineitem(int line) {
  for (SedNode *n = sed_fig.head; n; n = n->next)
    if (n->object == line) {
      int *nets = sed_nodenets(n);
      return nets && n->netcount > 0 ? nets[n->netcount - 1] : -1;
    }
  return -1;
}

}  // namespace dgrtest
