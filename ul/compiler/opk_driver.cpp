// Compiler driver: start-up, banner and run log, command line and options, the work list of
// units, deletion, library and compile phases, and the run summary.
//
// Phases, always in this order: start-up (log, program directory, message set, banner, echo of the
// command line into the log), options, defaults, source expansion, database file lookup,
// deletion, library load, compile (per source: parse in two passes, optimise, access mask,
// listing, checks, store), summary. Every path ends in opk_summary or the usage text.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "opk_int.h"
#include "utl_dirscan.h"
#include "utl_log.h"
#include "utl_outfile.h"
#include "utl_path.h"
#include "utl_start.h"
#include "utl_text.h"

OpkState opk_g;

namespace {

[[noreturn]] void usage();

// Frees every unit still in the list (from the last to the first) and closes the log.
void finish() {
  while (!opk_g.units.empty()) opk_freeunit(opk_g.units, (int)opk_g.units.size() - 1);
  if (opk_g.log) fclose(opk_g.log);
  opk_g.log = nullptr;
  fflush(stdout);
}

// Ends the run: counts, closing line, log closed, exit 0 or 255.
[[noreturn]] void summary() {
  char buf[128];
  if (opk_g.errors == 0) {
    opk_print(opk_msg(OPK_M_MSGERRSUM0), "");
  } else if (opk_g.errors == 1) {
    opk_print(opk_msg(OPK_M_MSGERRSUM1), "");
  } else {
    snprintf(buf, sizeof buf, opk_msg(OPK_M_MSGERRSUMN), opk_g.errors);
    opk_print("%s", buf);
  }
  if (opk_g.warnings == 0) {
    opk_print(opk_msg(OPK_M_MSGWRNSUM0), "");
  } else if (opk_g.warnings == 1) {
    opk_print(opk_msg(OPK_M_MSGWRNSUM1), "");
  } else {
    snprintf(buf, sizeof buf, opk_msg(OPK_M_MSGWRNSUMN), opk_g.warnings);
    opk_print("%s", buf);
  }
  opk_print(opk_msg(opk_g.errors ? OPK_M_MSGOPKSTOP : OPK_M_MSGOPKDONE), "");
  finish();
  exit(opk_g.errors ? 255 : 0);
}

[[noreturn]] void usage() {
  for (int m = OPK_M_MSGUSAGE01; m <= OPK_M_MSGUSAGE11; m++) opk_print(opk_msg(OpkMsgId(m)), "");
  finish();
  exit(255);
}

bool isoption(const char *arg) { return arg && arg[0] == '-'; }

// A directory that exists and can be read (an empty one too).
bool dirreadable(const char *dir) {
  DIR *d = opendir(opk_expandname(dir));
  if (d) closedir(d);
  return d != nullptr;
}

void banner() {
  opk_print(opk_msg(OPK_M_MSGSTART0), "");
  opk_print("%s", utl_versiontext(opk_msg(OPK_M_MSGSTART1), 0));
  opk_print(opk_msg(OPK_M_MSGSTART2), "");
  opk_print("%s", utl_versiontext(opk_msg(OPK_M_MSGSTART3), 1));
}

// Appends the contents of file from to file to (both exist); 0 or -1.
int appendfile(const char *from, const char *to) {
  FILE *in = fopen(from, "rb");
  if (!in) return -1;
  FILE *out = fopen(to, "ab");
  if (!out) {
    fclose(in);
    return -1;
  }
  char buf[4096];
  size_t n;
  int rc = 0;
  while ((n = fread(buf, 1, sizeof buf, in)) > 0) {
    if (fwrite(buf, 1, n, out) != n) rc = -1;
  }
  if (fclose(out) != 0) rc = -1;
  fclose(in);
  return rc == 0 ? unlink(from) : -1;
}

// "-log name": the log opk.log is closed and takes the name; a log of that name that exists
// already is continued (the run's log so far is appended to it). The log is reopened for
// appending. A second "-log" fails, because opk.log no longer exists.
void movelog(const char *name) {
  if (strlen(name) > 236) {
    opk_error(opk_msg(OPK_M_ERRFNAMELEN), -1, name);
    summary();
  }
  std::string target = opk_expandname(name);
  int rc = opk_g.log ? fclose(opk_g.log) : -1;
  opk_g.log = nullptr;
  struct stat st;
  if (rc == 0) {
    if (access("opk.log", F_OK) != 0) {
      rc = -1;
    } else if (stat(target.c_str(), &st) == 0) {
      rc = S_ISREG(st.st_mode) ? appendfile("opk.log", target.c_str()) : -1;
    } else {
      rc = rename("opk.log", target.c_str());
    }
  }
  if (rc == 0) opk_g.log = fopen(target.c_str(), "a");
  if (!opk_g.log) {
    opk_error(opk_msg(OPK_M_ERRLOGOPEN), -1, name);
    summary();
  }
}

// opk_checkelemname: an element name of 1..40 characters without blanks, control characters
// and upper-case letters; any fault ends the run through the summary.
void checkelemname(const char *name) {
  if (strlen(name) > OPK_NAMELEN) {
    opk_error(opk_msg(OPK_M_ERRENAMELEN), -1, name);
    summary();
  }
  for (const unsigned char *p = (const unsigned char *)name; *p; p++) {
    if (*p <= ' ' || *p == 127 || (*p >= 'A' && *p <= 'Z')) {
      opk_error(opk_msg(OPK_M_ERRENAMECHR), -1, name);
      summary();
    }
  }
}

// opk_checksrcname: validates a source name and completes it with ".opk" when its file part has
// no extension. Returns 0, or -1 after an invalid-character error (counted).
int checksrcname(std::string *out, const char *name) {
  size_t len = strlen(name);
  if (len > 236 || len > 196) {
    opk_error(opk_msg(OPK_M_ERRFNAMELEN), -1, name);
    summary();
  }
  const char *file = utl_filepart(name);
  size_t flen = strlen(file);
  if (flen > OPK_NAMELEN) {
    opk_error(opk_msg(OPK_M_ERRFNAMELEN), -1, name);
    summary();
  }
  int dots = 0;
  bool bad = flen == 0 || file[0] == '.';
  for (const unsigned char *p = (const unsigned char *)file; *p; p++) {
    if (*p <= ' ' || *p == 127) bad = true;
    if (*p == '.') dots++;
  }
  if (bad || dots > 1) {
    opk_error(opk_msg(OPK_M_ERRFNAMECHR), -1, name);
    return -1;
  }
  *out = name;
  if (dots == 0) *out += ".opk";
  return 0;
}

// Collects the further arguments of an option up to the next option or the end.
std::vector<const char *> names(int argc, char **argv, int *i) {
  std::vector<const char *> v;
  while (*i + 1 < argc && !isoption(argv[*i + 1])) v.push_back(argv[++*i]);
  return v;
}

OpkUnit *globalunit() {
  int k = opk_gcprog(OPK_U_GLOBAL, "");
  return k < 0 ? nullptr : opk_g.units[k];
}

void addnames(const std::vector<const char *> &v, int kind, int *counter) {
  for (const char *n : v) {
    checkelemname(n);
    opk_gcprog(kind, n);
    (*counter)++;
  }
}

// One-letter option clusters: "-" followed by letters, each with an optional digit.
void cluster(const char *arg) {
  struct Letter {
    char c;
    int *value;
    int plain;  // value without digit (-2: unchanged)
    int max;
  };
  const Letter letters[] = {
      {'O', &opk_g.optlevel, 1, 1}, {'o', &opk_g.optlevel, 1, 1}, {'e', &opk_g.errmode, 1, 1},
      {'w', &opk_g.wrnlevel, 3, 4}, {'l', &opk_g.lstlevel, 5, 5}, {'t', &opk_g.incwarn, -2, 1},
  };
  if (arg[1] == 0) usage();
  for (const char *p = arg + 1; *p; p++) {
    const Letter *l = nullptr;
    for (const Letter &x : letters) {
      if (x.c == *p) l = &x;
    }
    if (!l) usage();
    if (l->c != 't' && *l->value != -1) usage();
    int v = l->plain;
    if (p[1] >= '0' && p[1] - '0' <= l->max) v = *++p - '0';
    if (v != -2) *l->value = v;
  }
}

// "-Include" dir...: each directory that can be scanned becomes an include directory (code
// area of kind 9) of the global-definitions unit.
void includes(int argc, char **argv, int *i) {
  std::vector<const char *> v = names(argc, argv, i);
  if (v.empty()) usage();
  OpkUnit *g = globalunit();
  if (!g) summary();
  for (const char *d : v) {
    if (!dirreadable(d)) {
      opk_warning(0, opk_msg(OPK_M_WRNDIRNFOUND), 1, -1, d, "");
      continue;
    }
    OpkArea a;
    a.kind = OPK_U_GLOBAL;
    a.name = d;
    g->areas.push_back(a);
  }
}

// "-Define" name...: macros without value in the global-definitions unit.
void defines(int argc, char **argv, int *i) {
  std::vector<const char *> v = names(argc, argv, i);
  if (v.empty()) usage();
  OpkUnit *g = globalunit();
  if (!g) summary();
  OpkUnit *save = opk_g.unit;
  opk_g.unit = g;
  for (const char *n : v) opk_defmacro(n, 1);
  opk_g.unit = save;
}

void dbname(int argc, char **argv, int *i, std::string *out, int *given) {
  if (*given || *i + 1 >= argc || isoption(argv[*i + 1])) usage();
  const char *n = argv[++*i];
  if (strlen(n) > OPK_DBNAMELEN) {
    opk_error(opk_msg(OPK_M_ERRFNAMELEN), -1, n);
    summary();
  }
  *out = n;
  *given = 1;
}

void source(const char *arg) {
  std::string name;
  if (checksrcname(&name, arg) < 0) return;
  opk_gcprog(OPK_U_SRCARG, name);
  opk_g.nsrc++;
}

void compileoption(int argc, char **argv, int *i, int kind) {
  int *given = kind == OPK_U_PROGNAME ? &opk_g.cpgiven : &opk_g.clgiven;
  int *count = kind == OPK_U_PROGNAME ? &opk_g.ncp : &opk_g.ncl;
  int other = kind == OPK_U_PROGNAME ? opk_g.clgiven : opk_g.cpgiven;
  std::vector<const char *> v = names(argc, argv, i);
  if (other || (*given && (*count == 0 || v.empty()))) usage();
  *given = 1;
  addnames(v, kind, count);
}

void options(int argc, char **argv) {
  for (int i = 1; i < argc; i++) {
    const char *a = argv[i];
    if (!isoption(a)) {
      source(a);
    } else if (opk_getopt(a, "-log")) {
      if (i + 1 >= argc || isoption(argv[i + 1])) usage();
      movelog(argv[++i]);
    } else if (opk_getopt(a, "-Source") || opk_getopt(a, "-S")) {
      if (i + 1 >= argc || isoption(argv[i + 1])) usage();
      source(argv[++i]);
    } else if (opk_getopt(a, "-Include") || opk_getopt(a, "-I")) {
      includes(argc, argv, &i);
    } else if (opk_getopt(a, "-Define") || opk_getopt(a, "-D")) {
      defines(argc, argv, &i);
    } else if (opk_getopt(a, "-ld")) {
      if (i + 1 >= argc) usage();
      const char *d = argv[++i];
      if (strlen(d) > OPK_PATHLEN) {
        opk_error(opk_msg(OPK_M_ERRFNAMELEN), -1, d);
        summary();
      }
      opk_g.lstdir = d;
      opk_g.ldgiven = 1;
    } else if (opk_getopt(a, "-lib") || opk_getopt(a, "-dll") || opk_getopt(a, "-dp") ||
               opk_getopt(a, "-dl")) {
      bool lib = opk_getopt(a, "-lib"), dll = opk_getopt(a, "-dll"), dp = opk_getopt(a, "-dp");
      std::vector<const char *> v = names(argc, argv, &i);
      if (v.empty()) usage();
      if (lib)
        addnames(v, OPK_U_LIB, &opk_g.nlib);
      else if (dll)
        addnames(v, OPK_U_DLL, &opk_g.ndll);
      else if (dp)
        addnames(v, OPK_U_DELPROG, &opk_g.ndp);
      else
        addnames(v, OPK_U_DELLIB, &opk_g.ndl);
    } else if (opk_getopt(a, "-cp")) {
      compileoption(argc, argv, &i, OPK_U_PROGNAME);
    } else if (opk_getopt(a, "-cl")) {
      compileoption(argc, argv, &i, OPK_U_LIBNAME);
    } else if (opk_getopt(a, "-wcon") || opk_getopt(a, "-wcoff")) {
      if (opk_g.wildcards != -1) usage();
      opk_g.wildcards = opk_getopt(a, "-wcon") ? 1 : 0;
    } else if (opk_getopt(a, "-ulp")) {
      dbname(argc, argv, &i, &opk_g.progdb, &opk_g.ulpgiven);
    } else if (opk_getopt(a, "-ull")) {
      dbname(argc, argv, &i, &opk_g.libdb, &opk_g.ullgiven);
    } else {
      cluster(a);
    }
  }
}

// opk_addsource: a source name becomes a unit of kind 3 (libraries) or 2; with wildcard expansion
// a pattern adds every matching file of its directory (names beginning with "." and directories
// skipped). Returns 0, or -1 when the directory cannot be scanned (error counted).
int addsource(const std::string &name, int library, int wild) {
  int kind = library ? OPK_U_LIBSRC : OPK_U_PROGSRC;
  if (!wild || !opk_haswild(name.c_str())) return opk_gcprog(kind, name) < 0 ? -1 : 0;
  std::string dirpart(name, 0, utl_filepart(name.c_str()) - name.c_str());
  std::string pattern = utl_filepart(name.c_str());
  const char *dir = dirpart.empty() ? "." : dirpart.c_str();
  std::vector<std::string> found;
  const char *entry = nullptr;
  if (utl_dirfirst(dir, "", &entry) < 0) {
    // An existing directory without entries matches nothing; only a directory that cannot be
    // read is an error.
    if (!dirreadable(dir)) {
      opk_error(opk_msg(OPK_M_ERRSRCNOTFND), -1, name.c_str());
      return -1;
    }
    entry = nullptr;
  }
  for (; entry; utl_dirnext(&entry)) {
    int isdir = 0;
    utl_dirisdir(&isdir, nullptr);
    if (entry[0] == '.' || isdir) continue;
    if (opk_wildmatch(entry, pattern.c_str(), 1)) found.push_back(dirpart + entry);
  }
  utl_dirclose();
  for (const std::string &p : found) {
    if (opk_gcprog(kind, p) < 0) return -1;
  }
  return 0;
}

void expandsources() {
  for (size_t k = 0; k < opk_g.units.size();) {
    if (opk_g.units[k]->kind != OPK_U_SRCARG) {
      k++;
      continue;
    }
    std::string name = opk_g.units[k]->name;
    opk_freeunit(opk_g.units, (int)k);
    if (addsource(name, opk_g.clgiven, opk_g.wildcards) < 0) summary();
    k = 0;
  }
}

void finddatabases() {
  if (!opk_g.ulpgiven) {
    if (opk_g.progdir.size() > 229) {
      opk_error(opk_msg(OPK_M_ERRFNAMELEN), -1, opk_g.progdir.c_str());
      summary();
    }
    // In the program directory, or in the per-user folder when that cannot be written.
    static const UtlDataFile kProgDb{"opkprog.vdb", "VUX_OPKLIB", 0};
    char path[OPK_DBNAMELEN + 1];
    utl_findoutfile(path, OPK_DBNAMELEN, kProgDb);
    opk_g.progdb = path;
  }
  if (!opk_g.ullgiven) opk_g.libdb = opk_g.progdb;
}

int countkind(int kind) {
  int n = 0;
  for (OpkUnit *u : opk_g.units) n += u->kind == kind;
  return n;
}

void deletion(int kind, OpkMsgId title, const std::string &db, int elemclass) {
  opk_print(opk_msg(title), db.c_str());
  for (size_t k = 0; k < opk_g.units.size();) {
    if (opk_g.units[k]->kind != kind) {
      k++;
      continue;
    }
    if (opk_progdelete(db, elemclass, opk_g.units[k]->name, opk_g.wildcards) < 0) summary();
    opk_freeunit(opk_g.units, (int)k);
  }
}

void libraryphase() {
  opk_print(opk_msg(OPK_M_MSGLIBLOAD), "");
  bool progress = true;
  while (progress) {
    progress = false;
    for (size_t k = 0; k < opk_g.units.size(); k++) {
      OpkUnit *u = opk_g.units[k];
      if ((u->kind != OPK_U_DLL && u->kind != OPK_U_LIB) || u->loaded) continue;
      if (opk_libload(opk_g.libdb, u) == 0) {
        progress = true;
      } else if (opk_g.fatal) {
        summary();
      }
    }
    if (opk_g.errors) summary();
  }
}

// Listing file name: the source name, or the listing directory combined with the source's base
// name; the extension becomes ".lst". Empty after the internal error (source name too long).
std::string listingname(const std::string &src) {
  if (src.size() > 400) {
    opk_error(opk_msg(OPK_M_ERRINTERN), -1, "opk_proglist");
    return "";
  }
  std::string name = src;
  if (opk_g.ldgiven) {
    const std::string &d = opk_g.lstdir;
    const char *file = utl_filepart(src.c_str());
    std::string dirpart(src, 0, file - src.c_str());
    bool absolute =
        !d.empty() && (d[0] == '$' || d[0] == '/' || d[0] == '\\' || (d.size() > 1 && d[1] == ':'));
    name = (absolute ? d : dirpart + d) + "/" + file;
  }
  char buf[OPK_DBNAMELEN + 1];
  utl_strncpy(buf, name.c_str(), OPK_DBNAMELEN);
  utl_cutanyext(buf);
  name = buf;
  name += ".lst";
  if (name.size() > OPK_DBNAMELEN) name.resize(OPK_DBNAMELEN);
  return name;
}

// Stores a compiled unit under its element names; 0 or -1. A database the lookup chose (no
// -ulp, -ull) is named on standard error: the program directory's or the per-user folder's.
int store(OpkUnit *u) {
  bool lib = u->kind == OPK_U_LIBSRC;
  int namekind = lib ? OPK_U_LIBNAME : OPK_U_PROGNAME;
  const std::string &db = lib ? opk_g.libdb : opk_g.progdb;
  int rc = 0;
  if (countkind(namekind) > 0) {
    for (size_t k = 0; rc == 0 && k < opk_g.units.size();) {
      if (opk_g.units[k]->kind != namekind) {
        k++;
        continue;
      }
      rc = opk_progstore(db, opk_g.units[k]->name, u);
      if (rc == 0) opk_freeunit(opk_g.units, (int)k);
    }
  } else {
    rc = opk_progstore(db, opk_defaultelem(u->name), u);
  }
  if (rc == 0 && !(lib ? opk_g.ullgiven || opk_g.ulpgiven : opk_g.ulpgiven))
    std::fprintf(stderr, "opk: %s\n", utl_expandpath(db.c_str()));
  return rc;
}

// Compiles one source unit; returns 1 when the run must end.
int compileunit(OpkUnit *u) {
  opk_print(opk_msg(OPK_M_MSGSRCCOMP), u->name.c_str());
  opk_g.srcerror = 0;
  if (opk_progread(u) < 0) {
    return opk_g.fatal || (opk_g.errmode == 0 && opk_g.errors > 0);
  }
  if (opk_g.optlevel > 0) opk_optimize(u);
  opk_accessmask(u);
  if (opk_g.lstlevel > 0) {
    std::string lst = listingname(u->name);
    if (lst.empty()) return 1;
    if (opk_proglist(lst, opk_g.lstlevel, u) < 0) {
      opk_fatal(opk_msg(OPK_M_ERRLSTWRITE), -1, lst.c_str());
      return 1;
    }
  }
  if (opk_checkprog(u) < 0) return opk_g.fatal || (opk_g.errmode == 0 && opk_g.errors > 0);
  if (store(u) < 0) return 1;
  opk_print(opk_msg(OPK_M_MSGSRCDONE), u->name.c_str());
  for (size_t k = 0; k < opk_g.units.size(); k++) {
    if (opk_g.units[k] == u) opk_freeunit(opk_g.units, (int)k);
  }
  return 0;
}

}  // namespace

