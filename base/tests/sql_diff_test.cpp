// SQL engine against SQLite: random tables (integer, float and short string columns, filled by
// insert or by quickinsert and "index table") and random selects over one and two tables and
// deletes with where-clauses (comparisons, LIKE without "?", AND, OR, NOT, "+" and "-") must
// give the same multiset of rows in both engines.
//
// Translation to SQLite: every comparison becomes coalesce((...), 0), since a comparison with
// a NULL operand is false here (SQLite's NULL truth value would flip under NOT); "+" of texts
// becomes "||"; LIKE counts case (PRAGMA case_sensitive_like). Values stay on a grid where the
// 0.0001 tolerance of float comparisons cannot matter.
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <sstream>

#include "sql_fixture.h"

namespace {

// The three values must be consecutive in this order: a column type is drawn as INT + pick(3), and
// the same number indexes kTypeNames and kLiteTypes.
enum { INT = SQL_INTEGER, FLT = SQL_FLOAT, STR = SQL_STRING };

struct Col {
  std::string name;
  int type;
};
struct Tab {
  std::string name;
  std::vector<Col> cols;
};
// A condition in both dialects.
struct Cond {
  std::string ours, theirs;
};

// Every random choice comes from the one generator rng_, so a seed repeats the whole run. Adding,
// removing or reordering a draw changes every case after it.
class Gen {
 public:
  explicit Gen(unsigned seed) : rng_(seed) {}
  // Gives 0 to n - 1; n must be above 0, since it is the divisor. The unsigned arithmetic keeps
  // the result from going negative.
  int pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
  bool chance(int percent) { return pick(100) < percent; }

  // Integers run from -5 to 5 and floats from -4.00 to 4.00 in steps of 0.25, so two different
  // values lie at least 0.25 apart, even after "+" or "-" of such constants.
  std::string literal(int type) {
    switch (type) {
      case INT: return std::to_string(pick(11) - 5);
      case FLT: {
        char b[32];
        std::snprintf(b, sizeof b, "%.2f", (pick(33) - 16) * 0.25);
        return b;
      }
      default: return "'" + word() + "'";
    }
  }
  // Zero to four letters out of three: equal words, shared prefixes and empty texts come up often,
  // and no quote ever needs doubling.
  std::string word() {
    std::string w;
    for (int n = pick(5); n > 0; --n) w += "abc"[pick(3)];
    return w;
  }
  // NULL is drawn for inserted values only. Conditions take their constants from literal, because
  // the engine refuses a NULL constant there with SQL_E_COND.
  std::string value(int type) { return chance(12) ? "NULL" : literal(type); }

  // cond: a condition over the columns of the listed tables.
  Cond cond(const std::vector<const Tab *> &tabs, int depth) {
    // Each nested call passes depth - 1, so the recursion ends; depth 3 gives at most 8
    // comparisons.
    if (depth == 0 || chance(35)) return comparison(tabs);
    switch (pick(4)) {
      case 0: {
        Cond c = cond(tabs, depth - 1);
        return {"NOT (" + c.ours + ")", "NOT (" + c.theirs + ")"};
      }
      // NOT without parentheses checks that it takes in just the comparison after it in both
      // dialects.
      case 1: {
        Cond c = comparison(tabs);
        return {"NOT " + c.ours, "NOT " + c.theirs};
      }
      // Two of the four draws land here. Both operands are parenthesised, so the result does not
      // depend on how AND and OR bind.
      default: {
        Cond a = cond(tabs, depth - 1), b = cond(tabs, depth - 1);
        const char *op = pick(2) ? " AND " : " OR ";
        return {"(" + a.ours + ")" + op + "(" + b.ours + ")",
                "(" + a.theirs + ")" + op + "(" + b.theirs + ")"};
      }
    }
  }

 private:
  std::mt19937 rng_;

  // An unqualified name is never ambiguous, since the columns of t begin with "a" and those of u
  // with "b".
  const Col &column(const std::vector<const Tab *> &tabs, std::string *ref) {
    const Tab &t = *tabs[pick(static_cast<int>(tabs.size()))];
    const Col &c = t.cols[pick(static_cast<int>(t.cols.size()))];
    *ref = chance(30) ? t.name + "." + c.name : c.name;
    return c;
  }
  // operand: another column of a compatible type, or a constant, or column "+"/"-" constant.
  void operand(const std::vector<const Tab *> &tabs, int type, std::string *ours,
               std::string *theirs) {
    // A failed chance ends the search at once; a column of the wrong kind uses up a try. Without a
    // fitting column a constant is taken.
    for (int tries = 0; tries < 3 && chance(30); ++tries) {
      std::string ref;
      const Col &c = column(tabs, &ref);
      // Only text against non-text is ruled out, which the engine would refuse; integer and float
      // columns may meet.
      if ((type == STR) == (c.type == STR)) {
        *ours = *theirs = ref;
        return;
      }
    }
    *ours = *theirs = literal(type == STR ? STR : pick(2) ? INT : FLT);
  }

