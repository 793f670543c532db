// Element stream: token wrappers with the sticky error state and the record reader.
#include "ldm_stream.h"

#include <cmath>
#include <cstring>

#include "drc_hidden.h"
#include "geo_poly.h"
#include "ldm_int.h"
#include "ldm_layer.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "utl_mem.h"
#include "utl_text.h"

// Decodes the token stream of a layout element into macro table entries, one record per call, and
// supplies the wrappers for writing tokens. The handle, the first error and the settings of the
// current read (offset, merge, macro) sit in one shared state. ldm_rdrecord and ldm_rdtrace set it
// up, a body reader takes the fields and allocates the data record, makeentry enters it in the
// table, and rdref links a reference to its macro. Once an error is set the wrappers leave the
// stream alone, so a reader can take a run of fields and test the state once before it allocates.
LdmIo ldm_io;

// ---- Token wrappers -----------------------------------------------------------------------

static bool ok() { return ldm_io.state == LDM_IO_OK; }
static void tokfail(int rc) {
  if (rc != 0) ldm_ioset(LDM_IO_TOKEN);
}

void ldm_corrupt() { ldm_ioset(LDM_IO_FORMAT); }

void ldm_iobegin(DdbHandle h) {
  ldm_io.h = h;
  ldm_io.state = LDM_IO_OK;
}
int ldm_iostate() { return ldm_io.state; }
// The first error wins. A token failure followed by a format complaint stays a token failure, so
// ioerror later leaves the database error alone.
void ldm_ioset(int state) {
  if (ldm_io.state == LDM_IO_OK) ldm_io.state = state;
}

// After an earlier error *v is not touched, so callers initialise their variables and those values
// stand.
void ldm_rdint(int *v) {
  if (ok()) tokfail(ddb_readint(ldm_io.h, v));
}
// Keeps the low eight bits, so 257 is stored as 1. A read skipped after an error stores 0.
void ldm_rdchar(char *v) {
  int i = 0;
  ldm_rdint(&i);
  *v = static_cast<char>(i & 0xff);
}
void ldm_rdfloat(float *v) {
  double d = 0;
  ldm_rddouble(&d);
  *v = static_cast<float>(d);
}
void ldm_rddouble(double *v) {
  if (ok()) tokfail(ddb_readdbl(ldm_io.h, v));
  if (ok() && !std::isfinite(*v)) ldm_corrupt();
}
// Works on the handle directly, outside the sticky state, and reports damage itself. The negated
// comparison also rejects a NaN, for which every ordinary comparison is false.
int ldm_rdheader(DdbHandle h, double v[6]) {
  for (int i = 0; i < 6; i++) {
    if (ddb_readdbl(h, &v[i]) != 0) return -1;
    if (!(std::fabs(v[i]) <= LDM_COORDMAX)) return ddb_damaged(h, ddb_elemname(h));
  }
  return 0;
}
// A coordinate, size, width or radius of a record: beyond the coordinate space the record is
// damaged.
static void rdcoord(float *v) {
  ldm_rdfloat(v);
  if (ok() && !(std::fabs(*v) <= LDM_COORDMAX)) ldm_corrupt();
}
// Callers pass a buffer of max + 1 bytes. On failure it becomes the empty string, so it can be
// tested or copied without looking at the state first.
static void rdstr(char *buf, int max) {
  if (ok()) tokfail(ddb_readstr(ldm_io.h, buf, max));
  if (!ok()) buf[0] = '\0';
}
void ldm_rdname(char *buf) { rdstr(buf, LDM_NAMELEN); }
void ldm_rdtext(char *buf) { rdstr(buf, LDM_TEXTLEN); }
void ldm_rdlongtext(char *buf) { rdstr(buf, LDM_VALUELEN); }
void ldm_rdrefentry(int *cls, const char **name, int *value) {
  if (ok()) tokfail(ddb_readrefentry(ldm_io.h, cls, name, value));
}
void ldm_setrefval(int value) {
  if (ok()) tokfail(ddb_setrefval(ldm_io.h, value));
}
void ldm_wrint(int v) {
  if (ok()) tokfail(ddb_writeint(ldm_io.h, v));
}
void ldm_wrdouble(double v) {
  if (ok()) tokfail(ddb_writedbl(ldm_io.h, v));
}
void ldm_wrname(const char *s) {
  if (ok()) tokfail(ddb_writestr(ldm_io.h, s, LDM_NAMELEN));
}
void ldm_wrtext(const char *s) {
  if (ok()) tokfail(ddb_writestr(ldm_io.h, s, LDM_TEXTLEN));
}
void ldm_wrlongtext(const char *s) {
  if (ok()) tokfail(ddb_writestr(ldm_io.h, s, LDM_VALUELEN));
}
// The -1 of a failure may be passed on to ldm_wrrefidx, because the error state set here makes
// that call do nothing.
int ldm_addref(int cls, const char *name) {
  if (!ok()) return -1;
  int i = ddb_addref(ldm_io.h, cls, name);
  if (i < 0) ldm_ioset(LDM_IO_TOKEN);
  return i;
}
void ldm_wrrefidx(int index) {
  if (ok()) tokfail(ddb_writerefidx(ldm_io.h, index));
}

