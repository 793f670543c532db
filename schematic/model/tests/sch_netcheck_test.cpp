// The logical netlist of a generated flat plan, saved by the model, read back and normalised,
// against three writers that never see the plan: the generator's intended nets and names,
// wiremorph's conversion of the ".net" text of the same circuit, and the netlist a con_* sequence
// writes (called as the interpreter calls them). The ".net" text and the connection list give a
// net one name, so those two compare with each net's least name.
#include <fstream>
#include <map>
#include <set>

#include "sch_gen.h"
#include "sch_netnorm.h"
#include "sch_testutil.h"
#include "sed_net.h"
#include "tst_run.h"
#include "ul_call.h"
#include "ul_capture.h"

using namespace sch;

namespace {

// The circuit as the generator meant it: parts with their macros (netlist tag symbols too, with
// their pins "s", "n" and "p"), every pin in order, every pin with its net key (unconnected pins
// left out), the names of the keys.
struct Circuit {
  std::map<std::string, std::string> parts;
  std::vector<std::pair<std::string, std::string>> order;
  std::map<std::pair<std::string, std::string>, int> pins;
  std::map<int, std::set<std::string>> names;

  void pin(const std::string &part, const std::string &name, int key) {
    order.push_back({part, name});
    if (key >= 0) pins[{part, name}] = key;
  }
};

Circuit circuit(const GenPlan &g) {
  Circuit c;
  for (const GenPart &p : g.parts) {
    c.parts[p.name] = "sym" + std::to_string(p.pins);
    for (int j = 0; j < p.pins; j++) c.pin(p.name, std::to_string(j + 1), g.want[p.first + j]);
  }
  static const char *const tagpins[3] = {"s", "n", "p"};
  for (const GenTag &t : g.tags) {
    c.parts[t.name] = "gtag";
    for (int k = 0; k < 3; k++) c.pin(t.name, tagpins[k], g.tagwant(t, k));
  }
  for (const auto &[pin, name] : g.names) c.names[g.want[pin]].insert(name);
  return c;
}

// The pins of each key, in pin order.
std::map<int, std::vector<std::pair<std::string, std::string>>> bykey(const Circuit &c) {
  std::map<int, std::vector<std::pair<std::string, std::string>>> nets;
  for (const auto &[pin, key] : c.pins) nets[key].push_back(pin);
  return nets;
}

// The ".net" text: every part, every net of two pins or more or with a name (its least name),
// pins of a net of their own left out.
std::string nettext(const Circuit &c) {
  std::string t = "NETLIST;\nPARTS\n";
  for (const auto &[part, macro] : c.parts) t += "  " + part + " : " + macro + ";\n";
  t += "CONNECT\n";
  for (const auto &[key, pins] : bykey(c)) {
    auto named = c.names.find(key);
    if (pins.size() < 2 && named == c.names.end()) continue;
    t += "  ";
    if (named != c.names.end()) t += "/'" + *named->second.begin() + "'/ ";  // quoted: "bus.member"
    for (size_t k = 0; k < pins.size(); k++)
      t += (k ? " = " : "") + pins[k].first + "." + pins[k].second;
    t += ";\n";
  }
  return t + "END.\n";
}

class NetCheck : public SchTest, public ::testing::WithParamInterface<unsigned> {
 protected:
  void TearDown() override {
    uli_reset();
    sed_netclear();
    SchTest::TearDown();
  }
  // The plan's netlist as the model writes it, read back.
  SchNetlist saved() {
    std::strcpy(sed_elem.name, "gen");
    EXPECT_EQ(sed_writeelem(path("d.ddb").c_str(), "gen", 0, 0, 0), 0) << ddb_error.code;
    SchNetlist n;
    std::string err;
    EXPECT_EQ(sch_readnetlistfile(path("d.ddb"), "gen", &n, &err), 0) << err;
    return n;
  }
  // What wiremorph converts from the ".net" text.
  SchNetlist wiremorph(const Circuit &c) {
    std::ofstream(path("w.net")) << nettext(c);
    TstRun r = tst_runprogram(dir_, "wiremorph", {"w"});
    EXPECT_EQ(r.code, 0) << r.out;
    SchNetlist n;
    std::string err;
    EXPECT_EQ(sch_readnetlistfile(path("w.ddb"), "netlist", &n, &err), 0) << err;
    return n;
  }
  // What con_write writes after con_storepart and con_storepin of every part and pin; a net
  // without a name gets a generated one ("@" and its key), an unconnected pin none.
  SchNetlist consequence(const Circuit &c) {
    ul_hoststart(path("opkprog.vdb"), path("opknew.vdb"));
    UlCall u;
    auto call = [&](const char *fn, const std::vector<std::string> &a) {
      std::vector<UliCell> args;
      for (const std::string &s : a) args.push_back(UlCall::S(s.c_str()));
      EXPECT_EQ(u.call(fn, args), 0) << fn;
      return u.ri();
    };
    for (const auto &[part, macro] : c.parts) EXPECT_EQ(call("con_storepart", {part, macro}), 0);
    for (const auto &[part, name] : c.order) {
      auto pin = c.pins.find({part, name});
      std::string net;
      if (pin != c.pins.end()) {
        auto named = c.names.find(pin->second);
        net = named != c.names.end() ? *named->second.begin() : "@" + std::to_string(pin->second);
      }
      EXPECT_EQ(call("con_storepin", {part, name, net}), 0) << part;
    }
    EXPECT_EQ(call("con_write", {path("c.ddb"), "gen"}), 0);
    SchNetlist n;
    std::string err;
    EXPECT_EQ(sch_readnetlistfile(path("c.ddb"), "gen", &n, &err), 0) << err;
    return n;
  }
};

TEST_P(NetCheck, SavedNetlistOfAGeneratedPlanEqualsTheGeneratorsWiremorphsAndConnectionLists) {
  GenPlan g = sch_generate(GetParam(), 30);
  sed_elem.netrebuild = 1;
  ASSERT_EQ(sed_netbuild(nullptr), 1);
  const Circuit c = circuit(g);
  const SchNetlist got = saved();
  const SchNetlist want = sch_makenetlist(c.parts, c.pins, c.names);
  ASSERT_FALSE(got.nets.empty());
  EXPECT_EQ(sch_netlistdiff(got, want), "");
  const SchNetlist one = sch_netlistonename(got);
  EXPECT_EQ(sch_netlistdiff(one, wiremorph(c)), "");
  EXPECT_EQ(sch_netlistdiff(one, consequence(c)), "");
}

INSTANTIATE_TEST_SUITE_P(Seeds, NetCheck, ::testing::Values(1u, 2u, 3u, 4u));

}  // namespace
