// Grid settings as dialog items: opening, adding, the update before each showing, actions, the
// OK check, storing and recoupling (see lyt_grid.h).
#include "lyt_grid.h"

#include <cassert>
#include <cmath>

#include "ldm_types.h"
#include "led_ask.h"
#include "led_color.h"
#include "led_msg.h"
#include "led_state.h"
#include "led_view.h"
#include "vis_dlg.h"
#include "vis_view.h"

namespace {

// Serves both the table match in lyt_gridchoice and the change bits of lyt_gridstore, through
// moved.
constexpr double kSame = 0.01;                   // grids this close are equal (internal units)
constexpr double kZero = 1e-20;                  // a free grid must exceed this
constexpr int kPopupInch = 104, kPopupMm = 140;  // the grid popups that hold the table's rows
constexpr int kInchRows = 11;                    // rows 0..10 inch grids, 11..21 mm grids
// Indexed by the choice less LYT_GRID_COUPLED, so the order has to match the coupled texts below
// and the values 1..4 of the coupling word.
constexpr double kFactor[4] = {0.25, 0.5, 1, 2};
constexpr int kDecimals = 5;  // decimals of the length fields

// Texts of the grid items.
constexpr char kReleased[] = "Raster freigeben";
constexpr char kAngle[] = "Winkel freigeben";
constexpr char kOct[] = "Oktagonal :";
constexpr const char *kOctEntries[] = {"aus", "Bahnen", "Flaechen", "Bahnen+Flaechen"};
constexpr char kDir[] = "Winkelrichtung :";
constexpr const char *kDirEntries[] = {"Pickseite &Default", "&Raster Toggle",
                                       "&Kuerzere Seite Toggle", "&Editierrichtung"};
constexpr char kInput[] = "%&Eingaberaster :";
constexpr char kBack[] = "&Hintergrundraster :";
constexpr char kX[] = "X :";
constexpr char kY[] = "Y :";
constexpr char kDots[] = "Anzeige";
constexpr char kLines[] = "Linien";
constexpr const char *kInpCoupled[] = {"0.25 * Hintergrundraster", "0.5 * Hintergrundraster",
                                       "Hintergrundraster", "2.0 * Hintergrundraster"};
constexpr const char *kBackCoupled[] = {"0.25 * Eingaberaster", "0.5 * Eingaberaster",
                                        "Eingaberaster", "2.0 * Eingaberaster"};
constexpr char kBadInput[] = "Ungueltiges Eingaberaster!";
constexpr char kBadBack[] = "Ungueltiges Hintergrundraster!";

bool coupled(int choice) { return choice >= LYT_GRID_COUPLED && choice < LYT_GRID_CHOICES; }
// Only a coupled choice may come in, as the index would otherwise leave the table. Choice 25 gives
// index 1, a factor of 0.5.
double factor(int choice) {
  assert(coupled(choice));
  return kFactor[choice - LYT_GRID_COUPLED];
}

// The item of slot i of the state (asserts that it was added).
VisDialItem &item(const LytGridState &g, int slot) {
  // The state keeps indexes, not pointers, and the list is fetched again on each call. A slot
  // still at -1 (not added, or the angle items left out) trips the assert, so callers test
  // hasangle before they touch the octagonal and direction slots.
  int n = 0;
  VisDialItem *it = vis_dialitems(0, &n);
  assert(it && g.item[slot] >= 0 && g.item[slot] < n);
  return it[g.item[slot]];
}

void setdisabled(VisDialItem &it, bool off) {
  if (off)
    it.flags |= VIS_DF_DISABLED;
  else
    it.flags &= ~VIS_DF_DISABLED;
}

// Entry choice of the drop-down in slot (entries follow it in choice order).
VisDialItem &entry(const LytGridState &g, int slot, int choice) {
  int n = 0;
  VisDialItem *it = vis_dialitems(0, &n);
  // Relies on lyt_gridadd appending the entries directly behind their drop-down: with the
  // drop-down at index 10, choice 24 sits at 35.
  int i = g.item[slot] + 1 + choice;
  assert(it && i < n && (it[i].flags == VIS_DK_COMBOENTRY || it[i].flags == VIS_DK_SKIP));
  return it[i];
}

// 1 when the dialog holds the octagonal mode and the angle direction.
bool hasangle(const LytGridState &g) { return g.item[LYT_GI_OCT] >= 0; }

// The state's values into the items.
void write(const LytGridState &g) {
  // Counterpart of lyt_gridread. Items not covered by the state, such as labels and entries, stay
  // as they are.
  item(g, LYT_GI_RELEASED).ival = g.released;
  item(g, LYT_GI_ANGLE).ival = g.anglefree;
  if (hasangle(g)) {
    item(g, LYT_GI_OCT).ival = g.octagonal;
    item(g, LYT_GI_DIR).ival = g.angledir;
  }
  item(g, LYT_GI_INP).ival = g.inpchoice;
  item(g, LYT_GI_INPX).rval = g.inpx;
  item(g, LYT_GI_INPY).rval = g.inpy;
  item(g, LYT_GI_INPDOTS).ival = g.inpdots;
  item(g, LYT_GI_BG).ival = g.bgchoice;
  item(g, LYT_GI_BGX).rval = g.bgx;
  item(g, LYT_GI_BGY).rval = g.bgy;
  item(g, LYT_GI_BGLINES).ival = g.bglines;
}

// A grid's fields take the value of its table row.
void takerow(int choice, double *x, double *y) {
  // Choices 23 and up leave the fields alone: a free grid keeps what was typed, and a coupled one
  // is computed by couple. Row 22 sets both fields to 0.
  if (choice >= 0 && choice < LYT_GRID_ROWS) *x = *y = lyt_gridrowvalue(choice);
}

// Enabling and offered entries from the state's choices and angle release.
void enabling(const LytGridState &g) {
  // In these tables index 0 is the input grid and index 1 the background grid, so 1 - k below is
  // the other grid.
  const int free[2][4] = {{LYT_GI_INPXLABEL, LYT_GI_INPX, LYT_GI_INPYLABEL, LYT_GI_INPY},
                          {LYT_GI_BGXLABEL, LYT_GI_BGX, LYT_GI_BGYLABEL, LYT_GI_BGY}};
  const int choice[2] = {g.inpchoice, g.bgchoice};
  const int check[2] = {LYT_GI_INPDOTS, LYT_GI_BGLINES};
  const int drop[2] = {LYT_GI_INP, LYT_GI_BG};
  for (int k = 0; k < 2; ++k) {
    for (int slot : free[k]) setdisabled(item(g, slot), choice[k] != LYT_GRID_FREE);
    setdisabled(item(g, check[k]), choice[k] == LYT_GRID_NONE);
    // A grid offers its coupled entries only while the other grid follows none.
    bool offer = !coupled(choice[1 - k]);
    // Entries that may not be offered are only marked to be skipped and stay in the list. Removing
    // them would shift the indexes that entry and item compute. The flags are replaced as a whole,
    // which is why entry can compare them for equality.
    for (int c = LYT_GRID_COUPLED; c < LYT_GRID_CHOICES; ++c)
      entry(g, drop[k], c).flags = offer ? VIS_DK_COMBOENTRY : VIS_DK_SKIP;
  }
  if (hasangle(g))
    for (int slot : {LYT_GI_OCTLABEL, LYT_GI_OCT, LYT_GI_DIRLABEL, LYT_GI_DIR})
      setdisabled(item(g, slot), g.anglefree != 0);
}

// A difference of exactly 0.01 still counts as equal. The negated comparison makes a NaN count as
// moved, so it matches no table row and is reported as a change.
bool moved(double a, double b) { return !(std::fabs(a - b) <= kSame); }

// The fields of a coupled grid from the other grid's fields.
void couple(LytGridState *g) {
  // At most one grid is computed, with the background grid tested first as in lyt_gridmode, so
  // fields and coupling word agree. With an input grid of 40 and background choice 27 the
  // background becomes 80. If neither grid is coupled, nothing changes.
  if (coupled(g->bgchoice)) {
    g->bgx = g->inpx * factor(g->bgchoice);
    g->bgy = g->inpy * factor(g->bgchoice);
  } else if (coupled(g->inpchoice)) {
    g->inpx = g->bgx * factor(g->inpchoice);
    g->inpy = g->bgy * factor(g->inpchoice);
  }
}

}  // namespace

