// The layout editor's User Language functions of modes and numbered parameters
// (lyt_get/setintpar, lyt_get/setdblpar, lyt_get/setstrpar and the mode getters and setters),
// and the snap point rebuild of the corner snap.
//
// The numbered parameters are three tables, one row per number, over the editor settings
// (lyt_intparref, lyt_dblparref, lyt_strparref): integers 0..141, doubles 0..33, strings 0..10.
// A row says how the setter treats a value (stored as given, 0/1, a range with a replacement
// value, refused, read-only) and where an engine number goes (placer or router through
// lyt_ulengine). The vux_ parameters of the general functions are a table of their own.
//
// Units: User Language lengths are metres (ULI_TOUNITS in, ULI_TOMETRES out), text heights
// are kept in tenths of an inch, router distances cross in inch, angles are radians.
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "ddb.h"
#include "drc.h"
#include "ldm_airline.h"
#include "ldm_box.h"
#include "ldm_elem.h"
#include "ldm_net.h"
#include "ldm_scan.h"
#include "ldm_table.h"
#include "led_color.h"
#include "led_draw.h"
#include "led_geom.h"
#include "led_hooks.h"
#include "led_layparams.h"
#include "led_lists.h"
#include "led_state.h"
#include "led_view.h"
#include "lyt_cmd.h"
#include "lyt_dispsw.h"
#include "lyt_names.h"
#include "lyt_poly.h"
#include "lyt_settabs1.h"
#include "lyt_ulfn.h"
#include "rte_ctl.h"
#include "vis_mbox.h"
#include "vis_view.h"

