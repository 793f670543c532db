// vis_harness: the test program of the window library. It supplies the program's main function
// and idle routine like every window program and exercises the library's core.
//
// Command line: vis_harness *runtest* <program directory> <png file>
//                          [wait | return | classic | menubar]
//   Opens the main window with the pinned test font, draws the reference scene, writes the
//   frame buffer to <png file>, stores and reads back the main window's placement in the
//   placement file (VUX_WINLIB names it) and ends with exit code 0. With "wait" it then serves
//   the window until it is closed (for screenshots); with "return" the main function destroys
//   the window and returns, and the entry's message loop ends with the quit code 0. A wrong
//   start token prints "Ungueltiger Aufruf!" and ends with 255. With "classic" or "menubar" the
//   window shows the frame scene in that frame style (message line, tool bar, popup area and
//   world figures) instead of the reference scene.
//
//        vis_harness *runtest* <program directory> <png file> cmdloop <classic | menubar>
//                    <script file>
//   Runs a small command loop with a menu in that frame style, driven by the User Language
//   interaction queue: every line of the script file queues one interaction before the loop
//   starts ("menu <id>" a menu pick, "key <code>" a key, "text <text>" a text answer,
//   "point <x> <y>" a pointer read). The menu: main bar "&Datei" (opens selection menu 100:
//   "&Laden" asks a file name, "&Punkt" reads a point, "!&Frage" asks a yes/no question) and
//   "Ende" (ends with exit code 0). Each command prints one line to standard output; when the
//   loop's menu finds nothing queued, headless it prints "kein Menue" and ends with 1, in a real
//   window it prints "Skript zu Ende" and ends with 3; the PNG file receives the window after
//   the last command.
//
//        vis_harness *runtest* <program directory> <png file> dialog
//   Opens the reference dialog with every item kind (vis_dlgscene.h) as a modal parameter
//   dialog, writes its client area to <png file>, cancels it and ends with 0 (1 when the
//   picture could not be written).
//
//        vis_harness *runtest* <program directory> <png file> boxes <work directory>
//   For the check in a real window (win/tests/vis_boxes_xvfb_check.sh): opens in turn an error
//   box, a question, the reference parameter dialog, a name selection dialog and a file dialog,
//   each the way the programs open them. Once one has been shown for a second it writes
//   "<kind> <x> <y> <w> <h>" (its frame on the screen; kinds box, question, dialog, select,
//   file) to <work directory>/ready, waits for <work directory>/next (the check removes ready
//   first), removes it and cancels the box or dialog. Ends with 0 after the last one; <png file>
//   is not written.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "plq_dialog.h"
#include "plq_filedlg.h"
#include "plq_mbox.h"
#include "plq_window.h"
#include "utl_path.h"
#include "utl_start.h"
#include "vis_cmd.h"
#include "vis_display.h"
#include "vis_dlg.h"
#include "vis_dlgscene.h"
#include "vis_entry.h"
#include "vis_filedlg.h"
#include "vis_frame.h"
#include "vis_getcmd.h"
#include "vis_iact.h"
#include "vis_input.h"
#include "vis_mainwin.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_namelist.h"
#include "vis_open.h"
#include "vis_openreport.h"
#include "vis_picture.h"
#include "vis_place.h"
#include "vis_pointer.h"
#include "vis_prompt.h"
#include "vis_scene.h"
#include "vis_seldlg.h"

