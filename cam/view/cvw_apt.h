// The CAM view's aperture table and aperture shapes.
//
// The table (cvw_model.apttable, 900 CmpAperture entries, name cvw_model.aptname) is loaded from
// and saved to class 500 elements of the aperture library "cam.dat" (VUX_CAMLIB; its companion
// in the alternative configuration directory is looked at too). Every entry with a valid D-code
// is copied into the draw record of that D-code: type, sizes and the outline (cvw_aptshape).
//
// Plain aperture file (read only; comes with extended Gerber data): text lines, each read whole
// and only its first 39 characters used; a line shorter than 17 characters is skipped; D-code
// at column 1, type at column 5, x size in millimetres at column 8, y size at column 17 (each
// number read from its column to the first character that does not belong to it). The lines
// define draw records only (the table stays empty); D-codes outside 0..999 are skipped.
#pragma once

#include <string>

#include "cmp_apt.h"
#include "geo_point.h"

// cvw_aptreset: empties the table, makes every draw record undefined (type -1, sizes 0, no
// outline) and names the table "standard".
void cvw_aptreset();
// cvw_aptshape: writes the outline of an aperture of type and size centred on (x, y) into shape
// (at most 10 points) and returns the point count: round, thermal and 11 a circle of two half
// arcs; square and rectangle 4 corners; oblong 6 points (straight sides, half circles); diamond
// 4 corners; other types none.
int cvw_aptshape(GeoPoint *shape, double x, double y, int type, double xsize, double ysize);
// cvw_aptrecord: copies a valid table entry into the draw record of its D-code.
void cvw_aptrecord(const CmpAperture &e);

// cvw_camdat: the path of the aperture library (data-file lookup, VUX_CAMLIB) into out (201
// bytes). 0, or -1 when the lookup cannot remember it.
int cvw_camdat(char *out);
// cvw_aptload: loads table name. Nothing changes unless the element was read whole: a database
// error shows its message, more than 900 entries "Gerber Blendentabelle Ueberlauf (%d>%d)!".
// named 1: silent on success, and a table "standard" missing from the library is no failure.
// named 0: "Gerber Blendentabelle '%s' geladen." and a redraw unless User Language integer 22
// is set. 0 or -1.
int cvw_aptload(int named, const char *name);
// cvw_aptsave: writes the table as name into the library (created when missing; an existing
// element is replaced); "Gerber Blendentabelle '%s' gespeichert." or the database error. 0/-1.
int cvw_aptsave(const char *name);
// cvw_aptfile: reads a plain aperture file (expanded name): resets the table, defines the
// records of its lines, "Extended Gerber Blendendatei '%s' geladen." and a redraw; a missing
// file "Eingabedatei '%s' nicht gefunden!" with the table unchanged. 0 or -1.
int cvw_aptfile(const char *filename);
// cvw_aptfilemem: the same for a text in memory (fuzzing, tests); no message.
void cvw_aptfilemem(const char *data, size_t size);

// cvw_aptlisting: the table listing text (Blendentabelle dialog).
std::string cvw_aptlisting();
// cvw_aptline: the 37-character line of entry index (0-based; shown 1-based).
std::string cvw_aptline(int index);
// cvw_aptreport: the report of the D-codes used (flashes and polylines other than the one-point
// polylines at the origin of the last redraw); with withdrill and tools loaded, an empty line,
// "Bohrdaten :" and one line per tool; with withdrill and notes kept with the datasets, an empty
// line and the notes (cvw_notereport). Lines end with "\n".
std::string cvw_aptreport(int withdrill);

// Sort orders of the table dialog (for utl_heapsort): D-code; type, then sizes; sizes. Empty
// entries last, ties by D-code.
int cvw_aptcmpdcode(const void *a, const void *b);
int cvw_aptcmptype(const void *a, const void *b);
int cvw_aptcmpsize(const void *a, const void *b);
