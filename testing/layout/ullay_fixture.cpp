// Fixture layouts of the User Language layout tests (see ullay_fixture.h).
#include "ullay_fixture.h"

#include <cstring>

#include "drc.h"
#include "ldm_conn.h"
#include "ldm_fixture.h"
#include "ldm_table.h"
#include "utl_mem.h"

namespace ullfix {

using ldmfix::Pt;
using ldmfix::Toks;

namespace {

// An axis-parallel square as a closed outline: (x, y) is its lower left corner and d the full
// side, so square(6000, 500, 1000) reaches (7000, 1500).
std::vector<Pt> square(double x, double y, double d) {
  return {{0, x, y}, {0, x + d, y}, {0, x + d, y + d}, {0, x, y + d}};
}

// Points tagged 1 are arc centres between their neighbours: (20, 0) to (-20, 0) and back about (0,
// 0) gives a circle of radius 20, which fills the header box exactly.
Toks pad() {
  Toks t = ldmfix::header(-20, -20, 20, 20);
  t.add(ldmfix::poly(16, 0, 1, "", {{0, 20, 0}, {1, 0, 0}, {0, -20, 0}, {1, 0, 0}}));
  t.add(ldmfix::line(17, 1, 2.0, -1, {{0, -20, 0}, {0, 20, 0}}));
  return t.add(ldmfix::end());
}

// Refers to the pad by class 103 and name, so both must match what writeboard() stores.
Toks padstack() {
  Toks t = ldmfix::header(-50, -50, 50, 50);
  t.add(Toks().i(5).f(0).f(0).f(0).i(0).i(0).r(103, "pad1"));  // the pad, an unnamed reference
  t.add(ldmfix::drill(0, 0, 10, 1));
  return t.add(ldmfix::end());
}

// Three pins 300 apart, all on the padstack via1; their names are the keys by which netlist()
// assigns nets.
Toks part() {
  Toks t = ldmfix::header(-500, -500, 500, 500);
  t.add(ldmfix::part(true, "1", -300, 0, 0, 0, 0, "via1", false, 102));
  t.add(ldmfix::part(true, "2", 0, 0, 0, 0, 0, "via1", false, 102));
  t.add(ldmfix::part(true, "3", 300, 0, 0, 0, 0, "via1", false, 102));
  t.add(ldmfix::text("$name", 0, 300, 0, 1.0, 1024 + 2, 0x20));
  return t.add(ldmfix::end());
}

// The part names ic1 and ic2 and the macro dip3 must agree with netlist() and writeboard().
Toks layout() {
  Toks t = ldmfix::header(0, 0, 9600, 7680);
  t.add(ldmfix::layers(100, 2));
  std::vector<std::string> pow(12, "");
  pow[0] = "gnd";
  t.add(ldmfix::powlayers(12, pow));
  t.add(ldmfix::font("standard"));
  t.add(ldmfix::viadef(1, "via1"));
  t.add(ldmfix::poly(16, -2, 3, "", square(0, 0, 9000)));
  t.add(ldmfix::reftext(1, "$name", 1024 + 2, 10, 400, 0, 1.5, 0));
  t.add(ldmfix::part(false, "ic1", 2000, 3000, 0, 0, 0, "dip3"));
  t.add(ldmfix::part(false, "ic2", 5000, 3000, 1.5707963267948966, 0, 1, "dip3", true));
  t.add(ldmfix::poly(16, 768, 9, "vcc", square(6000, 500, 1000)));
  // The arc centre (600, 5250) lies 250 from both (600, 5000) and (600, 5500), so the right side
  // is a half circle.
  t.add(ldmfix::poly(
      16, 0, 1, "",
      {{0, 100, 5000}, {0, 600, 5000}, {1, 600, 5250}, {0, 600, 5500}, {0, 100, 5500}}));
  t.add(ldmfix::text("Hello", 300, 400, 0.5, 1.0, 0, 0x20));
  t.add(ldmfix::drill(7000, 7000, 18.9, 0));
  t.add(ldmfix::text("v07_1_2_3_4_5_6_0_1", 0, 0, 0, 0.37795275590551186, -10, 32));
  return t.add(ldmfix::end());
}

Toks traces() {
  Toks t = ldmfix::via(true, 1000, 1000, 0, 0, 0, "via1", false, true, -1);
  t.add(ldmfix::via(false, 8000, 1000, 0, 0, 0, "via1", true, true, -1));
  // Runs from the first via to pin 1 of ic1: the part sits at (2000, 3000) and the pin at -300,
  // hence (1700, 3000).
  t.add(ldmfix::line(17, 0, 5, -1, {{0, 1000, 1000}, {0, 1700, 1000}, {0, 1700, 3000}}));
  t.add(ldmfix::line(17, 0, 5, -1, {{0, 1200, 1012}, {0, 1500, 1012}}));
  return t.add(ldmfix::end());
}

// Pins name their net by its number, -1 for none: sig (3) joins pin 3 of ic1 with pin 1 of ic2,
// while gnd has a single pin.
Toks netlist() {
  using ldmfix::FNet;
  using ldmfix::FPart;
  std::vector<FNet> nets = {
      {"gnd", 1, 0, 0, {{"class", "ground"}}}, {"vcc", 2, 5, 20.0, {}}, {"sig", 3, 0, 0, {}}};
  FPart ic1{"ic1",
            "dip3",
            7,
            12,
            {"alt1", "alt2", "alt1"},
            {{"value", "10k"}},
            {{"1", 1, 0, {1, 2, 3, 4, 5}, {8, 9}, {{"pinattr", "a"}}},
             {"2", 2, 15.0, {}, {}, {}},
             {"3", 3, 0, {}, {}, {}}}};
  FPart ic2{"ic2", "dip3", -1, -1, {}, {}, {{"1", 3}, {"2", 2}, {"3", -1}}};
  return ldmfix::netlist(true, nets, {ic1, ic2});
}

}  // namespace

// Stops at the first failure with -1; what was written before it stays in the file.
int writeboard(const std::string &file) {
  if (ldmfix::compilerules(file, "rule r1 { subject pcb_rules { myval := 7; } }") != 0 ||
      ldmfix::compilerules(file, "rule r2 { subject pcb_rules { wid := 2.5; } }") != 0 ||
      ldmfix::compilerules(
          file, "rule r3 { subject pcb_rules { pair := (3, 4.5), (5, 6.5); name := \"n3\"; } }") !=
          0)
    return -1;
  // Listed so that each element follows those it refers to: pad, padstack, part, then the board's
  // netlist, layout and traces.
  const struct {
    int cls;
    const char *name;
    Toks toks;
  } elems[] = {{103, "pad1", pad()},      {102, "via1", padstack()}, {101, "dip3", part()},
               {200, "board", netlist()}, {100, "board", layout()},  {150, "board", traces()}};
  for (const auto &e : elems)
    if (ldmfix::write(file, e.cls, e.name, e.toks) != 0) return -1;
  return 0;
}

// Needs the board loaded, since it appends to the live list and then runs the design rule check.
int prepare() {
  // A netlist change record: a pin swap of pins 0 and 2 of part 1.
  LedNetChange *rec = static_cast<LedNetChange *>(utl_malloc(sizeof(LedNetChange)));
  if (!rec) return -1;
  *rec = LedNetChange{1, -1, 0, 2, LDM_NETCHG_PINSWAP};
  int e = ldm_newentry(rec, LDM_ITEM_NETCHANGE);
  // Without an entry nothing else refers to the record, so it is freed here; once the entry exists
  // it holds the pointer, and later failures must not free it.
  if (e < 0) return utl_free(rec), -1;
  if (!ldm_newnode(ldm_tab.livetail, e)) return -1;
  // A text created after the load: the last created item.
  LdmText *t = static_cast<LdmText *>(utl_malloc(sizeof(LdmText)));
  if (!t) return -1;
  *t = LdmText{500, 500, 0, 1.0f, 0, 1, 100, 0, 0, "Last"};
  int te = ldm_newentry(t, LDM_ITEM_TEXT);
  if (te < 0) return utl_free(t), -1;
  if (!ldm_newnode(ldm_tab.livetail, te)) return -1;
  // Only a negative result counts as failure; any other is reduced to 0.
  return drc_batch(0, 5, nullptr, nullptr) < 0 ? -1 : 0;
}

}  // namespace ullfix
