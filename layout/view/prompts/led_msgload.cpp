// Warnings after a load and the start screen of the empty work area.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ldm_layer.h"
#include "ldm_table.h"
#include "led_msg.h"
#include "led_names.h"
#include "led_state.h"
#include "vis_mbox.h"
#include "vis_names.h"
#include "vis_popup.h"
#include "vis_svc.h"
#include "vis_textwin.h"
#include "vis_view.h"

namespace {

constexpr double kInchPerUnit = 0.0010416666666666667;  // 1/960
constexpr double kMmPerUnit = 0.02645833333333333;      // 25.4/960

// The origin of the element that holds the first dropped item: the loaded element's, or that of
// the loaded macro definition of that class and name; false when neither holds it.
bool droporigin(double *x, double *y) {
  const LdmElem &e = ldm_elem;
  if (e.dropclass == e.cls && std::strcmp(e.dropname, e.name) == 0) {
    *x = e.state.MNX, *y = e.state.MNY;
    return true;
  }
  for (int i = 0; i < ldm_entrycount(); i++) {
    const LdmEntry *en = ldm_entry(i);
    if (!en || en->TYP != LDM_ITEM_MACRO || !en->data) continue;
    const auto *m = static_cast<const LdmMacro *>(en->data);
    if ((m->COMP & 3) != 1 || m->CLASS != e.dropclass || std::strcmp(m->NAME, e.dropname) != 0)
      continue;
    *x = m->MNX, *y = m->MNY;
    return true;
  }
  return false;
}

// Shows a box of the kind with message slot id formatted with the values; 1.
int box(int kind, int id, ...) {
  char text[LED_MSGMAX + 1];
  va_list ap;
  va_start(ap, id);
  std::vsnprintf(text, sizeof text, led_msg(id), ap);
  va_end(ap);
  vis_msgbox(kind, text, "");
  return 1;
}

}  // namespace

int led_loadwarnings(int flag) {
  const LdmElem &e = ldm_elem;
  int shown = 0;
  if (e.dropped > 0) {
    double x = e.dropx, y = e.dropy, ox, oy;
    if (droporigin(&ox, &oy)) x -= ox, y -= oy;
    const char *layer = led_layername(e.droplayer);
    bool inch = led_st().unit != 0;
    double f = inch ? kInchPerUnit : kMmPerUnit;
    shown += box(VIS_BOX_FATAL, inch ? LED_M_LOADINCH : LED_M_LOADMM, e.dropped,
                 led_msg(LED_M_LOADDROPPED), vis_classname(e.dropclass), e.dropname, layer, x * f,
                 y * f);
  }
  if (e.missingnets > 0)
    shown += box(VIS_BOX_WARNING, LED_M_LOADNONET, e.missingnets, e.missingnet);
  const LedLoadNotes &n = led_loadnotes();
  if (flag == 1 && n.drcblocks > 0 && led_st().ul22 == 0)
    shown += box(VIS_BOX_WARNING, LED_M_LOADDRCBLK, n.drcblocks, n.drcblock);
  return shown;
}

std::vector<const char *> led_startlines(int rows, int cols, int *row, int *col) {
  bool german = std::strcmp(led_msg(LED_M_UILANGUAGE), "DE") == 0;
  std::vector<const char *> lines;
  size_t width = 0;
  for (int i = 0; i < LED_STARTLINES && LED_STARTSELECT[i]; i++) {
    const char *t = led_msg(LED_M_START0 + i);
    if (!t[0]) break;  // the table ends at its first missing line
    char sel = LED_STARTSELECT[i];
    if (sel == ' ' || (sel == 'D' && german) || (sel == 'E' && !german)) {
      lines.push_back(t);
      width = std::max(width, std::strlen(t));
    }
  }
  *row = std::max(0, (rows - static_cast<int>(lines.size())) / 2);
  *col = std::max(0, (cols - static_cast<int>(width)) / 2);
  return lines;
}

int led_startscreen() {
  int rows, cols, row, col;
  vis_textwinsize(&rows, &cols);
  std::vector<const char *> lines = led_startlines(rows, cols, &row, &col);
  vis_setviewstate(2);
  vis_textwinend();
  for (size_t k = 0; k < lines.size(); k++) vis_textwinput(row + int(k), col, lines[k]);
  vis_setviewstate(0);
  vis_pop.areadirty = 0;  // the start screen is the normal content of the empty work area
  return 0;
}
