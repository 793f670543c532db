// Element content functions: printed class names, element comments, pins of layout parts,
// compiling rule sources into a design file and reading a rule's source back (uli_felem.h).
#include "uli_felem.h"

#include <cstdio>
#include <string>
#include <vector>

#include "ddb.h"
#include "rul_rules.h"
#include "uli_int.h"

namespace {

int noclassname(int, const char **) { return -1; }
void nocommentset(const char *, int, const char *, const char *) {}
void stdouttext(const char *text) { std::fputs(text, stdout); }

const char *sarg(UliProgram *p, int n) { return uli_cellstr(uli_param(p, n)); }
int iarg(UliProgram *p, int n) { return uli_cellint(uli_param(p, n)); }

// Internal units (1/960 inch) per metre.
constexpr double ULI_UNITSPERMETRE = 37795.27559055118;

// Token reader with a sticky failure: after the first failed read every read does nothing and
// gives 0 or an empty text, so a record is read in one go and tested once.
struct Rd {
  DdbHandle h;
  bool ok = true;
  bool format = false;  // a value the element format does not allow
  int i() {
    int v = 0;
    ok = ok && ddb_readint(h, &v) == 0;
    return v;
  }
  double d() {
    double v = 0.0;
    ok = ok && ddb_readdbl(h, &v) == 0;
    return v;
  }
  std::string s(int max) {
    std::vector<char> buf(static_cast<size_t>(max) + 1, '\0');
    ok = ok && ddb_readstr(h, buf.data(), max) == 0;
    return ok ? buf.data() : "";
  }
  std::string ref() {
    int cls = 0;
    char name[DDB_NAMELEN + 1] = "";
    ok = ok && ddb_readref(h, &cls, name) == 0;
    return name;
  }
  void nums(int n) {
    for (int k = 0; k < n && ok; k++) d();
  }
  void bad() { ok = false, format = true; }
};

int f_ddbclassid(UliProgram *p, UliCell *res) {
  int cls = iarg(p, 1);
  const char *name = nullptr;
  if (cls <= 0 || uli_elemhost.classname(cls, &name) < 0 || !name) name = "";
  return uli_setstr(res, name) < 0 ? -1 : 0;
}

// ddbgetelemcomment(file, class, name, &comment)
int f_ddbgetelemcomment(UliProgram *p, UliCell *res) {
  const char *file = sarg(p, 1), *name = sarg(p, 3);
  int cls = iarg(p, 2);
  UliCell *out = uli_param(p, 4);
  uli_setint(res, -1);
  if (!*file || cls <= 0 || !*name || !out) return 0;
  DdbHandle h = ddb_open(file, 0);
  if (h < 0) return 0;
  std::string comment;
  int rc = 0;
  if (ddb_elemopen(h, cls + ULI_COMMENTCLASS, name) == 0) {
    Rd rd{h};
    for (int tag = rd.i(); rd.ok && tag != 0; tag = rd.i()) {
      if (tag != 1) {
        rc = -1;
        break;
      }
      std::string text = rd.s(ULI_COMMENTMAX);
      if (rd.ok) comment = text;
    }
    if (!rd.ok && ddb_error.code != DDB_ERR_EOD) rc = -1;
    ddb_elemclose(h);
  } else if (ddb_error.code != DDB_ERR_NOTFOUND) {
    rc = -1;
  }
  uli_ddbclose(h);
  if (rc < 0) return 0;
  if (uli_setstr(out, comment.c_str()) < 0) return -1;
  uli_setint(res, 0);
  return 0;
}

// The first n bytes of text or fewer, so that no UTF-8 sequence is cut.
std::string cutbytes(const char *text, size_t n) {
  std::string s = text;
  if (s.size() <= n) return s;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) n--;
  return s.substr(0, n);
}

// ddbsetelemcomment(file, class, name, comment)
int f_ddbsetelemcomment(UliProgram *p, UliCell *res) {
  const char *file = sarg(p, 1), *name = sarg(p, 3);
  int cls = iarg(p, 2);
  UliCell *c = uli_param(p, 4);
  uli_setint(res, -1);
  if (!*file || cls <= 0 || !*name || !c) return 0;
  std::string comment = cutbytes(uli_cellstr(c), ULI_COMMENTMAX);
  DdbHandle h = ddb_open(file, 1);
  if (h < 0) return 0;
  bool ok = ddb_elemcreate(h, cls + ULI_COMMENTCLASS, name, 1) == 0 && ddb_writeint(h, 1) == 0 &&
            ddb_writestr(h, comment.c_str(), ULI_COMMENTMAX) == 0 && ddb_writeint(h, 0) == 0;
  ok = ok && ddb_elemclose(h) == 0;  // a failed write is discarded by the close below
  ok = uli_ddbclose(h) == 0 && ok;
  if (!ok) return 0;
  uli_elemhost.commentset(file, cls, name, comment.c_str());
  uli_setint(res, 0);
  return 0;
}

