// The numbered settings of the layout programs (the layout parameter functions' integers,
// doubles and strings), their start values and the parameter table of the parameter sets (class
// 402) over them.
//
// Settings that the display library reads live in the display state (led_st()); the numbers
// below give their storage there. All other numbered settings are this module's own.
#include "led_layparams.h"

#include <cassert>
#include <cstdio>
#include <string>

#include "ldm_layer.h"
#include "ldm_types.h"
#include "led_color.h"
#include "led_state.h"

namespace {

constexpr double kMm = LDM_UNITS_PER_MM;  // internal units per mm
constexpr int kPathMax = 200;             // bytes of the string buffers

LedLayParams g_own;
LedLayParams *g_store = &g_own;

// Parameter-set values that no numbered setting holds (lengths in internal units).
constexpr int kExtraLengths = 14;
double g_extralen[kExtraLengths];

}  // namespace

void led_layparambind(LedLayParams *store) { g_store = store ? store : &g_own; }

int *led_intparref(int n) {
  if (n < 0 || n >= LED_NINTPAR) return nullptr;
  LedState &st = led_st();
  switch (n) {
    case 0: return &st.pickpoints;         // "Pickpunktanzeige"
    case 1: return &st.batchdrcafterload;  // batch check after the next load
    case 3: return &st.infodisplay;        // "Infoanzeige"
    case 4: return &st.infowait;           // pick info mode
    case 6: return &st.selfexcl;           // online check scope (self-exclusion)
    case 9: return &st.keepoutmask;        // online check mode (keepout mask)
    case 11: return &st.colscan;           // colour palette mode
    case 13: return &st.clearancepattern;  // distance display colour: index x 16 + 3
    case 15: return &st.mirror;            // mirrored view
    case 17: return &st.penwidth;          // "Linien Plotvorschau"
    case 18: return &st.clearancedisp;     // "DRC Distanzanzeige"
    case 21: return &st.autosave;          // autosave interval, minutes
    case 22: return &st.airlinedisp;       // "Airlines An&zeige"
    case 23: return &st.angledir;          // "Winkelrichtung"
    case 31: return &st.netlistcols;       // status display flag (net list columns)
    case 34: return &st.picklayer;         // "Vorzugslage"
    case 47: return &st.groupscope;        // "Elementfang"
    case 115: return &st.outlinelayer;     // "Um&randungslage"
    case 117: return &st.pathclassmask;    // trace classes picked and snapped
    case 118: return &st.textclassmask;    // text classes
    case 128: return &st.colortablemode;   // "Farbspeicherung"
    case 129: return &st.airlinecolor;     // "Mincon-Farbe"
    case 130: return &st.airlineclip;      // "Mincon-Clipping"
    case 134: return &st.segsplit;         // "mit Split"
    case 138: return &st.bundlesel;        // "Buendelselektion :"
    case 140: return &st.partmovedrc;      // "Bauteile Bewegt-DRC"
    default: break;
  }
  if (n >= 119 && n <= 127) return &st.polyclassmask[n - 119];  // polygon kinds 1..9
  return &g_store->ipar[n];
}

double *led_dblparref(int n) {
  if (n < 0 || n >= LED_NDBLPAR) return nullptr;
  LedState &st = led_st();
  switch (n) {
    case 3: return &st.fillisolation;    // fill isolation distance
    case 10: return &st.netlistwidth;    // status display value (net list width)
    case 12: return &st.disttextheight;  // DRC error text height: the length divided by 96
    case 27: return &st.stdlinewidth;    // "Standard-L&inienbreite"
    case 28: return &st.power.heatmin;   // "%V-&WF-Min.-Abstand"
    case 29: return &st.power.isomin;    // "V-&IS-Min.-Abstand"
    case 30: return &st.power.heattol;   // "V-WF-&Toleranz"
    case 31: return &st.power.isotol;    // "V-IS-T&oleranz"
    case 32: return &st.power.border;    // "V-Lagen-Umrandung"
    case 33: return &st.power.splitiso;  // "V-&Lagen-Isolation"
    default: return &g_store->dpar[n];
  }
}

std::string *led_strparref(int n) {
  if (n < 0 || n >= LED_NSTRPAR) return nullptr;
  if (n == 10) return &led_st().backupdir;
  if (n == 8) return &led_st().colstatus;
  return &g_store->spar[n];
}

