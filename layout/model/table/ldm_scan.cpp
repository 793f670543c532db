// The element scanner: frames, layer mapping, the walk and the dispatch of polygons, paths and
// drill holes (texts: ldm_text.cpp).
#include "ldm_scan.h"

#include <cassert>
#include <cmath>
#include <cstring>
#include <string>

#include "ldm_int.h"
#include "ldm_rule.h"
#include "ldm_table.h"
#include "ldm_text.h"
#include "utl_mem.h"

// Walks the chain of table entries below a placed node, through the macros it refers to, and hands
// the items to callbacks, with polygons, paths and drill holes turned into plan coordinates.
// ldm_scanelem and ldm_scanentry go through scanrun to a Walker, whose run() takes one entry at a
// time. A reference pushes a frame holding its placement and the entry to continue with; pop()
// resumes there when the chain ends. The state in g is saved and restored around a scan, so a
// callback may start another one, while the settings in ldm_scanset last across scans.
LdmScanSettings ldm_scanset;

namespace {

constexpr double kTwoPi = 6.283185307179586;

// The scan state that every ldm_scanelem saves and restores.
struct ScanState {
  int depth = 0;
  // Depth at which the running scan began; frames up to it belong to scans further out.
  int base = 0;
  int macidx = -1;
  // The reference entry followed last; macro() uses it to find the part or pin and then clears it.
  int poolidx = -1;
  int textset = 0;
  double tx = 0, ty = 0;
  // Points into scanrun's local Walker, so it is valid only while that scan runs.
  LdmScanWalk *walk = nullptr;
};

ScanState g;
LdmScanFrame frames[LDM_SCANFRAMES];  // frames[d - 1] is the frame at depth d
// One row per depth: a nested scan transforms at a greater depth and so leaves the points an outer
// callback is reading alone. The next transform at the same depth overwrites them.
GeoPoint pointbuf[LDM_SCANFRAMES + 1][LDM_SCANPOINTS];

LdmScanFrame *inner() { return g.depth > 0 ? &frames[g.depth - 1] : nullptr; }
bool ownframes() { return g.depth > g.base; }

// A local point through frame f: origin off, y negated when mirrored, turned, moved.
void toplan(const LdmScanFrame &f, double lx, double ly, double *px, double *py) {
  double s = 0, c = 1, rx, ry;
  // Sine and cosine are computed only when the angle has no quarter class; otherwise geo_turnpoint
  // gets the class and the defaults.
  if (f.quarter < 0) s = std::sin(f.angle), c = std::cos(f.angle);
  geo_turnpoint(lx - f.ox, ly - f.oy, f.mirror, f.quarter, s, c, &rx, &ry);
  *px = rx + f.x;
  *py = ry + f.y;
}

void setframe(LdmScanFrame &f, double x, double y, double angle, int mirror, int layoff) {
  f.x = x, f.y = y, f.angle = angle;
  f.quarter = geo_angclass(angle);
  f.mirror = mirror ? 1 : 0;
  f.layoff = layoff;
}

// The codes -1, -6 and -5 are not offsets and win over the sum, in that order: 1 and 2 give 3, -5
// and 2 give -5, -5 and -6 give -6.
int combineoff(int a, int b) {
  if (a == -1 || b == -1) return -1;
  if (a == -6 || b == -6) return -6;
  if (a == -5 || b == -5) return -5;
  return a + b;
}

}  // namespace

// ---- Frames -----------------------------------------------------------------------------------

int ldm_scanpush(int cont, double x, double y, double angle, int mirror, int layoff,
                 const char *name, int relative) {
  // A full stack fails before anything is changed.
  if (g.depth >= LDM_SCANFRAMES) return -1;
  LdmScanFrame f{};
  const LdmScanFrame *F = inner();
  if (!relative || !F) {
    setframe(f, x, y, angle, mirror, layoff);
    f.marker = 0;
    f.partref = f.netpart = -1;
  } else {
    double px, py;
    toplan(*F, x, y, &px, &py);
    double a = F->angle;
    // A mirrored parent reverses the sense of the turn: parent angle 0 and child angle pi/2 give
    // 3*pi/2. A zero angle keeps the parent's value exactly.
    if (angle != 0) a = F->mirror ? F->angle + kTwoPi - angle : F->angle + angle;
    setframe(f, px, py, a, (mirror ? 1 : 0) ^ F->mirror, combineoff(F->layoff, layoff));
    f.marker = F->marker;
    f.partref = F->partref;
    f.netpart = F->netpart;
  }
  // The origin stays zero until macro() sets it from MNX and MNY.
  f.ox = f.oy = 0;
  f.cont = cont;
  f.firsttext = -1;
  f.name = name;
  f.cls = F ? F->cls : 0;
  frames[g.depth++] = f;
  return 0;
}