// Belongs to the record code read last. After ldm_rdrecord has passed over chained records, that
// is the code of the record it returned, not of the chain before it.
int ldm_rdfixed() { return ldm_io.fixed; }

// ---- Record readers -----------------------------------------------------------------------

// What one record reader built: the data record (null: no entry) and its item type.
struct Built {
  void *data = nullptr;
  int type = 0;
  bool hatch = false;  // a kind 8 polygon: may own the chain before it
};

// A range test, so it depends on the numbering of the record codes: any code between the two
// bounds is treated as being followed by a ref.
static bool isref(int code) { return code >= LDM_REC_UREFSHORT && code <= LDM_REC_NREF; }
// These records are not returned on their own. ldm_rdrecord collects them until the reference or
// hatch polygon that owns them arrives.
static bool ischain(int code) {
  return code == LDM_REC_REFTEXT || code == LDM_REC_LINEABS || code == LDM_REC_POLYABS;
}

template <class T>
static T *newrec() {
  T *r = static_cast<T *>(ldm_allocrec(1, sizeof(T), 1));
  if (!r) ldm_ioset(LDM_IO_NOMEM);
  return r;
}

// Via fields (codes 2 and 5); traces: TREE follows the fields.
static Built rdvia(bool shortform, bool traces) {
  // The short form has no layer offset or mirror token, so both stay 0; outside the traces TREE
  // stays -1. The fields are consumed before anything is allocated, which leaves the stream at the
  // ref that rdref reads next.
  float x = 0, y = 0, a = 0;
  int layoff = 0, tree = -1;
  char mirror = 0;
  rdcoord(&x);
  rdcoord(&y);
  ldm_rdfloat(&a);
  if (!shortform) {
    ldm_rdint(&layoff);
    ldm_rdchar(&mirror);
  }
  if (traces) ldm_rdint(&tree);
  Built b;
  if (!ok()) return b;
  auto *v = newrec<LdmVia>();
  if (!v) return b;
  v->X = static_cast<float>(x + ldm_io.dx);
  v->Y = static_cast<float>(y + ldm_io.dy);
  v->ANGLE = a;
  v->TREE = tree;
  v->LAYOFF = layoff;
  v->MIRROR = mirror;
  b.data = v;
  b.type = LDM_ITEM_UREF;
  return b;
}

