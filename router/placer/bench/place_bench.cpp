// place_bench [runs] [parts...]: the autoplacer on seeded jobs (default 50, 100, 300, 1,000 and
// 2,000 parts; DIP, SOIC, QFP, two-pin parts, fixed connectors; mostly local nets; about 60 %
// of a rectangular board filled, no keep-outs) beside a greedy baseline and Debian's pcb-rnd
// autoplacer. Per method: median wall and CPU time of the runs (default 3), unplaced parts, the
// airline length (per net the Euclidean minimum spanning tree of its pins) of the job's random
// start ("before") and of the result ("after"), and the overlaps of parts sharing a side
// (GEOS). Exit 1 when one of our results overlaps.
//
// Methods: "ours 0" a_autoplc mode 0 (cluster order) and "ours 0+swap" after a_multiswap (with
// real parameter 5 before and after); "ours area" mode 3 (largest part first, normal cost,
// from the board's centre); "greedy" largest part first, each at the free grid position nearest
// the centre of its placed neighbours' pins; "pcb-rnd" `pcb-rnd --gui batch job.pcb` with
// "Select(All)", "AutoPlaceSelected()", "2" and "SaveTo(LayoutAs, out.pcb, pcb)" on standard
// input, in a child process with a time limit (VUX_PLACE_PEERTIME seconds, default 900), for
// jobs of up to VUX_PLACE_PEERMAX parts (default 100); larger jobs show "not run".
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "place_geos.h"
#include "place_pcbexport.h"
#include "rte_plc.h"
#include "rte_plc_int.h"

// Generates one seeded job per size, runs the placement methods on it several times and prints the
// medians as one table row per method. Each result is reduced to pin positions with a net per pin
// and to boxes with side masks, from which airline and the GEOS check compute comparable figures.
// Our placer answers through host hooks that write the process-wide g_stores and g_nets; run_ours
// must reset both before a job and evaluate them before the next run call changes them. The peer
// exchanges files with a child process instead.
extern char **environ;

using namespace plcgen;

