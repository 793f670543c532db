// Test support of the schematic data model: a seeded plan generator. It lays a random netlist
// out in the loaded element: a row of symbols of 2 to 8 pins (pins 10 connection units apart,
// contact areas of 2 units around them), every net on its own horizontal track below the row
// (tracks 5 units apart) reached by one vertical segment from each pin; some nets are named by a
// label at their track's left end, and some named nets are laid as two tracks, each with its own
// label, joined by the name alone; buses below the tracks join pairs of nets through two taps of
// one name (the member net in the bus's scope). Tracks are added first, then the verticals, so that
// the store splits the tracks at their T points itself. A few pins are left unconnected. Large
// plans are laid as blocks of such rows, side by side in rows of blocks, within the grid.
//
// Netlist tag symbols (macro mode 2) stand left of the row, apart from everything: each has a
// symbol tag pin "s" pointing at a part, a net tag pin "n" naming a labelled net (or a name no
// net has) and a net pin tag pin "p" pointing at a pin of a part; their pins reach those nets
// through the tags alone.
//
// The generator keeps the intended nets (GenPlan::want: one id per pin, pins of one net sharing
// it; unconnected pins each their own; GenPlan::tagwant for the tag pins), the names its labels
// and bus taps give them (GenPlan::names) and the edits a random edit test makes: a segment pair
// joining two tracks, a symbol moved off its pins' verticals, a symbol deleted.
#pragma once

#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "sch_testutil.h"
#include "sed_con.h"
#include "sed_tag.h"

namespace sch {

struct GenPart {
  std::string name;
  int macro;      // the symbol macro (pins "1".."k")
  int pins;       // k
  int x;          // placement, connection units (its pin j at x + 10 j, 0)
  SedNode *node;  // the live placement, null once deleted
  int first;      // index of its pin 0 in GenPlan::want
};

struct GenTrack {
  int y;     // connection units
  int x1;    // left end of the horizontal, connection units
  int xend;  // right end of the horizontal, connection units
  int net;   // intended net id
};

// A placed netlist tag symbol: pins "s" (symbol tag at part sympart), "n" (net tag naming net,
// intended net id netid, -1 when no net has the name) and "p" (net pin tag at pin pin of part
// part).
struct GenTag {
  std::string name;
  SedNode *node;
  int sympart;
  std::string net;
  int netid;
  int part, pin;
  int tags[3];  // the tag objects of "s", "n", "p"
};

struct GenPlan {
  std::vector<GenPart> parts;
  std::vector<GenTrack> tracks;
  std::vector<GenTag> tags;
  std::vector<int> want;  // per pin (parts in order, pins in order): the intended net id, -1 gone
  int nextid = 0;         // the next free net id
  int freex = 0;          // first free column right of everything laid, connection units
  int lowy = 0;           // lowest track, connection units
  int pin = -1, label = -1, tap = -1, tagsym = -1;
  int tagpin[3] = {-1, -1, -1};                    // the tag symbol's pins "s", "n", "p"
  int buses = 0;                                   // buses laid (their labels "B0", "B1", ...)
  std::vector<int> symbols;                        // macros by pin count - 2
  std::vector<std::pair<int, std::string>> names;  // (pin, name): the net of the pin is named so

