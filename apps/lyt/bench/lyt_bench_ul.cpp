// lyt_bench section: the layout editor's own User Language functions, called from compiled
// programs. The section writes the programs' source text into the benchmark's folder, compiles
// them with the compiler program opk found beside lyt_bench (bin/opk) into one program database,
// and runs each in this process through the interpreter (uli_run), as a key or menu binding
// runs a program: the times include loading the program from the database (under 1 ms) and
// the interpreter's own work, which the empty loop shows alone. Each program writes what it
// counted into a result file that the section checks.
//   intpar loop     100,000 lyt_getintpar calls over the editor settings 0..38
//   empty loop      the same loop without the call (the interpreter's share)
//   position        10,000 lyt_elemposchg calls on one via, moving it to and fro by 0.1 mm
//   group by net    lyt_groupselect criterion 7 (belongs to the net) and 8 (does not) for the
//                   ground net of the synthetic board, mode 1 (the group emptied before each)
//   test points 3   lyt_gentestpoints mode 3, 2,000 pins (the synthetic board at 1/16 scale,
//                   125 parts) on a 100 x 100 grid over the board (reloaded before each run)
//   test points 1   lyt_gentestpoints list mode on the synthetic board (reloaded before each
//                   run), probe side layer 7
// At the end the synthetic board is loaded again from its file.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ldm_elem.h"
#include "ldm_fx_synth.h"
#include "ldm_table.h"
#include "led_state.h"
#include "lyt_benchfx.h"
#include "lyt_cmd.h"
#include "lyt_groupsel.h"
#include "lyt_ulfn.h"
#include "plt_spawn.h"
#include "uli.h"

