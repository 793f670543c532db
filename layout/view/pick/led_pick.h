// Element pick of the layout editor: the core pick led_picknearest, which walks the placed items
// under the pointer through the element scanner and keeps the best candidate (or all of them),
// the candidate list with its chooser, the pick commands that wait for a click and pick one
// element of a wanted kind, the hit tests on point lists and two element tests.
//
// Coordinates are plan coordinates in internal units (1/960 inch); the pick tolerance is the
// pick aperture divided by the zoom factor (led_picktol).
//
// Preference rule of the core pick (pick mode 0 and 2, single candidate): a hit on the preferred
// pick layer beats one that is not, whatever the distance; otherwise the nearer hit wins and on
// equal distance the later one. Drill holes and origins (layer -1) never beat a candidate on the
// preferred layer.
//
// Nesting: the candidate list and the scan state are process-global. While a core pick, a pick
// scan or the chooser runs, led_pickbusy() is nonzero; the pointer-move and hover callbacks ask
// it and show nothing then (starting a pick meanwhile would free the candidate list in use).
#pragma once

#include "geo_point.h"
#include "ldm_types.h"

// Pick kinds (argument kind of led_picknearest).
enum {
  LED_PICK_PART = 0,        // a placed part: its pads, origin, "$" texts, drill holes
  LED_PICK_VIA = 1,         // a via (padstack element: the placed pads)
  LED_PICK_POLY = 2,        // a polygon placed in the element itself
  LED_PICK_TRACE = 3,       // a trace placed in the element itself
  LED_PICK_TEXT = 4,        // a text placed in the element itself
  LED_PICK_CONNECT = 5,     // anything a new trace can start at (with snap position)
  LED_PICK_PIN = 6,         // a pad of a part pin
  LED_PICK_ATTRTEXT = 7,    // an attribute text of a part ("$" texts of mode 1)
  LED_PICK_AREA = 8,        // a copper area or power area of the element itself
  LED_PICK_FILL = 9,        // a fill area of the element itself
  LED_PICK_POWERFILL = 10,  // a power area or fill area of the element itself
  LED_PICK_PARTONLY = 11,   // as LED_PICK_PART, without texts
  LED_PICK_PINPAD = 12,     // a pad of a part pin on a signal layer, visible or not
};

constexpr int LED_PICKTEXTMAX = 200;  // bytes of a candidate's text copy

// LedPickCand: one candidate. The value in brackets is that of a fresh record.
struct LedPickCand {
  LdmNode *node = nullptr;        // the placed item (null)
  double x = 0, y = 0;            // hit position (pointer position)
  double angle = -1.0;            // rotation of a hit text, radians (-1)
  int mirror = -1;                // mirror flag of a hit text (-1)
  double size = -1.0;             // text size, largest drill radius of a pad, drill radius (-1)
  int textmode = 0;               // mode flags of a hit text (0)
  int drillclass = 0;             // drill class (0)
  int layer = -1;                 // layer code of the hit item; -1 origins, drills, "$" texts (-1)
  int net = -1;                   // net number (-1)
  int level = -16384;             // connectivity level of the hit sub-item (-16384)
  int index = -1;                 // point or segment index of polygon and trace picks (-1)
  double pinwidth = -1.0;         // routing width of the hit pin, or the width of a hit trace (-1)
  double dist = 0;                // distance of the hit (ranking)
  const char *pinname = nullptr;  // name of the hit pin (null)
  const char *name = nullptr;     // padstack name of a hit pad / displayed text (null)
  const char *rawtext = nullptr;  // stored text of a hit text (null)
  char textcopy[LED_PICKTEXTMAX + 1] = "";  // displayed string of a hit text, owned
};

// LedPickList: the candidate list. Every slot up to cap owns a record; slots count .. cap - 1
// hold fresh records. Grows by 10 slots. Pointers into candidates stay valid until the list is
// freed at the start of the next pick.
struct LedPickList {
  LedPickCand **cand = nullptr;
  int count = 0;
  int cap = 0;
};
LedPickList &led_picklist();

// led_picktol: the pick tolerance, pick aperture / zoom factor (internal units).
double led_picktol();
// led_pickbusy: nonzero while a core pick, a pick scan or the chooser runs.
int led_pickbusy();

// led_picknearest: core pick at (x, y). layerfilt -1 or a layer code; kind LED_PICK_*; mode 0
// normal (fresh list, with pick mode 1 collect and ask), 1 single best never ask, 2 collect (pick
// mode 1) without asking, 3 as 2 keeping the list, 4 only report whether the list holds a
// candidate; groupfilt -1 all, 1 non-members, 0 group members (node flag bit 1), other values
// nothing; tol the tolerance. Outs (any may be null) from the chosen candidate; the net out of a
// via without net is the net its "viafillnet" rule names. 1 picked, 0 none (also a cancelled
// choice), -1 lack of memory or failed scan. Clears the pick element preset except in mode 4.
int led_picknearest(double x, double y, int layerfilt, int kind, int mode, int groupfilt,
                    double tol, LdmNode **node, double *ox, double *oy, double *angle, int *mirror,
                    double *size, int *textmode, int *drillclass, int *layer, int *net, int *level,
                    double *pinwidth, const char **pinname, const char **name,
                    const char **rawtext);