namespace {

constexpr double M = ULI_TOMETRES;
constexpr double kTenthsIn = 393.70078740157476;  // metres -> tenths of an inch
constexpr double kTenthsOut = 0.00254;            // tenths of an inch -> metres
constexpr double kInch = 0.0254;                  // metres per inch

// ---- Integer parameters -------------------------------------------------------------------

enum IntKind {
  I_ANY,         // stored as given
  I_BOOL,        // 1 for any non-zero value
  I_RANGE,       // lo..hi, else repl
  I_FLOOR,       // below lo becomes repl
  I_MASK,        // only the bits of lo are kept
  I_COLOUR,      // lo..hi, else repl; stored as value x 16 + 3, read as stored / 16
  I_DOC,         // a documentary layer code or -16384, else refused
  I_RO,          // read-only
  I_VIEWMIRROR,  // read-only: the mirrored (solder side) view, as command 120 sets it
  I_ROUTERMODE,  // read-only: router mode active
  I_PLACER,      // placer integer parameter lo
  I_ROUTER,      // router integer parameter n - 49
};
enum IntAfter { A_NONE, A_SNAP, A_COLOURSTORE, A_ROUTERKEEP };
struct IntRow {
  IntKind kind;
  int lo, hi, repl;
  IntAfter after;
};

constexpr IntRow ANY{I_ANY, 0, 0, 0, A_NONE};
constexpr IntRow BOOL{I_BOOL, 0, 0, 0, A_NONE};
constexpr IntRow RO{I_RO, 0, 0, 0, A_NONE};
constexpr IntRow R(int lo, int hi, int repl) { return {I_RANGE, lo, hi, repl, A_NONE}; }
constexpr IntRow PL(int k) { return {I_PLACER, k, 0, 0, A_NONE}; }

constexpr int kNInt = LYT_NINTPAR;
constexpr int kFirstRouter = 49, kLastRouter = 106;

constexpr IntRow kIntRows[kFirstRouter] = {
    R(0, 3, 0),                       // 0 pick point display
    R(0, 1, 2),                       // 1 complete check after the next load
    RO,                               // 2 top layer keeps its own colour
    ANY,                              // 3 info display
    R(0, 2, 0),                       // 4 pick info mode
    BOOL,                             // 5 direction of the automatic bend
    BOOL,                             // 6 check mode of the element checks
    {I_RANGE, 0, 3, 0, A_SNAP},       // 7 corner snap
    BOOL,                             // 8 airline visibility flag
    ANY,                              // 9 check depth
    ANY,                              // 10 undo and update flag
    ANY,                              // 11 colour palette mode
    R(0, 1, 2),                       // 12 documentary line closing
    {I_COLOUR, 0, 31, 9, A_NONE},     // 13 colour of the distance display
    BOOL,                             // 14 start point snap
    {I_VIEWMIRROR, 0, 0, 0, A_NONE},  // 15 mirrored view of the layout
    {I_FLOOR, 1, 0, 1, A_NONE},       // 16 net delete value
    BOOL,                             // 17 plot pen width display
    R(0, 4, 0),                       // 18 distance display
    R(0, 2, 0),                       // 19 text placement mode
    BOOL,                             // 20 default part mirroring
    {I_FLOOR, 0, 0, 0, A_NONE},       // 21 autosave interval (minutes)
    R(0, 2, 0),                       // 22 airline display
    {I_FLOOR, 0, 0, 0, A_NONE},       // 23 corner direction
    R(0, 31, 1),                      // 24 fill connection mode
    R(0, 3, 1),                       // 25 fill cut-out mode
    R(0, 2, 1),                       // 26 fill islands
    R(0, 3, 0),                       // 27 inner fill areas
    R(1, 4, 4),                       // 28 stored value 1..4
    BOOL,                             // 29 acute angles of fills
    R(0, 3, 0),                       // 30 hatch mode
    BOOL,                             // 31 status display flag
    R(0, 3, 0),                       // 32 moving display
    R(0, 2, 0),                       // 33 trace kind filter of polygon selection
    ANY,                              // 34 preferred layer
    BOOL,                             // 35 new texts take the clipboard text
    BOOL,                             // 36 drawing direction
    R(0, 3, 0),                       // 37 airlines to areas
    BOOL,                             // 38 angle release
    PL(0),
    PL(1),
    PL(2),
    PL(4),
    PL(5),
    PL(6),
    PL(7),                          // 39..45 placer parameters
    ANY,                            // 46 part contour layer of the placer
    BOOL,                           // 47 element catch
    {I_MASK, 0xFC1, 0, 0, A_NONE},  // 48 text flags of new texts (bit 0, 6-11)
};

// 49..106: router integer parameters 0..57 (one row serves them all).
constexpr IntRow kRouterRow{I_ROUTER, 0, 0, 0, A_NONE};
// 80: router parameter 31, whose value the editor keeps as well when it is at least 0.
constexpr IntRow kRouterKeepRow{I_ROUTER, 0, 0, 0, A_ROUTERKEEP};
constexpr IntRow kTailRows[] = {
    {I_ROUTERMODE, 0, 0, 0, A_NONE},  // 107 router mode active
    BOOL,                             // 108 heat trap base angle of power layers
    BOOL,                             // 109 single-segment drawing
    BOOL,                             // 110 corner style of expanded areas
    ANY,                              // 111 option of the error markers
    ANY,                              // 112 collecting switch of the check
    ANY,                              // 113 part placement option
    ANY,                              // 114 double selection ends input
    {I_DOC, 0, 0, 0, A_NONE},         // 115 element outline layer
    R(0, 2, 0),                       // 116 trace joining mode
    ANY,                              // 117 trace classes picked and snapped
    ANY,                              // 118 text classes
    ANY,
    ANY,
    ANY,
    ANY,
    ANY,
    ANY,
    ANY,
    ANY,
    ANY,                               // 119..127 polygon kinds 1..9
    {I_BOOL, 0, 0, 0, A_COLOURSTORE},  // 128 colour storage
    BOOL,                              // 129 airline colour
    BOOL,                              // 130 airline clipping
    R(0, 3, -1),                       // 131 conflict handling
    R(0, 2, 0),                        // 132 trace append mode, layouts
    R(0, 2, 0),                        // 133 trace append mode, parts
    BOOL,
    BOOL,
    BOOL,
    BOOL,
    BOOL,
    BOOL,
    BOOL,
    BOOL,  // 134..141
};
static_assert(kLastRouter + 1 + sizeof kTailRows / sizeof kTailRows[0] == kNInt);

const IntRow &introw(int n) {
  if (n == 80) return kRouterKeepRow;
  if (n >= kFirstRouter && n <= kLastRouter) return kRouterRow;
  if (n > kLastRouter) return kTailRows[n - kLastRouter - 1];
  return kIntRows[n];
}

bool intnumber(int n) { return n >= 0 && n < kNInt; }

// The value of integer parameter n; false when it cannot be read.
bool intget(int n, int *out) {
  const IntRow &r = introw(n);
  switch (r.kind) {
    case I_VIEWMIRROR: *out = led_st().mirror; return true;
    case I_ROUTERMODE: *out = led_st().routermode; return true;
    case I_COLOUR: *out = lyt_ipar(n) >> 4; return true;
    case I_PLACER: *out = lyt_ulengine().a_setpar(r.lo, -1); return *out != -1;
    case I_ROUTER: *out = lyt_ulengine().r_setpar(n - kFirstRouter, -1); return *out != -1;
    default: *out = lyt_ipar(n); return true;
  }
}

// Sets integer parameter n; false when it is refused.
bool intset(int n, int v) {
  const IntRow &r = introw(n);
  int &s = lyt_ipar(n);
  const int old = s;
  switch (r.kind) {
    case I_ANY: s = v; break;
    case I_BOOL: s = v != 0; break;
    case I_RANGE: s = v >= r.lo && v <= r.hi ? v : r.repl; break;
    case I_FLOOR: s = v < r.lo ? r.repl : v; break;
    case I_MASK: s = v & r.lo; break;
    case I_COLOUR: s = (v >= r.lo && v <= r.hi ? v : r.repl) * 16 + 3; break;
    case I_DOC:
      if (v != LDM_LAYER_NONE && lyt_ullayerclass(v) != LED_LC_DOC) return false;
      s = v;
      break;
    case I_PLACER: return lyt_ulengine().a_setpar(r.lo, v) != -1;
    case I_ROUTER:
      if (lyt_ulengine().r_setpar(n - kFirstRouter, v) == -1) return false;
      if (r.after == A_ROUTERKEEP && v >= 0) s = v;
      return true;
    default: return false;  // read-only
  }
  if (r.after == A_SNAP) {
    led_buildsnapgrid();
    if (!lyt_ulcovered()) led_refresh();
  } else if (r.after == A_COLOURSTORE && old == 0 && s == 1) {
    lyt_set().colorchanged = 1;
  }
  return true;
}

// ---- Double parameters --------------------------------------------------------------------

enum DblConv { C_NONE, C_LEN, C_TENTHS, C_INCH };
enum DblKind {
  D_ANY,     // stored as given
  D_NONNEG,  // refused when negative
  D_BOUNDS,  // refused outside lo..hi (internal units)
  D_PLACER,  // placer distance k
  D_ROUTER,  // router distance n - 18
};
struct DblRow {
  DblKind kind;
  DblConv conv;
  double lo, hi;
  int k;
};

constexpr double kMin001 = 0.3779527559055118613;  // 0.01 mm
constexpr double kMax10 = 377.9527559055118;       // 10 mm
constexpr double kMax20 = 755.9055118110236;       // 20 mm

constexpr DblRow kDblRows[LYT_NDBLPAR] = {
    {D_ANY, C_LEN, 0, 0, 0},                // 0 group reference point x
    {D_ANY, C_LEN, 0, 0, 0},                // 1 group reference point y
    {D_ANY, C_NONE, 0, 0, 0},               // 2 default part angle
    {D_ANY, C_LEN, 0, 0, 0},                // 3 fill isolation distance
    {D_ANY, C_LEN, 0, 0, 0},                // 4 fill minimum structure size
    {D_ANY, C_LEN, 0, 0, 0},                // 5 heat trap width
    {D_ANY, C_LEN, 0, 0, 0},                // 6 heat trap isolation distance
    {D_ANY, C_LEN, 0, 0, 0},                // 7 hatch spacing
    {D_ANY, C_LEN, 0, 0, 0},                // 8 hatch line width
    {D_ANY, C_NONE, 0, 0, 0},               // 9 hatch angle
    {D_ANY, C_NONE, 0, 0, 0},               // 10 status display value
    {D_NONNEG, C_TENTHS, 0, 0, 0},          // 11 default text height
    {D_NONNEG, C_TENTHS, 0, 0, 0},          // 12 error text height
    {D_PLACER, C_LEN, 0, 0, 2},             // 13 placer distance 2
    {D_PLACER, C_NONE, 0, 0, 3},            // 14 placer parameter 3
    {D_PLACER, C_NONE, 0, 0, 4},            // 15 placer parameter 4
    {D_NONNEG, C_LEN, 0, 0, 0},             // 16 placer contour offset
    {D_ANY, C_NONE, 0, 0, 0},               // 17 default text angle
    {D_ROUTER, C_INCH, 0, 0, 0},            // 18..26 router distances 0..8
    {D_ROUTER, C_INCH, 0, 0, 0},            //
    {D_ROUTER, C_INCH, 0, 0, 0},            //
    {D_ROUTER, C_INCH, 0, 0, 0},            //
    {D_ROUTER, C_INCH, 0, 0, 0},            //
    {D_ROUTER, C_INCH, 0, 0, 0},            //
    {D_ROUTER, C_INCH, 0, 0, 0},            //
    {D_ROUTER, C_INCH, 0, 0, 0},            //
    {D_ROUTER, C_INCH, 0, 0, 0},            //
    {D_BOUNDS, C_LEN, kMin001, kMax10, 0},  // 27 standard line width of the Gerber output
    {D_BOUNDS, C_LEN, 0, kMax10, 0},        // 28 power heat trap minimum distance
    {D_BOUNDS, C_LEN, 0, kMax10, 0},        // 29 power isolation minimum distance
    {D_BOUNDS, C_LEN, 0, kMax10, 0},        // 30 power heat trap tolerance
    {D_BOUNDS, C_LEN, 0, kMax10, 0},        // 31 power isolation tolerance
    {D_BOUNDS, C_LEN, 0, kMax20, 0},        // 32 power layer outline
    {D_BOUNDS, C_LEN, 0, kMax10, 0},        // 33 power layer isolation
};

double tointernal(DblConv c, double v) {
  switch (c) {
    case C_LEN: return uli_tounits(v, &v) ? v : NAN;
    case C_TENTHS: return v * kTenthsIn;
    case C_INCH: return v / kInch;
    default: return v;
  }
}

double tometres(DblConv c, double v) {
  switch (c) {
    case C_LEN: return v * M;
    case C_TENTHS: return v * kTenthsOut;
    case C_INCH: return v * kInch;
    default: return v;
  }
}

bool dblget(int n, double *out) {
  const DblRow &r = kDblRows[n];
  double v;
  if (r.kind == D_PLACER) {
    v = lyt_ulengine().a_setdist(r.k, -1);
    if (v == -1) return false;
  } else if (r.kind == D_ROUTER) {
    v = lyt_ulengine().rte_getdist(n - 18);
    if (v < 0) return false;
  } else {
    v = lyt_dpar(n);
  }
  *out = tometres(r.conv, v);
  return true;
}

// Non-finite values (and values beyond ULI_MAXUNITS) are refused for every number: they
// would reach float records, integer conversions and the engines.
bool dblset(int n, double value) {
  const DblRow &r = kDblRows[n];
  const double v = tointernal(r.conv, value);
  if (!std::isfinite(v) || !(std::fabs(v) <= ULI_MAXUNITS)) return false;
  switch (r.kind) {
    case D_NONNEG:
      if (v < 0) return false;
      break;
    case D_BOUNDS:
      if (v < r.lo || v > r.hi) return false;
      break;
    case D_PLACER: return lyt_ulengine().a_setdist(r.k, v) != -1;
    case D_ROUTER: return lyt_ulengine().r_setdist(n - 18, v) != -1;
    default: break;
  }
  lyt_dpar(n) = v;
  return true;
}

// ---- String parameters --------------------------------------------------------------------

enum StrKind {
  S_RO,        // read-only (the setter answers 0)
  S_TEXT,      // a non-empty text, cut to max bytes
  S_LIB,       // as S_TEXT, then the library default is refreshed
  S_ANYTEXT,   // any text (also empty), cut to max bytes
  S_NEXTNAME,  // read: the next free part name after the text of the value cell
};
struct StrRow {
  StrKind kind;
  int max;
};
constexpr StrRow kStrRows[LYT_NSTRPAR] = {
    {S_RO, 0},         // 0 library part name of the last placement
    {S_RO, 0},         // 1 last part name
    {S_TEXT, 200},     // 2 last text
    {S_LIB, 200},      // 3 default library path
    {S_NEXTNAME, 0},   // 4 next free part name
    {S_TEXT, 40},      // 5 drill padstack
    {S_TEXT, 40},      // 6 via padstack on layouts
    {S_TEXT, 40},      // 7 via padstack on parts
    {S_ANYTEXT, 60},   // 8 colour table name
    {S_RO, 0},         // 9 plan name of the last placed part
    {S_ANYTEXT, 200},  // 10 backup directory
};

// ---- Handlers of the numbered parameters ---------------------------------------------------

int h_getintpar(UliProgram *p, UliCell *res) {
  return uli_pargetint(p, res, [](int n, int *v) { return intnumber(n) && intget(n, v) ? 0 : -1; });
}

int h_setintpar(UliProgram *p, UliCell *res) {
  return uli_parsetint(p, res, [](int n, int v) {
    if (!intnumber(n) || !intset(n, v)) return -1;
    rte_ctl().reload = 1;  // the router's loaded data may depend on it
    return 0;
  });
}

int h_getdblpar(UliProgram *p, UliCell *res) {
  return uli_pargetdbl(
      p, res, [](int n, double *v) { return n >= 0 && n < LYT_NDBLPAR && dblget(n, v) ? 0 : -1; });
}

int h_setdblpar(UliProgram *p, UliCell *res) {
  return uli_parsetdbl(
      p, res, [](int n, double v) { return n >= 0 && n < LYT_NDBLPAR && dblset(n, v) ? 0 : -1; });
}

// Strings: the next free part name (number 4) is read after the text of the value variable;
// the setter answers 0 also for a read-only number or an empty text that it leaves alone.
int strget(int n, const char *given, std::string *text) {
  if (n < 0 || n >= LYT_NSTRPAR) return -1;
  if (kStrRows[n].kind != S_NEXTNAME) return *text = *lyt_strparref(n), 0;
  return given[0] && led_nextname(text, given) == 0 ? 0 : -1;
}

int strset(int n, const char *text) {
  if (n < 0 || n >= LYT_NSTRPAR) return -1;
  const StrRow &r = kStrRows[n];
  if (r.kind == S_RO || r.kind == S_NEXTNAME) return 0;
  if (!text[0] && r.kind != S_ANYTEXT) return 0;
  *lyt_strparref(n) = std::string(text).substr(0, static_cast<size_t>(r.max));
  if (r.kind == S_LIB) led_defaultlib();
  return 0;
}

int h_getstrpar(UliProgram *p, UliCell *res) { return uli_pargetstr(p, res, strget); }
int h_setstrpar(UliProgram *p, UliCell *res) { return uli_parsetstr(p, res, strset); }

// ---- Mode functions -----------------------------------------------------------------------

// Modes that are one stored int with a range check (any value when lo > hi); the setter
// refuses a value outside lo..hi but takes the extra value (kNoExtra: none).
constexpr int kNoExtra = INT_MIN;
struct ModeRow {
  int &(*store)();
  int lo, hi, extra;
};
int &autocornins() { return led_st().octagonal; }
int &pickmode() { return led_st().pickmode; }
int &segmovmode() { return led_st().segmovemode; }
int &viaoptmode() { return led_st().viakeep; }
int &drcmarkmode() { return led_st().errordisp; }
int &drcdisable() { return led_st().drcdisable; }
int &layerdefault() { return lyt_polyst().lastlayer; }

enum { M_CORNINS, M_LAYDEF, M_LAYERDEF, M_PICK, M_SEGMOV, M_VIAOPT, M_DRCMARK, M_DRCOFF, M_N };
const ModeRow kModes[M_N] = {
    {autocornins, 0, 3, kNoExtra}, {lyt_laydefmode, 0, 2, kNoExtra}, {layerdefault, 1, 0, kNoExtra},
    {pickmode, 0, 2, kNoExtra},    {segmovmode, 0, 7, 12},           {viaoptmode, 0, 1, kNoExtra},
    {drcmarkmode, 0, 1, kNoExtra}, {drcdisable, 0, 1, kNoExtra},
};

template <int K>
int h_getmode(UliProgram *, UliCell *res) {
  return uli_resint(res, kModes[K].store());
}

template <int K>
int h_setmode(UliProgram *p, UliCell *res) {
  const ModeRow &m = kModes[K];
  int v;
  if (!uli_argint(p, 1, &v)) return uli_resint(res, -1);
  if (m.lo <= m.hi && (v < m.lo || v > m.hi) && v != m.extra) return uli_resint(res, -1);
  m.store() = v;
  if (K == M_DRCOFF && v == 1) led_st().drccomplete = 0;
  return 0;
}

int h_getdrcstatus(UliProgram *, UliCell *res) { return uli_resint(res, led_st().drccomplete); }

int h_getpickpreflay(UliProgram *, UliCell *res) { return uli_resint(res, led_st().picklayer); }

int h_setpickpreflay(UliProgram *p, UliCell *res) {
  int layer;
  if (!uli_argint(p, 1, &layer) || !(lyt_ullayerbits(layer) & LYT_ULB_KEEPOUT))
    return uli_resint(res, -1);
  LedState &st = led_st();
  st.picklayer = layer;
  if (st.pickmode == 1) st.pickmode = 0;
  std::string key;
  led_layerkey(layer, &key);
  if (led_loadcoltab(key.c_str()) != 0) {
    if (ddb_error.code == DDB_ERR_NOMEM) return uli_nomem();
    led_shellops().runulprog(1, LYT_EV_ZOOM, nullptr);
  } else if (lyt_ulcovered()) {
    led_shellops().runulprog(1, LYT_EV_ZOOM, nullptr);
  } else {
    led_refresh();
  }
  return 0;
}

int h_getpowlayerrcnt(UliProgram *, UliCell *res) {
  const int n = drc_counterrors();
  return uli_resint(res, n < 0 ? -1 : n);
}

int h_getpathwidth(UliProgram *p, UliCell *) {
  uli_refdbl(p, 1, led_st().stdwidth * M);
  uli_refdbl(p, 2, lyt_widewidth() * M);
  return 0;
}

int h_setpathwidth(UliProgram *p, UliCell *res) {
  double a, b;
  if (!uli_argdbl(p, 1, &a) || !uli_argdbl(p, 2, &b) || !uli_tounits(a, &a) ||
      !uli_tounits(b, &b) || !(a > 0) || !(b > 0))
    return uli_resint(res, -1);
  led_st().stdwidth = a;
  lyt_widewidth() = b;
  return 0;
}

// Layer stack: 0..99 a plain stack of that top layer; 100 a single layer; 101..197 top layer 1
// with inner layers given by count (limit value - 98).
int h_setplantoplay(UliProgram *p, UliCell *res) {
  int v;
  if (!uli_argint(p, 1, &v) || led_ulmaychange() != 0 || ldm_elem.cls != 100 ||
      led_st().elemclass != 100 || v < 0 || v > 197)
    return uli_resint(res, -1);
  LdmState &s = ldm_elem.state;
  if (v < 100) {
    s.T = s.L = v;
    s.B = 0;
  } else if (v == 100) {
    s.T = s.L = 1;
    s.B = 0;
  } else {
    s.T = 1;
    s.B = 1;
    s.L = v - 98;
  }
  ldm_undosavestate();
  if (!lyt_ulcovered()) led_refresh();
  return 0;
}

// ---- Snap points --------------------------------------------------------------------------

int g_snapfail = 0;

void snapadd(double x, double y) {
  if (vis_gridadd(x, y) != 0) g_snapfail = 1;
}

bool classon(int mask) {
  const int c = ldm_scanclass();
  return c >= 0 && c < 31 && (mask >> c & 1);
}

int snapmacro(LdmMacro *, int, int, const char *, void *, int *) {
  double x, y, a;
  int mirror, layoff;
  ldm_scanmacpos(&x, &y, &a, &mirror, &layoff);
  snapadd(x, y);
  return 2;
}

int snappoly(LdmPoly *poly, const GeoPoint *pts, int, int, int, int *) {
  const int kind = poly->TYP;
  if (kind >= 1 && kind <= 9 && !classon(lyt_ipar(LED_IP_SNAPTEXTS + kind))) return 0;
  for (int i = 0; i < poly->PN; i++) snapadd(pts[i].x, pts[i].y);
  return 0;
}

int snappath(LdmLine *path, const GeoPoint *pts, int, int, int *) {
  if (!classon(lyt_ipar(LED_IP_SNAPPATHS))) return 0;
  for (int i = 0; i < path->PN; i++) snapadd(pts[i].x, pts[i].y);
  return 0;
}

int snaptext(LdmText *, double x, double y, double, int, int, double, const char *, int) {
  if (classon(lyt_ipar(LED_IP_SNAPTEXTS))) snapadd(x, y);
  return 0;
}

int snapdrill(LdmDrill *, double x, double y, int, int, int *) {
  snapadd(x, y);
  return 0;
}

bool nodeinview(const LdmNode *n, int16_t x1, int16_t x2, int16_t y1, int16_t y2) {
  if (n->RLX == LDM_UNSET) return true;
  return ldm_rastercmp(n->RLX, n->RUX, x1, x2) && ldm_rastercmp(n->RLY, n->RUY, y1, y2);
}

}  // namespace

