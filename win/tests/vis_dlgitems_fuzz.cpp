// Fuzz target of the parameter dialog engine: the bytes are an item list as a User Language
// program builds it (kinds, option bits, values, positions, labels), opened as a modeless
// dialog, driven by synthesized clicks, row picks, tab switches and typed text, read back,
// changed with vis_dialsetdata and closed.
//
// Input: records of 12 bytes: kind index, four flag bytes (option bits, little-endian), aux,
// action, ival (signed bytes), x, y, w, h (quarter columns and rows); the label of record i is
// taken from a fixed list. A first byte chooses the dialog size and the unit code.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "plq_dialog.h"
#include "vis_dlg.h"

namespace {

const unsigned kKinds[] = {
    VIS_DK_TEXT,       VIS_DK_CHECK,    VIS_DK_INT,   VIS_DK_REAL,        VIS_DK_LABEL,
    VIS_DK_HLINE,      VIS_DK_VLINE,    VIS_DK_RADIO, VIS_DK_RADIONEXT,   VIS_DK_COMBO,
    VIS_DK_COMBOENTRY, VIS_DK_BUTTON,   VIS_DK_OK,    VIS_DK_CANCEL,      VIS_DK_SKIP,
    VIS_DK_LIST,       VIS_DK_ROW,      VIS_DK_IMAGE, VIS_DK_IMAGEBUTTON, VIS_DK_CHECKTEXT,
    VIS_DK_MULTILIST,  VIS_DK_LISTVIEW, VIS_DK_TAB,   VIS_DK_PAGE,
};
const char *const kLabels[] = {"&OK", "%Datei", "%%", "", "abc", "b", "x y", "bdot", "!1"};
const char *const kTexts[] = {"6*7=", "1,5", "25.4m", "3r", "\"", "abc", "(", ""};

bool started = false;

void start() {
  if (started) return;
  started = true;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static char arg0[] = "fuzz";
  static char *argv[] = {arg0, nullptr};
  int argc = 1;
  plq_init(&argc, argv);
}

void drive(int slot, int dlg, uint8_t seed) {
  int n;
  VisDialItem *items = vis_dialitems(slot, &n);
  for (int i = 0; i < n; ++i) {
    int id = items[i].ctlid;
    if (!id || !plq_dlgexists(dlg)) continue;
    switch ((seed + i) % 6) {
      case 0: plq_dlgsynthclick(dlg, id); break;
      case 1: plq_dlgsynthrow(dlg, id, i % 3, (seed >> 1) & 1, 0); break;
      case 2: plq_dlgsynthtab(dlg, id, i % 3); break;
      case 3: plq_dlgsynthtype(dlg, id, kTexts[(seed + i) % 8]); break;
      case 4: plq_dlgsynthcombo(dlg, id, i % 2); break;
      default:
        plq_dlgsynthkey(dlg, id, 'a', 2);
        plq_dlgsynthcolumn(dlg, id, i % 2);
        break;
    }
    items = vis_dialitems(slot, &n);
    if (!items) return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  start();
  if (size < 1) return 0;
  uint8_t head = data[0];
  ++data, --size;
  vis_dialslot = 0;
  vis_dialclr();
  for (size_t r = 0; r + 12 <= size && r < 12 * 24; r += 12) {
    const uint8_t *p = data + r;
    unsigned flags = kKinds[p[0] % (sizeof kKinds / sizeof kKinds[0])];
    unsigned opts =
        (unsigned(p[1]) | unsigned(p[2]) << 8 | unsigned(p[3]) << 16 | unsigned(p[4]) << 24) &
        ~VIS_DK_KINDMASK;
    if (flags != VIS_DK_SKIP) flags |= opts;
    int aux = int8_t(p[5]), action = int8_t(p[6]), ival = int8_t(p[7]);
    const char *label = kLabels[(r / 12) % 9];
    const char *text = kTexts[(r / 12) % 8];
    vis_dialadd(flags, aux, action, ival, -5, 50, ival / 3.0, text, (p[5] & 3) * 10, p[8] / 4.0,
                p[9] / 4.0, p[10] / 4.0, p[11] / 4.0, label);
  }
  vis_dialslot = 1 + head % 9;
  if (vis_dialask((head & 16) ? "!:Fuzz" : "Fuzz", head % 4, 37.795275590551185, 10 + head % 20,
                  2 + head % 6) == 0) {
    int slot = vis_dialslot, dlg = vis_dialwindow(slot);
    drive(slot, dlg, head);
    vis_dialslot = slot;
    vis_dialcheck(slot);
    int n;
    vis_dialitems(slot, &n);
    for (int i = 0; i < n; ++i) vis_dialsetdata(i, (i % 3) - 1, 0, kTexts[i % 8]);
    vis_dialenableitem(head % (n + 1));
    vis_dialclr();
  }
  vis_dialslot = 0;
  vis_dialclr();
  plq_dlgpump(0);
  return 0;
}
