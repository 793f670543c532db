// Undo steps of the schematic editor: the ring of step names, one slot per undo level, the
// pending step name, and the commit that closes the open step.
//
// Ring: D + 1 slots (D the figure list's undo depth, sed_fig.n) of at most 200 bytes. Slot L
// names the step from level L to level L + 1; the next undo is named by the slot of the level
// below the current one, the next redo by the current one's. A command stores its pending name
// into the slot of the current level (sed_storependingname) before the commit.
//
// Commit (the figure list's generations, the element header's level snapshots and the ring move
// together), with n the current level and k = D - n - 1:
//   k < 0: slot j takes slot j - k (empty beyond D) for j = 0..D-1, slot D empties;
//          snapshot j takes snapshot min(j - k, D);
//   k > 0: slot i takes slot i - k (empty below 0) for i = D-1 down to 1, slots 0 and D stay;
//          with D > 1 snapshot i takes snapshot max(i - k, 0) likewise;
//   k = 0: the ring stays;
// then snapshot D takes snapshot D - 1; the generations shift (sed_genshift), the current level
// is D. It acts when the element changed or a step is pending (the model's commit-pending flag,
// set by a load and by undo and redo), before a command's first change.
#pragma once

constexpr int SED_UNDONAME_MAX = 200;

// sed_undoalloc: D + 1 empty slots for the figure list's depth; pending name empty; menu
// refresh set. 0, or -1 after the memory message (the old ring kept).
int sed_undoalloc();
// sed_undofree: no ring (tests and program end).
void sed_undofree();
// sed_setundoname, sed_undonamefmt: the pending name (the layout editor's clean-up: menu marks,
// "&", up to a tab, 200 bytes; with an element name "%s '%s'").
void sed_setundoname(const char *name);
void sed_undonamefmt(const char *name, const char *elemname);
const char *sed_undopending();
// sed_storependingname: the pending name into the slot of the current level.
void sed_storependingname();
// sed_undoslot: the name in slot i, "" outside the ring.
const char *sed_undoslot(int i);
// sed_undotakename: the slot of level i back into the pending name (undo and redo).
void sed_undotakename(int i);
// sed_undocommit: the commit above. 1 when a step was closed, 0 when nothing changed.
int sed_undocommit();
// The undo menu refresh flag: set by a commit, cleared by the menu input when it rebuilt the
// undo and redo texts.
int &sed_undomenurefresh();
