// The packager's shell (pkg_shell.h): start, menus, menu loop, module starts, idle routine.
#include "pkg_shell.h"

#include <cstdio>
#include <cstring>

#include "la_msg.h"
#include "pkg_host.h"
#include "pkg_tab.h"
#include "pkg_text.h"
#include "pkw.h"
#include "utl_path.h"
#include "utl_start.h"
#include "utl_text.h"
#include "vis_dberr.h"
#include "vis_getcmd.h"
#include "vis_init.h"
#include "vis_input.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_msgline.h"
#include "vis_noanswer.h"
#include "vis_open.h"
#include "vis_pointer.h"
#include "vis_prompt.h"
#include "vis_svc.h"
#include "vis_textwin.h"

PkgShell pkgsh;

namespace {

const char *const kTokens[] = {"*runpack*", "*runpacka*", "*runpacks*", "*runpackg*", "*runpackc*"};

// A menu entry text: the slot's format with "%%" written as "%".
const char *entrytext(int slot) {
  static char text[LA_TEXTSIZE];
  return la_plaintext(pkg_text(slot), text, sizeof text);
}

// The entries of choice list list: the first slot and the count.
struct ListDef {
  int list, first, count;
};
const ListDef kLists[] = {
    {PKG_LIST_ERRORS, 0, 3},   {PKG_LIST_UPDATE, 3, 3},  {PKG_LIST_TESTPTS, 6, 3},
    {PKG_LIST_BLOCKS, 9, 3},   {PKG_LIST_REPORT, 12, 3}, {PKG_LIST_UNNAMED, 15, 4},
    {PKG_LIST_CLEANUP, 19, 3},
};

// The IC design editor is there when the program directory holds a readable file "ixm".
int hasixm() {
  std::string path = std::string(utl_progdir()) + "ixm";
  std::FILE *f = std::fopen(utl_expandpath(path.c_str()), "rb");
  if (!f) return 0;
  std::fclose(f);
  return 1;
}

// The layout element name at start (step 9).
void startlayout() {
  char *layout = pkgpar.cur.layout;
  if (pkgrun.runmode != PKG_MODE_SCHEMATIC && pkgrun.elemarg[0]) {
    utl_copyname(layout, pkgrun.elemarg);
  } else if (!layout[0]) {
    const char *s = pkgpar.setuplayout;
    utl_copyname(layout,
                 s[0] && std::strcmp(s, "*") != 0 ? s : utl_elemnamefromfile(pkgrun.design));
  }
  utl_firstword(layout);
}

// Starts the command line built last; on success the run log and the drawing are closed (the
// end timer ends the process). 0, or -1 after "Programm '%s' kann nicht gestartet werden!".
int launch() {
  if (utl_runcmdline() < 0) {
    vis_errmsg(pkg_format(pkg_text(PKG_T_NOSTART), utl_cmdargs()[0].c_str()).c_str());
    return -1;
  }
  pkg_logclose();
  vis_close();
  return 0;
}

int startmodule(const char *word, const char *token, const char *name1, const char *name2) {
  char design[PKG_PATHLEN + 1] = "";
  if (pkgrun.design[0]) {
    utl_copypath(design, pkgrun.design);
    utl_setext(design, ".ddb", 1);
  }
  const char *args[6] = {token, "%pdir%", nullptr, nullptr, nullptr, nullptr};
  int n = 2;
  if (design[0]) {
    args[n++] = design;
    if (name1 && name1[0]) args[n++] = name1;
    if (name1 && name1[0] && name2 && name2[0]) args[n++] = name2;
  }
  utl_buildcmdline(word, args);
  return launch();
}

// The automatic run of modes 1 to 4 (menu loop step 2). Headless (vis_unattended) nobody can
// press the key after the run nor work in the module it starts: the run ends the process, with
// 0 after a run that changed the database, else with 1 ("Keine Aenderung der Datenbank" on
// standard error).
void autorun() {
  if (pkg_runchain() != 0) {
    pkgsh.autorun = -1;
    vis_errmsg(pkg_text(PKG_T_NOCHANGE));
    pkg_logflush();
    if (vis_unattended) {
      char design[PKG_PATHLEN + 1];
      utl_copypath(design, pkgrun.design);
      if (design[0]) utl_setext(design, ".ddb", 0);
      // The file, the cause (the run's first error line) and the verdict.
      std::string cause = pkgrun.firsterror.empty() ? "" : pkgrun.firsterror + " ";
      std::fprintf(stderr, "%s: %s%s\n", design, cause.c_str(), pkg_text(PKG_T_NOCHANGE));
      pkg_exit(1);
    }
    return;
  }
  pkgsh.autorun = 0;
  pkg_lockcheck(pkgrun.design, pkgpar.cur.layout, 1);
  pkg_logflush();
  if (vis_unattended) pkg_exit(0);  // the key wait counts as answered
  if (pkgrun.errors || pkgrun.warnings || pkgrun.runmode == PKG_MODE_AUTO)
    pkg_host().keywait(pkg_text(PKG_T_KEYWAIT));
  switch (pkgrun.runmode) {
    case PKG_MODE_AUTO: pkg_exit(0);
    case PKG_MODE_SCHEMATIC: pkg_startdgr(); break;
    case PKG_MODE_LAYOUT: pkg_startlyt(); break;
    default: pkg_startixm(); break;
  }
}

// The id of a main menu pick in the ids of the full menu.
int translate(int id) {
  if (!pkgsh.ixm && (id == 4 || id == 5)) return id + 1;
  return id;
}

}  // namespace

