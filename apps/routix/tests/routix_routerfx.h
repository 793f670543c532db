// The fixture board of routix's router tests: two parts, two nets, a through-hole standard via,
// the real engine; the routing of the loaded layout by net, the engine calls of a step.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ddb.h"
#include "ddb_hooks.h"
#include "ldm_fixture.h"
#include "ldm_loadsave.h"
#include "ldm_net.h"
#include "ldm_table.h"
#include "led_load.h"
#include "led_pick.h"
#include "led_state.h"
#include "led_undo.h"
#include "lyv_board.h"
#include "rte_api.h"
#include "rte_ctl.h"
#include "rte_hooks.h"
#include "rte_start.h"
#include "rtp_router.h"
#include "rtp_runs.h"
#include "rtp_shell.h"
#include "tst_files.h"
#include "tst_run.h"
#include "uli.h"
#include "utl_path.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_pointer.h"
#include "vis_prompt.h"
#include "vis_record.h"

namespace rtxtest {

using ldmtok::Toks;

inline std::vector<std::string> g_boxes;
inline int recbox(const VisBoxReq *r) {
  g_boxes.push_back(r->text ? r->text : "");
  return VIS_ANS_OK;
}
// The answers answerbox gives the next message boxes in turn (recorded in g_boxes); OK when
// none is left.
inline std::vector<int> g_answers;
inline int answerbox(const VisBoxReq *r) {
  g_boxes.push_back(r->text ? r->text : "");
  if (g_answers.empty()) return VIS_ANS_OK;
  const int a = g_answers.front();
  g_answers.erase(g_answers.begin());
  return a;
}

// The fixture library with pad1 made a through pad (copper on every signal layer), so that via1
// serves as the standard via; the layout "board": outline, via1 in standard via slot 0, parts
// u1 at (1000, 1000) and u2 at (1000, 1600) (pins 1 and 2 at -300 and +300 in x); nets n1
// (u1.1, u2.1) and n2 (u1.2, u2.2); no traces. outline: the side of the square outline;
// placed false leaves both parts unplaced.
inline int writeboard(const std::string &f, double outline = 4000, bool placed = true) {
  if (ldmls::writelibrary(f) != 0) return -1;
  Toks pad = ldmfix::header(-20, -20, 20, 20);
  pad.add(ldmfix::poly(16, -1, 1, "", {{0, 20, 0}, {1, 0, 0}, {0, -20, 0}, {1, 0, 0}}));
  if (ldmfix::write(f, 103, "pad1", pad.add(ldmfix::end())) != 0) return -1;
  Toks t;
  t.add(ldmfix::layers(2));
  t.add(ldmfix::powlayers(12, std::vector<std::string>(12, "")));
  t.add(ldmfix::drcdefaults(0)).add(ldmfix::font("std"));
  t.add(ldmfix::poly(16, -2, 3, "", ldmls::square(0, 0, outline)));
  t.add(ldmfix::viadef(0, "via1"));
  if (placed) {
    t.add(ldmfix::part(true, "u1", 1000, 1000, 0, 0, 0, "dip14"));
    t.add(ldmfix::part(true, "u2", 1000, 1600, 0, 0, 0, "dip14"));
  }
  if (ldmfix::write(f, 100, "board", ldmls::layout(t)) != 0) return -1;
  if (ldmfix::write(f, 150, "board", Toks().add(ldmfix::end())) != 0) return -1;
  if (ldmfix::write(f, 160, "board", ldmfix::drcparams(1, {})) != 0) return -1;
  std::vector<ldmfix::FNet> nets = {{"n1", 1}, {"n2", 2}};
  std::vector<ldmfix::FPart> parts = {{"u1", "dip14", -1, -1, {}, {}, {{"1", 1}, {"2", 2}}},
                                      {"u2", "dip14", -1, -1, {}, {}, {{"1", 1}, {"2", 2}}}};
  return ldmfix::write(f, 200, "board", ldmfix::netlist(true, nets, parts, nullptr));
}

// The process set-up of the fuzz targets on the fixture board: a fresh folder (returned) made
// from the mkdtemp template tmpl (in the fuzz process's folder: vux_fuzztmp) for temporary files,
// the font and the router parameter file (trkparam.dat), the window, the data model with its
// undo, the stroke font, the palette with the fixture's signal layers visible, the router defaults
// and the recording message box. Syncing to disk is off.
inline std::string fuzzsetup(std::string tmpl) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const std::string dir = mkdtemp(tmpl.data());
  setenv("VUXTMP", dir.c_str(), 1);
  setenv("VUX_FONTLIB", (dir + "/lyt.fnt").c_str(), 1);
  setenv("VUX_TRKLIB", (dir + "/trkparam.dat").c_str(), 1);
  utl_pathreset();
  ddb_reset();
  ddb_setsync(0);  // durability is not under test
  ldmfix::resetall();
  ldm_resetsetup();
  vistest::openwindow();
  ldm_resetdata();
  if (ldm_undoinit() != 0) abort();
  if (ldmfix::write(dir + "/lyt.fnt", DDB_CLASS_FONT, "std", lyvtest::strokefont()) != 0 ||
      ldm_loadfont("std") != 0)
    abort();
  led_statereset();
  lyvtest::palette();
  led_setpumpinterval(0);
  rtp_routerdefaults();
  rtp_runsdefaults();
  led_setlaycolor(0, lyvtest::kSig1);
  led_setlaycolor(1, lyvtest::kSig2);
  led_setlaycolor(LDM_LAYER_ALL, lyvtest::kSig1);
  vis_boxshow = recbox;
  return dir;
}

