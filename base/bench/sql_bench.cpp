// sql_bench: the SQL engine against SQLite on one workload, side by side in one process.
//
// Usage: sql_bench [rows [queries [rounds]]]   (defaults 100000, 1000 and 3)
// Workload, per engine, on a fresh database file in a temporary directory:
//   bulk   rows into table bench (k integer, v float, s string) by quickinsert, then
//          "index table" (SQLite: the inserts, then CREATE INDEX on each column);
//   eq     queries equality selects "select s from bench where k = X;" (one row each);
//   range  queries range selects "... where k >= X AND k < X + 10;" (ten rows each);
//   insert the same rows by per-row insert into an indexed table (SQLite: indexes created
//          first), then the same selects.
// Our engine keeps the file open with "cache write on;" as a User Language program would and
// takes every statement as its text (the selects' texts built in one reused buffer). SQLite is used
// as a careful caller would: prepared statements with bound values, each phase's statements inside
// one transaction, default journal mode and synchronous setting. The benchmark counts the syncs of
// both engines (fsync and fdatasync, through its own definitions of the two functions:
// bench_sync.h), split into syncs of the database file, of the journal and of the folder. With
// "cache write on;" our engine completes its changes only when the file is closed, after the
// selects (which change nothing): that close is the load's consistent point, as SQLite's COMMIT is.
// It is measured as a phase of its own ("close"; SQLite's close syncs nothing), and its syncs are
// added to those of the load at the end of the output; so are those of opening the file (ours
// creates it there, SQLite at its first write). The four runs (ours bulk, SQLite bulk, ours
// per-row, SQLite per-row) are repeated rounds times; the output gives per phase the median seconds
// of both engines, the ratio of the medians (ours / SQLite), the syncs of the phase, and the same
// for the CPU seconds of the process during the phase (steadier than the elapsed time on a loaded
// machine; it leaves out the time spent waiting for the disk).
#include <sqlite3.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_sync.h"
#include "ddb.h"
#include "sql.h"

