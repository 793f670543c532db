// Back netlist of the loaded layout (command 908): nets from the used connectivity trees,
// parts and pins from the placed part references, written as a layout netlist element.
//
// Trees: ldm_net.ntrees connection groups 0 .. ntrees - 1; a connection point's level holds its
// tree. Group table entries: -1 unused, else the 0-based net number of the used group.
#include "lyt_backnet.h"

#include <cassert>
#include <cstdio>
#include <cstring>

#include "ddb.h"
#include "ldm_elem.h"
#include "ldm_net.h"
#include "ldm_scan.h"
#include "ldm_table.h"
#include "led_load.h"
#include "led_msg.h"
#include "led_state.h"
#include "lyt_cmd.h"
#include "utl_mem.h"
#include "vis_dberr.h"
#include "vis_filedlg.h"
#include "vis_names.h"
#include "vis_prompt.h"
#include "vis_seldlg.h"

namespace {

struct MsgSlot {
  const char *key;
  const char *text;
};
const MsgSlot kMsgs[LYT_BNL_COUNT] = {
    {"BNLSAVED", "%s '%s' in Datei '%s' gespeichert."},
};

constexpr int kCmdBacknet = 908;
constexpr int kClassLayout = 100;
constexpr int kClassPart = 101;
constexpr int kClassPadstack = 102;
constexpr int kAskTarget = 4;  // vis_askddbfile: the target file prompt
constexpr int kRecNet = 1, kRecPart = 2, kRecEnd = 0;

// State of one write, read by the scan callbacks (one write at a time; not reentrant).
struct WriteCtx {
  DdbHandle h = -1;
  int *groups = nullptr;  // per tree: -1 unused, else the net number
  int ntrees = 0;
  int failed = 0;  // a token write failed during a scan
};
WriteCtx g_ctx;

// The group of a connection point's level, or -1 when the level holds no valid tree.
int treeof(const int *level) {
  if (!level || *level < 0 || *level >= g_ctx.ntrees) return -1;
  return *level;
}

// 1 when the frame name is a reference name (named reference).
bool named(const char *refname) { return refname && refname[0]; }

// Scan step 2: every named padstack reference marks its group as used.
int markpin(LdmMacro *m, int, int, const char *refname, void *, int *level) {
  if (m->CLASS != kClassPadstack) return 2;
  if (named(refname)) {
    int t = treeof(level);
    if (t >= 0) g_ctx.groups[t] = 0;
  }
  return 0;  // the padstack's pads are no pins
}

// Scan step 4: every named padstack reference writes its pin record.
int writepin(LdmMacro *m, int, int, const char *refname, void *, int *level) {
  if (m->CLASS != kClassPadstack) return 2;
  if (!named(refname)) return 0;
  int t = treeof(level);
  int net = t >= 0 ? g_ctx.groups[t] : -1;
  if (ddb_writestr(g_ctx.h, refname, LDM_NAMELEN) != 0 || ddb_writeint(g_ctx.h, net) != 0 ||
      ddb_writeint(g_ctx.h, 0) != 0) {
    g_ctx.failed = 1;
    return 3;  // abort the scan
  }
  return 0;
}

// The part definition of a placed node with its number of named references: the macro entry's
// data, or null when the node is no named part reference of a class 101 definition that holds
// named references.
const LdmMacro *partdef(const LdmNode *n, int *pins) {
  const LdmEntry *e = ldm_entry(n->POOL);
  if (!e || e->TYP != LDM_ITEM_NREF || !e->data) return nullptr;
  if (!named(static_cast<const LdmRef *>(e->data)->NAME)) return nullptr;
  const LdmEntry *me = ldm_entry(ldm_ownerpart(n->POOL));
  if (!me || me->TYP != LDM_ITEM_MACRO || !me->data) return nullptr;
  const LdmMacro *m = static_cast<const LdmMacro *>(me->data);
  if (m->CLASS != kClassPart) return nullptr;
  int count = 0;
  int r = me->NXT;
  for (int steps = 0; steps <= ldm_entrycount(); steps++) {  // bounded against a cycle
    const LdmEntry *c = ldm_entry(r);
    if (!c) break;
    if (c->TYP == LDM_ITEM_NREF && c->data && named(static_cast<const LdmRef *>(c->data)->NAME))
      count++;
    r = c->NXT;
  }
  *pins = count;
  return count > 0 ? m : nullptr;
}

// Digits of the decimal form of n (n >= 0).
int digits(int n) {
  int d = 1;
  while (n >= 10) n /= 10, d++;
  return d;
}

// Steps 2 to 5 on the element being written. 0, or -1 with ddb_error.
int writebody(DdbHandle h, const char *name) {
  if (ddb_writeint(h, 3) != 0 || ddb_writeint(h, 6) != 0 || ddb_writeint(h, 2) != 0 ||
      ddb_writestr(h, name, LDM_NAMELEN) != 0)
    return -1;
  // 2. The used groups.
  for (int t = 0; t < g_ctx.ntrees; t++) g_ctx.groups[t] = -1;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    int pins = 0;
    if (!partdef(n, &pins)) continue;
    if (ldm_scanelem(n, 0, 0, 0, 0, 0, markpin, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr) != 0)
      return ddb_seterror(DDB_ERR_NOMEM);
  }
  // 3. Net numbers and net records.
  int used = 0;
  for (int t = 0; t < g_ctx.ntrees; t++)
    if (g_ctx.groups[t] == 0) g_ctx.groups[t] = used++;
  const int width = digits(used);
  for (int t = 0; t < g_ctx.ntrees; t++) {
    if (g_ctx.groups[t] < 0) continue;
    char net[LDM_NAMELEN + 1];
    if (std::snprintf(net, sizeof net, "@%0*d", width, g_ctx.groups[t] + 1) < 0) net[0] = '\0';
    if (ddb_writeint(h, kRecNet) != 0 || ddb_writestr(h, net, LDM_NAMELEN) != 0 ||
        ddb_writeint(h, g_ctx.groups[t]) != 0 || ddb_writeint(h, 0) != 0)
      return -1;
  }
  // 4. Part and pin records.
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    int pins = 0;
    const LdmMacro *m = partdef(n, &pins);
    if (!m) continue;
    const LdmRef *ref = static_cast<const LdmRef *>(ldm_entry(n->POOL)->data);
    if (ddb_writeint(h, kRecPart) != 0 || ddb_writestr(h, ref->NAME, LDM_NAMELEN) != 0 ||
        ddb_writestr(h, m->NAME, LDM_NAMELEN) != 0 || ddb_writeint(h, pins) != 0 ||
        ddb_writeint(h, 0) != 0)
      return -1;
    g_ctx.failed = 0;
    if (ldm_scanelem(n, 0, 0, 0, 0, 0, writepin, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr) != 0)
      return g_ctx.failed ? -1 : ddb_seterror(DDB_ERR_NOMEM);
  }
  // 5. End marker.
  return ddb_writeint(h, kRecEnd);
}

