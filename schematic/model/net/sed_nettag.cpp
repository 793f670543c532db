// Net tags: the nearest point of a net for a net tag, and the net a tag or a tag pin reaches.
#include <cmath>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

#include "sed_attrint.h"
#include "sed_netint.h"
#include "sed_tag.h"
#include "sed_walk.h"

namespace {

// The running search of the callbacks below.
struct Near {
  int number = -1;      // net number searched
  double x = 0, y = 0;  // the tag pin's position
  int found = 0;        // a point was found
  double px = 0, py = 0, best = 0;
  const char *pin = nullptr;  // the pin searched by sed_netofpin
  int result = -1;
};
Near nr;

double clamp(double v, double a, double b) {
  double lo = a < b ? a : b, hi = a < b ? b : a;
  return v < lo ? lo : v > hi ? hi : v;
}

// The lines of the live chain by the net numbers their segments carry, each list in chain order;
// built by sed_nettagcache(1) for a pass that changes neither the chain nor the nets.
struct LineCache {
  bool on = false;
  std::unordered_map<int, std::vector<SedNode *>> bynumber;
};
LineCache cache;

// The net numbers a line node's segments carry, each once, to fn.
template <class F>
void linenumbers(SedNode *n, F fn) {
  auto *l = static_cast<SedConLine *>(sed_objrec(n->object, SED_OBJ_CONLINE));
  int *nets = l ? sed_nodenets(n) : nullptr;
  for (int k = 0; nets && k < l->count && k < n->netcount; k++) fn(sed_netfirstnum(nets[k]));
}

// sed_nearnetpoint: the point of a segment on the searched net nearest to the tag's point.
int nearnetpoint(SedConLine *, int, int kind, int x1, int y1, int x2, int y2, int, int, int *net) {
  if (kind != 0 || !net || sed_netfirstnum(*net) != nr.number) return 0;
  double px = clamp(nr.x, x1 * SED_CONUNIT, x2 * SED_CONUNIT);
  double py = clamp(nr.y, y1 * SED_CONUNIT, y2 * SED_CONUNIT);
  double d = std::fabs(px - nr.x) + std::fabs(py - nr.y);
  if (nr.found && d >= nr.best) return 0;
  nr.found = 1, nr.best = d, nr.px = px, nr.py = py;
  return 0;
}

// sed_netofpin: descends into symbols; the number of the first pin of the searched name.
int netofpin(SedMacro *m, int, int, const char *name, int *pinnet, int *) {
  if (nr.result >= 0) return 0;
  if (m->cls == SED_CLASS_SYMBOL) return 2;
  if (m->cls == SED_CLASS_MARKER && name && std::strcmp(name, nr.pin) == 0) {
    nr.result = pinnet ? sed_netfirstnum(*pinnet) : -1;
    if (nr.result < 0) nr.result = -2;  // found without a net
  }
  return 0;
}

}  // namespace

int sed_nettagresolve(int tag, double x, double y) {
  auto *t = static_cast<SedTag *>(sed_objrec(tag, SED_OBJ_TAG));
  int id = t ? sed_findnetname(t->name, -1) : -1;
  if (id < 0) return 0;
  Near saved = nr;
  nr = Near{};
  nr.number = sed_netname(id)->number;
  nr.x = x, nr.y = y;
  SedNode *best = nullptr;
  // the lines on the net in chain order: from the cache of the pass, else the chain's
  const std::vector<SedNode *> *listed = nullptr;
  if (cache.on) {
    auto it = cache.bynumber.find(nr.number);
    static const std::vector<SedNode *> none;
    listed = it != cache.bynumber.end() ? &it->second : &none;
  }
  size_t next = 0;
  for (SedNode *n = listed ? nullptr : sed_fig.head;; n = listed ? nullptr : n->next) {
    if (listed) {
      if (next >= listed->size()) break;
      n = (*listed)[next++];
    } else if (!n) {
      break;
    }
    bool on = listed != nullptr;
    if (!on) linenumbers(n, [&](int number) { on = on || number == nr.number; });
    if (!on) continue;
    double was = nr.best;
    int before = nr.found;
    if (sed_walkobject(n, 0, 0, 0, 0, nullptr, nearnetpoint, nullptr, nullptr) != 0) {
      nr = saved;
      return -1;
    }
    if (nr.found && (!before || nr.best < was)) best = n;
  }
  Near got = nr;
  nr = saved;
  return best ? sed_tagsettarget(tag, got.px, got.py, best) : 0;
}

void sed_nettagcache(int on) {
  cache.bynumber.clear();
  cache.on = false;
  if (!on) return;
  try {
    for (SedNode *n = sed_fig.head; n; n = n->next)
      linenumbers(n, [&](int number) {
        std::vector<SedNode *> &v = cache.bynumber[number];
        if (v.empty() || v.back() != n) v.push_back(n);
      });
    cache.on = true;
  } catch (const std::bad_alloc &) {
    cache.bynumber.clear();  // every net tag searches the chain
  }
}

int sed_tagnet(int tag, int *number) {
  *number = -1;
  auto *t = static_cast<SedTag *>(sed_objrec(tag, SED_OBJ_TAG));
  if (!t) return 0;
  if (t->type == SED_TAG_NET) {
    int id = sed_findnetname(t->name, -1);
    if (id >= 0) *number = sed_netname(id)->number;
    return 0;
  }
  if (t->type != SED_TAG_PIN && t->type != SED_TAG_NETPIN) return 0;
  SedNode *node = nullptr;
  if (!sed_findsymbol(t->name, &node)) return 0;
  Near saved = nr;
  nr = Near{};
  nr.pin = t->value;
  int rc = sed_walkobject(node, 0, 0, 0, 0, netofpin, nullptr, nullptr, nullptr);
  if (nr.result >= 0) *number = nr.result;
  nr = saved;
  return rc != 0 ? -1 : 0;
}

int sed_tagpinnet(int *number) {
  *number = -1;
  int tag = sed_scanpintag();
  return tag >= 0 ? sed_tagnet(tag, number) : 0;
}
