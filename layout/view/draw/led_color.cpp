// Layer colours, display patterns and the table of highlighted nets.
#include "led_color.h"

#include <cstring>

#include "ldm_net.h"
#include "ldm_table.h"
#include "led_state.h"
#include "utl_mem.h"
#include "vis_mbox.h"
#include "vis_svc.h"

namespace {

LedColors g_colors;
// Entries stand in ascending order of net, one per net, as the binary search in findnet needs;
// insertion and compaction both keep that order.
LedHighlTable g_highl;

constexpr int kHighlStep = 5;                   // entries per growth of the highlight table
constexpr double kDashLen = 75.59055118110237;  // 2 mm
constexpr double kDashRatio = 0.4;
constexpr int kTopCode = -5;
constexpr int kDrillCode = -7;
constexpr int kFirstDrillClass = -12;
constexpr int kLastDrillClass = -38;

int topsignal() { return ldm_elem.state.T; }

bool isdrillclass(int layer) { return layer <= kFirstDrillClass && layer >= kLastDrillClass; }

// Special codes count down from -1, so -1 maps to index 0, -5 to 4 and -12 to 11.
int specidx(int code) { return -1 - code; }

// The colour and pattern slots of a layer code, null for a code outside the tables. The top
// signal layer rule is applied by the callers.
struct Slots {
  int *col = nullptr, *pat = nullptr;
};

Slots slots(int layer) {
  LedColors &c = g_colors;
  if (layer < 0) {
    if (layer >= -LED_NSPECIAL) return {&c.speccol[specidx(layer)], &c.specpat[specidx(layer)]};
    return {};
  }
  // Ranges are tested from the highest base down, so this test must stay ahead of the
  // LDM_LAYER_POWER one. Codes come in rows of 16, of which the first LED_NDOCSIDES have slots:
  // row 2, side 1 is index 2 * LED_NDOCSIDES + 1.
  if (layer >= LDM_LAYER_DOC) {
    int n = (layer - LDM_LAYER_DOC) / 16, side = layer & 15;
    if (n < LED_NDOCROWS && side < LED_NDOCSIDES) {
      int i = n * LED_NDOCSIDES + side;
      return {&c.doccol[i], &c.docpat[i]};
    }
    return {};
  }
  if (layer >= LDM_LAYER_POWER) {
    if (layer < LDM_LAYER_POWER + LED_NPOWER)
      return {&c.powcol[layer - LDM_LAYER_POWER], &c.powpat[layer - LDM_LAYER_POWER]};
    return {};
  }
  if (layer < LED_NSIGNAL) return {&c.sigcol[layer], &c.sigpat[layer]};
  return {};
}

int topcolour() { return g_colors.speccol[specidx(kTopCode)]; }

// A hidden colour is stored as its complement: 5 becomes -6 when hidden, and ~-6 gives 5 back.
int visiblecode(int colour) { return colour < 0 ? ~colour : colour; }

// Must run before the new colour is stored for kDrillCode: with colour 0 the old value there
// decides, a negative one bringing hidden classes back, any other clearing them.
void setdrillcolours(int colour) {
  LedColors &c = g_colors;
  int *drill = &c.speccol[specidx(kDrillCode)];
  for (int k = 0; k < LED_DRILLCLASSES; k++) {
    int &e = c.speccol[specidx(kFirstDrillClass - k)];
    int &p = c.specpat[specidx(kFirstDrillClass - k)];
    if (colour < 0) {
      if (e > 0) e = ~e;  // hidden, the colour kept
    } else if (colour > 0) {
      e = colour;
      p = c.specpat[specidx(kDrillCode)];
    } else if (*drill < 0) {
      if (e < 0) e = ~e;  // shown again
    } else {
      e = 0;
      p = c.specpat[specidx(kDrillCode)];
    }
  }
}

}  // namespace

LedColors &led_colors() { return g_colors; }
LedHighlTable &led_highl() { return g_highl; }

void led_resetpatterns() {
  LedColors &c = g_colors;
  for (int &p : c.sigpat) p = 1;
  for (int &p : c.docpat) p = 1;
  for (int &p : c.powpat) p = 1;
  for (int &p : c.specpat) p = 1;
  c.specpat[specidx(kDrillCode)] = 0;
  for (int k = 0; k < LED_DRILLCLASSES; k++) c.specpat[specidx(kFirstDrillClass - k)] = 0;
}

