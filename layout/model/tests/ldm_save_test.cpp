// Saving the loaded element: the companions as golden token dumps, the save modes and their
// edge cases, and saves that fail at every write.
#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "ddb.h"
#include "ddb_hooks.h"
#include "ldm_items.h"
#include "ldm_loadsave.h"
#include "utl_text.h"

using namespace ldmls;

namespace {

std::string slurp(const std::string &p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class LdmSave : public LoadSaveTest {
 protected:
  void SetUp() override {
    LoadSaveTest::SetUp();
    ASSERT_EQ(writedesign(file_, layout(layoutbody())), 0);
    ASSERT_EQ(ldmfix::write(file_, 200, "L", netlist("2", true)), 0);
    ASSERT_EQ(loadL(), 0) << ddb_error.code;
    ldm_elem.modified = 3;
  }
  std::string dump(const std::string &file, int cls, const std::string &name) {
    return ldmfix::dump(ldmfix::readtokens(file, cls, name));
  }
  // The classes and names of the file's elements of the classes a save writes.
  static std::vector<std::string> elements(const std::string &file) {
    std::vector<std::string> out;
    DdbHandle h = ddb_open(file.c_str(), 0);
    if (h < 0) return out;
    for (int cls : {100, 101, 102, 103, 150, 151, 160, 200, 202, 8292}) {
      int rc = ddb_elemfirst(h, cls);
      while (rc == 0) {
        std::string name = ddb_elemname(h);
        out.push_back(std::to_string(cls) + ":" + name);
        ddb_elemclose(h);
        rc = ddb_elemseek(h, cls, 0, name.c_str());
      }
    }
    ddb_close(h);
    return out;
  }
};

// Every companion of a layout save, token by token.
TEST_F(LdmSave, CompanionsEqualGoldenFiles) {
  utl_copytext(ldm_elem.comment, "a comment");
  ldm_elem.bapending = 1;
  fakeconn(1, 4);
  for (LdmNode *n : nodes(LDM_ITEM_DRILL)) data<LdmDrill>(n)->powmask = 0x9;
  // The nets of the traces as the connectivity would find them.
  for (LdmNode *n : nodes(LDM_ITEM_UREF)) data<LdmVia>(n)->TREE = 1;
  for (LdmNode *n : nodes(LDM_ITEM_LINE)) data<LdmLine>(n)->TREE = 2;
  std::string out = path("out.ddb");
  ASSERT_EQ(ldm_saveelem(out.c_str(), "L", 0, 0, 0), 0);
  // Another file: no backannotation request there; the same file under the loaded name.
  EXPECT_FALSE(exists(out, 202, "L"));
  ASSERT_EQ(ldm_saveelem(file_.c_str(), "L", 0, 0, 0), 0);
  const char *src = std::getenv("VUX_SOURCE_DIR");
  ASSERT_NE(src, nullptr);
  std::string dir = std::string(src) + "/layout/model/tests/golden/";
  const char *update = std::getenv("VUX_UPDATE_GOLDEN");
  for (int cls : {100 + 8192, 200, 100, 150, 160, 151, 202}) {
    SCOPED_TRACE(cls);
    std::string got = dump(file_, cls, "L");
    std::string golden = dir + "ldm_save_" + std::to_string(cls) + ".txt";
    if (update && std::strcmp(update, "1") == 0) std::ofstream(golden, std::ios::binary) << got;
    EXPECT_EQ(got, slurp(golden));
    if (cls != 202) {
      EXPECT_EQ(dump(out, cls, "L"), got);
    }
  }
  EXPECT_EQ(ldm_elem.modified, 0);
  EXPECT_EQ(ldm_elem.bapending, 0);
  EXPECT_EQ(check(file_), "");
}

TEST_F(LdmSave, NoElementLoaded) {
  ldm_discard();
  EXPECT_EQ(ldm_saveelem(file_.c_str(), "L", 0, 0, 0), -1);
  EXPECT_EQ(ddb_error.code, DDB_ERR_ARG);
}

TEST_F(LdmSave, SavingAPadRemovesEveryConnectivityCache) {
  fakeconn();
  ASSERT_EQ(ldm_saveelem(file_.c_str(), "L", 0, 0, 0), 0);
  ASSERT_EQ(ldm_saveelem(file_.c_str(), "L2", 0, 0, 0), 0);
  ASSERT_TRUE(exists(file_, 151, "L"));
  ASSERT_TRUE(exists(file_, 151, "L2"));
  ASSERT_EQ(ldm_loadelem(file_.c_str(), 103, "pad1", nullptr, 0, 0, 0), 0);
  ASSERT_EQ(ldm_saveelem(file_.c_str(), "pad1", 0, 0, 0), 0);
  EXPECT_FALSE(exists(file_, 151, "L"));
  EXPECT_FALSE(exists(file_, 151, "L2"));
  EXPECT_FALSE(exists(file_, 150, "pad1"));
  EXPECT_TRUE(exists(file_, 103 + 8192, "pad1"));
  // The next load of the layout rebuilds its cache.
  ASSERT_EQ(loadL(), 0);
  EXPECT_EQ(check(file_), "");
}

TEST_F(LdmSave, GroupSave) {
  std::string out = path("group.ddb");
  // Without group items nothing is written, not even the file.
  EXPECT_EQ(ldm_saveelem(out.c_str(), "G", 1, 0, 0), 0);
  EXPECT_FALSE(std::filesystem::exists(out));
  // The part and the path form the group.
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    int typ = ldm_entry(n->POOL)->TYP;
    if (typ == LDM_ITEM_NREF || typ == LDM_ITEM_LINE) n->flags |= LDM_NODE_GROUP;
  }
  ldm_elem.bapending = 1;
  std::vector<std::string> before = elements(file_);
  ASSERT_EQ(ldm_saveelem(file_.c_str(), "G", 1, 50, 60), 0);
  std::vector<std::string> added;
  for (const std::string &e : elements(file_))
    if (std::find(before.begin(), before.end(), e) == before.end()) added.push_back(e);
  EXPECT_EQ(added, (std::vector<std::string>{"100:G", "150:G", "160:G"}));
  EXPECT_EQ(ldm_elem.bapending, 1);
  EXPECT_EQ(ldm_elem.modified, 3);
  // Header: the box of the group grown by the origin, then the origin.
  Toks t = ldmfix::readtokens(file_, 100, "G");
  ASSERT_GE(t.v.size(), 6u);
  EXPECT_EQ(t.v[0].d, 50);
  EXPECT_EQ(t.v[1].d, 60);
  EXPECT_GE(t.v[2].d, 2500);
  EXPECT_EQ(t.v[4].d, 50);
  EXPECT_EQ(t.v[5].d, 60);
  // Loaded again: the part and the path only.
  ASSERT_EQ(ldm_loadelem(file_.c_str(), 100, "G", nullptr, 0, 0, 0), 0);
  EXPECT_EQ(nodes(LDM_ITEM_NREF).size(), 1u);
  EXPECT_EQ(nodes(LDM_ITEM_LINE).size(), 1u);
  EXPECT_EQ(nodes(LDM_ITEM_UREF).size(), 0u);
  EXPECT_EQ(nodes(LDM_ITEM_POLY).size(), 0u);
}

TEST_F(LdmSave, BackannotationRequestAndFlagsByTarget) {
  ldm_elem.bapending = 1;
  fakeconn();
  // Another name in the same file: the request under that name, still pending.
  ASSERT_EQ(ldm_saveelem(file_.c_str(), "copy", 0, 0, 0), 0);
  EXPECT_TRUE(exists(file_, 202, "copy"));
  EXPECT_EQ(dump(file_, 202, "copy"), "i 1\ni 42\ns stamp\ni 0\n");
  EXPECT_EQ(ldm_elem.bapending, 1);
  EXPECT_EQ(ldm_elem.modified, 3);
  // Another file: no request, flags kept.
  std::string other = path("other.ddb");
  ASSERT_EQ(ldm_saveelem(other.c_str(), "L", 0, 0, 0), 0);
  EXPECT_FALSE(exists(other, 202, "L"));
  EXPECT_EQ(ldm_elem.bapending, 1);
  EXPECT_EQ(ldm_elem.modified, 3);
  // Its own name: written, no longer pending, not modified, the stored date taken.
  ldm_elem.year = 0;
  ASSERT_EQ(ldm_saveelem(file_.c_str(), "L", 0, 0, 0), 0);
  EXPECT_TRUE(exists(file_, 202, "L"));
  EXPECT_EQ(ldm_elem.bapending, 0);
  EXPECT_EQ(ldm_elem.modified, 0);
  EXPECT_NE(ldm_elem.year, 0);
  // Without the identification only the end.
  ldm_net.bapresent = 0;
  ldm_elem.bapending = 1;
  ASSERT_EQ(ldm_saveelem(file_.c_str(), "L", 0, 0, 0), 0);
  EXPECT_EQ(dump(file_, 202, "L"), "i 0\n");
}

TEST_F(LdmSave, LayoutWithoutNetsHasNoNetlist) {
  ldm_freenetlist();
  std::string out = path("bare.ddb");
  ASSERT_EQ(ldm_saveelem(out.c_str(), "L", 0, 0, 0), 0);
  EXPECT_FALSE(exists(out, 200, "L"));
  EXPECT_TRUE(exists(out, 100, "L"));
  EXPECT_TRUE(exists(out, 150, "L"));
}

TEST_F(LdmSave, ExistenceAndCacheRemoval) {
  EXPECT_EQ(ldm_elemexists(file_.c_str(), 100, "L"), 1);
  EXPECT_EQ(ldm_elemexists(file_.c_str(), 100, "nothere"), 0);
  EXPECT_EQ(ldm_elemexists(path("none.ddb").c_str(), 100, "L"), 0);
  EXPECT_EQ(ldm_elemexists(file_.c_str(), 100, ""), -1);
  fakeconn();
  for (const char *n : {"a", "b", "c"}) ASSERT_EQ(ldm_saveelem(file_.c_str(), n, 0, 0, 0), 0);
  DdbHandle h = ddb_open(file_.c_str(), 1);
  EXPECT_EQ(ldm_delconnelems(h), 0);
  EXPECT_EQ(ldm_delconnelems(h), 0);
  ddb_close(h);
  for (const char *n : {"a", "b", "c"}) EXPECT_FALSE(exists(file_, 151, n));
  EXPECT_TRUE(allclosed());
}

// A save that fails at its n-th write, for every n: -1, the modified flags stay set, the file
// is whole, and a cache on disk belongs to the layout on disk.
TEST_F(LdmSave, EveryWriteFails) {
  fakeconn(1, 3);
  ASSERT_EQ(ldm_saveelem(file_.c_str(), "L", 0, 0, 0), 0);
  auto state = [&](const std::string &f) {
    return dump(f, 100, "L") + dump(f, 150, "L") + "--\n" + dump(f, 151, "L");
  };
  std::string oldfile = path("old.ddb");
  std::filesystem::copy_file(file_, oldfile);
  // The change: one more path, which adds a connection point.
  int e = ldmitem::line(0, 8, {{100, 100}, {200, 100}});
  ASSERT_NE(ldmitem::place(e), nullptr);
  fakeconn(1, 3);
  std::string newfile = path("new.ddb");
  std::filesystem::copy_file(oldfile, newfile);
  ASSERT_EQ(ldm_saveelem(newfile.c_str(), "L", 0, 0, 0), 0);
  std::map<std::string, std::string> cacheof;
  for (const std::string &f : {oldfile, newfile}) {
    std::string s = state(f);
    size_t cut = s.find("--\n");
    cacheof[s.substr(0, cut)] = s.substr(cut);
  }
  ASSERT_EQ(cacheof.size(), 2u);
  long n = 1;
  for (;; n++) {
    ASSERT_LT(n, 2000);
    std::filesystem::remove(file_);
    std::filesystem::copy_file(oldfile, file_);
    ldm_elem.modified = 3;
    ddb_setfaults(0, n);
    int rc = ldm_saveelem(file_.c_str(), "L", 0, 0, 0);
    long fired = ddb_faultsfired();
    ddb_setfaults(0, 0);
    SCOPED_TRACE("write " + std::to_string(n));
    if (fired == 0) {
      EXPECT_EQ(rc, 0);
      break;
    }
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(ddb_error.code, DDB_ERR_ACCESS);
    EXPECT_EQ(ldm_elem.modified, 3);
    EXPECT_TRUE(allclosed());
    ddb_reset();
    // A failure in the close itself leaves the journal; the next open rolls back.
    DdbHandle h = ddb_open(file_.c_str(), 0);
    ASSERT_GE(h, 0) << ddb_error.code;
    ddb_close(h);
    EXPECT_EQ(check(file_), "");
    std::string s = state(file_);
    size_t cut = s.find("--\n");
    std::string cache = s.substr(cut);
    if (cache != "--\n") {
      ASSERT_TRUE(cacheof.count(s.substr(0, cut))) << "a cache beside a layout of neither save";
      EXPECT_EQ(cacheof[s.substr(0, cut)], cache);
    }
    if (HasFailure()) break;
  }
  EXPECT_GT(n, 5);
  EXPECT_EQ(state(file_), state(newfile));
}

}  // namespace
