// Path expansion and data-file lookup.
#include "utl_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "utl_outfile.h"
#include "utl_text.h"

// Turns the path texts and data-file names of the programs into real Linux paths. utl_expandpath
// walks a text once, and an Expander replaces its "%" and "$" references from the environment and
// the project names stored by utl_setproject. utl_findconfig answers from a cache or has
// resolve_config try variables, then folders, and utl_findoutfile may afterwards move that answer
// to the per-user folder. The functions share the state g and several return pointers into it, so
// a result lasts only until the next call that refills the same member. utl_setprogdir belongs
// before the first lookup, since cached answers are not recomputed.
int utl_prefaltconf = 0;

namespace {

struct PathState {
  std::string progdir;             // ends with "/"; empty until set or first asked for
  // Borrowed, not copied: the caller's text must stay alive while expansions can run, and a change
  // to it shows in the next expansion.
  const char *projfile = nullptr;  // the caller's current design file name
  const char *projelem = nullptr;  // the caller's current element name
  char altconf[UTL_PATHLEN + 1] = "";
  int userdir_pending = 1;  // cleared by the first utl_mkuserdir
  std::string expand;       // expansion result
  char extcmd[1025] = "";   // answer of utl_extappl
  // Searched from the front; entries are added by utl_findconfig, have their path rewritten by
  // utl_findoutfile and go away only in utl_pathreset.
  std::vector<UtlConfigEntry> cache;
  char userfolder[UTL_PATHLEN + 1] = "";
  char commonfolder[UTL_PATHLEN + 1] = "";
};
PathState g;

// The value of a variable named in a text; null when it is not set. A name that holds "=" is no
// variable name (getenv would match the start of another variable's value).
const char *env_get(const std::string &name) {
  if (name.empty() || name.find('=') != std::string::npos) return nullptr;
  return std::getenv(name.c_str());
}

// The value of a variable when it is set and not empty, else null.
const char *env_value(const char *name) {
  const char *v = name ? env_get(name) : nullptr;
  // An empty value counts as unset here. The expansion uses env_get instead, so there %NAME% of an
  // empty variable is replaced by nothing.
  return (v && *v) ? v : nullptr;
}

void to_slash(std::string &s) {
  for (char &c : s)
    if (c == '\\') c = '/';
}

bool is_sep(char c) { return c == '/' || c == '\\' || c == ':' || c == ']'; }

// The result -1 is useful as it is: last_sep + 1 is then 0, and $projectbase starts at the first
// character of a name without a folder.
int last_sep(const std::string &s) {
  for (int i = (int)s.size() - 1; i >= 0; --i)
    if (is_sep(s[i])) return i;
  return -1;
}

// Cut at the last "." (of the whole text).
std::string cut_last_dot(std::string s) {
  size_t dot = s.rfind('.');
  if (dot != std::string::npos) s.erase(dot);
  return s;
}

bool is_dir(const std::string &path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A file that can be opened for reading (directories, FIFOs and devices do not count).
bool is_readable_file(const std::string &path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);  // a FIFO must not block
  if (fd < 0) return false;
  struct stat st {};
  // The check runs on the open descriptor, so it describes the very file that was opened, even if
  // the name is replaced meanwhile.
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  close(fd);
  return ok;
}

// "<base>/VUX" into buf when base is an absolute directory and the result fits; else "".
const char *vux_folder(char *buf, const std::string &base) {
  std::string f = base.empty() || base[0] != '/' ? std::string() : base + "/VUX";
  // A folder name that is too long becomes empty rather than cut, because a cut name could be that
  // of a different folder.
  if (f.size() > UTL_PATHLEN) f.clear();
  return utl_copypath(buf, f.c_str());
}

void copy_out(char *out, const std::string &s, int size) { utl_strncpy(out, s.c_str(), size); }

// One expansion in progress. The reference readers take the index i of the "%" or "$" that opens
// a reference, append to out and return the index of the last character consumed (i itself when
// only that character was read); -2 when the whole expansion fails.
struct Expander {
  const char *text;
  std::string out;
  // Set by a blank outside quotes or by $extappl; utl_expandpath then leaves every "\" of the
  // result as it is.
  bool cmdline = false;