// A fuzz input's fresh start: the router stopped, the layout discarded, the fixture board
// written to board again and loaded at command level 0 with its undo. 0, or -1 when a step
// failed.
inline int fuzzfreshboard(const std::string &board) {
  rte_routerstop();
  ldm_discard();
  unlink(board.c_str());
  if (writeboard(board) != 0) return -1;
  led_st().cmdlevel = 0;
  led_st().cmdid = -1;
  if (led_undoalloc(ldm_tab.depth) != 0) return -1;
  return led_loadelem(board.c_str(), DDB_CLASS_LAYOUTPLAN, "board") >= 0 ? 0 : -1;
}

// Placed traces and vias of the layout by net (TREE).
struct Routing {
  std::vector<int> tracenets, vianets;
  std::vector<int> tracepoints;  // point count of each trace
};
inline Routing routing() {
  Routing r;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    const LdmEntry *e = ldm_entry(n->POOL);
    if (!e || !e->data) continue;
    if (e->TYP == LDM_ITEM_LINE) {
      r.tracenets.push_back(static_cast<LdmLine *>(e->data)->TREE);
      r.tracepoints.push_back(static_cast<LdmLine *>(e->data)->PN);
    }
    if (e->TYP == LDM_ITEM_UREF) r.vianets.push_back(static_cast<LdmVia *>(e->data)->TREE);
  }
  return r;
}

inline int noviadef(int) { return -1; }

// Compiles the program name with the User Language text body into the program database
// prog.vdb of dir and restarts the runtime on it. "" or the compiler's failure.
inline std::string compileprogram(const TstDir &dir, const std::string &name,
                                  const std::string &body) {
  const std::string src = dir.file("src");
  std::filesystem::create_directories(src);
  std::ofstream(src + "/" + name + ".opk") << body;
  const std::string db = dir.file("prog.vdb");
  const std::string err = tst_compileprograms(dir.path(), src, db);
  setenv("VUX_OPKLIB", db.c_str(), 1);
  utl_pathreset();
  uli_init(16, led_undocommit);  // the runtime takes the program database at its start
  return err;
}
// Compiles the program name (an event program such as "ar_zoom") whose main appends one line to
// the file log, printed with the fprintf arguments args (User Language text, e.g. "\"%d\\n\",
// vux_getactmenu()"), as compileprogram.
inline std::string eventprogram(const TstDir &dir, const std::string &name, const std::string &log,
                                const std::string &args) {
  return compileprogram(dir, name,
                        "void main()\n{\n  int fd = fopen(\"" + log + "\", 2);\n  fprintf(fd, " +
                            args + ");\n  fclose(fd);\n}\n");
}
// The lines of a file.
inline std::vector<std::string> filelines(const std::string &file) {
  std::ifstream in(file);
  std::vector<std::string> v;
  for (std::string line; std::getline(in, line);) v.push_back(line);
  return v;
}

class Router : public lyvtest::LyvTest {
 protected:
  void SetUp() override {
    LyvTest::SetUp();
    setenv("VUX_TRKLIB", dir_.file("trkparam.dat").c_str(), 1);
    rtp_routerdefaults();
    led_setlaycolor(0, lyvtest::kSig1);  // the fixture's signal layers 0 and 1 visible
    led_setlaycolor(1, lyvtest::kSig2);
    led_setlaycolor(LDM_LAYER_ALL, lyvtest::kSig1);  // through pads
    vis_boxshow = recbox;
    g_boxes.clear();
    led_st().cmdlevel = 0;
    led_st().cmdid = -1;
    ASSERT_EQ(led_undoalloc(ldm_tab.depth), 0);
    file_ = dir_.file("d.ddb");
    ASSERT_EQ(writeboard(file_), 0);
    ASSERT_GE(led_loadelem(file_.c_str(), DDB_CLASS_LAYOUTPLAN, "board"), 0);
    vis_clrmsg();
  }
  void TearDown() override {
    rte_routerstop();
    vis_boxshow = nullptr;
    vis_clriactqueue();
    ldm_discard();
    LyvTest::TearDown();
  }
  static std::string msg() { return vis_msgline.text; }
  // The engine calls step makes, as call names in order.
  template <class F>
  std::vector<std::string> logged(F step) {
    std::string log = dir_.file("trk.log");
    EXPECT_EQ(rte_ropenlog(1, log.c_str()), 0);
    step();
    rte_ropenlog(0, nullptr);
    return tst_callnames(log);
  }
  static void click(double x, double y) {
    vis_storeiact(VIS_IACT_MOUSE, 1, x, y, nullptr, 0, 0, 0x10);
  }
  TstDir dir_{"routixrt"};
  std::string file_;
};

}  // namespace rtxtest
