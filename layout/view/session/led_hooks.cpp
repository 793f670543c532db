// User Language host hooks of the layout editor.
#include "led_hooks.h"

#include <cstdio>
#include <cstring>

#include "ddb.h"
#include "ddb_copy.h"
#include "ldm_elem.h"
#include "ldm_layer.h"
#include "ldm_scan.h"
#include "ldm_table.h"
#include "ldm_text.h"
#include "led_color.h"
#include "led_msg.h"
#include "led_state.h"
#include "vis_dberr.h"
#include "vis_mbox.h"
#include "vis_names.h"
#include "vis_textwin.h"
#include "vis_view.h"

namespace {

// Event codes of the User Language programs run around a save.
constexpr int kEventSave = 16387;   // "_save"
constexpr int kEventSaved = 16396;  // "_savd"

// Grid factors of the coupling codes 1..4.
constexpr double kGridFactor[4] = {0.25, 0.5, 1, 2};

// The coupling code's factor, 0 when the code couples nothing.
double gridfactor(int code) { return code >= 1 && code <= 4 ? kGridFactor[code - 1] : 0; }

}  // namespace

int led_storeddiffers(const char *file, int cls, const char *name) {
  const LdmElem &e = ldm_elem;
  // The order, second first and year last, must match the output order of ddb_elemdate in
  // led_storeddate, because the two arrays are compared position by position.
  const int own[6] = {e.second, e.minute, e.hour, e.day, e.month, e.year};
  return led_storeddate(file, cls, name, own);
}

int led_storeddate(const char *file, int cls, const char *name, const int own[6]) {
  DdbHandle h = ddb_open(file, 0);
  if (h < 0) return -1;
  if (ddb_elemopen(h, cls, name) != 0) {
    ddb_close(h);
    return -1;
  }
  int d[6] = {0, 0, 0, 0, 0, 0};
  int differs = 0;
  // An element without a date, or one whose date cannot be read, leaves differs at 0, so the
  // caller saves without asking.
  if (ddb_elemhasdate(h) == 1 && ddb_elemdate(h, &d[0], &d[1], &d[2], &d[3], &d[4], &d[5]) == 0)
    differs = std::memcmp(d, own, sizeof d) != 0;
  ddb_elemclose(h);
  ddb_close(h);
  return differs;
}

namespace {

// Asks whether the changed element may be overwritten; 1 for J.
int askoverwrite(const char *file, int cls, const char *name) {
  char text[LED_MSGMAX];
  // The message text is itself the format and takes four strings in this order: class name,
  // element name, file, closing question. Text longer than the buffer is cut off.
  std::snprintf(text, sizeof text, led_msg(LED_M_ULSAVEWARN), vis_classname(cls), name, file,
                led_msg(LED_M_ULSAVECHG));
  return vis_msgboxverify(text, nullptr);
}

// Copies the assignment list (class 201) of srcname to newname in the same file; nothing when
// the layout has none. 0, or -1 with ddb_error.
int copyassign(const char *file, const char *srcname, const char *newname) {
  int there = ldm_elemexists(file, DDB_CLASS_PHYSASSIGN, srcname);
  // Zero (no list to copy) and a negative error both go straight back to the caller, before any
  // handle is opened.
  if (there <= 0) return there;
  DdbHandle dst = ddb_open(file, 1);
  if (dst < 0) return -1;
  DdbHandle src = ddb_open(file, 0);
  if (src < 0) {
    ddb_close(dst);
    return -1;
  }
  int rc = ddb_elemcopyas(dst, src, DDB_CLASS_PHYSASSIGN, newname, srcname, 1);
  ddb_close(src);
  // A failure while closing the written handle also counts as a failed copy; the result of closing
  // the read handle is ignored.
  if (ddb_close(dst) != 0) rc = -1;
  return rc < 0 ? -1 : 0;
}

}  // namespace

// The steps stop at the first failure, leaving later companions unwritten. Run through
// led_savechange, the -1 also makes the element's own save be given up.
int led_savecompanions(const char *file, const char *name) {
  const LedState &s = led_st();
  const int cls = ldm_elem.cls;
  if (s.paramtable) led_shellops().paramstrings(1);
  if (s.paramtable && ldm_storeparams(file, ldm_classword(cls, name), s.paramtable) != 0) return -1;
  if (s.colortablemode == 1 && led_savecoltab("", file, name, 1) != 0) return -1;
  if (std::strcmp(file, ldm_elem.file) == 0 && std::strcmp(name, ldm_elem.name) != 0 &&
      copyassign(file, ldm_elem.name, name) != 0)
    return -1;
  if (led_shellops().saverouterparams(file, name) != 0) return -1;
  return 0;
}

