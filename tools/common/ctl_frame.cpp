// Console tool frame: program directory, message set, banner, names and exit.
#include "ctl_frame.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ctl_int.h"
#include "ddb_output.h"
#include "utl_path.h"
#include "utl_start.h"
#include "utl_text.h"

CtlState ctl_state;

namespace {

// The frame's copy of the running program's path (argv[0] points here after ctl_progdir).
char g_modulepath[CTL_PATHLEN + 1];

// Whether fmt holds exactly n printf conversions ("%%" does not count).
int ctl_conversions(const char *fmt) {
  int n = 0;
  for (const char *p = fmt; *p; ++p) {
    if (*p != '%') continue;
    if (p[1] == '%') {
      ++p;
      continue;
    }
    ++n;
  }
  return n;
}

}  // namespace

void ctl_reset() {
  std::memset(&ctl_state, 0, sizeof ctl_state);
  ctl_bind();
}

int ctl_progdir(char **argv) {
  ctl_state.progdir[0] = 0;
  const char *path = utl_modulepath();
  if (path == nullptr || *path == 0) return -1;
  utl_copypath(g_modulepath, path);
  if (argv != nullptr) argv[0] = g_modulepath;
  utl_copypath(ctl_state.progdir, g_modulepath);
  if (utl_dirpart(ctl_state.progdir) != 0) return -1;
  utl_setprogdir(ctl_state.progdir);
  return 0;
}

int ctl_loadmsgs(const char *setname, CtlText *table, int count) {
  ctl_state.table = table;
  ctl_state.count = count;
  int rc = ctl_loadset(setname, table, count);
  ctl_bind();
  return rc;
}

const char *ctl_text(const char *key) {
  for (int i = 0; i < ctl_state.count; ++i)
    if (std::strcmp(ctl_state.table[i].key, key) == 0) return ctl_state.table[i].text;
  const char *builtin = ctl_builtin(key);
  return builtin != nullptr ? builtin : "";
}

// ctl_bind: points the frame's print slots at the tool's texts (or the frame's built-ins).
void ctl_bind() {
  const char *prt = ctl_text("MSGPRTERR");
  int n = ctl_conversions(prt);
  ctl_state.prtline = n == 2 ? prt : CTL_TXT_PRTERR;
  ctl_state.prtplain = n == 1 ? prt : "FEHLER : %s!\n";
  ctl_state.outofmem = ctl_text("MSGOUTOFMEM");
  ctl_state.ascwrerr = ctl_text("MSGASCWRERR");
}

const char *ctl_progname() {
  const char *slash = std::strrchr(g_modulepath, '/');
  return slash ? slash + 1 : g_modulepath;
}

void ctl_print(const char *text) { std::fputs(text, stdout); }

void ctl_printerrs(const char *text) {
  ctl_print(text);
  if (std::strstr(text, "FEHLER") != nullptr) ctl_tellerr(nullptr, 0, text);
}

void ctl_printf(const char *fmt, const char *arg) {
  // Formats into a string first: the result may be longer than any slot.
  int n = std::snprintf(nullptr, 0, fmt, arg);
  if (n < 0) return;
  std::vector<char> buf(static_cast<size_t>(n) + 1);
  std::snprintf(buf.data(), buf.size(), fmt, arg);
  std::fputs(buf.data(), stdout);
}

void ctl_banner(const char *rule0, const char *title, const char *rule2, const char *notice,
                CtlPrintFunc print) {
  if (print == nullptr) print = ctl_print;
  print(rule0);
  // utl_versiontext returns a shared buffer: print each line before formatting the next.
  print(utl_versiontext(title, 0));
  print(rule2);
  print(utl_versiontext(notice, 1));
}

void ctl_exit(int code) {
  std::fflush(stdout);
  utl_exit(code);
}

// --- names -----------------------------------------------------------------------------------

int ctl_namelen(const char *text) { return std::strlen(text) > CTL_NAMEARGLEN ? 1 : 0; }

int ctl_firstlong(char *const *names, int n) {
  for (int i = 0; i < n; ++i)
    if (ctl_namelen(names[i])) return i;
  return -1;
}

int ctl_cutname(char *buf, const char *name, const char *ext) {
  utl_copypath(buf, name);
  utl_cutext(buf, ext);
  return buf[0] == 0 ? -1 : 0;
}

void ctl_addext(char *buf, const char *ext) { utl_strncat(buf, ext, CTL_PATHLEN); }

int ctl_samefile(const char *a, const char *b) {
  // The expansion result is shared: copy the first before expanding the second.
  std::string ea = utl_expandpath(a);
  std::string eb = utl_expandpath(b);
  struct stat sa, sb;
  int ha = stat(ea.c_str(), &sa) == 0;
  int hb = stat(eb.c_str(), &sb) == 0;
  if (ha && hb) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  // A file that does not exist yet: compare the absolute paths with "." and ".." resolved and
  // the links of the existing directories followed.
  namespace fs = std::filesystem;
  std::error_code ec1, ec2;
  fs::path pa = fs::weakly_canonical(fs::absolute(ea, ec1), ec1);
  fs::path pb = fs::weakly_canonical(fs::absolute(eb, ec2), ec2);
  if (ec1 || ec2) return ea == eb;
  return pa == pb;
}

// --- the design file a converter writes ---------------------------------------------------------

int ctl_openread(const char *name, int *h) {
  *h = -1;
  std::string path = utl_expandpath(name);
  struct stat st;
  if (stat(path.c_str(), &st) != 0 && errno == ENOENT) {
    // Made by the writing step; a folder that cannot take it refuses the run before reading.
    size_t cut = path.rfind('/');
    std::string folder = cut == std::string::npos ? "." : cut == 0 ? "/" : path.substr(0, cut);
    if (access(folder.c_str(), W_OK) == 0) return 0;
    return ddb_seterror(errno == ENOENT ? DDB_ERR_CREATE : DDB_ERR_NOWRITE, nullptr, path.c_str());
  }
  int w = ddb_open(name, 1);
  if (w < 0 || ddb_close(w) != 0) return -1;
  *h = ddb_open(name, 0);
  return *h < 0 ? -1 : 0;
}

int ctl_writedesign(const char *name, const std::function<int(int)> &write) {
  int h = ddb_open(name, DDB_OPEN_NEW);
  if (h < 0) return -1;
  int r = write(h);
  if (r != 0) {
    ddb_giveup(h);
    return r;
  }
  return ddb_close(h) == 0 ? 0 : -1;
}
