// Router control: the pieces of the router start that hand the loaded layout to the engine:
// layer codes, the error object, the fixed parameters, the engine start with the net types and
// supply nets, and the board outline.
#pragma once

#include <vector>

inline constexpr int RTE_MAXNETTYPES = 8;
inline constexpr int RTE_NOTROUTED = -13;  // router layer of a signal layer that is not routed

// rte_routerlayer: the router layer of a layout layer code: signal layers 0..99 through the
// layer table (RTE_NOTROUTED when not routed), -5 the layout's top signal layer through it;
// other negative codes unchanged; codes above 99 RTE_NOTROUTED.
int rte_routerlayer(int code);
// rte_layoutlayer: router layer 0..15 to its layout layer; negative codes unchanged; -1 above 15.
int rte_layoutlayer(int rlayer);

// rte_seterrname: the object the router's error messages name (at most 40 bytes; null: none).
void rte_seterrname(const char *name);

// rte_setfixedpars: r_setpar 21 := 1, 28 := 1, 29 := 0, 56 := the layout's "viapad_trc" (0/1).
// 0, or -2 at the first refused value.
int rte_setfixedpars();

// rte_nettypes: the distinct "net_type" rule values of the placed items holding a documentary
// or fill area (kinds 6, 7) on a signal layer, all layers, the top or the inner layers, in the
// order met; at most 8 kept, a ninth distinct value makes *count 9. Fills names (may be null).
int rte_nettypes(char names[][41], int *count);
// rte_supplynets: the net numbers of the power layers 768..779 that have a net, in layer
// order (at most 12) into list. Their count.
int rte_supplynets(int *list);
// rte_initengine: net types and supply nets collected, r_init with the editor's unit, the
// layout settings' grid code, clearance and width, the router layer count, the supply list,
// write-back mode 0, the net-class grid when net types were found, no design-rule blocks or
// groups; engine started := 1 on success. The net type count in *ntypes (may be null). 0 or -1.
int rte_initengine(int *ntypes);
// rte_passpoly: the points (plan coordinates, arc types) into the engine's polygon buffer. 0
// or -1.
int rte_passpoly(int count, const struct GeoPoint *points);
// rte_passborder: the layout's board outline (the first live item when it is one) as the
// engine's outline. -2 without an outline, -1 when the engine refuses it, else 0.
int rte_passborder();
// rte_nettypename: the index-th net type of the last rte_initengine ("" outside 0..count-1).
const char *rte_nettypename(int index);

// One padstack defined in the engine: its key (the macro-table index the engine knows it by),
// its definition entry and name.
struct RtePstkKey {
  int key;
  int entry;
  char name[41];
};
// rte_pstkkeys: the padstacks of the last transfer (emptied at the start of every transfer).
std::vector<RtePstkKey> &rte_pstkkeys();
// rte_keyfind: the padstack of key, or null.
const RtePstkKey *rte_keyfind(int key);

// rte_passpadstack: one padstack definition into the engine: key table entry, error object :=
// name, r_padstack with its drill hole (diameter -1 without one), the supply planes a drilled
// padstack connects to (the power layers with a net, numbered in order, whose slot bit the drill
// class lacks), every pad shape (kind 1 r_paddef, kind 2 r_padfarea) once per router layer of
// its layer code. drillx, drilly, diameter in RTE_UNIT. 0, or -1 (the engine's error current).
int rte_passpadstack(int key, int entry, const char *name, int mirrored, int drillclass,
                     int hasdrill, double drillx, double drilly, double diameter);
// rte_passpadstacks: every padstack definition of the macro table in index order (a name above
// 39 bytes: -2 with it as the error object), its largest drill hole (the first of equal ones)
// and the drill class of the last hole; then the standard via slots 0, 1, ... while a slot names
// a padstack (r_viastack of its key), and when a net names a via padstack of its own, every
// padstack some net names as a further via stack. 0, -1 (the engine's error current, the
// padstack named as error object) or -2.
int rte_passpadstacks();

// rte_passparts: every placed item into the engine: parts with their pins (r_plcpart, r_plcpin, the
// pins' swap data): part number = netlist index, for a part outside the netlist its entry index
// plus the netlist part count; a pin's key is its net number + 1 (0 unconnected), its number its
// index in the netlist part (-1 without one), its width its own routing width above 1e-20, else
// the standard width; the areas by kind (copper, keep-outs, power areas, rule areas of net
// types, fill areas with a route bit mask, hatch areas, split power areas; areas on power layers
// without a net are counted and shown in a box) and texts on copper layers as keep-outs. 0, -1 (the
// engine's error current) or -2 (a pin whose padstack is not loaded).
int rte_passparts();
// rte_passconns: one connection per net with placed pins, in net table order (r_storecon: net
// type mask from "$nettype", excluded when the net is invisible or has "$routdis"); the net name
// field length of the status line. 0 or -1 (the net named as error object).
int rte_passconns();
// rte_passtraces: the layout's traces and vias into the engine. Everything inside a part counts
// as fixed and is always handed over (vias with r_conpartvia); a free trace or via only when it
// is fixed (or anchored) or in load mode 1. A free item's net is its own, none when its
// connectivity tree is a short; inside a part the net of its tree. Traces on layers the router
// does not route are left out. 0 or -1 (the engine's error current).
int rte_passtraces(int loadmode);
