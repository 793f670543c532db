// The aperture list dialog of command 301 ("%Blenden &aendern"): a page of the table with one
// row per entry (number, D-code, shape, sizes, mode), the unit, the listing, the three sorts and
// the paging. Every button but Cancel, and the unit, first checks the page (sizes of used shaped
// entries, D-codes used twice) and writes it back; a refused page is shown again as the table holds
// it.
//
// Geometry (dialog columns and rows): a column of entries is 44 columns wide; W and H are the
// size the window library keeps for the dialog (the default kW x kH until it was resized): C =
// floor(W / 44) columns (1..4) of R = floor(H - 4.6) rows (1..25) a page.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "cmp_aptable.h"
#include "cmp_params.h"
#include "cmp_shell.h"
#include "led_state.h"
#include "vis_dlg.h"
#include "vis_dlgfit.h"
#include "vis_mbox.h"
#include "vis_prompt.h"

namespace {

constexpr int kDialog = 3010;  // placement key of the dialog
constexpr double kW = 176, kH = 29.6;
constexpr double kColW = 44;
constexpr int kMaxCols = 4, kMaxRows = 25;
enum { kUnitMm = 0, kUnitMil = 2 };
enum { kActUnit = 1, kActList, kActDcode, kActType, kActSize, kActPrev, kActNext };

const char *const kTypeNames[5] = {"spez.", "rund ", "quad.", "ther.", "area."};
const char *const kModeNames[3] = {"all  ", "flash", "line "};

struct Row {
  int index;                    // table entry (0-based)
  int dcode, type, x, y, mode;  // item indexes
};

struct Layout {
  int cols, rows;
  int per() const { return cols * rows; }
};

Layout layout() {
  double w = kW, h = kH;
  if (vis_dialgetpos(kDialog, &w, &h) != 0) w = kW, h = kH;
  // No more columns and rows than the screen holds (a column of entries takes a little more
  // than its 44 columns where the numbers need it).
  double sw = 0, sh = 0;
  vis_dlgscreencols(&sw, &sh);
  w = std::min(w, sw - 2), h = std::min(h, sh);
  Layout l{int(std::floor(w / kColW)), int(std::floor(h - 4.6))};
  l.cols = std::clamp(l.cols, 1, kMaxCols);
  l.rows = std::clamp(l.rows, 1, kMaxRows);
  return l;
}

int add(unsigned flags, int aux, int action, int ival, double rmin, double rmax, double rval,
        double x, double y, double w, const char *label) {
  return vis_dialadd(flags, aux, action, ival, rmin, rmax, rval, nullptr, 0, x, y, w, 0, label);
}

// The items of a page; false when memory ran out.
bool build(const Layout &l, int first, int unit, std::vector<Row> *rows, int *unititem) {
  static const char *const heads[6] = {
      "Index :", "D-Code :", "Typ :", "X-Dim. :", "Y-Dim. :", "Modus :"};
  static const double hx[6] = {0, 7, 15, 22, 30, 38};
  const CmpAperture *t = cmp_apttable();
  for (int c = 0; c < l.cols; c++)
    for (int k = 0; k < 6; k++)
      if (add(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, c * kColW + hx[k], 0.2, 0, heads[k]) < 0)
        return false;
  rows->clear();
  for (int i = first; i < first + l.per() && i < CMP_APTMAX; i++) {
    int k = i - first;
    double x0 = (k / l.rows) * kColW, y = 1.4 + k % l.rows;
    const CmpAperture &e = t[i];
    char num[16];
    std::snprintf(num, sizeof num, "%5d :", i + 1);
    Row r{i, -1, -1, -1, -1, -1};
    if (add(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, x0, y, 6, num) < 0 ||
        add(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, x0 + 6, y, 1, "D") < 0)
      return false;
    r.dcode = add(VIS_DK_INT, -1, 999, e.dcode < 10 ? 0 : e.dcode, 0, 0, 0, x0 + 7, y, 7, nullptr);
    r.type = add(VIS_DK_COMBO, 0, 0, e.type <= 4 ? e.type : 0, 0, 0, 0, x0 + 15, y, 7, nullptr);
    if (r.dcode < 0 || r.type < 0) return false;
    for (int v = 0; v < 5; v++)
      if (add(VIS_DK_COMBOENTRY, 0, 0, v, 0, 0, 0, 0, 0, 0, kTypeNames[v]) < 0) return false;
    const unsigned len = VIS_DK_REAL | VIS_DF_LENGTH | VIS_DF_CHECKMIN | VIS_DF_CHECKMAX;
    r.x = add(len, 0, 3, 0, 0, 50 * CMP_MM, e.xsize, x0 + 22, y, 8, nullptr);
    r.y = add(len, 0, 3, 0, 0, 50 * CMP_MM, e.ysize, x0 + 30, y, 8, nullptr);
    r.mode = add(VIS_DK_COMBO, 0, 0, e.mode <= 2 ? e.mode : 0, 0, 0, 0, x0 + 38, y, 6, nullptr);
    if (r.x < 0 || r.y < 0 || r.mode < 0) return false;
    for (int v = 0; v < 3; v++)
      if (add(VIS_DK_COMBOENTRY, 0, 0, v, 0, 0, 0, 0, 0, 0, kModeNames[v]) < 0) return false;
    rows->push_back(r);
  }
  double yb = 1.8 + l.rows;
  if (add(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, 0, yb, 0, "Einheiten :") < 0) return false;
  *unititem = add(VIS_DK_RADIO, kUnitMm, kActUnit, unit, 0, 0, 0, 11, yb, 0, "mm");
  return *unititem >= 0 &&
         add(VIS_DK_RADIONEXT, kUnitMil, kActUnit, 0, 0, 0, 0, 18, yb, 0, "mil") >= 0 &&
         add(VIS_DK_BUTTON, 0, kActList, 0, 0, 0, 0, 26, yb, 16, "Blenden listen") >= 0 &&
         add(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, 0, yb + 1.4, 0, "Sortieren :") >= 0 &&
         add(VIS_DK_BUTTON, 0, kActDcode, 0, 0, 0, 0, 11, yb + 1.4, 10, "D-Code") >= 0 &&
         add(VIS_DK_BUTTON, 0, kActType, 0, 0, 0, 0, 22, yb + 1.4, 10, "Typ") >= 0 &&
         add(VIS_DK_BUTTON, 0, kActSize, 0, 0, 0, 0, 33, yb + 1.4, 10, "Groesse") >= 0 &&
         add(VIS_DK_BUTTON, 0, kActPrev, 0, 0, 0, 0, 46, yb + 1.4, 12, "Vorherige") >= 0 &&
         add(VIS_DK_BUTTON, 0, kActNext, 0, 0, 0, 0, 59, yb + 1.4, 12, "Weitere") >= 0 &&
         // OK and Cancel right of "Blenden listen", above "Vorherige" (at the top left they
         // covered each other and the first heading).
         add(VIS_DK_OK, 0, 0, 0, 0, 0, 0, 46, yb, 0, nullptr) >= 0 &&
         add(VIS_DK_CANCEL, 0, 0, 0, 0, 0, 0, 53, yb, 0, nullptr) >= 0;
}

// The page as the dialog's fields hold it.
std::vector<CmpAperture> taken(const std::vector<Row> &rows, const VisDialItem *items) {
  std::vector<CmpAperture> page;
  for (const Row &r : rows)
    page.push_back(CmpAperture{items[r.x].rval, items[r.y].rval, items[r.dcode].ival,
                               static_cast<unsigned char>(items[r.type].ival),
                               static_cast<unsigned char>(items[r.mode].ival)});
  return page;
}

}  // namespace