void led_buildsnapgrid() {
  if (led_st().elemclass < 0) return;
  vis_gridclr();
  // The window library snaps to the lists while its mode is not 0 and, in modes 2 and 3, takes
  // only visible points; the redraw rebuilds them in mode 3.
  const int mode = lyt_ipar(LED_IP_SNAPGRID) >= 0 && lyt_ipar(LED_IP_SNAPGRID) <= 3
                       ? lyt_ipar(LED_IP_SNAPGRID)
                       : 0;
  vis_snap.gridmode = mode;
  if (mode == 0) return;
  int16_t x1, x2, y1, y2;
  ldm_rasterbox(vis_view.xmin, vis_view.xmax, &x1, &x2);
  ldm_rasterbox(vis_view.ymin, vis_view.ymax, &y1, &y2);
  g_snapfail = 0;
  for (LdmNode *n = ldm_tab.livehead; n && !g_snapfail; n = n->next) {
    if (!ldm_itemalive(n) || (mode != 1 && !nodeinview(n, x1, x2, y1, y2))) continue;
    ldm_scanelem(n, 0, 0, 0, 0, 0, snapmacro, snappoly, snappath, snaptext, snapdrill, nullptr,
                 nullptr);
  }
  if (g_snapfail) vis_errnomem();
}

