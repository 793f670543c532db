// Fuzz target of the element stream reader: the input's first byte chooses the class (100 to
// 103, 150), the second the read flags (bit 0 merge, bit 1 library macro); the rest decodes into
// tokens (ldm_tokens.h) that are written as one element and read record by record, creating a
// node per item as the loader does, then written back.
#include <unistd.h>

#include <cstdint>
#include <string>

#include "fuzz_tmp.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_stream.h"
#include "ldm_table.h"
#include "ldm_tokens.h"
#include "rul_rules.h"

static void readall(DdbHandle h, int cls, int flags) {
  int merge = flags & 1, macro = (flags >> 1) & 1;
  if (cls != 150) {
    double v = 0;
    for (int k = 0; k < 6; k++)
      if (ddb_readdbl(h, &v) != 0) return;
  }
  LdmNode *last = ldm_tab.livetail;
  ldm_setruleowner(macro ? LDM_ROBJ_ENTRY : LDM_ROBJ_PLAN, 0, nullptr);
  for (;;) {
    int r = cls == 150 ? ldm_rdtrace(merge, h, 10, 20) : ldm_rdrecord(merge, h, 10, 20, macro);
    if (r < 0 && r != LDM_RD_NOENTRY) return;
    if (r >= 0) {
      LdmNode *n = ldm_newnode(merge ? ldm_entrynode(r) : last, r);
      if (!n) return;
      last = n;
      ldm_setruleowner(LDM_ROBJ_ITEM, 0, n);
    } else {
      ldm_setruleowner(-1, 0, nullptr);
    }
  }
}

static void writeall(DdbHandle h, int cls) {
  if (ddb_elemcreate(h, cls, "out", 1) != 0) return;
  ldm_resetrefidx();
  ldm_wrrecord(-1, h, 0, -1, 1);
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    ldm_wrrecord(n->POOL, h, n->flags & 1, n->RULEOBJID);
    ldm_wrtrace(h, 0, n->RULEOBJID, n->POOL);
  }
  ldm_wrrecord(-2, h, 0, -1);
  ddb_writeint(h, 0);
  ddb_elemclose(h);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const int classes[] = {100, 101, 102, 103, 150};
  if (size < 2) return 0;
  int cls = classes[data[0] % 5], flags = data[1];
  ldmtok::Toks toks = ldmtok::decode(data + 2, size - 2);
  static std::string file = vux_fuzztmp("ldm_stream_fuzz_" + std::to_string(getpid()) + ".ddb");
  unlink(file.c_str());
  DdbHandle h = ddb_open(file.c_str(), 1);
  if (h < 0) return 0;
  rul_init();
  ldm_resetdata();
  ldm_elem.cls = cls == 150 ? 100 : cls;
  ldm_undoinit();
  ldm_setpointcheckoff(flags & 4);
  ldm_setoutlinelayer(flags & 8 ? 1024 + 2 : -0x4000);
  if (ldmtok::writeelem(h, cls, "fz", toks) == 0 && ddb_elemopen(h, cls, "fz") == 0) {
    readall(h, cls, flags);
    ddb_elemclose(h);
    ldm_applyruleattrs(nullptr);
    ldm_undotrim();
    writeall(h, cls == 150 ? 100 : cls);
  }
  ddb_close(h);
  unlink(file.c_str());
  ldm_reset();
  rul_reset();
  return 0;
}
