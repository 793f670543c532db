// ldmtool: test program of the layout data model.
//
//   ldmtool FILE CLASS NAME   loads the element and prints its macro-table entries, placed
//                             nodes, netlist and rules (exit 0; 1 on a load error, 2 on usage)
//   ldmtool --seeds DIR       writes the seed inputs of the fuzz targets into DIR/<target>/
//   ldmtool load FILE CLASS NAME
//                             loads the element as the editor does (macros, rules,
//                             connectivity, cache) and prints the load result and counts
//   ldmtool save FILE CLASS NAME OUTFILE OUTNAME
//                             loads the element and saves it as OUTNAME into OUTFILE
//   ldmtool connectivity FILE NAME
//                             loads layout NAME and prints its connectivity trees: power layer
//                             trees, the trees of each node's connection points, the net of
//                             each tree and the shorts
//   ldmtool airlines FILE NAME [MODE]
//                             loads layout NAME and prints the airline count of every net
//                             (mode 0 to 8, default 7)
//   ldmtool drc FILE NAME batch|overlap
//                             loads layout NAME, runs the batch design rule check or the
//                             overlap scan and prints the result, the layout report's line of
//                             every count above 0 and the identifier of every record. The
//                             batch check is the board check: it exits 1 unless the open
//                             connections, shorts, missing parts, missing netlist pins, part
//                             type errors and copper distance errors are all 0 (a passing
//                             board prints the one line "batch: result 0, 0 records")
//   ldmtool copper FILE NAME FILE2 NAME2
//                             compares the copper of layout NAME2 of FILE2 with the copper of
//                             layout NAME of FILE, layer by layer (ldm_copperfx.h: the area of
//                             the difference against its bound), and their holes; prints a
//                             line per layer and for the holes, exits 1 when one is off (only
//                             built with GEOS; without it the command exits 2)
//   ldmtool mfg FILE NAME
//                             prints what the manufacturing data of layout NAME must show, in
//                             millimetres: "outline x0 y0 x1 y1" (the box of the board
//                             outline), "copper n x0 y0 x1 y1" for signal layers 1 and 2 that
//                             hold copper (ldm_copperfx.h) and "hole x y diameter" per drill
//                             hole (only built with GEOS; without it the command exits 2)
// The commands exit 0, 1 on a load or save error (message on stderr) or a board that fails the
// board check, 2 on usage.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifdef VUX_HAVE_GEOS
#include "ldm_copperfx.h"
#endif
#include "ldm_airline.h"
#include "ldm_elem.h"
#include "ldm_fixture.h"
#include "ldm_fx_drc.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_table.h"
#include "rul_rules.h"
#include "utl_start.h"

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

// The message of a failed load: the file and the layer's error code.
int loadfailed(const char *file) {
  std::fprintf(stderr, "ldmtool: %s: load failed, error %d\n", file, ddb_error.code);
  return 1;
}

int show(const char *file, int cls, const char *name) {
  ldm_ruleinit();
  if (ldmfix::load(file, cls, name) != 0) return loadfailed(file);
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

// ---- Load, save, connectivity and airlines ------------------------------------------------

// Loads (cls, name) of file with the model's own load; the result, or -1 after a message.
int loadelement(const char *file, int cls, const char *name) {
  ldm_ruleinit();
  int rc = ldm_loadelem(file, cls, name, nullptr, 0, 0, 0);
  if (rc < 0) loadfailed(file);
  return rc;
}

int cmdload(const char *file, int cls, const char *name) {
  int rc = loadelement(file, cls, name);
  if (rc < 0) return 1;
  int nodes = 0, entries = 0;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) nodes++;
  for (int i = 0; i < ldm_entrycount(); i++)
    if (ldm_entry(i)->data) entries++;
  std::printf("load result %d class %d name %s\n", rc, ldm_elem.cls, ldm_elem.name);
  std::printf("comment '%s'\n", ldm_elem.comment);
  std::printf("nodes %d entries %d nets %d parts %d trees %d\n", nodes, entries, ldm_net.nnets,
              ldm_net.nparts, ldm_net.ntrees);
  std::printf("dropped %d missing nets %d\n", ldm_elem.dropped, ldm_elem.missingnets);
  DdbError err{};
  if (ldm_autosaveerror(&err)) std::printf("connectivity not saved, error %d\n", err.code);
  return 0;
}

int cmdsave(const char *file, int cls, const char *name, const char *out, const char *outname) {
  if (loadelement(file, cls, name) < 0) return 1;
  if (ldm_saveelem(out, outname, 0, 0, 0) != 0) {
    std::fprintf(stderr, "ldmtool: %s: save failed, error %d\n", out, ddb_error.code);
    return 1;
  }
  std::printf("saved %s\n", outname);
  return 0;
}

