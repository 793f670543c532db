// ullay: console test host of the User Language layout functions. Loads a layout element through
// the model, installs the layout functions and runs programs of a program database on it; the
// console forms of printf, puts and perror write to standard output.
//
//   ullay -w FILE                                 writes the fixture design file (and the
//                                                 fixture font "standard" into lyt.fnt beside it)
//   ullay [-e FILE] [-n NAME] [-p] [-d PART|fig1]... [-k] [-v NAME=INT]... [-s FILE] DBFILE
//   PROGRAM...
//
// -e, -n: the element loaded (class 100, default "board"); -p: the fixture's records that only a
// loaded layout has (netlist change record, design rule errors); -d: the part of that name (or
// with "fig1" the first item of the newest design rule error) is deleted at a new undo level
// before the runs, its macro-table index stored in the named variable "ullay_deleted_<name>"; -v:
// an int named variable set before the runs; -k: collection-list mode with the placed parts on the
// conflict list; -s: the element is saved into FILE after the runs. The undo hook counts its calls
// in the named variable "ullay_undo". A small layout parameter table is registered (ids 3000 double
// in internal units, 3012 double, 3035 int, 3016 string, 9999 of another stored type).
//
// Each program runs in turn; a failing one prints the editor's message "UL(%4d): %s!" on
// standard error and the next one runs. Exit code 0 when every run succeeded, 1 when one failed,
// 2 for a usage or load error.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "drc.h"
#include "ldm_elem.h"
#include "ldm_fixture.h"
#include "ldm_layer.h"
#include "ldm_rule.h"
#include "ldm_table.h"
#include "rul_rules.h"
#include "ul_console.h"
#include "ul_tables.h"
#include "uli.h"
#include "ull.h"
#include "ullay_fixture.h"

namespace {

int undocount = 0;
void undohook() {
  undocount++;
  uli_varsetint("ullay_undo", undocount);
  ldm_undotrim();
}

// The registered layout parameter table.
double par3000 = 37.795275590551185, par3012 = 0.5;
int par3035 = 7, par9999 = 3;
char par3016[201] = "library.ddb";
const LdmParamDesc params[] = {
    {&par3000, LDM_PAR_DOUBLE, 3000, 0, 1}, {&par3035, LDM_PAR_INT, 3035, 0, 0},
    {&par3012, LDM_PAR_DOUBLE, 3012, 0, 1}, {par3016, LDM_PAR_STRING, 3016, 200, 0},
    {&par9999, LDM_PAR_LONG, 9999, 0, 0},   {nullptr, LDM_PAR_END, -1, 0, 0}};

int usage() {
  std::fprintf(stderr,
               "Aufruf: ullay -w datei | ullay [-e datei] [-n name] [-p] [-d bauteil] [-k] "
               "[-s datei] programmdatei programm...\n");
  return 2;
}

int writefixture(const std::string &file) {
  if (ullfix::writeboard(file) != 0) return 1;
  std::string dir = file.find('/') == std::string::npos ? "." : file.substr(0, file.rfind('/'));
  return ldmfix::write(dir + "/lyt.fnt", DDB_CLASS_FONT, "standard",
                       ldmfix::fontelem(ldmfix::samplefont())) == 0
             ? 0
             : 1;
}

// Deletes the part of that name, or for "fig1" the first item of the newest design rule error,
// at a new undo level; the entry index into the named variable "ullay_deleted_<name>".
int deleteitem(const std::string &name) {
  LdmNode *n = nullptr;
  if (name == "fig1") {
    const DrcError *e = drc_errrecord(drc_errhead());
    if (e && e->figcount > 0) n = e->fig[0].node;
  } else if (!ldm_findnamedref(name.c_str(), &n)) {
    n = nullptr;
  }
  if (!n) return -1;
  uli_varsetint(("ullay_deleted_" + name).c_str(), n->POOL);
  ldm_undotrim();
  ldm_delnode(n);
  return 0;
}

void collect() {
  drc_setconflictlist(1);
  LdmNode **tail = &ldm_tab.conflicts;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    const LdmEntry *e = ldm_entry(n->POOL);
    if (e && e->TYP == LDM_ITEM_NREF) {
      *tail = n;
      n->nextconf = nullptr;
      tail = &n->nextconf;
    }
  }
}

}  // namespace

int main(int argc, char **argv) {
  std::string elemfile = "fixture.ddb", elemname = "board", savefile;
  std::vector<std::string> vars, dels;
  bool prep = false, coll = false;
  int i = 1;
  if (argc == 3 && !std::strcmp(argv[1], "-w")) return writefixture(argv[2]);
  for (; i < argc && argv[i][0] == '-'; i++) {
    std::string o = argv[i];
    if (o == "-p")
      prep = true;
    else if (o == "-k")
      coll = true;
    else if (i + 1 >= argc)
      return usage();
    else if (o == "-e")
      elemfile = argv[++i];
    else if (o == "-n")
      elemname = argv[++i];
    else if (o == "-d")
      dels.push_back(argv[++i]);
    else if (o == "-s")
      savefile = argv[++i];
    else if (o == "-v")
      vars.push_back(argv[++i]);
    else
      return usage();
  }
  if (argc - i < 2) return usage();
  ldm_resetsetup();
  ldm_ruleinit();
  int lrc = ldm_loadelem(elemfile.c_str(), 100, elemname.c_str(), nullptr, 0, 0, 0);
  if (lrc < 0) {
    std::fprintf(stderr, "Laden fehlgeschlagen (%d)\n", ddb_error.code);
    return 2;
  }
  if (prep && ullfix::prepare() != 0) {
    std::fprintf(stderr, "Vorbereitung fehlgeschlagen\n");
    return 2;
  }
  uli_init(0x40, undohook);
  ull_reset();
  ull_install();
  ull_setparamtable(params);
  uli_sethandler(opk_findsysfunc("printf"), ulcon_printf);
  uli_sethandler(opk_findsysfunc("puts"), ulcon_puts);
  for (const std::string &d : dels)
    if (deleteitem(d) < 0) return usage();
  if (coll) collect();
  for (const std::string &v : vars) {
    size_t eq = v.find('=');
    if (eq == std::string::npos) return usage();
    uli_varsetint(v.substr(0, eq).c_str(), std::atoi(v.c_str() + eq + 1));
  }
  int failed = ulcon_runall(argv[i], argv + i + 1, argc - i - 1);
  if (coll) {
    ldm_tab.conflicts = nullptr;
    drc_setconflictlist(0);
  }
  if (!savefile.empty() && ldm_saveelem(savefile.c_str(), elemname.c_str(), 0, 0, 0) != 0) {
    std::fprintf(stderr, "Speichern fehlgeschlagen (%d)\n", ddb_error.code);
    failed = 1;
  }
  uli_reset();
  ull_reset();
  ldm_unload();
  rul_term();
  return failed;
}
