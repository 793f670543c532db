// Colour table panel and layer palette of the layout editor, the used-layer scan whose marks
// the panel shows, and the pattern and mark samples of the palette.
//
// Colour table panel: a popup area centred in the work area between 5% and 95% of its width and
// 2% and 71% of its height, R text rows (row 0 at the top). Lists fill rows 3 to R - 3, the
// bottom row R - 1 holds the palette colour fields (or the colour assignment), page 2 also the
// colour file buttons. Pages (LedColorPanelMode, kept across calls with the first shown signal
// layer and documentary listing index):
//   0  signal layers (column 0), power layers (16), special layers (32)        48 columns
//   1  documentary layers, "(1)" "(2)" "(B)" per side at 20, 29, 38            48 columns
//   2  both side by side, the documentary part from column 48                  96 columns
// A work area of 107 or more text columns (columns x 0.9 >= 96) shows page 2, a narrower one
// page 0 or 1. Every clickable text or colour field enters its answer at the prompt
// "Lage (1..100/P1..12) ? " (at most 8 bytes), so the panel can be typed or driven by queued
// answers. Answers, normalised as names (first word, lower case):
//   layers    "%d" signal layer 1..100 (code n - 1); "p%d" power layer 1..12 (768 + n - 1; the
//             fields answer "P%d"); "d%ds1", "d%ds2", "d%dsa" documentary layer 1..100 on side
//             1, 2 or both (1024 + 16 (n - 1) + side); special layers "a" -1, "b" -2, "u" -4,
//             "ps" -5, "m" -6, "dr" -7, "ws" -8, "nu" -9, "er" -10, "hl" -11, "dr0" .. "dr26"
//             the drill classes -12 .. -38 ("-", "A" .. "Z"), "x" -39, "gl" -40
//   commands  "d" page 1, "s" page 0, "sc" used-layer scan (scan state 0 only), "lp" load a
//             table chosen from the colour file, "p<" / "p>" the previous / next table of the
//             colour file, "sp" save the table under its name, "sa" save under a chosen file and
//             name, "f0" .. "f15" colour assignment on (every layer chosen then gets that
//             palette colour), "fe" (or any other "f" number) off, "<" / ">" paging by the rows
//             of a page (page 2 pages both parts together)
// Scan state (LedState colscan, layout editor integer parameter 11): 0 no scan made, "(Scan)"
// offered, no marks, only the named documentary layers listed; 1 scanned, 2 scanned before each
// panel by its callers: "*" before the field of every layer in use, all 100 documentary layers
// listed (unnamed ones as "Dokumentarlage %d").
//
// Layer palette: drawn over the top of the visible window (fractions of its width and height
// from the bottom left corner of the screen): palette colours 0..7 and 8..15 in two rows of 8
// cells (x 5%..49%, y 75%..82% and 82%..89%); 512 direct colours in 32 columns x 16 rows
// (x 51%..95%, y 75%..89%; row r, column c: red 4 (r / 8) + c / 8, green c mod 8, blue r mod 8,
// each channel level v drawn as the 4-bit value 2 v + 1); a preview strip (y 89%..94%); 35
// pattern cells (x 5%..95%, y 94%..99%): cell k is pattern code k for k < 3, else 16 k - 45.
#pragma once

#include <string>
#include <vector>

#include "geo_point.h"
#include "ldm_types.h"

enum LedColorPanelMode { LED_CP_SIGNAL = 0, LED_CP_DOC = 1, LED_CP_BOTH = 2 };

// led_colorpanel: shows the panel and reads answers until a layer is chosen: 0 with its code in
// *layer (the panel stays open: the palette below it hands clicks on the panel back; a caller
// that does not show the panel again closes it with vis_poprestore). -1 when
// ended by an empty or cancel answer, for an answer that normalises to nothing ("Ungueltige
// Lagenangabe!"), after a failed "sp" (database error message), a failed scan or a failed
// drawing ("Zu wenig Speicherplatz!"), and for an answer that is neither a layer nor a command
// when the program's profile says so (LedProfile strictpanels; else the panel asks again); an
// ended panel is closed and the layout redrawn when
// colours changed. With colour assignment on a chosen layer takes the colour and the panel is
// shown again. When the first queued interaction at the last drawing decision carried its use
// flag, a choice first shows the layout string parameter 8 (LedState colstatus) or, when that
// is empty, "Farbe/Muster fuer %s selektieren!" with the layer's long name.
int led_colorpanel(int *layer);
// led_colorpanelstart: what the colour panel's callers do before showing it: the used-layer scan
// when the scan state is 2 (its result), else the scan state becomes 0 (0).
int led_colorpanelstart();

// led_laypalette: the palette for the layer. When the last pointer input was made with the
// right or middle button (vis_cmdin.buttons bits 1 and 2) the layer's visibility is toggled
// instead (colour c becomes ~c; a visible colour 0 becomes 15) and 0 returned. Otherwise the
// palette is drawn (with hint, the pointer carries "Zur Lagenauswahl Lagenbezeichnung statt
// Farbfeld waehlen!") and the pointer read until a button: the right button (or Escape) gives
// -1, so does a headless picker without a queued click (led_palettepick); a click sets the palette
// colour (index clamped to 0..15), the direct colour or the pattern (cells left of the first 0,
// right of the last 499); below 75% of the height the click is queued again in front as a
// left-button mouse interaction for the caller's next read; on the preview strip or between the
// blocks "Kein Pickelement gefunden!". 0 in these cases; -1 also when the click cannot be queued
// ("Zu wenig Speicherplatz!"). The button state is consumed.
int led_laypalette(int layer, int hint);

