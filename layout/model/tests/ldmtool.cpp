// ldmtool: test program of the layout data model.
//
//   ldmtool FILE CLASS NAME   loads the element and prints its macro-table entries, placed
//                             nodes, netlist and rules (exit 0; 1 on a load error, 2 on usage)
//   ldmtool --seeds DIR       writes the seed inputs of the fuzz targets into DIR/<target>/
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ldm_fixture.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_table.h"
#include "rul_rules.h"

namespace {

void printentry(int i, const LdmEntry *e) {
  std::printf("entry %d typ %d refcnt %d nxt %d ref %d", i, e->TYP, e->REFCNT, e->NXT, e->REF);
  const void *d = e->data;
  switch (e->TYP) {
    case LDM_ITEM_MACRO: {
      auto *m = static_cast<const LdmMacro *>(d);
      std::printf(" macro %d %s comp %d", m->CLASS, m->NAME, m->COMP);
      break;
    }
    case LDM_ITEM_VIADEF: std::printf(" viadef %d", static_cast<const LdmViaDef *>(d)->TYP); break;
    case LDM_ITEM_UREF: {
      auto *v = static_cast<const LdmVia *>(d);
      std::printf(" via %g %g %g layoff %d mirror %d tree %d", v->X, v->Y, v->ANGLE, v->LAYOFF,
                  v->MIRROR, v->TREE);
      break;
    }
    case LDM_ITEM_NREF: {
      auto *r = static_cast<const LdmRef *>(d);
      std::printf(" part %s %g %g %g layoff %d mirror %d", r->NAME, r->X, r->Y, r->ANGLE, r->LAYOFF,
                  r->MIRROR);
      break;
    }
    case LDM_ITEM_REFTEXT: {
      auto *t = static_cast<const LdmRefText *>(d);
      std::printf(" reftext mode %d '%s' layer %d %g %g", t->MODE, t->STR, t->LAYER, t->X, t->Y);
      break;
    }
    case LDM_ITEM_POLY: {
      auto *p = static_cast<const LdmPoly *>(d);
      std::printf(" poly kind %d layer %d tree %d mvis %d points %d", p->TYP, p->LAYER, p->TREE,
                  p->MVIS, p->PN);
      break;
    }
    case LDM_ITEM_LINE: {
      auto *l = static_cast<const LdmLine *>(d);
      std::printf(" line layer %d width %g tree %d points %d", l->LAYER, l->WIDTH, l->TREE, l->PN);
      break;
    }
    case LDM_ITEM_TEXT: {
      auto *t = static_cast<const LdmText *>(d);
      std::printf(" text '%s' layer %d mode %d mirror %d", t->STR, t->LAYER, t->MODE, t->MIRROR);
      break;
    }
    case LDM_ITEM_DRILL: {
      auto *r = static_cast<const LdmDrill *>(d);
      std::printf(" drill %g %g %g class %d", r->X, r->Y, r->RAD, r->CLASS);
      break;
    }
    case LDM_ITEM_ATTRNAME:
    case LDM_ITEM_ATTRVAL: std::printf(" '%s'", static_cast<const char *>(d)); break;
    default: break;
  }
  std::printf("\n");
}

void printrules(const char *what, int cls, int obj) {
  const char **names = nullptr;
  int count = 0;
  if (rul_getrulenames(cls, obj, &names, &count) != 0) return;
  std::printf("rules %s", what);
  for (int i = 0; i < count; i++) std::printf(" %s", names[i]);
  std::printf("\n");
  rul_free(names);
}

void printnetlist() {
  for (int i = 0; i < ldm_net.nnets; i++) {
    const LdmNet &n = ldm_net.nets[i];
    std::printf("net %s number %d prior %d rdist %g viastk %d\n", n.NAME, n.NUMBER, n.PRIOR,
                n.RDIST, n.viastk);
  }
  for (int i = 0; i < ldm_net.nparts; i++) {
    const LdmPart &p = ldm_net.parts[i];
    std::printf("part %s macro %d pins %d side %d\n", p.NAME, p.MACRO, p.PINN, p.side);
    for (int j = 0; j < p.PINN; j++)
      std::printf("  pin %s net %d rwidth %g\n", p.pins[j].NAME, p.pins[j].TREE, p.pins[j].RWIDTH);
  }
}

int show(const char *file, int cls, const char *name) {
  ldm_ruleinit();
  if (ldmfix::load(file, cls, name) != 0) {
    std::fprintf(stderr, "ldmtool: load failed, error %d\n", ddb_error.code);
    return 1;
  }
  for (int i = 0; i < ldm_entrycount(); i++)
    if (ldm_entry(i)->data) printentry(i, ldm_entry(i));
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
    std::printf("node entry %d flags %d rule %d\n", n->POOL, n->flags, n->RULEOBJID);
  printnetlist();
  printrules("plan", 0, 0);
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
    if (n->RULEOBJID >= 0)
      printrules(("node " + std::to_string(n->POOL)).c_str(), -1, n->RULEOBJID);
  for (int i = 0; i < LDM_STACKPOS; i++) printrules(("layer " + std::to_string(i)).c_str(), 3, i);
  return 0;
}

}  // namespace

