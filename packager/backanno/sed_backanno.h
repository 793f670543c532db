// Backannotation: carries what the layout changed (new part names, swapped pins and gates, pin
// attributes, net attribute values) back into the schematic side of a design file. The schematic
// editor calls sed_backanno before it reads a plan and from its element report, and
// sed_backannorun from its backannotation command. The window goes through the packager's host
// table (pkg_host.h): the schematic editor installs one that fills the backannotation's slots.
#pragma once

// sed_backanno: the question before a plan is loaded. design: the design file; layout: 41 bytes,
// receives the name of the first backannotation request (class 202). query 1: only tells
// whether there is a request. Returns 1 in query mode when a request exists; 0 when there is none
// (also after a database error, which is shown), when the plans are loaded for printing, when the
// user said no or chose no request, or after the run (its verdict shown, then the space-key wait
// and the redraw); -1 when the user cancelled (the caller gives up the load). query 2: as 0, but
// a run that succeeded leaves its change of the design file open, its verdict waiting, until the
// caller's sed_backannoend: the run and the load of the plan that follows are one change, so
// that a load that fails leaves the file as it was.
int sed_backanno(const char *design, char *layout, int query);
// sed_backannoend: the end of a run that sed_backanno (query 2) left open: ok commits its change,
// 0 gives it up ("Abbruch ohne Veraenderung der Datenbank."); the last lines go to the text
// window and "vux.log", then the verdict is shown, the space-key wait and the redraw. 0 when
// committed or nothing was open, -1 when given up or the commit failed.
int sed_backannoend(int ok);

// sed_backannorun: one run on design (201 bytes; an empty name takes the host's current design
// file, ".ddb" is added) for layout (41 bytes; an empty name takes the setup's default, "*" the
// design file's name; it is reduced to its first word in lower case and cut to 36 bytes). It
// writes its lines into the text window and "vux.log" (current directory, replaced, lines ended
// by CR LF), rewrites the assignment list, the part name markers and the part lists as one change
// of the design file, deletes the layout's request and writes the listing (the design file's name
// with ".ass"); a design file that the file layer's check rejects is not written. 0, or -1 when it
// stopped; the design file is then as it was.
int sed_backannorun(char *design, char *layout);
// sed_backannofailures: the number of runs that stopped or were given up in this process (their
// design file left as it was); a batch run of the host that saw it grow failed.
int sed_backannofailures();
