// Interactive trace drawing of the layout editor: the engine that collects trace points, arcs,
// layer changes and vias in the work buffer (led_tracework()) while the user clicks, shows the
// trace as it grows and stores it as traces and vias under the calling command's undo step,
// with the conflict handling against other nets and the "_trc" event program.
//
// Units: internal units (1/960 inch); positions compare per axis within 0.01.
#pragma once

// led_drawtrace: draws into the work buffer. startidx -1 starts a new trace (buffer emptied),
// else new points go at that index (clipped to the count). width <= 0 takes the width of the
// record at startidx (or of the last record). net: net number or -1; netref: connection item
// or -16384; via: via definition that stays with the moved point (-1 none); neighbour: angle
// direction choice at the start; fixed: item flags of the first point; replay: non-zero takes
// the points from the offset list (led_traceoffsets) instead of asking. *more (may be null) is
// set to 1 after "Fertig &+ Neu". 0 stored or ended without points, -1 aborted or failed.
int led_drawtrace(int startidx, double width, int net, int netref, int via, int neighbour,
                  int fixed, int replay, int *more);

// led_tracepreview: the preview of the work buffer, drawn as exclusive-or feedback
// (led_drawtracelist) without entering anything. With erase, removes the drawn preview (unless
// keepdraw) and forgets it; with build, takes the buffer (without segment index, -1 none; a and
// b are the split flag and mode of the store and do not change the picture) and draws it unless
// keep. -1 when drawing or copying fails, else 0.
int led_tracepreview(int net, int erase, int build, int index, int a, int b, int keep,
                     int keepdraw);

// LedTraceOffsets: the offset list of the corner move: up to 20 offsets relative to a base
// point; count -1 while not recording.
struct LedTraceOffsets {
  double basex = 0, basey = 0;
  double dx[20] = {}, dy[20] = {};
  int count = -1;
};
LedTraceOffsets &led_traceoffsets();

// led_cmdnewtrace: "Neue &Leiterbahn" (fixed 0) and "Neue fix. Leiterbahn" (1): draws new
// traces, each in an undo step of its own named after the command, again after "Fertig &+ Neu".
// Refused (led_msgbadlevel) outside layouts and part definitions. 0.
int led_cmdnewtrace(int fixed);

// lyt_tracedrawwire: wires the trace drawing commands (400, 419).
void lyt_tracedrawwire();

// The automatic bend of trace drawing follows the octagonal setting (led_st().octagonal bit 0)
// and the angle lock (led_st().anglefree off); it is made for pointer input only (not for a
// queued position that suspends the snapping, vis_snap.suspended).
// led_autoangledir: the angle direction of the bend (integer parameter 5): 1 the axis-parallel
// leg first, 0 the 45-degree leg first.
int led_autoangledir();
