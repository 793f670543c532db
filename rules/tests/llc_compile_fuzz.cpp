// Fuzz target: the logical library compiler on arbitrary source texts; every element of a
// source that compiles is printed back as definition text and that text compiled again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ddb.h"
#include "llc_lib.h"
#include "rules_fuzzenv.h"
#include "utl_mem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string lib = rulfuzz::workdir() + "/llc.ddb";
  static const std::string again = rulfuzz::workdir() + "/llc2.ddb";
  std::string source(reinterpret_cast<const char *>(data), size);
  std::remove(lib.c_str());
  if (llc_compile(lib.c_str(), "", source.c_str(), nullptr) == -1) return 0;
  std::vector<std::string> names;
  DdbHandle h = ddb_open(lib.c_str(), 0);
  if (h < 0) return 0;
  for (int rc = ddb_elemfirst(h, DDB_CLASS_LOGICLIB); rc == 0; rc = ddb_elemnext(h)) {
    names.emplace_back(ddb_elemname(h));
    ddb_elemclose(h);
  }
  ddb_close(h);
  for (const std::string &name : names) {
    char *text = nullptr;
    llc_getlogpart(&text, lib.c_str(), name.c_str(), 40);
    if (text != nullptr) {
      std::remove(again.c_str());
      llc_compile(again.c_str(), "", text, nullptr);
    }
    utl_free(text);
  }
  return 0;
}
