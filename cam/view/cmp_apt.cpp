// Aperture tables (class 500): element reader and writer, validation, listings and order.
#include "cmp_apt.h"

#include <cstdio>
#include <cstring>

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
  if (e->type != CMP_APT_RECT) e->ysize = e->xsize;
  bool bad = e->type < 1 || e->type > 4;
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
    int t = ddb_peektype(h);
    if (t == DDB_TYPE_FLOAT) {
      if (ddb_readdbl(h, &y) != 0) return -1;
    } else if (t >= 0 || ddb_error.code == DDB_ERR_OLDFORMAT || ddb_error.code == DDB_ERR_EOD) {
      if (t < 0) ddb_error.code = 0;
      y = x;
    } else {
      return -1;
    }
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
  if (s.size() < 37) s.append(37 - s.size(), ' ');
  return s;
}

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