namespace lytbench {
namespace {

std::string g_db;  // the program database of the section

std::string resfile(const std::string &prog) { return g_dir + "/" + prog + ".res"; }

// Compiles source text `src` as program `name` into g_db with bin/opk (run in the benchmark's
// folder, where it writes its log).
void compile(const std::string &name, const std::string &src) {
  const std::string path = g_dir + "/" + name + ".opk";
  std::ofstream(path) << src;
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) fail("finding the compiler");
  self[n] = 0;
  const std::string opk = std::filesystem::path(self).parent_path().string() + "/opk";
  std::error_code ec;
  const std::filesystem::path cwd = std::filesystem::current_path(ec);
  std::filesystem::current_path(g_dir, ec);
  // The compiler's messages go to its log only: its standard output is /dev/null meanwhile.
  std::fflush(stdout);
  const int out = dup(1), null = open("/dev/null", O_WRONLY);
  if (out < 0 || null < 0 || dup2(null, 1) < 0) fail("redirecting the compiler's output");
  close(null);
  pid_t pid = 0;
  int code = -1;
  const bool ran = plt_spawn({opk, path, "-cp", name, "-ulp", g_db}, &pid) == 0 &&
                   plt_childstatus(pid, true, &code) == 1 && code == 0;
  dup2(out, 1);
  close(out);
  std::filesystem::current_path(cwd, ec);
  if (!ran) fail(("compiling " + name + " with " + opk).c_str());
}

// The program's main with body `body`; it writes the integer variable `res` into its result
// file.
std::string program(const std::string &name, const std::string &decls, const std::string &body) {
  return decls + "\nvoid main()\n{\n  int fd, res, k, v;\n  double x, y;\n  res = 0;\n" + body +
         "  fd = fopen(\"" + resfile(name) + "\", 1);\n  fprintf(fd, \"%d\\n\", res);\n" +
         "  fclose(fd);\n}\n";
}

// Runs program name; the integer it wrote, or fails.
int runprog(const std::string &name) {
  std::filesystem::remove(resfile(name));
  int pos = -1;
  if (uli_run(&pos, name.c_str(), g_db.c_str(), 0) != 0) fail(("running " + name).c_str());
  int v = -99999;
  std::ifstream in(resfile(name));
  if (!(in >> v)) fail(("the result of " + name).c_str());
  return v;
}

// Placed parts whose name begins with prefix.
int partsnamed(const char *prefix) {
  int k = 0;
  const size_t len = std::char_traits<char>::length(prefix);
  for (const LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    const LdmEntry *e = ldm_entry(n->POOL);
    if (e && e->TYP == LDM_ITEM_NREF && e->data &&
        std::string(static_cast<const LdmRef *>(e->data)->NAME).compare(0, len, prefix) == 0)
      ++k;
  }
  return k;
}

// A pinless test point part "tp" in file.
void addtestpointpart(const std::string &file) {
  ldmtok::Toks t = ldmfix::header(-20, -20, 20, 20);
  if (ldmfix::write(file, 101, "tp", t.add(ldmfix::end())) != 0) fail("writing the part tp");
}

bool load(const std::string &file, const std::string &name) {
  return incommand(200, [&] { return led_cmdload(1, file.c_str(), name.c_str(), 100); }) >= 0 &&
         led_st().elemclass == 100;
}

void loopbench() {
  const std::string loop = "  for (k = 0; k < 100000; k++) ";
  compile("ulb_intpar",
          program("ulb_intpar", "", loop + "if (lyt_getintpar(k % 39, v) != 0) res++;\n"));
  compile("ulb_loop", program("ulb_loop", "", loop + "if (k % 39 < 0) res++;\n"));
  auto nothing = [] {};
  median("lyt_getintpar, 100,000 calls from a program", nothing,
         [] { return runprog("ulb_intpar") == 0; });
  median("the same loop without the call", nothing, [] { return runprog("ulb_loop") == 0; });
  compile("ulb_poschg",
          program("ulb_poschg", "index L_FIGURE fig;",
                  "  res = -1;\n  forall (fig where fig.TYP == 4) { res = 0; break; }\n"
                  "  x = fig.X;\n  y = fig.Y;\n"
                  "  for (k = 0; res >= 0 && k < 10000; k++)\n"
                  "    if (lyt_elemposchg(fig, x + (k % 2) * 0.0001, y) != 0) res = -2;\n"
                  "  if (res == 0) res = floor((fig.X - x) * 1000000.0 + 0.5);\n"));
  // The last call (k odd) leaves the via 100 micrometres to the right.
  median("lyt_elemposchg, 10,000 calls from a program", nothing,
         [] { return runprog("ulb_poschg") == 100; });
}

void groupselectbench() {
  // The ground net is net number 1 of the synthetic board.
  compile("ulb_grpnet", program("ulb_grpnet", "", "  res = lyt_groupselect(7, 1, 1);\n"));
  compile("ulb_grpnotnet", program("ulb_grpnotnet", "", "  res = lyt_groupselect(8, 1, 1);\n"));
  int count = 0;
  auto clear = [] { led_groupclearall(); };
  median("lyt_groupselect, belongs to the ground net", clear,
         [&] { return (count = runprog("ulb_grpnet")) > 0; });
  std::printf("  %d items selected\n", count);
  median("lyt_groupselect, not on the ground net", clear,
         [&] { return (count = runprog("ulb_grpnotnet")) > 0; });
  std::printf("  %d items selected\n", count);
  led_groupclearall();
}

void testpointbench(const std::string &pristine, const std::string &main) {
  // Grid mode 3 on a board of 125 parts (2,000 pins), the grid over the whole board.
  ldmfix::SynthParams params;
  params.scale = 125.0 / 2000.0;
  const ldmfix::SynthBoard small = ldmfix::synthboard(params);
  const std::string tpfile = g_dir + "/tp.ddb";
  if (ldmfix::writesynth(tpfile, small) != 0) fail("writing the small board");
  addtestpointpart(tpfile);
  const double span =
      std::max(small.cols * ldmfix::LDMSYN_CELLW, small.rows * ldmfix::LDMSYN_CELLH);
  const double pitch = span / 100 * ULI_TOMETRES, probe = 0.0005;
  char call[200];
  std::snprintf(call, sizeof call,
                "  res = lyt_gentestpoints(%.9g, 100, 100, %.9g, \"tp%%d\", \"tp\", 3, 0, 0, \"\", "
                "\"\", \"\");\n",
                pitch, probe);
  compile("ulb_tpgrid", program("ulb_tpgrid", "", call));
  auto reloadsmall = [&] {
    if (!load(tpfile, small.name)) fail("loading the small board");
  };
  std::printf("test points, mode 3: %d pins, grid 100 x 100, pitch %.3f mm\n", small.pins,
              pitch * 1000);
  median("lyt_gentestpoints mode 3", reloadsmall, [] { return runprog("ulb_tpgrid") == 0; });
  std::printf("  %d test points placed\n", partsnamed("tp"));

  // List mode on a copy of the synthetic board as generated.
  const std::string board = g_dir + "/tplist.ddb";
  std::filesystem::copy_file(pristine, board, std::filesystem::copy_options::overwrite_existing);
  addtestpointpart(board);
  const std::string bottom = g_dir + "/tpbottom.txt", side = g_dir + "/tpside.txt";
  std::snprintf(call, sizeof call,
                "  res = lyt_gentestpoints(0.001, 1, 1, %.9g, \"T%%d_%%d\", \"tp\", 1, 0, 7, ",
                probe);
  compile("ulb_tplist",
          program("ulb_tplist", "",
                  std::string(call) + "\"" + bottom + "\", \"" + side + "\", \"-\");\n"));
  auto reloadboard = [&] {
    if (!load(board, "synth")) fail("loading the board");
  };
  // The board's connectivity computed once (a loop pass) and saved with it, so that every run
  // starts from a load with the connectivity cache.
  reloadboard();
  if (lyt_looppass(9000) != 0 || incommand(201, [] { return led_saveelem(0); }) != 0)
    fail("saving the board with its connectivity");
  auto reloadmain = [&] {
    if (!load(main, "synth")) fail("loading the board");
  };
  median("lyt_gentestpoints list mode", reloadboard, [] { return runprog("ulb_tplist") == 0; });
  auto lines = [](const std::string &f) {
    std::ifstream in(f);
    return int(
        std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
  };
  std::printf("  %d bottom entries, %d probe side entries, %d test points placed\n", lines(bottom),
              lines(side), partsnamed("T"));
  reloadmain();
}

}  // namespace

void ulbench() {
  g_db = g_dir + "/ulbench.vdb";
  loopbench();
  groupselectbench();
  testpointbench(g_dir + "/pristine.ddb", g_dir + "/synth.ddb");
}

}  // namespace lytbench
