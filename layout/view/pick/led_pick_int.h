// What the pick, pick command and info files of the layout editor share.
#pragma once

// Private to vux_layview: built only in its folder (VUX_OWN_vux_layview, cmake/vux.cmake).
#ifndef VUX_OWN_vux_layview
#error "led_pick_int.h is private to vux_layview: include its public header"
#endif

#include "led_pick.h"

// LedPickBusy: marks a pick scan or chooser as running for its lifetime (led_pickbusy).
struct LedPickBusy {
  LedPickBusy();
  ~LedPickBusy();
  LedPickBusy(const LedPickBusy &) = delete;
  LedPickBusy &operator=(const LedPickBusy &) = delete;
};

// led_pickcandnet: the candidate's net; for a via without net the number of the net that its
// "viafillnet" rule names, when the netlist has it.
int led_pickcandnet(const LedPickCand &c);

// led_pickfresh: a fresh candidate record (position: the pointer position).
LedPickCand led_pickfresh();