const char *opk_expandname(const char *name) { return utl_expandpath(name); }

int opk_getopt(const char *arg, const char *opt) {
  if (!arg || arg[0] != '-') return 0;
  if (!opt[0]) return 1;
  return strcmp(arg + 1, opt + 1) == 0;
}

int opk_haswild(const char *text) { return strpbrk(text, "*?") != nullptr; }

int opk_wildmatch(const char *name, const char *pattern, int ignorecase) {
  return ignorecase ? utl_wildmatchi(name, pattern) : utl_wildmatch(name, pattern);
}

void *opk_alloc(size_t size) {
  void *p = malloc(size ? size : 1);
  if (!p) opk_fatal(opk_msg(OPK_M_ERROUTOFMEM), -1, "");
  return p;
}

int opk_tablefull(size_t count) {
  if (count + 1 < OPK_TABLEMAX) return 0;
  opk_fatal(opk_msg(OPK_M_ERRLISTOVFL), -1, "");
  return -1;
}

std::string opk_defaultelem(const std::string &src) {
  char elem[OPK_PATHLEN + 1];
  utl_strncpy(elem, utl_filepart(src.c_str()), OPK_PATHLEN);
  utl_cutanyext(elem);
  utl_strlower(elem);
  return elem;
}

int opk_gcprog(int kind, const std::string &name) {
  if (kind < 0 || kind > 9) {
    opk_error(opk_msg(OPK_M_ERRINTERN), -1, "opk_gcprog");
    return -1;
  }
  auto less = [](const OpkUnit *u, const std::pair<int, const std::string *> &key) {
    return u->kind != key.first ? u->kind < key.first : u->name < *key.second;
  };
  auto it =
      std::lower_bound(opk_g.units.begin(), opk_g.units.end(), std::make_pair(kind, &name), less);
  if (it != opk_g.units.end() && (*it)->kind == kind && (*it)->name == name) {
    return (int)(it - opk_g.units.begin());
  }
  if (opk_tablefull(opk_g.units.size()) < 0) return -1;
  // Owned here until the table holds it: a failed allocation of the name or of the table's
  // room frees the record.
  auto u = std::make_unique<OpkUnit>();
  u->kind = kind;
  u->name = name;
  auto at = opk_g.units.insert(it, u.get());
  u.release();
  return (int)(at - opk_g.units.begin());
}

