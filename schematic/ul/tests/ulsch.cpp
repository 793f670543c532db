// ulsch: console test host of the User Language schematic functions. Loads a schematic element
// through the model, installs the schematic functions and runs programs of a program database on
// it; the console forms of printf and puts write to standard output.
//
//   ulsch -w FILE                                  writes the fixture design file
//   ulsch [-e FILE] [-n NAME] [-c CLASS] [-a X1,Y1,X2,Y2] [-v NAME=INT] DBFILE PROGRAM...
//
// -e, -n, -c: the element loaded (default the plan "top" of "fixture.ddb", class 800); -a: a
// connection segment between the points (connection units) is added through the model before
// the runs, as a command would create it; -v: a named variable set before the runs. The undo
// hook counts the undo steps the functions close in the named variable "ulsch_undo".
// Each program runs in turn; a failing one prints the editor's message "UL(%4d): %s!" on
// standard error and the next one runs. Exit code 0 when every run succeeded, 1 when one failed,
// 2 for a usage or load error.
#include "ulsch.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ddb.h"
#include "ldm_rule.h"
#include "sch_design.h"
#include "sed_con.h"
#include "sed_elemio.h"
#include "sed_table.h"
#include "ul_console.h"
#include "ul_tables.h"
#include "uli.h"
#include "ulsch_fixture.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "Aufruf: ulsch -w datei | ulsch [-e datei] [-n name] [-c klasse] "
               "programmdatei programm...\n");
  return 2;
}

int undocount = 0;

void undohook() { uli_varsetint("ulsch_undo", ++undocount); }

// A parameter table as an editor registers it: the input grid (1 mm in internal units), the
// text size (4 mm in 0.1 inch), the autosave interval, the symbol library name and an entry of
// another type.
const UlschParam paramtable[] = {
    {2000, 2, 1, nullptr, [] { return 37.795275590551185; }, nullptr},
    {2011, 2, 2, nullptr, [] { return 1.5748031496; }, nullptr},
    {1000, 1, 0, [] { return 10; }, nullptr, nullptr},
    {2013, 4, 0, nullptr, nullptr, [] { return "stdsym"; }},
    {2024, 3, 0, [] { return 3; }, nullptr, nullptr},
};

}  // namespace

int main(int argc, char **argv) {
  std::string elemfile = "fixture.ddb", elemname = "top";
  int cls = 800;
  std::vector<std::string> segs, vars;
  if (argc == 3 && !std::strcmp(argv[1], "-w")) return ulschfix::write(argv[2]);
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
    else if (o == "-v")
      vars.push_back(argv[++i]);
    else
      return usage();
  }
  if (argc - i < 2) return usage();
  ldm_ruleinit();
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
  uli_init(0x80, undohook);
  ulsch_install();
  ulsch_setparamtable(paramtable, static_cast<int>(sizeof paramtable / sizeof paramtable[0]));
  uli_sethandler(opk_findsysfunc("printf"), ulcon_printf);
  uli_sethandler(opk_findsysfunc("puts"), ulcon_puts);
  for (const std::string &v : vars) {
    const size_t eq = v.find('=');
    if (eq == std::string::npos) return usage();
    uli_varsetint(v.substr(0, eq).c_str(), std::atoi(v.c_str() + eq + 1));
  }
  int failed = ulcon_runall(argv[i], argv + i + 1, argc - i - 1);
  uli_reset();
  sed_closeelem();
  sed_modelreset();
  return failed;
}
