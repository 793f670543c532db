// Pages 0..4 of the global settings dialog: "Allgemein", "DRC", "Mincon", "Baute&ile" and
// "Bahnen" (see lyt_settabs1.h).
//
// Every page is one table of rows (kRows): kind, row, columns, texts and the slot of the value
// the row edits. The values live in slots (an int, a double or a text each) from opening to
// storing; the item that holds a slot's value is noted when it is added and read back after
// every showing. Rows are in dialog character units inside the tab page.
#include "lyt_settabs1.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "ddb.h"
#include "ldm_airline.h"
#include "ldm_drcpar.h"
#include "ldm_layer.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_table.h"
#include "led_color.h"
#include "led_draw.h"
#include "led_load.h"
#include "led_state.h"
#include "lyt_airline.h"
#include "lyt_cmd.h"
#include "lyt_msg.h"
#include "lyt_params.h"
#include "lyt_via.h"
#include "rte_cmds.h"
#include "rte_placer.h"
#include "uli.h"
#include "utl_path.h"
#include "utl_text.h"
#include "vis_dialstash.h"
#include "vis_dlg.h"
#include "vis_filedlg.h"
#include "vis_mbox.h"

namespace {

constexpr double kZero = 1e-20;   // distances and widths must exceed this
constexpr double kTextUnit = 96;  // the error text height is kept in 1/96 of a length
// 2/pi turns radians into quarter turns (quarterof) and pi/2 turns the drop-down index back into
// radians (storing step 2). The two must stay reciprocal, or a stored angle would not come back as
// the same entry.
constexpr double kTwoByPi = 0.6366197723675814;
constexpr double kQuarter = 1.5707963267948966;
constexpr double kRotDefault = 90;  // "rot_angle" when the variable does not exist
// Opening masks with this and storing step 9 puts the other bits back, so the values of kDistDisp
// must stay within 0..7.
constexpr int kDistBits = 7;        // DRC distance display values; bit 8 is the editor's own
constexpr int kTextMax = 200;       // bytes of the library name and the comment
constexpr int kDecimals = 5;        // of the length fields
constexpr char kRotVar[] = "rot_angle";

// Layout integer and double parameters (lyt_intparref / lyt_dblparref).
constexpr int kParStartSnap = 14, kParDefMirror = 20, kParAirBits = 37, kParTraceEnd = 113;
constexpr int kParConflict = 131, kDparAngle = 2, kDparTextHeight = 12;

// Slots of the values of pages 0..4.
enum Slot {
  S_LIB,
  S_AUTOSAVE,
  S_BOUNDS,
  S_COMMENT,  // Allgemein
  // S_DIST0 to S_DIST2 must stay consecutive: the code reaches them as S_DIST0 + k for distance k
  // (0 trace/trace, 1 trace/copper, 2 copper/copper).
  S_DIST0,
  S_DIST1,
  S_DIST2,
  S_VIAPAD,
  S_DISTDISP,
  S_ERRDISP,
  S_TEXTH,  // DRC
  S_AIRFUNC,
  S_AIRCOPPER,
  S_AIRPOWER,
  S_AIRCOL,
  S_AIRCLIP,  // Mincon
  S_TRACEEND,
  S_PARTDRC,
  S_ROT,
  S_ANGLE,
  S_DEFMIRROR,
  S_AIRDISP,
  S_AREAMIRROR,  // Baute&ile
  S_NARROW,
  S_WIDE,
  S_STARTSNAP,
  S_EDITWIDE,
  S_CONFLICT,
  S_SPLIT,
  S_SEGMODE,
  S_BUNDLE,
  S_FOLLOW,
  S_VIAKEEP,
  S_VIACHK,  // Bahnen
  S_VISLABEL,
  S_INVISLABEL,  // the airline labels (no value)
  // Sizes the arrays of Values and the item indices of Pages, so new slots go before it.
  S_COUNT,
  S_NONE = -1
};

// The kind decides which item field carries the value: the text for K_TEXT, the real value for
// K_LENGTH and K_DEGREE, the integer for K_INT, K_RADIO, K_DROP and K_CHECK. addrow writes that
// field and takeitems reads it back, so a new kind with a value has to suit both.
enum Kind {
  K_LABEL,   // text
  K_LINE,    // separator line up to the right edge less 2
  K_TEXT,    // text field of kTextMax bytes up to the right edge less 5
  K_INT,     // integer field, no range check
  K_LENGTH,  // length field, no range check
  K_DEGREE,  // number field with 2 decimals, minimum 0, no length scaling
  K_RADIO,   // radio buttons at cols[] with the choices' values
  K_DROP,    // drop-down at x with its choices
  K_CHECK,   // check box with text
  K_BUTTON,  // push button carrying the action code
};

// The value is what the slot and the stored parameter hold, not the position in the list: kSegMode
// jumps from 3 to 8, and kAreaMirror lists 1 before 0.
struct Choice {
  const char *text;
  int value;
};

// Row flags: only for a layout; moved up one row without a layout; disabled without a layout.
enum { F_LAYOUT = 1, F_SHIFT = 2, F_LAYOUTON = 4 };

// One line of a page. Text fields are added relative to the right edge, so their w is the gap kept
// there: w 5 ends the field 5 units before the edge. Radio buttons ignore x and take cols[]; an x
// below 0 makes addrow compute the column of a button or check box.
struct Row {
  int page;
  Kind kind;
  double row, x, w;  // w 0: the kind's default width
  const char *text;  // label, check box or button text
  Slot slot;
  int action;
  const Choice *choices;
  int count;
  double cols[3];  // radio buttons
  int flags;
  double h;  // drop-down rows shown
};

constexpr Choice kBounds[] = {{"fest", 0}, {"dynamisch", 1}};
constexpr Choice kOffOn[] = {{"&aus", 0}, {"&ein", 1}};
constexpr Choice kDistDisp[] = {{"&Keine", 0},
                                {"&Bahnabstand Linien", 1},
                                {"&Flaechenabstand Linien", 2},
                                {"&Bahnabstand Muster", 3},
                                {"&Flaechenabstand Muster", 4}};
constexpr Choice kErrDisp[] = {{"&Fehlerfarbe", 0}, {"&Lagenhighlight", 1}};
constexpr Choice kAirFunc[] = {
    {"%&Kein Mincon", 0},   {"Pins &Horizontal", 1}, {"Pins &Vertikal", 2},
    {"Pins H+V &Summe", 3}, {"&Pins Luftlinie", 4},  {"Ecken Hori&zontal", 5},
    {"Ecken Ver&tikal", 6}, {"Ecken H+V S&umme", 7}, {"&Ecken Luftlinie", 8}};
constexpr Choice kAirCol[] = {{"&Unroutesfarbe", 0}, {"&Lagenfarbe", 1}};
constexpr Choice kTraceEnd[] = {{"%&Keine Bahnendenbewegung", 0},
                                {"Bahn&enden mitbewegen", 1},
                                {"Bahn&segmente mitbewegen", 2}};
constexpr Choice kAngle[] = {{"%  &0 Grad links", 0},
                             {" &90 Grad links", 1},
                             {"1&80 Grad links", 2},
                             {"2&70 Grad links", 3}};
constexpr Choice kAirDisp[] = {
    {"&Keine Airlines", 0}, {"Airlines &Statisch", 1}, {"Airlines &Dynamisch", 2}};
// Inverted against kOffOn because the state record holds 0 for active mirroring and 1 for
// inactive.
constexpr Choice kAreaMirror[] = {{"&aus", 1}, {"&ein", 0}};
constexpr Choice kEditWide[] = {{"&Strichanzeige", 0},  {"&Fuellanzeige", 1},
                                {"&Konturanzeige", 2},  {"Fuellen && &Distanz", 3},
                                {"Fuellen && DR&C", 4}, {"&Ausweich-DRC", 5}};
constexpr Choice kConflict[] = {{"Konfliktbahnen &nachfragen", -1},
                                {"Konfliktbahnen &ignorieren", 0},
                                {"Konfliktbahnen &loeschen", 1},
                                {"Konflikt&segmente loeschen", 2},
                                {"Konfliktstellen &aussparen", 3}};
// The value 4 is left out because that bit of segmovemode is the separate check box S_FOLLOW.
// Opening splits the two with the masks 11 (1 + 2 + 8) and 4, and storing step 2 joins them again:
// the last entry with the check box set gives 8 | 4 = 12.
constexpr Choice kSegMode[] = {{"%&Ohne Nachbarn bewegen", 0},
                               {"&Mit Nachbarn bewegen", 1},
                               {"&Nachbarn anpassen", 2},
                               {"O&hne Vias anpassen", 3},
                               {"N&ur direkte Nachbarn anpassen", 8}};
constexpr Choice kBundle[] = {{"&Kontinuierlich", 0}, {"&Erstes+letztes Segment", 1}};
constexpr Choice kViaKeep[] = {{"optimieren", 0}, {"beibehalten", 1}};
constexpr Choice kViaChk[] = {
    {"&Kein Viacheck", 0}, {"&1", 1}, {"&2", 2}, {"&3", 3}, {"&4", 4}, {"&5", 5}};

// Expands to two initializers, the pointer and the element count, so a row's count follows its
// choice array. It needs a real array; with a pointer the sizeof division would give a wrong
// count.
#define CH(a) a, int(sizeof a / sizeof a[0])
#define NOCH nullptr, 0
// Labels built from menu texts carry " :" here; the item shows them plain.
constexpr Row kRows[] = {
    // Allgemein
    {0, K_LABEL, 1.5, 2, 0, "&Bibliotheksname :", S_NONE, 0, NOCH, {}, 0, 0},
    {0, K_TEXT, 2.5, 2, 5, nullptr, S_LIB, 0, NOCH, {}, 0, 0},
    {0, K_BUTTON, 3.7, 2, 7, "Default", S_NONE, LYT_SET1_LIBDEFAULT, NOCH, {}, 0, 0},
    {0, K_BUTTON, 3.7, 11, 7, "Keine", S_NONE, LYT_SET1_LIBNONE, NOCH, {}, 0, 0},
    {0, K_BUTTON, 3.7, 20, 7, "Browse", S_NONE, LYT_SET1_LIBBROWSE, NOCH, {}, 0, 0},
    {0, K_LINE, 4.9, 2, 0, nullptr, S_NONE, 0, NOCH, {}, 0, 0},
    {0, K_LABEL, 5.5, 2, 0, "Autosave Intervall (min.) :", S_NONE, 0, NOCH, {}, 0, 0},
    {0, K_INT, 5.5, 18, 10, nullptr, S_AUTOSAVE, 0, NOCH, {}, 0, 0},
    {0, K_LINE, 6.7, 2, 0, nullptr, S_NONE, 0, NOCH, {}, 0, 0},
    {0, K_LABEL, 7.3, 2, 0, "Elementgrenzen :", S_NONE, 0, NOCH, {}, 0, 0},
    {0, K_RADIO, 7.3, 0, 0, nullptr, S_BOUNDS, 0, CH(kBounds), {18, 25}, 0, 0},
    {0, K_BUTTON, 7.3, 37, 0, "Workspace Rechteck setzen", S_NONE, LYT_SET1_BOUNDS, NOCH, {}, 0, 0},
    {0, K_LABEL, 8.3, 2, 0, "Elementkommentar :", S_NONE, 0, NOCH, {}, 0, 0},
    {0, K_TEXT, 8.3, 18, 5, nullptr, S_COMMENT, 0, NOCH, {}, 0, 0},
    {0, K_LINE, 9.5, 2, 0, nullptr, S_NONE, 0, NOCH, {}, 0, 0},
    {0, K_BUTTON, 10.1, 2, 0, "%Obers&te Lage", S_NONE, LYT_SET1_TOPLAYER, NOCH, {}, 0, 0},
    // column: the first button's text width + 4 (set when added)
    {0, K_BUTTON, 10.1, -1, 0, "&Versorgungslagen", S_NONE, LYT_SET1_POWER, NOCH, {}, 0, 0},
    // DRC
    {1, K_LABEL, 1.5, 2, 0, "DRC-Abstandsparameter", S_NONE, 0, NOCH, {}, 0, 0},
    {1, K_LABEL, 2.5, 2, 0, "Bahn/Bahn :", S_NONE, 0, NOCH, {}, 0, 0},
    {1, K_LABEL, 2.5, 20, 0, "Bahn/Kupfer :", S_NONE, 0, NOCH, {}, 0, 0},
    {1, K_LABEL, 2.5, 32, 0, "Kupfer/Kupfer :", S_NONE, 0, NOCH, {}, 0, 0},
    {1, K_LENGTH, 3.5, 2, 10, nullptr, S_DIST0, 0, NOCH, {}, 0, 0},
    {1, K_BUTTON, 3.5, 14, 4, "=>", S_NONE, LYT_SET1_DISTCOPY, NOCH, {}, 0, 0},
    {1, K_LENGTH, 3.5, 20, 10, nullptr, S_DIST1, 0, NOCH, {}, 0, 0},
    {1, K_LENGTH, 3.5, 32, 10, nullptr, S_DIST2, 0, NOCH, {}, 0, 0},
    {1, K_CHECK, 4.5, 2, 0, "Viapads mit Bahnabstand pruefen", S_VIAPAD, 0, NOCH, {}, 0, 0},
    {1, K_LINE, 5.5, 2, 0, nullptr, S_NONE, 0, NOCH, {}, 0, 0},
    {1, K_LABEL, 6.1, 2, 0, "DRC Distanzanzeige :", S_NONE, 0, NOCH, {}, 0, 0},
    {1, K_DROP, 6.1, 20, 20, nullptr, S_DISTDISP, 0, CH(kDistDisp), {}, 0, 5},
    {1, K_LABEL, 7.1, 2, 0, "DRC Fehleranzeige :", S_NONE, 0, NOCH, {}, 0, 0},
    {1, K_DROP, 7.1, 20, 20, nullptr, S_ERRDISP, 0, CH(kErrDisp), {}, 0, 2},
    {1, K_LABEL, 8.1, 2, 0, "DRC Fehlertexthoehe :", S_NONE, 0, NOCH, {}, 0, 0},
    {1, K_LENGTH, 8.1, 20, 10, nullptr, S_TEXTH, 0, NOCH, {}, 0, 0},
    // Mincon
    {2, K_LABEL, 1.5, 2, 0, "&Mincon. Funktion :", S_NONE, 0, NOCH, {}, 0, 0},
    {2, K_DROP, 1.5, 16, 18, nullptr, S_AIRFUNC, 0, CH(kAirFunc), {}, 0, 9},
    {2, K_LABEL, 2.5, 2, 0, "Flaechen:", S_NONE, 0, NOCH, {}, 0, 0},
    {2, K_CHECK, 2.5, 16, 0, "Kupfer", S_AIRCOPPER, 0, NOCH, {}, 0, 0},
    {2, K_CHECK, 2.5, 25, 0, "Potential", S_AIRPOWER, 0, NOCH, {}, 0, 0},
    {2, K_LABEL, 3.5, 2, 0, "Mincon-Farbe :", S_NONE, 0, NOCH, {}, 0, 0},
    {2, K_DROP, 3.5, 16, 18, nullptr, S_AIRCOL, 0, CH(kAirCol), {}, 0, 2},
    {2, K_LABEL, 4.5, 2, 0, "Mincon-Clipping :", S_NONE, 0, NOCH, {}, 0, 0},
    {2, K_RADIO, 4.5, 0, 0, nullptr, S_AIRCLIP, 0, CH(kOffOn), {16, 25}, 0, 0},
    {2, K_LINE, 5.5, 2, 0, nullptr, S_NONE, 0, NOCH, {}, 0, 0},
    {2, K_LABEL, 6.1, 2, 13, "Sichtbar 0", S_VISLABEL, 0, NOCH, {}, 0, 0},
    {2, K_LABEL, 6.1, 36, 13, "Unsichtbar 0", S_INVISLABEL, 0, NOCH, {}, 0, 0},
    {2, K_BUTTON, 6.1, 16, 12, "Netz", S_NONE, LYT_SET1_NETSHOW, NOCH, {}, F_LAYOUTON, 0},
    {2, K_BUTTON, 6.1, 50, 12, "Netz", S_NONE, LYT_SET1_NETHIDE, NOCH, {}, F_LAYOUTON, 0},
    {2, K_BUTTON, 7.3, 2, 12, "Alle Netze", S_NONE, 9, NOCH, {}, F_LAYOUTON, 0},
    {2, K_BUTTON, 7.3, 16, 12, "Alle Pins", S_NONE, 23, NOCH, {}, F_LAYOUTON, 0},
    {2, K_BUTTON, 7.3, 36, 12, "Alle Netze", S_NONE, 10, NOCH, {}, F_LAYOUTON, 0},
    {2, K_BUTTON, 7.3, 50, 12, "Alle Pins", S_NONE, 24, NOCH, {}, F_LAYOUTON, 0},
    {2, K_BUTTON, 8.5, 2, 12, "Loetseite", S_NONE, 11, NOCH, {}, F_LAYOUTON, 0},
    {2, K_BUTTON, 8.5, 16, 12, "Bestueckseite", S_NONE, 12, NOCH, {}, F_LAYOUTON, 0},
    {2, K_BUTTON, 9.7, 2, 12, "Bauteile", S_NONE, 13, NOCH, {}, F_LAYOUTON, 0},
    {2, K_BUTTON, 9.7, 16, 12, "Attribut", S_NONE, 17, NOCH, {}, F_LAYOUTON, 0},
    {2, K_BUTTON, 9.7, 36, 12, "Bauteile", S_NONE, 14, NOCH, {}, F_LAYOUTON, 0},
    {2, K_BUTTON, 9.7, 50, 12, "Attribut", S_NONE, 18, NOCH, {}, F_LAYOUTON, 0},
    {2, K_BUTTON, 10.9, 2, 12, "Pinnetz", S_NONE, 15, NOCH, {}, F_LAYOUTON, 0},
    {2, K_BUTTON, 10.9, 16, 12, "Einzelpin", S_NONE, 21, NOCH, {}, F_LAYOUTON, 0},
    {2, K_BUTTON, 10.9, 36, 12, "Pinnetz", S_NONE, 16, NOCH, {}, F_LAYOUTON, 0},
    {2, K_BUTTON, 10.9, 50, 12, "Einzelpin", S_NONE, 22, NOCH, {}, F_LAYOUTON, 0},
    // Baute&ile
    {3, K_RADIO, 1.5, 0, 0, nullptr, S_TRACEEND, 0, CH(kTraceEnd), {2, 25, 45}, 0, 0},
    {3, K_LABEL, 2.5, 2, 0, "Bauteile Bewegt-DRC :", S_NONE, 0, NOCH, {}, 0, 0},
    {3, K_RADIO, 2.5, 0, 0, nullptr, S_PARTDRC, 0, CH(kOffOn), {25, 33}, 0, 0},
    {3, K_LABEL, 3.5, 2, 0, "L/R Schrittwinkel :", S_NONE, 0, NOCH, {}, 0, 0},
    {3, K_DEGREE, 3.5, 25, 10, nullptr, S_ROT, 0, NOCH, {}, 0, 0},
    {3, K_LABEL, 4.5, 2, 0, "&Standardwinkel :", S_NONE, 0, NOCH, {}, 0, 0},
    {3, K_DROP, 4.5, 25, 20, nullptr, S_ANGLE, 0, CH(kAngle), {}, 0, 4},
    {3, K_LABEL, 5.5, 2, 0, "Standardspiegelung :", S_NONE, 0, NOCH, {}, 0, 0},
    {3, K_RADIO, 5.5, 0, 0, nullptr, S_DEFMIRROR, 0, CH(kOffOn), {25, 33}, 0, 0},
    {3, K_LABEL, 6.5, 2, 0, "Airlines An&zeige :", S_NONE, 0, NOCH, {}, 0, 0},
    {3, K_DROP, 6.5, 25, 20, nullptr, S_AIRDISP, 0, CH(kAirDisp), {}, 0, 3},
    {3, K_LABEL, 7.5, 2, 0, "Flaeche Spiegel-Sicht :", S_NONE, 0, NOCH, {}, F_LAYOUT, 0},
    {3, K_RADIO, 7.5, 0, 0, nullptr, S_AREAMIRROR, 0, CH(kAreaMirror), {25, 33}, F_LAYOUT, 0},
    {3, K_LINE, 8.7, 2, 0, nullptr, S_NONE, 0, NOCH, {}, F_SHIFT, 0},
    {3,
     K_BUTTON,
     9.3,
     2,
     0,
     "Autoplacement Parameter",
     S_NONE,
     LYT_SET1_PLACER,
     NOCH,
     {},
     F_SHIFT,
     0},
    // Bahnen
    {4, K_LABEL, 1.5, 2, 0, "Schmal :", S_NONE, 0, NOCH, {}, 0, 0},
    {4, K_LENGTH, 1.5, 10, 10, nullptr, S_NARROW, 0, NOCH, {}, 0, 0},
    {4, K_LABEL, 1.5, 24, 0, "Breit :", S_NONE, 0, NOCH, {}, 0, 0},
    {4, K_LENGTH, 1.5, 32, 10, nullptr, S_WIDE, 0, NOCH, {}, 0, 0},
    {4, K_BUTTON, 1.5, 46, 0, "%Definieren &Via(s)", S_NONE, LYT_SET1_VIAS, NOCH, {}, 0, 0},
    {4, K_CHECK, 2.5, 24, 0, "Startpunkt fangen", S_STARTSNAP, 0, NOCH, {}, 0, 0},
    {4, K_LABEL, 3.5, 2, 0, "Bahnen Editierdarstellung :", S_NONE, 0, NOCH, {}, 0, 0},
    {4, K_DROP, 3.5, 24, 20, nullptr, S_EDITWIDE, 0, CH(kEditWide), {}, 0, 6},
    {4, K_LABEL, 4.5, 2, 0, "Beim Absetzen :", S_NONE, 0, NOCH, {}, 0, 0},
    {4, K_DROP, 4.5, 24, 20, nullptr, S_CONFLICT, 0, CH(kConflict), {}, 0, 5},
    {4, K_LABEL, 5.5, 2, 0, "Segmentbewegung :", S_NONE, 0, NOCH, {}, 0, 0},
    // column: the label's text width + 2.5 (set when added)
    {4, K_CHECK, 5.5, -1, 0, "mit Split", S_SPLIT, 0, NOCH, {}, 0, 0},
    {4, K_DROP, 5.5, 24, 20, nullptr, S_SEGMODE, 0, CH(kSegMode), {}, 0, 5},
    {4, K_LABEL, 6.5, 2, 0, "Buendelselektion :", S_NONE, 0, NOCH, {}, 0, 0},
    {4, K_DROP, 6.5, 24, 20, nullptr, S_BUNDLE, 0, CH(kBundle), {}, 0, 2},
    {4, K_LABEL, 7.5, 2, 0, "Offene Endpunkte :", S_NONE, 0, NOCH, {}, 0, 0},
    {4, K_CHECK, 7.5, 24, 0, "folgen Segment", S_FOLLOW, 0, NOCH, {}, 0, 0},
    {4, K_LABEL, 8.7, 2, 0, "Vias :", S_NONE, 0, NOCH, {}, 0, 0},
    {4, K_DROP, 8.7, 24, 20, nullptr, S_VIAKEEP, 0, CH(kViaKeep), {}, 0, 2},
    {4, K_LABEL, 9.7, 2, 0, "Via Checkbereich :", S_NONE, 0, NOCH, {}, 0, 0},
    {4, K_DROP, 9.7, 24, 20, nullptr, S_VIACHK, 0, CH(kViaChk), {}, 0, 6},
    {4, K_LINE, 10.9, 2, 0, nullptr, S_NONE, 0, NOCH, {}, 0, 0},
    {4, K_LABEL, 11.5, 2, 0, "Autorouter Parameter :", S_NONE, 0, NOCH, {}, 0, 0},
    {4, K_BUTTON, 11.5, 24, 10, "%&Optionen", S_NONE, LYT_SET1_ROUTEROPT, NOCH, {}, 0, 0},
    {4, K_BUTTON, 11.5, 35, 10, "&Steuerung", S_NONE, LYT_SET1_ROUTERCTL, NOCH, {}, 0, 0},
    {4, K_BUTTON, 11.5, 46, 10, "S&trategie", S_NONE, LYT_SET1_ROUTERSTR, NOCH, {}, 0, 0},
};
#undef CH
#undef NOCH

// Values of the slots at opening (old) and as the dialog holds them (cur).
struct Values {
  int i[S_COUNT] = {};
  double r[S_COUNT] = {};
  std::string t[S_COUNT];
};

// One static instance serves the dialog, and lyt_set1open resets it. Only storing step 9 compares
// with old; the other steps compare with the live state or d.drcopen, or store without comparing.
struct Pages {
  Values old, cur;
  int index[S_COUNT];  // item holding the slot's value, -1 none
  int layout = 0;      // a layout is loaded (area mirroring row, airline buttons)
};
Pages g_p;

// Process state: the wide trace width outlives a run of the dialog. lyt_widewidth hands out a
// reference to it, so a change made through that reference is what the next opening shows.
double g_widewidth = 37.795275590551185;  // 1 mm

// Items are remembered by index and looked up in the current list each time. Index -1, an index
// past the end and a missing list all give nullptr, which callers have to test.
VisDialItem *itemat(int index) {
  int n = 0;
  VisDialItem *it = vis_dialitems(0, &n);
  return it && index >= 0 && index < n ? &it[index] : nullptr;
}

// The values of the items into g_p.cur.
void takeitems() {
  // A slot without an item, such as S_AREAMIRROR when no layout is loaded, is skipped and keeps
  // its opening value in g_p.cur.
  for (int s = 0; s < S_COUNT; ++s) {
    const VisDialItem *it = itemat(g_p.index[s]);
    if (!it) continue;
    // Radio groups and drop-downs fall into the last branch: the slot's index is that of the first
    // radio button or of the drop-down itself, whose ival holds the chosen value. The two airline
    // labels land there as well, but their number is not used.
    unsigned k = it->flags & VIS_DK_KINDMASK;
    if (k == VIS_DK_TEXT)
      g_p.cur.t[s] = it->text ? it->text : "";
    else if (k == VIS_DK_REAL)
      g_p.cur.r[s] = it->rval;
    else
      g_p.cur.i[s] = it->ival;
  }
}

int add(unsigned flags, int aux, int action, int ival, double rmin, double rval, const char *text,
        int cap, double x, double y, double w, double h, const char *label) {
  return vis_dialadd(flags, aux, action, ival, rmin, 0, rval, text, cap, x, y, w, h, label);
}

// Appends the items of one row. A column below 0 follows the text width of the item added
// before (prev): a button 4 columns after it, a check box 2.5. 0 or -1.
int addrow(const Row &r, double row, const Values &v, int prev) {
  // Only K_BUTTON applies this, so F_LAYOUTON has no effect on rows of another kind.
  const unsigned off = (r.flags & F_LAYOUTON) && !g_p.layout ? VIS_DF_DISABLED : 0;
  int idx = -1;
  double x = r.x;
  switch (r.kind) {
    case K_LABEL: idx = add(VIS_DK_LABEL, 0, 0, 0, 0, 0, nullptr, 0, x, row, r.w, 0, r.text); break;
    case K_LINE:
      idx = add(VIS_DK_HLINE | VIS_DF_RIGHTREL, 0, 0, 0, 0, 0, nullptr, 0, x, row, 2, 0, nullptr);
      break;
    case K_TEXT:
      idx = add(VIS_DK_TEXT | VIS_DF_RIGHTREL, 0, 0, 0, 0, 0, v.t[r.slot].c_str(), kTextMax, x, row,
                r.w, 0, nullptr);
      break;
    case K_INT:
      idx = add(VIS_DK_INT, 0, 0, v.i[r.slot], 0, 0, nullptr, 0, x, row, r.w, 0, nullptr);
      break;
    case K_LENGTH:
      // For real fields the third argument is the number of decimals, not an action code. The
      // field has no limits of its own, so lyt_set1check tests the distances and trace widths
      // against kZero.
      idx = add(VIS_DK_REAL | VIS_DF_LENGTH, 0, kDecimals, 0, 0, v.r[r.slot], nullptr, 0, x, row,
                r.w, 0, nullptr);
      break;
    case K_DEGREE:
      idx = add(VIS_DK_REAL | VIS_DF_CHECKMIN, 0, 2, 0, 0, v.r[r.slot], nullptr, 0, x, row, r.w, 0,
                nullptr);
      break;
    case K_CHECK:
      // vis_dialtextlen measures the text alone, without the column its item starts at. The label
      // before starts at column 2, so a text 14 wide puts the check box at 16.5, half a column
      // behind the end of the text.
      if (x < 0) x = vis_dialtextlen(0, itemat(prev) ? itemat(prev)->label : "") + 2.5;
      idx = add(VIS_DK_CHECKTEXT, 0, 0, v.i[r.slot] != 0, 0, 0, nullptr, 0, x, row, 0, 0, r.text);
      break;
    case K_BUTTON:
      // The same for a button: a text 10 wide gives column 14. Such a row must directly follow the
      // row it depends on, since prev is simply the last item in the list.
      if (x < 0) x = vis_dialtextlen(0, itemat(prev) ? itemat(prev)->label : "") + 4;
      idx = add(VIS_DK_BUTTON | off, 0, r.action, 0, 0, 0, nullptr, 0, x, row, r.w, 0, r.text);
      break;
    case K_DROP:
      idx = add(VIS_DK_COMBO, 0, 0, v.i[r.slot], 0, 0, nullptr, 0, x, row, r.w, r.h, nullptr);
      if (idx < 0) return -1;
      for (int c = 0; c < r.count; ++c)
        if (add(VIS_DK_COMBOENTRY, 0, r.action, r.choices[c].value, 0, 0, nullptr, 0, 0, 0, 0, 0,
                r.choices[c].text) < 0)
          return -1;
      break;
    case K_RADIO:
      for (int c = 0; c < r.count; ++c) {
        // Only the first button of a group gets the slot's value in ival, while each button gets
        // its own choice value as aux. For kBounds with the slot at 1, "fest" carries ival 1 and
        // "dynamisch" 0, and the index noted for the slot is that of "fest".
        int i = add(c == 0 ? VIS_DK_RADIO : VIS_DK_RADIONEXT, r.choices[c].value, r.action,
                    c == 0 ? v.i[r.slot] : 0, 0, 0, nullptr, 0, r.cols[c], row, 0, 0,
                    r.choices[c].text);
        if (i < 0) return -1;
        if (c == 0) idx = i;
      }
      break;
  }
  if (idx < 0) return -1;
  if (r.slot != S_NONE) g_p.index[r.slot] = idx;
  return 0;
}

// The default part angle as one of the four quarter turns.
int quarterof(double angle) {
  // Rounds to the nearest quarter turn: 4.6 radians times 2/pi is about 2.93, and floor(3.43)
  // gives 3, the 270 degree entry. The % operator keeps the sign, so -pi/2 gives -1, which the
  // next line lifts to 3.
  long q = static_cast<long>(std::floor(angle * kTwoByPi + 0.5)) % 4;
  return static_cast<int>(q < 0 ? q + 4 : q);
}

// Runs led_airlinevis(mode) (the dialog list stays: the command asks with prompts).
void airlinebutton(int mode) { led_airlinevis(mode); }

// A nested dialog whose command is not built yet: the message in an error box (the showing
// that follows clears the message line), then the dialog again.
void notbuilt() { vis_msgbox(2, lyt_msg(LYT_M_NOTIMPL), ""); }

int setrule(const char *name, int value, int *keep) {
  // The rule is written first and *keep follows only on success, so a failed write leaves the
  // element's copy at its old value.
  if (ldm_setruleint(LDM_ROBJ_PLAN, 0, nullptr, name, value, 0) != 0) return -1;
  *keep = value;
  return 0;
}

}  // namespace

