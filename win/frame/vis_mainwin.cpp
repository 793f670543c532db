// Main window creation, start-up resources, screen scale, main placement and repaint.
#include "vis_mainwin.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cfb_setup.h"
#include "plq_window.h"
#include "utl_num.h"
#include "utl_path.h"
#include "utl_start.h"
#include "utl_text.h"
#include "vis_display.h"
#include "vis_entry.h"
#include "vis_input.h"
#include "vis_int.h"
#include "vis_picture.h"
#include "vis_place.h"
#include "vis_svc.h"

VisFrameInfo vis_frame;
VisMainState vis_main;

namespace {

const char kTitle[] = "Wendmar Plenorix";

int envint(const char *name, int dflt) {
  const char *v = std::getenv(name);
  int n = v ? std::atoi(v) : 0;
  return n > 0 ? n : dflt;
}

double envscale(const char *name, double dflt) {
  const char *v = std::getenv(name);
  double d = v ? std::atof(v) : 0;
  return d > 0 ? d : dflt;
}

// Fonts: the winsetup faces at its size, else the system's fixed and proportional fonts.
void makefonts() {
  VisMainState &m = vis_main;
  if (m.fontsize) {
    m.propfont = plq_fontcreate(m.propface, m.fontsize, m.propweight, 0);
    m.fixedfont = plq_fontcreate(m.fixedface, m.fontsize, m.fixedweight, 1);
    m.dlgfixedfont = m.fixedfont;
  } else {
    m.propfont = plq_stockfont(0);
    m.fixedfont = plq_stockfont(1);
    m.dlgfixedfont = m.fixedfont;
  }
  int w1, h1, d1, w2, h2, d2;
  plq_fontmetrics(m.propfont, &w1, &h1, &d1);
  plq_fontmetrics(m.fixedfont, &w2, &h2, &d2);
  m.charw = std::max(w1, w2);
  m.charh = std::max(h1, h2);
  m.descent = std::max(d1, d2);
}

// Dialog units from the font metrics. The dialog base units are the proportional font's average
// width bux and height buy (a dialog unit is bux / 4 by buy / 8 pixels, frames add nothing).
// ux = dialog units per character width, uy = per character row plus one; the character unit
// is the pixel size that the dialog builder multiplies its columns and rows with.
void dialogunits() {
  VisMainState &m = vis_main;
  int bux, buy, d;
  plq_fontmetrics(m.propfont, &bux, &buy, &d);
  if (bux <= 0 || buy <= 0 || m.charw <= 0 || m.charh <= 0) return;
  m.ux = 4.0 * m.charw / bux;
  m.uy = 8.0 * m.charh / buy + 1;
  m.uy2 = (8.0 * m.charh + buy) / 16;
  int cx1 = int(36 * m.ux), cy1 = int(24 * m.uy), cx2 = int(24 * m.ux), cy2 = int(12 * m.uy);
  int w1 = cx1 * bux / 4, h1 = cy1 * buy / 8, w2 = cx2 * bux / 4, h2 = cy2 * buy / 8;
  if (cx1 == cx2 || cy1 == cy2) return;
  m.unitx = (w1 - w2) / ((cx1 - cx2) / m.ux);
  m.unity = (h1 - h2) / ((cy1 - cy2) / (2 * m.uy));
  m.framew = 3 * w2 - 2 * w1;
  m.frameh = 2 * h2 - h1;
}

int sessionquery() { return int(vis_mainwndproc(PLQ_WM_QUERYENDSESSION, 0, 0)); }

void failwindow() {
  std::printf("GRAPHIK FEHLER: %s!\n", "Fenster konnte nicht geoeffnet werden");
  std::fflush(stdout);
  utl_exit(-1);
}

// The module start's one-shot timer (window timer 4): its first tick runs the pending routine.
void (*g_starttick)() = nullptr;

int starttimer(int ms, void (*tick)()) {
  g_starttick = tick;
  return plq_settimer(4, ms, 0);
}

}  // namespace

