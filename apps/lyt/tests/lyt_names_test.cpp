// Part names on a loaded fixture board (netlist parts u1 placed, u2 and u3 unplaced, pins 1 on
// n1 and 2 on n2; parts p1..p4 carrying "$vpname" and "$rpname" values): the next free name,
// reserved names with variant suffixes, netlist change records applied in order and undone in
// reverse, and the rename commands 304 and 305 through the dispatcher with undo and redo.
#include "lyt_names.h"

#include <string>

#include "ldm_conn.h"
#include "ldm_items.h"
#include "ldm_net.h"
#include "ldm_netchange.h"
#include "ldm_table.h"
#include "led_undo.h"
#include "lyt_batch.h"
#include "lyt_filesfx.h"
#include "lyt_pkgfx.h"
#include "lyt_place.h"
#include "vis_pointer.h"

namespace {

using ldmfix::FPart;

class Names : public lyttest::FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(loadwith(writenames, false));
    lyt_placewire();
    vis_msgreset();
  }
  // The fixture board with the netlist above and a second package "dip14b" (dip14's pins).
  static int writenames(const std::string &f) {
    const std::vector<ldmfix::FPin> pins = {{"1", 1}, {"2", 2}};
    std::vector<FPart> parts = {
        {"u1", "dip14", -1, -1, {}, {}, pins},
        {"u2", "dip14", -1, -1, {}, {}, pins},
        {"u3", "dip14", -1, -1, {}, {}, pins},
        {"p1", "dip14", -1, -1, {}, {{"$vpname", "r5"}}, {}},
        {"p2", "dip14", -1, -1, {}, {{std::string("$vpname\00302\003"), "r6"}}, {}},
        {"p3", "dip14", -1, -1, {}, {{"$rpname", "r7"}, {"$vpnamex", "r9"}}, {}},
        {"r8", "dip14", -1, -1, {}, {{"$vpname", "r8"}}, {}},
    };
    std::vector<ldmfix::FNet> nets = {{"n1", 1}, {"n2", 2}};
    if (writeboard(f, "board", ldmfix::netlist(true, nets, parts, nullptr)) != 0) return -1;
    return lyttest::writepackage(f, "dip14b", 300);
  }
  // A placed part reference `name` of dip14 at (x, 2000).
  static LdmNode *placeref(const std::string &name, double x = 2000) {
    return ldmitem::place(
        ldmitem::ref(name.c_str(), x, 2000, 0, 0, 0, ldm_findmacro(101, "dip14")));
  }
  static std::string msg() { return vis_msgline.text; }
  // The netlist as "name:package:net of each pin" per part.
  static std::string netlist() {
    std::string s;
    for (int i = 0; i < ldm_net.nparts; ++i) {
      const LdmPart &p = ldm_net.parts[i];
      const LdmEntry *m = ldm_entry(p.MACRO);
      s += std::string(p.NAME) + ":" + (m ? static_cast<const LdmMacro *>(m->data)->NAME : "?");
      for (int k = 0; k < p.PINN; ++k) s += ":" + std::to_string(p.pins[k].TREE);
      s += " ";
    }
    return s;
  }
  static void click(double x, double y) {
    ASSERT_EQ(vis_storeiact(VIS_IACT_MOUSE, 1, x, y, nullptr, 0, 0, 0x10), 0);
  }
  static bool placed(const char *name) {
    LdmNode *at = nullptr;
    return ldm_findnamedref(name, &at) == 1;
  }
};

