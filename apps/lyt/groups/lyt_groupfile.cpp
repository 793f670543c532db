// Group files and the group clipboard (commands 706, 707, 9042, 9043 and the group paste).
#include "lyt_groupfile.h"

#include <cassert>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ddb.h"
#include "ddb_copy.h"
#include "ldm_box.h"
#include "ldm_elem.h"
#include "ldm_net.h"
#include "ldm_netchange.h"
#include "ldm_rule.h"
#include "ldm_table.h"
#include "led_choose.h"
#include "led_color.h"
#include "led_input.h"
#include "led_load.h"
#include "led_msg.h"
#include "led_preview.h"
#include "led_rubber.h"
#include "led_state.h"
#include "led_undo.h"
#include "led_view.h"
#include "lyt_cmd.h"
#include "lyt_ddbfile.h"
#include "lyt_groupedit.h"
#include "lyt_groupsel.h"
#include "lyt_groupxf.h"
#include "ull.h"
#include "utl_clip.h"
#include "vis_dberr.h"
#include "vis_filedlg.h"
#include "vis_init.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_pointer.h"
#include "vis_prompt.h"
#include "vis_seldlg.h"
#include "vis_view.h"

namespace {

struct MsgSlot {
  const char *key;
  const char *text;
};
const MsgSlot kMsgs[LYT_GF_COUNT] = {
    {"GFLEMPTY", "Gruppe enthaelt keine Elemente!"},
    {"GFLORIGIN", "Nullpunkt fuer die Gruppenspeicherung setzen!"},
    {"GFLASKREPL", "Gruppe '%s' in Datei '%s' ersetzen ?"},
    {"GFLSAVED", "Gruppe '%s' in Datei '%s' gespeichert."},
    {"GFLPOSITION", "Position fuer die Gruppe setzen!"},
    {"GFLLOADED", "Gruppe '%s' aus Datei '%s' geladen."},
};

constexpr int kCmdLoad = 706, kCmdSave = 707, kCmdCut = 9042, kCmdCopy = 9043;
constexpr int kCmdEvent = 101;    // current command id while the event program runs
constexpr int kParMoveDisp = 32;  // moving display: 0 off, 1 group display layer only, 2, 3 on
constexpr int kAskTarget = 4;     // vis_askddbfile: the target file prompt
constexpr int kAskExisting = 1;   // vis_askddbfile: the file must exist
constexpr int kClassLayout = DDB_CLASS_LAYOUTPLAN;
constexpr int kClassTraces = 150, kClassDrcPar = 160, kClassNetlist = 200;

// Bounded copy of text into a buffer of n bytes.
void copyto(char *dst, size_t n, const char *text) {
  std::snprintf(dst, n, "%s", text ? text : "");
}

bool samefile(const char *a, const char *b) { return std::strcmp(a, b) == 0; }

// The origin of a clipboard group: the element origin for commands of the command loop and in
// quiet mode, else the pointer position snapped to the input grid.
void cliporigin(double *x, double *y) {
  if (lyt_loop().mainmenucmd || led_st().ul22) {
    *x = ldm_elem.state.MNX;
    *y = ldm_elem.state.MNY;
    return;
  }
  vis_getinput();
  *x = vis_snapx(vis_pointer.x);
  *y = vis_snapy(vis_pointer.y);
}

// The element that a replacing save overwrites goes into the target's backup file with its
// companions (for layouts also its netlist); a file or backup that cannot be opened skips it.
void backupold(const char *file, int cls, const char *name) {
  LytDdbFile src(ddb_open(file, 0));
  if (!src.ok()) return;
  led_backupelem(src.get(), cls, file, name);
  if (cls != kClassLayout) return;
  LytDdbFile bak(ddb_open(led_backupname(file, 0).c_str(), 1));
  if (bak.ok()) ddb_elemcopy(bak.get(), src.get(), kClassNetlist, name, 1);
}

// The elements that element (cls, name) of dst (for layouts also its traces) refers to, copied
// from the open file src into dst unless dst holds them. 0, or -1 with ddb_error.
int copyrefsinto(DdbHandle dst, DdbHandle src, int cls, const char *name, bool fromdst) {
  auto copy = fromdst ? ddb_copyrefsdst : ddb_copyrefs;
  if (copy(dst, src, cls, name, 0) != 0) return -1;
  if (cls != kClassLayout) return 0;
  return copy(dst, src, kClassTraces, name, 0);
}

// Save step 5: the references of the saved group copied from the current design file into the
// target file. 0, or -1 with ddb_error.
int carryrefs(const char *target, int cls, const char *name) {
  LytDdbFile src(ddb_open(led_st().file.c_str(), 0));
  if (!src.ok()) return -1;
  LytDdbFile dst(ddb_open(target, 1));
  if (!dst.ok()) return -1;
  return copyrefsinto(dst.get(), src.get(), cls, name, true);
}

// Load step 8: the references of the group element of file copied into the current design file,
// for layouts also its design rule parameters (a missing one is no failure). 0, or -1 with
// ddb_error.
int bringrefs(const char *file, int cls, const char *name) {
  LytDdbFile src(ddb_open(file, 0));
  if (!src.ok()) return -1;
  LytDdbFile dst(ddb_open(led_st().file.c_str(), 1));
  if (!dst.ok()) return -1;
  if (copyrefsinto(dst.get(), src.get(), cls, name, false) != 0) return -1;
  if (cls != kClassLayout) return 0;
  if (ddb_elemcopy(dst.get(), src.get(), kClassDrcPar, name, 1) != 0 &&
      ddb_error.code != DDB_ERR_NOTFOUND)
    return -1;
  return 0;
}

// The part name of a named part placement, null for other items.
const char *partname(const LdmNode *n) {
  const LdmEntry *e = ldm_entry(n->POOL);
  if (!e || e->TYP != LDM_ITEM_NREF || !e->data) return nullptr;
  const char *name = static_cast<const LdmRef *>(e->data)->NAME;
  return name[0] && std::strcmp(name, "#") != 0 ? name : nullptr;
}

// Load step 11, packages: a loaded part whose netlist part has another package that lists the
// loaded one as alternative moves the netlist part to the loaded package (counts, pins bound
// again, package change record). 0, or -1 for lack of memory.
int takepackage(LdmNode *n) {
  const char *name = partname(n);
  if (!name) return 0;
  const int pi = ldm_findpart(name);
  const int def = ldm_ownerpart(n->POOL);
  LdmEntry *de = ldm_entry(def);
  if (pi < 0 || !de || de->TYP != LDM_ITEM_MACRO || !de->data) return 0;
  LdmPart &p = ldm_net.parts[pi];
  const int old = p.MACRO;
  if (old == def) return 0;
  const std::string pkg = static_cast<const LdmMacro *>(de->data)->NAME;
  bool alternative = false;
  for (const std::string &a : led_altpackages(pi)) alternative = alternative || a == pkg;
  if (!alternative) return 0;
  if (LdmEntry *oe = ldm_entry(old)) oe->REFCNT--;
  de->REFCNT++;
  p.MACRO = p.bound = def;
  if (ldm_bindpartpins(pi) != 0) led_msgnopins();
  return led_addpkgrec(pi, old, def) != 0 ? -1 : 0;
}

// Load step 11 on the members: fresh identifiers, then the package changes. 0, or -1 for lack
// of memory.
int renewmembers() {
  std::vector<LdmNode *> members;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
    if (n->flags & LDM_NODE_GROUP) members.push_back(n);
  for (LdmNode *n : members)
    if (n->RULEOBJID >= 0 && led_groupnewids(n) != 0) return -1;
  for (LdmNode *n : members)
    if (takepackage(n) != 0) return -1;
  return 0;
}

// The event program "_grpl", one nesting level lower and as command 101.
void runloadevent() {
  LedState &st = led_st();
  const int saved = st.cmdid;
  st.cmdlevel--;
  st.cmdid = kCmdEvent;
  led_shellops().runulprog(1, LYT_EV_GRPL, nullptr);
  st.cmdlevel++;
  st.cmdid = saved;
}

// Load step 4: the group element as the display macro (its count raised), or -1 for none.
// -2 when the load must end (the message shown).
int displaymacro(const char *file, int cls, const char *name) {
  const int mode = *lyt_intparref(kParMoveDisp);
  if (mode == 0) {
    const int there = ldm_elemexists(file, cls, name);
    if (there == 1) return -1;
    if (there == 0) ddb_seterror(DDB_ERR_NOTFOUND, name, file);
    vis_ddberrmsg();
    return -2;
  }
  const int filter = mode == 1 ? ull_setup.grpdisplay : -1;
  const int entry = ldm_loadmacro(file, cls, name, filter < 0 ? -1 : filter);
  if (entry == -2) {
    led_msgnoparts();
    return -1;
  }
  if (entry < 0) {
    vis_ddberrmsg();
    return -2;
  }
  ldm_entry(entry)->REFCNT++;
  return entry;
}

void releasemacro(int entry) {
  if (LdmEntry *e = ldm_entry(entry)) e->REFCNT--;
  ldm_freeunused();
}

// Opens the undo step of the command anew.
void newstep() {
  LedState &st = led_st();
  st.modifiedsaved = ldm_getmodified();
  led_storependingname(ldm_tab.newlevel);
  led_undocommit();
}

}  // namespace

