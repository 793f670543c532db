// Element preview of the element selection dialogs: the library element under the cursor drawn
// into the dialog's bitmap area, with its smallest drill and pin grid as info lines.
//
// Preview coordinates: the area's cells (columns from the left, rows from the top, as the
// window library's popup drawing takes them). A plan point (x, y) of the previewed macro lands
// at column (x + ox) * sx and row (y + oy) * sy with the factors of the draw context
// (led_dc.popsx, popsy, popox, popoy; sy negative so that plan y grows upwards). The preview
// zoom (columns per unit) stands in for the editor's zoom factor in the display thresholds.
#pragma once

#include "geo_point.h"
#include "ldm_types.h"

// led_elempreview: draws element (cls, name) of file into bitmap area `area` of width x height
// cells and fills the info texts (each at least LED_PREVIEWINFO bytes; cleared first): for
// parts and padstacks out1 "Kleinste Bohrung : %s mm / %s mil" or "Keine Bohrung", for parts
// out2 "Kleinstes Pingrid : %s mm / %s mil" or "Pingrid : ----". 0 (also for an empty name,
// after clearing the area); -1 when the element cannot be loaded, has no box of at least 0.01,
// the area is smaller than 0.01 or the scan ran out of memory ("Zu wenig Speicherplatz!").
// Loaded macros without other references are released again, the post-command update runs
// and the modified flags and the names-changed flag of the undo steps are restored.
constexpr int LED_PREVIEWINFO = 61;
int led_elempreview(int area, int cls, double width, double height, const char *file,
                    const char *name, char *out1, char *out2, char *out3, char *out4);
// led_previewarea: selects bitmap area `area` for drawing and clears its width x height cells to
// colour 0; answers the area selected before (restored with vis_popsetarea).
int led_previewarea(int area, double width, double height);
// led_previewpoly: plan points moved by the preview origin and drawn scaled into the selected
// area (led_drawpopuppoly) in a fill mode; dashed modes take dashes of 2 mm at the preview zoom
// (columns per unit).
void led_previewpoly(const GeoPoint *p, int n, int style, int colour, double zoom);
// led_previewfit: the scale and origin of the draw context (led_dc.popsx, popsy, popox, popoy)
// that centre the box (x0, y0)-(x1, y1) in an area of w x h cells, filling 95% of it with the
// character cells' aspect (row height / column width); answers the preview zoom (columns per
// unit). The box sides and the area must exceed 0.01.
double led_previewfit(double x0, double y0, double x1, double y1, double w, double h);
// led_previewcall: led_elempreview in the form the window library registers (VisPreviewCall).
void led_previewcall(int zero, int area, double width, double height, int pixw, int pixh, int cls,
                     const char *file, const char *name, char *info1, char *info2, char *info3,
                     char *info4);

// Scanner callbacks of the preview (element scanner types): paths, polygons, texts and drills
// drawn into the selected preview area in the colour that the layer filter of the preview
// scan set, by the rules of the editor's drawing without nets, highlights, power layers and
// clearance outlines. The drill callback keeps the smallest drill radius.
int led_prevpath(LdmLine *path, const GeoPoint *points, int layer, int marker, int *level);
int led_prevpoly(LdmPoly *poly, const GeoPoint *points, int layer, int marker, int tree,
                 int *level);
int led_prevtext(LdmText *text, double x, double y, double angle, int mirror, int layer,
                 double size, const char *shown, int marker);
int led_prevdrill(LdmDrill *drill, double x, double y, int marker, int tree, int *level);
// Stroke callbacks of vectorised texts and dashed lines in the preview (plan coordinates;
// width outlines while the stroke width reaches the width display limit). 0.
int led_prevstrokeline(double x1, double y1, double x2, double y2);
int led_prevstrokearc(double x1, double y1, double x2, double y2, double cx, double cy, int cw);
