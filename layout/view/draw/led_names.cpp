// Layer and polygon type names, the net of a placed item, part values and status texts.
#include "led_names.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "ddb.h"
#include "ldm_layer.h"
#include "ldm_net.h"
#include "ldm_scan.h"
#include "ldm_table.h"
#include "led_msg.h"
#include "led_state.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_names.h"
#include "vis_prompt.h"

namespace {

// The limit is clamped to 255, one below the size of the local buffer.
std::string plain(const char *text, int limit) {
  char buf[256];
  vis_plainmenutext(buf, text, limit < 255 ? limit : 255);
  return buf;
}

// Message slot id formatted with up to two ints.
std::string fmt(int id, int a, int b = 0) {
  char buf[LA_TEXTSIZE + 32];
  std::snprintf(buf, sizeof buf, led_msg(id), a, b);
  return buf;
}

// Side 2 means both sides and takes a text without a side number; sides 0 and 1 are shown as 1 and
// 2.
std::string docname(const char *name, int side, int limit) {
  char buf[LDM_NAMELEN + LA_TEXTSIZE + 32];
  if (side == 2)
    std::snprintf(buf, sizeof buf, led_msg(LED_M_LAYNAMEDBOTH), name);
  else
    std::snprintf(buf, sizeof buf, led_msg(LED_M_LAYNAMED), name, side + 1);
  return plain(buf, limit);
}

}  // namespace

void led_layershort(int layer, std::string *out) {
  if (layer >= 1024) {
    // A documentary layer code is 1024 + 16 * n + side. Code 1042 gives side 2 and n = (1042 - 2 -
    // 1024) / 16 = 1, shown as layer 2 on both sides.
    int n = (layer - (layer & 15) - 1024) / 16, side = layer & 15;
    // An index past the layer table gives an empty name, so the numbered form is used instead of
    // reading out of bounds.
    const char *name = n >= 0 && n < LDM_DOCLAYERS ? ldm_setup.doc[n].name : "";
    if (led_st().formmode && name[0] && std::strlen(name) < 47)
      *out = docname(name, side, 200);
    else
      *out = side == 2 ? fmt(LED_M_LAYDOCBOTH, n + 1) : fmt(LED_M_LAYDOC, n + 1, side + 1);
  } else if (layer >= 0 && layer < 768) {
    *out = fmt(LED_M_LAYNUM, layer + 1);
  } else if (layer >= 768 && layer <= 779) {
    *out = fmt(LED_M_LAYPOWER, layer - 767);
  } else if (layer == -1) {
    *out = led_msg(LED_M_LAYALL);
  } else if (layer == -6) {
    *out = led_msg(LED_M_LAYINNER);
  } else if (layer == -5) {
    *out = plain(ldm_setup.topname, 200);
  } else if (layer == -2) {
    *out = led_msg(LED_M_LAYOUTLINE);
  }
}

const char *led_layername(int layer) {
  static char buf[61];
  std::string s;
  if (layer >= 1024) {
    int n = (layer - (layer & 15) - 1024) / 16, side = layer & 15;
    const char *name = n >= 0 && n < LDM_DOCLAYERS ? ldm_setup.doc[n].name : "";
    if (name[0])
      s = docname(name, side, 60);
    else
      s = plain((side == 2 ? fmt(LED_M_LAYDOCLBOTH, n + 1) : fmt(LED_M_LAYDOCLONG, n + 1, side + 1))
                    .c_str(),
                60);
  } else if (layer >= 0 && layer < 768) {
    s = fmt(LED_M_LAYSIGNAL, layer + 1);
  } else if (layer == -5) {
    // Cut to 60 bytes as it stands, whereas the short form passes the same name through plain().
    s = std::string(ldm_setup.topname).substr(0, 60);
  } else if (layer == -1 || layer == -6 || layer == -2 || (layer >= 768 && layer <= 779)) {
    // Only codes that the short form also knows are delegated; for other codes s stays empty and
    // so does the result.
    led_layershort(layer, &s);
  }
  // The static buffer is overwritten by the next call, so a caller needing two names at once must
  // copy the first.
  std::snprintf(buf, sizeof buf, "%s", s.c_str());
  return buf;
}

const char *led_polytypename(int kind, int shortform) {
  // Slot order of the names: kinds 1..9, 16, then the unknown kind.
  int slot = kind >= 1 && kind <= 9 ? kind - 1 : kind == 16 ? 9 : 10;
  // Kind 3 takes slot 2, kind 16 slot 9, and kinds such as 0 or 12 slot 10, so both message blocks
  // must keep 11 consecutive ids in this order.
  return led_msg((shortform ? LED_M_POLYSHORT : LED_M_POLYLONG) + slot);
}

int led_pinnet(const LdmNode *node) {
  if (!node || node->LEVN != 1 || !node->levlist) return -1;
  int level = node->levlist[0];
  // The level is range-checked before it indexes the tree map.
  if (level < 0 || level >= ldm_net.ntrees || !ldm_net.treemap) return -1;
  // The map yields a net number, which still has to be looked up to get the table index the
  // callers expect.
  int net = ldm_net.treemap[level];
  return net >= 0 ? ldm_findnetnum(net) : -1;
}

