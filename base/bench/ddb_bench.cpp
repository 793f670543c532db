// Benchmark of the design database layer against SQLite, side by side in one process.
//
// Workload (both stores get the same keys and bytes):
//   write small: 50,000 elements of 10..200 content bytes in classes 100..104
//   write large: 2,000 elements of 200 KB in class 900
//   read small / read large: every element read back completely
//   look-up: 1,000,000 random (class, name) look-ups, each answering the element's size
//   update small: 5,000 of the small elements rewritten, a consistent point (ddb_blkflush, a
//                 COMMIT) after every 10 of them
// The DDB side writes one element per ddb_elemcreate .. ddb_elemclose, content as string tokens
// (one for a small element, 200 of 1,000 bytes for a large one), in one open of the file per
// phase. The SQLite side is used as a careful caller would: one table (class, name, data blob,
// primary key (class, name)), prepared statements, each phase's reads or writes inside one
// transaction, default journal mode, synchronous setting and page cache. Neither side forces
// data to disk between elements. The benchmark counts the syncs (fsync and fdatasync calls, of
// both sides, through its own definitions of the two functions: bench_sync.h) and prints them
// per phase, split into syncs of the database file, of the journal and of the folder. Each
// phase opens and closes its file (ours) or connection (SQLite's), so every sync that completes
// its changes falls inside it.
//
// The rollback journal of the design database cannot be switched off; its share is measured
// from inside: the layer counts the journals it begins and deletes, the block records it saves
// and their syncs, and the time spent in the journal (ddbg.jstats), and the write-outs of
// changed blocks (runs of adjacent blocks, one write each, and the blocks in them) and the reads
// of blocks from the file (one system call each, and the blocks they brought); the table prints
// them for every phase of our side.
//
// The whole sequence of phases runs VUX_BENCH_ROUNDS times (default 3) on fresh files, the two
// stores alternating phase by phase; the table at the end gives the median of every phase, the
// ratio of the medians (ours / SQLite) and the syncs per phase.
//
// Usage: ddb_bench [google benchmark flags]; VUX_BENCH_SCALE (default 1) scales the counts and
// VUX_BENCH_DIR (default the temporary directory) holds the two database files.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench_sync.h"
#include "ddb.h"
#include "ddb_int.h"
#include "plt_posix.h"

