// The rebuild of a plan's connectivity: changed nodes, node boxes and points, the flood, the net
// names and numbers.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "ldm_box.h"
#include "ldm_rule.h"
#include "rul_rules.h"
#include "sed_elem.h"
#include "sed_extent.h"
#include "sed_netint.h"
#include "sed_rule.h"
#include "sed_table.h"
#include "sed_walk.h"
#include "utl_mem.h"

int sed_netlocalplain = 0;
long sed_netlocalruns = 0;

namespace {

// Nodes created or retired since the last rebuild lose their points; the nets they carried are
// dissolved (those of removed nodes among them: orphans, taken from the change log when null),
// and so are the nets that no live node carries any more. A complete rebuild (other) dissolves
// the nets of the nodes a partition flooded in another connection mode as well.
void dissolve(bool other, std::vector<int> *orphans) {
  std::vector<int> dropped;
  if (!orphans) {
    sed_netlogtake(nullptr, &dropped);  // the walk below finds every node the change log lists
    orphans = &dropped;
  }
  const int n = sed_netcount();
  std::vector<int> map(n);
  for (int i = 0; i < n; i++) map[i] = SED_NET_UNSET;
  for (int v : *orphans)
    if (v >= 0 && v < n) map[v] = -2;
  for (SedNode *node = sed_fig.master; node; node = node->mnext) {
    const int live = sed_nodevisible(node);
    const bool again = other && node->netother;
    if (live != node->netlive || again) {
      int *nets = sed_nodenets(node);
      for (int k = 0; (live == 0 || again) && nets && k < node->netcount; k++)
        if (nets[k] >= 0 && nets[k] < n) map[nets[k]] = -2;  // dissolved
      sed_nodenetsclear(node);
      node->netlive = static_cast<unsigned char>(live);
      node->netother = 0;
      node->flags |= SED_NODE_REDRAW;
      if (!live) sed_netgridtake(node);
    }
  }
  for (SedNode *node = sed_fig.head; node; node = node->next) {
    int *nets = sed_nodenets(node);
    for (int k = 0; nets && k < node->netcount; k++)
      if (nets[k] >= 0 && nets[k] < n && map[nets[k]] == SED_NET_UNSET) map[nets[k]] = nets[k];
  }
  for (int i = 0; i < n; i++)
    if (map[i] == -2) map[i] = SED_NET_UNSET;
  sed_netpack(map);
}

// One live node of prepare(): its box (connection units, lower rounded down, upper up; entered
// in the kept cell index) and, in a plan, its points when it has none. -1 on lack of memory.
int preparenode(SedNode *n, bool plan) {
  if (!n->boxok) {
    sed_netgridtake(n);  // entered with the box it had
    ldm_resetbox();
    if (sed_extentsobj(n->object, n->rule) != 0) return -1;
    const LdmScanBox &b = ldm_scanbox;
    if (b.set) {
      n->box[0] = sed_conint(std::floor(b.minx * SED_UNITCON));
      n->box[1] = sed_conint(std::floor(b.miny * SED_UNITCON));
      n->box[2] = sed_conint(std::ceil(b.maxx * SED_UNITCON));
      n->box[3] = sed_conint(std::ceil(b.maxy * SED_UNITCON));
      n->boxok = 1;
    }
  }
  sed_netgridput(n);
  if (!plan || n->netcount != SED_NET_UNSET) return 0;
  int count = sed_conpointcount(n->object);
  if (count > 1) {
    n->nets = static_cast<int *>(utl_malloc(sizeof(int) * static_cast<size_t>(count)));
    if (!n->nets) return -1;
    for (int k = 0; k < count; k++) n->nets[k] = SED_NET_UNSET;
  }
  n->netcount = count;
  n->net = SED_NET_UNSET;
  return 0;
}

// Boxes and point arrays of the live nodes. -1 on lack of memory.
int prepare(bool plan) {
  for (SedNode *n = sed_fig.head; n; n = n->next)
    if (preparenode(n, plan) != 0) return -1;
  return 0;
}

// ---- Names ----------------------------------------------------------------------------------

// A label's pin "#" on a net: the label's name, and the bus net when it is a bus tap label.
struct Label {
  int net;
  std::string name;
  int busnet;
};

struct Naming {
  std::vector<Label> labels;
  std::unordered_map<int, int> numpar;  // number -> parent number (union-find)
  bool bad = false;                     // lack of memory in a name list
};
Naming *nm = nullptr;

int onlabelpin(SedMacro *m, int, int, const char *name, int *pinnet, int *busnet) {
  const int d = sed_walk.depth;
  if (m->cls == SED_CLASS_MARKER && pinnet && *pinnet >= 0 && name && name[0] == '#' && !name[1] &&
      d >= 2 && sed_walk.stack[d - 2].cls == SED_CLASS_LABEL && sed_walk.stack[d - 2].name)
    nm->labels.push_back({*pinnet, sed_walk.stack[d - 2].name, busnet ? *busnet : -1});
  return 2;
}

int onsegment(SedConLine *l, int seg, int kind, int, int, int, int, int bus, int, int *net) {
  if (kind != 0 || !net || *net < 0 || *net >= sed_netcount()) return 0;
  SedNet &n = sed_nt.nets[*net];
  n.visited = 1;
  if (bus) n.bus = 1;
  if (sed_walk.depth == sed_walk.base) {
    const SedConSeg &s = l->segs[seg];
    bool open = (s.sflags & 3) == 0 || (s.eflags & 3) == 0;
    bool sympin = (s.sflags & 5) == 5 || (s.eflags & 5) == 5;
    if (open && (sed_elem.pindrc || !sympin)) n.openend = 1;
    if (sed_elem.conmode == 1) {
      int me = sed_scancuridx();
      n.owner = n.owner == -1 || n.owner == me ? me : -2;
    }
  }
  return 0;
}

int numroot(int x) {
  auto it = nm->numpar.find(x);
  while (it != nm->numpar.end() && it->second != x) {
    x = it->second;
    it = nm->numpar.find(x);
  }
  return x;
}
// The other number joins the first one's.
void numjoin(int first, int other) {
  int a = numroot(first), b = numroot(other);
  if (a != b) nm->numpar[b] = a;
}

void addname(int net, int id) {
  if (!sed_netaddname(net, id)) nm->bad = true;
}

// Numbers only ever join while names meet on one net; when nets that shared a number have come
// apart (an edit undone, a segment deleted), the names listed now must not keep one number
// unless they still meet. The names listed so far are grouped by the nets listing them; of the
// groups carrying one number the one holding the name created with it (else the first) keeps
// it, every other group gets a new number.
void splitnumbers() {
  const int count = static_cast<int>(sed_nt.names.size());
  std::vector<int> par(static_cast<size_t>(count));
  for (int id = 0; id < count; id++) par[static_cast<size_t>(id)] = id;
  auto root = [&](int x) {
    while (par[static_cast<size_t>(x)] != x)
      x = par[static_cast<size_t>(x)] = par[static_cast<size_t>(par[static_cast<size_t>(x)])];
    return x;
  };
  for (int i = 0; i < sed_netcount(); i++) {
    const SedNet &n = sed_nt.nets[i];
    for (int k = 1; k < n.nnames; k++)
      par[static_cast<size_t>(root(n.names[k]))] = root(n.names[0]);
  }
  // number -> the group keeping it
  std::unordered_map<int, int> keeper;
  for (int id = 0; id < count; id++) {
    const SedNetName &e = sed_nt.names[static_cast<size_t>(id)];
    if (e.refs <= 0) continue;
    auto it = keeper.find(e.number);
    if (it == keeper.end() || e.first == e.number) keeper[e.number] = root(id);
  }
  // (old number, group) -> its new number
  std::unordered_map<int64_t, int> fresh;
  for (int id = 0; id < count; id++) {
    SedNetName &e = sed_nt.names[static_cast<size_t>(id)];
    if (e.refs <= 0) continue;
    int group = root(id);
    if (keeper[e.number] == group) continue;
    int64_t key = (static_cast<int64_t>(e.number) << 32) | static_cast<uint32_t>(group);
    auto it = fresh.find(key);
    int number;
    if (it == fresh.end()) {
      number = sed_numalloc();
      fresh[key] = number;
    } else {
      number = it->second;
      sed_numuse(number);
    }
    sed_numdrop(e.number);
    e.number = number;
  }
}

int netnumber(int net) { return numroot(sed_nt.names[sed_nt.nets[net].names[0]].number); }

int naming() {
  // names carry their number of the last rebuild; nets keep their generated name if they can
  std::vector<int> prevgen(sed_netcount(), -1);
  for (SedNetName &e : sed_nt.names)
    if (e.refs >= 0) e.prev = e.number;
  for (int i = 0; i < sed_netcount(); i++) {
    SedNet &n = sed_nt.nets[i];
    for (int k = 0; k < n.nnames && prevgen[i] < 0; k++)
      if (sed_nt.names[n.names[k]].gen >= 0) prevgen[i] = n.names[k];
    sed_netnamesclear(n);
    n.bus = n.visited = n.openend = n.redraw = 0;
    n.owner = -1;
  }
  for (SedNode *n = sed_fig.head; n; n = n->next) {
    SedObject *o = sed_obj(n->object);
    bool line = o && o->kind == SED_OBJ_CONLINE;
    auto *m = static_cast<SedMacro *>(sed_objrec(sed_objmacro(n->object), SED_OBJ_MACRO));
    bool label = o && o->kind == SED_OBJ_NAMEDPLACE && m && m->cls == SED_CLASS_LABEL;
    if ((line || label) &&
        sed_walkobject(n, 0, 0, 0, 0, onlabelpin, onsegment, nullptr, nullptr) != 0)
      return -1;
  }
  for (const Label &l : nm->labels)
    if (l.busnet < 0) addname(l.net, sed_netnameget(l.name.c_str(), -1));
  std::vector<char> claimed(sed_nt.names.size(), 0);
  for (int i = 0; i < sed_netcount(); i++) {
    SedNet &n = sed_nt.nets[i];
    if (n.nnames > 0) continue;
    int id = prevgen[i];
    if (id < 0 || claimed[id]) id = sed_netnameget("", -1);
    if (id < static_cast<int>(claimed.size())) claimed[id] = 1;
    addname(i, id);
  }
  if (nm->bad) throw std::bad_alloc();  // every net has its first name from here on
  splitnumbers();
  for (int i = 0; i < sed_netcount(); i++) {
    const SedNet &n = sed_nt.nets[i];
    for (int k = 1; k < n.nnames; k++)
      numjoin(sed_nt.names[n.names[0]].number, sed_nt.names[n.names[k]].number);
  }
  // scoped names of bus tap labels, in the scope of the bus net's number
  for (const Label &l : nm->labels) {
    if (l.busnet < 0 || l.busnet >= sed_netcount()) continue;
    sed_nt.nets[l.busnet].bus = 1;
    int id = sed_netnameget(l.name.c_str(), netnumber(l.busnet));
    const bool firstlister = sed_nt.names[id].refs == 0;
    addname(l.net, id);
    int number = sed_nt.names[sed_nt.nets[l.net].names[0]].number;
    SedNetName &e = sed_nt.names[id];
    if (firstlister && e.number != number) {
      // its number of an earlier rebuild may be one another net carries now: it takes its net's
      sed_numuse(number);
      sed_numdrop(e.number);
      e.number = number;
    }
    numjoin(number, e.number);
  }
  if (nm->bad) throw std::bad_alloc();
  // final numbers, parents, and the entries no net lists any more
  for (int id = 0; id < static_cast<int>(sed_nt.names.size()); id++) {
    SedNetName &e = sed_nt.names[id];
    if (e.refs < 0) continue;
    if (e.refs == 0) {
      sed_netnamedel(id);
      continue;
    }
    int root = numroot(e.number);
    if (root != e.number) {
      sed_numuse(root);
      sed_numdrop(e.number);
      e.number = root;
    }
    e.parent = e.scope >= 0 ? numroot(e.scope) : -1;
  }
  for (int i = 0; i < sed_netcount(); i++) {
    SedNet &n = sed_nt.nets[i];
    n.number = sed_nt.names[n.names[0]].number;
    if (n.bus) n.openend = 0;
  }
  sed_nt.ordered.clear();
  for (const auto &e : sed_nt.order) sed_nt.ordered.push_back(e.second);
  return 0;
}

// Segments that are no bus but lie on a bus net: their nets and nodes are redrawn.
void busredraw() {
  for (SedNode *n = sed_fig.head; n; n = n->next) {
    auto *l = static_cast<SedConLine *>(sed_objrec(n->object, SED_OBJ_CONLINE));
    int *nets = l ? sed_nodenets(n) : nullptr;
    for (int k = 0; nets && k < l->count && k < n->netcount; k++) {
      SedNet *net = sed_netrec(nets[k]);
      if (net && net->bus && !l->segs[k].bus) {
        net->redraw = 1;
        n->flags |= SED_NODE_REDRAW;
      }
    }
  }
}

// The partition limited to what the change log lists: the nodes whose visibility changed since
// the last rebuild or partition, and the nets of nodes removed since (orphans). A retired node's
// nets are dissolved, except that a segment of a retired line whose new version (the live line
// of the same key, new since) holds the same segment (ends, end flags and bus byte) hands its net
// on to it: nothing of that net was taken away there (whatever left one of its ends was of its
// net and dissolves it; whatever joins there is flooded and sets the flags). The dissolved nets'
// points are found through the carrier lists, and only they, the new nodes' points and what they
// meet are flooded (sed_netfloodlocal). The dissolved nets stay in the table without points or
// names until the next complete rebuild packs it.
int localpartition(const std::vector<SedNode *> &log, const std::vector<int> &orphans) {
  const int count = sed_netcount();
  std::vector<SedNode *> come, lost;
  for (SedNode *node : log) {
    const int live = sed_nodevisible(node);
    if (live != node->netlive) (live ? come : lost).push_back(node);
  }
  std::vector<char> gone(static_cast<size_t>(count), 0);  // dissolved nets
  auto dissolvenet = [&](int net) {
    if (net >= 0 && net < count) gone[static_cast<size_t>(net)] = 1;
  };
  for (int net : orphans) dissolvenet(net);
  struct Twin {
    SedNode *node;
    int seg, net;
  };
  std::vector<Twin> twins;
  for (SedNode *node : lost) {
    const int *nets = sed_nodenets(node);
    const auto *l = static_cast<const SedConLine *>(sed_objrec(node->object, SED_OBJ_CONLINE));
    SedNode *next = l ? sed_conlinefind(l->orient, l->fixed) : nullptr;
    const auto *nl =
        next && !next->netlive
            ? static_cast<const SedConLine *>(sed_objrec(next->object, SED_OBJ_CONLINE))
            : nullptr;
    for (int k = 0; nets && k < node->netcount; k++) {
      int twin = -1;
      if (nl && k < l->count) {
        // the new version's segment of the same start (sorted, never overlapping)
        const SedConSeg &s = l->segs[k];
        int a = 0, b = nl->count;
        while (a < b) {
          const int mid = a + (b - a) / 2;
          if (nl->segs[mid].start < s.start)
            a = mid + 1;
          else
            b = mid;
        }
        if (a < nl->count) {
          const SedConSeg &t = nl->segs[a];
          if (t.start == s.start && t.end == s.end && t.sflags == s.sflags &&
              t.eflags == s.eflags && t.bus == s.bus)
            twin = a;
        }
      }
      if (twin >= 0 && nets[k] >= 0 && nets[k] < count)
        twins.push_back({next, twin, nets[k]});
      else
        dissolvenet(nets[k]);
    }
    sed_nodenetsclear(node);
    node->netlive = node->netother = 0;
    node->flags |= SED_NODE_REDRAW;
    sed_netgridtake(node);
  }
  std::vector<SedNode *> pending;
  for (SedNode *node : come) {
    sed_nodenetsclear(node);
    node->netlive = 1;
    node->netother = 0;
    node->flags |= SED_NODE_REDRAW;
    if (preparenode(node, true) != 0) return -1;
    pending.push_back(node);
  }
  // the dissolved nets' points elsewhere
  for (int net = 0; net < count; net++) {
    if (!gone[static_cast<size_t>(net)]) continue;
    std::vector<SedNode *> nodes;
    if (static_cast<size_t>(net) < sed_nt.carriers.size())
      nodes.swap(sed_nt.carriers[static_cast<size_t>(net)]);
    for (SedNode *node : nodes) {
      int *nets = node->netlive ? sed_nodenets(node) : nullptr;
      bool touched = false;
      for (int k = 0; nets && k < node->netcount; k++)
        if (nets[k] == net) nets[k] = SED_NET_UNSET, touched = true;
      if (!touched) continue;
      node->flags |= SED_NODE_REDRAW;
      pending.push_back(node);
    }
    sed_netnamesclear(sed_nt.nets[static_cast<size_t>(net)]);
  }
  for (const Twin &t : twins) {
    if (gone[static_cast<size_t>(t.net)]) continue;
    int *nets = sed_nodenets(t.node);
    if (!nets || t.seg >= t.node->netcount) continue;
    nets[t.seg] = t.net;
    sed_netcarry(t.net, t.node);
  }
  std::sort(pending.begin(), pending.end());
  pending.erase(std::unique(pending.begin(), pending.end()), pending.end());
  ++sed_netlocalruns;
  return sed_netfloodlocal(pending);
}

// The partition: rules applied, the changed nodes' nets dissolved and their points flooded again.
// In another connection mode than the complete rebuild's (other) the nodes whose points it
// floods are marked: the next complete rebuild floods their nets again in its own mode. With the
// change log whole, in the complete rebuild's mode and without rule changes (rules) only what
// the log lists is dissolved and flooded (localpartition).
int partition(bool other, bool rules) {
  if (sed_applyrules(nullptr) != 0) return -1;
  std::vector<SedNode *> log;
  std::vector<int> orphans;
  const bool whole = sed_netlogtake(&log, &orphans);
  if (whole && !other && !rules && sed_nt.carriersok && !sed_netlocalplain)
    return localpartition(log, orphans);
  dissolve(false, &orphans);
  if (prepare(true) != 0) return -1;
  for (SedNode *n = sed_fig.head; other && n; n = n->next) {
    const int *nets = sed_nodenets(n);
    for (int k = 0; nets && k < n->netcount && !n->netother; k++)
      if (nets[k] == SED_NET_UNSET) n->netother = 1;
  }
  return sed_netflood();
}

int build() {
  for (SedNode *n = sed_fig.master; n; n = n->mnext) n->scratch = 0;
  if (sed_applyrules(nullptr) != 0) return -1;
  const bool plan = sed_elem.cls == SED_CLASS_PLAN;
  dissolve(true, nullptr);
  if (prepare(plan) != 0) return -1;
  if (sed_elem.levels) sed_elem.levels[sed_elem.undopos] = sed_elem.hdr;
  if (plan) {
    if (sed_netflood() != 0) return -1;
    Naming naming_;
    nm = &naming_;
    int rc = naming();
    nm = nullptr;
    if (rc != 0) return -1;
    busredraw();
  }
  sed_objgc();
  sed_elem.netrebuild = 0;
  sed_elem.modified = 1;
  return 0;
}

}  // namespace

