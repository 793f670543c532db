// The group of the layout editor and how items get into and out of it: single picks by kind
// and mode (command 702), selection areas inside or crossing (701), the reset (700), the anchor
// override that the group move switches on, the anchored-members check before a move, the
// clearing of the group flag on every undo level, the group message and the erase of the
// highlighted items.
//
// Node flags (LdmNode::flags): bit 0 fixed, bit 1 (LDM_NODE_GROUP) group member, bit 3
// (LDM_NODE_GLUED) anchored, bit 4 (LDM_NODE_EDIT) the work mark of a trace chain selection.
// Selection changes set or clear bit 1 in place (no item is re-created) and leave the element's
// modified flag as it was.
//
// Kind codes of the selection: 6 parts, 17 traces (paths and vias), 16 polygons, 18 texts,
// 19 drill holes, -1 every kind. Selection modes: 1 select, 0 deselect, 2 toggle.
#pragma once

#include "ldm_types.h"

// lyt_anchoroverride: the anchor override (process state, 0 at start): while non-zero anchored
// items are treated as not anchored by every command that refuses them. The group move sets it
// for the duration of its transformation and sets it back.
int &lyt_anchoroverride();
// lyt_locked: 1 when node is anchored and the anchor override is off, else 0.
int lyt_locked(const LdmNode *node);

// lyt_groupcount: the number of live placed items with the group flag.
int lyt_groupcount();

// led_groupcheck: query 1: 1 as soon as a live item is a group member, else 0. query 0 (before
// a move): anchored members (override off) lead the first time to the question "Verankerte
// Elemente deselektieren und nicht mitbewegen ?"; cancel gives -1 at once, yes deselects every
// anchored member (then the warning "%d verankerte(s) Element(e) deselektiert!"), no keeps them.
// 1 when a member remains to be moved, 0 when none (an empty group: 0 without a question).
int led_groupcheck(int query);

// led_groupclearall: clears the group flag on every placed item of all undo levels; the number
// of items that lost it.
int led_groupclearall();

// led_groupmsg: the status line after a selection change. mode 1 selected, 0 deselected,
// 2 mixed; count the items changed; item (may be null) the one changed when count is 1, named
// by its kind (via padstack, part and macro name, polygon kind and layer, path net and layer,
// text and layer); other cases the count form. The member count n is taken after the change.
void led_groupmsg(LdmNode *item, int mode, int count);

// led_erasemarked: erases from the screen the live items whose flags meet the highlight mask
// (led_st().selmask); nothing when the mask is 0.
void led_erasemarked();

// led_groupsel: command 702, selection of single items by kind and mode in a loop of picks.
// led_grouppoly: command 701, selection by areas (inside or crossing) in a loop of areas.
// led_groupreset: command 700, the group emptied with "Die Gruppe enthaelt kein Element mehr
// (%d deselektiert).". Each returns 0 (also cancelled or refused, the reason shown), -1 when
// memory ran out.
int led_groupsel();
int led_grouppoly();
int led_groupreset();

// lyt_groupselwire: the handlers of commands 700, 701 and 702.
void lyt_groupselwire();
