// Net highlight carried into bus hierarchies.
#include "sed_hlwalk.h"

#include <cstring>
#include <string>

#include "sed_cmd.h"
#include "sed_elem.h"
#include "sed_lists.h"
#include "sed_net.h"
#include "sed_table.h"
#include "sed_types.h"
#include "sed_walk.h"
#include "vis_mbox.h"

namespace {

constexpr int kLevels = 5;     // level 0 and at most 4 levels out
constexpr char kPathMark = 3;  // starts a path name and separates its parts

struct Walk {
  int level = 0;
  int net[kLevels] = {};       // the net number of each level
  bool marked[kLevels] = {};   // the level's net is tapped from a further bus
  std::string label[kLevels];  // the tap label met last at each level
  int add = 0, h = 0, c = 0;
  int names = 0;
  bool failed = false;
};
Walk g_walk;

int walklines() {
  for (SedNode *n = sed_fig.head; n; n = n->next) {
    const SedObject *o = sed_obj(n->object);
    if (!o || o->kind != SED_OBJ_CONLINE) continue;
    if (sed_walkobject(n, 0, 0, 0, 0, sed_hilightwalk, nullptr, nullptr, nullptr) != 0) return -1;
  }
  return 0;
}

// The path name of the levels 0..last, ending with the bus name `top`.
void remember(int last, const char *top) {
  std::string path;
  for (int k = 0; k <= last; k++) path += kPathMark + g_walk.label[k];
  path += kPathMark;
  path += top;
  if (path.size() > size_t(SED_HLNAMELEN)) path.resize(SED_HLNAMELEN);
  if (sed_hlnetset(path.c_str(), g_walk.add, g_walk.h, g_walk.c) != 0) {
    g_walk.failed = true;
    vis_errnomem();
    return;
  }
  g_walk.names++;
}

bool blocklocal(const char *name) {
  return name[0] == '&' || name[0] == '?' || (name[0] == '/' && name[1] == '&');
}

// Whether net item i has a global name that only this plan knows.
bool unfindable(const SedNet *net) {
  const bool sub = sed_elem.hdr.blockname[0] != 0;
  for (int k = 0; k < net->nnames; k++) {
    const SedNetName *e = sed_netname(net->names[k]);
    if (!e || e->scope >= 0) continue;
    if (e->name[0] == '@' || (sub && blocklocal(e->name))) return true;
  }
  return false;
}

}  // namespace

int sed_hilightwalk(SedMacro *macro, int, int, const char *name, int *pinnet, int *busnet) {
  Walk &w = g_walk;
  if (macro->cls == SED_CLASS_LABEL) {
    w.label[w.level] = name ? name : "";
    return 2;
  }
  if (macro->cls != SED_CLASS_MARKER || !pinnet || !busnet || w.level + 1 >= kLevels) return 2;
  const SedNet *pin = sed_netrec(*pinnet);
  const SedNet *bus = sed_netrec(*busnet);
  if (!pin || !bus || pin->number != w.net[w.level]) return 2;
  const int level = w.level;
  for (int k = 0; k < bus->nnames && !w.failed; k++) {
    const SedNetName *e = sed_netname(bus->names[k]);
    if (!e || e->scope >= 0) continue;
    w.marked[level] = true;
    w.level = level + 1;
    w.net[w.level] = e->number;
    w.marked[w.level] = false;
    w.label[w.level].clear();
    if (walklines() != 0) w.failed = true;
    const bool top = !w.marked[w.level];
    w.level = level;
    if (top && e->name[0] != '@') remember(level, e->name);
  }
  return 2;
}

int sed_hilightpropagate(int number, int add, int h, int c) {
  g_walk = Walk{};
  g_walk.net[0] = number;
  g_walk.add = add;
  g_walk.h = h;
  g_walk.c = c;
  if (walklines() != 0) g_walk.failed = true;
  return g_walk.failed ? -1 : g_walk.names;
}

int sed_hilightapply(int item, int h, int c) {
  SedEditorOps &ops = sed_edops();
  const SedNet *net = sed_netrec(item);
  if (!ops.nethighlight || !net) return -1;
  const int number = net->number;
  const int r = ops.nethighlight(number, h, c);
  net = sed_netrec(item);
  if (net && unfindable(net)) sed_hilightpropagate(number, r == 0 && (h || c), h, c);
  return r;
}