void pkg_exit(int code) {
  pkg_logclose();
  vis_close();
  if (pkgsh.exitfn) pkgsh.exitfn(code);
  utl_exit(code);
}

void pkg_shellreset() {
  PkgShell keep = pkgsh;
  pkgsh = PkgShell{};
  pkgsh.exitfn = keep.exitfn;
  pkgsh.host = keep.host;
  pkg_runreset();
  pkg_paramreset();
  pkg_tabreset();
  pkg_textreset();
}

int pkg_menus() {
  vis_menudefbegin(0);
  vis_defmenu(PKG_MENU_INFO, 0);
  vis_menuadd(0, utl_versiontext(pkg_text(PKG_T_INFO0), 0), 0);
  vis_menuadd(1, pkg_text(PKG_T_INFO1), 0);
  vis_menuaddsep(2);
  vis_defmenu(PKG_MENU_MAIN, 1);
  int e = 0;
  for (int slot = PKG_T_MAIN0; slot <= PKG_T_MAIN6; ++slot) {
    if (slot == PKG_T_MAIN4 && !pkgsh.ixm) continue;
    if (slot == PKG_T_MAIN5) pkgsh.parmenu = e;
    vis_menuaddalways(e++, pkg_text(slot));
  }
  vis_menudefend();
  led_menulist();
  vis_defselmenu(pkgsh.parmenu, 100, pkgsh.parmenu);
  for (int i = 0; i <= PKG_T_PAR17 - PKG_T_PAR0; ++i)
    vis_menuaddalways(i, entrytext(PKG_T_PAR0 + i));
  for (const ListDef &l : kLists) {
    vis_defmenu(l.list, 2);
    for (int i = 0; i < l.count; ++i) vis_menuaddalways(i, entrytext(PKG_T_LIST0 + l.first + i));
  }
  if (vis_endmainmenu() < 0) return -1;
  vis_menufitcols();  // every entry of the side list whole
  vis_showmenu(PKG_MENU_INFO);
  vis_showmenu(PKG_MENU_MAIN);
  return 0;
}

