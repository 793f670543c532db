// Layer colours, display patterns, the colour table element and the table of highlighted nets
// of the layout editor.
//
// Colour and pattern tables, one int per layer (LdmLayerCode):
//   signal       codes 0..99                         index code            100 entries
//   special      codes -1..-40                       index -1 - code       40 entries
//   documentary  1024 + 16 n + side, n 0..99, side 0..2   index 3 n + side 300 entries
//   power        codes 768..779                      index code - 768      12 entries
// Colour entry: a VisColor code whose low byte is at most 63; a negative entry ~c means the
// layer is hidden and remembers its colour c. Pattern entry: bits 0-1 the mode (0 outline,
// 1 solid, 2 dashed outline, 3 pattern fill), bits 4-8 the pattern number of mode 3.
// Layer -5 stands for the top signal layer while its colour is 0; otherwise the top signal
// layer is shown in the colour (and pattern) of layer -5. Layer -7 (drill holes) is the master
// of the 27 drill-class layers -12..-38; -11 is the highlight colour; -16384 (no layer) is 15.
//
// Colour table element (class DDB_CLASS_LAYOUTCOLORS = 501), a stream of int tokens made of
// tagged blocks, ended by tag 0; the writer emits tags 1..8 in order:
//   tag 1  n, n ints         colours of signal layers 0..n-1          (written with n = 100)
//   tag 2  n, n ints         colours of special layers -1..-n         (n = 40)
//   tag 3  n, m, n x m ints  colours of documentary layer row k, sides 0..m-1 (n = 100, m = 3)
//   tag 4  n, n ints         colours of power layers 768..767+n       (n = 12)
//   tag 5..8                 the display patterns, laid out as tags 1..4
//   tag 0                    end
// A reader takes the counts from the stream, drops entries beyond the table sizes, accepts the
// blocks in any order and missing; a negative count or an unknown tag is a damaged element.
// Earlier forms have fewer special entries: tag 2 with 10 entries (layers -6..-10 moved to
// -7..-11, -6 takes the colour of -1), with at most 11 (the drill classes take the colour of
// -7), with at most 38 (-39 and -40 get colour 0); tag 6 with at most 11 (-7 gets pattern 0),
// with at most 38 (-39 and -40 get pattern 1).
// Tables live in "lyt.dat" under their own names ("standard" is the default) or with an element
// in its design file under the element's class word (the layout's name, "[part]", "[padstack]",
// "[pad]").
//
// Not reentrant; one editor per process.
#pragma once

#include <string>
#include <vector>

constexpr int LED_NSIGNAL = 100;
constexpr int LED_NSPECIAL = 40;
constexpr int LED_NDOCROWS = 100;
constexpr int LED_NDOCSIDES = 3;
constexpr int LED_NDOC = LED_NDOCROWS * LED_NDOCSIDES;
constexpr int LED_NPOWER = 12;
constexpr int LED_DRILLCLASSES = 27;  // layers -12 (class 0) .. -38 (class Z)
constexpr int LED_COLTABNAME = 40;    // bytes of a table name

// Colour and pattern tables and their change flags.
struct LedColors {
  int sigcol[LED_NSIGNAL], speccol[LED_NSPECIAL], doccol[LED_NDOC], powcol[LED_NPOWER];
  int sigpat[LED_NSIGNAL], specpat[LED_NSPECIAL], docpat[LED_NDOC], powpat[LED_NPOWER];
  int dispchanged;  // a colour changed since the last redraw (the redraw clears it)
  int tabchanged;   // the colours differ from the colour table kept with the element
  int drawmode;     // draw mode of the item being drawn (set by the element drawing), 0..3
  // Colour table names (at most 40 bytes each).
  char curname[LED_COLTABNAME + 1];   // the current table
  char prevname[LED_COLTABNAME + 1];  // the table before it
  char elemname[LED_COLTABNAME + 1];  // the loaded element's colour table
  char trkparam[401];                 // router parameter file of the alternative configuration
};
LedColors &led_colors();

// led_colorreset: every colour 0, the patterns as led_resetpatterns, the names empty, the flags
// and the draw mode 0, the highlighted-net table empty (tests and program start).
void led_colorreset();
// led_resetpatterns: signal, documentary and power layers pattern 1; special layers 1 except
// -7 and the drill classes -12..-38 (0).
void led_resetpatterns();

// led_getlaycolor: the colour entry of the layer (negative when hidden); 0 for a code outside
// the tables, 15 for -16384.
int led_getlaycolor(int layer);
// led_getlaypattern: the pattern entry of the layer (layer -5 is always the top signal layer);
// 1 for a code outside the tables.
int led_getlaypattern(int layer);
// led_setlaycolor: stores the colour (a visible code whose low byte exceeds 63 becomes 0) and
// sets both change flags; layer -7 also sets the drill classes, a drill class resets the
// colour of -7 to 0. 0, or -1 for a code outside the tables.
int led_setlaycolor(int layer, int colour);
// led_setlaypattern: stores the pattern (negative: 1) and sets the table-changed flag; layer
// -7 also sets the drill classes, a drill class resets the colour of -7 to 0. 0, or -1.
int led_setlaypattern(int layer, int pattern);
// led_laycolor: the colour, 0 when hidden.
int led_laycolor(int layer);
// led_laycolorfull: colour and pattern in one code for User Language: pattern mode 0 sets bit
// 20, mode 2 bit 21, mode 3 adds ((pattern & 0x1F0) | 3) << 20; inverted when hidden.
int led_laycolorfull(int layer);
// led_getcolor: the User Language colour query; led_laycolorfull.
int led_getcolor(int layer);
// led_layfillmode: the fill mode for an item on the layer: 0 in exclusive-or mode unless filled
// exclusive-or drawing is allowed; a fill other than 1 unchanged; else by the pattern mode 1
// solid, 2 dashed (dash 2 mm, ratio 0.4 set) giving 4, 3 (pattern & 0x1F0) | 3, 0 outline.
int led_layfillmode(int layer, int fill);
// led_classslot: settings slot of an element class: 0 layout and pad, 1 padstack, 2 part, -1.
int led_classslot(int cls);

