// Pieces shared by the files of the value prompts (led_ask.cpp, led_ask2.cpp): the unit row of
// the length dialogs and the popup read that is shown again after a bound program ran.
#pragma once

// Private to vux_layview: built only in its folder (VUX_OWN_vux_layview, cmake/vux.cmake).
#ifndef VUX_OWN_vux_layview
#error "led_ask_int.h is private to vux_layview: include its public header"
#endif

#include "ldm_types.h"

constexpr double LED_UNITS_PER_MM = LDM_UNITS_PER_MM;  // internal units per millimetre

// Unit codes of the length dialogs (the window library's: 0 mm, 2 mil).
constexpr int LED_ASKUNIT_MM = 0, LED_ASKUNIT_MIL = 2;
// Action code of the unit radios: the dialog ends and is shown again in the new unit.
constexpr int LED_ASKACT_UNIT = 1;

// led_askunit: the unit a length dialog starts in: mil when the editor's coordinate display
// unit is inch, else mm.
int led_askunit();
// led_askunitrow: appends the label "Einheiten :" at column x, row y and the radio group of
// the unit (value unit; "mm" at column xmm, "mil" at column xmil, both with the action
// LED_ASKACT_UNIT). The index of the "mm" radio, whose ival holds the chosen unit after the
// run; -1 when memory ran out.
int led_askunitrow(double x, double y, double xmm, double xmil, int unit);
// led_askpopup (the popup read shown again after a bound program ran) is public: led_ask.h.
