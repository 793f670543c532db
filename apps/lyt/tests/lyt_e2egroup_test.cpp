// Group commands end to end (see lyt_edite2efx.h): programs select, move, copy, delete, fix,
// change, save and load the group with queued answers; every step is undone and redone, and the
// placed items with their group flags are listed before and after the command and after undo
// and redo (e2e_itemstep of tests/ul/e2e_edit.inc).
#include <algorithm>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "ddb.h"
#include "ddb_copy.h"
#include "lyt_edite2efx.h"
#include "lyt_pkgfx.h"

namespace {

using lyte2e::EditE2e;
using lyte2e::Step;

// One placed item as e2e_items lists it: kind, name, position, the rest of its line.
struct Item {
  int kind = 0;
  std::string name;
  double x = 0, y = 0;
  std::string rest;  // layer, angle, mirror, group and fixed flags, macro, width, points
};

class GroupE2e : public EditE2e {
 protected:
  void SetUp() override {
    EditE2e::SetUp();
    if (HasFatalFailure()) return;
    const std::string f = dir.file("fixture.ddb");
    // dip16, an alternative package of u1, and so8, which is not.
    for (const char *m : {"dip16", "so8"}) ASSERT_EQ(lyttest::writepackage(f, m, 300), 0);
    ASSERT_EQ(ldmfix::write(f, 200, "board", netlist("dip16")), 0);
  }

  // The undo of a load takes the loaded items away; the group that the load dissolved stays
  // dissolved (its flags were cleared in place).
  void undoesload(const std::string &label) const {
    SCOPED_TRACE(label);
    std::vector<std::string> before = itemtexts(label + " before");
    for (std::string &t : before)
      if (const size_t at = t.find(" g1 "); at != std::string::npos) t.replace(at, 4, " g0 ");
    std::sort(before.begin(), before.end());
    EXPECT_EQ(itemtexts(label + " undone"), before);
    EXPECT_EQ(itemtexts(label + " redone"), itemtexts(label + " after"));
  }
  // The items of the program output's line "<tag>: ..." (e2e_items), each as its text after
  // " |", sorted.
  std::vector<std::string> itemtexts(const std::string &tag) const {
    std::vector<std::string> v;
    for (const Item &it : items(tag))
      v.push_back(std::to_string(it.kind) + " " + it.name + " " + fmt(it.x) + "," + fmt(it.y) +
                  it.rest);
    std::sort(v.begin(), v.end());
    return v;
  }
  static std::string fmt(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.3f", v);
    return b;
  }
  // What a command changed: the items of "<label> before" that "<label> after" lacks, and the
  // other way round.
  struct Change {
    std::vector<std::string> gone, added;
  };
  Change change(const std::string &label) const {
    const std::vector<std::string> b = itemtexts(label + " before"),
                                   a = itemtexts(label + " after");
    Change c;
    std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(c.gone));
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(c.added));
    return c;
  }
  // The items of a step after undo are those before it, after redo those after it.
  void undoesandredoes(const std::string &label) const {
    SCOPED_TRACE(label);
    EXPECT_EQ(itemtexts(label + " undone"), itemtexts(label + " before"));
    EXPECT_EQ(itemtexts(label + " redone"), itemtexts(label + " after"));
  }
  // The items of the program output's line "<tag>: ...", sorted.
  std::vector<Item> items(const std::string &tag) const {
    std::vector<Item> v;
    const std::string head = tag + ":";
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
      if (line.compare(0, head.size(), head) != 0 || line.find(" snapshots ") != std::string::npos)
        continue;
      std::string rest = line.substr(head.size());
      for (size_t at = rest.find(" |"); at != std::string::npos;) {
        const size_t next = rest.find(" |", at + 2);
        std::istringstream one(
            rest.substr(at + 2, next == std::string::npos ? next : next - at - 2));
        Item it;
        std::string pos;
        one >> it.kind;
        if (one.peek() == ' ') one.get();
        if (one.peek() != ' ') one >> it.name;
        one >> pos;
        std::sscanf(pos.c_str(), "%lf,%lf", &it.x, &it.y);
        std::getline(one, it.rest);
        v.push_back(it);
        at = next;
      }
      std::sort(v.begin(), v.end(), [](const Item &a, const Item &b) {
        return std::tie(a.kind, a.name, a.x, a.y, a.rest) <
               std::tie(b.kind, b.name, b.x, b.y, b.rest);
      });
      return v;
    }
    ADD_FAILURE() << "no line " << tag;
    return v;
  }
};