namespace {

double cpuseconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// seconds: the elapsed seconds of work; *cpu: the CPU seconds of the process meanwhile.
double seconds(const std::function<void()> &work, double *cpu) {
  double c0 = cpuseconds();
  auto t0 = std::chrono::steady_clock::now();
  work();
  double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  *cpu = cpuseconds() - c0;
  return t;
}

long g_values = 0;
int count(const char *, int, double, int, int, const char *, const char *, int) {
  ++g_values;
  return 0;
}

[[noreturn]] void die(const char *what, const std::string &detail) {
  std::fprintf(stderr, "sql_bench: %s: %s\n", what, detail.c_str());
  std::exit(1);
}

// Appends the decimal digits of v to t, with zeros in front up to width digits. Both engines'
// callers build their texts with it as a careful caller builds a text it sends again and again:
// into one buffer whose room is reused, the numbers written straight into it.
void putnum(std::string &t, int v, int width = 0) {
  char b[16];
  auto n = static_cast<int>(std::to_chars(b, b + sizeof b, v).ptr - b);
  if (n < width) t.append(static_cast<size_t>(width - n), '0');
  t.append(b, static_cast<size_t>(n));
}

// The text column's value of row i: "name" and i in seven digits.
void putname(std::string &t, int i) {
  t += "name";
  putnum(t, i, 7);
}

// One engine's side of the workload.
struct Engine {
  virtual ~Engine() = default;
  virtual void create(bool indexed) = 0;  // the table, with its indexes when indexed
  virtual void insert(int i, bool quick) = 0;
  virtual void index() = 0;  // indexes of the filled table
  virtual void eq(int k) = 0;
  virtual void range(int lo, int hi) = 0;
  virtual void begin() {}
  virtual void commit() {}
  virtual void close() {}  // the end of the engine's use of the file
};

struct Ours : Engine {
  std::string file;
  explicit Ours(const std::string &f) : file(f) {
    if (sqe_open(file.c_str(), 1) < 0) die("sqe_open", file);
    exec("cache write on;");
  }
  ~Ours() override { sqe_cacheclose(); }
  std::string text;  // the statement being built
  void close() override {
    if (sqe_cacheclose() < 0) die("close", file);
  }
  void exec(const std::string &stmt) {
    if (sqe_exec(file.c_str(), stmt.c_str(), count) < 0)
      die(stmt.c_str(), std::to_string(sqe_errstate().code) + " " + sqe_errstate().item);
  }
  void create(bool) override { exec("create table bench (k integer, v float, s string);"); }
  // The row (i, i.5, 'name' and i in seven digits).
  void insert(int i, bool quick) override {
    text.assign(quick ? "quickinsert into bench values (" : "insert into bench values (");
    putnum(text, i);
    text += ", ";
    putnum(text, i);
    text += ".5, '";
    putname(text, i);
    text += "');";
    exec(text);
  }
  void index() override { exec("index table bench;"); }
  void eq(int k) override {
    text.assign("select s from bench where k = ");
    putnum(text, k);
    text += ';';
    exec(text);
  }
  void range(int lo, int hi) override {
    text.assign("select s from bench where k >= ");
    putnum(text, lo);
    text.append(" AND k < ");
    putnum(text, hi);
    text += ';';
    exec(text);
  }
};

struct Lite : Engine {
  sqlite3 *db = nullptr;
  sqlite3_stmt *ins = nullptr, *seleq = nullptr, *selrange = nullptr;
  explicit Lite(const std::string &f) {
    if (sqlite3_open(f.c_str(), &db) != SQLITE_OK) die("sqlite3_open", f);
  }
  ~Lite() override { close(); }
  void close() override {
    for (sqlite3_stmt *st : {ins, seleq, selrange}) sqlite3_finalize(st);
    ins = seleq = selrange = nullptr;
    sqlite3_close(db);
    db = nullptr;
  }
  void exec(const char *stmt) {
    char *err = nullptr;
    if (sqlite3_exec(db, stmt, nullptr, nullptr, &err) != SQLITE_OK) die(stmt, err ? err : "");
  }
  sqlite3_stmt *prepare(const char *stmt) {
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, stmt, -1, &st, nullptr) != SQLITE_OK) die(stmt, sqlite3_errmsg(db));
    return st;
  }
  // Steps st to its end, counting the rows; resets it.
  void run(sqlite3_stmt *st) {
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) ++g_values;
    if (rc != SQLITE_DONE) die("sqlite3_step", sqlite3_errmsg(db));
    sqlite3_reset(st);
  }
  void create(bool indexed) override {
    exec("create table bench (k integer, v real, s text);");
    if (indexed) index();
    ins = prepare("insert into bench values (?1, ?2, ?3);");
    seleq = prepare("select s from bench where k = ?1;");
    selrange = prepare("select s from bench where k >= ?1 AND k < ?2;");
  }
  std::string name;  // the text value being built
  void insert(int i, bool) override {
    name.clear();
    putname(name, i);
    sqlite3_bind_int(ins, 1, i);
    sqlite3_bind_double(ins, 2, i + 0.5);
    sqlite3_bind_text(ins, 3, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    run(ins);
  }
  void index() override {
    for (const char *c : {"k", "v", "s"})
      exec((std::string("create index bench_") + c + " on bench (" + c + ");").c_str());
  }
  void eq(int k) override {
    sqlite3_bind_int(seleq, 1, k);
    run(seleq);
  }
  void range(int lo, int hi) override {
    sqlite3_bind_int(selrange, 1, lo);
    sqlite3_bind_int(selrange, 2, hi);
    run(selrange);
  }
  void begin() override { exec("begin;"); }
  void commit() override { exec("commit;"); }
};

// Seconds, CPU seconds and syncs of each phase of one run.
struct Times {
  double open, load, eq, range, close;
  double copen, cload, ceq, crange, cclose;
  BenchSyncs sopen, sload, seq, srange, sclose;
};

// Runs work inside one transaction of e (none: without one); returns the seconds, sets the CPU
// seconds and the syncs.
double phase(Engine &e, double *cpu, BenchSyncs *syncs, const std::function<void()> &work,
             bool transaction = true) {
  BenchSyncs s0 = g_benchsyncs;
  double t = seconds(
      [&] {
        if (transaction) e.begin();
        work();
        if (transaction) e.commit();
      },
      cpu);
  *syncs = g_benchsyncs - s0;
  return t;
}

