// The grid steps of the schematic editor: the grid table that every grid choice offers and the
// grid popup of the input and background grid commands. Lengths are internal units (1/960 inch,
// 37.795275590551185 per mm).
#pragma once

constexpr int SED_GRIDTABLE = 9;  // rows: 0.1, 0.25, 0.5, 1, 2, 2.5, 5, 10 mm and none (0)

// sed_gridrowvalue: the step of grid table row 0..8 (row 8 "&Kein Grid" is 0); -1 outside.
double sed_gridrowvalue(int row);

// sed_gridpreset: the entry of popup 107 preselected for steps x and y (see sed_gridmenu).
int sed_gridpreset(double x, double y);
// sed_gridmenu: popup 107 ("Keine &Aenderung", the eight steps from 10 mm down, "Anderes &Grid",
// "&Kein Grid") titled name, preselecting "Anderes &Grid" when x and y differ by more than 0.01,
// "&Kein Grid" when x is 0 within 0.01, else the step within 0.01 of x ("Anderes &Grid" when
// none). A step sets both; "&Kein Grid" sets both to 0; "Anderes &Grid" asks both in the X/Y
// grid dialog titled name or, when dialogs are refused, "X-Richtung Raster (mm/\") ? " and
// "Y-Richtung Raster (mm/\") ? " on the message line. 0 with the new steps; -1 for "Keine
// &Aenderung", a cancel or a refused answer (steps unchanged).
int sed_gridmenu(const char *name, double *x, double *y);
