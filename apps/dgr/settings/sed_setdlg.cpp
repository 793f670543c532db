// The settings dialog of dgr (5001, "Parametereinstellungen", dialog 1004): nine tab pages built
// from one table of rows, the grid page from the grid items of sed_grid.h, the action codes of
// the buttons and lists, the checks on OK and the storing order.
//
// Geometry (dialog character units): 88 by 14.6; the tab control fills the dialog less 2 to the
// right and below; the row under the tabs is row 13. Lengths are shown in mm (unit code 0) or
// mil (2) with 37.795275590551185 internal units per mm.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "ddb.h"
#include "ldm_text.h"
#include "led_filecontents.h"
#include "led_load.h"
#include "led_state.h"
#include "led_view.h"
#include "lyt_ddbfile.h"
#include "rtp_settings.h"
#include "sed_browse.h"
#include "sed_cmd.h"
#include "sed_concmd.h"
#include "sed_draw.h"
#include "sed_elem.h"
#include "sed_grid.h"
#include "sed_junction.h"
#include "sed_msg.h"
#include "sed_plot.h"
#include "sed_rule.h"
#include "sed_settings.h"
#include "sed_setup.h"
#include "sed_st.h"
#include "sed_table.h"
#include "sed_types.h"
#include "sed_undoring.h"
#include "uli.h"
#include "utl_path.h"
#include "utl_start.h"
#include "utl_text.h"
#include "vis_dialstash.h"
#include "vis_dlg.h"
#include "vis_filedlg.h"
#include "vis_frame.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_names.h"
#include "vis_prompt.h"
#include "vis_seldlg.h"