Times selects(Engine &e, int rows, int queries, Times t) {
  std::mt19937 rng(42);
  t.eq = phase(e, &t.ceq, &t.seq, [&] {
    for (int q = 0; q < queries; ++q) e.eq(static_cast<int>(rng() % rows));
  });
  t.range = phase(e, &t.crange, &t.srange, [&] {
    for (int q = 0; q < queries; ++q) {
      int x = static_cast<int>(rng() % (rows - 10));
      e.range(x, x + 10);
    }
  });
  t.close = phase(
      e, &t.cclose, &t.sclose, [&] { e.close(); }, false);
  return t;
}

// bulk: quickinsert (SQLite: plain inserts) of every row, then the indexes.
Times bulk(Engine &e, int rows, int queries) {
  Times t{};
  t.load = phase(e, &t.cload, &t.sload, [&] {
    e.create(false);
    for (int i = 0; i < rows; ++i) e.insert(i, true);
    e.index();
  });
  return selects(e, rows, queries, t);
}

// perrow: indexes first, then one insert per row.
Times perrow(Engine &e, int rows, int queries) {
  Times t{};
  t.load = phase(e, &t.cload, &t.sload, [&] {
    e.create(true);
    for (int i = 0; i < rows; ++i) e.insert(i, false);
  });
  return selects(e, rows, queries, t);
}

// One engine's run of work (bulk or perrow) on a new file, with the opening of the file (ours:
// it is created, then kept open by "cache write on;") as a phase of its own.
template <class E>
Times run(const std::string &file, Times (*work)(Engine &, int, int), int rows, int queries) {
  BenchSyncs s0 = g_benchsyncs;
  double copen = 0;
  std::unique_ptr<E> e;
  double open = seconds([&] { e = std::make_unique<E>(file); }, &copen);
  BenchSyncs sopen = g_benchsyncs - s0;
  Times t = work(*e, rows, queries);
  t.open = open;
  t.copen = copen;
  t.sopen = sopen;
  return t;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One line of the table: the medians of both engines over the rounds, their ratio and the syncs
// of the phase (last round), then the medians of the CPU seconds and their ratio.
void line(const char *phase, const std::vector<Times> &ours, const std::vector<Times> &lite,
          double Times::*secs, double Times::*cpu, BenchSyncs Times::*syncs) {
  auto med = [](const std::vector<Times> &v, double Times::*f) {
    std::vector<double> x;
    for (auto &t : v) x.push_back(t.*f);
    return median(x);
  };
  double mo = med(ours, secs), ml = med(lite, secs);
  double co = med(ours, cpu), cl = med(lite, cpu);
  char so[48], sl[48];
  std::printf("%-28s %10.3f %10.3f %9.2f %16s %16s %10.3f %10.3f %9.2f\n", phase, mo, ml,
              ml > 0 ? mo / ml : 0.0, (ours.back().*syncs).text(so, sizeof so),
              (lite.back().*syncs).text(sl, sizeof sl), co, cl, cl > 0 ? co / cl : 0.0);
}

// The syncs of a load with the open before it and the close that completes it (last round),
// both engines.
void loadsyncs(const char *phase, const Times &ours, const Times &lite) {
  char so[48], sl[48];
  BenchSyncs o = ours.sopen + ours.sload + ours.sclose, l = lite.sopen + lite.sload + lite.sclose;
  std::printf("%-28s %16s %16s   (fsync: %ld, %ld)\n", phase, o.text(so, sizeof so),
              l.text(sl, sizeof sl), o.full, l.full);
}

}  // namespace

