// Trace commands of the layout editor: corner insert, move and delete, segment split, deleting a
// trace run or a whole net, fixing and releasing traces or nets, changing trace widths, net
// highlighting and colouring, and the two standard trace widths.
//
// Every command runs in a layout or a part definition (net delete and highlight: a layout only;
// corner delete: any loaded element), else led_msgbadlevel. Commands that change the layout open
// their undo step before the first change; a command that collected a run into the work buffer
// (led_collectrun) aborts the edit (led_abortedit) when the run cannot be stored again, so the
// layout stays as before. Results: 0 done (also cancelled or refused after a message), -1 failed.
//
// Units: internal units of 1/960 inch.
#pragma once

#include "led_colpanel.h"

// Trace commands (the operation names of the trace menu).
int led_cmdcornerins();
int led_cmdcornermove(int repeat);
int led_cmdcornerdel();
int led_cmdsegsplit();
// led_cmdsegins (403): a bump of three segments between two positions along the picked
// segment, shifted by the pointer's distance from it; the first position is the pick point
// projected onto the segment while integer parameter 139 is on (the default), else asked.
// led_cmdsegmove (404; repeat 420: again after each move; bundle 422: the parallel segments
// along) and led_cmdsegdel (406): the segment engines on the picked segment's run. 0, -1 on
// failure (the edit aborted).
int led_cmdsegins();
int led_cmdsegmove(int repeat, int bundle);
int led_cmdsegdel();
int led_cmdtracedel();
int led_cmdnetdel();
int led_cmdtracefix(int fix);
int led_cmdtracewidth();
int led_highlightcmd();
int led_stdwidths();

// lyt_highlcode: the highlight colour code of a palette hit: a palette colour its index (0..15);
// pattern cell i (0..34) 16, 48, 144 for i = 0, 1, 2, else 512 i - 1424; a direct colour with
// channel levels R, G, B (0..7) 0x8000 | (2R + 1) << 24 | (2G + 1) << 20 | (2B + 1) << 16.
// -1 for a hit outside the palette.
int lyt_highlcode(const LedPaletteHit &hit);

// lyt_tracecmdwire: wires ids 401, 402, 405, 407..412, 418, 421 and 810.
void lyt_tracecmdwire();