// The group file test's files: third.ddb with the layout "empty" (layer setup and font, no
// items, no library); src.ddb with the library and the groups "parts" (part q1 of a package that
// no file holds) and "plain" (a text); in the fixture file the layout "badpins", the board with
// a netlist whose part u1 has a pin that dip14 lacks; the event program "lyt_grpl" in the
// program database (a copy of e2e_groupev).
class GroupFileE2e : public GroupE2e {
 protected:
  void SetUp() override {
    GroupE2e::SetUp();
    if (HasFatalFailure()) return;
    using ldmtok::Toks;
    const std::string third = dir.file("third.ddb");
    Toks body;
    body.add(ldmfix::layers(2)).add(ldmfix::powlayers(12, std::vector<std::string>(12, "")));
    body.add(ldmfix::drcdefaults(0)).add(ldmfix::font("standard"));
    ASSERT_EQ(ldmfix::write(third, 100, "empty", ldmls::layout(body)), 0);
    ASSERT_EQ(ldmfix::write(third, 150, "empty", ldmfix::end()), 0);
    ASSERT_EQ(ldmfix::write(third, 160, "empty", ldmfix::drcparams(1, {})), 0);
    ASSERT_EQ(ldmfix::write(third, 200, "empty", ldmfix::netlist(true, {{"n1", 1}}, {}, nullptr)),
              0);
    const std::string src = dir.file("src.ddb");
    ASSERT_EQ(ldmls::writelibrary(src), 0);
    auto group = [&](const char *name, const Toks &items) {
      Toks t = ldmfix::header(0, 0, 1000, 1000);
      if (ldmfix::write(src, 100, name, t.add(items).add(ldmfix::end())) != 0) return -1;
      return ldmfix::write(src, 150, name, ldmfix::end());
    };
    ASSERT_EQ(group("parts", ldmfix::part(true, "q1", 10, 10, 0, 0, 0, "nosuch")), 0);
    ASSERT_EQ(group("plain", ldmfix::text("X", 10, 10, 0, 1.0, 1024, 0x20)), 0);
    const std::string f = dir.file("fixture.ddb");
    ASSERT_EQ(ldmfix::write(f, 100, "badpins", ldmls::layout(ldmls::layoutbody("standard"))), 0);
    ASSERT_EQ(ldmfix::write(f, 150, "badpins", ldmls::traces()), 0);
    ASSERT_EQ(ldmfix::write(f, 160, "badpins", ldmfix::drcparams(1, {})), 0);
    ASSERT_EQ(ldmfix::write(f, 200, "badpins", ldmls::netlist("7")), 0);
    ASSERT_EQ(installprog("lyt_grpl", "e2e_groupev"), 0);
  }
};

// The line "<label>: ..." of the output without its label, or "" when there is none.
std::string line(const std::string &out, const std::string &label) {
  const std::string head = label + ": ";
  const size_t at = out.rfind("\n" + head);
  const size_t start =
      at == std::string::npos ? (out.compare(0, head.size(), head) ? out.size() : 0) : at + 1;
  if (start >= out.size()) return "";
  const size_t end = out.find('\n', start);
  return out.substr(start + head.size(),
                    end == std::string::npos ? end : end - start - head.size());
}

