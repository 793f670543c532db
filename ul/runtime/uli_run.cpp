// Running programs: start-up (uli_init with the installation of new programs), uli_run (load,
// execute, unload, follow-up command), program names of keys, menus and events, the command
// string interpreter, and the host hooks with their console defaults.
#include <malloc.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "ddb.h"
#include "ddb_merge.h"
#include "uli_errmsg.h"
#include "uli_felem.h"
#include "uli_int.h"
#include "utl_path.h"

// A program run goes load, execute, unload, and whatever the program left in uli_rs.followup is
// then interpreted as a command string, which can start further runs through uli_run. The
// interpreter holds back one program or command while it hands the items behind it to uli_host as
// input, and starts it once that input is queued. uli_rs carries the library path, undo hook and
// follow-up between the calls, uli_err the last error. uli_init must come first; it also puts the
// console hooks back, so a host installs its own hooks after it.
UliRunState uli_rs;

void uli_slabreset();
void uli_varreset();
void uli_progreset();
void uli_idxhooksreset();

namespace {

constexpr int ULI_CLS_PROG = 1200;
// Counted in bytes; a longer follow-up command is cut, not refused.
constexpr int ULI_FOLLOWMAX = 200;

// Console defaults of the host hooks.
int con_iact(int, int, double, double, const char *, int, int, int) { return 0; }
void con_dispatch(int, int) {}
int con_elemclass() { return -1; }
void con_cursor(double *x, double *y) { *x = *y = 0; }
int con_binding(int, int, char *, int) { return -1; }
void con_idle() {}
int64_t con_now() { return static_cast<int64_t>(std::time(nullptr)); }
void con_textout(const char *text) { std::fputs(text, stdout); }

// The initialisers are positional, so their order must match the fields of UliHost.
const UliHost console_host = {con_iact,   con_dispatch, con_elemclass,
                              con_cursor, con_binding,  con_idle,
                              0,          con_now,      con_textout};

// Indexed by the low seven bits of an event code, from 1 to 14; entry 0 is a filler that the range
// check in uli_eventprogname keeps out of reach. A new entry needs that check raised too.
const char *const event_suffix[] = {nullptr, "_tool", "_load", "_save", "_zoom",
                                    "_msg",  "_ms",   "_rect", "_dial", "_new",
                                    "_plc",  "_exit", "_savd", "_grpl", "_trc"};

}  // namespace

UliHost uli_host = console_host;

int uli_mergenew(const char *newfile, const char *libfile) {
  return ddb_mergenew(newfile, libfile, DDB_MERGE_RENAME);
}

void uli_filesreset();

// The module bit, undo hook and library path in uli_rs are not touched here; uli_init sets them
// afterwards.
void uli_reset() {
  uli_progreset();
  uli_varreset();
  uli_slabreset();
  uli_filesreset();
  uli_synreset();
  uli_compreset();
  uli_idxhooksreset();
  uli_elemhostreset();
  uli_conreset();
  uli_host = console_host;
  uli_err = UliErr{};
  uli_rs.followup.clear();
  uli_rs.undopending = 0;
  uli_fileerrmode = 1;
}

int uli_init(int modulebit, void (*undohook)()) {
  // The heap keeps up to 64 MB of freed memory at its top instead of handing it back to the
  // kernel at every free: a function that builds an array of many elements and drops it at its
  // return would otherwise fault the same pages in again on every call (a 120 x 120 int grid
  // built per call ran three times slower, half of it system time). The peak size is unchanged.
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  uli_reset();
  uli_rs.modulebit = modulebit;
  uli_rs.undohook = undohook;
  uli_systabinit(modulebit);
  char newpath[DDB_PATHMAX], libpath[DDB_PATHMAX];
  if (utl_finddatafile(newpath, sizeof newpath - 1, UTL_DATA_OPKNEW) < 0 ||
      utl_finddatafile(libpath, sizeof libpath - 1, UTL_DATA_OPKLIB) < 0)
    return -1;
  // Reached when both data files were found. Otherwise the start has already returned -1, and the
  // path of an earlier start stays in place.
  uli_rs.proglib = libpath;
  uli_mergenew(newpath, libpath);  // installing new programs never fails the start
  return 0;
}

int uli_modulebit() { return uli_rs.modulebit; }
void uli_setundopending(int on) { uli_rs.undopending = on; }
const char *uli_proglibpath() { return uli_rs.proglib.c_str(); }

