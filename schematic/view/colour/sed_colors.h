// Schematic colour table: 16 entries of window-library colour codes (0..15; 0 hides every item
// drawn in the entry), process-global, with the name of the current table and of the table
// loaded last (at most 40 bytes each, empty at start).
//
// Element format (class 502, DDB_CLASS_DGRCOLORS, in dgr.dat under the table's name), int tokens:
//   tag 1, count n, n codes for entries 0..n-1   (several blocks may follow each other)
//   tag 0                                         end
// The writer writes tag 1, 16, the 16 entries, 0. The reader stores codes as they arrive (codes
// beyond the 16th are read and dropped; no count sizes an allocation), copies entry 14 into
// entry 15 after a block of exactly 15 codes (tables written before entry 15 existed), and
// answers a negative count or any other tag as a damaged element (database error 6); codes read
// before a failure stay.
#pragma once

inline constexpr int SED_NCOLORS = 16;
inline constexpr int SED_COLTABNAME = 40;

enum SedColorEntry {
  SED_COLOR_DOC = 0,         // documentation graphics
  SED_COLOR_CONN = 1,        // connections
  SED_COLOR_SYMBOL = 2,      // symbols and labels in a plan
  SED_COLOR_MARKER = 3,      // markers
  SED_COLOR_SYMBOUND = 4,    // symbol boundaries
  SED_COLOR_POLY2 = 5,       // polygons of type 2
  SED_COLOR_POLY3 = 6,       // polygons of type 3
  SED_COLOR_CONTACT = 7,     // contact areas
  SED_COLOR_WORKAREA = 8,    // workspace boundary and grids
  SED_COLOR_ORIGIN = 9,      // origin and pick points
  SED_COLOR_HIGHLIGHT = 10,  // highlight, OR-ed into item colours
  SED_COLOR_COMMENT = 11,    // comment texts
  SED_COLOR_TAGSYM = 12,     // tag symbols
  SED_COLOR_TAGLINK = 13,    // tag link lines
  SED_COLOR_VARATTR = 14,    // variant attributes
  SED_COLOR_PLOTINVIS = 15,  // items not plotted in the current variant
};

struct SedColors {
  int entry[SED_NCOLORS];
  char curname[SED_COLTABNAME + 1];   // current table
  char lastname[SED_COLTABNAME + 1];  // table loaded last
};
SedColors &sed_colors();

// sed_colordefaults: the built-in entries (3 6 2 4 1 1 9 8 7 7 15 5 0 0 9 9), names empty.
void sed_colordefaults();
// sed_getcolor: the entry's code; 0 outside 0..15.
int sed_getcolor(int entry);
// sed_setcolor: -1 for an entry outside 0..15 (nothing changed); else the code limited to 0..15
// is stored; 0.
int sed_setcolor(int entry, int code);
// sed_colorhookget / sed_colorhookset: the User Language hooks; set marks the zoom event
// pending first.
int sed_colorhookget(int entry);
int sed_colorhookset(int entry, int code);
// sed_setcoltabname: sets the current table name without loading (at most 40 bytes kept).
void sed_setcoltabname(const char *name);

// sed_readcoltab: reads the table elements's blocks from the element open on h (class 502).
// 0, or -1 with ddb_error (6 for a damaged element). The codes read stay.
int sed_readcoltab(int h);
// sed_loadcolors: loads the table of that name (empty or null: "standard", and the font
// "standard" with it) from dgr.dat or the alternative configuration's dgr.dat (the element-file
// choice with its "!" and "?" prefixes and the library preference). 0, or -1 with ddb_error;
// "standard" missing in dgr.dat itself is no failure (the entries stay). The names change only
// after a complete load; the zoom event becomes pending then.
int sed_loadcolors(const char *name);
// sed_savecolors: writes the table into dgr.dat (created when missing) under the name, replacing
// an older one. 0, or -1 with ddb_error.
int sed_savecolors(const char *name);
// sed_reloadcolors: after an element load: the table loaded last again when its name is not
// empty and differs from the current name. 0, or the load's failure.
int sed_reloadcolors();
// sed_dgrdat: the located dgr.dat (VUX_DGRLIB, else beside the program). 0, or -1.
int sed_dgrdat(char *out, int size);
