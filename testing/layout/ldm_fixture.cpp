// Test-only fixture builder: element records token by token, files, load and save sequences.
#include "ldm_fixture.h"

#include <unistd.h>

#include <cstdio>

#include "cfb_setup.h"
#include "drc_hidden.h"
#include "ldm_layer.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_stream.h"
#include "ldm_table.h"
#include "rul_rules.h"

namespace ldmfix {

// Builds the token lists of element records, stores them as elements of a design file, and runs
// the model's reader and writer over such files. The record builders return a Toks; an element is
// put together by adding records in file order, and write() hands the list to the database layer.
// load() and save() work on shared state instead: load() clears the model's tables and fills
// ldm_elem, ldm_tab and ldm_net, and save() writes whatever these hold, so it needs a load()
// before it. readtokens() and readrefs() go back to the file without the model's tables, which
// lets a test compare both sides through dump().
static int fixcode(int code, bool fixed) { return fixed ? code | 0x40 : code; }

// Appends to t in place and returns the same t. The number of points is not written here, so
// poly() and line() put pts.size() into the record before they call it.
static Toks &points(Toks &t, const std::vector<Pt> &pts) {
  for (const Pt &p : pts) t.i(p.type).f(p.x).f(p.y);
  return t;
}

Toks header(double mlx, double mly, double mux, double muy, double mnx, double mny) {
  Toks t;
  return t.f(mlx).f(mly).f(mux).f(muy).f(mnx).f(mny);
}

Toks via(bool shortform, double x, double y, double a, int layoff, int mirror,
         const std::string &padstack, bool fixed, bool traces, int tree) {
  Toks t;
  // The fixed flag is bit 0x40 of the record code: a fixed long via gets 5 | 0x40 = 69, a fixed
  // short one 2 | 0x40 = 66.
  t.i(fixcode(shortform ? 2 : 5, fixed)).f(x).f(y).f(a);
  // The short form has no room for layoff and mirror; values passed for them are dropped.
  if (!shortform) t.i(layoff).i(mirror);
  if (traces) t.i(tree);
  return t.r(102, padstack);
}

Toks part(bool shortform, const std::string &name, double x, double y, double a, int layoff,
          int mirror, const std::string &macro, bool fixed, int cls) {
  Toks t;
  t.i(fixcode(shortform ? 3 : 6, fixed)).s(name).f(x).f(y).f(a);
  if (!shortform) t.i(layoff).i(mirror);
  // The class of the reference is a parameter because partdip() uses this record for pins that
  // refer to a padstack (102) instead of a part (101).
  return t.r(cls, macro);
}

Toks viadef(int typ, const std::string &padstack) {
  Toks t;
  return t.i(4).i(typ).r(102, padstack);
}

Toks reftext(int mode, const std::string &str, int layer, double x, double y, double a, double size,
             int mirror) {
  Toks t;
  t.i(7).i(mode);
  // Modes other than 1 and 2 carry neither string nor layer, so both arguments are ignored there.
  if (mode == 1 || mode == 2) t.s(str).i(layer);
  return t.f(x).f(y).f(a).f(size).i(mirror);
}

Toks poly(int code, int layer, int kindword, const std::string &net, const std::vector<Pt> &pts,
          bool fixed) {
  Toks t;
  t.i(fixcode(code, fixed)).i(static_cast<int>(pts.size())).i(layer).i(kindword);
  // The low byte alone decides whether a net name follows, though the whole word is written. The
  // sample's 1 | (0x11 << 8) = 4353 has kind 1 and so no name.
  int kind = kindword & 0xff;
  if (kind == 4 || kind == 7 || kind == 9) t.s(net);
  return points(t, pts);
}

Toks line(int code, int layer, double width, int tree, const std::vector<Pt> &pts) {
  Toks t;
  t.i(code).i(static_cast<int>(pts.size())).i(layer).f(width).i(tree);
  return points(t, pts);
}

Toks text(const std::string &str, double x, double y, double a, double size, int layer, int flags,
          bool fixed) {
  Toks t;
  return t.i(fixcode(18, fixed)).s(str).f(x).f(y).f(a).f(size).i(layer).i(flags);
}

Toks drill(double x, double y, double r, int cls) {
  Toks t;
  return t.i(19).f(x).f(y).f(r).i(cls);
}

Toks rules(const std::vector<Assign> &inl, const std::vector<std::string> &names) {
  Toks t;
  t.i(31);
  if (!inl.empty()) {
    // A negative count announces inline assignments, and the count of names follows in either
    // case, even when it is 0. stackpos(768) becomes 31, -1, "pcb_rules", "laystack_code", 20,
    // 768, 5, 0; a record with one name and no assignments is 31, 1, name.
    t.i(-static_cast<int>(inl.size()));
    for (const Assign &a : inl) {
      t.s(a.set).s(a.pred);
      for (const Val &v : a.vals) {
        // Each value is its type tag followed by the one matching field. The list has no count, so
        // the 5 after the loop ends it.
        t.i(v.type);
        if (v.type == 20) t.i(v.i);
        if (v.type == 21) t.f(v.d);
        if (v.type == 22) t.s(v.s);
      }
      t.i(5);
    }
  }
  t.i(static_cast<int>(names.size()));
  for (const std::string &n : names) t.s(n);
  return t;
}

Toks layers(int v, int a) {
  Toks t;
  t.i(32).i(v);
  if (v == 100 || v == -101) t.i(a);
  return t;
}

Toks powlayers(int v, const std::vector<std::string> &names, const std::vector<Toks> &stack) {
  Toks t;
  t.i(33).i(v);
  // No count of names is written. The sample pairs v = -13 with 12 names, empty ones included.
  for (const std::string &n : names) t.s(n);
  // A negative v is followed by a counted list of complete rules records, each with its own
  // leading code 31.
  if (v < 0) {
    t.i(static_cast<int>(stack.size()));
    for (const Toks &r : stack) t.add(r);
  }
  return t;
}

Toks drcdefaults(int n, double d0, double d1, double d2) {
  Toks t;
  t.i(34).i(n);
  // Distances are written for n = 3; for any other n the record ends after n and d0 to d2 are
  // ignored.
  if (n == 3) t.f(d0).f(d1).f(d2);
  return t;
}

Toks font(const std::string &name) {
  Toks t;
  return t.i(35).s(name);
}

Toks end() {
  Toks t;
  return t.i(0);
}

// ---- Netlist ------------------------------------------------------------------------------

static void attrblocks(Toks &t, int tag, const Attrs &attrs) {
  // One block per attribute. The tag depends on the owner: nets and pins use 4, parts use 3.
  for (const auto &a : attrs) t.b().i(tag).s(a.first).s(a.second).e();
}

static void blocknet(Toks &t, const FNet &n) {
  t.i(1).s(n.name).i(n.number);
  // A zero prior or rdist means the property is absent and gets no block. The closing 0 ends the
  // net's blocks, so it is written even when there are none.
  if (n.prior) t.b().i(1).i(n.prior).e();
  if (n.rdist) t.b().i(2).f(n.rdist).e();
  attrblocks(t, 4, n.attrs);
  t.i(0);
}

static void blockpart(Toks &t, const FPart &p) {
  t.i(2).s(p.name).s(p.package).i(static_cast<int>(p.pins.size()));
  // Here -1 stands for absent, unlike the zero of the net properties, so a pequc or idnum of 0 is
  // written.
  if (p.pequc != -1) t.b().i(1).i(p.pequc).e();
  if (p.idnum != -1) t.b().i(2).i(p.idnum).e();
  if (!p.plans.empty()) {
    t.b().i(4).i(static_cast<int>(p.plans.size()));
    for (const std::string &s : p.plans) t.s(s);
    t.e();
  }
  attrblocks(t, 3, p.attrs);
  // Ends the property blocks of the part itself. The pins follow directly, as many as announced in
  // the part's first line, and each ends its own blocks with another 0.
  t.i(0);
  for (const FPin &pin : p.pins) {
    t.s(pin.name).i(pin.net);
    // A gate block needs exactly five values and an ids block exactly two; lists of another length
    // are left out without an error.
    if (pin.gate.size() == 5) {
      t.b().i(2);
      for (int g : pin.gate) t.i(g);
      t.e();
    }
    if (pin.ids.size() == 2) t.b().i(3).i(pin.ids[0]).i(pin.ids[1]).e();
    if (pin.rwidth) t.b().i(1).f(pin.rwidth).e();
    attrblocks(t, 4, pin.attrs);
    t.i(0);
  }
}

static void oldnet(Toks &t, const FNet &n) {
  t.i(1).s(n.name);
  // The -2 in place of the net number marks the long form. The sample net "vcc" would give -2, 2,
  // 5, 20.0, while "gnd" gives just its number 1.
  if (n.prior || n.rdist)
    t.i(-2).i(n.number).i(n.prior).f(n.rdist);
  else
    t.i(n.number);
}

static void oldpart(Toks &t, const FPart &p) {
  t.i(2).s(p.name).s(p.package).i(static_cast<int>(p.pins.size()));
  for (const FPin &pin : p.pins) {
    t.s(pin.name);
    if (pin.rwidth)
      t.i(-2).i(pin.net).f(pin.rwidth);
    else
      t.i(pin.net);
  }
}

Toks netlist(bool blocks, const std::vector<FNet> &nets, const std::vector<FPart> &parts,
             const std::pair<int, std::string> *ba) {
  Toks t;
  if (blocks) t.i(3);
  // The backannotation id precedes the nets and parts, and does so in both formats.
  if (ba) t.i(6).i(ba->first).s(ba->second);
  for (const FNet &n : nets) blocks ? blocknet(t, n) : oldnet(t, n);
  for (const FPart &p : parts) blocks ? blockpart(t, p) : oldpart(t, p);
  return t.i(0);
}

// ---- Other elements -----------------------------------------------------------------------

Toks comment(const std::string &text) {
  Toks t;
  return t.i(1).s(text).i(0);
}

Toks drcparams(int head, const std::vector<DrcParam> &params) {
  Toks t;
  t.i(2).i(head);
  for (const DrcParam &p : params) {
    t.i(1).i(p.k[0]).i(p.k[1]).i(p.k[2]).i(p.k[3]).i(p.type);
    // Type 1 values are cut to an int, so 2.7 is written as 2; any other type is written as a
    // double.
    if (p.type == 1)
      t.i(static_cast<int>(p.value));
    else
      t.f(p.value);
  }
  return t.i(0);
}

Toks paramset(const std::vector<Param> &params) {
  Toks t;
  for (const Param &p : params) {
    // The value stands in a block of its own after type and id. Type 3 is a double, type 4 a
    // string preceded by its length, and every other type an int cut from value.
    t.i(p.type).i(p.id).b();
    if (p.type == 3)
      t.f(p.value);
    else if (p.type == 4)
      t.i(static_cast<int>(p.s.size())).s(p.s);
    else
      t.i(static_cast<int>(p.value));
    t.e();
  }
  return t.i(-1);
}

Toks fontelem(const std::vector<std::vector<std::pair<int, int>>> &glyphs) {
  Toks t;
  t.i(static_cast<int>(glyphs.size()));
  for (const auto &g : glyphs) {
    t.i(static_cast<int>(g.size()));
    for (const auto &p : g) t.i(p.first).i(p.second);
  }
  return t;
}

std::vector<std::vector<std::pair<int, int>>> samplefont() {
  // Characters are indexed by their code, so reaching "B" (66) takes 67 entries. The unused ones
  // stay empty and are stored as a point count of 0.
  std::vector<std::vector<std::pair<int, int>>> g(67);
  // The end of a stroke is marked by the complement of x, not its negative, so that x = 0 can be
  // marked too: ~10 is stored as -11, and ~0 would be -1.
  g[65] = {{0, 0}, {~10, 40}, {2, 10}, {~8, 10}};
  g[66] = {{0, 0}, {0, 47}, {~20, 47}};
  return g;
}

Toks runlog() { return Toks().i(0); }

// ---- Files --------------------------------------------------------------------------------

int write(const std::string &file, int cls, const std::string &name, const Toks &t) {
  DdbHandle h = ddb_open(file.c_str(), 1);
  if (h < 0) return -1;
  int rc = ldmtok::writeelem(h, cls, name, t);
  // The file is closed even when writing the element failed, and a failed close turns a successful
  // write into -1.
  return ddb_close(h) == 0 ? rc : -1;
}

int writelaysetup(const std::string &file, const CfbLaySetup &s) {
  return cfb_storelay(file.c_str(), &s);
}

int compilerules(const std::string &file, const std::string &source) {
  return rul_compile(file.c_str(), nullptr, source.c_str(), "", nullptr);
}

// ---- Sample elements ----------------------------------------------------------------------

static std::vector<Pt> square(double x, double y, double d) {
  // Four corners without repeating the first one; type 0 marks each as a corner, not an arc
  // centre.
  return {{0, x, y}, {0, x + d, y}, {0, x + d, y + d}, {0, x, y + d}};
}

static Assign inl(const std::string &pred, const std::vector<Val> &vals) {
  return {"pcb_rules", pred, vals};
}

static Toks stackpos(int code) { return rules({inl("laystack_code", {{20, code}})}, {}); }

static Toks boardlayout() {
  Toks t = header(0, 0, 9600, 7680, 100, 50);
  t.add(rules({inl("editwide", {{20, 2}}), inl("pcb_thick", {{21, 0, 0.0016}}),
               inl("viafillnet", {{22, 0, 0, "gnd"}}),
               inl("mixed", {{20, 1}, {21, 0, 2.5}, {22, 0, 0, "x"}, {21, 0, 3.0}})},
              {"myrule"}));
  t.add(layers(100, 2));
  // Positions that are not set stay in the list as empty names, so "vcc" keeps index 3.
  std::vector<std::string> pow(12, "");
  pow[0] = "gnd";
  pow[3] = "vcc";
  t.add(powlayers(-13, pow, {stackpos(0), stackpos(1), stackpos(768), stackpos(99)}));
  t.add(drcdefaults(0)).add(font("standard"));
  t.add(viadef(1, "via1"));
  t.add(poly(16, -2, 3, "", square(0, 0, 9000), true));
  t.add(reftext(1, "$name", 1024 + 2, 10, 20, 0, 1.5, 0));
  t.add(reftext(0, "", 0, 5, 5, 1.5707963, 1.0, 1));
  t.add(part(false, "ic1", 2000, 3000, 0, 1, 1, "dip14", true));
  t.add(part(true, "r1", 4000, 3000, 3.1415927, 0, 0, "res"));
  // The place of this record matters: it directly follows r1, and readrecords() makes the item
  // just read the owner of the rules that come next.
  t.add(rules({inl("glued", {{20, 1}})}, {"partrule", "second"}));
  t.add(poly(16, 768, 4, "gnd", square(100, 100, 500)));
  t.add(poly(16, 0, 1 | (0x11 << 8), "", square(700, 100, 300)));
  t.add(rules({inl("poly_net", {{22, 0, 0, "vcc"}})}, {}));
  t.add(poly(23, 0, 1, "", square(1200, 1200, 100)));
  t.add(line(21, 0, 12.5, -1, {{0, 1200, 1200}, {0, 1500, 1500}}));
  t.add(poly(16, 0, 8, "", square(1100, 1100, 600)));
  t.add(poly(16, 1024 + 16 * 8 + 2, 5, "", {{0, 10, 10}, {0, 500, 10}, {0, 500, 400}}));
  t.add(text("Board Text", 300, 400, 0, 1.0, 1024 + 16 * 0 + 0, 0x20 | (1 << 1) | 0x200));
  t.add(text("old text", 300, 600, 0, 1.0, 0, 1));
  t.add(drill(5000, 5000, 18.9, 0));
  t.add(text("v07_1_2_3_4_5_6_0_1", 0, 0, 0, 0.37795275590551186, -10, 32));
  return t.add(end());
}

static Toks boardtraces() {
  Toks t = via(true, 1000, 1000, 0, 0, 0, "via1", false, true, 3);
  t.add(via(false, 1100, 1000, 0, 1, 0, "via1", true, true, -1));
  t.add(line(17, 0, 11.34, 2, {{0, 0, 0}, {0, 1000, 0}, {0, 1000, 1000}}));
  t.add(rules({}, {"tracerule"}));
  return t.add(end());
}

static Toks boardnetlist() {
  std::vector<FNet> nets = {{"gnd", 1, 0, 0, {}},
                            {"vcc", 2, 5, 20.0, {{"$viastk", "VIA1"}, {"class", "power"}}},
                            {"sig", 3, 0, 0, {}}};
  // Between them the two pins use every pin block: the first has gate, ids and an attribute, the
  // second a rwidth. r1 below leaves pequc and idnum at -1, so its blocks for these are omitted.
  FPart ic1{"ic1",
            "dip14",
            7,
            12,
            {"plan1", "plan2"},
            {{"$partside", "TOP"}, {"value", "10k"}},
            {{"1", 1, 0, {1, 2, 3, 4, 5}, {8, 9}, {{"pinattr", "a"}}}, {"2", 3, 15.0, {}, {}, {}}}};
  FPart r1{"r1", "res", -1, -1, {}, {{"value", "4k7"}}, {{"1", 2, 0, {}, {}, {}}}};
  std::pair<int, std::string> ba{42, "bastamp"};
  return netlist(true, nets, {ic1, r1}, &ba);
}

static Toks partdip() {
  Toks t = header(-500, -500, 500, 500);
  t.add(part(true, "1", -300, 0, 0, 0, 0, "via1", false, 102));
  t.add(part(true, "2", 300, 0, 0, 0, 0, "via1", false, 102));
  t.add(rules({}, {"pinrule"}));
  t.add(text("$name", 0, 300, 0, 1.0, 1024 + 16 * 0 + 2, 0x20));
  return t.add(end());
}

static Toks padstackvia() {
  Toks t = header(-50, -50, 50, 50);
  t.add(via(false, 0, 0, 0, 2, 1, "pad1"));
  t.add(drill(0, 0, 10, 1));
  return t.add(end());
}

static Toks padcircle() {
  Toks t = header(-20, -20, 20, 20);
  // A full circle of radius 20 as two half arcs: the corners (20, 0) and (-20, 0), each followed
  // by the centre (0, 0) with type 1, counterclockwise.
  t.add(poly(16, 0, 1, "", {{0, 20, 0}, {1, 0, 0}, {0, -20, 0}, {1, 0, 0}}));
  t.add(line(17, 1, 2.0, -1, {{0, -20, 0}, {0, 20, 0}}));
  return t.add(end());
}

std::vector<Sample> samples() {
  // The three "board" elements share their name across classes 100, 150 and 200, because load()
  // looks up the netlist and the traces under the name of the layout.
  return {{100, "board", boardlayout()},  {150, "board", boardtraces()},
          {200, "board", boardnetlist()}, {101, "dip14", partdip()},
          {102, "via1", padstackvia()},   {103, "pad1", padcircle()}};
}

int writesamples(const std::string &file) {
  for (const Sample &s : samples())
    if (write(file, s.cls, s.name, s.toks) != 0) return -1;
  return 0;
}

// ---- Load and save ------------------------------------------------------------------------

// Reads records of the open element until its end, one node per item in file order.
static int readrecords(DdbHandle h, bool traces) {
  // Starting at the current tail makes a second call append: the nodes of the traces come after
  // those of the layout.
  LdmNode *last = ldm_tab.livetail;
  // Rules read before the first item of the main element belong to the plan.
  if (!traces) ldm_setruleowner(LDM_ROBJ_PLAN, 0, nullptr);
  for (;;) {
    int r = traces ? ldm_rdtrace(0, h, 0, 0) : ldm_rdrecord(0, h, 0, 0, 0);
    if (r == LDM_RD_END) return 0;
    if (r == LDM_RD_ERROR) return -1;
    // A result of 0 or more is the pool index of a new item, which gets a node. Other negative
    // results, once end and error are ruled out, are records without an item.
    if (r >= 0) {
      LdmNode *n = ldm_newnode(last, r);
      if (!n) return ddb_seterror(DDB_ERR_NOMEM);
      // ldm_rdfixed() refers to the record just read, so the flag has to be taken over before the
      // next read.
      if (ldm_rdfixed()) n->flags |= LDM_NODE_FIXED;
      last = n;
      ldm_setruleowner(LDM_ROBJ_ITEM, 0, n);
    } else {
      // Clears the owner after a record without an item, so a later rules record does not go to an
      // item further up.
      ldm_setruleowner(-1, 0, nullptr);
    }
  }
}

int load(const std::string &file, int cls, const std::string &name) {
  // The previous element is dropped before the file is opened, so a failed load does not bring it
  // back.
  resetall();
  ldm_resetdata();
  if (ldm_undoinit() != 0) return ddb_seterror(DDB_ERR_NOMEM);
  ldm_elem.cls = cls;
  snprintf(ldm_elem.name, sizeof ldm_elem.name, "%s", name.c_str());
  snprintf(ldm_elem.file, sizeof ldm_elem.file, "%s", file.c_str());
  DdbHandle h = ddb_open(file.c_str(), 0);
  if (h < 0) return -1;
  int rc = 0;
  // The netlist is optional: when the element cannot be opened, rc stays 0 and loading goes on.
  // The same holds for the traces below.
  if (cls == 100 && ddb_elemopen(h, 200, name.c_str()) == 0) {
    rc = ldm_readnetlist(h);
    ddb_elemclose(h);
  }
  if (rc == 0) rc = ddb_elemopen(h, cls, name.c_str());
  if (rc == 0) {
    double v[6] = {0, 0, 0, 0, 0, 0};
    // The six header values come before the first record and are read here, not by ldm_rdrecord().
    // After a failed read the remaining ones stay 0.
    for (double &x : v)
      if (rc == 0) rc = ddb_readdbl(h, &x);
    LdmState &s = ldm_elem.state;
    s.MLX = v[0], s.MLY = v[1], s.MUX = v[2], s.MUY = v[3], s.MNX = v[4], s.MNY = v[5];
    if (rc == 0) rc = readrecords(h, false);
    ddb_elemclose(h);
  }
  if (rc == 0 && cls == 100 && ddb_elemopen(h, 150, name.c_str()) == 0) {
    rc = readrecords(h, true);
    ddb_elemclose(h);
  }
  ddb_close(h);
  return rc;
}

int save(const std::string &file, int cls, const std::string &name) {
  DdbHandle h = ddb_open(file.c_str(), 1);
  if (h < 0) return -1;
  int rc = 0;
  if (cls == 100 && (ldm_net.nnets > 0 || ldm_net.nparts > 0)) {
    rc = ddb_elemcreate(h, 200, name.c_str(), 1);
    if (rc == 0) rc = ldm_writenetlist(h) == 0 ? ddb_elemclose(h) : -1;
  }
  if (rc == 0) rc = ddb_elemcreate(h, cls, name.c_str(), 1);
  if (rc == 0) {
    const LdmState &s = ldm_elem.state;
    for (double v : {s.MLX, s.MLY, s.MUX, s.MUY, s.MNX, s.MNY})
      if (rc == 0) rc = ddb_writedbl(h, v);
    // Reference indexes count within one element, since each has its own reference table; hence
    // the reset here and again before the traces.
    ldm_resetrefidx();
    // The pool arguments -1 and -2 are not items: they frame the node loop, the first call before
    // all items and the second after them. The 0 written next ends the element, as end() does in
    // the fixtures.
    if (rc == 0) rc = ldm_wrrecord(-1, h, 0, -1, cls == 100);
    for (LdmNode *n = ldm_tab.livehead; n && rc == 0; n = n->next)
      rc = ldm_wrrecord(n->POOL, h, n->flags & LDM_NODE_FIXED, n->RULEOBJID);
    if (rc == 0) rc = ldm_wrrecord(-2, h, 0, -1);
    if (rc == 0) rc = ddb_writeint(h, 0);
    if (rc == 0) rc = ddb_elemclose(h);
  }
  if (rc == 0 && cls == 100) {
    // Created for every class 100 save, so a layout without traces still gets this element. Both
    // loops walk the whole node list and leave it to ldm_wrrecord() and ldm_wrtrace() what to
    // write for a node.
    rc = ddb_elemcreate(h, 150, name.c_str(), 1);
    ldm_resetrefidx();
    for (LdmNode *n = ldm_tab.livehead; n && rc == 0; n = n->next)
      rc = ldm_wrtrace(h, n->flags & LDM_NODE_FIXED, n->RULEOBJID, n->POOL);
    if (rc == 0) rc = ddb_writeint(h, 0);
    if (rc == 0) rc = ddb_elemclose(h);
  }
  ddb_close(h);
  return rc == 0 ? 0 : -1;
}

void resetall() {
  // ldm_ruleinit() has to come last, as it sets the model's rules up again once rul_reset() has
  // cleared the rule system.
  ldm_reset();
  rul_reset();
  ldm_ruleinit();
}

// ---- Reading back -------------------------------------------------------------------------

Toks readtokens(const std::string &file, int cls, const std::string &name) {
  Toks t;
  DdbHandle h = ddb_open(file.c_str(), 0);
  if (h < 0) return t;
  if (ddb_elemopen(h, cls, name.c_str()) == 0) {
    for (;;) {
      int type = ddb_peektype(h);
      int i = 0, c = 0;
      double d = 0;
      char buf[256];
      // Each branch needs both the matching type and a successful read. Anything else ends the
      // loop, so the caller gets the tokens read up to that point.
      if (type == DDB_TYPE_INT && ddb_readint(h, &i) == 0) {
        t.i(i);
      } else if (type == DDB_TYPE_FLOAT && ddb_readdbl(h, &d) == 0) {
        t.f(d);
      } else if (type == DDB_TYPE_STRING && ddb_readstr(h, buf, 255) == 0) {
        t.s(buf);
      } else if (type == DDB_TYPE_REF && ddb_readref(h, &c, buf) == 0) {
        t.r(c, buf);
      } else {
        break;
      }
    }
    ddb_elemclose(h);
  }
  ddb_close(h);
  return t;
}

std::vector<std::string> readrefs(const std::string &file, int cls, const std::string &name) {
  std::vector<std::string> out;
  DdbHandle h = ddb_open(file.c_str(), 0);
  if (h < 0) return out;
  if (ddb_elemopen(h, cls, name.c_str()) == 0) {
    int n = ddb_refcount(h);
    for (int i = 0; i < n; i++) {
      int c = 0;
      char buf[DDB_NAMELEN + 1];
      // The class comes first, as in "102:via1".
      if (ddb_getref(h, i, &c, buf) == 0) out.push_back(std::to_string(c) + ":" + buf);
    }
    ddb_elemclose(h);
  }
  ddb_close(h);
  return out;
}

std::string dump(const Toks &t) {
  std::string out;
  // Strings from readtokens() have at most 255 characters, so a line with its prefix and line
  // break fits.
  char buf[300];
  for (const ldmtok::Tok &k : t.v) {
    switch (k.kind) {
      case ldmtok::Tok::INT: snprintf(buf, sizeof buf, "i %d\n", k.i); break;
      // Nine significant digits hide rounding noise in a comparison: 0.37795275590551186 prints as
      // 0.377952756.
      case ldmtok::Tok::FLOAT: snprintf(buf, sizeof buf, "f %.9g\n", k.d); break;
      case ldmtok::Tok::STR: snprintf(buf, sizeof buf, "s %s\n", k.s.c_str()); break;
      case ldmtok::Tok::REF: snprintf(buf, sizeof buf, "r %d %s\n", k.i, k.s.c_str()); break;
      case ldmtok::Tok::BEGIN: snprintf(buf, sizeof buf, "{\n"); break;
      case ldmtok::Tok::END: snprintf(buf, sizeof buf, "}\n"); break;
    }
    out += buf;
  }
  return out;
}

}  // namespace ldmfix
