// dgr's grid settings as dialog items (see sed_grid.h).
#include "sed_grid.h"

#include <cassert>
#include <cmath>

#include "led_params.h"
#include "led_state.h"
#include "sed_colors.h"
#include "sed_gridmenu.h"
#include "sed_st.h"
#include "vis_dlg.h"

namespace {

// Tolerance in internal units, so a grid that went through rounding still finds its table row in
// sed_gridchoice.
constexpr double kSame = 0.01;   // grids this close are equal (internal units)
constexpr double kZero = 1e-20;  // a free grid must exceed this
// Indexed by a half of the coupling word minus 1: half 2 takes kFactor[1], 0.5. The coupled
// drop-down texts below keep the same order.
constexpr double kFactor[4] = {0.25, 0.5, 1, 2};
constexpr int kDecimals = 5;  // decimals of the length fields
constexpr int kLineColor = 8, kWhite = 15;

// The index is the choice value, so this order must match the rows of sed_gridrowvalue, with
// "&Kein Grid" at SED_GRID_NONE.
constexpr const char *kRowText[SED_GRID_ROWS] = {" 0.1 mm",  " 0.25 mm",  " &0.5 mm",
                                                 " &1.0 mm", " &2.0 mm",  " 2.5 mm",
                                                 " &5.0 mm", "%10.0 &mm", "&Kein Grid"};
constexpr char kFree[] = "Anderes &Grid";
// Each list names the other grid, the one the multiple is taken of.
constexpr const char *kInpCoupled[] = {"0.25 * Hintergrundraster", "0.5 * Hintergrundraster",
                                       "Hintergrundraster", "2.0 * Hintergrundraster"};
constexpr const char *kBackCoupled[] = {"0.25 * Eingaberaster", "0.5 * Eingaberaster",
                                        "Eingaberaster", "2.0 * Eingaberaster"};
constexpr const char *kDirEntries[] = {"Pickseite &Default", "&Raster Toggle",
                                       "&Kuerzere Seite Toggle", "&Editierrichtung"};

bool coupled(int choice) { return choice >= SED_GRID_COUPLED && choice < SED_GRID_CHOICES; }
bool near(double a, double b) { return std::fabs(a - b) <= kSame; }

// The item offset places after the item in slot (a drop-down's entries follow it in choice
// order, offset 1 + choice).
VisDialItem &item(const SedGridState &g, int slot, int offset = 0) {
  int n = 0;
  VisDialItem *items = vis_dialitems(0, &n);
  const int i = g.item[slot] + offset;
  assert(items && g.item[slot] >= 0 && i < n);
  return items[i];
}

// Greys the item in slot, or enables it.
void grey(const SedGridState &g, int slot, bool off) {
  unsigned &f = item(g, slot).flags;
  f = off ? (f | VIS_DF_DISABLED) : (f & ~VIS_DF_DISABLED);
}

// The choices come straight from the drop-downs because entry c was added with value c. layout and
// openlines have no item and stay as they were.
void read(SedGridState *g) {
  g->released = item(*g, SED_GI_RELEASED).ival != 0;
  g->anglefree = item(*g, SED_GI_ANGLE).ival != 0;
  g->angledir = item(*g, SED_GI_DIR).ival;
  g->inpchoice = item(*g, SED_GI_INP).ival;
  g->inpx = item(*g, SED_GI_INPX).rval;
  g->inpy = item(*g, SED_GI_INPY).rval;
  g->bgchoice = item(*g, SED_GI_BG).ival;
  g->bgx = item(*g, SED_GI_BGX).rval;
  g->bgy = item(*g, SED_GI_BGY).rval;
  g->bglines = item(*g, SED_GI_BGLINES).ival != 0;
}

// Only the lengths go back; the code here never changes choices or check boxes, so their items
// already hold the current values.
void write(const SedGridState &g) {
  item(g, SED_GI_INPX).rval = g.inpx;
  item(g, SED_GI_INPY).rval = g.inpy;
  item(g, SED_GI_BGX).rval = g.bgx;
  item(g, SED_GI_BGY).rval = g.bgy;
}

// A grid's fields take the value of its table row.
void takerow(int choice, double *x, double *y) {
  // A free or coupled choice leaves x and y alone: the first keeps what was typed, the second gets
  // its value from follow.
  if (choice >= 0 && choice < SED_GRID_ROWS) *x = *y = sed_gridrowvalue(choice);
}

void follow(SedGridState *g) {
  sed_gridfollow(sed_gridmode(g->inpchoice, g->bgchoice), &g->inpx, &g->inpy, &g->bgx, &g->bgy);
}

void enabling(const SedGridState &g) {
  const int drop[2] = {SED_GI_INP, SED_GI_BG};
  const int choice[2] = {g.inpchoice, g.bgchoice};
  for (int k = 0; k < 2; ++k) {
    // A grid offers its coupled entries only while the other grid follows none.
    const bool offer = !coupled(choice[1 - k]);
    // The whole flags word is replaced, turning an entry into a skipped item and back. With the
    // input grid at 11, entries 10 to 13 of the background drop-down are skipped, so the two grids
    // can't be set to follow each other.
    for (int c = SED_GRID_COUPLED; c < SED_GRID_CHOICES; ++c)
      item(g, drop[k], 1 + c).flags = offer ? VIS_DK_COMBOENTRY : VIS_DK_SKIP;
  }
  // In this style the X and Y fields stay enabled whatever the choice, and the direction is greyed
  // anew on each call.
  if (g.layout.style == SED_GRID_OPTIONS) {
    for (int slot : {SED_GI_DIRLABEL, SED_GI_DIR}) grey(g, slot, g.anglefree != 0);
    return;
  }
  const int fields[2][4] = {{SED_GI_INPXLABEL, SED_GI_INPX, SED_GI_INPYLABEL, SED_GI_INPY},
                            {SED_GI_BGXLABEL, SED_GI_BGX, SED_GI_BGYLABEL, SED_GI_BGY}};
  for (int k = 0; k < 2; ++k)
    for (int slot : fields[k]) grey(g, slot, choice[k] != SED_GRID_FREE);
  grey(g, SED_GI_BGLINES, g.bgchoice == SED_GRID_NONE);
}

}  // namespace