void pkg_menuloop() {
  pkg_menus();
  pkg_host().textclear();
  if (pkgrun.runmode != PKG_MODE_MENU && pkgsh.autorun == 1) autorun();
  vis_setmenudefault(PKG_MENU_MAIN, 0);
  for (;;) {
    vis_showmenu(PKG_MENU_MAIN);
    pkgsh.inmenu = 1;
    int id = vis_getcommand(2);
    pkgsh.inmenu = 0;
    vis_clrmsg();
    if (id < 0) continue;  // no main menu to wait on
    if (pkg_command(translate(id))) return;
  }
}

int pkg_startdgr() {
  if (pkgrun.firstsheet[0])
    return startmodule("dgr", "*rundgr*", pkgrun.firstsheet, pkgrun.firstsym);
  const char *plan = pkgrun.runmode == PKG_MODE_SCHEMATIC ? pkgrun.elemarg : "";
  return startmodule("dgr", "*rundgr*", plan, nullptr);
}

int pkg_startlyt() { return startmodule("lyt", "*runlyt*", pkgpar.cur.layout, nullptr); }

int pkg_startixm() { return startmodule("ixm", "*runixm*", pkgpar.cur.layout, nullptr); }

namespace {

// A headless run whose menu loop waits with nothing left to run ends with 1 (vis_noanswerend);
// a wait inside a command answers as cancelled.
void noanswerend() {
  if (pkgsh.inmenu) pkg_exit(1);
}

}  // namespace

int pkg_waitevent() {
  vis_waitmessage();
  if (vis_idleupdate()) vis_relayout();
  vis_scrollupdate();
  if (vis_closereq() && vis_confirmquit(0)) pkg_exit(0);
  return 0;
}

int pkg_start(int argc, char **argv) {
  pkg_textreset();
  argc = utl_unquoteargs(argc, argv);
  int mode = -1;
  for (int i = 0; argc >= 3 && argc <= 5 && i < 5; ++i)
    if (std::strcmp(argv[1], kTokens[i]) == 0) mode = i;
  if (mode < 0) {
    std::printf("%s", pkg_text(PKG_T_INVCALL));
    std::fflush(stdout);
    if (pkgsh.exitfn) pkgsh.exitfn(255);
    utl_exit(255);
  }
  pkgrun.runmode = mode;
  utl_copypath(pkgrun.progdir, argv[2]);
  utl_setprogdir(pkgrun.progdir);
  utl_copypath(pkgrun.typed, argc > 3 ? argv[3] : "");
  utl_copypath(pkgrun.design, pkgrun.typed);
  if (pkgrun.design[0]) utl_setext(pkgrun.design, ".ddb", 0);
  utl_copyname(pkgrun.elemarg, argc > 4 ? argv[4] : "");
  if (pkg_loadtexts() < 0) pkg_exit(255);
  pkg_readsetup();
  if (vis_init(pkgrun.design, pkgpar.setuplayout, pkgpar.setuplib) < 0) pkg_exit(255);
  vis_setmoduleid(pkg_text(PKG_T_MODULEID));
  pkg_sethost(pkgsh.host ? pkgsh.host : &pkw_host());
  PkgSettings &c = pkgpar.cur;
  utl_copypath(c.library, pkgpar.setuplib);
  utl_setproject(pkgrun.design, c.layout);
  c.layout[0] = 0;
  pkg_readparams(pkgrun.design, nullptr, &c, PKG_PAR_LAYOUT);
  utl_cutext(c.library, ".ddb");
  utl_cutext(c.altlib, ".ddb");
  startlayout();
  vis_openwin();
  vis_menudefbegin(0);
  vis_defmenu(PKG_MENU_INFO, 0);
  vis_menuaddsep(0);
  vis_defmenu(PKG_MENU_MAIN, 1);
  vis_endmainmenu();
  pkg_logopen();
  pkgsh.ixm = hasixm();
  vis_noanswerend = noanswerend;
  return 0;
}

int pkg_tomainshell() {
  utl_setshellfile(pkgrun.typed);
  utl_startshell();
  return launch();
}

int pkg_main(int argc, char **argv) {
  pkg_start(argc, argv);
  do pkg_menuloop();
  while (pkg_tomainshell() != 0);
  return 0;
}
