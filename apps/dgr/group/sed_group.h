// The group of the loaded schematic element: selection by area polygons and by single picks
// and connection runs (commands 700 to 702), the report line, and the drag display and angle
// release popups (709, 710).
//
// Group mark: SED_NODE_GROUP on a node, SED_SEG_GROUP on a connection segment; a connection
// line node carries it exactly when one of its segments does. Group size as reported: marked
// nodes other than connection lines plus marked segments.
//
// Selection modes: 0 remove the mark, 1 set it, 2 toggle it. Change tracking: -1 nothing changed
// yet, 0 every change so far removed the mark, 2 every change set it, -2 both happened.
// Coordinates of connections in connection units (0.1 mm), the rest in internal units.
#pragma once

#include <vector>

#include "geo_point.h"
#include "sed_types.h"

// sed_grpsegmark: the mark of segment seg of the line (node) by mode; the node's mark follows
// its segments and the node is drawn anew when a mark was removed. *track follows the change.
// 1 when the segment's mark changed, else 0.
int sed_grpsegmark(int seg, int mode, SedConLine *line, SedNode *node, int *track);
// sed_grpnodemark: the same for a node other than a connection line.
int sed_grpnodemark(SedNode *node, int mode, int *track);
// sed_grprun: sed_grpsegmark on the segments of the connection run continuing from both ends of
// segment seg of node's line (orient its orientation): a run goes on at a plain corner (one
// segment of each orientation meeting there with ends, the next end not a pin contact) and
// stops at a straight continuation, a crossing, a T, a pin contact, or a segment it already
// walked (a ring is walked once). The number of segments changed.
int sed_grprun(SedNode *node, int seg, int orient, int mode, int *track);
// sed_grpsize: the group size.
int sed_grpsize();
// sed_grpreport: the report line: by the last changed node (seg its segment, -1 for another
// node) when count is 1, else the count line of the mode.
void sed_grpreport(SedNode *last, int seg, int mode, int count);

// The kinds of the selection commands (popups 113 and 114): 0 symbols and labels, 1
// connections, 2 graphic, 3 texts, 4 everything (701) or connection runs (702).
enum SedGrpKind { SED_GK_SYMBOL = 0, SED_GK_CON, SED_GK_GRAPHIC, SED_GK_TEXT, SED_GK_ALL };

// sed_grparea: one selection area (points in internal units, at least 3 for the inside test)
// applied to the figure list by kind, mode and crossing; *last and *lastseg the last change.
// The number of changes, -1 after "Zu wenig Speicherplatz!".
int sed_grparea(const GeoPoint *area, int n, int kind, int mode, int crossing, SedNode **last,
                int *lastseg);

// The input of one selection area of command 701 (a polygon of type 17 entered by the polygon
// input): first marks the command's first area. 0 with the points, *repeat 1 when the area ended
// with "Fertig &+ Neu", *crossing set when "&Kreuzend selektieren" was chosen; -1 no area.
typedef int (*SedGrpAreaInput)(int first, std::vector<GeoPoint> *points, int *repeat,
                               int *crossing);
// sed_grpareainput: the area input of command 701: the polygon input of a selection area (type
// 17; its node deleted once its points are taken); tests install their own (null: 701 ends at its
// first area).
SedGrpAreaInput &sed_grpareainput();

// Commands. sed_grppoly 701, sed_grpsingle 702: 0, or -1 when refused.
int sed_grppoly();
int sed_grpsingle();
// sed_grpwire: wires 700 to 710 and 9042, 9043 into dgr's command table (9044 reaches 706).
void sed_grpwire();

// ---- Interactive group placement ----------------------------------------------------------------

// The placement state: the caller sets the reference point (refx, refy) before sed_placegroup;
// an accepted placement leaves the position, angle (radians), mirror flag and name conflict
// mode (1, or 2 after "%&Neu benennen") there; quarter is the index of the rotate entries.
struct SedGroupPlace {
  double refx = 0, refy = 0;
  double x = 0, y = 0, angle = 0;
  int mirror = 0, namemode = 1, quarter = 0;
  int active = 0;  // 1 while sed_placegroup waits for the position
};
SedGroupPlace &sed_grpplace();

