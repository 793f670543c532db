// The net table, the net name table and the number allocator.
#include <cstdio>
#include <cstring>
#include <new>

#include "sed_netint.h"
#include "sed_table.h"
#include "utl_mem.h"
#include "utl_text.h"

// Keeps the connectivity tables of the loaded plan in one object. sed_netnameget gives a name its
// id and number; nets list those ids and hold references on them, which sed_netaddname raises and
// sed_netnamesclear lowers without deleting the entry. Numbers have use counts of their own, apart
// from these references. sed_netpack compacts the net table, so net indices kept from before it no
// longer apply.
SedNetTables sed_nt;

// ---- Numbers --------------------------------------------------------------------------------

int sed_numalloc() {
  std::vector<int> &use = sed_nt.numuse;
  int n = sed_nt.lowfree;
  while (n < static_cast<int>(use.size()) && use[n] > 0) n++;
  // Nothing is free inside the table, so n is its old size and the first of 100 new zero entries:
  // with 0 to 2 in use, n is 3 and the table grows to 103.
  if (n == static_cast<int>(use.size())) use.resize(use.size() + 100, 0);
  use[n] = 1;
  sed_nt.lowfree = n + 1;
  return n;
}

void sed_numuse(int number) {
  if (number >= 0 && number < static_cast<int>(sed_nt.numuse.size())) sed_nt.numuse[number]++;
}

void sed_numdrop(int number) {
  std::vector<int> &use = sed_nt.numuse;
  if (number < 0 || number >= static_cast<int>(use.size()) || use[number] <= 0) return;
  if (--use[number] > 0) return;
  // Lowering lowfree keeps everything below it in use; the trailing zeros cut next leave the table
  // ending at the highest number in use.
  if (number < sed_nt.lowfree) sed_nt.lowfree = number;
  while (!use.empty() && use.back() == 0) use.pop_back();
}

// ---- Names ----------------------------------------------------------------------------------

int sed_netnameget(const char *name, int scope) {
  char gen[SED_NAMELEN + 1];
  int genno = -1;
  if (!name[0]) {
    // A generated name whose net joined another number keeps its name while its allocator
    // number went free: numbers whose name is still in the table are skipped (held while
    // searching), so that a new net never takes over an existing entry.
    std::vector<int> held;
    for (;;) {
      genno = sed_numalloc();
      // Number 7 gives @10007. If that name is still in the table, the number stays taken while
      // the loop tries the next one.
      std::snprintf(gen, sizeof gen, "%c%5d", '@', 10000 + genno);
      if (!sed_nt.order.count(std::make_pair(-1, std::string(gen)))) break;
      held.push_back(genno);
    }
    // Released only after the search: dropped inside the loop, the same number would be handed out
    // again and the loop would not end.
    for (int n : held) sed_numdrop(n);
    name = gen;
    scope = -1;
  }
  auto key = std::make_pair(scope, std::string(name));
  auto it = sed_nt.order.find(key);
  if (it != sed_nt.order.end()) {
    if (genno >= 0) sed_numdrop(genno);
    return it->second;
  }
  SedNetName e{};
  e.number = e.first = genno >= 0 ? genno : sed_numalloc();
  e.prev = -1;
  e.gen = genno;
  e.scope = scope;
  e.parent = -1;
  e.global = scope == -1 ? 1 : 0;
  utl_copyname(e.name, name);
  int id;
  if (!sed_nt.freeids.empty()) {
    id = sed_nt.freeids.back();
    sed_nt.names[id] = e;
    sed_nt.freeids.pop_back();
  } else {
    id = static_cast<int>(sed_nt.names.size());
    sed_nt.names.push_back(e);
  }
  sed_nt.order[key] = id;
  return id;
}

void sed_netnamedel(int id) {
  SedNetName &e = sed_nt.names[id];
  sed_nt.order.erase(std::make_pair(e.scope, std::string(e.name)));
  sed_numdrop(e.number);
  e.refs = -1;
  // The ordered list may still hold this id until the next rebuild; the empty name makes
  // sed_netnames pass over it.
  e.name[0] = 0;
  sed_nt.freeids.push_back(id);
}

bool sed_netaddname(int net, int id) {
  SedNet &n = sed_nt.nets[net];
  for (int k = 0; k < n.nnames; k++)
    if (n.names[k] == id) return true;
  if (n.nnames >= n.capnames) {
    int cap = n.capnames + 4;
    void *p = utl_realloc(n.names, sizeof(int) * static_cast<size_t>(cap));
    if (!p) return false;
    n.names = static_cast<int *>(p);
    n.capnames = cap;
  }
  n.names[n.nnames++] = id;
  sed_nt.names[id].refs++;
  return true;
}

void sed_netnamesclear(SedNet &net) {
  for (int k = 0; k < net.nnames; k++) sed_nt.names[net.names[k]].refs--;
  net.nnames = 0;
}

// ---- Nets -----------------------------------------------------------------------------------