// Passes over the rules of a rule record (code 31): n names, or -n inline assignments (two
// names, typed values up to type 5) followed by a count of names and the names.
void skiprules(Rd &rd) {
  int n = rd.i();
  if (n < 0) {
    for (int k = 0; k < -n && rd.ok; k++) {
      rd.s(RUL_NAMEMAX);
      rd.s(RUL_NAMEMAX);
      for (int t = rd.i(); rd.ok && t != 5; t = rd.i()) {
        if (t == 20)
          rd.i();
        else if (t == 21)
          rd.d();
        else if (t == 22)
          rd.s(RUL_STRMAX);
        else
          rd.bad();
      }
    }
    n = rd.i();
    if (n < 0) rd.bad();
  }
  for (int k = 0; k < n && rd.ok; k++) rd.s(RUL_NAMEMAX);
}

// Passes over the n points of a polygon or path record (int type, num x, num y each).
void skippoints(Rd &rd, int n) {
  if (n < 0) rd.bad();
  for (int k = 0; k < n && rd.ok; k++) {
    rd.i();
    rd.nums(2);
  }
}

// Passes over the fields of one record of a layout element that is not a pin.
void skiprecord(Rd &rd, int code) {
  switch (code) {
    case 2:  // via, short form
      rd.nums(3), rd.ref();
      break;
    case 4:  // via definition
      rd.i(), rd.ref();
      break;
    case 5:  // via
      rd.nums(3), rd.i(), rd.i(), rd.ref();
      break;
    case 7: {  // moved text
      int mode = rd.i();
      if (mode == 1 || mode == 2) rd.s(DDB_NAMELEN), rd.i();
      rd.nums(4), rd.i();
      break;
    }
    case 16:
    case 23: {  // polygon
      int n = rd.i();
      rd.i();
      int kind = rd.i() & 0xFF;
      if (kind == 4 || kind == 7 || kind == 9) rd.s(DDB_NAMELEN);
      skippoints(rd, n);
      break;
    }
    case 17:
    case 21: {  // path
      int n = rd.i();
      rd.i(), rd.d(), rd.i();
      skippoints(rd, n);
      break;
    }
    case 18:  // text
      rd.s(200), rd.nums(4), rd.i(), rd.i();
      break;
    case 19:  // drill hole
      rd.nums(3), rd.i();
      break;
    case 31: skiprules(rd); break;
    case 32: {  // layers
      int v = rd.i();
      if (v == 100 || v == -101) rd.i();
      break;
    }
    case 33: {  // power layers
      int v = rd.i(), count = v < 0 ? ~v : v;
      if (count > 12) return rd.bad();
      for (int k = 0; k < count && rd.ok; k++) rd.s(DDB_NAMELEN);
      if (v >= 0) break;
      int m = rd.i();
      if (m < 0 || m > 112) return rd.bad();
      for (int k = 0; k < m && rd.ok; k++) {
        if (rd.i() != 31) return rd.bad();
        skiprules(rd);
      }
      break;
    }
    case 34: {  // design rule defaults
      int n = rd.i();
      if (n == 3)
        rd.nums(3);
      else if (n != 0)
        rd.bad();
      break;
    }
    case 35:  // font
      rd.s(DDB_NAMELEN);
      break;
    default: rd.bad();
  }
}

struct Pin {
  std::string name, padstack;
  double x = 0, y = 0, angle = 0;
  int mirror = 0;
};

// Finds pin n (the n-th named reference, codes 3 and 6) of the part element open on h:
// 0 found, -4 the element ends first, -1 read error or damaged element.
int findpin(DdbHandle h, int n, Pin *pin) {
  Rd rd{h};
  rd.nums(6);  // workspace box and origin
  for (int k = 0; rd.ok;) {
    int code = rd.i() & ~0x40;
    if (!rd.ok) break;
    if (code == 0) return -4;
    if (code != 3 && code != 6) {
      skiprecord(rd, code);
      continue;
    }
    Pin cur;
    cur.name = rd.s(DDB_NAMELEN);
    cur.x = rd.d();
    cur.y = rd.d();
    cur.angle = rd.d();
    if (code == 6) rd.i(), cur.mirror = rd.i();
    cur.padstack = rd.ref();
    if (rd.ok && k++ == n) {
      *pin = cur;
      return 0;
    }
  }
  if (rd.format) ddb_seterror(DDB_ERR_FORMAT);
  return ddb_error.code == DDB_ERR_EOD ? -4 : -1;
}