// 1 when element (cls, name) exists in the open file h (errors count as absent).
bool haselem(DdbHandle h, int cls, const char *name) {
  DdbError keep = ddb_error;
  bool found = ddb_elemopen(h, cls, name) == 0;
  if (found) ddb_elemclose(h);
  ddb_error = keep;
  return found;
}

}  // namespace

const char *lyt_bnlmsg(int id) { return id >= 0 && id < LYT_BNL_COUNT ? kMsgs[id].text : ""; }
const char *lyt_bnlkey(int id) { return id >= 0 && id < LYT_BNL_COUNT ? kMsgs[id].key : ""; }

int led_writebacknet(const char *file, const char *name) {
  assert(file && name);
  const int ntrees = ldm_net.ntrees > 0 ? ldm_net.ntrees : 0;
  int *groups = static_cast<int *>(utl_malloc(sizeof(int) * (ntrees > 0 ? ntrees : 1)));
  if (!groups) return ddb_seterror(DDB_ERR_NOMEM);
  DdbHandle h = ddb_open(file, 1);
  if (h < 0) {
    utl_free(groups);
    return -1;
  }
  // The netlist that is replaced goes with its assignment list into the backup file.
  if (haselem(h, DDB_CLASS_PHYSNETLIST, name)) led_backupelem(h, DDB_CLASS_PHYSNETLIST, file, name);
  g_ctx = WriteCtx{h, groups, ntrees, 0};
  int rc = -1;
  if (ldm_delconnelems(h) == 0 && ddb_elemcreate(h, DDB_CLASS_PHYSNETLIST, name, 1) == 0 &&
      writebody(h, name) == 0 && ddb_elemclose(h) == 0)
    rc = 0;
  g_ctx = WriteCtx{};
  utl_free(groups);
  if (rc != 0) {
    // Closing without completing the element discards it: the older netlist stays.
    DdbError keep = ddb_error;
    ddb_close(h);
    ddb_error = keep;
    return -1;
  }
  return ddb_close(h) == 0 ? 0 : -1;
}

int led_cmdbacknet() {
  const LedState &st = led_st();
  if (st.elemclass != kClassLayout) {
    led_msgbadlevel();
    return -1;
  }
  char f[LYT_PATHMAX + 1];
  std::snprintf(f, sizeof f, "%s", st.file.c_str());
  if (vis_askddbfile(f, kAskTarget) != 0) return 0;
  char n[LYT_NAMEMAX + 1] = "";
  if (vis_askelemname(n, f, kClassLayout) != 0 || !n[0]) return 0;
  if (led_writebacknet(f, n) != 0) {
    vis_ddberrmsg();
    return -1;
  }
  char text[LYT_BNLMSGMAX];
  std::snprintf(text, sizeof text, lyt_bnlmsg(LYT_BNL_SAVED), vis_classname(DDB_CLASS_PHYSNETLIST),
                n, f);
  vis_statmsg(text);
  return 0;
}

void lyt_backnetwire() {
  lyt_sethandler(kCmdBacknet, [](int, int, int) { return led_cmdbacknet(); });
}