// A coupling wins over the values: 2 gives 11 even when x and y equal a table row. Without one, x
// and y must match the same row, so a grid of 0.5 by 1 mm opens as free.
int sed_gridchoice(double x, double y, int coupling) {
  if (coupling >= 1 && coupling <= 4) return SED_GRID_COUPLED + coupling - 1;
  for (int r = 0; r < SED_GRID_ROWS; ++r)
    if (near(x, sed_gridrowvalue(r)) && near(y, sed_gridrowvalue(r))) return r;
  return SED_GRID_FREE;
}

// The background choice is tested first, so at most one half of the word is ever set. Background
// 12 gives (12 - 10 + 1) << 4 = 48.
int sed_gridmode(int inpchoice, int bgchoice) {
  if (coupled(bgchoice)) return (bgchoice - SED_GRID_COUPLED + 1) << 4;
  if (coupled(inpchoice)) return inpchoice - SED_GRID_COUPLED + 1;
  return 0;
}

// Mode 32 has background half 2, factor 0.5: an input grid of 40 by 20 gives a background of 20 by
// 10. If both halves were set, the background half would win and the input grid stay.
void sed_gridfollow(int mode, double *inpx, double *inpy, double *bgx, double *bgy) {
  const int back = (mode >> 4) & 0xF, inp = mode & 0xF;
  if (back >= 1 && back <= 4) {
    *bgx = *inpx * kFactor[back - 1];
    *bgy = *inpy * kFactor[back - 1];
  } else if (inp >= 1 && inp <= 4) {
    *inpx = *bgx * kFactor[inp - 1];
    *inpy = *bgy * kFactor[inp - 1];
  }
}

// Must run before sed_gridadd, which gives the items their first values from this state.
void sed_gridopen(SedGridState *g) {
  assert(g);
  const LedState &l = led_st();
  const SedEditorState &s = sed_st();
  g->released = s.gridfree != 0;
  g->anglefree = s.anglefree != 0;
  g->angledir = sed_ipar(SED_IP_ANGLEDIR);
  g->inpx = l.gridx, g->inpy = l.gridy;
  g->bgx = l.bgridx, g->bgy = l.bgridy;
  g->inpchoice = sed_gridchoice(l.gridx, l.gridy, l.gridmode & 0xF);
  g->bgchoice = sed_gridchoice(l.bgridx, l.bgridy, (l.gridmode >> 4) & 0xF);
  g->bglines = l.gridlines != 0;
  // Kept apart from bglines, which read overwrites, so sed_gridstore can tell whether the lines
  // were switched on in this dialog.
  g->openlines = g->bglines;
}

