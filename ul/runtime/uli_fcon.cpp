// Connection-list functions: a program builds the logical netlist of a plan in memory (parts,
// their pins and the nets the pins connect to) and stores it in a design file as the logical
// netlist with one part list entry per part, so that the packager takes it like a netlist the
// schematic editor saved. Beside it: the logical library compiler on a source file or text,
// simple logical part definitions written and read back as source, and part attributes.
//
// The connection list (one per process, freed by con_clear, con_write and uli_reset):
//   parts  sorted by name (byte order of the lowered names); each with its logical part name and
//          its pins sorted by name, a pin holding its net number or -1 while it has no net
//   nets   sorted by name; each with its number, numbers given in the order in which
//          con_storepin first named the nets, from 0 on
// Names are checked and lowered before they are stored or looked up (uli_conname).
//
// Elements that con_write writes (every element replaces one of the same class and name):
//   class 901 (logical netlist), named by the plan name, tokens:
//     int 3 (format)
//     per net in name order:   int 1, string net name (40), int net number, int 0
//     per part in name order:  int 2, string part name (40), string logical part name (40),
//                              int pin count, int 0,
//                              per pin in name order: string pin name (40), int net number
//                              (-1 without net), int 0
//     int 0 (end)
//   class 850 (part list entry), one per part in name order, named by the part name:
//     int 1, string plan name (40), int 0
#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "ddb.h"
#include "llc_lib.h"
#include "uli_int.h"
#include "utl_mem.h"

