// Test support of the layout data model: a temporary directory per test, the data model and the
// rule system reset around each test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "ddb.h"
#include "drc_hidden.h"
#include "ldm_fixture.h"
#include "ldm_layer.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_stream.h"
#include "ldm_table.h"
#include "rul_rules.h"
#include "utl_path.h"

class LdmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/ldmtestXXXXXX";
    dir_ = mkdtemp(tmpl);
    std::filesystem::create_directory(dir_ + "/tmp");
    setenv("VUXTMP", (dir_ + "/tmp").c_str(), 1);
    setenv("VUX_RULELIB", path("vrules.vdb").c_str(), 1);
    setenv("VUX_LANG", path("language.vdb").c_str(), 1);
    utl_pathreset();
    ddb_reset();
    ldm_setundodepth(LDM_DEFDEPTH);
    ldm_setpointcheckoff(0);
    ldm_setoutlinelayer(LDM_UNSET);
    ldmfix::resetall();
    ldm_resetsetup();
  }
  void TearDown() override {
    ldmfix::resetall();
    ddb_reset();
    std::filesystem::remove_all(dir_);
  }
  std::string path(const std::string &name) const { return dir_ + "/" + name; }

  // The entry data of a live node.
  template <class T>
  static T *data(const LdmNode *n) {
    return static_cast<T *>(ldm_entry(n->POOL)->data);
  }
  // The live nodes whose entries have type typ, in list order.
  static std::vector<LdmNode *> nodes(int typ) {
    std::vector<LdmNode *> out;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
      if (ldm_entry(n->POOL)->TYP == typ) out.push_back(n);
    return out;
  }

  std::string dir_;
};
