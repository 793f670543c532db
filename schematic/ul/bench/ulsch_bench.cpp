// ulsch_bench: User Language schematic work on a generated plan and netlist, each beside the
// same work in C++ over the model.
//
//   ulsch_bench [-runs N]
//
// Writes a plan of 5,000 placed symbols and 20,000 connection segments (2,000 horizontal lines
// of 10 segments) and a layout netlist of 5,000 parts (two pins each, 2,500 nets) into a design
// file in a temporary directory, loads the plan, compiles the programs below with opk (beside
// this program in the build's bin folder) and prints the median (smallest, largest) of N runs
// (default 5) in milliseconds:
//   index types  forall C_FIGURE reading five members; forall C_CONSEG over the 20,000 segments
//                reading five members with the running segment sums kept and (one run) without;
//                10,000 cap_nrefsearch calls; each beside the same work in C++
//   scanall      cap_scanall with all four callbacks, each counting; beside sed_walkobject over
//                every node with counting callbacks
//   conlist      cap_layconload of the netlist and 10,000 lookups (5,000 parts, 5,000 pins)
//   fputs        100 MB of text by fputs, plain and compressed (MB/s)
// Exit code 0, or 1 when a step fails.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ldm_rule.h"
#include "netconv.h"
#include "plt_spawn.h"
#include "sch_design.h"
#include "sed_elemio.h"
#include "sed_table.h"
#include "sed_walk.h"
#include "ul_tables.h"
#include "ulsch.h"
#include "ulsch_int.h"

