// Test support for the design database layer: a temporary directory per test, raw file access
// and the layer's integrity check over a whole DDB file.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "ddb.h"
#include "ddb_check.h"
#include "ddb_int.h"

namespace ddbtest {

inline std::vector<unsigned char> readfile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

inline void writefile(const std::string &path, const std::vector<unsigned char> &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline int32_t le32(const std::vector<unsigned char> &b, size_t off) {
  return static_cast<int32_t>(b[off] | b[off + 1] << 8 | b[off + 2] << 16 |
                              static_cast<uint32_t>(b[off + 3]) << 24);
}
inline int le16(const std::vector<unsigned char> &b, size_t off) {
  return b[off] | b[off + 1] << 8;
}
inline void put32(std::vector<unsigned char> &b, size_t off, int32_t v) {
  for (size_t i = 0; i < 4; ++i)
    b[off + i] = static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i));
}

// Fixture: a fresh temporary directory (also the temporary-file directory of the layer) and a
// reset layer.
class DdbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/ddbtestXXXXXX";
    dir_ = mkdtemp(tmpl);
    tmpdir_ = dir_ + "/tmp";
    std::filesystem::create_directory(tmpdir_);
    setenv("VUXTMP", tmpdir_.c_str(), 1);
    ddb_reset();
  }
  void TearDown() override {
    ddb_reset();
    std::filesystem::remove_all(dir_);
  }
  std::string path(const std::string &name) const { return dir_ + "/" + name; }
  // Number of files in the temporary directory.
  int tmpcount() const {
    int n = 0;
    for (auto &e : std::filesystem::directory_iterator(tmpdir_)) n += e.is_regular_file();
    return n;
  }
  std::string dir_, tmpdir_;
};

// Content of user block b in generation g (0 to 199): different for every block and generation,
// never a zeroed block.
inline std::vector<unsigned char> blockcontent(int b, int g) {
  std::vector<unsigned char> v(DDB_BLOCKSIZE);
  for (int i = 0; i < DDB_BLOCKSIZE - 1; ++i) v[i] = static_cast<unsigned char>(b * 7 + g + i);
  v[DDB_BLOCKSIZE - 1] = static_cast<unsigned char>(g % 200 + 1);
  return v;
}

// Creates the file p (replacing one there) with the user blocks 1..n in generation 0.
inline void makeblockfile(const std::string &p, int n) {
  std::filesystem::remove(p);
  int f = ddb_blkcreate(p.c_str());
  ASSERT_GE(f, 0);
  for (int b = 1; b <= n; ++b) {
    EXPECT_EQ(ddb_blkalloc(f), b);
    EXPECT_EQ(ddb_blkwrite(b, f, blockcontent(b, 0).data()), 0);
  }
  EXPECT_EQ(ddb_blkclose(f), 0);
}

// Writes an element whose content is one string token per 200 bytes of text (its bytes).
inline int putelement(DdbHandle h, int cls, const std::string &name, const std::string &text,
                      int overwrite = 1) {
  if (ddb_elemcreate(h, cls, name.c_str(), overwrite) < 0) return -1;
  if (ddb_writeint(h, static_cast<int32_t>(text.size())) < 0) return -1;
  for (size_t i = 0; i < text.size(); i += 200) {
    std::string part = text.substr(i, 200);
    if (ddb_writestr(h, part.c_str(), 200) < 0) return -1;
  }
  return ddb_elemclose(h);
}

// Reads an element written by putelement; false on any error.
inline bool getelement(DdbHandle h, int cls, const std::string &name, std::string *text) {
  if (ddb_elemopen(h, cls, name.c_str()) < 0) return false;
  int n;
  bool ok = ddb_readint(h, &n) == 0;
  text->clear();
  char buf[201];
  while (ok && static_cast<int>(text->size()) < n) {
    ok = ddb_readstr(h, buf, 200) == 0;
    if (ok) *text += buf;
  }
  return ddb_elemclose(h) == 0 && ok;
}

// ---- Whole-file check ----------------------------------------------------------------------

// The layer's integrity check (ddb_check.h) over the bytes of a file; problems one per line,
// "" when the file is whole. minfill: least used size of a non-root directory node. With
// allowleaks, blocks and slots that nothing references are not a problem (a failed write leaves
// such blocks); with streams = false the data addresses of directory entries are not followed
// (tests of the directory alone store made-up addresses).
class Checker {
 public:
  explicit Checker(std::vector<unsigned char> bytes, int minfill = DDB_CHECK_MINFILL,
                   bool allowleaks = false, bool streams = true)
      : b_(std::move(bytes)), minfill_(minfill) {
    flags_ = (allowleaks ? DDB_CHECK_LEAKSOK : 0) | (streams ? 0 : DDB_CHECK_NODATA);
  }
  // Slot lists are not checked (a file whose stream state says that they may be half changed).
  Checker &nolists() {
    flags_ |= DDB_CHECK_NOLISTS;
    return *this;
  }
  std::string run() const {
    std::vector<char> report(65536);
    int n = ddb_checkimage(b_.data(), b_.size(), minfill_, flags_, report.data(), report.size());
    if (n == 0) return "";
    std::string r = report.data();
    return r.empty() ? std::to_string(n) + " problems" : r;
  }

 private:
  std::vector<unsigned char> b_;
  int minfill_;
  int flags_ = 0;
};

inline std::string checkfile(const std::string &path, int minfill = DDB_CHECK_MINFILL,
                             bool allowleaks = false) {
  return Checker(readfile(path), minfill, allowleaks).run();
}

// In a child forked while the parent has files open: forgets them without touching the
// parent's locks (the child shares the parent's open file descriptions, so unlocking them
// would unlock the parent), so that the child acts as another program.
inline void forgetparent() {
  for (DdbLock &l : ddbg.locks)
    if (l.fd >= 0) close(l.fd);
  for (DdbFile &f : ddbg.files) {
    if (f.fd >= 0) close(f.fd);
    if (f.jfd >= 0) close(f.jfd);
  }
  ddbg.~DdbGlobals();
  new (&ddbg) DdbGlobals();
}

// startedtogether: forks n programs that wait on one pipe and start at the same moment, each
// ending with child(index) as its exit code; returns their exit codes in index order (-1 for a
// program that did not exit normally).
inline std::vector<int> startedtogether(int n, const std::function<int(int)> &child) {
  int go[2];
  if (pipe(go) != 0) return std::vector<int>(size_t(n), -1);
  std::vector<pid_t> pids;
  for (int w = 0; w < n; ++w) {
    pid_t pid = fork();
    if (pid == 0) {
      close(go[1]);
      char c;
      (void)!read(go[0], &c, 1);  // all start together
      _exit(child(w));
    }
    pids.push_back(pid);
  }
  close(go[0]);
  close(go[1]);  // the end of the pipe releases them
  std::vector<int> codes;
  for (pid_t pid : pids) {
    int status = 0;
    waitpid(pid, &status, 0);
    codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  }
  return codes;
}

}  // namespace ddbtest
