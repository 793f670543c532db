// Files for tests (tst_files.h).
#include "tst_files.h"

#include <gtest/gtest.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

TstDir::TstDir(const char *prefix) {
  const char *base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/" + prefix + "XXXXXX";
  // mkdtemp overwrites the six X characters in place, so it needs a writable copy ending in a
  // null; path_ is then read from that buffer, since tmpl keeps the X's.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) != nullptr)
    path_ = buf.data();
  else
    ADD_FAILURE() << "no temporary folder " << tmpl;
}

TstDir::~TstDir() {
  if (path_.empty()) return;
  // With an error code remove_all reports a failed removal there instead of throwing, which would
  // end the test process from a destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::string tst_readfile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

int tst_writefile(const std::string &path, const std::string &data) {
  std::error_code ec;
  fs::path p(path);
  // A bare file name has no parent to make. The error code is not examined, because a missing
  // folder shows up below when the stream cannot open, which gives -1.
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << data;
  return out.good() ? 0 : -1;
}

int tst_writeargstub(const std::string &path, const std::string &argsfile) {
  // The quoted "$@" keeps an argument with blanks on one line, and the redirection covers the
  // whole loop, so a call without arguments leaves an empty file and a later call replaces the
  // earlier list. argsfile stands between single quotes and must not contain one.
  if (tst_writefile(path, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                              argsfile + "'\n") != 0)
    return -1;
  return chmod(path.c_str(), 0755) == 0 ? 0 : -1;
}

std::vector<std::string> tst_readlines(const std::string &path) {
  std::istringstream in(tst_readfile(path));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> tst_callnames(const std::string &path) {
  std::vector<std::string> out;
  for (const std::string &l : tst_readlines(path)) {
    size_t eq = l.find('='), par = l.find('(');
    // For "0=open(a=1);" eq is 1 and par is 6, so the 4 characters from position 2 are taken:
    // "open".
    if (eq != std::string::npos && par != std::string::npos && par > eq)
      out.push_back(l.substr(eq + 1, par - eq - 1));
  }
  return out;
}

std::vector<std::string> tst_listfiles(const std::string &dir, const std::string &ext) {
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) {
    ADD_FAILURE() << "cannot read folder " << dir;
    return names;
  }
  for (const fs::directory_entry &e : it) {
    std::string n = e.path().filename().string();
    // Keeps the subtractions below from wrapping around, and drops a file named by the extension
    // alone.
    if (n.size() <= ext.size()) continue;
    if (strcasecmp(n.c_str() + n.size() - ext.size(), ext.c_str()) != 0) continue;
    names.push_back(n.substr(0, n.size() - ext.size()));
  }
  // Directory iteration has no specified order; sorting makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<TstListedElem> tst_readlisting(const std::string &relpath) {
  const char *src = std::getenv("VUX_SOURCE_DIR");
  std::vector<TstListedElem> out;
  std::string section;
  for (const std::string &line : tst_readlines(std::string(src ? src : ".") + "/" + relpath)) {
    if (line.rfind("==== ", 0) == 0) {
      section = line.substr(5);
    } else if (line.rfind("== ", 0) == 0) {
      std::istringstream in(line.substr(3));
      TstListedElem e;
      e.section = section;
      in >> e.cls;
      // Takes the rest of the line, so a name may contain blanks: "== 3 Main Form" gives class 3
      // and "Main Form".
      std::getline(in >> std::ws, e.name);
      if (e.name.empty()) e.name = section;
      out.push_back(std::move(e));
    } else if (line.size() >= 2 && (line[0] == 'I' || line[0] == 'S') && line[1] == ' ' &&
               !out.empty()) {
      // Tokens belong to the latest element; those ahead of the first one are skipped by the check
      // for an empty list.
      out.back().toks.emplace_back(line[0], line.substr(2));
    }
  }
  return out;
}

void tst_expectgoldentext(const std::string &relpath, const std::string &text) {
  const char *src = std::getenv("VUX_SOURCE_DIR");
  const std::string path = std::string(src ? src : ".") + "/" + relpath;
  const char *upd = std::getenv("VUX_UPDATE_GOLDEN");
  if (upd && *upd == '1') {
    EXPECT_EQ(tst_writefile(path, text), 0) << path;
    return;
  }
  EXPECT_EQ(text, tst_readfile(path)) << path;
}
