// cam_bench: cam on the synthetic board of the data model's fixtures (2,000 parts, 60,000 trace
// segments, 8,000 vias at scale 1; the default scale 1.4 gives about 100,000 items). cam
// starts in this process on the offscreen platform without an element; at the command loop's
// first wait its idle routine times, each as the median of the runs:
//   load     the command line's load (cmp_loadelem): a pristine copy of the board without
//            connectivity cache (the load generates and stores it, then the airlines), and the
//            board with its cache; every item is drawn as it arrives; beside it the layout
//            editor's load of the same copies (the display library's led_loadelem under the
//            editor's profile, as lyt's load command runs it)
//   redraw   the full redraw at the overview with the message pump every 16 ms and without pumps,
//            in cam's display and in the layout editor's (the same board, the same process: the
//            editor's profile draws error markers, clearance previews and the placement matrix)
//
// Usage: cam_bench [scale] [runs]   (default 1.4 and 3). Exit code 0, 1 when a step failed.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "cmp_shell.h"
#include "ldm_fx_synth.h"
#include "ldm_table.h"
#include "led_load.h"
#include "led_state.h"
#include "led_view.h"
#include "tst_bench.h"
#include "vis_entry.h"
#include "vis_getcmd.h"

namespace {

double g_scale = 1.4;
int g_runs = 3;
std::string g_dir;

[[noreturn]] void leave(int code) {
  std::error_code ec;
  std::filesystem::remove_all(g_dir, ec);
  std::fflush(stdout);
  std::_Exit(code);
}

[[noreturn]] void fail(const char *what) {
  std::printf("cam_bench: %s failed\n", what);
  leave(1);
}

// The median of g_runs runs of step (prepare, untimed, before each); step returns false on
// failure.
template <class P, class S>
double median(const char *name, P prepare, S step) {
  return tst_median(g_runs, name, 52, prepare, step, fail);
}

long long items() {
  long long n = 0;
  for (LdmNode *p = ldm_tab.livehead; p; p = p->next) ++n;
  return n;
}

void run() {
  const std::string pristine = g_dir + "/pristine.ddb", file = g_dir + "/synth.ddb";
  ldmfix::SynthParams params;
  params.scale = g_scale;
  ldmfix::SynthBoard b = ldmfix::synthboard(params);
  if (ldmfix::writesynth(pristine, b) != 0) fail("writing the board");
  auto fresh = [&] {
    std::filesystem::copy_file(pristine, file, std::filesystem::copy_options::overwrite_existing);
  };
  auto load = [&] {
    LedState &st = led_st();
    st.cmdlevel = 1, st.cmdid = 603;
    int r = cmp_loadelem(file.c_str(), 100, 1, b.name.c_str());
    st.cmdlevel = 0, st.cmdid = -1;
    return r >= 0 && st.elemclass == 100;
  };
  auto nothing = [] {};
  std::printf("synthetic board at scale %g, median of %d runs\n", g_scale, g_runs);
  median("load, no connectivity cache", fresh, load);
  median("load, connectivity cache", nothing, load);
  LedState &s = led_st();
  const LedProfile cam = s.profile;
  s.profile = LedProfile{};
  auto editorload = [&] {
    int r = led_loadelem(file.c_str(), 100, b.name.c_str());
    return r >= 0 && s.elemclass == 100;
  };
  median("load, layout editor's profile, no connectivity cache", fresh, editorload);
  median("load, layout editor's profile, connectivity cache", nothing, editorload);
  s.profile = cam;
  if (!load()) fail("loading the board again in cam");
  std::printf("items: %d (%d parts, %d trace segments, %d vias), %lld placed nodes, %d nets\n",
              b.parts + b.segments + b.vias, b.parts, b.segments, b.vias, items(), b.nets);
  for (int editor : {0, 1}) {
    s.profile = editor ? LedProfile{} : cam;
    const char *who = editor ? "layout editor's display" : "cam's display";
    char name[100];
    led_setpumpinterval(16);
    std::snprintf(name, sizeof name, "redraw, %s, pump every 16 ms", who);
    median(name, nothing, [] { return led_redraw() == 0; });
    led_setpumpinterval(1 << 30);  // no pump within a redraw
    std::snprintf(name, sizeof name, "redraw, %s, no pump", who);
    median(name, nothing, [] { return led_redraw() == 0; });
  }
  s.profile = cam;
  led_setpumpinterval(16);
}

// The benchmark runs at the command loop's first wait, then the process ends.
int benchidle() {
  static bool started = false;
  if (!vis_cmdloop.idlewait || started) return 0;
  started = true;
  run();
  leave(0);
}

}  // namespace

int main(int argc, char **argv) {
  g_scale = argc > 1 ? std::atof(argv[1]) : g_scale;
  g_runs = argc > 2 ? std::atoi(argv[2]) : g_runs;
  if (!(g_scale > 0) || g_runs < 1) {
    std::printf("usage: cam_bench [scale] [runs]\n");
    return 2;
  }
  std::string dir = "/tmp/cambenchXXXXXX";
  if (!mkdtemp(dir.data())) {
    std::printf("cam_bench: no temporary folder\n");
    return 1;
  }
  g_dir = dir;
  // Data folders and the window placement inside the temporary folder.
  setenv("XDG_DATA_HOME", (g_dir + "/user").c_str(), 1);
  setenv("XDG_DATA_DIRS", (g_dir + "/common").c_str(), 1);
  setenv("VUX_WINLIB", (g_dir + "/vuxwin.dat").c_str(), 1);
  setenv("VUXTMP", g_dir.c_str(), 1);
  if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  std::string progdir = std::filesystem::path(argv[0]).parent_path().string() + "/";
  std::string store[] = {argv[0], "*runcam*", progdir};
  char *args[] = {store[0].data(), store[1].data(), store[2].data(), nullptr};
  return vis_winmain(3, args, cmp_main, benchidle);
}
