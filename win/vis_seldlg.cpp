// Selection dialogs.
#include "vis_seldlg.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "ddb.h"
#include "utl_path.h"
#include "utl_text.h"
#include "vis_dberr.h"
#include "vis_filedlg.h"
#include "vis_mbox.h"
#include "vis_namelist.h"
#include "vis_names.h"

// Fills, sorts and filters the names behind the selection dialogs, working on the shared
// vis_namelist. vis_dirlist loads it from a directory, vis_selsort reorders it in place, and
// vis_selrows turns it into display rows that refer to entries by index, so rows must be built
// again after either of the others has run. vis_libpartsplit works apart from the list and divides
// a typed answer into library file and part name.
VisSelState vis_sel;

void vis_selreset() { vis_sel = VisSelState{}; }

namespace {

// A design file holds an element of class cls matching pattern ("*", "?" or "#": any name that
// matches; else that exact name). Files that cannot be opened hold none.
bool holdsmatch(const std::string &file, int cls, const char *pattern) {
  DdbHandle h = ddb_open(file.c_str(), 0);
  if (h < 0) return false;
  bool found = false;
  if (std::strpbrk(pattern, "*?#")) {
    for (int r = ddb_elemfirst(h, cls); r >= 0 && !found; r = ddb_elemnext(h)) {
      found = utl_wildmatch(ddb_elemname(h), pattern);
      ddb_elemclose(h);
    }
  } else if (ddb_elemopen(h, cls, pattern) >= 0) {
    found = true;
    ddb_elemclose(h);
  }
  ddb_close(h);
  return found;
}

bool wanted(const char *name, const char *ext) {
  // Skips hidden files along with "." and "..".
  if (name[0] == '.') return false;
  // An extension starting with '-' selects by exclusion: names pass unless vis_refusedext rejects
  // them.
  if (ext[0] == '-') return !vis_refusedext(name);
  size_t n = std::strlen(name), e = std::strlen(ext);
  // The length test comes first so that name + n - e cannot point before the name.
  return n >= e && !utl_stricmp(name + n - e, ext);
}

bool isfile(const std::string &path) {
  // stat follows symbolic links, so a link to a regular file counts as one.
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::vector<VisSelRow> vis_selrows(const char *pattern, int dates) {
  std::vector<VisSelRow> rows;
  const VisNameList &l = vis_namelist;
  bool all = !pattern || !*pattern;
  for (int i = 0; i < l.count; ++i) {
    const VisNameEntry *e = l.entries[i];
    if (!all && !utl_wildmatch(e->name, pattern)) continue;
    std::string text = e->name;
    if (e->extra) text += std::string(" ") + e->extra;
    if (dates && e->comment) text += std::string(" ") + e->comment;
    // The row keeps the index in the full list, not its position among the filtered rows.
    rows.push_back({std::move(text), i});
  }
  return rows;
}

void vis_selsort(int order) {
  int (*cmp)(const void *, const void *) = order == VIS_SORT_NATURAL  ? vis_namecmpnum
                                           : order == VIS_SORT_NEWEST ? vis_namecmpkey
                                           : order == 1               ? vis_namecmp
                                                                      : nullptr;
  VisNameList &l = vis_namelist;
  // An order without a comparison function leaves the list as it is.
  if (!cmp || l.count < 2) return;
  std::stable_sort(l.entries, l.entries + l.count, [cmp](VisNameEntry *a, VisNameEntry *b) {
    // The comparison functions take pointers to the entry pointers, as qsort would pass them,
    // hence the addresses. The stable sort keeps equal entries in their previous order.
    return cmp(&a, &b) < 0;
  });
}

int vis_selispattern(const char *text) {
  return text && (std::strchr(text, '*') || std::strchr(text, '?'));
}

// Returns 1 with both outputs set, 0 if the answer does not name a part in an existing library
// file, and -1 after reporting an error. The outputs are written only in the first case.
int vis_libpartsplit(const char *answer, const char *libdir, char *libfile, std::string *part) {
  // The search starts at the second character, so a leading slash belongs to the library:
  // "/lib/r1" splits into "/lib" and "r1".
  const char *slash = answer && answer[0] ? std::strchr(answer + 1, '/') : nullptr;
  if (!slash) return 0;
  char lib[VIS_SELFILELEN + 1];
  utl_strncpy(lib, std::string(answer, slash).c_str(), VIS_SELFILELEN);
  // Bad characters empty lib, which the next test reports; the call also replaces the text held
  // for vis_lastinput.
  vis_inputfname(lib);
  if (!lib[0]) {
    vis_errnameinput();
    return -1;
  }
  std::string dir = libdir ? libdir : "";
  if (!dir.empty() && dir.back() != '/') dir += '/';
  // The four bytes held back leave room for the ".ddb" that may be appended below.
  if (dir.size() + std::strlen(lib) > size_t(VIS_SELFILELEN - 4)) {
    vis_fnametoolong();
    return -1;
  }
  std::string path = dir + lib;
  if (!vis_pathendmatch(path.c_str(), ".ddb")) path += ".ddb";
  // The expanded path serves only for this check; the caller receives the path unexpanded.
  if (!isfile(utl_expandpath(path.c_str()))) return 0;
  utl_strncpy(libfile, path.c_str(), VIS_SELFILELEN);
  *part = slash + 1;
  return 1;
}

int vis_dirlist(const char *pattern, const char *dir, const char *ext, int cls) {
  // Clearing first means that a directory that cannot be opened leaves an empty list, not the
  // previous one.
  vis_nameclr();
  std::string d = utl_expandpath(dir ? dir : "");
  // The size test keeps the root directory "/" intact.
  if (d.size() > 1 && d.back() == '/') d.pop_back();
  DIR *dp = opendir(d.empty() ? "." : d.c_str());
  if (!dp) {
    vis_errdiraccess(dir ? dir : "");
    return -1;
  }
  std::vector<std::string> names;
  while (dirent *de = readdir(dp)) {
    if (!wanted(de->d_name, ext ? ext : "")) continue;
    if (isfile(d + "/" + de->d_name)) names.push_back(de->d_name);
  }
  closedir(dp);
  // With class -1 or no pattern the files are listed by name alone, without opening any of them as
  // a design file.
  bool filter = cls != -1 && pattern && *pattern;
  for (const std::string &n : names) {
    if (filter && !holdsmatch(d + "/" + n, cls, pattern)) continue;
    if (vis_nameadd(n.c_str(), nullptr, nullptr, nullptr, 1) < 0) {
      // A failed add discards the partial list, so -1 never comes with some of the names.
      vis_nameclr();
      vis_errnomem();
      return -1;
    }
  }
  return 0;
}

int vis_askname(char *, int, const char *) { return -1; }
int vis_askddbename(char *, const char *, int, const char *) { return -1; }
int vis_askelemname(char *name, const char *file, int cls) {
  return vis_askddbename(name, file, cls, nullptr);
}
int vis_asklibelem(char *, char *, const char *, const char *, int, const char *, const char *,
                   const char *, int) {
  return -1;
}
int vis_asksymname(char *name, char *fileout, const char *project, const char *library, int cls,
                   int libfirst) {
  return vis_asklibelem(name, fileout, project, library, cls, nullptr, nullptr, nullptr, libfirst);
}
int vis_askprogname(char *) { return -1; }
int vis_asklibpart(char *, char *, int, const char *, const char *, const char *, int,
                   const char *) {
  return -1;
}
