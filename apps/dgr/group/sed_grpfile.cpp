// Group files, the group clipboard and the macro change of the group (commands 706 to 708, 9042
// to 9044).
#include <cmath>
#include <cstdio>
#include <cstring>

#include "ddb.h"
#include "ddb_copy.h"
#include "ldm_elem.h"
#include "ldm_rule.h"
#include "led_load.h"
#include "led_msg.h"
#include "led_stamp.h"
#include "led_state.h"
#include "sed_abort.h"
#include "sed_askpop.h"
#include "sed_attrchg.h"
#include "sed_cmd.h"
#include "sed_con.h"
#include "sed_draw.h"
#include "sed_edit.h"
#include "sed_elem.h"
#include "sed_elemio.h"
#include "sed_extent.h"
#include "sed_fileint.h"
#include "sed_group.h"
#include "sed_input.h"
#include "sed_jump.h"
#include "sed_junction.h"
#include "sed_msg.h"
#include "sed_route.h"
#include "sed_shell.h"
#include "sed_st.h"
#include "sed_state.h"
#include "sed_table.h"
#include "sed_undoring.h"
#include "sed_viewcmd.h"
#include "utl_clip.h"
#include "utl_text.h"
#include "vis_dberr.h"
#include "vis_filedlg.h"
#include "vis_init.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_open.h"
#include "vis_pointer.h"
#include "vis_prompt.h"
#include "vis_seldlg.h"
#include "vis_textnames.h"

