// Aperture tables (class 500): element reader and writer, validation, listings and order.
#include "cmp_apt.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "ddb_copy.h"
#include "utl_path.h"
#include "utl_text.h"

const char *const cmp_aptmodenames[3] = {"all  ", "flash", "line"};

void cmp_aptclear(CmpAperture *table) {
  for (int i = 0; i < CMP_APTMAX; i++) table[i] = CmpAperture{0, 0, -1, 0, 0};
}

void cmp_aptvalidate(CmpAperture *e) {
  if (e->dcode < 10 || e->dcode > 999) {
    *e = CmpAperture{0, 0, -1, 0, 0};
    return;
  }
  if (e->mode > 2) e->mode = 0;
  // The copy comes before the range check, so a stray y size of a round, square or thermal entry
  // cannot make it bad; a rectangle is judged by both of its own sizes.
  if (e->type != CMP_APT_RECT) e->ysize = e->xsize;
  bool bad = e->type < 1 || e->type > 4;
  // The negated test also catches a NaN, for which both comparisons are false.
  for (double s : {e->xsize, e->ysize})
    if (!(s >= CMP_APTMINSIZE && s <= CMP_APTMAXSIZE)) bad = true;
  if (bad) e->type = 0, e->xsize = e->ysize = 0;
}

int cmp_aptread(DdbHandle h, CmpAperture *table, int *count) {
  int n = 0;
  if (ddb_readint(h, &n) != 0) return -1;
  *count = n;
  if (n > CMP_APTMAX) return -2;
  cmp_aptclear(table);
  for (int i = 0; i < n; i++) {
    int dcode = 0, tm = 0;
    double x = 0, y = 0;
    if (ddb_readint(h, &dcode) != 0 || ddb_readint(h, &tm) != 0 || ddb_readdbl(h, &x) != 0)
      return -1;
    // The type of the next token decides about the optional y size: a float belongs to this entry,
    // anything else stays for the next turn to read as a D-code.
    int t = ddb_peektype(h);
    if (t == DDB_TYPE_FLOAT) {
      if (ddb_readdbl(h, &y) != 0) return -1;
    } else if (t >= 0 || ddb_error.code == DDB_ERR_OLDFORMAT || ddb_error.code == DDB_ERR_EOD) {
      // An old-format result or the end of the data counts as a missing y size here, not as a
      // failure, so the error code is reset before the loop goes on.
      if (t < 0) ddb_error.code = 0;
      y = x;
    } else {
      return -1;
    }
    // The low byte is the type and the next byte the mode: 258 = 2 + 256 * 1 is a square for
    // flashes only. The validation then replaces values outside the known ranges.
    CmpAperture e{x, y, dcode, (unsigned char)(tm & 0xff), (unsigned char)((tm >> 8) & 0xff)};
    cmp_aptvalidate(&e);
    table[i] = e;
  }
  return n < 0 ? 0 : n;
}

namespace {

// Closes a database file on every path; an element left open by a failure is discarded (an
// element being written is never completed cut short), finish completes it.
struct Db {
  DdbHandle h = -1;
  bool elem = false;
  ~Db() {
    if (h >= 0) ddb_close(h);
  }
  // Closes the element before the file and goes on to the file even when the first close fails;
  // either failure gives -1. Resetting elem and h keeps the destructor from closing again.
  int finish() {
    int r = 0;
    if (elem && ddb_elemclose(h) != 0) r = -1;
    elem = false;
    if (h >= 0 && ddb_close(h) != 0) r = -1;
    h = -1;
    return r;
  }
};

}  // namespace

// The early returns after the open rely on the destructor of Db to close the file. The success
// path calls finish, so a failing close also counts as a database error and scratch is to be used
// only after 0.
int cmp_aptfetch(const char *camdat, const char *alt, const char *name, CmpAperture *scratch,
                 int *count, int *fromlib) {
  char file[4097], elem[41];
  utl_copyname(elem, name);
  ddb_elemfile(camdat, alt, CMP_APTCLASS, elem, utl_prefaltconf, file, sizeof file);
  *fromlib = std::strcmp(file, camdat) == 0;
  *count = 0;
  Db db;
  db.h = ddb_open(file, 0);
  if (db.h < 0) return ddb_error.code == DDB_ERR_NOFILE ? -3 : -1;
  if (ddb_elemopen(db.h, CMP_APTCLASS, elem) != 0)
    return ddb_error.code == DDB_ERR_NOTFOUND ? -3 : -1;
  db.elem = true;
  int r = cmp_aptread(db.h, scratch, count);
  if (r == -2) return -2;
  if (r < 0 || db.finish() != 0) return -1;
  return 0;
}

// Completes the element only through finish, after the whole table is written. On an earlier
// failure the destructor closes the file with the element still open, so a half-written table does
// not replace the stored one.
int cmp_aptstore(const char *camdat, const char *name, const CmpAperture *table) {
  char elem[41];
  utl_copyname(elem, name);
  Db db;
  db.h = ddb_open(camdat, 1);
  if (db.h < 0) return -1;
  if (ddb_elemcreate(db.h, CMP_APTCLASS, elem, 1) != 0) return -1;
  db.elem = true;
  if (cmp_aptwrite(db.h, table) != 0 || db.finish() != 0) return -1;
  return 0;
}

