// routix's side of the placer engine: library macro load, part placement, the placer transfer
// of the loaded layout's parts and pins with the placer's hooks, the placement run with its
// retries, place and route (402), the swap passes, the placer parameter commands and the
// placer error message.
//
// Placer indexes: a netlist part has its netlist index; a placed part outside the netlist has
// the netlist part count plus its entry index. Lengths in 1/960 inch.
#pragma once

// The placement state of the program.
struct RtpPlacerState {
  int contourlayer = -2;  // -2 none (element boundaries), -1 all polygons, 0..99 a doc. layer
  double contouroffset = 0;
  int abort = 0;    // set when the user confirmed "Autoplacer abbrechen ?"
  int storeon = 0;  // placed-part reports are applied only while set
};
RtpPlacerState &rtp_plcst();

// rtp_loadmacro: the definition (cls, name) from the design file, else from the library file
// (*fromlib set; may be null). The macro index, or -1 after its message ("Der Bibliotheksname
// ist nicht bekannt!", "Einzelne Teile fehlen im Bild (sind nicht ladbar)!", "Bauteil '%s' nicht
// in der Bibliothek vorhanden!" or the database error).
int rtp_loadmacro(int cls, const char *name, int *fromlib);
// rtp_placepart: places netlist part n at (x, y) with angle (radians) and mirror flag: an
// existing placement is erased and deleted, the part's macro loaded, its pins bound, the new
// placement entered with its node and drawn; a library macro is copied into the design file.
// 0, or -1 after a message.
int rtp_placepart(int n, double x, double y, double angle, int mirror);
// rtp_loadplacer: reload mark set, store disabled; a_init, the board outline, every placed part
// and every unplaced netlist part with their boxes and pins into the placer. 0 or -1 (message
// shown).
int rtp_loadplacer();
// rtp_placererror: the message of the placer's current error kind.
void rtp_placererror();

// The placer hooks (bound by rtp_placerdefaults).
int rtp_plcprogress(int swap, int total, int current, int passes, int pass);
int rtp_plcabort();
int rtp_plcstore(int part, double x, double y, double angle, int mirror, int skip);

// rtp_autoplacecmd: the placement run of mode 0 (full), 1 (cluster) or 2 (area) with its
// retries (rotation mode 4 alternating, part expansion reduced to three quarters down to 0).
int rtp_autoplacecmd(int mode);
// rtp_placeroutecmd (402): full placement, post-command update, transfer, full router.
int rtp_placeroutecmd();
// rtp_plcswapcmd (203), rtp_plcmultiswapcmd (204): one swap pass or repeated swap passes.
int rtp_plcswapcmd();
int rtp_plcmultiswapcmd();

// rtp_askplcdist: placer real parameter index by prompt: the expansion (2) as a length, the
// weights (3, 4) as a number 0..1 (letters read as 0), else "Ungueltiger numerischer Wert!".
int rtp_askplcdist(int index, const char *prompt);
// rtp_askplcint: placer integer parameter index by "%s : %d (%d..%d) ? " within its range.
int rtp_askplcint(int index, const char *label);
// rtp_swapmodecmd (212): popup 132 over part swap and pin/gate swap.
int rtp_swapmodecmd();

// rtp_plcdialog (5002): "Autoplacement Parameter" (identifier 1003): pin factor and segment fit
// (0..1), mirror and rotation mode, part expansion, unit (mm or mil, a change shows it again),
// retry and optimisation passes, pin/gate and part swap, contour layer ("Keine (d.h.
// Elementgrenzen)", "Alle Polygone", the named documentary layers) and contour offset. OK sets
// the engine in that order (without the unit), then the contour layer and offset; "Parameter
// gesetzt.". A queued answer (no dialog) or Cancel changes nothing (0); a failing engine read
// or write shows the placer's message (-1; what was set before stays set), an item that could
// not be added "Zu wenig Speicherplatz!" (-1).
int rtp_plcdialog();

// rtp_placerdefaults: placement state start values and the placer hooks.
void rtp_placerdefaults();
// rtp_placerwire: wires 200..214, 402 and 5002 into the command table.
void rtp_placerwire();