int sed_gridadd(SedGridState *g, const SedGridLayout &lay) {
  assert(g);
  g->layout = lay;
  const double lx = lay.labelx, cx = lay.ctrlx;
  const bool options = lay.style == SED_GRID_OPTIONS;
  auto add = [](unsigned kind, int aux, int action, int ival, double rval, double x, double y,
                double w, const char *label) {
    return vis_dialadd(kind, aux, action, ival, 0, 0, rval, nullptr, 0, x, y, w, 0, label);
  };
  // Records the item's index in its slot; a negative index means the add failed and ends the &&
  // chain, leaving the items added so far in the list.
  auto put = [&](int slot, int index) { return (g->item[slot] = index) >= 0; };
  // The entries must directly follow their drop-down with nothing between, since enabling reaches
  // entry c as slot offset 1 + c.
  auto drop = [&](int slot, double y, int value, const char *const *texts, int n, int action) {
    if (!put(slot, add(VIS_DK_COMBO, 0, 0, value, 0, cx, y, lay.dropw, nullptr))) return false;
    for (int c = 0; c < n; ++c)
      if (add(VIS_DK_COMBOENTRY, 0, action, c, 0, 0, 0, 0, texts[c]) < 0) return false;
    return true;
  };
  const char *grids[2][SED_GRID_CHOICES];
  for (int r = 0; r < SED_GRID_ROWS; ++r) grids[0][r] = grids[1][r] = kRowText[r];
  grids[0][SED_GRID_FREE] = grids[1][SED_GRID_FREE] = kFree;
  for (int c = 0; c < 4; ++c) {
    grids[0][SED_GRID_COUPLED + c] = kInpCoupled[c];
    grids[1][SED_GRID_COUPLED + c] = kBackCoupled[c];
  }
  const double *row = lay.rows;
  bool ok =
      put(SED_GI_RELEASED,
          add(VIS_DK_CHECKTEXT, 0, 0, g->released, 0, lx, row[0], 0, "Raster freigeben")) &&
      put(SED_GI_ANGLE, add(VIS_DK_CHECKTEXT, 0, lay.actangle, g->anglefree, 0, cx, row[0], 0,
                            "Winkel freigeben")) &&
      put(SED_GI_DIRLABEL, add(VIS_DK_LABEL, 0, 0, 0, 0, lx, row[1], 0, "Winkelrichtung :")) &&
      drop(SED_GI_DIR, row[1], g->angledir, kDirEntries, 4, 0);
  struct Grid {
    int label, drop, xlabel, x, ylabel, y;
    double droprow, fieldrow;
    int value, action;
    double vx, vy;
    const char *labeltext;
  };
  // With the page style the entries carry action 0, which sed_gridaction ignores; a chosen row
  // then reaches the fields only in sed_gridcheck.
  const Grid gridrows[2] = {
      {SED_GI_INPLABEL, SED_GI_INP, SED_GI_INPXLABEL, SED_GI_INPX, SED_GI_INPYLABEL, SED_GI_INPY,
       row[2], row[3], g->inpchoice, options ? lay.actinput : 0, g->inpx, g->inpy,
       "%&Eingaberaster :"},
      {SED_GI_BGLABEL, SED_GI_BG, SED_GI_BGXLABEL, SED_GI_BGX, SED_GI_BGYLABEL, SED_GI_BGY, row[4],
       row[5], g->bgchoice, options ? lay.actback : 0, g->bgx, g->bgy, "&Hintergrundraster :"},
  };
  for (int k = 0; k < 2 && ok; ++k) {
    const Grid &r = gridrows[k];
    ok = put(r.label, add(VIS_DK_LABEL, 0, 0, 0, 0, lx, r.droprow, 0, r.labeltext)) &&
         drop(r.drop, r.droprow, r.value, grids[k], SED_GRID_CHOICES, r.action) &&
         put(r.xlabel, add(VIS_DK_LABEL, 0, 0, 0, 0, lx + 1, r.fieldrow, 0, "X :")) &&
         put(r.x, add(VIS_DK_REAL | VIS_DF_LENGTH, 0, kDecimals, 0, r.vx, lx + 3, r.fieldrow,
                      lay.fieldw, nullptr)) &&
         put(r.ylabel, add(VIS_DK_LABEL, 0, 0, 0, 0, cx - 2, r.fieldrow, 0, "Y :")) &&
         put(r.y, add(VIS_DK_REAL | VIS_DF_LENGTH, 0, kDecimals, 0, r.vy, cx, r.fieldrow,
                      lay.fieldw, nullptr));
  }
  ok = ok && put(SED_GI_BGLINES,
                 add(VIS_DK_CHECKTEXT, 0, 0, g->bglines, 0, lay.checkx, row[5], 0, "Linien"));
  if (!ok) return -1;
  // The page greys the angle direction once, as it opens.
  if (!options)
    for (int slot : {SED_GI_DIRLABEL, SED_GI_DIR}) grey(*g, slot, g->anglefree != 0);
  enabling(*g);
  return 0;
}