double &lyt_widewidth() { return g_widewidth; }

int lyt_set1open(LytSetDlg &d) {
  g_p = Pages{};
  // Pages{} leaves the indices at 0, which is a valid item position. Without this loop takeitems
  // would read the first item of the list into slots that have no row.
  for (int &i : g_p.index) i = -1;
  LedState &s = led_st();
  // Read once at opening; it decides for the whole run which rows exist, which buttons are
  // disabled and whether storing step 22 may touch the mirroring.
  g_p.layout = s.elemclass == DDB_CLASS_LAYOUTPLAN;
  Values &v = g_p.old;
  v.t[S_LIB] = lyt_set().library;
  v.i[S_AUTOSAVE] = s.autosave;
  v.i[S_BOUNDS] = s.dynlimits != 0;
  v.t[S_COMMENT] = ldm_elem.comment;
  for (int k = 0; k < 3; ++k) {
    // d.drcopen gets the same number as the field, and storing step 21 decides by it whether a
    // distance was changed. An index without a distance counts as 0.
    const double *p = ldm_drcdistance(k);
    d.drcopen[k] = v.r[S_DIST0 + k] = p ? *p : 0;
  }
  v.i[S_VIAPAD] = ldm_elem.viapadtrc != 0;
  v.i[S_DISTDISP] = s.clearancedisp & kDistBits;
  v.i[S_ERRDISP] = s.errordisp;
  // Multiplied by 96 for the field and divided again in storing step 9: a parameter of 0.5 is
  // edited as 48.
  v.r[S_TEXTH] = lyt_dpar(kDparTextHeight) * kTextUnit;
  v.i[S_AIRFUNC] = ldm_getminconmode();
  v.i[S_AIRCOPPER] = (ldm_getminconflags() & LDM_MINCON_COPPER) != 0;
  v.i[S_AIRPOWER] = (ldm_getminconflags() & LDM_MINCON_POWER) != 0;
  v.i[S_AIRCOL] = s.airlinecolor;
  v.i[S_AIRCLIP] = s.airlineclip;
  v.i[S_TRACEEND] = lyt_ipar(kParTraceEnd);
  v.i[S_PARTDRC] = s.partmovedrc;
  if (uli_vargetdbl(kRotVar, &v.r[S_ROT]) != 0) v.r[S_ROT] = kRotDefault;
  v.i[S_ANGLE] = quarterof(lyt_dpar(kDparAngle));
  v.i[S_DEFMIRROR] = lyt_ipar(kParDefMirror);
  v.i[S_AIRDISP] = s.airlinedisp;
  v.i[S_AREAMIRROR] = ldm_elem.state.mirror;
  v.r[S_NARROW] = s.stdwidth;
  v.r[S_WIDE] = g_widewidth;
  v.i[S_STARTSNAP] = lyt_ipar(kParStartSnap) != 0;
  v.i[S_EDITWIDE] = ldm_elem.editwide;
  v.i[S_CONFLICT] = lyt_ipar(kParConflict);
  v.i[S_SPLIT] = s.segsplit;
  v.i[S_SEGMODE] = s.segmovemode & 11;
  v.i[S_FOLLOW] = (s.segmovemode & 4) != 0;
  v.i[S_BUNDLE] = s.bundlesel;
  v.i[S_VIAKEEP] = s.viakeep;
  v.i[S_VIACHK] = ldm_elem.viachkrange;
  // The rows take their start values from cur, so it has to be filled before the first
  // lyt_set1add; slots that get no item keep these values until storing.
  g_p.cur = v;
  return 0;
}

