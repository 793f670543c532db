// fremdin: joining pins into trees and building the nets.
//
// Joining pin b with the anchor a (plain form): when a is not connected it takes b's tree
// number; when both are connected, every pin of every component with a's tree number takes
// b's; when only a is connected, b takes a's. Both are then connected. A pin that shares its
// tree number with another is always connected, so the trees of connected pins are exactly the
// groups that the joins merged. The fast form keeps these groups in a union-find over the tree
// numbers instead of relabelling, and nets are built from the group of each pin; the nets (names,
// numbers, pins) are the same.
#include <algorithm>
#include <unordered_map>

#include "fdi_int.h"

namespace {

int findroot(int t) {
  std::vector<int> &parent = fdi_model.parent;
  int r = t;
  while (parent[static_cast<size_t>(r)] != r) r = parent[static_cast<size_t>(r)];
  while (parent[static_cast<size_t>(t)] != r) {
    int next = parent[static_cast<size_t>(t)];
    parent[static_cast<size_t>(t)] = r;
    t = next;
  }
  return r;
}

void growparent() {
  std::vector<int> &parent = fdi_model.parent;
  while (parent.size() < static_cast<size_t>(fdi_model.nexttree))
    parent.push_back(static_cast<int>(parent.size()));
}

void joinplain(FdiPin *a, FdiPin *b) {
  if (!a->connected) {
    a->tree = b->tree;
  } else if (b->connected) {
    int from = a->tree, to = b->tree;
    for (FdiPart &part : fdi_model.parts)
      for (FdiPin &p : part.pins)
        if (p.tree == from) p.tree = to;
  } else {
    b->tree = a->tree;
  }
}

}  // namespace

void fdi_joinpins(FdiPin *a, FdiPin *b) {
  if (fdi_model.fast) {
    growparent();
    int ra = findroot(a->tree), rb = findroot(b->tree);
    if (ra != rb) fdi_model.parent[static_cast<size_t>(ra)] = rb;
  } else {
    joinplain(a, b);
  }
  a->connected = b->connected = true;
}

namespace {

// Plain net building: every pin of a new net's tree is given the net at once.
void makeplain(std::vector<FdiNet> *created) {
  for (FdiPart &part : fdi_model.parts)
    for (FdiPin &p : part.pins) {
      if (!p.connected || p.net != -1) continue;
      int number = fdi_model.nextnumber++;
      created->push_back({"@" + std::to_string(fdi_model.nextname++), number});
      int tree = p.tree;
      for (FdiPart &other : fdi_model.parts)
        for (FdiPin &q : other.pins)
          if (q.tree == tree) q.net = number;
    }
}

}  // namespace

int fdi_makenets() {
  std::vector<FdiNet> created;
  if (!fdi_model.fast) {
    makeplain(&created);
    std::sort(created.begin(), created.end(),
              [](const FdiNet &a, const FdiNet &b) { return a.name < b.name; });
    fdi_model.nets = std::move(created);
    return 0;
  }
  growparent();
  std::unordered_map<int, int> netof;  // group -> net number
  for (FdiPart &part : fdi_model.parts)
    for (FdiPin &p : part.pins) {
      if (!p.connected) continue;
      auto [it, fresh] = netof.emplace(findroot(p.tree), fdi_model.nextnumber);
      if (fresh) {
        created.push_back({"@" + std::to_string(fdi_model.nextname++), fdi_model.nextnumber++});
      }
      p.net = it->second;
    }
  std::sort(created.begin(), created.end(),
            [](const FdiNet &a, const FdiNet &b) { return a.name < b.name; });
  fdi_model.nets = std::move(created);
  return 0;
}
