// Window placement store: round trip, show commands, fitting, damaged and busy files, relative
// dialog placements; the main window's placement name.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ddb.h"
#include "utl_path.h"
#include "vis_testenv.h"

// The dialog engine's move of an open dialog, recorded.
struct Moved {
  int slot = -1;
  VisPlacement place;
} g_moved;
void vis_movedialog(int slot, const VisPlacement &p) { g_moved = Moved{slot, p}; }

namespace {

namespace fs = std::filesystem;

std::string slurp(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

VisPlacement rect(int l, int t, int r, int b, int show = 1) {
  VisPlacement p;
  p.showcmd = show;
  p.left = l, p.top = t, p.right = r, p.bottom = b;
  p.flags = 2, p.minx = -1, p.miny = -2, p.maxx = 3, p.maxy = 4;
  return p;
}

// Writes element (551, name) with the given integer tokens.
void writeraw(const char *name, std::initializer_list<int> tokens) {
  DdbHandle h = ddb_open(vistest::placefile().c_str(), 1);
  ASSERT_GE(h, 0);
  ASSERT_EQ(ddb_elemcreate(h, VIS_CLASS_WINPLACE, name, 1), 0);
  for (int t : tokens) ASSERT_EQ(ddb_writeint(h, t), 0);
  ASSERT_EQ(ddb_elemclose(h), 0);
  ASSERT_EQ(ddb_close(h), 0);
}

class Place : public ::testing::Test {
 protected:
  void SetUp() override {
    vistest::openwindow();
    vis_pumpmessages();
    vis_input.placemode = 0;
    int l, t, r, b;
    vis_workarea(rect(100, 100, 200, 200), &l, &t, &r, &b);
    wl = l, wt = t, wr = r, wb = b;
  }
  int wl = 0, wt = 0, wr = 0, wb = 0;  // work area
};

TEST_F(Place, RoundTripKeepsEveryField) {
  VisPlacement p = rect(wl + 10, wt + 20, wl + 310, wt + 220), q;
  int flags;
  vis_saveplacement("_round", &p, &flags, 0, -1);
  EXPECT_EQ(flags, 0);
  ASSERT_EQ(vis_loadplacement("_round", &q, &flags, 1), 0);
  EXPECT_EQ(flags, 0);
  EXPECT_EQ(q.length, 44);
  EXPECT_EQ(q.flags, 2);
  EXPECT_EQ(q.showcmd, 1);
  EXPECT_EQ(q.minx, -1);
  EXPECT_EQ(q.miny, -2);
  EXPECT_EQ(q.maxx, 3);
  EXPECT_EQ(q.maxy, 4);
  EXPECT_EQ(q.left, wl + 10);
  EXPECT_EQ(q.top, wt + 20);
  EXPECT_EQ(q.right, wl + 310);
  EXPECT_EQ(q.bottom, wt + 220);
}

TEST_F(Place, StoredLayoutAndShowCommands) {
  // The normal rectangle is stored left, bottom, right, top.
  writeraw("_layout", {2, 0, 3, 0, 0, 0, 0, 11, 44, 33, 22, 0});
  VisPlacement q;
  int flags;
  ASSERT_EQ(vis_loadplacement("_layout", &q, &flags, 1), 0);
  EXPECT_EQ(q.left, 11);
  EXPECT_EQ(q.bottom, 44);
  EXPECT_EQ(q.right, 33);
  EXPECT_EQ(q.top, 22);
  EXPECT_EQ(q.showcmd, 3);
  static const struct { int stored, read; } kShow[] = {{0, 1}, {1, 1}, {2, 1}, {3, 3}, {7, 1}};
  for (const auto &s : kShow) {
    writeraw("_show", {2, 0, s.stored, 0, 0, 0, 0, 0, 10, 10, 0, 0});
    ASSERT_EQ(vis_loadplacement("_show", &q, &flags, 1), 0);
    EXPECT_EQ(q.showcmd, s.read) << s.stored;
  }
  // A minimized record is not stored.
  VisPlacement m = rect(0, 0, 10, 10, 2);
  vis_saveplacement("_minimized", &m, &flags, 0, -1);
  EXPECT_EQ(flags, 4);
  EXPECT_EQ(vis_loadplacement("_minimized", &q, &flags, 1), -1);
  EXPECT_TRUE(fs::exists(vistest::placefile()));
}

TEST_F(Place, FittingIntoTheWorkArea) {
  int flags;
  // 100 pixels below the bottom: moved up by exactly the overhang.
  VisPlacement p = rect(wl + 10, wb - 50, wl + 110, wb + 100), q;
  vis_saveplacement("_low", &p, &flags, 0, -1);
  ASSERT_EQ(vis_loadplacement("_low", &q, &flags, 0), 0);
  EXPECT_EQ(q.bottom, wb);
  EXPECT_EQ(q.top, wb - 150);
  EXPECT_EQ(q.left, wl + 10);
  // Taller than the work area: -1 with fitting, 0 without.
  p = rect(wl, wt, wl + 100, wt + (wb - wt) + 40);
  vis_saveplacement("_tall", &p, &flags, 0, -1);
  EXPECT_EQ(vis_loadplacement("_tall", &q, &flags, 0), -1);
  EXPECT_EQ(vis_loadplacement("_tall", &q, &flags, 1), 0);
  // Left and right overhangs; the size never changes.
  static const struct { int l, r, fl, fr; } kX[] = {{-30, 70, 0, 100}, {40, 140, 40, 140}};
  for (const auto &c : kX) {
    VisPlacement x = rect(wl + c.l, wt + 5, wl + c.r, wt + 55);
    EXPECT_EQ(vis_fitplacement(&x, 0), 0);
    EXPECT_EQ(x.left, wl + c.fl);
    EXPECT_EQ(x.right, wl + c.fr);
  }
  VisPlacement over = rect(wr - 60, wt + 5, wr + 40, wt + 55);
  EXPECT_EQ(vis_fitplacement(&over, 0), 0);
  EXPECT_EQ(over.right, wr);
  EXPECT_EQ(over.left, wr - 100);
  // Reachability: mode 1 never moves.
  VisPlacement far = rect(wr - 10, wt + 5, wr + 90, wt + 55);
  EXPECT_EQ(vis_fitplacement(&far, 1), -1);
  EXPECT_EQ(far.left, wr - 10);
  VisPlacement near = rect(wl + 5, wt + 5, wl + 105, wt + 55);
  EXPECT_EQ(vis_fitplacement(&near, 1), 0);
}

TEST_F(Place, DamagedContentDeletesTheFile) {
  static const struct {
    const char *what;
    std::initializer_list<int> tokens;
  } kBad[] = {{"version 4", {4, 0, 1, 0, 0, 0, 0, 0, 10, 10, 0, 0}},
              {"missing tokens", {2, 0, 1, 0}},
              {"end mark not 0", {2, 0, 1, 0, 0, 0, 0, 0, 10, 10, 0, 9}}};
  for (const auto &b : kBad) {
    int flags;
    VisPlacement keep = rect(wl, wt, wl + 50, wt + 50), q;
    vis_saveplacement("_other", &keep, &flags, 0, -1);
    writeraw("_bad", b.tokens);
    EXPECT_EQ(vis_loadplacement("_bad", &q, &flags, 1), -1) << b.what;
    EXPECT_FALSE(fs::exists(vistest::placefile())) << b.what;
  }
  // A missing element is no damage.
  int flags;
  VisPlacement keep = rect(wl, wt, wl + 50, wt + 50), q;
  vis_saveplacement("_other", &keep, &flags, 0, -1);
  EXPECT_EQ(vis_loadplacement("_nothere", &q, &flags, 1), -1);
  EXPECT_TRUE(fs::exists(vistest::placefile()));
}

TEST_F(Place, FileBusyOrUnreadableIsLeftAlone) {
  int flags;
  VisPlacement keep = rect(wl, wt, wl + 50, wt + 50), q;
  vis_saveplacement("_busy", &keep, &flags, 0, -1);
  // Another program in the middle of writing: the file's modified flag is set.
  {
    std::fstream f(vistest::placefile(), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(152);
    f.put(1);
  }
  EXPECT_EQ(vis_loadplacement("_busy", &q, &flags, 1), -1);
  EXPECT_TRUE(fs::exists(vistest::placefile()));
  vis_saveplacement("_busy", &keep, &flags, 0, -1);  // the write fails as well
  EXPECT_TRUE(fs::exists(vistest::placefile()));
  {
    std::fstream f(vistest::placefile(), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(152);
    f.put(0);
  }
  EXPECT_EQ(vis_loadplacement("_busy", &q, &flags, 1), 0);
  // Not a design database at all: not ours to delete either.
  fs::remove(vistest::placefile());
  { std::ofstream(vistest::placefile()) << "some other file of 40 bytes or so......\n"; }
  EXPECT_EQ(vis_loadplacement("_busy", &q, &flags, 1), -1);
  EXPECT_TRUE(fs::exists(vistest::placefile()));
  fs::remove(vistest::placefile());
}

// The placement file is the user's own: without VUX_WINLIB the per-user folder's, even when
// the program folder holds one (it is neither read nor written); without a per-user folder
// there is none, and placements are neither read nor stored.
TEST_F(Place, FileIsTheUsersNeverTheProgramFolders) {
  const std::string d = vistest::tmpdir(), prog = d + "/prog/", user = d + "/user/VUX";
  fs::create_directories(prog);
  fs::create_directories(user);
  { std::ofstream(prog + "vuxwin.dat") << "left there"; }
  unsetenv("VUX_WINLIB");
  utl_pathreset();
  utl_setprogdir(prog.c_str());
  vis_placereset();
  EXPECT_EQ(std::string(vis_placefile()), user + "/vuxwin.dat");
  int flags;
  VisPlacement p = rect(wl + 10, wt + 20, wl + 110, wt + 120), q;
  vis_saveplacement("_user", &p, &flags, 0, -1);
  EXPECT_EQ(vis_loadplacement("_user", &q, &flags, 1), 0);
  EXPECT_TRUE(fs::exists(user + "/vuxwin.dat"));
  EXPECT_EQ(slurp(prog + "vuxwin.dat"), "left there");
  // No per-user folder: HOME and XDG_DATA_HOME unset.
  const std::string home = getenv("HOME") ? getenv("HOME") : "";
  const std::string xdg = getenv("XDG_DATA_HOME");
  unsetenv("HOME");
  unsetenv("XDG_DATA_HOME");
  utl_pathreset();
  utl_setprogdir(prog.c_str());
  vis_placereset();
  EXPECT_STREQ(vis_placefile(), "");
  vis_saveplacement("_none", &p, &flags, 0, -1);
  EXPECT_EQ(vis_loadplacement("_none", &q, &flags, 1), -1);
  EXPECT_EQ(slurp(prog + "vuxwin.dat"), "left there");
  if (!home.empty()) setenv("HOME", home.c_str(), 1);
  setenv("XDG_DATA_HOME", xdg.c_str(), 1);
  setenv("VUX_WINLIB", vistest::placefile().c_str(), 1);
  utl_pathreset();
  utl_setprogdir(nullptr);
  vis_placereset();
  fs::remove_all(d + "/prog");
}

TEST_F(Place, DialogRelativeToTheMainWindow) {
  vis_input.placemode = 1;
  VisPlacement main;
  vis_getmainplacement(&main);
  ASSERT_EQ(main.showcmd, 1);
  // A dialog to the right of the main window: x anchored to the main window's right edge.
  VisPlacement d = rect(main.right + 20, main.top + 10, main.right + 220, main.top + 110);
  VisPlacement screen = d;
  int flags;
  vis_saveplacement("_dlg", &d, &flags, 1, 3);
  EXPECT_EQ(flags, 1);
  EXPECT_EQ(d.left, 20);  // converted in place
  EXPECT_EQ(d.top, 10);
  EXPECT_EQ(vis_dialogplace[3].place, &d);
  EXPECT_EQ(vis_dialogplace[3].flags, 1);
  VisPlacement q;
  ASSERT_EQ(vis_loadplacement("_dlg", &q, &flags, 1), 0);
  EXPECT_EQ(flags, 1);
  EXPECT_EQ(q.left, 20);
  vis_placerelative(0, &q, &flags);
  EXPECT_EQ(q.left, screen.left);
  EXPECT_EQ(q.top, screen.top);
  // The main window moves 50 pixels to the right: the dialog follows.
  PlqRect r{main.left + 50, main.top, main.right + 50, main.bottom};
  g_moved = Moved();
  plq_setplacement(r, PLQ_SW_NORMAL);
  vis_pumpmessages();
  EXPECT_EQ(g_moved.slot, 3);  // the open dialog of slot 3 was moved along
  EXPECT_EQ(g_moved.place.left, screen.left + 50);
  EXPECT_EQ(g_moved.place.top, screen.top);
  ASSERT_EQ(vis_loadplacement("_dlg", &q, &flags, 1), 0);
  vis_placerelative(0, &q, &flags);
  EXPECT_EQ(q.left, screen.left + 50);
  EXPECT_EQ(q.right, screen.right + 50);
  plq_setplacement(PlqRect{main.left, main.top, main.right, main.bottom}, PLQ_SW_NORMAL);
  vis_pumpmessages();
  vis_input.placemode = 0;
  vis_dialogplace[3] = VisDialogPlace{nullptr, 4};
}

TEST(MainPlace, NameFromTheModuleName) {
  static const struct {
    const char *module, *name;
  } kNames[] = {{"VUX Layout", "$layout"},
                {"VUX Schematic Editor", "$schematic"},
                {"VUX", "$"},
                {"", "$"},
                {"VUX Averyveryveryveryveryverylongmodulename", "$"}};
  char saved[64];
  std::memcpy(saved, vis_frame.modulename, sizeof saved);
  for (const auto &c : kNames) {
    std::snprintf(vis_frame.modulename, sizeof vis_frame.modulename, "%s", c.module);
    char buf[VIS_PLACENAMELEN + 1];
    vis_mainplacename(buf);
    EXPECT_STREQ(buf, c.name) << c.module;
  }
  std::memcpy(vis_frame.modulename, saved, sizeof saved);
}

}  // namespace