// sed_askquarter: popup 121: entries 1 to 4 give 0, pi/2, pi, 3 pi/2 into *angle (0); "Keine
// &Aenderung" or a cancel -1 with the angle unchanged.
int sed_askquarter(double *angle);
// sed_placegroup: the group (element name of class in file) loaded as a macro hangs at the
// pointer from the reference point under a temporary placement, with popup 116 (turns, angle,
// mirror, jumps, renaming, signal routing of the group: integer parameter 1's low bits). hascon:
// the group has connections; freeangle: the angle entry asks any angle, else a quarter turn. 0
// accepted (sed_grpplace() holds the result), -1 cancelled or not loadable. The temporary
// placement and the macro are freed on every path.
int sed_placegroup(const char *prompt, int hascon, int freeangle, const char *file, int cls,
                   const char *name);

// ---- Group move and copy ------------------------------------------------------------------------

// sed_groupmove: moves (copy 0) or copies (copy 1) the selected group through a temporary design
// file (element "$group$" relative to the reference point): reference point, placement, delete
// of the old group (a move; the switch for editing anchored elements on for that delete only),
// read-back at the new place, new text ids for a copy, the cut connections re-routed (signal
// routing) or marked open. The temporary file is deleted on every path once named. 0, or -1
// after a failure (shown; a failed read-back takes the command back).
int sed_groupmove(int copy);
// sed_grprenamed: the rename report after a group was read in with name conflict mode namemode
// (nothing when integer parameter 7 has bit value 8): symbols renamed by their name pattern, mode
// not 2: "%d Symbol(e) wegen Namenskonflikt entsprechend %s" as an information box for a load
// (load 1) or a move or copy that also named symbols "#", else in the message line; a move or
// copy then warns of the symbols named "#".
void sed_grprenamed(int namemode, int load);
// sed_grpmovecmd 703, sed_grpcopycmd 704, sed_grpdelcmd 705 (variant check first).
int sed_grpmovecmd();
int sed_grpcopycmd();
int sed_grpdelcmd();
// sed_antennaopt: pulls the cut connections of the connection point list (sed_conpts) back by a
// group move of (dx, dy) connection units: diagonal moves (integer parameter 17: 0 off, 1 the
// first segment, 2 on along the run) remove the free stub ending at each point, axis-parallel
// moves shorten or remove a stub along the move's axis; entries record the offset to their old
// attachment point (state 1) or need no route any more (state 2). Anchored segments (unless
// anchored elements may be edited) and locked ends stay. 0, or -1 after "Zu wenig
// Speicherplatz!".
int sed_antennaopt(int dx, int dy);

// ---- Group files, clipboard and macro change
// ------------------------------------------------------

// sed_grpload: source 0 a group element the user chooses in a design file (706), 1 the group
// clipboard (9044): placed with sed_placegroup, read in as the new group (fresh text ids, the
// rename report, the elements it refers to copied into the design file when it came from another
// file), then the event program "_grpl" as command 101. Its result, 0 when refused or cancelled,
// -1 after a failure (a failed read or reference copy takes the command back).
int sed_grpload(int source);
// sed_grpsave: target 0 a design file and element the user chooses, from an origin point (707;
// an existing element only after the replace question, its old version into the ".bak" file); 1
// the group clipboard (9043); 2 the clipboard, then the group delete of 705 (9042). An empty
// group writes nothing. 0, or -1 after a failure (shown).
int sed_grpsave(int target);
// sed_grpmacro: 708: the marked named placements of the chosen macro class (on a plan symbols,
// labels, or labels and the bus taps on marked segments; pins on a symbol or label) get the
// chosen macro as new versions; anchored members are skipped unless anchored elements may be
// edited; a label named like its macro keeps it. 0, or -1 after a failure (shown).
int sed_grpmacro();
