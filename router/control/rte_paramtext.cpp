// Router control: the text form of router parameter file contents (rte_paramtext, rte_param.h),
// from which the build makes trkparam.dat.
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "ddb.h"
#include "ddb_errname.h"
#include "rte_api.h"
#include "rte_batch.h"
#include "rte_param.h"
#include "rte_paramio.h"

namespace {

// The text form's step words: the batch list letters, and words for the steps without one.
const struct {
  const char *word;
  int type;
} kWords[] = {{"spread", 9}, {"compact", 10}, {"vis", 11}};

// The step type of a word, -1 when unknown.
int wordtype(const std::string &w) {
  // Single letters count only in lower case; the cast keeps islower defined for bytes above 127.
  // Longer words must match kWords exactly.
  if (w.size() == 1 && w[0] != '-' && rte_steptype(w[0]) >= 0 &&
      std::islower(static_cast<unsigned char>(w[0])))
    return rte_steptype(w[0]);
  for (const auto &k : kWords)
    if (w == k.word) return k.type;
  return -1;
}

// The engine's parameters back to their defaults (every integer, every distance).
void enginedefaults() {
  // The inner call with -4 asks for the default, the outer one sets it.
  for (int i = 0; i < 58; ++i) r_setpar(i, r_setpar(i, -4));  // parameters 0..57
  for (int j = 0; j < 9; ++j) {                               // distances 0..8
    double inch = 0;
    // Default distances are asked for with negative indexes, shifted by one because 0 has no
    // negative: distance 0 is -1, distance 8 is -9.
    if (rte_getdist(-1 - j, &inch) == 0) r_setdist(j, inch);
  }
}

int toint(const std::string &w, int *v) {
  errno = 0;
  char *end = nullptr;
  long x = std::strtol(w.c_str(), &end, 10);
  // Refuses trailing characters ("12x") and, where long is wider than int, values that would be
  // cut off. *v is written only on success.
  if (w.empty() || *end || errno || x < -2147483647L || x > 2147483647L) return -1;
  *v = int(x);
  return 0;
}

int todouble(const std::string &w, double *v) {
  char *end = nullptr;
  *v = std::strtod(w.c_str(), &end);
  // *v is already overwritten when this fails, so callers may use it only after a 0. Infinity, NaN
  // and overflow are refused.
  return w.empty() || *end || !std::isfinite(*v) ? -1 : 0;
}

// Compiles one statement at a time. The open element collects its values where its writer looks
// for them: a set in the engine's parameters, a batch program in rte_batch(), layout settings in
// the member layout. Nothing reaches the file until the next opening statement or the end of the
// text calls flush, so at most one element is open.
struct Compiler {
  const char *file = nullptr;
  std::string *err = nullptr;
  int written = 0;  // elements written so far
  int line = 0;
  int kind = 0;  // 0 nothing open, 1 a set, 2 a batch program, 3 layout settings
  std::string name;
  int steps = 0;
  RteLayoutParams layout;  // the layout settings being compiled (kind 3)

