// sed_bench: times of the schematic data model on generated plans.
//
//   sed_bench [-runs N] [SIZE...]
//
// For each size (symbols of 2 to 8 pins; default 100, 1000, 5000 and 20000) a child process
// lays out a plan with the test plan generator (nets of about three pins on tracks, labels,
// buses with taps, netlist tag symbols), saves it with the library it places into a design file
// of a temporary folder, and a second child process times, as the median of N runs (default 3):
//   load               sed_readelem of the plan: the element, its library macros, its part list
//                      entries and the nets
//   full rebuild       every node's nets cleared and sed_netbuild
//   segment rebuild    sed_netbuild after one segment joining two tracks
//   move rebuild       sed_netbuild after one symbol moved off its pins' verticals
//   save               sed_writeelem of the plan into its own file: element, logical netlist and
//                      part list entries, one change of the file
//   generation shift   the undo commit (sed_genshift) after one edit
// (processor time of the process) and its peak resident size. A table follows: milliseconds,
// microseconds per symbol, the growth of the time per symbol from the size before, and the peak
// size (total, per symbol). Exit code 0, or 1 when a step fails.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ldm_table.h"
#include "sch_fixture.h"
#include "sch_gen.h"
#include "sch_testutil.h"
#include "sed_elemio.h"
#include "sed_net.h"
#include "sed_table.h"

namespace {

constexpr double U = SED_CONUNIT;
const char *const kSteps[] = {"load",         "full rebuild", "segment rebuild",
                              "move rebuild", "save",         "generation shift"};

// The process's processor time in milliseconds: on a shared machine it varies far less than
// the wall clock (the save's waits for the disk are not in it).
double nowms() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

long peakkb() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss;
}

// The model and the rule system reset, the scratch folder of the design file set up.
bool modelinit(const std::string &dir) {
  if (sch::sch_modelinit(dir) != 0) return false;
  ldm_resetdata();
  sed_clearelem();
  return true;
}

// The library the generator's macros stand for, as design file elements.
std::vector<schfix::Elem> library() {
  using schfix::Toks;
  const double c = 2 * U;
  auto head = [](double x1, double y1, double x2, double y2) {
    return Toks().add(schfix::header(x1, y1, x2, y2)).add(schfix::rules());
  };
  std::vector<schfix::Elem> e;
  e.push_back(
      {802, "gpin",
       head(-c, -c, c, c)
           .add(schfix::poly(SED_POLY_CONTACT, {{0, -c, -c}, {0, c, -c}, {0, c, c}, {0, -c, c}}))
           .i(0)});
  e.push_back({803, "glab", head(-c, -c, c, c).add(schfix::named("#", 0, 0, 0, 802, "gpin")).i(0)});
  e.push_back(
      {803, "gtap", head(-c, -c, c, 6 * U).add(schfix::named("#", 0, 5 * U, 0, 802, "gpin")).i(0)});
  for (int k = 2; k <= 8; k++) {
    Toks t = head(-c, -c, 10 * (k - 1) * U + c, c);
    for (int j = 0; j < k; j++)
      t.add(schfix::named(std::to_string(j + 1), 10 * j * U, 0, 0, 802, "gpin"));
    e.push_back({801, "sym" + std::to_string(k), t.i(0)});
  }
  const int types[3] = {SED_TAG_SYMBOL, SED_TAG_NET, SED_TAG_NETPIN};
  Toks t = head(-c, -c, c, 20 * U + c).add(schfix::macromode(2));
  for (int k = 0; k < 3; k++)
    t.add(schfix::named(std::string(1, "snp"[k]), 0, 10 * k * U, 0, 802, "gpin", 0, types[k]));
  e.push_back({801, "gtag", t.i(0)});
  e.push_back({400, "standard", schfix::font({{}, {{0, 0}, {0, 40}}})});
  return e;
}

