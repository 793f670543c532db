// sql_bench: the SQL engine against SQLite on one workload, side by side in one process.
//
// Usage: sql_bench [rows [queries]]   (defaults 100000 and 1000)
// Workload, per engine, on a fresh database file in a temporary directory:
//   bulk   rows into table bench (k integer, v float, s string) by quickinsert, then
//          "index table" (SQLite: the inserts in one transaction, then CREATE INDEX on each
//          column);
//   eq     queries equality selects "select s from bench where k = X;" (one row each);
//   range  queries range selects "... where k >= X AND k < X + 10;" (ten rows each);
//   insert the same rows by per-row insert into an indexed table (SQLite: indexes created
//          first, the inserts in one transaction), then the same selects.
// Our engine keeps the file open with "cache write on;" as a User Language program would; both
// engines parse every statement from its text. Output: one line per phase with the seconds of
// both engines and their ratio (ours / SQLite).
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "ddb.h"
#include "sql.h"

namespace {

double seconds(const std::function<void()> &work) {
  auto t0 = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

long g_values = 0;
int count(const char *, int, double, int, int, const char *, const char *, int) {
  ++g_values;
  return 0;
}
int litecount(void *, int, char **, char **) {
  ++g_values;
  return 0;
}

[[noreturn]] void die(const char *what, const std::string &detail) {
  std::fprintf(stderr, "sql_bench: %s: %s\n", what, detail.c_str());
  std::exit(1);
}

std::string rowvalues(int i) {
  char b[96];
  std::snprintf(b, sizeof b, "(%d, %d.5, 'name%07d')", i, i, i);
  return b;
}

struct Engine {
  virtual ~Engine() = default;
  virtual void exec(const std::string &stmt) = 0;
  virtual void begin() {}
  virtual void commit() {}
};

struct Ours : Engine {
  std::string file;
  explicit Ours(const std::string &f) : file(f) {
    if (sqe_open(file.c_str(), 1) < 0) die("sqe_open", file);
    exec("cache write on;");
  }
  ~Ours() override { sqe_cacheclose(); }
  void exec(const std::string &stmt) override {
    if (sqe_exec(file.c_str(), stmt.c_str(), count) < 0)
      die(stmt.c_str(), std::to_string(sqe_errstate().code) + " " + sqe_errstate().item);
  }
};

struct Lite : Engine {
  sqlite3 *db = nullptr;
  explicit Lite(const std::string &f) {
    if (sqlite3_open(f.c_str(), &db) != SQLITE_OK) die("sqlite3_open", f);
  }
  ~Lite() override { sqlite3_close(db); }
  void exec(const std::string &stmt) override {
    char *err = nullptr;
    if (sqlite3_exec(db, stmt.c_str(), litecount, nullptr, &err) != SQLITE_OK)
      die(stmt.c_str(), err ? err : "");
  }
  void begin() override { exec("begin;"); }
  void commit() override { exec("commit;"); }
};

struct Times {
  double load, eq, range;
};

Times selects(Engine &e, int rows, int queries, Times t) {
  std::mt19937 rng(42);
  t.eq = seconds([&] {
    for (int q = 0; q < queries; ++q)
      e.exec("select s from bench where k = " + std::to_string(rng() % rows) + ";");
  });
  t.range = seconds([&] {
    for (int q = 0; q < queries; ++q) {
      int x = static_cast<int>(rng() % (rows - 10));
      e.exec("select s from bench where k >= " + std::to_string(x) + " AND k < " +
             std::to_string(x + 10) + ";");
    }
  });
  return t;
}

// bulk: quickinsert (SQLite: plain inserts) of every row, then the indexes.
Times bulk(Engine &e, bool ours, int rows, int queries) {
  Times t{};
  t.load = seconds([&] {
    e.exec(ours ? "create table bench (k integer, v float, s string);"
                : "create table bench (k integer, v real, s text);");
    e.begin();
    for (int i = 0; i < rows; ++i)
      e.exec(std::string(ours ? "quickinsert" : "insert") + " into bench values " + rowvalues(i) + ";");
    e.commit();
    if (ours) {
      e.exec("index table bench;");
    } else {
      for (const char *c : {"k", "v", "s"})
        e.exec(std::string("create index bench_") + c + " on bench (" + c + ");");
    }
  });
  return selects(e, rows, queries, t);
}

// perrow: indexes first, then one insert per row.
Times perrow(Engine &e, bool ours, int rows, int queries) {
  Times t{};
  t.load = seconds([&] {
    if (ours) {
      e.exec("create table bench (k integer, v float, s string);");
    } else {
      e.exec("create table bench (k integer, v real, s text);");
      for (const char *c : {"k", "v", "s"})
        e.exec(std::string("create index bench_") + c + " on bench (" + c + ");");
    }
    e.begin();
    for (int i = 0; i < rows; ++i) e.exec("insert into bench values " + rowvalues(i) + ";");
    e.commit();
  });
  return selects(e, rows, queries, t);
}

void line(const char *phase, double ours, double lite) {
  std::printf("%-28s %10.3f %10.3f %9.1f\n", phase, ours, lite, lite > 0 ? ours / lite : 0.0);
}

}  // namespace

int main(int argc, char **argv) {
  int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  int queries = argc > 2 ? std::atoi(argv[2]) : 1000;
  if (rows < 20 || queries < 1) die("usage", "sql_bench [rows >= 20 [queries >= 1]]");
  char pattern[] = "/tmp/vux_sqlbench_XXXXXX";
  if (!mkdtemp(pattern)) die("mkdtemp", pattern);
  std::string dir = pattern;
  Times ob, lb, op, lp;
  {
    Ours e(dir + "/bulk.ddb");
    ob = bulk(e, true, rows, queries);
  }
  {
    Lite e(dir + "/bulk.sqlite");
    lb = bulk(e, false, rows, queries);
  }
  {
    Ours e(dir + "/perrow.ddb");
    op = perrow(e, true, rows, queries);
  }
  {
    Lite e(dir + "/perrow.sqlite");
    lp = perrow(e, false, rows, queries);
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::printf("%d rows, %d selects of each kind; seconds (ours, SQLite) and ratio ours/SQLite\n",
              rows, queries);
  std::printf("%-28s %10s %10s %9s\n", "phase", "ours", "SQLite", "ratio");
  line("quickinsert + index table", ob.load, lb.load);
  line("  equality selects", ob.eq, lb.eq);
  line("  range selects (10 rows)", ob.range, lb.range);
  line("per-row insert", op.load, lp.load);
  line("  equality selects", op.eq, lp.eq);
  line("  range selects (10 rows)", op.range, lp.range);
  return 0;
}