// The items are read first because they hold the user's edits; follow then overwrites the coupled
// grid's lengths, and write shows them. Skipping the read would put old lengths back over typed
// ones.
void sed_gridupdate(SedGridState *g) {
  assert(g);
  read(g);
  follow(g);
  write(*g);
  enabling(*g);
}

int sed_gridaction(SedGridState *g, int code) {
  assert(g);
  const SedGridLayout &lay = g->layout;
  // Must come before the comparison below: an unused action code in the layout is 0, and so is the
  // result for OK, which would otherwise be taken for a grid action.
  if (code <= 0) return 0;
  if (code != lay.actangle && code != lay.actinput && code != lay.actback) return 0;
  read(g);
  // Only the grid whose entry was chosen takes its row value. A grid coupled to it catches up in
  // the next sed_gridupdate, which also regreys the direction after "Winkel freigeben".
  if (code == lay.actinput) takerow(g->inpchoice, &g->inpx, &g->inpy);
  if (code == lay.actback) takerow(g->bgchoice, &g->bgx, &g->bgy);
  write(*g);
  return 1;
}

// Rows are applied again here, so a length typed while a table row is selected gives way to the
// row's value. On an error it returns before write, and the items keep what the user entered.
const char *sed_gridcheck(SedGridState *g) {
  assert(g);
  read(g);
  takerow(g->inpchoice, &g->inpx, &g->inpy);
  takerow(g->bgchoice, &g->bgx, &g->bgy);
  // Written as a negated comparison so that a NaN is refused too. Only free grids are tested, so
  // "&Kein Grid" passes with its value 0.
  if (g->inpchoice == SED_GRID_FREE && !(g->inpx > kZero && g->inpy > kZero))
    return "Ungueltiges Eingaberaster!";
  if (g->bgchoice == SED_GRID_FREE && !(g->bgx > kZero && g->bgy > kZero))
    return "Ungueltiges Hintergrundraster!";
  follow(g);
  write(*g);
  return nullptr;
}

// Takes the values from the state, not the items, so sed_gridcheck must have passed first; the
// item list may already be cleared.
void sed_gridstore(const SedGridState &g) {
  LedState &l = led_st();
  SedEditorState &s = sed_st();
  s.gridfree = g.released;
  l.gridmode = sed_gridmode(g.inpchoice, g.bgchoice);
  s.anglefree = g.anglefree;
  sed_ipar(SED_IP_ANGLEDIR) = g.angledir;
  l.gridx = g.inpx, l.gridy = g.inpy;
  l.bgridx = g.bgx, l.bgridy = g.bgy;
  // Applies only when the lines go from off to on. If they were on as the dialog opened, colour 15
  // is left as it is.
  if (g.bglines && !g.openlines && sed_getcolor(SED_COLOR_WORKAREA) == kWhite)
    sed_setcolor(SED_COLOR_WORKAREA, kLineColor);
  l.gridlines = g.bglines;
  sed_gridfollow(l.gridmode, &l.gridx, &l.gridy, &l.bgridx, &l.bgridy);
  led_gridsnapsync();
}