// Child 1: the plan of n symbols generated and saved with its library; the generator's tracks
// and parts written beside it for the edits of child 2.
int generate(const std::string &dir, int n) {
  const std::string file = dir + "/plan.ddb";
  if (!modelinit(dir) || schfix::write(file, library()) != 0) return 1;
  sed_elem.cls = SED_CLASS_PLAN;
  std::strcpy(sed_elem.file, file.c_str());
  std::strcpy(sed_elem.name, "plan");
  std::strcpy(sed_elem.font, "standard");
  sed_elem.hdr.x2 = sed_elem.hdr.y2 = 1000;
  sch::GenPlan g = sch::sch_generate(1, n, 50);
  sed_elem.netrebuild = 1;
  if (sed_netbuild(nullptr) != 1) return 1;
  if (sed_writeelem(file.c_str(), "plan", 0, 0, 0) != 0) {
    std::fprintf(stderr, "save of the generated plan: error %d\n", ddb_error.code);
    return 1;
  }
  std::ofstream out(dir + "/edits.txt");
  for (const sch::GenTrack &t : g.tracks)
    out << "T " << t.y << " " << t.x1 << " " << t.xend << "\n";
  for (const sch::GenPart &p : g.parts) out << "P " << p.name << " " << p.x << "\n";
  return out ? 0 : 1;
}

int netbuild() {
  sed_elem.netrebuild = 1;
  return sed_netbuild(nullptr);
}

void commit() {
  if (sed_elem.changed || sed_elem.commitpending) {
    sed_genshift();
    sed_elem.changed = sed_elem.commitpending = 0;
  }
}

// Child 2: the timed steps on the saved plan; "step milliseconds" lines and "peak KB" into out.
int measure(const std::string &dir, int runs, const std::string &out) {
  const std::string file = dir + "/plan.ddb";
  if (!modelinit(dir)) return 1;
  struct Track {
    int y, x1, x2;
  };
  std::vector<Track> tracks;
  std::vector<std::pair<std::string, int>> parts;
  {
    std::ifstream in(dir + "/edits.txt");
    std::string kind;
    while (in >> kind) {
      if (kind == "T") {
        Track t;
        in >> t.y >> t.x1 >> t.x2;
        tracks.push_back(t);
      } else {
        std::string name;
        int x;
        in >> name >> x;
        parts.push_back({name, x});
      }
    }
  }
  std::map<std::string, std::vector<double>> t;
  auto load = [&]() {
    sed_closeelem();
    double t0 = nowms();
    int rc = sed_readelem(file.c_str(), SED_CLASS_PLAN, "plan", 0, 0, 0, 0, 0, 0);
    if (rc == 0 && sed_elem.netrebuild) rc = netbuild() < 0 ? -1 : 0;
    t["load"].push_back(nowms() - t0);
    if (rc != 0) std::fprintf(stderr, "load: error %d\n", ddb_error.code);
    return rc == 0;
  };
  for (int r = 0; r < runs; r++) {
    if (!load()) return 1;
    double t0 = nowms();
    for (SedNode *n = sed_fig.master; n; n = n->mnext) sed_nodenetsclear(n);
    sed_netclear();
    if (netbuild() != 1) return 1;
    t["full rebuild"].push_back(nowms() - t0);
    // one segment joining two neighbouring tracks of a block where both run, 2 units right of
    // a pin's column
    commit();
    size_t k = (static_cast<size_t>(r) * 104729u + tracks.size() / 3) % tracks.size();
    int x = 0;
    for (size_t step = 0; step < tracks.size(); step++, k = (k + 1) % tracks.size()) {
      if (k + 1 >= tracks.size() || tracks[k + 1].y != tracks[k].y - 5) continue;
      x = std::max(tracks[k].x1, tracks[k + 1].x1) + 2;
      if (x <= std::min(tracks[k].x2, tracks[k + 1].x2)) break;
      x = 0;
    }
    if (x == 0) return 1;
    SedNode *seg = nullptr;
    if (sed_addconseg(x, tracks[k + 1].y, x, tracks[k].y, -1, 0, &seg, nullptr) != 0) return 1;
    t0 = nowms();
    if (netbuild() != 1) return 1;
    t["segment rebuild"].push_back(nowms() - t0);
    // one symbol moved off its pins' verticals
    commit();
    const auto &p = parts[(static_cast<size_t>(r) * 7919u) % parts.size()];
    SedNode *sym = nullptr;
    if (!sed_findsymbol(p.first.c_str(), &sym)) return 1;
    const int mac = sed_objmacro(sym->object);
    const auto *place = static_cast<SedNamedPlace *>(sed_obj(sym->object)->data);
    const double px = place->x, py = place->y + 30 * U;
    sed_nodedelete(sym);
    sch::node(sch::named(p.first.c_str(), mac, px, py));
    t0 = nowms();
    if (netbuild() != 1) return 1;
    t["move rebuild"].push_back(nowms() - t0);
    // the undo commit after one more edit
    commit();
    if (sed_addconseg(x, tracks[k].y - 1, x + 1, tracks[k].y - 1, -1, 0, &seg, nullptr) != 0)
      return 1;
    t0 = nowms();
    commit();
    t["generation shift"].push_back(nowms() - t0);
    if (netbuild() != 1) return 1;
    t0 = nowms();
    if (sed_writeelem(file.c_str(), "plan", 0, 0, 0) != 0) {
      std::fprintf(stderr, "save: error %d\n", ddb_error.code);
      return 1;
    }
    t["save"].push_back(nowms() - t0);
  }
  std::ofstream o(out);
  for (const char *s : kSteps) o << s << "\t" << median(t[s]) << "\n";
  o << "peak\t" << peakkb() << "\n";
  return o ? 0 : 1;
}