int cmp_aptwrite(DdbHandle h, const CmpAperture *table) {
  if (ddb_writeint(h, CMP_APTMAX) != 0) return -1;
  for (int i = 0; i < CMP_APTMAX; i++) {
    const CmpAperture &e = table[i];
    // Packs type and mode as cmp_aptread unpacks them: a round entry for flashes only gives 1 *
    // 256 + 1 = 257. Empty entries are written too, so the others keep their index through a save
    // and load.
    if (ddb_writeint(h, e.dcode) != 0 || ddb_writeint(h, e.mode * 256 + e.type) != 0 ||
        ddb_writedbl(h, e.xsize) != 0 || ddb_writedbl(h, e.ysize) != 0)
      return -1;
  }
  return 0;
}

namespace {

constexpr double kToMm = 0.02645833333333333;

bool valid(const CmpAperture &e) { return e.dcode >= 10 && e.dcode <= 999; }

}  // namespace

std::string cmp_aptlisting(const CmpAperture *table, const char *heading) {
  std::string out = heading;
  out += "\n\n";
  char line[120];
  for (int i = 0; i < CMP_APTMAX; i++) {
    const CmpAperture &e = table[i];
    // Type and mode index the letter strings, so values out of range fall back to 0 first. D-code
    // 10, type 1, mode 0 and x size 37.7953 in the first entry give "  1 D  10 R  1.000 A".
    int type = e.type <= 4 ? e.type : 0;
    char mode = CMP_APTMODELETTERS[e.mode <= 2 ? e.mode : 0];
    if (!valid(e))
      std::snprintf(line, sizeof line, "%3d -     - -      -", i + 1);
    else if (type == CMP_APT_RECT)
      std::snprintf(line, sizeof line, "%3d D %3d %c %6.3f %6.3f %c", i + 1, e.dcode, 'A',
                    e.xsize * kToMm, e.ysize * kToMm, mode);
    else
      std::snprintf(line, sizeof line, "%3d D %3d %c %6.3f %c", i + 1, e.dcode,
                    CMP_APTTYPELETTERS[type], e.xsize * kToMm, mode);
    out += line;
    out += '\n';
  }
  return out;
}

std::string cmp_aptline(const CmpAperture &e, int index, const char *const *typenames) {
  char line[160];
  int type = e.type <= 4 ? e.type : 0;
  const char *mode = cmp_aptmodenames[e.mode <= 2 ? e.mode : 0];
  if (!valid(e))
    std::snprintf(line, sizeof line, " %3d:frei", index);
  else if (type == CMP_APT_RECT)
    std::snprintf(line, sizeof line, " %3d:D%3d %s %6.3fmm %6.3fmm %s", index, e.dcode,
                  typenames[type], e.xsize * kToMm, e.ysize * kToMm, mode);
  else
    std::snprintf(line, sizeof line, " %3d:D%3d %s %6.3fmm          %s", index, e.dcode,
                  typenames[type], e.xsize * kToMm, mode);
  std::string s = line;
  // Only fills up: the 9 characters of a free entry get 28 blanks, while longer text is kept
  // whole.
  if (s.size() < 37) s.append(37 - s.size(), ' ');
  return s;
}

// The D-code decides last, which gives valid entries of equal sizes a fixed order. With order 1 a
// round D20 sorts before a square D10, since type 1 is below 2; with order 2 their x sizes are
// compared first.
int cmp_aptcompare(const CmpAperture &a, const CmpAperture &b, int order, int withmode) {
  int da = valid(a) ? a.dcode : 1000, db = valid(b) ? b.dcode : 1000;
  if (order != 0 && valid(a) && valid(b)) {
    if (order == 1) {
      if (a.type != b.type) return a.type < b.type ? -1 : 1;
      if (withmode && a.mode != b.mode) return a.mode < b.mode ? -1 : 1;
    }
    if (a.xsize != b.xsize) return a.xsize < b.xsize ? -1 : 1;
    if (a.ysize != b.ysize) return a.ysize < b.ysize ? -1 : 1;
  }
  return da < db ? -1 : (da > db ? 1 : 0);
}