const char *lyt_gfmsg(int id) { return id >= 0 && id < LYT_GF_COUNT ? kMsgs[id].text : ""; }
const char *lyt_gfkey(int id) { return id >= 0 && id < LYT_GF_COUNT ? kMsgs[id].key : ""; }

int led_groupsave(int mode) {
  LedState &st = led_st();
  const int cls = st.elemclass;
  if (cls < 0) {
    led_msgbadlevel();
    return 0;
  }
  led_redrawhighl();
  if (lyt_groupcount() == 0) {
    if (!st.ul22) vis_msgbox(VIS_BOX_INFO, lyt_gfmsg(LYT_GF_EMPTY), nullptr);
    return 0;
  }
  char file[LYT_PATHMAX + 1] = "";
  char name[LYT_NAMEMAX + 1] = "";
  double ox = 0, oy = 0;
  UtlClipSession clip;
  if (mode != LYT_GSAVE_FILE) {
    cliporigin(&ox, &oy);
    char path[UTL_CLIPPATHLEN + 1] = "";
    if (clip.begin(cls, 1, path) != 0) {
      vis_errclipboard();
      return 0;
    }
    copyto(file, sizeof file, path);
    copyto(name, sizeof name, UTL_CLIPGROUP);
  } else {
    vis_prompt(lyt_gfmsg(LYT_GF_ORIGIN));
    const LdmState &m = ldm_elem.state;
    if (led_inputpoint(LED_RK_NONE, m.MNX, m.MNY, m.MNX, m.MNY) != 0) return 0;
    ox = vis_pointer.x;
    oy = vis_pointer.y;
    copyto(file, sizeof file, st.file.c_str());
    if (vis_askddbfile(file, kAskTarget) != 0) return 0;
    if (vis_askelemname(name, file, cls) != 0 || !name[0]) return 0;
    const int there = ldm_elemexists(file, cls, name);
    if (there < 0) {
      vis_ddberrmsg();
      return -1;
    }
    if (there == 1) {
      if (vis_msgboxverifyf(lyt_gfmsg(LYT_GF_ASKREPL), "", name, file) != 1) return 0;
      backupold(file, cls, name);
    }
  }
  if (ldm_saveelem(file, name, 1, ox, oy) != 0 ||
      (!samefile(file, st.file.c_str()) && carryrefs(file, cls, name) != 0)) {
    vis_ddberrmsg();
    return -1;
  }
  clip.close();
  char text[LYT_GFMSGMAX];
  std::snprintf(text, sizeof text, lyt_gfmsg(LYT_GF_SAVED), name, file);
  vis_statmsg(text);
  if (mode == LYT_GSAVE_CUT) led_groupdelete();
  return 0;
}

