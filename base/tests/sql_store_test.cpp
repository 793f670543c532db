// SQL engine: storage model. The id pool, value keys, stream tokens, and what the engine does
// with damaged records.
#include <algorithm>
#include <climits>
#include <cmath>
#include <random>

#include "sql_fixture.h"

namespace {

// Raw access to the database file for inspecting and damaging records.
class SqlStoreTest : public SqlTest {
 protected:
  int h = -1;
  void openraw() {
    h = ddb_blkopen(db.c_str(), 1);
    ASSERT_GE(h, 0);
  }
  void closeraw() {
    ASSERT_EQ(ddb_blkclose(h), 0);
    h = -1;
  }
  std::vector<int32_t> pool() {
    openraw();
    std::vector<int32_t> ids;
    EXPECT_EQ(ddb_dirclass(h, DDB_CLASS_SQLINFO), 0);
    int addr = ddb_dirfind(h, "info");
    EXPECT_GE(addr, 0);
    EXPECT_EQ(sqe_readlist(h, addr, &ids), 0);
    closeraw();
    return ids;
  }
  void setpool(const std::vector<int> &ids) {
    openraw();
    ASSERT_EQ(sqe_putentry(h, DDB_CLASS_SQLINFO, "info", sqe_entrybytes(ids)), 0);
    closeraw();
  }
  // put: replaces (or enters) one record.
  void put(int cls, const std::string &name, const std::string &bytes) {
    openraw();
    ASSERT_EQ(sqe_putentry(h, cls, name, bytes), 0);
    closeraw();
  }
  int tableclass(const std::string &table) {
    openraw();
    SqlTable t;
    EXPECT_EQ(sqe_opentable(h, table, &t), 0);
    closeraw();
    return t.cls;
  }
};

TEST_F(SqlStoreTest, IdPool) {
  EXPECT_EQ(pool(), (std::vector<int32_t>{4352}));
  ok({"create table t (a integer, b float, c string);"});
  EXPECT_EQ(tableclass("t"), 4352);
  EXPECT_EQ(pool(), (std::vector<int32_t>{4356}));
  ok({"drop table t;"});
  EXPECT_EQ(pool(), (std::vector<int32_t>{4352}));
  // A freed id below the mark is handed out before any new one.
  ok({"create table a (x integer);", "create table b (y integer);", "drop table a;"});
  EXPECT_EQ(pool(), (std::vector<int32_t>{4352, 4353, 4356}));
  ok({"create table c (z integer, w integer);"});
  EXPECT_EQ(tableclass("c"), 4352);
  EXPECT_EQ(pool(), (std::vector<int32_t>{4357}));
}

TEST_F(SqlStoreTest, RunningOutOfIdsChangesNothing) {
  setpool({8189});
  EXPECT_EQ(fails("create table t (a integer, b integer);"), SQL_E_NOIDS);
  EXPECT_EQ(pool(), (std::vector<int32_t>{8189}));
  EXPECT_TRUE(rows("help;").empty());
  ok({"create table t (a integer);"});  // takes 8189 and 8190, the last ids there are
  EXPECT_EQ(pool(), (std::vector<int32_t>{8191}));
  EXPECT_EQ(fails("create table u (a integer);"), SQL_E_NOIDS);
  ok({"insert into t values (5);"});
  EXPECT_EQ(rows("select a from t where a = 5;"), (SqlRows{{"5"}}));
}

TEST_F(SqlStoreTest, ManyColumnsExhaustThePool) {
  std::string stmt = "create table wide (";
  for (int i = 0; i < 2000; ++i) stmt += (i ? ", c" : "c") + std::to_string(i) + " integer";
  stmt += ");";
  ok({stmt.c_str()});
  EXPECT_EQ(fails(stmt.substr(0, 17) + "2" + stmt.substr(17)), SQL_E_NOIDS);
  EXPECT_EQ(pool(), (std::vector<int32_t>{4352 + 2001}));
}

TEST(SqlKeys, Texts) {
  struct Case {
    int32_t v;
    const char *key;
  } cases[] = {
      {3, "0000000003"},
      {0, "0000000000"},
      {2147483647, "2147483647"},
      {-5, "-999999994"},
      {-1, "-999999998"},
      {-999999999, "-000000000"},
      {-1000000000, "-/8999999999"},
      {INT32_MIN, "-/7852516351"},
  };
  for (const Case &c : cases) EXPECT_EQ(sqe_intkey(c.v), c.key) << c.v;
  EXPECT_EQ(sqe_floatkey(1.0),
            "1023"
            "0000000"
            "0000000000");
  EXPECT_EQ(sqe_floatkey(-0.0), sqe_floatkey(0.0));
  EXPECT_EQ(sqe_textkey(std::string(50, 'a')), "I" + std::string(39, 'a'));
  SqlValue null;
  EXPECT_EQ(sqe_cellkey(SQL_BOOLEAN, null), "N");
  EXPECT_EQ(sqe_cellkey(SQL_BOOLEAN, sqe_bool(1)), "T");
  EXPECT_EQ(sqe_cellkey(SQL_BOOLEAN, sqe_bool(0)), "F");
}

// Keys of one column sort bytewise in the order of their values, over the whole range.
TEST(SqlKeys, SortInValueOrder) {
  std::mt19937 rng(7);
  std::vector<int32_t> ints = {
      INT32_MIN, INT32_MIN + 1, -1000000000, -999999999, -999999998, -10, -9, -1, 0, 1, 9,
      10,        999999999,     1000000000,  INT32_MAX};
  for (int i = 0; i < 2000; ++i) ints.push_back(static_cast<int32_t>(rng()));
  std::vector<double> reals = {-INFINITY, -1e300, -2.5, -1,  -1e-300, 0,
                               1e-300,    0.1,    1,    2.5, 1e300,   INFINITY};
  std::uniform_real_distribution<double> u(-1e6, 1e6);
  for (int i = 0; i < 2000; ++i) reals.push_back(u(rng));
  auto check = [](auto values, auto key) {
    std::sort(values.begin(), values.end());
    for (size_t i = 1; i < values.size(); ++i)
      if (values[i - 1] < values[i]) {
        EXPECT_LT(key(values[i - 1]), key(values[i])) << values[i];
      }
  };
  check(ints, sqe_intkey);
  check(reals, sqe_floatkey);
  for (int32_t v : ints) EXPECT_LT(sqe_intkey(v), "N");
}

TEST(SqlTokens, IntegerForms) {
  struct Case {
    int32_t v;
    size_t bytes;
  } cases[] = {{63, 1},    {-64, 2},       {64, 2},        {8191, 2},
               {-8192, 4}, {8192, 4},      {268435455, 4}, {268435456, 5},
               {-1, 1},    {INT32_MIN, 5}, {INT32_MAX, 5}, {-268435455, 4}};
  for (const Case &c : cases) {
    std::string b;
    sqe_putint(b, c.v);
    EXPECT_EQ(b.size(), c.bytes) << c.v;
    SqlReader rd(b);
    int32_t back = 0;
    EXPECT_EQ(rd.getint(&back), 0);
    EXPECT_EQ(back, c.v);
  }
  std::string minus1;
  sqe_putint(minus1, -1);
  EXPECT_EQ(minus1, "\x7f");
}

TEST(SqlTokens, CellsAndNulls) {
  SqlValue f, t, i;
  f.notnull = true, f.rval = -2.5;
  t.notnull = true, t.text = "abc";
  i.notnull = true, i.ival = 300;
  std::string b;
  sqe_putcell(b, SQL_FLOAT, f);
  sqe_putcell(b, SQL_STRING, t);
  sqe_putcell(b, SQL_INTEGER, i);
  for (int type : {SQL_INTEGER, SQL_FLOAT, SQL_STRING, SQL_DATE, SQL_BOOLEAN})
    sqe_putcell(b, type, SqlValue());
  EXPECT_EQ(b, std::string("\xE3\xC0\x04\0\0\0\0\0\0"
                           "\xE4"
                           "abc\0"
                           "\x81\x2C"
                           "\xF0\xF3\xF4\xF4\xF0",
                           21));
  SqlReader rd(b);
  SqlValue v;
  ASSERT_EQ(rd.getcell(SQL_FLOAT, &v), 0);
  EXPECT_EQ(v.rval, -2.5);
  EXPECT_EQ(v.ival, -2);
  ASSERT_EQ(rd.getcell(SQL_STRING, &v), 0);
  EXPECT_EQ(v.text, "abc");
  ASSERT_EQ(rd.getcell(SQL_INTEGER, &v), 0);
  EXPECT_EQ(v.ival, 300);
  for (int type : {SQL_INTEGER, SQL_FLOAT, SQL_STRING, SQL_DATE, SQL_BOOLEAN}) {
    ASSERT_EQ(rd.getcell(type, &v), 0);
    EXPECT_FALSE(v.notnull);
  }
}

// ---- damaged records -----------------------------------------------------------------------

TEST_F(SqlStoreTest, CatalogueOfALaterVersionIsRefused) {
  ok({"create table t (a integer);"});
  std::string b;
  for (int v : {2, 4352, static_cast<int>(SQL_INTEGER), 4353}) sqe_putint(b, v);
  b += std::string(
      "\xE4"
      "a\0",
      3);
  sqe_putint(b, 1);
  put(DDB_CLASS_SQLCATALOG, "t", b);
  EXPECT_EQ(fails("select from t;"), SQL_E_VERSION);
  EXPECT_EQ(item(), "");
}

// A catalogue entry whose classes are not table ids (here: the id pool's own class) is damage,
// never a licence to clear that class.
TEST_F(SqlStoreTest, CatalogueWithForeignClassesIsRefused) {
  std::string b;
  for (int v : {1, static_cast<int>(DDB_CLASS_SQLINFO), static_cast<int>(SQL_INTEGER), 4353})
    sqe_putint(b, v);
  b += std::string(
      "\xE4"
      "a\0",
      3);
  sqe_putint(b, 1);
  put(DDB_CLASS_SQLCATALOG, "evil", b);
  EXPECT_EQ(fails("drop table evil;"), SQL_E_FORMAT);
  EXPECT_EQ(pool(), (std::vector<int32_t>{4352}));
}

TEST_F(SqlStoreTest, DamagedRows) {
  ok({"create table t (n integer, s string);", "insert into t values (1, 'ok');"});
  int cls = tableclass("t");
  struct Case {
    std::string row;
    int code;
  } cases[] = {
      {std::string("\x02\x05\xE4", 3) + std::string(256, 'x') + std::string(1, '\0'),
       SQL_E_TEXTLEN},
      {std::string("\x02\xE4"
                   "5\0\xE4"
                   "x\0",
                   7),
       SQL_E_FORMAT},                                  // text where an integer stands
      {std::string("\x02\x05\xE3", 3), SQL_E_FORMAT},  // real in a string column
      {std::string("\x02\x05\xE4"
                   "unterminated",
                   15),
       SQL_E_FORMAT},
      {std::string("\x02", 1), SQL_E_FORMAT},  // row ends early
  };
  for (const Case &c : cases) {
    put(cls, sqe_rowname(2), c.row);
    EXPECT_EQ(fails("select from t;"), c.code);
    EXPECT_EQ(item(), "");
  }
  // A text of exactly 255 bytes is fine.
  put(cls, sqe_rowname(2),
      std::string("\x02\x05\xE4", 3) + std::string(255, 'x') + std::string(1, '\0'));
  EXPECT_EQ(rows("select s from t;").size(), 2u);
}

// A select builds only the cells it hands out or evaluates, but steps over the others with the
// same checks: a damaged cell in a column nobody asked for fails the select alike, whether the
// row came from the index (entered here by hand), from evaluating every row or from a select
// without a condition.
TEST_F(SqlStoreTest, DamagedCellsNobodyAskedFor) {
  ok({"create table t (n integer, s string, f float, b boolean);",
      "insert into t values (1, 'ok', 1.5, TRUE);"});
  int cls = tableclass("t");
  const std::string head("\x02\x02", 2);  // row number 2, n = 2
  const std::string s("\xE4ok\0", 4), f("\xE3\x3F\xF8\0\0\0\0\0\0", 9), b("\x01", 1);
  struct Case {
    std::string row;
    int code;
  } cases[] = {
      {head + "\xE4" + std::string(256, 'x') + std::string(1, '\0') + f + b, SQL_E_TEXTLEN},
      {head + std::string("\xE4unterminated", 13), SQL_E_FORMAT},
      {head + s + "\xE3\x3F\xF8", SQL_E_FORMAT},  // real cut short
      {head + s + s + b, SQL_E_FORMAT},           // text in a float column
      {head + s + f + s, SQL_E_FORMAT},           // text in a boolean column
      {head + s + f, SQL_E_FORMAT},               // row ends early
  };
  for (const Case &c : cases) {
    put(cls, sqe_rowname(2), c.row);
    openraw();
    ASSERT_EQ(ddb_dirclass(h, cls), 0);
    int addr = ddb_dirfind(h, sqe_rowname(2).c_str());
    closeraw();
    ASSERT_GE(addr, 0);
    put(cls + 1, sqe_intkey(2), sqe_entrybytes(std::vector<int>{addr}));
    for (const char *stmt :
         {"select n from t where n = 2;", "select n from t where n + 0 = 2;", "select n from t;"}) {
      EXPECT_EQ(fails(stmt), c.code) << stmt;
      EXPECT_EQ(item(), "");
    }
  }
  put(cls, sqe_rowname(2), head + s + f + b);  // whole again
  EXPECT_EQ(rows("select n from t;"), (SqlRows{{"1"}, {"2"}}));
}

TEST_F(SqlStoreTest, DamagedIdPool) {
  setpool({});
  EXPECT_EQ(fails("create table t (a integer);"), SQL_E_DAMAGED);
}

}  // namespace