  long dollar(long i);
  long project(long i, const char *word, bool *hit);
  long extappl(long i, bool *hit);
  long variable(long i);
  long percent(long i);
};

// Compares only the length of word, so text may follow directly: with the project file
// "/d/board.vpr", "$projectfile.bak" gives "/d/board.bak". The index returned is that of the
// word's last letter, and the caller's loop steps past it.
long Expander::project(long i, const char *word, bool *hit) {
  size_t n = std::strlen(word);
  *hit = std::strncmp(text + i + 1, word, n) == 0;
  if (!*hit) return i;
  std::string file = g.projfile ? g.projfile : "";
  if (!std::strcmp(word, "projectfile")) {
    out += cut_last_dot(file);
  } else if (!std::strcmp(word, "projectbase")) {
    out += cut_last_dot(file.substr(last_sep(file) + 1));
  } else if (!std::strcmp(word, "projectdir")) {
    int sep = last_sep(file);
    // A file directly under "/" adds nothing, so "$projectdir/x" becomes "/x" and not "//x".
    if (sep > 0) out += file.substr(0, sep);
  } else {
    out += g.projelem ? g.projelem : "";
  }
  return i + (long)n;
}

long Expander::extappl(long i, bool *hit) {
  *hit = false;
  if (std::strncmp(text + i + 1, "extappl:", 8) != 0) return i;
  const char *ext = text + i + 9;
  const char *colon = std::strchr(ext, ':');
  // Without a second ":" this is no hit, and dollar goes on to treat "extappl" as an ordinary
  // variable name.
  if (!colon || colon - ext > UTL_PATHLEN) return i;
  const char *cmd = utl_extappl(std::string(ext, colon).c_str());
  if (!cmd || !*cmd) return i;
  if (cmd[0] == '%') {
    const char *close = std::strchr(cmd + 1, '%');
    const char *v = close ? env_get(std::string(cmd + 1, close)) : nullptr;
    if (!v) return -2;
    out += v;
    out += close + 1;
  } else {
    out += cmd;
  }
  cmdline = true;
  *hit = true;
  return (long)(colon - text);
}

// Tries the longest name first and shortens it by one character at a time. For "$HOMEdir/x" with
// only HOME set, it tests HOMEdir, HOMEDIR, HOMEdi and so on down to HOME, then returns i + 4, and
// "dir/x" is copied as plain text. At equal length the spelling as written wins over upper case.
long Expander::variable(long i) {
  const char *name = text + i + 1;
  size_t len = std::strcspn(name, "/\\:[].$");
  if (len >= 199) return -2;
  for (size_t n = len; n > 0; --n) {
    std::string cand(name, n);
    const char *v = env_get(cand);
    if (!v) v = env_get(utl_strupper(cand.data()));
    if (v) {
      out += v;
      return i + (long)n;
    }
  }
  // Only the "$" is consumed, so the main loop copies the unknown name after it and "$nosuch/x"
  // comes out unchanged.
  out += '$';  // no counterpart of the default user's registry environment on Linux
  return i;
}

// The order matters: the project words and $extappl are tried before the environment, so a
// variable named projectdir cannot replace the built-in word.
long Expander::dollar(long i) {
  static const char *const words[] = {"projectfile", "projectbase", "projectdir", "projectplan"};
  bool hit = false;
  for (const char *w : words) {
    long end = project(i, w, &hit);
    if (hit) return end;
  }
  long end = extappl(i, &hit);
  if (end == -2 || hit) return end;
  return variable(i);
}

// When the name between two "%" is not set, only the first "%" is consumed, and the second may
// open a reference of its own: in "50%a%HOME%" with a unset, "50%a" stays and %HOME% is still
// expanded. Values are appended without being scanned again.
long Expander::percent(long i) {
  const char *close = std::strchr(text + i + 1, '%');
  if (close && close - (text + i + 1) <= UTL_PATHLEN) {
    const char *v = env_get(std::string(text + i + 1, close));
    if (v) {
      out += v;
      return (long)(close - text);
    }
  }
  out += '%';
  return i;
}

}  // namespace

void utl_setprogdir(const char *dir) {
  if (!dir || !*dir) {
    g.progdir.clear();
    return;
  }
  std::string d(dir, strnlen(dir, UTL_PATHLEN));
  to_slash(d);
  while (!d.empty() && d.back() == '/') d.pop_back();
  // Leaves one byte for the "/" added next, so the directory with its separator stays within
  // UTL_PATHLEN. The root "/" was stripped to nothing above and becomes "/" again here.
  if (d.size() >= UTL_PATHLEN) d.resize(UTL_PATHLEN - 1);
  g.progdir = d + "/";
}

const char *utl_progdir() {
  if (g.progdir.empty()) {
    char exe[UTL_PATHLEN + 1];
    utl_copypath(exe, utl_modulepath());
    utl_dirpart(exe);
    // Kept for later calls, so the executable's path is asked for once, until utl_setprogdir
    // clears it.
    g.progdir = *exe ? exe : "./";
  }
  return g.progdir.c_str();
}

