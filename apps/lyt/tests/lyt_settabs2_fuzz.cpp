// Fuzz target of the named variables and element values that the settings pages open with:
// "tb_attach", "POLYCOMB_LYT", "ARCDRAW_STD", "CORNERMODE_LYT", "corner_rad", "DCORNERR_LYT" and
// "plot_width" of any type and value (missing, int, double, string), the text mode, the corner
// radar state and the element's font name. Whatever they hold, the pages build, open inside
// their value ranges with finite lengths, and OK without a change writes the variables back
// inside those ranges with the two corner radius variables equal.
//
// Input: for each of the seven variables one kind byte (0 missing, 1 int, 2 double, 3 string)
// and eight value bytes; then the text mode and the radar state (four bytes each) and the font
// name (the rest, cut at 40 bytes and at its first zero byte). Missing bytes read as zero.
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "ldm_table.h"
#include "led_state.h"
#include "lyt_cmd.h"
#include "lyt_settabs2.h"
#include "lyt_text.h"
#include "uli.h"
#include "vis_dlg.h"

namespace {

struct Input {
  const uint8_t *p;
  size_t n;
  void take(void *out, size_t k) {
    std::memset(out, 0, k);
    size_t m = k < n ? k : n;
    std::memcpy(out, p, m);
    p += m, n -= m;
  }
};

constexpr const char *kVars[] = {"tb_attach",  "POLYCOMB_LYT", "ARCDRAW_STD", "CORNERMODE_LYT",
                                 "corner_rad", "DCORNERR_LYT", "plot_width"};

int item(const char *label) {
  int n = 0;
  VisDialItem *it = vis_dialitems(0, &n);
  for (int i = 0; it && i < n; ++i)
    if (std::strcmp(it[i].label, label) == 0) return i;
  assert(false);
  return -1;
}
const VisDialItem &at(int i) {
  int n = 0;
  VisDialItem *it = vis_dialitems(0, &n);
  assert(it && i >= 0 && i < n);
  return it[i];
}

int intvar(const char *name, int lo, int hi) {
  int v = 0;
  assert(uli_vargetint(name, &v) == 0);
  assert(v >= lo && v <= hi);
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  Input in{data, size};
  uli_reset();
  for (const char *name : kVars) {
    uint8_t kind = 0;
    unsigned char value[8];
    in.take(&kind, 1);
    in.take(value, sizeof value);
    int i = 0;
    double d = 0;
    std::memcpy(&i, value, sizeof i);
    std::memcpy(&d, value, sizeof d);
    char text[9] = {};
    std::memcpy(text, value, 8);
    switch (kind % 4) {
      case 1: uli_varsetint(name, i); break;
      case 2: uli_varsetdbl(name, d); break;
      case 3: {
        UliCell *c = uli_cellalloc();
        if (c && uli_setstr(c, text) == 0) uli_varsetcell(name, c);
        uli_cellfree(&c);
        break;
      }
      default: break;
    }
  }
  int mode = 0, radar = 0;
  in.take(&mode, sizeof mode);
  in.take(&radar, sizeof radar);
  char font[LDM_NAMELEN + 1] = {};
  in.take(font, in.n < LDM_NAMELEN ? in.n : LDM_NAMELEN);
  std::snprintf(ldm_elem.font, sizeof ldm_elem.font, "%s", font);
  lyt_textmode() = mode;
  *lyt_intparref(7) = radar;

  if (vis_dialclr() != 0) return 0;
  LytSetDlg dlg;
  assert(lyt_set2open(dlg) == 0);
  for (int t = 5; t <= 10; ++t) assert(lyt_set2add(dlg, t) == 0);
  lyt_set2update(dlg);
  assert(dlg.toolbaropen >= -1 && dlg.toolbaropen <= 3);
  assert(at(item("Werkzeugleiste :") + 1).ival == dlg.toolbaropen);
  for (const char *l : {"Polygonkombination :", "Kreisbogenmodus :", "Eckenmodus :"})
    assert(at(item(l) + 1).ival >= 0 && at(item(l) + 1).ival <= 2);
  for (const char *l : {"Kreisbogenradius :", "Stiftbreite :", "Hoehe :"})
    assert(std::isfinite(at(item(l) + 1).rval) || !std::isfinite(*lyt_dblparref(11)));
  assert(std::strcmp(at(item("Zeichensatzname :") + 1).text, ldm_elem.font) == 0);

  // OK without a change: the text mode keeps only its known bits, the variables their ranges.
  for (int step : {8, 16, 18}) assert(lyt_set2store(dlg, step) == 0);
  const int m = lyt_textmode();
  assert((m & ~(1 | 64 | 128 | 256 | 512 | 1024 | 2048)) == 0);
  assert((m & (512 | 2048)) != (512 | 2048));
  int tb = -9;
  assert(uli_vargetint("tb_attach", &tb) != 0 || tb == dlg.toolbaropen || tb < -1 || tb > 3);
  intvar("POLYCOMB_LYT", 0, 1);
  intvar("ARCDRAW_STD", 0, 2);
  intvar("CORNERMODE_LYT", 0, 2);
  double r1 = 0, r2 = 0;
  assert(uli_vargetdbl("corner_rad", &r1) == 0 && uli_vargetdbl("DCORNERR_LYT", &r2) == 0);
  assert(r1 == r2 && std::isfinite(r1));
  vis_dialclr();
  return 0;
}
