// dgr's User Language functions of the numbered parameters (dgr_get/setintpar,
// dgr_get/setdblpar, dgr_get/setstrpar) and of the plot settings (dgr_gethpglparam).
//
// The parameters are three tables, one row per number, over the one store of the editor
// parameters (sed_intparref, sed_dblparref, sed_strparref of sed_st.h; the plot numbers live in
// sed_plotparam()). A row says how the setter treats a value; a row with a getter of its own
// reads a value that the model keeps. Setting never redraws: the commands read a setting when
// they run.
#include <cmath>
#include <cstring>

#include "led_hooks.h"
#include "led_load.h"
#include "led_state.h"
#include "sed_elem.h"
#include "sed_names.h"
#include "sed_partlist.h"
#include "sed_plot.h"
#include "sed_st.h"
#include "sed_table.h"
#include "sed_types.h"
#include "sed_ul.h"
#include "utl_mem.h"

namespace {

constexpr double kTenthsIn = 393.7007874015748;  // metres -> 0.1 inch (text sizes)
constexpr double kTenthsOut = 0.00254;           // 0.1 inch -> metres
constexpr int kTextMax = 200;                    // string 4: the text of the text placement

SedUlHooks g_hooks;

// ---- Integer parameters -------------------------------------------------------------------

enum IntRule {
  I_ANY,      // stored as given
  I_BOOL,     // 1 for every non-zero value
  I_REFUSE,   // lo..hi, other values refused
  I_ELSE,     // lo..hi, other values store def
  I_CLAMP,    // held within lo..hi
  I_NEGREF,   // negative values refused
  I_NEGZERO,  // negative values store 0
  I_RO,       // read only
};
struct IntRow {
  IntRule rule;
  int lo, hi, def;
  int (*get)();  // null: the stored value
};

constexpr IntRow ANY{I_ANY, 0, 0, 0, nullptr};
constexpr IntRow BOOL{I_BOOL, 0, 0, 0, nullptr};
constexpr IntRow RO{I_RO, 0, 0, 0, nullptr};
constexpr IntRow REF(int lo, int hi) { return {I_REFUSE, lo, hi, 0, nullptr}; }
constexpr IntRow ELSE(int lo, int hi, int def) { return {I_ELSE, lo, hi, def, nullptr}; }

// Tag mode of the loaded symbol or label (0 for other elements).
int tagmode() {
  const int c = sed_elem.cls;
  return c == SED_CLASS_SYMBOL || c == SED_CLASS_LABEL ? sed_elem.hdr.macromode : 0;
}
// Entries of the plan's global net reference table; 0 when no plan is loaded.
int netrefs() { return sed_elem.cls == SED_CLASS_PLAN ? sed_netrefcount() : 0; }

constexpr IntRow kIntRows[SED_NINTPAR] = {
    ELSE(0, 3, 0),                  // 0 pick point display
    REF(0, 7),                      // 1 router mode * 4 + signal routing
    BOOL,                           // 2 keep text positions
    RO,                             // 3 kind of the last placed macro
    REF(0, 2),                      // 4 net update request
    BOOL,                           // 5 pick mode
    BOOL,                           // 6 generic output colour mode
    ANY,                            // 7 suppression bits of program runs
    BOOL,                           // 8 symbol placement asks the name
    ANY,                            // 9 info display
    ELSE(0, 2, 0),                  // 10 info state of the waiting pick
    ANY,                            // 11 element replacement switch
    ANY,                            // 12 number offset of the automatic part naming
    REF(0, 1),                      // 13 generic output scaling
    REF(0, 1),                      // 14 generic output colour mode (as 6)
    REF(0, 2),                      // 15 HP-GL fill mode
    ELSE(0, 1, 2),                  // 16 closed graphic lines
    ELSE(0, 1, 2),                  // 17 group antenna optimisation
    REF(0, 1),                      // 18 display units
    BOOL,                           // 19 line plot preview
    {I_NEGZERO, 0, 0, 0, nullptr},  // 20 autosave interval (minutes)
    BOOL,                           // 21 automatic connection corners
    {I_NEGZERO, 0, 0, 0, nullptr},  // 22 corner direction
    BOOL,                           // 23 standard mirroring
    ELSE(0, 2, 0),                  // 24 drag display
    BOOL,                           // 25 clipboard text request
    {I_NEGREF, 0, 0, 0, nullptr},   // 26 search margin of the routing engine
    BOOL,                           // 27 bus tap continues with a connection
    BOOL,                           // 28 markers pickable in symbols
    ELSE(0, 6, 0),                  // 29 segment movement
    BOOL,                           // 30 angle release
    BOOL,                           // 31 text mode flags: 0 or 1 stored, every bit read
    ANY,                            // 32 text class of new texts
    ELSE(0, 3, 3),                  // 33 attribute options of the symbol placement
    {I_CLAMP, 3, 200, 0, nullptr},  // 34 longest name of the net name browser
    BOOL,                           // 35 arc option of the polygon editing
    BOOL,                           // 36 connections of moved symbols rerouted
    ANY,                            // 37 double selection ends editing
    BOOL,                           // 38 error display
    ANY,                            // 39 mirror inversion of the next bus tap
    {I_RO, 0, 0, 0, tagmode},       // 40 tag mode of the loaded symbol or label
    ELSE(0, 2, 0),                  // 41 split mode of connections
    ELSE(0, 2, 0),                  // 42 split mode of symbols
    RO,                             // 43 group-selected ends of the last junction check
    {I_RO, 0, 0, 0, netrefs},       // 44 entries of the global net reference table
    ANY,
    ANY,
    ANY,
    ANY,
    ANY,
    ANY,
    ANY,
    ANY,
    ANY,
    ANY,
    ANY,  // 45..55 class masks, tag drawing
};

// ---- Double parameters --------------------------------------------------------------------

enum DblRule {
  D_ANY,     // any finite value
  D_RANGE,   // lo..hi (interface units), other values refused
  D_NEGREF,  // negative values refused
};
enum DblUnit {
  U_PLAIN,   // stored as given
  U_LENGTH,  // metres at the interface, internal units stored
  U_TEXT,    // metres at the interface, 0.1 inch stored
};
struct DblRow {
  DblRule rule;
  DblUnit unit;
  double lo, hi;
};

constexpr DblRow kDblRows[SED_NDBLPAR] = {
    {D_RANGE, U_PLAIN, 0.1, 100},        // 0 plot scale factor
    {D_RANGE, U_PLAIN, -1, 99},          // 1 plotter speed (cm/s)
    {D_RANGE, U_LENGTH, 0.00001, 0.01},  // 2 pen width
    {D_ANY, U_LENGTH, 0, 0},             // 3 X of the last group placement
    {D_ANY, U_LENGTH, 0, 0},             // 4 Y of the last group placement
    {D_ANY, U_PLAIN, 0, 0},              // 5 standard angle of new symbols
    {D_NEGREF, U_TEXT, 0, 0},            // 6 current text size
    {D_ANY, U_PLAIN, 0, 0},              // 7 current text angle
};

// ---- String parameters --------------------------------------------------------------------

enum StrRule {
  S_RO,       // read only
  S_TEXT,     // a non-empty text, cut to kTextMax bytes
  S_ANYTEXT,  // any text, the empty one clears
  S_PATTERN,  // symbols only: the name pattern record replaced
  S_PLAN,     // plans only: any text
};
constexpr StrRule kStrRules[SED_NSTRPAR] = {
    S_RO,       // 0 macro of the last placed symbol
    S_RO,       // 1 last marker placed in a symbol
    S_RO,       // 2 last net or module port name of the label placement
    S_RO,       // 3 last bus tap name
    S_TEXT,     // 4 current text of the text placement
    S_PATTERN,  // 5 name pattern of the loaded symbol
    S_RO,       // 6 next text of the text placement
    S_RO,       // 7 file of the last symbol or label macro
    S_RO,       // 8 inner name of the last hierarchical naming failure
    S_RO,       // 9 outer name of that failure
    S_RO,       // 10 next free symbol name of the argument's pattern
    S_PLAN,     // 11 net highlight context of the plan
    S_RO,       // 12 attribute name of the last attribute pick
    S_RO,       // 13 attribute value of that pick
    S_ANYTEXT,  // 14 backup directory
};

// String 6: string 4 with its number advanced by the automatic naming rule; string 4 itself when
// it holds no digit (a one-character text other than "$" is still advanced), when its first
// digit run is followed by "." or ",", or when advancing fails.
std::string nexttext() {
  const std::string &text = sed_spar(SED_SP_TEXT);
  const size_t first = text.find_first_of("0123456789");
  bool advance = first != std::string::npos || (text.size() == 1 && text != "$");
  if (first != std::string::npos) {
    const size_t end = text.find_first_not_of("0123456789", first);
    if (end != std::string::npos && (text[end] == '.' || text[end] == ',')) advance = false;
  }
  char out[SED_TEXTLEN + 1];
  if (!advance || !g_hooks.nextname || g_hooks.nextname(out, text.c_str(), 0) != 0) return text;
  return out;
}

// String 5 on write: the symbol's name pattern node deleted and a new pattern object stored with
// a node at the head of the figure list (both in the pending undo step). 0 or -1.
int setpattern(const char *text) {
  if (sed_elem.cls != SED_CLASS_SYMBOL || !text[0] || sed_ulmaychange() != 0) return -1;
  auto *rec = static_cast<SedNamePat *>(utl_malloc(sizeof(SedNamePat)));
  if (!rec) return -1;
  std::memset(rec, 0, sizeof *rec);
  std::strncpy(rec->name, text, SED_NAMELEN);
  const int obj = sed_objnew(rec, SED_OBJ_NAMEPAT);
  if (obj < 0) {
    utl_free(rec);
    return -1;
  }
  if (SedNode *old = sed_namepattern()) sed_nodedelete(old);
  if (!sed_nodenew(nullptr, obj)) {
    sed_objfree(obj);
    return -1;
  }
  sed_ulmodified();
  return 0;
}

// ---- Handlers -----------------------------------------------------------------------------

int h_getintpar(UliProgram *p, UliCell *res) { return uli_pargetint(p, res, sed_ulgetint); }
int h_setintpar(UliProgram *p, UliCell *res) { return uli_parsetint(p, res, sed_ulsetint); }
int h_getdblpar(UliProgram *p, UliCell *res) { return uli_pargetdbl(p, res, sed_ulgetdbl); }
int h_setdblpar(UliProgram *p, UliCell *res) { return uli_parsetdbl(p, res, sed_ulsetdbl); }
int h_getstrpar(UliProgram *p, UliCell *res) { return uli_pargetstr(p, res, sed_ulgetstr); }
int h_setstrpar(UliProgram *p, UliCell *res) { return uli_parsetstr(p, res, sed_ulsetstr); }

// dgr_gethpglparam (string & file, double & scale, double & speed, double & pen width,
// int & fill mode, int & rotation): nothing when the first argument is not a string or char.
int h_gethpglparam(UliProgram *p, UliCell *) {
  const UliCell *file = uli_param(p, 1);
  if (!file || (file->type != ULI_STR && file->type != ULI_CHAR)) return 0;
  const SedPlotParam &pp = sed_plotparam();
  if (uli_refstr(p, 1, pp.channel) == -2) return -1;
  uli_refdbl(p, 2, pp.scale);
  uli_refdbl(p, 3, pp.speed);
  uli_refdbl(p, 4, pp.penwidth * ULI_TOMETRES);
  uli_refint(p, 5, pp.hpglfill);
  uli_refint(p, 6, pp.rotation);
  return 0;
}

}  // namespace

