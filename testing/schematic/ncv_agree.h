// Test support: a layout netlist element read by vux_netconv's reader and by the layout model's
// reader (ldm_readnetlist), each turned into the same sorted text (nets by name: name, number,
// priority, minimum distance; parts by name: name, macro, pins by name with net and width), so
// that a test compares the two readers. Tests that include it link vux_layout.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "ldm_net.h"
#include "ldm_table.h"
#include "ldm_types.h"
#include "netconv.h"

namespace ncvtest {

// A netlist as sorted text: nets by name, parts by name, pins by name.
inline std::string nettext(std::vector<NcvNet> nets, std::vector<NcvPart> parts) {
  auto byname = [](const auto &a, const auto &b) { return a.name < b.name; };
  std::stable_sort(nets.begin(), nets.end(), byname);
  std::stable_sort(parts.begin(), parts.end(), byname);
  std::string s;
  char buf[200];
  for (const NcvNet &n : nets) {
    std::snprintf(buf, sizeof buf, "net %s %d %d %.4f\n", n.name.c_str(), n.number, n.priority,
                  n.mindist);
    s += buf;
  }
  for (NcvPart &p : parts) {
    s += "part " + p.name + " " + p.macro + "\n";
    std::stable_sort(p.pins.begin(), p.pins.end(), byname);
    for (const NcvPin &pin : p.pins) {
      std::snprintf(buf, sizeof buf, "  %s %d %.4f\n", pin.name.c_str(), pin.net, pin.width);
      s += buf;
    }
  }
  return s;
}

// bynetconv: the element (200, name) of file read by ncv_readnetlist, as nettext.
inline std::string bynetconv(const std::string &file, const char *name) {
  DdbHandle h = ddb_open(file.c_str(), 0);
  NcvNetlist nl;
  EXPECT_EQ(ncv_readnetlist(h, name, &nl), 0);
  ddb_close(h);
  return nettext(nl.nets, nl.parts);
}

// bylayout: the same element read by the layout model's reader, as nettext.
inline std::string bylayout(const std::string &file, const char *name) {
  ldm_resetdata();
  DdbHandle h = ddb_open(file.c_str(), 0);
  EXPECT_EQ(ddb_elemopen(h, DDB_CLASS_PHYSNETLIST, name), 0);
  EXPECT_EQ(ldm_readnetlist(h), 0);
  ddb_elemclose(h);
  ddb_close(h);
  std::vector<NcvNet> nets;
  std::vector<NcvPart> parts;
  for (int i = 0; i < ldm_net.nnets; i++) {
    const LdmNet &n = ldm_net.nets[i];
    nets.push_back({n.NAME, n.NUMBER, n.PRIOR, n.RDIST, 0, {}, {}});
  }
  for (int i = 0; i < ldm_net.nparts; i++) {
    const LdmPart &p = ldm_net.parts[i];
    NcvPart part;
    part.name = p.NAME;
    part.macro = static_cast<const LdmMacro *>(ldm_entry(p.MACRO)->data)->NAME;
    for (int j = 0; j < p.PINN; j++) {
      NcvPin pin;
      pin.name = p.pins[j].NAME;
      pin.net = p.pins[j].TREE;
      pin.width = p.pins[j].RWIDTH;
      part.pins.push_back(pin);
    }
    parts.push_back(std::move(part));
  }
  ldm_resetdata();
  return nettext(nets, parts);
}

}  // namespace ncvtest