int cmdconnectivity(const char *file, const char *name) {
  if (loadelement(file, 100, name) < 0) return 1;
  std::printf("power");
  for (int t : ldm_net.powtree) std::printf(" %d", t);
  std::printf("\n");
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    std::printf("node entry %d typ %d points", n->POOL, ldm_entry(n->POOL)->TYP);
    const int *p = n->LEVN == 1 ? &n->levinline : n->levlist;
    for (int k = 0; k < n->LEVN; k++) std::printf(" %d", p[k]);
    std::printf("%s\n", n->flags & LDM_NODE_SHORT ? " short" : "");
  }
  int shorts = 0;
  for (int t = 0; t < ldm_net.ntrees; t++) {
    int net = ldm_net.treemap[t];
    int i = ldm_findnetnum(net);
    std::printf("tree %d net %d %s\n", t, net, i >= 0 ? ldm_net.nets[i].NAME : "-");
    if (net == -1) shorts++;
  }
  std::printf("trees %d shorts %d\n", ldm_net.ntrees, shorts);
  return 0;
}

int cmdairlines(const char *file, const char *name, int mode) {
  if (loadelement(file, 100, name) < 0) return 1;
  ldm_mincondefaults();
  if (ldm_setminconmode(mode) != 0) {
    std::fprintf(stderr, "ldmtool: airline mode %d outside 0 to 8\n", mode);
    return 2;
  }
  for (int i = 0; i < ldm_net.nnets; i++) ldm_net.nets[i].dirty = ldm_net.nets[i].VIS = 1;
  if (ldm_updmincon(nullptr) != 0) {
    std::fprintf(stderr, "ldmtool: airlines failed\n");
    return 1;
  }
  int total = 0;
  for (int i = 0; i < ldm_net.nnets; i++) {
    int count = 0;
    for (int e = ldm_net.nets[i].UNRPOOL; e >= 0; e = ldm_entry(e)->NXT) count++;
    std::printf("net %s airlines %d\n", ldm_net.nets[i].NAME, count);
    total += count;
  }
  std::printf("airlines %d\n", total);
  return 0;
}

int cmddrc(const char *file, const char *name, const char *what) {
  if (loadelement(file, 100, name) < 0) return 1;
  int rc = ldmfix::drcrun(what, stdout);
  if (rc == -2) {
    std::fprintf(stderr, "ldmtool: unknown check '%s' (batch, overlap)\n", what);
    return 2;
  }
  if (rc < 0) return 1;
  return std::string(what) == "batch" ? ldmfix::drcverdict() : 0;
}

int cmdcopper(const char *file, const char *name, const char *file2, const char *name2) {
#ifdef VUX_HAVE_GEOS
  GEOSContextHandle_t h = GEOS_init_r();
  ldmfix::Copper src, gen;
  int rc = 0;
  if (ldmfix::readcopper(h, file, name, &src) != 0)
    rc = loadfailed(file);
  else if (ldmfix::readcopper(h, file2, name2, &gen) != 0)
    rc = loadfailed(file2);
  for (int l = 0; l < 2 && rc == 0; l++) {
    ldmfix::CopperDiff d = ldmfix::comparecopper(h, src, gen, l);
    const bool ok = src.area[l] > 0 && d.diff >= 0 && d.diff < d.bound;
    std::printf("layer %d copper %.1f against %.1f, difference %.2f, bound %.2f: %s\n", l + 1,
                gen.area[l], src.area[l], d.diff, d.bound, ok ? "equal" : "DIFFERENT");
    if (!ok) rc = 1;
  }
  if (rc == 0) {
    std::string holes = ldmfix::matchholes(src, gen);
    std::printf("holes %zu against %zu: %s\n", gen.holes.size(), src.holes.size(),
                holes.empty() ? "equal" : holes.c_str());
    if (!holes.empty()) rc = 1;
  }
  for (GEOSGeometry *g : {src.layer[0], src.layer[1], gen.layer[0], gen.layer[1]})
    if (g) GEOSGeom_destroy_r(h, g);
  GEOS_finish_r(h);
  return rc;
#else
  (void)file, (void)name, (void)file2, (void)name2;
  std::fprintf(stderr, "ldmtool: copper needs GEOS, which this build lacks\n");
  return 2;
#endif
}

