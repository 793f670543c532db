// Pin and gate swaps and the package exchange of the layout editor: the command
// "%Pin/&Gate Swap" (306) on two picked pins, the automatic pin swap and the alternative package
// that the placement loop offers, and the loop's bookkeeping of both.
//
// Every exchange goes into the loaded layout as a netlist change record (ldm_netchange.h): a swap
// record per exchanged pin pair, a package record when a placement with another package is
// accepted. The connectivity update applies them; undo and redo take them back and again.
//
// Swap rules on the netlist tables (each pin field a signed 16-bit number, negative = none):
// part PEQUC (equivalence code of the part), pin GATE (gate number), GEQUC (gate equivalence
// code), GEQUP (pin equivalence code inside a gate), GGRPC (gate group code), GPNUM (position of
// the pin inside its gate). Let p be the first picked pin (part P), q the second (part Q).
//   any swap  P.PEQUC == Q.PEQUC >= 0, p.GATE >= 0, q.GATE >= 0, p.GEQUC == q.GEQUC, and both
//             GPNUM >= 0 unless P is Q.
//   pin       P is Q, p is not q, same GATE, same GEQUP >= 0, same GGRPC, other GPNUM: one pair.
//   gate      (not the same gate of one part) both GGRPC negative, or equal with P Q: every pin
//             a of P in p's gate, group and GEQUC pairs with the first pin b of Q in q's gate with
//             a's GPNUM, p's group and that GEQUC; both GEQUP >= 0.
//   group     otherwise, both GGRPC >= 0 and not the same group of one part: every pin a of P in
//             p's group with p's GEQUC pairs with the first pin b of Q in q's group with a's GATE,
//             a's GPNUM and that GEQUC.
// Pins without a partner are left as they are.
#pragma once

#include <string>
#include <vector>

#include "led_partpin.h"

// One exchanged pin pair: netlist part indexes and pin indexes in their pin lists.
struct LedSwapPair {
  int part1, pin1, part2, pin2;
};

// Kinds of an allowed swap (led_swappairs).
enum { LED_SWAP_REFUSED = 0, LED_SWAP_PIN = 1, LED_SWAP_GATE = 2, LED_SWAP_GROUP = 3 };

// led_swappairs: the pairs that swapping pin pin1 of part1 with pin pin2 of part2 exchanges
// (rules above) into *out. The kind, LED_SWAP_REFUSED (out empty) when the pins may not be
// swapped or an index lies outside the tables.
int led_swappairs(int part1, int pin1, int part2, int pin2, std::vector<LedSwapPair> *out);

// led_pinswap: command 306 "%Pin/&Gate Swap" (layouts only): two pins picked, their swap
// recorded under one undo step. While the workspace layer (-8) is visible the swappable pins and
// then the partners of the first pin are marked (led_st().pinswap 1 and 2), 0 again at the end.
// 0 (also refused or cancelled, the reason shown), -1 when memory ran out.
int led_pinswap();

// led_autopinswap: the automatic pin swap of the placement loop for netlist part `partname`:
// its first pin with GATE and GEQUP >= 0 and the first later pin with GATE >= 0 and that pin's
// GEQUP and GGRPC but another GPNUM are swapped (a record, post-command update); the step is
// named "%Pin/&Gate Swap '<part>'" and closed, the next one named "&Bewegen Bauteil '<part>'".
// 1 swapped, 0 none found ("Kein Pinswap fuer Bauteil '%s' gefunden!" in an error box), -1 out
// of memory.
int led_autopinswap(const char *partname);

// led_altpackage: the alternative package choice for placement `partname` of definition curdef
// (named placements in a layout only): the chosen package is loaded (design file first, else
// the library setting), a library definition copied into the design file, and the netlist
// part's definition exchanged (counts moved, pins bound again). The new definition with *part
// set to the netlist part, or curdef when nothing changed (no alternatives, a cancel, the same
// package, a definition not found: each reported). -1 when the library copy failed (the
// database error shown, nothing changed): the caller aborts its pending step.
int led_altpackage(int curdef, int named, const char *partname, int *part);

// Bookkeeping of one interactive placement for its package exchanges and automatic pin swaps.
struct LedLoopSwap {
  int part = -1;    // netlist part whose package was exchanged, -1 none
  int olddef = -1;  // its definition when the loop started
  int swaps = 0;    // automatic pin swaps made (each a closed undo step)
};

// led_loopaltpackage: the loop's "%&Bauform aendern" for placement entry `entry` (named
// placement `name`) of definition *macro, which the loop holds once: on a change the entry's
// definition link, the hold and *macro move to the new definition, *prompt becomes
// "Bauteil : %s, Makro : %s." and *mirror takes the new definition's "part_defmirr" when it is
// set, differs from *mirror and from the old definition's. 0 go on; -1 the loop must cancel (a
// failed library copy, already reported).
int led_loopaltpackage(LedLoopSwap *st, int entry, const char *name, int *macro, int *mirror,
                       std::string *prompt);
// led_loopautoswap: the loop's "%&Pin-Swap": led_autopinswap counted in st. Its result.
int led_loopautoswap(LedLoopSwap *st, const char *name);
// led_loopaccept: after the placement became a node: a package record for an exchanged package
// that differs from the start (led_addpkgrec). 0, or -1 after "Zu wenig Speicherplatz!".
int led_loopaccept(LedLoopSwap *st);
// led_loopcancel: before the loop aborts its edit: the package set back (counts, pins bound
// again; "Einige angeschlossene Pins fehlen!" when that fails) and each automatic pin swap
// undone (post-command update, one undo step each). st is cleared.
void led_loopcancel(LedLoopSwap *st);

// lyt_swapwire: wires 306 into the command table.
void lyt_swapwire();
