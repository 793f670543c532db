// Benchmark of the element selection: a design file of parts and layouts (each layout refers to
// two parts), then, timed, the element list of the parts with their reference texts filled,
// sorted and turned into rows, and the element dialog opened over it and cancelled at once
// (offscreen platform). Prints seconds per phase.
//
//   vis_seldlg_bench [parts [layouts]]     defaults 2000 and 200
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ddb.h"
#include "plq_dialog.h"
#include "plq_window.h"
#include "vis_dlg.h"
#include "vis_elemlist.h"
#include "vis_entry.h"
#include "vis_init.h"
#include "vis_namelist.h"
#include "vis_seldlg.h"

namespace {

double now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

int makefile(const std::string &path, int parts, int layouts) {
  DdbHandle h = ddb_open(path.c_str(), 2);
  if (h < 0) return -1;
  for (int i = 1; i <= parts; ++i) {
    if (ddb_elemcreate(h, 101, ("p" + std::to_string(i)).c_str(), 0) != 0) return -1;
    if (ddb_elemclose(h) != 0) return -1;
  }
  for (int k = 1; k <= layouts; ++k) {
    if (ddb_elemcreate(h, 100, ("l" + std::to_string(k)).c_str(), 0) != 0) return -1;
    ddb_writeref(h, 101, ("p" + std::to_string(k)).c_str());
    ddb_writeref(h, 101, ("p" + std::to_string(k + 1)).c_str());
    if (ddb_elemclose(h) != 0) return -1;
  }
  return ddb_close(h);
}

// Cancels the element dialog as soon as it is open.
int cancelidle() {
  if (int w = vis_dialwindow(0)) plq_dlgsynthkey(w, 0, PLQ_KEY_ESCAPE, 0);
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  int parts = argc > 1 ? std::atoi(argv[1]) : 2000;
  int layouts = argc > 2 ? std::atoi(argv[2]) : 200;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::string tmpl = (std::filesystem::temp_directory_path() / "vis_seldlg_benchXXXXXX").string();
  if (!mkdtemp(tmpl.data())) return 1;
  std::string dir = tmpl;
  std::string file = dir + "/bench.ddb";
  if (makefile(file, parts, layouts) != 0) {
    std::fprintf(stderr, "cannot write %s\n", file.c_str());
    return 1;
  }
  int qargc = 1;
  plq_init(&qargc, argv);
  vis_lib.selsetting = VIS_SORT_NATURAL;
  vis_lib.selsetting36 = 1;
  double t0 = now();
  if (vis_elemlist(file.c_str(), 101, "", 1) != 0) return 1;
  double t1 = now();
  vis_selsort(VIS_SORT_NATURAL);
  size_t rows = vis_selrows("", 0).size();
  double t2 = now();
  vis_nameclr();
  vis_entry.idlefn = cancelidle;
  char name[VIS_SELNAMELEN + 1] = "";
  vis_askelemname(name, file.c_str(), 101);
  double t3 = now();
  std::printf("parts %d, layouts %d, rows %zu\n", parts, layouts, rows);
  std::printf("element list with references  %.3f s\n", t1 - t0);
  std::printf("sort and rows                 %.3f s\n", t2 - t1);
  std::printf("dialog opened and cancelled   %.3f s\n", t3 - t2);
  std::filesystem::remove_all(dir);
  return 0;
}
