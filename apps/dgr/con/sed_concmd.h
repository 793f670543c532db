// The connection and bus commands of dgr's "Verbindungen" menu: new connection and bus
// connection corner by corner (400, 413) with target marking and routing, point to point
// connection (411), segment and corner move (406, 412), segment split (407), segment,
// connection and net delete (408..410), bus definition (401), and the bus tap move, delete and
// rename commands (403..405) over the bus tap engines.
//
// Every command works on plans only (the level message otherwise) and in the base variant only.
// It closes the pending undo step before its first change (sed_cmdbegin); a cancel takes the
// command back with the modified flag as before (sed_abortcmd). Commands that add, move or
// remove segments arm the net merge check (integer parameter 4); the dispatcher's net update
// follows each command.
//
// Units: points of the interactive input in internal units (1/960 inch), segments in
// connection units (0.1 mm).
#pragma once

// sed_newcon: draws connections (bus 1: bus connections) corner by corner until the user
// finishes. fresh 0 starts at (x, y) and draws one connection only (as when the first queued
// interaction carries the keep flag). The plan's junction marker is loaded first when it has
// none (global "DEFJCTMAC_DGR", else "junction"). 0, or -1 when refused, cancelled, the junction
// marker is missing or memory ran out (a failed net update: its result).
int sed_newcon(int bus, int fresh, double x, double y);
// sed_p2pcon: a connection routed from a start to an end point (at most three segments). 0, or
// -1 when refused or cancelled; "no path" is shown and answers 0.
int sed_p2pcon();
// sed_movesegment: corner 0 moves a segment across its direction, its neighbours adapted;
// corner 1 moves a corner (a free corner anywhere, else the segment at the picked end). 0, -1.
int sed_movesegment(int corner);
// sed_splitsegment: the picked segment becomes a step to the dragged point. 0, -1.
int sed_splitsegment();
// sed_delsegment, sed_delcon, sed_delnet: delete the picked segment; the connection it belongs
// to up to the next branch or pin contact; every segment of its net (refused as a whole when one
// of them is glued). Bus taps at the free ends go with them as "bustap_mode" bit 2 allows. 0, -1.
int sed_delsegment();
int sed_delcon();
int sed_delnet();
// sed_defbus: the picked segment's net becomes a bus, or plain connections when it was one. 0, -1.
int sed_defbus();
// sed_movebustapcmd, sed_delbustap, sed_renamebustapcmd: a bus tap picked at a point is moved
// along its bus, deleted or renamed (sed_movebustap, sed_renamebustap). 0, or -1 when nothing
// was picked, the wait was cancelled or memory ran out.
int sed_movebustapcmd();
int sed_delbustap();
int sed_renamebustapcmd();

// sed_segdraginput: drag of a connection segment across its direction (mode 1: the segment with
// its neighbours to A and B; mode 2: the step of a split from A to B), orient the segment's (1
// vertical), A and B in connection units. 0 with the snapped cursor point, 1 cancelled or the
// popup request.
int sed_segdraginput(int mode, int orient, int ax, int ay, int bx, int by);
// sed_bustapfollow: a bus tap at the connection end (ox, oy) follows to (nx, ny) (mode 0, along
// a bus not of orientation orient) or is deleted (mode 1), as "bustap_mode" bits 1 and 2 allow.
// Connection units. 1 done, 0 nothing done, -1 failure.
int sed_bustapfollow(int ox, int oy, int nx, int ny, int orient, int mode);
// sed_setbustapmode: the plan's bus tap mode (0..7) as element rule "bustap_mode", which reads
// as 3 when missing: the rule is removed for 3 and written for every other value. 0 or -1.
int sed_setbustapmode(int mode);

// sed_concmdwire: the handlers of 400, 401, 403..413 and the placements' follow-up connection.
void sed_concmdwire();
