// Conversion and directory functions: text to number, length and angle units, angle classes,
// file-name conversion, current directory, file status and directory scans. File names pass
// the path expansion first (except in chdir).
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "uli_int.h"
#include "utl_dirscan.h"
#include "utl_path.h"
#include "utl_text.h"

namespace {

// Handlers for text-to-number conversion, unit and angle arithmetic, and file and directory
// queries, which the defs table offers to programs by name. A failure the program can test goes
// into res, mostly as -1, while the handler still returns 0; a negative return instead reports
// that the call itself failed. The file queries share statname, and both directory functions
// collect their matches through scannames. Only f_scandirfnames keeps state between calls, in
// scan.
const char *sarg(UliProgram *p, int n) { return uli_cellstr(uli_param(p, n)); }

int f_atof(UliProgram *p, UliCell *res) { return uli_setdbl(res, std::atof(sarg(p, 1))), 0; }
// Parsing stops at the first character that does not fit, so "12mm" gives 12, and text without a
// leading number gives 0.
int f_atoi(UliProgram *p, UliCell *res) { return uli_setint(res, std::atoi(sarg(p, 1))), 0; }

int f_convstring(UliProgram *p, UliCell *res) {
  const char *n = sarg(p, 1);
  int mode = uli_cellint(uli_param(p, 2));
  size_t len = std::strlen(n);
  if (!len || len > 200 || mode < 0 || mode > 2) return uli_setstr(res, nullptr);
  const char *r = mode == 0 ? utl_stripext(n) : mode == 1 ? utl_filepart(n) : utl_basename(n);
  return uli_setstr(res, r);
}

// Unit sizes: lengths in internal units (1/960 inch), angles in radians.
double lensize(int u) {
  // The millimetre size is 960 / 25.4 = 37.795...; a code outside 1 to 4 counts as metres.
  switch (u) {
    case 1: return 960.0;
    case 2: return 37.795275590551185;
    case 3: return 0.96;
    case 4: return 0.03779527559055119;
    default: return 37795.27559055118;
  }
}
double angsize(int u) {
  // Degrees are pi/180 and gons pi/200; code 2 and unknown codes mean radians.
  switch (u) {
    case 1: return 0.017453292519943295;
    case 3: return 0.015707963267948967;
    default: return 1.0;
  }
}

// The size function is a template argument, so each instance is a plain handler that fits the
// table. Length 2 from unit 1 to unit 2 gives 2 * 960 / 37.795... = 50.8.
template <double (*SIZE)(int)>
int f_cvt(UliProgram *p, UliCell *res) {
  UliCell *v = uli_param(p, 1), *a = uli_param(p, 2), *b = uli_param(p, 3);
  if (!v || !a || !b) return uli_setdbl(res, 0.0), 0;
  double sa = SIZE(a->ival), sb = SIZE(b->ival);
  // Equal sizes skip the arithmetic, so the value comes back without rounding.
  uli_setdbl(res, sa == sb ? v->real : v->real * sa / sb);
  return 0;
}

// Gives the number of quarter turns, 0 to 3, or -1 if the angle is more than 0.0001 rad away from
// a multiple of pi/2.
int f_angclass(UliProgram *p, UliCell *res) {
  UliCell *x = uli_param(p, 1);
  uli_setint(res, -1);
  if (!x) return 0;
  double a = std::fabs(x->real), q = a * 0.6366197723675814 + 0.5;
  // Written as a negated test so that NaN is refused too, before the cast to int, which is
  // undefined for values out of range.
  if (!(q < 32767)) return 0;
  int n = static_cast<int>(q);
  if (std::fabs(a - n * 1.5707963267948966) > 0.0001) return 0;
  int c = n % 4;
  // Negative angles are counted back from a full turn: -pi/2 gives n = 1, c = 1 and so class 3.
  // Class 0 stays 0, as 4 - 0 would leave the range.
  uli_setint(res, x->real >= 0 || c == 0 ? c : 4 - c);
  return 0;
}

int f_chdir(UliProgram *p, UliCell *res) {
  const char *d = sarg(p, 1);
  uli_setint(res, *d && ::chdir(d) == 0 ? 0 : -1);
  return 0;
}

int f_getcwd(UliProgram *, UliCell *res) {
  char buf[4096];
  // A path over 200 bytes is treated like a failed call, the same limit f_convstring puts on its
  // input.
  if (!::getcwd(buf, sizeof buf) || std::strlen(buf) > 200) return uli_setstr(res, nullptr);
  return uli_setstr(res, buf);
}

bool statname(UliProgram *p, struct stat *st) {
  const char *n = sarg(p, 1);
  return *n && ::stat(utl_expandpath(n), st) == 0;
}

int f_filestat(UliProgram *p, UliCell *res) {
  struct stat st;
  uli_setint(res, -1);
  // The name and eleven outputs make twelve arguments; the loop below writes to parameters 2 to 12
  // without checking each one.
  if (uli_depth(p) < 12 || !statname(p, &st)) return 0;
  const long v[11] = {
      static_cast<long>(st.st_dev),   static_cast<long>(st.st_ino),  static_cast<long>(st.st_mode),
      static_cast<long>(st.st_nlink), static_cast<long>(st.st_uid),  static_cast<long>(st.st_gid),
      static_cast<long>(st.st_rdev),  static_cast<long>(st.st_size), static_cast<long>(st.st_atime),
      static_cast<long>(st.st_mtime), static_cast<long>(st.st_ctime)};
  for (int i = 0; i < 11; i++) uli_setint(uli_param(p, i + 2), static_cast<int>(v[i]));
  uli_setint(res, 0);
  return 0;
}

int f_filemode(UliProgram *p, UliCell *res) {
  struct stat st;
  // Looks at the owner's write bit alone, not at whether this process may write: 0 if set, 1 if
  // not.
  uli_setint(res, !statname(p, &st) ? -1 : (st.st_mode & S_IWUSR) ? 0 : 1);
  return 0;
}

int f_filesize(UliProgram *p, UliCell *res) {
  struct stat st;
  uli_setint(res, statname(p, &st) ? static_cast<int>(st.st_size) : -1);
  return 0;
}

int f_filetype(UliProgram *p, UliCell *res) {
  struct stat st;
  int t = -1;
  if (statname(p, &st))
    t = S_ISDIR(st.st_mode) ? 0 : S_ISREG(st.st_mode) ? 1 : S_ISCHR(st.st_mode) ? 2 : -1;
  uli_setint(res, t);
  return 0;
}

// Names of directory d ending in pattern p, in byte order; false when d cannot be read.
bool scannames(const char *d, const char *pat, std::vector<std::string> &out) {
  out.clear();
  const char *name = nullptr;
  // A negative answer may mean no match or an unreadable directory, so opening the directory
  // decides which one it was.
  if (utl_dirfirst(d, pat, &name) < 0) {
    DIR *dd = opendir(utl_expandpath(d));
    if (!dd) return false;
    closedir(dd);
    return true;  // readable, nothing matches
  }
  while (name) {
    out.emplace_back(name);
    if (utl_dirnext(&name) < 0) break;
  }
  utl_dirclose();
  return true;
}

int f_dirscan(UliProgram *p, UliCell *res) {
  const char *d = sarg(p, 1), *pat = sarg(p, 2);
  uli_setint(res, -1);
  if (!*d || !*pat) return 0;
  int f = uli_checkfuncref(p, uli_param(p, 3), ULI_INT, 1);
  // A bad function reference is caught before the directory is read.
  if (f == -2) return -1;
  std::vector<std::string> names;
  if (!scannames(d, pat, names)) return 0;
  int count = 0;
  // The names are already copied and the scan closed here, so the called function may start a
  // directory scan of its own.
  int rc = uli_callnames(p, f, names, &count);
  if (rc < 0) return -1;
  if (rc > 0) return 0;
  uli_setint(res, count);
  return 0;
}

struct ScanState {
  std::string dir, pat;
  std::vector<std::string> names;
};
ScanState scan;

// Steps through the matches one per call, using argument 3 as the position. With a.c and b.c, ""
// gives a.c, a.c gives b.c, and b.c gives result 0 with the argument unchanged.
int f_scandirfnames(UliProgram *p, UliCell *res) {
  const char *d = sarg(p, 1), *pat = sarg(p, 2);
  UliCell *n = uli_param(p, 3);
  uli_setint(res, -1);
  if (!*d || !*pat || !n) return 0;
  std::string cur = uli_cellstr(n);
  // An empty name or another directory or pattern reads afresh; otherwise the stored list is used,
  // so files added or removed during the walk do not show.
  if (cur.empty() || scan.dir != d || scan.pat != pat) {
    std::vector<std::string> names;
    if (!scannames(d, pat, names)) return 0;
    scan = {d, pat, names};
  }
  const std::string *answer = nullptr;
  if (cur.empty()) {
    if (!scan.names.empty()) answer = &scan.names[0];
  } else {
    // The last name is left out because it has no successor; i + 1 < size also holds for an empty
    // list, where size - 1 would wrap around.
    for (size_t i = 0; i + 1 < scan.names.size(); i++)
      if (scan.names[i] == cur) {
        answer = &scan.names[i + 1];
        break;
      }
  }
  if (!answer) return uli_setint(res, 0), 0;
  if (uli_setstr(n, answer->c_str()) < 0) return -1;
  uli_setint(res, 1);
  return 0;
}

const UliFuncDef defs[] = {
    {"atof", f_atof},
    {"atoi", f_atoi},
    {"convstring", f_convstring},
    {"cvtlength", f_cvt<lensize>},
    {"cvtangle", f_cvt<angsize>},
    {"angclass", f_angclass},
    {"chdir", f_chdir},
    {"getcwd", f_getcwd},
    {"filestat", f_filestat},
    {"filemode", f_filemode},
    {"filesize", f_filesize},
    {"filetype", f_filetype},
    {"dirscan", f_dirscan},
    {"scandirfnames", f_scandirfnames},
};

}  // namespace

const UliFuncGroup uli_grp_conv = {defs, sizeof defs / sizeof defs[0]};
