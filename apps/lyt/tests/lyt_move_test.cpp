// Name, attribute and pin moves on a loaded fixture board. Package "quad": pins 1..4 along y = 0
// at x = -300, -100, 100, 300 (padstack via1), the name text "$" at (0, 300) and the attribute
// text "$val" at (0, -300), both on documentary layer 1 side 0. Placed: u1 at (2000, 2000) turned
// by a quarter and mirrored, u2 at (1000, 1000) plain.
#include "lyt_move.h"

#include <cmath>
#include <string>
#include <vector>

#include "ldm_items.h"
#include "ldm_scan.h"
#include "ldm_table.h"
#include "led_color.h"
#include "led_undo.h"
#include "lyt_filesfx.h"
#include "lyt_place.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kDoc = 1024 + 16;  // documentary layer 1, side 0

class Moves : public lyttest::FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    ASSERT_EQ(write(file_), 0);
    ASSERT_EQ(loadboard(), 0) << vis_msgline.text;
    led_shellops().aftercmd = led_aftercmd;
    ASSERT_EQ(led_aftercmd(), 0);
    for (int layer : {0, 1, kDoc, kDoc + 1}) led_setlaycolor(layer, 3);
    lyt_movewire();
    vis_msgreset();
  }
  static int write(const std::string &f) {
    if (ldmls::writelibrary(f) != 0) return -1;
    ldmtok::Toks quad = ldmfix::header(-500, -500, 500, 500);
    for (int k = 0; k < 4; ++k)
      quad.add(ldmfix::part(true, std::to_string(k + 1), -300 + 200 * k, 0, 0, 0, 0, "via1", false,
                            102));
    quad.add(ldmfix::text("$", 0, 300, 0, 1.0, kDoc, 0x22));
    quad.add(ldmfix::text("$val", 0, -300, 0, 1.0, kDoc, 0x22)).add(ldmfix::end());
    if (ldmfix::write(f, 101, "quad", quad) != 0) return -1;
    ldmtok::Toks body;
    body.add(ldmfix::layers(2)).add(ldmfix::powlayers(12, std::vector<std::string>(12, "")));
    body.add(ldmfix::drcdefaults(0)).add(ldmfix::font("std")).add(ldmfix::viadef(1, "via1"));
    body.add(ldmfix::part(false, "u1", 2000, 2000, kPi / 2, 0, 1, "quad"));
    body.add(ldmfix::part(false, "u2", 1000, 1000, 0, 0, 0, "quad"));
    if (ldmfix::write(f, 100, "board", ldmls::layout(body)) != 0) return -1;
    if (ldmfix::write(f, 150, "board", ldmls::traces()) != 0) return -1;
    if (ldmfix::write(f, 160, "board", ldmfix::drcparams(1, {})) != 0) return -1;
    std::vector<ldmfix::FNet> nets = {{"n1", 1}};
    std::vector<ldmfix::FPart> parts = {{"u1", "quad", -1, -1, {}, {{"val", "10k"}}, {}},
                                        {"u2", "quad", -1, -1, {}, {{"val", "1k"}}, {}}};
    return ldmfix::write(f, 200, "board", ldmfix::netlist(true, nets, parts, nullptr));
  }
  static LdmNode *placed(const char *name) {
    LdmNode *n = nullptr;
    return ldm_findnamedref(name, &n) == 1 ? n : nullptr;
  }
  // The moved-text entries of a placement, newest first, as "MODE:LAYER:STR@x,y,angle,mirror".
  static std::vector<std::string> chain(const char *name) {
    std::vector<std::string> out;
    LdmNode *n = placed(name);
    for (int i = n ? ldm_entry(n->POOL)->REF : -1; i >= 0;) {
      const LdmEntry *e = ldm_entry(i);
      if (e->TYP != LDM_ITEM_REFTEXT) break;
      const auto *r = static_cast<const LdmRefText *>(e->data);
      char buf[200];
      std::snprintf(buf, sizeof buf, "%d:%d:%s@%.0f,%.0f,%.4f,%d", r->MODE, r->LAYER, r->STR, r->X,
                    r->Y, r->ANGLE, r->MIRROR);
      out.push_back(buf);
      i = e->NXT;
    }
    return out;
  }
  // Where the data model draws text `str` of placement `name`: x, y, angle, mirror.
  struct Drawn {
    double x = 0, y = 0, angle = 0;
    int mirror = -1;
  };
  static Drawn &drawn() {
    static Drawn d;
    return d;
  }
  static std::string &wanted() {
    static std::string s;
    return s;
  }
  static Drawn draw(const char *name, const char *str) {
    drawn() = Drawn{};
    wanted() = str;
    ldm_scanelem(
        placed(name), 0, 0, 0, 0, 1, nullptr, nullptr, nullptr,
        [](LdmText *t, double x, double y, double a, int m, int, double, const char *, int) {
          if (wanted() == t->STR) drawn() = {x, y, a, m};
          return 0;
        },
        nullptr, nullptr, nullptr);
    return drawn();
  }
  static void click(double x, double y) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, x, y, nullptr, 0, 0, 0x10), 0);
  }
  static void undoredo(const char *name, const std::vector<std::string> &before,
                       const std::vector<std::string> &after) {
    led_undo();
    ASSERT_EQ(led_aftercmd(), 0);
    EXPECT_EQ(chain(name), before);
    led_redo();
    ASSERT_EQ(led_aftercmd(), 0);
    EXPECT_EQ(chain(name), after);
  }
};

