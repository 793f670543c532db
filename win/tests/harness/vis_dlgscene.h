// The reference dialog of the window library's tests: one parameter dialog holding every item
// kind, shown by vis_harness and compared with win/tests/golden/vis_dlg_allkinds.png.
#pragma once

#include <vector>

#include "plq_dialog.h"
#include "vis_dlg.h"

// Size of the reference dialog in columns and rows.
constexpr double VIS_DLGSCENE_W = 62, VIS_DLGSCENE_H = 8.6;

// Item indices of the reference dialog that the tests address.
enum {
  VIS_DLGSCENE_NAME = 1,    // text field (name input)
  VIS_DLGSCENE_CHECK = 2,   // check box
  VIS_DLGSCENE_INT = 4,     // integer field 1..100, checked
  VIS_DLGSCENE_REAL = 6,    // length field in the dialog's unit
  VIS_DLGSCENE_RADIO = 8,   // radio group start (values 1, 2)
  VIS_DLGSCENE_COMBO = 10,  // drop-down list with an omitted entry
  VIS_DLGSCENE_LIST = 15,   // list linked to the name field
  VIS_DLGSCENE_VIEW = 19,   // list view with two columns and two lines
  VIS_DLGSCENE_TAB = 28,    // tab control of two pages
};

// vis_dlgscene: appends the reference dialog's items to the emptied modal item list (the
// caller then runs vis_dialask with VIS_DLGSCENE_W x VIS_DLGSCENE_H).
inline void vis_dlgscene() {
  static char name[41] = "bauteil";
  vis_dialclr();
  auto add = [](unsigned f, int aux, int act, int ival, double rmin, double rmax, double rval,
                const char *text, int cap, double x, double y, double w, double h,
                const char *label) {
    vis_dialadd(f, aux, act, ival, rmin, rmax, rval, text, cap, x, y, w, h, label);
  };
  add(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "&Name :");  // 0
  add(VIS_DK_TEXT | VIS_DF_NAMEINPUT | VIS_DF_FOCUS, 0, 0, 0, 0, 0, 0, name, 40, 9, 0, 11, 0,
      nullptr);                                                             // 1
  add(VIS_DK_CHECK, 0, 0, 1, 0, 0, 0, nullptr, 0, 21, 0, 0, 0, "Gitter");   // 2
  add(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 1, 0, 0, "Anzahl :");  // 3
  add(VIS_DK_INT | VIS_DF_CHECKMIN | VIS_DF_CHECKMAX, 1, 100, 12, 0, 0, 0, nullptr, 0, 9, 1, 5, 0,
      nullptr);                                                              // 4
  add(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 15, 1, 0, 0, "Breite :");  // 5
  add(VIS_DK_REAL | VIS_DF_LENGTH, 0, 2, 0, 0, 0, 960, nullptr, 0, 24, 1, 6, 0,
      nullptr);                                                                    // 6
  add(VIS_DK_HLINE, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 2, 30, 0, nullptr);           // 7
  add(VIS_DK_RADIO, 1, 0, 2, 0, 0, 0, "erste Wahl", 0, 0, 2.3, 0, 0, "&Links");    // 8
  add(VIS_DK_RADIONEXT, 2, 0, 0, 0, 0, 0, nullptr, 0, 8.5, 2.3, 0, 0, "&Rechts");  // 9
  add(VIS_DK_COMBO, 0, 0, 20, 0, 0, 0, nullptr, 0, 18, 2.3, 11.5, 0, nullptr);     // 10
  add(VIS_DK_COMBOENTRY, 0, 0, 10, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "Oben");       // 11
  add(VIS_DK_SKIP, 0, 0, 15, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "Mitte");            // 12
  add(VIS_DK_COMBOENTRY, 0, 0, 20, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "Unten");      // 13
  add(VIS_DK_VLINE, 0, 0, 0, 0, 0, 0, nullptr, 0, 30.5, 0, 0, 6.5, nullptr);       // 14
  add(VIS_DK_LIST, 1, 0, 2, 0, 0, 0, nullptr, 0, 0, 3.2, 14, 2.6, nullptr);        // 15
  add(VIS_DK_ROW, 0, 0, 1, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "abc");                // 16
  add(VIS_DK_ROW, 0, 0, 2, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "bauteil");            // 17
  add(VIS_DK_ROW, 0, 0, 3, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "cde");                // 18
  add(VIS_DK_LISTVIEW, -1, 0, 7, 0, 0, 0, nullptr, 0, 15, 3.2, 15, 2.6, nullptr);  // 19
  add(VIS_DK_ROW, 2, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 6, 0, "Name");               // 20
  add(VIS_DK_ROW, 2, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 8, 0, "Wert");               // 21
  add(VIS_DK_ROW, 1, 0, 7, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "r1");                 // 22
  add(VIS_DK_ROW, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "10k");                // 23
  add(VIS_DK_ROW, 1, 0, 8, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "c1");                 // 24
  add(VIS_DK_ROW, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "100n");               // 25
  add(VIS_DK_MULTILIST, -1, 0, 0, 0, 0, 0, nullptr, 0, 0, 6, 14, 1.5, nullptr);    // 26
  add(VIS_DK_ROW, 1, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "top");                // 27
  add(VIS_DK_TAB, 0, 0, 0, 0, 0, 0, nullptr, 0, 31.5, 0, 30, 6.2, nullptr);        // 28
  add(VIS_DK_ROW, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "Allgemein");          // 29
  add(VIS_DK_ROW, 0, 0, 1, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "Bild");               // 30
  add(VIS_DK_CHECKTEXT, 0, 0, 1, 0, 0, 0, "zeigt Pins", 0, 32.5, 1.2, 0, 0,
      "&Pins");  // 31
  add(VIS_DK_TEXT, 0, 0, 0, 0, 0, 0, "erste Zeile\nzweite Zeile", 100, 32.5, 2.2, 20, 2,
      nullptr);                                                             // 32
  add(VIS_DK_PAGE, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, nullptr);      // 33
  add(VIS_DK_IMAGE, 0, 0, 3, 0, 0, 0, nullptr, 0, 32.5, 1.2, 8, 3, "");     // 34
  add(VIS_DK_IMAGEBUTTON, 0, 5, 3, 0, 0, 0, "Bild", 0, 42, 1.2, 8, 3, "");  // 35
  add(VIS_DK_PAGE, 0, 0, 1, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, nullptr);      // 36
  add(VIS_DK_TEXT | VIS_DF_READONLY, 0, 0, 0, 0, 0, 0, "nur lesen", 20, 32, 6.5, 0, 0,
      nullptr);  // 37
  add(VIS_DK_BUTTON, 0, 4, 0, 0, 0, 0, "Hilfe zum Dialog", 0, 20, 7.5, 0, 0,
      "&Hilfe");  // 38
  add(VIS_DK_BUTTON | VIS_DF_RIGHTREL, 0, 3, 0, 0, 0, 0, nullptr, 0, 10, 7.5, 0, 0,
      "&Extra");                                                            // 39
  add(VIS_DK_OK, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 7.5, 0, 0, nullptr);      // 40
  add(VIS_DK_CANCEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 6, 7.5, 0, 0, nullptr);  // 41
}

// vis_dlgscenepng: opens the reference dialog as a modeless dialog of slot 1 (lengths in inches,
// units of 1/960 inch), writes its client area to the PNG file and closes it. 0, or -1 when the
// dialog cannot be opened or the file not written.
inline int vis_dlgscenepng(const char *png) {
  vis_dlgscene();
  vis_dialslot = 1;
  int rc = vis_dialask("Alle Arten", 1, 37.795275590551185, VIS_DLGSCENE_W, VIS_DLGSCENE_H);
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  if (rc == 0) rc = plq_dlggrab(vis_dialwindow(1), &px, &w, &h);
  if (rc == 0) rc = plq_savepng(png, px.data(), w, h);
  vis_dialclr();
  vis_dialslot = 0;
  return rc;
}