namespace {

const char kFontFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
bool g_wait = false, g_return = false;
int g_frame = -1;      // frame scene: 0 classic, 1 menu bar; -1 the reference scene
int g_cmdloop = 0;     // the command loop runs
int g_emptywaits = 0;  // waits of the command loop with nothing queued
const char *g_png = nullptr;
const char *g_dlgpng = nullptr;  // the reference dialog's picture is still to be written
int g_dlgwritten = 0;
std::string g_boxwork;  // boxes: the work directory ("" when not in that mode)
const char *g_boxkind;  // boxes: the kind now opened
long g_boxshown = -1;   // boxes: tick count when the open box or dialog was first seen

// The idle routine: waits for a message, draws the scene again when the window asks for a full
// redraw, and ends the program on a close request.
int harness_idle() {
  if (!g_boxwork.empty()) {
    vistest::reportopen(g_boxwork, g_boxkind, &g_boxshown);
    return 0;
  }
  if (g_dlgpng) {
    int dlg = vis_dialwindow(0);
    if (dlg <= 0) return 0;
    std::vector<uint32_t> px;
    int w, h;
    g_dlgwritten =
        plq_dlggrab(dlg, &px, &w, &h) == 0 && plq_savepng(g_dlgpng, px.data(), w, h) == 0;
    g_dlgpng = nullptr;
    plq_dlgsynthclick(dlg, VIS_DLG_IDCANCEL);
    return 0;
  }
  if (g_cmdloop) {
    // Headless: nothing but the queued script answers; a wait that outlasts it ends the run.
    if (vis_cmdloop.idlewait && vis_iactcount() == 0 && ++g_emptywaits > 20) {
      std::printf("Skript zu Ende\n");
      std::fflush(stdout);
      utl_exit(3);
    }
    return 0;
  }
  plq_waitmessage();
  int request;
  if (vis_takeredraw(&request) == 1 && g_frame < 0) vis_drawscene();
  if (vis_closereq()) utl_exit(0);
  return 0;
}

// Stores the reference placement, opens the window (which reads it back) and checks that the
// window took it and that the placement file holds the window's placement afterwards.
int openwindow() {
  VisPlacement p;
  p.left = 40, p.top = 30, p.right = 40 + VIS_SCENE_W, p.bottom = 30 + VIS_SCENE_H;
  int flags;
  vis_saveplacement("$test", &p, &flags, 0, -1);
  vis_createmainwin();
  if (!vis_main.mainplaceok) {
    std::printf("placement not restored\n");
    return -1;
  }
  VisPlacement back;
  if (vis_loadplacement("$test", &back, &flags, 1) < 0 || back.right - back.left != VIS_SCENE_W ||
      back.bottom - back.top != VIS_SCENE_H) {
    std::printf("placement not stored\n");
    return -1;
  }
  return 0;
}

// Queues the interactions of the script file; -1 when it cannot be read or has a bad line.
int queuescript(const char *path) {
  std::ifstream f(path);
  if (!f) return -1;
  std::string line;
  while (std::getline(f, line)) {
    std::istringstream in(line);
    std::string kind;
    if (!(in >> kind)) continue;
    int rc = -1;
    if (kind == "menu") {
      int id;
      if (in >> id) rc = vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, id, 0, 0);
    } else if (kind == "key") {
      int code;
      if (in >> code) rc = vis_storeiact(VIS_IACT_MOUSE, 1, 0, 0, nullptr, 0, code, 0x80);
    } else if (kind == "text") {
      std::string rest;
      std::getline(in >> std::ws, rest);
      rc = vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, rest.c_str(), 0, 0, 0);
    } else if (kind == "point") {
      double x, y;
      if (in >> x >> y) rc = vis_storeiact(VIS_IACT_MOUSE, 1, x, y, nullptr, 0, 0, 0x10);
    }
    if (rc < 0) return -1;
  }
  return 0;
}

void savewindow() {
  int w, h;
  const uint32_t *px = vis_framebuffer(&w, &h);
  if (px) plq_savepng(g_png, px, w, h);
}

// Runs the program's command one command id gave; 1 when the program ends.
int runcommand(int id) {
  switch (id) {
    case 1:  // the classic frame style shows the selection menu in the side list
      if (vis_frameform.style == 0) vis_showmenu(2);
      std::printf("Datei\n");
      return 0;
    case 2: std::printf("Ende\n"); return 1;
    case 101: {
      char name[41];
      vis_readtext("Dateiname ? ", name, 40);
      std::printf("Laden '%s'\n", name);
      return 0;
    }
    case 102: {
      vis_useiactmouse();
      int r = vis_getinput();
      std::printf("Punkt %g %g (%d)\n", vis_pointer.x, vis_pointer.y, r);
      return 0;
    }
    case 103: std::printf("Frage %d\n", vis_msgboxverify("Weiter ?", "Frage")); return 0;
    case 0: std::printf("Taste %d\n", vis_cmdin.lastkey); return 0;
    default: std::printf("Befehl %d\n", id); return 0;
  }
}

