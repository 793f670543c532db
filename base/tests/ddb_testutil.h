// Test support for the design database layer: a temporary directory per test, raw file access
// and an independent checker that walks a whole DDB file.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ddb.h"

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

// ---- Whole-file checker
// ---------------------------------------------------------------------------

// Walks every structure of a DDB file from the raw bytes: header, free list, directory tree,
// every data stream, every slot block and slot list. Returns the problems found ("" = none).
// minfill: least used size of a non-root directory node. With allowleaks, blocks and slots that
// nothing references are not a problem (a failed write leaves such blocks).
class Checker {
 public:
  // With streams = false the data addresses of directory entries are not followed (tests of
  // the directory alone store made-up addresses).
  explicit Checker(std::vector<unsigned char> bytes, int minfill = 140, bool allowleaks = false,
                   bool streams = true)
      : b_(std::move(bytes)), minfill_(minfill), allowleaks_(allowleaks), streams_(streams) {}

  // Slot lists are not checked (a file whose stream state says that they may be half changed).
  Checker &nolists() {
    lists_ = false;
    return *this;
  }

  std::string run() {
    if (b_.size() < 512) return "short file";
    count_ = le32(b_, 16);
    if (count_ < 1 || static_cast<size_t>(count_) * 512 > b_.size()) return "bad block count";
    owner_.assign(static_cast<size_t>(count_), "");
    slotowner_.clear();
    walkfree(le32(b_, 20));
    walkdir(le32(b_, 24));
    if (lists_) {
      walklists();
      checkslotblocks();
    }
    if (!allowleaks_)
      for (int i = 1; i < count_; ++i)
        if (owner_[i].empty()) problem("leaked block " + std::to_string(i));
    return problems_;
  }
  // Directory keys in tree order, with their data addresses.
  const std::vector<std::pair<std::pair<int, std::string>, int>> &keys() const { return keys_; }