namespace {

constexpr int kNameMax = 40;   // bytes of a connection-list name
constexpr int kTextMax = 200;  // bytes of an attribute value or a normalised element name
constexpr int kNetFormat = 3;  // format token of the logical netlist
constexpr int kRecNet = 1;     // logical netlist record kinds
constexpr int kRecPart = 2;
constexpr int kRecHead = 1;  // part list entry: the header record with the plan name

struct ConPin {
  std::string name;
  int net = -1;
};
struct ConPart {
  std::string name, logname;
  std::vector<ConPin> pins;  // sorted by name
};
struct ConNet {
  std::string name;
  int number = 0;
};
struct ConList {
  std::vector<ConPart> parts;  // sorted by name
  std::vector<ConNet> nets;    // sorted by name
  int nextnet = 0;
};
ConList con;

const char *sarg(UliProgram *p, int n) { return uli_cellstr(uli_param(p, n)); }

// uli_conname: a connection-list name: not longer than 40 bytes, no blank and no control
// character; lowered in place (ASCII). False for a name that breaks these rules.
bool uli_conname(std::string &s) {
  if (s.size() > size_t(kNameMax)) return false;
  for (char &ch : s) {
    unsigned char u = static_cast<unsigned char>(ch);
    if (u <= 32 || u == 127) return false;
    if (u >= 'A' && u <= 'Z') ch = static_cast<char>(u - 'A' + 'a');
  }
  return true;
}

// A non-empty valid name from argument n into out.
bool namearg(UliProgram *p, int n, std::string &out) {
  out = sarg(p, n);
  return !out.empty() && uli_conname(out);
}

// Position of the record named name in a vector sorted by name (lower bound); found tells
// whether it is there.
template <class T>
size_t findname(const std::vector<T> &v, const std::string &name, bool *found) {
  auto it = std::lower_bound(v.begin(), v.end(), name,
                             [](const T &r, const std::string &n) { return r.name < n; });
  *found = it != v.end() && it->name == name;
  return size_t(it - v.begin());
}

int result(UliCell *res, int v) { return uli_setint(res, v), 0; }

// An allocation failure while the list grows ends the function as failed (the program stops
// with error 9).
int sysfail() { return uli_fail(ULI_ERR_SYSFAIL); }

int f_clear(UliProgram *, UliCell *) {
  uli_conreset();
  return 0;
}

int f_storepart(UliProgram *p, UliCell *res) {
  std::string part, logname;
  if (!namearg(p, 1, part) || !namearg(p, 2, logname)) return result(res, -1);
  bool found;
  size_t at = findname(con.parts, part, &found);
  if (found) return result(res, -2);
  try {
    con.parts.insert(con.parts.begin() + long(at), ConPart{part, logname, {}});
  } catch (const std::bad_alloc &) {
    return sysfail();
  }
  return result(res, 0);
}

int f_storepin(UliProgram *p, UliCell *res) {
  std::string part, pin, net = sarg(p, 3);
  if (!namearg(p, 1, part) || !namearg(p, 2, pin) || (!net.empty() && !uli_conname(net)))
    return result(res, -1);
  bool found;
  size_t pi = findname(con.parts, part, &found);
  if (!found) return result(res, -2);
  ConPart &pr = con.parts[pi];
  bool pinfound, netfound = false;
  size_t at = findname(pr.pins, pin, &pinfound);
  if (pinfound && !net.empty() && pr.pins[at].net >= 0) return result(res, -3);
  size_t ni = net.empty() ? 0 : findname(con.nets, net, &netfound);
  // Refused before anything changes: the list stays as it was.
  if (!net.empty() && !netfound && con.nextnet == INT_MAX) return result(res, -4);
  try {
    if (!pinfound) pr.pins.insert(pr.pins.begin() + long(at), ConPin{pin, -1});
    if (net.empty()) return result(res, 0);
    if (!netfound) con.nets.insert(con.nets.begin() + long(ni), ConNet{net, con.nextnet++});
  } catch (const std::bad_alloc &) {
    return sysfail();
  }
  pr.pins[at].net = con.nets[ni].number;
  return result(res, 0);
}

// Writes the logical netlist and the part list entries. 0 or -1 (ddb_error).
int writelist(DdbHandle h, const std::string &plan) {
  bool ok = ddb_elemcreate(h, DDB_CLASS_LOGNETLIST, plan.c_str(), 1) == 0 &&
            ddb_writeint(h, kNetFormat) == 0;
  for (size_t i = 0; ok && i < con.nets.size(); i++) {
    const ConNet &n = con.nets[i];
    ok = ddb_writeint(h, kRecNet) == 0 && ddb_writestr(h, n.name.c_str(), kNameMax) == 0 &&
         ddb_writeint(h, n.number) == 0 && ddb_writeint(h, 0) == 0;
  }
  for (size_t i = 0; ok && i < con.parts.size(); i++) {
    const ConPart &pr = con.parts[i];
    ok = ddb_writeint(h, kRecPart) == 0 && ddb_writestr(h, pr.name.c_str(), kNameMax) == 0 &&
         ddb_writestr(h, pr.logname.c_str(), kNameMax) == 0 &&
         ddb_writeint(h, int(pr.pins.size())) == 0 && ddb_writeint(h, 0) == 0;
    for (size_t k = 0; ok && k < pr.pins.size(); k++)
      ok = ddb_writestr(h, pr.pins[k].name.c_str(), kNameMax) == 0 &&
           ddb_writeint(h, pr.pins[k].net) == 0 && ddb_writeint(h, 0) == 0;
  }
  ok = ok && ddb_writeint(h, 0) == 0 && ddb_elemclose(h) == 0;
  for (size_t i = 0; ok && i < con.parts.size(); i++)
    ok = ddb_elemcreate(h, DDB_CLASS_DGRPARTLIST, con.parts[i].name.c_str(), 1) == 0 &&
         ddb_writeint(h, kRecHead) == 0 && ddb_writestr(h, plan.c_str(), kNameMax) == 0 &&
         ddb_writeint(h, 0) == 0 && ddb_elemclose(h) == 0;
  return ok ? 0 : -1;
}

// The list is cleared in every case.
int f_write(UliProgram *p, UliCell *res) {
  std::string file = sarg(p, 1), plan;
  int rc = 0;
  if (file.empty() || !namearg(p, 2, plan)) {
    rc = -1;
  } else if (con.parts.empty() && con.nets.empty()) {
    rc = -2;
  } else {
    DdbHandle h = ddb_open(file.c_str(), 1);
    if (h < 0) {
      rc = -3;
    } else {
      if (writelist(h, plan) < 0) rc = -3;
      if (ddb_close(h) < 0) rc = -3;
    }
  }
  uli_conreset();
  return result(res, rc);
}

// Database error 1 (memory) of a logical library call stops the program with error -1.
bool ddbnomem() { return ddb_error.code == DDB_ERR_NOMEM; }

int f_getlogpart(UliProgram *p, UliCell *res) {
  UliCell *src = uli_param(p, 4);
  if (src && uli_setstr(src, "") < 0) return -1;
  std::string file = sarg(p, 1), part = sarg(p, 2);
  int width = uli_cellint(uli_param(p, 3));
  if (file.empty() || part.empty() || !uli_param(p, 3) || width <= 0) return result(res, -1);
  ddb_error.code = 0;
  char *text = nullptr;
  int rc = llc_getlogpart(&text, file.c_str(), part.c_str(), width);
  if (rc == 0) {
    int set = src ? uli_setstr(src, text ? text : "") : 0;
    utl_free(text);
    return set < 0 ? -1 : result(res, 0);
  }
  utl_free(text);
  if (ddbnomem()) return uli_fail(ULI_ERR_NOMEM);
  switch (ddb_error.code) {
    case DDB_ERR_NOTFOUND: return result(res, -3);
    case DDB_ERR_NOFILE:
    case DDB_ERR_NOTDDB: return result(res, -2);
    default: return result(res, -4);
  }
}

// The macro names of argument n: a string (empty: none) or an array of strings (empty ones and
// unset elements skipped). False for an invalid name or an element that is not a string.
bool macronames(UliProgram *p, int n, std::vector<std::string> &out) {
  const UliCell *c = uli_param(p, n);
  auto add = [&](const char *t) {
    std::string s = t;
    if (s.empty()) return true;
    if (!uli_conname(s)) return false;
    out.push_back(s);
    return true;
  };
  if (!c) return true;
  if (c->type == ULI_STR || c->type == ULI_CHAR) return add(uli_cellstr(c));
  if (c->type != ULI_ARRAY) return false;
  for (int i = 0; i < c->ival; i++) {
    const UliCell *e = uli_elem(c, i);
    if (!e) continue;
    if (e->type != ULI_STR && e->type != ULI_CHAR) return false;
    if (!add(uli_cellstr(e))) return false;
  }
  return true;
}

int f_deflogpart(UliProgram *p, UliCell *res) {
  std::string file = sarg(p, 1), part;
  int mode = uli_cellint(uli_param(p, 4));
  if (file.empty() || !namearg(p, 2, part) || !uli_param(p, 4) || (mode != 0 && mode != 1))
    return result(res, -1);
  std::vector<std::string> names;
  std::vector<const char *> list;
  try {
    if (!macronames(p, 3, names)) return result(res, -1);
    for (const std::string &s : names) list.push_back(s.c_str());
  } catch (const std::bad_alloc &) {
    return sysfail();
  }
  const char *main = list.empty() ? nullptr : list[0];
  int count = list.size() > 1 ? int(list.size()) : 0;
  ddb_error.code = 0;
  int rc =
      llc_deflogpart(file.c_str(), part.c_str(), main, mode, count ? list.data() : nullptr, count);
  if (rc < 0 && ddbnomem()) return uli_fail(ULI_ERR_NOMEM);
  return result(res, rc < 0 ? -2 : 0);
}

void compilerout(const char *text) {
  if (uli_host.textout && text) uli_host.textout(text);
}

// Warnings alone (-2 of the compiler) still write the library: a success.
int f_compiledefmake(UliProgram *p, UliCell *res) {
  std::string file = sarg(p, 1), srcfile = sarg(p, 2), srctext = sarg(p, 3);
  if (file.empty()) return result(res, -1);
  ddb_error.code = 0;
  int rc = llc_compile(file.c_str(), srcfile.c_str(), srctext.c_str(), compilerout);
  if (rc == -1 && ddbnomem()) return uli_fail(ULI_ERR_NOMEM);
  return result(res, rc == -1 ? -1 : 0);
}

// Copies text into a buffer of size + 1 bytes, cut to size bytes.
void copycut(char *dst, const char *src, size_t size) {
  size_t n = std::min(std::strlen(src), size);
  std::memcpy(dst, src, n);
  dst[n] = 0;
}

int f_getddbpattrib(UliProgram *p, UliCell *res) {
  std::string file = sarg(p, 1);
  const char *part = sarg(p, 2);
  UliCell *attrcell = uli_param(p, 4), *valuecell = uli_param(p, 5);
  if (file.empty() || !*part) return result(res, -1);
  char elem[kTextMax + 1], attr[kTextMax + 1], value[kTextMax + 1];
  copycut(elem, part, kTextMax);
  copycut(attr, uli_cellstr(attrcell), kNameMax);
  bool walk = attr[0] == '!';
  ddb_error.code = 0;
  int rc = llc_getpattrib(file.c_str(), elem, sarg(p, 3), attr, value);
  if (rc < 0) {
    if (ddbnomem()) return uli_fail(ULI_ERR_NOMEM);
    value[0] = 0;
  }
  if (valuecell && uli_setstr(valuecell, rc == 1 ? value : "") < 0) return -1;
  if (rc == 1 && walk && attrcell && uli_setstr(attrcell, attr) < 0) return -1;
  return result(res, rc);
}

int f_setddbpattrib(UliProgram *p, UliCell *res) {
  std::string file = sarg(p, 1);
  const char *part = sarg(p, 2), *attr = sarg(p, 4);
  if (file.empty() || !*part || !*attr) return result(res, -1);
  char elem[kTextMax + 1];
  copycut(elem, part, kTextMax);
  ddb_error.code = 0;
  int rc = llc_setpattrib(file.c_str(), elem, sarg(p, 3), attr, sarg(p, 5));
  if (rc < 0 && ddbnomem()) return uli_fail(ULI_ERR_NOMEM);
  return result(res, rc < 0 ? -1 : 0);
}

const UliFuncDef defs[] = {
    {"con_clear", f_clear},
    {"con_storepart", f_storepart},
    {"con_storepin", f_storepin},
    {"con_write", f_write},
    {"con_getlogpart", f_getlogpart},
    {"con_deflogpart", f_deflogpart},
    {"con_compiledefmake", f_compiledefmake},
    {"con_getddbpattrib", f_getddbpattrib},
    {"con_setddbpattrib", f_setddbpattrib},
};

}  // namespace

void uli_conreset() {
  con.parts.clear();
  con.parts.shrink_to_fit();
  con.nets.clear();
  con.nets.shrink_to_fit();
  con.nextnet = 0;
}

const UliFuncGroup uli_grp_con = {defs, sizeof defs / sizeof defs[0]};