void ldm_scanmacpos(double *x, double *y, double *angle, int *mirror, int *layoff) {
  const LdmScanFrame *f = inner();
  if (x) *x = f ? f->x : 0;
  if (y) *y = f ? f->y : 0;
  if (angle) *angle = f ? f->angle : 0;
  if (mirror) *mirror = f ? f->mirror : 0;
  if (layoff) *layoff = f ? f->layoff : 0;
}

int ldm_scanmacidx() { return g.macidx; }
int ldm_scanpoolidx() { return g.poolidx; }
int ldm_scanpartidx() { return ownframes() ? frames[g.depth - 1].partref : -1; }
int ldm_scanclass() {
  if (ownframes()) return frames[g.depth - 1].cls;
  // Outside a macro the loaded element's class counts, on the same scale as in the frames: 100
  // becomes 0.
  return ldm_elem.cls >= 0 ? ldm_elem.cls - 100 : 0;
}
int ldm_scandepth() { return g.depth; }

int ldm_scantextpos(double *x, double *y) {
  if (!g.textset) return 0;
  if (x) *x = g.tx;
  if (y) *y = g.ty;
  return 1;
}

const LdmScanFrame *ldm_scanframe(int d) {
  return d >= 1 && d <= g.depth ? &frames[d - 1] : nullptr;
}

const LdmScanFrame *ldm_scaninner() { return ownframes() ? inner() : nullptr; }
// Unlike ldm_scaninner this does not stop at the base, so it can return a frame of an outer scan.
const LdmScanFrame *ldm_scanouter() { return g.depth > 1 ? &frames[g.depth - 2] : nullptr; }
LdmScanWalk *ldm_scanwalk() { return g.walk; }

void ldm_scansettextpos(int on, double x, double y) {
  g.textset = on;
  g.tx = x, g.ty = y;
}

void ldm_scanplanpt(double lx, double ly, double *px, double *py) {
  if (!ownframes()) {
    *px = lx, *py = ly;
    return;
  }
  toplan(*inner(), lx, ly, px, py);
}

int ldm_scanmarker() {
  if (ownframes()) return frames[g.depth - 1].marker;
  return g.walk ? g.walk->marker : 0;
}

void ldm_scanreset() {
  // Drops frames and walk at once, so it must not be called from a callback, whose scan still
  // needs them. Window, part hint and bind flag are kept.
  g = ScanState();
  ldm_scanset.filter = 0;
  ldm_scanset.refmirror = 0;
}

void ldm_setscanfilter(int on) { ldm_scanset.filter = on ? 1 : 0; }
int ldm_getscanfilter() { return ldm_scanset.filter; }
void ldm_setrefmirror(int mirror) { ldm_scanset.refmirror = mirror ? 1 : 0; }
int ldm_getrefmirror() { return ldm_scanset.refmirror; }
// Takes both x limits first, then both y limits, unlike the corner order of ldm_scantransform.
void ldm_setcheckwindow(double minx, double maxx, double miny, double maxy) {
  ldm_scanset.winminx = minx, ldm_scanset.winmaxx = maxx;
  ldm_scanset.winminy = miny, ldm_scanset.winmaxy = maxy;
}
// Reading clears the flag, which netpartlookup raises when it binds a part to another macro entry.
int ldm_takebindchanged() {
  int v = ldm_scanset.bindchanged;
  ldm_scanset.bindchanged = 0;
  return v;
}

// ---- Points, layers and boxes -------------------------------------------------------------------

int ldm_scanpoints(int n, const GeoPoint **out, const GeoPoint *points) {
  const LdmScanFrame *f = ownframes() ? inner() : nullptr;  // outer scans' frames are not ours
  if (!f || n <= 0) {
    *out = points;
    return 0;
  }
  GeoPoint *dst = pointbuf[g.depth];
  int rc = 0;
  // Too many points for the row go to the heap; the result 1 then tells the caller to free them.
  // With 0 nothing is to be freed.
  if (n > LDM_SCANPOINTS) {
    dst = static_cast<GeoPoint *>(utl_malloc(sizeof(GeoPoint) * static_cast<size_t>(n)));
    if (!dst) return -1;
    rc = 1;
  }
  for (int i = 0; i < n; i++) {
    double x, y;
    toplan(*f, points[i].x, points[i].y, &x, &y);
    // Mirroring flips the direction of an outline, so the order is reversed to restore it: with n
    // = 4, point 0 goes to slot 3.
    int k = f->mirror ? n - 1 - i : i;
    dst[k].x = static_cast<float>(x);
    dst[k].y = static_cast<float>(y);
    dst[k].type = points[i].type;
  }
  *out = dst;
  return rc;
}