static Built rdnref(bool shortform) {
  char name[LDM_NAMELEN + 1] = "";
  float x = 0, y = 0, a = 0;
  int layoff = 0;
  char mirror = 0;
  ldm_rdname(name);
  rdcoord(&x);
  rdcoord(&y);
  ldm_rdfloat(&a);
  if (!shortform) {
    ldm_rdint(&layoff);
    ldm_rdchar(&mirror);
  }
  Built b;
  if (!ok()) return b;
  auto *r = newrec<LdmRef>();
  if (!r) return b;
  LdmNode *same = nullptr;
  if (ldm_io.merge && ldm_findnamedref(name, &same) == 1) std::strcpy(name, "#");
  r->X = static_cast<float>(x + ldm_io.dx);
  r->Y = static_cast<float>(y + ldm_io.dy);
  r->ANGLE = a;
  r->LAYOFF = layoff;
  r->MIRROR = mirror;
  std::strcpy(r->NAME, name);
  b.data = r;
  b.type = LDM_ITEM_NREF;
  return b;
}

static Built rdviadef() {
  char typ = 0;
  ldm_rdchar(&typ);
  Built b;
  // The type token is consumed in every case to keep the stream in step, but only the main element
  // gets an entry.
  if (!ok() || !ldm_io.mainelem) return b;
  auto *d = newrec<LdmViaDef>();
  if (!d) return b;
  d->TYP = typ;
  b.data = d;
  b.type = LDM_ITEM_VIADEF;
  return b;
}

static Built rdreftext() {
  int mode = 0, layer = LDM_LAYER_NONE;
  char str[LDM_NAMELEN + 1] = "";
  char mirror = 0;
  float x = 0, y = 0, a = 0, size = 0;
  ldm_rdint(&mode);
  // Only modes 1 and 2 carry a string and a layer. Reading them for another mode would take the
  // coordinates for a name.
  if (mode == 1 || mode == 2) {
    ldm_rdname(str);
    ldm_rdint(&layer);
  }
  rdcoord(&x);
  rdcoord(&y);
  ldm_rdfloat(&a);
  rdcoord(&size);
  ldm_rdchar(&mirror);
  Built b;
  if (!ok()) return b;
  auto *t = newrec<LdmRefText>();
  if (!t) return b;
  // Stored as read, without the offset of the current read that vias and named references get.
  t->X = x, t->Y = y, t->ANGLE = a, t->SIZE = size;
  t->LAYER = layer;
  t->MIRROR = mirror;
  t->MODE = static_cast<char>(mode);
  std::strcpy(t->STR, str);
  b.data = t;
  b.type = LDM_ITEM_REFTEXT;
  return b;
}

// Counts a dropped polygon or path of the element being read.
static void dropped(int layer, double x, double y) {
  // The count adds up, while layer, position, class and name describe only the latest dropped
  // item.
  LdmElem &e = ldm_elem;
  e.dropped++;
  e.droplayer = layer;
  e.dropx = x;
  e.dropy = y;
  char name[LDM_NAMELEN + 1] = "";
  // The element open on the handle is the one reported; if it cannot be queried, the loaded
  // element's class and name stand in.
  int cls = ddb_eleminfo(ldm_io.h, name);
  if (cls < 0) {
    cls = e.cls;
    utl_copyname(name, e.name);
  }
  e.dropclass = cls;
  utl_copyname(e.dropname, name);
}

// Reads n points into the work list. Returns 0, -1 (appending refused a point: the item is
// dropped) or -2; the first point as read goes to *fx, *fy.
static int rdpoints(int n, bool absolute, double *fx, double *fy) {
  GeoPointList *list = &ldm_io.work.list;
  geo_clearpoly(list);
  double ox = absolute ? 0 : ldm_io.dx, oy = absolute ? 0 : ldm_io.dy;
  int rc = 0;
  for (int i = 0; i < n && ok(); i++) {
    int type = 0;
    float x = 0, y = 0;
    ldm_rdint(&type);
    rdcoord(&x);
    rdcoord(&y);
    // The position is kept without the offset. With n = 0 the caller's values remain.
    if (i == 0) *fx = x, *fy = y;
    // After a refused point the loop goes on reading without adding, because the remaining points
    // must still be consumed for the next record code to be found.
    if (ok() && rc == 0) rc = geo_addpoint(list, x + ox, y + oy, type);
  }
  return rc;
}