namespace {

constexpr int kEventGroupLoad = 0x400d;  // "_grpl"
constexpr int kCmdEvent = 101;           // current command id while "_grpl" runs
constexpr int kAskExisting = 1;          // vis_askddbfile: the file must exist
constexpr int kAskTarget = 4;            // vis_askddbfile: "!Zieldateiname ? "
constexpr int kClassPartList = 850;

// No loaded element: the refusal shown, false.
bool loaded() {
  if (sed_elem.cls >= 0) return true;
  sed_syncdisplay();
  led_msgbadlevel();
  return false;
}

// v rounded to the nearest multiple of the grid step (a step of at most 1e-20 keeps v).
double ongrid(double v, double step) {
  return step > 1e-20 ? std::floor(v / step + 0.5) * step : v;
}

// The origin of a clipboard group: the element origin for commands of the main loop's menu input
// and with follow-ups suppressed, else the pointer on the input grid.
void cliporigin(double *x, double *y) {
  const SedEditorState &s = sed_st();
  if (s.cmdrunning || s.suppress) {
    *x = sed_elem.hdr.ox, *y = sed_elem.hdr.oy;
    return;
  }
  *x = vis_pointer.x, *y = vis_pointer.y;
  if (s.gridfree) return;
  *x = ongrid(*x, led_st().gridx);
  *y = ongrid(*y, led_st().gridy);
}

// A failure after the group load began: the command taken back, then the database error shown.
int loadfailed() {
  const DdbError err = ddb_error;
  sed_abortcmd();
  ddb_error = err;
  vis_ddberrmsg();
  return -1;
}

// fn(dst, src) on design file src opened for reading and dst for writing; both closed on every
// path. 0, or -1 with the first database error.
template <class F>
int withfiles(const char *dstfile, const char *srcfile, F fn) {
  const DdbHandle src = ddb_open(srcfile, 0);
  if (src < 0) return -1;
  const DdbHandle dst = ddb_open(dstfile, 1);
  if (dst < 0) {
    const DdbError err = ddb_error;
    ddb_close(src);
    ddb_error = err;
    return -1;
  }
  const int rc = fn(dst, src);
  const DdbError err = ddb_error;
  const int c1 = ddb_close(dst), c2 = ddb_close(src);
  if (rc != 0) {
    ddb_error = err;
    return -1;
  }
  return c1 != 0 || c2 != 0 ? -1 : 0;
}

// Load step 10: what the group element of file refers to copied into the design file; on a plan
// also the logical definition (class 900) of every loaded named placement's macro that the
// design file lacks and the source holds. 0, or -1 with ddb_error.
int bringrefs(const char *file, int cls, const char *name) {
  return withfiles(sed_elem.file, file, [&](DdbHandle dst, DdbHandle src) {
    if (ddb_copyrefs(dst, src, cls, name, 0) != 0) return -1;
    for (SedNode *n = sed_fig.head; cls == SED_CLASS_PLAN && n; n = n->next) {
      if (!(n->flags & SED_NODE_GROUP) || !sed_objrec(n->object, SED_OBJ_NAMEDPLACE)) continue;
      const auto *m = static_cast<SedMacro *>(sed_objrec(sed_objmacro(n->object), SED_OBJ_MACRO));
      if (!m) continue;
      if (ddb_elemopen(dst, DDB_CLASS_LOGICLIB, m->name) == 0) {
        ddb_elemclose(dst);
        continue;
      }
      if (ddb_elemcopy(dst, src, DDB_CLASS_LOGICLIB, m->name, 0) != 0 &&
          ddb_error.code != DDB_ERR_NOTFOUND)
        return -1;
    }
    return 0;
  });
}

// Save step 5: what the saved group element refers to copied from the design file into target.
// 0, or -1 with ddb_error.
int carryrefs(const char *target, int cls, const char *name) {
  return withfiles(target, sed_elem.file, [&](DdbHandle dst, DdbHandle src) {
    return ddb_copyrefsdst(dst, src, cls, name, 0);
  });
}

// The first marked placed symbol whose name has a part list entry in file, null for none.
const char *partconflict(const char *file) {
  for (SedNode *n = sed_fig.head; n; n = n->next) {
    if (!(n->flags & SED_NODE_GROUP)) continue;
    const auto *p = static_cast<SedNamedPlace *>(sed_objrec(n->object, SED_OBJ_NAMEDPLACE));
    const auto *m = static_cast<SedMacro *>(sed_objrec(sed_objmacro(n->object), SED_OBJ_MACRO));
    if (!p || !m || m->cls != SED_CLASS_SYMBOL) continue;
    if (ldm_elemexists(file, kClassPartList, p->name) == 1) return p->name;
  }
  return nullptr;
}

// The event program "_grpl", one nesting level lower and as command 101; its result.
int runloadevent() {
  LedState &st = led_st();
  SedShell &sh = sed_shell();
  const int ledcmd = st.cmdid, shcmd = sh.cmdid;
  st.cmdlevel--, sh.cmdlevel--;
  st.cmdid = sh.cmdid = kCmdEvent;
  const int r = sed_shellops().runevent(kEventGroupLoad);
  st.cmdlevel++, sh.cmdlevel++;
  st.cmdid = ledcmd, sh.cmdid = shcmd;
  return r;
}

bool anchoredskip(const SedNode *n) {
  return (n->flags & SED_NODE_GLUED) && !sed_st().editanchored;
}

// Macro change of one named placement: a new version on macro with the rules copied, the old node
// retired. 0, -1 lack of memory, -2 a rule failure (shown).
int changeplacement(SedNode *n, int macro) {
  SedNode *nn = sed_placeversion(n, macro);
  if (!nn) return -1;
  const int r = sed_copyrules(nn, n);
  if (r != 0) {
    sed_noderetire(nn);
    return r == -2 ? -1 : -2;
  }
  sed_erasenode(n);
  sed_noderetire(n);
  sed_drawnode(nn, 2);
  return 0;
}

// Macro change of the bus taps on the marked segments of a line: a new version of the line whose
// taps on marked segments link macro. 0 (also when no tap sits on a marked segment), -1 lack of
// memory, -2 a rule failure (shown).
int changetaps(SedNode *n, int macro) {
  const auto *l = static_cast<SedConLine *>(sed_objrec(n->object, SED_OBJ_CONLINE));
  bool any = false;
  for (int t = sed_obj(n->object)->first; t >= 0 && !any; t = sed_obj(t)->next) {
    const auto *tap = static_cast<SedBusTap *>(sed_objrec(t, SED_OBJ_BUSTAP));
    any = tap && tap->seg >= 0 && tap->seg < l->count &&
          (l->segs[tap->seg].flags & SED_SEG_GROUP) && sed_obj(t)->first != macro;
  }
  if (!any) return 0;
  SedNode *nn = sed_conlineversion(n);
  if (!nn) return -1;
  const auto *nl = static_cast<SedConLine *>(sed_objrec(nn->object, SED_OBJ_CONLINE));
  for (int t = sed_obj(nn->object)->first; t >= 0; t = sed_obj(t)->next) {
    const auto *tap = static_cast<SedBusTap *>(sed_objrec(t, SED_OBJ_BUSTAP));
    if (!tap || tap->seg < 0 || tap->seg >= nl->count ||
        !(nl->segs[tap->seg].flags & SED_SEG_GROUP))
      continue;
    SedObject *o = sed_obj(t);
    if (o->first == macro) continue;
    if (o->first >= 0 && sed_obj(o->first)->refcount > 0) sed_obj(o->first)->refcount--;
    o->first = macro;
    sed_obj(macro)->refcount++;
  }
  const int r = sed_copyrules(nn, n);
  if (r != 0) {
    sed_noderetire(nn);
    sed_objgc();
    return r == -2 ? -1 : -2;
  }
  sed_erasenode(n);
  sed_noderetire(n);
  sed_drawnode(nn, 2);
  return 0;
}

}  // namespace

