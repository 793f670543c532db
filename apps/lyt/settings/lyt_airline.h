// Airline mode and airline visibility of the layout editor: the command "&Mincon. Funktion"
// (popup 109) chooses how the data model computes airlines and which nets and netlist pins show
// theirs. Hidden nets and pins keep their connectivity; only their airlines are not computed.
//
// Update protocol of every visibility change: the airlines of the nets concerned are removed by
// a recomputation with airline mode 0 while the nets are still visible; then the flags change,
// the mode is restored and the nets concerned are marked dirty and recomputed (a net whose VIS
// byte is clear keeps no airlines). With layout integer parameter 8 set (a User Language
// program runs the selection) the removal runs once for all nets at the start and the
// recomputation once at the end.
//
// Results: 0 done (also cancelled or nothing to do), -1 failed ("Zu wenig Speicherplatz!"
// shown).
//
// Board side: a pin lies on the solder side when one of its copper pads lies on layer 1 (code
// 0) or on all signal layers, on the component side when one lies on the top layer or on all
// signal layers. The part set is the parts of the netlist with the selected mark.
#pragma once

#include "led_airvis.h"

// Popup of the command and its entries: 0 keeps the mode, 1..9 airline mode entry - 1,
// 10..25 visibility mode entry - 10.
constexpr int LYT_AIR_POPUP = 109;
constexpr int LYT_AIR_FIRSTVIS = 10;
constexpr int LYT_AIR_VISMODES = 16;

// Visibility modes of led_airlinevis (even: make visible, odd: make invisible).
enum LytAirVis {
  LYT_AIR_NET = 0,       // 0 / 1 nets asked by name, pattern or pick, repeatedly
  LYT_AIR_ALLNETS = 2,   // 2 / 3 every net
  LYT_AIR_SOLDER = 4,    // 4 solder side / 5 component side: nets or pins of those parts
  LYT_AIR_PARTS = 6,     // 6 / 7 parts, part set or group members
  LYT_AIR_PINNET = 8,    // 8 / 9 nets of picked pins
  LYT_AIR_ATTR = 10,     // 10 / 11 by attribute value
  LYT_AIR_PIN = 12,      // 12 / 13 single pins
  LYT_AIR_ALLPINS = 14,  // 14 / 15 every pin of every netlist part
};

// led_minconmode: command 806. Popup 109 with the entry of the current airline mode
// preselected; entries 1..9 set the mode, mark every net dirty and recompute the airlines;
// entries 10..25 run led_airlinevis(entry - 10); entry 0 and cancel change nothing.
int led_minconmode();

// led_airlinevis: visibility mode 0..15 (see LytAirVis); -1 for a mode outside that range.
int led_airlinevis(int mode);

// lyt_airnetsvis: sets the VIS byte of the nets of table indexes nets (indexes outside the net
// table are skipped) to vis (0 or 1) under the update protocol. 0, or -1 after a failing
// recomputation.
int lyt_airnetsvis(const int *nets, int count, int vis);

// lyt_airpinsvis: sets the VIS byte of every pin of every netlist part to vis under the update
// protocol for all nets, then leaves a running router mode. 0 or -1.
int lyt_airpinsvis(int vis);

// lyt_airlinewire: wires command 806 into the dispatcher's table.
void lyt_airlinewire();