void opk_freeunit(std::vector<OpkUnit *> &list, int index) {
  if (opk_g.unit == list[index]) opk_g.unit = nullptr;
  delete list[index];
  list.erase(list.begin() + index);
}

void opk_resetstate() {
  for (OpkUnit *u : opk_g.units) delete u;
  if (opk_g.log) fclose(opk_g.log);
  opk_g = OpkState();
  opk_srcreset();
  opk_in = OpkInput();
}

namespace {

int run(int argc, char **argv) {
  opk_g.log = utl_logopen("opk.log");
  if (!opk_g.log) {
    opk_error(opk_msg(OPK_M_ERRLOGOPEN), -1, "opk.log");
    summary();
  }
  char dir[OPK_PATHLEN + 1];
  utl_strncpy(dir, utl_modulepath(), OPK_PATHLEN);
  utl_dirpart(dir);
  opk_g.progdir = dir;
  if (opk_loadmsgs() < 0) {
    opk_error(opk_msg(OPK_M_ERRINTERN), -1, "la_loadlang");
    return -1;
  }
  banner();
  opk_logprintf("%s", argc > 0 ? argv[0] : "opk");
  for (int i = 1; i < argc; i++) opk_logprintf(isoption(argv[i]) ? "\n    %s" : " %s", argv[i]);
  opk_logprintf("\n", "");
  if (argc < 2 || utl_helpasked(argc, argv)) usage();
  options(argc, argv);
  if (opk_g.errors == 0) {
    if (opk_g.optlevel == -1) opk_g.optlevel = 0;
    if (opk_g.errmode == -1) opk_g.errmode = 1;
    if (opk_g.wrnlevel == -1) opk_g.wrnlevel = 0;
    if (opk_g.lstlevel == -1) opk_g.lstlevel = 0;
    if (opk_g.wildcards == -1) opk_g.wildcards = 1;
    expandsources();
    finddatabases();
    if (opk_g.units.empty()) usage();
    if (countkind(OPK_U_PROGSRC) + countkind(OPK_U_LIBSRC) > 1 &&
        (opk_g.ncp > 0 || opk_g.ncl > 0)) {
      opk_error(opk_msg(OPK_M_ERRTOOMANYSRC), -1, "");
    }
  }
  if (opk_g.errors) summary();
  if (opk_g.ndp > 0) deletion(OPK_U_DELPROG, OPK_M_MSGDELPRG, opk_g.progdb, 1200);
  if (opk_g.ndl > 0) deletion(OPK_U_DELLIB, OPK_M_MSGDELLIB, opk_g.libdb, 1201);
  if (opk_g.nlib > 0 || opk_g.ndll > 0) libraryphase();
  std::vector<OpkUnit *> sources;
  for (OpkUnit *u : opk_g.units) {
    if (u->kind == OPK_U_PROGSRC || u->kind == OPK_U_LIBSRC) sources.push_back(u);
  }
  for (OpkUnit *u : sources) {
    int rc = compileunit(u);
    if (rc < 0) {
      finish();
      return -1;
    }
    if (rc > 0) summary();
  }
  summary();
}

}  // namespace

