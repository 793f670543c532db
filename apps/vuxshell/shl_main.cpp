// Main shell: start, module list, menus, emblem, command loop and module start.
#include <cassert>
#include <cstdio>
#include <cstring>
#include <vector>

#include "la_msg.h"
#include "shl.h"
#include "utl_path.h"
#include "utl_start.h"
#include "utl_text.h"
#include "vis_getcmd.h"
#include "vis_init.h"
#include "vis_input.h"
#include "vis_menu.h"
#include "vis_msgline.h"
#include "vis_noanswer.h"
#include "vis_open.h"
#include "vis_prompt.h"
#include "vis_svc.h"
#include "vis_view.h"
#include "vis_world.h"

// Takes the shell from its arguments to the start of a module: shl_main calls shl_start, runs the
// command loop, then closes the window and ends the process. The module list in shl ties the steps
// together, as a row's index is also its menu entry number and its command id. Texts must be
// loaded before shl_modulelist, which copies them into the rows, and the rows must stand before
// shl_menus reads them.
ShlState shl;

namespace {

// Texts: 64-byte slots with the built-in texts, and their keys in the message set.
char g_text[SHL_TEXTCOUNT][LA_TEXTSIZE];
const char *g_keys[SHL_TEXTCOUNT];
const LaBuiltin kTexts[] = {
    {SHL_MODULEID, "MODULEID", "VUX/SHELL"},
    {SHL_INVCALL, "MSGINVCALL", "Ungueltiger Aufruf!\n"},
    {SHL_MAINEND, "MSGMAIN01", "Programm&ende"},
    {SHL_MAINHEAD, "MSGMAINH0", "Hauptmenue"},
    {SHL_MAINPROD, "MSGMAINH0S", "Plenorix %s "},
    {SHL_MAINNOTICE, "MSGMAINH2", "Copyright (C) %s Wendmar. Alle Rechte vorbehalten."},
    {SHL_MODDGR, "MSGMOD00", "&Schaltplan"},
    {SHL_MODLYT, "MSGMOD01", "&Layout"},
    {SHL_MODPACK, "MSGMOD02", "&Packager"},
    {SHL_MODCV, "MSGMOD03", "&CAM-View"},
    {SHL_MODIXM, "MSGMOD04", "&IC-Design"},
    {SHL_MODSIM, "MSGMOD05", "Si&mulation"},
    {SHL_MODSETUP, "MSGMOD06", "Se&tup"},
    {SHL_NOSTART, "MSGNOSTART", "Programm '%s' kann nicht gestartet werden!"},
    {SHL_NOTIMPL, "MSGNOTIMPL", "Nicht implementiert!"},
};
constexpr int kTextRows = sizeof kTexts / sizeof kTexts[0];
// Catches a ShlText value without a row or a row too many, but not a row with the wrong slot
// number.
static_assert(kTextRows == SHL_TEXTCOUNT);

void builtintexts() {
  for (const char *&k : g_keys) k = nullptr;
  la_slotsfill(kTexts, kTextRows, g_text, g_keys);
}

[[noreturn]] void shlexit(int code) {
  if (shl.exitfn) shl.exitfn(code);
  utl_exit(code);
}

// Emblem: two outlines in a 14 x 14 unit square (kind 1: arc centre).
const VisPoint kLogoA[7] = {{9, 0, 0},  {9, 5, 1}, {9, 10, 0}, {9, 14, 0},
                            {5, 14, 0}, {5, 7, 0}, {9, 7, 0}};
// kLogoA turned by half a circle about (7, 7): (x, y) becomes (14 - x, 14 - y), starting from its
// fourth point. Each arc centre lies 5 units from the points before and after it.
const VisPoint kLogoB[7] = {{5, 0, 0},  {9, 0, 0}, {9, 7, 0}, {5, 7, 0},
                            {5, 14, 0}, {5, 9, 1}, {5, 4, 0}};
constexpr int kLogoColorA = 4, kLogoColorB = 15;
constexpr double kLogoSize = 14;  // units
constexpr int kIdNoPick = 9000, kIdEmptyRepeat = 9001, kIdEnd = 9036;

}  // namespace

