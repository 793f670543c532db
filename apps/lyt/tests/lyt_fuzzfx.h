// Test support shared by the layout editor's fuzz targets: a fresh headless model and state,
// and raw records for items built by hand.
#pragma once

#include "ldm_stream.h"
#include "ldm_table.h"
#include "led_state.h"
#include "vis_mbox.h"

namespace lytfuzz {

// Message boxes answer OK at once.
inline int yes(const VisBoxReq *) { return VIS_ANS_OK; }

// A zeroed record of T with room for n points, from the model's record allocator.
template <class T>
T *rec(int n = 1) {
  return static_cast<T *>(ldm_allocrec(n, sizeof(T), sizeof(LdmPoint)));
}

// An empty layout (element class 100) with undo, the editor state reset with redraws
// suppressed, and message boxes answered OK. false when the undo store cannot be set up.
inline bool setup() {
  ldm_reset();
  ldm_resetdata();
  if (ldm_undoinit() != 0) return false;
  ldm_elem.cls = 100;
  led_statereset();
  led_st().elemclass = 100;
  led_st().suppressed = 1;
  vis_boxshow = yes;
  return true;
}

}  // namespace lytfuzz