const LytUlFunc lyt_ulparfuncs[] = {
    {"lyt_getintpar", h_getintpar},
    {"lyt_setintpar", h_setintpar},
    {"lyt_getdblpar", h_getdblpar},
    {"lyt_setdblpar", h_setdblpar},
    {"lyt_getstrpar", h_getstrpar},
    {"lyt_setstrpar", h_setstrpar},
    {"lyt_getmincon", led_ulgetmincon},
    {"lyt_setmincon", led_ulsetmincon},
    {"lyt_getautocornins", h_getmode<M_CORNINS>},
    {"lyt_setautocornins", h_setmode<M_CORNINS>},
    {"lyt_getlaydefmode", h_getmode<M_LAYDEF>},
    {"lyt_setlaydefmode", h_setmode<M_LAYDEF>},
    {"lyt_getlayerdefault", h_getmode<M_LAYERDEF>},
    {"lyt_setlayerdefault", h_setmode<M_LAYERDEF>},
    {"lyt_getpickmode", h_getmode<M_PICK>},
    {"lyt_setpickmode", h_setmode<M_PICK>},
    {"lyt_getsegmovmode", h_getmode<M_SEGMOV>},
    {"lyt_setsegmovmode", h_setmode<M_SEGMOV>},
    {"lyt_getviaoptmode", h_getmode<M_VIAOPT>},
    {"lyt_setviaoptmode", h_setmode<M_VIAOPT>},
    {"lyt_getdrcmarkmode", h_getmode<M_DRCMARK>},
    {"lyt_setdrcmarkmode", h_setmode<M_DRCMARK>},
    {"lyt_getdrcdisable", h_getmode<M_DRCOFF>},
    {"lyt_setdrcdisable", h_setmode<M_DRCOFF>},
    {"lyt_getdrcstatus", h_getdrcstatus},
    {"lyt_getpickpreflay", h_getpickpreflay},
    {"lyt_setpickpreflay", h_setpickpreflay},
    {"lyt_getpowlayerrcnt", h_getpowlayerrcnt},
    {"lyt_getwidedraw", led_ulgetwidedraw},
    {"lyt_setwidedraw", led_ulsetwidedraw},
    {"lyt_getpathwidth", h_getpathwidth},
    {"lyt_setpathwidth", h_setpathwidth},
    {"lyt_setplantoplay", h_setplantoplay},
    {"lyt_drcpoly", lyt_uldrcpoly},
    {"lyt_drcpath", lyt_uldrcpath},
    {"lyt_drcvia", lyt_uldrcvia},
    {"zz0051_lyt_drcerrorhide", lyt_uldrcerrorhide},
};
const int lyt_nulparfuncs = sizeof lyt_ulparfuncs / sizeof lyt_ulparfuncs[0];
