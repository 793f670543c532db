// The cap_ queries by name: the part's plan from the part list, the block settings of the loaded
// plan, the plan of a block name from the logical netlists, and a placed symbol's attribute.
#include <cstring>

#include "ddb.h"
#include "ddb_guard.h"
#include "sed_attr.h"
#include "sed_elem.h"
#include "sed_names.h"
#include "sed_partlist.h"
#include "sed_table.h"
#include "sed_types.h"
#include "ulsch.h"

namespace {

constexpr int kLogNetClass = 901;
constexpr int kLogNetFormat = 3;  // format word of a logical netlist
constexpr int kBlockRecord = 4;   // record kind of the block header
constexpr int kTopBlock = 1;      // block mode of a top block

// cap_partplan (string design file, string part): the plan of the part's part list entry.
int h_partplan(UliProgram *p, UliCell *res) {
  const char *file = uli_astr(p, 1), *part = uli_astr(p, 2);
  char plan[SED_TEXTLEN + 1] = "";
  if (file[0] && part[0]) {
    DdbFileGuard f;
    f.h = ddb_open(file, 0);
    if (f.h >= 0 && sed_readpartplan(f.h, part, plan) != 1) plan[0] = 0;
  }
  return uli_resstr(res, plan);
}

int h_blocktopflag(UliProgram *, UliCell *res) { return uli_resint(res, sed_elem.hdr.blockkind); }

int h_blockname(UliProgram *, UliCell *res) { return uli_resstr(res, sed_elem.hdr.blockname); }

// cap_findblockname (string design file, string block name).
int h_findblockname(UliProgram *p, UliCell *res) {
  char plan[SED_NAMELEN + 1];
  ulsch_findblockname(uli_astr(p, 1), uli_astr(p, 2), plan);
  return uli_resstr(res, plan);
}

// cap_getpartattrib (string part, string attribute, string & value): 0; -1 not a plan; -2 an
// argument missing or empty; -3 no placed symbol of that name; -4 no such attribute.
int h_getpartattrib(UliProgram *p, UliCell *res) {
  if (sed_elem.cls != SED_CLASS_PLAN) return uli_resint(res, -1);
  const char *part, *attr;
  if (!uli_argstr(p, 1, &part) || !uli_argstr(p, 2, &attr) || !uli_has(p, 3) || !part[0] ||
      !attr[0])
    return uli_resint(res, -2);
  SedNode *node = nullptr;
  if (sed_findsymbol(part, &node) != 1 || !node) return uli_resint(res, -3);
  const char *value = nullptr;
  if (sed_getattr(node->object, attr, &value) != 0 || !value) return uli_resint(res, -4);
  return uli_refstr(p, 3, value) == -2 ? -1 : 0;
}

// cap_getglobnetref (string net): the global net the plan's net reference table gives for the
// net: a plain net or a bus answers its own entry's name, a bus signal the bus in front of its
// run; empty when the name is empty or not in the table.
int h_getglobnetref(UliProgram *p, UliCell *res) {
  const char *net = uli_astr(p, 1);
  int k = net[0] ? sed_findnetref(net) : -1;
  const SedNetRef *e = sed_netref(k);
  while (e && e->kind == SED_NETREF_SIGNAL) e = sed_netref(--k);
  return uli_resstr(res, e ? e->name : "");
}

}  // namespace

void ulsch_findblockname(const char *file, const char *block, char *out) {
  out[0] = 0;
  if (!file[0]) return;
  DdbFileGuard f;
  f.h = ddb_open(file, 0);
  if (f.h < 0) return;
  for (int rc = ddb_elemfirst(f.h, kLogNetClass); rc == 0; rc = ddb_elemnext(f.h)) {
    f.elem = true;
    int format = 0, kind = 0;
    if (ddb_readint(f.h, &format) != 0 || format != kLogNetFormat) return;
    if (ddb_readint(f.h, &kind) == 0 && kind == kBlockRecord) {
      char name[SED_NAMELEN + 1];
      int mode = 0;
      if (ddb_readstr(f.h, name, SED_NAMELEN) == 0 && ddb_readint(f.h, &mode) == 0 &&
          mode != kTopBlock && std::strcmp(name, block) == 0) {
        const char *plan = ddb_elemname(f.h);
        std::strncpy(out, plan ? plan : "", SED_NAMELEN);
        out[SED_NAMELEN] = 0;
        return;
      }
    }
    ddb_elemclose(f.h);
    f.elem = false;
  }
}

const UliFuncDef ulsch_capfuncs[] = {
    {"cap_partplan", h_partplan},           {"cap_blocktopflag", h_blocktopflag},
    {"cap_blockname", h_blockname},         {"cap_findblockname", h_findblockname},
    {"cap_getpartattrib", h_getpartattrib}, {"cap_getglobnetref", h_getglobnetref},
};
const int ulsch_ncapfuncs = static_cast<int>(sizeof ulsch_capfuncs / sizeof ulsch_capfuncs[0]);