int led_groupload(int fromclip) {
  LedState &st = led_st();
  const int cls = st.elemclass;
  if (cls < 0) {
    led_msgbadlevel();
    return 0;
  }
  char file[LYT_PATHMAX + 1] = "";
  char name[LYT_NAMEMAX + 1] = "";
  UtlClipSession clip;
  if (fromclip) {
    char path[UTL_CLIPPATHLEN + 1] = "";
    if (clip.begin(cls, 0, path) != 0) {
      vis_errclipdata();
      return 0;
    }
    copyto(file, sizeof file, path);
    copyto(name, sizeof name, UTL_CLIPGROUP);
  } else {
    copyto(file, sizeof file, st.file.c_str());
    if (vis_askddbfile(file, kAskExisting) != 0) return 0;
    vis_setpreviewcall(led_previewcall, led_classslot(cls));
    if (vis_askelemname(name, file, cls) != 0 || !name[0]) return 0;
  }
  newstep();
  const int disp = displaymacro(file, cls, name);
  if (disp == -2) return -1;
  double rx = ldm_elem.state.MNX, ry = ldm_elem.state.MNY;
  if (fromclip) cliporigin(&rx, &ry);
  LedGroupXf &xf = led_groupxf();
  xf.cx = rx;
  xf.cy = ry;
  const int placed = led_grouprotate(disp, lyt_gfmsg(LYT_GF_POSITION), rx, ry);
  if (disp >= 0) releasemacro(disp);
  if (placed != 0) return 0;
  return led_groupmerge(file, name, fromclip);
}