namespace {

// The User Language programs below repeat 5000 and 10000 as literals, so a change of kSymbols or
// kParts has to be made there too.
constexpr int kSymbols = 5000, kLines = 2000, kSegs = 10, kParts = 5000;

double nowms() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

struct Prog {
  const char *name;
  std::string source;
};

// file and out are pasted into string literals of the programs. Where a C++ partner exists, both
// do the same work, down to the macro callback's return value 2 and the name order (i * 7) % 5000,
// which meets each symbol twice in 10,000 lookups since 7 and 5000 share no factor. The text of
// bplain and bcomp is 99 * 10 + 10 = 1000 bytes, written 100,000 times.
std::vector<Prog> progs(const std::string &file, const std::string &out) {
  return {
      {"bscan",
       "int n = 0;\n"
       "int m(index C_MACRO a, index C_POOL b, int c, string d, int e, int f) { n++; return 2; }\n"
       "int c(index C_CONBASE a, int b, int k, double x1, double y1, double x2, double y2, int bus,"
       " int mark, int net) { n++; return 0; }\n"
       "int p(index C_POLY a, int b, int c, int d, index C_FIGURE e) { n++; return 0; }\n"
       "int t(index C_TEXT a, double b, double c, double d, int e, double f, string g, int h,"
       " int i, int j) { n++; return 0; }\n"
       "void main()\n{\n  cap_scanall(0.0, 0.0, 0.0, 0, m, c, p, t);\n}\n"},
      {"bcon",
       "index CL_CPART part;\nindex CL_CPIN pin;\nint n = 0;\n"
       "void main()\n{\n  int i;\n  string name;\n  string f = \"" +
           file +
           "\", l = \"net\";\n"
           "  cap_layconload(f, l);\n"
           "  for (i = 0; i < 5000; i++) {\n"
           "    sprintf(name, \"P%d\", i);\n"
           "    if (cap_findlayconpart(name, part) == 0) n++;\n"
           "    if (cap_findlayconpartpin(\"2\", part, pin) == 0) n++;\n  }\n}\n"},
      {"bplain",
       "void main()\n{\n  int i, fd;\n  string s = \"\";\n"
       "  for (i = 0; i < 99; i++) s = s + \"0123456789\";\n  s = s + \"012345678\\n\";\n"
       "  fd = fopen(\"" +
           out +
           "\", 4);\n  for (i = 0; i < 100000; i++) fputs(s, fd);\n"
           "  fclose(fd);\n}\n"},
      {"bcomp",
       "void main()\n{\n  int i, fd;\n  string s = \"\";\n"
       "  for (i = 0; i < 99; i++) s = s + \"0123456789\";\n  s = s + \"012345678\\n\";\n"
       "  fd = fopen(\"" +
           out +
           "\", 4);\n  fsetcompmode(1);\n"
           "  for (i = 0; i < 100000; i++) fputs(s, fd);\n  fsetcompmode(0);\n  fclose(fd);\n}\n"},
      {"bempty", "void main()\n{\n}\n"},
      {"bfig",
       "double t = 0.0;\nint n = 0;\n"
       "void main()\n{\n  index C_FIGURE f;\n"
       "  forall (f) {\n    t = t + f.X + f.Y + f.ANGLE;\n    n = n + f.TYP + f.MIRROR;\n  }\n}\n"},
      {"bseg",
       "double t = 0.0;\nint n = 0;\n"
       "void main()\n{\n  index C_CONSEG s;\n"
       "  forall (s) {\n    t = t + s.X1 + s.Y1 + s.X2;\n    n = n + s.BUSFLAG + s.GROUP;\n  "
       "}\n}\n"},
      {"bnref",
       "int n = 0;\n"
       "void main()\n{\n  index C_FIGURE f;\n  int i;\n  string name;\n"
       "  for (i = 0; i < 10000; i++) {\n    sprintf(name, \"R%d\", (i * 7) % 5000);\n"
       "    if (cap_nrefsearch(name, f) == 0) n++;\n  }\n}\n"},
  };
}

int writeplan(const std::string &file) {
  using namespace schdesign;
  using schfix::Toks;
  std::vector<schfix::Elem> e = design();
  Toks t;
  t.add(header(0, 0, 40000, 40000)).add(rules()).add(fontrec("standard")).add(block("", 1));
  // Symbols R0 to R4999 stand 100 to a row in 50 rows; i = 4999 is column 99 of row 49. The names
  // are the ones bnref and cxxnref look up.
  for (int i = 0; i < kSymbols; i++)
    t.add(named("R" + std::to_string(i), (i % 100) * 40 * U, (1000 + (i / 100) * 20) * U, 0, 801,
                "res"));
  // Each line carries ten adjoining segments, 0 to 10 up to 90 to 100, and line k lies at k * 5,
  // so no two lines share a position.
  for (int k = 0; k < kLines; k++) {
    std::vector<SegRec> segs;
    for (int s = 0; s < kSegs; s++) segs.push_back({s * 10, s * 10 + 10});
    t.add(conline(0, k * 5, segs));
  }
  e.push_back({800, "bench", t.i(0)});
  if (schfix::write(file, e) != 0) return -1;
  NcvNetlist nl;
  nl.mode = NCV_MODE_LAYOUT;
  nl.layout = "net";
  // Net k stands at index k and carries the number k, so the net value computed for a pin below
  // fits either way.
  for (int k = 0; k < kParts / 2; k++)
    nl.nets.push_back({"N" + std::to_string(k), k, 0, 0.0, 0, {}, {}});
  for (int i = 0; i < kParts; i++) {
    NcvPart p;
    p.name = "P" + std::to_string(i);
    p.macro = "res";
    // Pin "2" comes first, and bcon asks for it. The net follows from the character code: part 0
    // gets (0 + 50) % 2500 = 50 for pin "2" and 49 for pin "1". Over 5,000 parts each net receives
    // four pins.
    for (const char *pn : {"2", "1"}) {
      NcvPin pin;
      pin.name = pn;
      pin.net = (i + pn[0]) % (kParts / 2);
      p.pins.push_back(pin);
    }
    nl.parts.push_back(p);
  }
  DdbHandle h = ddb_open(file.c_str(), 1);
  if (h < 0) return -1;
  const int rc = ncv_writenetlist(h, "net", nl);
  // The design is closed even when the netlist was not written, and both results must be 0 for
  // success.
  return ddb_close(h) == 0 && rc == 0 ? 0 : -1;
}

// Shared by the four callbacks below; cxxscan sets it back at its start, so main prints the number
// of the last run and not the sum of all runs.
int count;
int cm(SedMacro *, int, int, const char *, int *, int *) { return count++, 2; }
int cc(SedConLine *, int, int, int, int, int, int, int, int, int *) { return count++, 0; }
int cp(SedPoly *, const GeoPoint *, int, int *, int, int) { return count++, 0; }
int ct(SedText *, double, double, double, int, double, const char *, int, int, int) {
  return count++, 0;
}

bool cxxscan() {
  count = 0;
  for (SedNode *n = sed_fig.head; n; n = n->next)
    if (sed_walkobject(n, 0, 0, 0, SED_WALK_RAWCON, cm, cc, cp, ct) < 0) return false;
  return true;
}

// The same work in C++: five members of every element, five of every segment (running numbers
// resolved through the running sums as the index type does), and 10,000 symbol lookups.
double g_sum = 0;
bool cxxfig() {
  for (SedNode *n = sed_fig.head; n; n = n->next) {
    const auto *p = static_cast<const SedNamedPlace *>(sed_objrec(n->object, SED_OBJ_NAMEDPLACE));
    g_sum += p ? p->x + p->y + p->angle + p->mirror : 0;
    g_sum += sed_obj(n->object)->kind;
  }
  return true;
}
// Reads the segments straight from their line record, so the inner loop needs no running segment
// number. Nodes that hold no connection line are passed over.
bool cxxseg() {
  for (SedNode *n = sed_fig.head; n; n = n->next)
    if (const auto *l = static_cast<const SedConLine *>(sed_objrec(n->object, SED_OBJ_CONLINE)))
      for (int k = 0; k < l->count; k++)
        g_sum += l->fixed + l->segs[k].start + l->segs[k].end + l->segs[k].bus + l->segs[k].flags;
  return true;
}
// The name is built inside the loop because bnref builds it with sprintf there; otherwise the two
// rows would not be comparable.
bool cxxnref() {
  for (int i = 0; i < 10000; i++) {
    SedNode *n = nullptr;
    g_sum += sed_findsymbol(("R" + std::to_string((i * 7) % 5000)).c_str(), &n);
  }
  return true;
}

struct Stat {
  double med, lo, hi;
};

// Times the calls of f and sorts the times: of 5 the third is the median, of 4 also the third,
// being the upper of the two middle ones. runs must be at least 1, as front() and back() need an
// element. ok is only ever cleared, so one flag collects the failures of all measurements, and a
// failed run still counts with its time.
Stat measure(int runs, const std::function<bool()> &f, bool *ok) {
  std::vector<double> t;
  for (int i = 0; i < runs; i++) {
    const double a = nowms();
    if (!f()) *ok = false;
    t.push_back(nowms() - a);
  }
  std::sort(t.begin(), t.end());
  return {t[t.size() / 2], t.front(), t.back()};
}

void row(const char *what, const Stat &s) {
  std::printf("  %-40s %10.2f  (%.2f .. %.2f)\n", what, s.med, s.lo, s.hi);
}

}  // namespace

