// Undo steps of the layout editor: the names of the data model's undo levels (LedUndoStep in
// led_st().undo), the commit that every editing command runs before its first change, one step
// back or forward with its name, the cancellation of a running interactive edit and the helpers
// around a changed placed item.
//
// Name ring: N + 1 slots (N the data model's undo depth, ldm_tab.depth) of at most
// LED_UNDONAME_MAX bytes. Invariant: slot L names the step that turned level L - 1 into level L;
// the next undo is named by slot current, the next redo by slot current + 1. current and
// previous mirror the data model's state slot indexes (ldm_tab.curslot, ldm_tab.prevslot).
// While router results are written back (led_st().routewriting), names are neither shifted nor
// restored; the data model's levels still are.
//
// The menu input stores the pending name into the current slot (led_storependingname) when the
// names changed flag is set; a commit that opens a fresh level sets it.
#pragma once

#include "ldm_types.h"

// led_undoalloc: the name ring for undo depth `depth` (limited to 0..126): depth + 1 empty
// slots, empty pending name, names changed set, current = previous = depth. 0, or -1 after
// "Zu wenig Speicherplatz!" (the ring is then left as it was).
int led_undoalloc(int depth);

// led_setundoname: the pending name = name (null as empty) without menu marks and mnemonic "&",
// up to a tab, at most LED_UNDONAME_MAX bytes.
void led_setundoname(const char *name);
// led_undonamefmt: led_setundoname(name) for a null or empty element name, else the same with
// "<name> '<element name>'".
void led_undonamefmt(const char *name, const char *elemname);
// led_undonameclean: the step name of a command into out (LED_UNDONAME_MAX + 1 bytes): name, or
// "<name> '<element name>'" with a non-empty element name, without menu marks and mnemonic "&"
// ("&&" keeps one), up to a tab, at most LED_UNDONAME_MAX bytes. The one clean-up of every
// editor's step names.
void led_undonameclean(char *out, const char *name, const char *elemname);
// led_undoname: the name of the step n steps back (redo 0: slot current - n) or n + 1 steps
// ahead (redo 1: slot current + n + 1) into name (at most limit bytes and the terminator;
// limit < 0 counts as 0). 0, or -1 (name emptied) when that slot lies outside 0..N.
int led_undoname(int redo, int n, char *name, int limit);
// led_clearundonames: every slot and the pending name empty, names changed set; current and
// previous taken from the data model.
void led_clearundonames();

// led_undocommit: when the data model asks for a new level (ldm_tab.newlevel): shifts the names
// (unless router results are written; with a = N - current - 1: a < 0 one slot down, the oldest
// dropped; a > 0 slot i = slot i - a for i = N - 1 .. 1, empty below 0; slot N is cleared in every
// case), opens the fresh level N (ldm_undotrim), shifts the element state records the same way,
// clears the request and drops the figure cache. Nothing when no new level is asked for.
void led_undocommit();
// led_undocommitas: the same; names 0 leaves the step names alone (programs without them).
void led_undocommitas(int names);
// led_undo, led_redo: one level back or forward with the element state (ldm_undostep,
// ldm_redostep); the pending name becomes the name of the new current slot (after an undo while
// no router results are written).
void led_undo();
void led_redo();

// led_abortedit: cancels the running interactive command: User Language integer parameter 35
// set; the items the command created erased; post-command update; one step back; bend toggles
// cleared; post-command update; the items the command had deleted drawn again and the grids;
// the modified flag as saved at the command's start; led_undocommit; interaction queue emptied.
// 0, or the non-zero result of a post-command update (returned at once; the element then stays
// at the level reached).
int led_abortedit();

// led_erasenode: erases one placed item from the screen (draw mode 1) before it changes.
void led_erasenode(LdmNode *node);
// led_copynodeattr: gives node the flags of tmpl without bit 4 (the editing mark) and a copy of
// tmpl's rule object (its own is detached first; RULEOBJID -1 when tmpl has none or the copy
// failed); with a copy the ids are restamped (led_cmdhelpers().restampids) and the rule
// attributes applied. 0; -2 lack of memory (rule system code 1, restamp or apply failure);
// -1 another rule system error. Rule system errors are shown (led_ruleerror).
int led_copynodeattr(LdmNode *node, const LdmNode *tmpl);
