// drc_bench: the design rule check on the synthetic board (2,000 parts, 60,000 trace segments,
// 8,000 vias at scale 1): the batch check and the overlap scan on the clean board and on the
// board with about 5,000 added errors (traces moved closer, duplicated segments, overlapping part
// bodies), and 1,000 online checks of a part at moving positions. Each run is timed with the
// bucket index of the candidate walk and, where it takes seconds rather than hours, with the
// plain walk over the live list; both must give the same error list.
//
// Usage: drc_bench [scale] [errors] [fast]  (default 1 and 5000; the scale of the synthetic
// board; "fast" leaves the plain walk out, for profiling the fast paths)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "drc.h"
#include "drc_int.h"
#include "ldm_elem.h"
#include "ldm_fx_synth.h"

namespace {

double now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The error list as text, for the comparison of the two walks.
std::string listtext() {
  std::string s;
  char id[DRC_IDMAX + 1];
  for (int e = drc_errhead(); e >= 0; e = drc_errnext(e)) {
    const DrcError *r = drc_errrecord(e);
    drc_errorid(r, id);
    s += id;
    s += '\n';
  }
  return s;
}

int counts(int kind) {
  int n = 0;
  for (int e = drc_errhead(); e >= 0; e = drc_errnext(e))
    n += (drc_errrecord(e)->kind & 0xffff) == kind;
  return n;
}

// Times fn with the fast walk and (when plain is set) the plain walk; prints one line each.
template <class Fn>
void timed(const char *name, bool plain, Fn fn) {
  drc_st.plain = 0;
  double t0 = now();
  int rc = fn();
  double fast = now() - t0;
  std::string got = listtext();
  std::printf("%-34s %10.3f s  result %d  records %6d (dist %d, doc %d, dupseg %d)\n", name, fast,
              rc, drc_errcount(), counts(DRC_ERR_DIST), counts(DRC_ERR_DOCDIST),
              counts(DRC_ERR_DUPSEG));
  if (!plain) return;
  drc_st.plain = 1;
  t0 = now();
  fn();
  double slow = now() - t0;
  drc_st.plain = 0;
  std::printf("%-34s %10.3f s  %s\n", (std::string(name) + " (plain walk)").c_str(), slow,
              listtext() == got ? "same error list" : "DIFFERENT error list");
}

int load(double scale, int errors, const std::string &file) {
  ldmfix::SynthParams params;
  params.scale = scale;
  params.errors = errors;
  ldmfix::SynthBoard b = ldmfix::synthboard(params);
  std::remove(file.c_str());
  if (ldmfix::writesynth(file, b) != 0) return -1;
  double t0 = now();
  int rc = ldm_loadelem(file.c_str(), 100, b.name.c_str(), nullptr, 0, 0, 0);
  int nodes = 0;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) nodes++;
  std::printf(
      "board: scale %g, %d parts, %d segments, %d vias, %d added errors: %d nodes, "
      "loaded in %.2f s (result %d)\n",
      scale, b.parts, b.segments, b.vias, errors, nodes, now() - t0, rc);
  return rc < 0 ? -1 : 0;
}

}  // namespace

int main(int argc, char **argv) {
  const double scale = argc > 1 ? std::atof(argv[1]) : 1.0;
  const int errors = argc > 2 ? std::atoi(argv[2]) : 5000;
  const std::string file = "/tmp/drc_bench_" + std::to_string(getpid()) + ".ddb";
  // The plain walk is quadratic: it runs only on boards of up to full size.
  const bool plain = scale <= 1 && !(argc > 3 && std::string(argv[3]) == "fast");
  for (int e : {0, errors}) {
    if (load(scale, e, file) != 0) {
      std::fprintf(stderr, "drc_bench: the synthetic board did not load\n");
      return 1;
    }
    const char *what = e ? "with errors" : "clean";
    timed((std::string("batch, ") + what).c_str(), plain,
          [] { return drc_batch(0, 5, nullptr, nullptr); });
    timed((std::string("overlap scan, ") + what).c_str(), plain,
          [] { return drc_overlapscan(nullptr, nullptr); });
  }
  // The online check of a part at 1,000 positions along a diagonal of the board.
  LdmNode *part = nullptr;
  for (LdmNode *n = ldm_tab.livehead; n && !part; n = n->next)
    if (ldm_entry(n->POOL)->TYP == LDM_ITEM_NREF) part = n;
  // First stopping at the first conflict, then with the conflict list (every conflict).
  if (part) {
    for (int list : {0, 1}) {
      drc_setconflictlist(list);
      double t0 = now();
      long total = 0;
      for (int k = 0; k < 1000; k++) {
        const double x = 37.0 * k, y = 23.0 * k;
        total += drc_checkelem(part->POOL, x, y, 0, -1, 2, 0, 5, part);
      }
      std::printf("%-34s %10.3f s  conflicts %ld\n",
                  list ? "1000 online checks, conflict list" : "1000 online checks of a part",
                  now() - t0, total);
    }
    drc_setconflictlist(0);
  }
  std::remove(file.c_str());
  return 0;
}