SedUlHooks &sed_ulhooks() { return g_hooks; }

int sed_ulgetint(int n, int *value) {
  if (n < 0 || n >= SED_NINTPAR) return -1;
  *value = kIntRows[n].get ? kIntRows[n].get() : sed_ipar(n);
  return 0;
}

int sed_ulsetint(int n, int v) {
  if (n < 0 || n >= SED_NINTPAR) return -1;
  const IntRow &r = kIntRows[n];
  switch (r.rule) {
    case I_ANY: break;
    case I_BOOL: v = v != 0; break;
    case I_REFUSE:
      if (v < r.lo || v > r.hi) return -1;
      break;
    case I_ELSE:
      if (v < r.lo || v > r.hi) v = r.def;
      break;
    case I_CLAMP: v = v < r.lo ? r.lo : v > r.hi ? r.hi : v; break;
    case I_NEGREF:
      if (v < 0) return -1;
      break;
    case I_NEGZERO:
      if (v < 0) v = 0;
      break;
    case I_RO: return -1;
  }
  sed_ipar(n) = v;
  if (n == SED_IP_AUTOSAVE) led_autosavereset();
  return 0;
}

int sed_ulgetdbl(int n, double *value) {
  if (n < 0 || n >= SED_NDBLPAR) return -1;
  const double v = sed_dpar(n);
  switch (kDblRows[n].unit) {
    case U_PLAIN: *value = v; break;
    case U_LENGTH: *value = v * ULI_TOMETRES; break;
    case U_TEXT: *value = v * kTenthsOut; break;
  }
  return 0;
}