// The pose helpers invert each other and give texts where the data model draws them.
TEST_F(Moves, PosesRoundTripAndMatchTheDrawing) {
  LdmMacro def{};
  def.MNX = 40, def.MNY = -20;
  for (double a : {0.0, kPi / 2, 0.3, kPi, 5.0})
    for (int m : {0, 1})
      for (int conv : {LED_POSE_PIN, LED_POSE_TEXT})
        for (int f : {0, 1})
          for (double r : {0.0, 0.7, kPi / 2}) {
            SCOPED_TRACE(testing::Message()
                         << a << " " << m << " " << conv << " " << f << " " << r);
            LdmRef place{};
            place.X = 1000, place.Y = -500, place.ANGLE = float(a), place.MIRROR = char(m);
            double x = 130, y = 70, angle = r;
            int mirror = f;
            led_deftoworld(&place, &def, conv, &x, &y, &angle, &mirror);
            EXPECT_EQ(mirror, f ^ m);
            led_worldtodef(&place, &def, conv, &x, &y, &angle, &mirror);
            EXPECT_NEAR(x, 130, 1e-3);
            EXPECT_NEAR(y, 70, 1e-3);
            EXPECT_NEAR(std::remainder(angle - r, 2 * kPi), 0, 1e-5);
            EXPECT_EQ(mirror, f);
          }
  // Quarter turns are exact: (130, 70) - origin = (90, 90), mirrored (90, -90), turned (90, 90).
  LdmRef place{};
  place.X = 1000, place.Y = -500, place.ANGLE = float(kPi / 2), place.MIRROR = 1;
  double x = 130, y = 70, angle = 0;
  int mirror = 0;
  led_deftoworld(&place, &def, LED_POSE_TEXT, &x, &y, &angle, &mirror);
  EXPECT_EQ(x, 1090);
  EXPECT_EQ(y, -410);
  // The name of the turned, mirrored u1 starts where it is drawn.
  int mode = 0;
  double size = 0;
  LdmNode *u1 = placed("u1");
  ASSERT_EQ(led_nametextpos(u1->POOL, &x, &y, &angle, &mirror, &size, &mode), 0);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 300);
  EXPECT_EQ(size, 1.0);
  EXPECT_EQ(mode & 0xf, 1);
  led_deftoworld(static_cast<const LdmRef *>(ldm_entry(u1->POOL)->data),
                 static_cast<const LdmMacro *>(ldm_entry(ldm_ownerpart(u1->POOL))->data),
                 LED_POSE_TEXT, &x, &y, &angle, &mirror);
  const Drawn d = draw("u1", "$");
  EXPECT_NEAR(d.x, x, 1e-3);
  EXPECT_NEAR(d.y, y, 1e-3);
  // A text record shows its angle negated when mirrored.
  EXPECT_NEAR(std::remainder(d.angle - (mirror ? -angle : angle), 2 * kPi), 0, 1e-5);
  EXPECT_EQ(d.mirror, mirror);
  EXPECT_EQ(led_nametextpos(-1, &x, &y, &angle, &mirror, &size, &mode), -1);
}