  Cond comparison(const std::vector<const Tab *> &tabs) {
    std::string ref;
    const Col &c = column(tabs, &ref);
    // lo and lt are the left side for the engine and for SQLite, ro and rt the right side.
    std::string lo = ref, lt = ref, ro, rt;
    operand(tabs, c.type, &ro, &rt);
    if (c.type != STR && chance(20)) {
      std::string k = literal(pick(2) ? INT : FLT);
      // The blanks are needed: k may be negative, and "a0--3" would start a comment in SQLite
      // where "a0 - -3" subtracts.
      const char *op = pick(2) ? " + " : " - ";
      lo = lt = ref + op + k;
    } else if (c.type == STR && chance(10)) {
      std::string k = literal(STR);
      lo = ref + " + " + k;
      lt = "(" + ref + " || " + k + ")";
    }
    if (c.type == STR && chance(25)) {
      std::string pat = word();
      // The position may be either end: "ab" becomes "%ab", "a%b" or "ab%". An empty word becomes
      // "%".
      pat.insert(static_cast<size_t>(pick(static_cast<int>(pat.size()) + 1)), "%");
      if (chance(40)) pat += "%";
      return {lo + " LIKE '" + pat + "'", "coalesce((" + lt + " LIKE '" + pat + "'), 0)"};
    }
    static const char *const ops[] = {"=", "<>", "<", "<=", ">", ">="};
    std::string op = ops[pick(6)];
    // The operator is not mirrored: "a0 < 3" turns into "3 < a0", another condition, but the same
    // one for both engines. This puts constants on the left too.
    if (chance(25)) std::swap(lo, ro), std::swap(lt, rt);
    return {lo + " " + op + " " + ro, "coalesce((" + lt + " " + op + " " + rt + "), 0)"};
  }
};

// Results are compared as text, so this must write values as the engine's rows do: NULL as a word,
// and the float 2.0 as "2" through %g.
std::string fmtvalue(sqlite3_stmt *s, int i) {
  char b[64];
  switch (sqlite3_column_type(s, i)) {
    case SQLITE_NULL: return "NULL";
    case SQLITE_INTEGER: return std::to_string(sqlite3_column_int64(s, i));
    case SQLITE_FLOAT: std::snprintf(b, sizeof b, "%g", sqlite3_column_double(s, i)); return b;
    default: return reinterpret_cast<const char *>(sqlite3_column_text(s, i));
  }
}

class SqlDiffTest : public SqlTest {
 protected:
  sqlite3 *lite = nullptr;
  std::string log;  // the statements of the current case, for the failure message

  void SetUp() override {
    SqlTest::SetUp();
    ASSERT_EQ(sqlite3_open(":memory:", &lite), SQLITE_OK);
    litexec("PRAGMA case_sensitive_like = ON;");
  }
  void TearDown() override {
    sqlite3_close(lite);
    SqlTest::TearDown();
  }
  void litexec(const std::string &stmt) {
    // A failing ASSERT leaves only this helper; the test itself runs on until it looks at
    // HasFailure.
    char *err = nullptr;
    ASSERT_EQ(sqlite3_exec(lite, stmt.c_str(), nullptr, nullptr, &err), SQLITE_OK)
        << stmt << ": " << (err ? err : "");
  }
  SqlRows literows(const std::string &stmt) {
    SqlRows out;
    sqlite3_stmt *s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(lite, stmt.c_str(), -1, &s, nullptr), SQLITE_OK)
        << stmt << ": " << sqlite3_errmsg(lite);
    // After a failed prepare s is null: the loop is skipped and finalizing it does nothing.
    while (s && sqlite3_step(s) == SQLITE_ROW) {
      out.emplace_back();
      for (int i = 0; i < sqlite3_column_count(s); ++i) out.back().push_back(fmtvalue(s, i));
    }
    sqlite3_finalize(s);
    // Sorting removes the row order, which the two engines need not share, but keeps duplicates,
    // so a row given twice still counts twice.
    std::sort(out.begin(), out.end());
    return out;
  }
  SqlRows ourrows(const std::string &stmt) {
    SqlRows r = rows(stmt);
    std::sort(r.begin(), r.end());
    return r;
  }
  // The log grows before the statement runs, so a failure message includes the failing statement.
  // If the engine refuses it, SQLite does not run its version.
  void both(const std::string &ours, const std::string &theirs) {
    log += ours + "\n";
    ASSERT_EQ(run(ours), 0) << log << "code " << code() << " " << item();
    litexec(theirs);
  }
};

const char *const kTypeNames[] = {"", "", "integer", "float", "string"};
const char *const kLiteTypes[] = {"", "", "integer", "real", "text"};

