// Fuzz target of the file contents listing as routix runs it: a design file whose element names
// and comment elements come from the input, listed for one class of routix's contents popup
// (layout, part, padstack, pad, netlist, colour table, router parameters or router programs),
// once as the dialog (names with their comments) and once in the text window form (names in
// columns, page by page). Whatever the file holds, the listing ends with 0 or -1, leaves no
// element open and no interaction queued, and its lines stay within a name and a comment.
//
// Input: byte 0 gives the number of names (byte % 5) and the class (byte / 5 % 8, the popup's
// order); each name is a length byte (1..40 after
// reduction) and its bytes; the rest decodes into tokens (ldm_tokens.h), written as the comment
// element of every name.
#include <unistd.h>

#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ddb.h"
#include "ddb_hooks.h"
#include "fuzz_tmp.h"
#include "ldm_tokens.h"
#include "led_filecontents.h"
#include "led_state.h"
#include "lyt_textlist.h"
#include "plq_dialog.h"
#include "plq_window.h"
#include "vis_dlg.h"
#include "vis_entry.h"
#include "vis_iact.h"
#include "vis_namelist.h"
#include "vis_open.h"
#include "vis_testenv.h"

namespace {

// The classes of routix's contents popup, in its order.
constexpr int kClasses[] = {100, 101, 102, 103, 200, 501, 302, 303};

int g_class = 100;
std::string g_file;
std::string g_screen;  // what the text window got

int classpopup() { return g_class; }
int fixedfile(int, char *f, int size) {
  std::snprintf(f, size_t(size), "%s", g_file.c_str());
  return 1;
}
void record(const char *text) { g_screen += text; }

// The idle routine of the dialog's modal loop: notes the dialog's text, then OK.
std::string g_dialog;  // the text the dialog showed
int g_dialogs = 0;     // idle calls that found it open
int idle() {
  const int dlg = vis_dialwindow(0);
  if (!dlg) return 0;
  ++g_dialogs;
  int n = 0;
  VisDialItem *it = vis_dialitems(0, &n);
  for (int i = 0; it && i < n; ++i)
    if ((it[i].flags & VIS_DK_KINDMASK) == VIS_DK_TEXT) g_dialog = plq_dlggettext(dlg, it[i].ctlid);
  plq_dlgsynthclick(dlg, VIS_DLG_IDOK);
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  [[maybe_unused]] static const bool ready = [] {
    ddb_setsync(0);  // durability is not under test
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    vistest::isolate();  // the user's folders and placement file in a folder removed at exit
    vis_openwin();       // the text window form pages by the main window's size
    g_file = vux_fuzztmp("routix_contents_fuzz_" + std::to_string(getpid()) + ".ddb");
    led_shellops().contentsclass = classpopup;
    led_shellops().contentsfile = fixedfile;
    led_st().profile.dlgcontents = 1001;
    lyt_textsink() = record;
    vis_entry.idlefn = idle;
    return true;
  }();
  assert(ready);
  if (size == 0) return 0;
  size_t at = 0;
  const std::vector<std::string> names = ldmtok::names(data, size, &at);
  ldmtok::Toks comment = ldmtok::decode(data + at, size - at);

  unlink(g_file.c_str());
  DdbHandle h = ddb_open(g_file.c_str(), 1);
  if (h < 0) return 0;
  const int cls = kClasses[data[0] / 5 % 8];
  size_t stored = 0;  // names the file layer took
  for (const std::string &n : names) {
    if (ldmtok::writeelem(h, cls, n, ldmtok::Toks{}.i(0)) != 0) continue;
    ++stored;
    ldmtok::writeelem(h, cls + DDB_CLASS_COMMENT, n, comment);
  }
  ddb_close(h);

  g_class = cls;
  std::vector<std::string> lines;
  const int listed = lyt_filelist(g_file.c_str(), cls, 1, &lines);
  if (listed == 0) {
    assert(lines.size() <= stored);
    for ([[maybe_unused]] const std::string &l : lines)
      assert(l.size() <= size_t(DDB_NAMELEN + 1 + LYT_COMMENTMAX));
  }
  // The dialog form (the idle routine notes its text and answers OK), then the text form: a queued
  // key makes the listing go to the text window and answers its last wait.
  g_dialog.clear();
  g_dialogs = 0;
  [[maybe_unused]] int rc = led_filecontents();
  assert(rc == 0 || rc == -1);
  if (listed == 0) {
    // The dialog shows the listed lines, one per row (compared where the text control keeps
    // every byte: printable ASCII).
    std::string text;
    bool plain = true;
    for (const std::string &l : lines) {
      text += (text.empty() ? "" : "\r\n") + l;
      for (char c : l) plain = plain && c >= ' ' && c < 127;
    }
    assert(rc == 0 && g_dialogs >= 1);
    assert(!plain || g_dialog == text);
  }
  g_screen.clear();
  vis_storeiact(VIS_IACT_KEY, 1, 0, 0, nullptr, 0, ' ', 0);
  rc = led_filecontents();
  assert(rc == 0 || rc == -1);
  if (rc == 0) assert(g_screen.find(led_contentsmsg(LED_CT_END)) != std::string::npos);
  vis_clriactqueue();
  // Every element was closed again: the file opens for writing.
  h = ddb_open(g_file.c_str(), 1);
  assert(h >= 0);
  ddb_close(h);
  vis_nameclr();
  unlink(g_file.c_str());
  return 0;
}
