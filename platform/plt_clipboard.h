// Desktop clipboard access of the platform layer (no Qt here).
//
// The base library puts small binary records on the desktop clipboard under a private MIME
// type (the group clipboard record, "application/x-vux-clipinfo"). The window-system layer
// registers the functions that reach the real clipboard; until it does (console programs,
// headless runs) there is no desktop clipboard and every call answers so.
//
// Protocol of one exchange: plt_clipopen, then plt_clipput or plt_clipget any number of
// times, then plt_clipclose. Only one exchange is open at a time in a process.
#pragma once

#include <cstddef>

// The functions a window-system layer supplies. Every member must be set.
struct PltClipboardOps {
  int (*open)();  // 0, or -1 when the clipboard cannot be opened now
  void (*close)();
  // Replaces the whole clipboard content by size bytes of data under the MIME type mime.
  // 0 or -1.
  int (*put)(const char *mime, const void *data, size_t size);
  // Copies the data of MIME type mime into buf (at most cap bytes). Returns the full size of
  // the data (which may exceed cap: then only cap bytes were copied; buf may be null when cap
  // is 0), 0 when the clipboard
  // holds no data of that type, -1 on failure.
  long (*get)(const char *mime, void *buf, size_t cap);
};

// plt_clipregister: installs ops (copied) as the desktop clipboard; null removes it again.
void plt_clipregister(const PltClipboardOps *ops);

// plt_cliphave: 1 when a desktop clipboard is registered, else 0.
int plt_cliphave();

// plt_clipopen: opens the desktop clipboard for one exchange. 0; -1 when there is no desktop
// clipboard, it cannot be opened, or an exchange is already open.
int plt_clipopen();

// plt_clipclose: ends the exchange opened by plt_clipopen; does nothing when none is open.
void plt_clipclose();

// plt_clipput: replaces the clipboard content by the record (only inside an exchange).
// 0 or -1.
int plt_clipput(const char *mime, const void *data, size_t size);

// plt_clipget: reads the record of the MIME type (only inside an exchange). Full size of the
// data, 0 when there is none of that type, -1 on failure; at most cap bytes land in buf.
long plt_clipget(const char *mime, void *buf, size_t cap);
