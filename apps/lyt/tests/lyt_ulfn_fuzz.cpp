// Fuzz target of the layout editor's own User Language functions: every installed lyt_ handler
// (modes and parameters, design rule queries, storing, changing and deleting, picking, group
// and highlight, test points) is called with arbitrary arguments on a small layout built in
// memory: ints (indexes of live, deleted and unplaced items, numbers far outside every range),
// doubles (NaN, infinities, huge and tiny values), strings (names of the layout, stray "%"
// patterns, long and raw texts) and an arbitrary internal point list. No input may crash or
// make a sanitizer report.
//
// The functions that wait for a pick or an answer of the user (lyt_pickelem, lyt_pickanyelem,
// lyt_asklayer, lyt_askrefname, lyt_asktreeidx) are left out: nothing answers them here.
// Files that a function writes land in a scratch directory (strings carry no "/", "$" or "~").
//
// Input: a sequence of calls, each: a byte choosing the handler (modulo the handler count), a
// byte with the point count (low three bits, up to 7 points of 5 bytes: x, y as int16 and the
// type), then per parameter a tag byte and its bytes (see arg()). Missing bytes read as 0.
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "drc.h"
#include "fuzz_tmp.h"
#include "ldm_elem.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_stream.h"
#include "ldm_table.h"
#include "led_state.h"
#include "lyt_cmd.h"
#include "lyt_ulfn.h"
#include "plq_window.h"
#include "ul_tables.h"
#include "ule.h"
#include "uli_host.h"
#include "uli_test.h"
#include "utl_mem.h"
#include "vis_mainwin.h"

