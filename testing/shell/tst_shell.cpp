// Shell state of the window programs' in-process tests (tst_shell.h).
#include "tst_shell.h"

#include <cstdlib>

#include "ldm_table.h"
#include "led_state.h"
#include "led_undo.h"
#include "uli.h"
#include "vis_iact.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_prompt.h"

std::vector<int> tst_boxanswers;
std::vector<std::string> tst_boxtexts;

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
  std::vector<char *> argv;
  for (const char *a : args) argv.push_back(const_cast<char *>(a));
  return check(int(argv.size()), argv.data());
}