// Builds the stored point array of a polygon or path record from the work list.
static void copypoints(LdmPoint *dst) {
  // The caller must have allocated the record for the list's current count. The raw copy also
  // needs the list's points to have the layout of LdmPoint.
  const GeoPointList &l = ldm_io.work.list;
  std::memcpy(dst, l.points, sizeof(LdmPoint) * l.count);
}

static Built rdpoly(bool absolute) {
  Built b;
  int n = 0, layer = 0, word = 0, tree = -1;
  char net[LDM_NAMELEN + 1] = "";
  ldm_rdint(&n);
  ldm_rdint(&layer);
  ldm_rdint(&word);
  if (ok() && n < 0) ldm_corrupt();
  if (layer == LDM_LAYER_OLDDOC) layer = LDM_LAYER_DOC + 1;
  // The low byte is the kind and the next five bits are the flags: 0x0304 gives kind 4 and flags
  // 3.
  int kind = word & 0xff, flags = (word >> 8) & 0x1f;
  // Only these kinds have a net name token after the word, so the test must use the kind as
  // stored, before any change below.
  if (kind == 4 || kind == 7 || kind == 9) {
    ldm_rdname(net);
    if (!ok()) return b;
    if (net[0]) {
      int i = ldm_findnet(net);
      if (i >= 0) {
        tree = ldm_net.nets[i].NUMBER;
      } else {
        // An unknown net is no read error. It is counted, the latest name is kept, and the polygon
        // is loaded with tree -1.
        ldm_elem.missingnets++;
        utl_copyname(ldm_elem.missingnet, net);
      }
    }
    if (!net[0] && kind == LDM_POLY_POWER) kind = LDM_POLY_COPPER;
  }
  double fx = 0, fy = 0;
  int rc = rdpoints(n, absolute, &fx, &fy);
  if (!ok()) return b;
  GeoPointList *list = &ldm_io.work.list;
  if (rc == 0 && list->count < 2) rc = -1;
  // When ldm_outlinefirst() holds, an outline becomes a document line if a layer is set for it.
  // The first point is then added again, since document lines are not closed by geo_closepoly
  // below: four corners become five points. Without such a layer a merge leaves the outline out,
  // and other reads keep it as it is.
  if (rc == 0 && kind == LDM_POLY_OUTLINE && ldm_outlinefirst()) {
    if (ldm_elem.outlinelayer != LDM_UNSET) {
      kind = LDM_POLY_DOCLINE;
      layer = ldm_elem.outlinelayer;
      rc = geo_addpoint(list, list->points[0].x, list->points[0].y, GEO_PT_CORNER);
    } else if (ldm_io.merge) {
      return b;
    }
  }
  // Kind 0 yields no entry and is not counted as dropped. This return has to come after the points
  // have been read.
  if (rc == 0 && kind == 0) return b;
  if (rc == 0 && !ldm_elem.pointcheckoff) {
    if (kind == LDM_POLY_DOCLINE && list->count == 2 &&
        (list->points[0].type != GEO_PT_CORNER || list->points[1].type != GEO_PT_CORNER))
      return b;
    // A document line stays an open path and is only cleaned; the other kinds are closed. A result
    // of -1 costs just this item, while any other nonzero result ends the read as out of memory.
    rc = kind == LDM_POLY_DOCLINE ? geo_cleanpoly(list) : geo_closepoly(&ldm_io.work);
  }
  if (rc == -1) {
    dropped(layer, fx, fy);
    return b;
  }
  if (rc != 0) {
    ldm_ioset(LDM_IO_NOMEM);
    return b;
  }
  // Sized from the list and not from n, because the added closing point and the geometry step can
  // change the number of points.
  auto *p = static_cast<LdmPoly *>(ldm_allocrec(list->count, sizeof(LdmPoly), sizeof(LdmPoint)));
  if (!p) {
    ldm_ioset(LDM_IO_NOMEM);
    return b;
  }
  p->WIDTH = 0;
  p->DASHLEN = LDM_DASHLEN;
  p->DASHSPC = LDM_DASHSPC;
  p->LAYER = layer;
  p->TREE = tree;
  p->TYP = static_cast<char>(kind);
  p->MVIS = static_cast<char>(flags);
  p->VAR = 100;
  p->PN = list->count;
  copypoints(p->P);
  b.data = p;
  b.type = LDM_ITEM_POLY;
  b.hatch = kind == LDM_POLY_HATCH;
  return b;
}

