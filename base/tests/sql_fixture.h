// Test fixture of the SQL engine: a fresh database file in a private temporary directory, and
// statements whose handed-out values are collected as rows of texts.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ddb.h"
#include "sql.h"
#include "sql_int.h"

using SqlRows = std::vector<std::vector<std::string>>;

// SqlCollect: the values of the running statement, one text per value: "NULL", the integer
// (integer, boolean), "%g" of the real (float) or the text (string, date). A new row starts
// whenever the value number is 1 (help without a name: every value is a row).
struct SqlCollect {
  SqlRows rows;
  int stopafter = -1;  // values to accept before asking the engine to stop
  int calls = 0;
  static SqlCollect *current;

  static int fn(const char *text, int ival, double rval, int notnull, int type, const char *,
                const char *, int number) {
    SqlCollect *c = current;
    if (number <= 1) c->rows.emplace_back();
    char b[64];
    if (!notnull) {
      c->rows.back().push_back("NULL");
    } else if (type == SQL_STRING || type == SQL_DATE) {
      c->rows.back().push_back(text ? text : "(null)");
    } else if (type == SQL_FLOAT) {
      std::snprintf(b, sizeof b, "%g", rval);
      c->rows.back().push_back(b);
    } else {
      c->rows.back().push_back(std::to_string(ival));
    }
    ++c->calls;
    return c->stopafter >= 0 && c->calls >= c->stopafter;
  }
};
inline SqlCollect *SqlCollect::current = nullptr;

class SqlTest : public ::testing::Test {
 protected:
  std::string dir, db;

  void SetUp() override {
    ddb_reset();
    sqe_reset();
    char pattern[] = "/tmp/vux_sqltest_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    db = dir + "/design.ddb";
    ASSERT_EQ(sqe_open(db.c_str(), 1), 0);
  }
  void TearDown() override {
    sqe_cacheclose();
    ddb_reset();
    sqe_reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // run: runs one statement; -1 or 0.
  int run(const std::string &stmt, SqlCollect *c = nullptr, const std::string &file = "") {
    SqlCollect local;
    SqlCollect::current = c ? c : &local;
    return sqe_exec((file.empty() ? db : file).c_str(), stmt.c_str(), SqlCollect::fn);
  }
  // ok: runs statements that must succeed.
  void ok(std::initializer_list<const char *> stmts) {
    for (const char *s : stmts) ASSERT_EQ(run(s), 0) << s << ": code " << code() << " " << item();
  }
  // rows: the rows a statement hands out (it must succeed).
  SqlRows rows(const std::string &stmt) {
    SqlCollect c;
    EXPECT_EQ(run(stmt, &c), 0) << stmt << ": code " << code() << " " << item();
    return c.rows;
  }
  // fails: runs a statement that must fail; its error code.
  int fails(const std::string &stmt) {
    EXPECT_EQ(run(stmt), -1) << stmt;
    return code();
  }
  static int code() { return sqe_errstate().code; }
  static std::string item() { return sqe_errstate().item; }
};