// VUX_SQL_DIFF_SEED and VUX_SQL_DIFF_ROUNDS choose another or a longer run.
TEST_F(SqlDiffTest, RandomTablesAndQueries) {
  const char *seed = std::getenv("VUX_SQL_DIFF_SEED"), *rounds = std::getenv("VUX_SQL_DIFF_ROUNDS");
  Gen g(seed ? static_cast<unsigned>(std::atoi(seed)) : 20241213u);
  int queries = 0, tables = 0, nonempty = 0;
  // The cache keeps the file open between statements, which the repeated select below relies on to
  // meet a kept statement.
  ok({"cache write on;"});
  for (int round = 0, n = rounds ? std::atoi(rounds) : 250; round < n; ++round) {
    log.clear();
    std::vector<Tab> tabs(1 + g.pick(2));
    for (size_t ti = 0; ti < tabs.size(); ++ti) {
      Tab &t = tabs[ti];
      t.name = ti ? "u" : "t";
      std::string ours = "create table " + t.name + " (", theirs = ours;
      for (int ci = 0, n = 1 + g.pick(4); ci < n; ++ci) {
        int type = INT + g.pick(3);
        t.cols.push_back({std::string(1, "ab"[ti]) + std::to_string(ci), type});
        ours += (ci ? ", " : "") + t.cols.back().name + " " + kTypeNames[type];
        theirs += (ci ? ", " : "") + t.cols.back().name + " " + kLiteTypes[type];
      }
      both(ours + ");", theirs + ");");
      ++tables;
      // In a quick table about a fifth of the rows still come by plain insert, so "index table"
      // meets rows with and without index references.
      bool quick = g.chance(40);
      for (int r = 0, n = g.pick(12); r < n; ++r) {
        std::string vals;
        for (size_t ci = 0; ci < t.cols.size(); ++ci)
          vals += (ci ? ", " : "") + g.value(t.cols[ci].type);
        both(std::string(quick && g.chance(80) ? "quickinsert" : "insert") + " into " + t.name +
                 " values (" + vals + ");",
             "insert into " + t.name + " values (" + vals + ");");
      }
      // Without this, conditions answered by an index would miss the quickinserted rows. SQLite
      // has no counterpart and gets a harmless select.
      if (quick) both("index table " + t.name + ";", "select 1;");
    }
    // These point into tabs, which must not grow or shrink while they are in use.
    std::vector<const Tab *> one{&tabs[0]}, all;
    for (const Tab &t : tabs) all.push_back(&t);
    for (int q = 0, n = 2 + g.pick(3); q < n; ++q) {
      const std::vector<const Tab *> &from = g.chance(50) ? one : all;
      std::string cols, names;
      if (g.chance(70)) {
        for (const Tab *t : from)
          for (const Col &c : t->cols)
            if (g.chance(50)) cols += (cols.empty() ? "" : ", ") + c.name;
      }
      for (const Tab *t : from) names += (names.empty() ? "" : ", ") + t->name;
      Cond c = g.cond(from, 3);
      std::string ours =
          "select " + cols + (cols.empty() ? "" : " ") + "from " + names + " where " + c.ours + ";";
      std::string theirs = "select " + (cols.empty() ? std::string("*") : cols) + " from " + names +
                           " where " + c.theirs + ";";
      SqlRows want = literows(theirs);
      EXPECT_EQ(ourrows(ours), want) << log << ours << "\n" << theirs;
      EXPECT_EQ(ourrows(ours), want) << log << ours << "\n(run again: the kept statement)";
      nonempty += !want.empty();
      ++queries;
    }
    // A delete with a where-clause, then the table's rows in both.
    Cond c = g.cond(one, 2);
    log += "delete from t where " + c.ours + ";\n";
    litexec("delete from t where " + c.theirs + ";");
    // Read right after the delete, as the count belongs to the latest change on the connection.
    // Zero rows is a success for SQLite but SQL_E_NODELETE for the engine.
    int changes = sqlite3_changes(lite);
    int r = run("delete from t where " + c.ours + ";");
    if (changes == 0) {
      EXPECT_EQ(r, -1) << log;
      EXPECT_EQ(code(), SQL_E_NODELETE) << log;
    } else {
      EXPECT_EQ(r, 0) << log << "code " << code() << " " << item();
    }
    EXPECT_EQ(ourrows("select from t;"), literows("select * from t;")) << log;
    ++queries;
    // The next round creates tables of the same names, so both engines must be empty again.
    for (const Tab &t : tabs) both("drop table " + t.name + ";", "drop table " + t.name + ";");
    if (HasFailure()) break;
  }
  ok({"cache off;"});
  // A round adds at least one table and three queries, so 125 rounds are sure to reach 500 and the
  // default 250 give at least 1000.
  EXPECT_GE(tables + queries, 500);
  EXPECT_GT(nonempty, queries / 4);  // the conditions are not all trivially false
  EXPECT_TRUE(rows("help;").empty());
  RecordProperty("tables", tables);
  RecordProperty("queries", queries);
  RecordProperty("nonempty", nonempty);
}

}  // namespace
