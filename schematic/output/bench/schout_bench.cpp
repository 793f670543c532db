// schout_bench: the plot outputs on generated plans of growing size (n symbols in a square grid,
// each a filled body with an arc edge, two lines of 0.5 mm and a pin line, joined by connection
// lines and a bus per row): HP-GL in each fill mode, PostScript and the laser job, time and
// bytes, beside ghostscript rendering the same PostScript to a 150-dpi page (the laser output's
// job) in the same run; then 50 sheets of the plan of 1000 symbols printed into one PDF file
// (time and the peak memory's growth per sheet) beside ghostscript turning the same sheets'
// PostScript into a PDF file (pdfwrite, its own time and peak memory), and the clipboard bitmap
// of the largest plan at 4000 x 4000 pixels in both colour modes (drawing, and the hand-over to
// the clipboard).
//
// Usage: schout_bench [repeats]   (default 3; prints the median of the repeats)
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "sch_testutil.h"
#include "sed_plot.h"
#include "sed_plotdev.h"
#include "sed_print.h"
#include "vis_iact.h"
#include "vis_testenv.h"

namespace {

constexpr double kMm = 37.795275590551185;

GeoPoint C(double x, double y) { return GeoPoint{float(x), float(y), GEO_PT_CORNER}; }

void generate(int n) {
  sch::sch_modelinit(vistest::tmpdir() + "/bench");
  sed_elem.cls = SED_CLASS_PLAN;
  int side = 1;
  while (side * side < n) ++side;
  sed_elem.hdr = SedHeader{0, 0, side * 20 * kMm, side * 20 * kMm, 0, 0, 1, "", 0};
  int sym = sch::macro(SED_CLASS_SYMBOL, "b");
  int l1 = sch::poly(SED_POLY_LINE, {C(0, 0), C(8 * kMm, 0)});
  int l2 = sch::poly(SED_POLY_LINE, {C(0, 6 * kMm), C(8 * kMm, 6 * kMm)});
  for (int l : {l1, l2})
    static_cast<SedPoly *>(sed_objrec(l, SED_OBJ_POLY))->width = float(0.5 * kMm);
  sch::chain(sym, {sch::poly(SED_POLY_AREA, {C(kMm, kMm), C(7 * kMm, kMm), C(7 * kMm, 5 * kMm),
                                             GeoPoint{float(4 * kMm), float(5 * kMm), GEO_PT_CCW},
                                             C(kMm, 5 * kMm)}),
                   l1, l2, sch::poly(SED_POLY_LINE, {C(8 * kMm, 3 * kMm), C(10 * kMm, 3 * kMm)})});
  for (int i = 0; i < n; ++i) {
    int r = i / side, c = i % side;
    sch::node(sch::place(sym, c * 20 * kMm, r * 20 * kMm));
  }
  for (int r = 0; r < side; ++r) {
    int y = int(r * 20 * kMm / SED_CONUNIT) + 60;
    int len = int(side * 20 * kMm / SED_CONUNIT);
    sch::node(sch::line(0, y, {{0, len / 2}, {len / 2, len, 1}}));
  }
}

double seconds(const std::function<void()> &fn) {
  auto t0 = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

long filesize(const std::string &f) {
  struct stat st {};
  return stat(f.c_str(), &st) == 0 ? long(st.st_size) : -1;
}

int rungs(const std::string &ps, const std::string &out) {
  std::string o = "-sOutputFile=" + out;
  const char *argv[] = {"gs",    "-q",      "-dBATCH",  "-dNOPAUSE", "-dSAFER", "-sDEVICE=pbmraw",
                        "-r150", o.c_str(), ps.c_str(), nullptr};
  pid_t pid;
  if (posix_spawn(&pid, "/usr/bin/gs", nullptr, nullptr, const_cast<char **>(argv), environ) != 0)
    return -1;
  int st = 0;
  waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

double median(std::vector<double> v);

// ghostscript's pdfwrite of the PostScript file given count times (one page each): 0 and the
// child's peak memory in KiB, or -1.
int rungspdf(const std::string &ps, int count, const std::string &out, long *kib) {
  std::string o = "-sOutputFile=" + out;
  std::vector<std::string> args = {
      "gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite", o};
  for (int i = 0; i < count; ++i) args.push_back(ps);
  std::vector<char *> argv;
  for (std::string &a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawn(&pid, "/usr/bin/gs", nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int st = 0;
  struct rusage ru {};
  wait4(pid, &st, 0, &ru);
  *kib = ru.ru_maxrss;
  return WIFEXITED(st) && WEXITSTATUS(st) == 0 ? 0 : -1;
}

long peakkib() {
  struct rusage ru {};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss;
}

constexpr int kSheets = 50;
int benchsheets(std::vector<std::string> *names) {
  names->clear();
  for (int i = 1; i <= kSheets; ++i) names->push_back("p" + std::to_string(i));
  return 0;
}
// Every sheet is the generated plan under another name.
int benchload(const char *name) {
  std::snprintf(sed_elem.name, sizeof sed_elem.name, "%s", name);
  return 0;
}

// 50 sheets into one PDF file beside ghostscript's pdfwrite of their PostScript.
void printsheets(const std::string &dir) {
  generate(1000);
  std::snprintf(sed_elem.name, sizeof sed_elem.name, "p1");
  sed_outhost().sheetlist = benchsheets;
  sed_outhost().printload = benchload;
  std::string pdf = dir + "/sheets.pdf";
  vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, pdf.c_str(), 0, 0, 0);
  vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "all", 0, 0, 0);
  long before = peakkib();
  double t = seconds([] { sed_plotprinter(); });
  long grown = peakkib() - before;
  std::printf("%d sheets of 1000 symbols into one PDF file\n", kSheets);
  std::printf("%-22s %10s %12s %14s\n", "", "ms/sheet", "bytes", "peak KiB");
  std::printf("%-22s %10.1f %12ld %14ld\n", "printer (Qt PDF)", t * 1000 / kSheets, filesize(pdf),
              grown);
  std::string ps = dir + "/sheet.ps";
  std::snprintf(sed_plotparam().channel, SED_PLOTCHANLEN + 1, "%s", ps.c_str());
  sed_plotps();
  long kib = 0;
  std::string gpdf = dir + "/gs.pdf";
  double g = seconds([&] { rungspdf(ps, kSheets, gpdf, &kib); });
  std::printf("%-22s %10.1f %12ld %14ld\n", "gs pdfwrite of the PS", g * 1000 / kSheets,
              filesize(gpdf), kib);
}

// The clipboard bitmap of the plan at 4000 x 4000 pixels in both colour modes.
void clipboard(int repeats) {
  std::printf("\nclipboard bitmap of 10000 symbols at 4000 x 4000 pixels\n");
  std::printf("%-22s %10s %10s\n", "", "draw ms", "put ms");
  for (int mono : {1, 0}) {
    std::vector<double> draw, put;
    for (int k = 0; k < repeats; ++k) {
      draw.push_back(seconds([&] {
        sed_clipbitmap(4000, 4000, 0, mono);
        const SedHeader &h = sed_elem.hdr;
        sed_dev().fx = sed_dev().fy =
            std::min(4000 / (h.x2 - h.x1 + 0.01), 4000 / (h.y2 - h.y1 + 0.01));
        sed_devwindow(h.x1, h.y1, h.x2, h.y2, 0, 0, 0);
        sed_plotwalk(SED_OUT_DEV, nullptr, sed_plotparam().penwidth);
      }));
      put.push_back(seconds([] { sed_clipput(); }));
    }
    std::printf("%-22s %10.1f %10.1f\n", mono ? "black and white (1 bit)" : "colour (32 bits)",
                median(draw) * 1000, median(put) * 1000);
  }
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char **argv) {
  int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  vistest::openwindow();
  sed_plotdefaults();
  const std::string dir = vistest::tmpdir();
  printsheets(dir);  // first: its peak memory is measured before the larger plans
  std::printf("\n%8s %-10s %10s %12s\n", "symbols", "output", "ms", "bytes");
  for (int n : {100, 1000, 10000}) {
    generate(n);
    struct Out {
      const char *name, *file;
      int fill;
    } outs[] = {{"hpgl0", "b.hpgl", 0},
                {"hpgl1", "b.hpgl", 1},
                {"hpgl2", "b.hpgl", 2},
                {"ps", "b.ps", 1},
                {"pcl", "b.pcl", 1}};
    for (const Out &o : outs) {
      std::string file = dir + "/" + o.file;
      std::snprintf(sed_plotparam().channel, SED_PLOTCHANLEN + 1, "%s", file.c_str());
      sed_plotparam().hpglfill = o.fill;
      std::vector<double> t;
      for (int k = 0; k < repeats; ++k)
        t.push_back(seconds([&] {
          if (o.name[0] == 'h') {
            vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "1", 0, 0, 0);
            sed_plothpgl();
          } else if (o.name[0] == 'p' && o.name[1] == 's') {
            sed_plotps();
          } else {
            sed_plotlaser();
          }
        }));
      std::printf("%8d %-10s %10.1f %12ld\n", n, o.name, median(t) * 1000, filesize(file));
    }
    std::vector<double> t;
    for (int k = 0; k < repeats; ++k)
      t.push_back(seconds([&] { rungs(dir + "/b.ps", dir + "/b.pbm"); }));
    std::printf("%8d %-10s %10.1f %12ld\n", n, "gs 150dpi", median(t) * 1000,
                filesize(dir + "/b.pbm"));
  }
  clipboard(repeats);
  return 0;
}