int cmp_aptpagecheck(const CmpAperture *page, const int *indexes, int count) {
  const std::string fault = cmp_aptpagefault(cmp_apttable(), page, indexes, count);
  if (fault.empty()) return 0;
  vis_msgboxf(2, "%s", nullptr, fault.c_str());
  return -1;
}

void cmp_aptpagestore(const CmpAperture *page, const int *indexes, int count) {
  for (int k = 0; k < count; k++) cmp_apttable()[indexes[k]] = cmp_aptpagefix(page[k]);
}

int cmp_aptdialog() {
  int first = 0;
  int unit = cmp_shell().coordunit == 1 ? kUnitMil : kUnitMm;
  for (;;) {
    Layout l = layout();
    if (vis_dialclr() != 0) return -1;
    std::vector<Row> rows;
    int unititem = -1;
    if (!build(l, first, unit, &rows, &unititem)) {
      vis_dialclr();
      vis_errnomem();
      return -1;
    }
    vis_dialkey = kDialog;
    int r = vis_dialask("!%Blenden &aendern", unit, CMP_MM, l.cols * kColW, l.rows + 4.6);
    int count = 0;
    const VisDialItem *items = vis_dialitems(0, &count);
    if (r == -1 || !items) {
      vis_dialclr();
      return 0;
    }
    if (r == -2) continue;  // resized: the page again in the new size
    if (r == kActUnit) unit = items[unititem].ival;
    std::vector<CmpAperture> page = taken(rows, items);
    vis_dialclr();
    std::vector<int> idx;
    for (const Row &row : rows) idx.push_back(row.index);
    if (cmp_aptpagecheck(page.data(), idx.data(), int(page.size())) != 0) continue;
    cmp_aptpagestore(page.data(), idx.data(), int(page.size()));
    switch (r) {
      case 0: vis_clrmsg(); return 0;
      case kActPrev: first = std::max(0, first - l.per()); break;
      case kActNext:
        if (first + l.per() < CMP_APTMAX) first += l.per();
        break;
      case kActList: cmp_apttext(); break;
      case kActDcode:
      case kActType:
      case kActSize:
        cmp_aptsort(r - kActDcode);
        first = 0;
        break;
      default: break;
    }
  }
}