void led_partvalue(int part, std::string *value, int logical) {
  *value = " ";
  if (part < 0 || part >= ldm_net.nparts) return;
  bool llname = false;
  std::string ll;
  // Attributes form a list linked by NXT and ended by a negative index.
  for (int v = ldm_net.parts[part].attrs; v >= 0;) {
    const LdmEntry *e = ldm_entry(v);
    if (!e) break;
    const LdmEntry *n = e->REF >= 0 ? ldm_entry(e->REF) : nullptr;
    const char *name = n && n->data ? static_cast<const char *>(n->data) : "";
    const char *text = e->data ? static_cast<const char *>(e->data) : "";
    // A value attribute ends the search at once, so it wins even over a "$llname" met earlier in
    // the list.
    if (!std::strcmp(name, "$val") || !std::strcmp(name, "$wert") || !std::strcmp(name, "$value")) {
      *value = text;
      return;
    }
    // Only the first "$llname" is kept, and only as a fallback until the list has been walked.
    if (logical && !llname && !std::strcmp(name, "$llname")) {
      llname = true;
      ll = text;
    }
    v = e->NXT;
  }
  if (llname) *value = ll;
}

std::string led_zoomtext(double zoom) {
  char buf[LA_TEXTSIZE + 64];
  std::snprintf(buf, sizeof buf, led_msg(LED_M_ZOOMTEXT), zoom);
  return buf;
}

std::string led_errcounttext(int count) { return fmt(LED_M_ERRCOUNT, count); }

std::string led_filetext() {
  const LedState &s = led_st();
  if (s.elemclass == -1 || s.file.empty() || s.elemname.empty()) return "";
  std::string elem = s.elemname.substr(0, 20);
  const char *cls = vis_classname(s.elemclass);
  // The file name is kept whole up to 20 bytes; the line is bounded like every message.
  char buf[LED_MSGMAX + 1];
  // Longer names keep their last 20 bytes: a 25-byte path loses its first 5, so the file name at
  // the end survives.
  if (s.file.size() > 20)
    std::snprintf(buf, sizeof buf, led_msg(LED_M_FILELINECUT),
                  s.file.substr(s.file.size() - 20).c_str(), cls, elem.c_str());
  else
    std::snprintf(buf, sizeof buf, led_msg(LED_M_FILELINE), s.file.c_str(), cls, elem.c_str());
  return buf;
}

namespace {
void statuspanel(const std::string &text) {
  vis_setmenutext(51, 0, text.c_str());
  vis_setmenutext(51, 1, "");
  vis_setmenutext(51, 2, "");
  vis_showmenu(51);
}
}  // namespace

void led_showzoom() { statuspanel(led_zoomtext(led_st().zoom)); }

void led_showerrcount(int count) { statuspanel(led_errcounttext(count)); }

void led_showfile() {
  std::string t = led_filetext();
  if (t.empty())
    vis_clrmsg();
  else
    vis_statmsg(t.c_str());
}

// ---- Pin grid scan ---------------------------------------------------------------------------

namespace {

// Shared by the outer pin scan, which stores a pin here, and the nested pitch scan, which compares
// the other pins with it.
struct PinGrid {
  int entry = -1;  // previewed element
  int pins = 0;    // pins remembered so far (first 10)
  double best = -1;
  double rx = 0, ry = 0;  // remembered pin
  int rmirror = 0;
} g_grid;

int pitchmacro(LdmMacro *macro, int, int, const char *refname, void *, int *) {
  if (macro->CLASS != DDB_CLASS_LAYOUTPADSTACK || !refname) return 2;
  double x, y, a;
  int mirror, layoff;
  ldm_scanmacpos(&x, &y, &a, &mirror, &layoff);
  // Pins are compared only when their mirror flag equals that of the remembered pin.
  if (mirror != g_grid.rmirror) return 0;
  double dx = std::fabs(x - g_grid.rx), dy = std::fabs(y - g_grid.ry), d = -1;
  // Only pins in line horizontally or vertically within 0.01 count. From a pin at (0, 0), one at
  // (96, 0) gives 96, while one at (96, 96) is skipped. The remembered pin meets itself with both
  // distances 0 and leaves d at -1.
  if (dy <= 0.01 && dx > 0.01) d = dx;
  if (dx <= 0.01 && dy > 0.01) d = dy;
  if (d > 0 && (g_grid.best < 0 || d < g_grid.best)) g_grid.best = d;
  return 0;
}

}  // namespace

// Must run before each scan, or the pin count and best pitch of the previous element carry over.
void led_pingridreset(int entry) { g_grid = PinGrid{entry}; }

double led_pingrid() { return g_grid.best; }

int led_pingridscan(LdmMacro *macro, int, int, const char *refname, void *, int *) {
  // At most 10 pins start a nested scan, which bounds the work on large parts; later pins are
  // still measured against those ten.
  if (macro->CLASS != DDB_CLASS_LAYOUTPADSTACK || !refname || g_grid.pins >= 10) return 1;
  g_grid.pins++;
  double a;
  int layoff;
  // The position goes straight into the shared state because pitchmacro reads it during the scan
  // below.
  ldm_scanmacpos(&g_grid.rx, &g_grid.ry, &a, &g_grid.rmirror, &layoff);
  // Scans the same element at origin (0, 0), so positions are comparable only if the outer scan
  // was also started there.
  if (ldm_scanentry(g_grid.entry, 0, 0, 0, 0, 0, pitchmacro, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr) != 0) {
    vis_errnomem();
    return -1;
  }
  return 1;
}
