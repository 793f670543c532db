// SQL engine: the statement cache. A select or insert that ran keeps its parse under its text
// with the literals taken out; a text of the same shape runs the kept parse with its own
// literals. Every outcome (rows, return value, error code and item) must be what the parser's
// way gives.
#include "sql_fixture.h"

namespace {

// The outcome of one statement.
struct Outcome {
  int rc;
  int code;
  std::string item;
  SqlRows rows;
  bool operator==(const Outcome &o) const {
    return rc == o.rc && code == o.code && item == o.item && rows == o.rows;
  }
};

void PrintTo(const Outcome &o, std::ostream *os) {
  *os << "rc " << o.rc << " code " << o.code << " item '" << o.item << "' rows " << o.rows.size();
}

class SqlStmtCacheTest : public SqlTest {
 protected:
  void SetUp() override {
    SqlTest::SetUp();
    ok({"create table p (id integer, name string, v float, since date, used boolean);",
        "insert into p values (1, 'one', 1.5, 1/2/2020, TRUE);",
        "insert into p values (2, 'it''s', -0.5, 3/4/2021, FALSE);",
        "insert into p values (3, 'three', , 5/6/2022, );",
        "insert into p values (-4, 'x\"y', 2.25, 7/8/2023, TRUE);"});
    sqe_g.stmtcache.clear();
  }
  Outcome outcome(const std::string &stmt) {
    SqlCollect c;
    int rc = run(stmt, &c);
    return {rc, code(), item(), c.rows};
  }
  static size_t kept() { return sqe_g.stmtcache.size(); }
};

// Each statement runs once on the parser's way (nothing kept) and once after a select of the
// same shape but other literals was kept: both outcomes must agree, failures included.
TEST_F(SqlStmtCacheTest, KeptStatementGivesWhatTheParserGives) {
  const struct Case {
    std::string primer, stmt;
  } cases[] = {
      {"select name from p where id = 1;", "select name from p where id = 3;"},
      {"select name from p where id = 1;", "select name from p where id = 4.0;"},
      {"select name from p where id = 1;", "select name from p where id = 1E9;"},
      {"select name from p where id = -1;", "select name from p where id = -4;"},
      {"select name from p where id >= -1 AND id < 3;",
       "select name from p where id >= -9 AND id < 2.5;"},
      {"select id from p where name = 'one';", "select id from p where name = 'it''s';"},
      // Quoting: a text in double quotes is the same literal as one in single quotes.
      {"select id from p where name = 'one';", "select id from p where name = \"x\"\"y\";"},
      {"select id from p where name = \"one\";", "select id from p where name = 'three';"},
      {"select id from p where name LIKE 't%';", "select id from p where name LIKE '%''%';"},
      {"select name from p where since = 1/2/2020;", "select name from p where since = 7/8/2023;"},
      {"select name from p where since > 1/1/2021;",
       "select name from p where since > 31/12/2021;"},
      {"select name from p where v > -0.1;", "select name from p where v > -1E-3;"},
      {"select name from p where id + 2 = 3;", "select name from p where id + 1 = 3;"},
      {"select from p where used = TRUE AND id < 2;",
       "select from p where used = TRUE AND id < 9;"},
      {"select name from p where id NEXTTO 1;", "select name from p where id NEXTTO 2;"},
      {"select name from p where UPPER(name) = 'ONE';",
       "select name from p where UPPER(name) = 'THREE';"},
      // Failures that depend on the literals alone.
      {"select from p where id = 5 % 2;", "select from p where id = 5 % 0;"},
      {"select from p where id / 2 = 1;", "select from p where id / 0 = 1;"},
      {"select from p where name = 'a';",
       "select from p where name = '" + std::string(201, 'a') + "';"},
      {"select from p where id = 1;", "select from p where id = " + std::string(201, '7') + ";"},
  };
  for (const Case &c : cases) {
    sqe_g.stmtcache.clear();
    Outcome want = outcome(c.stmt);
    EXPECT_EQ(kept(), want.rc == 0 ? 1u : 0u) << c.stmt;  // only what ran without failure
    sqe_g.stmtcache.clear();
    ASSERT_EQ(outcome(c.primer).rc, 0) << c.primer << ": code " << code();
    ASSERT_EQ(kept(), 1u) << c.primer;
    EXPECT_EQ(outcome(c.stmt), want) << c.primer << " then " << c.stmt;
    if (want.rc == 0) {
      EXPECT_EQ(kept(), 1u) << c.stmt;
    }
  }
  // The long literals above did fail, and the division by zero too.
  EXPECT_EQ(outcome("select from p where name = '" + std::string(201, 'a') + "';").code,
            SQL_E_TOKEN);
  EXPECT_EQ(outcome("select from p where id = 5 % 0;").code, SQL_E_COND);
  EXPECT_EQ(rows("select name from p where id = -4;"), (SqlRows{{"x\"y"}}));
}

// Only the literals are taken out: keywords keep their case, names and operators their text, and
// a literal of another kind (text for number) makes another statement.
TEST_F(SqlStmtCacheTest, KeyKeepsEverythingButTheLiterals) {
  ok({"cache read on;"});
  EXPECT_EQ(rows("select name from p where id = 1 OR id = 2;"), (SqlRows{{"one"}, {"it's"}}));
  const struct Case {
    std::string stmt;
    int code;
    const char *item;
  } cases[] = {
      {"select name from p where id = 1 or id = 2;", SQL_E_SYNTAX, "or"},
      {"SELECT name from p where id = 1 OR id = 2;", SQL_E_SYNTAX, "SELECT"},
      {"select Name from p where id = 1 OR id = 2;", SQL_E_SELCOL, "Name"},
      {"select name from p where id = 'x' OR id = 2;", SQL_E_COND, ""},
      {"select name from p where id = 1 OR id = 2 ;", SQL_OK, ""},
      {"select name from p /* two */ where id = 1 OR id = 2;", SQL_OK, ""},
      {"select name from p where id = 1 OR id = #;", SQL_E_SYNTAX, "#"},
  };
  for (const Case &c : cases) {
    if (c.code == SQL_OK) {
      EXPECT_EQ(rows(c.stmt), (SqlRows{{"one"}, {"it's"}})) << c.stmt;
      continue;
    }
    EXPECT_EQ(fails(c.stmt), c.code) << c.stmt;
    EXPECT_EQ(item(), c.item) << c.stmt;
  }
  // The original and the one with another space; the failures and the comment are not kept.
  EXPECT_EQ(kept(), 2u);
  // Statements of one shape share one entry, whatever their literals ("-" before a number is
  // not in the literal: a shape of its own).
  for (int k = -3; k <= 3; ++k)
    EXPECT_EQ(rows("select name from p where id = " + std::to_string(k) + " OR id = 2;").size(),
              k == 1 || k == 3 ? 2u : 1u);
  EXPECT_EQ(kept(), 3u);
}

// The literals of a key are the literal tokens the scanner reads from the text, in text order,
// whichever way the key's scan takes them (short numbers and plain texts are read in place); a
// text with a token over 200 bytes has no key.
TEST(SqlStmtKey, LiteralsAreTheScannersTokens) {
  const std::string longtext = "'" + std::string(SQL_TOKENMAX + 1, 'x') + "'";
  const std::string longnum = std::string(SQL_TOKENMAX - 2, '1') + ".55";
  const std::string texts[] = {
      "insert into t values (12, 3.25, 'name0000012');",
      "insert into t values (1., 0.5, \"dq\");",
      "insert into t values (1.2.3, 1E+3, 12AB, 7e5);",
      "insert into t values ('it''s', 'a\\'b', 'tab\there', '');",
      "insert into t values ('open",
      "select s from t where k = 0.000001 AND s = 'x' OR v = 3.;",
      "select s from t where k = " + longnum + ";",
      "select s from t where s = " + longtext + ";",
  };
  for (const std::string &text : texts) {
    std::vector<std::string> want;
    bool toolong = false;
    SqlStmt sc;
    sc.src = text.c_str();
    sc.len = text.size();
    for (int kind; (kind = sqe_scan(&sc)) != SQL_TEND;) {
      if (kind == SQL_TLONG) {
        toolong = true;
        break;
      }
      if (kind == SQL_TNUMBER || kind == SQL_TSQUOTE || kind == SQL_TDQUOTE) want.push_back(sc.tok);
    }
    std::string key;
    std::vector<std::string> lits;
    size_t n = 0;
    int r = sqe_stmtkey(text.c_str(), text.size(), &key, &lits, &n);
    EXPECT_EQ(r, toolong ? -1 : 0) << text;
    if (r < 0) continue;
    lits.resize(n);
    EXPECT_EQ(lits, want) << text;
  }
}

// Inserts of one shape share a kept parse. The same statements run on two files, on one as the
// parser runs them (nothing kept) and on the other through the cache, with tables dropped and
// made anew with other columns in between: every outcome and the rows must agree.
TEST_F(SqlStmtCacheTest, KeptInsertGivesWhatTheParserGives) {
  const char *const stmts[] = {
      "create table t (a integer, b float, c string, d date, e boolean);",
      "insert into t values (1, 2.5, 'x', 1/2/2020, TRUE);",
      "insert into t values (-7, 1E3, 'it''s', 31/12/1999, FALSE);",
      "insert into t values (2, , \"y\", , );",
      "insert into t values (3, NULL, 'z', 4/5/2006, NULL);",
      "insert into t values (4, 3, 'w', 1/1/2001, TRUE);",
      "quickinsert into t values (5, 4.5, 'v', 2/2/2002, FALSE);",
      "quickinsert into t values (6, 5.5, 'u', 3/3/2003, TRUE);",
      "insert into t values (7, 'no', 'x', 1/2/2020, TRUE);",    // a text for a float: 17
      "insert into t values (8, 2.5, 'x', 1/2/2020, TRUE, 1);",  // one value too many: 18
      "index table t;",
      "drop table t;",
      "create table t (a integer, b string, c string, d date, e boolean);",
      "insert into t values (1, 2.5, 'x', 1/2/2020, TRUE);",  // a number for a string: 17
      "insert into t values (9, 'b', 'x', 1/2/2020, TRUE);",
      "drop table t;",
      "insert into t values (1, 2.5, 'x', 1/2/2020, TRUE);",  // no table: 27
      "create table t (a integer);",
      "insert into t values (1, 2.5, 'x', 1/2/2020, TRUE);",  // too many values: 18
      "insert into t values (10);",
  };
  // The outcomes of every statement and of a select of the table after it, on a file of its own.
  auto sequence = [&](const std::string &file, const char *mode, bool parserway) {
    std::vector<Outcome> out;
    SqlCollect c;
    EXPECT_EQ(run(mode, &c, file), 0);
    for (const char *stmt : stmts)
      for (const char *s : {stmt, "select from t;"}) {
        if (parserway) sqe_g.stmtcache.clear();
        SqlCollect got;
        int r = run(s, &got, file);
        out.push_back({r, code(), item(), got.rows});
      }
    EXPECT_EQ(run("cache off;", &c, file), 0);
    return out;
  };
  for (const char *mode : {"cache write on;", "cache off;"}) {
    SCOPED_TRACE(mode);
    const std::string a = dir + "/a.ddb", b = dir + "/b.ddb";
    ASSERT_EQ(sqe_open(a.c_str(), 1), 0);
    ASSERT_EQ(sqe_open(b.c_str(), 1), 0);
    std::vector<Outcome> want = sequence(a, mode, true);
    sqe_g.stmtcache.clear();
    std::vector<Outcome> got = sequence(b, mode, false);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], want[i]) << stmts[i / 2];
    // One kept parse for each of the nine shapes that ran (the key keeps NULL, TRUE, FALSE, a
    // "-" and empty values), less the first insert's, dropped when its last run failed.
    EXPECT_EQ(sqe_g.stmtcache.size(), 8u);
    EXPECT_EQ(got.back().rows, (SqlRows{{"10"}}));
    std::filesystem::remove(a);
    std::filesystem::remove(b);
  }
}

