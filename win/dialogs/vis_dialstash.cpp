// Moving the modal dialog item list out and back in.
#include "vis_dialstash.h"

#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "plq_dialog.h"
#include "vis_dlg_int.h"

struct VisDialStash {
  std::vector<VisDialItem> items;
};

namespace {

bool tooltipkind(unsigned k) {
  return k == VIS_DK_BUTTON || k == VIS_DK_IMAGEBUTTON || k == VIS_DK_CHECKTEXT ||
         k == VIS_DK_RADIO || k == VIS_DK_RADIONEXT;
}

// The item owns its text buffer (a caller's buffer, or a tooltip copy of the button kinds); a
// text field without buffer points at the engine's fixed empty text, which it does not own.
bool ownstext(const VisDialItem &it) {
  return it.text && (it.textcap > 0 || tooltipkind(vis_dlgkind(it)));
}

void freeitems(std::vector<VisDialItem> &items) {
  for (VisDialItem &it : items) {
    unsigned k = vis_dlgkind(it);
    if ((k == VIS_DK_IMAGE || k == VIS_DK_IMAGEBUTTON) && it.image) plq_imagefree(it.image);
    if (ownstext(it)) std::free(it.text);
  }
  items.clear();
}

bool modalrunning() { return vis_dlg.slots[0].window != 0; }

}  // namespace

VisDialStash *vis_dialstashout() {
  if (modalrunning()) return nullptr;
  auto *s = new (std::nothrow) VisDialStash;
  if (!s) return nullptr;
  s->items = std::move(vis_dlg.slots[0].items);
  vis_dlg.slots[0].items.clear();
  return s;
}

int vis_dialstashin(VisDialStash *stash) {
  if (!stash || modalrunning()) return -1;
  freeitems(vis_dlg.slots[0].items);
  vis_dlg.slots[0].items = std::move(stash->items);
  delete stash;
  return 0;
}

int vis_dialstashcount(const VisDialStash *stash) { return stash ? int(stash->items.size()) : 0; }

void vis_dialstashfree(VisDialStash *stash) {
  if (!stash) return;
  freeitems(stash->items);
  delete stash;
}