void vis_winsetupdefaults() {
  vis_main.fontsize = 0;
  vis_main.fixedface[0] = vis_main.propface[0] = 0;
  vis_main.fixedweight = vis_main.propweight = 400;
}

// Reads the "winsetup" element through the suite's one setup element reader (values clamped
// there); anything but a complete read leaves the caller to fall back to the defaults.
int vis_loadwinsetup(const char *file) {
  CfbWinSetup w;
  cfb_windefaults(&w);
  if (cfb_loadwin(file, &w) != 0) return -1;
  static_assert(sizeof w.fixedface <= sizeof vis_main.fixedface, "face name buffers");
  vis_main.fontsize = w.fontsize;
  utl_strncpy(vis_main.fixedface, w.fixedface, sizeof vis_main.fixedface - 1);
  utl_strncpy(vis_main.propface, w.propface, sizeof vis_main.propface - 1);
  vis_main.fixedweight = w.fixedweight;
  vis_main.propweight = w.propweight;
  return 0;
}

void vis_loadwinsetupfile() {
  vis_winsetupdefaults();
  char path[201];
  utl_findconfig(path, utl_progdir(), UTL_DATA_CFGBAKE.file, UTL_DATA_CFGBAKE.env, 200,
                 UTL_DATA_CFGBAKE.kind);
  if (vis_loadwinsetup(path) < 0) vis_winsetupdefaults();
}

void vis_getdialunits(double *x, double *y) {
  *x = vis_main.unitx;
  *y = vis_main.unity;
}

void vis_createmainwin() {
  VisMainState &m = vis_main;
  m.pathdraw = 0;
  vis_loadwinsetupfile();
  vis_resetdisplay();
  for (VisDialogPlace &d : vis_dialogplace) d = VisDialogPlace{nullptr, 4};
  vis_input.histbrowse = nullptr;
  vis_inputreset();
  // Three quarters of the screen's available area (without panels and docks), centred in it.
  int sw, sh, smw, smh;
  plq_screensize(&sw, &sh, &smw, &smh);
  PlqRect a = plq_workarea(PlqRect{0, 0, sw, sh});
  int aw = a.right - a.left, ah = a.bottom - a.top;
  int w = aw * 3 / 4, h = ah * 3 / 4, x = a.left + (aw - w) / 2, y = a.top + (ah - h) / 2;
  m.clientw = m.draww = w;
  m.clienth = m.drawh = h;
  vis_loadmainplace();
  if (m.showcmd == 0) m.showcmd = PLQ_SW_NORMAL;
  int show = m.mainplaceok ? m.mainplace.showcmd : m.showcmd;
  if (m.mainplaceok) {
    x = m.mainplace.left, y = m.mainplace.top;
    w = m.mainplace.right - m.mainplace.left, h = m.mainplace.bottom - m.mainplace.top;
    m.clientw = m.draww = w;
    m.clienth = m.drawh = h;
  }
  if (plq_createwindow(kTitle, x, y, w, h, show) < 0) failwindow();
  m.created = 1;
  plq_setsessionquery(sessionquery);
  vis_resizeframe(w, h);
  plq_settimer(1, 50, 1);
  utl_settimerstart(starttimer);
  vis_displaysetup();
  makefonts();
  dialogunits();
  vis_inputenv();
  vis_setcursor(m.cursor);
  vis_pumpmessages();
  vis_input.key = 0;
  vis_screenscale();
  m.draww = m.clientw;
  m.drawh = m.clienth;
  vis_clearframe();
  // The redraw request dropped as the start's own (vis_takeredraw) is one that the opening of
  // the window made; when it made none, the first later request (a resize by the user) is
  // carried out like every other.
  if (!m.redraw) m.firstdone = 1;
  int px, py;
  plq_cursorpos(&px, &py);
  vis_input.ptrx = px - m.originx;
  vis_input.ptry = py - m.originy;
}

