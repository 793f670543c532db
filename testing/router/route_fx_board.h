// Generated boards for the router engine's tests, seeds and benchmark: a board description made
// from a member name, a seed and a scale, and a feeder that hands it to the engine as the layout
// editor does. Same member, seed and scale give the same description and the same calls.
//
// Members, easy to hard: "easy2" (2 layers, about 50 connections, wide spacing), "mid2" (about
// 300), "dense2" (about 1,000), "mid4" (4 layers, about 800), "dense4" (4 layers, about 2,000,
// mostly SMD), "bga4" (a 16 x 16 ball grid array with parts around it, 4 layers), "demo" (the
// demo board's outline, parts, pads and nets). The scale multiplies the part count (not for
// "demo"). Units: the layout editor's, 1/960 inch.
#pragma once

#include <string>
#include <vector>

// A pad stack: number, shape (1 square, 2 octagon: standard pads on every layer when drilled,
// else on layer 0; 3 a rectangle of half sizes hx, hy on layer 0), half size, drill (0 none),
// supply mask (-1: not given).
struct FxPadStack {
  int number, shape;
  double hx, hy, drill;
  long mask;
};
struct FxPart {
  int number;
  double x, y, angle;
};
// A pin: key, pin number, part index (in parts), position relative to its part, pad stack.
struct FxPin {
  int key, pin, part;
  double x, y;
  int padstack;
};
struct FxNet {
  int number;
  std::vector<int> keys;
  bool supply;
};
// An area: kind 0 keep-out (layer), 1 copper (layer, net), 2 supply area (plane, net); a box.
struct FxArea {
  int kind, layer, net;
  double x0, y0, x1, y1;
};
struct FxBoard {
  std::string member;
  int layers = 2, grid = 1;
  double clearance = 8, width = 12;  // caller units
  double w = 0, h = 0;               // the outline (0, 0) .. (w, h)
  std::vector<int> supplynets;       // of r_init, plane by plane
  std::vector<FxPadStack> padstacks;
  std::vector<int> viastacks;  // standard via stacks by pad stack number
  std::vector<FxPart> parts;
  std::vector<FxPin> pins;
  std::vector<FxNet> nets;
  std::vector<FxArea> areas;
  int connections = 0;  // the connections the engine is to make of the nets
};

// The members, easy to hard.
const std::vector<std::string> &rt_boardmembers();
// rt_board: the description of a member (an unknown name gives an empty board with w 0).
FxBoard rt_board(const std::string &member, unsigned seed, double scale);
// rt_boardcut: the parts of the board whose every pin lies in the box x0..x1, y0..y1 (caller
// units), the nets cut to their pins among them (a net left with fewer than two pins dropped,
// supply nets kept), the areas and the outline as they are: a small board that keeps the
// neighbourhood of a place of the whole one.
FxBoard rt_boardcut(const FxBoard &b, double x0, double y0, double x1, double y1);
// rt_feed: hands the board to a fresh engine, from r_init to the last net, then enters the run
// state (r_chgconpar changing nothing); the answers of the calls in order (polygon buffer calls
// left out) into results when given. 0 when every call answered 0.
int rt_feed(const FxBoard &b, std::vector<int> *results = nullptr);
// rt_pinpos: the pin's absolute position (its part's position and angle, radians).
void rt_pinpos(const FxBoard &b, const FxPin &q, double *x, double *y);
