// lyt_bench section: group commands on the synthetic board, each a loop pass (lyt_looppass: the
// command with its post-command update) with queued answers, as a program runs it:
//   area selection   command 701 over the left half of the workspace, all kinds, inside and
//                    crossing (the group emptied before each run)
//   rotated copy     command 704 of 20,000 members (paths, vias, parts, polygons, texts) turned
//                    a quarter left (undone before each next run)
//   group save       command 707 of 5,000 members into another design file with the elements
//                    they refer to (the file removed before each run)
//   group load       command 706 of that group back at an offset (undone before each next run)
#include <cstdio>
#include <filesystem>
#include <string>

#include "ldm_elem.h"
#include "ldm_table.h"
#include "led_state.h"
#include "lyt_benchfx.h"
#include "lyt_cmd.h"
#include "lyt_groupsel.h"
#include "vis_iact.h"
#include "vis_msgline.h"

namespace lytbench {
namespace {

// Queued interactions with the use flag: a point, a popup entry, the menu request of a point
// input answered by entry e, a text answer.
void point(double x, double y) { vis_storeiact(VIS_IACT_MOUSE, 1, x, y, nullptr, 0, 0, 0x10); }
void popup(int e) { vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, e, 0, 0x10); }
void menu(int e) {
  vis_storeiact(VIS_IACT_MOUSE, 1, 0, 0, nullptr, 0, 0, 0x20);
  popup(e);
}
void answer(const char *text) { vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, text, 0, 0, 0); }

// One loop pass of command id; true when it ran and took every queued answer.
bool pass(int id) {
  const bool ok = lyt_looppass(id) == 0 && vis_iactcount() == 0;
  if (!ok) std::printf("  command %d: %s\n", id, vis_msgline.text);
  vis_clriactqueue();
  return ok;
}

// The median of the runs of command id that one undo (9003) takes back: queue queues a run's
// answers, check tells whether the run did what it should. Every run but the first starts with
// the undo of the run before (fail(undo) when it fails), and the last run is undone after the
// figure.
template <class Q, class C>
void undonemedian(const char *name, int id, const char *undo, Q queue, C check) {
  bool done = false;
  auto prepare = [&] {
    if (done && lyt_looppass(9003) != 0) fail(undo);
    done = false;
    vis_clriactqueue();
    queue();
  };
  median(name, prepare, [&] {
    done = pass(id);
    return done && check();
  });
  if (done && lyt_looppass(9003) != 0) fail(undo);
}

// Puts the first `count` placed items of the copied kinds into the group (no via definitions,
// no board outline); the number taken.
int selectfirst(int count) {
  led_groupclearall();
  int k = 0;
  for (LdmNode *n = ldm_tab.livehead; n && k < count; n = n->next) {
    const LdmEntry *e = ldm_entry(n->POOL);
    if (!e || !e->data) continue;
    bool take = e->TYP == LDM_ITEM_LINE || e->TYP == LDM_ITEM_UREF || e->TYP == LDM_ITEM_NREF ||
                e->TYP == LDM_ITEM_TEXT;
    if (e->TYP == LDM_ITEM_POLY)
      take = static_cast<const LdmPoly *>(e->data)->TYP != LDM_POLY_OUTLINE;
    if (!take) continue;
    n->flags |= LDM_NODE_GROUP;
    ++k;
  }
  return k;
}

int livecount() {
  int k = 0;
  for (const LdmNode *n = ldm_tab.livehead; n; n = n->next) ++k;
  return k;
}

void areabench() {
  const LdmState &s = ldm_elem.state;
  const double x0 = s.MLX - 1, y0 = s.MLY - 1, x1 = (s.MLX + s.MUX) / 2, y1 = s.MUY + 1;
  for (int crossing = 0; crossing < 2; ++crossing) {
    auto queue = [&] {
      led_groupclearall();
      vis_clriactqueue();
      popup(4);               // "%Alle&s"
      popup(0);               // "&Selektieren"
      if (crossing) menu(8);  // "&Kreuzend selektieren"
      point(x0, y0), point(x1, y0), point(x1, y1), point(x0, y1);
      menu(0);  // "Fertig"
    };
    median(crossing ? "area selection 701, half the board, crossing"
                    : "area selection 701, half the board, inside",
           queue, [] { return pass(701) && lyt_groupcount() > 0; });
    std::printf("  %d members of %d placed items\n", lyt_groupcount(), livecount());
  }
  led_groupclearall();
}

// count: the members wanted (fewer on a smaller board).
void copybench(int count) {
  count = selectfirst(count);
  if (count == 0) fail("selecting the items to copy");
  const LdmState &s = ldm_elem.state;
  const double cx = (s.MLX + s.MUX) / 2, cy = (s.MLY + s.MUY) / 2;
  const int before = livecount();
  auto queue = [&] {
    point(cx, cy);  // start
    menu(4);        // "%Drehung &links"
    point(cx + 100, cy + 100);
  };
  char name[80];
  std::snprintf(name, sizeof name, "rotated copy 704 of %d members", count);
  undonemedian(name, 704, "undo of the copy", queue, [&] { return livecount() == before + count; });
  led_groupclearall();
}

void filebench(int count) {
  count = selectfirst(count);
  if (count == 0) fail("selecting the items to save");
  const std::string target = g_dir + "/group.ddb";
  const LdmState &s = ldm_elem.state;
  const double ox = s.MLX, oy = s.MLY;
  auto queuesave = [&] {
    std::filesystem::remove(target);
    vis_clriactqueue();
    point(ox, oy);  // the group's origin
    answer(target.c_str());
    answer("grp");
  };
  char name[80];
  std::snprintf(name, sizeof name, "group save 707 of %d members with references", count);
  median(name, queuesave, [&] { return pass(707) && std::filesystem::exists(target); });
  led_groupclearall();
  const int before = livecount();
  auto queueload = [&] {
    answer(target.c_str());
    answer("grp");
    point(ox + 500, oy + 500);
  };
  std::snprintf(name, sizeof name, "group load 706 of %d members", count);
  undonemedian(name, 706, "undo of the load", queueload,
               [&] { return livecount() == before + count && lyt_groupcount() == count; });
  led_groupclearall();
}

}  // namespace

void groupbench() {
  areabench();
  copybench(20000);
  filebench(5000);
}

}  // namespace lytbench