const char *shl_text(int index) {
  assert(index >= 0 && index < SHL_TEXTCOUNT);
  return g_text[index];
}

int shl_loadtexts() {
  builtintexts();
  std::vector<LaMsgEntry> table = la_slottable(g_text, g_keys, SHL_TEXTCOUNT);
  return la_loadlang("shellmsg", table.data());
}

void shl_reset() {
  // The hook must outlive the reset, or the next shlexit in a test would go to utl_exit.
  void (*keep)(int) = shl.exitfn;
  shl = ShlState{};
  shl.exitfn = keep;
  builtintexts();
}

int shl_exists(const char *word) {
  char path[2 * SHL_PATHLEN + 1];
  utl_strncpy(path, utl_progdir(), 2 * SHL_PATHLEN);
  utl_strncat(path, word, 2 * SHL_PATHLEN);
  std::FILE *f = std::fopen(utl_expandpath(path), "rb");
  if (!f) return 0;
  std::fclose(f);
  return 1;
}

void shl_addmodule(const char *menutext, const char *word, const char *token) {
  if (shl.count >= SHL_MAXMODULES) return;
  ShlModule &m = shl.modules[shl.count++];
  utl_copyname(m.menutext, menutext);
  utl_copyname(m.word, word);
  utl_copyname(m.token, token);
}

void shl_modulelist() {
  // The first program found wins, in this order; with none of the three the setup row is left out.
  const char *setup = shl_exists("vuxconf")        ? "vuxconf"
                      : shl_exists("vuxsetup.bin") ? "vuxsetup.bin"
                      : shl_exists("vuxsetup")     ? "vuxsetup"
                                                   : nullptr;
  shl.count = 0;
  shl_addmodule(shl_text(SHL_MODDGR), "dgr", "*rundgr*");
  shl_addmodule(shl_text(SHL_MODLYT), "lyt", "*runlyt*");
  if (shl_exists("ixm")) shl_addmodule(shl_text(SHL_MODIXM), "ixm", "*runixm*");
  if (shl_exists("vuxsim")) shl_addmodule(shl_text(SHL_MODSIM), "vuxsim", "*runsim*");
  // Like the first two rows, these are added without a look at the directory, so a missing program
  // does not show before the user picks it.
  shl_addmodule(shl_text(SHL_MODPACK), "partmap", "*runpack*");
  shl_addmodule(shl_text(SHL_MODCV), "artscope", "*rungb*");
  if (setup) shl_addmodule(shl_text(SHL_MODSETUP), setup, "*runvs*");
}

int shl_menus() {
  vis_menudefbegin(0);
  // Title menu: heading, product line with the version, notice with the build year; text lines
  // only (no entry is enabled).
  vis_defmenu(SHL_MENUTITLE, 0);
  vis_menuadd(0, shl_text(SHL_MAINHEAD), 0);
  vis_menuadd(1, utl_versiontext(shl_text(SHL_MAINPROD), 0), 0);
  vis_menuadd(2, utl_versiontext(shl_text(SHL_MAINNOTICE), 1), 0);
  vis_menudefend();
  vis_defmenu(SHL_MENUMODULES, 1);
  for (int i = 0; i < shl.count; ++i) vis_menuaddalways(i, shl.modules[i].menutext);
  // The end entry takes the number after the last row: with 5 modules, 0 to 4 start one and 5 ends
  // the shell.
  vis_menuaddalways(shl.count, shl_text(SHL_MAINEND));
  vis_menudefend();
  return vis_endmainmenu();
}

