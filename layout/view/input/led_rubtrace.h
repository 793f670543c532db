// Rubber band of trace drawing: the exclusive-or feedback callback of the trace commands' input
// (protocol LED_RUB_* of led_input.h) with trace widths, clearance rims, live rule check,
// evasion ("&Ausweich-DRC"), the length readout along the edited trace, the nearest-connection
// line and the via preview; and the two trace input wrappers that run it.
//
// Settings read: the trace edit display mode ldm_elem.editwide (0 "&Strichanzeige": thin lines
// only, 1 filled, 2 outlines, 3 with clearance, 4 with live check, 5 "&Ausweich-DRC": the point
// pushed clear of obstacles), the via check range ldm_elem.viachkrange (grid steps, 0 none), the
// input settings of the loop, the edited trace point list led_tracework() and the segment move
// state led_segst(). Published by led_inputtracept for one input: LedInputData (its check layer
// is the level of the band's rule checks), led_st().clearance (doubled), parspacing, parside,
// tracenet and tracelevel, led_dc.tracelevel and complevel.
//
// Exclusive-or symmetry: the point drawn at (pushed or not), the clearance-adjusted flag and the
// shift of the segment bands are fixed at LED_RUB_DRAW and reused by LED_RUB_ERASE, which draws
// the identical calls. Temporary entries (vias of the preview and of the input) are released
// before each call returns: the macro table and the live list are as before.
//
// Reals in internal units (1/960 inch).
#pragma once

#include "led_rubber.h"

// LedRubberTrace: the record of led_rubbertrace, built by led_inputtrace (fields in this order).
struct LedRubberTrace {
  double ax = 0, ay = 0;        // start point A
  double aux1x = 0, aux1y = 0;  // preceding segment: its far point
  double aux2x = 0, aux2y = 0;  //   and, for an arc, its centre
  double bx = 0, by = 0;        // B: other end of a moved segment, arc centre
  double aux3x = 0, aux3y = 0;  // following segment: its far point
  double aux4x = 0, aux4y = 0;  //   and, for an arc, its centre
  double width3 = 0;            // third width (point figure; segment move: preceding part)
  double width = 0;             // trace width W of the first band
  double width2 = 0;            // second width (second band; segment move: following part)
  double lensofar = 0;          // length so far, added to the readout
  const char *ptrtext = nullptr;
  int arc1 = 0, arc2 = 0;         // arc sense before A / after B: 1 ccw, 2 cw, else none
  int startentry = -1;            // temporary via entry at the start, -1 none
  int endentry = -1;              // temporary via entry at the end, -1 none
  int layer3 = -16384;            // third layer
  int layer1 = -16384;            // first layer (-8 neutral thin line, -16384 none)
  int layer2 = -16384;            // second layer
  int kindorentry = LED_RK_NONE;  // LED_RK_* or a macro-table entry drawn at the pointer
  int kind = LED_RK_NONE;         // LED_RK_*, -1 when an entry was given
  int swapped = 0;                // the reference points were exchanged
  int viapreview = 0;             // show the via preview (LED_RUB_MARK)
  int pointindex = -1;            // index of A in the edited trace point list, -1 none
  int adjusted = 0;               // clearance-adjusted flag of the last drawing (0 at start)
};

// led_rubbertrace: the trace band callback (codes LED_RUB_*; rec is a LedRubberTrace). 0, or
// -1 when the segment move feedback fails or memory runs out.
int led_rubbertrace(int code, double *x, double *y, void *rec);

// LedTempEntryFn: maker of the temporary via entries of the trace input and the via preview,
// with the contract of ldm_newentry (an entry index owning data, or -1 on lack of memory).
// led_settempentryfn installs one (tests make creation fail); null restores ldm_newentry.
typedef int (*LedTempEntryFn)(void *data, int type);
void led_settempentryfn(LedTempEntryFn fn);

// led_inputtrace: one input with the trace band. startentry and endentry are temporary via
// entries (or -1) that the band carries but does not draw; aux1 and aux2 the points before A
// and after B (x, y each, may be null for none). LED_IN_*.
int led_inputtrace(int kind, double ax, double ay, const double aux1[4], int arc1, int startentry,
                   int layer1, double width, double bx, double by, const double aux2[4], int arc2,
                   int endentry, int layer2, double width2, int layer3, double width3,
                   int viapreview, double lensofar, int pointindex, const char *ptrtext);

// led_inputtracept: the trace input of the trace commands: LedInputData published with the trace
// columns, the clearance (doubled), the pair trace settings and the net published for the
// primitives and the band, one temporary via entry made for each definition entry given
// (startdef, enddef; -1 none; its reference count raised meanwhile), led_inputtrace repeated
// after the view popup and key programs; everything published and every temporary entry undone
// after each repetition. LED_IN_POINT or LED_IN_CANCEL; LED_IN_CANCEL without an input after
// "Zu wenig Speicherplatz!" when a temporary via entry cannot be made.
int led_inputtracept(int kind, double ax, double ay, const double aux1[4], int arc1, int startdef,
                     int layer1, double width, double bx, double by, const double aux2[4], int arc2,
                     int enddef, int layer2, double width2, int layer3, double width3,
                     double clearance, int net, int viapreview, int checklayer, double lensofar,
                     int pointindex, double pairdist, int pairside, int pairlayer,
                     const char *ptrtext);
