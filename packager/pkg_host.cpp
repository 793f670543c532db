// The packager's host table and its recording form (pkg_host.h).
#include "pkg_host.h"

#include <cstdio>

#include "ddb.h"
#include "utl_text.h"

std::vector<std::string> pkg_hostlog;
std::deque<int> pkg_hostanswers;
std::string pkg_hostchoice;

namespace {

void put(const std::string &line) { pkg_hostlog.push_back(line); }

int answer(int none) {
  if (pkg_hostanswers.empty()) return none;
  int a = pkg_hostanswers.front();
  pkg_hostanswers.pop_front();
  return a;
}

void rtextline(const char *line) { put(std::string("text ") + line); }
void rtextclear() { put("clear"); }
void rmessage(const char *text, int error) { put(std::string(error ? "err " : "msg ") + text); }
int ryesno(const char *text, const char *title) {
  put(std::string("yesno ") + title + "|" + text);
  return answer(0);
}
int ryesnocancel(const char *text, const char *title) {
  put(std::string("ync ") + title + "|" + text);
  return answer(-1);
}
void rinfo(const char *text) { put(std::string("info ") + text); }
int rkeywait(const char *prompt) {
  put(std::string("key ") + prompt);
  return answer(' ');
}
int relemchoice(char *name, const char *file, int cls) {
  put("choose " + std::to_string(cls) + " " + file);
  int r = answer(-1);
  if (r == 0) utl_strncpy(name, pkg_hostchoice.c_str(), PKG_HOSTNAMELEN);
  return r;
}
std::string rdberrtext() {
  put("dberr");
  return "database error " + std::to_string(ddb_error.code);
}

const PkgHost kRecord = {rtextline, rtextclear, rmessage,    ryesno,    ryesnocancel,
                         rinfo,     rkeywait,   relemchoice, rdberrtext};

PkgHost g_host = kRecord;

}  // namespace

const PkgHost &pkg_host() { return g_host; }
const PkgHost &pkg_recordhost() { return kRecord; }
void pkg_sethost(const PkgHost *host) { g_host = host ? *host : kRecord; }

void pkg_hostreset() {
  g_host = kRecord;
  pkg_hostlog.clear();
  pkg_hostanswers.clear();
  pkg_hostchoice.clear();
}
