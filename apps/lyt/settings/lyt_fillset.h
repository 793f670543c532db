// Area fill, heat-trap and hatch settings of the layout editor: their items as one piece that
// the dialog "Flaechenfuellen Parameter" (command 5008) and the fill tab of the global settings
// dialog add at their own places, and the dialog itself.
//
// Settings (process-wide editor settings, lengths in internal units of 1/960 inch):
//   layout integer 24 heat-trap mode: bits 0-1 connection kind (0 direct, 1 heat traps at pins
//     and vias, 2 at pins, 3 at vias), bit 2 (4) no connection to neighbouring pins, bit 3 (8)
//     heat traps built as traces; 25 trace cut-out shape 0..3; 26 island handling 0..2; 27 inner
//     fill area handling 0..3; 29 acute angle handling 0/1; 30 hatch mode 0..3;
//   layout double 3 fill isolation distance, 4 minimum structure size, 5 heat-trap trace width,
//     6 heat-trap isolation distance, 7 hatch distance, 8 hatch line width (lengths), 9 hatch
//     angle (radians).
//
// Heat-trap items depend on the connection kind c shown in the drop-down: the radio buttons
// "Flaechen"/"Bahnen" are hidden while c is 0, the check box "kein Anschluss zu Nachbarpins" is
// shown only while c is 1 or 2, and the trace width and isolation fields are "--------" labels
// while c is 0. Hidden items and labels keep the values they held, so that storing keeps the
// bits and lengths they stand for.
//
// Dialog protocol of the piece: lyt_fillsetopen reads the settings, lyt_fillsetadd appends the
// items to the modal item list, the dialog runs; after the action of the connection kind
// drop-down lyt_fillsetupdate changes the items in place for the next showing; after OK
// lyt_fillsettake reads the items back and lyt_fillsetstore writes the settings.
#pragma once

// Dialog number and size (columns, rows) of "Flaechenfuellen Parameter".
constexpr int LYT_FILL_DLGKEY = 1011;
constexpr double LYT_FILL_DLGW = 79.7, LYT_FILL_DLGH = 15;
// Action codes of the dialog: unit radio, connection kind, "Defaults Speichern".
constexpr int LYT_FILL_ACTUNIT = 1, LYT_FILL_ACTKIND = 2, LYT_FILL_ACTSAVE = 3;
// Set name of the fill values for iniedit.
constexpr char LYT_FILL_INISET[] = "lytcopfillset";
// Degrees per radian and radians per degree of the hatch angle field.
constexpr double LYT_FILL_DEGPERRAD = 57.29577951308232;
constexpr double LYT_FILL_RADPERDEG = 0.017453292519943295;

// Message slots (keys FIL*).
enum LytFillMsgId {
  LYT_FILL_M_TITLE,  // FILTITLE "Flaechenfuellen Parameter"
  LYT_FILL_M_FILL,   // FILFILL "Flaechenfuellen"
  LYT_FILL_M_ISO,    // FILISO "Isolationsabstand :"
  LYT_FILL_M_MIN,    // FILMIN "Min. Strukturgroesse :"
  LYT_FILL_M_CUT,    // FILCUT "Bahnenaussparung :"
  LYT_FILL_M_CUT0,   // FILCUT0..3 the trace cut-out shapes
  LYT_FILL_M_CUT1,
  LYT_FILL_M_CUT2,
  LYT_FILL_M_CUT3,
  LYT_FILL_M_ISL,   // FILISL "Inseln :"
  LYT_FILL_M_ISL0,  // FILISL0..2 "bilden", "loeschen", "selektieren"
  LYT_FILL_M_ISL1,
  LYT_FILL_M_ISL2,
  LYT_FILL_M_INNER0,  // FILINNER0..3 the inner fill area handlings
  LYT_FILL_M_INNER1,
  LYT_FILL_M_INNER2,
  LYT_FILL_M_INNER3,
  LYT_FILL_M_ACUTE,   // FILACUTE "Spitze Winkel :"
  LYT_FILL_M_ACUTE0,  // FILACUTE0..1 "flach", "rund"
  LYT_FILL_M_ACUTE1,
  LYT_FILL_M_HEAT,    // FILHEAT "Waermefallen"
  LYT_FILL_M_AREAS,   // FILAREAS "Flaechen"
  LYT_FILL_M_TRACES,  // FILTRACES "Bahnen"
  LYT_FILL_M_CONN,    // FILCONN "Anschluss :"
  LYT_FILL_M_CONN0,   // FILCONN0..3 the connection kinds
  LYT_FILL_M_CONN1,
  LYT_FILL_M_CONN2,
  LYT_FILL_M_CONN3,
  LYT_FILL_M_NONEIGH,  // FILNONEIGH "kein Anschluss zu Nachbarpins"
  LYT_FILL_M_WIDTH,    // FILWIDTH "Leiterbreite :"
  LYT_FILL_M_DASHES,   // FILDASHES "--------"
  LYT_FILL_M_HATCH,    // FILHATCH "Schraffur"
  LYT_FILL_M_HDIST,    // FILHDIST "Schraffurabstand :"
  LYT_FILL_M_HWIDTH,   // FILHWIDTH "Schraffurbreite :"
  LYT_FILL_M_HMODE,    // FILHMODE "Modus :"
  LYT_FILL_M_HMODE0,   // FILHMODE0..3 the hatch modes
  LYT_FILL_M_HMODE1,
  LYT_FILL_M_HMODE2,
  LYT_FILL_M_HMODE3,
  LYT_FILL_M_HANGLE,  // FILHANGLE "Schraffurwinkel :"
  LYT_FILL_M_COUNT
};
// lyt_fillmsg: the text of a slot ("" outside the slots).
const char *lyt_fillmsg(int id);

