// Layout generation from the loaded photoplot and drill data, and the draw-list optimisation
// that prepares it.
//
// cvw_convdcode rewrites the polylines of one D-code within one Gerber dataset in place:
// duplicate segments go, segments that meet are joined, straight runs keep their ends, chord
// chains become true arcs, traced outlines and stroke fills become area outlines (negative
// point count); emptied slots keep the count 0. The change is for good.
//
// cvw_writelayout writes a layout (class 100), its traces element (class 150, same name) and
// the pads (103) and padstacks (102) they reference into a design file, only through the file
// layer. Two modes: 0 placement (traces, polygons from flashes, vias of one padstack per tool and
// of the via D-code), 1 connectivity (the draw lists optimised first; flashes become pads, every
// hole a via whose padstack joins the drill with the flashes at it).
//
// Units: internal units (1/960 inch). The model (cvw_model, cvw_set) is process-wide; nothing
// here is reentered.
#pragma once

#include "ddb.h"
#include "geo_point.h"

// Names written into the design file (40 characters at most).
inline constexpr const char *CVW_VIANAME = "via";
// Distance within which a flash counts as lying at a hole (x and y each).
inline constexpr double CVW_HOLETOL = 0.5769291338582677;

// One flash of the loaded data (connectivity mode).
struct CvwFlashRef {
  int layer;     // flashlayer of its Gerber dataset
  int dcode;     // 10..999
  int flash;     // index into the record's flashes
  char written;  // 1 once a via at a hole or a pad via stands for it
};

// cvw_convdcode: optimises the polylines of D-code dcode (10..999) that belong to the Gerber
// dataset of index gerber (0..gerbercount-1). A lack of memory shows the message and ends the
// call early; the changes made before stay. 0, or -1 after the message.
int cvw_convdcode(int dcode, int gerber);

// cvw_writelayout: writes everything into file (opened read-write, created when missing):
// 0, or -1 with ddb_error set for the caller's message (a lack of memory: the message shown,
// code 1). What was written and closed before a failure stays in the file.
int cvw_writelayout(const char *file, const char *name, int mode);

// Writers of single records and elements (handle in the element-writing state unless named).
int cvw_wrlayouthead(DdbHandle h);
int cvw_wrpoint(DdbHandle h, int type, double x, double y);
// cvw_wrshapepoly: polygon record of shape moved to (x, y); kind 5 repeats the first point.
int cvw_wrshapepoly(DdbHandle h, double x, double y, const GeoPoint *shape, int n, int kind,
                    int layer);
// cvw_squareseg: the outline points of a segment drawn with a square aperture of width w into
// work->list, built with geo_addpoint (the caller closes it with geo_closepoly): 0, or the
// answer of geo_addpoint. cvw_wrsquareseg writes the closed outline as a polygon record; a
// segment whose outline degenerates is left out, and only a lack of memory fails (error 1).
int cvw_squareseg(GeoWork *work, double x1, double y1, double x2, double y2, double w);
int cvw_wrsquareseg(DdbHandle h, double x1, double y1, double x2, double y2, double w, int kind,
                    int layer);
// cvw_wrpad, cvw_wrpadstack: whole elements (handle in state 0; each created with overwrite).
int cvw_wrpad(DdbHandle h, double xsize, double ysize, const GeoPoint *shape, int n,
              const char *name);
int cvw_wrpadstack(DdbHandle h, int type, double xsize, double ysize, const GeoPoint *shape, int n,
                   double drill, int layer, const char *name);

// cvw_flashtab (connectivity mode), sorted by x, y, layer, D-code.
extern CvwFlashRef *cvw_flashtab;
extern int cvw_flashcount;
// cvw_flashtabbuild: builds and sorts the table; 0, or -1 when memory is short (no message).
int cvw_flashtabbuild();
void cvw_flashtabfree();
// cvw_flashfind: the lowest-placed table entry within CVW_HOLETOL of (x, y) in x and y, or -1.
int cvw_flashfind(double x, double y);
// cvw_holestack: the number n of the padstack "stk<n>" of a hole (creating it when needed;
// handle in state 0), or -1 after a database failure.
int cvw_holestack(DdbHandle h, double x, double y, double diameter, int tool);
void cvw_holestacksfree();

// cvw_askexisting: looks in file for the names the generation would overwrite ("via" and
// "tool<n>" in placement mode, "d<nnn>" and "stk<n>" in connectivity mode); 1 with the class
// name ("Pad" or "Padstack") and the first name found, 0 when none (or the file is missing),
// -1 with ddb_error when the file cannot be read.
int cvw_findexisting(const char *file, int mode, const char **clsname, char *name);
