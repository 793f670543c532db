// Net highlight by net number and by remembered name.
#include "sed_hilight.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "led_view.h"
#include "sed_attr.h"
#include "sed_draw.h"
#include "sed_elem.h"
#include "sed_lists.h"
#include "sed_net.h"
#include "sed_table.h"
#include "sed_types.h"
#include "sed_walk.h"
#include "utl_text.h"
#include "vis_mbox.h"

namespace {

constexpr char kPathMark = 3;  // starts a bus path name and separates its parts
constexpr int kMaxParts = 5;   // parts of a bus path name
constexpr int kLocalMax = 39;  // bytes of the local part of a block-local name

// The first name entry of net item i, null when it has none.
const SedNetName *firstname(int i) {
  const SedNet *net = sed_netrec(i);
  if (!net || net->nnames < 1 || net->names[0] < 0) return nullptr;
  return sed_netname(net->names[0]);
}

bool onnet(int i, int n) {
  const SedNetName *e = firstname(i);
  return e && e->number == n;
}

bool subblock() { return sed_elem.cls == SED_CLASS_PLAN && sed_elem.hdr.blockkind != 1; }

bool blocklocal(const char *name) {
  return name[0] == '&' || name[0] == '?' || (name[0] == '/' && name[1] == '&');
}

// The "$net" value of the first placed symbol's pin on net item `item`, in figure-list order.
struct PinSearch {
  int item;
  int place;
  const char *value;
};
PinSearch g_pin;

int pinvaluecb(SedMacro *macro, int, int, const char *name, int *pinnet, int *) {
  if (macro->cls != SED_CLASS_MARKER || !pinnet || *pinnet != g_pin.item || !name) return 2;
  const char *v = nullptr;
  if (sed_getpinattr(g_pin.place, name, "$net", &v) == 0 && v) {
    g_pin.value = v;
    return -1;  // found: end the walk
  }
  return 2;
}

const char *pinnetvalue(int item) {
  g_pin = {item, -1, nullptr};
  for (SedNode *n = sed_fig.head; n && !g_pin.value; n = n->next) {
    if (sed_obj(n->object)->kind != SED_OBJ_NAMEDPLACE) continue;
    g_pin.place = n->object;
    sed_walkobject(n, 0, 0, 0, 0, pinvaluecb, nullptr, nullptr, nullptr);
  }
  return g_pin.value;
}

// Remembers a request on net item i under its findable name. set: 1 sets, 0 clears.
void remember(int i, int set, int h, int c) {
  const SedNetName *e = firstname(i);
  if (!e || !e->name[0]) return;
  char key[2 * SED_NAMELEN + 2];
  const char *name = e->name;
  if (subblock() && blocklocal(name)) {
    std::snprintf(key, sizeof key, "%s %s", name, sed_elem.hdr.blockname);
    name = key;
  } else if (name[0] == '@') {
    name = pinnetvalue(i);
    if (!name) return;
  }
  if (sed_hlnetset(name, set, h, c) != 0) vis_errnomem();
}

// The net whose pin carries "$net" = value: the first named net reference of the pin's item.
struct ValueSearch {
  const char *value;
  int place;
  int net;
};
ValueSearch g_val;

int valuecb(SedMacro *macro, int, int, const char *name, int *pinnet, int *) {
  if (macro->cls != SED_CLASS_MARKER || !pinnet || *pinnet < 0 || !name) return 2;
  const SedNetName *e = firstname(*pinnet);
  if (!e || !e->name[0]) return 2;
  const char *v = nullptr;
  if (sed_getpinattr(g_val.place, name, "$net", &v) == 0 && v && std::strcmp(v, g_val.value) == 0) {
    g_val.net = e->number;
    return -1;
  }
  return 2;
}

int netofvalue(const char *value) {
  g_val = {value, -1, -1};
  for (SedNode *n = sed_fig.head; n && g_val.net < 0; n = n->next) {
    if (sed_obj(n->object)->kind != SED_OBJ_NAMEDPLACE) continue;
    g_val.place = n->object;
    sed_walkobject(n, 0, 0, 0, 0, valuecb, nullptr, nullptr, nullptr);
  }
  return g_val.net;
}

// A bus path: parts[0] the net, parts[1..] the bus labels outwards. The outermost bus is a
// global name; each inner name lies in the scope of the bus net that carries the level outside.
int netofpath(const char *text) {
  char parts[kMaxParts][SED_NAMELEN + 1];
  int count = 0;
  const char *p = text;
  for (;;) {
    const char *end = std::strchr(p, kPathMark);
    size_t len = end ? size_t(end - p) : std::strlen(p);
    if (count == kMaxParts) return -1;  // a sixth part: nothing
    if (len > size_t(SED_NAMELEN)) len = SED_NAMELEN;
    std::memcpy(parts[count], p, len);
    parts[count][len] = 0;
    count++;
    if (!end) break;
    p = end + 1;
  }
  if (count < 2) return -1;
  int id = sed_findnetname(parts[count - 1], -1);
  for (int k = count - 2; id >= 0 && k >= 0; k--)
    id = sed_findnetname(parts[k], sed_netname(id)->number);
  return id >= 0 ? sed_netname(id)->number : -1;
}

}  // namespace

