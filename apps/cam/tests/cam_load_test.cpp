// cam's loads in process: the warnings of the data model's load (font, missing parts, missing
// pins) that leave the element loaded without the load message, and the load command 603 with
// the option bits of its class popup (the current design file, the default layout name, the
// newest element) and the confirmation while the element is modified; the command line's first
// pass.
#include <gtest/gtest.h>

#include <string>

#include "cam_setfx.h"
#include "ldm_loadsave.h"
#include "vis_msgline.h"

namespace {

using namespace camset;
using ldmtok::Toks;

class CamLoad : public Settings {
 protected:
  void SetUp() override {
    Settings::SetUp();
    file_ = path("board.ddb");
    led_st().file.clear();
    led_st().modified = 0;
  }
  // Layout `name` of the design file with its traces, rules, netlist and part library.
  void writelayout(const std::string &name, const Toks &body = ldmls::layoutbody("std"),
                   const Toks &net = ldmls::netlist()) {
    ASSERT_EQ(ldmls::writedesign(file_, ldmls::layout(body), name, net), 0);
  }
  std::string loadedtext(const std::string &name) const {
    return "Layout '" + name + "' Datei '" + file_ + "' geladen.";
  }
  std::string file_;
};

// A warning of the load keeps the element, puts the CAM origin on the work area's corner and
// shows the warning in place of the load message.
TEST_F(CamLoad, WarningsKeepTheElement) {
  struct Case {
    const char *what;
    Toks body, net;
    int rc;
    const char *message;  // null: the load message
  } cases[] = {
      {"loaded", ldmls::layoutbody("std"), ldmls::netlist(), 0, nullptr},
      {"font", ldmls::layoutbody("nofont"), ldmls::netlist(), 1,
       "Der Zeichen Font kann nicht geladen werden!"},
      {"parts", ldmls::layoutbody("std", "nomacro"), ldmls::netlist(), 2,
       "Einzelne Teile fehlen im Bild (sind nicht ladbar)!"},
      {"pins", ldmls::layoutbody("std"), ldmls::netlist("9"), 3,
       "Einige angeschlossene Pins fehlen!"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(file_);
    writelayout("board", c.body, c.net);
    vis_clrmsg();
    cmp_shell().camx = cmp_shell().camy = -1;
    EXPECT_EQ(cmp_loadelem(file_.c_str(), 100, 1, "board"), c.rc);
    const LedState &st = led_st();
    EXPECT_EQ(st.elemclass, 100);
    EXPECT_EQ(st.elemname, "board");
    EXPECT_EQ(cmp_shell().camx, st.wslx);
    EXPECT_EQ(cmp_shell().camy, st.wsly);
    EXPECT_EQ(msg(), c.message ? c.message : loadedtext("board"));
  }
}

// 603: the class popup's entry decides what is asked (queued texts answer the design file and
// element name questions); a modified element asks for confirmation first.
TEST_F(CamLoad, ClassPopupOptionBits) {
  writelayout("board");
  writelayout("second");
  struct Case {
    const char *what;
    int entry;
    bool filegiven;          // the design file is known before
    const char *answers[2];  // queued texts: design file, element name
    const char *loaded;
  } cases[] = {
      {"ask both", 0, false, {"FILE", "second"}, "second"},
      {"default layout name", 4, false, {"FILE", nullptr}, "board"},
      {"current file, default name", 5, true, {nullptr, nullptr}, "board"},
      {"current file, name asked", 6, true, {"second", nullptr}, "second"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(cmp_closeelem(), 0);
    led_st().file = c.filegiven ? file_ : "";
    pick(c.entry);
    for (const char *a : c.answers)
      if (a) text(std::string(a) == "FILE" ? file_.c_str() : a);
    cmp_dispatch(603, 0);
    EXPECT_EQ(led_st().elemclass, 100);
    EXPECT_EQ(led_st().elemname, c.loaded);
    EXPECT_EQ(msg(), loadedtext(c.loaded));
    EXPECT_TRUE(g_boxes.empty());
  }
  // Modified ("second" loaded): Cancel keeps the element, OK loads.
  for (int answer : {VIS_ANS_CANCEL, VIS_ANS_OK}) {
    led_st().modified = 1;
    g_boxes.clear();
    g_boxanswers = {answer};
    pick(5);
    cmp_dispatch(603, 0);
    EXPECT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(led_st().elemname, answer == VIS_ANS_OK ? "board" : "second") << answer;
  }
}

// The command line's first pass (design file, element, argument 5): a layout by name or by "*"
// (the default name "*" gives the design file's base name), a part by "PART", another keyword
// ignored; "OPK" and "OPK_QUIT" run argument 4 and load nothing, "OPK:NAME" and
// "OPK_QUIT:NAME" load first; the quitting forms end the loop, with exit code 1 when the program
// is missing (a headless run that did not do its work is no success).
TEST_F(CamLoad, CommandLineFirstPass) {
  writelayout("board");
  std::snprintf(cmp_shell().defelem, sizeof cmp_shell().defelem, "%s", "*");
  struct Case {
    const char *elem, *arg5;
    int ends, cls;
    const char *name;
    int exitcode;
  } cases[] = {
      {"board", nullptr, 0, 100, "board", 0},
      {"*", nullptr, 0, 100, "board", 0},
      {"dip14", "PART", 0, 101, "dip14", 0},
      {"board", "SONST", 0, 100, "board", 0},
      {"noprog", "OPK", 0, -1, "", 0},
      {"noprog", "OPK_QUIT", 1, -1, "", 1},
      {"board", "OPK:noprog", 0, 100, "board", 0},
      {"board", "OPK_QUIT:noprog", 1, 100, "board", 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.elem) + " " + (c.arg5 ? c.arg5 : "-"));
    ASSERT_EQ(cmp_dispatch(9005, 0), 0);  // close whatever the case before loaded
    ASSERT_EQ(led_st().elemclass, -1);
    int exitcode = -1;
    EXPECT_EQ(cmp_firstpass(file_.c_str(), c.elem, c.arg5, &exitcode), c.ends);
    EXPECT_EQ(exitcode, c.exitcode);
    EXPECT_EQ(led_st().elemclass, c.cls);
    if (c.cls != -1) {
      EXPECT_EQ(led_st().elemname, c.name);
    }
    EXPECT_EQ(led_st().cmdlevel, 0);
  }
}

}  // namespace