void vis_inputenv() {
  vis_main.wheelstep = envint("VUX_WHEELSTEP", 5);
  vis_main.polyflush = envint("VUX_POLYFLUSH", 100);
  const char *dmb = std::getenv("VUX_DMB");
  vis_main.pressevent = dmb && std::strcmp(dmb, "TRUE") == 0;
}

void vis_screenscale() {
  VisMainState &m = vis_main;
  double xs = vis_frame.xscale, ys = vis_frame.yscale;
  if (vis_frame.setupfound) {
    xs = envscale("VUX_SCRXSCALE", xs);
    ys = envscale("VUX_SCRYSCALE", ys);
  }
  int sw, sh, smw, smh;
  plq_screensize(&sw, &sh, &smw, &smh);
  // The scales come from the setup file or the environment: any size they give stays an int.
  m.mmw = sw > 0 ? utl_toint(smw * m.draww * xs / sw) : 0;
  m.mmh = sh > 0 ? utl_toint(smh * m.drawh * ys / sh) : 0;
  plq_clientorigin(&m.originx, &m.originy);
  m.scrorgx = m.originx;
  m.scrorgy = m.originy;
  vis_getmainplacement(&m.mainplace);
  vis_savemainplace();
}

void vis_rescale() { vis_screenscale(); }

void vis_getscreenmm(int *w, int *h) {
  *w = vis_main.mmw;
  *h = vis_main.mmh;
}

void vis_mainplacename(char *buf) {
  const char *mod = vis_frame.modulename;
  size_t n = std::strlen(mod);
  int inst = utl_sessionno();
  std::string name = "$";
  if (n > 4 && n <= 35) name += mod + 4;
  if (inst > 0) name += std::to_string(inst);
  name.resize(std::min<size_t>(name.size(), VIS_PLACENAMELEN));
  std::memcpy(buf, name.c_str(), name.size() + 1);
  utl_strlower(buf);
  if (char *b = std::strchr(buf, ' ')) *b = 0;
}

void vis_loadmainplace() {
  char name[VIS_PLACENAMELEN + 1];
  vis_mainplacename(name);
  int flags;
  VisPlacement &p = vis_main.mainplace;
  vis_main.mainplaceok = vis_loadplacement(name, &p, &flags, 1) == 0;
  if (!vis_main.mainplaceok) return;
  // A stored window larger than the available area of its screen (a placement made on a larger
  // screen) opens maximized, over that whole area; its normal size is cut to the area's.
  int L, T, R, B;
  vis_workarea(p, &L, &T, &R, &B);
  if (p.right - p.left > R - L || p.bottom - p.top > B - T) {
    p.right = p.left + std::min(p.right - p.left, R - L);
    p.bottom = p.top + std::min(p.bottom - p.top, B - T);
    p.showcmd = PLQ_SW_MAXIMIZED;
  }
  vis_main.mainplaceok = vis_fitplacement(&p, 0) == 0;
}

void vis_savemainplace() {
  char name[VIS_PLACENAMELEN + 1];
  vis_mainplacename(name);
  int flags;
  vis_saveplacement(name, &vis_main.mainplace, &flags, 0, -1);
}

namespace {

// Whether the dirty rectangle lies inside the tool bar's band.
bool intoolband(const int *d, int ch) {
  if (vis_frame.tooltop == 0 && vis_frame.toolbottom == 0) return false;
  return d[0] >= vis_frame.toolleft - 4 && d[2] <= vis_frame.toolright + 5 &&
         d[1] >= ch - (vis_frame.tooltop + 4) - 1 && d[3] <= ch - (vis_frame.toolbottom - 4);
}

void repaintfromback() {
  VisMainState &m = vis_main;
  vis_clearframe();
  if (m.clientw != m.draww || m.clienth != m.drawh) vis_disp.bbresize = 1;
  VisImage &f = vis_disp.frame;
  vis_blit(f, 0, 0, vis_disp.back, 0, 0, m.draww, m.drawh);
  uint32_t black = 0xFF000000u | vis_disp.slot[0];
  for (int y = 0; y < f.h; ++y)
    for (int x = 0; x < f.w; ++x)
      if (x >= m.draww || y >= m.drawh) f.px[size_t(y) * size_t(f.w) + size_t(x)] = black;
  vis_markframe();
  vis_markcolorunknown();
  vis_showframe();
}

}  // namespace