namespace {

// Multiplying a length in millimetres by this gives internal units, so 1 inch (25.4 mm) is 960
// units. The length items hold internal units throughout, and the factor is handed to vis_dialask
// together with the unit code.
constexpr double kMm = 37.795275590551185;  // internal units per mm
// A thousand times kMm. User Language variables such as plot_width and corner_rad hold metres, so
// they are multiplied by this on opening and divided by it on storing.
constexpr double kUnitsPerMetre = 37795.275590551185;
// The text size parameter counts in these units: a size of 1 becomes 96 internal units, which is
// 96 / 37.795 = 2.54 mm in the height field.
constexpr double kTextUnit = 96;  // text height unit (0.1 inch)
constexpr double kPi = 3.141592653589793;
constexpr double kWidth = 88, kHeight = 14.6, kMargin = 2, kButtonRow = 13;
constexpr int kUnitMm = 0, kUnitMil = 2;
constexpr int kDialog = 1004;
// Passed to utl_findconfig as the limit, so the buffer that takes the path is one character longer
// for the terminator.
constexpr int kPathMax = 240;
constexpr int kPages = 9;
constexpr int kPlotPage = 8;  // the page "Plot", also the plot settings dialog
constexpr char kTitle[] = "Parametereinstellungen";
// Stands where a field makes no sense at the moment: in place of the block name for a base block,
// and in place of the speed when the pen runs at maximum speed.
constexpr char kNoBlock[] = "--------";
// The position in this array is the page number that Row::page refers to. Inserting or moving a
// tab means renumbering the rows, kPlotPage and the page number 6 that build() gives to the grid.
constexpr const char *kTabs[kPages] = {"Allgemein", "Symbole/Labels", "Verbindungen",
                                       "Grafik",    "Texte",          "Ansicht/Edit",
                                       "Raster",    "Gruppe",         "Plot"};

// Action codes (see sed_settings.h).
enum {
  // The codes come back from vis_dialask. 0 is taken by OK and negative values by leaving the
  // dialog, so no action may use them. A 0 in a Choice or row means that the item raises no
  // action.
  A_LIBDEF = 1,
  A_LIBNONE = 2,
  A_LIBBROWSE = 3,
  A_BASEBLOCK = 4,
  A_SUBBLOCK = 5,
  A_FONTDEF = 6,
  A_FONTBROWSE = 7,
  A_JCTBROWSE = 8,
  A_PINBROWSE = 9,
  A_LABELBROWSE = 10,
  A_TAPBROWSE = 11,
  A_SAVE = 12,
  A_ROUTEON = 13,
  A_ROUTEOFF = 14,
  A_PORTBROWSE = 15,
  A_JCTDEF = 16,
  A_PINDEF = 17,
  A_LABELDEF = 18,
  A_TAPDEF = 19,
  A_PORTDEF = 20,
  A_PALETTE = 21,
  A_CHANNONE = 22,
  A_CHANBROWSE = 23,
  A_SPEEDMAX = 24,
  A_SPEEDSET = 25,
  A_UNIT = 26,
  A_WORKSPACE = 27,
  A_GRIDANGLE = 28,  // "Winkel freigeben" (no action of its own: the page greys nothing)
  A_ARC = 36,
};

// Value slots of the rows.
enum Slot {
  // A slot indexes the arrays iv, rv, sv, idx and kindflags of Dlg alike. New slots belong before
  // S_COUNT, which sizes those arrays. S_NONE is for buttons, which edit no value and must not be
  // used as an index.
  S_LIB,
  S_BLOCKKIND,
  S_BLOCKNAME,
  S_NOBLOCK,
  S_AUTOSAVE,
  S_BOUND,
  S_COMMENT,
  S_ANGLE,
  S_MIRROR,
  S_ROUTING,
  S_UNROUTES,
  S_ROUTERMODE,
  S_KEEPTEXT,
  S_LABELMAC,
  S_TAPMAC,
  S_PORTMAC,
  S_PINMAC,
  S_AUTOCORNER,
  S_FOLLOW,
  S_CONSPLIT,
  S_SYMSPLIT,
  S_BUSFILL,
  S_TAPMOVE,
  S_TAPDEL,
  S_REROUTE,
  S_JCT,
  S_SEGMOVE,
  S_FONT,
  S_TEXTKIND,
  S_TEXTH,
  S_TEXTANG,
  S_TMIRROR,
  S_NOROT,
  S_ALIGN,
  S_VCENTER,
  S_FRAME1,
  S_FRAME2,
  S_FRAMEOPEN,
  S_LINEPEN,
  S_UNITS,
  S_PICKDISP,
  S_INFO,
  S_ERRDISP,
  S_LINEPLOT,
  S_TOOLBAR,
  S_TREE,
  S_PICKMODE,
  S_DBLSEL,
  S_ARCMODE,
  S_ARCRAD,
  S_ANTENNA,
  S_MOTION,
  S_GRPANGLE,
  S_CHANNEL,
  S_PENWIDTH,
  S_SPEEDMODE,
  S_SPEED,
  S_NOSPEED,
  S_SCALE,
  S_FILL,
  S_GENCOLOR,
  S_GENSCALE,
  S_ROTATION,
  S_COUNT,
  S_NONE = -1,
};

// The kind decides which value array a row reads: iv for integers, radios, lists and check boxes,
// rv for reals, lengths and angles, sv for texts.
enum Kind { K_TEXT, K_INT, K_REAL, K_LENGTH, K_ANGLE, K_RADIO, K_DROP, K_CHECK, K_BUTTON, K_LABEL };
// The class of the loaded element that a row needs, tested by shown(): any, a plan, or a symbol or
// label.
enum Show { C_ALL, C_PLAN, C_SYMLAB };

struct Choice {
  const char *text;
  // The number kept in the slot when this entry is chosen. It is the stored setting itself and not
  // the position in the list, so reordering entries is harmless while changing a value alters what
  // is saved.
  int value;
  int action;
};

// One row of a page: an optional label at lx, the control at cx (width w), the slot it edits.
struct Row {
  int page;
  // Without a label, lx is unused. For radio rows w is no width: 0 sets the buttons side by side,
  // and a negative value stacks them with that spacing.
  double lx, cx, y, w;
  const char *label;  // null: none
  Kind kind;
  Slot slot;
  int arg;  // text: capacity; button, check: action code; real: decimals
  const Choice *choices;
  int count;
  Show show;
};

// Fills the two fields choices and count of a Row at once. The argument has to be the array
// itself, as sizeof on a pointer would give a wrong count.
#define CH(a) a, int(sizeof a / sizeof a[0])

// Value 1 is the base block, which carries no name. update() hides the name field for it, and
// store() writes an empty name.
constexpr Choice kBlock[] = {{"&Basisblock", 1, A_BASEBLOCK},
                             {"&Sub-Block", 0, A_SUBBLOCK},
                             {"&Einzel-Sub-Block", 2, A_SUBBLOCK}};
constexpr Choice kFixDyn[] = {{"fest", 0, 0}, {"dynamisch", 1, 0}};
constexpr Choice kOnOff[] = {{"&aus", 0, 0}, {"&ein", 1, 0}};
// The values are quarter turns to the left: 3 stands for 270 degrees and is stored as 3 * pi / 2.
constexpr Choice kAngles[] = {{"%  &0 Grad links", 0, 0},
                              {" &90 Grad links", 1, 0},
                              {"1&80 Grad links", 2, 0},
                              {"2&70 Grad links", 3, 0}};
// These values fill the low two bits of the routing parameter; the router mode sits above them.
// Value 1 is the one for which update() greys the "Unroutes" box.
constexpr Choice kRouting[] = {{"Kein Signalrouting", 0, A_ROUTEON},
                               {"Symbole && Gruppe", 1, A_ROUTEOFF},
                               {"Nur Symbole", 2, A_ROUTEON},
                               {"Nur Gruppe", 3, A_ROUTEON}};
constexpr Choice kRouterMode[] = {{"Volle Auswertung", 0, 0}, {"Schnellschuss", 1, 0}};
constexpr Choice kSplit[] = {{"&Kein Verbindungssplit", 0, 0},
                             {"Nur bei &2-Pin-Symbolen", 1, 0},
                             {"&Verbindungssplit", 2, 0}};
constexpr Choice kBus[] = {{"&Randdarstellung", 0, 0}, {"&Fuelldarstellung", 1, 0}};
// The values share a parameter with the "folgen Segment" box, which is its bit 4, so they have to
// stay within 0 to 3.
constexpr Choice kSegMove[] = {{"%&Ohne Nachbarn bewegen", 0, 0},
                               {"&Mit Nachbarn bewegen", 1, 0},
                               {"&Nachbarn anpassen", 2, 0}};
constexpr Choice kTextKind[] = {{"%Stan&dardtext", 0, 0}, {"&Kommentartext", 1, 0}};
// The values are bits of the text style word, not a count, and store() ors the chosen one straight
// into that word.
constexpr Choice kAlign[] = {{"links", 0, 0}, {"zentriert", 32, 0}, {"rechts", 128, 0}};
constexpr Choice kUnits[] = {{"&mm", 0, 0}, {"&Inch", 1, 0}};
constexpr Choice kErr[] = {{"&Highlight", 0, 0}, {"&Muster/Strichelung", 1, 0}};
constexpr Choice kPlotPrev[] = {{"&Keine", 0, 0}, {"&Plotstiftbreite", 1, 0}};
// The value goes unchanged into the variable tb_attach. -1 hides the toolbar and is also what the
// dialog shows when the variable is not set.
constexpr Choice kToolbar[] = {{"Toolbar &oben", 2, 0},
                               {"Toolbar &links", 3, 0},
                               {"Toolbar &rechts", 1, 0},
                               {"Toolbar &unten", 0, 0},
                               {"%Toolbar aus&blenden", -1, 0}};
constexpr Choice kTree[] = {{"&Kein Menubaum", 0, 0},
                            {"Menubaum &links", 1, 0},
                            {"Menubaum &rechts", 2, 0},
                            {"Menubaum &Fenster", 3, 0}};
constexpr Choice kPick[] = {{"&Best Pick", 0, 0}, {"&Elementauswahl", 1, 0}};
constexpr Choice kArc[] = {{"&Mittelpunkt setzen", 0, A_ARC},
                           {"&90 Grad Mittelpunkt", 1, A_ARC},
                           {"&Innenbogen", 2, A_ARC}};
constexpr Choice kAntenna[] = {
    {"Keine", 0, 0}, {"Erstes Segment", 1, 0}, {"Komplette Antenne", 2, 0}};
constexpr Choice kMotion[] = {
    {"&Bewegtbild ein", 0, 0}, {"Bewegtbild a&lles", 1, 0}, {"Bewegtbild &kontinuierlich", 2, 0}};
constexpr Choice kManual[] = {{"&Manuell", 0, 0}, {"&Automatisch", 1, 0}};
constexpr Choice kSpeed[] = {{"max.", 0, A_SPEEDMAX}, {"cm/s", 1, A_SPEEDSET}};
constexpr Choice kFill[] = {{"&aus", 0, 0}, {"&ein", 1, 0}, {"&breit", 2, 0}};
constexpr Choice kColour[] = {{"&S/W", 0, 0}, {"&farbig", 1, 0}};
constexpr Choice kGenScale[] = {{"&Feste Skalierung", 0, 0}, {"Auf Blattgroesse &skalieren", 1, 0}};
constexpr Choice kRotation[] = {
    {"Drehung  &0 Grad", 0, 0}, {"Drehung &90 Grad", 1, 0}, {"&Autodrehung 0/90 Grad", 2, 0}};

constexpr double L = 1, C = 30;  // label column, control column
// Rows become dialog items in this order within their page. A slot may be built once per dialog,
// since addrow() keeps a single item index for it. Some rows share a place on purpose: label macro
// and pin symbol both stand at 7.2 but need different element classes, while S_BLOCKNAME and
// S_NOBLOCK are switched by update().
constexpr Row kRows[] = {
    // Allgemein
    {0, L, C, 1, 40, "&Bibliotheksname :", K_TEXT, S_LIB, 200, nullptr, 0, C_ALL},
    {0, 0, C, 2.2, 0, nullptr, K_BUTTON, S_NONE, A_LIBDEF, nullptr, 0, C_ALL},
    {0, 0, C + 10, 2.2, 0, nullptr, K_BUTTON, S_NONE, A_LIBNONE, nullptr, 0, C_ALL},
    {0, 0, C + 20, 2.2, 0, nullptr, K_BUTTON, S_NONE, A_LIBBROWSE, nullptr, 0, C_ALL},
    {0, L, C, 3.8, 20, "Plan Blo&ckname :", K_DROP, S_BLOCKKIND, 0, CH(kBlock), C_PLAN},
    {0, 0, C + 22, 3.8, 18, nullptr, K_TEXT, S_BLOCKNAME, 40, nullptr, 0, C_PLAN},
    {0, 0, C + 22, 3.8, 0, nullptr, K_LABEL, S_NOBLOCK, 0, nullptr, 0, C_PLAN},
    {0, L, C, 5.4, 8, "Autosave Intervall (min.) :", K_INT, S_AUTOSAVE, 0, nullptr, 0, C_ALL},
    {0, L, C, 7, 0, "Elementgrenzen :", K_RADIO, S_BOUND, 0, CH(kFixDyn), C_ALL},
    {0, 0, C + 22, 7, 0, nullptr, K_BUTTON, S_NONE, A_WORKSPACE, nullptr, 0, C_ALL},
    {0, L, C, 8.6, 54, "Elementkommentar :", K_TEXT, S_COMMENT, 200, nullptr, 0, C_ALL},
    // Symbole/Labels
    {1, L, C, 1, 20, "&Standardwinkel :", K_DROP, S_ANGLE, 0, CH(kAngles), C_ALL},
    {1, L, C, 2.2, 0, "Standardspiegelung :", K_RADIO, S_MIRROR, 0, CH(kOnOff), C_ALL},
    {1, L, C, 3.4, 20, "Signalrouting :", K_DROP, S_ROUTING, 0, CH(kRouting), C_ALL},
    {1, 0, C + 22, 3.4, 0, nullptr, K_CHECK, S_UNROUTES, 0, nullptr, 0, C_ALL},
    {1, L, C, 4.6, 20, "Signalroutermodus :", K_DROP, S_ROUTERMODE, 0, CH(kRouterMode), C_ALL},
    {1, L, C, 5.8, 0, "Textpositionen beibehalten :", K_RADIO, S_KEEPTEXT, 0, CH(kOnOff), C_ALL},
    {1, L, C, 7.2, 20, "%Name &Labelmakro :", K_TEXT, S_LABELMAC, 40, nullptr, 0, C_PLAN},
    {1, 0, C + 22, 7.2, 0, nullptr, K_BUTTON, S_NONE, A_LABELDEF, nullptr, 0, C_PLAN},
    {1, 0, C + 32, 7.2, 0, nullptr, K_BUTTON, S_NONE, A_LABELBROWSE, nullptr, 0, C_PLAN},
    {1, L, C, 8.4, 20, "Name Bus&taplabel :", K_TEXT, S_TAPMAC, 40, nullptr, 0, C_PLAN},
    {1, 0, C + 22, 8.4, 0, nullptr, K_BUTTON, S_NONE, A_TAPDEF, nullptr, 0, C_PLAN},
    {1, 0, C + 32, 8.4, 0, nullptr, K_BUTTON, S_NONE, A_TAPBROWSE, nullptr, 0, C_PLAN},
    {1, L, C, 9.6, 20, "Name Po&rtlabel :", K_TEXT, S_PORTMAC, 40, nullptr, 0, C_PLAN},
    {1, 0, C + 22, 9.6, 0, nullptr, K_BUTTON, S_NONE, A_PORTDEF, nullptr, 0, C_PLAN},
    {1, 0, C + 32, 9.6, 0, nullptr, K_BUTTON, S_NONE, A_PORTBROWSE, nullptr, 0, C_PLAN},
    {1, L, C, 7.2, 20, "Name &Pinsymbol :", K_TEXT, S_PINMAC, 40, nullptr, 0, C_SYMLAB},
    {1, 0, C + 22, 7.2, 0, nullptr, K_BUTTON, S_NONE, A_PINDEF, nullptr, 0, C_SYMLAB},
    {1, 0, C + 32, 7.2, 0, nullptr, K_BUTTON, S_NONE, A_PINBROWSE, nullptr, 0, C_SYMLAB},
    // Verbindungen
    {2, L, L, 1, 0, nullptr, K_CHECK, S_AUTOCORNER, 0, nullptr, 0, C_ALL},
    {2, L, C, 2.2, 0, "Offene Endpunkte :", K_CHECK, S_FOLLOW, 0, nullptr, 0, C_ALL},
    {2, L, C, 3.4, 24, "%Splitmodus &Verbindungen :", K_DROP, S_CONSPLIT, 0, CH(kSplit), C_ALL},
    {2, L, C, 4.6, 24, "Splitmodus S&ymbole :", K_DROP, S_SYMSPLIT, 0, CH(kSplit), C_ALL},
    {2, L, C, 5.8, 0, "Busdarstellung:", K_RADIO, S_BUSFILL, 0, CH(kBus), C_PLAN},
    {2, L, C, 7, 0, "Bustaps:", K_CHECK, S_TAPMOVE, 0, nullptr, 0, C_PLAN},
    {2, 0, C + 28, 7, 0, nullptr, K_CHECK, S_TAPDEL, 0, nullptr, 0, C_PLAN},
    {2, 0, C, 8.2, 0, nullptr, K_CHECK, S_REROUTE, 0, nullptr, 0, C_PLAN},
    {2, L, C, 9.6, 20, "%Name Punkt&symbol :", K_TEXT, S_JCT, 40, nullptr, 0, C_PLAN},
    {2, 0, C + 22, 9.6, 0, nullptr, K_BUTTON, S_NONE, A_JCTDEF, nullptr, 0, C_PLAN},
    {2, 0, C + 32, 9.6, 0, nullptr, K_BUTTON, S_NONE, A_JCTBROWSE, nullptr, 0, C_PLAN},
    // Grafik
    {3, L, C, 1, 26, "Segmentbewegung :", K_DROP, S_SEGMOVE, 0, CH(kSegMove), C_ALL},
    // Texte
    {4, L, C, 1, 20, "Zeichensatzname :", K_TEXT, S_FONT, 40, nullptr, 0, C_ALL},
    {4, 0, C + 22, 1, 0, nullptr, K_BUTTON, S_NONE, A_FONTDEF, nullptr, 0, C_ALL},
    {4, 0, C + 32, 1, 0, nullptr, K_BUTTON, S_NONE, A_FONTBROWSE, nullptr, 0, C_ALL},
    {4, L, C, 2.4, 0, "Aktuelle Voreinstellungen :", K_RADIO, S_TEXTKIND, 0, CH(kTextKind), C_ALL},
    {4, L, C, 3.6, 10, "Hoehe :", K_LENGTH, S_TEXTH, 5, nullptr, 0, C_ALL},
    {4, L, C, 4.8, 10, "Winkel :", K_ANGLE, S_TEXTANG, 2, nullptr, 0, C_ALL},
    {4, 0, C + 14, 4.8, 0, nullptr, K_CHECK, S_TMIRROR, 0, nullptr, 0, C_ALL},
    {4, 0, C + 28, 4.8, 0, nullptr, K_CHECK, S_NOROT, 0, nullptr, 0, C_ALL},
    {4, L, C, 6, 0, "Ausrichtung :", K_RADIO, S_ALIGN, 0, CH(kAlign), C_ALL},
    {4, 0, C + 36, 6, 0, nullptr, K_CHECK, S_VCENTER, 0, nullptr, 0, C_ALL},
    {4, L, C, 7.2, 0, "Rahmen :", K_CHECK, S_FRAME1, 0, nullptr, 0, C_ALL},
    {4, 0, C + 8, 7.2, 0, nullptr, K_CHECK, S_FRAME2, 0, nullptr, 0, C_ALL},
    {4, 0, C + 16, 7.2, 0, nullptr, K_CHECK, S_FRAMEOPEN, 0, nullptr, 0, C_ALL},
    {4, L, C, 8.6, 10, "Stiftbreite :", K_LENGTH, S_LINEPEN, 5, nullptr, 0, C_ALL},
    // Ansicht/Edit: two columns
    {5, L, 22, 1, 0, "Anzeigeeinheiten :", K_RADIO, S_UNITS, 0, CH(kUnits), C_ALL},
    {5, 0, 22, 2.2, 0, nullptr, K_BUTTON, S_NONE, A_PALETTE, nullptr, 0, C_ALL},
    {5, L, 22, 3.4, 0, "Pickpunktanzeige :", K_RADIO, S_PICKDISP, 0, CH(kOnOff), C_ALL},
    {5, L, 22, 4.6, 0, "Infoanzeige :", K_RADIO, S_INFO, 0, CH(kOnOff), C_ALL},
    {5, L, 22, 5.8, -1.2, "Fehleranzeige :", K_RADIO, S_ERRDISP, 0, CH(kErr), C_ALL},
    {5, L, 22, 8.2, 0, "Linien Plotvorschau :", K_RADIO, S_LINEPLOT, 0, CH(kPlotPrev), C_ALL},
    {5, 54, 70, 1, 15, "Werkzeugleiste :", K_DROP, S_TOOLBAR, 0, CH(kToolbar), C_ALL},
    {5, 54, 70, 2.2, 15, "%&Menubaum :", K_DROP, S_TREE, 0, CH(kTree), C_ALL},
    {5, 54, 70, 3.4, -1.2, "Pickmodus :", K_RADIO, S_PICKMODE, 0, CH(kPick), C_ALL},
    {5, 54, 54, 5.8, 0, "Editieren Verbindungen/Flaechen:", K_CHECK, S_DBLSEL, 0, nullptr, 0,
     C_ALL},
    {5, 54, 70, 8.2, 15, "Kreisbogenmodus :", K_DROP, S_ARCMODE, 0, CH(kArc), C_ALL},
    {5, 54, 72, 9.4, 10, "Kreisbogenradius :", K_LENGTH, S_ARCRAD, 5, nullptr, 0, C_ALL},
    // Gruppe
    {7, L, C, 1, 22, "Gruppenantennenoptimierung :", K_DROP, S_ANTENNA, 0, CH(kAntenna), C_ALL},
    {7, L, C, 2.4, 22, "%Bewegt&darstellung :", K_DROP, S_MOTION, 0, CH(kMotion), C_ALL},
    {7, L, C, 3.8, 0, "&Winkelfreigabe :", K_RADIO, S_GRPANGLE, 0, CH(kManual), C_ALL},
    // Plot
    {8, L, C, 1, 30, "Plotausgabe &Kanal :", K_TEXT, S_CHANNEL, 200, nullptr, 0, C_ALL},
    {8, 0, C + 32, 1, 0, nullptr, K_BUTTON, S_NONE, A_CHANNONE, nullptr, 0, C_ALL},
    {8, 0, C + 48, 1, 0, nullptr, K_BUTTON, S_NONE, A_CHANBROWSE, nullptr, 0, C_ALL},
    {8, L, C, 2.2, 10, "Stift-/Standard&breite :", K_LENGTH, S_PENWIDTH, 5, nullptr, 0, C_ALL},
    {8, L, C, 3.4, 0, "Ge&schwindigkeit :", K_RADIO, S_SPEEDMODE, 0, CH(kSpeed), C_ALL},
    {8, 0, C + 20, 3.4, 8, nullptr, K_REAL, S_SPEED, 1, nullptr, 0, C_ALL},
    {8, 0, C + 20, 3.4, 0, nullptr, K_LABEL, S_NOSPEED, 0, nullptr, 0, C_ALL},
    {8, L, C, 4.6, 8, "&Massstab :", K_REAL, S_SCALE, 4, nullptr, 0, C_ALL},
    {8, L, C, 5.8, 0, "&Fuellmodus HP-GL :", K_RADIO, S_FILL, 0, CH(kFill), C_ALL},
    {8, L, C, 7, 0, "Generic A&usgabe Farbmodus :", K_RADIO, S_GENCOLOR, 0, CH(kColour), C_ALL},
    {8, L, C, 8.2, 26, "%Generic Ausgabe Sk&alierung :", K_DROP, S_GENSCALE, 0, CH(kGenScale),
     C_ALL},
    {8, L, C, 9.4, 26, "Plot d&rehen :", K_DROP, S_ROTATION, 0, CH(kRotation), C_ALL},
};

// Button and check box texts by action code or slot.
const char *buttontext(int code) {
  // A button code without a case of its own reads "Browse", so a new button that does something
  // else needs an entry here.
  switch (code) {
    case A_LIBDEF:
    case A_FONTDEF:
    case A_JCTDEF:
    case A_PINDEF:
    case A_LABELDEF:
    case A_TAPDEF:
    case A_PORTDEF: return "Default";
    case A_LIBNONE: return "Keine";
    case A_WORKSPACE: return "Workspace Rechteck setzen";
    case A_PALETTE: return "%Farb&palette";
    case A_CHANNONE: return "Keine Vorgabe";
    default: return "Browse";
  }
}
const char *checktext(Slot s) {
  switch (s) {
    case S_UNROUTES: return "Unroutes";
    case S_AUTOCORNER: return "&Automatische Verbindungsecken";
    case S_FOLLOW: return "folgen Segment";
    case S_TAPMOVE: return "Mit Verbindungen &bewegen";
    case S_TAPDEL: return "Mit Verbindungen &loeschen";
    case S_REROUTE: return "&Rerouting";
    case S_TMIRROR: return "Spiegelung";
    case S_NOROT: return "K&eine Rotation";
    case S_VCENTER: return "hoehenzentriert";
    case S_FRAME1: return "1";
    case S_FRAME2: return "2";
    case S_FRAMEOPEN: return "links offen";
    case S_DBLSEL: return "Doppelselektion -> Fertig";
    default: return "";
  }
}

// The dialog's state: values as opened, item indexes, the grid items.
struct Dlg {
  // These three arrays keep the values as they were on opening. They fill the items at the start,
  // and later stand in for slots that have no item in the dialog.
  int iv[S_COUNT] = {};
  double rv[S_COUNT] = {};
  std::string sv[S_COUNT];
  // Index of the slot's item in the dialog's item list, or -1 when its row was not built. For a
  // radio group it is the first button.
  int idx[S_COUNT];
  unsigned kindflags[S_COUNT] = {};  // flag words of items that can be left out
  SedGridState grid;
  // Item indexes of the tab control and of the first unit button. They have no slot, so itemival()
  // reads them by index.
  int tab = -1, unit = -1;  // items
  int unitcode = kUnitMm;
  // Path of the font library for the font browser; it stays empty when the search for it fails.
  std::string fontfile;
  // The values on opening from here on let the dialog tell what changed, so that the toolbar, menu
  // tree, junction marker, redraw and autosave timer are touched only when needed.
  int toolbaropen = -1, treeopen = 0;
  double pensopen = 0;
  std::string fontopen, jctopen;
  int autosaveopen = 0;
  Dlg() {
    // 0 would be a valid item index, so slots without an item have to be marked with -1 before any
    // row is added.
    for (int &i : idx) i = -1;
  }
};

// Gives the default when the variable cannot be read, whatever the failed call may have left in v.
int varint(const char *name, int def) {
  int v = def;
  return uli_vargetint(name, &v) == 0 ? v : def;
}
double vardbl(const char *name, double def) {
  double v = def;
  return uli_vargetdbl(name, &v) == 0 ? v : def;
}

// With an element of another class, neither the plan rows nor the symbol and label rows appear.
// Their slots then have no item and keep the values read on opening.
bool shown(Show s) {
  if (s == C_PLAN) return sed_elem.cls == SED_CLASS_PLAN;
  if (s == C_SYMLAB) return sed_elem.cls == SED_CLASS_SYMBOL || sed_elem.cls == SED_CLASS_LABEL;
  return true;
}

// The junction node refers to an object whose first field leads to the macro record. A missing
// node or record gives an empty name, which the dialog shows as "no marker".
std::string jctname() {
  const SedNode *ref = sed_junctionnode();
  if (!ref) return "";
  const int macro = sed_obj(ref->object)->first;
  const SedMacro *m = static_cast<const SedMacro *>(sed_objrec(macro, SED_OBJ_MACRO));
  return m ? m->name : "";
}

// The comment lives in the design file and not in the loaded element, so the file is opened for it
// and closed again before the dialog shows. Without an element or a readable file the text is
// empty.
std::string readcomment() {
  char text[LYT_COMMENTMAX + 1] = "";
  if (sed_elem.cls < 0 || !sed_elem.file[0]) return "";
  DdbHandle h = ddb_open(sed_elem.file, 0);
  if (h < 0) return "";
  lyt_readcomment(h, sed_elem.cls, sed_elem.name, text);
  ddb_close(h);
  return text;
}

// Reads every setting, whatever the class of the element or the dialog being opened. That matters
// later: store() writes slots that have no item back from these values, so a slot left at its
// initial 0 would overwrite a real setting.
void openvalues(Dlg &d) {
  const SedEditorState &s = sed_st();
  const LedState &l = led_st();
  const SedPlotParam &p = sed_plotparam();
  int *v = d.iv;
  double *r = d.rv;
  std::string *t = d.sv;
  t[S_LIB] = s.libfile;
  const SedHeader &h = sed_elem.hdr;
  v[S_BLOCKKIND] = h.blockkind;
  t[S_BLOCKNAME] = h.blockkind == 1 ? "" : h.blockname;
  v[S_AUTOSAVE] = d.autosaveopen = l.autosave;
  v[S_BOUND] = s.boundmode;
  t[S_COMMENT] = readcomment();
  // Rounds the angle to quarter turns: 4.712 * 2 / pi gives 3, the entry for 270 degrees. The mask
  // folds a full turn (4) back to 0, and -90 degrees (-1) becomes 3.
  v[S_ANGLE] = int(std::lround(sed_dpar(SED_DP_STDANGLE) * 2 / kPi)) & 3;
  v[S_MIRROR] = sed_ipar(SED_IP_STDMIRROR) != 0;
  // Two settings share this parameter. A value of 6 gives 6 & 3 = 2 ("Nur Symbole") here and 6 >>
  // 2 = 1 ("Schnellschuss") for the router mode below.
  v[S_ROUTING] = sed_ipar(SED_IP_ROUTING) & 3;
  v[S_UNROUTES] = sed_ipar(SED_IP_UNROUTES) != 0;
  v[S_ROUTERMODE] = (sed_ipar(SED_IP_ROUTING) >> 2) != 0;
  v[S_KEEPTEXT] = sed_ipar(SED_IP_KEEPTEXT) != 0;
  t[S_LABELMAC] = s.labelmacro;
  t[S_TAPMAC] = s.tapmacro;
  t[S_PORTMAC] = s.portmacro;
  t[S_PINMAC] = s.pinmacro;
  v[S_AUTOCORNER] = sed_ipar(SED_IP_AUTOCORNER) != 0;
  // Bit 4 is the box for open end points, the low two bits the segment movement: 5 means "folgen
  // Segment" together with "Mit Nachbarn bewegen".
  const int seg = sed_ipar(SED_IP_SEGMOVE);
  v[S_FOLLOW] = (seg & 4) != 0;
  v[S_SEGMOVE] = seg & 3;
  v[S_CONSPLIT] = sed_ipar(SED_IP_CONSPLIT);
  v[S_SYMSPLIT] = sed_ipar(SED_IP_SYMSPLIT);
  v[S_BUSFILL] = sed_elem.busfill != 0;
  const int tap = sed_elem.bustapmode;
  // Bit 4 is stored inverted: set means no rerouting. A mode of 0 therefore opens with both bus
  // tap boxes off and "Rerouting" on.
  v[S_TAPMOVE] = (tap & 1) != 0, v[S_TAPDEL] = (tap & 2) != 0, v[S_REROUTE] = (tap & 4) == 0;
  t[S_JCT] = d.jctopen = jctname();
  t[S_FONT] = d.fontopen = sed_elem.font;
  // Bit 0 tells standard from comment text and bit 16 forbids rotation, so 17 is comment text
  // without rotation.
  const int kind = sed_ipar(SED_IP_TEXTKIND);
  v[S_TEXTKIND] = kind & 1;
  v[S_NOROT] = (kind & 16) != 0;
  r[S_TEXTH] = sed_dpar(SED_DP_TEXTSIZE) * kTextUnit;
  r[S_TEXTANG] = sed_dpar(SED_DP_TEXTANGLE);
  // Bits of the style word: 1 mirrored, 2 and 4 the frames, 8 open on the left, 32 centred, 64
  // centred in height, 128 right aligned. 98 = 64 + 32 + 2 is centred both ways with frame 1.
  // Should 32 and 128 both be set, 128 wins.
  const int style = sed_ipar(SED_IP_TEXTSTYLE);
  v[S_TMIRROR] = style & 1;
  v[S_ALIGN] = style & 128 ? 128 : style & 32 ? 32 : 0;
  v[S_VCENTER] = (style & 64) != 0;
  v[S_FRAME1] = (style & 2) != 0, v[S_FRAME2] = (style & 4) != 0, v[S_FRAMEOPEN] = (style & 8) != 0;
  r[S_LINEPEN] = vardbl("plot_width", 0) * kUnitsPerMetre;
  v[S_UNITS] = sed_ipar(SED_IP_UNITS) != 0;
  v[S_PICKDISP] = sed_ipar(SED_IP_PICKDISP) != 0;
  v[S_INFO] = sed_ipar(SED_IP_INFODISP) != 0;
  v[S_ERRDISP] = sed_ipar(SED_IP_ERRDISP) != 0;
  v[S_LINEPLOT] = sed_ipar(SED_IP_LINEPLOT) != 0;
  v[S_TOOLBAR] = d.toolbaropen = varint("tb_attach", -1);
  v[S_TREE] = d.treeopen = vis_layout.in.treeside;
  v[S_PICKMODE] = sed_ipar(SED_IP_PICKMODE) != 0;
  v[S_DBLSEL] = sed_ipar(SED_IP_DBLSEL) != 0;
  v[S_ARCMODE] = varint("ARCDRAW_STD", 0);
  // Falls back from corner_rad to DCORNERR_DGR and then to 0.0002 m. That last default is 0.0002 *
  // 37795.28 = 7.56 units, shown as 0.2 mm.
  r[S_ARCRAD] = vardbl("corner_rad", vardbl("DCORNERR_DGR", 0.0002)) * kUnitsPerMetre;
  v[S_ANTENNA] = sed_ipar(SED_IP_ANTENNA);
  v[S_MOTION] = sed_ipar(SED_IP_DRAGDISP);
  v[S_GRPANGLE] = sed_ipar(SED_IP_ANGLEREL) != 0;
  t[S_CHANNEL] = p.channel;
  r[S_PENWIDTH] = d.pensopen = p.penwidth;
  // A speed below 1e-20, such as the -1 that storeplot() writes, means maximum speed. The field
  // itself then starts from 0 instead of the marker value.
  v[S_SPEEDMODE] = p.speed >= 1e-20;
  r[S_SPEED] = p.speed >= 1e-20 ? p.speed : 0;
  r[S_SCALE] = p.scale;
  v[S_FILL] = p.hpglfill;
  v[S_GENCOLOR] = p.gencolor;
  v[S_GENSCALE] = p.genscale;
  v[S_ROTATION] = p.rotation;
  d.unitcode = v[S_UNITS] ? kUnitMil : kUnitMm;
}

int add(unsigned kind, int aux, int action, int ival, double rmin, double rmax, double rval,
        const char *text, int cap, double x, double y, double w, const char *label) {
  // Returns the index of the new item or a negative value on failure. The fixed 0 before the label
  // is the one argument of vis_dialadd that just the tab control in build() sets differently.
  return vis_dialadd(kind, aux, action, ival, rmin, rmax, rval, text, cap, x, y, w, 0, label);
}

// Appends one row. 0 or -1 (memory).
int addrow(Dlg &d, const Row &r) {
  // The label is an item of its own and comes before the control, so the index kept for the slot
  // has to be taken from the control's own add call.
  if (r.label && add(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, nullptr, 0, r.lx, r.y, 0, r.label) < 0)
    return -1;
  const int s = r.slot;
  int i = -1;
  // A control in the label's column goes on the row below it.
  const double y = r.label && r.cx == r.lx ? r.y + 1.2 : r.y;
  switch (r.kind) {
    case K_TEXT:
      i = add(VIS_DK_TEXT, 0, 0, 0, 0, 0, 0, d.sv[s].c_str(), r.arg, r.cx, y, r.w, nullptr);
      break;
    case K_INT:
      i = add(VIS_DK_INT, -99999, 99999, d.iv[s], 0, 0, 0, nullptr, 0, r.cx, y, r.w, nullptr);
      break;
    case K_REAL:
      // The plain real fields are the scale, limited to 0.1 to 100, and the plot speed, limited to
      // 0 to 99. A further K_REAL row would get the limits of the speed unless it is told apart
      // here.
      i = add(VIS_DK_REAL, 0, r.arg, 0, s == S_SCALE ? 0.1 : 0, s == S_SCALE ? 100 : 99, d.rv[s],
              nullptr, 0, r.cx, y, r.w, nullptr);
      break;
    case K_LENGTH: {
      // The plot pen width has its own limits; the other lengths may be anything from 0 up to a
      // bound too large to matter.
      const bool pen = s == S_PENWIDTH;
      i = add(VIS_DK_REAL | VIS_DF_LENGTH, 0, r.arg, 0, pen ? SED_PENMIN : 0,
              pen ? SED_PENMAX : 1e9, d.rv[s], nullptr, 0, r.cx, y, r.w, nullptr);
      break;
    }
    case K_ANGLE:
      i = add(VIS_DK_REAL | VIS_DF_ANGLE, 0, r.arg, 0, -1e9, 1e9, d.rv[s], nullptr, 0, r.cx, y, r.w,
              nullptr);
      break;
    case K_RADIO: {
      double x = r.cx, yy = y;
      for (int c = 0; c < r.count; ++c) {
        // The first button carries the current value of the whole group and the following ones
        // pass 0. That is why ival() has to read the first button, whose index is kept below.
        const int k =
            add(c ? VIS_DK_RADIONEXT : VIS_DK_RADIO, r.choices[c].value, r.choices[c].action,
                c ? 0 : d.iv[s], 0, 0, 0, nullptr, 0, x, yy, 0, r.choices[c].text);
        if (k < 0) return -1;
        if (!c) i = k;
        // A negative width stacks the buttons by that many rows.
        if (r.w < 0)
          yy -= r.w;
        else
          x += vis_dialtextlen(0, r.choices[c].text) + 4;
      }
      break;
    }
    case K_DROP:
      // The list carries the current value, and its entries have to follow it directly, each with
      // its own value and action code.
      i = add(VIS_DK_COMBO, 0, 0, d.iv[s], 0, 0, 0, nullptr, 0, r.cx, y, r.w, nullptr);
      for (int c = 0; i >= 0 && c < r.count; ++c)
        if (add(VIS_DK_COMBOENTRY, 0, r.choices[c].action, r.choices[c].value, 0, 0, 0, nullptr, 0,
                0, 0, 0, r.choices[c].text) < 0)
          return -1;
      break;
    case K_CHECK:
      i = add(VIS_DK_CHECKTEXT, 0, r.arg, d.iv[s], 0, 0, 0, nullptr, 0, r.cx, y, 0,
              checktext(r.slot));
      break;
    case K_BUTTON:
      // Leaves before the index is recorded: a button's slot is S_NONE (-1), and writing idx[-1]
      // would go outside the array.
      return add(VIS_DK_BUTTON, 0, r.arg, 0, 0, 0, 0, nullptr, 0, r.cx, y, 0, buttontext(r.arg)) < 0
                 ? -1
                 : 0;
    case K_LABEL: i = add(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, nullptr, 0, r.cx, y, 0, kNoBlock); break;
  }
  if (i < 0) return -1;
  d.idx[s] = i;
  int n = 0;
  // The flags are saved as built, because setshown() overwrites the whole flag word to leave an
  // item out and needs them to bring it back.
  d.kindflags[s] = vis_dialitems(0, &n)[i].flags;
  return 0;
}

// Gives null for a slot whose row was not built, for example a plan field while a symbol is
// loaded, or a page other than "Plot" in the plot dialog. The list is fetched afresh each time
// instead of keeping pointers to items.
VisDialItem *item(const Dlg &d, Slot s) {
  int n = 0;
  VisDialItem *it = vis_dialitems(0, &n);
  return it && d.idx[s] >= 0 && d.idx[s] < n ? &it[d.idx[s]] : nullptr;
}
// A slot without an item answers with its value from opening. This lets store() and storeplot()
// handle slots uniformly, as writing such a value back leaves the setting as it was. rval() and
// sval() work the same way.
int ival(const Dlg &d, Slot s) {
  const VisDialItem *it = item(d, s);
  return it ? it->ival : d.iv[s];
}
double rval(const Dlg &d, Slot s) {
  const VisDialItem *it = item(d, s);
  return it ? it->rval : d.rv[s];
}
std::string sval(const Dlg &d, Slot s) {
  const VisDialItem *it = item(d, s);
  return it && it->text ? it->text : d.sv[s];
}
// Cuts the text to the item's capacity and does nothing when the slot has no item, so action()
// need not test what is on the page.
void settext(const Dlg &d, Slot s, const std::string &text) {
  VisDialItem *it = item(d, s);
  if (it && it->text) std::snprintf(it->text, size_t(it->textcap) + 1, "%s", text.c_str());
}
void setdisabled(const Dlg &d, Slot s, bool off) {
  VisDialItem *it = item(d, s);
  if (!it) return;
  if (off)
    it->flags |= VIS_DF_DISABLED;
  else
    it->flags &= ~VIS_DF_DISABLED;
}
// Shows the item of slot s, or leaves it out.
void setshown(const Dlg &d, Slot s, bool on) {
  // The whole flag word is exchanged, so a disabled mark set since the item was built is lost when
  // the item is shown again. Value and text of the item are not touched.
  VisDialItem *it = item(d, s);
  if (it) it->flags = on ? d.kindflags[s] : VIS_DK_SKIP;
}

// The whole item list. 0 or -1 (memory).
int build(Dlg &d, int tab) {
  // The pages' frame ends above the button row (its height is the dialog's less the rows from
  // there down; the whole height put it behind the buttons and past the dialog's bottom).
  d.tab = vis_dialadd(VIS_DK_TAB | VIS_DF_RIGHTREL | VIS_DF_BOTTOMREL, 0, 0, tab, 0, 0, 0, nullptr,
                      0, 0, 0, kMargin, kHeight - kButtonRow + 0.2, nullptr);
  // The order below is the structure of the dialog: tab control, one title row per tab, then the
  // items of each page closed by a page item, and last the buttons that are common to the pages.
  if (d.tab < 0) return -1;
  for (const char *t : kTabs)
    if (add(VIS_DK_ROW, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, t) < 0) return -1;
  for (int p = 0; p < kPages; ++p) {
    for (const Row &r : kRows)
      if (r.page == p && shown(r.show) && addrow(d, r) != 0) return -1;
    const SedGridLayout lay{SED_GRID_PAGE, L, C + 16, C, {1, 2.4, 3.8, 5, 6.4, 7.6}, 26, 12};
    // Page 6, "Raster", has no entries in kRows; its items come from the grid module, which keeps
    // their indexes in d.grid.
    if (p == 6 && sed_gridadd(&d.grid, lay) != 0) return -1;
    // Closes the page. The value 1 on the last one marks the end of the pages, so the items added
    // after it belong to the dialog itself and stay visible on every tab.
    if (add(VIS_DK_PAGE, 0, 0, p == kPages - 1, 0, 0, 0, nullptr, 0, 0, 0, 0, nullptr) < 0)
      return -1;
  }
  if (add(VIS_DK_OK, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, kButtonRow, 0, nullptr) < 0 ||
      add(VIS_DK_CANCEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 5, kButtonRow, 0, nullptr) < 0 ||
      add(VIS_DK_BUTTON, 0, A_SAVE, 0, 0, 0, 0,
          "Diese Einstellungen als Default in vux.ini eintragen", 0, 16, kButtonRow, 0,
          "Defaults Speichern") < 0 ||
      add(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 40, kButtonRow, 0, "Einheiten :") < 0)
    return -1;
  d.unit =
      add(VIS_DK_RADIO, kUnitMm, A_UNIT, d.unitcode, 0, 0, 0, nullptr, 0, 52, kButtonRow, 0, "mm");
  if (d.unit < 0 ||
      add(VIS_DK_RADIONEXT, kUnitMil, A_UNIT, 0, 0, 0, 0, nullptr, 0, 60, kButtonRow, 0, "mil") < 0)
    return -1;
  return 0;
}

// The dependent items before each showing.
void update(Dlg &d) {
  // The plot settings dialog calls update() as well but has no grid page, so the grid is refreshed
  // only if its items exist.
  if (d.grid.item[SED_GI_RELEASED] >= 0) sed_gridupdate(&d.grid);
  setdisabled(d, S_UNROUTES, ival(d, S_ROUTING) == 1);
  // The name field and the dashes occupy the same place; exactly one of the two is shown. The
  // speed field below works in the same way.
  const bool base = ival(d, S_BLOCKKIND) == 1;
  setshown(d, S_BLOCKNAME, !base);
  setshown(d, S_NOBLOCK, base);
  const bool speed = ival(d, S_SPEEDMODE) != 0;
  setshown(d, S_SPEED, speed);
  setshown(d, S_NOSPEED, !speed);
  // The radius applies to the modes "90 Grad Mittelpunkt" (1) and "Innenbogen" (2). With a centre
  // set by hand (0) the field stays visible but is greyed.
  const int arc = ival(d, S_ARCMODE);
  setdisabled(d, S_ARCRAD, arc != 1 && arc != 2);
}

// A selection asked while the dialog's items wait in the modal slot between two showings: they
// are set aside in a stash, so that the selection's own dialog does not free them. The
// selection's result, or -1 when memory ran out.
template <class F>
int nested(F ask) {
  // If the stash cannot be made, the question is not asked at all. Callers take 0 as a choice
  // made, so the -1 for lack of memory has the effect of a cancelled selection there.
  VisDialStash *stash = vis_dialstashout();
  if (!stash) return -1;
  const int r = ask();
  // Clears whatever items the selection left in the slot before the set-aside ones are put back.
  vis_dialclr();
  if (vis_dialstashin(stash) != 0) {
    vis_dialstashfree(stash);
    return -1;
  }
  return r;
}

// The macro browsers of the name fields: the class's macros of the design file and the library
// named on page "Allgemein", titled with the field's caption and its current name.
void browsemacro(Dlg &d, Slot s, int cls, const char *title) {
  // The name is edited in a local buffer and reaches the field only after a confirmed choice;
  // cancelling leaves the field as it was. The library is the one now in the dialog's field, even
  // if it has not been stored yet.
  char name[SED_MACRONAMEMAX + 1];
  utl_copyname(name, sval(d, s).c_str());
  char prompt[VIS_DLG_LABELLEN + SED_NAMELEN + 8];
  char plain[VIS_DLG_LABELLEN + 1];
  vis_plainmenutext(plain, title, VIS_DLG_LABELLEN);
  std::snprintf(prompt, sizeof prompt, "%s (%s)", plain, name);
  const std::string lib = sval(d, S_LIB);
  if (nested([&] { return sed_askmacro(lib.c_str(), prompt, name, cls, 0); }) == 0)
    settext(d, s, name);
}

// Runs a User Language command string with the nesting level lowered by one.
void runlowered(const char *cmd) {
  LedState &l = led_st();
  // The level is put back right after the command, so the two lines must stay paired; an early
  // return between them would leave it one too low.
  l.cmdlevel--;
  uli_runcmdstring(uli_proglibpath(), cmd, 1, nullptr);
  l.cmdlevel++;
}

// Handles an action code. 1 handled (the dialog comes again).
int action(Dlg &d, int code) {
  // Most codes just change texts or values of the dialog's items, and nothing is set until OK
  // stores them. The palette and workspace buttons differ: their commands run at once, and
  // cancelling the dialog does not take them back.
  switch (code) {
    case A_LIBDEF: {
      char lib[SED_PATHMAX + 1];
      utl_copypath(lib, sed_setup.library);
      if (lib[0]) utl_setext(lib, ".ddb", 0);
      settext(d, S_LIB, lib);
      return 1;
    }
    case A_LIBNONE: settext(d, S_LIB, ""); return 1;
    case A_LIBBROWSE: {
      char path[VIS_FNAMELEN + 1];
      utl_copypath(path, utl_expandpath(sval(d, S_LIB).c_str()));
      if (nested([&] { return vis_askddbfname(path, 3, "Neue Bibliothek ? "); }) == 0)
        settext(d, S_LIB, path);
      return 1;
    }
    // The name is cleared and not just hidden, so going back to a sub-block starts with an empty
    // field.
    case A_BASEBLOCK: settext(d, S_BLOCKNAME, ""); return 1;
    case A_SUBBLOCK: return 1;
    case A_FONTDEF: settext(d, S_FONT, "standard"); return 1;
    case A_FONTBROWSE: {
      char name[SED_NAMELEN + 1];
      utl_copyname(name, sval(d, S_FONT).c_str());
      if (nested([&] {
            return vis_asklibelem(name, nullptr, d.fontfile.c_str(), "", 400, "Zeichensatzname ? ",
                                  nullptr, nullptr, 0);
          }) == 0)
        settext(d, S_FONT, name[0] == '?' ? name + 1 : name);
      return 1;
    }
    case A_JCTBROWSE: browsemacro(d, S_JCT, SED_CLASS_MARKER, "%Name Punkt&symbol"); return 1;
    case A_PINBROWSE: browsemacro(d, S_PINMAC, SED_CLASS_MARKER, "Name &Pinsymbol"); return 1;
    case A_LABELBROWSE: browsemacro(d, S_LABELMAC, SED_CLASS_LABEL, "%Name &Labelmakro"); return 1;
    case A_TAPBROWSE: browsemacro(d, S_TAPMAC, SED_CLASS_LABEL, "Name Bus&taplabel"); return 1;
    case A_PORTBROWSE: browsemacro(d, S_PORTMAC, SED_CLASS_LABEL, "Name Po&rtlabel"); return 1;
    case A_ROUTEON:
    case A_ROUTEOFF:
    case A_ARC:
    case A_UNIT: return 1;  // update() follows
    case A_JCTDEF: settext(d, S_JCT, "junction"); return 1;
    case A_PINDEF: settext(d, S_PINMAC, "pin"); return 1;
    case A_LABELDEF: settext(d, S_LABELMAC, "standard"); return 1;
    case A_TAPDEF: settext(d, S_TAPMAC, "bustap"); return 1;
    case A_PORTDEF: settext(d, S_PORTMAC, "port"); return 1;
    case A_PALETTE: runlowered("spopcol"); return 1;
    case A_CHANNONE: settext(d, S_CHANNEL, ""); return 1;
    case A_CHANBROWSE: {
      char path[VIS_FNAMELEN + 1];
      utl_copypath(path, sval(d, S_CHANNEL).c_str());
      if (nested([&] { return vis_askplotfname(path, "Plotausgabe Kanal (%s) ? "); }) == 0)
        settext(d, S_CHANNEL, path);
      return 1;
    }
    case A_SPEEDMAX:
      // -1 is the same mark for maximum speed that storeplot() writes. A_SPEEDSET turns it into 0,
      // so that the field does not reappear with -1.
      if (VisDialItem *it = item(d, S_SPEED)) it->rval = -1;
      return 1;
    case A_SPEEDSET:
      if (VisDialItem *it = item(d, S_SPEED); it && it->rval < 1e-20) it->rval = 0;
      return 1;
    case A_WORKSPACE: runlowered("dgrbound:s3"); return 1;
    // An unknown code makes sed_settings() leave its loop and return -1 without storing, so a new
    // button needs a case here even if it has nothing to do.
    default: return 0;
  }
}

// The OK checks: null, or the error text.
const char *check(Dlg &d) {
  // The interval is tested first, so that a rejected value does not load a font on the way.
  if (ival(d, S_AUTOSAVE) < 0) return "Ungueltiges Autosave Intervall!";
  const std::string font = sval(d, S_FONT);
  // This check already has an effect: a changed font is loaded and entered into the element here,
  // not in store(). sed_settings() therefore finds out about a new font by comparing the element
  // with the name kept on opening.
  if (font != sed_elem.font) {
    if (ldm_loadfont(font.c_str()) != 0) return "Der Zeichen Font kann nicht geladen werden!";
    utl_copyname(sed_elem.font, font.c_str());
  }
  sed_gridcheck(&d.grid);
  return nullptr;
}

int nomem() {
  vis_errnomem();
  return -1;
}

// The plot settings (the page "Plot" and the plot settings dialog). Whether the loaded element
// changes with them: the pen width or the scale by more than 0.01, the rotation, the colour or
// the scaling mode.
bool storeplot(const Dlg &d) {
  SedPlotParam &p = sed_plotparam();
  // Has to be computed before the assignments below, which overwrite the old values. Channel,
  // speed and fill mode do not count as a change. The tolerance of 0.01 units is about 0.00026 mm
  // for the pen width.
  const bool changed = std::fabs(p.penwidth - rval(d, S_PENWIDTH)) > 0.01 ||
                       std::fabs(p.scale - rval(d, S_SCALE)) > 0.01 ||
                       p.rotation != ival(d, S_ROTATION) || p.gencolor != ival(d, S_GENCOLOR) ||
                       p.genscale != ival(d, S_GENSCALE);
  utl_copypath(p.channel, sval(d, S_CHANNEL).c_str());
  p.penwidth = rval(d, S_PENWIDTH);
  // Maximum speed is stored as -1, and a given speed is kept from going below 0. Since
  // openvalues() treats values under 1e-20 as maximum, a stored 0 opens as "max." the next time.
  p.speed = ival(d, S_SPEEDMODE) ? std::max(0.0, rval(d, S_SPEED)) : -1;
  p.scale = rval(d, S_SCALE);
  p.hpglfill = ival(d, S_FILL);
  p.gencolor = ival(d, S_GENCOLOR);
  p.genscale = ival(d, S_GENSCALE);
  p.rotation = ival(d, S_ROTATION);
  return changed;
}

// Stores the values in the dialog's order. 0, or -1 after "Zu wenig Speicherplatz!" (the values
// stored before stay).
int store(Dlg &d) {
  SedEditorState &s = sed_st();
  utl_copypath(s.libfile, sval(d, S_LIB).c_str());
  if (s.libfile[0]) utl_setext(s.libfile, ".ddb", 1);
  sed_ipar(SED_IP_STDMIRROR) = ival(d, S_MIRROR);
  const int routing = ival(d, S_ROUTING);
  // Replaces the low two bits and keeps the router mode; the line for the mode further down does
  // the reverse. "Nur Symbole" (2) with "Schnellschuss" (1) ends as 2 | 1 << 2 = 6.
  sed_ipar(SED_IP_ROUTING) = (sed_ipar(SED_IP_ROUTING) & ~3) | routing;
  sed_ipar(SED_IP_UNROUTES) = ival(d, S_UNROUTES);
  sed_ipar(SED_IP_ROUTING) = (sed_ipar(SED_IP_ROUTING) & 3) | (ival(d, S_ROUTERMODE) << 2);
  sed_ipar(SED_IP_ANTENNA) = ival(d, S_ANTENNA);
  sed_ipar(SED_IP_SEGMOVE) = ival(d, S_SEGMOVE) + (ival(d, S_FOLLOW) ? 4 : 0);
  sed_ipar(SED_IP_CONSPLIT) = ival(d, S_CONSPLIT);
  sed_ipar(SED_IP_SYMSPLIT) = ival(d, S_SYMSPLIT);
  sed_dpar(SED_DP_STDANGLE) = ival(d, S_ANGLE) * kPi / 2;
  sed_ipar(SED_IP_KEEPTEXT) = ival(d, S_KEEPTEXT);
  s.boundmode = ival(d, S_BOUND);
  sed_ipar(SED_IP_DBLSEL) = ival(d, S_DBLSEL);
  const std::string comment = sval(d, S_COMMENT);
  // Compared with the text from opening, so the design file is opened for writing only when the
  // comment was edited.
  if (comment != d.sv[S_COMMENT] && sed_elem.file[0]) {
    DdbHandle h = ddb_open(sed_elem.file, 1);
    if (h >= 0) {
      lyt_writecomment(h, sed_elem.cls, sed_elem.name, comment.c_str());
      ddb_close(h);
    }
  }
  // Set on every OK, whether a value changed or not. The result of storeplot() further down can
  // therefore be ignored.
  sed_elem.modified = 1;
  sed_gridstore(d.grid);
  sed_ipar(SED_IP_AUTOCORNER) = ival(d, S_AUTOCORNER);
  sed_ipar(SED_IP_PICKMODE) = ival(d, S_PICKMODE);
  sed_ipar(SED_IP_PICKDISP) = ival(d, S_PICKDISP);
  sed_ipar(SED_IP_ERRDISP) = ival(d, S_ERRDISP);
  sed_ipar(SED_IP_INFODISP) = ival(d, S_INFO);
  sed_ipar(SED_IP_LINEPLOT) = ival(d, S_LINEPLOT);
  const int tree = ival(d, S_TREE);
  // The range test guards vis_settree against a value that is none of the four list entries. An
  // unchanged tree is left alone, which saves the refresh of the view.
  if (tree != d.treeopen && tree >= 0 && tree <= 3) {
    vis_settree(tree, 0);
    led_viewrefresh();
  }
  const int toolbar = ival(d, S_TOOLBAR);
  if (toolbar != d.toolbaropen) {
    // The variable is set before the toolbar command runs, and both are skipped when the position
    // is the same as on opening.
    if (uli_varsetint("tb_attach", toolbar) != 0) return nomem();
    uli_runcmdstring(uli_proglibpath(), "toolbar", 1, nullptr);
  }
  // Back from internal units to metres. Both radius variables get the same value, so the fallback
  // in openvalues() finds the same radius even if corner_rad is missing.
  const double radius = rval(d, S_ARCRAD) / kUnitsPerMetre;
  if (uli_varsetint("ARCDRAW_STD", ival(d, S_ARCMODE)) != 0 ||
      uli_varsetdbl("corner_rad", radius) != 0 || uli_varsetdbl("DCORNERR_DGR", radius) != 0)
    return nomem();
  sed_ipar(SED_IP_UNITS) = ival(d, S_UNITS);
  // Puts together again what openvalues() took apart: comment text (1) without rotation (16) gives
  // 17.
  sed_ipar(SED_IP_TEXTKIND) = ival(d, S_TEXTKIND) + (ival(d, S_NOROT) ? 16 : 0);
  sed_dpar(SED_DP_TEXTSIZE) = rval(d, S_TEXTH) / kTextUnit;
  sed_dpar(SED_DP_TEXTANGLE) = rval(d, S_TEXTANG);
  sed_ipar(SED_IP_TEXTSTYLE) = ival(d, S_TMIRROR) | ival(d, S_ALIGN) |
                               (ival(d, S_VCENTER) ? 64 : 0) | (ival(d, S_FRAME1) ? 2 : 0) |
                               (ival(d, S_FRAME2) ? 4 : 0) | (ival(d, S_FRAMEOPEN) ? 8 : 0);
  if (uli_varsetdbl("plot_width", rval(d, S_LINEPEN) / kUnitsPerMetre) != 0) return nomem();
  if (sed_elem.cls == SED_CLASS_PLAN) {
    const int tap =
        (ival(d, S_TAPMOVE) ? 1 : 0) | (ival(d, S_TAPDEL) ? 2 : 0) | (ival(d, S_REROUTE) ? 0 : 4);
    // The two settings go to the element's data first, and the copies in sed_elem follow once both
    // calls have succeeded. After a failure those copies still hold their old values.
    if (sed_setruleint(SED_ROBJ_ELEM, 0, nullptr, "bus_fill", ival(d, S_BUSFILL), 0) != 0 ||
        sed_setbustapmode(tap) != 0)
      return nomem();
    sed_elem.busfill = ival(d, S_BUSFILL);
    sed_elem.bustapmode = tap;
  }
  storeplot(d);
  if (sed_elem.cls == SED_CLASS_PLAN) {
    SedHeader &h = sed_elem.hdr;
    // The name depends on the kind: a base block always gets an empty one, whatever the hidden
    // field still holds.
    h.blockkind = ival(d, S_BLOCKKIND);
    utl_copyname(h.blockname, h.blockkind == 1 ? "" : sval(d, S_BLOCKNAME).c_str());
  }
  sed_ipar(SED_IP_DRAGDISP) = ival(d, S_MOTION);
  sed_ipar(SED_IP_ANGLEREL) = ival(d, S_GRPANGLE);
  return 0;
}

// Junction marker and macro names (step 7); 1 when the junction marker changed.
int storenames(Dlg &d) {
  SedEditorState &s = sed_st();
  int changed = 0;
  if (sed_elem.cls == SED_CLASS_PLAN) {
    const std::string jct = sval(d, S_JCT);
    if (jct != d.jctopen) {
      // Closes the open undo step before nodes are added or retired. It is done only when the
      // marker name differs from the one on opening.
      sed_undocommit();
      // Fetched before the new reference is added, so that it surely means the marker to be
      // replaced.
      SedNode *old = sed_junctionnode();
      // The old marker goes only after the new one is in place. If the new name cannot be added,
      // the plan keeps its old marker and no change is reported.
      if (!jct.empty() && sed_addjunctionref(jct.c_str()) == 0) {
        if (old) sed_noderetire(old);
        changed = 1;
      } else if (jct.empty() && old) {
        sed_noderetire(old);
        changed = 1;
      }
      if (!jct.empty()) sed_chkinlib(SED_CLASS_MARKER, jct.c_str(), s.libfile);
    }
    struct Name {
      Slot slot;
      char *dest;
    } names[] = {{S_LABELMAC, s.labelmacro}, {S_TAPMAC, s.tapmacro}, {S_PORTMAC, s.portmacro}};
    for (const Name &n : names) {
      // A base block keeps its previous port label name; the field is not stored for it. This
      // relies on store() having put the new block kind into the header already.
      if (n.slot == S_PORTMAC && sed_elem.hdr.blockkind == 1) continue;
      utl_copyname(n.dest, sval(d, n.slot).c_str());
      if (n.dest[0]) sed_chkinlib(SED_CLASS_LABEL, n.dest, s.libfile);
    }
  } else if (sed_elem.cls == SED_CLASS_SYMBOL || sed_elem.cls == SED_CLASS_LABEL) {
    utl_copyname(s.pinmacro, sval(d, S_PINMAC).c_str());
    if (s.pinmacro[0]) sed_chkinlib(SED_CLASS_MARKER, s.pinmacro, s.libfile);
  }
  return changed;
}

// For the items without a slot. A missing item gives 0, which is the first tab or the unit mm.
int itemival(int index) {
  int n = 0;
  const VisDialItem *it = vis_dialitems(0, &n);
  return it && index >= 0 && index < n ? it[index].ival : 0;
}

}  // namespace