// Nothing of the database is kept with a statement: a table dropped, made anew with other
// columns, filled by quickinsert and indexed is seen by the next run of a kept statement, on the
// cached handle and without it.
TEST_F(SqlStmtCacheTest, CatalogueChangesReachKeptStatements) {
  for (const char *mode : {"cache write on;", "cache off;"}) {
    SCOPED_TRACE(mode);
    ok({mode, "create table t (k integer, s string);", "insert into t values (1, 'a');"});
    const std::string sel = "select s from t where k = 1;";
    EXPECT_EQ(rows(sel), (SqlRows{{"a"}}));
    ok({"drop table t;"});
    EXPECT_EQ(fails(sel), SQL_E_NOTABLE);
    EXPECT_EQ(item(), "t");
    ok({"create table t (k string, s string);"});
    EXPECT_EQ(fails("select s from t where k = 2;"), SQL_E_COND);  // a string against a number
    ok({"drop table t;", "create table t (s string, k integer);",
        "quickinsert into t values ('b', 1);"});
    EXPECT_EQ(rows("select s from t where k = 3;"), SqlRows{});
    EXPECT_EQ(rows(sel), SqlRows{});  // not in the index yet
    ok({"index table t;"});
    EXPECT_EQ(rows(sel), (SqlRows{{"b"}}));
    ok({"insert into t values ('c', 1);", "delete from t where s = 'b';"});
    EXPECT_EQ(rows(sel), (SqlRows{{"c"}}));
    ok({"drop table t;"});
  }
}