int ldm_scanlayer(int layer) {
  const LdmScanFrame *f = inner();
  if (!f) return layer;
  // A documentary layer as offset replaces whatever layer the item has.
  if (f->layoff >= LDM_LAYER_DOC) return f->layoff;
  if (layer >= LDM_LAYER_DOC) {
    // The low four bits hold the side: a mirrored frame swaps 0 and 1 and leaves the other sides
    // alone.
    int side = layer & 15;
    if (f->mirror && side < 2) layer = (layer & ~15) | (side ^ 1);
    return layer;
  }
  if (layer < 0 || layer >= LDM_LAYER_SIGNALS) return layer;
  const LdmState &s = ldm_elem.state;
  if (f->layoff == -1 || f->layoff == -6) return f->layoff;
  if (f->layoff == -5)
    layer = s.T;
  else if (f->layoff > 0)
    layer += f->layoff;
  // Mirroring comes after the offset. Layers up to T are counted from the other end: with T = 3,
  // layer 1 becomes 2.
  if (f->mirror && layer >= 0) {
    if (layer <= s.T)
      layer = s.T - layer;
    else if (layer < s.L)
      layer = s.L - layer + 1;
  }
  return layer;
}

int ldm_scanitemlayer(int layer) {
  // Resolved first, because ldm_scanlayer compares and mirrors plain layer numbers.
  if (layer == LDM_LAYER_TOP) layer = ldm_elem.state.T;
  return ownframes() ? ldm_scanlayer(layer) : layer;
}

int ldm_transbox(double x, double y, double angle, int mirror, int layoff, double ox, double oy,
                 double minx, double miny, double maxx, double maxy, double *ominx, double *ominy,
                 double *omaxx, double *omaxy) {
  LdmScanFrame f{};
  setframe(f, x, y, angle, mirror, layoff);
  f.ox = ox, f.oy = oy;
  const double cx[4] = {minx, maxx, maxx, minx}, cy[4] = {miny, miny, maxy, maxy};
  // After a turn any corner can be an extreme, so all four are tried; the first one initialises
  // the outputs.
  for (int i = 0; i < 4; i++) {
    double px, py;
    toplan(f, cx[i], cy[i], &px, &py);
    if (i == 0 || px < *ominx) *ominx = px;
    if (i == 0 || px > *omaxx) *omaxx = px;
    if (i == 0 || py < *ominy) *ominy = py;
    if (i == 0 || py > *omaxy) *omaxy = py;
  }
  return 0;
}

int ldm_scantransform(double minx, double miny, double maxx, double maxy) {
  const LdmScanFrame *f = inner();
  double a = 0, b = 0, c = 0, d = 0;
  if (f) {
    // The box around a freely turned box is larger than its contents, so the answer stays
    // undecided.
    if (f->quarter < 0) return 2;
    ldm_transbox(f->x, f->y, f->angle, f->mirror, 0, f->ox, f->oy, minx, miny, maxx, maxy, &a, &b,
                 &c, &d);
  } else {
    a = minx, b = miny, c = maxx, d = maxy;
  }
  const LdmScanSettings &w = ldm_scanset;
  // 0 is outside, 1 fully inside, 2 partly. Touching is not outside: x from 10 to 12 against a
  // window from 0 to 10 gives 2.
  if (c < w.winminx || a > w.winmaxx || d < w.winminy || b > w.winmaxy) return 0;
  if (a >= w.winminx && c <= w.winmaxx && b >= w.winminy && d <= w.winmaxy) return 1;
  return 2;
}

// ---- Visibility -------------------------------------------------------------------------------

// The attribute value of the remembered netlist part, variant first; null when none.
static const char *partattr(const char *name) {
  const LdmScanWalk *w = g.walk;
  const char *v = nullptr;
  if (!w || w->netpart < 0 || ldm_partattrib(w->netpart, name, &v) != 0) return nullptr;
  return v;
}