void led_colorreset() {
  // The assignment overwrites the patterns too, so their defaults have to be set after it.
  g_colors = LedColors{};
  led_resetpatterns();
  led_clearhighl(0);
}

int led_getlaycolor(int layer) {
  if (layer == kTopCode && topcolour() == 0) layer = topsignal();
  if (layer == LDM_LAYER_NONE) return 15;
  // A nonzero kTopCode colour, even a hidden one, overrides the top signal layer's own; with 0
  // both codes read the signal slot.
  if (layer >= 0 && layer < LDM_LAYER_POWER && layer == topsignal() && topcolour() != 0)
    return topcolour();
  Slots s = slots(layer);
  return s.col ? *s.col : 0;
}

int led_getlaypattern(int layer) {
  if (layer == kTopCode) layer = topsignal();
  if (layer >= 0 && layer < LDM_LAYER_POWER && layer == topsignal() && topcolour() != 0)
    return g_colors.specpat[specidx(kTopCode)];
  Slots s = slots(layer);
  return s.pat ? *s.pat : 1;
}

int led_setlaycolor(int layer, int colour) {
  LedColors &c = g_colors;
  c.dispchanged = c.tabchanged = 1;
  // Only the low byte is range checked, after undoing the complement, so 64 and ~64 both become 0.
  if ((visiblecode(colour) & 0xFF) > 63) colour = 0;
  if (layer == kDrillCode) setdrillcolours(colour);
  // Colouring one class zeroes the common drill colour, so a later kDrillCode colour of 0 clears
  // the classes instead of showing hidden ones again.
  if (isdrillclass(layer)) c.speccol[specidx(kDrillCode)] = 0;
  Slots s = slots(layer);
  if (!s.col) return -1;
  *s.col = colour;
  return 0;
}

int led_setlaypattern(int layer, int pattern) {
  LedColors &c = g_colors;
  c.tabchanged = 1;
  if (pattern < 0) pattern = 1;
  if (layer == kDrillCode)
    for (int k = 0; k < LED_DRILLCLASSES; k++) c.specpat[specidx(kFirstDrillClass - k)] = pattern;
  if (isdrillclass(layer)) c.speccol[specidx(kDrillCode)] = 0;
  Slots s = slots(layer);
  if (!s.pat) return -1;
  *s.pat = pattern;
  return 0;
}

int led_laycolor(int layer) {
  int c = led_getlaycolor(layer);
  return c < 0 ? 0 : c;
}

// Packs the pattern above the colour, from bit 20: colour 5 with pattern 2 gives 0x200005, with
// pattern 0x13 0x1300005. The complement is taken last, so a negative result still means hidden.
int led_laycolorfull(int layer) {
  int c = led_getlaycolor(layer);
  int v = visiblecode(c);
  int p = led_getlaypattern(layer);
  switch (p & 3) {
    case 0: v |= 1 << 20; break;
    case 2: v |= 1 << 21; break;
    case 3: v += ((p & 0x1F0) | 3) << 20; break;
    default: break;
  }
  return c < 0 ? ~v : v;
}

int led_getcolor(int layer) { return led_laycolorfull(layer); }

int led_layfillmode(int layer, int fill) {
  if (g_colors.drawmode == 3 && !led_st().xorfill) return 0;
  if (fill != 1) return fill;
  int p = led_getlaypattern(layer);
  switch (p & 3) {
    case 1: return 1;
    // Besides returning mode 4 this sets the dash, so the call has a side effect on later drawing.
    case 2: vis_setdash(kDashLen, kDashRatio); return 4;
    case 3: return (p & 0x1F0) | 3;
    default: return 0;
  }
}

int led_classslot(int cls) {
  switch (cls) {
    case DDB_CLASS_LAYOUTPLAN:
    case DDB_CLASS_LAYOUTPAD: return 0;
    case DDB_CLASS_LAYOUTPADSTACK: return 1;
    case DDB_CLASS_LAYOUTPART: return 2;
    default: return -1;
  }
}

// ---- Highlighted nets ---------------------------------------------------------------------

