// The editor host table, the install call and the state shared by the function groups.
#include <cassert>
#include <tuple>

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

// Every member of the host table, in declaration order.
constexpr auto kMembers = std::make_tuple(
    &UleHost::intpars, &UleHost::nintpars, &UleHost::dblpars, &UleHost::ndblpars, &UleHost::strpars,
    &UleHost::nstrpars, &UleHost::textout, &UleHost::opentextscreen, &UleHost::textscreenon,
    &UleHost::refresh, &UleHost::redraw, &UleHost::runevent, &UleHost::metrestounits,
    &UleHost::setcolorpat, &UleHost::getcolor, &UleHost::loadcoltab, &UleHost::invcolor,
    &UleHost::getbackgrid, &UleHost::getinpgrid, &UleHost::setbackgrid, &UleHost::setinpgrid,
    &UleHost::getgridmode, &UleHost::setgridmode, &UleHost::freeinput, &UleHost::anglelock,
    &UleHost::coorddisp, &UleHost::loadfont, &UleHost::fontname, &UleHost::fontcharcnt,
    &UleHost::loadelem, &UleHost::ulsaveelem, &UleHost::postprocess, &UleHost::elemclass,
    &UleHost::elemname, &UleHost::elemfile, &UleHost::savename, &UleHost::savefile,
    &UleHost::modified, &UleHost::setmodified, &UleHost::setplanfname, &UleHost::wslx,
    &UleHost::wsly, &UleHost::wsux, &UleHost::wsuy, &UleHost::wsnx, &UleHost::wsny,
    &UleHost::packtime, &UleHost::casstime, &UleHost::inpoint, &UleHost::ulmaychange,
    &UleHost::dispatch, &UleHost::curcmd, &UleHost::undocommit, &UleHost::setundoname,
    &UleHost::undonamefmt, &UleHost::classslot, &UleHost::drawdefer, &UleHost::askcoord,
    &UleHost::askdistmetres, &UleHost::rebuildmenus, &UleHost::undoname, &UleHost::runulprog,
    &UleHost::inpointmenu);
// Each member takes one pointer's room (a count is followed by a pointer), so a member added to
// the table and not to the list above stops the build here.
static_assert(sizeof(UleHost) == std::tuple_size_v<decltype(kMembers)> * sizeof(void *));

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

void ule_hostadd(const UleHost &add) {
  std::apply([&add](auto... m) { ((add.*m ? void(ule_host.*m = add.*m) : void()), ...); },
             kMembers);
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