// For 101 and 103 the condition is compared with the filter, so a filter run shows just what a
// normal run hides. Example: a documentary item with 101, on a part whose $noplc is not empty, has
// c = 0 and is shown with the filter off and hidden with it on.
int ldm_scanvarok(int var, int layer, int index) {
  const int filter = ldm_scanset.filter;
  const bool doc = layer >= LDM_LAYER_DOC;
  const bool haspart = g.walk && g.walk->netpart >= 0;
  switch (var) {
    case 100: return !filter;
    case 101: {
      const char *np = haspart ? partattr("$noplc") : nullptr;
      int c = doc && (!haspart || !np || !np[0]);
      return c == filter;
    }
    case 103: {
      const char *np = haspart ? partattr("$noplc") : nullptr;
      int c = doc && haspart && np && np[0];
      return c == filter;
    }
    case 102: {
      if (filter) return 0;
      if (!doc) return 1;
      if (!haspart) return 0;
      const char *rule = ldm_rulestr(LDM_ROBJ_ENTRY, index, "llnvis");
      if (!rule) return 0;
      // Copied, so the comparison does not depend on how long the rule text lives while partattr
      // runs.
      std::string want = rule;
      const char *name = partattr("$llname");
      return name && want == name;
    }
    default:
      // Other values are variant numbers: a documentary item shows only in the variant that the
      // plan rule has set.
      if (filter) return 0;
      return !doc || var == ldm_elem.variant;
  }
}

// MVIS of a documentary polygon in a layout.
static bool mvisok(int mvis) {
  // Bit 0 wants the frame's mirroring equal to refmirror, bit 1 wants it different: with refmirror
  // 0, a mirrored frame hides the first and shows the second. The comparison needs an own frame,
  // and either an unmirrored element state or bit 0x10; otherwise bit 0 shows and bit 1 hides.
  // Bits 2 and 3 are the dash style and play no part.
  const bool own = ownframes();
  const bool active = ldm_elem.state.mirror == 0;
  const int fm = own ? frames[g.depth - 1].mirror : 0;
  if (mvis & 1) {
    if (((mvis & 0x10) || active) && own) return fm == ldm_scanset.refmirror;
    return true;
  }
  if (mvis & 2) {
    if ((!active && !(mvis & 0x10)) || !own) return false;
    return fm != ldm_scanset.refmirror;
  }
  return true;
}

// ---- Dispatch ---------------------------------------------------------------------------------

static int scanpoly(int index, LdmPoly *p, LdmScanPolyFn fn, int *level) {
  int layer = ldm_scanitemlayer(p->LAYER);
  LdmScanWalk *w = g.walk;
  if (w->layerfn && w->layerfn(layer) == 0) return 0;
  if (ldm_elem.cls == 100) {
    if (!mvisok(static_cast<unsigned char>(p->MVIS))) return 0;
    if (!ldm_scanvarok(p->VAR, layer, index)) return 0;
  }
  const GeoPoint *pts = nullptr;
  int rc = ldm_scanpoints(p->PN, &pts, p->P);
  if (rc < 0) return -1;
  int tree = -1;
  int *lev = nullptr;
  // Copper takes the tree of the enclosing pin or via, power polygons carry their own; other types
  // get -1 and no level.
  if (p->TYP == LDM_POLY_COPPER) {
    tree = w->tree, lev = level;
  } else if (p->TYP == LDM_POLY_POWER || p->TYP == LDM_POLY_SPLITPOWER) {
    tree = p->TREE, lev = level;
  }
  int cb = fn(p, pts, layer, ldm_scanmarker(), tree, lev);
  // The points may be gone after this, so a callback must copy what it wants to keep.
  if (rc == 1) utl_free(const_cast<GeoPoint *>(pts));
  return cb ? -1 : 0;
}

static int scanpath(LdmLine *l, LdmScanPathFn fn, int *level) {
  // Paths and drill holes are left out of filter runs altogether.
  if (ldm_scanset.filter) return 0;
  int layer = ldm_scanitemlayer(l->LAYER);
  if (g.walk->layerfn && g.walk->layerfn(layer) == 0) return 0;
  const GeoPoint *pts = nullptr;
  int rc = ldm_scanpoints(l->PN, &pts, l->P);
  if (rc < 0) return -1;
  int cb = fn(l, pts, layer, ldm_scanmarker(), level);
  if (rc == 1) utl_free(const_cast<GeoPoint *>(pts));
  return cb ? -1 : 0;
}

static int scandrill(LdmDrill *d, LdmScanDrillFn fn, int *level) {
  if (ldm_scanset.filter) return 0;
  double x, y;
  ldm_scanplanpt(d->X, d->Y, &x, &y);
  return fn(d, x, y, ldm_scanmarker(), g.walk->tree, level) ? -1 : 0;
}

