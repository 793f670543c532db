// The element load back end.
#include "sed_load.h"

#include <algorithm>
#include <cstring>

#include "ddb.h"
#include "ldm_elem.h"
#include "ldm_rule.h"
#include "led_load.h"
#include "led_state.h"
#include "led_zoom.h"
#include "sed_basehooks.h"
#include "sed_cmd.h"
#include "sed_colors.h"
#include "sed_elem.h"
#include "sed_elemio.h"
#include "sed_hilight.h"
#include "sed_libcfg.h"
#include "sed_lists.h"
#include "sed_msg.h"
#include "sed_netupd.h"
#include "sed_setup.h"
#include "sed_shell.h"
#include "sed_st.h"
#include "sed_state.h"
#include "sed_table.h"
#include "sed_undoring.h"
#include "utl_text.h"
#include "vis_dberr.h"
#include "vis_mbox.h"
#include "vis_menudisp.h"
#include "vis_msgline.h"
#include "vis_names.h"
#include "vis_prompt.h"

namespace {

// Set while a load runs, its "_load" program included: loads do not nest.
int g_loading = 0;
// Set while the printer loads a sheet: no backannotation question, allowed inside its command.
int g_printload = 0;

class LoadGuard {
 public:
  LoadGuard() { g_loading = 1; }
  ~LoadGuard() { g_loading = 0; }
  LoadGuard(const LoadGuard &) = delete;
  LoadGuard &operator=(const LoadGuard &) = delete;
};

// The editor's copies of the loaded element's class and names.
void takeelem() {
  SedEditorState &s = sed_st();
  utl_copypath(s.designfile, sed_elem.file);
  utl_copyname(s.elemname, sed_elem.name);
  sed_syncdisplay();
}

// Both command depths (the shell keeps them equal) moved by delta.
void movedepth(int delta) {
  sed_shell().cmdlevel += delta;
  led_st().cmdlevel += delta;
}

// The zoom to the whole element and the "_load" program with the file's SQL cache.
void runloadevent(const char *file) {
  int cmdid = sed_shell().cmdid, ledcmd = led_st().cmdid;
  sed_shell().cmdid = led_st().cmdid = 101;
  led_zoomall(sed_st().zoommode);
  movedepth(-1);
  const SedBaseHooks &h = sed_basehooks();
  if (h.sql) h.sql(file, "cache read on;");
  sed_shellops().runevent(SED_EV_LOAD);
  if (h.sql) h.sql(file, "cache off;");
  movedepth(1);
  vis_setmenuclass(sed_elem.cls);
  sed_shell().cmdid = cmdid;
  led_st().cmdid = ledcmd;
}

}  // namespace

int sed_loadelem(const char *file, int cls, const char *name) {
  if (cls < SED_CLASS_PLAN || cls > SED_CLASS_LABEL) return -2;
  if ((sed_shell().cmdlevel > 0 && !g_printload) || g_loading) return -1;
  LoadGuard guard;
  char f[SED_TEXTLEN + 1], n[SED_TEXTLEN + 1];
  utl_copypath(f, file ? file : "");
  vis_inputfname(f);
  utl_copyname(n, name ? name : "");
  vis_inputname(n);
  // An element or file that is not there changes nothing: the element on screen keeps its
  // names, class, settings, modified state and undo steps.
  if (ldm_elemexists(f, cls, n) != 1) {
    vis_ddberrmsg();
    return -1;
  }
  SedEditorState &s = sed_st();
  const SedBaseHooks &h = sed_basehooks();
  // A backannotation run and the read of the plan are one change of the design file.
  if (cls == SED_CLASS_PLAN && !g_printload && h.backanno && h.backanno(f, 2, nullptr) != 0)
    return -1;
  s.backupwritten = 0;
  sed_shell().readonly = 0;
  s.loadmsgmode = 0;
  s.loadmsg.clear();
  sed_resethlmask();
  char before[SED_TEXTLEN + 1];
  utl_copypath(before, sed_elem.file);
  sed_resetmacronames();
  int params = h.params ? sed_readclassparams(f, cls, n, h.params) : 0;
  DdbError paramerr = ddb_error;
  led_autosavereset();
  sed_reloadcolors();
  int rc = sed_readelem(f, cls, n, 0, 0, 0, 0, 0, 0);
  // The plan and its parameter sets read whole: only then is the backannotation's change kept.
  if (h.backannoend) h.backannoend(rc >= 0 && params == 0);
  takeelem();
  if (rc == 1) {
    sed_msgnofont();
  } else if (rc == 2) {
    sed_msgnoparts();
  } else if (rc != 0) {
    ldm_restrulerr();
    vis_ddberrmsg();
    return -1;
  }
  sed_msgbadpolys(0);
  sed_undoalloc();
  sed_netnamelistreset();
  sed_freenetpairs();
  if (std::strcmp(before, sed_elem.file) != 0) {
    s.hlmode = 0;
    sed_hlnetfree();
  } else if (sed_elem.cls == SED_CLASS_PLAN) {
    sed_hlrestore();
  } else {
    s.hlmode = 0;
  }
  runloadevent(sed_elem.file);
  // "_load" may have changed what the editor holds: read it afresh.
  takeelem();
  if (sed_netpaircollect() != 0) {
    vis_errnomem();
    return -1;
  }
  if (sed_netupdate() < 0) return -1;
  if (params != 0) {
    ddb_error = paramerr;
    vis_ddberrmsg();
    return -1;
  }
  if (rc == 0 && sed_elem.cls >= 0) {
    if (s.loadmsgmode == 1)
      vis_statmsg(s.loadmsg.c_str());
    else if (s.loadmsgmode == 2)
      vis_errmsg(s.loadmsg.c_str());
    else
      vis_statmsgf("%s '%s' Datei '%s' geladen.", vis_classname(sed_elem.cls), sed_elem.name,
                   sed_elem.file);
  }
  return rc;
}

int sed_printload(const char *file, int cls, const char *name) {
  g_printload = 1;
  int rc = sed_loadelem(file, cls, name);
  g_printload = 0;
  return rc;
}

int sed_printsheets(std::vector<std::string> *names) {
  names->clear();
  if (sed_elem.cls < 0) return 0;
  DdbHandle h = ddb_open(sed_elem.file, 0);
  if (h < 0) return -1;
  int rc;
  for (rc = ddb_elemfirst(h, sed_elem.cls); rc == 0; rc = ddb_elemnext(h)) {
    names->push_back(ddb_elemname(h));
    if (ddb_elemclose(h) != 0) break;
  }
  const bool ok = rc != 0 && ddb_error.code == DDB_ERR_NOTFOUND;
  ddb_close(h);
  std::sort(names->begin(), names->end(), [](const std::string &a, const std::string &b) {
    return utl_strcmpnum(a.c_str(), b.c_str()) < 0;
  });
  names->erase(std::unique(names->begin(), names->end()), names->end());
  return ok ? 0 : -1;
}
