// The router tests' recording host (route_fakehost.h).
#include "route_fakehost.h"

#include <cstdio>

#include "rte_api.h"

FakeHost &fakehost() {
  static FakeHost h;
  return h;
}

namespace {

void put(std::string &s, int v) { s += std::to_string(v); }
void put(std::string &s, double v) {
  char b[40];
  // %g keeps six significant digits, so 1234567.0 is recorded as 1.23457e+06 and expected lines
  // must be written the same way.
  std::snprintf(b, sizeof b, "%g", v);
  s += b;
}

// Records the call, runs the test's action and answers 0, or the scripted failure.
template <class... A>
int record(const char *role, A... args) {
  FakeHost &h = fakehost();
  std::string line = std::string(role) + "(";
  int i = 0;
  ((line += i++ ? "," : "", put(line, args)), ...);
  line += ")";
  h.calls.push_back(line);
  // The line is already stored, so calls the action causes are recorded after it. The action may
  // also set up a failure for this very call.
  if (h.inside) h.inside(role);
  // Only calls of the failing role count down, and the failure happens once: with failat 2 the
  // first call leaves 1 and answers 0, the second reaches 0 and answers failrc, later ones answer
  // 0 again.
  if (h.failrole == role && h.failat > 0 && --h.failat == 0) return h.failrc;
  return 0;
}

int statusline(int a, int b, int c, int d, int e, int f, int g, int h, int i, int j, int k, int l) {
  return record("statusline", a, b, c, d, e, f, g, h, i, j, k, l);
}
int idlepoll() {
  FakeHost &h = fakehost();
  int r = record("idlepoll");
  // A scripted failure wins over the idle script and leaves its next answer in the queue.
  if (r != 0) return r;
  if (h.idle.empty()) return 0;
  r = h.idle.front();
  h.idle.pop_front();
  return r;
}
int drawbegin(int store) { return record("drawbegin", store); }
int drawend() { return record("drawend"); }
int pathbegin(int net, int owner, int mode, int layer, double width, int disponly, double x,
              double y, int type) {
  return record("pathbegin", net, owner, mode, layer, width, disponly, x, y, type);
}
int pathpoint(double x, double y, int type) { return record("pathpoint", x, y, type); }
int pathend() { return record("pathend"); }
int drawvia(int net, int owner, int mode, int padstack, int disponly, double x, double y) {
  return record("drawvia", net, owner, mode, padstack, disponly, x, y);
}
int swapnotify(int a, int b, int c, int d) { return record("swapnotify", a, b, c, d); }
int supplypin(int net, int layer, int connected, double radius, double x, double y) {
  return record("supplypin", net, layer, connected, radius, x, y);
}
int outlinebegin(int count, int mode, int layer, int kind) {
  return record("outlinebegin", count, mode, layer, kind);
}
int outlinepoint(double x, double y, int arc) { return record("outlinepoint", x, y, arc); }
int outlineend() { return record("outlineend"); }

}  // namespace

int fakehost_search(double x, double y, double half, int colour) {
  return record("search", x, y, half, colour);
}

void fakehost_install() {
  fakehost() = FakeHost{};
  // Static, so the pointer given to the engine outlives this call. The entries are matched to the
  // fields by position alone.
  static const RteHostHooks hooks = {statusline,   idlepoll,     drawbegin, drawend,    pathbegin,
                                     pathpoint,    pathend,      drawvia,   swapnotify, supplypin,
                                     outlinebegin, outlinepoint, outlineend};
  rte_sethooks(&hooks);
  rte_setsearchhook(fakehost_search);
}

std::vector<std::string> rt_writeback(const std::vector<std::string> &calls) {
  std::vector<std::string> out;
  bool in = false;
  for (const std::string &c : calls) {
    // Each new begin empties the list, so only the last block survives. If that block has no end,
    // the calls up to the end of the record are returned.
    if (c == "drawbegin(1)")
      in = true, out.clear();
    else if (c == "drawend()")
      in = false;
    else if (in)
      out.push_back(c);
  }
  return out;
}