int main(int argc, char **argv) {
  int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  int queries = argc > 2 ? std::atoi(argv[2]) : 1000;
  int nrounds = argc > 3 ? std::atoi(argv[3]) : 3;
  if (rows < 20 || queries < 1 || nrounds < 1)
    die("usage", "sql_bench [rows >= 20 [queries >= 1 [rounds >= 1]]]");
  std::vector<Times> ob, lb, op, lp;
  for (int r = 0; r < nrounds; ++r) {
    char pattern[] = "/tmp/vux_sqlbench_XXXXXX";
    if (!mkdtemp(pattern)) die("mkdtemp", pattern);
    std::string dir = pattern;
    // Both engines' selects must find the same values, and some: else the figures compare
    // different work.
    auto same = [&](const char *load, auto ours, auto lite) {
      long v0 = g_values;
      ours();
      long vo = g_values - v0;
      lite();
      long vl = g_values - v0 - vo;
      if (vo != vl || vo == 0)
        die(load,
            "the selects found " + std::to_string(vo) + " values, SQLite's " + std::to_string(vl));
    };
    same(
        "bulk load", [&] { ob.push_back(run<Ours>(dir + "/bulk.ddb", bulk, rows, queries)); },
        [&] { lb.push_back(run<Lite>(dir + "/bulk.sqlite", bulk, rows, queries)); });
    same(
        "per-row insert",
        [&] { op.push_back(run<Ours>(dir + "/perrow.ddb", perrow, rows, queries)); },
        [&] { lp.push_back(run<Lite>(dir + "/perrow.sqlite", perrow, rows, queries)); });
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::printf(
      "%d rows, %d selects of each kind, medians of %d rounds; seconds (ours, SQLite), "
      "ratio ours/SQLite, syncs of the last round (ours, SQLite): total (database "
      "file/journal/folder)\n",
      rows, queries, nrounds);
  std::printf("%-28s %10s %10s %9s %16s %16s %10s %10s %9s\n", "phase", "ours", "SQLite", "ratio",
              "syncs", "syncs", "cpu ours", "cpu SQLite", "cpu ratio");
  line("open", ob, lb, &Times::open, &Times::copen, &Times::sopen);
  line("quickinsert + index table", ob, lb, &Times::load, &Times::cload, &Times::sload);
  line("  equality selects", ob, lb, &Times::eq, &Times::ceq, &Times::seq);
  line("  range selects (10 rows)", ob, lb, &Times::range, &Times::crange, &Times::srange);
  line("  close", ob, lb, &Times::close, &Times::cclose, &Times::sclose);
  line("open", op, lp, &Times::open, &Times::copen, &Times::sopen);
  line("per-row insert", op, lp, &Times::load, &Times::cload, &Times::sload);
  line("  equality selects", op, lp, &Times::eq, &Times::ceq, &Times::seq);
  line("  range selects (10 rows)", op, lp, &Times::range, &Times::crange, &Times::srange);
  line("  close", op, lp, &Times::close, &Times::cclose, &Times::sclose);
  // The CPU seconds of what a user waits for, each round's figure: a load with the open before
  // it and the close that completes it, and the selects; median and least of the rounds (the
  // lines scripts/peers.sh reads).
  auto cpuline = [](const char *what, const std::vector<Times> &ours,
                    const std::vector<Times> &lite, bool load, double Times::*cpu) {
    auto figures = [&](const std::vector<Times> &v) {
      std::vector<double> x;
      for (auto &t : v) x.push_back(load ? t.copen + t.cload + t.cclose : t.*cpu);
      return x;
    };
    std::vector<double> o = figures(ours), l = figures(lite);
    std::printf("cpu %-36s %10.4f %10.4f %10.4f %10.4f\n", what, median(o),
                *std::min_element(o.begin(), o.end()), median(l),
                *std::min_element(l.begin(), l.end()));
  };
  std::printf("\ncpu seconds (ours median, least; SQLite median, least)\n");
  cpuline("bulk-load", ob, lb, true, nullptr);
  cpuline("per-row-insert", op, lp, true, nullptr);
  cpuline("equality-selects-after-bulk-load", ob, lb, false, &Times::ceq);
  cpuline("range-selects-after-bulk-load", ob, lb, false, &Times::crange);
  cpuline("equality-selects-after-per-row-insert", op, lp, false, &Times::ceq);
  cpuline("range-selects-after-per-row-insert", op, lp, false, &Times::crange);
  std::printf(
      "\nsyncs of a load with the open before it and the close that completes it "
      "(ours, SQLite)\n");
  loadsyncs("quickinsert + index table", ob.back(), lb.back());
  loadsyncs("per-row insert", op.back(), lp.back());
  return 0;
}
