// Aperture tables (class 500), shared by the CAM processor and the CAM view.
//
// A table has 900 entries. Entry: x and y size in internal units (1/960 inch), D-code 10..999
// or -1 for an empty entry, type 0 special, 1 round, 2 square, 3 thermal, 4 rectangle, mode 0
// all, 1 flash only, 2 line only. Valid sizes are 0.001 mm to 50 mm; an entry of type 0 or with
// a size outside that range holds type 0 and sizes 0; a non-rectangular entry has ysize = xsize.
//
// Element of class 500 (tokens of the element stream):
//   int count (at most 900)
//   count times: int D-code | int type + 256 * mode | float xsize | [float ysize]
// ysize is present when the next token is a float; when it is absent (another token, or the end
// of the element data) it equals xsize. The writer always writes 900 entries with both sizes.
#pragma once

#include <string>
#include <vector>

#include "ddb.h"

struct CmpAperture {
  double xsize;
  double ysize;
  int dcode;           // 10..999, -1 empty
  unsigned char type;  // CMP_APT_*
  unsigned char mode;  // 0 all, 1 flash, 2 line
};

enum {
  CMP_APT_SPECIAL = 0,
  CMP_APT_ROUND = 1,
  CMP_APT_SQUARE = 2,
  CMP_APT_THERMAL = 3,
  CMP_APT_RECT = 4,
};

inline constexpr int CMP_APTMAX = 900;                         // entries of a table
inline constexpr int CMP_APTCLASS = 500;                       // element class
inline constexpr double CMP_APTMINSIZE = 0.03779527559055119;  // 0.001 mm
inline constexpr double CMP_APTMAXSIZE = 1889.7637795275593;   // 50 mm

// cmp_aptclear: every entry empty (D-code -1, sizes 0, type 0, mode 0).
void cmp_aptclear(CmpAperture *table);
// cmp_aptvalidate: a D-code outside 10..999 empties the entry; a type outside 1..4 (a stored
// type above 4 included) or a size outside the valid range gives type 0 with sizes 0; a mode
// above 2 becomes 0; a non-rectangle takes ysize = xsize.
void cmp_aptvalidate(CmpAperture *e);

// cmp_aptread: reads the element open for reading on h into table (CMP_APTMAX entries, cleared
// first, every entry validated). Returns the entry count; -1 on a database error (ddb_error
// set; table partly filled, the caller's own table must not be passed); -2 when the count is
// above 900 (*count receives it, nothing read).
int cmp_aptread(DdbHandle h, CmpAperture *table, int *count);
// cmp_aptwrite: writes the 900 entries into the element open for writing on h. 0 or -1.
int cmp_aptwrite(DdbHandle h, const CmpAperture *table);

// cmp_aptfetch: reads table name (at most 40 bytes used) from the aperture library camdat or
// its companion alt in the alternative configuration directory (ddb_elemfile chooses; alt may
// be empty) into scratch (CMP_APTMAX entries). 0 read whole; -1 database error (ddb_error);
// -2 count above 900 (*count receives it); -3 the file or the element does not exist (ddb_error
// set), *fromlib then 1 when the chosen file was camdat itself. Every file is closed.
int cmp_aptfetch(const char *camdat, const char *alt, const char *name, CmpAperture *scratch,
                 int *count, int *fromlib);
// cmp_aptstore: writes table as name into camdat (created when missing; an element of that name
// is replaced). 0, or -1 with ddb_error; a failed write leaves the stored element as it was.
int cmp_aptstore(const char *camdat, const char *name, const CmpAperture *table);

// Letters of the listings: type "-RQTA" (0..4), mode "AFL" (0..2).
inline constexpr const char *CMP_APTTYPELETTERS = "-RQTA";
inline constexpr const char *CMP_APTMODELETTERS = "AFL";
// Mode names of the one-line listing.
extern const char *const cmp_aptmodenames[3];

// cmp_aptlisting: the table listing: "/* Index D-Code Typ Dimension(en)(mm) Modus */" (heading
// as given), an empty line, then one line per entry: "%3d -     - -      -" (empty),
// "%3d D %3d %c %6.3f %6.3f %c" (rectangle), "%3d D %3d %c %6.3f %c" (others). A type outside
// 0..4 counts as 0, a mode outside 0..2 as 0. Each line ends with "\n".
std::string cmp_aptlisting(const CmpAperture *table, const char *heading);
// cmp_aptline: one entry of index (1-based) in 37 characters: " %3d:frei" (empty),
// " %3d:D%3d %s %6.3fmm %6.3fmm %s" (rectangle), " %3d:D%3d %s %6.3fmm          %s" (others),
// filled with blanks. typenames holds the names of the types 0..4 (the rectangle's differs
// between the programs).
std::string cmp_aptline(const CmpAperture &e, int index, const char *const *typenames);

// cmp_aptcompare: order of two entries; an empty entry (D-code outside 10..999) counts as
// D-code 1000, so empty entries sort last. order 0 ascending D-code; 1 "Typ": for two valid
// entries ascending type (then mode when withmode is 1), then xsize, then ysize; 2 "Groesse":
// as 1 without the type. Ties and invalid entries by D-code.
int cmp_aptcompare(const CmpAperture &a, const CmpAperture &b, int order, int withmode);

// Aperture tables as text: the source of the tables of cam.dat (demo/setup/camdat.def). Lines;
// "#" starts a comment, blank lines are skipped:
//   table NAME              the entries below belong to table NAME (1 to 40 bytes, no blank)
//   DCODE TYPE MODE X [Y]   the next entry: D-code 10..999 (unique in its table), type letter of
//                           "RQTA" (round, square, thermal, area) or "-" (special, no sizes),
//                           mode letter of "AFL", sizes in mm 0.001..50; Y only for an area
// At most 900 entries a table; an entry before the first table line is an error.
struct CmpAptText {
  std::string name;
  std::vector<CmpAperture> entries;
};
// cmp_apttextparse: the tables of text in their order. 0, or -1 with *err ("line N: what").
int cmp_apttextparse(const char *text, std::vector<CmpAptText> *out, std::string *err);

// cmp_aptpagefault: the check of a page of a table dialog: count entries as typed (page) for the
// table entries indexes (0-based) of table. A used entry (D-code 10 or more) of type 1..4 whose x
// size (or, for an area, y size) is below 0.001 mm gives "Index %d : ungueltige Blendengroesse
// definiert!"; a D-code another entry uses (on the page as typed, elsewhere as the table holds it)
// "Index %d : D-Code %d doppelt definiert (bei Index %d)!" with the later and the earlier number.
// The first fault's text (empty: none).
std::string cmp_aptpagefault(const CmpAperture *table, const CmpAperture *page, const int *indexes,
                             int count);
// cmp_aptpagefix: an entry of a checked page as stored: a D-code below 10 empties it, type 0
// takes sizes 0, shapes other than the area take y = x.
CmpAperture cmp_aptpagefix(const CmpAperture &e);
