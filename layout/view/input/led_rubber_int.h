// Shared helpers of the exclusive-or rubber bands (led_rubber.cpp, led_rubtrace.cpp): the
// drawing mode, the unit factors of the readouts, the neutral colour and the thin and dashed
// band lines.
#pragma once

// Private to vux_layview: built only in its folder (VUX_OWN_vux_layview, cmake/vux.cmake).
#ifndef VUX_OWN_vux_layview
#error "led_rubber_int.h is private to vux_layview: include its public header"
#endif

#include "led_state.h"
#include "vis_entry.h"
#include "vis_svc.h"
#include "vis_world.h"

namespace ledrub {

constexpr int XOR = 3;                                  // exclusive-or drawing mode
constexpr double kMmPerUnit = 0.02645833333333333;      // millimetres per internal unit
constexpr double kInchPerUnit = 0.0010416666666666667;  // inches per internal unit
constexpr double kDash2mm = 75.59055118110237;          // 2 mm in internal units

// The neutral band colour: 15, or 0 on an inverted display.
inline int neutral() { return vis_getinvcolor() ? 0 : 15; }
// 1 when the display unit is inch; the readout factor of that unit.
inline int inch() { return led_st().unit == 1 ? 1 : 0; }
inline double unitfactor() { return led_st().unit == 1 ? kInchPerUnit : kMmPerUnit; }
// The modifier keys held (bits 0..3 of the keyboard state).
inline int mods() { return vis_kbstate() & 0xF; }

// A thin band line.
inline void line(double x1, double y1, double x2, double y2, int colour) {
  vis_drawline(x1, y1, x2, y2, colour, XOR);
}
// A dashed open line of two points (dash length in internal units, dash ratio).
inline void dashed(double x1, double y1, double x2, double y2, int style, double dash, double ratio,
                   int colour) {
  vis_setdash(dash, ratio);
  VisPoint p[2] = {{float(x1), float(y1), 0}, {float(x2), float(y2), 0}};
  vis_drawpoly(p, 2, style, colour, XOR);
}

}  // namespace ledrub