namespace {

const char *const kInteractive[] = {"lyt_pickelem", "lyt_pickanyelem", "lyt_asklayer",
                                    "lyt_askrefname", "lyt_asktreeidx"};
const char *const kNames[] = {"ic1", "ic2", "pkg", "ps", "gnd", "vcc", "#", "", "class", "1"};
const char *const kPatterns[] = {"%d",       "%s%s%n", "%",   "tp%d_%d", "%%%d", "%-5d",
                                 "%999999d", "%d%",    "%*d", "%.9999d", "a%%",  "%0+12d%d"};

std::string g_dir;
std::vector<int> g_funcs;  // table numbers of the handlers called
UliTestProg g_prog;
UliCell *g_res = nullptr;  // the result cell, kept for the whole run: its cell slab stays mapped

// ---- The layout -----------------------------------------------------------------------------

template <class T>
T *rec(int n = 1) {
  return static_cast<T *>(ldm_allocrec(n, sizeof(T), sizeof(LdmPoint)));
}

int macro(int cls, const char *name) {
  const int i = ldm_findmacro(cls, name);
  static_cast<LdmMacro *>(ldm_entry(i)->data)->COMP = 1;
  ldm_entry(i)->REFCNT++;
  return i;
}

int poly(int kind, int layer, double x, double y, double s, int tree = -1) {
  auto *p = rec<LdmPoly>(4);
  p->TYP = static_cast<char>(kind), p->LAYER = layer, p->TREE = tree, p->VAR = 100, p->PN = 4;
  const double c[4][2] = {{x - s, y - s}, {x + s, y - s}, {x + s, y + s}, {x - s, y + s}};
  for (int k = 0; k < 4; k++) p->P[k] = {float(c[k][0]), float(c[k][1]), 0};
  return ldm_newentry(p, LDM_ITEM_POLY);
}

int line(int layer, double width, double x1, double y1, double x2, double y2, int tree) {
  auto *l = rec<LdmLine>(2);
  l->LAYER = layer, l->WIDTH = float(width), l->TREE = tree, l->PN = 2;
  l->P[0] = {float(x1), float(y1), 0};
  l->P[1] = {float(x2), float(y2), 0};
  return ldm_newentry(l, LDM_ITEM_LINE);
}

int ref(int type, const char *name, double x, double y, int mac) {
  int e;
  if (type == LDM_ITEM_NREF) {
    auto *r = rec<LdmRef>();
    std::snprintf(r->NAME, sizeof r->NAME, "%s", name);
    r->X = float(x), r->Y = float(y);
    e = ldm_newentry(r, LDM_ITEM_NREF);
  } else {
    auto *v = rec<LdmVia>();
    v->X = float(x), v->Y = float(y), v->TREE = 1;
    e = ldm_newentry(v, LDM_ITEM_UREF);
  }
  ldm_entry(e)->REF = mac;
  ldm_entry(mac)->REFCNT++;
  return e;
}

LdmNode *place(int e) { return ldm_newnode(ldm_entrynode(e), e); }

void addnet(const char *name, int number) {
  const int i = utl_arrayadd(reinterpret_cast<void **>(&ldm_net.nets), &ldm_net.nnets,
                             &ldm_net.capnets, sizeof(LdmNet), 4);
  if (i < 0) std::abort();
  LdmNet &n = ldm_net.nets[i];
  n = LdmNet{};
  std::snprintf(n.NAME, sizeof n.NAME, "%s", name);
  n.NUMBER = number;
  n.attrs = n.UNRPOOL = n.viastk = -1;
  n.work[0] = n.work[1] = -1;
  n.dirty = n.VIS = 1;
}

void addpart(const char *name, int mac, bool placed) {
  const int i = utl_arrayadd(reinterpret_cast<void **>(&ldm_net.parts), &ldm_net.nparts,
                             &ldm_net.capparts, sizeof(LdmPart), 4);
  if (i < 0) std::abort();
  LdmPart &p = ldm_net.parts[i];
  p = LdmPart{};
  std::snprintf(p.NAME, sizeof p.NAME, "%s", name);
  p.MACRO = mac, p.bound = -1, p.PEQUC = p.IDNUM = p.attrs = -1;
  p.USED = placed ? 1 : 0;
  if (utl_arrayadd(reinterpret_cast<void **>(&p.pins), &p.PINN, &p.pincap, sizeof(LdmPin), 4) < 0)
    std::abort();
  LdmPin &pin = p.pins[0];
  pin = LdmPin{};
  std::snprintf(pin.NAME, sizeof pin.NAME, "1");
  pin.TREE = 1;
  pin.NREF = pin.attrs = pin.IDNUM1 = pin.IDNUM2 = -1;
  pin.GATE = pin.GEQUC = pin.GEQUP = pin.GGRPC = pin.GPNUM = -1;
  pin.VIS = 1;
}

// A layout of class 100: outline, part ic1 of package pkg (one pin of padstack ps), netlist parts
// ic1 (placed) and ic2 (not placed), nets gnd (1) and vcc (2), a via, a trace, copper, fill and
// keep-out areas, a documentary line, a text, a drill hole, a deleted text and an unplaced one.
void buildlayout() {
  drc_freeerrlist();
  ldm_discard();
  if (ldm_undoinit() != 0) std::abort();
  ldm_elem.cls = 100;
  ldm_elem.state.MUX = ldm_elem.state.MUY = 5000;
  for (double &d : ldm_elem.drcdefaults) d = 11.338582677165356;
  addnet("gnd", 1);
  addnet("vcc", 2);
  if (ldm_buildnetindex() != 0 || ldm_addnetattr(0, "class", "ground") != 0) std::abort();
  const int ps = macro(102, "ps");
  ldm_entry(ps)->NXT = poly(1, -1, 0, 0, 20);
  const int pkg = macro(101, "pkg");
  ldm_entry(pkg)->NXT = ref(LDM_ITEM_NREF, "1", 0, 0, ps);
  addpart("ic1", pkg, true);
  addpart("ic2", pkg, false);
  place(poly(3, -2, 2500, 2500, 2500));
  place(ref(LDM_ITEM_NREF, "ic1", 1000, 1000, pkg));
  place(ref(LDM_ITEM_UREF, "", 2000, 1000, ps));
  place(line(0, 10, 1000, 1000, 2000, 1000, 1));
  place(poly(1, 1, 3000, 3000, 100));
  place(poly(7, 0, 3500, 3000, 100, 2));
  place(poly(2, 0, 4000, 3000, 100));
  auto *doc = rec<LdmPoly>(2);
  doc->TYP = 5, doc->LAYER = 1024 + 16 + 2, doc->TREE = -1, doc->VAR = 100, doc->PN = 2;
  doc->P[0] = {100, 4000, 0};
  doc->P[1] = {900, 4000, 0};
  place(ldm_newentry(doc, LDM_ITEM_POLY));
  auto *t = rec<LdmText>();
  std::snprintf(t->STR, sizeof t->STR, "T1");
  t->X = 500, t->Y = 500, t->SIZE = 1, t->LAYER = 1, t->VAR = 100;
  place(ldm_newentry(t, LDM_ITEM_TEXT));
  auto *d = rec<LdmDrill>();
  d->X = 4500, d->Y = 4500, d->RAD = 10;
  place(ldm_newentry(d, LDM_ITEM_DRILL));
  // A text deleted at the current level, and one without node.
  auto *gone = rec<LdmText>();
  std::snprintf(gone->STR, sizeof gone->STR, "gone");
  gone->VAR = 100;
  LdmNode *n = place(ldm_newentry(gone, LDM_ITEM_TEXT));
  ldm_delnode(n);
  auto *loose = rec<LdmText>();
  std::snprintf(loose->STR, sizeof loose->STR, "loose");
  ldm_newentry(loose, LDM_ITEM_TEXT);

  LedState &st = led_st();
  st.elemclass = 100;
  st.file = g_dir + "/none.ddb";
  st.wslx = st.wsly = 0, st.wsux = st.wsuy = 5000;
  st.cmdlevel = 0;
  st.cmdid = -1;
}

void setup() {
  std::string tmpl = vux_fuzztmp("lytulfnXXXXXX");
  if (!mkdtemp(tmpl.data())) std::abort();
  g_dir = tmpl;
  std::atexit([] { std::filesystem::remove_all(g_dir); });
  for (const char *sub : {"/user", "/common"}) std::filesystem::create_directories(g_dir + sub);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("XDG_DATA_HOME", (g_dir + "/user").c_str(), 1);
  setenv("XDG_DATA_DIRS", (g_dir + "/common").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", g_dir.c_str(), 1);
  setenv("VUX_WINLIB", (g_dir + "/vuxwin.dat").c_str(), 1);
  setenv("VUX_LYTLIB", (g_dir + "/lyt.dat").c_str(), 1);
  setenv("VUXTMP", g_dir.c_str(), 1);
  if (chdir(g_dir.c_str()) != 0) std::abort();
  static char arg0[] = "fuzz";
  static char *argv[] = {arg0, nullptr};
  int argc = 1;
  plq_init(&argc, argv);
  vis_createmainwin();
  ldm_ruleinit();
  uli_init(0x40, nullptr);
  const UliHandler notimpl = uli_gethandler(-1);
  lyt_ulinstall();
  g_res = uli_cellalloc();
  if (!g_res) std::abort();
  for (int k = 0; k < OPK_NSYSFUNC; k++) {
    const char *name = opk_sysfuncs[k].name ? opk_sysfuncs[k].name : "";
    if (std::strncmp(name, "lyt_", 4) != 0 && std::strncmp(name, "zz0051_lyt_", 11) != 0) continue;
    bool skip = uli_gethandler(k) == notimpl;
    for (const char *i : kInteractive) skip = skip || std::strcmp(name, i) == 0;
    if (!skip) g_funcs.push_back(k);
  }
}

// ---- Arguments ------------------------------------------------------------------------------

struct Reader {
  const uint8_t *p;
  size_t n;
  uint8_t byte() { return n ? (n--, *p++) : 0; }
  int16_t i16() { return static_cast<int16_t>(byte() | byte() << 8); }
  int32_t i32() { return static_cast<int32_t>(uint32_t(i16() & 0xFFFF) | uint32_t(i16()) << 16); }
  double f64() {
    uint64_t b = 0;
    for (int i = 0; i < 8; i++) b |= uint64_t(byte()) << (8 * i);
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
  }
};

int intarg(Reader &r) {
  const uint8_t t = r.byte();
  switch (t % 4) {
    case 0: return static_cast<int8_t>(r.byte());
    case 1: return r.byte() % (ldm_entrycount() + 3) - 1;  // an item index, also deleted ones
    case 2: return r.i32();
    default: {
      const int k[] = {INT_MIN, INT_MAX, -1, -16384, 767, 1024 + 16 * 99 + 2, 100000, 8095};
      return k[r.byte() % 8];
    }
  }
}

double dblarg(Reader &r) {
  const uint8_t t = r.byte();
  switch (t % 4) {
    case 0: return static_cast<int8_t>(r.byte()) * 0.0001;
    case 1: return r.f64();
    case 2: {
      const double k[] = {std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          1e300,
                          -1e300,
                          0.0,
                          1e-300,
                          std::numeric_limits<double>::denorm_min()};
      return k[r.byte() % 8];
    }
    default: return r.i16() * 1e-5;
  }
}

std::string strarg(Reader &r) {
  const uint8_t t = r.byte();
  switch (t % 4) {
    case 0: return kNames[r.byte() % (sizeof kNames / sizeof kNames[0])];
    case 1: {
      std::string s;
      for (int len = r.byte() % 24; len > 0; len--) {
        char c = static_cast<char>(r.byte());
        if (c == '/' || c == '$' || c == '~' || c == 0) c = '_';
        s += c;
      }
      return s;
    }
    case 2: return kPatterns[r.byte() % (sizeof kPatterns / sizeof kPatterns[0])];
    default: return std::string(40 + r.byte() % 230, 'x');
  }
}

void pushargs(Reader &r, const OpkSysFunc &f) {
  std::vector<UliCell> cells(static_cast<size_t>(f.nparams));
  std::vector<std::string> texts(static_cast<size_t>(f.nparams));
  for (int i = 0; i < f.nparams; i++) {
    UliCell &c = cells[static_cast<size_t>(i)];
    uli_celltemplate(&c);
    int type = f.params[i].type;
    if (type == ULI_VOID) type = 1 + r.byte() % 2;  // any: int or double
    switch (type) {
      case ULI_DBL:
        c.type = ULI_DBL;
        c.real = dblarg(r);
        break;
      case ULI_STR:
        texts[static_cast<size_t>(i)] = strarg(r);
        c.type = ULI_STR;
        c.ptr = const_cast<char *>(texts[static_cast<size_t>(i)].c_str());
        break;
      default:
        c.type = type == ULI_IDX ? ULI_IDX : ULI_INT;
        c.ival = intarg(r);
        break;
    }
  }
  // Pushed last argument first; strings are copied by the push.
  for (int i = f.nparams - 1; i >= 0; i--) {
    UliCell c = cells[static_cast<size_t>(i)];
    if (c.type != ULI_STR) uli_cellnorm(&c);
    uli_pushval(g_prog, &c);
  }
}

void setpoints(Reader &r) {
  GeoPointList *l = ule_points();
  geo_clearpoly(l);
  for (int k = r.byte() & 7; k > 0; k--) {
    const double x = r.i16() * 4.0, y = r.i16() * 4.0;
    geo_addpoint(l, x, y, r.byte() % 3);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool started = false;
  if (!started) {
    setup();
    started = true;
  }
  if (g_funcs.empty()) return 0;
  led_statereset();
  if (led_defaults() != 0) std::abort();
  lyt_ulinstall();
  buildlayout();
  Reader r{data, size};
  for (int calls = 0; r.n > 0 && calls < 64; calls++) {
    const int k = g_funcs[r.byte() % g_funcs.size()];
    setpoints(r);
    pushargs(r, opk_sysfuncs[k]);
    uli_setint(g_res, 0);
    uli_err.code = 0;
    uli_gethandler(k)(g_prog, g_res);
    uli_popn(g_prog, uli_depth(g_prog));
    led_st().cmdlevel = 0;  // a handler may leave a command open; the next call starts idle
  }
  geo_clearpoly(ule_points());
  return 0;
}
