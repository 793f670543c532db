// Interactive polygon input of the layout editor: the one engine through which a new polygon is
// entered or the corners of an existing one are reworked (areas, outlines, documentary lines,
// fill areas, selection areas).
//
// The engine keeps the polygon as a live placed item (an LDM_ITEM_POLY entry) while it grows, so
// the ordinary display draws it; a point of type LED_PT_GAP (16) marks the display gap where the
// rubber band runs and is never stored. Points in internal units (1/960 inch), types GEO_PT_*.
//
// Editor-wide state: LytPolyState below (backward flag, angle direction, crossing-selection
// flag, last used layer); the angle direction is also handed to the point input through
// led_st().inputside while an input runs. The last-point flag is layout integer parameter 109,
// "Doppelselektion -> Fertig" parameter 114, the documentary line closing mode parameter 12
// (0 never, 1 always, 2 ask); all three are read through lyt_intparref.
#pragma once

#include <vector>

#include "geo_point.h"
#include "ldm_types.h"

// Display mark of a polygon point: the segment after it is not drawn.
inline constexpr int LED_PT_GAP = 16;

// LytPolyState: the editor-wide state of the polygon input.
struct LytPolyState {
  int backward = 0;        // 1: new points go before the earlier ones; cleared at every end
  int angledir = 0;        // 0 diagonal first, 1 axis-parallel first; outlives the input
  int crosssel = 0;        // "&Kreuzend selektieren" chosen (read by the group selection)
  int lastlayer = -16384;  // layer of the last finished polygon (not -2, -9); -16384 none
};
LytPolyState &lyt_polyst();
// lyt_polyreset: the start values (tests, program start).
void lyt_polyreset();

// Layer questions of "%La&ge wechseln" (argument layerask of led_drawpoly). A negative value
// offers no layer change; its empty-polygon menu offers polygon selection instead.
enum {
  LED_PLQ_LAYERDOC = 0,  // led_asklayerdoc
  LED_PLQ_SIGLAYER = 1,  // led_asksiglayer
  LED_PLQ_LAYER = 2,     // led_asklayer
  LED_PLQ_DOCLAYER = 3,  // led_askdoclayer
  LED_PLQ_LAYERPOW = 4,  // led_asklayerpow (the kind follows the layer)
  LED_PLQ_NONE = 5,      // nothing is asked
  LED_PLQ_POWLAYER = 6,  // led_askpowlayer
  LED_PLQ_SELECT = -1,   // no layer change; polygon selection offered
};

// lyt_polyclose: the stored form of a finished polygon's points (types GEO_PT_* or LED_PT_GAP,
// read as a corner). Points pass geo_addpoint (coinciding neighbours merge); an open
// documentary line (kind LDM_POLY_DOCLINE, open 1) of a corner and an arc centre becomes the full
// circle start, centre, opposite point, centre, start; a documentary line not open ends with its
// first point again; every other kind is closed and checked by geo_closepoly (counterclockwise).
// 0 with *out, -1 invalid (a documentary line of fewer than two points, a refused point or
// polygon), -2 out of memory; *out is empty unless 0.
int lyt_polyclose(int kind, int open, const GeoPoint *points, int count,
                  std::vector<GeoPoint> *out);

// led_drawpoly: enters a polygon interactively and leaves it as one finished placed item.
//   kind      LDM_POLY_* of the finished polygon (the engine may turn it into a documentary line
//             or, by a layer change, into a split power plane / power / copper area)
//   flags     the flags byte (LdmPoly::MVIS) of the finished record
//   layer     layer code; LDM_LAYER_OUTLINE (-2) the board outline (item put at the head of the
//             placed-item list), LDM_LAYER_ORIGIN (-9) a selection area (drawn exclusive-or)
//   net       net number of the polygon, -1 none
//   hlnet     net number highlighted while the input runs, -1 none
//   points    the points of an existing polygon (copied; not changed), or null
//   count     number of those points, 0 for a new polygon
//   index     corner (move mode 1) or segment (move mode 0) index picked on the existing polygon
//   movemode  1: the picked corner is removed and new points take its place; 0: new points go
//             into the picked segment (after its first point; for the closing segment, the one
//             from the last point to point 0, before point 0)
//   layerask  LED_PLQ_*: the question of "%La&ge wechseln"
//   olditem   the placed item this polygon replaces (its attributes and rules go over to the new
//             item), or null. The caller erases and deletes it before the call.
//   cont      out, may be null: 1 when the user chose "Fertig &+ Neu", else 0
// The caller opens the undo step (led_undocommit) before and runs the post-command update after
// a result. Returns the new placed node (alive at the current undo level), or null when nothing
// was created: aborted (the pending changes of the command undone), fewer than two points,
// "&Zurueck" on an empty polygon, an invalid polygon not rescued, or out of memory ("Zu wenig
// Speicherplatz!" shown).
LdmNode *led_drawpoly(int kind, int flags, int layer, int net, int hlnet, const GeoPoint *points,
                      int count, int index, int movemode, int layerask, LdmNode *olditem,
                      int *cont);
