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

#include "ldm_airline.h"
#include "ldm_layer.h"
#include "ldm_types.h"
#include "led_color.h"
#include "led_state.h"
#include "utl_path.h"
#include "vis_mbox.h"
#include "vis_view.h"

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
// string of the given length (number -1: the colour table name), an int or a length held
// outside the numbered settings (number: a Field), an id whose setting the editor does not
// keep (number: its slot in g_held).
enum { PI, PL, PD, PS, FI, FL, HD };
struct ParRow {
  int id;
  int kind;
  int number;  // parameter number; PL rows below 0: extra length; FI, FL: Field; HD: slot
  int len;     // strings: bytes
};

enum Field {
  F_GRIDX,
  F_GRIDY,
  F_BGRIDX,
  F_BGRIDY,
  F_SNAPOFF,
  F_ANGLEFREE,
  F_UNIT,
  F_WIDTHLIMIT,
  F_AIRLINE,
  F_GRIDMODE,
  F_GRIDDOTS,
  F_GRIDLINES
};

// The 103 id codes in their stored order (the order and types User Language sees). An id of
// the layout's shared record (ldm_sharedparams) holds the setting it means there: input and
// background grids, snap off, free angles, coordinate unit, width display limit, airline mode,
// colour table name, grid lock mode, line plot preview (17), grid dots and lines, mirrored view
// (15), colour storage mode (128), airline colour (129), the power-layer distances,
// tolerances, border and isolation (double 28..33) and the standard line width (double 27).
// The shared ids of settings the editor does not have (thermal base 3333, used tools 3336) and
// the ids that held settings now under shared ids (3036, 3125, 3126) are held apart and not
// stored: a store keeps what the set holds there. The other ids bind the integers to the
// layout integer parameters, the lengths to the length settings (3012, kept in tenths of an
// inch, to the text height 11), the plain doubles to the angles and the error text height
// (2, 9, 12, 17), the strings to the library path (3) and the last text (2); the lengths beyond
// the numbered ones are parameter-set values of their own (extra 0..13).
constexpr ParRow kRows[LED_NPARAMS] = {
    {3000, FL, F_GRIDX, 0},
    {3001, FL, F_GRIDY, 0},
    {3035, FI, F_GRIDDOTS, 0},
    {3002, FL, F_BGRIDX, 0},
    {3003, FL, F_BGRIDY, 0},
    {3004, FI, F_SNAPOFF, 0},
    {3038, FI, F_GRIDLINES, 0},
    {3005, FI, F_ANGLEFREE, 0},
    {3041, PI, 5, 0},
    {3007, FI, F_UNIT, 0},
    {3008, FL, F_WIDTHLIMIT, 0},
    {3140, PI, 7, 0},
    {3009, PI, 8, 0},
    {3141, PI, 9, 0},
    {3043, PI, 10, 0},
    {3044, PI, 11, 0},
    {3010, PD, 2, 0},
    {3011, PI, 12, 0},
    {3012, PL, 11, 0},
    {3040, PL, 8, 0},
    {3013, PI, 13, 0},
    {3046, PI, 14, 0},
    {3144, PI, 16, 0},
    {3014, PL, 13, 0},
    {3015, PL, 16, 0},
    {3036, HD, 2, 0},
    {1000, PI, 18, 0},
    {3016, PS, 3, 200},
    {3017, FI, F_AIRLINE, 0},
    {3042, PI, 20, 0},
    {3137, PI, 129, 0},
    {3138, PI, 22, 0},
    {3018, PS, -1, 40},
    {3136, PI, 128, 0},
    {3331, PI, 24, 0},
    {3139, PI, 25, 0},
    {3143, PI, 26, 0},
    {3142, PI, 27, 0},
    {3019, PI, 28, 0},
    {3045, PI, 29, 0},
    {3100, PI, 30, 0},
    {3101, PI, 31, 0},
    {3102, PL, -5, 0},
    {3103, PL, -6, 0},
    {3104, PL, -7, 0},
    {3105, PL, -8, 0},
    {3106, PI, 32, 0},
    {3107, PL, -9, 0},
    {3108, PL, -10, 0},
    {3109, PI, 33, 0},
    {3110, PI, 34, 0},
    {3122, PI, 35, 0},
    {3119, PI, 36, 0},
    {3111, PI, 37, 0},
    {3112, PL, -11, 0},
    {3113, PL, -1, 0},
    {3114, PL, -2, 0},
    {3118, PL, -3, 0},
    {3115, PI, 38, 0},
    {3116, PI, 47, 0},
    {3117, PL, -4, 0},
    {3020, PI, 48, 0},
    {3047, PI, 108, 0},
    {3021, PI, 109, 0},
    {3022, PI, 110, 0},
    {3048, PI, 111, 0},
    {3023, PI, 113, 0},
    {3024, PD, 9, 0},
    {3025, PI, 114, 0},
    {3026, PS, 2, 200},
    {3027, FI, F_GRIDMODE, 0},
    {3028, PI, 116, 0},
    {3034, PI, 117, 0},
    {3029, PI, 118, 0},
    {3030, PI, 119, 0},
    {3031, PI, 120, 0},
    {3039, PI, 15, 0},
    {3032, PI, 17, 0},
    {3033, PI, 123, 0},
    {3308, PL, 28, 0},
    {3333, HD, 0, 0},
    {3309, PL, 29, 0},
    {3310, PL, 30, 0},
    {3311, PL, 31, 0},
    {3312, PL, 32, 0},
    {3313, PL, 33, 0},
    {3327, PL, 27, 0},
    {3336, HD, 1, 0},
    {3120, PI, 126, 0},
    {3124, PI, 127, 0},
    {3125, HD, 3, 0},
    {3126, HD, 4, 0},
    {3131, PI, 130, 0},
    {3127, PI, 131, 0},
    {3128, PI, 132, 0},
    {3130, PI, 133, 0},
    {3129, PI, 134, 0},
    {3121, PL, -12, 0},
    {3133, PL, -13, 0},
    {3132, PD, 12, 0},
    {3134, PD, 17, 0},
    {3135, PL, -14, 0},
    {3123, PI, 135, 0},
};

