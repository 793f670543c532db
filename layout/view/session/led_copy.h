// Changes of placed items on copies, shared by every program whose User Language changes the
// loaded layout: the copy of a placed item at the old node's place (so that the running
// command's undo step takes the change back), the copy of a named placement under a name, the
// drawing cover test of the handlers, and the handlers of the airline function and the wide-trace
// display limit that lyt and routix install under their own names.
#pragma once

#include "ldm_table.h"
#include "ldm_types.h"
#include "uli.h"

struct GeoPointList;

// led_ulcovered: true while a popup or the program text output covers the work area (drawing
// after a change is left out).
bool led_ulcovered();
// led_closetextscreen: when the program text output covers the work area, the element is
// redrawn (which closes it).
void led_closetextscreen();

// led_chainto: the entry a placement's REF names: copies of the moved texts from `texts` on
// (order kept, the last leading to the definition) or the definition `macro` itself; the
// definition's count is raised. -1 on lack of memory (copies made so far released).
int led_chainto(int texts, int macro);

// led_copyplacement: a copy of named placement node's entry under name (position, angle, layer,
// mirror; moved texts copied in their order) made a placed node at the current level, its
// definition's count raised. Null on lack of memory (nothing left behind).
LdmNode *led_copyplacement(LdmNode *node, const char *name);

// led_copyelem: replaces placed item `old` by a copy: record rec (a new record of old's type that
// the caller made, taken over also on failure; not for parts) or, when rec is null, a duplicate
// of old's record (a part with its moved texts, a via or polygon keeping its REF with the count
// raised, a "$" text bound to its attribute name). The new node lies at old's place and takes
// old's flags and rule attachment; old is erased (unless covered) and deleted. 0 with *out; -1 an
// unsupported type or empty record; -2 lack of memory (nothing changed).
int led_copyelem(LdmNode *old, void *rec, LdmNode **out);

// led_storeitem: enters record rec (taken over, freed on failure; null counts as lack of memory)
// of item type as a placed item at the current level, drawn in mode 2 unless covered. 0, or -2
// on lack of memory (nothing left behind).
int led_storeitem(void *rec, int type);
// led_storepathpts: the points (internal units, cleaned of collinear and coinciding points) as
// a trace of width on layer, stored with led_storeitem. 0; -3 fewer than two points stay; -2
// lack of memory.
int led_storepathpts(const GeoPointList *points, int layer, double width);
// led_storevia: a via or pad of definition macro (count raised) at (x, y) with angle, layer
// offset and mirror flag, placed with its rule attributes and drawn unless covered. 0, or -2 on
// lack of memory.
int led_storevia(double x, double y, double angle, int layer, int mirror, int macro);
// led_firstunplaced: the first netlist part (table order) that is not placed; -1 none.
int led_firstunplaced();
// led_partrecpending: true when a live netlist change record whose mode bit (1 << MODE,
// LDM_NETCHG_*) is in modes names netlist part `part`.
bool led_partrecpending(int part, unsigned modes);

// User Language handlers (uli.h conventions). led_ulgetmincon: the airline function.
// led_ulsetmincon (mode): 0..8 while changes are allowed, every net's airlines recomputed; -1
// otherwise. led_ulgetwidedraw: the wide-trace display limit in metres. led_ulsetwidedraw
// (metres): a limit above 0, the work area refreshed unless covered; -1 otherwise.
int led_ulgetmincon(UliProgram *p, UliCell *res);
int led_ulsetmincon(UliProgram *p, UliCell *res);
int led_ulgetwidedraw(UliProgram *p, UliCell *res);
int led_ulsetwidedraw(UliProgram *p, UliCell *res);
// led_ulsetnetattrib (net, attribute, value): the value text of an existing attribute of a net
// replaced by a copy: -1 refused or no layout loaded, -2 an empty name, -3 an unknown net, -4
// the net has no such attribute; 0.
int led_ulsetnetattrib(UliProgram *p, UliCell *res);

// ---- Helpers of the change handlers ---------------------------------------------------------

// led_ulsetfigure: the by-reference L_FIGURE argument n names entry v (-1 none).
void led_ulsetfigure(UliProgram *p, int n, int v);
inline int led_ulitemtype(const LdmNode *n) { return ldm_entry(n->POOL)->TYP; }
template <class T>
T *led_ulrec(const LdmNode *n) {
  return static_cast<T *>(ldm_entry(n->POOL)->data);
}
// led_ulchanged: after a copy (rc of led_copyelem): lack of memory stops the program, another
// failure answers -1; else the copy is drawn in mode 2 unless covered and argument 1 names it.
// The handler's return value.
int led_ulchanged(UliProgram *p, UliCell *res, int rc, LdmNode *copy);
// led_ulchange: a change of figure argument 1 on a copy (record rec, or a duplicate when null):
// edit changes the copy before led_ulchanged.
template <class F>
int led_ulchange(UliProgram *p, UliCell *res, LdmNode *old, void *rec, F edit) {
  LdmNode *copy = nullptr;
  const int rc = led_copyelem(old, rec, &copy);
  if (rc == 0) edit(copy);
  return led_ulchanged(p, res, rc, copy);
}
// led_ulmovable: item types whose position a program sets (vias, parts, texts, drill holes,
// polygons, traces). led_ulmoveto: the item of node at (x, y) (internal units; a polygon or trace
// moved whole with its first point there).
bool led_ulmovable(int type);
void led_ulmoveto(LdmNode *node, double x, double y);
// led_ulturnable: item types whose angle a program sets (vias, parts, texts); led_ulsetangle.
bool led_ulturnable(int type);
void led_ulsetangle(LdmNode *node, float angle);
// led_ulsetmirror: the mirror flag m of a via, part or text; of a polygon the mode byte bits
// polybits replaced by m. led_ulsetfixed: node flag LDM_NODE_FIXED set (fixed 1) or cleared.
void led_ulsetmirror(LdmNode *node, int m, int polybits);
void led_ulsetfixed(LdmNode *node, int fixed);
// led_ulsetlayer: the layer of a via (its layer offset), polygon, trace or text, the class of a
// drill hole; a text's mode keeps its style bits (6-11) and takes textside as bits 0-5.
void led_ulsetlayer(LdmNode *node, int layer, int textside);
