// The packager's host table and its recording form (pkg_host.h).
#include "pkg_host.h"

#include <cstdio>

#include "ddb.h"
#include "utl_text.h"

// Routes the packager's window calls through one active table, g_host, which starts as the
// recording table and is replaced through pkg_sethost. The recording functions append a line to
// pkg_hostlog, and those that need a reply take the next code from one shared queue, so answers
// must be queued in the order of the calls. All of this state is global and lasts until
// pkg_hostreset.
std::vector<std::string> pkg_hostlog;
std::deque<int> pkg_hostanswers;
std::string pkg_hostchoice;
std::string pkg_hostdesign;
int pkg_hostprintload = 0;

namespace {

void put(const std::string &line) { pkg_hostlog.push_back(line); }

// The code is passed on unchecked; none is the caller's own default for an empty queue.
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
  // On any other answer name keeps the caller's default.
  if (r == 0) utl_strncpy(name, pkg_hostchoice.c_str(), PKG_HOSTNAMELEN);
  return r;
}
std::string rdberrtext() {
  put("dberr");
  return "database error " + std::to_string(ddb_error.code);
}

void rspacewait() { put("space"); }
void rredraw() { put("redraw"); }
const char *rcurdesign() { return pkg_hostdesign.c_str(); }
int rprintload() { return pkg_hostprintload; }

// The order must follow the slots of PkgHost: several share a signature, so swapped entries would
// still compile.
const PkgHost kRecord = {rtextline, rtextclear, rmessage,    ryesno,     ryesnocancel,
                         rinfo,     rkeywait,   relemchoice, rdberrtext, rspacewait,
                         rredraw,   rcurdesign, rprintload};

PkgHost g_host = kRecord;

}  // namespace

const PkgHost &pkg_host() { return g_host; }
const PkgHost &pkg_recordhost() { return kRecord; }
// The table is copied, so the caller's need not stay alive, but later changes to it have no
// effect.
void pkg_sethost(const PkgHost *host) { g_host = host ? *host : kRecord; }

void pkg_hostreset() {
  g_host = kRecord;
  pkg_hostlog.clear();
  pkg_hostanswers.clear();
  pkg_hostchoice.clear();
  pkg_hostdesign.clear();
  pkg_hostprintload = 0;
}

void pkg_hostspacewait() {
  if (g_host.spacewait) g_host.spacewait();
}
void pkg_hostredraw() {
  if (g_host.redraw) g_host.redraw();
}
const char *pkg_hostcurdesign() {
  // Covers both a null slot and a function that returns null.
  const char *d = g_host.curdesign ? g_host.curdesign() : nullptr;
  return d ? d : "";
}
int pkg_hostisprinting() { return g_host.printload ? g_host.printload() : 0; }
