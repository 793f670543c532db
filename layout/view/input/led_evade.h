// Evasion ("&Ausweich-DRC"): the trace band end point and the moved segment pushed to the
// nearest place where they fit, and the farthest clean jog of a moved trace corner.
//
// Searches stop at LED_EVADE_RES; the crossing test (drc_checkpoints) screens candidates and the
// full online check (drc_checkelem) runs only where stated. Single thread: the searches run
// inside the band callback on the rule check's process-global state.
#pragma once

struct LedRubberTrace;

// Search resolution: 1 micrometre in internal units.
constexpr double LED_EVADE_RES = 0.03779527559055119;

// LedEvadeStats: calls of the full online check (drc_checkelem, drc_checkpair) and of the
// crossing test (drc_checkpoints) made by the searches here since the last reset; the
// benchmark reads them.
struct LedEvadeStats {
  long checks = 0;
  long crossings = 0;
};
LedEvadeStats &led_evadestats();

// led_evadesetindex: whether the searches of led_pushtracept and led_pushsegment walk the
// candidates of their checks through the rule check's bucket index (1, the start value) or
// plainly (0). The answers are the same; the index only saves time on large layouts.
void led_evadesetindex(int on);

// The searches check the band on the rule check level led_st().tracelevel with mode 1 (pairs of
// the level's own net do not count) and the keepout mask led_st().keepoutmask. The search step
// s is the trace width W when the grid is free (vis_snap) or W exceeds the grid step x, else the
// grid step x. Temporary paths are released before each function returns.

// led_pushtracept: evasion of the trace band from A to the pointer (x, y) on the record's first
// layer (straight, or with octagonal traces A, led_corner45 (A, P, led_st().inputside), P).
// Nothing is searched (0) for a width not above 0, no first layer, or neither band on a layer.
// 1 when the point was moved (led_st().tracemove set), 0 otherwise; a clean band clears
// led_st().tracemove, every other 0 leaves it. A straight band is pulled back towards A to the
// longest clean band found within s of the pointer (less 0.01); an octagonal band's end is
// searched along an axis through a base point near the pointer. A pushed point is always clean.
// Lack of memory or a failing check: 0, point unchanged (vis_errnomem for lack of memory).
int led_pushtracept(LedRubberTrace *rec, double *x, double *y);

// led_pushsegment: evasion of a moved segment (direction (dirx, diry), unit normal (nx, ny))
// together with the parts before and after it (the lists of led_segmovepts: third layer and
// width, first layer and W, second layer and width) and the record's start and end via entries
// placed at the moved ends. Nothing is searched (0) for a first layer -16384 or -8, a third width
// not above 0.01 or a W not above 0. The pointer moves along n only, within s of where it was;
// a free range along n narrower than W leaves it. Results and the flag as led_pushtracept.
int led_pushsegment(LedRubberTrace *rec, double *x, double *y, double dirx, double diry, double nx,
                    double ny);

// led_tracestep: the farthest clean jog of a moved trace corner. The path A, A + O, B + O (width,
// layer, rule check level) is checked with drc_checkelem and drc_checkpair against the bundle
// check list of led_segst(). 0 when clean; else the largest k in 0 .. floor(|B - A| / |S|) whose
// path B - kS, B - kS + O, B + O is clean gives 1 and (*outx, *outy) = B - kS + O; 0 when none.
// Lack of memory: vis_errnomem and 0.
int led_tracestep(double ax, double ay, double bx, double by, double ox, double oy, double sx,
                  double sy, double *outx, double *outy, int layer, double width, int level);