void shl_drawlogo() {
  // Scale 1 is set before vis_view is read, so that the new scale does not build on the one left
  // by an earlier draw.
  vis_setscale(1);
  vis_setscrollbars(0, 0);
  vis_clearscreen();
  double w = vis_view.xmax - vis_view.xmin, h = vis_view.ymax - vis_view.ymin;
  // Fits the emblem to 90 % of the shorter side: a view of 280 x 140 gives 140 * 0.9 / 14 = 9.
  vis_setscale((w < h ? w : h) * 0.9 / kLogoSize);
  vis_setscrollbars(kLogoSize / 2, kLogoSize / 2);
  vis_drawpoly(kLogoA, 7, 1, kLogoColorA, 0);
  vis_drawpoly(kLogoB, 7, 1, kLogoColorB, 0);
}

void shl_redraw() {
  vis_relayout();
  shl_drawlogo();
}

int shl_startmodule(int row) {
  assert(row >= 0 && row < shl.count);
  const ShlModule &m = shl.modules[row];
  // The first null ends the list, so without a project file the module gets just the token and the
  // directory.
  const char *args[] = {m.token, "%pdir%", shl.projfile[0] ? shl.projfile : nullptr, nullptr};
  utl_buildcmdline(m.word, args);
  if (utl_runcmdline() < 0) {
    // Nothing would end the shell: it says so and goes on.
    char msg[LA_TEXTSIZE + SHL_PATHLEN * 2];
    std::snprintf(msg, sizeof msg, shl_text(SHL_NOSTART), utl_cmdargs()[0].c_str());
    vis_errmsg(msg);
    return -1;
  }
  // The command loop goes on after this, since shl_command ignores the result; it is the end timer
  // of the module start that ends the process.
  vis_close();
  return 0;
}

int shl_command(int id) {
  if (id == kIdNoPick) return 0;
  // Negative ids must leave here, as the next test would take them for rows.
  if (id == shl.count || id == kIdEnd || id < 0) return 1;
  if (id < shl.count)
    shl_startmodule(id);
  else
    vis_errmsg(shl_text(SHL_NOTIMPL));
  return 0;
}

void shl_menuloop() {
  if (shl_menus() < 0) return;
  int last = 0;
  for (;;) {
    vis_setmenudefault(SHL_MENUMODULES, last);
    int id;
    do id = vis_getcommand(2);
    while (id == kIdEmptyRepeat);
    // Clears the old message before the command runs, so that an error the command reports is not
    // wiped.
    vis_clrmsg();
    if (shl_command(id)) return;
    // A cancelled popup keeps the previous default entry.
    if (id != kIdNoPick) last = id;
  }
}

int shl_waitevent() {
  vis_waitmessage();
  if (vis_idleupdate()) shl_redraw();
  if (vis_closereq()) {
    vis_close();
    shlexit(0);
  }
  return 0;
}

int shl_start(int argc, char **argv) {
  // Needed before the argument check: the text for a wrong call is printed before the message set
  // is loaded.
  builtintexts();
  argc = utl_unquoteargs(argc, argv);
  if ((argc != 3 && argc != 4) || std::strcmp(argv[1], "*runsh*") != 0) {
    std::printf("%s", shl_text(SHL_INVCALL));
    shlexit(255);
  }
  utl_copypath(shl.progdir, argv[2]);
  utl_copypath(shl.projfile, argc > 3 ? argv[3] : "");
  utl_setprogdir(shl.progdir);
  if (shl_loadtexts() < 0) shlexit(255);
  if (vis_init(shl.projfile, nullptr, nullptr) < 0) shlexit(255);
  vis_setmoduleid(shl_text(SHL_MODULEID));
  vis_openwin();
  shl_drawlogo();
  shl_modulelist();
  // Headless nobody picks a module: the shell ends with 1 once its menu waits (vis_noanswer).
  vis_noanswerend = [] {
    vis_close();
    shlexit(1);
  };
  return 0;
}

int shl_main(int argc, char **argv) {
  shl_start(argc, argv);
  shl_menuloop();
  vis_close();
  shlexit(0);
}
