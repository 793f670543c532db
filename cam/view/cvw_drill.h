// Drill and rout data: Excellon and Sieb & Meyer readers, tool tables, and the writers of
// Excellon drill and rout data, Sieb & Meyer data and tool tables; the hole sort.
//
// Everything read is held per tool (cvw_model.tools): holes and router paths, partitioned per
// drill dataset. A file tool number is mapped to a tool through the numbering cvw_model.toolmap
// (emptied by every Excellon load, replaced by every tool table read); router tools defined by
// "CP,n,d" hold the complement ~n. Coordinates: a drill file integer n is n / drlplotunit
// internal units (cvw_drlfromfile); Sieb & Meyer coordinates are always absolute 0.01 mm.
//
// Tool table file:
//   two header lines (skipped when read; written as "/* Bohrer(Nummer) Bohrdurchmesser(mm) */"
//   and an empty line), then pairs "tool number" "diameter in mm" separated by white space
//   (written "%3d %5.2f" per line, then an empty line); a number below 1 or the end of the file
//   ends the table.
//
// Excellon drill data written: "M48", "FMAT,2", "VER,1", the unit line "INCH,TZ" or
// "METRIC,TZ,000.000" (as many decimals as the format), ";FILE_FORMAT=i:d" (2:d inch, 3:d
// millimetres; left out when drlplotunit is no decimal step of either), "T%dC<diameter>" for
// every tool with holes (millimetres "%.3f", inches "%.6f": the unit of the coordinates),
// "ICI,OFF", "%", "G90", then per tool with holes of the class "T%d" and "X%ldY%ld" per hole,
// "M30". Rout data: the same header with "T%d" and "CP,%d,<diameter>" per tool with paths, the
// paths ("G00X..Y..", "G%d" compensation, "M15", "G01X..Y.." and "G02"/"G03" "X..Y..A.." arcs,
// "M16"; a five-point circle as "G%d" and "G32X..Y..A.."), "G40", "M30". Sieb & Meyer: the
// header of drill data in 0.01 mm ("METRIC,TZ,000.00", ";FILE_FORMAT=3:2", the tools in
// millimetres, "ICI,OFF", "%", "G90"), then per tool with holes of the class "T%d" and
// "X%dY%d" in 0.01 mm (the nearest step) per hole, "M30"; so Excellon readers read it too. The
// Excellon reader takes a stated format for the unit words (INCH, METRIC, M71, M72) of the file,
// the comment before or after the word; files of the earlier form ("METRIC", "/", millimetre
// tools, then "INCH,TZ" and "M72" before the inch coordinates) read back the same. The Sieb &
// Meyer reader skips such a header ("M48" up to the line "%") and reads the earlier form ("%",
// "X%dY%d" with "T%d" behind each tool's first hole) as before.
#pragma once

#include <cstddef>

#include "geo_point.h"

// cvw_drlfromfile: n / drlplotunit.
double cvw_drlfromfile(double n);

// cvw_drillload: reads one file as a new drill dataset of drill class dclass (0..26) with the
// Excellon reader (excellon 1) or the Sieb & Meyer reader (0). A Sieb & Meyer load with an empty
// tool numbering shows "Werkzeugtabelle nicht geladen!" and reads nothing. Returns 1 after the
// whole file, -1 after a reported failure (nothing registered when the file did not open or the
// registration failed; otherwise what was read stays).
int cvw_drillload(const char *filename, int dclass, int excellon);
// cvw_drillloadmem: the same for a text in memory (fuzzing, tests).
int cvw_drillloadmem(const void *data, size_t size, int dclass, int excellon);
// cvw_readtools: reads a tool table file into the tools and the numbering. 0 or -1.
int cvw_readtools(const char *filename);
int cvw_readtoolsmem(const void *data, size_t size);
// cvw_toolcheck: the tool of file tool number n with diameter d (internal units): the numbered
// one (a diameter differing by more than 0.01 gives "Werkzeugdefinitionen fuer Werkzeug %d
// inkonsistent!"), else an existing tool of that number and diameter, else any of that diameter,
// else a new tool (number n, or the highest number + 1 when n is taken). It becomes current.
// 0 or -1.
int cvw_toolcheck(int n, double d);

// Writers: 0, or -1 when the file cannot be created or a write or the close fails.
// cvw_writeexcellon: drill data of class dclass, format 1 Excellon, 0 Sieb & Meyer; with rout
// set, rout data (cvw_writerout).
int cvw_writeexcellon(const char *filename, int dclass, int format, int rout);
int cvw_writerout(const char *filename, int dclass);
int cvw_writetools(const char *filename);

// cvw_sortholes: orders the holes of every tool within every drill dataset's range into a short
// path (nearest next hole, ties by the smaller turn); "Bohrungen sortiert.".
void cvw_sortholes();
// cvw_sortrange: the sort of holes s..e-1 of one tool (exposed for tests and benchmarks).
struct CvwHole;
void cvw_sortrange(CvwHole *holes, int s, int e);