// ---- Level slots ------------------------------------------------------------------------------

static int slotsof(int index, int depth);

// Slots of the macro an entry refers to (via or reference): 1 for a padstack, else its items.
static int refslots(int refindex, int depth) {
  int mac = ldm_ownerpart(refindex);
  const LdmEntry *m = ldm_entry(mac);
  if (!m || !m->data) return 0;
  // A padstack counts once, because everything in it shares the slot that macro() takes.
  if (static_cast<const LdmMacro *>(m->data)->CLASS == 102) return 1;
  return slotsof(m->NXT, depth + 1);
}

// Counts the level slots below a chain. macro() adds the count when a callback skips a macro, so
// the cases here must stay in step with the slot handling in Walker.
static int slotsof(int index, int depth) {
  // The depth limit ends macros that refer to themselves; the guard below ends a chain that loops.
  if (depth >= LDM_SCANFRAMES) return 0;
  int n = 0;
  for (int guard = 0; index >= 0 && guard < (1 << 24); guard++) {
    const LdmEntry *e = ldm_entry(index);
    if (!e) break;
    if (e->data) {
      switch (e->TYP) {
        case LDM_ITEM_UREF:
        case LDM_ITEM_NREF: n += refslots(index, depth); break;
        case LDM_ITEM_POLY: {
          const LdmPoly *p = static_cast<const LdmPoly *>(e->data);
          if (p->TYP == LDM_POLY_COPPER || p->TYP == LDM_POLY_POWER ||
              p->TYP == LDM_POLY_SPLITPOWER)
            n++;
          else if (p->TYP == LDM_POLY_HATCH && e->REF >= 0 && p->PN > 0)
            n += slotsof(e->REF, depth + 1);
          break;
        }
        case LDM_ITEM_LINE:
        case LDM_ITEM_DRILL: n++; break;
        default: break;
      }
    }
    index = e->NXT;
  }
  return n;
}

int ldm_levelslots(int index) { return slotsof(index, 0); }

// ---- The walk ---------------------------------------------------------------------------------

namespace {

struct Callbacks {
  LdmScanMacroFn macro;
  LdmScanPolyFn poly;
  LdmScanPathFn path;
  LdmScanTextFn text;
  LdmScanDrillFn drill;
  LdmScanPinFn pin;
  int textflag;
};

// The walk of one scan; the member functions are the steps of one entry kind.
struct Walker {
  LdmScanWalk w;
  Callbacks cb;
  int levn = 0;  // level slots of the node
  int *levlist = nullptr;
  LdmPin defpin{};  // default pin record handed to padstack macro callbacks

  bool slotleft() const { return levlist && w.slot < levn; }
  // Needs slotleft() first and does not advance: the counter moves after the item is done, or in
  // pop() when a padstack is left.
  int *takeslot() { return &levlist[w.slot]; }

  // Frames pushed by vias, references and hatch areas.
  int push(int cont, double x, double y, double a, int mirror, int layoff, const char *name) {
    // The first frame of a scan is absolute, so the position of an outer scan does not leak into a
    // nested one.
    return ldm_scanpush(cont, x, y, a, mirror, layoff, name, ownframes() ? 1 : 0);
  }
  int anonymous() {
    // Gives a macro or text reached without a reference a neutral frame, since the caller writes
    // to the innermost one.
    if (ownframes()) return 0;
    return ldm_scanpush(-1, 0, 0, 0, 0, 0, nullptr, 0);
  }

  void netpartlookup(LdmScanFrame &f, int index) {
    if (!f.name || f.netpart >= 0 || ldm_net.nparts <= 0) return;
    int hint = ldm_scanset.parthint;
    int part = ldm_findparthint(f.name, hint);
    if (part < 0) return;
    ldm_scanset.parthint = part;
    LdmPart &p = ldm_net.parts[part];
    // The part was last bound to a different macro entry; its pins must be bound again before
    // findpin compares their NREF.
    if (p.bound != index) {
      p.bound = index;
      ldm_bindpartpins(part);
      ldm_scanset.bindchanged = 1;
    }
    f.netpart = part;
    w.netpart = part;
    w.netpartdepth = g.depth;
    w.lastpin = -1;
  }