namespace {

// The live chain's stamp after the last completed rebuild and its connection mode (-1 none).
unsigned long builtstamp = 0;
int builtmode = -1;
// The same for the last partition (a complete rebuild is one too).
unsigned long partstamp = 0;
int partmode = -1;
// The connection mode of the last completed rebuild, kept through partitions (-1 none: a
// partition marks every node it floods).
int namedmode = -1;

}  // namespace

int sed_netbuild(SedRedrawFn redraw) {
  (void)redraw;
  if (!sed_elem.netrebuild && !sed_elem.rulechg) return 0;
  int rc;
  builtmode = partmode = -1;
  try {
    rc = build();
  } catch (const std::bad_alloc &) {
    nm = nullptr;
    rc = -1;
  }
  if (rc != 0) {
    sed_netclear();
    sed_elem.netrebuild = 1;
    return -1;
  }
  builtstamp = partstamp = sed_figstamp;
  builtmode = partmode = namedmode = sed_elem.conmode;
  return 1;
}

int sed_netpartition() {
  if (sed_elem.cls != SED_CLASS_PLAN) return sed_netbuild(nullptr);
  if (!sed_elem.netrebuild && !sed_elem.rulechg) return 0;
  if (partmode >= 0 && partmode == sed_elem.conmode && partstamp == sed_figstamp &&
      !sed_elem.rulechg)
    return 0;
  builtmode = partmode = -1;
  int rc;
  try {
    rc = partition(namedmode != sed_elem.conmode, sed_elem.rulechg != 0);
  } catch (const std::bad_alloc &) {
    rc = -1;
  }
  if (rc != 0) {
    sed_netclear();
    sed_elem.netrebuild = 1;
    return -1;
  }
  // the names and numbers are still those of the last complete rebuild: it stays asked for
  sed_elem.netrebuild = 1;
  partstamp = sed_figstamp;
  partmode = sed_elem.conmode;
  return 1;
}

int sed_netcurrent(int conmode) {
  return builtmode >= 0 && builtmode == conmode && builtstamp == sed_figstamp &&
                 !sed_elem.netrebuild && !sed_elem.rulechg
             ? 1
             : 0;
}
