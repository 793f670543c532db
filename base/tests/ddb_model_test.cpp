// Randomized model test: 100,000 create / overwrite / delete / read operations against an
// in-memory map, with the whole-file checker run at every reopening and at the end.

#include <random>

#include "ddb_testutil.h"

using namespace ddbtest;

namespace {

using Model = std::map<std::pair<int, std::string>, std::string>;

// Runs random operations on a file and on a std::map side by side; the map says what each call
// must return and what the file must hold.
class DdbModel : public DdbTest {
 protected:
  std::string randname(std::mt19937 &rng) {
    // A few hundred names per class, lengths 1..40, so that names are reused often.
    int id = static_cast<int>(rng() % 600);
    // The name depends on id alone, so a repeated id hits the same element. Id 5 gives "n5" padded
    // to 6 characters, while id 120 has length 1 and "n120" is cut to "n", the name ids 0 and 40
    // also get.
    std::string n = "n" + std::to_string(id);
    int len = 1 + id % 40;
    while (static_cast<int>(n.size()) < len) n += static_cast<char>('A' + (id * 7 + n.size()) % 58);
    return n.substr(0, len);
  }
  std::string randtext(std::mt19937 &rng) {
    int r = static_cast<int>(rng() % 1000);
    // 98% of texts stay below 480 bytes, 1.8% have 480 to 4479, and 0.2% have 12000 to 31999.
    size_t n = r < 980 ? rng() % 480 : (r < 998 ? 480 + rng() % 4000 : 12000 + rng() % 20000);
    std::string t(n, ' ');
    for (auto &c : t) c = static_cast<char>('a' + rng() % 26);
    return t;
  }
  // Every element of the model reads back, and every class lists exactly the model's names.
  void expectequal(DdbHandle h, const Model &m) {
    for (const auto &[key, text] : m) {
      std::string got;
      ASSERT_TRUE(getelement(h, key.first, key.second, &got)) << key.second;
      ASSERT_EQ(got, text) << key.second;
    }
    for (int cls : {100, 101, 8292}) {
      std::vector<std::string> listed, expected;
      for (int r = ddb_elemfirst(h, cls); r == 0; r = ddb_elemnext(h)) {
        listed.push_back(ddb_elemname(h));
        ASSERT_EQ(ddb_elemclose(h), 0);
      }
      // The loop stops at any nonzero result, so the code tells the end of the class from a
      // failure.
      ASSERT_EQ(ddb_error.code, DDB_ERR_NOTFOUND);
      for (const auto &kv : m)
        if (kv.first.first == cls) expected.push_back(kv.first.second);
      // The map sorts by class, then name, so this also checks that the listing comes in byte
      // order of the names.
      ASSERT_EQ(listed, expected) << cls;
    }
  }
};

TEST_F(DdbModel, HundredThousandOperationsAgreeWithAMap) {
  std::string p = path("model.ddb");
  // The fixed seed repeats the same sequence in every run, so a reported op number can be reached
  // again.
  std::mt19937 rng(20261213);
  Model m;
  DdbHandle h = ddb_open(p.c_str(), 2);
  ASSERT_GE(h, 0);
  const int classes[] = {100, 101, 8292};
  for (int op = 0; op < 100000; ++op) {
    int cls = classes[rng() % 3];
    std::string name = randname(rng);
    auto key = std::make_pair(cls, name);
    int kind = static_cast<int>(rng() % 10);
    if (kind < 5) {
      std::string text = randtext(rng);
      bool exists = m.count(key) > 0;
      // One write in four forbids overwriting; on an existing name it must be refused, and the
      // model keeps the old text.
      int overwrite = static_cast<int>(rng() % 4 != 0);
      int r = putelement(h, cls, name, text, overwrite);
      if (exists && !overwrite) {
        ASSERT_EQ(r, -1);
        ASSERT_EQ(ddb_error.code, DDB_ERR_EXISTS);
      } else {
        ASSERT_EQ(r, 0) << op << " " << ddb_error.code;
        m[key] = text;
      }
    } else if (kind < 7) {
      int r = ddb_elemdelete(h, cls, name.c_str());
      if (m.count(key)) {
        ASSERT_EQ(r, 0) << op;
        m.erase(key);
        // Deleting an element of a class below 4096 takes the same name in its comment class
        // along; erasing an absent key does nothing.
        if (cls < 4096) m.erase({cls + DDB_CLASS_COMMENT, name});
      } else {
        ASSERT_EQ(r, -1);
        ASSERT_EQ(ddb_error.code, DDB_ERR_NOTFOUND);
      }
    } else {
      std::string got;
      bool ok = getelement(h, cls, name, &got);
      ASSERT_EQ(ok, m.count(key) > 0) << op;
      if (ok) {
        ASSERT_EQ(got, m[key]) << op;
      }
    }
    // True at 19999, 39999 and so on up to 99999, the last operation, so the final comparison
    // reads a freshly reopened file.
    if (op % 20000 == 19999) {
      ASSERT_EQ(ddb_close(h), 0);
      ASSERT_EQ(checkfile(p), "") << op;
      h = ddb_open(p.c_str(), 1);
      ASSERT_GE(h, 0);
    }
  }
  expectequal(h, m);
  ASSERT_EQ(ddb_close(h), 0);
  ASSERT_EQ(checkfile(p), "");
  EXPECT_EQ(tmpcount(), 0);
}

}  // namespace
