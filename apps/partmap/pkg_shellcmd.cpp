// The commands of the packager's menus (pkg_shell.h): the run, the module starts, the end, and
// the parameter commands 100 to 117 with the mode commands over the choice lists.
#include <cstring>

#include "ddb.h"
#include "pkg_shell.h"
#include "pkg_text.h"
#include "utl_text.h"
#include "vis_cmd.h"
#include "vis_dberr.h"
#include "vis_filedlg.h"
#include "vis_getcmd.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_msgline.h"
#include "vis_prompt.h"
#include "vis_seldlg.h"
#include "vis_svc.h"
#include "vis_textwin.h"

namespace {

// Stores the design's parameter set ("packpar", with the layout name, without the global
// modes); a failure shows the database error.
void storeparams() {
  if (pkg_writeparams(pkgrun.design, nullptr, &pkgpar.cur, PKG_PAR_LAYOUT) != 0) vis_ddberrmsg();
}

// A mode command: the value in *value (or its bit) chosen from list; repeats while the answer is
// 9001; count values are stored, any other answer ("%&Abbruch") leaves it.
void modecommand(int *value, int bit, int list, int count) {
  int current = bit ? (*value & bit) != 0 : *value;
  int v;
  do v = pkg_choice(current, list);
  while (v == PKG_CMD_AGAIN);
  if (v < 0 || v >= count) return;
  if (bit)
    *value = v ? (*value | bit) : (*value & ~bit);
  else
    *value = v;
}

// Command 100 (and the first step of 104): 0 when a design file was taken.
int askdesign() {
  char buf[PKG_PATHLEN + 1];
  utl_copypath(buf, pkgrun.design);
  if (vis_askddbfname(buf, 3, pkg_text(PKG_T_ASKDESIGN)) != 0) {
    vis_textwinend();
    return -1;
  }
  utl_copypath(pkgrun.design, buf);
  if (pkg_readparams(pkgrun.design, nullptr, &pkgpar.cur, PKG_PAR_LAYOUT) != 0) vis_ddberrmsg();
  return 0;
}

// Commands 101 and 103 (and the second step of 104): "-" no library, "." the setup's, else the
// answer. 0 when answered.
int asklibrary(char *lib, int prompt) {
  char buf[PKG_PATHLEN + 1];
  utl_copypath(buf, lib);
  if (vis_askddbfname(buf, 3, pkg_text(prompt)) != 0) return -1;
  if (std::strcmp(buf, "-") == 0)
    lib[0] = 0;
  else if (std::strcmp(buf, ".") == 0)
    utl_copypath(lib, pkgpar.setuplib);
  else
    utl_copypath(lib, buf);
  utl_cutext(lib, ".ddb");
  vis_textwinend();
  return 0;
}

// Command 102 (and the last step of 104): a layout element of the design file. 0 when taken.
int asklayout(const char *dflt) {
  char name[DDB_NAMELEN + 1];
  utl_copyname(name, dflt);
  if (vis_askelemname(name, pkg_ddbname(pkgrun.design).c_str(), DDB_CLASS_LAYOUTPLAN) != 0)
    return -1;
  utl_copyname(pkgpar.cur.layout, name);
  return 0;
}

void allparams() {
  if (askdesign() != 0) return;
  if (asklibrary(pkgpar.cur.library, PKG_T_ASKLIB) != 0) {
    storeparams();
    return;
  }
  if (asklayout("") == 0) storeparams();
}

void testpointprefix() {
  char buf[PKG_NAMELEN + 1];
  utl_copyname(buf, pkgpar.cur.tpprefix);
  vis_readtext(pkg_text(PKG_T_ASKPREFIX), buf, PKG_NAMELEN);
  if (buf[0] == VIS_CANCELCHAR) return;
  utl_firstword(buf);
  utl_copyname(pkgpar.cur.tpprefix, buf);
  storeparams();
}

void testpointdef() {
  PkgSettings &c = pkgpar.cur;
  if (!c.library[0]) utl_copypath(c.library, pkgpar.setuplib);
  vis_statmsg(pkg_text(PKG_T_TPSELECT));
  char name[DDB_NAMELEN + 1];
  utl_copyname(name, c.tpdef);
  if (vis_askelemname(name, pkg_ddbname(c.library).c_str(), DDB_CLASS_LOGICLIB) == 0) {
    utl_firstword(name);
    utl_copyname(c.tpdef, std::strcmp(name, "-") == 0 ? "" : name);
    storeparams();
  }
  vis_clrmsg();
}

// Commands 115 to 117: a parameter set of the setup's library; 0 with its name in name.
int askset(char *name) {
  name[0] = 0;
  return vis_askelemname(name, pkg_ddbname(pkgpar.setuplib).c_str(), DDB_CLASS_PACKPARAM) == 0 ? 0
                                                                                               : -1;
}

void loadset() {
  char name[DDB_NAMELEN + 1];
  if (askset(name) != 0) return;
  if (pkg_readparams(pkgpar.setuplib, name, &pkgpar.cur, PKG_PAR_GLOBAL) == 0)
    vis_statmsg(pkg_format(pkg_text(PKG_T_PARLOADED), name).c_str());
  else
    vis_ddberrmsg();
  storeparams();
}

void saveset() {
  char name[DDB_NAMELEN + 1];
  if (askset(name) != 0) return;
  if (pkg_writeparams(pkgpar.setuplib, name, &pkgpar.cur, PKG_PAR_GLOBAL) == 0)
    vis_statmsg(pkg_format(pkg_text(PKG_T_PARSAVED), name).c_str());
  else
    vis_ddberrmsg();
}

void deleteset() {
  char name[DDB_NAMELEN + 1];
  if (askset(name) != 0) return;
  if (!vis_msgboxverify(pkg_format(pkg_text(PKG_T_PARASKDEL), name).c_str(), "")) return;
  DdbHandle h = ddb_open(pkg_ddbname(pkgpar.setuplib).c_str(), 1);
  if (h < 0) {
    vis_ddberrmsg();
    return;
  }
  if (ddb_elemdelete(h, DDB_CLASS_PACKPARAM, name) != 0) {
    vis_ddberrmsg();
    if (ddb_error.code >= DDB_ERR_NOTFOUND) ddb_close(h);
    return;
  }
  if (ddb_close(h) != 0) {
    vis_ddberrmsg();
    return;
  }
  vis_statmsg(pkg_format(pkg_text(PKG_T_PARDELETED), name).c_str());
}

void runcommand() {
  if (pkg_runchain() != 0) {
    vis_errmsg(pkg_text(PKG_T_NOCHANGE));
  } else {
    pkg_lockcheck(pkgrun.design, pkgpar.cur.layout, 1);
    vis_statmsg(pkg_text(PKG_T_NOERRORS));
  }
  pkg_logflush();
}

}  // namespace