  // The netlist pin of the remembered part bound to reference ref; -1 none.
  int findpin(int ref) {
    if (w.netpart < 0 || w.netpart >= ldm_net.nparts) return -1;
    const LdmPart &p = ldm_net.parts[w.netpart];
    // Resumes behind the last hit, so pins met in order are found at once: after pin 4 it tries 5.
    // With lastpin -1, i is 0 and only the full search below runs.
    for (int i = w.lastpin + 1; i >= 1 && i < p.PINN; i++)
      if (p.pins[i].NREF == ref) return i;
    for (int i = 0; i < p.PINN; i++)
      if (p.pins[i].NREF == ref) return i;
    return -1;
  }

  void settree(int tree) {
    w.tree = tree;
    // Remembered so that pop() drops the tree when this frame is left.
    w.treedepth = g.depth;
  }

  // Macro entry. Returns the next index, or -2 to abort.
  int macro(int index, LdmEntry *e) {
    LdmMacro *m = static_cast<LdmMacro *>(e->data);
    if (anonymous() != 0) return -2;
    LdmScanFrame &f = frames[g.depth - 1];
    f.ox = m->MNX, f.oy = m->MNY;
    f.cls = m->CLASS - 100;
    void *netrec = nullptr;
    // Parts are looked up only for texts or textflag. Without a part findpin finds nothing, and a
    // padstack with no tree set yet gets -2.
    const bool wanttext = cb.textflag || cb.text;
    if (m->CLASS == 101) {
      if (wanttext) {
        netpartlookup(f, index);
        if (f.netpart >= 0) netrec = &ldm_net.parts[f.netpart];
      }
      f.partref = g.poolidx;
    } else if (m->CLASS == 102) {
      // A tree set by a via or an enclosing padstack wins over the netlist pin.
      if (w.treedepth < 0) {
        int pin = (f.name && g.poolidx >= 0) ? findpin(g.poolidx) : -1;
        if (pin >= 0) {
          w.lastpin = pin;
          w.pin = &ldm_net.parts[w.netpart].pins[pin];
          settree(w.pin->TREE >= 0 ? w.pin->TREE : -2);
        } else {
          w.pin = nullptr;
          settree(-2);
        }
      }
      if (wanttext) {
        if (w.pin) {
          netrec = w.pin;
        } else {
          // Without a netlist pin the callback still gets a record, holding the tree and -1 in the
          // number fields.
          defpin = LdmPin{};
          defpin.TREE = w.tree;
          defpin.NREF = -1;
          defpin.attrs = -1;
          defpin.IDNUM1 = defpin.IDNUM2 = -1;
          defpin.GATE = defpin.GEQUC = defpin.GEQUP = defpin.GGRPC = defpin.GPNUM = -1;
          netrec = &defpin;
        }
      }
      // One slot serves the whole padstack; pop() advances the counter when its frame goes.
      if (!w.level && slotleft()) {
        w.level = takeslot();
        w.leveldepth = g.depth;
      }
    }
    // Callback results: 0 skips the contents, 1 enters with the marker set, 2 enters unchanged,
    // anything else aborts. Without a callback the macro is entered.
    int r = 2;
    if (cb.macro) r = cb.macro(m, index, ldm_scanmarker(), f.name, netrec, w.level);
    g.poolidx = -1;
    if (r == 0) {
      // Skipped contents still use up their slots, or the items behind them would get the wrong
      // ones. A padstack's own slot is left to pop().
      if (!w.level && levlist) w.slot += slotsof(e->NXT, 0);
      return -1;
    }
    if (r == 1) {
      f.marker = 1;
      return e->NXT;
    }
    return r == 2 ? e->NXT : -2;
  }

  int via(int index, LdmEntry *e, int next) {
    const LdmVia *v = static_cast<const LdmVia *>(e->data);
    if (push(next, v->X, v->Y, v->ANGLE, v->MIRROR, v->LAYOFF, nullptr) != 0) return -2;
    // Done after the push, so the tree lasts as long as the via's frame.
    if (w.treedepth < 0 && v->TREE >= 0) {
      settree(v->TREE);
      w.pin = nullptr;
    }
    g.poolidx = index;
    return e->REF;
  }

  // The moved position of a pin reference (MODE 1, LAYER -1, same name) in the frame's chain.
  const LdmRefText *movedpin(const char *name) {
    const LdmScanFrame *f = ldm_scaninner();
    if (!f || f->firsttext < 0) return nullptr;
    for (int i = f->firsttext, guard = 0; i >= 0 && guard < (1 << 24); guard++) {
      const LdmEntry *t = ldm_entry(i);
      // The texts are read as an unbroken run; the first entry of another type ends the search.
      if (!t || t->TYP != LDM_ITEM_REFTEXT) break;
      const LdmRefText *rt = static_cast<const LdmRefText *>(t->data);
      if (rt && rt->MODE == 1 && rt->LAYER == -1 && std::strcmp(rt->STR, name) == 0) return rt;
      i = t->NXT;
    }
    return nullptr;
  }