int cmdmfg(const char *file, const char *name) {
#ifdef VUX_HAVE_GEOS
  GEOSContextHandle_t h = GEOS_init_r();
  ldmfix::Copper c;
  int rc = ldmfix::readcopper(h, file, name, &c) != 0 ? loadfailed(file) : 0;
  const double k = 1 / LDM_UNITS_PER_MM;
  if (rc == 0 && c.outline[0] <= c.outline[2])
    std::printf("outline %.6f %.6f %.6f %.6f\n", c.outline[0] * k, c.outline[1] * k,
                c.outline[2] * k, c.outline[3] * k);
  for (int l = 0; l < 2 && rc == 0; l++) {
    double x0, y0, x1, y1;
    if (c.layer[l] && !GEOSisEmpty_r(h, c.layer[l]) && GEOSGeom_getXMin_r(h, c.layer[l], &x0) &&
        GEOSGeom_getYMin_r(h, c.layer[l], &y0) && GEOSGeom_getXMax_r(h, c.layer[l], &x1) &&
        GEOSGeom_getYMax_r(h, c.layer[l], &y1))
      std::printf("copper %d %.6f %.6f %.6f %.6f\n", l + 1, x0 * k, y0 * k, x1 * k, y1 * k);
  }
  for (const auto &hole : c.holes)
    if (rc == 0) std::printf("hole %.6f %.6f %.6f\n", hole[0] * k, hole[1] * k, hole[2] * k);
  for (GEOSGeometry *g : c.layer)
    if (g) GEOSGeom_destroy_r(h, g);
  GEOS_finish_r(h);
  return rc;
#else
  (void)file, (void)name;
  std::fprintf(stderr, "ldmtool: mfg needs GEOS, which this build lacks\n");
  return 2;
#endif
}

}  // namespace

int seeds(const char *dir);

int main(int argc, char **argv) {
  if (argc == 3 && std::string(argv[1]) == "--seeds") return seeds(argv[2]);
  std::string cmd = argc > 1 && !utl_helpasked(argc, argv) ? argv[1] : "help";
  if (cmd == "load" && argc == 5) return cmdload(argv[2], std::atoi(argv[3]), argv[4]);
  if (cmd == "save" && argc == 7)
    return cmdsave(argv[2], std::atoi(argv[3]), argv[4], argv[5], argv[6]);
  if (cmd == "connectivity" && argc == 4) return cmdconnectivity(argv[2], argv[3]);
  if (cmd == "airlines" && (argc == 4 || argc == 5))
    return cmdairlines(argv[2], argv[3], argc == 5 ? std::atoi(argv[4]) : 7);
  if (cmd == "drc" && argc == 5) return cmddrc(argv[2], argv[3], argv[4]);
  if (cmd == "copper" && argc == 6) return cmdcopper(argv[2], argv[3], argv[4], argv[5]);
  if (cmd == "mfg" && argc == 4) return cmdmfg(argv[2], argv[3]);
  if (argc != 4 || cmd == "help") {
    std::fprintf(stderr,
                 "usage: ldmtool FILE CLASS NAME | ldmtool --seeds DIR\n"
                 "       ldmtool load FILE CLASS NAME\n"
                 "       ldmtool save FILE CLASS NAME OUTFILE OUTNAME\n"
                 "       ldmtool connectivity FILE NAME\n"
                 "       ldmtool airlines FILE NAME [MODE]\n"
                 "       ldmtool drc FILE NAME batch|overlap\n"
                 "       ldmtool copper FILE NAME FILE2 NAME2\n");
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
  // The load: six sections (comment, netlist, element, traces, class 160, class 151), each a
  // 16-bit length and its tokens; 0xffff leaves the element out.
  auto sections = [](const std::vector<const ldmtok::Toks *> &elems) {
    std::vector<uint8_t> out;
    for (const ldmtok::Toks *t : elems) {
      std::vector<uint8_t> b = t ? ldmtok::encode(*t) : std::vector<uint8_t>();
      size_t n = t ? b.size() : 0xffff;
      out.push_back(static_cast<uint8_t>(n & 0xff));
      out.push_back(static_cast<uint8_t>(n >> 8));
      out.insert(out.end(), b.begin(), b.end());
    }
    return out;
  };
  ldmtok::Toks board, traces, net;
  for (const ldmfix::Sample &s : ldmfix::samples()) {
    if (s.name != "board") continue;
    (s.cls == 100 ? board : s.cls == 150 ? traces : net) = s.toks;
  }
  ldmtok::Toks comment = ldmfix::comment("seed");
  ldmtok::Toks params = ldmfix::drcparams(1, {{{0, 1, -1, 0}, 2, 12.5}});
  ldmtok::Toks cache;
  cache.i(-1000);
  for (int i = 0; i < 14; i++) cache.i(i % 2);
  cache.i(-0x4000);
  put("ldm_load_fuzz", "fixture", {});
  put("ldm_load_fuzz", "board", sections({&comment, &net, &board, &traces, &params, &cache}));
  put("ldm_load_fuzz", "board_nocache",
      sections({&comment, &net, &board, &traces, &params, nullptr}));
  put("ldm_load_fuzz", "only_comment", sections({&comment}));
  put("ldm_drcpar_fuzz", "params",
      ldmtok::encode(ldmfix::drcparams(1, {{{0, 1, -1, 0}, 2, 12.5},
                                           {{6, 1, -1, 0}, 2, 3.0},
                                           {{5, -2, 7, 9}, 1, 42},
                                           {{-128, 127, 0, 0}, 1, -1}})));
  return 0;
}
