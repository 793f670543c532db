// Test support for the layout editor's User Language functions: the shell fixture with the
// editor's defaults, the interpreter started and the editor's functions installed, and a call
// helper for fabricated argument cells.
#pragma once

#include <gtest/gtest.h>

#include "lyt_cmd.h"
#include "lyt_shellfx.h"
#include "lyt_ulfn.h"
#include "ul_call.h"
#include "uli.h"

namespace lyttest {

class UlTest : public ShellTest {
 protected:
  UlCall c;
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_EQ(led_defaults(), 0);
    uli_init(0x40, nullptr);
    lyt_ulinstall();
  }
  void TearDown() override {
    c.clear();
    uli_reset();
    ShellTest::TearDown();
  }
};

}  // namespace lyttest