  // Part or named reference. Returns the next index, -3 when skipped, -2 to abort.
  int nref(int index, LdmEntry *e, int next) {
    const LdmRef *r = static_cast<const LdmRef *>(e->data);
    const LdmEntry *mac = ldm_entry(ldm_ownerpart(index));
    const LdmMacro *m = mac && mac->data ? static_cast<const LdmMacro *>(mac->data) : nullptr;
    // The callback decides on the pin before it is entered: 0 skips it and uses up its slot, 1
    // goes on. On 1 the counter stays, since macro() takes the same slot.
    if (cb.pin && m && m->CLASS == 102 && !w.level && slotleft()) {
      int d = cb.pin(takeslot());
      if (d == 0) {
        w.slot++;
        return -3;
      }
      if (d != 1) return -2;
    }
    double x = r->X, y = r->Y, a = r->ANGLE;
    int mirror = r->MIRROR;
    // One pin_move flag, on the reference or on its macro, is enough to look for a moved position.
    if (r->pinmove || (m && m->pinmove)) {
      if (const LdmRefText *rt = movedpin(r->NAME)) {
        x = rt->X, y = rt->Y, a = rt->ANGLE, mirror = rt->MIRROR;
      }
    }
    if (push(next, x, y, a, mirror, r->LAYOFF, r->NAME) != 0) return -2;
    g.poolidx = index;
    return e->REF;
  }

  int poly(int index, LdmEntry *e, int next) {
    LdmPoly *p = static_cast<LdmPoly *>(e->data);
    int *lev = w.level;
    bool took = false;
    if (!w.level && slotleft() &&
        (p->TYP == LDM_POLY_COPPER || p->TYP == LDM_POLY_POWER || p->TYP == LDM_POLY_SPLITPOWER)) {
      lev = cb.poly ? takeslot() : nullptr;
      took = true;
    }
    if (cb.poly && scanpoly(index, p, cb.poly, lev) != 0) return -2;
    // Advanced even without a polygon callback, so the items behind keep their numbers.
    if (took) w.slot++;
    g.poolidx = -1;
    // The hatch contents are a chain of their own, placed at the polygon's first point; the scan
    // returns to next afterwards.
    if (p->TYP == LDM_POLY_HATCH && e->REF >= 0 && p->PN >= 1) {
      if (push(next, p->P[0].x, p->P[0].y, 0, 0, 0, nullptr) != 0) return -2;
      return e->REF;
    }
    return next;
  }

  int path(LdmEntry *e, int next) {
    int *lev = w.level;
    bool took = false;
    if (!w.level && slotleft()) lev = takeslot(), took = true;
    if (cb.path) {
      if (scanpath(static_cast<LdmLine *>(e->data), cb.path, lev) != 0) return -2;
      g.poolidx = -1;
    }
    if (took) w.slot++;
    return next;
  }

  int drill(LdmEntry *e, int next) {
    if (!cb.drill) return next;
    // Inside a padstack the hole shares the padstack's level; elsewhere it takes a slot of its
    // own.
    int *lev = w.level;
    bool took = false;
    if (!w.level && slotleft()) lev = takeslot(), took = true;
    if (scandrill(static_cast<LdmDrill *>(e->data), cb.drill, lev) != 0) return -2;
    if (took) w.slot++;
    g.poolidx = -1;
    return next;
  }

  int text(int index, LdmEntry *e, int next) {
    if (!cb.text) return next;
    if (ldm_scantext(index, static_cast<LdmText *>(e->data), cb.text) != 0) return -2;
    g.poolidx = -1;
    return next;
  }

  // Pops frames down to the base until a continuation is found; -1 at the base.
  int pop() {
    int next = -1;
    // A frame without continuation also ends the chain around it, so popping goes on. State goes
    // once the depth falls below where it was set: a tree from depth 2 is cleared on reaching 1.
    while (next < 0 && g.depth > g.base) {
      next = frames[g.depth - 1].cont;
      g.depth--;
      if (w.treedepth > g.depth) w.treedepth = -1, w.tree = -1, w.pin = nullptr;
      if (w.netpartdepth > g.depth) w.netpartdepth = -1, w.netpart = -1, w.lastpin = -1;
      if (w.leveldepth > g.depth) {
        w.leveldepth = -1;
        w.level = nullptr;
        w.slot++;
      }
    }
    return next;
  }

