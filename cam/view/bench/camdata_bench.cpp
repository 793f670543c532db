// Benchmark of the CAM view data library: reading and writing a generated Gerber file of
// 1,000,000 draws (lines, arcs, flashes, regions) and a generated Excellon file of about 5 MB,
// the hole sort of 50,000 holes of one tool, and gerbv's export of the same files for scale.
// Prints one line per measurement: wall time in seconds and the memory the loaded data hold after
// it (every array at its capacity, MiB), and the peak resident memory of the run. Usage:
// camdata_bench [draws] [holes]
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "cvw_apt.h"
#include "cvw_drill.h"
#include "cvw_fixture.h"
#include "cvw_gerber.h"
#include "cvw_layout.h"
#include "cvw_settings.h"
#include "plt_spawn.h"

namespace {

double now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

template <class T>
double bytes(const CvwArray<T> &a) {
  return (double)a.capacity * sizeof(T);
}

// The memory the loaded data hold in MiB: every array at its capacity, point arrays included.
double heldmib() {
  double b = sizeof(CvwDcode) * CVW_DCODES;
  for (int d = 0; d < CVW_DCODES; d++) {
    const CvwDcode &r = cvw_model.dcodes[d];
    b += bytes(r.lines) + bytes(r.linepoints) + bytes(r.linestart) + bytes(r.flashes) +
         bytes(r.flashstart);
    for (int l = 0; l < r.lines.count; l++) b += (double)r.lines[l].cap * sizeof(GeoPoint);
  }
  for (int t = 0; t < cvw_model.tools.count; t++) {
    const CvwTool &tl = *cvw_model.tools[t];
    b += sizeof(CvwTool) + bytes(tl.holes) + bytes(tl.holestart) + bytes(tl.paths) +
         bytes(tl.pathpoints) + bytes(tl.pathcomp) + bytes(tl.pathstart);
  }
  return b / (1024.0 * 1024.0);
}

void report(const char *what, double t0) {
  std::printf("%-44s %8.3f s %8.1f MiB held\n", what, now() - t0, heldmib());
  std::fflush(stdout);
}

void save(const std::string &path, const std::string &text) {
  std::FILE *f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size()) std::exit(1);
  std::fclose(f);
}

// gerbv's export of file as PNG (children's time), -1 when gerbv is not installed.
double gerbv(const std::string &file, const std::string &out) {
  const char *bin = "/usr/bin/gerbv";
  if (access(bin, X_OK) != 0) return -1;
  std::vector<std::string> args{bin, "-x", "png", "-D", "50", "-o", out, file};
  double t0 = now();
  pid_t pid;
  if (plt_spawn(args, &pid, PLT_SPAWN_QUIETERR) != 0) return -1;
  if (plt_childstatus(pid, true, nullptr) != 1) return -1;
  return now() - t0;
}

}  // namespace