double lyt_gridrowvalue(int row) {
  if (row < 0 || row >= LYT_GRID_ROWS) return -1;
  // Has to come before the popup rows: row 22 would otherwise be taken for a twelfth mm row.
  if (row == LYT_GRID_NONE) return 0;
  // The popups count their rows from 1: row 0 is row 1 of the inch popup, row 11 is row 1 of the
  // mm popup and row 21 its row 11.
  if (row < kInchRows) return led_gridvalue(kPopupInch, row + 1);
  return led_gridvalue(kPopupMm, row - kInchRows + 1);
}

const char *lyt_gridrowtext(int row) {
  if (row < 0 || row >= LYT_GRID_ROWS) return "";
  // Takes the same branches as lyt_gridrowvalue, so a row's text and value belong together. Change
  // both when the table changes.
  if (row == LYT_GRID_NONE) return led_msg(LED_M_ASKM104 + int(LED_GRID_NONE));
  if (row < kInchRows) return led_msg(LED_M_ASKM104 + row + 1);
  return led_msg(LED_M_ASKM140 + row - kInchRows + 1);
}

int lyt_gridchoice(double x, double y, int coupling) {
  // A coupling wins over the table, even if the grid happens to equal a row. 1 gives choice 24 and
  // 4 gives 27.
  if (coupling >= 1 && coupling <= 4) return LYT_GRID_COUPLED + coupling - 1;
  for (int r = 0; r < LYT_GRID_ROWS; ++r) {
    double v = lyt_gridrowvalue(r);
    // Both directions have to match the same row, so a grid with clearly different x and y ends up
    // as the free choice.
    if (!moved(x, v) && !moved(y, v)) return r;
  }
  return LYT_GRID_FREE;
}

