/*
 * Passes clipboard calls on to the registered functions and tracks the one open exchange; put and
 * get answer -1 outside it.
 */
#include "plt_clipboard.h"

namespace {

// Process-wide clipboard state: the registered functions and whether an exchange is open.
struct ClipState {
  PltClipboardOps ops{};
  bool have = false;
  bool open = false;
};

ClipState g;

}  // namespace

void plt_clipregister(const PltClipboardOps *ops) {
  // An exchange still open is ended with the old functions before they are dropped.
  if (g.open && g.have) g.ops.close();
  g = ClipState{};
  if (ops && ops->open && ops->close && ops->put && ops->get) {
    g.ops = *ops;
    g.have = true;
  }
}

int plt_cliphave() { return g.have ? 1 : 0; }

int plt_clipopen() {
  if (!g.have || g.open) return -1;
  if (g.ops.open() != 0) return -1;
  g.open = true;
  return 0;
}

void plt_clipclose() {
  if (!g.open) return;
  // Cleared first, so a close function that calls back in here finds no open exchange.
  g.open = false;
  g.ops.close();
}

int plt_clipput(const char *mime, const void *data, size_t size) {
  if (!g.open) return -1;
  return g.ops.put(mime, data, size) == 0 ? 0 : -1;
}

long plt_clipget(const char *mime, void *buf, size_t cap) {
  if (!g.open) return -1;
  long n = g.ops.get(mime, buf, cap);
  return n < 0 ? -1 : n;
}