int opk_main(int argc, char **argv) {
  // The compiler's tables grow on the heap; an allocation that fails anywhere in the run is the
  // fatal error "Zu wenig Speicherplatz", and the run ends with its summary (exit 255).
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc &) {
    opk_fatal(opk_msg(OPK_M_ERROUTOFMEM), -1, "");
    summary();
  }
}

int opk_compileone(const char *src, const char *db, const char *name, int opt) {
  assert(src && db && name && opt >= 0);
  int rc = -1;
  try {
    opk_resetstate();
    opk_g.quiet = 1;
    opk_g.optlevel = opt;
    opk_g.errmode = 1;
    opk_g.wrnlevel = 0;
    opk_g.lstlevel = 0;
    opk_g.progdb = db;
    int k = opk_gcprog(OPK_U_PROGSRC, src);
    if (k >= 0) {
      OpkUnit *u = opk_g.units[k];
      if (opk_progread(u) == 0 && opk_g.errors == 0) {
        if (opt > 0) opk_optimize(u);
        opk_accessmask(u);
        if (opk_checkprog(u) < 0 || opk_g.errors)
          rc = 1;
        else
          rc = opk_progstore(db, name, u) < 0 ? -1 : 0;
      }
    }
  } catch (const std::bad_alloc &) {
    rc = -1;
  }
  opk_resetstate();
  return rc;
}