 private:
  unsigned char type(int block) const { return b_[static_cast<size_t>(block) * 512 + 511]; }
  size_t off(int block) const { return static_cast<size_t>(block) * 512; }
  void problem(const std::string &p) {
    if (problems_.size() < 2000) problems_ += p + "\n";
  }
  bool claim(int block, const std::string &who) {
    if (block <= 0 || block >= count_) {
      problem(who + ": bad block " + std::to_string(block));
      return false;
    }
    if (!owner_[block].empty() && !(owner_[block] == "slots" && who == "slots")) {
      problem(who + ": block " + std::to_string(block) + " already used by " + owner_[block]);
      return false;
    }
    owner_[block] = who;
    return true;
  }
  void walkfree(int head) {
    for (int n = 0; head != -1; ++n) {
      if (n > count_ || !claim(head, "free")) return problem("free list broken");
      if (type(head) != 255) problem("free block of wrong type");
      head = le32(b_, off(head));
    }
  }
  bool inuse(int block, int slot) const {
    size_t o = off(block);
    return slot == 31 ? (b_[o + 495] & 0x40) : (b_[o + 16 * slot + 15] & 0x80);
  }
  void walkstream(int addr, const std::string &who) {
    bool first = true;
    for (int n = 0; addr != -1; ++n) {
      int block = addr >> 5, slot = addr & 31;
      if (n > count_ || block <= 0 || block >= count_) return problem(who + ": bad piece");
      if (type(block) == 253) {
        if (slot != 0 || b_[off(block) + 4] != (first ? 1 : 0)) problem(who + ": bad data block");
        claim(block, "data");
        addr = le32(b_, off(block));
      } else if (type(block) == 252) {
        claim(block, "slots");
        for (int s = slot;;) {
          if (s > 31 || !inuse(block, s)) return problem(who + ": bad slot chain");
          if (!slotowner_.insert({block, s}).second) problem(who + ": slot used twice");
          if (s == 31) break;
          int next = b_[off(block) + 16 * s + 15] & 63;
          if (next == 63) break;
          if (next <= s) return problem(who + ": slot chain not ascending");
          s = next;
        }
        return;
      } else {
        return problem(who + ": piece of wrong type");
      }
      first = false;
    }
  }
  int walknode(int block, int depth, int *leafdepth, bool root) {
    if (depth > 20 || !claim(block, "dir")) return 0;
    if (type(block) != 254) {
      problem("dir node of wrong type");
      return 0;
    }
    size_t o = off(block);
    int used = le16(b_, o + 4);
    if (used < 1 || used > 504) problem("dir node used size " + std::to_string(used));
    if (!root && used < minfill_) problem("dir node under fill limit: " + std::to_string(used));
    int right = le32(b_, o);
    for (int p = 0; p < used && p < 504;) {
      size_t e = o + 6 + static_cast<size_t>(p);
      int len = le16(b_, e + 12);
      if (len < 16 || p + len > used) {
        problem("bad dir entry");
        return 0;
      }
      int child = le32(b_, e);
      if ((child == -1) != (right == -1)) problem("leaf and inner entries mixed");
      if (child != -1) walknode(child, depth + 1, leafdepth, false);
      std::string name(reinterpret_cast<const char *>(&b_[e + 14]));
      auto key = std::make_pair(le32(b_, e + 8), name);
      if (!keys_.empty() && !(keys_.back().first < key)) problem("dir keys out of order: " + name);
      keys_.push_back({key, le32(b_, e + 4)});
      if (streams_) walkstream(le32(b_, e + 4), name);
      p += len;
    }
    if (right == -1) {
      if (*leafdepth < 0)
        *leafdepth = depth;
      else if (*leafdepth != depth)
        problem("leaves at different depths");
    } else {
      walknode(right, depth + 1, leafdepth, false);
    }
    return 0;
  }
  void walkdir(int root) {
    if (root == -1) return;
    int leafdepth = -1;
    walknode(root, 0, &leafdepth, true);
  }
  void walklists() {
    for (int k = 0; k < 31; ++k) {
      int prev = -1;
      for (int a = le32(b_, 28 + 4 * k), n = 0; a != -1; ++n) {
        int block = a >> 5, slot = a & 31;
        if (n > count_ || block <= 0 || block >= count_ || type(block) != 252)
          return problem("slot list broken");
        claim(block, "slots");
        if (!listed_.insert(block).second) problem("slot block listed twice");
        int nfree = 0, low = -1;
        for (int s = 0; s < 32; ++s)
          if (!inuse(block, s)) {
            if (low < 0) low = s;
            ++nfree;
          }
        if (nfree != k + 1 || low != slot) problem("slot block on the wrong list");
        size_t d = off(block) + 16 * static_cast<size_t>(slot);
        if (le32(b_, d + 4) != prev) problem("slot list previous link broken");
        prev = a;
        a = le32(b_, d);
      }
    }
  }
  void checkslotblocks() {
    for (int blk = 1; blk < count_; ++blk) {
      if (owner_[blk] != "slots") continue;
      int nfree = 0;
      for (int s = 0; s < 32; ++s) {
        if (inuse(blk, s)) {
          if (!slotowner_.count({blk, s}) && !allowleaks_) problem("slot in use by nothing");
        } else {
          ++nfree;
        }
      }
      if (nfree == 32) problem("empty slot block not released");
      if (nfree > 0 && !listed_.count(blk)) problem("slot block with free slots on no list");
    }
  }

  std::vector<unsigned char> b_;
  int minfill_;
  bool allowleaks_;
  bool streams_;
  bool lists_ = true;
  int count_ = 0;
  std::vector<std::string> owner_;
  std::set<std::pair<int, int>> slotowner_;
  std::set<int> listed_;
  std::vector<std::pair<std::pair<int, std::string>, int>> keys_;
  std::string problems_;
};

inline std::string checkfile(const std::string &path, int minfill = 140, bool allowleaks = false) {
  return Checker(readfile(path), minfill, allowleaks).run();
}

}  // namespace ddbtest
