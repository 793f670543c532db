// The program dgr: the schematic editor, with the packager's backannotation behind its base
// hooks (the editor library itself never links the packager).
#include "led_idle.h"
#include "led_state.h"
#include "sed_ask.h"
#include "sed_backanno.h"
#include "sed_basehooks.h"
#include "sed_cmd.h"
#include "sed_draw.h"
#include "sed_edit.h"
#include "sed_junction.h"
#include "sed_plot.h"
#include "sed_route.h"
#include "sed_types.h"
#include "utl_text.h"
#include "vis_entry.h"

namespace {

int backanno(const char *file, int query, char *layout) {
  char name[SED_NAMELEN + 1] = "";
  int rc = sed_backanno(file, name, query);
  if (layout) utl_copyname(layout, name);
  return query ? rc : rc < 0;
}

// The run is one change of the design file: a failed run leaves it as it was.
int backannorun(const char *file, const char *layout) {
  char f[SED_TEXTLEN + 1], l[SED_NAMELEN + 1];
  utl_copypath(f, file);
  utl_copyname(l, layout);
  return sed_backannorun(f, l) == 0 ? 0 : 1;
}

// The commands of the plot menu (909 and 910 stay unwired: "Nicht implementiert!").
struct PlotWire {
  int id;
  int (*fn)();
};
constexpr PlotWire kPlotWires[] = {{900, sed_askplotfile},  {901, sed_askpenwidth},
                                   {902, sed_askplotspeed}, {903, sed_askplotscale},
                                   {904, sed_askhpglfill},  {905, sed_askplotrot},
                                   {906, sed_plothpgl},     {907, sed_plotps},
                                   {908, sed_plotlaser},    {911, sed_askgencolor}};

int plotcmd(int id, int, int) {
  for (const PlotWire &w : kPlotWires)
    if (w.id == id) return w.fn();
  return -1;
}

// The plot outputs' view of the editor.
void plotwire() {
  SedOutHost &h = sed_outhost();
  h.refuse = sed_refuse;
  h.setmodified = [] { led_st().modified = 1; };
  h.redraw = [] { sed_redraw(); };
  h.junctioncheck = sed_junctioncheck;
  h.junctionmacro = sed_junctionmacro;
  h.bustapcheck = sed_bustapcheck;
  sed_edops().plotdefaults = sed_plotdefaults;
  for (const PlotWire &w : kPlotWires) sed_sethandler(w.id, plotcmd);
}

}  // namespace

int main(int argc, char **argv) {
  sed_basehooks().backanno = backanno;
  sed_basehooks().backannorun = backannorun;
  plotwire();
  return vis_winmain(argc, argv, sed_main, led_idle);
}
