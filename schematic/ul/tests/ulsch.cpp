// ulsch: console test host of the User Language schematic functions. Loads a schematic element
// through the model, installs the schematic functions and runs programs of a program database on
// it; the console forms of printf and puts write to standard output.
//
//   ulsch -w FILE                                  writes the fixture design file
//   ulsch [-e FILE] [-n NAME] [-c CLASS] [-a X1,Y1,X2,Y2] DBFILE PROGRAM...
//
// -e, -n, -c: the element loaded (default the plan "top" of "fixture.ddb", class 800); -a: a
// connection segment between the points (connection units) is added through the model before
// the runs, as a command would create it.
// Each program runs in turn; a failing one prints the editor's message "UL(%4d): %s!" on
// standard error and the next one runs. Exit code 0 when every run succeeded, 1 when one failed,
// 2 for a usage or load error.
#include "ulsch.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../../../ul/runtime/tests/ul_console.h"
#include "ddb.h"
#include "sch_design.h"
#include "sed_con.h"
#include "sed_elemio.h"
#include "sed_table.h"
#include "ul_tables.h"
#include "uli_int.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "Aufruf: ulsch -w datei | ulsch [-e datei] [-n name] [-c klasse] "
               "programmdatei programm...\n");
  return 2;
}

// The fixture: the model's design and logical netlists in name order: a top block "blk", a
// sub-block "blk", a netlist of another format word, then a sub-block "late" behind it.
int writefixture(const char *file) {
  using schfix::Toks;
  std::vector<schfix::Elem> e = schdesign::design();
  e.push_back({901, "a1", Toks().i(3).i(4).s("blk").i(1).i(0)});
  e.push_back({901, "a2", Toks().i(3).i(4).s("blk").i(0).i(0)});
  e.push_back({901, "a3", Toks().i(2).i(4).s("late").i(0).i(0)});
  e.push_back({901, "a4", Toks().i(3).i(4).s("late").i(2).i(0)});
  e.push_back({901, "a5", Toks().i(3).i(1).s("n").i(1).i(0).i(0)});
  // A tag symbol with two tag pins, placed as "TG1" on the plan "tags" with tag data on the
  // second pin.
  using namespace schdesign;
  e.push_back({801, "tagsym",
               Toks()
                   .add(header(-10, -10, 10, 10))
                   .add(rules())
                   .add(macromode(1))
                   .add(named("T1", 0, 0, 0, 802, "pin", 0, 2))
                   .add(named("P", 0, 0, 0, 802, "pin"))
                   .add(named("T2", 0, 0, 0, 802, "pin", 0, 3))
                   .i(0)});
  e.push_back({800, "tags",
               Toks()
                   .add(header(0, 0, 2000, 1000))
                   .add(rules())
                   .add(fontrec("standard"))
                   .add(block("", 1))
                   .add(named("TG1", 100, 100, 0, 801, "tagsym"))
                   .i(0)});
  e.push_back({850, "TG1", schfix::partlist("tags", {}, {}, {{3, "T2", "R1", "val"}})});
  return schfix::write(file, e) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv) {
  std::string elemfile = "fixture.ddb", elemname = "top";
  int cls = 800;
  std::vector<std::string> segs;
  if (argc == 3 && !std::strcmp(argv[1], "-w")) return writefixture(argv[2]);
  int i = 1;
  for (; i < argc && argv[i][0] == '-'; i++) {
    std::string o = argv[i];
    if (i + 1 >= argc) return usage();
    if (o == "-e")
      elemfile = argv[++i];
    else if (o == "-n")
      elemname = argv[++i];
    else if (o == "-c")
      cls = std::atoi(argv[++i]);
    else if (o == "-a")
      segs.push_back(argv[++i]);
    else
      return usage();
  }
  if (argc - i < 2) return usage();
  if (sed_readelem(elemfile.c_str(), cls, elemname.c_str(), 0, 0, 0, 0, 0, 0) < 0) {
    std::fprintf(stderr, "Laden fehlgeschlagen (%d)\n", ddb_error.code);
    return 2;
  }
  for (const std::string &s : segs) {
    int x1, y1, x2, y2;
    if (std::sscanf(s.c_str(), "%d,%d,%d,%d", &x1, &y1, &x2, &y2) != 4) return usage();
    if (sed_addconseg(x1, y1, x2, y2, -1, 0, nullptr, nullptr) != 0) {
      std::fprintf(stderr, "Verbindung nicht angelegt\n");
      return 2;
    }
  }
  uli_init(0x80, nullptr);
  ulsch_install();
  uli_sethandler(opk_findsysfunc("printf"), ulcon_printf);
  uli_sethandler(opk_findsysfunc("puts"), ulcon_puts);
  int failed = ulcon_runall(argv[i], argv + i + 1, argc - i - 1);
  uli_reset();
  sed_closeelem();
  sed_modelreset();
  return failed;
}