int pkg_choice(int current, int list) {
  for (;;) {
    vis_setmenudefault(list, current);
    int r = vis_askmenu(list, 0);
    if (vis_svc.posted >= 0) {
      vis_svc.posted = -1;
      continue;
    }
    int key = vis_cmdin.lastkey;
    if (key != -1 && key != '\n' && key != '\r') continue;
    if (r == PKG_CMD_AGAIN) return r;
    return r < 0 || r == PKG_CMD_CANCEL ? current : r;
  }
}

int pkg_command(int id) {
  PkgSettings &c = pkgpar.cur;
  switch (id) {
    case 0: runcommand(); break;
    case 1: return 1;
    case 2: pkg_startdgr(); break;
    case 3: pkg_startlyt(); break;
    case 4: pkg_startixm(); break;
    case 5: vis_showmenu(pkgsh.parmenu); break;  // the parameter menu under the main menu
    case PKG_CMD_CANCEL:
    case PKG_CMD_AGAIN: break;
    case 6:
    case PKG_CMD_QUIT:
      if (vis_confirm()) pkg_exit(0);
      break;
    case 100: askdesign(); break;
    case 101:
      if (asklibrary(c.library, PKG_T_ASKLIB) == 0) storeparams();
      break;
    case 102:
      if (asklayout(c.layout) == 0) storeparams();
      break;
    case 103:
      if (asklibrary(c.altlib, PKG_T_ASKALTLIB) == 0) storeparams();
      break;
    case 104: allparams(); break;
    case 105: modecommand(&c.update, 0, PKG_LIST_UPDATE, 2); break;
    case 106: modecommand(&c.cleanup, 0, PKG_LIST_CLEANUP, 2); break;
    case 107: modecommand(&c.report, PKG_REPORT_IGNOREPINS, PKG_LIST_ERRORS, 2); break;
    case 108: modecommand(&c.report, PKG_REPORT_NETCHANGE, PKG_LIST_REPORT, 2); break;
    case 109: testpointprefix(); break;
    case 110: testpointdef(); break;
    case 111:
      modecommand(&c.tpmode, 0, PKG_LIST_TESTPTS, 2);
      storeparams();
      break;
    case 112:
      c.tpmode = 0;
      c.tpdef[0] = c.tpprefix[0] = 0;
      storeparams();
      break;
    case 113:
      modecommand(&c.blocknum, 0, PKG_LIST_BLOCKS, 2);
      storeparams();
      break;
    case 114:
      modecommand(&c.unnamed, 0, PKG_LIST_UNNAMED, 3);
      storeparams();
      break;
    case 115: loadset(); break;
    case 116: saveset(); break;
    case 117: deleteset(); break;
    default: vis_errmsg(pkg_text(PKG_T_NOTIMPL)); break;
  }
  return 0;
}