int lyt_set1add(LytSetDlg &, int tab) {
  assert(tab >= 0 && tab < 5);
  for (const Row &r : kRows) {
    if (r.page != tab || ((r.flags & F_LAYOUT) && !g_p.layout)) continue;
    // Without a layout the mirroring row at 7.5 on page 3 is left out and the rows after it close
    // the gap: the line moves from 8.7 to 7.7 and the placement button from 9.3 to 8.3.
    const double row = (r.flags & F_SHIFT) && !g_p.layout ? r.row - 1 : r.row;
    int n = 0;
    vis_dialitems(0, &n);
    if (addrow(r, row, g_p.cur, n - 1) != 0) return -1;
  }
  return 0;
}

void lyt_set1update(LytSetDlg &) {
  // The frame calls this before every showing, so whatever was typed before a button was pressed
  // reaches g_p.cur, and the counts below follow the airline commands run since the last showing.
  takeitems();
  int vis = 0;
  // Nets with a nonzero VIS count as visible and the rest go to the other label: 40 nets with 30
  // visible give "Sichtbar 30" and "Unsichtbar 10".
  for (int n = 0; n < ldm_net.nnets; ++n) vis += ldm_net.nets[n].VIS != 0;
  if (VisDialItem *it = itemat(g_p.index[S_VISLABEL]))
    std::snprintf(it->label, sizeof it->label, "Sichtbar %d", vis);
  if (VisDialItem *it = itemat(g_p.index[S_INVISLABEL]))
    std::snprintf(it->label, sizeof it->label, "Unsichtbar %d", ldm_net.nnets - vis);
}

