// The printer and the clipboard outputs of dgr: the print job on the drawing device
// (sed_plotdev.h) through the platform's print layer, the sheets of the design printed one per
// page, and the plot of the loaded element as a bitmap on the desktop clipboard.
//
// Pen tables: each output keeps its own copy (printer: both built-in tables; clipboard: the
// second one), read over by "vuxp.col" at every job.
#pragma once

#include "sed_pencol.h"

// Orders of the pages of a job.
enum { SED_PRINT_PLAIN = 0, SED_PRINT_COLLATE = 1, SED_PRINT_SELECTION = 2 };

// sed_printdoc: opens the job: by device name (empty: the print dialog, pages first..last
// preset to current when current > 0). 0 with from, to, copies and order (by name: the current
// page, one copy, plain), -1 device error, -2 cancelled. The device is the printer afterwards,
// its pens the table by the printer's colour mode read over by "vuxp.col".
int sed_printdoc(const char *device, int first, int last, int current, int *from, int *to,
                 int *copies, int *order);
// sed_printwindow: the plot window and factors of the printer. ask 1: the window from two
// corners (a cancel gives -1; equal x or y "Ungueltiges Fenster!" and -1). Fixed scaling: the
// device's pixels per unit times the plot scale; fit to the sheet: the smaller of page width / w
// and page height / h (w, h the window's extents plus 0.01, exchanged when rotated) on its axis,
// the other axis scaled by the same ratio, which becomes the adjusted scale. 0 or -1.
int sed_printwindow(int ask);
// sed_printpage: a page break; sed_printend: ends the job. 0 or -1. Both leave the device as the
// print layer answered; sed_printend releases the device in every case.
int sed_printpage();
int sed_printend();

// sed_clipdialog: the clipboard settings dialog ("Zwischenablage Einstellungen") and the bitmap
// device for its answer. 0 ready to plot, -1 cancelled or failed (message shown).
int sed_clipdialog();
// sed_clipbitmap: the bitmap device of w x h pixels: pens from the clipboard's table read over
// by "vuxp.col" with its merge flag and background pen (defaults: merge as given, background 15
// without merge, else 0). 0, or -1 (no message).
int sed_clipbitmap(int w, int h, int merge, int mono);
// sed_clipput: puts the bitmap on the desktop clipboard and releases the device. 0 or -1.
int sed_clipput();

// Test hook: called with the sheet name of every page the printer output plots, in order.
typedef void (*SedPrintPageFn)(const char *sheet);
void sed_printsetpagefn(SedPrintPageFn fn);
// sed_printpens: the printer's copy of a built-in table (second 0 or 1), sed_clippens the
// clipboard's (tests).
SedPenColor *sed_printpens(int second);
SedPenColor *sed_clippens();
