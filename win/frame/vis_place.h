// Window placement store and screen geometry.
//
// Windows the user can move or resize find their last position again at the next start. The
// positions live in the window placement file "vuxwin.dat" (a design database file, located by
// the data-file lookup with variable VUX_WINLIB, kind 2), one element of class 551 per window
// name (at most 40 bytes). Element content, integer tokens:
//
//   #   value
//   1   version: 2, or 3 for a dialog placement stored relative to the main window
//   2   conversion flags (version 3 only)
//   3   flags
//   4   show command (never 2 = minimized)
//   5,6 minimized position x, y
//   7,8 maximized position x, y
//   9   normal rectangle left
//   10  normal rectangle bottom
//   11  normal rectangle right
//   12  normal rectangle top
//   13  0, end mark
//
// (the normal rectangle is stored left, bottom, right, top). Conversion flags: bit 0 x relative
// to the reference's right edge (else left), bit 1 y relative to its bottom edge (else top);
// 4 = not converted (screen coordinates). The file is deleted only when its content is found
// damaged (bad version, missing token, non-zero end mark, a damaged database structure), never
// because another program holds it or a write fails for another reason.
#pragma once

enum { VIS_CLASS_WINPLACE = 551, VIS_PLACENAMELEN = 40, VIS_NDIALOGS = 10 };

// A window placement (screen pixels; the normal rectangle's right and bottom exclusive).
struct VisPlacement {
  int length = 44;
  int flags = 0;
  int showcmd = 1;  // 1 normal, 2 minimized, 3 maximized
  int minx = 0, miny = 0;
  int maxx = 0, maxy = 0;
  int left = 0, top = 0, right = 0, bottom = 0;  // normal rectangle
};

// Dialog slots' placement state: the stored record of each of the ten dialog slots and its
// conversion flags (cleared to null, 4 when the main window is created).
struct VisDialogPlace {
  VisPlacement *place;
  int flags;
};
extern VisDialogPlace vis_dialogplace[VIS_NDIALOGS];

// vis_placefile: the located path of vuxwin.dat (cached): the user's own file, never one in the
// program folder unless VUX_WINLIB or VUX_PROGDIR say so; "" when there is none (no per-user
// folder): placements are then neither read nor stored.
const char *vis_placefile();

// vis_loadplacement: reads element (551, name) into *p and its conversion flags; with nofit 0
// the record is then fitted into the work area (mode 0) and that result returned. 0 found, -1
// missing file or element, damaged content (the file is then deleted) or no fit.
int vis_loadplacement(const char *name, VisPlacement *p, int *flags, int nofit);

// vis_saveplacement: stores *p under name (a minimized record is not stored). With relative set
// and a dialog placement mode other than 0 the record is first converted in place; *flags gets
// 4 when nothing was converted because a window is minimized, else the conversion flags. A
// dialog slot 0..9 records the record's address and the flags.
void vis_saveplacement(const char *name, VisPlacement *p, int *flags, int relative, int slot);

// vis_placefiledelete: deletes vuxwin.dat (errors ignored).
void vis_placefiledelete();

// vis_workarea: the work area of the monitor nearest to the record's normal rectangle.
void vis_workarea(const VisPlacement &p, int *left, int *top, int *right, int *bottom);

// vis_fitplacement: mode 0 moves the normal rectangle into the work area (-1 when it is larger
// in the direction where it sticks out); mode 1 only tests that the window is reachable.
int vis_fitplacement(VisPlacement *p, int mode);

// vis_placerelative: dir 1 converts screen coordinates to the form relative to the main window
// (placement mode 1) or its monitor's work area (mode 2), dir 0 back; flags in/out.
void vis_placerelative(int dir, VisPlacement *p, int *flags);

// vis_getmainplacement: the main window's placement now (normal rectangle, show command).
void vis_getmainplacement(VisPlacement *p);

// vis_placereset: tests: forgets the located path and the dialog slots' state.
void vis_placereset();