int sed_grpload(int source) {
  if (!loaded() || sed_chkbasevariant() != 0) return -1;
  const int cls = sed_elem.cls;
  char file[SED_PATHMAX + 1] = "", name[SED_NAMEMAX + 1] = "";
  UtlClipSession clip;
  if (source == 1) {
    char path[UTL_CLIPPATHLEN + 1] = "";
    if (clip.begin(cls, 0, path) != 0) {
      clip.close();
      vis_errclipdata();
      return 0;
    }
    utl_copypath(file, path);
    utl_copyname(name, UTL_CLIPGROUP);
  } else {
    utl_copypath(file, sed_elem.file);
    if (vis_askddbfile(file, kAskExisting) != 0) return 0;
    vis_setpreviewcall(sed_macropreview, 0);
    if (vis_askelemname(name, file, cls) != 0 || !name[0]) return 0;
  }
  if (vis_open.redrawreq) sed_redraw();
  SedGroupPlace &g = sed_grpplace();
  g.refx = sed_elem.hdr.ox, g.refy = sed_elem.hdr.oy;
  if (source == 1) cliporigin(&g.refx, &g.refy);
  const bool plan = cls == SED_CLASS_PLAN;
  if (sed_placegroup("Position fuer die Gruppe setzen!", 0, plan ? 0 : 1, file, cls, name) != 0)
    return 0;
  sed_undocommit();
  sed_grpclear();
  const int read = sed_readelem(file, cls, name, g.namemode, sed_dpar(SED_DP_GROUPX),
                                sed_dpar(SED_DP_GROUPY), g.angle, g.mirror, SED_NODE_GROUP);
  if (read < 0 || read > 2) {
    ldm_restrulerr();
    return loadfailed();
  }
  led_grouptimestamp();
  int bad = 0;
  for (SedNode *n = sed_fig.head; n && !bad; n = n->next)
    if ((n->flags & SED_NODE_GROUP) && n->rule >= 0) bad = sed_renumberids(n) != 0;
  led_groupclearstamp();
  if (bad) return vis_errnomem(), -1;
  sed_grprenamed(g.namemode, 1);
  if (read == 0)
    vis_statmsgf("Gruppe '%s' aus Datei '%s' geladen.", name, file);
  else if (read == 1)
    sed_msgnofont();
  else
    sed_msgnoparts();
  // The design file must hold what the loaded members refer to; else nothing of them may stay.
  if (!sed_samefile(file, sed_elem.file) && bringrefs(file, cls, name) != 0) return loadfailed();
  clip.close();
  if (plan) sed_ipar(SED_IP_NETJOIN) = 1;
  if (sed_growboundary() != 0) return vis_errnomem(), -1;
  sed_undosavehdr();
  sed_redraw();
  sed_redrawmarked(SED_NODE_GROUP);
  sed_shell().savefile = file;
  sed_shell().savename = name;
  return runloadevent();
}

