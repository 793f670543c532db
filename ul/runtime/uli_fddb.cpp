// Design database element functions: existence tests, class scans, copy, delete and rename
// with the dependent classes, element dates and reference tables.
#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "ddb.h"
#include "ddb_copy.h"
#include "uli_felem.h"
#include "uli_int.h"

namespace {
// Set by uli_ddbclose and read by uli_ddbfatal once the handler has returned, so a failed close
// stops the program even where the handler ignored it, as copydeps does for dependent classes.
bool closefailed = false;  // a design file written by the current call could not be closed
}  // namespace

// Has to run before each handler: uli_ddbfatal looks at the same two values afterwards and would
// otherwise report an error left by an earlier call.
void uli_ddbbegin() {
  ddb_error.code = 0;
  closefailed = false;
}

int uli_ddbclose(int h) {
  if (ddb_close(h) == 0) return 0;
  closefailed = true;
  return -1;
}

int uli_ddbfatal() {
  // Lack of memory is tested first and so wins over a failed close. Other database errors give 0
  // here and reach the program only through the handler's result cell.
  if (ddb_error.code == DDB_ERR_NOMEM) return uli_fail(ULI_ERR_NOMEM);
  return closefailed ? uli_fail(ULI_ERR_DDB) : 0;
}

namespace {

const char *sarg(UliProgram *p, int n) { return uli_cellstr(uli_param(p, n)); }
int iarg(UliProgram *p, int n) { return uli_cellint(uli_param(p, n)); }

// Accepted class numbers; a class below -1 stands for its absolute value and is always taken.
int classok(int cls) {
  static const int ok[] = {800, 801, 803, 802, 100, 101, 102, 103, 1000, 1001, 1002, 402, 900,
                           502, 501, 510, 500, 400, 401, 511, 700, 1200, 1201, 1400, 1402};
  // -302 gives 302, which the table lacks, so the negative form is the only way to reach that
  // class. -1 itself falls through to the table, is not in it and gives 0, which the callers treat
  // as refused.
  if (cls < -1) return -cls;
  for (int c : ok)
    if (c == cls) return cls;
  return 0;
}

// Classes whose elements share the name of an element of class cls and go with it. The two lists
// are separate because they differ: copying class 801 takes 900 along, deleting it removes no
// dependents.
struct Deps {
  int cls;
  std::vector<int> copy, del;
};
const Deps deps[] = {
    {100, {150, 160, 200, 201, 202, 501, 301}, {151, 402, 301, 300, 150, 160}},
    {200, {201}, {201}},
    {800, {901}, {901, 402}},
    {801, {900}, {}},
    {1000, {1050, 200, 301}, {1051, 1052, 1050}},
    {1400, {1402}, {}},
};
// Matches the class exactly and does not follow dependents of dependents, so a row must list them
// all: 100 names both 200 and 201.
const Deps *depsof(int cls) {
  for (auto &d : deps)
    if (d.cls == cls) return &d;
  return nullptr;
}

// Element existence: 0 found, -1 not (class -1: the file; empty name: any element of the class).
int exists(const char *file, int cls, const char *name) {
  DdbHandle h = ddb_open(file, 0);
  if (h < 0) return -1;
  int rc = 0;
  if (cls != -1) {
    rc = *name ? ddb_elemopen(h, cls, name) : ddb_elemfirst(h, cls);
    if (rc == 0) ddb_elemclose(h);
  }
  ddb_close(h);
  return rc < 0 ? -1 : 0;
}

// Element names of a class in order; false when the file cannot be opened.
bool classnames(const char *file, int cls, std::vector<std::string> &out) {
  DdbHandle h = ddb_open(file, 0);
  if (h < 0) return false;
  char name[DDB_NAMELEN + 1];
  // eleminfo fills name while the element is open, and the seek then goes on from that name, so
  // the buffer must survive the close in between.
  for (int rc = ddb_elemfirst(h, cls); rc == 0; rc = ddb_elemseek(h, cls, 0, name)) {
    ddb_eleminfo(h, name);
    out.emplace_back(name);
    ddb_elemclose(h);
  }
  ddb_close(h);
  return true;
}

// Deletes every element of the derived-data class that goes with cls in file.
void depclean(const char *file, int cls) {
  // Class 102 gives 151, class 1050 gives 1051, class 800 gives 0 and nothing is touched.
  int derived = (cls >= 100 && cls <= 103) || cls == 150 || cls == 200 ? 151
                : (cls >= 1000 && cls <= 1002) || cls == 1050          ? 1051
                                                                       : 0;
  if (!derived) return;
  DdbHandle h = ddb_open(file, 1);
  if (h < 0) return;
  char name[DDB_NAMELEN + 1];
  // Each deletion removes the first element, so the loop asks for the first one again. Without the
  // break a refused deletion would find the same element for ever.
  while (ddb_elemfirst(h, derived) == 0) {
    ddb_eleminfo(h, name);
    ddb_elemclose(h);
    if (ddb_elemdelete(h, derived, name) < 0) break;
  }
  uli_ddbclose(h);
}

int copyone(const char *src, const char *dst, int cls, const char *from, const char *to, int ow) {
  // Done before dst is opened below, because depclean opens and closes that file itself. The
  // derived elements are gone even if the copy then fails.
  depclean(dst, cls);
  DdbHandle d = ddb_open(dst, 1);
  if (d < 0) return -1;
  DdbHandle s = ddb_open(src, 0);
  if (s < 0) {
    ddb_close(d);
    return -1;
  }
  int rc = ddb_elemcopyas(d, s, cls, to, from, ow);
  ddb_close(s);
  // A copy counts only when the written file also closes properly; the close failure is kept for
  // uli_ddbfatal as well.
  if (uli_ddbclose(d) < 0) rc = -1;
  return rc < 0 ? -1 : 0;
}

// Part list entries (class 850, named by the part: int 1, string plan name, ...) of src whose
// plan is plan, in name order.
std::vector<std::string> partentries(const char *src, const char *plan) {
  std::vector<std::string> names, out;
  // The names are collected first and the file is opened again to read the entries. An entry that
  // cannot be opened, or does not start with tag 1 and the wanted plan, is left out.
  if (!classnames(src, 850, names)) return out;
  DdbHandle h = ddb_open(src, 0);
  if (h < 0) return out;
  for (const std::string &n : names) {
    if (ddb_elemopen(h, 850, n.c_str()) < 0) continue;
    int tag = 0;
    char owner[DDB_NAMELEN + 1] = "";
    if (ddb_readint(h, &tag) == 0 && tag == 1 && ddb_readstr(h, owner, DDB_NAMELEN) == 0 &&
        !std::strcmp(owner, plan))
      out.push_back(n);
    ddb_elemclose(h);
  }
  ddb_close(h);
  return out;
}

int copydeps(const char *src, const char *dst, int cls, const char *from, const char *to, int ow) {
  if (!std::strcmp(src, dst) && !std::strcmp(from, to)) return 0;
  // Only the main element decides the result. For class 100 it is followed by 150, 160, 200, 201,
  // 202, 501 and 301 under the same new name.
  if (copyone(src, dst, cls, from, to, ow) < 0) return -1;
  if (const Deps *d = depsof(cls))
    for (int c : d->copy) copyone(src, dst, c, from, to, ow);  // missing dependents are skipped
  // A plan takes the part list entries of its parts along (into another file only: within one
  // file they already are there under their own names).
  if (cls == 800 && std::strcmp(src, dst) != 0)
    for (const std::string &n : partentries(src, from))
      copyone(src, dst, 850, n.c_str(), n.c_str(), ow);
  return 0;
}

std::string backupname(const char *file) {
  std::string b = file;
  // "board.DDB" becomes "board.bak", while "board.dat" keeps its ending and becomes
  // "board.dat.bak". The 200 byte limit applies to the whole name, suffix included.
  if (b.size() >= 4 && !strcasecmp(b.c_str() + b.size() - 4, ".ddb")) b.resize(b.size() - 4);
  return (b + ".bak").substr(0, 200);
}

int delelem(const char *file, int cls, const char *name) {
  if (exists(file, cls, name) < 0) return -1;
  std::string bak = backupname(file);
  // The element and its dependents go to the backup file before anything is deleted, replacing an
  // earlier backup of the same name.
  copydeps(file, bak.c_str(), cls, name, name, 1);
  depclean(file, cls);
  depclean(bak.c_str(), cls);
  DdbHandle h = ddb_open(file, 1);
  if (h < 0) return -1;
  // Dependents are optional, so one that is not found is passed over. Another error ends this loop
  // only; the main element is still tried below and alone sets rc.
  if (const Deps *d = depsof(cls))
    for (int c : d->del)
      if (ddb_elemdelete(h, c, name) < 0 && ddb_error.code != DDB_ERR_NOTFOUND) break;
  int rc = ddb_elemdelete(h, cls, name);
  if (uli_ddbclose(h) < 0) rc = -1;
  return rc < 0 ? -1 : 0;
}

int f_ddbcheck(UliProgram *p, UliCell *res) {
  const char *f = sarg(p, 1);
  // The answer goes into the result cell; the handler's own return value is 0 unless the program
  // has to stop. Class -1 asks only whether the file opens.
  uli_setint(res, *f ? exists(f, iarg(p, 2), sarg(p, 3)) : -1);
  return 0;
}

int f_existddbelem(UliProgram *p, UliCell *res) {
  const char *f = sarg(p, 1), *n = sarg(p, 3);
  int cls = iarg(p, 2);
  // -1 stands for bad parameters, 1 for found, 0 for not found, which includes a file that cannot
  // be opened.
  uli_setint(res, !*f || cls <= 0 || !*n ? -1 : exists(f, cls, n) == 0 ? 1 : 0);
  return 0;
}

int f_ddbclassscan(UliProgram *p, UliCell *res) {
  const char *file = sarg(p, 1);
  int cls = iarg(p, 2);
  uli_setint(res, -1);
  int f = uli_checkfuncref(p, uli_param(p, 3), ULI_INT, 1);
  if (f == -2) return -1;
  std::vector<std::string> names;
  // The whole list is read and the file closed before the first callback, so the user function
  // does not run with this handle open.
  if (!*file || cls <= 0 || !classnames(file, cls, names)) return 0;
  int count = 0;
  int rc = uli_callnames(p, f, names, &count);
  if (rc < 0) return -1;
  // A positive rc ends the scan without stopping the program and leaves the result at -1.
  if (rc > 0) return 0;
  uli_setint(res, count);
  return 0;
}

int f_scanddbenames(UliProgram *p, UliCell *res) {
  const char *file = sarg(p, 1);
  int cls = iarg(p, 2);
  UliCell *n = uli_param(p, 3);
  // Class 0 gives 0 and a negative class -1, both without opening the file.
  uli_setint(res, cls < 0 || !*file || !n ? -1 : 0);
  if (cls <= 0 || !*file || !n) return 0;
  std::vector<std::string> names;
  if (!classnames(file, cls, names)) return uli_setint(res, -1), 0;
  std::string cur = uli_cellstr(n);
  size_t i = 0;
  // The name cell is both cursor and output. With elements A, B and C, an empty cell becomes A and
  // A becomes B, each with result 1; C gives 0 and stays. A name no longer in the list also ends
  // the scan with 0.
  if (!cur.empty()) {
    while (i < names.size() && names[i] != cur) i++;
    if (i == names.size()) return 0;
    i++;
  }
  if (i >= names.size()) return 0;
  if (uli_setstr(n, names[i].c_str()) < 0) return -1;
  uli_setint(res, 1);
  return 0;
}

int f_ddbcopyelem(UliProgram *p, UliCell *res) {
  const char *src = sarg(p, 1), *dst = sarg(p, 2), *name = sarg(p, 4);
  int cls = classok(iarg(p, 3)), ow = iarg(p, 5);
  uli_setint(res, -1);
  if (!*src || !*dst || !*name || !cls || (ow != 0 && ow != 1)) return 0;
  // Equal file names count as success without a look at the element, since source and target would
  // be the same.
  uli_setint(res, !std::strcmp(src, dst) ? 0 : copydeps(src, dst, cls, name, name, ow));
  return 0;
}

int f_ddbdelelem(UliProgram *p, UliCell *res) {
  const char *file = sarg(p, 1), *name = sarg(p, 3);
  int cls = classok(iarg(p, 2));
  uli_setint(res, -1);
  // The element "standard" of class 302 is protected from deletion.
  if (!*file || !*name || !cls || (cls == 302 && !std::strcmp(name, "standard"))) return 0;
  uli_setint(res, delelem(file, cls, name));
  return 0;
}

int f_ddbrenameelem(UliProgram *p, UliCell *res) {
  const char *file = sarg(p, 1), *from = sarg(p, 3), *to = sarg(p, 4);
  int cls = classok(iarg(p, 2));
  uli_setint(res, -1);
  if (!*file || !*from || !*to || !cls || (cls == 302 && !std::strcmp(to, "standard"))) return 0;
  if (!std::strcmp(from, to)) return uli_setint(res, 0), 0;
  // A copy without overwriting skips an existing element and succeeds: an existing new name
  // must be refused first, or the old element would be deleted with no copy of it left.
  if (exists(file, cls, from) < 0 || exists(file, cls, to) == 0) return 0;
  // Renaming is a copy within the file followed by deletion of the old name. If the copy fails,
  // nothing has been deleted yet; if the deletion fails, the new copy stays.
  if (copydeps(file, file, cls, from, to, 0) < 0) return 0;
  uli_setint(res, delelem(file, cls, from));
  return 0;
}

// Opens element (cls, name) of file for reading; -1 when it cannot.
int openelem(UliProgram *p, DdbHandle *h) {
  const char *file = sarg(p, 1), *name = sarg(p, 3);
  int cls = iarg(p, 2);
  if (!*file || cls <= 0 || !*name) return -1;
  *h = ddb_open(file, 0);
  if (*h < 0) return -1;
  // A leading '*' is not part of the name: "*abc" opens "abc". The result -2 tells an element that
  // did not open from -1 for bad parameters or file. After 0 the caller must close both element
  // and file; after a failure nothing is left open.
  if (ddb_elemopen(*h, cls, *name == '*' ? name + 1 : name) < 0) {
    ddb_close(*h);
    return -2;
  }
  return 0;
}

int f_ddbupdtime(UliProgram *p, UliCell *res) {
  DdbHandle h;
  int rc = openelem(p, &h);
  // An element that cannot be opened gives 0, a bad parameter or file -1.
  if (rc < 0) return uli_setint(res, rc == -2 ? 0 : -1), 0;
  int v[6] = {0, 0, 0, 0, 0, 0};
  bool ok;
  if (*sarg(p, 3) == '*') {
    // With the '*' form the size goes to parameter 4 and parameters 5 to 9 receive 0; otherwise
    // the six cells take the date values.
    v[0] = ddb_elemsize(h);
    ok = v[0] >= 0;
  } else {
    ok = ddb_elemdate(h, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) == 0;
  }
  ddb_elemclose(h);
  ddb_close(h);
  if (!ok) return uli_setint(res, -1), 0;
  for (int i = 0; i < 6; i++)
    if (UliCell *c = uli_param(p, 4 + i)) uli_setint(c, v[i]);
  uli_setint(res, 1);
  return 0;
}

int f_ddbelemrefcount(UliProgram *p, UliCell *res) {
  DdbHandle h;
  if (openelem(p, &h) < 0) return uli_setint(res, -1), 0;
  uli_setint(res, ddb_refcount(h));
  ddb_elemclose(h);
  ddb_close(h);
  return 0;
}

int f_ddbelemrefentry(UliProgram *p, UliCell *res) {
  DdbHandle h;
  uli_setint(res, -1);
  int n = iarg(p, 4);
  // n is tested before openelem, so this return has no handle to close.
  if (n < 0 || openelem(p, &h) < 0) return 0;
  int cls = 0;
  char name[DDB_NAMELEN + 1] = "";
  // Entries count from 0: with three references n may be 0 to 2. The range test comes first and
  // keeps getref from being called beyond the table.
  bool ok = n < ddb_refcount(h) && ddb_getref(h, n, &cls, name) == 0;
  ddb_elemclose(h);
  ddb_close(h);
  if (!ok) return 0;
  if (UliCell *c = uli_param(p, 5)) uli_setint(c, cls);
  if (UliCell *c = uli_param(p, 6))
    if (uli_setstr(c, name) < 0) return -1;
  uli_setint(res, 0);
  return 0;
}

template <UliHandler F>
constexpr UliHandler G = uli_ddbguard<F>;

// Every handler is entered through G; one entered directly would skip the reset before the call
// and the check for fatal database errors after it.
const UliFuncDef defs[] = {
    {"ddbcheck", G<f_ddbcheck>},
    {"existddbelem", G<f_existddbelem>},
    {"ddbclassscan", G<f_ddbclassscan>},
    {"scanddbenames", G<f_scanddbenames>},
    {"ddbcopyelem", G<f_ddbcopyelem>},
    {"ddbdelelem", G<f_ddbdelelem>},
    {"ddbrenameelem", G<f_ddbrenameelem>},
    {"ddbupdtime", G<f_ddbupdtime>},
    {"ddbelemrefcount", G<f_ddbelemrefcount>},
    {"ddbelemrefentry", G<f_ddbelemrefentry>},
};

}  // namespace

const UliFuncGroup uli_grp_ddb = {defs, sizeof defs / sizeof defs[0]};
