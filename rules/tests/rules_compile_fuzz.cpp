// Fuzz target: the rule compiler on arbitrary source texts; a source that compiles is loaded
// back by the run time.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "ddb.h"
#include "rul_rules.h"
#include "rules_fuzzenv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string ddb = rulfuzz::workdir() + "/fuzz.vdb";
  std::string source(reinterpret_cast<const char *>(data), size);
  std::remove(ddb.c_str());
  if (rul_compile(ddb.c_str(), "", source.c_str(), "", nullptr) != 0) return 0;
  // attach every compiled rule to one object and load them
  rul_term();
  rul_init();
  DdbHandle h = ddb_open(ddb.c_str(), 0);
  if (h < 0) return 0;
  int obj = 0;
  for (int rc = ddb_elemfirst(h, DDB_CLASS_RULE); rc == 0; rc = ddb_elemnext(h)) {
    std::string name = ddb_elemname(h);
    ddb_elemclose(h);
    const char *names[] = {name.c_str()};
    rul_attach(1, obj++, names, 1, nullptr, nullptr);
  }
  ddb_close(h);
  rul_loadrules(ddb.c_str(), ddb.c_str());
  rul_term();
  return 0;
}