namespace {

// CPU seconds of the process so far (user and system).
double cpuseconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Key {
  int cls;
  std::string name;
  size_t size;
};

struct Workload {
  std::vector<Key> small, large;
  std::vector<int> lookups;  // indexes into all()
  std::string ddbpath, sqlpath;
  std::map<std::string, std::vector<double>> seconds;  // "phase/store" -> seconds of each round
  std::map<std::string, std::vector<double>> cpu;      // "phase/store" -> CPU seconds of each
  std::map<std::string, BenchSyncs> syncs;             // "phase/store" -> syncs of the last round
  std::map<std::string, std::vector<double>> jshare;   // phase -> journal time / phase time
  std::map<std::string, DdbJournalStats> jwork;        // phase -> journal work of the last round
  std::vector<std::string> phases;
  std::vector<Key> all() const {
    std::vector<Key> a = small;
    a.insert(a.end(), large.begin(), large.end());
    return a;
  }
};

Workload &work() {
  static Workload w;
  return w;
}

double scale() {
  const char *s = std::getenv("VUX_BENCH_SCALE");
  double v = s ? std::atof(s) : 1.0;
  return v > 0 ? v : 1.0;
}

void setup() {
  Workload &w = work();
  std::mt19937 rng(42);
  int nsmall = static_cast<int>(50000 * scale()), nlarge = static_cast<int>(2000 * scale());
  for (int i = 0; i < nsmall; ++i) {
    char name[41];
    std::snprintf(name, sizeof name, "E%05d_%08x", i, static_cast<unsigned>(rng()));
    w.small.push_back({100 + static_cast<int>(rng() % 5), name, 10 + rng() % 191});
  }
  for (int i = 0; i < nlarge; ++i) w.large.push_back({900, "LARGE" + std::to_string(i), 200000});
  size_t total = w.small.size() + w.large.size();
  int nlook = static_cast<int>(1000000 * scale());
  for (int i = 0; i < nlook; ++i) w.lookups.push_back(static_cast<int>(rng() % total));
  const char *dir = std::getenv("VUX_BENCH_DIR");
  std::string d = dir ? dir : plt_tmpdir();
  w.ddbpath = d + "/ddb_bench_" + std::to_string(getpid()) + ".ddb";
  w.sqlpath = d + "/ddb_bench_" + std::to_string(getpid()) + ".sqlite";
}

// Content bytes of an element: printable, no zero byte, depending on the name.
std::string content(const Key &k) {
  std::string s(k.size, 'a');
  unsigned h = 2166136261u;
  for (char c : k.name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>('a' + (h + i * 7) % 26);
  return s;
}

void record(const std::string &phase, const std::string &store, double secs, BenchSyncs syncs) {
  Workload &w = work();
  if (!w.seconds.count(phase + "/ddb") && !w.seconds.count(phase + "/sqlite"))
    w.phases.push_back(phase);
  w.seconds[phase + "/" + store].push_back(secs);
  w.syncs[phase + "/" + store] = syncs;
}

double median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int rounds() {
  const char *s = std::getenv("VUX_BENCH_ROUNDS");
  int v = s ? std::atoi(s) : 3;
  return v > 0 ? v : 3;
}

using Clock = std::chrono::steady_clock;
double since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

void fail(benchmark::State &state, const std::string &what) { state.SkipWithError(what.c_str()); }

// ---- DDB ----------------------------------------------------------------------------------------

bool ddbwrite(const std::vector<Key> &keys, bool create) {
  DdbHandle h = ddb_open(work().ddbpath.c_str(), create ? 2 : 1);
  if (h < 0) return false;
  for (const Key &k : keys) {
    std::string c = content(k);
    if (ddb_elemcreate(h, k.cls, k.name.c_str(), 1) < 0) return false;
    for (size_t i = 0; i < c.size(); i += 1000) {
      std::string part = c.substr(i, 1000);
      if (ddb_writestr(h, part.c_str(), 1000) < 0) return false;
    }
    if (ddb_elemclose(h) < 0) return false;
  }
  return ddb_close(h) == 0;
}

// The first n small elements rewritten, a consistent point after every `every` of them.
bool ddbupdate(size_t n, size_t every) {
  DdbHandle h = ddb_open(work().ddbpath.c_str(), 1);
  if (h < 0) return false;
  const std::vector<Key> &keys = work().small;
  for (size_t i = 0; i < n && i < keys.size(); ++i) {
    std::string c = content(keys[i]);
    if (ddb_elemcreate(h, keys[i].cls, keys[i].name.c_str(), 1) < 0 ||
        ddb_writestr(h, c.c_str(), 1000) < 0 || ddb_elemclose(h) < 0)
      return false;
    if ((i + 1) % every == 0 && ddb_blkflush(h) < 0) return false;
  }
  return ddb_close(h) == 0;
}

bool ddbread(const std::vector<Key> &keys, size_t *bytes) {
  DdbHandle h = ddb_open(work().ddbpath.c_str(), 0);
  if (h < 0) return false;
  static char buf[1001];
  for (const Key &k : keys) {
    if (ddb_elemopen(h, k.cls, k.name.c_str()) < 0) return false;
    for (size_t got = 0; got < k.size;) {
      if (ddb_readstr(h, buf, 1000) < 0) return false;
      got += std::strlen(buf);
      *bytes += std::strlen(buf);
    }
    if (ddb_elemclose(h) < 0) return false;
  }
  return ddb_close(h) == 0;
}

bool ddblookup(const std::vector<Key> &all, size_t *found) {
  DdbHandle h = ddb_open(work().ddbpath.c_str(), 0);
  if (h < 0) return false;
  for (int i : work().lookups) {
    if (ddb_elemopen(h, all[i].cls, all[i].name.c_str()) < 0) return false;
    *found += static_cast<size_t>(ddb_elemsize(h) > 0);
    if (ddb_elemclose(h) < 0) return false;
  }
  return ddb_close(h) == 0;
}

// ---- SQLite -------------------------------------------------------------------------------------

sqlite3 *sqlopen() {
  sqlite3 *db = nullptr;
  if (sqlite3_open(work().sqlpath.c_str(), &db) != SQLITE_OK) return nullptr;
  return db;
}

bool sqlwrite(const std::vector<Key> &keys) {
  sqlite3 *db = sqlopen();
  if (!db) return false;
  sqlite3_stmt *st = nullptr;
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_exec(db,
               "CREATE TABLE IF NOT EXISTS elem(class INTEGER, name TEXT, data BLOB, "
               "PRIMARY KEY(class, name))",
               nullptr, nullptr, nullptr);
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO elem VALUES(?1, ?2, ?3)", -1, &st, nullptr);
  bool ok = st != nullptr;
  for (const Key &k : keys) {
    if (!ok) break;
    std::string c = content(k);
    sqlite3_bind_int(st, 1, k.cls);
    sqlite3_bind_text(st, 2, k.name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_blob(st, 3, c.data(), static_cast<int>(c.size()), SQLITE_TRANSIENT);
    ok = sqlite3_step(st) == SQLITE_DONE;
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

bool sqlupdate(size_t n, size_t every) {
  sqlite3 *db = sqlopen();
  if (!db) return false;
  sqlite3_stmt *st = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO elem VALUES(?1, ?2, ?3)", -1, &st, nullptr);
  bool ok = st != nullptr && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
  const std::vector<Key> &keys = work().small;
  for (size_t i = 0; ok && i < n && i < keys.size(); ++i) {
    std::string c = content(keys[i]);
    sqlite3_bind_int(st, 1, keys[i].cls);
    sqlite3_bind_text(st, 2, keys[i].name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_blob(st, 3, c.data(), static_cast<int>(c.size()), SQLITE_TRANSIENT);
    ok = sqlite3_step(st) == SQLITE_DONE;
    sqlite3_reset(st);
    if (ok && (i + 1) % every == 0)
      ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  sqlite3_finalize(st);
  ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
  sqlite3_close(db);
  return ok;
}

bool sqlread(const std::vector<Key> &keys, size_t *bytes) {
  sqlite3 *db = sqlopen();
  if (!db) return false;
  sqlite3_stmt *st = nullptr;
  sqlite3_prepare_v2(db, "SELECT data FROM elem WHERE class=?1 AND name=?2", -1, &st, nullptr);
  bool ok = st != nullptr && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
  static std::vector<char> buf;
  for (const Key &k : keys) {
    if (!ok) break;
    sqlite3_bind_int(st, 1, k.cls);
    sqlite3_bind_text(st, 2, k.name.c_str(), -1, SQLITE_STATIC);
    ok = sqlite3_step(st) == SQLITE_ROW;
    if (ok) {
      int n = sqlite3_column_bytes(st, 0);
      const char *p = static_cast<const char *>(sqlite3_column_blob(st, 0));
      buf.assign(p, p + n);
      *bytes += static_cast<size_t>(n);
    }
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
  sqlite3_close(db);
  return ok;
}

bool sqllookup(const std::vector<Key> &all, size_t *found) {
  sqlite3 *db = sqlopen();
  if (!db) return false;
  sqlite3_stmt *st = nullptr;
  sqlite3_prepare_v2(db, "SELECT length(data) FROM elem WHERE class=?1 AND name=?2", -1, &st,
                     nullptr);
  bool ok = st != nullptr && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
  for (int i : work().lookups) {
    if (!ok) break;
    sqlite3_bind_int(st, 1, all[i].cls);
    sqlite3_bind_text(st, 2, all[i].name.c_str(), -1, SQLITE_STATIC);
    ok = sqlite3_step(st) == SQLITE_ROW;
    if (ok) *found += static_cast<size_t>(sqlite3_column_int(st, 0) > 0);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
  sqlite3_close(db);
  return ok;
}

// ---- Phases -------------------------------------------------------------------------------------

template <class Fn>
void phase(benchmark::State &state, const char *name, const char *store, size_t items, Fn fn) {
  for (auto _ : state) {
    BenchSyncs syncs = g_benchsyncs;
    DdbJournalStats j0 = ddbg.jstats;
    auto t = Clock::now();
    const double c0 = cpuseconds();
    if (!fn()) {
      fail(state, std::string(store) + " " + name + " failed");
      return;
    }
    double s = since(t);
    work().cpu[std::string(name) + "/" + store].push_back(cpuseconds() - c0);
    state.SetIterationTime(s);
    record(name, store, s, g_benchsyncs - syncs);
    if (std::strcmp(store, "ddb") == 0) {
      const DdbJournalStats &j1 = ddbg.jstats;
      DdbJournalStats d;
      d.begun = j1.begun - j0.begun;
      d.ended = j1.ended - j0.ended;
      d.records = j1.records - j0.records;
      d.syncs = j1.syncs - j0.syncs;
      d.writeouts = j1.writeouts - j0.writeouts;
      d.runs = j1.runs - j0.runs;
      d.blocks = j1.blocks - j0.blocks;
      d.reads = j1.reads - j0.reads;
      d.readblocks = j1.readblocks - j0.readblocks;
      d.nanos = j1.nanos - j0.nanos;
      work().jwork[name] = d;
      work().jshare[name].push_back(s > 0 ? static_cast<double>(d.nanos) / 1e9 / s : 0);
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(items));
}

void BM_WriteSmall_Ddb(benchmark::State &s) {
  unlink(work().ddbpath.c_str());
  phase(s, "write small", "ddb", work().small.size(), [] { return ddbwrite(work().small, true); });
}
void BM_WriteSmall_Sqlite(benchmark::State &s) {
  unlink(work().sqlpath.c_str());
  phase(s, "write small", "sqlite", work().small.size(), [] { return sqlwrite(work().small); });
}
void BM_WriteLarge_Ddb(benchmark::State &s) {
  phase(s, "write large", "ddb", work().large.size(), [] { return ddbwrite(work().large, false); });
}
void BM_WriteLarge_Sqlite(benchmark::State &s) {
  phase(s, "write large", "sqlite", work().large.size(), [] { return sqlwrite(work().large); });
}
void BM_ReadSmall_Ddb(benchmark::State &s) {
  size_t bytes = 0;
  phase(s, "read small", "ddb", work().small.size(), [&] { return ddbread(work().small, &bytes); });
}
void BM_ReadSmall_Sqlite(benchmark::State &s) {
  size_t bytes = 0;
  phase(s, "read small", "sqlite", work().small.size(),
        [&] { return sqlread(work().small, &bytes); });
}
void BM_ReadLarge_Ddb(benchmark::State &s) {
  size_t bytes = 0;
  phase(s, "read large", "ddb", work().large.size(), [&] { return ddbread(work().large, &bytes); });
}
void BM_ReadLarge_Sqlite(benchmark::State &s) {
  size_t bytes = 0;
  phase(s, "read large", "sqlite", work().large.size(),
        [&] { return sqlread(work().large, &bytes); });
}
void BM_Lookup_Ddb(benchmark::State &s) {
  static std::vector<Key> all = work().all();
  size_t found = 0;
  phase(s, "look-up", "ddb", work().lookups.size(), [&] { return ddblookup(all, &found); });
}
void BM_Lookup_Sqlite(benchmark::State &s) {
  static std::vector<Key> all = work().all();
  size_t found = 0;
  phase(s, "look-up", "sqlite", work().lookups.size(), [&] { return sqllookup(all, &found); });
}

void BM_UpdateSmall_Ddb(benchmark::State &s) {
  size_t n = static_cast<size_t>(5000 * scale());
  phase(s, "update small", "ddb", n, [n] { return ddbupdate(n, 10); });
}
void BM_UpdateSmall_Sqlite(benchmark::State &s) {
  size_t n = static_cast<size_t>(5000 * scale());
  phase(s, "update small", "sqlite", n, [n] { return sqlupdate(n, 10); });
}

void registerall() {
  using Fn = void (*)(benchmark::State &);
  std::pair<const char *, Fn> list[] = {
      {"WriteSmall/ddb", BM_WriteSmall_Ddb},   {"WriteSmall/sqlite", BM_WriteSmall_Sqlite},
      {"WriteLarge/ddb", BM_WriteLarge_Ddb},   {"WriteLarge/sqlite", BM_WriteLarge_Sqlite},
      {"ReadSmall/ddb", BM_ReadSmall_Ddb},     {"ReadSmall/sqlite", BM_ReadSmall_Sqlite},
      {"ReadLarge/ddb", BM_ReadLarge_Ddb},     {"ReadLarge/sqlite", BM_ReadLarge_Sqlite},
      {"Lookup/ddb", BM_Lookup_Ddb},           {"Lookup/sqlite", BM_Lookup_Sqlite},
      {"UpdateSmall/ddb", BM_UpdateSmall_Ddb}, {"UpdateSmall/sqlite", BM_UpdateSmall_Sqlite},
  };
  for (int r = 1; r <= rounds(); r++)
    for (auto &[name, fn] : list)
      benchmark::RegisterBenchmark(("round" + std::to_string(r) + "/" + name).c_str(), fn)
          ->Iterations(1)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char **argv) {
  setup();
  registerall();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Workload &w = work();
  std::printf(
      "\nmedians of %d rounds; syncs of the last round: total (database file/journal/folder), "
      "fsync among them\n%-12s %12s %12s %10s %20s %6s %20s %6s\n",
      rounds(), "phase", "ddb ms", "sqlite ms", "ddb/sqlite", "ddb syncs", "fsync", "sqlite syncs",
      "fsync");
  for (const auto &p : w.phases) {
    double d = median(w.seconds[p + "/ddb"]) * 1000, s = median(w.seconds[p + "/sqlite"]) * 1000;
    const BenchSyncs &sd = w.syncs[p + "/ddb"], &ss = w.syncs[p + "/sqlite"];
    char td[48], ts[48];
    std::printf("%-12s %12.1f %12.1f %10.2f %20s %6ld %20s %6ld\n", p.c_str(), d, s,
                s > 0 ? d / s : 0.0, sd.text(td, sizeof td), sd.full, ss.text(ts, sizeof ts),
                ss.full);
  }
  std::printf(
      "\njournal of the ddb side (last round; share: median of journal time / phase)\n"
      "%-12s %8s %8s %10s %10s %10s %8s %10s %8s %10s %8s %10s\n",
      "phase", "begun", "ended", "records", "syncs", "ms", "share", "write-outs", "runs", "blocks",
      "reads", "read blks");
  for (const auto &p : w.phases) {
    const DdbJournalStats &j = w.jwork[p];
    std::printf("%-12s %8ld %8ld %10ld %10ld %10.1f %7.1f%% %10ld %8ld %10ld %8ld %10ld\n",
                p.c_str(), j.begun, j.ended, j.records, j.syncs, static_cast<double>(j.nanos) / 1e6,
                median(w.jshare[p]) * 100, j.writeouts, j.runs, j.blocks, j.reads, j.readblocks);
  }
  // The CPU seconds of the process during each phase (user and system), median and least of
  // the rounds (the lines scripts/peers.sh reads).
  std::printf("\ncpu seconds (ddb median, least; sqlite median, least)\n");
  for (const auto &p : w.phases) {
    const std::vector<double> &d = w.cpu[p + "/ddb"], &q = w.cpu[p + "/sqlite"];
    if (d.empty() || q.empty()) continue;
    std::string key = p;
    std::replace(key.begin(), key.end(), ' ', '-');
    std::printf("cpu %-14s %10.4f %10.4f %10.4f %10.4f\n", key.c_str(), median(d),
                *std::min_element(d.begin(), d.end()), median(q),
                *std::min_element(q.begin(), q.end()));
  }
  unlink(w.ddbpath.c_str());
  unlink(w.sqlpath.c_str());
  return 0;
}