void led_rebuildmenus() { led_shellops().menubar(); }

void led_metrestounits(double x, double y, double *ux, double *uy) {
  *ux = x * LED_UNITS_PER_METRE;
  *uy = y * LED_UNITS_PER_METRE;
}

void led_opentextscreen() {
  // With the flag set, further led_textout calls append instead of coming back here and clearing
  // the window again.
  led_st().textscreen = 1;
  vis_setviewstate(2);
  vis_textwinend();
}

void led_textout(const char *text) {
  if (!led_st().textscreen) led_opentextscreen();
  vis_textout(text ? text : "");
}

int led_setcolorpat(int layer, int value) {
  // Complementing a negative value recovers the same bit fields as a visible layer has: -6 gives c
  // = 5, so colour 5, which is handed on as ~5 = -6.
  const int c = value >= 0 ? value : ~value;
  const int colour = c & 0xFFFFF;
  const int m = (c >> 20) & 3;
  // Worked example: c = 0x2300007 has colour 7, m = 3 and n = 2, so the style is 3 + 16 * 2 = 35.
  const int style = m == 0 ? 1 : m == 1 ? 0 : m == 2 ? 2 : 3 + 16 * ((c >> 24) & 0x1F);
  int rc = led_setlaycolor(layer, value < 0 ? ~colour : colour);
  // The pattern is set even when the colour setter failed, so a result of -1 can leave one of the
  // two changed.
  if (led_setlaypattern(layer, style) != 0) rc = -1;
  return rc != 0 ? -1 : 0;
}

int led_intpar9get() { return ldm_getscanfilter(); }
void led_intpar9set(int flag) { ldm_setscanfilter(flag); }

void led_getbackgrid(double *x, double *y) {
  *x = led_st().bgridx * LED_METRES_PER_UNIT;
  *y = led_st().bgridy * LED_METRES_PER_UNIT;
}

void led_getinpgrid(double *x, double *y) {
  *x = led_st().gridx * LED_METRES_PER_UNIT;
  *y = led_st().gridy * LED_METRES_PER_UNIT;
}

int led_getgridmode() { return led_st().gridmode; }

int led_setbackgrid(double x, double y) {
  LedState &s = led_st();
  s.bgridx = x * LED_UNITS_PER_METRE;
  s.bgridy = y * LED_UNITS_PER_METRE;
  const int code = s.gridmode & 0xF;
  // With gridmode 0x31 the code is 1, so a background grid of 40 units gives an input grid of 10,
  // and the result is 0. Bits 4-7 stay, as the input grid was derived here.
  if (double f = gridfactor(code)) {
    s.gridx = s.bgridx * f;
    s.gridy = s.bgridy * f;
  } else {
    // The background grid was set on its own, so a coupling that derives it from the input grid no
    // longer describes the two values and is dropped. The result is then code - 1, which is -1 for
    // code 0.
    s.gridmode &= ~0xF0;
  }
  s.viewredraw = 1;
  return code - 1;
}

void led_setinpgrid(double x, double y) {
  LedState &s = led_st();
  s.gridx = x * LED_UNITS_PER_METRE;
  s.gridy = y * LED_UNITS_PER_METRE;
  // Only the upper code is applied, so the two couplings never feed back into each other: gridmode
  // 0x41 and an input grid of 10 units give a background grid of 20, and the 0.25 of the lower
  // code is not used.
  if (double f = gridfactor((s.gridmode >> 4) & 0xF)) {
    s.bgridx = s.gridx * f;
    s.bgridy = s.gridy * f;
  } else {
    s.gridmode &= ~0xF;
  }
  s.viewredraw = 1;
}