void lyt_gridopen(LytGridState *g) {
  assert(g);
  const LedState &s = led_st();
  // The switch is reduced to 0 or 1, the form lyt_gridread also gives it.
  g->released = vis_snap.off != 0;
  g->anglefree = s.anglefree;
  g->octagonal = s.octagonal;
  g->angledir = s.angledir;
  g->inpx = s.gridx, g->inpy = s.gridy;
  g->bgx = s.bgridx, g->bgy = s.bgridy;
  // Each grid gets its own half of the coupling word. A word of 48 (0x30) has a low half of 0, so
  // the input grid is looked up in the table, and a high half of 3, so the background grid opens
  // as choice 26, equal to the input grid.
  g->inpchoice = lyt_gridchoice(s.gridx, s.gridy, s.gridmode & 0xF);
  g->bgchoice = lyt_gridchoice(s.bgridx, s.bgridy, (s.gridmode >> 4) & 0xF);
  g->inpdots = s.griddots;
  g->bglines = s.gridlines;
}

int lyt_gridadd(LytGridState *g, const LytGridLayout &lay) {
  assert(g);
  g->layout = lay;
  const double lx = lay.labelx, cx = lay.ctrlx;
  // Fills the arguments that no grid item uses with zero or null. The helpers below store the
  // returned index in the slot and report failure when it is negative.
  auto add = [](unsigned kind, int aux, int action, int ival, double rval, double x, double y,
                double w, double h, const char *label) {
    return vis_dialadd(kind, aux, action, ival, 0, 0, rval, nullptr, 0, x, y, w, h, label);
  };
  auto label = [&](int slot, double x, double y, const char *text) {
    g->item[slot] = add(VIS_DK_LABEL, 0, 0, 0, 0, x, y, 0, 0, text);
    return g->item[slot] >= 0;
  };
  auto check = [&](int slot, double x, double y, int value, int action, const char *text) {
    g->item[slot] = add(VIS_DK_CHECKTEXT, 0, action, value, 0, x, y, 0, 0, text);
    return g->item[slot] >= 0;
  };
  auto field = [&](int slot, double x, double y, double value) {
    // For a length field the position that holds the action code of other items carries the number
    // of decimals.
    g->item[slot] =
        add(VIS_DK_REAL | VIS_DF_LENGTH, 0, kDecimals, 0, value, x, y, lay.fieldw, 0, nullptr);
    return g->item[slot] >= 0;
  };
  // A drop-down with its entries; the entry of choice c carries value c.
  auto drop = [&](int slot, double y, int value, double rows, const char *const *texts, int n,
                  int action) {
    // The drop-down itself gets action 0; the action code sits on its entries, so choosing one is
    // what can end the showing with that code.
    g->item[slot] = add(VIS_DK_COMBO, 0, 0, value, 0, cx, y, lay.dropw, rows, nullptr);
    if (g->item[slot] < 0) return false;
    // No other item may be added between the drop-down and its entries, or the index computed in
    // entry would be wrong.
    for (int c = 0; c < n; ++c)
      if (add(VIS_DK_COMBOENTRY, 0, action, c, 0, 0, 0, 0, 0, texts[c]) < 0) return false;
    return true;
  };
  const char *grids[2][LYT_GRID_CHOICES];
  for (int r = 0; r < LYT_GRID_ROWS; ++r) grids[0][r] = grids[1][r] = lyt_gridrowtext(r);
  grids[0][LYT_GRID_FREE] = grids[1][LYT_GRID_FREE] = led_msg(LED_M_ASKM104 + int(LED_GRID_OTHER));
  // The coupled texts name the other grid, so the two lists differ only in these four entries.
  for (int c = 0; c < 4; ++c) {
    grids[0][LYT_GRID_COUPLED + c] = kInpCoupled[c];
    grids[1][LYT_GRID_COUPLED + c] = kBackCoupled[c];
  }
  const double *row = lay.rows;
  // The chained conditions stop at the first item that cannot be added; the slots after it keep
  // their earlier value.
  bool ok = check(LYT_GI_RELEASED, lx, row[0], g->released, 0, kReleased) &&
            check(LYT_GI_ANGLE, cx, row[0], g->anglefree, lay.actangle, kAngle);
  // Only row 1 decides whether the octagonal and direction items are added, so row 2 must be given
  // along with it. When left out, their slots stay -1, which hasangle tests.
  if (ok && row[1] >= 0)
    ok = label(LYT_GI_OCTLABEL, lx, row[1], kOct) &&
         drop(LYT_GI_OCT, row[1], g->octagonal, lay.droprows, kOctEntries, 4, 0) &&
         label(LYT_GI_DIRLABEL, lx, row[2], kDir) &&
         drop(LYT_GI_DIR, row[2], g->angledir, lay.droprows, kDirEntries, 4, 0);
  // The two grids: drop-down, X and Y fields, check box.
  struct Grid {
    int label, drop, xlabel, x, ylabel, y, check;
    double droprow, fieldrow;
    int value, action;
    double vx, vy;
    int checkvalue;
    const char *labeltext, *checktext;
  };
  // Both grids are built by the same loop from these records; the order of the members has to
  // match the initialisers.
  const Grid gridrows[2] = {
      {LYT_GI_INPLABEL, LYT_GI_INP, LYT_GI_INPXLABEL, LYT_GI_INPX, LYT_GI_INPYLABEL, LYT_GI_INPY,
       LYT_GI_INPDOTS, row[3], row[4], g->inpchoice, lay.actinput, g->inpx, g->inpy, g->inpdots,
       kInput, kDots},
      {LYT_GI_BGLABEL, LYT_GI_BG, LYT_GI_BGXLABEL, LYT_GI_BGX, LYT_GI_BGYLABEL, LYT_GI_BGY,
       LYT_GI_BGLINES, row[5], row[6], g->bgchoice, lay.actback, g->bgx, g->bgy, g->bglines, kBack,
       kLines},
  };
  for (int k = 0; k < 2 && ok; ++k) {
    const Grid &r = gridrows[k];
    ok = label(r.label, lx, r.droprow, r.labeltext) &&
         drop(r.drop, r.droprow, r.value, 0, grids[k], LYT_GRID_CHOICES, r.action) &&
         label(r.xlabel, lx + 1, r.fieldrow, kX) && field(r.x, lx + 3, r.fieldrow, r.vx) &&
         label(r.ylabel, cx - 2, r.fieldrow, kY) && field(r.y, cx, r.fieldrow, r.vy) &&
         check(r.check, lay.checkx, r.fieldrow, r.checkvalue, 0, r.checktext);
  }
  if (!ok) return -1;
  // Can only run once both grids are complete, because it reaches the items and coupled entries of
  // both.
  enabling(*g);
  return 0;
}