TEST_F(Names, NextNameCountsUpPastPlacedNames) {
  const std::string a39(39, 'a');
  for (const char *n : {"R9", "R09", "R099", "C1A", "X", "xa", "xz", "n2147483647", "n99999999999",
                        "abcdefghijklmnopqrstuvwxyzab1"})
    placeref(n);
  placeref("abcdefghijklmnopqrstuvwxyzabc1");
  for (int d = 0; d <= 9; ++d) placeref(a39 + char('0' + d));
  struct Case {
    const char *what;
    std::string name;
    const char *want;  // null: fails with the message
  } cases[] = {
      {"plain run", "R9", "R10"},
      {"zero-padded run keeps its width", "R09", "R10"},
      {"padded run grows when it must", "R099", "R100"},
      {"digits inside", "C1A", "C2A"},
      {"upper-case letter without digit", "X", nullptr},
      {"lower-case letter advances", "xa", "xb"},
      {"z has no successor", "xz", nullptr},
      {"a free name comes back", "q7", "q7"},
      {"netlist names are no candidates' concern", "u2", "u3"},
      {"29 bytes may count up", "abcdefghijklmnopqrstuvwxyzab1", "abcdefghijklmnopqrstuvwxyzab2"},
      {"30 bytes with a plain run", "abcdefghijklmnopqrstuvwxyzabc1", nullptr},
      {"the largest int", "n2147483647", nullptr},
      {"a run beyond int", "n99999999999", nullptr},
      {"a 41-byte candidate", a39 + "0", nullptr},
      {"a free name over 40 bytes", std::string(41, 'b'), nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    vis_msgreset();
    std::string out = "old";
    EXPECT_EQ(led_nextname(&out, c.name.c_str()), c.want ? 0 : -1);
    EXPECT_EQ(out, c.want ? c.want : "old");
    EXPECT_EQ(msg(), c.want ? "" : "Es ist kein weiterer Name nach '" + c.name + "' mehr frei!");
  }
}

TEST_F(Names, FirstUnplacedIsSelectedAndNotPlaced) {
  std::string out;
  ASSERT_EQ(led_firstunplaced(&out), 0);
  EXPECT_EQ(out, "p1");
  for (int i = 0; i < ldm_net.nparts; ++i) ldm_net.parts[i].USED &= ~2;  // none selected
  ldm_net.parts[ldm_findpart("u3")].USED |= 2;
  ASSERT_EQ(led_firstunplaced(&out), 0);
  EXPECT_EQ(out, "u3");
  ldm_net.parts[ldm_findpart("u3")].USED |= 1;
  EXPECT_EQ(led_firstunplaced(&out), -1);
}

TEST_F(Names, ReservedNamesFollowVariantSuffixes) {
  struct Case {
    const char *name, *attr;
    int want;
  } cases[] = {
      {"r5", "$vpname", 1},  // plain attribute of p1
      {"r6", "$vpname", 1},  // variant 2 of the attribute
      {"r7", "$rpname", 1}, {"r7", "$vpname", 0},
      {"r9", "$vpname", 0},  // another attribute whose name only begins the same
      {"R5", "$vpname", 0},  // bytes compare exactly
      {"r8", "$vpname", 0},  // the part of that name itself does not count
  };
  for (const Case &c : cases)
    EXPECT_EQ(led_namereserved(c.name, c.attr), c.want) << c.name << " " << c.attr;
}

TEST_F(Names, ChangeRecordsApplyInOrderAndUndoInReverse) {
  const std::string before = netlist();
  const int u1 = ldm_findpart("u1"), u2 = ldm_findpart("u2");
  // Step 1: pin 1 of u1 swapped with pin 2 of u2.
  led_undocommit();
  ASSERT_EQ(led_addswaprec(u1, 0, u2, 1), 0);
  ASSERT_EQ(led_aftercmd(), 0);
  const std::string swapped = netlist();
  EXPECT_NE(swapped.find("u1:dip14:2:2 u2:dip14:1:1"), std::string::npos) << swapped;
  LdmNode *swaprec = nullptr;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
    if (ldm_entry(n->POOL)->TYP == LDM_ITEM_NETCHANGE) swaprec = n;
  ASSERT_NE(swaprec, nullptr);
  // Step 2: u1 renamed to z1 (moves behind the others in the table).
  led_undocommit();
  LdmNode *old = nullptr;
  ASSERT_EQ(ldm_findnamedref("u1", &old), 1);
  LdmNode *fresh = led_copyplacement(old, "z1");
  ASSERT_NE(fresh, nullptr);
  ASSERT_EQ(led_addrenamerec(u1, old->POOL, fresh->POOL), 0);
  ldm_delnode(old);
  ASSERT_EQ(led_aftercmd(), 0);
  EXPECT_EQ(ldm_findpart("u1"), -1);
  const int z1 = ldm_findpart("z1");
  ASSERT_GE(z1, 0);
  const auto *sw = static_cast<const LedNetChange *>(ldm_entry(swaprec->POOL)->data);
  EXPECT_EQ(std::string(ldm_net.parts[sw->PART1].NAME), "z1");
  EXPECT_EQ(std::string(ldm_net.parts[sw->PART2].NAME), "u2");
  // Step 3: u2's package exchanged for dip14b; the record holds the old one.
  led_undocommit();
  const int olddef = ldm_net.parts[ldm_findpart("u2")].MACRO;
  int fromlib = 0;
  const int newdef = led_loadmacro(101, "dip14b", &fromlib, "");
  ASSERT_GE(newdef, 0);
  const int oldcount = ldm_entry(olddef)->REFCNT;
  ASSERT_EQ(led_addpkgrec(ldm_findpart("u2"), olddef, newdef), 0);
  EXPECT_EQ(ldm_entry(olddef)->REFCNT, oldcount + 1);
  ASSERT_EQ(led_aftercmd(), 0);
  EXPECT_EQ(ldm_net.parts[ldm_findpart("u2")].MACRO, newdef);
  const LdmEntry *pkg = ldm_entry(ldm_tab.livetail->POOL);
  ASSERT_EQ(pkg->TYP, LDM_ITEM_NETCHANGE);
  EXPECT_EQ(pkg->REF, olddef);  // the definition not in use
  const std::string after = netlist();
  EXPECT_NE(after.find("u2:dip14b:1:1"), std::string::npos) << after;
  EXPECT_NE(after.find("z1:dip14:2:2"), std::string::npos) << after;
  EXPECT_TRUE(ldm_getbapending());
  // Undone newest first: the netlist as before; redone: as after.
  for (int k = 0; k < 3; ++k) {
    led_undo();
    ASSERT_EQ(led_aftercmd(), 0);
  }
  EXPECT_EQ(netlist(), before);
  EXPECT_EQ(pkg->REF, newdef);
  for (int k = 0; k < 3; ++k) {
    led_redo();
    ASSERT_EQ(led_aftercmd(), 0);
  }
  EXPECT_EQ(netlist(), after);
}

TEST_F(Names, RenameCommands) {
  struct Case {
    const char *what;
    int id;
    const char *answer;
    const char *rpname;  // "$rpname" of u1, null none
    const char *placedas, *netlistname;
    const char *message;
    int unasked = 0;  // the name question did not come
  } cases[] = {
      {"rename only the placement", 304, "u9", nullptr, "u9", "u1",
       "Bauteil 'u1' nach 'u9' umbenannt."},
      {"rename into the netlist", 305, "u9", nullptr, "u9", "u9",
       "Bauteil 'u1' nach 'u9' umbenannt."},
      {"a netlist name is taken", 305, "u2", nullptr, "u1", "u1",
       "Der Bauteilname 'u2' wird bereits verwendet!"},
      {"a variant name is reserved", 304, "r5", nullptr, "u1", "u1",
       "Der Bauteilname 'r5' wird bereits fuer Varianten verwendet!"},
      {"a fixed name is reserved", 304, "r7", nullptr, "u1", "u1",
       "'r7' ist bereits durch eine $rpname-Definition belegt!"},
      {"fixed by $rpname", 305, "u9", "x", "u1", "u1",
       "Bauteilname 'u1' ist durch $rpname-Definition fixiert!", 1},
      {"the own name does nothing", 304, "u1", nullptr, "u1", "u1", ""},
      {"another package in the netlist", 304, "u3", nullptr, "u1", "u1",
       "Die Bibliothekssymbole sind unterschiedlich 'dip16'<>'dip14'!"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    if (c.rpname) {
      ASSERT_EQ(ldm_addpartattr(ldm_findpart("u1"), "$rpname", c.rpname), 0);
    }
    ldm_net.parts[ldm_findpart("u3")].MACRO = ldmitem::macro(101, "dip16");
    vis_msgreset();
    click(1000, 1000);
    answer(c.answer);
    ASSERT_EQ(led_dispatch(c.id, 0), 0);
    EXPECT_EQ(vis_iactcount(), c.unasked);
    vis_clriactqueue();
    EXPECT_TRUE(placed(c.placedas));
    EXPECT_GE(ldm_findpart(c.netlistname), 0);
    EXPECT_EQ(msg(), c.message);
    if (std::string(c.placedas) != "u1") {
      // Undo gives back the placement and the netlist name; redo renames again.
      led_undo();
      ASSERT_EQ(led_aftercmd(), 0);
      EXPECT_TRUE(placed("u1"));
      EXPECT_FALSE(placed(c.placedas));
      EXPECT_GE(ldm_findpart("u1"), 0);
      led_redo();
      ASSERT_EQ(led_aftercmd(), 0);
      EXPECT_TRUE(placed(c.placedas));
      EXPECT_GE(ldm_findpart(c.netlistname), 0);
      led_undo();
      ASSERT_EQ(led_aftercmd(), 0);
    }
  }
}

TEST_F(Names, RenamePinInAPartDefinition) {
  ASSERT_GE(incommand(200, [&] { return led_cmdload(1, file_.c_str(), "dip14", 101); }), 0);
  click(-300, 0);
  answer("7");
  ASSERT_EQ(led_dispatch(304, 0), 0);
  EXPECT_TRUE(placed("7"));
  EXPECT_FALSE(placed("1"));
  EXPECT_EQ(msg(), "Bauteil '1' nach '7' umbenannt.");
  vis_msgreset();
  ASSERT_EQ(led_dispatch(305, 0), 0);  // layouts only
  EXPECT_EQ(msg(), "Befehl auf Bauteilebene nicht erlaubt!");
  EXPECT_TRUE(placed("7"));
}

}  // namespace
