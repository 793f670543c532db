// Setup elements (class 401, DDB_CLASS_SETUP) of the setup file cfgbake.dat: the one reader and
// writer of the suite. cfgbake and the setup editor write them; the window library reads
// "frmsetup" and "winsetup", the layout programs "laysetup", the schematic editor "dgrsetup"
// and "packsetup", the packager "packsetup", the setup editor all five.
//
// Element format: an ordinary element token stream of records, each an int token holding the
// record's tag followed by its values, ended by the record with tag 0 and no values. Writers
// emit the records in the order of the tables; readers take them in any order, a repeated
// record overwrites what an earlier one of its tag set (tag 25 excepted). Layers count from 0.
//
//   "laysetup"                                          "dgrsetup"
//   tag values                                          tag values
//    1  int n (written 100), n x {str40 name,            7  str200 schematic library
//       int side -1..2, int mode -1..2}                 13  str200 layout library
//   25  int layer 0..99, int display index 0..99        17  int schematic undo steps 20..100
//   26  int n, n x int layer (documentary layer menu)    0  end
//    2  int pad layer switch 1 on / 0 off
//    3  int n, n x {str40 text, int signal layer}       "packsetup"
//    4  str40 top layer menu text                        7  str200 layout library
//    5  int plot mark layer (-1 none, 0..99)              8  str40 default layout element
//    6  int group display layer (-1 none, 0..99)          0  end
//    7  str200 layout library (no ".ddb")
//    8  str40 default element ("*" from the file)       "winsetup"
//   11  int user units 0 mm / 1 inch                    20  int font size in points
//   15  int, read and skipped; never written            21  str32 fixed-pitch face
//   17  int layout undo steps 20..100                   22  str32 proportional face
//    0  end                                             23  int fixed-pitch weight (400, 700)
//                                                       24  int proportional weight
//   "frmsetup"                                           0  end
//   14  str200 project root directory
//   16  int menu mode (0 side menu, 1/2 pull-down with left/right button context, 5/6 coloured)
//    9  int frame item 0..13, int colour 0..15 (one record per item that has a colour)
//   10  int menu kind 0..9, int colour 0..15 (text colour)
//   12  int menu kind 0..9, int colour 0..15 (background colour)
//   18  float screen scale x
//   19  float screen scale y
//    0  end
//
// Reading (cfb_load*): the file is opened read-only; a file that cannot be opened or holds no
// element of the name leaves the caller's values as they are (result 1). Otherwise the records
// are read up to tag 0; a tag not listed for the element, a token of another type, a string
// longer than its field or the end of the data before tag 0 give -1 with the reason in ddb_error
// (an unknown tag is DDB_ERR_FORMAT); the values read up to there stay. Readers clamp:
//   tag 1     at most 100 layer records stored (the rest read and dropped); the record stands
//             for the whole table, so layers after the n-th become free;
//   tags 3,26 at most 12 menu lines stored, surplus lines read and dropped;
//   tag 25    skipped when layer or index lies outside 0..99, the layer already has an index or
//             the index is taken;
//   tags 5,6  a value outside 0..99 reads as -1 (none);
//   tag 17    a value outside 20..100 is moved to the nearer limit;
//   tag 20    a size outside 8..24 reads as 0 (standard fonts);
//   tags 18,19 a value not above 0 (or not finite) reads as 1;
//   tags 9,10,12 a record whose item (0..13) or kind (0..9) or colour (0..15) is out of range
//             is skipped.
//
// Writing (cfb_store*): the file is opened read-write (created when missing), the element is
// created with the overwrite flag and replaces the older one only when it is closed, so a
// failure leaves the stored element as it was. Every element has its own open and close. The
// first failing call ends the write with -1 and the reason in ddb_error.
#pragma once

enum {
  CFB_DOCLAYERS = 100,  // documentary layers
  CFB_MENULINES = 12,   // lines of the two layer menus
  CFB_FRAMEITEMS = 14,  // frame items of tag 9
  CFB_MENUKINDS = 10,   // menu kinds of tags 10 and 12
  CFB_COLORS = 16,      // palette slots
  CFB_NAMELEN = 40,     // layer names, menu texts, element names (bytes)
  CFB_PATHLEN = 200,    // libraries and directories (bytes)
  CFB_FACELEN = 32,     // font face names (bytes)
  CFB_UNDOMIN = 20,
  CFB_UNDOMAX = 100,
};

// The element names.
inline constexpr const char *CFB_ELEM_LAY = "laysetup";
inline constexpr const char *CFB_ELEM_DGR = "dgrsetup";
inline constexpr const char *CFB_ELEM_PACK = "packsetup";
inline constexpr const char *CFB_ELEM_FRM = "frmsetup";
inline constexpr const char *CFB_ELEM_WIN = "winsetup";