static Built rdline(bool absolute) {
  Built b;
  int n = 0, layer = 0, tree = -1;
  float width = 0;
  ldm_rdint(&n);
  ldm_rdint(&layer);
  rdcoord(&width);
  ldm_rdint(&tree);
  if (ok() && n < 0) ldm_corrupt();
  double fx = 0, fy = 0;
  int rc = rdpoints(n, absolute, &fx, &fy);
  // Airlines are left out without being counted as dropped, but only once their points have been
  // consumed.
  if (!ok() || layer == LDM_LAYER_AIRLINES) return b;
  GeoPointList *list = &ldm_io.work.list;
  if (rc == 0 && list->count < 2) rc = -1;
  if (rc == 0 && !ldm_elem.pointcheckoff) rc = geo_cleanpoly(list);
  // Tested again because cleaning can remove points and leave less than a segment.
  if (rc == 0 && list->count < 2) rc = -1;
  if (rc == -1) {
    dropped(layer, fx, fy);
    return b;
  }
  if (rc != 0) {
    ldm_ioset(LDM_IO_NOMEM);
    return b;
  }
  auto *l = static_cast<LdmLine *>(ldm_allocrec(list->count, sizeof(LdmLine), sizeof(LdmPoint)));
  if (!l) {
    ldm_ioset(LDM_IO_NOMEM);
    return b;
  }
  l->WIDTH = width;
  l->LAYER = layer;
  l->conmark = LDM_UNSET;
  l->TREE = tree;
  l->PN = list->count;
  copypoints(l->P);
  b.data = l;
  b.type = LDM_ITEM_LINE;
  return b;
}

static Built rdtext() {
  Built b;
  char str[LDM_TEXTLEN + 1] = "";
  float x = 0, y = 0, a = 0, size = 0;
  int layer = 0, flags = 0;
  ldm_rdtext(str);
  rdcoord(&x);
  rdcoord(&y);
  ldm_rdfloat(&a);
  rdcoord(&size);
  ldm_rdint(&layer);
  ldm_rdint(&flags);
  if (!ok()) return b;
  if (layer == LDM_LAYER_DRCERR) {
    // A hidden error identifier. Those of a merged element or a macro belong to another
    // element's errors and are dropped.
    if (ldm_io.mainelem && drc_hideerror(str) != 0) ldm_ioset(LDM_IO_NOMEM);
    return b;
  }
  auto *t = newrec<LdmText>();
  if (!t) return b;
  t->X = static_cast<float>(x + ldm_io.dx);
  t->Y = static_cast<float>(y + ldm_io.dy);
  t->ANGLE = a;
  t->SIZE = size;
  t->WIDTH = 0;
  t->VAR = 100;
  t->MIRROR = static_cast<char>(flags & 1);
  // Bits 1 to 4 of the flags move down to bits 0 to 3, and bits 6 to 11 keep their place. Bit 0 is
  // the mirror flag and bit 5 keeps the text from being upper-cased below. Flags 0x47 give MIRROR
  // 1, MODE 0x43 and upper-cased text.
  t->MODE = ((flags >> 1) & 0xf) | (flags & 0xfc0);
  t->LAYER = layer;
  // The old documentation layer is moved to the same layer as in rdpoly, and the low four mode
  // bits are replaced by 1.
  if (layer == LDM_LAYER_OLDDOC) {
    t->LAYER = LDM_LAYER_DOC + 1;
    t->MODE = (flags & 0xfc0) | 1;
  }
  std::strcpy(t->STR, str);
  if (!(flags & 0x20)) utl_strupper(t->STR);
  b.data = t;
  b.type = LDM_ITEM_TEXT;
  return b;
}