void vis_repaint() {
  VisMainState &m = vis_main;
  if (vis_backbuflevel() > 0 && (m.clientw != m.draww || m.clienth != m.drawh)) {
    // The back buffer holds a picture of the old size: its drawing ends, which asks for the
    // whole frame to be drawn anew at the new size, as a repaint without back buffer does.
    vis_disp.bbresize = 1;
    while (vis_backbuflevel() > 0) vis_backbuffer(0);
  }
  if (vis_backbuflevel() > 0) {
    if (m.inrepaint) return;
    m.inrepaint = 1;
    repaintfromback();
    m.inrepaint = 0;
    return;
  }
  m.draww = m.clientw;
  m.drawh = m.clienth;
  int cw = m.clientw, ch = m.clienth;
  const int *d = m.dirty;
  if ((m.redraw == 0 || m.redraw == 3) && intoolband(d, ch)) {
    m.redraw = 3;
    return;
  }
  if (m.redraw == 3) m.redraw = 1;
  if (m.redraw == 0 || m.redraw == 2) {
    int strip = ch - m.charh - 4 - (vis_frame.style ? m.charh : 0);
    m.redraw = d[1] >= strip ? 2 : 1;
    if (vis_frame.treewidth > 0) {
      if (!vis_frame.treeright && d[2] <= vis_frame.treewidth) m.redraw = 2;
      if (vis_frame.treeright && d[0] >= cw - vis_frame.treewidth - 1) m.redraw = 2;
      return;
    }
  }
  if (m.redraw == 2) return;
  if (m.inrepaint) return;
  m.inrepaint = 1;
  vis_clearframe();
  m.inrepaint = 0;
}

int vis_clearframe() {
  VisMainState &m = vis_main;
  if (m.inclear) return 0;
  m.inclear = 1;
  int l, b, r, t, had = vis_disp.hasviewport;
  vis_getviewport(&l, &b, &r, &t);
  vis_setviewport(0, 0, m.clientw - 1, m.clienth - 1);
  if (vis_backbuflevel() == 0) {
    int x0 = 0, x1 = m.clientw - 1;
    if (vis_frame.treewidth > 0) {
      if (vis_frame.treeright)
        x1 = m.clientw - vis_frame.treewidth - 2;
      else
        x0 = vis_frame.treewidth;
    }
    if (x1 >= x0 && m.clienth > 0) vis_fillpixrect(x0, 0, x1, m.clienth - 1, 0, 0);
  }
  vis_setviewport(l, b, r, t);
  vis_disp.hasviewport = had;
  if (vis_backbuflevel() == 0) vis_redrawctrls();
  vis_input.dragshown = vis_input.dirshown = 0;
  m.inclear = 0;
  return 0;
}

int vis_takeredraw(int *request) {
  VisMainState &m = vis_main;
  vis_pumpmessages();
  int r = m.redraw;
  if (r && !m.firstdone) {
    m.firstdone = 1;
    r = 0;
  }
  if (vis_slotsinuse() > 0) {
    if (r) m.postponed = 1, r = 0;
  } else if (m.postponed) {
    m.postponed = 0;
    r = 1;
  }
  *request = m.minimized == 1 ? 0 : r;
  if (*request == 1) vis_clearframe();
  m.redraw = 0;
  return *request;
}

void vis_timertick(int id) {
  if (id == 3) vis_popplacetimer();
  if (id != 4 || !g_starttick) return;
  void (*tick)() = g_starttick;
  g_starttick = nullptr;
  tick();
}

void vis_mainreset() {
  vis_main = VisMainState();
  vis_frame = VisFrameInfo();
}