// The fill values while a dialog edits them (lengths in internal units, the hatch angle in
// radians) and the indexes of their items in the modal item list (-1 before lyt_fillsetadd).
struct LytFillSet {
  int heatmode = 1, cutout = 1, islands = 1, inner = 0, acute = 0, hatchmode = 0;
  double filliso = 0, minstruct = 0, heatwidth = 0, heatiso = 0;
  double hatchdist = 0, hatchwidth = 0, hatchangle = 0;
  // Items: left block, heat-trap block, hatch block.
  int iiso = -1, imin = -1, icut = -1, iisl = -1, iinner = -1, iacute = -1;
  int iradio = -1, iradio2 = -1, iconn = -1, icheck = -1, iwidth = -1, iheatiso = -1;
  int ihdist = -1, ihwidth = -1, ihmode = -1, ihangle = -1;
};

// Place of one labelled item: its row, the label's column and the control's column.
struct LytFillPos {
  double row, labelx, ctlx;
};
// Where the items go. Left block: the section label "Flaechenfuellen" at row lrow, the six
// rows below it. Heat-trap block: "Waermefallen" at row hrow with the radio buttons at the
// control column and radio2x, the four rows below it. Hatch block: the section label and the
// four items each at its own place. Widths: length fields, drop-downs, the connection kind's
// drop-down. kindaction: the action code of every connection kind entry.
struct LytFillLayout {
  double lrow, lx, lctl;
  double hrow, hx, hctl, radio2x;
  LytFillPos hatch, hdist, hwidth, hmode, hangle;
  double lenw, combow, connw;
  int kindaction;
};
// The layout of the dialog "Flaechenfuellen Parameter".
const LytFillLayout &lyt_filllayout();

// lyt_fillsetopen: the values from the settings.
void lyt_fillsetopen(LytFillSet *f);
// lyt_fillsetadd: appends the items of the three blocks at the layout's places (length fields
// with 5 decimals and minimum 0, the hatch angle in degrees with 2 decimals and minimum 0), in
// the kinds the heat-trap mode's connection kind gives, and notes their indexes. 0, or -1 when
// an item could not be added.
int lyt_fillsetadd(LytFillSet *f, const LytFillLayout &lay);
// lyt_fillsetupdate: the heat-trap items' kinds for the connection kind the drop-down holds
// now (after its action), values kept.
void lyt_fillsetupdate(LytFillSet *f);
// lyt_fillsettake: the values of the items into f: the heat-trap mode from the drop-down, the
// check box (4) and the radio group (8) whether shown or not, the hatch angle back in radians.
void lyt_fillsettake(LytFillSet *f);
// lyt_fillsetstore: writes the settings in this order: heat-trap mode, trace width, heat-trap
// isolation, fill isolation, minimum structure size, cut-out shape, islands, inner fill areas,
// acute angles, hatch distance, hatch width, hatch mode, hatch angle.
void lyt_fillsetstore(const LytFillSet *f);

// led_filldialog: command 5008, the dialog "Flaechenfuellen Parameter" (number 1011), lengths
// in mm or mil (the unit radio; mil first when the coordinate display unit is inch). Cancel
// changes nothing, also after unit or connection kind changes; OK and "Defaults Speichern"
// store the values (lyt_setdone). Results: that of lyt_setdone, the negative dialog result, -1
// when the dialog list cannot be cleared or built ("Zu wenig Speicherplatz!").
int led_filldialog();

// lyt_fillsetwire: wires command 5008 into the dispatcher's table.
void lyt_fillsetwire();
