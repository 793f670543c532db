// tabulo: the layout netlist in memory, read with the converters' netlist reader.
#include <algorithm>
#include <new>

#include "netconv.h"
#include "tbg_int.h"

// Copies a netlist from the design database into tbg_model, then derives the counts and indexes
// the list run looks up. The derived tables hold positions and one pin pointer into the parts, so
// tbg_buildmodel must run after the last net and part is added.
TbgModel tbg_model;

namespace {

TbgPart makepart(const NcvPart &p) {
  TbgPart part;
  part.name = p.name;
  part.macro = p.macro;
  for (const NcvPin &q : p.pins) {
    part.pins.push_back(TbgPin{q.name, q.net, q.width});
    if (q.net < 0) part.freepins++;
  }
  // The macro name replaces any stored "$plname", so the part carries that attribute exactly once.
  for (const NcvAttr &a : p.attrs)
    if (a.name != "$plname") part.attrs.push_back(TbgAttr{a.name, a.value});
  part.attrs.push_back(TbgAttr{"$plname", p.macro});
  // The attribute lookup of the run is a binary search and needs this order.
  std::sort(part.attrs.begin(), part.attrs.end(),
            [](const TbgAttr &a, const TbgAttr &b) { return a.name < b.name; });
  return part;
}

}  // namespace

void tbg_buildmodel() {
  TbgModel &m = tbg_model;
  m.netbynumber.clear();
  m.valuebykey.clear();
  m.values.clear();
  m.pinsbynet.clear();
  m.lastpin = nullptr;
  m.emptynet = TbgNet{};
  for (size_t i = 0; i < m.nets.size(); i++) {
    m.nets[i].pincount = 0;
    m.netbynumber.emplace(m.nets[i].number, i);  // the first net of a number wins
  }
  for (size_t p = 0; p < m.parts.size(); p++) {
    const TbgPart &part = m.parts[p];
    for (size_t k = 0; k < part.pins.size(); k++) {
      const TbgPin &pin = part.pins[k];
      m.pinsbynet[pin.net].emplace_back(p, k);
      m.lastpin = &pin;
      if (pin.net < 0) continue;
      auto it = m.netbynumber.find(pin.net);
      // With nets 5 and 7, a pin on 9 counts for the empty net; a pin on -1 was skipped above and
      // shows only in freepins.
      if (it != m.netbynumber.end())
        m.nets[it->second].pincount++;
      else
        m.emptynet.pincount++;
    }
    for (const TbgAttr &a : part.attrs) {
      auto key = std::make_pair(a.name, a.value);
      auto it = m.valuebykey.find(key);
      // Two parts with the same name and value share one entry with count 2.
      if (it == m.valuebykey.end()) {
        m.valuebykey.emplace(key, m.values.size());
        m.values.push_back(TbgAttrValue{a.name, a.value, 1});
      } else {
        m.values[it->second].count++;
      }
    }
  }
}

int tbg_readnetlist(const char *design, const char *job) {
  DdbHandle h = ddb_open(design, 0);
  if (h < 0) return -1;
  NcvNetlist nl;
  int rc;
  try {
    rc = ncv_readnetlist(h, job, &nl);
    if (rc == 0) {
      tbg_model = TbgModel{};
      for (const NcvNet &n : nl.nets)
        tbg_model.nets.push_back(TbgNet{n.mindist, n.number, n.priority, 0, n.name});
      for (const NcvPart &p : nl.parts) tbg_model.parts.push_back(makepart(p));
      tbg_buildmodel();
    }
  } catch (const std::bad_alloc &) {
    ddb_seterror(DDB_ERR_NOMEM);
    rc = -1;
  }
  // Closing may overwrite ddb_error, so the read's error is kept; a close failure counts only
  // after a good read.
  DdbError keep = ddb_error;
  if (ddb_close(h) != 0 && rc == 0) return -1;
  ddb_error = keep;
  return rc;
}