void led_layparamdefaults() {
  // Every numbered setting 0, 0.0 or empty, then the non-zero start values.
  for (int n = 0; n < LED_NINTPAR; n++) *led_intparref(n) = 0;
  for (int n = 0; n < LED_NDBLPAR; n++) *led_dblparref(n) = 0.0;
  for (int n = 0; n < LED_NSTRPAR; n++) led_strparref(n)->clear();
  struct IntDef {
    int first, last, value;
  };
  constexpr IntDef ints[] = {
      {3, 3, 1},     {9, 9, 5},     {12, 12, 2},   {13, 13, 147},  {16, 16, 50},
      {22, 22, 2},   {24, 26, 1},   {28, 28, 4},   {32, 32, 2},    {45, 46, -2},
      {108, 108, 1}, {113, 113, 2}, {116, 116, 2}, {117, 127, 15}, {131, 131, -1},
      {132, 132, 1}, {133, 133, 2}, {136, 136, 1}, {138, 141, 1},
  };
  for (const IntDef &d : ints)
    for (int n = d.first; n <= d.last; n++) *led_intparref(n) = d.value;
  *led_intparref(115) = LED_NOLAYER_OUTLINE;  // no outline layer
  *led_intparref(137) = 0;
  struct DblDef {
    int n;
    double value;
  };
  constexpr DblDef dbls[] = {
      {3, 0.3 * kMm},  {5, 0.3 * kMm},  {8, 0.3 * kMm},         {27, 0.3 * kMm}, {33, 0.3 * kMm},
      {4, 0.1 * kMm},  {7, 48.0},       {9, 2.356194490192345}, {10, 13.0},      {11, 1.0},
      {28, 0.4 * kMm}, {29, 0.4 * kMm}, {30, 0.5 * kMm},        {31, 0.5 * kMm}, {32, 2.1 * kMm},
  };
  for (const DblDef &d : dbls) *led_dblparref(d.n) = d.value;
  *led_strparref(5) = "drill1";
  *led_strparref(6) = "*hole*";
  *led_strparref(7) = "d*";
  for (double &v : g_extralen) v = 0.0;
}

// ---- Parameter table of the parameter sets (class 402) ----------------------------------

