// Private declarations shared by the editor function groups: argument access, result cells and
// the process-wide state of the groups.
#pragma once

// Private to vux_uleditor: built only in its folder (VUX_OWN_vux_uleditor, cmake/vux.cmake).
#ifndef VUX_OWN_vux_uleditor
#error "ule_int.h is private to vux_uleditor: include its public header"
#endif
#include <string>
#include <vector>

#include "geo_edge.h"
#include "geo_point.h"
#include "ule.h"
#include "uli_host.h"

// Arguments, results and by-reference cells: the runtime's uli_arg*, uli_a*, uli_res*, uli_ref*.
// A text cut to at most limit bytes.
inline std::string ule_cut(const char *s, size_t limit) {
  std::string t = s ? s : "";
  if (t.size() > limit) t.resize(limit);
  return t;
}
// Redraw after a change unless the text output screen covers the work area.
void ule_redrawview();
// 1 while the text output screen covers the work area.
int ule_textscreen();

// Process-wide state of the groups (ule_reset puts it back).
struct UleState {
  GeoPointList points;             // the internal point list (internal units)
  int guardoff = 0;                // the change guard switched off by point type 101
  GeoEdgeSet *distpoly = nullptr;  // prepared edges of the distance polygon
  int dashing = 0;                 // a dash run is in progress
  UliProgram *dashprog = nullptr;
  int dashline = -1, dasharc = -1;  // bound user functions of the dash run
  // Menus.
  int menusel = -1;          // preselected entry of the next vux_askmenu
  int menuundo = 0;          // the next vux_askmenu names the pending undo step
  std::string undoelem;      // string parameter 8
  std::string lastmenutext;  // string parameter 7 (read)
  // Parameters the runtime keeps.
  std::string nexttip;  // string parameter 16: tooltip of the next tool bar button
  std::string tiptext;  // string parameter 5
  int lastbutton = -1;  // integer parameter 17
  int tbkind = 0;       // tool bar kind of vux_settbsize
  double tbsize = 0;
};
extern UleState ule_st;

// The change guard of the point list: 0 when the program may change the list now.
int ule_maychange();

extern const UliFuncGroup ule_grp_par, ule_grp_iact, ule_grp_msg, ule_grp_state, ule_grp_geom,
    ule_grp_menu, ule_grp_dial, ule_grp_pop, ule_grp_con, ule_grp_bind, ule_grp_call;
void ule_dialreset();
// ule_callreset: clears the callback descriptors of vux_dialaskcall and vux_inpointmenu.
void ule_callreset();
// ule_bindlookup: the binding table as the runtime's binding lookup (uli_host.binding): the text
// of menu binding cmdid (cmdid >= 0) or of key binding key into out (at most limit bytes and the
// terminator). 0, or -1 when there is none.
int ule_bindlookup(int cmdid, int key, char *out, int limit);

// Parameter access of the other groups (the same lookup as vux_getintpar / vux_setintpar).
int ule_getintpar(int number, int *value);
int ule_setintpar(int number, int value);
