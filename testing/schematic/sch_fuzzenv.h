// Test support of the schematic model's fuzz targets: a temporary directory per process (the
// design file, its copy, the temporary files of the file layer; removed at exit), the model and the
// rule system reset before each input, and the check that no design file stays open.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ddb.h"
#include "ddb_hooks.h"
#include "fuzz_tmp.h"
#include "ldm_rule.h"
#include "ldm_table.h"
#include "rul_rules.h"
#include "sed_elem.h"
#include "sed_elemio.h"
#include "sed_table.h"
#include "sed_walk.h"
#include "utl_path.h"

namespace schfuzz {

inline void check(bool ok) {
  if (!ok) std::abort();
}

// The directory of this process, made once; path(name) is a file in it.
inline std::string path(const std::string &name) {
  static const std::string dir = [] {
    std::string d = vux_fuzztmp("schfuzz_" + std::to_string(getpid()));
    std::string t = d + "/tmp";
    (void)mkdir(d.c_str(), 0700);
    (void)mkdir(t.c_str(), 0700);
    setenv("VUXTMP", t.c_str(), 1);
    setenv("VUX_RULELIB", (d + "/vrules.vdb").c_str(), 1);
    // A copy of d that outlives dir (whose destructor runs before this handler).
    static const std::string *gone = new std::string(d);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(*gone, ec);
    });
    return d;
  }();
  return dir + "/" + name;
}

// The state of a process without an element, the files of the last input removed.
inline void reset() {
  (void)path("");
  ddb_setsync(0);  // durability is not under test
  for (const char *f : {"d.ddb", "c.ddb"}) unlink(path(f).c_str());
  utl_pathreset();
  ddb_reset();
  ldm_ruleinit();
  rul_reset();
  ldm_freerules();
  ldm_resetdata();
  sed_modelreset();
  sed_walkreset();
  sed_fig.levels = SED_DEFLEVELS;
  check(sed_undoinit() == 0);
  sed_clearelem();
}

inline void closed() {
  for (int h = 0; h < DDB_MAXFILES; h++) check(ddb_elemstate(h) == DDB_ELEM_NOFILE);
}

inline void finish() {
  sed_closeelem();
  closed();
  for (const char *f : {"d.ddb", "c.ddb"}) unlink(path(f).c_str());
}

}  // namespace schfuzz
