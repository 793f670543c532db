// Changes of placed items on copies, shared by every program whose User Language changes the
// loaded layout: the copy of a placed item at the old node's place (so that the running
// command's undo step takes the change back), the copy of a named placement under a name, and
// the drawing cover test of the handlers.
#pragma once

#include "ldm_types.h"

// led_ulcovered: true while a popup or the program text output covers the work area (drawing
// after a change is left out).
bool led_ulcovered();
// led_closetextscreen: when the program text output covers the work area, the element is
// redrawn (which closes it).
void led_closetextscreen();

// led_chainto: the entry a placement's REF names: copies of the moved texts from `texts` on
// (order kept, the last leading to the definition) or the definition `macro` itself; the
// definition's count is raised. -1 on lack of memory (copies made so far released).
int led_chainto(int texts, int macro);

// led_copyplacement: a copy of named placement node's entry under name (position, angle, layer,
// mirror; moved texts copied in their order) made a placed node at the current level, its
// definition's count raised. Null on lack of memory (nothing left behind).
LdmNode *led_copyplacement(LdmNode *node, const char *name);

// led_copyelem: replaces placed item `old` by a copy: record rec (a new record of old's type that
// the caller made, taken over also on failure; not for parts) or, when rec is null, a duplicate
// of old's record (a part with its moved texts, a via or polygon keeping its REF with the count
// raised, a "$" text bound to its attribute name). The new node lies at old's place and takes
// old's flags and rule attachment; old is erased (unless covered) and deleted. 0 with *out; -1 an
// unsupported type or empty record; -2 lack of memory (nothing changed).
int led_copyelem(LdmNode *old, void *rec, LdmNode **out);
