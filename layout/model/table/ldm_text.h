// Layout data model: vector font, texts and text variables.
//
// Font element (class 400, named with the font name), integer tokens:
//   int n                          characters, 1..256
//   per character: int k (0..32), then k x (int x, int y)
//   a negative x is the bitwise complement of the coordinate and ends a stroke after the point;
//   coordinates lie in 0..127 (anything else is a damaged element).
// Loaded glyph table: n glyphs of 32 points, two bytes per point:
//   byte 0  bits 0-6 x on the glyph grid; bit 7: the next point begins a new stroke
//   byte 1  bits 0-6 y on the glyph grid; bit 7 set for every valid point (clear: glyph end)
// Glyph grid: character i of a text occupies x 32 i .. 32 i + 31, y 0..47 (47 the top). One
// grid unit is 2 |size| internal units; a text SIZE is a 96th of the cell height.
//
// Text MODE: bits 0-3 text mode (0 plain, 1 movable inside placements, 2 keeps its own angle and
// mirror inside placements); 0x40 small frame, 0x80 large frame, 0x100 open frame end; 0x200
// centred, 0x400 centred vertically, 0x800 aligned right.
//
// Shown texts (text dispatch of the scanner): "$" or "@" in a placement shows the reference
// name, "$@" or "@@" the name one placement further out (both upper case); a text bound to an
// attribute name shows that attribute of the netlist pin, else of the netlist part ("$U$x" and
// "$l$x" in upper or lower case); in a layout "$plt<keyword>" ("$Plt": upper case) shows a
// system value and "$?s:<predicate>" the string value of a rule of the item or the plan.
// Assembly variant v > 0: an attribute "name\3vv\3" is preferred to "name".
#pragma once

#include "ddb.h"
#include "ldm_types.h"

inline constexpr int LDM_FONTCHARS = 256;
inline constexpr int LDM_GLYPHPOINTS = 32;

// Dates of the design file's runs: the last packager run and the last backannotation.
struct LdmRunDate {
  int second, minute, hour, day, month, year;  // all 0 when none
  char name[LDM_NAMELEN + 1];
};

// ---- Font -------------------------------------------------------------------------------------

// ldm_loadfont: loads font `name` unless it is the loaded one. The font file is "lyt.fnt"
// (VUX_FONTLIB; the alternative configuration directory's when it has one); the design file or
// the font file is chosen for the element as ddb_elemfile decides. 0, or -1 with ddb_error:
// 1 lookup failure or memory, 6 a damaged font element, else the database's code. A failure
// after the old glyph table was freed leaves no font loaded.
int ldm_loadfont(const char *name);
// ldm_readfont: reads the font element open for reading on h into the glyph table (the old one
// is freed once the character count is valid). 0, or -1 with ddb_error (6 damaged).
int ldm_readfont(DdbHandle h);
const char *ldm_fontname();  // "" when no font is loaded
int ldm_fontcount();         // characters of the loaded font, 0 none
// ldm_fontglyph: the 64 bytes of character c, null outside the font.
const unsigned char *ldm_fontglyph(int c);
// ldm_glyphcell: the strokes of one glyph (64 bytes of the glyph table) placed in the cell that
// begins at glyph x offset: fn(ctx, x1, y1, x2, y2) in glyph units for every stroke, from each
// point to the next unless the earlier point ends a stroke. Returns 0, or the first non-zero
// answer of fn.
typedef int (*LdmGlyphFn)(void *ctx, double x1, double y1, double x2, double y2);
int ldm_glyphcell(const unsigned char *glyph, int offset, LdmGlyphFn fn, void *ctx);

// ---- Vectorising and boxes --------------------------------------------------------------------

// Segment callback: 0 go on, 1 stop without error, anything else an error.
typedef int (*LdmSegmentFn)(double x1, double y1, double x2, double y2);
// ldm_vecttext: the strokes and frames of a text at (x, y) as segments. keep: no turning for
// readability; kind 0, 1 or 2 (the view's flips; 0 for callers without a view mode). 0, or -1
// when the callback failed.
int ldm_vecttext(double x, double y, double angle, int mirror, double size, int keep, int kind,
                 int mode, const char *text, LdmSegmentFn seg);
// ldm_textbox: the plan box of a text (alignment and frames from mode), grown by half the line
// width. 0.
int ldm_textbox(double x, double y, double angle, int mirror, int mode, double size, double width,
                const char *text, double *minx, double *miny, double *maxx, double *maxy);

// ---- Attributes and variants ------------------------------------------------------------------

// ldm_partattrib: *value = the netlist part's attribute `name` (variant-specific first with a
// current variant). 0, or -1 when none.
int ldm_partattrib(int part, const char *name, const char **value);
// ldm_netattrib, ldm_pinattrib: the first attribute of exactly that name. 0, or -1 (also for an
// index out of range).
int ldm_netattrib(int net, const char *name, const char **value);
int ldm_pinattrib(int part, int pin, const char *name, const char **value);
// ldm_variantname: name + "\3" + two digits + "\3" for v > 0 and a name of at most 34 bytes,
// else name (static buffer until the next call).
const char *ldm_variantname(const char *name, int v);
// ldm_namevariant: the variant number that ends a name, else 0.
int ldm_namevariant(const char *name);

// ---- Run dates, page specification and the clock ----------------------------------------------

// ldm_rundates: the newest dated element of class 200 named "*_log" (packager run, name without
// "_log") and of class 201 (backannotation) of the open design file. Returns 0.
int ldm_rundates(DdbHandle h);
const LdmRunDate *ldm_packrun();
const LdmRunDate *ldm_casrun();
// ldm_netdates: the newest dated element of class 200 (layout netlist) and of class 201
// (assignment list) of the open design file h, with their names, on the scan of ldm_rundates
// (all 0 and empty when a class has none). Returns 0.
int ldm_netdates(DdbHandle h, LdmRunDate *netlist, LdmRunDate *assign);
// ldm_datevar: the date words "time" ("%02d:%02d:%02d" hour, minute, second), "datede"
// ("%02d.%02d.%04d" day, month, year), "date2de" ("%02d.%02d.%02d"), "dateus" ("%02d/%02d/%04d"
// month, day, year) and "date2us" ("%02d/%02d/%02d"; the 2 forms print the year modulo 100) of
// now, and the same words after "s", "p" or "c" of stored, p and c, into out (201 bytes). 1 when
// word is one of them, else 0 (out untouched).
int ldm_datevar(const char *word, const LdmRunDate &now, const LdmRunDate &stored,
                const LdmRunDate &p, const LdmRunDate &c, char *out);
// ldm_setpagespec: the page specification (at most 40 bytes; null empties it).
void ldm_setpagespec(const char *text);
const char *ldm_getpagespec();
// ldm_setclock: the local time source of the text variables (null: utl_localtime).
typedef void (*LdmClockFn)(int *second, int *minute, int *hour, int *day, int *month, int *year);
void ldm_setclock(LdmClockFn fn);
// ldm_localtime: the current local time from that source (month 1..12, year with century).
void ldm_localtime(int *second, int *minute, int *hour, int *day, int *month, int *year);
// ldm_textvar: the expansion of a shown text in a layout ("$plt", "$Plt", "$?s:") into out (201
// bytes); ruleobj: the rule object of the scanned item, -1 none. 1 when expanded, else 0.
int ldm_textvar(const char *text, int ruleobj, char *out);
