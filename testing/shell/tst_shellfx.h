// The fixture of a window program's in-process shell cases: the offscreen window of the layout
// display's tests, fresh menus and the program's shell state started around each case. Header
// only: the layout display's and the window library's test fixtures (lyv_board.h,
// vis_testenv.h) come from the including test's include path.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "lyv_board.h"
#include "tst_shell.h"
#include "vis_msgline.h"
#include "vis_testenv.h"

// TstShellTest: the program's module bit ModuleBit, undo hook Undo and host functions Host
// (tst_shellstart) around lyvtest::LyvTest and vistest::freshmenus; msg() the message line.
template <int ModuleBit, void (*Undo)(), void (*Host)()>
class TstShellTest : public lyvtest::LyvTest {
 protected:
  void SetUp() override {
    LyvTest::SetUp();
    vistest::freshmenus();
    ASSERT_EQ(tst_shellstart(ModuleBit, Undo, Host), 0);
  }
  void TearDown() override {
    tst_shellend();
    LyvTest::TearDown();
  }
  static std::string msg() { return vis_msgline.text; }
};
