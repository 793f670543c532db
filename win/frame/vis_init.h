// Start of the window library and its small process-wide settings: the default dialog size,
// the selection settings, the library labels, the program's name buffers, the callback slots
// (dialog action callbacks, element preview) and the library's message set "visifmsg".
#pragma once

#include "vis_dlg.h"

// Element preview: (0, pixmap area, width and height of the preview in characters, the pixel
// sizes vis_dialbmpalloc gave for the area, class, file name, element name, four 61-byte
// out-buffers for info lines). The program draws the element into the area.
typedef void (*VisPreviewCall)(int zero, int area, double width, double height, int pixw, int pixh,
                               int cls, const char *file, const char *name, char *info1,
                               char *info2, char *info3, char *info4);

enum { VIS_LIBLABELLEN = 200, VIS_INFOLEN = 61 };

// Library settings (process-wide; most can be changed through User Language parameters).
struct VisLibSettings {
  double dialwidth, dialheight;  // default dialog size in columns and rows (99.2 x 19.6)
  double previewfactor;          // element selection: list share of the width (0.75)
  int filedlgstyle;              // file dialog style (parameter 6): 6
  int listmode;                  // list display mode (parameter 7): 1 adds the date texts
  int selsetting;                // selection setting (parameter 8): 2
  int selsetting36;              // selection setting (parameter 36): 0
  const char *designfile;        // the program's name buffers given to vis_init (may be null)
  const char *elemname;
  const char *projectfile;
  char labellocal[VIS_LIBLABELLEN + 1];   // label of the project ("lokal") choice
  char labelglobal[VIS_LIBLABELLEN + 1];  // label of the library ("global") choice
  VisPreviewCall preview;                 // element preview callback (null none)
  int previewmode;                        // info lines under the preview, 0..4
  int started;                            // vis_init ran
};
extern VisLibSettings vis_lib;

// vis_init: starts the library: settings to their start values, the modal item list and all
// slots empty, key -1; then loads the message set "visifmsg" (-1 when that fails: the rest is
// not done); records the three name buffers, the labels "lokal" and "global", empties the name
// list and the dialog placement records. 0, or -1.
int vis_init(const char *designfile, const char *elemname, const char *projectfile);

// vis_setpreviewcall: sets the preview callback and mode when mode lies in 0..4.
void vis_setpreviewcall(VisPreviewCall call, int mode);

// vis_capabilities: 47.
int vis_capabilities();

// vis_setdialwidth, vis_setdialheight: the default dialog size, limited to what fits on the
// screen (screen size less the dialog frame, in columns or rows).
void vis_setdialwidth(double width);
void vis_setdialheight(double height);

// vis_libtext: a text of the library's message set by its index (VIS_TXT_*).
enum {
  VIS_TXT_DEFTITLE,  // "Parametereingabe :"
  VIS_TXT_OK,        // " &OK "
  VIS_TXT_CANCEL,    // "&Abbruch"
  VIS_TXT_UNSET,     // "!nicht_gesetzt!"
  VIS_TXT_LOCAL,     // "lokal"
  VIS_TXT_GLOBAL,    // "global"
  VIS_TXT_LIBRARY,   // "Bibliothek '%s' :"
  VIS_TXT_PAGE,      // "Weiter (Seite %d/%d)": the page row of a paged side list menu
  VIS_TXT_COUNT
};
const char *vis_libtext(int index);

// vis_initreset: tests: settings back to the values before vis_init, built-in texts.
void vis_initreset();