// A mirrored, turned part's name moved away and back stores its first relative position; each
// move with undo and redo.
TEST_F(Moves, NameAwayAndBack) {
  const Drawn start = draw("u1", "$");
  click(2000, 2000);  // the part
  click(2600, 2100);  // the new name position
  ASSERT_EQ(led_dispatch(605, 0), 0);
  const std::vector<std::string> away = chain("u1");
  ASSERT_EQ(away.size(), 1u);
  EXPECT_EQ(away[0].rfind("0:-16384:@", 0), 0u) << away[0];
  const Drawn moved = draw("u1", "$");
  EXPECT_NEAR(moved.x, 2600, 1e-3);
  EXPECT_NEAR(moved.y, 2100, 1e-3);
  undoredo("u1", {}, away);
  click(2000, 2000);
  click(start.x, start.y);
  ASSERT_EQ(led_dispatch(605, 0), 0);
  const std::vector<std::string> back = {"0:-16384:@0,300,0.0000,0"};
  EXPECT_EQ(chain("u1"), back);
  undoredo("u1", away, back);
}

TEST_F(Moves, AttributeTwiceLeavesOneEntry) {
  click(1000, 700);  // "$val" of u2
  click(1500, 700);
  ASSERT_EQ(led_dispatch(609, 0), 0);
  const std::vector<std::string> once = {"1:1040:$val@500,-300,0.0000,0"};
  EXPECT_EQ(chain("u2"), once);
  click(1500, 700);
  click(1600, 800);
  ASSERT_EQ(led_dispatch(609, 0), 0);
  const std::vector<std::string> twice = {"1:1040:$val@600,-200,0.0000,0"};
  EXPECT_EQ(chain("u2"), twice);
  undoredo("u2", once, twice);
  // An entry drawn with its connecting line stays so when moved again.
  LdmNode *u2 = placed("u2");
  LdmRefText *rec = static_cast<LdmRefText *>(ldm_entry(ldm_entry(u2->POOL)->REF)->data);
  rec->MODE = 2;
  click(1600, 800);
  click(1600, 900);
  ASSERT_EQ(led_dispatch(609, 0), 0);
  EXPECT_EQ(chain("u2"), std::vector<std::string>{"2:1040:$val@600,-100,0.0000,0"});
  led_undo();
  ASSERT_EQ(led_aftercmd(), 0);
  rec->MODE = 1;
  // The name's entry goes beside the attribute's.
  click(1000, 1000);
  click(1200, 1400);
  ASSERT_EQ(led_dispatch(605, 0), 0);
  const std::vector<std::string> both = {"0:-16384:@200,400,0.0000,0", twice[0]};
  EXPECT_EQ(chain("u2"), both);
  const Drawn attr = draw("u2", "$val");
  EXPECT_NEAR(attr.x, 1600, 1e-3);
  EXPECT_NEAR(attr.y, 800, 1e-3);
  // Nothing picked: silent, nothing changed.
  click(4500, 3500);
  ASSERT_EQ(led_dispatch(609, 0), 0);
  EXPECT_EQ(chain("u2"), both);
}

TEST_F(Moves, PinMoveNeedsItsFlag) {
  const int via1 = ldm_findmacro(102, "via1");
  auto *pstk = static_cast<LdmMacro *>(ldm_entry(via1)->data);
  struct Case {
    const char *what;
    int flag;  // padstack pin-move flag
    const char *message;
    std::vector<std::string> chain;
  } cases[] = {
      {"no flag", 0, "Bauteil 'u2' Pin '1'/'via1' Verschiebung nicht freigegeben!", {}},
      {"padstack flag", 1, "Pin 'u2'/'1' verschoben.", {"1:-1:1@-250,-150,0.0000,0"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    pstk->pinmove = char(c.flag);
    vis_msgreset();
    click(700, 1000);  // pin 1 of u2
    click(750, 850);   // its new place
    ASSERT_EQ(led_dispatch(314, 0), 0);
    vis_clriactqueue();
    EXPECT_TRUE(lyttest::inhistory(c.message) || vis_msgline.text == std::string(c.message))
        << vis_msgline.text;
    EXPECT_EQ(chain("u2"), c.chain);
    if (!c.chain.empty()) undoredo("u2", {}, c.chain);
  }
}

}  // namespace