double led_dblpar3get() { return led_st().rubberwidth * LED_METRES_PER_UNIT; }
int led_dblpar3set(double value) {
  led_st().rubberwidth = value * LED_UNITS_PER_METRE;
  return 0;
}
double led_dblpar4get() { return led_st().rubberdx * LED_METRES_PER_UNIT; }
int led_dblpar4set(double value) {
  led_st().rubberdx = value * LED_UNITS_PER_METRE;
  return 0;
}
double led_dblpar5get() { return led_st().rubberdy * LED_METRES_PER_UNIT; }
int led_dblpar5set(double value) {
  led_st().rubberdy = value * LED_UNITS_PER_METRE;
  return 0;
}

int led_loadfont(const char *name) { return ldm_loadfont(name); }

int led_savechange(const char *file, const char *name,
                   int (*companions)(const char *file, const char *name)) {
  // Taken before the save so that both fields can be put back if the change is not committed.
  const int modified = ldm_elem.modified, bapending = ldm_elem.bapending;
  DdbHandle tx = ddb_txbegin(file);
  if (tx < 0) return -1;
  int rc = ldm_saveelem(file, name, 0, 0, 0);
  if (rc == 0 && companions) rc = companions(file, name);
  // The second argument says whether to commit. The result of ddb_txend decides the outcome, so a
  // commit that fails after a good save also restores the fields and returns -1.
  if (ddb_txend(tx, rc == 0) == 0) return 0;
  ldm_elem.modified = modified;
  ldm_elem.bapending = bapending;
  return -1;
}

int led_ulsaveelem(const char *file, const char *name) {
  LedState &s = led_st();
  if (s.cmdlevel > 0) return ddb_seterror(DDB_ERR_ARG);
  if (vis_outofmem) return ddb_seterror(DDB_ERR_NOMEM);
  // Runs before the class and name are read and before the date check, so these see the element as
  // the update left it.
  led_shellops().aftercmd();
  const int cls = ldm_elem.cls;
  if (std::strcmp(file, ldm_elem.file) == 0 && std::strcmp(name, ldm_elem.name) == 0) {
    if (s.readonly) {
      led_msgshow(LED_M_ULSAVERO, vis_classname(cls), name);
      return 0;
    }
    int differs = led_storeddiffers(file, cls, name);
    if (differs < 0) {
      vis_ddberrmsg();
      return -1;
    }
    if (differs && !askoverwrite(file, cls, name)) return 0;
  }
  // Set before the event program starts and left set after the save, whatever its outcome.
  s.savefile = file;
  s.savename = name;
  // The level is 0 or less at this point, so the program runs at a negative level, where
  // led_ulmaychange still permits changes. What it changes is part of the save below; its result
  // is not looked at, so it cannot stop the save.
  s.cmdlevel--;
  led_shellops().runulprog(1, kEventSave, nullptr);
  s.cmdlevel++;
  // Only layouts have companions; other classes pass null and store the element alone.
  int rc = led_savechange(file, name, cls == DDB_CLASS_LAYOUTPLAN ? led_savecompanions : nullptr);
  if (rc != 0) {
    vis_ddberrmsg();
    return -1;
  }
  led_shellops().runulprog(1, kEventSaved, nullptr);
  return 0;
}

int led_postprocess() {
  if (led_st().cmdlevel > 0) return -1;
  return led_shellops().aftercmd() != 0 ? -1 : 0;
}

double led_wslx() { return ldm_elem.state.MLX * LED_METRES_PER_UNIT; }
double led_wsly() { return ldm_elem.state.MLY * LED_METRES_PER_UNIT; }
double led_wsux() { return ldm_elem.state.MUX * LED_METRES_PER_UNIT; }
double led_wsuy() { return ldm_elem.state.MUY * LED_METRES_PER_UNIT; }
double led_wsnx() { return ldm_elem.state.MNX * LED_METRES_PER_UNIT; }
double led_wsny() { return ldm_elem.state.MNY * LED_METRES_PER_UNIT; }

double led_unitspermetre() { return LED_UNITS_PER_METRE; }
double led_metreperunit() { return LED_METRES_PER_UNIT; }

int led_ulmaychange() {
  const LedState &s = led_st();
  if (s.cmdlevel < 1) return 0;
  // At level 1, command id 150 permits changes and id 200 does not; at level 2 the id no longer
  // matters and the answer is -1.
  if (s.cmdlevel == 1 && s.cmdid >= 100 && s.cmdid <= 199) return 0;
  return -1;
}