// On the cached handle a kept select reuses the tables it had while the table cache is
// unchanged: a row removed through the file layer in between is seen at once.
TEST_F(SqlStmtCacheTest, ChangesBesideTheEngineReachKeptStatements) {
  ok({"cache write on;", "create table t (k integer);", "insert into t values (1);"});
  const std::string sel = "select k from t where k / 1 = 1;";
  for (int round = 0; round < 2; ++round) EXPECT_EQ(rows(sel), (SqlRows{{"1"}}));
  int h = sqe_cachehandle();
  ASSERT_GE(h, 0);
  ASSERT_EQ(ddb_dirclass(h, SQL_IDFIRST + 6), 0);  // the rows of t (p and its columns took six ids)
  ASSERT_EQ(ddb_dirremove(h, sqe_rowname(1).c_str()), 0);
  // The empty table gives no rows before the condition is evaluated (which would divide by 0).
  EXPECT_EQ(rows("select k from t where k / 0 = 1;"), SqlRows{});
  EXPECT_EQ(rows(sel), SqlRows{});
  ok({"insert into t values (1);"});
  EXPECT_EQ(rows(sel), (SqlRows{{"1"}}));
}

// On the cached handle a kept select of tables the table cache holds unchanged keeps the
// resolution of its last run and takes only the new literals; a change of a table in between
// (a row more, the table made anew with its columns in another order) resolves it anew. Every
// outcome must be what the parser's way gives on the same file.
TEST_F(SqlStmtCacheTest, KeptSelectsOnTheCachedHandle) {
  ok({"cache write on;", "create table q (id integer, tag string);",
      "insert into q values (1, 'b');", "insert into q values (3, 'c');",
      "create table r (k integer, s string);", "insert into r values (1, 'a');"});
  const struct Case {
    std::string primer;
    std::vector<std::string> between;
    std::string stmt;
  } cases[] = {
      {"select name from p where id = 1;", {}, "select name from p where id = 3;"},
      {"select name, v from p where id >= 0 AND id < 2.5;",
       {},
       "select name, v from p where id >= 2 AND id < 9;"},
      {"select from p where name = 'one';", {}, "select from p where name = 'x\"y';"},
      {"select since from p where used = TRUE AND v > 1;",
       {},
       "select since from p where used = TRUE AND v > 2;"},
      {"select name from p where since >= 1/1/2021;",
       {},
       "select name from p where since >= 4/3/2021;"},
      {"select tag, name from q, p where q.id = p.id AND p.id < 3;",
       {},
       "select tag, name from q, p where q.id = p.id AND p.id < 4;"},
      {"select name from p where id = 1;",
       {"insert into p values (5, 'five', 0.5, , TRUE);"},
       "select name from p where id = 5;"},
      {"select k from r where k = 1;",
       {"drop table r;", "create table r (s string, k integer);", "insert into r values ('z', 2);"},
       "select k from r where k = 2;"},
  };
  for (const Case &c : cases) {
    std::string keys[2];
    std::vector<std::string> lits;
    size_t n;
    for (int i = 0; i < 2; ++i) {
      const std::string &text = i ? c.stmt : c.primer;
      ASSERT_EQ(sqe_stmtkey(text.c_str(), text.size(), &keys[i], &lits, &n), 0) << text;
    }
    ASSERT_EQ(keys[0], keys[1]) << c.stmt;  // the second runs the parse the first kept
    sqe_g.stmtcache.clear();
    ASSERT_EQ(outcome(c.primer).rc, 0) << c.primer << ": code " << code();
    for (const std::string &b : c.between) ASSERT_EQ(run(b), 0) << b;
    Outcome got = outcome(c.stmt);
    sqe_g.stmtcache.clear();
    Outcome want = outcome(c.stmt);
    EXPECT_EQ(got, want) << c.primer << " then " << c.stmt;
    EXPECT_EQ(got.rc, 0) << c.stmt;
    EXPECT_FALSE(got.rows.empty()) << c.stmt;
  }
  EXPECT_EQ(rows("select k, s from r where k = 2;"), (SqlRows{{"2", "z"}}));
}

// A kept statement stopped by its result function (which drops it) and a kept select of two
// tables run again and again.
TEST_F(SqlStmtCacheTest, StopsAndJoinsRunAgain) {
  ok({"cache write on;", "create table q (id integer, tag string);",
      "insert into q values (1, 'b');", "insert into q values (3, 'c');"});
  sqe_g.stmtcache.clear();
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(rows("select name from p where id > -9;").size(), 4u);
    EXPECT_EQ(kept(), round ? 2u : 1u);
    SqlCollect c;
    c.stopafter = 1;
    EXPECT_EQ(run("select name from p where id > 0;", &c), -1);
    EXPECT_EQ(code(), SQL_E_STOP);
    EXPECT_EQ(c.calls, 1);
    EXPECT_EQ(rows("select name, tag from p, q where p.id = q.id AND q.id > " +
                   std::to_string(round) + ";"),
              round == 0 ? (SqlRows{{"one", "b"}, {"three", "c"}}) : (SqlRows{{"three", "c"}}));
  }
  EXPECT_EQ(rows("select name from p where id > 2;"), (SqlRows{{"three"}}));
}

}  // namespace