// led_scanusedlayers: clears the used-layer marks (LedState used) and marks every layer in use:
// the layers and drill classes of every placed item (element scanner with the callbacks
// below), the power layers with a net and "Unroutes" when a net has airlines. 0; -1 after
// "Zu wenig Speicherplatz!" when the scanner fails.
int led_scanusedlayers();

// Callbacks of the used-layer scan. led_marklayerused (layer filter): marks signal layers 0..99
// (the top signal layer also marks "Oberste Lage"; -5 counts as the top signal layer), power
// layers 768..779, documentary layers 1024 + 16 n + side (n < 100, side 0..2) and special layers
// -1..-40; 0 (the item itself is not needed). led_markdrillused (drill callback): marks the
// drill class (bits 0-4 of the class, bits 8-12 for a drill with flag 0x80 in a mirrored
// placement; above 26 counts as 26) and "Bohrungen"; 0. led_scannone: polygon, path and text
// callbacks that do nothing (they let the layer filter see those items); 0.
int led_marklayerused(int layer);
int led_markdrillused(LdmDrill *drill, double x, double y, int marker, int tree, int *level);
int led_scannone(LdmPoly *poly, const GeoPoint *points, int layer, int marker, int tree,
                 int *level);
int led_scannone(LdmLine *path, const GeoPoint *points, int layer, int marker, int *level);
int led_scannone(LdmText *text, double x, double y, double angle, int mirror, int layer,
                 double size, const char *shown, int marker);

// led_drawpattern: the sample of pattern cell style in the box (world coordinates): nothing for
// colour 0; style 0 the outline, 1 the filled box, 2 the lines at one and two thirds of the box
// in both directions (draw mode 0; with the program's LedProfile samplecorners instead four
// corner marks, open polylines of three points whose legs run along the box's edges for a
// third of its width and height), style s >= 3 the box filled with pattern code 16 (s - 3) + 3
// in draw mode 2.
void led_drawpattern(double x1, double y1, double x2, double y2, int style, int colour);
// led_drawpalettemark: an arrow (closed outline of 7 points) along the segment (x1, y1) ->
// (x2, y2), from a tenth of its length after the start to a tenth before the end; shaft 0.4 x
// width, head 1.0 x width across, head 0.4 of the arrow's length; draw mode mode. Nothing for
// colour 0 or a segment shorter than 1e-20.
void led_drawpalettemark(int colour, double x1, double y1, double x2, double y2, double width,
                         int mode);

// ---- Panel layout and answers (what led_colorpanel draws and reads) -------------------------

// One item of the panel: position in character cells of the popup area (row from the top);
// kind text, clickable text or colour field (columns col .. col2 - 1, colour in the
// led_laycolorfull form); answer of a clickable item; tooltip (empty: none).
enum { LED_CELL_TEXT = 0, LED_CELL_CHOICE = 1, LED_CELL_FIELD = 2 };
struct LedPanelCell {
  double row = 0, col = 0, col2 = 0;
  int kind = LED_CELL_TEXT;
  std::string text, answer, tip;
  int colour = 0;
};
// led_colorpanelpage: applies the page rule for a work area of workcols text columns (entering
// or leaving page 2 resets both first shown indexes) and returns the page.
int led_colorpanelpage(int workcols);
// led_colorpanelcells: the items of page (0..2) in a popup area of rows text rows, from the
// editor state; assign: the palette colour of the colour assignment, -1 off.
std::vector<LedPanelCell> led_colorpanelcells(int page, int rows, int assign);
// led_colorpanellayer: the layer code of a normalised layer answer into *code: 0, or -1 when the
// text is no layer answer (commands included).
int led_colorpanellayer(const char *answer, int *code);
// led_doclisting: the documentary layers in their listing order (layer setup order, then any
// layer the order misses); with all 0 only the named ones.
std::vector<int> led_doclisting(int all);

// What a palette click at fractions (fx, fy) of the visible window hits: kind and value (the
// palette index, the direct VisColor or the pattern code).
enum { LED_PAL_NONE = 0, LED_PAL_COLOUR, LED_PAL_DIRECT, LED_PAL_PATTERN, LED_PAL_PASS };
struct LedPaletteHit {
  int kind = LED_PAL_NONE;
  int value = 0;
};
LedPaletteHit led_palettehit(double fx, double fy);
// led_palettepick: draws the palette (pattern samples in colour sample; a mark on colour, a
// palette index or direct colour, -1 none, and on pattern, -1 none) and reads the pointer until a
// button, the hovered direct colour shown in the preview strip: -1 for the right button (or
// Escape) or a view without extent, and on the offscreen platform as soon as no mouse or key
// interaction is queued (nobody could click there; queued text answers stay for the next
// prompt); else 0 with the hit and the world point of the click. The button state is consumed;
// the caller redraws.
int led_palettepick(int sample, int colour, int pattern, LedPaletteHit *hit, double *x, double *y);
// led_directcolour: the VisColor of the direct colour with channel levels 0..7.
int led_directcolour(int red, int green, int blue);