namespace {

// Binary search: the index of net, or -1 with the insertion position in *pos.
int findnet(int net, int *pos) {
  int lo = 0, hi = g_highl.count;
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    int n = g_highl.items[mid].net;
    if (n == net) return mid;
    if (n < net)
      lo = mid + 1;
    else
      hi = mid;
  }
  // The position is written only when the net is absent; it is the first entry with a larger net
  // number, or count.
  if (pos) *pos = lo;
  return -1;
}

}  // namespace

int led_findhighl(int net, int *level, int *colour, int convert) {
  int i = findnet(net, nullptr);
  if (i < 0) return -1;
  const LedHighlight &e = g_highl.items[i];
  int c = e.colour;
  if (convert) {
    c &= ~0x3FE0;  // bits 5..13
    // Values above 15 take bits 16 to 27 as their new bits 8 to 19, with 0x20 below: 0x120005
    // becomes 0x1220.
    if (c > 15) c = (((c >> 16) & 0xFFF) << 8) | 0x20;
  }
  if (level) *level = e.level;
  if (colour) *colour = c;
  return i;
}

int led_addhighl(int colour, int net, int level) {
  int pos = 0;
  int i = findnet(net, &pos);
  if (i < 0) {
    // When the table cannot grow, all highlights are dropped, not just the new one.
    if (utl_arrayadd(&g_highl.items, &g_highl.count, &g_highl.capacity, kHighlStep) < 0) {
      vis_errnomem();
      led_clearhighl(0);
      return -1;
    }
    LedHighlight *a = g_highl.items;
    // The count already includes the new entry: inserting net 5 between 3 and 8 gives pos 1 and
    // count 3, so one entry moves up.
    utl_memmove(a + pos + 1, a + pos, sizeof *a * size_t(g_highl.count - 1 - pos));
    a[pos] = LedHighlight{net, level, colour, 1, static_cast<signed char>(level == 0 ? 2 : 1)};
    return 0;
  }
  LedHighlight &e = g_highl.items[i];
  // Repeated calls add up requests and levels, so each needs its own led_removehighl; a colour of
  // 0 keeps the present one.
  e.requests++;
  if (colour > 0) e.colour = colour;
  e.level += level;
  if (level == 0 || (level == 1 && e.colour >= 1)) e.state = 2;
  return 0;
}

// The entry stays in the table at 0 requests until led_compacthighl drops it, and further removals
// are ignored. The result is 1 when the level sum is back at 0, even if requests remain.
int led_removehighl(int net, int colour, int level) {
  int i = findnet(net, nullptr);
  if (i < 0 || g_highl.items[i].requests <= 0) return 0;
  LedHighlight &e = g_highl.items[i];
  e.requests--;
  e.level -= level;
  if (colour > 0) e.colour = 0;
  if ((e.level == 0 && e.requests > 0) || (e.level == 1 && colour > 0)) e.state = 2;
  return e.level == 0 ? 1 : 0;
}

// Indices obtained earlier from led_findhighl no longer hold after this, as later entries move
// down.
void led_compacthighl() {
  int n = 0;
  for (int i = 0; i < g_highl.count; i++)
    if (g_highl.items[i].requests > 0) g_highl.items[n++] = g_highl.items[i];
  g_highl.count = n;
  if (n == 0) led_clearhighl(0);
}

void led_clearhighl(int alsomask) {
  utl_free(g_highl.items);
  // Resetting pointer, count and capacity together lets the next led_addhighl start from an empty
  // table instead of the freed array.
  g_highl = LedHighlTable{};
  if (alsomask) led_st().selmask = 0;
}

// The value goes to the pins or to their nets, depending on pins, but the net is marked dirty
// either way; pins without a known net are skipped.
void led_setpartnets(const char *part, int value, int pins) {
  int p = ldm_findpart(part);
  if (p < 0) return;
  LdmPart &pt = ldm_net.parts[p];
  for (int k = 0; k < pt.PINN; k++) {
    LdmPin &pin = pt.pins[k];
    int n = ldm_findnetnum(pin.TREE);
    if (n < 0) continue;
    if (pins)
      pin.VIS = static_cast<char>(value);
    else
      ldm_net.nets[n].VIS = static_cast<char>(value);
    ldm_net.nets[n].dirty = 1;
  }
}