void lyt_gridread(LytGridState *g) {
  assert(g);
  g->released = item(*g, LYT_GI_RELEASED).ival != 0;
  g->anglefree = item(*g, LYT_GI_ANGLE).ival != 0;
  // Without these items the two values keep what lyt_gridopen took from the settings, and
  // lyt_gridstore writes them back.
  if (hasangle(*g)) {
    g->octagonal = item(*g, LYT_GI_OCT).ival;
    g->angledir = item(*g, LYT_GI_DIR).ival;
  }
  g->inpchoice = item(*g, LYT_GI_INP).ival;
  g->inpx = item(*g, LYT_GI_INPX).rval;
  g->inpy = item(*g, LYT_GI_INPY).rval;
  g->inpdots = item(*g, LYT_GI_INPDOTS).ival != 0;
  g->bgchoice = item(*g, LYT_GI_BG).ival;
  g->bgx = item(*g, LYT_GI_BGX).rval;
  g->bgy = item(*g, LYT_GI_BGY).rval;
  g->bglines = item(*g, LYT_GI_BGLINES).ival != 0;
}

void lyt_gridupdate(LytGridState *g) {
  assert(g);
  // Reading comes first, since write would otherwise overwrite what the user just typed with older
  // values. The coupling is computed before writing so the following grid shows its new value in
  // this showing.
  lyt_gridread(g);
  couple(g);
  write(*g);
  enabling(*g);
}