  // One entry; the next index, or -2 to abort.
  int step(int index) {
    LdmEntry *e = ldm_entry(index);
    // A missing entry ends the chain, while one without data is only stepped over.
    if (!e) return -1;
    int next = e->NXT;
    if (!e->data) return next;
    g.macidx = index;
    switch (e->TYP) {
      case LDM_ITEM_MACRO: return macro(index, e);
      case LDM_ITEM_UREF: return via(index, e, next);
      case LDM_ITEM_NREF: {
        int r = nref(index, e, next);
        return r == -3 ? next : r;
      }
      case LDM_ITEM_REFTEXT: {
        if (anonymous() != 0) return -2;
        LdmScanFrame &f = frames[g.depth - 1];
        // Only the first is remembered and movedpin reads on from it, so these texts must come
        // before the references that use them.
        if (f.firsttext < 0) f.firsttext = index;
        return next;
      }
      case LDM_ITEM_POLY: return poly(index, e, next);
      case LDM_ITEM_LINE: return path(e, next);
      case LDM_ITEM_TEXT: return text(index, e, next);
      case LDM_ITEM_DRILL: return drill(e, next);
      default: return next;
    }
  }

  int run(int start) {
    // A damaged chain must not loop forever: every entry is visited at most a bounded number of
    // times per frame level.
    long budget = 64L * (ldm_entrycount() + 1) * (LDM_SCANFRAMES + 1);
    int index = start;
    while (index >= 0) {
      if (--budget < 0) return -1;
      int next = step(index);
      if (next == -2) return -1;
      // At the end of a chain the frames say where to continue; a negative index from pop() ends
      // the scan. An abort leaves its frames on the stack, and scanrun discards them by restoring
      // g.
      if (next < 0) next = pop();
      index = next;
    }
    return 0;
  }
};

}  // namespace

static int scanrun(LdmNode *node, double x, double y, double angle, int marker, int textflag,
                   const Callbacks &cb, LdmScanLayerFn layer) {
  // The frames need no copy: this scan writes only above the current depth, so the outer ones stay
  // intact.
  ScanState saved = g;
  Walker wk;
  wk.cb = cb;
  wk.cb.textflag = textflag;
  wk.w.node = node;
  wk.w.marker = marker;
  wk.w.layerfn = layer;
  // Without a level list no slots are handed out, and callbacks get a null level.
  if (node->LEVN > 0 && node->levlist) wk.levn = node->LEVN, wk.levlist = node->levlist;
  g.walk = &wk.w;
  g.base = g.depth;
  g.macidx = -1;
  g.poolidx = -1;
  g.textset = 0;
  int rc = 0;
  // At zero position and angle no frame is made, so points pass through uncopied until a macro or
  // reference pushes one.
  if (x != 0 || y != 0 || angle != 0) {
    rc = ldm_scanpush(-1, x, y, angle, 0, 0, nullptr, 0);
    if (rc == 0 && marker) frames[g.depth - 1].marker = 1;
  }
  if (rc == 0) rc = wk.run(node->POOL);
  g = saved;
  return rc;
}

int ldm_scanelem(LdmNode *node, double x, double y, double angle, int marker, int textflag,
                 LdmScanMacroFn macro, LdmScanPolyFn poly, LdmScanPathFn path, LdmScanTextFn text,
                 LdmScanDrillFn drill, LdmScanLayerFn layer, LdmScanPinFn pin) {
  assert(node);
  Callbacks cb{macro, poly, path, text, drill, pin, textflag};
  return scanrun(node, x, y, angle, marker, textflag, cb, layer);
}

int ldm_scanentry(int index, double x, double y, double angle, int marker, int textflag,
                  LdmScanMacroFn macro, LdmScanPolyFn poly, LdmScanPathFn path, LdmScanTextFn text,
                  LdmScanDrillFn drill, LdmScanLayerFn layer, LdmScanPinFn pin) {
  // Wraps the entry in a temporary node without rule object or level list. It lives only for this
  // call, so callbacks must not keep a pointer to it.
  LdmNode tmp{};
  tmp.POOL = index;
  tmp.RULEOBJID = -1;
  tmp.LEVN = LDM_UNSET;
  Callbacks cb{macro, poly, path, text, drill, pin, textflag};
  return scanrun(&tmp, x, y, angle, marker, textflag, cb, layer);
}