// The editor's own settings that sets written before the shared meanings kept under shared ids,
// each under an id of its own (3401..3419, the editor's block): fill isolation and the length
// settings 4..7, the integer parameters 0, 1, 3, 4, 6, 19, 21, 23, 115, 121, 122, 124, 125 and
// the drill padstack name (string 5). The set's mark LDM_PARMARK_ID precedes them.
constexpr int kBlock = 19;
constexpr ParRow kBlockRows[kBlock] = {
    {3401, PL, 3, 0},   {3402, PL, 4, 0},   {3403, PI, 0, 0},   {3404, PL, 5, 0},
    {3405, PL, 6, 0},   {3406, PI, 1, 0},   {3407, PI, 3, 0},   {3408, PI, 4, 0},
    {3409, PI, 6, 0},   {3410, PL, 7, 0},   {3411, PI, 19, 0},  {3412, PI, 21, 0},
    {3413, PS, 5, 40},  {3414, PI, 23, 0},  {3415, PI, 115, 0}, {3416, PI, 121, 0},
    {3417, PI, 122, 0}, {3418, PI, 124, 0}, {3419, PI, 125, 0},
};

// The binding of sets without the mark: every id bound as above except the shared ids, which
// held the editor's own settings now in the block.
constexpr ParRow kLegacyRows[LED_NPARAMS] = {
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

// String storage of the parameter set (the numbered strings are std::string): library path
// (3), drill padstack (5), last text (2), colour table name.
constexpr int kStrNumbers[3] = {3, 5, 2};
constexpr int kStrLens[3] = {200, 40, 200};
char g_strbuf[3][kPathMax + 1];
char g_coltab[LED_COLTABNAME + 1];
int g_airline = 7;  // the airline mode while a set is read or written
int g_held[5];
int g_mark = LDM_PARMARK_VERSION;

char *strbuf(int number) {
  if (number < 0) return g_coltab;
  for (int i = 0; i < 3; i++)
    if (kStrNumbers[i] == number) return g_strbuf[i];
  return nullptr;
}

void *fielddest(int f) {
  LedState &st = led_st();
  switch (f) {
    case F_GRIDX: return &st.gridx;
    case F_GRIDY: return &st.gridy;
    case F_BGRIDX: return &st.bgridx;
    case F_BGRIDY: return &st.bgridy;
    case F_SNAPOFF: return &vis_snap.off;
    case F_ANGLEFREE: return &st.anglefree;
    case F_UNIT: return &st.unit;
    case F_WIDTHLIMIT: return &st.widthlimit;
    case F_AIRLINE: return &g_airline;
    case F_GRIDMODE: return &st.gridmode;
    case F_GRIDDOTS: return &st.griddots;
    default: return &st.gridlines;
  }
}

LdmParamDesc describe(const ParRow &r) {
  LdmParamDesc d{nullptr, LDM_PAR_INT, r.id, 0, 0};
  switch (r.kind) {
    case PI:
      d.dest = led_intparref(r.number);
      d.user = r.id == 3123;  // the length flag of the last entry, no effect on an int
      break;
    case FI: d.dest = fielddest(r.number); break;
    case HD: d.dest = &g_held[r.number]; break;
    case PL:
      d.type = LDM_PAR_DOUBLE;
      d.dest = r.number >= 0 ? led_dblparref(r.number) : &g_extralen[-r.number - 1];
      d.user = 1;
      break;
    case FL:
      d.type = LDM_PAR_DOUBLE;
      d.dest = fielddest(r.number);
      d.user = 1;
      break;
    case PD:
      d.type = LDM_PAR_DOUBLE;
      d.dest = led_dblparref(r.number);
      break;
    default:
      d.type = LDM_PAR_STRING;
      d.dest = strbuf(r.number);
      d.maxlen = r.len;
      break;
  }
  assert(d.dest);
  // A shared id carries its shared meaning's type.
  const LdmSharedParam *m = r.kind == HD ? nullptr : ldm_sharedparam(r.id);
  assert(!m || (m->type == d.type && m->length == d.user && m->maxlen == d.maxlen));
  (void)m;
  return d;
}

constexpr LdmParamDesc kEnd{nullptr, LDM_PAR_END, -1, 0, 0};

}  // namespace

