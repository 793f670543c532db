// Fuzz target of a packager run's readers: a small design (a logical netlist, the part lists of
// its two symbols, a previous assignment list and layout netlist, the parameter set "packpar")
// whose element chosen by the first input byte holds the input's tokens (ncv_fuzztokens.h)
// instead, read by every reader of a run; any input ends in a result, never a crash. First
// byte 5: the rest are the texts of an error table row (sheet, symbol, part, line, split at
// byte 0), which select back as written (control characters dropped), cut as the run cuts
// them.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_tmp.h"
#include "ncv_fuzztokens.h"
#include "pkg_format.h"
#include "pkg_host.h"
#include "pkg_lognet.h"
#include "pkg_param.h"
#include "pkg_run.h"
#include "pkg_tab.h"
#include "sql.h"

namespace {

struct Elem {
  int cls;
  const char *name;
  void (*write)(DdbHandle h);
};

void s(DdbHandle h, const char *v) { ddb_writestr(h, v, 200); }
void i(DdbHandle h, std::initializer_list<int> v) {
  for (int x : v) ddb_writeint(h, x);
}

const Elem kElems[] = {
    {DDB_CLASS_LOGNETLIST, "plan1",
     [](DdbHandle h) {
       i(h, {3, 4}), s(h, "blk"), i(h, {1, 1}), s(h, "gnd"), i(h, {0, 0, 2}), s(h, "r1"),
           s(h, "res"), i(h, {1, 3}), s(h, "v"), s(h, "1k"), i(h, {0}), s(h, "1"), i(h, {0, 4}),
           s(h, "$x"), s(h, "y"), i(h, {0, 5}), s(h, "u1"), i(h, {0});
     }},
    {DDB_CLASS_DGRPARTLIST, "r1",
     [](DdbHandle h) {
       i(h, {1}), s(h, "plan1"), i(h, {2}), s(h, "$rpname"), s(h, "r1"), i(h, {3}), s(h, "1"),
           s(h, "$n"), s(h, "v"), i(h, {4, 3}), s(h, "gnd"), s(h, ""), s(h, "1"), i(h, {0});
     }},
    {DDB_CLASS_PHYSASSIGN, "board",
     [](DdbHandle h) {
       i(h, {1}), s(h, "r1"), s(h, "r1"), i(h, {1}), s(h, "1"), s(h, "1"), i(h, {0, 0, 2}),
           s(h, "r1"), s(h, "r0805"), i(h, {0, 3}), s(h, "gnd"), s(h, "$n"), s(h, "r1"), s(h, "$n"),
           i(h, {0});
     }},
    {DDB_CLASS_PHYSNETLIST, "board",
     [](DdbHandle h) {
       i(h, {3, 6, 1}), s(h, "board"), i(h, {1}), s(h, "gnd"), i(h, {0, 0, 2}), s(h, "r1"),
           s(h, "r0805"), i(h, {1, 2}), ddb_blockbegin(h), i(h, {0}), ddb_blockend(h), i(h, {0}),
           s(h, "1"), i(h, {0, 3}), ddb_blockbegin(h), i(h, {0, 0}), ddb_blockend(h), i(h, {0, 0});
     }},
    {DDB_CLASS_PACKPARAM, "packpar",
     [](DdbHandle h) {
       i(h, {1}), s(h, "lib"), i(h, {2}), s(h, "board"), i(h, {7, 0, 0});
     }},
};
constexpr int kElemCount = sizeof kElems / sizeof kElems[0];

std::string path() { return vux_fuzztmp("pkgfuzz." + std::to_string(getpid()) + ".ddb"); }

// The design with element `fuzzed` made of the input's tokens. 0 or -1.
int design(const std::string &file, int fuzzed, const uint8_t *data, size_t size) {
  unlink(file.c_str());
  DdbHandle h = ddb_open(file.c_str(), 1);
  if (h < 0) return -1;
  int r = 0;
  for (int e = 0; e < kElemCount && r == 0; ++e) {
    if (ddb_elemcreate(h, kElems[e].cls, kElems[e].name, 1) != 0) r = -1;
    if (r == 0 && e == fuzzed) ncvfuzz::writetokens(h, data, size);
    if (r == 0 && e != fuzzed) kElems[e].write(h);
    if (r == 0 && ddb_elemclose(h) != 0) r = -1;
  }
  if (ddb_elemcreate(h, DDB_CLASS_DGRPARTLIST, "u1", 1) != 0 || ddb_writeint(h, 0) != 0 ||
      ddb_elemclose(h) != 0)
    r = -1;
  return ddb_close(h) == 0 ? r : -1;
}

void readers(const std::string &file) {
  pkg_tabreset();
  if (pkg_readlognet(file.c_str()) == 0) pkg_readsymdata(file.c_str());
  pkg_readassign(file.c_str(), "board");
  pkg_readoldnet(file.c_str(), "board");
  PkgSettings st{};
  pkg_readparams(file.c_str(), nullptr, &st, PKG_PAR_LAYOUT);
  pkg_tabreset();
}

// What a row keeps of a text: without control characters, then the run's cut.
std::string kept(const std::string &text) {
  std::string v;
  for (char c : text)
    if (static_cast<unsigned char>(c) >= ' ' && c != 0x7F) v += c;
  if (v.size() > size_t(SQL_TOKENMAX)) v.resize(SQL_TOKENMAX);
  while (!v.empty() && v.back() == '\\') v.pop_back();
  return v;
}

std::string g_got;
int onrow(const char *text, int, double, int, int, const char *, const char *, int number) {
  if (number > 1) g_got += '|';
  g_got += text ? text : "";
  return 0;
}

void rows(const uint8_t *data, size_t size) {
  std::vector<std::string> t(4);
  size_t k = 0;
  for (size_t n = 0; n < size && k < 4; ++n) {
    if (data[n] == 0)
      ++k;
    else
      t[k] += static_cast<char>(data[n]);
  }
  if (t[0].empty() || t[1].empty()) return;
  std::string db = vux_fuzztmp("pkgfuzz." + std::to_string(getpid()) + "_pack.err");
  unlink(db.c_str());
  if (sqe_open(db.c_str(), 1) < 0 ||
      sqe_exec(db.c_str(),
               "create table packerror (idx integer,level integer,sheet string,"
               "symbol string,part string,msg string);",
               nullptr) != 0)
    return;
  pkgrun.errdb = db;
  std::snprintf(pkgrun.sheet, sizeof pkgrun.sheet, "%s", t[0].substr(0, PKG_NAMELEN).c_str());
  pkg_errorline(t[3].c_str(), 1, t[1].c_str(), t[2].c_str());
  g_got.clear();
  if (sqe_exec(db.c_str(), "select sheet,symbol,part,msg from packerror;", onrow) == 0) {
    std::string want = kept(pkgrun.sheet) + "|" + kept(t[1]) + "|" + kept(t[2]) + "|" + kept(t[3]);
    if (g_got != want) std::abort();
  }
  pkgrun.errdb.clear();
  pkgrun.sheet[0] = 0;
  sqe_reset();
  unlink(db.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  ddb_setsync(0);
  pkg_hostreset();
  pkgrun.errors = pkgrun.warnings = 0;
  int which = data[0] % 6;
  if (which == 5) {
    rows(data + 1, size - 1);
  } else {
    std::string file = path();
    if (design(file, which, data + 1, size - 1) == 0) readers(file);
    unlink(file.c_str());
  }
  pkg_hostreset();  // the recording host's log would grow with every input
  return 0;
}