// ddbgetlaypartpin(file, part, n, &pin, &padstack, &x, &y, &angle, &mirror)
int f_ddbgetlaypartpin(UliProgram *p, UliCell *res) {
  const char *file = sarg(p, 1), *part = sarg(p, 2);
  int n = iarg(p, 3);
  UliCell *out[6];
  bool args = *file && *part && n >= 0;
  for (int k = 0; k < 6; k++) args = (out[k] = uli_param(p, 4 + k)) && args;
  if (!args) return uli_setint(res, -2), 0;
  DdbHandle h = ddb_open(file, 0);
  if (h < 0) return uli_setint(res, -1), 0;
  Pin pin;
  int rc;
  if (ddb_elemopen(h, 101, part) < 0) {
    rc = ddb_error.code == DDB_ERR_NOTFOUND ? -3 : -1;
  } else {
    rc = findpin(h, n, &pin);
    ddb_elemclose(h);
  }
  uli_ddbclose(h);
  if (rc < 0) return uli_setint(res, rc), 0;
  if (uli_setstr(out[0], pin.name.c_str()) < 0 || uli_setstr(out[1], pin.padstack.c_str()) < 0)
    return -1;
  uli_setdbl(out[2], pin.x / ULI_UNITSPERMETRE);
  uli_setdbl(out[3], pin.y / ULI_UNITSPERMETRE);
  uli_setdbl(out[4], pin.angle);
  uli_setint(out[5], pin.mirror);
  uli_setint(res, 0);
  return 0;
}

// kanoncile(database file, source file, source text): compiles the source file, or with an
// empty file name the source text, into the database file; messages go to the text screen.
int f_kanoncile(UliProgram *p, UliCell *res) {
  const char *db = sarg(p, 1);
  uli_setint(res, -1);
  if (!*db || !uli_param(p, 3)) return 0;
  uli_setint(res,
             rul_compile(db, sarg(p, 2), sarg(p, 3), nullptr, uli_elemhost.textout) == 0 ? 0 : -1);
  return 0;
}

// Reads the text records of a rule source element open on h: 0 with the last text, -4 without
// one, -1 when the element is damaged.
int readsource(DdbHandle h, std::string *text) {
  Rd rd{h};
  bool found = false;
  int size = ddb_elemsize(h);
  for (int tag = rd.i(); rd.ok && tag != 0; tag = rd.i()) {
    if (tag != 1) continue;  // records of other tags carry nothing for us
    int len = rd.i();
    if (!rd.ok || len < 0 || len > size) return -1;
    std::string s = rd.s(len);
    if (!rd.ok) return -1;
    *text = s;
    found = true;
  }
  if (!rd.ok && ddb_error.code != DDB_ERR_EOD) return -1;
  return found ? 0 : -4;
}

// rulesource(file, rule name, &source)
int f_rulesource(UliProgram *p, UliCell *res) {
  const char *file = sarg(p, 1), *name = sarg(p, 2);
  UliCell *out = uli_param(p, 3);
  uli_setint(res, -1);
  if (!*file || !*name || !out) return 0;
  if (uli_setstr(out, nullptr) < 0) return -1;
  DdbHandle h = ddb_open(file, 0);
  if (h < 0) return uli_setint(res, -2), 0;
  std::string text;
  int rc;
  if (ddb_elemopen(h, DDB_CLASS_RULESOURCE, name) < 0) {
    rc = ddb_error.code == DDB_ERR_NOTFOUND ? -3 : -1;
  } else {
    rc = readsource(h, &text);
    ddb_elemclose(h);
  }
  uli_ddbclose(h);
  if (rc < 0) return uli_setint(res, rc), 0;
  if (uli_setstr(out, text.c_str()) < 0) return -1;
  uli_setint(res, 0);
  return 0;
}

const UliFuncDef defs[] = {
    {"ddbclassid", f_ddbclassid},
    {"ddbgetelemcomment", uli_ddbguard<f_ddbgetelemcomment>},
    {"ddbsetelemcomment", uli_ddbguard<f_ddbsetelemcomment>},
    {"ddbgetlaypartpin", uli_ddbguard<f_ddbgetlaypartpin>},
    {"kanoncile", f_kanoncile},
    {"rulesource", uli_ddbguard<f_rulesource>},
};

}  // namespace

UliElemHost uli_elemhost = {noclassname, nocommentset, stdouttext};

void uli_elemhostreset() { uli_elemhost = {noclassname, nocommentset, stdouttext}; }

const UliFuncGroup uli_grp_elem = {defs, sizeof defs / sizeof defs[0]};