const LdmParamDesc *led_layparamtable() {
  static LdmParamDesc table[LED_NPARAMS + 1];
  static bool built = false;
  if (!built) {
    for (int i = 0; i < LED_NPARAMS; i++) table[i] = describe(kRows[i]);
    table[LED_NPARAMS] = kEnd;
    built = true;
  }
  return table;
}

const LdmParamDesc *led_layrecordtable() {
  static LdmParamDesc table[LED_NPARAMS + 1 + kBlock + 1];
  static bool built = false;
  if (!built) {
    int n = 0;
    for (const ParRow &r : kRows)
      if (r.kind != HD) table[n++] = describe(r);
    table[n++] = LdmParamDesc{&g_mark, LDM_PAR_INT, LDM_PARMARK_ID, 0, 0};
    for (const ParRow &r : kBlockRows) table[n++] = describe(r);
    table[n] = kEnd;
    built = true;
  }
  return table;
}

const LdmParamDesc *led_laylegacytable() {
  static LdmParamDesc table[LED_NPARAMS + 1];
  static bool built = false;
  if (!built) {
    for (int i = 0; i < LED_NPARAMS; i++) {
      const ParRow &r = kLegacyRows[i];
      table[i] = r.kind == PS ? LdmParamDesc{strbuf(r.number), LDM_PAR_STRING, r.id, r.len, 0}
                              : describe(r);
    }
    table[LED_NPARAMS] = kEnd;
    built = true;
  }
  return table;
}

// led_layparamstrings: the string entries and the airline mode of the tables are buffers: copied
// from the settings before a read or store (to 1) and back after a read (to 0); after a read of
// a marked set also the colour table name (the current table before, the element's table
// after), the airline mode, the unit as 0 or 1 and the snap grid.
void led_layparamstrings(int tobuffers) {
  LedState &st = led_st();
  if (tobuffers) {
    for (int i = 0; i < 3; i++)
      std::snprintf(g_strbuf[i], static_cast<size_t>(kStrLens[i]) + 1, "%s",
                    led_strparref(kStrNumbers[i])->c_str());
    std::snprintf(g_coltab, sizeof g_coltab, "%s", led_colors().curname);
    g_airline = ldm_getminconmode();
    return;
  }
  for (int i = 0; i < 3; i++)
    *led_strparref(kStrNumbers[i]) =
        std::string(g_strbuf[i]).substr(0, static_cast<size_t>(kStrLens[i]));
  if (st.parammark == 0) return;  // read with the older binding, which has none of these
  std::snprintf(led_colors().elemname, sizeof led_colors().elemname, "%s", g_coltab);
  ldm_setminconmode(g_airline);
  st.unit = st.unit == 1;
  vis_snap.gridx = st.gridx;
  vis_snap.gridy = st.gridy;
}

int led_findlytdata(std::string *lytlib, std::string *trklib) {
  constexpr int kFileMax = 240;
  char path[kFileMax + 1];
  const char *dir = utl_progdir();
  const UtlDataFile *files[] = {&UTL_DATA_LYTLIB, &UTL_DATA_TRKLIB};
  std::string *out[] = {lytlib, trklib};
  for (int i = 0; i < 2; i++) {
    if (utl_findconfig(path, dir, files[i]->file, files[i]->env, kFileMax, files[i]->kind) < 0) {
      vis_errnomem();
      return -1;
    }
    *out[i] = path;
  }
  return 0;
}
