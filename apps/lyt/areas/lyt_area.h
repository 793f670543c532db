// The commands that create areas: copper, power, keepout and fill areas, the board outline and
// documentary lines and areas. Each settles the element class, the layer and (power and fill
// areas in a layout) the net, then runs the polygon input (led_drawpoly) once per polygon, each
// polygon under its own undo step named after the command's menu text in plain form ("%s '%s'"
// with the net name for a power or fill area with a net).
//
// Layer default: the layer default mode (lyt_laydefmode: 0 none, 1 the preferred layer, 2 the
// last used layer of the polygon input) gives a layer; it is taken when its class bits (below)
// contain the command's bit, else the command asks.
//
// Results of the commands: 0 done (also cancelled, refused after led_msgbadlevel or a message),
// -1 after "Zu wenig Speicherplatz!".
#pragma once

#include "ldm_types.h"

// Class bits of a layer code for the layer default: 1 signal layer 0..99; 2 a signal layer or
// all layers (-1), top layer (-5) or inner layers (-6); 4 documentary layer (1024 up); 8 every
// layer but a power layer; 16 power layer 768..779. 0 for no layer (-16384).
enum {
  LYT_ALB_SIGNAL = 1,
  LYT_ALB_SIGMULTI = 2,
  LYT_ALB_DOC = 4,
  LYT_ALB_NOPOWER = 8,
  LYT_ALB_POWER = 16,
};
int lyt_arealayerbits(int layer);

// led_cmdnewcopper (500), led_cmdnewpotential (501), led_cmdnewkeepout (502),
// led_cmdnewdocline (504), led_cmdnewdocarea (505), led_newfillarea (5014): the common course
// (class check, net, layer, the polygon loop while "Fertig &+ Neu" is chosen). A fill area on a
// net whose name begins with "@" gets the rules "fill_part" and "fill_pin" of the first netlist
// part (in table order) with a pin on that net.
int led_cmdnewcopper();
int led_cmdnewpotential();
int led_cmdnewkeepout();
int led_cmdnewdocline();
int led_cmdnewdocarea();
int led_newfillarea();
// led_cmdnewoutline (503): one board outline on layer -2 at the head of the item list; an
// existing one is replaced after "Alte Umrandung ersetzen ?" (no: "Die alte Umrandung bleibt
// bestehen!"; an anchored one: "Element ist verankert!").
int led_cmdnewoutline();

// lyt_areawire: wires 500..505 and 5014.
void lyt_areawire();
