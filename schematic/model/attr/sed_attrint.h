// Schematic data model: what the attribute, text and tag modules share.
#pragma once

#include "sed_table.h"

// sed_forattach: calls fn(index, object) for the attachments of a chain from `from` along the
// next links until the macro object (kind 1), a row without data or the end (at most as many
// steps as the table has rows); fn answers false to stop.
template <class F>
void sed_forattach(int from, F &&fn) {
  for (int i = from, steps = 0; i >= 0 && steps <= sed_objcount(); steps++) {
    SedObject *o = sed_obj(i);
    if (!o || !o->data || o->kind == SED_OBJ_MACRO) return;
    int next = o->next;
    if (!fn(i, o)) return;
    i = next;
  }
}

// sed_scanpintag: during a walk at the marker level of a tag pin: its tag among the enclosing
// placement's attachments, -1 without one (also when the top level is no tag pin).
int sed_scanpintag();