// Handed out by reference, so the dialog can both read and set it. The static value lasts while
// the program runs, so the dialog reopens on the page where it was last left.
int &sed_settingstab() {
  static int tab = 0;
  return tab;
}

int sed_settings() {
  // The item list is shared by all dialogs, so it is emptied before this one adds its items.
  if (vis_dialclr() != 0) return -1;
  Dlg d;
  char path[kPathMax + 1];
  if (utl_findconfig(path, utl_progdir(), UTL_DATA_FONTLIB.file, UTL_DATA_FONTLIB.env, kPathMax,
                     UTL_DATA_FONTLIB.kind) >= 0)
    d.fontfile = path;
  openvalues(d);
  // The grid state must be opened before build(), which adds the items of the grid page from it.
  sed_gridopen(&d.grid);
  if (build(d, sed_settingstab()) != 0) {
    vis_dialclr();
    return nomem();
  }
  int code;
  for (;;) {
    update(d);
    vis_dialkey = kDialog;
    code = vis_dialask(kTitle, d.unitcode, kMm, kWidth, kHeight);
    if (code < 0) {
      vis_dialclr();
      return -1;
    }
    // Handled here and not in action(), because the unit code is an argument of the next showing.
    // The lengths in the items stay in internal units, so nothing has to be converted.
    if (code == A_UNIT) {
      d.unitcode = itemival(d.unit);
      continue;
    }
    // OK and "Defaults Speichern" take the same path through the checks and the storing; they
    // differ in the last step, which writes the defaults. After an error the dialog comes again
    // with the entries as typed.
    if (code == 0 || code == A_SAVE) {
      const char *err = check(d);
      if (!err) break;
      vis_msgbox(2, err, "");
      continue;
    }
    if (!action(d, code)) break;
  }
  // Read while the items still exist, that is before vis_dialclr(). Cancelling returns earlier, so
  // it does not change the remembered page.
  sed_settingstab() = itemival(d.tab);
  if (code != 0 && code != A_SAVE) {
    vis_dialclr();
    return -1;
  }
  // check() has entered a new font into the element by now, so a difference from the name kept on
  // opening means the font was changed.
  const bool fontchanged = d.fontopen != sed_elem.font;
  if (store(d) != 0) {
    vis_dialclr();
    return -1;
  }
  // Has to follow store(): the names are looked up in the library stored there, and the port label
  // depends on the block kind stored there. Both calls read the dialog's items, so the list is
  // cleared only after them.
  const bool jct = storenames(d) != 0;
  const int autosave = ival(d, S_AUTOSAVE);
  vis_dialclr();
  sed_syncdisplay();
  // The pen width shows on screen only with the plot preview of lines switched on; otherwise a new
  // width needs no redraw.
  const bool pen = sed_ipar(SED_IP_LINEPLOT) && sed_plotparam().penwidth != d.pensopen;
  if (fontchanged || jct || pen) sed_redraw();
  // An unchanged interval does not restart the autosave timer.
  if (autosave != d.autosaveopen) {
    led_st().autosave = autosave;
    led_autosavereset();
  }
  if (code == A_SAVE) rtp_inidefaults("dgrsetall");
  vis_statmsg("Parameter gesetzt.");
  return 0;
}

