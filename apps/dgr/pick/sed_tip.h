// Texts describing the element under the pointer: the tooltip of the work area and the element
// query that fills the information slots and names the information window to show.
//
// Separators: a line feed (flag 2) or ", ". Lengths in mm with at most 5 decimals; a negative
// line width as a multiple of the plot pen width ("0.5*Plotstiftbreite"); text sizes (0.1 inch)
// x 2.54 mm; angles in degrees ("%.1f", "m %.1f" mirrored). Every text is bounded by its buffer.
#pragma once

inline constexpr int SED_TIPMIN = 580;    // bytes a tooltip buffer needs at least
inline constexpr int SED_QUERYMSG = 440;  // bytes of the query's message

// sed_hovertip: the hover callback of the work area (area code 0x20000): the element tooltip
// with line feeds, unless tooltips are off (bit 2 of the interaction display flags); other
// areas an empty text. Returns buf.
char *sed_hovertip(char *buf, int size, double x, double y, int area);
// sed_elemtip: the tooltip of the element at (x, y): pin, bus tap, connection, symbol or label,
// then (without flag 1) polygon and text. 0 with a text, -1 (empty buffer) when nothing was hit
// or the buffer holds fewer than SED_TIPMIN bytes.
int sed_elemtip(int size, char *buf, double x, double y, int flags);
// sed_elemquery: the element query at (x, y): message line, nine information slots with the
// status word, and the number of the information window (201..207); -1 (message line cleared)
// when nothing was hit or chosen.
int sed_elemquery(double x, double y);
