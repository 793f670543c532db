// Offscreen test host of the editor functions: the window library on the offscreen platform, the
// interpreter started for the layout editor's module bit with the editor functions installed, and
// a test editor behind the host table that holds its state and records the hook calls.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../../common/ul_tables.h"
#include "plq_dialog.h"
#include "ul_call.h"
#include "ule.h"
#include "uli.h"
#include "utl_path.h"
#include "vis_dlg.h"
#include "vis_entry.h"
#include "vis_iact.h"
#include "vis_init.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_namelist.h"
#include "vis_testenv.h"

namespace uledfx {

// Steps that the idle routine (scriptidle as vis_entry.idlefn) plays while a dialog or the text
// input waits, one step per call; a wait that outlasts its script gets Escape (the dialog and the
// text input) so that the test fails instead of hanging.
inline std::deque<std::function<void()>> script;
inline int idlecalls = 0;
inline int scriptidle() {
  if (!script.empty()) {
    auto f = script.front();
    script.pop_front();
    f();
  } else if (++idlecalls > 400) {
    if (int w = vis_dialwindow(0)) plq_dlgsynthkey(w, 0, PLQ_KEY_ESCAPE, 0);
    plq_synthkey(PLQ_KEY_ESCAPE, 1, 0, 0);
  }
  return 0;
}
// A script step typing key k (pressed and released).
inline std::function<void()> typekey(int k) {
  return [k] {
    plq_synthkey(k, 1, 0, 0);
    plq_synthkey(k, 0, 0, 0);
  };
}

}  // namespace uledfx

// State of the test editor; every hook call is appended to calls as "name(args)".
struct TestEditor {
  std::vector<std::string> calls;
  int elemclass = -1;
  int modified = 0;
  int readonly = 0;  // integer parameter 13
  int repeat = 0;    // integer parameter 34
  int boundary = 0;  // integer parameter 0
  int wheel = 3;     // integer parameter 14
  int pickmode = 0;  // integer parameter 15
  int quiet = 0;     // integer parameter 22
  int scanfilter = 0;
  double alignx = -1, aligny = -1;  // double parameters 6 and 7, internal units; -1 off
  double capture = 113.38582677165354;
  std::string comment, elemname, elemfile, fontname = "std";
  int freeinput = 0, anglelock = 0, coorddisp = 0;
  double backgrid[2] = {0, 0}, inpgrid[2] = {0, 0};
  int gridmode = 0;
  int cmd = 0, depth = 0;  // running command id and nesting depth
  int dispatchresult = 7;
  double ptx = 0.001, pty = 0.002;  // answer of the point input, metres
  int textscreen = 0;
};
inline TestEditor &ted() {
  static TestEditor t;
  return t;
}
inline void tlog(const std::string &s) { ted().calls.push_back(s); }