// Runs fn in a child process; its exit code.
int child(const std::function<int()> &fn) {
  std::fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) _exit(fn());
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return 1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char **argv) {
  int runs = 3;
  std::vector<int> sizes;
  for (int i = 1; i < argc; i++) {
    if (!std::strcmp(argv[i], "-runs") && i + 1 < argc)
      runs = std::max(1, std::atoi(argv[++i]));
    else if (std::atoi(argv[i]) > 0)
      sizes.push_back(std::atoi(argv[i]));
  }
  if (sizes.empty()) sizes = {100, 1000, 5000, 20000};
  char tmpl[] = "/tmp/sedbenchXXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const std::string root = tmpl;
  std::map<int, std::map<std::string, double>> res;
  int rc = 0;
  for (int n : sizes) {
    const std::string dir = root + "/" + std::to_string(n), out = dir + "/result.txt";
    std::filesystem::create_directories(dir);
    if (child([&] { return generate(dir, n); }) != 0 ||
        child([&] { return measure(dir, runs, out); }) != 0) {
      std::fprintf(stderr, "size %d failed\n", n);
      rc = 1;
      break;
    }
    std::ifstream in(out);
    std::string line;
    while (std::getline(in, line)) {
      size_t tab = line.find('\t');
      if (tab != std::string::npos) res[n][line.substr(0, tab)] = std::atof(line.c_str() + tab + 1);
    }
    std::printf("size %d done (file %.1f MB)\n", n,
                static_cast<double>(std::filesystem::file_size(dir + "/plan.ddb")) / 1e6);
    std::filesystem::remove_all(dir);
  }
  std::printf("\n%-18s", "step (median ms)");
  for (const auto &[n, r] : res) std::printf(" | %22d", n);
  std::printf("\n");
  for (const char *s : kSteps) {
    std::printf("%-18s", s);
    double prev = 0;
    for (const auto &[n, r] : res) {
      const double ms = r.at(s), per = 1000 * ms / n;
      char growth[16] = "";
      if (prev > 0) std::snprintf(growth, sizeof growth, "x%.2f", per / prev);
      std::printf(" | %8.2f %6.2fus %5s", ms, per, growth);
      prev = per;
    }
    std::printf("\n");
  }
  std::printf("%-18s", "peak (KB)");
  for (const auto &[n, r] : res)
    std::printf(" | %9.0f %6.1fKB/sym", r.at("peak"), r.at("peak") / n);
  std::printf("\n");
  std::filesystem::remove_all(root);
  return rc;
}