  int fail(const char *what) {
    *err = "line " + std::to_string(line) + ": " + what;
    return -1;
  }
  // Gives the element instead of a line, because by the time it is written the line counter has
  // moved on to a later statement.
  int dbfail() {
    *err = "element " + name + " not written into " + ddb_errline(file);
    return -1;
  }
  // Writes what is open. 0 or -1.
  int flush() {
    int rc = 0;
    if (kind == 1) rc = rte_writectrlset(file, name.c_str());
    if (kind == 2) rc = rte_writebatchto(file, name.c_str());
    if (kind == 3) {
      // rte_saveparams writes the editor's settings: the compiled ones in their place.
      const RteLayoutParams kept = rte_lp();
      rte_lp() = layout;
      rc = rte_saveparams(file, name.c_str());
      rte_lp() = kept;
    }
    if (kind != 0 && rc == 0) ++written;
    // Closed after a failure too, so the same element is not written twice.
    kind = 0;
    return rc != 0 ? dbfail() : 0;
  }
  int open(int k, const std::vector<std::string> &w) {
    if (w.size() != 2) return fail("a name expected");
    if (w[1].size() > size_t(DDB_NAMELEN)) return fail("name too long");
    if (k == 1 && w[1] == "standard") return fail("the set standard is the router's defaults");
    // The previous element must be written before anything below: its values still sit in the
    // engine or the batch table, and dbfail needs its name. The checks above come first, so a bad
    // opening line leaves that element unwritten.
    if (flush() != 0) return -1;
    kind = k;
    name = w[1];
    enginedefaults();
    rte_batch().fill(RteBatchStep());
    steps = 0;
    layout = RteLayoutParams();
    rte_deflayermap(2, &layout.layers);  // the engine is not told
    return 0;
  }
  // A length of the layout settings (RTE_UNIT): the standard clearance or trace width.
  int length(const std::vector<std::string> &w, double RteLayoutParams::*field) {
    double v;
    if (kind != 3) return fail("a length outside layout settings");
    if (w.size() != 2 || todouble(w[1], &v)) return fail("a length in 1/960 inch expected");
    // The upper limit is 9600 / 960 = 10 inch; zero is refused as well.
    if (v <= 0 || v > 9600) return fail("length out of range");
    layout.*field = v;
    return 0;
  }
  int par(const std::vector<std::string> &w) {
    int index, value;
    if (kind != 1) return fail("par outside a set");
    if (w.size() != 3 || toint(w[1], &index) || toint(w[2], &value))
      return fail("par INDEX VALUE expected");
    if (!rte_issetpar(index)) return fail("not a parameter of a set");
    // -2 and -3 ask the engine for the smallest and largest value. The range is tested before
    // setting because such negative values are requests to r_setpar, not settings.
    if (value < r_setpar(index, -2) || value > r_setpar(index, -3) || r_setpar(index, value) != 0)
      return fail("value out of range");
    return 0;
  }
  int dist(const std::vector<std::string> &w) {
    int index;
    double inch;
    if (kind != 1) return fail("dist outside a set");
    if (w.size() != 3 || toint(w[1], &index) || todouble(w[2], &inch))
      return fail("dist INDEX INCH expected");
    if (!rte_issetdist(index)) return fail("not a distance of a set");
    // In inches, unlike clearance and width: 0.025 here is the length written there as 24.
    if (inch < 0 || r_setdist(index, inch) != 0) return fail("distance out of range");
    return 0;
  }
  int step(const std::vector<std::string> &w) {
    if (kind != 2) return fail("step outside a batch program");
    if (steps >= RTE_BATCHSTEPS) return fail("more than 16 steps");
    const RteStepKind *sw = w.size() >= 2 ? rte_stepkind(wordtype(w[1])) : nullptr;
    if (!sw) return fail("unknown step");
    // The step kind fixes the exact word count: i with two integers needs four words, vis with one
    // name three.
    if (w.size() != size_t(2 + sw->nints + sw->named)) return fail("wrong number of arguments");
    RteBatchStep &s = rte_batch()[steps];
    s = RteBatchStep();
    s.type = sw->type;
    if (sw->nints >= 1 && toint(w[2], &s.arg1)) return fail("integer argument expected");
    if (sw->nints >= 2 && toint(w[3], &s.arg2)) return fail("integer argument expected");
    if (sw->named) {
      // The name is read from w[2], the place of the first integer, so a step kind can have
      // integers or a name but not both. 40 bytes and the closing zero fit into s.name.
      if (w[2].size() > size_t(RTE_BATCHNAMELEN)) return fail("name too long");
      std::snprintf(s.name, sizeof s.name, "%s", w[2].c_str());
    }
    // Counted only once the step is complete.
    ++steps;
    return 0;
  }
  int statement(const std::vector<std::string> &w) {
    if (w.empty()) return 0;
    if (w[0] == "set") return open(1, w);
    if (w[0] == "batch") return open(2, w);
    if (w[0] == "layout") return open(3, w);
    if (w[0] == "clearance") return length(w, &RteLayoutParams::stdclear);
    if (w[0] == "width") return length(w, &RteLayoutParams::stdwidth);
    if (w[0] == "par") return par(w);
    if (w[0] == "dist") return dist(w);
    if (w[0] == "step") return step(w);
    return fail("unknown statement");
  }
};

}  // namespace

int rte_paramtext(const char *text, const char *file, std::string *err) {
  Compiler c;
  c.file = file;
  c.err = err;
  std::istringstream in(text);
  std::string ln;
  int rc = 0;
  while (rc == 0 && std::getline(in, ln)) {
    ++c.line;
    size_t hash = ln.find('#');
    // A "#" cuts the line wherever it stands, even within a name.
    if (hash != std::string::npos) ln.resize(hash);
    std::istringstream words(ln);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    // The first bad line ends the loop. The element open then is dropped, while those already
    // written stay in the file.
    rc = c.statement(w);
  }
  // The last element has no opening statement after it to write it.
  if (rc == 0) rc = c.flush();
  if (rc == 0 && c.written == 0) rc = c.fail("no set, batch program or layout settings in it");
  // Runs after failures too, since par and dist lines change the live engine.
  enginedefaults();
  return rc;
}
