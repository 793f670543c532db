// Test support of the schematic data model: a seeded plan generator. It lays a random netlist
// out in the loaded element: a row of symbols of 2 to 8 pins (pins 10 connection units apart,
// contact areas of 2 units around them), every net on its own horizontal track below the row
// (tracks 5 units apart) reached by one vertical segment from each pin; some nets are named by a
// label at their track's left end, and some named nets are laid as two tracks, each with its own
// label, joined by the name alone; buses below the tracks join pairs of nets through two taps of
// one name (the member net in the bus's scope). Tracks are added first, then the verticals, so that
// the store splits the tracks at their T points itself. A few pins are left unconnected.
//
// The generator keeps the intended nets (GenPlan::want: one id per pin, pins of one net sharing
// it; unconnected pins each their own), the names its labels and bus taps give them
// (GenPlan::names) and the edits a random edit test makes: a segment pair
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
  int xend;  // right end of the horizontal, connection units
  int net;   // intended net id
};

struct GenPlan {
  std::vector<GenPart> parts;
  std::vector<GenTrack> tracks;
  std::vector<int> want;  // per pin (parts in order, pins in order): the intended net id, -1 gone
  int nextid = 0;         // the next free net id
  int freex = 0;          // first free column right of everything laid, connection units
  int lowy = 0;           // lowest track, connection units
  int pin = -1, label = -1;
  std::vector<int> symbols;                        // macros by pin count - 2
  std::vector<std::pair<int, std::string>> names;  // (pin, name): the net of the pin is named so

  // Joins the intended nets a and b (every pin of b's id takes a's).
  void join(int a, int b) {
    if (a == b) return;
    for (int &w : want)
      if (w == b) w = a;
    for (GenTrack &t : tracks)
      if (t.net == b) t.net = a;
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

// A label named name with its pin at (x, y), connection units.
inline SedNode *genlabel(const GenPlan &g, const std::string &name, int x, int y) {
  return node(named(name.c_str(), g.label, x * SED_CONUNIT, y * SED_CONUNIT));
}

// Generates a plan of nparts symbols into the (empty) loaded element.
inline GenPlan sch_generate(unsigned seed, int nparts) {
  constexpr double U = SED_CONUNIT;
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  GenPlan g;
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
  // held as a loaded library would hold them, so that no collection frees them unplaced
  sed_obj(g.pin)->refcount++;
  sed_obj(g.label)->refcount++;
  for (int m : g.symbols) sed_obj(m)->refcount++;

  int x = 0;
  std::vector<int> pinx;
  for (int i = 0; i < nparts; i++) {
    int k = pick(2, 8);
    g.parts.push_back({"P" + std::to_string(i + 1), g.symbols[k - 2], k, x, nullptr,
                       static_cast<int>(g.want.size())});
    for (int j = 0; j < k; j++) {
      pinx.push_back(x + 10 * j);
      g.want.push_back(-1);
    }
    x += 10 * k + 10;
  }
  g.freex = x;
  // nets: about three pins each; one pin in ten unconnected
  int npins = static_cast<int>(g.want.size());
  int nnets = std::max(1, npins / 3);
  std::vector<std::vector<int>> members(nnets);
  for (int p = 0; p < npins; p++) {
    if (pick(0, 9) == 0) continue;
    members[pick(0, nnets - 1)].push_back(p);
  }
  struct Group {
    std::vector<int> pins;
    std::string label;
  };
  std::vector<Group> groups;
  for (int n = 0; n < nnets; n++) {
    if (members[n].empty()) continue;
    int id = g.nextid++;
    for (int p : members[n]) g.want[p] = id;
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
    if (g.want[p] < 0) g.want[p] = g.nextid++;  // unconnected: a net of its own
  // the placements
  for (GenPart &p : g.parts) p.node = node(named(p.name.c_str(), p.macro, p.x * U, 0));
  // the tracks, then the verticals, then the labels
  std::vector<int> ys;
  for (size_t t = 0; t < groups.size(); t++) {
    int y = -10 - 5 * static_cast<int>(t);
    ys.push_back(y);
    int x1 = pinx[groups[t].pins.front()], x2 = pinx[groups[t].pins.back()];
    if (x2 > x1) genseg(x1, y, x2, y);
    g.tracks.push_back({y, x2, g.want[groups[t].pins.front()]});
    g.lowy = y;
  }
  for (size_t t = 0; t < groups.size(); t++)
    for (int p : groups[t].pins) genseg(pinx[p], 0, pinx[p], ys[t]);
  for (size_t t = 0; t < groups.size(); t++)
    if (!groups[t].label.empty()) {
      genlabel(g, groups[t].label, pinx[groups[t].pins.front()], ys[t]);
      g.names.push_back({groups[t].pins.front(), groups[t].label});
    }
  // buses below the tracks, each named by a label at its left end: two tracks are extended to
  // fresh columns and reach down to the pins of two taps of one name on the bus (its member)
  int tap = macro(SED_CLASS_LABEL, "gtap");
  chain(tap, {named("#", g.pin, 0, 5 * U)});
  sed_obj(tap)->refcount++;
  int yb = g.lowy - 20;
  for (int b = 0; b < std::max(1, static_cast<int>(g.tracks.size()) / 8) && g.tracks.size() >= 2;
       b++, yb -= 10) {
    int t1 = pick(0, static_cast<int>(g.tracks.size()) - 1);
    int t2 = pick(0, static_cast<int>(g.tracks.size()) - 2);
    if (t2 >= t1) t2++;
    const int x1 = g.freex;
    std::vector<int> taps;
    std::string member = "D" + std::to_string(b);
    for (int t : {t1, t2}) {
      GenTrack &tr = g.tracks[static_cast<size_t>(t)];
      int x = g.freex + 5;
      g.freex += 10;
      genseg(tr.xend, tr.y, x, tr.y);
      genseg(x, yb + 5, x, tr.y);
      tr.xend = x;
      taps.push_back(bustap(member.c_str(), x, 0, tap));
    }
    int l = line(0, yb, {{x1, g.freex, 1}});
    sed_obj(l)->first = taps[0];
    sed_obj(taps[0])->next = taps[1];
    node(l);
    genlabel(g, "B" + std::to_string(b), x1, yb);
    g.join(g.tracks[static_cast<size_t>(t1)].net, g.tracks[static_cast<size_t>(t2)].net);
    // the member's net is named by the bus and the tap: "bus.member"
    auto at = std::find(g.want.begin(), g.want.end(), g.tracks[static_cast<size_t>(t1)].net);
    g.names.push_back(
        {static_cast<int>(at - g.want.begin()), "B" + std::to_string(b) + "." + member});
  }
  g.lowy = yb;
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