namespace {

struct XY {
  double x, y;
};

// Per part the absolute positions of its pins.
using PinPos = std::vector<std::vector<XY>>;

// Per net the Euclidean minimum spanning tree of its pins (Prim), summed.
double airline(const Job &job, const PinPos &pos, const std::vector<std::vector<int>> &nets) {
  // The nets are an argument of their own because a swap run changes them. Unconnected pins (-1)
  // and pins without a known position (NaN) are left out, and an unplaced part has no positions at
  // all, so it adds nothing.
  std::vector<std::vector<XY>> bynet(job.nets);
  for (size_t i = 0; i < job.parts.size(); ++i)
    for (size_t k = 0; k < pos[i].size(); ++k) {
      int n = nets[i][k];
      if (n >= 0 && std::isfinite(pos[i][k].x)) bynet[n].push_back(pos[i][k]);
    }
  double total = 0;
  for (const std::vector<XY> &pts : bynet) {
    size_t m = pts.size();
    if (m < 2) continue;
    std::vector<double> d(m, INFINITY);
    std::vector<char> in(m, 0);
    // Distance 0 makes pin 0 the first pick at no cost. For pins at (0,0), (3,4) and (3,10) the
    // picks add 0, 5 and 6, total 11: once (3,4) is in, the third pin's distance drops from 10.44
    // to 6.
    d[0] = 0;
    for (size_t step = 0; step < m; ++step) {
      size_t best = m;
      for (size_t k = 0; k < m; ++k)
        if (!in[k] && (best == m || d[k] < d[best])) best = k;
      in[best] = 1;
      total += d[best];
      for (size_t k = 0; k < m; ++k)
        if (!in[k])
          d[k] = std::min(d[k], std::hypot(pts[k].x - pts[best].x, pts[k].y - pts[best].y));
    }
  }
  return total;
}

PinPos pins_at(const Job &job, const std::vector<Pose> &pose) {
  PinPos pos(job.parts.size());
  for (size_t i = 0; i < job.parts.size(); ++i) {
    // The row of an unplaced part stays empty but is kept, so that pos[i] still belongs to part i.
    if (pose[i].mirror < 0) continue;
    for (const Pin &q : job.parts[i].pins) {
      XY p;
      pin_at(q, pose[i].x, pose[i].y, pose[i].angle, pose[i].mirror, &p.x, &p.y);
      pos[i].push_back(p);
    }
  }
  return pos;
}

double cpu_seconds() { return (double)std::clock() / CLOCKS_PER_SEC; }
double wall_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Figures {
  bool run = false;
  double wall = 0, cpu = 0;
  int unplaced = 0, overlaps = 0;
  double after = 0, p5 = -1;
  std::string note;
};

// --- Ours ---

std::vector<Pose> g_stores;
// Receives one pose per call during the take-over that ends a run. The caller's part number is
// used directly as the index, so it must equal the part's place in job.parts.
int h_store(int part, double x, double y, double angle, int mirror, int) {
  if (part >= 0 && part < (int)g_stores.size()) g_stores[part] = {x, y, angle, mirror};
  return 0;
}
std::vector<std::vector<int>> g_nets;
// Exchanges build on each other and must be applied in the order they arrive; afterwards g_nets
// holds the nets as the placer sees them.
int h_swap(int part1, int pin1, int part2, int pin2) {
  std::swap(g_nets[part1][pin1], g_nets[part2][pin2]);
  return 0;
}

double param5() {
  // Exactly -1.0 asks a_setdist for the current value; another value in range would be stored as
  // the parameter.
  double v = -1.0;
  a_setdist(5, &v);
  return v;
}

void finish(const Job &job, Figures &f, const std::vector<Pose> &pose,
            const std::vector<std::vector<int>> &nets) {
  f.run = true;
  f.unplaced = 0;
  for (const Pose &p : pose) f.unplaced += p.mirror < 0;
  f.after = airline(job, pins_at(job, pose), nets);
  f.overlaps = geos_overlaps(job, pose);
}

// Runs a_autoplc (mode) and, for mode 0, a_multiswap: figures of both.
void run_ours(const Job &job, int mode, Figures *placed, Figures *swapped) {
  RtePlcHooks hooks{};
  hooks.store = h_store;
  hooks.swap = h_swap;
  rte_plcsethooks(&hooks);
  // Preset to unplaced, so a part that gets no store call is counted as such and no pose of an
  // earlier run remains.
  g_stores.assign(job.parts.size(), Pose{0, 0, 0, -1});
  g_nets = pin_nets(job);
  if (pass_job(job) != 0) std::fprintf(stderr, "place_bench: the job was refused\n");
  a_setpar(0, 2);
  int unplaced = 0;
  double w = wall_seconds(), c = cpu_seconds();
  a_autoplc(mode, (job.x0 + job.x1) / 2, (job.y0 + job.y1) / 2, &unplaced);
  placed->wall = wall_seconds() - w, placed->cpu = cpu_seconds() - c;
  placed->p5 = param5();
  // Has to come before a_multiswap, whose take-over overwrites g_stores and changes g_nets.
  finish(job, *placed, g_stores, g_nets);
  if (swapped) {
    // The clocks restart, so these figures cover the swap call alone, not placement plus swap.
    w = wall_seconds(), c = cpu_seconds();
    a_multiswap();
    swapped->wall = wall_seconds() - w, swapped->cpu = cpu_seconds() - c;
    swapped->p5 = param5();
    finish(job, *swapped, g_stores, g_nets);
  }
  a_term();
  rte_plcsethooks(nullptr);
}

// Tries of a run of mode 0, counted through the placer's test hook (an untimed run).
long g_tries = 0, g_feasible = 0;
void count_try(int, int, int, int, int feasible) {
  ++g_tries;
  g_feasible += feasible;
}

// Repeats mode 0 on its own, because a hook call on each try would add to the measured times.
void count_tries(const Job &job, long *tries, long *feasible) {
  g_tries = g_feasible = 0;
  pass_job(job);
  plc_ctx().ontry = count_try;
  int unplaced = 0;
  a_autoplc(0, 0, 0, &unplaced);
  plc_ctx().ontry = nullptr;
  a_term();
  *tries = g_tries, *feasible = g_feasible;
}

// --- Greedy baseline ---

struct Grid {
  double cell;
  int nx, ny;
  std::vector<std::vector<int>> cells;  // boxes listed by cell
};

// Places parts one after another without rotating, mirroring or moving one again. Parts already in
// place go in first, then the rest by size; each adds its box to the grid and its pins to netpins,
// which steer the parts after it.
void greedy(const Job &job, Figures *f) {
  double w = wall_seconds(), c = cpu_seconds();
  int n = (int)job.parts.size();
  std::vector<Pose> pose(n, Pose{0, 0, 0, -1});
  std::vector<std::vector<double>> boxes(n);
  std::vector<int> masks(n);
  Grid grid{400, 0, 0, {}};
  grid.nx = (int)(job.x1 / grid.cell) + 1, grid.ny = (int)(job.y1 / grid.cell) + 1;
  grid.cells.assign((size_t)grid.nx * grid.ny, {});
  // Columns and rows a box covers, limited to the grid so that a box reaching past the board still
  // lands in edge cells. With cells of 400 units, a box from x 390 to 810 covers columns 0 to 2.
  auto cellrange = [&](const double *b, int *a) {
    a[0] = std::clamp((int)(b[0] / grid.cell), 0, grid.nx - 1);
    a[1] = std::clamp((int)(b[1] / grid.cell), 0, grid.ny - 1);
    a[2] = std::clamp((int)(b[2] / grid.cell), 0, grid.nx - 1);
    a[3] = std::clamp((int)(b[3] / grid.cell), 0, grid.ny - 1);
  };
  auto add = [&](int i) {
    int a[4];
    cellrange(boxes[i].data(), a);
    for (int x = a[0]; x <= a[2]; ++x)
      for (int y = a[1]; y <= a[3]; ++y) grid.cells[(size_t)x * grid.ny + y].push_back(i);
  };
  auto free_at = [&](const double *b, int m) {
    if (b[0] < 0 || b[1] < 0 || b[2] > job.x1 || b[3] > job.y1) return false;
    int a[4];
    cellrange(b, a);
    for (int x = a[0]; x <= a[2]; ++x)
      for (int y = a[1]; y <= a[3]; ++y)
        for (int k : grid.cells[(size_t)x * grid.ny + y]) {
          const double *o = boxes[k].data();
          // Only boxes with a common side mask bit can collide: masks 1 and 2 may lie over each
          // other, while 7 meets both. An overlap under 0.01 units on either axis counts as
          // touching, so parts may abut despite rounding.
          if ((masks[k] & m) && std::min(b[2], o[2]) - std::max(b[0], o[0]) >= 0.01 &&
              std::min(b[3], o[3]) - std::max(b[1], o[1]) >= 0.01)
            return false;
        }
    return true;
  };
  std::vector<int> order;
  for (int i = 0; i < n; ++i) {
    masks[i] = job.parts[i].modebits & 7;
    if (job.parts[i].state) {
      pose[i] = {job.parts[i].x, job.parts[i].y, job.parts[i].angle, 0};
      boxes[i].resize(4);
      box_at(job.parts[i], pose[i].x, pose[i].y, 0, 0, boxes[i].data());
      add(i);
    } else {
      order.push_back(i);
    }
  }
  // The stable sort keeps parts of equal width plus height in job order, so the order is the same
  // in each run.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return job.parts[a].w + job.parts[a].h > job.parts[b].w + job.parts[b].h;
  });
  // Pins of each net on placed parts, for the target of the next part.
  std::vector<std::vector<XY>> netpins(job.nets);
  auto note_pins = [&](int i) {
    for (const Pin &q : job.parts[i].pins) {
      if (q.net < 0) continue;
      XY p;
      pin_at(q, pose[i].x, pose[i].y, pose[i].angle, 0, &p.x, &p.y);
      netpins[q.net].push_back(p);
    }
  };
  for (int i = 0; i < n; ++i)
    if (pose[i].mirror >= 0) note_pins(i);
  const double step = 24;
  for (int i : order) {
    const Part &p = job.parts[i];
    // The target is the mean of the placed pins on this part's nets, so a net with many placed
    // pins weighs more: pins at x 100, 100 and 400 give 200. Without any, the board's centre is
    // used.
    double tx = 0, ty = 0;
    int count = 0;
    for (const Pin &q : p.pins)
      if (q.net >= 0)
        for (const XY &o : netpins[q.net]) tx += o.x, ty += o.y, ++count;
    if (count)
      tx /= count, ty /= count;
    else
      tx = job.x1 / 2, ty = job.y1 / 2;
    // Grid positions of the box's lower-left corner in rings of growing distance from the
    // target (the box centred on it).
    int gx = (int)std::round((tx - p.w / 2) / step), gy = (int)std::round((ty - p.h / 2) / step);
    // One longer board side plus two steps lets the rings reach the whole board from a target
    // anywhere on it.
    int maxr = (int)(std::max(job.x1, job.y1) / step) + 2;
    bool placed = false;
    // The first ring with a free position ends the search; within it the nearest box centre wins.
    // A part that finds no room in any ring keeps mirror -1 and counts as unplaced.
    for (int r = 0; r <= maxr && !placed; ++r) {
      double bestd = INFINITY;
      double best[4];
      for (int dx = -r; dx <= r; ++dx)
        for (int dy = -r; dy <= r; ++dy) {
          // Only the edge of the square is new, as its inside was tried in the smaller rings: 16
          // of 25 positions for r = 2.
          if (std::max(std::abs(dx), std::abs(dy)) != r) continue;
          double b[4] = {(gx + dx) * step, (gy + dy) * step, 0, 0};
          b[2] = b[0] + p.w, b[3] = b[1] + p.h;
          double d = std::hypot(b[0] + p.w / 2 - tx, b[1] + p.h / 2 - ty);
          if (d < bestd && free_at(b, masks[i])) {
            bestd = d;
            std::copy(b, b + 4, best);
          }
        }
      if (bestd < INFINITY) {
        // Adding the origin's distance from the left and bottom edges turns the corner into the
        // part's origin; this holds because the angle stays 0.
        pose[i] = {best[0] + p.ox, best[1] + p.oy, 0, 0};
        boxes[i].assign(best, best + 4);
        add(i);
        note_pins(i);
        placed = true;
      }
    }
  }
  f->wall = wall_seconds() - w, f->cpu = cpu_seconds() - c;
  finish(job, *f, pose, pin_nets(job));
}