int sed_plotdialog() {
  if (vis_dialclr() != 0) return -1;
  Dlg d;
  openvalues(d);
  // Row of the buttons, below the last row of the plot page at 9.4. The separating line and the
  // height of the dialog are derived from it.
  constexpr double kPlotButtons = 11.2;
  bool ok = true;
  // Takes the same rows as the "Plot" tab, so a row added there appears in both dialogs. shown()
  // is not asked, as the rows of this page do not depend on the element's class.
  for (const Row &r : kRows)
    if (ok && r.page == kPlotPage) ok = addrow(d, r) == 0;
  ok = ok &&
       add(VIS_DK_HLINE, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, kPlotButtons - 0.6, 84, nullptr) >= 0 &&
       add(VIS_DK_OK, 0, 0, 0, 0, 0, 0, nullptr, 0, L, kPlotButtons, 0, nullptr) >= 0 &&
       add(VIS_DK_CANCEL, 0, 0, 0, 0, 0, 0, nullptr, 0, L + 8, kPlotButtons, 0, nullptr) >= 0 &&
       add(VIS_DK_BUTTON, 0, A_SAVE, 0, 0, 0, 0,
           "Diese Einstellungen als Default in vux.ini eintragen", 0, L + 19, kPlotButtons, 0,
           "Defaults Speichern") >= 0;
  if (!ok) {
    vis_dialclr();
    return nomem();
  }
  int code;
  for (;;) {
    // Works although most slots have no item here: the setters skip those, and just the speed
    // field is switched.
    update(d);
    code = vis_dialask("Plotparametereinstellungen", d.unitcode, kMm, 86, kPlotButtons + 1.6);
    if (code < 0) {
      vis_dialclr();
      return -1;
    }
    if (code != 0 && code != A_SAVE) {
      // The result is ignored, so the dialog comes again after any button. There are no unit
      // buttons here; the unit is the one of the display setting.
      action(d, code);
      continue;
    }
    // OK is accepted only if the channel name passes this check; otherwise the dialog returns with
    // the entries kept.
    if (rtp_outnamecheck(sval(d, S_CHANNEL).c_str()) == 0) break;
  }
  // Noted before storeplot() overwrites it, for the redraw decision below.
  const double pen = sed_plotparam().penwidth;
  // Here the element counts as modified only for a change that storeplot() reports, unlike the
  // settings dialog, which marks it on every OK.
  if (storeplot(d)) sed_elem.modified = 1;
  vis_dialclr();
  sed_syncdisplay();
  if (sed_ipar(SED_IP_LINEPLOT) && sed_plotparam().penwidth != pen) sed_redraw();
  if (code == A_SAVE) rtp_inidefaults("dgrplotset");
  vis_statmsg("Parameter gesetzt.");
  return 0;
}