static Built rddrill() {
  Built b;
  float x = 0, y = 0, r = 0;
  int cls = 0;
  rdcoord(&x);
  rdcoord(&y);
  rdcoord(&r);
  ldm_rdint(&cls);
  if (!ok()) return b;
  auto *d = newrec<LdmDrill>();
  if (!d) return b;
  d->X = static_cast<float>(x + ldm_io.dx);
  d->Y = static_cast<float>(y + ldm_io.dy);
  d->RAD = r;
  d->CLASS = cls;
  b.data = d;
  b.type = LDM_ITEM_DRILL;
  return b;
}

// Codes 100 and -101 stand for a layer stack with a inner layers: a = 4 gives T 1, B 1 and L 6,
// while a = 0 gives T 1, B 0 and L 1. Any other code is a single layer, and a negative one is the
// mirrored complement: -4 gives layer 3 with mirror 1.
void ldm_layerrecord(int v, int a) {
  LdmState &s = ldm_elem.state;
  if (v == 100 || v == -101) {
    s.T = 1;
    s.B = a != 0 ? 1 : 0;
    s.L = a != 0 ? a + 2 : 1;
    s.mirror = v == -101;
  } else if (v >= 0) {
    s.T = s.L = v;
    s.B = 0;
    s.mirror = 0;
  } else {
    s.T = s.L = ~v;
    s.B = 0;
    s.mirror = 1;
  }
}

static void rdlayers() {
  int v = 0, a = 0;
  ldm_rdint(&v);
  if (v == 100 || v == -101) ldm_rdint(&a);
  // Layer 2 plus a inner layers must stay within the 100 signal layers.
  if (ok() && (v == 100 || v == -101) && (a < 0 || a > LDM_LAYER_SIGNALS - 2)) ldm_corrupt();
  // The range check above holds for every element, but only the main element may change the loaded
  // state; a merge or macro just consumes the tokens.
  if (ok() && ldm_io.mainelem) ldm_layerrecord(v, a);
}

static void rdpowlayers() {
  int v = 0;
  ldm_rdint(&v);
  // A negative count announces that rule blocks follow the names, and its complement is the number
  // of names: -3 means two names and then rules, -1 no names and then rules.
  int count = v < 0 ? ~v : v;
  if (ok() && (count < 0 || count > LDM_POWERLAYERS)) ldm_corrupt();
  for (int i = 0; i < count && ok(); i++) {
    char name[LDM_NAMELEN + 1] = "";
    ldm_rdname(name);
    int net = name[0] && ok() ? ldm_findnet(name) : -1;
    // An empty or unknown net name leaves the layer's entry as it was.
    if (ldm_io.mainelem && net >= 0) ldm_elem.state.pownet[i] = net;
  }
  if (v >= 0 || !ok()) return;
  int m = 0;
  ldm_rdint(&m);
  if (ok() && (m < 0 || m > LDM_STACKPOS)) ldm_corrupt();
  for (int i = 0; i < m && ok(); i++) {
    int code = 0;
    ldm_rdint(&code);
    if (ok() && code != LDM_REC_RULES) ldm_corrupt();
    // The owner must be set before ldm_rdrules runs. For a merge or macro it is cleared, so that
    // their rules are not given to a layer of the loaded element.
    if (ldm_io.mainelem)
      ldm_setruleowner(LDM_ROBJ_LAYER, i, nullptr);
    else
      ldm_setruleowner(-1, 0, nullptr);
    if (ok()) ldm_rdrules();
  }
  // Clears the owner also after an error, so that a later rules record is not attached to the last
  // layer read here.
  ldm_setruleowner(-1, 0, nullptr);
}

static void rddrcdefaults() {
  int n = 0;
  ldm_rdint(&n);
  if (!ok()) return;
  if (n == 3) {
    // Read into a local array first, so a failure part-way leaves the element's defaults
    // unchanged.
    double d[3] = {0, 0, 0};
    for (double &x : d) ldm_rddouble(&x);
    if (ok() && ldm_io.mainelem) std::memcpy(ldm_elem.drcdefaults, d, sizeof d);
  } else if (n == 0) {
    if (ldm_io.mainelem) ldm_elem.drcin160 = 1;
  } else {
    ldm_corrupt();
  }
}