int sed_grpsave(int target) {
  if (!loaded()) return -1;
  const int cls = sed_elem.cls;
  sed_redrawmarked(SED_NODE_GROUP);
  bool any = false;
  for (SedNode *n = sed_fig.head; n && !any; n = n->next) any = n->flags & SED_NODE_GROUP;
  if (!any) {
    if (!sed_st().suppress) vis_msgbox(VIS_BOX_INFO, "Gruppe enthaelt keine Elemente!", nullptr);
    return 0;
  }
  char file[SED_PATHMAX + 1] = "", name[SED_NAMEMAX + 1] = "";
  double ox = sed_elem.hdr.ox, oy = sed_elem.hdr.oy;
  UtlClipSession clip;
  if (target != 0) {
    cliporigin(&ox, &oy);
    char path[UTL_CLIPPATHLEN + 1] = "";
    if (clip.begin(cls, 1, path) != 0) {
      clip.close();
      vis_errclipboard();
      return 0;
    }
    utl_copypath(file, path);
    utl_copyname(name, UTL_CLIPGROUP);
  } else {
    vis_prompt("Nullpunkt fuer die Gruppenspeicherung setzen!");
    if (sed_getpoint(SED_RB_NONE9, ox, oy, ox, oy) != 0) return 0;
    ox = vis_pointer.x, oy = vis_pointer.y;
    utl_copypath(file, sed_elem.file);
    if (vis_askddbfile(file, kAskTarget) != 0) return 0;
    vis_setpreviewcall(sed_macropreview, 0);
    if (vis_askelemname(name, file, cls) != 0 || !name[0]) return 0;
    if (cls == SED_CLASS_PLAN && !sed_samefile(file, sed_elem.file)) {
      if (const char *sym = partconflict(file);
          sym && vis_msgboxverifyf("Namens-/Attributkonflikte mit '%s' (z.B. '%s'). Ersetzen ?", "",
                                   file, sym) != 1)
        return 0;
    }
    const int there = ldm_elemexists(file, cls, name);
    if (there < 0) return vis_ddberrmsg(), -1;
    if (there == 1) {
      if (vis_msgboxverifyf("Gruppe '%s' in Datei '%s' ersetzen ?", "", name, file) != 1) return 0;
      // The old element (a plan with its logical netlist) into the backup file; a failure of the
      // backup is passed over.
      const DdbHandle src = ddb_open(file, 0);
      if (src >= 0) {
        led_backupelem(src, cls, file, name);
        ddb_close(src);
      }
    }
  }
  if (sed_writeelem(file, name, 1, ox, oy) != 0 ||
      (!sed_samefile(file, sed_elem.file) && carryrefs(file, cls, name) != 0)) {
    clip.close();
    vis_ddberrmsg();
    return -1;
  }
  clip.close();
  // A group saved over the loaded element itself replaced the saved element.
  if (sed_samefile(file, sed_elem.file) && std::strcmp(name, sed_elem.name) == 0)
    sed_elem.modified = 1;
  vis_statmsgf("Gruppe '%s' in Datei '%s' gespeichert.", name, file);
  if (target == 2) return sed_grpdelcmd();
  return 0;
}

int sed_grpmacro() {
  if (!loaded()) return -1;
  int cls = SED_CLASS_MARKER, bustap = 0;
  if (sed_elem.cls == SED_CLASS_PLAN) {
    if (sed_chkbasevariant() != 0) return -1;
    if (sed_askmacroclass(&cls, &bustap) != 0) return 0;
  } else if (sed_elem.cls != SED_CLASS_SYMBOL && sed_elem.cls != SED_CLASS_LABEL) {
    sed_syncdisplay();
    led_msgbadlevel();
    return -1;
  }
  sed_redrawmarked(SED_NODE_GROUP);
  sed_undocommit();
  char part[VIS_LIBPARTLEN + 1] = "", lib[VIS_LIBFILELEN + 1] = "";
  vis_setpreviewcall(sed_macropreview, 0);
  if (vis_asklibparttext(part, lib, cls, sed_st().libdir, sed_st().libfile,
                         sed_spar(SED_SP_LASTMACRO).c_str(), 0, nullptr) != 0)
    return 0;
  if (vis_open.redrawreq) sed_redraw();
  char macname[SED_NAMEMAX + 1];
  utl_copyname(macname, part);
  int fromlib = 0;
  const int macro = sed_macroload(cls, macname, &fromlib);
  if (macro < 0) return -1;
  sed_spar(SED_SP_LASTMACRO) = macname;
  sed_obj(macro)->refcount++;  // held while the versions are made
  int rc = 0;
  SedNode *next = nullptr;
  for (SedNode *n = sed_fig.head; n && rc == 0; n = next) {
    next = n->next;
    if (!(n->flags & SED_NODE_GROUP) || anchoredskip(n)) continue;
    if (const auto *p = static_cast<SedNamedPlace *>(sed_objrec(n->object, SED_OBJ_NAMEDPLACE))) {
      const auto *m = static_cast<SedMacro *>(sed_objrec(sed_objmacro(n->object), SED_OBJ_MACRO));
      if (!m || sed_objmacro(n->object) == macro) continue;
      const bool label = m->cls == SED_CLASS_LABEL;
      if (m->cls != cls || (label && std::strcmp(p->name, m->name) == 0)) continue;
      rc = changeplacement(n, macro);
    } else if (bustap && sed_objrec(n->object, SED_OBJ_CONLINE)) {
      rc = changetaps(n, macro);
    }
  }
  sed_obj(macro)->refcount--;
  if (rc == -1) return vis_errnomem(), -1;
  if (rc != 0) return -1;
  if (fromlib && sed_macrocopy(cls, macname) != 0) {
    sed_abortcmd();
    return -1;
  }
  if (sed_growboundary() != 0) return vis_errnomem(), -1;
  sed_undosavehdr();
  sed_redraw();
  return 0;
}