// ---- Highlighted nets ---------------------------------------------------------------------

// LedHighlight: an entry of the table of highlighted nets (sorted by net, ascending; grows by 5
// entries). colour 0 means the colour of layer -11; below 16 a palette colour; with bit 0x8000
// the direct form with red, green, blue in bits 24-27, 20-23, 16-19; other values from 16 on
// carry a display pattern (value >> 5). The entry is live while requests is above 0.
struct LedHighlight {
  int net;            // net number (key)
  int level;          // sum of the levels of the requests
  int colour;         // highlight colour
  int requests;       // outstanding requests
  signed char state;  // 0 nothing pending, 1 draw again, 2 erase and draw again
};
struct LedHighlTable {
  LedHighlight *items = nullptr;  // utl_malloc block, null when released
  int count = 0, capacity = 0;
};
LedHighlTable &led_highl();

// led_findhighl: index of the net's entry and its level and colour (out pointers may be null),
// -1 when the net has none. With convert, bits 5..13 of the colour are cleared and a result
// above 15 becomes a direct drawing colour: bits 16-27 moved to bits 8-19, plus 0x20.
int led_findhighl(int net, int *level, int *colour, int convert);
// led_addhighl: adds a highlight request. 0, or -1 when the table could not grow (out of
// memory shown, table emptied).
int led_addhighl(int colour, int net, int level);
// led_removehighl: withdraws a request; 1 when the entry's level is now 0, else 0 (also when the
// net has no entry or no outstanding requests).
int led_removehighl(int net, int colour, int level);
// led_compacthighl: drops the entries without outstanding requests (order kept).
void led_compacthighl();
// led_clearhighl: empties the table; with alsomask also the selection mask of the drawing.
void led_clearhighl(int alsomask);
// led_setpartnets: the airline visibility of the part's pins (pins set) or of their nets takes
// value; the nets are marked for airline recomputation. A part missing from the netlist
// changes nothing.
void led_setpartnets(const char *part, int value, int pins);

// ---- Colour table element ---------------------------------------------------------------------

// led_lytdat: path of the data file "lyt.dat" (VUX_LYTLIB) into out (size bytes). 0, or -1.
int led_lytdat(char *out, int size);
// led_readcoltab: loads table name ("" = "standard", ".." = the previous table) into the
// tables; with elemmode and an element loaded (cls not -1) the element's own table in its
// design file is taken when there is one. The other candidate of the file choice (ddb_elemfile)
// is the copy of "lyt.dat" in the alternative configuration directory, preferred when
// led_st().libfirst is set: for a table of "lyt.dat" always, for the element's own table only
// when the program's profile says so (LedProfile altconfall). 0 (also when "standard" is
// missing from "lyt.dat":
// tables unchanged), or -1 with ddb_error (DDB_ERR_DAMAGED for a damaged table); after a
// failed read the tables keep what was read. Every file opened is closed.
int led_readcoltab(const char *name, int elemmode, int cls, const char *file, const char *elemname);
// led_loadcoltab: led_readcoltab with elemmode 0 for the editor's loaded element.
int led_loadcoltab(const char *name);
// led_reloadcolors: loads the colour table that belongs to a newly loaded element. The result
// of the load, 0 when none ran.
int led_reloadcolors(int cls, const char *file, const char *elemname);
// led_savecoltab: writes the tables into the design file under the element's class word (with
// elemmode, an element loaded, file and element name not empty), else into "lyt.dat" under
// name. 0, or -1 with ddb_error.
int led_savecoltab(const char *name, const char *file, const char *elemname, int elemmode);
// led_nextcoltab: the name of the table after (previous 0) or before (previous 1) the current
// one in "lyt.dat" into out (41 bytes); empty when there is none.
void led_nextcoltab(int previous, char *out);

// ---- Colour tables as text ----------------------------------------------------------------------

// The text form of colour tables: the source of the tables of "lyt.dat" (demo/setup/lytdat.def,
// compiled by the build with lytdat) and of the built-in colours. Lines; "#" starts a comment:
//   table NAME                        the statements below belong to table NAME (40 bytes)
//   colour KIND LAYERS C1 [C2 ...]    the layers take the colours C1, C2, ... in turn
//   pattern KIND LAYERS P1 [P2 ...]   likewise the display patterns
// KIND and the numbers of LAYERS ("N" or "N-M"): signal 1-100 (signal layer N, code N - 1),
// special 1-40 (code -N), power 1-12 (code 767 + N), doc1, doc2, docb 1-100 (documentary layer N
// on side 1, side 2, both sides). A colour is a palette slot 0-15, a pattern an entry of the
// pattern table (0-499). The statements apply in their order, as led_setlaycolor and
// led_setlaypattern do (layer -7 sets the drill classes too).

// led_coltabnames: the names of the tables of text, in their order. 0, or -1 with "line N: why"
// in *err (null: not wanted) when a line is malformed.
int led_coltabnames(const char *text, std::vector<std::string> *names, std::string *err);
// led_coltabtext: applies table name of text to the colour and pattern tables (on top of what
// they hold). 0, or -1 with *err when a line of the text is malformed or the table missing;
// nothing is applied then.
int led_coltabtext(const char *text, const char *name, std::string *err);
// led_builtincolors: the colours without a colour table file: the table "standard" of the
// source of "lyt.dat", compiled into the program. 0.
int led_builtincolors();
