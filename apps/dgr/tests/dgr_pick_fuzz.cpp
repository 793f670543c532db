// Fuzz target of the pick layer. The input is the model's element stream input (a choice byte
// and the tokens of the element "f" of class 800 + (choice & 3) in the fixture design, as
// sch_stream_fuzz reads them; its seeds are the model's). When "f" loads, its connectivity is
// built and every pick type 0..11 runs in every list mode and with every selection filter at
// points taken from the input bytes over the element boundary, with the segment and polygon
// point picks, a tooltip into a 580-byte buffer (and one byte less), the element query and the
// junction check. Nothing crashes or hangs; results stay in their ranges; no file stays open.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "sch_design.h"
#include "sch_fuzzenv.h"
#include "sed_edit.h"
#include "sed_net.h"
#include "sed_pick.h"
#include "sed_pickcmd.h"
#include "sed_st.h"
#include "sed_state.h"
#include "sed_tip.h"

using schfuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  schfuzz::reset();
  sed_statereset();
  sed_streset();
  sed_pickreset();
  const int choice = data[0];
  const int cls = 800 + (choice & 3);
  std::vector<schfix::Elem> elems = schdesign::library();
  elems.push_back({cls, "f", ldmtok::decode(data + 1, size - 1)});
  const std::string file = schfuzz::path("d.ddb");
  if (schfix::write(file, elems) != 0) return 0;
  int rc = sed_readelem(file.c_str(), cls, "f", 0, 0, 0, 0, 0, 0);
  schfuzz::closed();
  if (rc >= 0) {
    sed_elem.netrebuild = 1;
    check(sed_netbuild(nullptr) >= -1);
    const SedHeader &h = sed_elem.hdr;
    double w = h.x2 - h.x1, ht = h.y2 - h.y1;
    for (size_t k = 0; k < 4; k++) {
      double fx = data[(2 * k + 1) % size] / 255.0, fy = data[(2 * k + 2) % size] / 255.0;
      double x = h.x1 + fx * w, y = h.y1 + fy * ht, tol = 20 + 40.0 * k;
      for (int type = 0; type <= 11; type++)
        for (int mode = 0; mode <= 4; mode++)
          for (int filter = -1; filter <= 1; filter++) {
            int r = sed_pickat(x, y, type, mode, filter, tol, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr);
            check(r >= -1 && r <= 1);
          }
      for (int end = 0; end <= 1; end++)
        for (int mode = 0; mode <= 4; mode++) check(sed_pickconseg(x, y, end, mode, -1, tol) >= -1);
      for (int mode = 0; mode <= 3; mode++) check(sed_pickpolyat(x, y, mode, -1, tol) >= -1);
      char tip[SED_TIPMIN];
      for (int flags = 0; flags <= 3; flags++) {
        int r = sed_elemtip(sizeof tip, tip, x, y, flags);
        check((r == 0 || r == -1) && std::strlen(tip) < sizeof tip);
      }
      check(sed_elemtip(sizeof tip - 1, tip, x, y, 2) == -1 && tip[0] == 0);
      int q = sed_elemquery(x, y);
      check(q == -1 || (q >= 201 && q <= 207));
      int cx = sed_conint(std::floor(x * SED_UNITCON)),
          cy = sed_conint(std::floor(y * SED_UNITCON));
      int j = sed_junctioncheck(cx, cy);
      check(j >= -1 && j <= 1);
    }
  }
  sed_pickreset();
  schfuzz::finish();
  return 0;
}