int lyt_gridaction(LytGridState *g, int code) {
  assert(g);
  const LytGridLayout &lay = g->layout;
  // An angle action of 0 means there is none. Codes of 0 or less are turned away first, so they
  // cannot match an unset action code.
  if (code <= 0 ||
      (code != lay.actinput && code != lay.actback && (lay.actangle == 0 || code != lay.actangle)))
    return 0;
  lyt_gridread(g);
  // The action comes from an entry, so the choice read above is already the new one. A grid
  // coupled to this one is not recomputed here; the next lyt_gridupdate does that.
  if (code == lay.actinput) takerow(g->inpchoice, &g->inpx, &g->inpy);
  if (code == lay.actback) takerow(g->bgchoice, &g->bgx, &g->bgy);
  if (lay.actangle != 0 && code == lay.actangle && g->anglefree) g->octagonal = 0;
  write(*g);
  enabling(*g);
  return 1;
}

const char *lyt_gridcheck(LytGridState *g) {
  assert(g);
  lyt_gridread(g);
  const char *err = nullptr;
  // The records point into the state, so takerow changes the state's fields directly. The input
  // grid is checked first, and its error is the one returned if both are bad.
  struct Side {
    int choice;
    double *x, *y;
    const char *bad;
  } sides[2] = {{g->inpchoice, &g->inpx, &g->inpy, kBadInput},
                {g->bgchoice, &g->bgx, &g->bgy, kBadBack}};
  for (const Side &s : sides) {
    takerow(s.choice, s.x, s.y);
    // The negated comparisons refuse a NaN as well as zero and negative values. Only a free grid
    // is tested: row 22 is allowed to be 0.
    if (s.choice == LYT_GRID_FREE && (!(*s.x > kZero) || !(*s.y > kZero))) {
      err = s.bad;
      break;
    }
  }
  if (!err) couple(g);  // a coupled grid follows the row just taken
  // Also done on an error, so rows already taken show in the fields when the dialog appears again.
  write(*g);
  return err;
}

int lyt_gridmode(const LytGridState &g) {
  // The background half wins, so only one half of the word is ever set.
  if (coupled(g.bgchoice)) return 16 * (g.bgchoice - LYT_GRID_COUPLED + 1);
  if (coupled(g.inpchoice)) return g.inpchoice - LYT_GRID_COUPLED + 1;
  return 0;
}

int lyt_gridstore(const LytGridState &g) {
  LedState &s = led_st();
  int changed = 0;
  // Each setting is compared before it is overwritten; swapping the two steps would lose the
  // change bit.
  if ((vis_snap.off != 0) != (g.released != 0)) changed |= LYT_GC_RELEASE;
  vis_snap.off = g.released;
  s.gridmode = lyt_gridmode(g);
  s.anglefree = g.anglefree;
  s.octagonal = g.octagonal;
  s.angledir = g.angledir;
  // The new values are stored even when they differ by less than the tolerance; only the bit is
  // left out.
  if (moved(s.gridx, g.inpx) || moved(s.gridy, g.inpy)) changed |= LYT_GC_INPUT;
  s.gridx = g.inpx, s.gridy = g.inpy;
  if (s.griddots != g.inpdots) changed |= LYT_GC_DOTS;
  s.griddots = g.inpdots;
  if (moved(s.bgridx, g.bgx) || moved(s.bgridy, g.bgy)) changed |= LYT_GC_BACK;
  s.bgridx = g.bgx, s.bgridy = g.bgy;
  // Lines in the colour of dots that would hide behind the work area colour.
  constexpr int kHidden = 15, kShown = 8;
  // Needs the old line setting, so it stands before the store below. Its condition implies that
  // LYT_GC_LINES is set too, so the colour change has no bit of its own.
  if (!s.gridlines && g.bglines && led_getlaycolor(LDM_LAYER_WORK) == kHidden)
    led_setlaycolor(LDM_LAYER_WORK, kShown);
  if (s.gridlines != g.bglines) changed |= LYT_GC_LINES;
  s.gridlines = g.bglines;
  // Comes after the input grid is stored, because the snapping grid is taken from it.
  lyt_gridsnapsync();
  return changed;
}

void lyt_gridrecouple() {
  // Coupling can change the input grid, so the snapping grid is synchronised afterwards.
  led_setgridmode(led_st().gridmode);
  lyt_gridsnapsync();
}