namespace uledhost {

inline const UleIntPar kInt[] = {
    {0, [] { return ted().boundary; }, [](int v) { ted().boundary = v; }, ULE_PAR_BOOL, 0, 0},
    {9, [] { return ted().scanfilter; }, [](int v) { ted().scanfilter = v; }, ULE_PAR_BOOL, 0, 0},
    {13, [] { return ted().readonly; }, [](int v) { ted().readonly = v; }, ULE_PAR_BOOL, 0, 0},
    {14, [] { return ted().wheel; }, [](int v) { ted().wheel = v; }, ULE_PAR_RANGE, 1, 0x7FFFFFFF},
    {15, [] { return ted().pickmode; }, [](int v) { ted().pickmode = v; }, ULE_PAR_RANGE, 0, 2},
    {21, [] { return ted().modified; }, [](int v) { ted().modified = v; }, ULE_PAR_BOOL, 0, 0},
    {22, [] { return ted().quiet; }, [](int v) { ted().quiet = v; }, ULE_PAR_ANY, 0, 0},
    {27, [] { return 20; }, nullptr, ULE_PAR_READONLY, 0, 0},
    {34, [] { return ted().repeat; }, [](int v) { ted().repeat = v; }, ULE_PAR_BOOL, 0, 0},
    {48, [] { return ted().depth; }, nullptr, ULE_PAR_READONLY, 0, 0},
};

// 6 and 7: setting one switches it on and the other off.
inline const UleDblPar kDbl[] = {
    {6, [] { return ted().alignx; },
     [](double v) { return ted().alignx = v, ted().aligny = -ULI_TOUNITS, 0; }, 1, ULE_PAR_ANY, 0,
     0},
    {7, [] { return ted().aligny; },
     [](double v) { return ted().aligny = v, ted().alignx = -ULI_TOUNITS, 0; }, 1, ULE_PAR_ANY, 0,
     0},
    {10, [] { return ted().capture; }, [](double v) { return ted().capture = v, 0; }, 1,
     ULE_PAR_ANY, 0, 0},
};

// 0: a text that differs from the comment marks the element modified.
inline const UleStrPar kStr[] = {
    {0, [] { return ted().comment.c_str(); },
     [](const char *t) {
       if (ted().comment != t) ted().modified = 1;
       ted().comment = t;
       return 0;
     },
     200},
    {1, [] { return ted().elemname.c_str(); }, [](const char *t) { return ted().elemname = t, 0; },
     40},
};

inline void fill(UleHost &h) {
  h.intpars = kInt, h.nintpars = int(std::size(kInt));
  h.dblpars = kDbl, h.ndblpars = int(std::size(kDbl));
  h.strpars = kStr, h.nstrpars = int(std::size(kStr));
  h.textout = [](const char *t) { tlog(std::string("textout(") + t + ")"); };
  h.opentextscreen = [] { ted().textscreen = 1, tlog("opentextscreen()"); };
  h.textscreenon = [] { return ted().textscreen; };
  h.refresh = [] { tlog("refresh()"); };
  h.redraw = [] { tlog("redraw()"); };
  h.runevent = [](int code) { return tlog("runevent(" + std::to_string(code) + ")"), 0; };
  h.metrestounits = [](double x, double y, double *ux, double *uy) {
    *ux = x * ULI_TOUNITS, *uy = y * ULI_TOUNITS;
  };
  h.setcolorpat = [](int l, int v) {
    return tlog("setcolor(" + std::to_string(l) + "," + std::to_string(v) + ")"), 0;
  };
  h.getcolor = [](int l) { return l * 10; };
  h.loadcoltab = [](const char *n) { return tlog(std::string("loadcoltab(") + n + ")"), 0; };
  h.getbackgrid = [](double *x, double *y) { *x = ted().backgrid[0], *y = ted().backgrid[1]; };
  h.getinpgrid = [](double *x, double *y) { *x = ted().inpgrid[0], *y = ted().inpgrid[1]; };
  h.setbackgrid = [](double x, double y) {
    return ted().backgrid[0] = x, ted().backgrid[1] = y, 0;
  };
  h.setinpgrid = [](double x, double y) { ted().inpgrid[0] = x, ted().inpgrid[1] = y; };
  h.getgridmode = [] { return ted().gridmode; };
  h.setgridmode = [](int m) { ted().gridmode = m; };
  h.freeinput = &ted().freeinput;
  h.anglelock = &ted().anglelock;
  h.coorddisp = &ted().coorddisp;
  h.loadfont = [](const char *n) { return ted().fontname = n, 0; };
  h.fontname = [] { return ted().fontname.c_str(); };
  h.loadelem = [](const char *f, int c, const char *n) {
    tlog(std::string("loadelem(") + f + "," + std::to_string(c) + "," + n + ")");
    ted().elemclass = c, ted().elemfile = f, ted().elemname = n, ted().readonly = 0;
    return 0;
  };
  h.ulsaveelem = [](const char *f, const char *n) {
    return tlog(std::string("save(") + f + "," + n + ")"), 0;
  };
  h.postprocess = [] { return tlog("postprocess()"), 0; };
  h.elemclass = [] { return ted().elemclass; };
  h.elemname = [] { return ted().elemname.c_str(); };
  h.elemfile = [] { return ted().elemfile.c_str(); };
  h.modified = [] { return ted().modified; };
  h.setmodified = [](int on) { ted().modified = on; };
  h.setplanfname = [](const char *n) { return ted().elemfile = n, 0; };
  h.wslx = [] { return -0.01; };
  h.wsuy = [] { return 0.2; };
  h.inpoint = [](double, double, double *x, double *y, int kind) {
    tlog("inpoint(" + std::to_string(kind) + ")");
    *x = ted().ptx, *y = ted().pty;
    return 0;
  };
  h.ulmaychange = [] {
    TestEditor &t = ted();
    return t.depth < 1 || (t.depth == 1 && t.cmd >= 100 && t.cmd <= 199) ? 0 : -1;
  };
  h.dispatch = [](int c) {
    return tlog("dispatch(" + std::to_string(c) + ")"), ted().dispatchresult;
  };
  h.curcmd = [] { return ted().cmd; };
  h.undocommit = [] { tlog("undocommit()"); };
  h.setundoname = [](const char *t) { tlog(std::string("undoname(") + t + ")"); };
  h.undonamefmt = [](const char *t, const char *n) {
    tlog(std::string("undoname(") + t + " '" + n + "')");
  };
}

}  // namespace uledhost

// The fixture: window, interpreter and test editor fresh for every test.
class Uled : public ::testing::Test {
 protected:
  std::string dir;
  void SetUp() override {
    vistest::openwindow();
    vis_initreset();
    vis_dlgreset();
    vis_clriactqueue();
    vis_nameclr();
    vis_mboxdefault = -1;
    dir = vistest::tmpdir() + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(dir);
    setenv("VUX_OPKLIB", (dir + "/opkprog.vdb").c_str(), 1);
    setenv("VUX_OPKNEW", (dir + "/opknew.vdb").c_str(), 1);
    utl_pathreset();
    uli_init(0x40, nullptr);
    ule_reset();
    ule_install();
    ted() = TestEditor();
    uledhost::fill(ule_host);
  }
  void TearDown() override {
    ule_reset();
    uli_reset();
    vis_clriactqueue();
    vis_dlgreset();
  }
};

// The fixture with the script played by the idle routine while a dialog or the text input waits.
class UledScript : public Uled {
 protected:
  void SetUp() override {
    Uled::SetUp();
    uledfx::script.clear();
    uledfx::idlecalls = 0;
    vis_entry.idlefn = uledfx::scriptidle;
  }
  void TearDown() override {
    vis_entry.idlefn = nullptr;
    Uled::TearDown();
  }
};

using UledCall = UlCall;
using C = UledCall;