  // Joins the intended nets a and b (every pin of b's id takes a's).
  void join(int a, int b) {
    if (a == b) return;
    for (int &w : want)
      if (w == b) w = a;
    for (GenTrack &t : tracks)
      if (t.net == b) t.net = a;
    for (GenTag &t : tags)
      if (t.netid == b) t.netid = a;
  }
  // The intended net id of pin k ("s", "n", "p") of tag symbol t: -1 for none.
  int tagwant(const GenTag &t, int k) const {
    if (k == 1) return t.netid;
    if (k == 2) return want[static_cast<size_t>(parts[t.part].first + t.pin)];
    return -1;
  }
  // The pins of part p lose their net: each gets an id of its own (moved off) or -1 (deleted).
  void detach(int p, bool deleted) {
    for (int j = 0; j < parts[p].pins; j++) want[parts[p].first + j] = deleted ? -1 : nextid++;
  }
};

// The segment (x1, y1)-(x2, y2) in connection units added through the store.
inline void genseg(int x1, int y1, int x2, int y2) {
  SedNode *out = nullptr;
  EXPECT_EQ(sed_addconseg(x1, y1, x2, y2, -1, 0, &out, nullptr), 0) << x1 << "," << y1;
}

// The bus segment (x1, y)-(x2, y) in connection units added through the store, as the bus
// command lays it (a block further along the row may have a track on the same line: the store
// keeps one line per key and merges them), and the taps onto the line it leaves, each on the
// segment holding its position, after the taps the line carries already.
inline void genbus(int x1, int x2, int y, const std::vector<int> &taps) {
  SedNode *out = nullptr;
  EXPECT_EQ(sed_addconseg(x1, y, x2, y, -1, 1, &out, nullptr), 0) << x1 << "," << y;
  auto *l = out ? static_cast<SedConLine *>(sed_objrec(out->object, SED_OBJ_CONLINE)) : nullptr;
  ASSERT_NE(l, nullptr);
  int *link = &sed_obj(out->object)->first;
  while (*link >= 0) link = &sed_obj(*link)->next;
  for (int t : taps) {
    auto *b = static_cast<SedBusTap *>(sed_objrec(t, SED_OBJ_BUSTAP));
    b->seg = -1;
    for (int k = 0; k < l->count && b->seg < 0; k++)
      if (l->segs[k].start <= b->pos && b->pos <= l->segs[k].end) b->seg = k;
    EXPECT_GE(b->seg, 0) << b->pos << "," << y;
    *link = t;
    link = &sed_obj(t)->next;
  }
}

// A label named name with its pin at (x, y), connection units.
inline SedNode *genlabel(const GenPlan &g, const std::string &name, int x, int y) {
  return node(named(name.c_str(), g.label, x * SED_CONUNIT, y * SED_CONUNIT));
}

// The generator's macros: the pin marker, the label, the symbols of 2 to 8 pins, the bus tap
// label and the netlist tag symbol, held as a loaded library would hold them, so that no
// collection frees them unplaced.
inline void genmacros(GenPlan &g) {
  constexpr double U = SED_CONUNIT;
  g.pin = macro(SED_CLASS_MARKER, "gpin");
  chain(g.pin, {poly(SED_POLY_CONTACT, {{float(-2 * U), float(-2 * U), 0},
                                        {float(2 * U), float(-2 * U), 0},
                                        {float(2 * U), float(2 * U), 0},
                                        {float(-2 * U), float(2 * U), 0}})});
  g.label = macro(SED_CLASS_LABEL, "glab");
  chain(g.label, {named("#", g.pin)});
  for (int k = 2; k <= 8; k++) {
    std::string name = "sym" + std::to_string(k);
    int m = macro(SED_CLASS_SYMBOL, name.c_str());
    std::vector<int> pins;
    for (int j = 0; j < k; j++)
      pins.push_back(named(std::to_string(j + 1).c_str(), g.pin, 10 * j * U, 0));
    chain(m, pins);
    g.symbols.push_back(m);
  }
  g.tap = macro(SED_CLASS_LABEL, "gtap");
  chain(g.tap, {named("#", g.pin, 0, 5 * U)});
  g.tagsym = macro(SED_CLASS_SYMBOL, "gtag");
  static_cast<SedMacro *>(sed_obj(g.tagsym)->data)->mode = 2;
  const char *tagpins[3] = {"s", "n", "p"};
  const int tagtypes[3] = {SED_TAG_SYMBOL, SED_TAG_NET, SED_TAG_NETPIN};
  for (int k = 0; k < 3; k++) {
    g.tagpin[k] = named(tagpins[k], g.pin, 0, 10 * k * U);
    static_cast<SedNamedPlace *>(sed_obj(g.tagpin[k])->data)->tagtype =
        static_cast<unsigned char>(tagtypes[k]);
  }
  chain(g.tagsym, {g.tagpin[0], g.tagpin[1], g.tagpin[2]});
  for (int m : {g.pin, g.label, g.tap, g.tagsym}) sed_obj(m)->refcount++;
  for (int m : g.symbols) sed_obj(m)->refcount++;
}

// Lays out a block of nparts symbols with its pins' row at (ox, oy), connection units: the
// symbols, nets, tracks, labels and buses, and the netlist tag symbols left of ox.
inline void genblock(GenPlan &g, std::mt19937 &rng, int nparts, int ox, int oy) {
  constexpr double U = SED_CONUNIT;
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const int firstpart = static_cast<int>(g.parts.size());
  const int pb = static_cast<int>(g.want.size());  // the block's first pin
  int x = ox;
  std::vector<int> pinx;  // by pin of the block
  for (int i = 0; i < nparts; i++) {
    int k = pick(2, 8);
    g.parts.push_back({"P" + std::to_string(firstpart + i + 1), g.symbols[k - 2], k, x, nullptr,
                       static_cast<int>(g.want.size())});
    for (int j = 0; j < k; j++) {
      pinx.push_back(x + 10 * j);
      g.want.push_back(-1);
    }
    x += 10 * k + 10;
  }
  g.freex = x;
  // nets: about three pins each; one pin in ten unconnected
  int npins = static_cast<int>(pinx.size());
  int nnets = std::max(1, npins / 3);
  std::vector<std::vector<int>> members(nnets);
  for (int p = 0; p < npins; p++) {
    if (pick(0, 9) == 0) continue;
    members[pick(0, nnets - 1)].push_back(p);
  }
  struct Group {
    std::vector<int> pins;  // pins of the block
    std::string label;
  };
  std::vector<Group> groups;
  for (int n = 0; n < nnets; n++) {
    if (members[n].empty()) continue;
    int id = g.nextid++;
    for (int p : members[n]) g.want[pb + p] = id;
    std::string name = pick(0, 9) < 3 ? "N" + std::to_string(id) : "";
    if (!name.empty() && members[n].size() >= 2 && pick(0, 1) == 0) {
      size_t half = members[n].size() / 2;
      groups.push_back({{members[n].begin(), members[n].begin() + half}, name});
      groups.push_back({{members[n].begin() + half, members[n].end()}, name});
    } else if (members[n].size() >= 2 || !name.empty()) {
      groups.push_back({members[n], name});
    }
  }
  for (int p = 0; p < npins; p++)
    if (g.want[pb + p] < 0) g.want[pb + p] = g.nextid++;  // unconnected: a net of its own
  // the placements
  for (int i = firstpart; i < firstpart + nparts; i++) {
    GenPart &p = g.parts[i];
    p.node = node(named(p.name.c_str(), p.macro, p.x * U, oy * U));
  }
  // the tracks, then the verticals, then the labels
  const size_t firsttrack = g.tracks.size();
  std::vector<int> ys;
  g.lowy = oy;
  for (size_t t = 0; t < groups.size(); t++) {
    int y = oy - 10 - 5 * static_cast<int>(t);
    ys.push_back(y);
    int x1 = pinx[groups[t].pins.front()], x2 = pinx[groups[t].pins.back()];
    if (x2 > x1) genseg(x1, y, x2, y);
    g.tracks.push_back({y, x1, x2, g.want[pb + groups[t].pins.front()]});
    g.lowy = y;
  }
  for (size_t t = 0; t < groups.size(); t++)
    for (int p : groups[t].pins) genseg(pinx[p], oy, pinx[p], ys[t]);
  for (size_t t = 0; t < groups.size(); t++)
    if (!groups[t].label.empty()) {
      genlabel(g, groups[t].label, pinx[groups[t].pins.front()], ys[t]);
      g.names.push_back({pb + groups[t].pins.front(), groups[t].label});
    }
  // buses below the tracks, each named by a label at its left end: two tracks are extended to
  // fresh columns and reach down to the pins of two taps of one name on the bus (its member)
  const int ntracks = static_cast<int>(g.tracks.size() - firsttrack);
  int yb = g.lowy - 20;
  for (int b = 0; b < std::max(1, ntracks / 8) && ntracks >= 2; b++, yb -= 10) {
    int t1 = pick(0, ntracks - 1);
    int t2 = pick(0, ntracks - 2);
    if (t2 >= t1) t2++;
    const int x1 = g.freex;
    std::vector<int> taps;
    std::string member = "D" + std::to_string(b);
    for (int t : {t1, t2}) {
      GenTrack &tr = g.tracks[firsttrack + static_cast<size_t>(t)];
      int x = g.freex + 5;
      g.freex += 10;
      genseg(tr.xend, tr.y, x, tr.y);
      genseg(x, yb + 5, x, tr.y);
      tr.xend = x;
      taps.push_back(bustap(member.c_str(), x, 0, g.tap));
    }
    genbus(x1, g.freex, yb, taps);
    const std::string bus = "B" + std::to_string(g.buses++);
    genlabel(g, bus, x1, yb);
    const int net1 = g.tracks[firsttrack + static_cast<size_t>(t1)].net;
    g.join(net1, g.tracks[firsttrack + static_cast<size_t>(t2)].net);
    // the member's net is named by the bus and the tap: "bus.member"
    auto at = std::find(g.want.begin(), g.want.end(), net1);
    g.names.push_back({static_cast<int>(at - g.want.begin()), bus + "." + member});
  }
  g.lowy = yb;
  // netlist tag symbols left of the block, their pins 10 units apart upwards
  std::vector<const Group *> labelled;
  for (const Group &gr : groups)
    if (!gr.label.empty()) labelled.push_back(&gr);
  const int ntags = nparts / 8 + 1;
  for (int k = 0; k < ntags; k++) {
    GenTag t;
    t.name = "T" + std::to_string(g.tags.size() + 1);
    t.node = nullptr;
    t.sympart = firstpart + pick(0, nparts - 1);
    t.part = firstpart + pick(0, nparts - 1);
    t.pin = pick(0, g.parts[static_cast<size_t>(t.part)].pins - 1);
    if (labelled.empty() || pick(0, 4) == 0) {
      t.net = "NX";  // a name no net has
      t.netid = -1;
    } else {
      const Group *gr =
          labelled[static_cast<size_t>(pick(0, static_cast<int>(labelled.size()) - 1))];
      t.net = gr->label;
      t.netid = g.want[pb + gr->pins.front()];
    }
    const std::string pinname = std::to_string(t.pin + 1);
    t.tags[0] =
        sed_tagnew(g.tagpin[0], SED_TAG_SYMBOL, g.parts[t.sympart].name.c_str(), "", nullptr);
    t.tags[1] = sed_tagnew(g.tagpin[1], SED_TAG_NET, t.net.c_str(), "", nullptr);
    t.tags[2] = sed_tagnew(g.tagpin[2], SED_TAG_NETPIN, g.parts[t.part].name.c_str(),
                           pinname.c_str(), nullptr);
    t.node = node(named(t.name.c_str(), g.tagsym, (ox - 50 - 20 * k) * U, oy * U, 0, 0,
                        {t.tags[0], t.tags[1], t.tags[2]}));
    for (int o : t.tags) static_cast<SedTag *>(sed_obj(o)->data)->owner = t.node;
    g.tags.push_back(t);
  }
}

// Generates a plan of nparts symbols into the (empty) loaded element: one block at (0, 0), or,
// with perblock > 0, blocks of perblock symbols (the last one the rest) side by side in rows
// from the upper left of the connection grid down, each row below the lowest block of the one
// above, so that large plans stay within the grid (about 50 symbols a block hold 20,000).
inline GenPlan sch_generate(unsigned seed, int nparts, int perblock = 0) {
  std::mt19937 rng(seed);
  GenPlan g;
  genmacros(g);
  if (perblock <= 0) perblock = std::max(1, nparts);
  const int left = -32000, right = 32000;
  int cx = left, cy = 31000, rowlow = cy;
  for (int done = 0; done < nparts;) {
    const int n = std::min(perblock, nparts - done);
    if (perblock < nparts && cx + 200 + 90 * n > right) {  // a new row below this one
      cx = left;
      cy = rowlow - 50;
    }
    const int ox = perblock < nparts ? cx + 200 : 0, oy = perblock < nparts ? cy : 0;
    genblock(g, rng, n, ox, oy);
    cx = g.freex + 10;
    rowlow = std::min(rowlow, g.lowy);
    done += n;
  }
  return g;
}

// Joins tracks a and b (a above b): both are extended right to a fresh column, joined there by
// a vertical.
inline void genjointracks(GenPlan &g, int a, int b) {
  int x = g.freex;
  g.freex += 10;
  GenTrack &ta = g.tracks[a], &tb = g.tracks[b];
  genseg(ta.xend, ta.y, x, ta.y);
  genseg(tb.xend, tb.y, x, tb.y);
  genseg(x, std::min(ta.y, tb.y), x, std::max(ta.y, tb.y));
  ta.xend = tb.xend = x;
  g.join(ta.net, tb.net);
}

}  // namespace sch