int sed_ulsetdbl(int n, double v) {
  if (n < 0 || n >= SED_NDBLPAR) return -1;
  const DblRow &r = kDblRows[n];
  // Non-finite and huge values are refused for every number before they reach a setting.
  double stored;
  if (!uli_tounits(v, &stored)) return -1;
  if (r.rule == D_RANGE && !(v >= r.lo && v <= r.hi)) return -1;
  if (r.rule == D_NEGREF && v < 0) return -1;
  switch (r.unit) {
    case U_PLAIN: stored = v; break;
    case U_LENGTH: break;
    case U_TEXT: stored = v * kTenthsIn; break;
  }
  sed_dpar(n) = stored;
  return 0;
}

int sed_ulgetstr(int n, const char *given, std::string *value) {
  if (n < 0 || n >= SED_NSTRPAR) return -1;
  switch (n) {
    case 5: {
      const SedNode *node = sed_namepattern();
      const auto *pat =
          node ? static_cast<const SedNamePat *>(sed_objrec(node->object, SED_OBJ_NAMEPAT))
               : nullptr;
      *value = pat ? pat->name : "n????";
      return 0;
    }
    case 6: *value = nexttext(); return 0;
    case 8:
    case 9: {
      const char *inner = "", *outer = "";
      sed_lognetnames(&outer, &inner);
      *value = n == 8 ? inner : outer;
      return 0;
    }
    case 10: {
      char out[SED_TEXTLEN + 1];
      if (!given[0] || !g_hooks.freesymname || g_hooks.freesymname(out, given) != 0) return -1;
      *value = out;
      return 0;
    }
    default: *value = sed_spar(n); return 0;
  }
}

int sed_ulsetstr(int n, const char *text) {
  if (n < 0 || n >= SED_NSTRPAR) return -1;
  switch (kStrRules[n]) {
    case S_RO: return -1;
    case S_TEXT:
      if (!text[0]) return -1;
      sed_spar(n).assign(text, std::min<size_t>(std::strlen(text), kTextMax));
      return 0;
    case S_ANYTEXT: sed_spar(n) = text; return 0;
    case S_PATTERN: return setpattern(text);
    case S_PLAN:
      if (sed_elem.cls != SED_CLASS_PLAN) return -1;
      sed_spar(n) = text;
      return 0;
  }
  return -1;
}

const SedUlFunc sed_ulparfuncs[] = {
    {"dgr_getintpar", h_getintpar},       {"dgr_setintpar", h_setintpar},
    {"dgr_getdblpar", h_getdblpar},       {"dgr_setdblpar", h_setdblpar},
    {"dgr_getstrpar", h_getstrpar},       {"dgr_setstrpar", h_setstrpar},
    {"dgr_gethpglparam", h_gethpglparam},
};
const int sed_nulparfuncs = static_cast<int>(sizeof sed_ulparfuncs / sizeof sed_ulparfuncs[0]);
