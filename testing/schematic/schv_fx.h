// Shared fixture of the display library's tests: the offscreen window, a temporary design file
// with the model reset around each test (sch::DesignTest), the editor's services and messages
// in their start state, and message boxes recorded instead of shown.
#pragma once

#include <string>
#include <vector>

#include "sch_testutil.h"
#include "sed_msg.h"
#include "sed_shell.h"
#include "sed_state.h"
#include "sed_undoring.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_testenv.h"

namespace schvtest {

// The boxes shown: "<title>: <text>".
inline std::vector<std::string> &boxes() {
  static std::vector<std::string> b;
  return b;
}

inline int recordbox(const VisBoxReq *req) {
  boxes().push_back(std::string(req->title ? req->title : "") + ": " + req->text);
  return req->answers[req->defbutton];
}

// A pin marker with a square contact area of half size h connection units about its origin,
// held as a loaded library holds it (one reference more).
inline int pinmacro(double h = 2) {
  int pin = sch::macro(SED_CLASS_MARKER, "pin");
  float e = float(h * SED_CONUNIT);
  sch::chain(pin, {sch::poly(SED_POLY_CONTACT, {{-e, -e, 0}, {e, -e, 0}, {e, e, 0}, {-e, e, 0}})});
  sed_obj(pin)->refcount++;
  return pin;
}

class SchvTest : public sch::DesignTest {
 protected:
  void SetUp() override {
    vistest::openwindow();
    DesignTest::SetUp();
    sed_shellreset();
    sed_statereset();
    sed_msgreset();
    sed_undofree();
    vis_clriactqueue();
    vis_outofmem = 0;
    boxes().clear();
    saved_ = vis_boxshow;
    vis_boxshow = recordbox;
  }
  void TearDown() override {
    vis_boxshow = saved_;
    vis_clriactqueue();
    vis_outofmem = 0;
    sed_shellreset();
    sed_statereset();
    sed_undofree();
    DesignTest::TearDown();
  }
  static std::string msgline() { return vis_msgline.text; }

  int (*saved_)(const VisBoxReq *) = nullptr;
};

}  // namespace schvtest