// The command loop of the test program: "cmdloop" and the frame style.
int commandloop(int menubar, const char *script) {
  setenv("VUX_MENUCOLS", "18", 1);
  vis_openwin();
  vis_frameform.style = menubar;
  vis_uicolors();
  vis_relayout();
  vis_cmdtitle.progtitle = "Harness";
  vis_definemenus();
  if (queuescript(script) < 0) {
    std::printf("Skript %s nicht lesbar\n", script);
    return 1;
  }
  g_cmdloop = 1;
  for (;;) {
    int id = vis_getcommand(1);
    std::printf("[%s] ", vis_cmdtitle.text.c_str());
    if (id < 0) {
      std::printf("kein Menue\n");
      return 1;
    }
    int end = runcommand(id);
    std::fflush(stdout);
    if (end) break;
  }
  savewindow();
  return 0;
}

int harness_main(int argc, char **argv) {
  argc = utl_unquoteargs(argc, argv);
  if (argc < 4 || std::strcmp(argv[1], "*runtest*") != 0) {
    std::printf("Ungueltiger Aufruf!\n");
    std::fflush(stdout);
    utl_exit(255);
  }
  utl_setprogdir(argv[2]);
  g_wait = argc > 4 && std::strcmp(argv[4], "wait") == 0;
  g_return = argc > 4 && std::strcmp(argv[4], "return") == 0;
  if (argc > 4 && std::strcmp(argv[4], "classic") == 0) g_frame = 0;
  if (argc > 4 && std::strcmp(argv[4], "menubar") == 0) g_frame = 1;
  std::snprintf(vis_frame.modulename, sizeof vis_frame.modulename, "VUX Test");
  if (plq_pinfonts(kFontFile, VIS_SCENE_FONTSIZE, 8, 16) < 0) {
    std::printf("font %s missing\n", kFontFile);
    utl_exit(255);
  }
  if (openwindow() < 0) utl_exit(1);
  if (argc > 6 && std::strcmp(argv[4], "cmdloop") == 0) {
    g_png = argv[3];
    std::fflush(stdout);
    utl_exit(commandloop(std::strcmp(argv[5], "menubar") == 0, argv[6]));
  }
  if (argc > 4 && std::strcmp(argv[4], "dialog") == 0) {
    vis_dlgscene();
    g_dlgpng = argv[3];
    vis_dialask("Alle Arten", 1, 37.795275590551185, VIS_DLGSCENE_W, VIS_DLGSCENE_H);
    vis_dialclr();
    utl_exit(g_dlgwritten ? 0 : 1);
  }
  if (argc > 5 && std::strcmp(argv[4], "boxes") == 0) {
    g_boxwork = argv[5];
    vis_drawscene();
    g_boxkind = "box";
    vis_msgbox(VIS_BOX_ERROR, "Das Element 'board' in 'board.ddb' ist beschaedigt!", "");
    g_boxkind = "question";
    vis_msgboxverify("Kein Layout 'board' in 'board.ddb'. Layout erzeugen (J/N) ?", "");
    g_boxkind = "dialog";
    vis_dlgscene();
    vis_dialask("Alle Arten", 1, 37.795275590551185, VIS_DLGSCENE_W, VIS_DLGSCENE_H);
    vis_dialclr();
    g_boxkind = "select";
    vis_nameclr();
    for (const char *n : {"board", "board2", "blinker", "indicator"}) vis_nameadd(n, "", "", "", 0);
    char name[41] = "";
    vis_askname(name, 40, "Layout ? ");
    vis_nameclr();
    g_boxkind = "file";
    char path[201] = "";
    vis_filedialog("Datei ? ", ".ddb", path, 1);
    utl_exit(0);
  }
  if (g_frame >= 0)
    vis_drawframescene(g_frame);
  else
    vis_drawscene();
  int w, h;
  const uint32_t *px = vis_framebuffer(&w, &h);
  if (!px || plq_savepng(argv[3], px, w, h) < 0) {
    std::printf("cannot write %s\n", argv[3]);
    utl_exit(1);
  }
  while (g_wait) {
    vis_appidle();
    vis_pumpmessages();
  }
  if (g_return) {
    plq_destroywindow();
    return 0;
  }
  utl_exit(0);
}

}  // namespace

int main(int argc, char **argv) { return vis_winmain(argc, argv, harness_main, harness_idle); }