// led_choosepick: the chooser over the candidate list (kind as passed to the core pick; -1 for
// mixed lists): index of the chosen candidate, or -1 (empty, cancelled, preset refused).
int led_choosepick(int kind);
// led_choosestep: a key of the choice among count picked candidates, *i the one shown: Escape
// (27) cancels (-1), Enter (10 or 13) takes *i (1), "-" or "[" steps *i to the one before and any
// other key to the next, both round the list (0).
int led_choosestep(int key, int *i, int count);
// led_collectpicks: a new candidate slot (count + 1); its index, or -1 on lack of memory.
int led_collectpicks();
// led_freepicklist: frees all records and the array; count 0.
void led_freepicklist();
// led_picklisted: 1 when the list holds a candidate for node and sub-item (layer, name) under
// the rules of the running kind, else 0 (kinds 0 and 1 may move the listed candidate's layer).
int led_picklisted(const LdmNode *node, int layer, const char *name);

// Scan callbacks of the core pick (element scanner signatures); nonzero / -1 aborts.
int led_pickmacrocb(LdmMacro *macro, int index, int marker, const char *refname, void *netrec,
                    int *level);
int led_pickpolycb(LdmPoly *poly, const GeoPoint *points, int layer, int marker, int tree,
                   int *level);
int led_pickpathcb(LdmLine *path, const GeoPoint *points, int layer, int marker, int *level);
int led_picktextcb(LdmText *text, double x, double y, double angle, int mirror, int layer,
                   double size, const char *shown, int marker);
int led_pickdrillcb(LdmDrill *drill, double x, double y, int marker, int tree, int *level);
int led_pickmaxdrillcb(LdmDrill *drill, double x, double y, int marker, int tree, int *level);

// ---- Pick commands --------------------------------------------------------------------------
// Each waits for a point (led_waitpoint of the input loop) unless noted, picks at the pointer
// and reports "Kein Pickelement gefunden!" when nothing is there (silent when the queued
// interaction that answered carries the keep flag). type of the polygon and trace picks: 0 the
// nearest segment (or arc centre), 1 the nearest corner, 2 the segment with the nearest middle,
// 3 the nearest segment answered by its nearer end point.

// led_pickpoly: point or segment index (0 or more) with *node, or -1.
int led_pickpoly(LdmNode **node, int type, int groupfilt);
// led_picktrace: point or segment index, -1 nothing found, -2 wait cancelled.
int led_picktrace(LdmNode **node, int type, int groupfilt);
// led_pickdrill: 0 with *node (the later of stacked drill holes), -1.
int led_pickdrill(LdmNode **node, int groupfilt);
// led_pickfillarea: 0 or -1; with wait 0 picks at the current pointer position.
int led_pickfillarea(LdmNode **node, int wait);
int led_pickarea(LdmNode **node);
// led_pickpart: a part when partflag is set, else a via.
int led_pickpart(LdmNode **node, int partflag, int groupfilt);
int led_pickattrtext(LdmNode **node, double *x, double *y, double *angle, int *mirror, double *size,
                     int *textmode, int *layer, const char **shown, const char **stored);
int led_picktext(LdmNode **node, int groupfilt);
// led_pickpin: 0 with the part name (netlist part record) and the pin name (candidate list).
int led_pickpin(const char **partname, const char **pinname);
// led_picknet: 0 with the net number (negative: a pin or element without net), -1. A queued
// text interaction with the keep flag asks for the net by name instead of waiting.
int led_picknet(int *net);

// ---- Hit tests on point lists ----------------------------------------------------------------
// Effective tolerance t = max(tol, led_picktol()). Index or -1; *dist (when not null) the
// distance of the hit.
// led_nearestseg: segments 0 .. n-1 (closed) or 0 .. n-2; an arc centre starting a segment is
// hit by its box; endpref answers the following corner when the point is strictly nearer to it.
// -1 also after "Zu wenig Speicherplatz!".
int led_nearestseg(const GeoPoint *pts, int n, int closed, double x, double y, double tol,
                   int endpref, double *dist);
// led_nearestmid: the segment whose middle is nearest (box test, |dx| + |dy|); endpref ignored.
int led_nearestmid(const GeoPoint *pts, int n, int closed, double x, double y, double tol,
                   int endpref, double *dist);
// led_nearestcorner: the nearest point within the box tolerance (arc centres + t / 2).
int led_nearestcorner(const GeoPoint *pts, int n, double x, double y, double tol, double *dist);
// The same three with the tolerance t as given (no pick aperture floor); led_nearestsegat
// answers -2 on lack of memory (no message).
int led_nearestsegat(const GeoPoint *pts, int n, int closed, double x, double y, double t,
                     int endpref, double *dist);
int led_nearestmidat(const GeoPoint *pts, int n, int closed, double x, double y, double t,
                     double *dist);
int led_nearestcornerat(const GeoPoint *pts, int n, double x, double y, double t, double *dist);
// led_drillhit: 1 when (x, y) lies strictly closer to the centre than radius + pick tolerance.
int led_drillhit(const LdmDrill *drill, double x, double y);

// ---- Element tests ---------------------------------------------------------------------------
// led_nodevisible: 1 when anything of the element would be drawn, 0 nothing, -1 scan failure.
int led_nodevisible(LdmNode *node);
// led_nodeonnet: 1 when an item of the element lies on net number net, 0 none, -1 failure.
int led_nodeonnet(LdmNode *node, int net);
