// Netlist lookups by name that the editing commands and the router commands share.
#pragma once

// led_findpartpin: netlist part `partname` into *part and, by firstconnected, its pin `pinname`
// (0) or its first pin with a net (1) into *pin. 0, or -1 when the part or pin is missing.
int led_findpartpin(const char *partname, const char *pinname, int *part, int *pin,
                    int firstconnected);