namespace {

// Kinds of the table rows: integer, double in internal units (length flag 1), plain double,
// string of the given length.
enum { PI, PL, PD, PS };
struct ParRow {
  int id;
  int kind;
  int number;  // integer / double / string parameter number; PL rows below 0: extra length
  int len;     // strings: bytes
};

// The 103 id codes in their stored order, each bound to an editor setting of its type:
// integers to the layout integer parameters in ascending order of the settings (0, 1, 3..14,
// 16..38, 47, 48, 108..111, 113..141 less the read-only and engine numbers), lengths to the
// length settings (double 3..8, 13, 16, 27..33; 3012, kept in tenths of an inch, to the text
// height 11), the plain doubles to the angles and the error text height (2, 9, 12, 17), the
// strings to the library path (3), the drill padstack (5) and the last text (2). The standard
// line width and the power-layer distances, tolerances, border and isolation (double 27..33),
// which the display shares with the CAM processor, sit under the ids the CAM processor reads
// them by (3327, 3308..3313). The lengths beyond the numbered ones are parameter-set values of
// their own (extra 0..13).
constexpr ParRow kRows[LED_NPARAMS] = {
    {3000, PL, 3, 0},   {3001, PL, 4, 0},   {3035, PI, 0, 0},   {3002, PL, 5, 0},
    {3003, PL, 6, 0},   {3004, PI, 1, 0},   {3038, PI, 3, 0},   {3005, PI, 4, 0},
    {3041, PI, 5, 0},   {3007, PI, 6, 0},   {3008, PL, 7, 0},   {3140, PI, 7, 0},
    {3009, PI, 8, 0},   {3141, PI, 9, 0},   {3043, PI, 10, 0},  {3044, PI, 11, 0},
    {3010, PD, 2, 0},   {3011, PI, 12, 0},  {3012, PL, 11, 0},  {3040, PL, 8, 0},
    {3013, PI, 13, 0},  {3046, PI, 14, 0},  {3144, PI, 16, 0},  {3014, PL, 13, 0},
    {3015, PL, 16, 0},  {3036, PI, 17, 0},  {1000, PI, 18, 0},  {3016, PS, 3, 200},
    {3017, PI, 19, 0},  {3042, PI, 20, 0},  {3137, PI, 21, 0},  {3138, PI, 22, 0},
    {3018, PS, 5, 40},  {3136, PI, 23, 0},  {3331, PI, 24, 0},  {3139, PI, 25, 0},
    {3143, PI, 26, 0},  {3142, PI, 27, 0},  {3019, PI, 28, 0},  {3045, PI, 29, 0},
    {3100, PI, 30, 0},  {3101, PI, 31, 0},  {3102, PL, -5, 0},  {3103, PL, -6, 0},
    {3104, PL, -7, 0},  {3105, PL, -8, 0},  {3106, PI, 32, 0},  {3107, PL, -9, 0},
    {3108, PL, -10, 0}, {3109, PI, 33, 0},  {3110, PI, 34, 0},  {3122, PI, 35, 0},
    {3119, PI, 36, 0},  {3111, PI, 37, 0},  {3112, PL, -11, 0}, {3113, PL, -1, 0},
    {3114, PL, -2, 0},  {3118, PL, -3, 0},  {3115, PI, 38, 0},  {3116, PI, 47, 0},
    {3117, PL, -4, 0},  {3020, PI, 48, 0},  {3047, PI, 108, 0}, {3021, PI, 109, 0},
    {3022, PI, 110, 0}, {3048, PI, 111, 0}, {3023, PI, 113, 0}, {3024, PD, 9, 0},
    {3025, PI, 114, 0}, {3026, PS, 2, 200}, {3027, PI, 115, 0}, {3028, PI, 116, 0},
    {3034, PI, 117, 0}, {3029, PI, 118, 0}, {3030, PI, 119, 0}, {3031, PI, 120, 0},
    {3039, PI, 121, 0}, {3032, PI, 122, 0}, {3033, PI, 123, 0}, {3308, PL, 28, 0},
    {3333, PI, 124, 0}, {3309, PL, 29, 0},  {3310, PL, 30, 0},  {3311, PL, 31, 0},
    {3312, PL, 32, 0},  {3313, PL, 33, 0},  {3327, PL, 27, 0},  {3336, PI, 125, 0},
    {3120, PI, 126, 0}, {3124, PI, 127, 0}, {3125, PI, 128, 0}, {3126, PI, 129, 0},
    {3131, PI, 130, 0}, {3127, PI, 131, 0}, {3128, PI, 132, 0}, {3130, PI, 133, 0},
    {3129, PI, 134, 0}, {3121, PL, -12, 0}, {3133, PL, -13, 0}, {3132, PD, 12, 0},
    {3134, PD, 17, 0},  {3135, PL, -14, 0}, {3123, PI, 135, 0},
};

// String storage of the parameter set (the numbered strings are std::string).
char g_strbuf[3][kPathMax + 1];

}  // namespace

const LdmParamDesc *led_layparamtable() {
  static LdmParamDesc table[LED_NPARAMS + 1];
  int nstr = 0;
  for (int i = 0; i < LED_NPARAMS; i++) {
    const ParRow &r = kRows[i];
    LdmParamDesc &d = table[i];
    d.id = r.id;
    d.maxlen = 0;
    d.user = 0;
    switch (r.kind) {
      case PI:
        d.type = LDM_PAR_INT;
        d.dest = led_intparref(r.number);
        d.user = r.id == 3123;  // the length flag of the last entry, no effect on an int
        break;
      case PL:
        d.type = LDM_PAR_DOUBLE;
        d.dest = r.number >= 0 ? led_dblparref(r.number) : &g_extralen[-r.number - 1];
        d.user = 1;
        break;
      case PD:
        d.type = LDM_PAR_DOUBLE;
        d.dest = led_dblparref(r.number);
        break;
      default:
        assert(nstr < 3);
        d.type = LDM_PAR_STRING;
        d.dest = g_strbuf[nstr++];
        d.maxlen = r.len;
        break;
    }
    assert(d.dest);
  }
  table[LED_NPARAMS] = LdmParamDesc{nullptr, LDM_PAR_END, -1, 0, 0};
  return table;
}

// led_layparamstrings: the string entries of the table are char buffers: copied from the
// settings before a store (to 1) and back after a load (to 0).
void led_layparamstrings(int tobuffers) {
  const int numbers[3] = {3, 5, 2};
  const int lens[3] = {200, 40, 200};
  for (int i = 0; i < 3; i++) {
    std::string *s = led_strparref(numbers[i]);
    if (tobuffers)
      std::snprintf(g_strbuf[i], static_cast<size_t>(lens[i]) + 1, "%s", s->c_str());
    else
      *s = std::string(g_strbuf[i]).substr(0, static_cast<size_t>(lens[i]));
  }
}
