// Shared fixture of the element file, update, undo and module switch tests: the shell fixture
// with a design file holding the layout "board" (library, traces, rule parameters, netlist),
// boxes answered by queued texts and recorded, and the loaded element's helpers.
#pragma once

#include <string>
#include <vector>

#include "ddb.h"
#include "ddb_hooks.h"
#include "ldm_elem.h"
#include "ldm_loadsave.h"
#include "ldm_table.h"
#include "led_load.h"
#include "led_state.h"
#include "led_undo.h"
#include "led_view.h"
#include "lyt_cmd.h"
#include "lyt_files.h"
#include "lyt_menus.h"
#include "lyt_shellfx.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_msgline.h"

namespace lyttest {

// The texts of the boxes shown (questions answered from the queue are not shown).
inline std::vector<std::string> &boxes() {
  static std::vector<std::string> b;
  return b;
}
inline int recbox(const VisBoxReq *r) {
  boxes().push_back(r->text ? r->text : "");
  return VIS_ANS_OK;
}

// 1 when some message of the history contains text.
inline bool inhistory(const std::string &text) {
  const VisMsgLine &m = vis_msgline;
  for (int k = 0; k < m.count; ++k) {
    const char *h = m.hist[(m.newest - k + VIS_MSGHIST) % VIS_MSGHIST];
    if (std::string(h).find(text) != std::string::npos) return true;
  }
  return false;
}

// Stores the layout `name` of file f again as the editor saves it, with its connectivity cache,
// keeping the nets its vias and traces were written with. A load without cache gives every via
// and trace the net of its tree, so floating ones lose theirs; with the cache they keep them,
// as on a board whose traces were drawn in their nets. 0 or -1.
inline int storewithnets(const std::string &f, const std::string &name) {
  std::vector<int> nets;
  auto itemnets = [&nets](bool apply) {
    size_t k = 0;
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      const LdmEntry *e = ldm_entry(n->POOL);
      int *tree = e->TYP == LDM_ITEM_UREF   ? &static_cast<LdmVia *>(e->data)->TREE
                  : e->TYP == LDM_ITEM_LINE ? &static_cast<LdmLine *>(e->data)->TREE
                                            : nullptr;
      if (!tree) continue;
      if (!apply) nets.push_back(*tree);
      if (apply && k < nets.size()) *tree = n->TREE = nets[k++];
    }
  };
  if (ldmfix::load(f, 100, name) != 0) return -1;
  itemnets(false);
  ldm_discard();
  if (ldm_loadelem(f.c_str(), 100, name.c_str(), nullptr, 0, 0, 0) < 0) return -1;
  itemnets(true);
  int rc = ldm_saveelem(f.c_str(), name.c_str(), 0, 0, 0);
  ldm_unload();
  return rc;
}

class FilesTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ddb_setsync(0);
    ldm_discard();
    led_statereset();
    lyvtest::palette();
    led_setpumpinterval(0);
    led_shellops().aftercmd = recupdate;
    led_shellops().runulprog = recprog;
    led_st().cmdlevel = 0;
    led_st().cmdid = -1;
    savedbox_ = vis_boxshow;
    vis_boxshow = recbox;
    boxes().clear();
    vis_progress.winon = 0;
    lyt_undocount() = LytUndoCount{};
    lyt_updstats() = LytUpdateStats{};
    file_ = path("d.ddb");
  }
  void TearDown() override {
    vis_boxshow = savedbox_;
    vis_progress.winon = 1;
    vis_clriactqueue();
    ldm_discard();
    led_statereset();
    ddb_setsync(1);
    ShellTest::TearDown();
  }
  // The layout `name` with everything its load needs, in file f: the library, the layout with
  // its traces and rule parameters, and netlist (the fixture's own by default).
  static int writeboard(const std::string &f, const std::string &name,
                        const ldmtok::Toks &netlist = ldmls::netlist()) {
    if (ldmls::writelibrary(f) != 0) return -1;
    if (ldmfix::write(f, 100, name, ldmls::layout(ldmls::layoutbody("std"))) != 0) return -1;
    if (ldmfix::write(f, 150, name, ldmls::traces()) != 0) return -1;
    if (ldmfix::write(f, 160, name, ldmfix::drcparams(1, {})) != 0) return -1;
    return ldmfix::write(f, 200, name, netlist);
  }
  // The layout "board" in file f with three parts dip14 u1..u3 whose pins 1 and 2 lie on the
  // nets @7 (net 1) and n1 (net 2): u1 both on n1, u2 pin 1 on n1, u3 both on @7.
  static int writethreeparts(const std::string &f) {
    std::vector<ldmfix::FPart> parts = {{"u1", "dip14", -1, -1, {}, {}, {{"1", 2}, {"2", 2}}},
                                        {"u2", "dip14", -1, -1, {}, {}, {{"1", 2}, {"2", 1}}},
                                        {"u3", "dip14", -1, -1, {}, {}, {{"1", 1}, {"2", 1}}}};
    std::vector<ldmfix::FNet> nets = {{"@7", 1}, {"n1", 2}};
    return writeboard(f, "board", ldmfix::netlist(true, nets, parts, nullptr));
  }
  // The fixture board "board" written into the test's design file and loaded, with the
  // post-command update installed.
  void loadfixture() {
    ASSERT_EQ(writeboard(file_, "board"), 0);
    ASSERT_EQ(loadboard(), 0);
    led_shellops().aftercmd = led_aftercmd;
  }
  // The board that write puts into the test's design file, loaded, with the post-command update
  // installed and run once; with menus the editor's menus defined afresh (the commands' popups).
  // Callers wrap it in ASSERT_NO_FATAL_FAILURE.
  void loadwith(int (*write)(const std::string &), bool menus = true) {
    ASSERT_EQ(write(file_), 0);
    ASSERT_EQ(loadboard(), 0);
    led_shellops().aftercmd = led_aftercmd;
    ASSERT_EQ(led_aftercmd(), 0);
    if (!menus) return;
    vis_menureset();
    ASSERT_EQ(led_definemenus(), 0);
  }
  // loadwith(write), then the command module's wiring wire and undo and redo (9003, 9004).
  // Callers wrap it in ASSERT_NO_FATAL_FAILURE.
  void loadwired(int (*write)(const std::string &), void (*wire)()) {
    ASSERT_NO_FATAL_FAILURE(loadwith(write));
    wire();
    lyt_fileswire();
  }
  // Loads `name` of the design file as the command line does (inside command 200).
  int loadboard(const std::string &name = "board") {
    led_st().cmdlevel = 1;
    led_st().cmdid = 200;
    int r = led_cmdload(1, file_.c_str(), name.c_str(), 100);
    led_st().cmdlevel = 0;
    led_st().cmdid = -1;
    return r;
  }
  // Queues a text answer with the use flag (as a program does).
  static void answer(const char *text) { vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, text, 0, 0, 0); }
  // Queued pointer and menu interactions with the use flag, as a program queues them: a point
  // (state 0x10; 0x20 is the menu request of the right button), a popup answered by entry e,
  // and the menu request of a point input answered by entry e.
  static void mouse(double x, double y, int state = 0x10) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, x, y, nullptr, 0, 0, state), 0);
  }
  static void popup(int e) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, e, 0, 0x10), 0);
  }
  static void menu(int e) {
    mouse(0, 0, 0x20);
    popup(e);
  }
  // Runs command id as the loop does; the queued interactions must be used up.
  static void run(int id) {
    ASSERT_EQ(led_dispatch(id, 0), 0);
    EXPECT_EQ(vis_iactcount(), 0) << id;
    vis_clriactqueue();
  }
  // Runs a command as the loop does: run, then the post-command update and the pending undo name
  // filed as the next menu wait files it.
  static void runlooped(int id) {
    ASSERT_NO_FATAL_FAILURE(run(id));
    EXPECT_EQ(led_aftercmd(), 0);
    led_storependingname(ldm_tab.newlevel);
  }
  // Runs f as the running command id (depth 1), as the dispatcher does.
  template <class F>
  static auto incommand(int id, F f) {
    led_st().cmdlevel = 1;
    led_st().cmdid = id;
    auto r = f();
    led_st().cmdlevel = 0;
    led_st().cmdid = -1;
    return r;
  }
  // The name of the undo step n steps back (led_undoname with redo 0).
  static std::string undoname(int n) {
    char t[LED_UNDONAME_MAX + 1];
    led_undoname(0, n, t, LED_UNDONAME_MAX);
    return t;
  }
  // The first placed node of item type `type`, for a part reference also of name `name`; null
  // when there is none.
  static LdmNode *item(int type, const char *name = nullptr) {
    for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
      const LdmEntry *e = ldm_entry(n->POOL);
      if (e->TYP != type) continue;
      if (name && std::string(static_cast<const LdmRef *>(e->data)->NAME) != name) continue;
      return n;
    }
    return nullptr;
  }
  int (*savedbox_)(const VisBoxReq *) = nullptr;
  std::string file_;
};

}  // namespace lyttest
