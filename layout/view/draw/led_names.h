// Names and status texts of the layout editor: layer names (short and long), polygon type
// names, the net of a placed item, a netlist part's value, the zoom, error count and file
// status texts, and the pin grid scan of the element preview.
#pragma once

#include <string>

#include "geo_point.h"
#include "ldm_types.h"

// led_layershort: the short layer name into out (at most 200 bytes); codes without a short name
// leave out unchanged.
void led_layershort(int layer, std::string *out);
// led_layername: the long layer name (at most 60 bytes; empty for codes without one). The
// pointer stays valid until the next call.
const char *led_layername(int layer);
// led_polytypename: the long or short name of a polygon kind.
const char *led_polytypename(int kind, int shortform);
// led_pinnet: the net table index of a placed item with exactly one connectivity level whose
// net is known, else -1.
int led_pinnet(const LdmNode *node);
// led_partvalue: the value of netlist part index part ("$val", "$wert" or "$value"; with
// logical, "$llname" when no value attribute follows it); " " by default.
void led_partvalue(int part, std::string *value, int logical);
// Status panel texts (entry 0 of menu 51): "Zoom : %4.2f", "Fehler : %d".
void led_showzoom();
void led_showerrcount(int count);
// led_showfile: "Datei: %s %s: %s" on the status line for a loaded element, else the message
// line cleared.
void led_showfile();
// Texts of the status functions (what they show).
std::string led_zoomtext(double zoom);
std::string led_errcounttext(int count);
std::string led_filetext();

// Pin grid scan of the element preview: led_pingridreset empties it; led_pingridscan is the
// macro callback (answers 1; -1 when the nested pitch scan fails); led_pingrid gives the smallest
// pin grid found (internal units), or -1 when none.
void led_pingridreset(int entry);
int led_pingridscan(LdmMacro *macro, int index, int marker, const char *refname, void *netrec,
                    int *level);
double led_pingrid();