const char *utl_expandpath(const char *path) {
  if (!path || !*path) return path;
  try {
    Expander e{path, {}};
    bool squote = false, dquote = false;
    for (long i = 0; path[i]; ++i) {
      char c = path[i];
      if (c == '\'') {
        // Quotes are copied to the result too; they are tracked only to tell whether a blank is
        // quoted. Blanks that come from a variable's value are not seen here and do not make the
        // text a command line.
        squote = !squote;
      } else if (c == '"') {
        dquote = !dquote;
      } else if (c == ' ' && !squote && !dquote) {
        e.cmdline = true;
      } else if (c == '%') {
        // The reader has already appended its output and returns the last index it consumed, so
        // the copy at the end of the loop must be skipped.
        i = e.percent(i);
        continue;
      } else if (c == '$') {
        i = e.dollar(i);
        if (i == -2) return path;
        continue;
      } else if (c == '~' && i == 0 && std::getenv("HOME")) {
        e.out += std::getenv("HOME");
        continue;
      }
      e.out += c;
    }
    if (!e.cmdline) to_slash(e.out);
    // The shared result is replaced only after path has been read to its end, so path may itself
    // be the previous expansion result. A failure before this point leaves that result untouched.
    g.expand = std::move(e.out);
  } catch (const std::bad_alloc &) {
    return path;
  }
  return g.expand.c_str();
}

void utl_setproject(const char *file, const char *element) {
  g.projfile = file;
  g.projelem = element;
  const char *alt = std::getenv("VUX_ALTCONF");
  // Overwrites a directory given earlier to utl_setaltconfdir, so that call has to come after this
  // one.
  utl_copypath(g.altconf, alt ? alt : "");
  utl_prefaltconf = 1;
}

const char *utl_extappl(const char *ext) {
  if (!ext || !*ext) return nullptr;
  return utl_copytext(g.extcmd, "xdg-open ");
}

const char *utl_userfolder() {
  const char *xdg = env_value("XDG_DATA_HOME");
  const char *home = env_value("HOME");
  // A relative XDG_DATA_HOME is ignored in favour of HOME; a relative HOME gives an empty folder
  // through vux_folder.
  std::string base = xdg && xdg[0] == '/' ? xdg : home ? std::string(home) + "/.local/share" : "";
  return vux_folder(g.userfolder, base);
}

const char *utl_commonfolder() {
  const char *dirs = env_value("XDG_DATA_DIRS");
  std::string first = dirs ? std::string(dirs, std::strcspn(dirs, ":")) : "";
  if (first.empty() || first[0] != '/') first = "/usr/local/share";
  while (first.size() > 1 && first.back() == '/') first.pop_back();
  return vux_folder(g.commonfolder, first);
}

void utl_mkuserdir() {
  if (!g.userdir_pending) return;
  // Cleared before the work starts, so a failed creation is not tried again in this process.
  g.userdir_pending = 0;
  std::string dir = utl_userfolder();
  // Creates one level per round, from the top: "/home/u/.local/share/VUX" gives "/home", "/home/u"
  // and so on. The search starts at 1 to pass the root "/". Levels that exist are accepted through
  // EEXIST; another error ends the attempt.
  for (size_t pos = 1; !dir.empty(); ++pos) {
    pos = dir.find('/', pos);
    std::string part = dir.substr(0, pos);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return;
    if (pos == std::string::npos) return;
  }
}

// The path of a data file that is not cached yet (steps 3 to 6 of the lookup).
static std::string resolve_config(const char *progdir, const char *file, const char *env,
                                  int kind) {
  // A set variable is the full path of the file and is taken without checking that the file
  // exists.
  if (const char *v = env_value(env)) {
    std::string p(v);
    to_slash(p);
    return p;
  }
  if (const char *v = env_value("VUX_PROGDIR")) {
    std::string p(v);
    to_slash(p);
    if (p.back() != '/') p += '/';
    return p + file;
  }
  auto cut = [](std::string s) { return s.size() > UTL_PATHLEN ? s.substr(0, UTL_PATHLEN) : s; };
  std::string user = utl_userfolder(), common = utl_commonfolder();
  std::string cand_user = user.empty() ? "" : cut(user + "/" + file);
  std::string cand_common = common.empty() ? "" : cut(common + "/" + file);
  std::string cand_prog = cut(std::string(progdir ? progdir : utl_progdir()) + file);
  for (const std::string *c : {&cand_user, &cand_common, &cand_prog})
    if (!c->empty() && is_readable_file(*c)) return *c;
  // No candidate is readable from here on, so the answer is the place where the file would belong,
  // chosen by kind and by which folders exist.
  if (kind == 1 && is_dir(common)) return cand_common;
  if (kind == 2 && is_dir(user)) return cand_user;
  if (kind == 2 && is_dir(common)) return cand_common;
  return cand_prog;
}

