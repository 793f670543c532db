// The editor host table, the install call and the state shared by the function groups.
#include <cassert>

#include "../common/ul_tables.h"
#include "ule_int.h"

UleHost ule_host;
UleState ule_st;

namespace {

const UliFuncGroup *const kGroups[] = {&ule_grp_par,  &ule_grp_iact, &ule_grp_msg,  &ule_grp_state,
                                       &ule_grp_geom, &ule_grp_menu, &ule_grp_dial, &ule_grp_pop,
                                       &ule_grp_con,  &ule_grp_bind, &ule_grp_call};

// The runtime's message output goes to the editor's text screen.
void textscreenout(const char *text) {
  if (ule_host.textout && text && *text) ule_host.textout(text);
}

}  // namespace

void ule_install() {
  for (const UliFuncGroup *g : kGroups) {
    const int unknown = uli_installfuncs(g->defs, g->count);
    assert(unknown == 0);  // every group names functions of the shared table
    (void)unknown;
  }
  uli_host.binding = ule_bindlookup;
  uli_host.textout = textscreenout;
}

void ule_reset() {
  geo_clearpoly(&ule_st.points);
  geo_freeedgecopy(ule_st.distpoly);
  ule_st = UleState();
  ule_host = UleHost();
  ule_dialreset();
  ule_callreset();
  uli_bindclear();
}

GeoPointList *ule_points() { return &ule_st.points; }
int ule_guardoff() { return ule_st.guardoff; }

int ule_textscreen() { return ule_host.textscreenon ? ule_host.textscreenon() : 0; }

void ule_redrawview() {
  if (!ule_textscreen() && ule_host.redraw) ule_host.redraw();
}

int ule_maychange() {
  if (ule_st.guardoff) return 0;
  return ule_host.ulmaychange ? ule_host.ulmaychange() : -1;
}
