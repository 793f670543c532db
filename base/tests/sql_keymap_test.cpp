// SQL engine: the key maps of the cached database's columns. A sequence of writes runs twice,
// on a database whose statements each open the file (every look-up reads the directory) and on
// one kept open with "cache write on;" (look-ups answered from the maps); after every step the
// same selects must hand out the same rows on both. The steps: inserts out of key order with
// duplicates, NULLs and keys longer than a map entry holds inline, quickinsert and "index table",
// deletes, a refused delete, the cache closed and opened again (maps made from the directory),
// a drop and a create that takes the dropped table's ids again.
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "ddb_int.h"
#include "sql_fixture.h"

namespace {

// Row i of the load: k out of key order, each value twice; every 23rd row holds NULLs; texts of
// 31 bytes (past the inline part of a map entry) and short ones.
std::string rowvalues(int i) {
  int k = (i * 37) % 150;
  char b[160];
  if (i % 23 == 0)
    std::snprintf(b, sizeof b, "(%d, , , )", k);
  else if (i % 5 == 0)
    std::snprintf(b, sizeof b, "(%d, %d.5, 'b%d', TRUE)", k, k, i);
  else
    std::snprintf(b, sizeof b, "(%d, %d.5, 'a somewhat longer text key %04d', %s)", k, k, i,
                  k % 3 ? "FALSE" : "TRUE");
  return b;
}

std::vector<std::string> inserts(const char *verb, int from, int to) {
  std::vector<std::string> v;
  for (int i = from; i < to; ++i)
    v.push_back(std::string(verb) + " into t values " + rowvalues(i) + ";");
  return v;
}

// The selects compared after every step: these, and the neighbours of every integer key.
const char *const fixedprobes[] = {
    "select k, s from t where k = 5;",
    "select k, v from t where k >= 20 AND k < 40;",
    "select k from t where k > 140;",
    "select k from t where k < 3;",
    "select k from t where k <> 7;",
    "select k, s from t where k NEXTTO 100;",
    "select k, s from t where k PREVTO 100;",
    "select k from t where k NEXTTO 149;",
    "select k from t where k PREVTO 0;",
    "select s from t where s = 'a somewhat longer text key 0007';",
    ("select s from t where s >= 'a somewhat longer text key 0100' AND "
     "s < 'a somewhat longer text key 0120';"),
    "select s from t where s LIKE 'a somewhat longer text key 01%';",
    "select s from t where s LIKE 'b1%';",
    "select s from t where s NEXTTO 'a somewhat longer text key 0050';",
    "select s from t where s PREVTO 'b';",
    "select k, v from t where v = 12.5;",
    "select k from t where v > 130.25;",
    "select k from t where b = TRUE AND k < 30;",
    "select k from t where b NEXTTO FALSE AND k > 120;",
};

std::vector<std::string> probes() {
  std::vector<std::string> p(std::begin(fixedprobes), std::end(fixedprobes));
  for (int k = -1; k <= 151; ++k)
    for (const char *op : {"NEXTTO", "PREVTO"})
      p.push_back("select k from t where k " + std::string(op) + " " + std::to_string(k) + ";");
  return p;
}

// A step: statements, each expected to succeed, or (with "!" before it) to fail; "reopen"
// closes the cache and opens it again (nothing on the database without the cache).
struct Step {
  const char *what;
  std::vector<std::string> stmts;
  bool remapped = false;  // the cached run has made maps from the directory again
};

std::vector<Step> steps() {
  std::vector<Step> s;
  s.push_back({"create", {"create table t (k integer, v float, s string, b boolean);"}});
  s.push_back({"insert out of key order", inserts("insert", 0, 300)});
  s.push_back({"quickinsert", inserts("quickinsert", 300, 340)});
  s.push_back({"index table", {"index table t;"}});
  s.push_back({"deletes",
               {"delete from t where k >= 40 AND k < 60;", "delete from t where s LIKE 'b1%';",
                "delete from t where k = 5;"}});
  s.push_back(
      {"refused delete", {"quickinsert into t values (500, 1.5, 'z', TRUE);", "!delete from t;"}});
  s.push_back({"index table again", {"index table t;"}});
  s.push_back({"insert again", inserts("insert", 340, 420)});
  s.push_back({"reopen", {"reopen"}});
  std::vector<std::string> sel;  // enough look-ups of each column to make its map again
  for (int i = 0; i < 60; ++i) {
    sel.push_back("select k from t where k = " + std::to_string(i * 2) + ";");
    sel.push_back("select k from t where v = " + std::to_string(i) + ".5;");
    sel.push_back("select k from t where s = 'a somewhat longer text key 00" +
                  std::to_string(10 + i) + "';");
  }
  s.push_back({"selects after reopen", sel, true});
  s.push_back(
      {"after reopen", {"delete from t where k < 10;", "insert into t values (5, 5.5, 'b', );"}});
  s.push_back({"drop", {"drop table t;"}});
  s.push_back({"create again",
               {"create table t (k integer, v float, s string, b boolean);",
                "insert into t values (100, 2.5, 'b', TRUE);",
                "insert into t values (7, 12.5, 'a', FALSE);"}});
  return s;
}

class SqlKeymapTest : public SqlTest {
 protected:
  void SetUp() override {
    SqlTest::SetUp();
    ddb_setsync(0);  // the statements without the cache each change the file durably
  }
  // runall: the steps on file (cached: on the cached handle); per step the result of every probe
  // (its rows sorted, or "failed" and the code).
  std::vector<std::vector<SqlRows>> runall(const std::string &file, bool cached) {
    std::vector<std::vector<SqlRows>> out;
    if (cached) {
      EXPECT_EQ(run("cache write on;", nullptr, file), 0);
    }
    bool mapped = false;
    for (const Step &step : steps()) {
      SCOPED_TRACE(std::string(step.what) + (cached ? ", cached" : ", not cached"));
      for (const std::string &stmt : step.stmts) {
        if (stmt == "reopen") {
          if (!cached) continue;
          EXPECT_EQ(sqe_cacheclose(), 0);
          EXPECT_EQ(run("cache write on;", nullptr, file), 0);
          EXPECT_TRUE(sqe_g.colmaps.empty());
          continue;
        }
        bool refused = stmt[0] == '!';
        EXPECT_EQ(run(refused ? stmt.substr(1) : stmt, nullptr, file), refused ? -1 : 0)
            << stmt << ": code " << code() << " " << item();
      }
      out.emplace_back();
      for (const std::string &p : probes()) {
        SqlCollect c;
        if (run(p, &c, file) < 0) c.rows = {{"failed", std::to_string(code())}};
        std::sort(c.rows.begin(), c.rows.end());
        out.back().push_back(c.rows);
      }
      mapped = mapped || !sqe_g.colmaps.empty();
      if (cached && step.remapped) {
        EXPECT_EQ(sqe_g.colmaps.size(), 3u);  // k, v and s: the columns looked up
      }
    }
    // The cached run answered from maps; the other never had one.
    EXPECT_EQ(mapped, cached);
    if (cached) {
      EXPECT_EQ(sqe_cacheclose(), 0);
    }
    return out;
  }
};

TEST_F(SqlKeymapTest, SelectsAnswerAsTheDirectoryAcrossWrites) {
  std::string plain = dir + "/plain.ddb";
  ASSERT_EQ(sqe_open(plain.c_str(), 1), 0);
  std::vector<std::vector<SqlRows>> want = runall(plain, false), got = runall(db, true);
  std::vector<Step> s = steps();
  std::vector<std::string> p = probes();
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i)
    for (size_t j = 0; j < want[i].size(); ++j)
      EXPECT_EQ(got[i][j], want[i][j]) << "after " << s[i].what << ": " << p[j];
  // The probes found rows (the comparison is not one of empty answers).
  EXPECT_FALSE(want[3][1].empty());
  EXPECT_FALSE(want[3][10].empty());
  EXPECT_FALSE(want[3][11].empty());
}

}  // namespace
