// Shell state of the window programs' in-process tests (tst_shell.h).
#include "tst_shell.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "ldm_table.h"
#include "led_state.h"
#include "led_undo.h"
#include "uli.h"
#include "vis_iact.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_prompt.h"

// Replaces the interactive side of a window program with scripted state, so that its shell can be
// tested in-process. Answers queued here are consumed by the fake message box while the texts
// shown pile up beside them; starting the shell empties both lists, so a test queues its answers
// afterwards. The remaining helpers run tables of shared and program-specific cases, and list
// menus as text.
std::vector<int> tst_boxanswers;
std::vector<std::string> tst_boxtexts;

// Answers are taken from the front, one per box; once they run out, each box is answered with
// VIS_ANS_OK.
int tst_fakebox(const VisBoxReq *r) {
  tst_boxtexts.push_back(r->text ? r->text : "");
  if (tst_boxanswers.empty()) return VIS_ANS_OK;
  int a = tst_boxanswers.front();
  tst_boxanswers.erase(tst_boxanswers.begin());
  return a;
}

int tst_shellstart(int modulebit, void (*undohook)(), void (*registerhost)()) {
  uli_init(modulebit, undohook);
  registerhost();
  vis_boxshow = tst_fakebox;
  tst_boxanswers.clear();
  tst_boxtexts.clear();
  vis_outofmem = 0;
  vis_clrmsg();
  led_st().cmdlevel = 0;
  led_st().cmdid = -1;
  // Any nonzero result of the allocation becomes -1.
  return led_undoalloc(ldm_tab.depth) == 0 ? 0 : -1;
}

void tst_shellend() {
  vis_boxshow = nullptr;
  vis_outofmem = 0;
  vis_clriactqueue();
  vis_menureset();
  vis_menudispreset();
  unsetenv("VUX_MENUCOLS");
  vis_menuenv();
}

int tst_checkcall(int (*check)(int argc, char **argv), const std::vector<const char *> &args) {
  // No null pointer closes the array, so check must go by argc.
  std::vector<char *> argv;
  for (const char *a : args) argv.push_back(const_cast<char *>(a));
  return check(int(argv.size()), argv.data());
}

void tst_expectcalls(int (*check)(int argc, char **argv), const char *prog, const char *token,
                     const std::vector<TstCall> &own) {
  // Common to the programs: three arguments pass, two are too few and seven too many.
  std::vector<TstCall> cases = {
      {{prog, token, "/p/"}, 0},
      {{prog, token}, -1},
      {{prog, token, "/p/", "a", "b", "c", "x"}, -1},
  };
  cases.insert(cases.end(), own.begin(), own.end());
  for (const TstCall &c : cases)
    EXPECT_EQ(tst_checkcall(check, c.args), c.ok)
        << c.args.size() << " arguments, " << (c.args.size() > 1 ? c.args[1] : "");
}

void tst_expectnesting(int (*refused)(int id, int depth), const std::vector<TstNesting> &own) {
  // Ids 1, 199 and 5000 must be accepted at depth 1, while 0 and 10001 must be refused.
  std::vector<TstNesting> cases = {
      {5000, 0, 0}, {5000, 1, 0}, {1, 1, 0}, {199, 1, 0}, {0, 1, 1}, {10001, 1, 1},
  };
  cases.insert(cases.end(), own.begin(), own.end());
  for (const TstNesting &c : cases)
    EXPECT_EQ(refused(c.id, c.depth), c.refused) << c.id << " at " << c.depth;
}

std::vector<std::string> tst_menulisting(std::string (*condword)(unsigned mask)) {
  std::vector<std::string> lines;
  for (const auto &m : vis_menus.menus) {
    lines.push_back("menu " + std::to_string(m->number) + " type " + std::to_string(m->type));
    for (const auto &e : m->entries)
      lines.push_back(std::to_string(e->number) + " " + std::to_string(e->id) + " " +
                      condword(e->mask) + " \"" + (e->text() ? e->text() : "") + "\"");
  }
  return lines;
}

void tst_idranges(std::set<int> *ids, const std::vector<std::pair<int, int>> &ranges) {
  // Both ends belong to the range: {3, 5} adds 3, 4 and 5. A range with a above b adds nothing,
  // and overlaps merge in the set.
  for (const auto &[a, b] : ranges)
    for (int i = a; i <= b; i++) ids->insert(i);
}
