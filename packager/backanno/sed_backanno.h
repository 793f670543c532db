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
// and the redraw); -1 when the user cancelled (the caller gives up the load).
int sed_backanno(const char *design, char *layout, int query);

// sed_backannorun: one run on design (201 bytes; an empty name takes the host's current design
// file, ".ddb" is added) for layout (41 bytes; an empty name takes the setup's default, "*" the
// design file's name; it is reduced to its first word in lower case and cut to 36 bytes). It
// writes its lines into the text window and "vux.log" (current directory, replaced, lines ended
// by CR LF), rewrites the assignment list, the part name markers and the part lists as one change
// of the design file, deletes the layout's request and writes the listing (the design file's name
// with ".ass"). 0, or -1 when it stopped; the design file is then as it was, unless only the
// listing failed.
int sed_backannorun(char *design, char *layout);