struct CfbDocLayer {
  char name[CFB_NAMELEN + 1];  // empty: free layer
  int side;                    // -1 none, 0 side 1, 1 side 2, 2 both sides
  int mode;                    // 0 physical, 1 logical, 2 no rotation, -1 unset
  int dispindex;               // display index 0..99, -1 none (tag 25)
};

struct CfbMenuLine {
  char text[CFB_NAMELEN + 1];
  int layer;  // signal layer
};

// "laysetup"
struct CfbLaySetup {
  CfbDocLayer doc[CFB_DOCLAYERS];
  int docmenu[CFB_MENULINES];  // layer per line; -1 none (written as the line's position)
  int docmenucount;            // 0: tag 26 not written
  int padlayer;                // 1 on, 0 off
  CfbMenuLine sigmenu[CFB_MENULINES];
  int sigmenucount;
  char toplayer[CFB_NAMELEN + 1];
  int plotmark;    // -1 none, else 0..99
  int grpdisplay;  // -1 none, else 0..99
  char library[CFB_PATHLEN + 1];
  char element[CFB_NAMELEN + 1];
  int userunits;  // 0 mm, 1 inch
  int undo;       // 20..100
};

// "dgrsetup"
struct CfbDgrSetup {
  char library[CFB_PATHLEN + 1];     // schematic library (tag 7)
  char laylibrary[CFB_PATHLEN + 1];  // layout library (tag 13)
  int undo;                          // 20..100
};

// "packsetup"
struct CfbPackSetup {
  char library[CFB_PATHLEN + 1];
  char element[CFB_NAMELEN + 1];
};

// "frmsetup"
struct CfbFrmSetup {
  char rootdir[CFB_PATHLEN + 1];
  int menumode;
  int framecolor[CFB_FRAMEITEMS];  // -1: no record
  int menucolor[CFB_MENUKINDS];    // -1: no record
  int menuback[CFB_MENUKINDS];     // -1: no record
  double scalex, scaley;           // above 0
};

// "winsetup"
struct CfbWinSetup {
  int fontsize;  // 8..24, 0 standard fonts
  char fixedface[CFB_FACELEN + 1];
  char propface[CFB_FACELEN + 1];
  int fixedweight, propweight;
};

// Defaults: free layers (empty name, side -1, mode -1, no display index), empty menus and
// texts, switches 0, layers -1, undo steps 20, no colours, scales 1.0, font size 0, weights 400.
void cfb_laydefaults(CfbLaySetup *s);
void cfb_dgrdefaults(CfbDgrSetup *s);
void cfb_packdefaults(CfbPackSetup *s);
void cfb_frmdefaults(CfbFrmSetup *s);
void cfb_windefaults(CfbWinSetup *s);

// cfb_load*: read the element from the setup file into *s (pre-filled by the caller with its
// defaults). 0 read, 1 file or element absent (*s unchanged), -1 malformed or unreadable
// (ddb_error; the values read so far stay).
int cfb_loadlay(const char *file, CfbLaySetup *s);
int cfb_loaddgr(const char *file, CfbDgrSetup *s);
int cfb_loadpack(const char *file, CfbPackSetup *s);
int cfb_loadfrm(const char *file, CfbFrmSetup *s);
int cfb_loadwin(const char *file, CfbWinSetup *s);

// cfb_store*: write the element (records in table order) into the setup file. 0, or -1 with
// the reason in ddb_error (a string longer than its field is DDB_ERR_ARG).
//   laysetup: tag 1 with 100 records, tag 25 per layer with a display index, tag 26 when
//             docmenucount is not 0, then 2, 3 (sigmenucount lines), 4, 5, 6, 7, 8, 11, 17;
//   frmsetup: colours that are 0 or above, in index order;
//   winsetup: nothing but the end record when fontsize is 0; else tag 20, and with faces set
//             tags 21 to 24 too (cfgbake writes the size only, the setup editor all).
int cfb_storelay(const char *file, const CfbLaySetup *s);
int cfb_storedgr(const char *file, const CfbDgrSetup *s);
int cfb_storepack(const char *file, const CfbPackSetup *s);
int cfb_storefrm(const char *file, const CfbFrmSetup *s);
int cfb_storewin(const char *file, const CfbWinSetup *s, int faces);

// cfb_setupfile: the path of cfgbake.dat through the data-file lookup (variable VUX_CFGBAKE,
// kind 1) into out (201 bytes). 0, or -1 when the lookup table cannot grow (path written all
// the same).
int cfb_setupfile(char *out);