namespace {

// The words of a line up to its comment.
std::vector<std::string> words(const std::string &line) {
  std::istringstream in(line.substr(0, line.find('#')));
  std::vector<std::string> w;
  for (std::string t; in >> t;) w.push_back(t);
  return w;
}

// A size in mm into internal units; false unless the whole word is a number in range.
bool size(const std::string &w, double *units) {
  char *end = nullptr;
  double mm = std::strtod(w.c_str(), &end);
  if (end == w.c_str() || *end) return false;
  *units = mm * 37.795275590551185;
  return *units >= CMP_APTMINSIZE && *units <= CMP_APTMAXSIZE;
}

// One entry line into e; the reason of a failure, or "" when taken.
std::string entryline(const std::vector<std::string> &w, CmpAperture *e) {
  if (w.size() < 3 || w.size() > 5) return "expected DCODE TYPE MODE [X [Y]]";
  char *end = nullptr;
  long dcode = std::strtol(w[0].c_str(), &end, 10);
  if (*end || dcode < 10 || dcode > 999) return "D-code outside 10..999";
  // A letter's place in its string is its code: R gives type 1, A type 4, L mode 2. The strings
  // must therefore keep the order of the CMP_APT_ values and of the modes.
  const char *types = "-RQTA", *modes = "AFL";
  const char *t = w[1].size() == 1 ? std::strchr(types, w[1][0]) : nullptr;
  const char *m = w[2].size() == 1 ? std::strchr(modes, w[2][0]) : nullptr;
  if (!t || !w[1][0]) return "type letter not one of -RQTA";
  if (!m || !w[2][0]) return "mode letter not one of AFL";
  *e = CmpAperture{0, 0, int(dcode), (unsigned char)(t - types), (unsigned char)(m - modes)};
  // Counts all words of the line, sizes included. "12 A F 2 1" has the five of an area: x becomes
  // 2 * 37.795 = 75.59 units and y 37.795.
  size_t want = e->type == CMP_APT_SPECIAL ? 3 : e->type == CMP_APT_RECT ? 5 : 4;
  if (w.size() != want) return "wrong number of sizes for the type";
  if (want >= 4 && !size(w[3], &e->xsize)) return "size not a number of 0.001..50 mm";
  e->ysize = e->xsize;
  if (want == 5 && !size(w[4], &e->ysize)) return "size not a number of 0.001..50 mm";
  return "";
}

}  // namespace

// On failure out keeps what was taken before the bad line, so the caller has to look at the result
// before using it.
int cmp_apttextparse(const char *text, std::vector<CmpAptText> *out, std::string *err) {
  out->clear();
  std::istringstream in(text ? text : "");
  int n = 0;
  auto fail = [&](const std::string &what) {
    *err = "line " + std::to_string(n) + ": " + what;
    return -1;
  };
  for (std::string line; std::getline(in, line);) {
    // Blank and comment lines count too, so the number in an error message matches the line of the
    // text.
    n++;
    std::vector<std::string> w = words(line);
    if (w.empty()) continue;
    if (w[0] == "table") {
      if (w.size() != 2 || w[1].size() > 40) return fail("expected table NAME (at most 40 bytes)");
      out->push_back(CmpAptText{w[1], {}});
      continue;
    }
    if (out->empty()) return fail("entry before the first table");
    CmpAperture e{};
    std::string why = entryline(w, &e);
    if (!why.empty()) return fail(why);
    std::vector<CmpAperture> &t = out->back().entries;
    if (t.size() >= size_t(CMP_APTMAX)) return fail("more than 900 entries");
    for (const CmpAperture &o : t)
      if (o.dcode == e.dcode) return fail("D-code " + std::to_string(e.dcode) + " twice");
    t.push_back(e);
  }
  return 0;
}

std::string cmp_aptpagefault(const CmpAperture *table, const CmpAperture *page, const int *indexes,
                             int count) {
  char text[120];
  for (int k = 0; k < count; k++) {
    const CmpAperture &e = page[k];
    if (e.dcode < 10) continue;
    if (e.type >= 1 && e.type <= 4 &&
        (e.xsize < CMP_APTMINSIZE || (e.type == CMP_APT_RECT && e.ysize < CMP_APTMINSIZE))) {
      std::snprintf(text, sizeof text, "Index %d : ungueltige Blendengroesse definiert!",
                    indexes[k] + 1);
      return text;
    }
    // Another entry of the same D-code: on the page as typed, elsewhere as the table holds it.
    int other = -1;
    // For entries shown on the page the typed D-code replaces the stored one. If index 3 is stored
    // as D10 but typed as D11, typing D10 at index 5 is no duplicate.
    for (int j = 0; j < CMP_APTMAX && other < 0; j++) {
      if (j == indexes[k]) continue;
      int d = table[j].dcode;
      for (int q = 0; q < count; q++)
        if (indexes[q] == j) d = page[q].dcode;
      if (d == e.dcode) other = j;
    }
    if (other >= 0) {
      // Puts the two numbers in order and makes them 1-based: a clash of the entries 2 and 5 is
      // reported as Index 6, bei Index 3, whichever of them was being checked.
      const int a = other > indexes[k] ? other : indexes[k];
      const int b = other > indexes[k] ? indexes[k] : other;
      std::snprintf(text, sizeof text, "Index %d : D-Code %d doppelt definiert (bei Index %d)!",
                    a + 1, e.dcode, b + 1);
      return text;
    }
  }
  return "";
}

// Works on a copy and does not check sizes or duplicates, so cmp_aptpagefault has to come first.
CmpAperture cmp_aptpagefix(const CmpAperture &e) {
  if (e.dcode < 10) return CmpAperture{0, 0, -1, 0, 0};
  CmpAperture f = e;
  if (f.type == CMP_APT_SPECIAL) f.xsize = f.ysize = 0;
  if (f.type != CMP_APT_RECT) f.ysize = f.xsize;
  return f;
}