// The layout generation in connectivity mode: 2,000 tracks of 100 short segments of one round
// D-code, drawn in shuffled order, every tenth segment twice; 20,000 holes over four tools, each
// with flashes of two D-codes on two layers. Timed: the conversion of the draw list, the flash
// table, the hole padstacks, and the whole writer (whose conversion then finds nothing to do).
void laygen(const std::string &dir, std::mt19937 &rng) {
  cvwfx::reset(1);
  for (int d : {10, 11, 12}) {
    CvwDcode &r = cvw_model.dcodes[d];
    r.type = 1, r.xsize = r.ysize = d == 10 ? 8 : 40;
    r.shapecount = cvw_aptshape(r.shape, 0, 0, 1, r.xsize, r.ysize);
  }
  cvw_gerberregister(0, 0, "top.gbr");
  struct Seg {
    float x1, y1, x2, y2;
  };
  std::vector<Seg> segs;
  for (int t = 0; t < 2000; t++)
    for (int k = 0; k < 100; k++) {
      float y = (float)(t * 50), x = (float)(k * 20 + (t % 7) * 3);
      segs.push_back(Seg{x, y + (k % 2) * 4.0f, x + 20, y + ((k + 1) % 2) * 4.0f});
      if (k % 10 == 0) segs.push_back(segs.back());
    }
  std::shuffle(segs.begin(), segs.end(), rng);
  CvwDcode &r = cvw_model.dcodes[10];
  for (const Seg &s : segs) {
    int i = cvw_newline(r);
    cvw_addpoint(r.lines[i], r.linepoints[i], s.x1, s.y1, 0);
    cvw_addpoint(r.lines[i], r.linepoints[i], s.x2, s.y2, 0);
  }
  std::string drl = "M48\nMETRIC\nT1C0.8\nT2C1.0\nT3C0.3\nT4C2.5\n%\n";
  std::vector<std::pair<float, float>> at;
  for (int h = 0; h < 20000; h++) {
    float x = (float)((h % 200) * 100 + 5000), y = (float)((h / 200) * 100 - 5000);
    at.emplace_back(x, y);
    cvw_model.dcodes[11 + h % 2].flashes.push(CvwFlash{x, y}, 100);
    drl += "T" + std::to_string(1 + h % 4) + "\nX0Y0\n";
  }
  cvw_gerberregister(1, 1, "bot.gbr");
  for (auto [x, y] : at) cvw_model.dcodes[12].flashes.push(CvwFlash{x, y}, 100);
  cvwfx::drill(drl + "M30\n");
  for (int t = 0, k = 0; t < cvw_model.tools.count; t++)
    for (int h = 0; h < cvw_model.tools[t]->holes.count; h++, k++)
      cvw_model.tools[t]->holes[h].x = at[k].first, cvw_model.tools[t]->holes[h].y = at[k].second;
  cvw_boundsadd(-5000, -5000);
  cvw_boundsadd(25000, 100000);
  std::string file = dir + "/gen.ddb";

  double t0 = now();
  cvw_convdcode(10, 0);
  report("generation: conversion, 210,000 segments", t0);
  t0 = now();
  cvw_flashtabbuild();
  report("generation: flash table, 40,000 flashes", t0);
  t0 = now();
  DdbHandle h = ddb_open(file.c_str(), 1);
  for (int t = 0; t < cvw_model.tools.count; t++)
    for (int k = 0; k < cvw_model.tools[t]->holes.count; k++)
      cvw_holestack(h, cvw_model.tools[t]->holes[k].x, cvw_model.tools[t]->holes[k].y,
                    cvw_model.tools[t]->diameter, cvw_model.tools[t]->number);
  ddb_close(h);
  cvw_flashtabfree();
  cvw_holestacksfree();
  report("generation: hole padstacks, 20,000 holes", t0);
  t0 = now();
  if (cvw_writelayout(file.c_str(), "bench", 1) != 0) std::printf("generation failed\n");
  report("generation: whole writer (connectivity mode)", t0);
  std::remove(file.c_str());
}

int main(int argc, char **argv) {
  int draws = argc > 1 ? std::atoi(argv[1]) : 1000000;
  int holes = argc > 2 ? std::atoi(argv[2]) : 360000;
  char tmpl[] = "/tmp/camdata_benchXXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  std::string dir = tmpl, gbr = dir + "/in.gbr", drl = dir + "/in.drl";
  std::mt19937 rng(1);
  cvwfx::reset(1);
  {
    cvwfx::GenGerber g = cvwfx::gengerber(rng, draws, 1, 0);
    save(gbr, g.text);
    std::printf("Gerber input: %d draws, %.1f MB\n", draws, g.text.size() / 1e6);
  }
  {
    std::string text = cvwfx::genexcellon(rng, holes, nullptr);
    save(drl, text);
    std::printf("Excellon input: %d holes, %.1f MB\n", holes, text.size() / 1e6);
  }

  double t0 = now();
  cvwfx::reset(1);
  cvw_gerberopen(1, gbr.c_str(), 1);
  report("Gerber read", t0);
  t0 = now();
  cvw_writegerber((dir + "/out.gbr").c_str(), 1);
  report("Gerber write", t0);
  cvwfx::reset(1);
  t0 = now();
  cvw_drillload(drl.c_str(), 0, 1);
  report("Excellon read", t0);
  t0 = now();
  cvw_set.drlplotunit = cvw_set.plotunit;
  cvw_writeexcellon((dir + "/out.drl").c_str(), 0, 1, 0);
  report("Excellon write", t0);

  cvwfx::reset(1);
  std::string sortfile = "T1C0.032\n%\nT1\n";
  std::uniform_int_distribution<long> pos(-20000, 20000);
  for (int i = 0; i < 50000; i++)
    sortfile += "X" + std::to_string(pos(rng)) + "Y" + std::to_string(pos(rng)) + "\n";
  cvwfx::drill(sortfile);
  t0 = now();
  cvw_sortholes();
  report("hole sort, 50,000 holes of one tool", t0);
  laygen(dir, rng);

  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  std::printf("%-44s %8.1f MiB\n", "peak resident memory of the run", u.ru_maxrss / 1024.0);

  double g1 = gerbv(gbr, dir + "/g.png"), g2 = gerbv(drl, dir + "/d.png");
  if (g1 >= 0) std::printf("%-44s %8.3f s\n", "gerbv: Gerber read and PNG export", g1);
  if (g2 >= 0) std::printf("%-44s %8.3f s\n", "gerbv: Excellon read and PNG export", g2);
  for (const char *f : {"/in.gbr", "/out.gbr", "/in.drl", "/out.drl", "/g.png", "/d.png"})
    std::remove((dir + f).c_str());
  rmdir(dir.c_str());
  return 0;
}
