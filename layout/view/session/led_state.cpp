// The editor state, the editor's User Language parameters, the two service tables with their
// defaults and the time-limited message pump.
#include "led_state.h"

#include <chrono>

#include "led_color.h"
#include "led_prim.h"
#include "vis_entry.h"

namespace {

// Owns the single editor state and the two function tables, and hands them out by reference, so a
// change through one reference is seen by all callers. The tables start with harmless defaults
// that the program can replace entry by entry. Numbered parameters are read from and written to
// fields of the same state, and the pump limits how often window messages are handled. A state
// reset also puts the tables back to their defaults, so replaced entries must be installed after
// it.
LedState g_state;
LedShellOps g_shell;
LedCmdHelpers g_helpers;

constexpr double kMetresPerUnit = 2.6458333333333334e-05;
// Reciprocal of the constant above; change both together, or a pick aperture that is set and read
// back comes out different.
constexpr double kUnitsPerMetre = 37795.27559055118;

// Shell defaults: nothing to do, success; a program cannot run without the editor (-1).
int def_aftercmd() { return 0; }
int def_runulprog(int, int, const char *) { return -1; }
void def_viewpopup() {}
void def_zoomall(int) {}
void def_zoomrect(double, double, double, double) {}
int def_loadcolors(int, const char *) { return 0; }
int def_savecolors() { return 0; }
int def_batchdrc() { return 0; }
void def_menubar() {}
void def_routerstop() {}
int def_loadrouterparams() { return 0; }
int def_saverouterparams(const char *, const char *) { return 0; }
int def_readctrlset(const char *, const char *) { return 0; }
void def_placerterm() {}
void def_paramstrings(int) {}
int def_netdelcmd() { return 0; }

// Command helper defaults: "none" everywhere.
int def_nextname(std::string *, const char *) { return 1; }
int def_viadefpstk(int) { return -1; }
int def_viaconnects(int, int, int) { return 0; }
// Clears the output node, so a caller that passed one gets null with the answer 0 and no stale
// pointer.
int def_viaat(double, double, int, int, int, LdmNode **out) {
  if (out) *out = nullptr;
  return 0;
}
int def_viafor(int, int, int, double) { return -1; }
int def_restampids(LdmNode *) { return 0; }
void def_buildsnapgrid() {}

void tables_reset() {
  // The entries are positional and must follow the field order of LedShellOps. The nine nulls are
  // the optional hooks at its end, which callers have to test before calling.
  g_shell = LedShellOps{def_aftercmd,
                        def_runulprog,
                        def_viewpopup,
                        def_zoomall,
                        def_zoomrect,
                        def_loadcolors,
                        def_savecolors,
                        def_batchdrc,
                        def_menubar,
                        def_routerstop,
                        def_loadrouterparams,
                        def_saverouterparams,
                        def_readctrlset,
                        def_placerterm,
                        def_paramstrings,
                        def_netdelcmd,
                        nullptr,
                        nullptr,
                        nullptr,
                        nullptr,
                        nullptr,
                        nullptr,
                        nullptr,
                        nullptr,
                        nullptr};
  g_helpers = LedCmdHelpers{def_nextname, def_viadefpstk, def_viaconnects,  def_viaat,
                            def_viafor,   def_restampids, def_buildsnapgrid};
}

// Defined after the state and both tables because objects in one source file are constructed in
// order; its constructor needs them to exist already.
struct TablesInit {
  TablesInit() {
    tables_reset();
    g_state.undo.names.assign(g_state.undodepth + 1, std::string());
  }
} g_tablesinit;

// Pump state: monotonic time of the last pump.
using Clock = std::chrono::steady_clock;
// While pumped is false, last holds no real time and is not looked at, so the first pump always
// goes through.
struct PumpState {
  int intervalms = 16;
  bool pumped = false;
  Clock::time_point last{};
  int count = 0;
} g_pump;

}  // namespace

LedState &led_st() { return g_state; }

LedShellOps &led_shellops() { return g_shell; }

LedCmdHelpers &led_cmdhelpers() { return g_helpers; }

void led_statereset() {
  g_state = LedState{};
  // Must follow the assignment above, which restores undodepth to 20 and leaves names empty; this
  // creates the 21 slots for levels 0 to 20.
  g_state.undo.names.assign(g_state.undodepth + 1, std::string());
  tables_reset();
  g_pump = PumpState{};
  led_colorreset();
  led_dc = LedDrawCtx{};
}

// These numbers repeat the cases of the get and set functions below; a new parameter has to be
// added in all three places.
int led_ulparowns(int kind, int number) {
  if (kind == 0) return number == 22 || number == 35 || number == 40;
  if (kind == 1) return number == 3 || number == 4 || number == 5 || number == 10;
  return 0;
}

int led_getintpar(int number, int *value) {
  const LedState &s = g_state;
  switch (number) {
    case 22: *value = s.ul22; return 0;
    case 35: *value = s.ul35; return 0;
    case 40: *value = s.ul40; return 0;
    default: return -1;
  }
}

int led_setintpar(int number, int value) {
  LedState &s = g_state;
  switch (number) {
    case 22: s.ul22 = value; return 0;
    case 35: s.ul35 = value; return 0;
    case 40: s.ul40 = value; return 0;
    default: return -1;
  }
}

int led_getdblpar(int number, double *value) {
  const LedState &s = g_state;
  switch (number) {
    case 3: *value = s.rubberwidth; return 0;
    case 4: *value = s.rubberdx; return 0;
    case 5: *value = s.rubberdy; return 0;
    // The aperture is the one value here kept in units but passed in metres: the default of about
    // 113.39 units reads as 0.003.
    case 10: *value = s.pickaperture * kMetresPerUnit; return 0;
    default: return -1;
  }
}

int led_setdblpar(int number, double value) {
  LedState &s = g_state;
  switch (number) {
    case 3: s.rubberwidth = value; return 0;
    case 4: s.rubberdx = value; return 0;
    case 5: s.rubberdy = value; return 0;
    // The negated comparison also refuses NaN, and the upper bound refuses infinity.
    case 10:
      // A pick aperture must be a positive finite length.
      if (!(value > 0) || value * kUnitsPerMetre > 1e12) return -1;
      s.pickaperture = value * kUnitsPerMetre;
      return 0;
    default: return -1;
  }
}

void led_setpumpinterval(int ms) { g_pump.intervalms = ms < 0 ? 0 : ms; }

int led_pumpcount() { return g_pump.count; }

int led_pump() {
  Clock::time_point now = Clock::now();
  if (g_pump.intervalms > 0 && g_pump.pumped &&
      now - g_pump.last < std::chrono::milliseconds(g_pump.intervalms))
    return 0;
  // The mark and time are stored before the messages are handed on, so a handler that calls back
  // into this function within the interval returns 0 instead of pumping again.
  g_pump.pumped = true;
  g_pump.last = now;
  g_pump.count++;
  vis_pumpmessages();
  return 1;
}