int led_groupmerge(const char *file, const char *name, int fromclip) {
  assert(file && name);
  LedState &st = led_st();
  const int cls = st.elemclass;
  LedGroupXf &xf = led_groupxf();
  // 7. The merged items become the group.
  led_groupclearall();
  const int r = ldm_loadelem(file, cls, name, nullptr, 1, xf.tx, xf.ty);
  if (r < 0 || r > LDM_LOAD_NOPINS) {
    // A damaged element can fail after some of its items were merged: none of them may stay.
    ldm_restrulerr();
    vis_ddberrmsg();
    if (fromclip) utl_clipclose();
    led_abortedit();
    return -1;
  }
  if (r == 0) {
    char text[LYT_GFMSGMAX];
    std::snprintf(text, sizeof text, lyt_gfmsg(LYT_GF_LOADED), name, file);
    vis_statmsg(text);
  } else if (r == LDM_LOAD_NOFONT) {
    led_msgnofont();
  } else if (r == LDM_LOAD_NOMACROS) {
    led_msgnoparts();
  } else {
    led_msgnopins();
  }
  led_loadwarnings(0);
  // 8. The design file must hold what the merged items refer to; otherwise nothing may stay.
  if (!samefile(file, st.file.c_str()) && bringrefs(file, cls, name) != 0) {
    vis_ddberrmsg();
    if (fromclip) utl_clipclose();
    led_abortedit();
    return -1;
  }
  // 9.
  if (fromclip) utl_clipclose();
  // 10. Turned, mirrored or scaled about the insertion point.
  if (xf.angle != 0 || xf.mirror || xf.scale != 1) {
    xf.cx = xf.tx;
    xf.cy = xf.ty;
    xf.targetsel = 0;
    if (led_grouptransform(1, LDM_NODE_GROUP, nullptr) != 0) return -1;
  } else {
    led_setareafilter(nullptr, 0);
    if (ldm_planbox() != 0) {
      vis_errnomem();
      return -1;
    }
    ldm_undosavestate();
  }
  // 11. Fresh identifiers and package changes (layouts).
  if (cls == kClassLayout) {
    led_grouptimestamp();
    const int rc = renewmembers();
    led_groupclearstamp();
    if (rc != 0) {
      vis_errnomem();
      return -1;
    }
  }
  // 12.
  led_redraw();
  led_redrawhighl();
  st.savefile = file;
  st.savename = name;
  runloadevent();
  return 0;
}

void lyt_groupfilewire() {
  // 9044 calls 706's handler with arg1 1 (the group clipboard).
  lyt_sethandler(kCmdLoad, [](int, int fromclip, int) { return led_groupload(fromclip); });
  lyt_sethandler(kCmdSave, [](int, int, int) { return led_groupsave(LYT_GSAVE_FILE); });
  lyt_sethandler(kCmdCopy, [](int, int, int) { return led_groupsave(LYT_GSAVE_COPY); });
  lyt_sethandler(kCmdCut, [](int, int, int) { return led_groupsave(LYT_GSAVE_CUT); });
}
