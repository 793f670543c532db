// The cv_ functions of User Language (system functions 339 to 348, module bit 0x1000): the CAM
// view's settings, aperture colours and datasets read and changed by programs. Lengths cross in
// metres (37795.27559055118 internal units per metre).
#pragma once

// cvw_ulinstall: the handlers of the ten cv_ functions registered with the runtime, and the index
// type CV_DATASET (7: the datasets in list order, fields FLAYER, IDX, LLAYER, MIRROR, NAME, TYP,
// XOFF and YOFF in metres) over the layout environment's index hooks (ull_install first); the
// other CV_ types have no elements.
void cvw_ulinstall();

// cvw_aptcolorget: the colour code of a record's column (0 line, 1 flash, 2 border) as
// cv_aptgetcolor answers it: colour and fill combined (fill 1 nothing, 0 0x100000, 2 0x200000,
// a hatch f ((f & 0x1f0) | 3) << 20), a hidden colour complemented before and after; the border
// colour as stored.
int cvw_aptcolorget(int colour, int fill);
// cvw_aptcolorset: the colour and fill of a code as cv_aptsetcolor reads it (b = v or ~v for a
// negative v; colour b & 15, complemented for a negative v; fill by (b >> 4) & 3: 0 gives 1,
// 1 gives 0, 2 gives 2, 3 gives ((b >> 4) & 0x1f0) | 3).
void cvw_aptcolorset(int code, int *colour, int *fill);
