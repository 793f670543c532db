// Group clipboard exchange: copying a group of design objects from one program of the suite
// and pasting it into another (or another instance).
//
// The group itself travels in a design database file, the group clipboard file, as element
// (class of the element being edited, "group"). Only a small record naming class, element and
// file goes onto the desktop clipboard, under the private MIME type UTL_CLIPMIME, through the
// platform layer (plt_clipboard.h). Where no desktop clipboard is registered (console programs,
// headless runs) the group clipboard file alone is the clipboard: a put prepares it, a get
// finds the group in it, and a clean-up leaves it alone.
//
// Clipboard record (UtlClipInfo), 248 bytes:
//   offset size
//     0     4  class of the group element (int32, little-endian)
//     4    41  element name, at most 40 bytes, zero-terminated within the field ("group")
//    45   203  full path of the group clipboard file, at most 200 bytes, zero-terminated
// Bytes after each terminating zero are not significant. A record whose name or path is not
// terminated within its field, or whose path does not name a regular file, is no group.
//
// Group clipboard file: the host name (at most 30 bytes) followed by "clipb.dat", or
// "vuxclipb.dat" without a usable host name; located by the data-file lookup (variable
// VUX_CLIPB, kind 2: the per-user folder).
#pragma once

#include <cstddef>
#include <cstdint>

constexpr const char *UTL_CLIPMIME = "application/x-vux-clipinfo";
constexpr int UTL_CLIPRECSIZE = 248;  // bytes of a packed record
constexpr int UTL_CLIPPATHLEN = 200;  // bytes of the group clipboard file path
constexpr const char *UTL_CLIPGROUP = "group";

struct UtlClipInfo {
  int32_t cls;
  char name[41];
  char path[203];
};

// utl_clipexchange: put (mode != 0): empties the clipboard, deletes an old group clipboard
// file, puts a record (cls, "group", path) on the desktop clipboard when there is one, and
// writes the path of the file to create into path (201 bytes); 0, or -1 when the clipboard
// or the file path is not available or the old file cannot be deleted. get (mode 0): writes
// into path the file that holds the group of class cls; 0, 1 when the clipboard holds no
// suitable group (none, another class, a malformed record, a missing file or element), -1 when
// the clipboard cannot be opened. After 0 the clipboard stays open: the caller writes or reads
// the group through the database layer and then calls utl_clipclose (also on its own failure).
int utl_clipexchange(int cls, int mode, char *path);

// utl_clipclose: ends the clipboard exchange; 0.
int utl_clipclose();

// UtlClipSession: one clipboard exchange of a group command, ended (utl_clipclose) on every path
// once begun, also when begin itself failed.
class UtlClipSession {
 public:
  UtlClipSession() = default;
  UtlClipSession(const UtlClipSession &) = delete;
  UtlClipSession &operator=(const UtlClipSession &) = delete;
  ~UtlClipSession() { close(); }
  // put (1) or get (0) for class cls; the file into path (UTL_CLIPPATHLEN + 1 bytes). As
  // utl_clipexchange.
  int begin(int cls, int put, char *path) {
    open_ = true;
    return utl_clipexchange(cls, put, path);
  }
  void close() {
    if (open_) utl_clipclose();
    open_ = false;
  }

 private:
  bool open_ = false;
};

// utl_clipcleanup: at program start and end: deletes the group clipboard file when the desktop
// clipboard no longer holds a record of the suite. Without a desktop clipboard nothing is
// deleted. 0, or -1 when the clipboard cannot be opened or the file cannot be deleted.
int utl_clipcleanup();

// utl_clipfile: writes the group clipboard file path into path (201 bytes); 0, or nonzero with
// an empty path when the lookup fails.
int utl_clipfile(char *path);

// utl_clippack: packs info into the 248-byte record form (unused bytes zero).
void utl_clippack(const UtlClipInfo *info, uint8_t rec[UTL_CLIPRECSIZE]);

// utl_clipunpack: unpacks size bytes of clipboard data. 0 when they form a record whose name
// (1..40 bytes) and path (1..200 bytes) are terminated within their fields; else -1 (info is
// then undefined). The path is not checked here.
int utl_clipunpack(const uint8_t *data, size_t size, UtlClipInfo *info);

// utl_hostname: the host name into buf of size bytes (terminated); 0, or -1 when it cannot
// be determined or does not fit.
int utl_hostname(char *buf, int size);

// utl_anyext: the file-name wildcard for any extension, ".*".
const char *utl_anyext();

// utl_pathsep: the path separator as a text, "/".
const char *utl_pathsep();

// utl_isvaliddbl: 1; every value read from a file counts as a valid number on this platform.
int utl_isvaliddbl(double v);