// Single picks and the reset change the group flags in place; selection areas take a trace
// that leaves them only when crossing. Selections make no items: an undo after an area keeps
// the flags it set.
TEST_F(GroupE2e, Selection) {
  std::vector<Step> v = run("e2e_groupsel");
  ASSERT_EQ(v.size(), 3u);
  const char *u1 = "3 u1 26.458,26.458 L-16384 a0.0000 m0 g%d f0 dip14";
  const char *path = "2  52.917,52.917 L0 a0.0000 m0 g%d f0 w0.265 52.917,52.917 66.146,52.917";
  const char *via = "4  52.917,52.917 L0 a0.0000 m0 g%d f0";
  auto g = [](const char *f, int member) {
    char b[200];
    std::snprintf(b, sizeof b, f, member);
    return std::string(b);
  };
  struct Case {
    const char *label;
    std::vector<std::string> gone, added;
  } cases[] = {
      {"select u1", {g(u1, 0)}, {g(u1, 1)}},
      // The chain through the picked path: the path and the via it starts at.
      {"chain", {g(path, 0), g(via, 0)}, {g(path, 1), g(via, 1)}},
      // Toggling a member takes it out.
      {"toggle u1", {g(u1, 1)}, {g(u1, 0)}},
      {"reset", {g(path, 1), g(via, 1)}, {g(path, 0), g(via, 0)}},
      {"reset empty", {}, {}},
      {"inside", {g(via, 0)}, {g(via, 1)}},
      {"crossing", {g(path, 0)}, {g(path, 1)}},
      {"reset again", {g(path, 1), g(via, 1)}, {g(path, 0), g(via, 0)}},
      // The trace kind filter 1 leaves the via out of the crossing area.
      {"no vias", {g(path, 0)}, {g(path, 1)}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(line(out, c.label).substr(0, 1), "0");
    const Change ch = change(c.label);
    EXPECT_EQ(ch.gone, c.gone);
    EXPECT_EQ(ch.added, c.added);
  }
  for (const char *l : {"inside", "crossing", "no vias"}) {
    SCOPED_TRACE(l);
    EXPECT_EQ(itemtexts(std::string(l) + " undone"), itemtexts(std::string(l) + " after"));
    EXPECT_EQ(itemtexts(std::string(l) + " redone"), itemtexts(std::string(l) + " after"));
  }
  EXPECT_NE(out.find("\nqueue 0\n"), std::string::npos);  // every answer was taken
}

// Move, quadrant move, turned copy with target selection, scale -1, mirror, fix, release,
// delete, trace move and copy, text move and copy and the macro change: what each changed, and
// its undo and redo with the group flags. Items: the copper square (1), the path (2) and its via
// (4), the drill hole (6), u1 (3), the text (5), a package change record (7).
TEST_F(GroupE2e, Transformations) {
  std::vector<Step> v = run("e2e_groupxf");
  ASSERT_EQ(v.size(), 15u);
  for (const Step &s : v) EXPECT_EQ(s.rc, 0) << s.label;
  struct Case {
    const char *label;
    size_t gone;  // items replaced or deleted
    std::vector<std::string> added;
  } cases[] = {
      {"select",
       4,
       {"1  39.688,39.688 L0 a0.0000 m0 g1 f0 39.688,39.688 44.979,39.688 44.979,44.979 "
        "39.688,44.979",
        "2  52.917,52.917 L0 a0.0000 m0 g1 f0 w0.265 52.917,52.917 66.146,52.917",
        "4  52.917,52.917 L0 a0.0000 m0 g1 f0", "6  79.375,79.375 L0 a0.0000 m0 g1 f0"}},
      // Shifted by (10, 5), still members.
      {"move",
       4,
       {"1  49.688,44.687 L0 a0.0000 m0 g1 f0 49.688,44.687 54.979,44.687 54.979,49.979 "
        "49.688,49.979",
        "2  62.917,57.917 L0 a0.0000 m0 g1 f0 w0.265 62.917,57.917 76.146,57.917",
        "4  62.917,57.917 L0 a0.0000 m0 g1 f0", "6  89.375,84.375 L0 a0.0000 m0 g1 f0"}},
      // Only the points right of and above (70, 50) shift by 2: the path is stretched.
      {"quadrant",
       2,
       {"2  62.917,57.917 L0 a0.0000 m0 g1 f0 w0.265 62.917,57.917 78.146,57.917",
        "6  91.375,84.375 L0 a0.0000 m0 g1 f0"}},
      // Turned left about (50, 50) to (120, 50): the copies (the via turned too) are the group,
      // the sources left it.
      {"copy",
       4,
       {"1  125.313,49.688 L0 a0.0000 m0 g1 f0 125.313,49.688 125.313,54.979 120.021,54.979 "
        "120.021,49.688",
        "1  49.688,44.687 L0 a0.0000 m0 g0 f0 49.688,44.687 54.979,44.687 54.979,49.979 "
        "49.688,49.979",
        "2  112.083,62.917 L0 a0.0000 m0 g1 f0 w0.265 112.083,62.917 112.083,78.146",
        "2  62.917,57.917 L0 a0.0000 m0 g0 f0 w0.265 62.917,57.917 78.146,57.917",
        "4  112.083,62.917 L0 a1.5708 m0 g1 f0", "4  62.917,57.917 L0 a0.0000 m0 g0 f0",
        "6  85.625,91.375 L0 a0.0000 m0 g1 f0", "6  91.375,84.375 L0 a0.0000 m0 g0 f0"}},
      // Scale -1 about x = 110: left and right exchanged (the polygon's points reversed), no
      // layer changed; a moved via of a layout has angle 0.
      {"scale",
       4,
       {"1  99.979,49.688 L0 a0.0000 m0 g1 f0 99.979,49.688 99.979,54.979 94.687,54.979 "
        "94.687,49.688",
        "2  107.917,62.917 L0 a0.0000 m0 g1 f0 w0.265 107.917,62.917 107.917,78.146",
        "4  107.917,62.917 L0 a0.0000 m0 g1 f0", "6  134.375,91.375 L0 a0.0000 m0 g1 f0"}},
      // Mirror about y = 50: copper layer 0 becomes the component side (-5).
      {"mirror",
       4,
       {"1  94.687,50.313 L-5 a0.0000 m0 g1 f0 94.687,50.313 94.687,45.021 99.979,45.021 "
        "99.979,50.313",
        "2  107.917,37.083 L-5 a0.0000 m0 g1 f0 w0.265 107.917,37.083 107.917,21.854",
        "4  107.917,37.083 L0 a0.0000 m0 g1 f0", "6  134.375,8.625 L0 a0.0000 m0 g1 f0"}},
      {"fix",
       4,
       {"1  94.687,50.313 L-5 a0.0000 m0 g1 f1 94.687,50.313 94.687,45.021 99.979,45.021 "
        "99.979,50.313",
        "2  107.917,37.083 L-5 a0.0000 m0 g1 f1 w0.265 107.917,37.083 107.917,21.854",
        "4  107.917,37.083 L0 a0.0000 m0 g1 f1", "6  134.375,8.625 L0 a0.0000 m0 g1 f1"}},
      {"release",
       4,
       {"1  94.687,50.313 L-5 a0.0000 m0 g1 f0 94.687,50.313 94.687,45.021 99.979,45.021 "
        "99.979,50.313",
        "2  107.917,37.083 L-5 a0.0000 m0 g1 f0 w0.265 107.917,37.083 107.917,21.854",
        "4  107.917,37.083 L0 a0.0000 m0 g1 f0", "6  134.375,8.625 L0 a0.0000 m0 g1 f0"}},
      {"delete", 4, {}},
      // The run about its point nearest to the pick (the via) to (65, 60).
      {"trace move",
       2,
       {"2  65.000,60.000 L0 a0.0000 m0 g0 f0 w0.265 65.000,60.000 80.229,60.000",
        "4  65.000,60.000 L0 a0.0000 m0 g0 f0"}},
      // Scale -2 about (65, 60) to (70, 70): the width doubled, positive.
      {"trace copy",
       0,
       {"2  70.000,70.000 L0 a0.0000 m0 g0 f0 w0.529 70.000,70.000 39.542,70.000",
        "4  70.000,70.000 L0 a0.0000 m0 g0 f0"}},
      {"text move", 1, {"5 T 10.000,5.000 L1024 a0.0000 m0 g0 f0"}},
      {"text copy", 0, {"5 T 20.000,5.000 L1024 a0.0000 m0 g0 f0"}},
      {"reset", 0, {}},
      {"select u1", 1, {"3 u1 26.458,26.458 L-16384 a0.0000 m0 g1 f0 dip14"}},
      // so8 is no alternative package of u1: u1 stays.
      {"macro so8", 0, {}},
      // dip16 is: u1 takes it, with a package change record.
      {"macro dip16",
       1,
       {"3 u1 26.458,26.458 L-16384 a0.0000 m0 g1 f0 dip16",
        "7  0.000,0.000 L-16384 a0.0000 m0 g0 f0"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    const Change ch = change(c.label);
    EXPECT_EQ(ch.gone.size(), c.gone) << testing::PrintToString(ch.gone);
    EXPECT_EQ(ch.added, c.added);
  }
  for (const char *l :
       {"move", "quadrant", "scale", "mirror", "fix", "release", "delete", "trace move",
        "trace copy", "text move", "text copy", "macro so8", "macro dip16"})
    undoesandredoes(l);
  // The copy's undo takes the copies away; the sources left the group in place and stay out.
  std::vector<std::string> sources = itemtexts("copy before");
  for (std::string &s : sources)
    if (const size_t at = s.find(" g1 "); at != std::string::npos) s.replace(at, 4, " g0 ");
  std::sort(sources.begin(), sources.end());
  EXPECT_EQ(itemtexts("copy undone"), sources);
  EXPECT_EQ(itemtexts("copy redone"), itemtexts("copy after"));
  // The quick settings: moving display "Bewegtbild a&lles", angle release "&Automatisch",
  // element snap "&Nur sichtbar", no outline layer after a cancelled layer question.
  EXPECT_EQ(line(out, "711"), "0 -> 3");
  EXPECT_EQ(line(out, "712"), "0 -> 1");
  EXPECT_EQ(line(out, "713"), "0 -> 1");
  EXPECT_EQ(line(out, "714"), "0 -> -16384");
  EXPECT_NE(out.find("\nqueue 0\n"), std::string::npos);  // every answer was taken
}

// The members of a line (items with the group flag) as "<kind> <name>" with the position moved
// by (dx, dy), sorted; the part name replaced by partname when given; board outlines (layer -2)
// left out with nooutline.
struct Member {
  std::string what;
  double x, y;
};
std::vector<Member> members(const std::vector<Item> &items, double dx = 0, double dy = 0,
                            const char *partname = nullptr, bool nooutline = false) {
  std::vector<Member> v;
  for (const Item &it : items) {
    if (it.rest.find(" g1 ") == std::string::npos) continue;
    if (nooutline && it.rest.compare(0, 5, " L-2 ") == 0) continue;
    v.push_back({std::to_string(it.kind) + " " + (it.kind == 3 && partname ? partname : it.name),
                 it.x + dx, it.y + dy});
  }
  std::sort(v.begin(), v.end(), [](const Member &a, const Member &b) {
    return std::tie(a.what, a.x, a.y) < std::tie(b.what, b.x, b.y);
  });
  return v;
}
// The same members, positions within 0.002 mm (the printed precision).
void samemembers(const std::vector<Member> &got, const std::vector<Member> &want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(want[i].what);
    EXPECT_EQ(got[i].what, want[i].what);
    EXPECT_NEAR(got[i].x, want[i].x, 0.002);
    EXPECT_NEAR(got[i].y, want[i].y, 0.002);
  }
}

// Saving, loading, copy, cut and paste of the group with undo and redo; the files they write;
// the event program after every load with the save target names.
TEST_F(GroupFileE2e, FilesAndClipboard) {
  std::vector<Step> v = run("e2e_groupfile");
  ASSERT_EQ(v.size(), 11u);
  std::map<std::string, Step> st;
  for (const Step &s : v) {
    EXPECT_EQ(s.rc, 0) << s.label;
    st[s.label] = s;
  }
  // The empty group: the info box took the queued key, nothing was asked.
  EXPECT_EQ(line(out, "save empty"), "0 queue 0");
  // Every item of the board is a member; saving changes nothing in the layout.
  ASSERT_EQ(members(items("select after")).size(), 7u);
  undoesandredoes("save");
  EXPECT_EQ(itemtexts("save after"), itemtexts("save before"));
  // The first "grp" (about (10, 10), like "first") went into the backup when "j" replaced it
  // with the one about (0, 0); "n" kept that.
  for (const char *l : {"save first", "save replace", "save kept"}) EXPECT_EQ(line(out, l), "0");
  const std::string other = dir.file("other.ddb"), bak = dir.file("other.bak");
  auto toks = [](const std::string &f, int cls, const char *name) {
    return ldmfix::dump(ldmfix::readtokens(f, cls, name));
  };
  EXPECT_EQ(toks(bak, 100, "grp"), toks(other, 100, "first"));
  EXPECT_NE(toks(other, 100, "grp"), toks(other, 100, "first"));
  // The library elements the group uses came along into the other file.
  for (auto [cls, name] : {std::pair{150, "grp"}, {101, "dip14"}, {102, "via1"}, {103, "pad1"}})
    EXPECT_TRUE(ldmls::exists(other, cls, name)) << name;
  // Loaded into the empty layout of third.ddb at (30, 20): token by token the board's group
  // moved from (0, 0) to (30, 20); the library came into third.ddb.
  EXPECT_EQ(line(out, "load third"), "0");
  EXPECT_TRUE(itemtexts("load before").empty());
  std::string reference = tokens(100, st["reference"].after);
  const std::string viadef = "i 4\ni 1\nr 102 via1\n";  // the board's via definition, no member
  ASSERT_NE(reference.find(viadef), std::string::npos);
  reference.erase(reference.find(viadef), viadef.size());
  EXPECT_EQ(tokens(100, st["load"].after), reference);
  EXPECT_EQ(tokens(150, st["load"].after), tokens(150, st["reference"].after));
  undoesandredoes("reference");
  undoesandredoes("load");
  const std::string third = dir.file("third.ddb");
  for (auto [cls, name] : {std::pair{101, "dip14"}, {102, "via1"}, {103, "pad1"}})
    EXPECT_TRUE(ldmls::exists(third, cls, name)) << name;
  // Loaded again with a quarter turn left about the insertion point (60, 50): the new members
  // are the first load's items (origin at (30, 20)) turned; u1, already placed, is named "#";
  // the board outline is dropped, the layout has one now.
  std::vector<Member> turned = members(items("load after"), 0, 0, "#", true);
  for (Member &m : turned) {
    const double x = m.x;
    m.x = 60 - (m.y - 20);
    m.y = 50 + (x - 30);
  }
  std::sort(turned.begin(), turned.end(), [](const Member &a, const Member &b) {
    return std::tie(a.what, a.x, a.y) < std::tie(b.what, b.x, b.y);
  });
  samemembers(members(items("load turned after")), turned);
  EXPECT_EQ(itemtexts("load turned redone"), itemtexts("load turned after"));
  // Its undo takes the loaded items away; the group they replaced stays dissolved.
  undoesload("load turned");
  // Copy about (0, 0) changes nothing; paste at (5, 10) adds the group again, shifted, as the
  // new group ("#" for the part whose name is taken), without the board outline: the layout
  // has one, and no outline layer is set.
  undoesandredoes("copy");
  EXPECT_EQ(itemtexts("copy after"), itemtexts("copy before"));
  samemembers(members(items("paste after")), members(items("paste before"), 5, 10, "#", true));
  undoesload("paste");
  // Cut: the members go; undo brings them back as members; the paste puts them back.
  EXPECT_EQ(change("cut").gone.size(), 6u);
  EXPECT_TRUE(change("cut").added.empty());
  EXPECT_TRUE(members(items("cut after")).empty());
  undoesandredoes("cut");
  samemembers(members(items("paste cut after")), members(items("cut before")));
  undoesandredoes("paste cut");
  // Missing parts (load result 2) and missing pins (result 3, the layout's netlist part u1 with
  // a pin its package lacks) still load the group.
  samemembers(members(items("missing parts after")), {{"3 q1", 0.265, 0.265}});
  EXPECT_EQ(items("missing parts after").size(), items("missing parts before").size() + 1);
  undoesload("missing parts");
  EXPECT_EQ(line(out, "load badpins"), "3");
  EXPECT_EQ(change("missing pins").added,
            std::vector<std::string>{"5 X 0.265,0.265 L1024 a0.0000 m0 g1 f0"});
  undoesload("missing pins");
  // In a part the clipboard's layout group is no matching data: the box took the key.
  EXPECT_EQ(line(out, "load part"), "0");
  EXPECT_EQ(line(out, "paste into part"), "0 queue 0");
  EXPECT_EQ(itemtexts("part after"), itemtexts("part before"));
  EXPECT_FALSE(itemtexts("part before").empty());
  EXPECT_NE(out.find("\nqueue 0\n"), std::string::npos);  // every answer was taken
  // The event program "_grpl" after each of the six loads, the group's file and element name
  // as the save target names.
  const std::string clip = dir.file(".xdg-home/VUX/vmclipb.dat");
  EXPECT_EQ(tst_readfile(dir.file("e2e_groupev.out")),
            "grpl 'other.ddb' 'grp'\n"
            "grpl 'other.ddb' 'grp'\n"
            "grpl '" +
                clip +
                "' 'group'\n"
                "grpl '" +
                clip +
                "' 'group'\n"
                "grpl 'src.ddb' 'parts'\n"
                "grpl 'src.ddb' 'plain'\n");
}

}  // namespace