int utl_findconfig(char *out, const char *progdir, const char *file, const char *env, int size,
                   int kind) {
  // Must run before resolve_config, whose kind 2 answer depends on the per-user folder being
  // there.
  utl_mkuserdir();
  file = file ? file : "";
  env = env ? env : "";
  // The key is file and env alone: a later call with another progdir or kind still gets the first
  // answer.
  for (const UtlConfigEntry &e : g.cache)
    if (!std::strcmp(e.file, file) && !std::strcmp(e.env, env)) {
      utl_strncpy(out, e.path, size);
      return 0;
    }
  try {
    std::string path = resolve_config(progdir, file, env, kind);
    // Written before the cache entry is made, so out holds the path even when growing the cache
    // fails and -1 is returned.
    copy_out(out, path, size);
    UtlConfigEntry e{};
    utl_strncpy(e.file, file, UTL_CONFFILELEN);
    utl_strncpy(e.env, env, UTL_CONFENVLEN);
    utl_strncpy(e.path, path.c_str(), UTL_CONFFILELEN);
    g.cache.push_back(e);
  } catch (const std::bad_alloc &) {
    return -1;
  }
  return 0;
}

int utl_finddatafile(char *out, int size, const UtlDataFile &df) {
  return utl_findconfig(out, utl_progdir(), df.file, df.env, size, df.kind);
}

int utl_findoutfile(char *out, int size, const UtlDataFile &df) {
  int rc = utl_finddatafile(out, size, df);
  if (env_value(df.env) || env_value("VUX_PROGDIR")) return rc;
  std::string path = out, prog = utl_progdir();
  // Goes on only for a file directly in the program directory: with "/opt/vux/",
  // "/opt/vux/cam.dat" passes and "/opt/vux/sub/cam.dat" keeps its answer.
  if (path.compare(0, prog.size(), prog) != 0 || path.find('/', prog.size()) != std::string::npos)
    return rc;
  // A program directory that cannot be written (an installed suite's, shared by its users), or
  // a file there that cannot: the per-user folder takes the file.
  std::string dir = prog.size() > 1 ? prog.substr(0, prog.size() - 1) : prog;
  // Both are needed: the directory must accept a new file, and a file already there must be
  // writable. A missing file is no obstacle.
  if (access(dir.c_str(), W_OK) == 0 &&
      (access(path.c_str(), F_OK) != 0 || access(path.c_str(), W_OK) == 0))
    return rc;
  utl_mkuserdir();
  std::string user = utl_userfolder();
  if (user.empty() || !is_dir(user)) return rc;
  copy_out(out, user + "/" + df.file, size);
  // Without this update, later lookups of the same file would still be sent to the program
  // directory.
  for (UtlConfigEntry &e : g.cache)
    if (!std::strcmp(e.file, df.file) && !std::strcmp(e.env, df.env))
      utl_strncpy(e.path, out, UTL_CONFFILELEN);
  return rc;
}

// The kinds differ from those of utl_findconfig: here 0 is the common folder and 1 the per-user
// folder.
void utl_datadir(char *out, int kind) {
  std::string dir;
  if (const char *v = env_value("VUX_PROGDIR")) {
    dir = v;
    to_slash(dir);
  } else if (kind == 0 && is_dir(utl_commonfolder())) {
    // Filled by the utl_commonfolder call in the condition just above.
    dir = g.commonfolder;
  } else if (kind == 1 && (utl_mkuserdir(), is_dir(utl_userfolder()))) {
    dir = g.userfolder;
  } else {
    dir = utl_progdir();
  }
  if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  copy_out(out, dir, UTL_PATHLEN);
}

const char *utl_altconfdir() { return g.altconf; }

void utl_setaltconfdir(const char *dir) { utl_copypath(g.altconf, dir ? dir : ""); }

char *utl_envpath(char *out, const char *progdir, const char *file, const char *var, int size) {
  const char *v = env_value(var);
  // The variable replaces the whole path, not only the directory; file is then unused.
  std::string p = v ? std::string(v) : std::string(progdir ? progdir : utl_progdir()) + file;
  to_slash(p);
  copy_out(out, p, size);
  return out;
}

char *utl_altconfpath(char *out, const char *file, int size) {
  std::string p = g.altconf;
  // With no directory set, out becomes empty rather than the bare file name, which would point
  // into the current directory.
  if (!p.empty()) {
    if (p.back() != '/' && p.back() != '\\') p += '/';
    p += file;
    to_slash(p);
  }
  copy_out(out, p, size);
  return out;
}

void utl_pathreset() {
  // Pointers returned earlier into this state no longer hold their texts, and the next lookup may
  // create the per-user folder again.
  g = PathState();
  utl_prefaltconf = 0;
}