// --- The peer ---

int env_int(const char *name, int def) {
  const char *v = std::getenv(name);
  return v && *v ? std::atoi(v) : def;
}

// Writes the job as a board, lets the child place it and reads the saved board back. On the early
// returns run stays false and the note carries the reason, which the table then shows.
void peer(const Job &job, const std::vector<Pose> &start, Figures *f) {
  char dirname[] = "/tmp/place_benchXXXXXX";
  if (!mkdtemp(dirname)) {
    f->note = "no folder";
    return;
  }
  std::string dir = dirname;
  std::string in = dir + "/cmds.txt", log = dir + "/log.txt";
  if (pcb_write(job, start, dir + "/job.pcb") != 0) {
    f->note = "not written";
    return;
  }
  FILE *cf = std::fopen(in.c_str(), "w");
  std::fputs("Select(All)\nAutoPlaceSelected()\n2\nSaveTo(LayoutAs, out.pcb, pcb)\n", cf);
  std::fclose(cf);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
  posix_spawn_file_actions_addopen(&fa, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Has to follow the opening of descriptor 1, since the actions run in the order added; errors
  // then reach the same log.
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  const char *argv[] = {"pcb-rnd", "--gui", "batch", "job.pcb", nullptr};
  pid_t pid;
  double w = wall_seconds();
  int r = posix_spawnp(&pid, "pcb-rnd", &fa, nullptr, const_cast<char **>(argv), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (r != 0) {
    f->note = "pcb-rnd missing";
    return;
  }
  int limit = env_int("VUX_PLACE_PEERTIME", 900), st = 0;
  struct rusage ru {};
  bool killed = false;
  // Polls instead of blocking so that the time limit can be enforced; the 20 ms sleep also bounds
  // the precision of the wall time. After a kill the loop goes on until wait4 has collected the
  // child, which leaves no zombie and fills ru.
  for (;;) {
    pid_t done = wait4(pid, &st, WNOHANG, &ru);
    if (done == pid) break;
    if (wall_seconds() - w > limit && !killed) {
      kill(pid, SIGKILL);
      killed = true;
    }
    usleep(20000);
  }
  f->wall = wall_seconds() - w;
  // User plus system time of the child as wait4 reports it; cpu_seconds measures only this
  // process.
  f->cpu = ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec +
           ru.ru_stime.tv_usec / 1e6;
  std::vector<PcbPart> parts;
  if (killed) {
    f->note = "time limit";
    return;
  }
  if (pcb_read(dir + "/out.pcb", job, &parts) != 0) {
    f->note = "no result";
    return;
  }
  f->run = true;
  PinPos pos(parts.size());
  std::vector<std::vector<double>> boxes;
  std::vector<int> masks;
  for (size_t i = 0; i < parts.size(); ++i) {
    for (size_t k = 0; k < parts[i].pinx.size(); ++k)
      pos[i].push_back({parts[i].pinx[k], parts[i].piny[k]});
    boxes.emplace_back(parts[i].box, parts[i].box + 4);
    masks.push_back(parts[i].mask);
  }
  f->after = airline(job, pos, pin_nets(job));
  f->overlaps = geos_box_overlaps(boxes, masks);
  // pcb_read fails unless it finds every part, so none can be missing here.
  f->unplaced = 0;
  std::remove((dir + "/job.pcb").c_str());
  std::remove((dir + "/out.pcb").c_str());
  std::remove(in.c_str());
  std::remove(log.c_str());
  rmdir(dir.c_str());
}

// Sorts a copy, leaving the caller's order alone. With an even count the upper middle value is
// returned: 1, 2, 3, 4 gives 3.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char **argv) {
  int runs = argc > 1 ? std::atoi(argv[1]) : 3;
  std::vector<int> sizes;
  for (int i = 2; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {50, 100, 300, 1000, 2000};
  int peermax = env_int("VUX_PLACE_PEERMAX", 100);
  int bad = 0;
  std::vector<std::string> counts;
  std::printf(
      "| parts | method | wall s | CPU s | unplaced | airline before | airline after | "
      "overlaps | real 5 |\n|---|---|---|---|---|---|---|---|---|\n");
  for (int parts : sizes) {
    Options o;
    o.arcs = false;
    o.keepouts = false;
    Job job = make_job((unsigned)parts, parts, o);
    std::vector<Pose> start;
    for (const Part &p : job.parts) start.push_back({p.x, p.y, p.angle, 0});
    double before = airline(job, pins_at(job, start), pin_nets(job));
    const char *names[] = {"ours 0", "ours 0+swap", "ours area", "greedy", "pcb-rnd"};
    std::vector<std::vector<Figures>> all(5);
    for (int r = 0; r < runs; ++r) {
      Figures f[5];
      run_ours(job, 0, &f[0], &f[1]);
      run_ours(job, 3, &f[2], nullptr);
      greedy(job, &f[3]);
      if (parts <= peermax)
        peer(job, start, &f[4]);
      else
        f[4].note = "not run";
      for (int m = 0; m < 5; ++m) all[m].push_back(f[m]);
    }
    for (int m = 0; m < 5; ++m) {
      // Note and parameter 5 come from the last run; the other result columns are medians, each
      // taken on its own, so a row can combine different runs.
      const Figures &last = all[m].back();
      std::vector<double> wall, cpu, after, unpl, over;
      for (const Figures &f : all[m])
        if (f.run) {
          wall.push_back(f.wall), cpu.push_back(f.cpu), after.push_back(f.after);
          unpl.push_back(f.unplaced), over.push_back(f.overlaps);
        }
      if (wall.empty()) {
        std::printf("| %d | %s | %s | | | %.0f | | | |\n", parts, names[m], last.note.c_str(),
                    before);
        continue;
      }
      std::printf("| %d | %s | %.3f | %.3f | %.0f | %.0f | %.0f | %.0f | %s |\n", parts, names[m],
                  median(wall), median(cpu), median(unpl), before, median(after), median(over),
                  last.p5 >= 0 ? std::to_string((long long)std::llround(last.p5)).c_str() : "");
      // Rows 0 to 2 are our methods; overlaps of the baseline or the peer do not affect the exit
      // status.
      if (m < 3 && median(over) > 0) bad = 1;
    }
    long tries, feasible;
    count_tries(job, &tries, &feasible);
    // Held back until the end, because printing here would split the main table.
    counts.push_back("| " + std::to_string(parts) + " | " + std::to_string(tries) + " | " +
                     std::to_string(feasible) + " |");
    std::fflush(stdout);
  }
  std::printf("\n| parts | tries of ours 0 | feasible |\n|---|---|---|\n");
  for (const std::string &c : counts) std::printf("%s\n", c.c_str());
  if (bad) std::fprintf(stderr, "place_bench: a placement of ours overlaps\n");
  return bad;
}