int lyt_set1action(LytSetDlg &, int code) {
  // Taking the items first lets the cases work with what the fields hold now. A nonzero result
  // makes the frame show the dialog again; 0 passes the code on to lyt_set2action.
  takeitems();
  VisDialItem *lib = itemat(g_p.index[S_LIB]);
  // Starts empty, so LYT_SET1_LIBNONE clears the field just by leaving the switch. The other two
  // library buttons fill it, and a Browse without a result returns before the field is touched.
  char name[VIS_FNAMELEN + 1] = "";
  switch (code) {
    case LYT_SET1_LIBDEFAULT:
      utl_strncpy(name, ldm_setup.library, kTextMax);
      // An empty default has to stay empty, as it means no library; an extension alone would look
      // like a file name.
      if (name[0]) utl_setext(name, ".ddb", 1);
      break;
    case LYT_SET1_LIBNONE: break;
    case LYT_SET1_LIBBROWSE:
      utl_strncpy(name, utl_expandpath(g_p.cur.t[S_LIB].c_str()), kTextMax);
      if (vis_askddbfname(name, 3, "Neue Bibliothek ? ") != 0) return 1;
      break;
    case LYT_SET1_DISTCOPY:
      // Writes into the items, not into g_p.cur; the takeitems call of the next update carries the
      // values over. The source is the trace/trace field as just typed.
      for (Slot s : {S_DIST1, S_DIST2})
        if (VisDialItem *it = itemat(g_p.index[s])) it->rval = g_p.cur.r[S_DIST0];
      return 1;
    case LYT_SET1_PLACER:
    case LYT_SET1_ROUTEROPT:
    case LYT_SET1_ROUTERCTL:
    case LYT_SET1_ROUTERSTR:
    case LYT_SET1_VIAS: {
      const RteDialogs &d = rte_dialogs();
      // nullptr stands for the via definition, which runs as a command, but also for a router
      // dialog that is not set. The test below tells the two apart by the code.
      int (*dialog)() = code == LYT_SET1_PLACER      ? rte_plcdialog
                        : code == LYT_SET1_ROUTEROPT ? d.options
                        : code == LYT_SET1_ROUTERCTL ? d.control
                        : code == LYT_SET1_ROUTERSTR ? d.strategy
                                                     : nullptr;
      if (code != LYT_SET1_VIAS && !dialog) {
        notbuilt();
        return 1;
      }
      // A nested dialog on the same modal item list: this dialog's list is set aside meanwhile
      // and comes back with every entered value.
      VisDialStash *stash = vis_dialstashout();
      if (!stash) return -1;
      if (dialog)
        dialog();
      else
        led_defvias();
      // The nested dialog's items are cleared before the list set aside is put back; after that
      // the indices in g_p.index fit the list again.
      vis_dialclr();
      vis_dialstashin(stash);
      return 1;
    }
    case LYT_SET1_TOPLAYER: led_settoplayer(); return 1;
    case LYT_SET1_POWER: led_setpowernets(); return 1;
    case LYT_SET1_BOUNDS: {
      LedState &s = led_st();
      // The command level is lowered only while the program runs and raised again whatever the run
      // returns, so the two lines must stay a pair with no return between them.
      s.cmdlevel--;
      uli_runcmdstring(uli_proglibpath(), "lytbound:s2", 1, nullptr);
      s.cmdlevel++;
      return 1;
    }
    default:
      // The codes 9..18 and 21..24 map without a gap to the modes 2..15: 18 gives 11 and 21 gives
      // 12. Code 20 in between is the frame's save button, and the modes 0 and 1 come from the
      // frame's own handling of the codes 7 and 8.
      if (code >= 9 && code <= 18) {
        airlinebutton(code - 7);
        return 1;
      }
      if (code >= 21 && code <= 24) {
        airlinebutton(code - 9);
        return 1;
      }
      return 0;
  }
  // The library field's text.
  if (lib && lib->text && lib->textcap > 0) utl_strncpy(lib->text, name, lib->textcap);
  return 1;
}

