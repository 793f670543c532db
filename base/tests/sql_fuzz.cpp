// Fuzz target of the SQL engine: every line of the input is one statement, run on a scratch
// database that starts as a copy of a small prepared one (two tables with rows of every column
// type, indexed and quickinserted). No input may crash, hang or trip a sanitizer, and the
// engine must keep answering afterwards.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ddb.h"
#include "fuzz_tmp.h"
#include "sql.h"

namespace {

namespace fs = std::filesystem;

int sink(const char *text, int, double, int, int, const char *, const char *, int number) {
  return text && text[0] == '!' && number > 1;  // lets some selects stop early
}

const char *const kSetup[] = {
    "create table t (a integer, b float, c string, d date, e boolean);",
    "insert into t values (1, 1.5, 'one', 1/2/2020, TRUE);",
    "insert into t values (-5, -0.25, 'two', 3/4/1999, FALSE);",
    "insert into t values (,,,,);",
    "insert into t values (2000000000, 1E300, '!stop', 31/12/2024, TRUE);",
    "create table u (x integer, y string);",
    "quickinsert into u values (1, 'one');",
    "quickinsert into u values (2, 'abcdefghijabcdefghijabcdefghijabcdefghijXYZ');",
    "index table u;",
    "quickinsert into u values (3, 'three');",
};

struct Scratch {
  std::string dir, templ, file;
  Scratch() {
    // A memory file system spares the disk syncs of every first change after an open.
    char shm[] = "/dev/shm/vux_sqlfuzz_XXXXXX";
    std::string tmp = vux_fuzztmp("vux_sqlfuzz_XXXXXX");
    const char *d = mkdtemp(shm);
    if (!d) d = mkdtemp(tmp.data());
    if (!d) std::abort();
    dir = d;
    templ = dir + "/template.ddb";
    file = dir + "/scratch.ddb";
    if (sqe_open(templ.c_str(), 1) < 0) std::abort();
    for (const char *s : kSetup)
      if (sqe_exec(templ.c_str(), s, nullptr) < 0) std::abort();
    // While one file stays open the file layer keeps its block cache instead of setting up a
    // new one at every open, which would dominate the time of an input.
    keep = ddb_blkopen(templ.c_str(), 0);
  }
  int keep = -1;
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static Scratch scratch;
  std::error_code ec;
  fs::copy_file(scratch.templ, scratch.file, fs::copy_options::overwrite_existing, ec);
  if (ec) return 0;
  std::string input(reinterpret_cast<const char *>(data), size);
  // Keeping the file open spares an open and close per statement (the input may switch the
  // cache off again).
  sqe_exec(scratch.file.c_str(), "cache write on;", nullptr);
  size_t start = 0;
  for (int n = 0; n < 8 && start <= input.size(); ++n) {
    size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    std::string stmt = input.substr(start, end - start);
    sqe_exec(scratch.file.c_str(), stmt.c_str(), sink);
    start = end + 1;
  }
  sqe_cacheclose();
  // The engine still works on the file it was fed.
  if (sqe_exec(scratch.file.c_str(), "help;", nullptr) < 0 && sqe_errstate().code == 128)
    std::abort();
  sqe_reset();
  return 0;
}