void uli_setfollowup(const char *cmd) {
  std::string s = cmd ? std::string(cmd).substr(0, ULI_FOLLOWMAX) : std::string();
  size_t colon = s.find(':');
  // Lower-cases the program name and leaves the items behind it alone, since quoted text there is
  // case-sensitive: "ABC:'Text'" becomes "abc:'Text'". Without a colon, find gives npos and the
  // whole string is lowered.
  for (size_t i = 0; i < s.size() && i < colon; i++)
    s[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
  uli_rs.followup = s;
}

int uli_run(int *errpos, const char *name, const char *dbfile, int ignoremissing) {
  if (errpos) *errpos = -1;
  uli_err.code = ULI_ERR_NONE;
  uli_err.detail[0] = 0;
  // A follow-up counts when it is set during the run itself; one left from before would otherwise
  // start after an unrelated program.
  uli_rs.followup.clear();
  if (uli_load(dbfile, name) < 0) {
    // ULI_ERR_LOADED is excepted so that a program already loaded under this name is not unloaded
    // by the failed second load. The code is tested again below, so the unload has to leave
    // uli_err as it is.
    if (uli_err.code != ULI_ERR_LOADED) uli_unload(name);
    if (ignoremissing && uli_err.code == ULI_ERR_NOPROG) {
      uli_err.code = ULI_ERR_NONE;
      return 0;
    }
    return -1;
  }
  UliProgram *p = uli_progget(name);
  // The hook waits until the load has succeeded, so a missing program does not use up the pending
  // flag. A program with access bit 0x10000 skips the hook and leaves the flag set for the next
  // one.
  if (!(p->access & 0x10000) && uli_rs.undopending && uli_rs.undohook) {
    uli_rs.undohook();
    uli_rs.undopending = 0;
  }
  if (uli_exec(name) < 0) {
    if (errpos) *errpos = uli_err.pos;
    uli_unload(name);
    return -1;
  }
  uli_unload(name);
  if (!uli_rs.followup.empty()) {
    // The command is copied and the member cleared first, because a nested uli_run clears and
    // refills the same string. Ignoremissing is passed as 0: a follow-up program that does not
    // exist is an error even if the first was allowed to be missing.
    std::string cmd = uli_rs.followup.substr(0, ULI_FOLLOWMAX);
    uli_rs.followup.clear();
    return uli_runcmdstring(dbfile, cmd.c_str(), 0, errpos);
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Command strings

namespace {

struct CmdRun {
  const char *db = nullptr;
  int ignoremissing = 0;
  int *errpos = nullptr;
  double x = 0, y = 0;
  std::string pendprog;
  int pendcmd = -1;
  int result = 0;

  // Starts what is held back, at most one program or command, since the items that set one call
  // this first. For "abc:'x':#5" the text x is queued, "#" runs abc, and command 5 is dispatched
  // at the end of the string. The result stays that of abc, as a dispatch does not change it.
  int runpending() {
    if (!pendprog.empty()) {
      std::string n = pendprog;
      pendprog.clear();
      result = uli_run(errpos, n.c_str(), db, ignoremissing);
      if (result < 0) return -1;
    } else if (pendcmd >= 0) {
      int c = pendcmd;
      pendcmd = -1;
      uli_host.dispatch(c, 0);
    }
    return 0;
  }
  int queue(int kind, int use, double qx, double qy, const char *text, int i1, int i2, int i3) {
    if (uli_host.iactappend(kind, use, qx, qy, text, i1, i2, i3) < 0)
      return uli_fail(ULI_ERR_NOMEM);
    return 0;
  }
};

// Knows nothing of quotes, so commanditem must return a position behind any quoted colon, or the
// rest of the text would be read as a new item.
const char *skipitem(const char *s) {
  while (*s && *s != ':') s++;
  return s;
}

int classof(const std::string &kw) {
  static const struct {
    const char *kw;
    int cls;
  } t[] = {{"dgr", 800},    {"symbol", 801}, {"label", 803},    {"marker", 802},
           {"layout", 100}, {"part", 101},   {"padstack", 102}, {"pad", 103},
           {"ic", 1000},    {"cell", 1001},  {"pin", 1002}};
  for (auto &e : t)
    if (kw == e.kw) return e.cls;
  return -1;
}

// Without a digit, also after a lone "-", it returns 0 and leaves both s and *v alone, so callers
// keep their defaults and can try another reading.
int readnum(const char *&s, int *v) {
  bool neg = *s == '-';
  const char *q = s + (neg ? 1 : 0);
  if (!std::isdigit(static_cast<unsigned char>(*q))) return 0;
  long n = 0;
  while (std::isdigit(static_cast<unsigned char>(*q))) {
    n = n * 10 + (*q++ - '0');
    // Clamping at each digit keeps n from overflowing however many digits follow.
    if (n > 1000000000) n = 1000000000;
  }
  *v = static_cast<int>(neg ? -n : n);
  s = q;
  return 1;
}

int buttonof(char c, int *btn) {
  switch (c) {
    case 'l': return *btn = 0x10, 1;
    case 'm': return *btn = 0x40, 1;
    case 'r': return *btn = 0x20, 1;
    default: return 0;
  }
}

// One item in the command state (after ":"); s points at its first character. Returns the
// position after the item's text (the caller skips to ":") or null to end with -1.
const char *commanditem(CmdRun &r, const char *s) {
  char c = *s;
  if (c == '"' || c == '\'') {
    std::string t;
    for (s++; *s && *s != c; s++) {
      if (*s == '\\' && s[1] == c) s++;
      // Characters beyond 200 are dropped but still consumed, so the closing quote is found.
      if (t.size() < 200) t += *s;
    }
    if (r.queue(1, 1, r.x, r.y, t.c_str(), 0, 0, 0) < 0) return nullptr;
    return s;
  }
  if (c == '#') {
    int n;
    s++;
    if (r.runpending() < 0) return nullptr;
    if (readnum(s, &n)) r.pendcmd = n;
    return s;
  }
  if (c == 'k') {
    s++;
    int code = 0;
    if ((*s == '\'' || *s == '"') && s[1])
      code = static_cast<unsigned char>(s[1]), s += 2;
    else if (readnum(s, &code) && code == 0)
      return s;
    if (r.queue(0, 1, r.x, r.y, nullptr, 1, code, 0x80) < 0) return nullptr;
    return s;
  }
  if (c == 'm') {
    s++;
    int btn = 0x10, first = 1;
    bool letter = false;
    if (*s == 'n')
      btn = 0x20, first = 0, letter = true, s++;
    else if (buttonof(*s, &btn))
      letter = true, s++;
    int qx, qy;
    const char *q = s;
    // Reads through the copy q, so a half-matched position such as "m5" leaves s untouched and
    // falls through to the cases below. "m5,7" queues the point 5,7 with button 0x10.
    if (readnum(q, &qx) && *q == ',' && (q++, readnum(q, &qy))) {
      if (r.queue(2, 1, qx, qy, nullptr, 0, 0, btn) < 0) return nullptr;
      return q;
    }
    if (!letter && (!*s || *s == ':')) {
      if (r.queue(0, 0, r.x, r.y, nullptr, 0, 0, 0) < 0) return nullptr;
      return s;
    }
    if (r.queue(0, 1, r.x, r.y, nullptr, first, 0, btn) < 0) return nullptr;
    return s;
  }
  if (c == 's' || c == 'o') {
    s++;
    int btn = 0x10, n;
    bool letter = buttonof(*s, &btn);
    if (letter) s++;
    if (readnum(s, &n)) {
      // With a menuoffset of 100, "o5" queues 105 where "s5" queues 5.
      if (c == 'o') n += uli_host.menuoffset;
      if (r.queue(2, 1, r.x, r.y, nullptr, n, 0, btn) < 0) return nullptr;
    } else if (r.queue(2, 0, r.x, r.y, nullptr, 0, 0, 0) < 0) {
      return nullptr;
    }
    return s;
  }
  if (c == 't') {
    if (r.queue(1, 0, r.x, r.y, "", 0, 0, 0) < 0) return nullptr;
    return s + 1;
  }
  if (c == 'p') {
    if (r.runpending() < 0) return nullptr;
    const char *e = skipitem(s + 1);
    r.pendprog.assign(s + 1, std::min<size_t>(e - s - 1, 40));
    return e;
  }
  return s;
}

}  // namespace

int uli_runcmdstring(const char *dbfile, const char *cmd, int ignoremissing, int *errpos) {
  CmdRun r;
  r.db = dbfile;
  r.ignoremissing = ignoremissing;
  r.errpos = errpos;
  uli_host.cursor(&r.x, &r.y);
  const char *s = cmd ? cmd : "";
  // First item.
  if (*s == '#') {
    int n;
    s++;
    if (readnum(s, &n)) r.pendcmd = n;
    s = skipitem(s);
  } else if (*s == '?') {
    const char *e = skipitem(s + 1);
    std::string kw(s + 1, e);
    uli_lower(kw);
    // A condition that does not hold ends the whole string with 0: "?symbol:abc:'x'" neither runs
    // abc nor queues x unless the host's element class is 801.
    if (classof(kw) != uli_host.elemclass()) return 0;
    s = e;
    if (*s) s++;
    const char *e2 = skipitem(s);
    if (*s && *s != ':') r.pendprog.assign(s, std::min<size_t>(e2 - s, 40));
    s = e2;
  } else if (*s && *s != ':') {
    const char *e = skipitem(s);
    r.pendprog.assign(s, std::min<size_t>(e - s, 40));
    s = e;
  }
  // Command state.
  while (*s == ':') {
    s++;
    if (!*s) break;
    const char *e = commanditem(r, s);
    // The program or command still held back is not started after a failed item.
    if (!e) return -1;
    s = skipitem(e);
  }
  if (r.runpending() < 0) return -1;
  return r.result;
}

int uli_runcmd(const char *dbfile, const char *cmd, int *errpos) {
  return uli_runcmdstring(dbfile, cmd, 0, errpos);
}

// ---------------------------------------------------------------------------------------------
// Program names of keys, menus and events

int uli_eventprogname(int cmdid, int code, const char *prefix, char *out, int start, int limit) {
  // Limit counts characters without the terminator, so out needs limit + 1 bytes; a longer name is
  // cut and still gives 0. Start wins over cmdid, and cmdid over code. A bound text is taken as it
  // is, without the prefix.
  char buf[256];
  if (limit < 0) return -1;
  if (start) {
    std::snprintf(buf, sizeof buf, "%s_st", prefix);
  } else if (cmdid >= 0) {
    if (uli_host.binding(cmdid, -1, buf, sizeof buf - 1) < 0) return -1;
  } else {
    if (code < 0) return -1;
    if (uli_host.binding(-1, code, buf, sizeof buf - 1) == 0) {
      // bound text
    } else if (code & 0x8000) {
      // The high byte without its top bit counts from 0: 0x8B00 gives 11 + 1, so "vux_f12" for
      // prefix "vux".
      std::snprintf(buf, sizeof buf, "%s_f%d", prefix, ((code >> 8) & 0x7F) + 1);
    } else if (!(code & 0x4000)) {
      if (std::iscntrl(code & 0xFF)) return -1;
      std::snprintf(buf, sizeof buf, "%s_%c", prefix, std::tolower(code & 0xFF));
    } else {
      // For example, 0x4002 with prefix "vux" gives "vux_load".
      int e = code & 0x7F;
      if (e < 1 || e > 14) return -1;
      std::snprintf(buf, sizeof buf, "%s%s", prefix, event_suffix[e]);
    }
  }
  std::snprintf(out, static_cast<size_t>(limit) + 1, "%s", buf);
  return 0;
}

int uli_findeventprog(int cmdid, int code, int start, const char *modprefix, char *out, int limit) {
  if (uli_eventprogname(cmdid, code, "vux", out, start, limit) < 0) return -1;
  DdbHandle h = ddb_open(uli_rs.proglib.c_str(), 0);
  // With no library to search, the "vux" name already in out stands as the answer.
  if (h < 0) return 0;
  bool found = ddb_elemopen(h, ULI_CLS_PROG, out) == 0;
  if (found) ddb_elemclose(h);
  ddb_close(h);
  if (found) return 0;
  return uli_eventprogname(cmdid, code, modprefix, out, start, limit);
}

// Judges by the binding and the code alone and does not search the library, so 1 does not mean
// that a program exists.
int uli_keyruns(int code) {
  char buf[64];
  if (uli_host.binding(-1, code, buf, sizeof buf - 1) == 0) return 1;
  if (code & 0xC000) return 1;
  return std::isalnum(code & 0xFF) && code >= 0 && code < 256 ? 1 : 0;
}

int uli_menubound(int cmdid) {
  char buf[256];
  return uli_host.binding(cmdid, -1, buf, sizeof buf - 1) == 0 ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Error texts

void uli_errtext(const char *progname, char *out, int limit) {
  // The entry texts and frames are the shared message slots (uli_errmsg.h); codes 1 and -1 have
  // none and are composed here for console hosts.
  int c = uli_err.code;
  int pos = uli_errline(c) ? uli_err.pos : 0;
  if (c == ULI_ERR_DDB)
    std::snprintf(out, limit, "UL(%4d): Datenbank-Fehler %d!", pos, ddb_error.code);
  else if (c == ULI_ERR_NOMEM)
    std::snprintf(out, limit, "UL(%4d): Zu wenig Speicherplatz!", pos);
  else
    uli_errcompose(progname, c, pos, uli_err.detail, out, limit);
}

void uli_lower(std::string &s) {
  // The cast matters for bytes above 127: where char is signed they would be negative, which
  // tolower does not accept.
  for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}
