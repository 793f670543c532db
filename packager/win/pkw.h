// The packager's host table over the window library: the text output window, the message
// line, message boxes and questions (which take queued User Language answers first), the key
// wait, the element selection dialog and the database error texts of the window library.
// Programs with a window (partmap, dgr) install it at start. The backannotation's slots
// (space-key wait, redraw, current design file, print-load flag) stay null here: the schematic
// editor copies the table, fills them with its own and installs the copy.
#pragma once

#include "pkg_host.h"

// pkw_host: the table.
const PkgHost &pkw_host();
// pkw_install: makes it the packager's host (pkg_sethost).
void pkw_install();