void sed_netcarry(int net, SedNode *node) {
  if (!sed_nt.carriersok || net < 0) return;
  try {
    if (sed_nt.carriers.size() <= static_cast<size_t>(net))
      sed_nt.carriers.resize(static_cast<size_t>(net) + 1);
    std::vector<SedNode *> &c = sed_nt.carriers[static_cast<size_t>(net)];
    if (c.empty() || c.back() != node) c.push_back(node);
  } catch (const std::bad_alloc &) {
    sed_nt.carriersok = false;
  }
}

int sed_netnew() {
  SedNet n{};
  n.number = -1;
  n.owner = -1;
  sed_nt.nets.push_back(n);
  return static_cast<int>(sed_nt.nets.size()) - 1;
}

// Survivors (map[i] == i) first get consecutive ranks, then each mapped net takes the rank of its
// target. The target must itself survive, as chains are not followed. With map {0, 0,
// SED_NET_UNSET, 3}, nets 0 and 1 become 0, net 2 is removed and net 3 becomes 1.
void sed_netpack(const std::vector<int> &map) {
  std::vector<SedNet> &t = sed_nt.nets;
  const int n = static_cast<int>(t.size());
  std::vector<int> rank(n, SED_NET_UNSET), final(n, SED_NET_UNSET);
  int out = 0;
  for (int i = 0; i < n; i++)
    if (map[i] == i) rank[i] = out++;
  for (int i = 0; i < n; i++)
    if (map[i] != SED_NET_UNSET) final[i] = rank[map[i]];
  // the carrier lists made whole again, by the nets' new indices
  for (auto &c : sed_nt.carriers) c.clear();
  sed_nt.carriersok = true;
  try {
    sed_nt.carriers.resize(static_cast<size_t>(out));
  } catch (const std::bad_alloc &) {
    sed_nt.carriersok = false;
  }
  for (SedNode *node = sed_fig.head; node; node = node->next) {
    int *nets = sed_nodenets(node);
    bool touched = false;
    for (int k = 0; nets && k < node->netcount; k++) {
      int v = nets[k];
      if (v >= 0 && v < n && final[v] != v) {
        nets[k] = final[v];
        touched = true;
      }
      if (nets[k] >= 0 && nets[k] < out) sed_netcarry(nets[k], node);
    }
    if (touched) node->flags |= SED_NODE_REDRAW;
  }
  // Ascending order matters: rank[i] is never above i, so a record moves down into a slot already
  // moved or released. Its names pointer goes with it, so only dropped nets have theirs freed.
  for (int i = 0; i < n; i++) {
    if (map[i] == i) {
      if (rank[i] != i) t[rank[i]] = t[i];
      continue;
    }
    sed_netnamesclear(t[i]);
    utl_free(t[i].names);
  }
  t.resize(out);
}

void sed_netclear() {
  for (SedNet &n : sed_nt.nets) utl_free(n.names);
  sed_nt = SedNetTables();
  sed_netgriddrop();
  sed_fig.netlogfull = true;  // every node's points are unset: only a walk finds them
  sed_fig.netorphans.clear();
  for (SedNode *n = sed_fig.master; n; n = n->mnext) {
    sed_nodenetsclear(n);
    n->netlive = n->netother = 0;
  }
}

// ---- Queries --------------------------------------------------------------------------------

int sed_netcount() { return static_cast<int>(sed_nt.nets.size()); }

// The pointer leads into the vector, so a later sed_netnew or sed_netpack can leave it dangling or
// on another net.
SedNet *sed_netrec(int net) {
  return net >= 0 && net < sed_netcount() ? &sed_nt.nets[net] : nullptr;
}

int sed_netnamecount() { return static_cast<int>(sed_nt.ordered.size()); }

const SedNetName *sed_netnameat(int k) {
  if (k < 0 || k >= sed_netnamecount()) return nullptr;
  return &sed_nt.names[sed_nt.ordered[k]];
}

int sed_netnameidcount() { return static_cast<int>(sed_nt.names.size()); }

const SedNetName *sed_netname(int id) {
  if (id < 0 || id >= static_cast<int>(sed_nt.names.size()) || sed_nt.names[id].refs < 0)
    return nullptr;
  return &sed_nt.names[id];
}

int sed_findnetname(const char *name, int scope) {
  auto it = sed_nt.order.find(std::make_pair(scope, std::string(name)));
  return it == sed_nt.order.end() ? -1 : it->second;
}

// Uses the number of the first listed name, not the record's own number field that
// sed_netsofnumber compares.
int sed_netfirstnum(int net) {
  const SedNet *n = sed_netrec(net);
  if (!n || n->nnames == 0) return -1;
  return sed_nt.names[n->names[0]].number;
}

// Returns the full count even past max: with five matches and max 2, two indices are written and 5
// is returned.
int sed_netsofnumber(int num, int *out, int max) {
  int count = 0;
  for (int i = 0; i < sed_netcount(); i++)
    if (sed_nt.nets[i].number == num) {
      if (count < max) out[count] = i;
      count++;
    }
  return count;
}