int seeds(const char *dir);

int main(int argc, char **argv) {
  if (argc == 3 && std::string(argv[1]) == "--seeds") return seeds(argv[2]);
  if (argc != 4) {
    std::fprintf(stderr, "usage: ldmtool FILE CLASS NAME | ldmtool --seeds DIR\n");
    return 2;
  }
  return show(argv[1], std::atoi(argv[2]), argv[3]);
}

// Seeds of the fuzz targets: the sample elements in the fuzz targets' encodings.
int seeds(const char *dir) {
  namespace fs = std::filesystem;
  auto put = [&](const std::string &target, const std::string &name,
                 const std::vector<uint8_t> &bytes) {
    fs::create_directories(fs::path(dir) / target);
    std::ofstream out(fs::path(dir) / target / name, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  };
  const int classes[] = {100, 101, 102, 103, 150};
  for (const ldmfix::Sample &s : ldmfix::samples()) {
    std::vector<uint8_t> body = ldmtok::encode(s.toks);
    if (s.cls == 200) {
      put("ldm_netlist_fuzz", "block", body);
      continue;
    }
    for (int sel = 0; sel < 5; sel++) {
      if (classes[sel] != s.cls) continue;
      for (int flags = 0; flags < 3; flags++) {
        std::vector<uint8_t> in = {static_cast<uint8_t>(sel), static_cast<uint8_t>(flags)};
        in.insert(in.end(), body.begin(), body.end());
        put("ldm_stream_fuzz", std::to_string(s.cls) + "_" + s.name + "_" + std::to_string(flags),
            in);
      }
    }
  }
  std::vector<ldmfix::FNet> nets = {{"a", 1, 3, 12.0, {}}, {"b", 2, 0, 0, {}}};
  std::vector<ldmfix::FPart> parts = {{"u1", "dip", -1, -1, {}, {}, {{"1", 1, 9.0, {}, {}, {}}}}};
  put("ldm_netlist_fuzz", "old", ldmtok::encode(ldmfix::netlist(false, nets, parts)));
  put("ldm_param_fuzz", "set",
      ldmtok::encode(ldmfix::paramset({{0, 1, 7},
                                       {1, 2, 70000},
                                       {3, 3, 2.5},
                                       {4, 4, 0, "text"},
                                       {0, 99, 5},
                                       {4, 5, 0, std::string(50, 'x')}})));
  put("ldm_font_fuzz", "font", ldmtok::encode(ldmfix::fontelem(ldmfix::samplefont())));
  put("ldm_drcpar_fuzz", "params",
      ldmtok::encode(ldmfix::drcparams(1, {{{0, 1, -1, 0}, 2, 12.5},
                                           {{6, 1, -1, 0}, 2, 3.0},
                                           {{5, -2, 7, 9}, 1, 42},
                                           {{-128, 127, 0, 0}, 1, -1}})));
  return 0;
}
