// Plot parameters, the host table and the plot commands of dgr's menu 9.

#include <cmath>
#include <cstdio>
#include <cstring>

#include "ddb.h"
#include "led_ask.h"
#include "rtp_plotask.h"
#include "sed_elem.h"
#include "sed_msg.h"
#include "sed_plot.h"
#include "sed_plotbmp.h"
#include "sed_plotwr.h"
#include "sed_state.h"
#include "utl_path.h"
#include "vis_filedlg.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_prompt.h"

namespace {

SedPlotParam g_param{"", sed_disp().penwidth, -1, 1, 1, 0, 0, 0, {0, 0, 0, 0}, {}};
SedOutHost g_host{};

int refuse() { return g_host.refuse ? g_host.refuse() : -1; }

// Reads a text answer with the default; false for an empty or cancelled answer.
bool readanswer(const char *prompt, const char *def, char *out, int max) {
  std::snprintf(out, size_t(max) + 1, "%s", def);
  vis_readedittext(prompt, out, max);
  return out[0] != 0 && out[0] != 3;
}

// Popup choice: the answer within [0, max] is taken, anything else changes nothing.
int askpopup(int menu, int *value, int max) {
  int e = led_askpopup(menu, *value, 1);
  if (e >= 0 && e <= max) *value = e;
  return 0;
}

}  // namespace

SedPlotParam &sed_plotparam() { return g_param; }
SedOutHost &sed_outhost() { return g_host; }

void sed_plotdefaults() {
  SedPlotParam &p = g_param;
  p.channel[0] = 0;
  p.penwidth = SED_PENDEF;
  p.speed = -1;
  p.scale = 1;
  p.hpglfill = 1;
  p.rotation = 0;
  p.gencolor = 0;
  p.genscale = 0;
  for (double &w : p.win) w = 0;
  p.lastfile.clear();
}

int sed_plotrotated() {
  const SedPlotParam &p = g_param;
  return p.rotation == 1 || (p.rotation == 2 && p.win[3] - p.win[1] < p.win[2] - p.win[0]);
}

int sed_plotisddb(const char *name) { return ddb_isddbname(name); }

int sed_plotoutname(char *out) {
  char name[SED_PLOTCHANLEN + 1];
  std::snprintf(name, sizeof name, "%s", g_param.channel);
  if (!name[0]) {
    if (vis_askplotfname(name, nullptr) != 0) return -1;
    if (!name[0]) {
      vis_errname();
      return -1;
    }
  }
  if (sed_plotisddb(name)) {
    vis_errmsg("Ungueltiger Ausgabedateiname!");
    return -1;
  }
  std::snprintf(out, SED_PLOTCHANLEN + 1, "%s", utl_expandpath(name));
  return 0;
}

// ---- Single parameters -------------------------------------------------------------------------

int sed_askplotfile() { return vis_askplotfname(g_param.channel, nullptr) != 0 ? -1 : 0; }

int sed_askpenwidth() {
  double v = g_param.penwidth;
  if (rtp_askpenwidth(&v) != 0) return -1;
  bool changed = std::fabs(v - g_param.penwidth) > 1e-9;
  g_param.penwidth = v;
  if (changed && sed_disp().lineplot && g_host.redraw) g_host.redraw();
  return 0;
}

int sed_askplotspeed() { return rtp_askplotspeed(&g_param.speed); }

int sed_askplotscale() {
  char def[32], prompt[64], answer[32];
  std::snprintf(def, sizeof def, "%g", g_param.scale);
  std::snprintf(prompt, sizeof prompt, "Plot Vergroesserungsfaktor (%s) ? ", def);
  double v;
  if (!readanswer(prompt, "", answer, 20) || !rtp_parsereal(answer, &v) || v < 0.1 || v > 100) {
    vis_errnumval();
    return -1;
  }
  g_param.scale = v;
  return 0;
}

int sed_askhpglfill() { return askpopup(111, &g_param.hpglfill, 2); }
int sed_askplotrot() { return askpopup(112, &g_param.rotation, 2); }
int sed_askgencolor() { return askpopup(137, &g_param.gencolor, 1); }

// ---- File outputs
// --------------------------------------------------------------------------------

namespace {

// Writer settings and the plot window of a run.
void prepare() {
  SedPlotParam &p = g_param;
  const SedHeader &h = sed_elem.hdr;
  p.win[0] = h.x1, p.win[1] = h.y1, p.win[2] = h.x2, p.win[3] = h.y2;
  SedPlotWrState &w = sed_plotwr;
  w = SedPlotWrState{};
  w.scale = p.scale;
  w.rotated = sed_plotrotated();
  w.rotshift = p.win[3] - h.oy;
  w.fill = p.hpglfill;
}

// Asks the pen number; 1..99, or -1 after the message.
int askpen() {
  char answer[32];
  double v;
  if (!readanswer("Plotter Stiftnummer (1..99) ? ", "1", answer, 20) ||
      !rtp_parsereal(answer, &v) || v < 1 || v > 99 || v != std::floor(v)) {
    vis_errnumval();
    return -1;
  }
  return int(v);
}

// A vector output: header, traversal and trailer into the named file; a failing close is a
// write failure.
int vectorrun(int type, int pen) {
  char name[SED_PLOTCHANLEN + 1];
  if (sed_plotoutname(name) != 0) return -1;
  prepare();
  FILE *f = std::fopen(name, "wb");
  if (!f) {
    sed_msgasciifailf(name);
    return -1;
  }
  int rc;
  if (type == SED_OUT_HPGL) {
    rc = sed_hpglheader(f) || sed_hpglspeed(f, g_param.speed) || sed_hpglpen(f, pen) ? -1 : 0;
    if (rc == 0) rc = sed_plotwalk(type, f, g_param.penwidth / g_param.scale) != 0 ? -2 : 0;
    if (rc == 0) rc = sed_hpgltrailer(f);
  } else {
    rc = sed_psheader(f) != 0 ? -1 : 0;
    if (rc == 0) rc = sed_plotwalk(type, f, g_param.penwidth) != 0 ? -2 : 0;
    if (rc == 0) rc = sed_pstrailer(f);
  }
  if (std::fclose(f) != 0 && rc == 0) rc = -1;
  if (rc == -1) sed_msgasciifailf(name);
  if (rc != 0) return -1;
  g_param.lastfile = name;
  if (type == SED_OUT_HPGL)
    vis_statmsgf("HP-GL Plot nach '%s' beendet.", name);
  else
    vis_statmsgf("Postscript Ausgabe auf '%s' beendet.", name);
  return 0;
}

}  // namespace

int sed_plothpgl() {
  if (sed_elem.cls < 0) return refuse();
  int pen = askpen();
  if (pen < 0) return -1;
  return vectorrun(SED_OUT_HPGL, pen);
}

int sed_plotps() {
  if (sed_elem.cls < 0) return refuse();
  return vectorrun(SED_OUT_PS, 0);
}

int sed_plotlaser() {
  if (sed_elem.cls < 0) return refuse();
  char name[SED_PLOTCHANLEN + 1];
  if (sed_plotoutname(name) != 0) return -1;
  prepare();
  if (sed_bmpsetup(name) != 0) return -1;
  // Widths stay in plan units; the pixel mapping scales them with the factor.
  if (sed_plotwalk(SED_OUT_BMP, nullptr, g_param.penwidth) != 0) {
    sed_bmpfree();
    return -1;
  }
  double scale = sed_page.scale;
  if (sed_bmpdone() != 0) return -1;
  vis_statmsgf("HP Laser Ausgabe auf '%s' beendet (Massstab 1:%.5f).", name, scale);
  return 0;
}