int sed_nethighlight(int n, int h, int c) {
  int items = sed_netcount();
  bool change = c != 0;
  for (int i = 0; i < items; i++) {
    if (!onnet(i, n)) continue;
    SedNet *net = sed_netrec(i);
    net->redraw = 1;
    if (net->highlight != h) change = true;
  }
  if (change) sed_redrawnets(1);
  int result = 0;
  bool changed = false;
  for (int i = 0; i < items; i++) {
    if (!onnet(i, n)) continue;
    SedNet *net = sed_netrec(i);
    int colour = net->color, highlight = net->highlight, set;
    if (c) {
      set = net->color != c;
      colour = set ? c : 0;
      if (!set) result = 1;
    } else {
      highlight = h;
      set = h != 0;
    }
    if (colour != net->color || highlight != net->highlight) changed = true;
    net->color = colour;
    net->highlight = (unsigned char)highlight;
    net->redraw = 1;
    remember(i, set, h, c);
  }
  if (changed || change) sed_redrawnets(2);
  return result;
}

int sed_nethighlightname(const char *name, int length, int h) {
  if (!name || length < 2) return 0;
  // The name ends at length - 1 at the latest; every copy stays within the buffer.
  char text[kMaxParts * (SED_NAMELEN + 1) + 2];
  size_t len = strnlen(name, size_t(length - 1));
  if (len >= sizeof text) len = sizeof text - 1;
  std::memcpy(text, name, len);
  text[len] = 0;
  if (sed_elem.cls != SED_CLASS_PLAN) return 0;
  if (text[0] == '@') {
    int net = netofvalue(text);
    if (net >= 0) sed_nethighlight(net, h, 0);
    if (sed_hlnetset(text, h, h, 0) != 0) vis_errnomem();
    return 0;
  }
  if (sed_hlnetset(text, h, h, 0) != 0) vis_errnomem();
  if (subblock() && blocklocal(text)) {
    char *blank = std::strchr(text, ' ');
    if (!blank || std::strcmp(blank + 1, sed_elem.hdr.blockname) != 0) return 0;
    if (blank - text > kLocalMax) return 0;
    *blank = 0;
    int id = sed_findnetname(text, -1);
    if (id >= 0) sed_nethighlight(sed_netname(id)->number, h, 0);
    return 0;
  }
  if (text[0] == kPathMark) {
    int net = netofpath(text + 1);
    if (net >= 0) sed_nethighlight(net, h, 0);
  }
  return 0;
}

void sed_hlrestore() {
  // Applying an entry may remember further names, so walk a copy of the list.
  std::vector<SedHlNet> list;
  for (int k = 0; k < sed_hlnetcount(); k++) list.push_back(*sed_hlnetat(k));
  for (const SedHlNet &e : list) {
    int len = int(std::strlen(e.name));
    if (e.name[0] == kPathMark || e.name[0] == '@' || (subblock() && blocklocal(e.name))) {
      sed_nethighlightname(e.name, len + 1, 1);
      continue;
    }
    int id = sed_findnetname(e.name, -1);
    if (id < 0) continue;
    int n = sed_netname(id)->number;
    if (e.marka) sed_nethighlight(n, e.marka, 0);
    if (e.markb) sed_nethighlight(n, e.marka, e.markb);
  }
}

void sed_framerefresh() { led_viewrefresh(); }
