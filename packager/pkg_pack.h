// The packaging of a run (pkg_package, pkg_run.h): the sheet instances of the design read record
// by record, each symbol's logical definition and layout part, the definition interpreted
// against the part, the nets joined and named, test points, the final checks and the
// optimisation. These are the interfaces the packaging's modules give one another; every one
// works on the run's tables (pkg_tab.h) and reports through the run's messages (pkg_run.h).
//
// Logical definition (class 900, named like the definition), as the logical library compiler
// writes it (llc_lib.h): header records 22 class name (40), 15 mainpart, then one kind record
// that ends the header: 1 package (40), 7 default package (40), 16 sub part of (40), 9
// virtual, 20 logical. Command records follow until 0; record 23 (a comment, one name) is
// passed over wherever it stands.
//
// Net numbers: a net created under a name the previous layout netlist held with a reserved
// number takes that number; any other takes the next number of a counter from 0 that skips the
// reserved ones. Joining two numbers rewrites one into the other in every net, pin and
// architecture record; a reserved number always survives a join.
#pragma once

#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "ddb.h"

// Architecture record (run-wide, creation order): kind 0 a sub part name, 1 the definition of
// the current sub part, 2 a pin of the current sub part with a net number.
struct PkgArch {
  int kind = 0;
  std::string text;
  int net = -1;
};

// The state of the packaging that lives through one run.
struct PkgPackState {
  // Files: names, and the handles while a sheet (or the test points) is processed.
  std::string design, library, altlib;
  DdbHandle hd = -1, hl = -1, ha = -1;
  int libisdesign = 0;  // update mode: the library is the design file itself
  // Counters.
  int gencount = 0;                          // generated net names "@<n>"
  int netcount = 0;                          // next net number (reserved ones skipped)
  int nextid = 0, nextrunning = 0;           // definition ids and running numbers
  int blockcount = 1, singlecount = 100000;  // block numbers
  // The sheet being processed.
  int sheet = -1;                                          // index into pkgtab.sheets
  std::map<std::string, std::string> localat;              // local "@" names -> generated names
  std::unordered_map<int, std::set<std::string>> bylocal;  // local number -> net names
  std::map<std::string, std::string> archlocal;            // an architecture's local names
  std::vector<PkgArch> arch;                               // collected architecture records
  std::string part;                                        // the part of the messages
  std::vector<std::pair<std::string, std::string>> macrowarned;  // (macro, plan) warned
  int advised = 0;  // the symbol macro advice line written
};
extern PkgPackState pkgpk;

// Messages of the packaging: "FEHLER: %s!" (error) or "WARNUNG: %s!" with the current symbol
// (pkgrun.symbol) and part (pkgpk.part) as the row's context.
void pkg_msg(int error, int counted, const std::string &text);
// pkg_qsymbol / pkg_qpart: "Fragliches Symbol : '%s'" / "Fragliches Bauteil : '%s'".
void pkg_qsymbol(int error, int counted, const std::string &symbol);
void pkg_qpart(int error, int counted, const std::string &part);
std::string pkg_lower(std::string s);
// pkg_word: blanks trimmed, the first word in lower case, at most max bytes ("" when none).
std::string pkg_word(const std::string &value, int max = 40);
// pkg_mergelist: value inserted into the sorted comma list old (at most 40 bytes).
std::string pkg_mergelist(const std::string &old, const std::string &value);

// Nets (pkg_net.cpp).
int pkg_netadd(const std::string &name);
int pkg_netbyname(const std::string &name, int global);
int pkg_connect(int symbol, int logpin, int net);
int pkg_connectnum(const std::string &symbol, const std::string &pin, int number, int bynet);
void pkg_joinnums(int a, int b);
void pkg_joinnets(int i, int j);
int pkg_setnetattr(int net, const std::string &name, const std::string &value,
                   const std::string &symbol, const std::string &source, int merge);
// pkg_setlocal: net takes the sheet's local number (joined with a net that holds it already).
void pkg_setlocal(int net, int local);
void pkg_clearlocals();
int pkg_netpasses(int unnamed);
void pkg_pinwidths();
int pkg_optimize();

// Definitions, parts and attributes (pkg_part.cpp).
int pkg_packsymbol(const std::string &symbol, const std::string &plain, const std::string &macro,
                   const std::string &plan, const std::string &block, const std::string &blockpart,
                   const std::string &prefix, int kind, int synth,
                   const std::vector<struct PkgAttr> *ownattrs);
int pkg_newpart(const std::string &name, const std::string &macro, int defid, int isvirtual,
                int logical);
int pkg_addpin(int part, const std::string &name);
int pkg_setpartattr(int part, const std::string &name, const std::string &value,
                    const std::string *def);
int pkg_setpinattr(int part, int pin, const std::string &name, const std::string &value, int keep);
int pkg_partchecks();
// pkg_missingpin: the missing-pin rule for pin of part with the message text; in the
// ignore-missing-pins mode the pin is added and its index returned, else -1.
int pkg_missingpin(int part, const std::string &pin, const std::string &text);
// pkg_opendefinition: opens the class 900 element of the definition in the design file for
// reading and passes over its header. 0, 1 when it is missing, -1 after a database error.
int pkg_opendefinition(const std::string &name);

// The definition interpreter (pkg_defexec.cpp).
struct PkgExecArgs {
  std::string symbol, plain, defname, llname, macro, plname, plan, block, blockpart, prefix, gp;
  int def = -1, part = -1, key = -1, isvirtual = 0, kind = 1, synth = 0, variant = -1;
  int grouped = 0;
};
int pkg_defexec(const PkgExecArgs &a);

// pkg_taglinks: the tag links of type with the first and second name registered on plan,
// their linking symbols looked up under prefix (tag link application of the part lists).
void pkg_taglinks(int type, const std::string &first, const std::string &second,
                  const std::string &plan, const std::string &prefix);

// Sheets and blocks (pkg_pack.cpp).
// pkg_blockcall: the instances of the block named block called by the current symbol's part
// part; the port prefix into *prefix. 0, or -1 after lack of memory.
int pkg_blockcall(const std::string &block, const std::string &part, std::string *prefix);
// pkg_rundefault: the packaging itself (what pkg_package runs without a test's stand-in).
int pkg_packageall(const char *library, const char *design, const char *altlib,
                   const char *tpprefix, const char *tpdef, int tpmode);
