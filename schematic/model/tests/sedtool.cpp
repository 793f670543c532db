// sedtool: test program of the schematic data model.
//
//   sedtool make DESC FILE      builds the design file FILE from the fixture description DESC
//                               (sch_fixdesc.h) with the test-side builder, through the design
//                               database layer
//   sedtool load FILE CLASS NAME
//                               loads the element as the editor does and prints the load result,
//                               the counts of nodes and nets and the unnamed symbols
//   sedtool save FILE CLASS NAME [OUTNAME]
//                               loads the element and saves it through the model as NAME (or
//                               OUTNAME) into FILE: a plan leaves its logical netlist and part
//                               lists
//   sedtool nets FILE PLAN      prints the logical netlist of PLAN normalised (sch_netnorm.h)
//   sedtool netcmp FILE PLAN FILE2 PLAN2
//                               compares two logical netlists normalised: prints "equal" and
//                               the counts, or the differing lines ("- " only in the first,
//                               "+ " only in the second)
//   sedtool --seeds DIR         writes the seed inputs of the fuzz targets into DIR/<target>/
// The commands exit 0 (netcmp: equal), 1 on an error (message on stderr) or, for netcmp,
// different netlists, 2 on usage.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ldm_rule.h"
#include "ldm_table.h"
#include "rul_rules.h"
#include "sch_fixdesc.h"
#include "sch_netnorm.h"
#include "sch_seeds.h"
#include "sed_elem.h"
#include "sed_elemio.h"
#include "sed_net.h"
#include "sed_table.h"
#include "sed_walk.h"
#include "utl_start.h"

namespace {

int error(const std::string &what) {
  std::fprintf(stderr, "sedtool: %s\n", what.c_str());
  return 1;
}

int usage() {
  std::fprintf(stderr,
               "usage: sedtool make DESC FILE | load FILE CLASS NAME | save FILE CLASS NAME "
               "[OUTNAME] | nets FILE PLAN | netcmp FILE PLAN FILE2 PLAN2 | --seeds DIR\n");
  return 2;
}

int make(const char *desc, const char *file) {
  std::ifstream in(desc, std::ios::binary);
  if (!in) return error(std::string(desc) + ": cannot read");
  std::stringstream text;
  text << in.rdbuf();
  std::vector<schfix::Elem> elems;
  std::string err;
  if (sch_readfixdesc(text.str(), &elems, &err) != 0) return error(std::string(desc) + ":" + err);
  if (schfix::write(file, elems) != 0)
    return error(std::string(file) + ": write failed, error " + std::to_string(ddb_error.code));
  return 0;
}

// The model's state without an element.
int start() {
  ldm_ruleinit();
  sed_fig.levels = SED_DEFLEVELS;
  if (sed_undoinit() != 0) return error("no memory");
  sed_clearelem();
  return 0;
}

int loadelem(const char *file, int cls, const char *name) {
  if (cls < SED_CLASS_PLAN || cls > SED_CLASS_LABEL) return usage();
  if (start() != 0) return 1;
  int rc = sed_readelem(file, cls, name, 0, 0, 0, 0, 0, 0);
  if (rc < 0)
    return error(std::string(file) + ": load failed, error " + std::to_string(ddb_error.code));
  if (rc == 2) return error("macros are missing");
  return 0;
}

int load(const char *file, int cls, const char *name) {
  if (int rc = loadelem(file, cls, name); rc != 0) return rc;
  int nodes = 0;
  for (SedNode *n = sed_fig.head; n; n = n->next) nodes++;
  std::printf("loaded %d %s: %d nodes, %d nets, %d net names, %d unnamed symbols%s\n", cls, name,
              nodes, sed_netcount(), sed_netnamecount(), sed_loadinfo.unnamed,
              sed_loadinfo.truncated ? ", truncated" : "");
  sed_closeelem();
  return 0;
}

int save(const char *file, int cls, const char *name, const char *outname) {
  if (int rc = loadelem(file, cls, name); rc != 0) return rc;
  int rc = sed_writeelem(file, outname, 0, 0, 0);
  int code = ddb_error.code;
  sed_closeelem();
  if (rc != 0) return error(std::string(file) + ": save failed, error " + std::to_string(code));
  return 0;
}

int nets(const char *file, const char *plan) {
  SchNetlist n;
  std::string err;
  if (sch_readnetlistfile(file, plan, &n, &err) != 0) return error(err);
  std::fputs(sch_netlisttext(n).c_str(), stdout);
  return 0;
}

int netcmp(const char *f1, const char *p1, const char *f2, const char *p2) {
  SchNetlist a, b;
  std::string err;
  if (sch_readnetlistfile(f1, p1, &a, &err) != 0) return error(err);
  if (sch_readnetlistfile(f2, p2, &b, &err) != 0) return error(err);
  std::string diff = sch_netlistdiff(a, b);
  if (!diff.empty()) {
    std::fputs(diff.c_str(), stdout);
    return 1;
  }
  std::printf("equal: %zu parts, %zu nets\n", a.parts.size(), a.nets.size());
  return 0;
}

int seeds(const char *dir) {
  namespace fs = std::filesystem;
  for (const schseed::Seed &s : schseed::seeds()) {
    std::error_code ec;
    fs::create_directories(fs::path(dir) / s.target, ec);
    std::ofstream out(fs::path(dir) / s.target / s.name, std::ios::binary);
    out.write(reinterpret_cast<const char *>(s.bytes.data()),
              static_cast<std::streamsize>(s.bytes.size()));
    if (!out) return error((fs::path(dir) / s.target / s.name).string() + ": cannot write");
  }
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  std::string cmd = argc > 1 ? argv[1] : "";
  if (utl_helpasked(argc, argv)) return usage();
  if (cmd == "--seeds" && argc == 3) return seeds(argv[2]);
  if (cmd == "make" && argc == 4) return make(argv[2], argv[3]);
  if (cmd == "load" && argc == 5) return load(argv[2], std::atoi(argv[3]), argv[4]);
  if (cmd == "save" && (argc == 5 || argc == 6))
    return save(argv[2], std::atoi(argv[3]), argv[4], argc == 6 ? argv[5] : argv[4]);
  if (cmd == "nets" && argc == 4) return nets(argv[2], argv[3]);
  if (cmd == "netcmp" && argc == 6) return netcmp(argv[2], argv[3], argv[4], argv[5]);
  return usage();
}