static void rdfont() {
  char name[LDM_NAMELEN + 1] = "";
  ldm_rdname(name);
  if (ok() && ldm_io.mainelem) utl_copyname(ldm_elem.font, name);
}

// Reads the fields of one record of a layout element.
static Built rdbody(int code) {
  // Records that only change element state fall through to an empty result, which ends up as
  // LDM_RD_NOENTRY. An unknown code has to fail: fields are consumed according to the code, so
  // there is no way to skip them.
  switch (code) {
    case LDM_REC_UREFSHORT: return rdvia(true, false);
    case LDM_REC_NREFSHORT: return rdnref(true);
    case LDM_REC_VIADEF: return rdviadef();
    case LDM_REC_UREF: return rdvia(false, false);
    case LDM_REC_NREF: return rdnref(false);
    case LDM_REC_REFTEXT: return rdreftext();
    case LDM_REC_POLY: return rdpoly(false);
    case LDM_REC_POLYABS: return rdpoly(true);
    case LDM_REC_LINE: return rdline(false);
    case LDM_REC_LINEABS: return rdline(true);
    case LDM_REC_TEXT: return rdtext();
    case LDM_REC_DRILL: return rddrill();
    case LDM_REC_RULES: ldm_rdrules(); break;
    case LDM_REC_LAYERS: rdlayers(); break;
    case LDM_REC_POWLAYERS: rdpowlayers(); break;
    case LDM_REC_DRCDEFAULTS: rddrcdefaults(); break;
    case LDM_REC_FONT: rdfont(); break;
    default: ldm_corrupt(); break;
  }
  return Built();
}

// Reads the ref of a reference record and links entry index to its macro definition.
static void rdref(int index) {
  int cls = 0, value = -1;
  const char *name = nullptr;
  ldm_rdrefentry(&cls, &name, &value);
  // The ref has been consumed by now even if no entry was made for the record, which keeps the
  // stream in step.
  if (!ok() || index < 0) return;
  const LdmEntry *m = ldm_entry(value);
  // The ref's value caches the macro's table index. It is used only if it still names a macro
  // entry with data; otherwise the macro is looked up by class and name and the index is stored
  // back, so later references to the same ref skip the lookup.
  if (!m || m->TYP != LDM_ITEM_MACRO || !m->data) {
    value = ldm_findmacro(cls, name);
    if (value < 0) {
      ldm_ioset(LDM_IO_NOMEM);
      return;
    }
    ldm_setrefval(value);
  }
  ldm_entry(value)->REFCNT++;
  ldm_entry(index)->REF = value;
}

// Creates the entry of a built record; the record is freed when that fails.
static int makeentry(Built &b) {
  if (!b.data) return LDM_RD_NOENTRY;
  // A record can be complete and still arrive here with an error set, for example after a
  // misplaced chain. It is then freed instead of entered.
  if (ok()) {
    int i = ldm_newentry(b.data, b.type);
    if (i >= 0) return i;
    ldm_ioset(LDM_IO_NOMEM);
  }
  utl_free(b.data);
  b.data = nullptr;
  return LDM_RD_NOENTRY;
}

// Turns the sticky state into the database error; -1.
static int ioerror() {
  // A token failure has no branch here, because the database call that failed is the source of
  // that error.
  if (ldm_io.state == LDM_IO_NOMEM)
    ddb_seterror(DDB_ERR_NOMEM);
  else if (ldm_io.state == LDM_IO_FORMAT)
    ddb_seterror(DDB_ERR_DAMAGED, ddb_elemname(ldm_io.h), ddb_filename(ldm_io.h));
  return LDM_RD_ERROR;
}

