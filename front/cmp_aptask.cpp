// The aperture table prompts of the CAM programs over the window library's element selection.
#include "cmp_aptask.h"

#include "utl_path.h"
#include "vis_seldlg.h"

namespace {

constexpr int kAptClass = 500;

}  // namespace

int cmp_askaptname(int mode, char *name, const char *camdat, const char *alt, const char *prompt) {
  name[0] = 0;
  int r;
  if (mode == 0 || !alt || !alt[0])
    r = vis_askddbename(name, camdat, kAptClass, prompt);
  else
    r = vis_asklibelem(name, nullptr, camdat, alt, kAptClass, prompt, nullptr, nullptr,
                       utl_prefaltconf);
  if (r != 0 || !name[0]) return -1;
  // The library form marks the file in front of the name; the element name is what follows.
  if (name[0] == '!' || name[0] == '?') {
    int i = 0;
    for (; name[i + 1]; i++) name[i] = name[i + 1];
    name[i] = 0;
  }
  return name[0] ? 0 : -1;
}