const char *lyt_set1check(LytSetDlg &) {
  // The frame calls this before the first storing step, so a refused value stops OK before
  // anything is stored. The first failing test supplies the message; nullptr means that all of
  // them passed.
  takeitems();
  const Values &v = g_p.cur;
  if (v.i[S_AUTOSAVE] < 0) return "Ungueltiges Autosave Intervall!";
  if (v.r[S_DIST0] <= kZero) return "Ungueltiger Abstand LB/LB!";
  if (v.r[S_DIST1] <= kZero) return "Ungueltiger Abstand LB/CU!";
  if (v.r[S_DIST2] <= kZero) return "Ungueltiger Abstand CU/CU!";
  if (v.r[S_NARROW] <= kZero) return "Ungueltige Leiterbahnbreite Schmal Standard!";
  if (v.r[S_WIDE] <= kZero) return "Ungueltige Leiterbahnbreite Breit Standard!";
  return nullptr;
}

int lyt_set1store(LytSetDlg &d, int step) {
  // The frame runs the steps 1 to 24 in order, each one here and then in lyt_set2store, and a
  // number without a case returns 0. After a -1 it stops, and what the earlier steps stored stays
  // stored.
  const Values &v = g_p.cur, &o = g_p.old;
  LedState &s = led_st();
  switch (step) {
    case 1: {
      char name[kTextMax + 1];
      utl_strncpy(name, v.t[S_LIB].c_str(), kTextMax);
      if (name[0]) utl_setext(name, ".ddb", 0);
      lyt_set().library = name;
      return 0;
    }
    case 2:
      s.airlinedisp = v.i[S_AIRDISP];
      lyt_ipar(kParTraceEnd) = v.i[S_TRACEEND];
      lyt_ipar(kParDefMirror) = v.i[S_DEFMIRROR];
      lyt_ipar(kParStartSnap) = v.i[S_STARTSNAP] != 0;
      lyt_ipar(kParConflict) = v.i[S_CONFLICT];
      lyt_dpar(kDparAngle) = v.i[S_ANGLE] * kQuarter;
      s.stdwidth = v.r[S_NARROW];
      g_widewidth = v.r[S_WIDE];
      s.segmovemode = (v.i[S_FOLLOW] ? 4 : 0) | v.i[S_SEGMODE];
      s.segsplit = v.i[S_SPLIT];
      s.bundlesel = v.i[S_BUNDLE];
      s.viakeep = v.i[S_VIAKEEP];
      s.dynlimits = v.i[S_BOUNDS];
      return 0;
    case 3: {
      // Has to come before the copy below, which overwrites the old text; an unchanged comment
      // does not mark the element modified.
      if (v.t[S_COMMENT] != ldm_elem.comment) {
        s.modified = 1;
        ldm_setmodified(ldm_getmodified() | 1);
      }
      utl_strncpy(ldm_elem.comment, v.t[S_COMMENT].c_str(), sizeof ldm_elem.comment - 1);
      return 0;
    }
    case 4:
      s.editwide = v.i[S_EDITWIDE];
      // The rules are written in this order and the first failure skips the rest, so the element's
      // copies change only for the rules written before it.
      if (setrule("editwide", v.i[S_EDITWIDE], &ldm_elem.editwide) != 0 ||
          setrule("viachkrange", v.i[S_VIACHK], &ldm_elem.viachkrange) != 0 ||
          setrule("viapad_trc", v.i[S_VIAPAD] != 0, &ldm_elem.viapadtrc) != 0)
        return -1;
      return 0;
    case 5: s.partmovedrc = v.i[S_PARTDRC]; return uli_varsetdbl(kRotVar, v.r[S_ROT]) != 0 ? -1 : 0;
    case 9:
      // The height is compared in parameter units: fields of 48 and 48.5 differ by 0.5 / 96, about
      // 0.005, and ask for no redraw, though the new value is stored below. The flag is only noted
      // here; the frame redraws after step 22.
      if (v.i[S_AIRCOL] != o.i[S_AIRCOL] || v.i[S_AIRCLIP] != o.i[S_AIRCLIP] ||
          v.i[S_DISTDISP] != o.i[S_DISTDISP] || v.i[S_ERRDISP] != o.i[S_ERRDISP] ||
          std::fabs(v.r[S_TEXTH] - o.r[S_TEXTH]) / kTextUnit > 0.01)
        d.redraw = 1;
      s.airlinecolor = v.i[S_AIRCOL];
      s.airlineclip = v.i[S_AIRCLIP];
      s.clearancedisp = (s.clearancedisp & ~kDistBits) | v.i[S_DISTDISP];
      s.errordisp = v.i[S_ERRDISP];
      lyt_dpar(kDparTextHeight) = v.r[S_TEXTH] / kTextUnit;
      return 0;
    case 21: {
      bool changed = false;
      // An exact comparison with the values at opening. Leaving early when all three agree avoids
      // the modified mark and keeps the check-complete flag.
      for (int k = 0; k < 3; ++k) changed |= v.r[S_DIST0 + k] != d.drcopen[k];
      if (!changed) return 0;
      for (int k = 0; k < 3; ++k)
        if (double *p = ldm_drcdistance(k)) *p = v.r[S_DIST0 + k];
      if (s.elemclass == DDB_CLASS_LAYOUTPLAN || s.elemclass == DDB_CLASS_LAYOUTPART) {
        s.modified = 1;
        ldm_setmodified(ldm_getmodified() | 1);
      }
      s.drccomplete = 0;
      return 0;
    }
    case 22:
      // The pending undo step was committed when the dialog opened, so only the changed record has
      // to be saved here. The frame looks at d.redraw right after this step; moved to a later
      // step, the change would not be drawn by it.
      if (g_p.layout && v.i[S_AREAMIRROR] != ldm_elem.state.mirror) {
        ldm_elem.state.mirror = static_cast<unsigned char>(v.i[S_AREAMIRROR]);
        ldm_undosavestate();
        d.redraw = 1;
      }
      return 0;
    case 23:
      // Compared with the live interval; the reset follows the assignment, so it runs with the new
      // value in place.
      if (v.i[S_AUTOSAVE] != s.autosave) {
        s.autosave = v.i[S_AUTOSAVE];
        led_autosavereset();
      }
      return 0;
    case 24: {
      const int bits =
          (v.i[S_AIRCOPPER] ? LDM_MINCON_COPPER : 0) | (v.i[S_AIRPOWER] ? LDM_MINCON_POWER : 0);
      if (v.i[S_AIRFUNC] == ldm_getminconmode() && bits == ldm_getminconflags()) return 0;
      ldm_setminconmode(v.i[S_AIRFUNC]);
      ldm_setminconflags(bits);
      lyt_ipar(kParAirBits) = bits;
      // Mode and flags apply to the whole element, so every net is marked, and this has to happen
      // before ldm_updmincon is called.
      for (int n = 0; n < ldm_net.nnets; ++n) ldm_net.nets[n].dirty = 1;
      return ldm_updmincon(led_drawdefcb) != 0 ? -1 : 0;
    }
    default: return 0;
  }
}