static void beginread(int merge, DdbHandle h, double dx, double dy, int macro) {
  ldm_iobegin(h);
  ldm_io.merge = merge;
  ldm_io.dx = dx;
  ldm_io.dy = dy;
  ldm_io.macro = macro;
  // Element-level data such as layers, power nets, font and hidden errors is taken over only when
  // this is set.
  ldm_io.mainelem = !merge && !macro;
}

// Gives up an entry of a failed record, so that the next release frees it with its chain.
static void dropentry(int index) {
  if (index >= 0) ldm_entry(index)->REFCNT = 0;
}

int ldm_rdrecord(int merge, DdbHandle h, double dx, double dy, int macro) {
  beginread(merge, h, dx, dy, macro);
  // Chained records are linked from head to tail through NXT, and the loop returns only with the
  // record after them. Two reference texts followed by a via therefore give one result, the via.
  int head = -1, tail = -1, owner = -1;
  while (ok()) {
    int code = 0;
    ldm_rdint(&code);
    if (!ok()) break;
    ldm_io.fixed = (code & LDM_REC_FIXED) ? 1 : 0;
    code &= ~LDM_REC_FIXED;
    if (code == LDM_REC_END) {
      // A chain with no owner after it means a damaged element.
      if (head >= 0 || tail >= 0) ldm_corrupt();
      if (ok()) return LDM_RD_END;
      break;
    }
    Built b = rdbody(code);
    if (ischain(code)) {
      int i = makeentry(b);
      if (i >= 0) {
        if (tail >= 0)
          ldm_entry(tail)->NXT = i;
        else
          head = i;
        tail = i;
      }
      continue;
    }
    bool chained = head >= 0;
    // Only a reference or a hatch polygon may own a chain; anything else after one is damage.
    if (chained && ok() && !isref(code) && !b.hatch) ldm_corrupt();
    owner = makeentry(b);
    if (isref(code)) rdref(owner);
    if (ok() && macro && owner >= 0 && b.type == LDM_ITEM_TEXT && ldm_textattrref(owner) != 0)
      ldm_ioset(LDM_IO_NOMEM);
    if (!ok()) break;
    if (chained) {
      if (owner >= 0) {
        // The macro index that rdref put in REF must move to the end of the chain before REF is
        // overwritten. With texts 30 and 31, owner 32 and macro 12, the result is 32 to 30 to 31
        // to 12.
        ldm_entry(tail)->NXT = ldm_entry(owner)->REF;
        ldm_entry(owner)->REF = head;
      } else {
        // With no owner entry the chain's head gives up its reference, since nothing will point to
        // it.
        ldm_entry(head)->REFCNT--;
      }
    }
    return owner;
  }
  // Dropping the head covers the whole chain, as its other members hang on it through NXT. The
  // owner is dropped separately because it may not be linked yet.
  dropentry(head);
  dropentry(owner);
  return ioerror();
}

// Reads one record of the traces element. Only vias, lines and rules are valid here and there are
// no chains, so no loop is needed. Vias carry an extra tree token, which is why rdvia is called
// with traces set.
int ldm_rdtrace(int merge, DdbHandle h, double dx, double dy) {
  beginread(merge, h, dx, dy, 0);
  int code = 0;
  ldm_rdint(&code);
  ldm_io.fixed = (code & LDM_REC_FIXED) ? 1 : 0;
  code &= ~LDM_REC_FIXED;
  Built b;
  if (ok()) {
    switch (code) {
      case LDM_REC_END: return LDM_RD_END;
      case LDM_REC_UREFSHORT: b = rdvia(true, true); break;
      case LDM_REC_UREF: b = rdvia(false, true); break;
      case LDM_REC_LINE: b = rdline(false); break;
      case LDM_REC_RULES: ldm_rdrules(); break;
      default: ldm_corrupt(); break;
    }
  }
  int index = makeentry(b);
  // The ref follows the via's fields, so it is read after them, and the entry must exist first to
  // receive the macro index.
  if (code == LDM_REC_UREFSHORT || code == LDM_REC_UREF) rdref(index);
  if (ok()) return index;
  dropentry(index);
  return ioerror();
}
