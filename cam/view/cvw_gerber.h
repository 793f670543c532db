// Gerber data: the reader (RS-274-D with an aperture table, RS-274X with its parameters) into the
// loaded data, and the writer of one layer.
//
// Reader: a single-pass character reader; blocks end with "*", parameter blocks lie between "%".
// Words of a block: D (operation or aperture selection), G (modal G number; G04 comments),
// X, Y (coordinates, filled to gbdigits when trailing zeros are omitted), I, J (arc offsets).
// A coordinate n becomes n / plotunit internal units (cvw_fromgerber), plus the current point in
// incremental modes or the read offset in absolute mode; mirror negates X (and I) and/or Y (and
// J). Parameters honoured: MOMM, FS, AM (first primitive of 1, 5, 7, 20, 21, 22), ADD (C, R, O
// and macros); all others are skipped. The settings a file changes (plotunit, fmtindex,
// gbdigits, zeromode, coordmode, arcmode, extgerber, thermiso, thermangle) keep their values.
// As the Gerber rules and the common readers take them: an FS without its zero letter
// ("%FSAX24Y24*%") omits leading zeros; a file that states its format (%FS) draws arcs in the
// single-quadrant mode until it says G74 or G75 (standard Gerber: the settings' arcmode); in
// multi-quadrant mode a D01 with I or J and no coordinate is a full circle from the current
// point. What a file leaves the reader to assume, or holds that it does not draw (step and
// repeat, negative image, clear polarity, holes in apertures, further macro primitives), is
// said once per file (cvw_notes.h).
//
// Writer: optional extended header (G04 line; %FS and %MO once, before everything they govern,
// when plotunit is a decimal inch format 2.2 to 2.6 or a metric one 3.3 to 3.6; thermal macros
// and %ADD definitions in that unit, inches when none is stated), "G01*", "G54D10*", "X0Y0D02*",
// "G90*", "G74*"/"G75*", the bodies of the used D-codes 10..999 and of record 9 (G36/G37 areas),
// the trailer "X0Y0D02*", "G54D10*", "M02*" (nothing after it); the two "G54D10*" only when D10
// is a used D-code of a type the header defines. A header that would define no aperture (areas
// alone) defines the lowest one of the data that is no thermal relief: readers take a file
// without any aperture for standard Gerber. Every D02 carries a coordinate.
// One block per line. (Files of the earlier form, with %MOIN*% first, inch apertures and %MOMM*%
// after the format, read back the same.)
#pragma once

#include <cstddef>
#include <cstdio>

// cvw_fromgerber: a Gerber integer in internal units, n / plotunit.
double cvw_fromgerber(double n);

// cvw_gerberopen: loads a Gerber file as a new dataset: tests that the expanded name opens
// ("Eingabedatei '%s' nicht gefunden!", nothing registered), makes both layers visible,
// registers the dataset, marks data loaded (class 500) and reads the file. 0, or -1 after a
// missing file or a failed registration.
int cvw_gerberopen(int flashlayer, const char *filename, int linelayer);
// cvw_gerberread: reads the file into the current (last) Gerber dataset; reports its outcome
// through the host ("Gerberdatei '%s' gelesen." or the failure) and fits the view. Returns 1 at
// the end of the file, -1 after a reported failure.
int cvw_gerberread(const char *filename);
// cvw_gerberreadmem: as cvw_gerberread for a text in memory (fuzzing, tests); name only shows.
int cvw_gerberreadmem(const void *data, size_t size, const char *name);
// cvw_gerberreset: forgets the modal state carried from file to file (modal G number, saved G36
// aperture, last operation); part of the start state.
void cvw_gerberreset();

// cvw_writegerber: writes layer (linelayer / flashlayer of the Gerber datasets) into the
// expanded file name (truncated). 0, or -1 when the open, a write or the close fails.
int cvw_writegerber(const char *filename, int layer);
// cvw_gerberstream: the same into an open stream; 0 or -1 (a write failed).
int cvw_gerberstream(std::FILE *f, int layer);
// cvw_gerberbody: the body of one D-code (9: the G36/G37 areas); 0 or -1.
int cvw_gerberbody(std::FILE *f, int dcode, int layer);
