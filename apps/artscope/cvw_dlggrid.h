// The pieces that artscope's settings dialogs share (5000 and 5001): the grid rows (a drop-down
// over the 22 grid choices with its X and Y length fields, the preset rule, the read-back and the
// check on accepting), the display values with their check and store, the item read-back and the
// redraw after accepting. The label column and the button row are the window library's
// (vis_dlgfit.h). Lengths in internal units (37.795275590551185 per mm).
#pragma once

// The grid choices: the inch grids, the mm grids, "&Kein Grid" and "Anderes &Grid" (the X and Y
// fields).
inline constexpr int CVW_GRIDCHOICES = 22, CVW_GRIDNONE = 20, CVW_GRIDOTHER = 21;

// One grid row of a dialog: the choice, the values and the item indexes of its drop-down and
// fields (-1 before it was added).
struct CvwDlgGrid {
  int choice = CVW_GRIDOTHER;
  double x = 0, y = 0;
  int drop = -1, fx = -1, fy = -1;
};

// cvw_gridchoice: the first choice within 0.01 of both values, else "Anderes &Grid".
int cvw_gridchoice(double x, double y);
// cvw_dlggridinit: g for the values x, y (their choice).
void cvw_dlggridinit(CvwDlgGrid *g, double x, double y);
// cvw_dlggridadd: the label at column lx of row y, the drop-down at column cx (width w; its
// entries report action), "X :" and "Y :" with their fields on the row below (the X field after
// "X :" from column lx + 1, the Y field at cx). false when an
// item could not be added.
bool cvw_dlggridadd(CvwDlgGrid *g, double lx, double cx, double y, double w, const char *label,
                    int action);
// cvw_dlggridread: the choice and the fields read back into g; a choice other than "Anderes
// &Grid" gives both values its own.
void cvw_dlggridread(CvwDlgGrid *g);
// cvw_dlggridshow: the fields show the values of the choice and are editable only for "Anderes
// &Grid".
void cvw_dlggridshow(CvwDlgGrid *g);
// cvw_dlggridcheck: on accepting, error when "Anderes &Grid" holds a value of at most 1e-20;
// else null.
const char *cvw_dlggridcheck(const CvwDlgGrid &g, const char *error);

// The display values both dialogs edit: grids, "Linien", the coordinate display unit, the width
// display limit, the colour assignment and the drawing mode.
struct CvwDlgView {
  CvwDlgGrid input, back;
  int lines = 0, dispunits = 0, color = 0, draw = 0;
  double width = 0;
};
// cvw_dlgviewinit: the current display values.
void cvw_dlgviewinit(CvwDlgView *v);
// cvw_dlgviewcheck: on accepting, "Ungueltiges Eingaberaster!", "Ungueltiges
// Hintergrundraster!" or "Ungueltige Breitendarstellung!" (a width of at most 1e-20); else null.
const char *cvw_dlgviewcheck(const CvwDlgView &v);
// cvw_dlgviewstore: the values stored (lines switched on over a background grid of colour 15
// make that colour 8); true when a grid moved by more than 0.01 or "Linien" changed.
bool cvw_dlgviewstore(const CvwDlgView &v);

// cvw_dlgint, cvw_dlgreal: the read-back value of item i of the modal dialog into *out (kept when
// there is no such item).
void cvw_dlgint(int i, int *out);
void cvw_dlgreal(int i, double *out);
// cvw_dlgredraw: the redraw after accepting; with viewchanged the view is marked as changed and
// the redraw runs under the command number 101 (the "_zoom" event program runs).
void cvw_dlgredraw(int viewchanged);
