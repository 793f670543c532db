// Plan helpers: the junction marker reference, the macro load and copy it uses, and the counts
// of the element report (open contact areas, nets with antenna connections).
#pragma once

#include "sed_types.h"

// sed_macroload: the macro (cls, name) with its sub-macros from the loaded element's design
// file, else from the current library file (*fromlib 1). Its object index; -2 when neither file
// holds it (a missing library file holds nothing), -1 on failure (the database error message
// shown).
int sed_macroload(int cls, const char *name, int *fromlib);
// sed_macrocopy: copies element (cls, name) with its references from the library file into the
// loaded element's design file, keeping elements that exist there; a symbol or label also its
// logical definition (class 900) of the same name when the library holds one. 0, or -1 after the
// database error message.
int sed_macrocopy(int cls, const char *name);

// sed_junctionnode: the junction marker reference among the marker references at the head of
// the figure list, null without one.
SedNode *sed_junctionnode();
// sed_junctionmacro: the object index of the junction marker's macro, -1 without a junction
// marker reference.
int sed_junctionmacro();
// sed_addjunctionref: loads marker (class 802) name (design file first, then the library) and
// inserts a junction marker reference to it after the last marker reference at the head of the
// figure list; a library marker is copied into the design file. 0, or -1 (missing marker, the
// database error message, or "Zu wenig Speicherplatz!").
int sed_addjunctionref(const char *name);

// sed_countopenpins: contact areas (polygon type 4) of pins (markers) of the figure-list nodes
// that are placed tag symbols (tags 1) or any other node (tags 0). A symbol or label element
// counts every one; a plan only those of a pin without net, or whose net no connection reaches
// and that touches no other pin; a marker element none.
int sed_countopenpins(int tags);
// sed_antennanets: the nets of the plan with a connection end that meets nothing.
int sed_antennanets();