int main(int argc, char **argv) {
  int runs = 5;
  for (int i = 1; i < argc; i++) {
    // The maximum with 1 covers 0, negative values and text that atoi reads as 0. Any other
    // argument, or -runs without a value, ends with the usage line and code 1.
    if (!std::strcmp(argv[i], "-runs") && i + 1 < argc)
      runs = std::max(1, std::atoi(argv[++i]));
    else
      return std::fprintf(stderr, "Aufruf: ulsch_bench [-runs N]\n"), 1;
  }
  char tmpl[] = "/tmp/ulschbenchXXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const std::string dir = tmpl, file = dir + "/bench.ddb", db = dir + "/prog.vdb";
  const std::string out = dir + "/out.txt";
  // Set before opk is started, so that the child process inherits it.
  setenv("VUXTMP", dir.c_str(), 1);
  if (writeplan(file) != 0) return std::fprintf(stderr, "writeplan\n"), 1;
  std::string bindir = std::filesystem::path(argv[0]).parent_path().string();
  // Started by its bare name, argv[0] has no directory part, and opk is then looked for in the
  // current directory.
  if (bindir.empty()) bindir = ".";
  for (const Prog &p : progs(file, out)) {
    const std::string src = dir + "/" + p.name + ".opk";
    FILE *f = std::fopen(src.c_str(), "w");
    if (!f) return 1;
    std::fputs(p.source.c_str(), f);
    std::fclose(f);
    // The child is waited for before the next one starts, so the compiler runs follow one another
    // on the one program database.
    pid_t pid;
    int code = -1;
    if (plt_spawn({bindir + "/opk", src, "-cp", p.name, "-ulp", db}, &pid) != 0 ||
        plt_childstatus(pid, true, &code) < 0 || code != 0)
      return std::fprintf(stderr, "opk %s\n", p.name), 1;
  }
  ldm_ruleinit();
  const double t0 = nowms();
  if (sed_readelem(file.c_str(), 800, "bench", 0, 0, 0, 0, 0, 0) < 0)
    return std::fprintf(stderr, "sed_readelem\n"), 1;
  std::printf("ulsch_bench: %d symbols, %d segments, %d netlist parts (load %.0f ms)\n", kSymbols,
              kLines * kSegs, kParts, nowms() - t0);
  // The interpreter is set up before the schematic functions are installed, and the plan is loaded
  // by now, because the programs work on it.
  uli_init(0x80, nullptr);
  ulsch_install();
  bool ok = true;
  // Makes a measurable function for one program. Loading and unloading are part of each run, so
  // the bempty row shows the fixed cost contained in the other User Language rows.
  auto ul = [&](const char *name) {
    return [name, &db]() {
      int pos = 0;
      return uli_run(&pos, name, db.c_str(), 0) == 0;
    };
  };
  std::printf("  %-40s %10s  (smallest .. largest)\n", "median of runs, ms", "");
  row("empty program (load, run, unload)", measure(runs, ul("bempty"), &ok));
  row("scanall, 4 callbacks: User Language", measure(runs, ul("bscan"), &ok));
  row("scanall, 4 callbacks: C++", measure(runs, cxxscan, &ok));
  std::printf("  scan callbacks per run: %d\n", count);
  row("forall C_FIGURE, 5 members: User Language", measure(runs, ul("bfig"), &ok));
  row("forall C_FIGURE, 5 members: C++", measure(runs, cxxfig, &ok));
  row("forall C_CONSEG, 5 members: cached sums", measure(runs, ul("bseg"), &ok));
  row("forall C_CONSEG, 5 members: C++", measure(runs, cxxseg, &ok));
  row("10,000 cap_nrefsearch: User Language", measure(runs, ul("bnref"), &ok));
  row("10,000 symbol lookups: C++", measure(runs, cxxnref, &ok));
  // The cached sums are switched off for this one row and on again after it, so the rows that
  // follow are measured with them.
  ulsch_segcache(0);
  row("forall C_CONSEG, 5 members: plain walks", measure(1, ul("bseg"), &ok));
  ulsch_segcache(1);
  row("layconload and 10,000 lookups", measure(runs, ul("bcon"), &ok));
  const Stat plain = measure(runs, ul("bplain"), &ok), comp = measure(runs, ul("bcomp"), &ok);
  row("fputs 100 MB plain", plain);
  row("fputs 100 MB compressed", comp);
  // 100 MB in t milliseconds is 100 * 1000 / t MB/s; 250 ms would be 400 MB/s.
  std::printf("  fputs: plain %.0f MB/s, compressed %.0f MB/s\n", 100000 / plain.med,
              100000 / comp.med);
  uli_reset();
  sed_closeelem();
  std::filesystem::remove_all(dir);
  // A failed measurement does not stop the ones after it; it decides the exit code here.
  return ok ? 0 : 1;
}
