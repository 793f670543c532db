// partmap_harness: test driver of the packager partmap. Runs partmap's main in this process in
// the environment of the offscreen window tests (vis_testenv.h: isolated data folders, pinned
// font, main window of 640 x 400 client pixels at 40, 30; a VUX_CFGBAKE given to the driver is
// kept), with the same arguments:
//
//   partmap_harness [--answer J|N] [--frame OUT.png | --hold WORKDIR] TOKEN PROGDIR [FILE [NAME]]
//
// Every line of the text window is echoed on standard output; message boxes are answered from
// --answer (J: yes / OK, N: no / cancel; default N) and echoed as "box <title>: <text>"; a key
// wait takes a blank. At the menu loop's first wait the frame is written (--frame: OUT.png;
// --hold: WORKDIR/frame.png, then, once the window had time to be shown, "<x> <y> <w> <h>" of
// the client area to WORKDIR/ready, and the window is served until WORKDIR/stop appears; then
// the driver ends with 0), and the driver ends through "Programm&ende" (confirmed).
// Exit codes: partmap's own (0 after "Programm&ende" or the end of "*runpacka*", 255 for a wrong
// call); 1 after a failed automatic run; 0 once a module was started; 2 on wrong arguments of
// the driver, 3 when the window or a file cannot be made.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pkg_shell.h"
#include "pkw.h"
#include "plq_window.h"
#include "utl_start.h"
#include "vis_entry.h"
#include "vis_frame.h"
#include "vis_getcmd.h"
#include "vis_holdwin.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_open.h"
#include "vis_svc.h"
#include "vis_testenv.h"

namespace {

int g_yes = 0;            // --answer J
std::string g_frame;      // --frame
std::string g_hold;       // --hold
bool g_menuwait = false;  // the menu loop's first wait was handled

using vistest::leave;

void onexit(int code) { leave(code == 0 && pkgsh.autorun == -1 ? 1 : code); }

PkgHost g_host;
void echoline(const char *line) {
  std::printf("%s\n", line);
  pkw_host().textline(line);
}

int answerbox(const VisBoxReq *r) {
  std::printf("box %s: %s\n", r->title ? r->title : "", r->text ? r->text : "");
  for (int i = 0; i < r->count; ++i) {
    int a = r->answers[i];
    if (g_yes ? (a == VIS_ANS_YES || a == VIS_ANS_OK) : (a == VIS_ANS_NO || a == VIS_ANS_CANCEL))
      return a;
  }
  return r->answers[0];
}

// The idle routine: a key for every key wait of the automatic run; at the menu loop's first
// wait the frame, then the end through "Programm&ende".
int harnessidle() {
  if (!vis_cmdloop.idlewait) return 0;
  if (utl_lastchild() != 0) leave(0);  // a module was started: its end timer would end partmap
  if (!pkgsh.inmenu) {
    plq_synthkey(' ', 1, 0, 0);
    plq_synthkey(' ', 0, 0, 0);
    return 0;
  }
  if (g_menuwait) return 0;
  g_menuwait = true;
  vistest::pumpfor(0, vis_relayout);
  if (!g_frame.empty() && !vistest::writeframe("partmap_harness", g_frame)) leave(3);
  if (!g_hold.empty()) {
    if (!vistest::writeframe("partmap_harness", g_hold + "/frame.png")) leave(3);
    vistest::holdwindow(g_hold, vis_relayout);
    leave(0);
  }
  vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "j", 0, 0, 0);
  pkg_command(6);
  return 0;
}

int usage() {
  std::printf(
      "usage: partmap_harness [--answer J|N] [--frame OUT.png | --hold WORKDIR] TOKEN PROGDIR "
      "[FILE [NAME]]\n");
  return 2;
}

}  // namespace

int main(int argc, char **argv) {
  int i = 1;
  for (; i + 1 < argc && std::strncmp(argv[i], "--", 2) == 0; i += 2) {
    std::string opt = argv[i], val = argv[i + 1];
    if (opt == "--answer" && (val == "J" || val == "N"))
      g_yes = val == "J";
    else if (opt == "--frame")
      g_frame = val;
    else if (opt == "--hold")
      g_hold = val;
    else
      return usage();
  }
  if (argc - i < 1) return usage();
  const char *cfg = std::getenv("VUX_CFGBAKE");
  std::string keepcfg = cfg ? cfg : "";
  // Wide enough for the run's header lines and the side list beside them.
  const int w = 640, h = 400;
  // The isolated environment first, then the caller's setup file in it: opening the window
  // already looks the setup file up.
  vistest::isolate();
  if (!keepcfg.empty()) setenv("VUX_CFGBAKE", keepcfg.c_str(), 1);
  vistest::openwindow(w, h);
  if (vis_main.clientw != w || vis_main.clienth != h) {
    std::printf("partmap_harness: main window not %d x %d\n", w, h);
    return 3;
  }
  std::vector<std::string> store = {"partmap"};
  for (int k = i; k < argc; ++k) store.push_back(argv[k]);
  std::vector<char *> args;
  for (std::string &s : store) args.push_back(s.data());
  args.push_back(nullptr);
  g_host = pkw_host();
  g_host.textline = echoline;
  pkgsh.host = &g_host;
  pkgsh.exitfn = onexit;
  vis_boxshow = answerbox;
  vis_entry.idlefn = harnessidle;
  vis_frameform.style = 0;
  pkg_main(int(store.size()), args.data());
  leave(0);
}
