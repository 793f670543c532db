// CAM values of the layout editor and the dialog "CAM Einstellungen" (command 5011, dialog
// number 1005): the standard line width of the Gerber output (also the pen width of the line
// plot preview), the drill output of the tools in use only, and the power layer values that
// the power layer display draws with.
//
// The values are one piece that every dialog showing them uses: lyt_camopen takes them from
// the settings, lyt_camadd appends their items to the dialog item list being built at the
// places a layout table gives, lyt_camtake reads them back after the dialog returned,
// lyt_camcheck tests the ranges and lyt_camstore stores all nine. A dialog adds its own frame
// (separators, unit radios, buttons) around them.
//
// Settings (lengths in internal units, 37.795275590551185 per millimetre):
//   length k (LytCamLen)  layout double 27 + k
//     0 standard line width            0.01 mm .. 10 mm
//     1 thermal-to-drill minimum       0 .. 10 mm
//     2 isolation-to-drill minimum     0 .. 10 mm
//     3 thermal tolerance              0 .. 10 mm
//     4 isolation tolerance            0 .. 10 mm
//     5 power layer border             0 .. 20 mm
//     6 power layer isolation          0 .. 10 mm
//   used tools only       layout integer 141, 0/1
//   thermal base angle    layout integer 108, 0 = 0 degrees, 1 = 45 degrees
#pragma once

struct VisDialItem;

enum LytCamLen {
  LYT_CAM_LINEWIDTH,
  LYT_CAM_HEATMIN,
  LYT_CAM_ISOMIN,
  LYT_CAM_HEATTOL,
  LYT_CAM_ISOTOL,
  LYT_CAM_BORDER,
  LYT_CAM_SPLITISO,
  LYT_CAM_NLEN
};

// The values being edited and the indexes of their items in the current item list (-1 before
// lyt_camadd).
struct LytCamSet {
  double len[LYT_CAM_NLEN] = {};
  int usedtools = 0;
  int heat45 = 0;
  int lenitem[LYT_CAM_NLEN] = {-1, -1, -1, -1, -1, -1, -1};
  int toolitem = -1;
  int angleitem = -1;  // the first radio button; its value is the group's choice
};

// Places of the items, in this order: the three section labels "Gerberausgabe",
// "Bohrdatenausgabe", "Versorgungslagen" and the check box with its text (label column only),
// then the seven lengths and the angle radios (label and control column; the angle's second
// radio at ctrl2). Rows and columns in dialog character units.
enum LytCamPlaceId {
  LYT_CAMP_GERBER,
  LYT_CAMP_DRILL,
  LYT_CAMP_POWER,
  LYT_CAMP_TOOLS,
  LYT_CAMP_LEN0,  // LYT_CAMP_LEN0 + k: length k
  LYT_CAMP_ANGLE = LYT_CAMP_LEN0 + LYT_CAM_NLEN,
  LYT_CAMP_COUNT
};
struct LytCamPlace {
  double row, label, ctrl, ctrl2;
};
constexpr double LYT_CAM_FIELDW = 15;  // width of the length fields (columns)

// lyt_camopen: the nine values from the settings.
void lyt_camopen(LytCamSet *c);
// lyt_camadd: appends the labels and controls of the values at the places (LYT_CAMP_COUNT
// entries) to the modal item list and notes the items' indexes. Lengths are length fields with
// 5 decimals and their range checked. 0, or -1 when memory ran out.
int lyt_camadd(LytCamSet *c, const LytCamPlace *places);
// lyt_camtake: the values from the items of the list (count entries) after a dialog returned
// with their values taken over.
void lyt_camtake(LytCamSet *c, const VisDialItem *items, int count);
// lyt_camcheck: the first length outside its range (LytCamLen), -1 when all lie inside.
int lyt_camcheck(const LytCamSet &c);
// lyt_camstore: stores the nine values. 1 when the line plot preview is on and a shown value
// changed (a length by more than 0.01 or the thermal base angle), else 0.
int lyt_camstore(const LytCamSet &c);

// led_camsettings: command 5011, the dialog "CAM Einstellungen" (34.7 x 17, lengths in mm or
// mil: mil when the coordinate display unit is inch). The unit radios show it again in the other
// unit; Cancel changes nothing; OK and "Defaults Speichern" store all nine values, the latter
// then asks to hand "iniedit:'lytplotset'" on; with the line plot preview on the layout is
// redrawn; "Parameter gesetzt.". 0, or -1 when no dialog could be shown ("Zu wenig
// Speicherplatz!" when memory ran out).
int led_camsettings();

// lyt_camwire: wires command 5011 into the dispatcher's table.
void lyt_camwire();
