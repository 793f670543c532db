// Router engine: calls of the host's hooks by role, and the write-back frame.
//
// A hook answers 0 for success (the idle poll 0..3); any other answer is a failed hook: kind 7
// is recorded (unless a fatal error is being handled, whose kind and number stay) and the
// running call unwinds. A role the host left empty does nothing and counts as 0.
#include "rte_frame_int.h"
#include "rte_int.h"

namespace {

[[noreturn]] void hookfail() { rte_fail(RTE_ERR_ABORT); }

template <class Fn, class... A>
void call(Fn fn, A... args) {
  if (fn && fn(args...) != 0) hookfail();
}

}  // namespace

void rte_statusline(int total, int routed, int best, int pins, int vias, int deepest, int net,
                    int channel, int vialimit, int ripup, int swaps, int blocked) {
  call(rte_if.hooks.statusline, total, routed, best, pins, vias, deepest, net, channel, vialimit,
       ripup, swaps, blocked);
}

int rte_idlepoll() {
  if (!rte_if.hooks.idlepoll) return 0;
  int r = rte_if.hooks.idlepoll();
  if (r < 0 || r > 3) hookfail();
  return r;
}

void rte_drawbegin(int store) { call(rte_if.hooks.drawbegin, store); }

void rte_drawend() { call(rte_if.hooks.drawend); }

void rte_pathbegin(int net, int owner, int mode, int layer, double width, int disponly, double x,
                   double y, int type) {
  call(rte_if.hooks.pathbegin, net, owner, mode, layer, width, disponly, x, y, type);
}

void rte_pathpoint(double x, double y, int type) { call(rte_if.hooks.pathpoint, x, y, type); }

void rte_pathend() { call(rte_if.hooks.pathend); }

void rte_drawvia(int net, int owner, int mode, int padstack, int disponly, double x, double y) {
  call(rte_if.hooks.drawvia, net, owner, mode, padstack, disponly, x, y);
}

void rte_swapnotify(int part1, int pin1, int part2, int pin2) {
  call(rte_if.hooks.swapnotify, part1, pin1, part2, pin2);
}

void rte_supplypin(int net, int layer, int connected, double radius, double x, double y) {
  call(rte_if.hooks.supplypin, net, layer, connected, radius, x, y);
}

void rte_outlinebegin(int count, int mode, int layer, int kind) {
  call(rte_if.hooks.outlinebegin, count, mode, layer, kind);
}

void rte_outlinepoint(double x, double y, int arc) { call(rte_if.hooks.outlinepoint, x, y, arc); }

void rte_outlineend() { call(rte_if.hooks.outlineend); }

void rte_searchdisplay(double x, double y, double half, int colour) {
  call(rte_if.searchhook, x, y, half, colour);
}
