// The plot outputs in dgr's command table.
#include "sed_plotwire.h"

#include "led_state.h"
#include "sed_ask.h"
#include "sed_cmd.h"
#include "sed_draw.h"
#include "sed_edit.h"
#include "sed_elem.h"
#include "sed_filecmd.h"
#include "sed_jump.h"
#include "sed_junction.h"
#include "sed_load.h"
#include "sed_plot.h"
#include "sed_route.h"
#include "sed_rubber.h"
#include "sed_types.h"
#include "uli_host.h"
#include "utl_text.h"
#include "vis_pointer.h"

namespace {

struct PlotWire {
  int id;
  int (*fn)();
};
constexpr PlotWire kPlotWires[] = {
    {900, sed_askplotfile},  {901, sed_askpenwidth}, {902, sed_askplotspeed},
    {903, sed_askplotscale}, {904, sed_askhpglfill}, {905, sed_askplotrot},
    {906, sed_plothpgl},     {907, sed_plotps},      {908, sed_plotlaser},
    {909, sed_plotprinter},  {910, sed_plotclip},    {911, sed_askgencolor}};

// A written HP-GL or PostScript file becomes the programs' file written last (string
// parameter 14), as a file a program opens for writing does.
int plotcmd(int id, int, int) {
  for (const PlotWire &w : kPlotWires) {
    if (w.id != id) continue;
    int rc = w.fn();
    if (rc == 0 && (id == 906 || id == 907)) uli_lastwritten = sed_plotparam().lastfile;
    return rc;
  }
  return -1;
}

// A sheet of the loaded element's class and design file, loaded for printing.
int printload(const char *name) {
  char file[SED_TEXTLEN + 1], n[SED_NAMELEN + 1];
  utl_copypath(file, sed_elem.file);
  utl_copyname(n, name);
  return sed_printload(file, sed_elem.cls, n) < 0 ? -1 : 0;
}

// A window corner from the point input, the second with a rectangle from the first.
int corner(int second, double ax, double ay, double *x, double *y) {
  if (!second) ax = sed_elem.hdr.ox, ay = sed_elem.hdr.oy;
  if (sed_getpoint(second ? SED_RB_ZOOM : SED_RB_NONE9, ax, ay, ax, ay) != 0) return -1;
  *x = vis_pointer.x, *y = vis_pointer.y;
  return 0;
}

}  // namespace

void sed_plotwire() {
  SedOutHost &h = sed_outhost();
  h.refuse = sed_refuse;
  h.setmodified = [] { led_st().modified = 1; };
  h.redraw = [] { sed_redraw(); };
  h.junctioncheck = sed_junctioncheck;
  h.junctionmacro = sed_junctionmacro;
  h.bustapcheck = sed_bustapcheck;
  h.sheetlist = sed_printsheets;
  h.printload = printload;
  h.savequestion = sed_unsavedask;
  h.corner = corner;
  sed_edops().plotdefaults = sed_plotdefaults;
  for (const PlotWire &w : kPlotWires) sed_sethandler(w.id, plotcmd);
}
