// Shared fixture of the database service tests: a temporary directory, a clean database layer
// and helpers that write and read small elements through the layer.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "ddb.h"
#include "test_env.h"
#include "utl_path.h"

namespace ddbsvc {

namespace fs = std::filesystem;

using Ref = std::pair<int, std::string>;

using Env = vuxtest::Env;

// What a test element holds: its header name, its reference tokens and one text.
struct Elem {
  std::string name;
  std::vector<Ref> refs;
  std::string text;
};

class DdbSvcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ddb_reset();
    utl_pathreset();
    char tmpl[] = "/tmp/ddbsvc_test.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    env_.set("VUXTMP", dir_);
  }
  void TearDown() override {
    ddb_reset();
    utl_pathreset();
    fs::remove_all(dir_);
  }

  std::string path(const std::string &name) const { return dir_ + "/" + name; }

  // Writes element (cls, name) holding a reference token per ref and then text.
  static void put(DdbHandle h, int cls, const std::string &name, const std::vector<Ref> &refs,
                  const std::string &text, int overwrite = 1) {
    ASSERT_EQ(ddb_elemcreate(h, cls, name.c_str(), overwrite), 0) << ddb_error.code;
    for (const Ref &r : refs) ASSERT_EQ(ddb_writeref(h, r.first, r.second.c_str()), 0);
    ASSERT_EQ(ddb_writestr(h, text.c_str(), 60000), 0);
    ASSERT_EQ(ddb_elemclose(h), 0) << ddb_error.code;
  }

  // Reads an element written by put; false when it cannot be opened or read.
  static bool get(DdbHandle h, int cls, const std::string &name, Elem *e) {
    if (ddb_elemopen(h, cls, name.c_str()) != 0) return false;
    char n[DDB_NAMELEN + 1];
    bool ok = ddb_eleminfo(h, n) == cls;
    e->name = n;
    e->refs.clear();
    while (ok && ddb_peektype(h) == DDB_TYPE_REF) {
      int rc = 0;
      char rn[DDB_NAMELEN + 1];
      ok = ddb_readref(h, &rc, rn) == 0;
      e->refs.push_back({rc, rn});
    }
    std::string text(60001, '\0');
    ok = ok && ddb_readstr(h, text.data(), 60000) == 0;
    e->text = text.c_str();
    return ddb_elemclose(h) == 0 && ok;
  }

  // The text of element (cls, name), or "<missing>".
  static std::string text(DdbHandle h, int cls, const std::string &name) {
    Elem e;
    return get(h, cls, name, &e) ? e.text : "<missing>";
  }

  std::string dir_;
  Env env_;
};

}  // namespace ddbsvc
