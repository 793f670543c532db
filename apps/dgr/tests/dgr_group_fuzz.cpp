// Fuzz target of the group selection. The input: a flags byte (bits 0..1 the quarter turn, bit 2
// mirrored, bit 3 name conflict mode 2 instead of 1, bit 4 a copy stamp), a count n of segment
// operations, n operations of 4 bytes (a horizontal or vertical connection segment, coordinates
// in steps of 10 connection units), then the tokens (ldm_tokens.h) of a plan "g" that is merged as
// a group into the fixture plan "top" at an offset, turned and mirrored. Every segment then
// starts a connection run (set, toggle, remove), and an area selects inside and crossing. Nothing
// crashes or hangs; counts stay within the group; no design file stays open.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "led_stamp.h"
#include "sch_design.h"
#include "sch_fuzzenv.h"
#include "sed_con.h"
#include "sed_edit.h"
#include "sed_group.h"
#include "sed_pick.h"
#include "sed_st.h"
#include "sed_state.h"

using schfuzz::check;

namespace {

int segcount() {
  int n = 0;
  for (SedNode *p = sed_fig.head; p; p = p->next)
    if (auto *l = static_cast<SedConLine *>(sed_objrec(p->object, SED_OBJ_CONLINE))) n += l->count;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  schfuzz::reset();
  sed_statereset();
  sed_streset();
  sed_pickreset();
  const int flags = data[0];
  const size_t ops = std::min<size_t>(data[1], 64);
  size_t at = 2;
  if (size < at + 4 * ops) return 0;
  std::vector<schfix::Elem> elems = schdesign::design();
  const size_t tokat = at + 4 * ops;
  elems.push_back({800, "g", ldmtok::decode(data + tokat, size - tokat)});
  const std::string file = schfuzz::path("d.ddb");
  if (schfix::write(file, elems) != 0) return 0;
  if (sed_readelem(file.c_str(), 800, "top", 0, 0, 0, 0, 0, 0) < 0) {
    schfuzz::closed();
    schfuzz::finish();
    return 0;
  }
  schfuzz::closed();
  if (flags & 0x10) led_grouptimestamp();
  const int rc = sed_readelem(file.c_str(), 800, "g", flags & 8 ? 2 : 1, 400, -200,
                              (flags & 3) * M_PI / 2, (flags >> 2) & 1, SED_NODE_GROUP);
  check(rc >= -1 && rc <= 2);
  schfuzz::closed();
  led_groupclearstamp();
  for (size_t k = 0; k < ops; ++k, at += 4) {
    const uint8_t *b = data + at;
    const int x = static_cast<signed char>(b[1]) * 10, y = static_cast<signed char>(b[2]) * 10;
    const int len = (b[3] % 16 + 1) * 10;
    SedNode *out = nullptr;
    const int r = b[0] & 1 ? sed_addconseg(x, y, x, y + len, -1, 0, &out, nullptr)
                           : sed_addconseg(x, y, x + len, y, -1, 0, &out, nullptr);
    check(r == 0 || r == -1);
  }
  const int total = segcount();
  // A run from every segment of every line, in each mode.
  for (int mode : {1, 2, 0}) {
    for (SedNode *p = sed_fig.head; p; p = p->next) {
      auto *l = static_cast<SedConLine *>(sed_objrec(p->object, SED_OBJ_CONLINE));
      if (!l) continue;
      for (int k = 0; k < l->count; ++k) {
        int track = -1;
        const int n = sed_grprun(p, k, l->orient, mode, &track);
        check(n >= 0 && n <= total);
        check(track >= -2 && track <= 2);
      }
    }
  }
  // Areas inside and crossing over the merged group.
  const GeoPoint area[4] = {{-2000, -2000, 0}, {3000, -2000, 0}, {3000, 3000, 0}, {-2000, 3000, 0}};
  for (int crossing : {0, 1}) {
    SedNode *last = nullptr;
    int seg = -1;
    const int n = sed_grparea(area, 4, SED_GK_ALL, 2, crossing, &last, &seg);
    check(n >= -1);
    check(sed_grpsize() >= 0);
  }
  sed_grpclear();
  check(sed_grpsize() == 0);
  sed_pickreset();
  schfuzz::finish();
  return 0;
}
