// The tables of a packager run: sheet instances, the symbols' attribute data and their groups,
// tag links, packaged symbols with their logical pins, nets, layout parts with their physical
// pins, logical definitions, and what the run keeps of the previous run (assignments,
// packages, layout netlist parts and nets, reserved net numbers); with the lookups over them.
//
// Sorted tables are kept sorted by the code that inserts into them; every lookup is a binary
// search that leaves the insertion point of a miss in pkgtab.lastpos. Names are at most 40
// bytes, attribute values at most 200. Indexes into a table stay valid until the next insertion
// into that table.
//
// The fast path (pkg_fast, the default) keeps three of them, the symbol data, the symbols and
// the layout parts, in creation order with a hash index by name while they grow (a miss leaves
// the table's size in pkgtab.lastpos: the insertion appends); pkg_tabsort puts them into the
// order of the plain path once, before anything walks them in order. It also finds the pins of
// a net number through an index and the parts of a definition with room in name order. The
// plain path (pkg_fast 0) inserts at the sorted place and searches every table; both give the
// same elements, messages and reports (pkg_package_test compares them on generated designs).
//
// Lifecycle: pkg_tabreset empties everything at the start of a run (pkg_run step 2) and again
// at its end (step 8); the tables are the run's, nothing survives it.
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// An attribute with its used flag (part attributes, the symbols' attribute lists).
struct PkgAttr {
  std::string name, value;
  int used = 0;
};

// A pin attribute of a symbol's part list.
struct PkgPinAttr {
  std::string pin, name, value;
};

// Sheet instance: a plan read from the design, or an instance of a block a call made.
struct PkgSheet {
  int number = -1;    // block number; -1 for sheets found while reading
  int kind = 1;       // 1 top plan, 0 numbered sub-block, 2 single sub-block
  int subsheet = 0;   // read from the file with a kind other than 1: packaged only when called
  int used = 0;       // a single sub-block has been instantiated
  int parent = -1;    // the sheet instance whose symbol called this one, -1 for top plans
  std::string block;  // block name of the netlist header, empty without header
  std::string part;   // the layout part that called the instance
  std::string plan;   // logical netlist element (= plan name)
};

// Attribute data of a symbol, from its part list (class 850).
struct PkgSymData {
  std::vector<PkgAttr> attrs;
  std::vector<PkgPinAttr> pinattrs;
  int haslists = 0;    // the part list was read into the lists
  int tag = 0;         // the part list holds tag link records
  int groupnext = -1;  // next symbol of the same group, -1 at the end
  std::string groupkey;
  std::string plan;   // plan of the first logical netlist that named the symbol
  std::string macro;  // symbol macro of the logical netlist (empty for symbols without macro)
  std::string name;
};

// Group index entry: the group key and the head of its chain in the symbol data.
struct PkgGroup {
  std::string key;
  int head = -1;
};

// Tag link of a part list (record kind 4), sorted by type, first name, second name, plan.
struct PkgTagLink {
  int type = 0;  // 1 symbol, 2 pin, 3 net name, 4 net at a pin
  std::string first, second, pin, plan;
  std::string symbol;  // the symbol whose part list holds the record
};

// Logical pin of a packaged symbol.
struct PkgLogPin {
  int phys = -1;  // physical pin index; -1 unassigned, -3 unassigned in a variant symbol,
                  // -2 no physical pin (bus pin)
  int bus = 0;
  std::string name;
};

// Packaged symbol (sorted by name).
struct PkgSymbol {
  std::vector<PkgLogPin> pins;  // sorted by name
  int part = -1;                // layout part index, -1 none
  int def = -1;                 // definition record index, -1 none
  int variant = -1;             // variant number from "$noplc" variants, -1 none
  int multi = 0;                // a second symbol of the same name was met
  int sheetkind = 1;            // kind of the symbol's sheet
  int synth = 0;                // test point or architecture part
  std::string name;             // with the block prefix in numbered blocks
};

// Net attribute with its source (kept for the assignment list).
struct PkgNetAttr {
  std::string symbol;  // symbol that set it, empty for the packager's own ("$orgname")
  std::string source;  // the definition's value text or the name of the supplying attribute
  std::string name, value;
};

// Net (sorted by name). Records with the same number are one electrical net; the
// representative of a joined net holds the pin count of all.
struct PkgNet {
  double mindist = 0, rwidth = 0, swidth = 0;  // internal units; 0: none
  std::vector<PkgNetAttr> attrs;
  int number = 0;
  int local = -1;  // number on the sheet being read
  int priority = 0;
  int pincount = 0;
  int types[5] = {};  // pins of type in, out, bidi, analog, supply
  int bus = 0;
  int named = 0;
  std::string name;  // "@" and a number for generated names
};

// Physical pin of a layout part.
struct PkgPin {
  double rwidth = 0;  // internal units; written when above 0.01
  std::vector<PkgAttr> attrs;
  int net = -1;                        // net number, -1 unconnected
  int netindex = -1;                   // first net with this number that has pins (final checks)
  int swap[5] = {-1, -1, -1, -1, -1};  // S1..S5, -1 absent
  int owner = -1;                      // running number of the definition that uses the pin
  int fixednet = -1;                   // internal net number
  int type = 0;                        // 0 none, 1 in, 2 out, 3 bidi, 4 analog, 5 supply
  int used = 1, mapped = 0, supply = 0, fixed = 0;
  std::string name;
};

// Pins by exact name: the first pin of that name in element order. Pins are only ever appended,
// so an index into the pins never moves; the map catches up with appended pins on lookup.
struct PkgPinIndex {
  std::unordered_map<std::string, int> byname;
  size_t indexed = 0;  // pins entered into the map so far
};

// Layout part (sorted by the virtual flag, then by name).
struct PkgPart {
  std::vector<PkgPin> pins;  // element order of the macro or part info; later pins appended
  PkgPinIndex pinindex;
  std::vector<std::string> alts;  // alternative packages
  std::vector<PkgAttr> attrs;
  int defid = -1;        // definition id; -1 for placeholders
  int internal = 0;      // internal net counter
  unsigned defmask = 0;  // definitions whose internal nets exist
  int excluded = 0;      // not written: placeholder never used, or removed by the optimisation
  int state = 0;         // 0 created automatically, 1 by name, 2 placeholder
  int isvirtual = 0, variant = 0, logical = 0, optimisable = 0, macromissing = 0;
  std::string macro;  // the package
  std::string name;
};

// Logical definition record.
struct PkgDef {
  std::string name;
  std::string macro;  // layout macro text (200)
  std::string cls;    // class name (40)
  int id = 0;
  int running = 0;    // pin owner key
  int mainpart = -1;  // main part definition index
  int subpart = 0;    // 0 main part or plain; 1, 2, ... sub parts in the order first linked
  int subcount = 0;   // a main part's linked sub parts
  int gatebase = -1, highgate = 0;
  int ismain = 0, isvirtual = 0, logical = 0, notoverridden = 0;
  std::vector<PkgAttr> unique;  // unique attributes (name, value)
  int uniquefixed = 0;
  std::string mainname;  // a sub part's main part definition name
  std::string override;  // the package override it was found with ("$plname"), empty none
  std::string file;      // the file the definition was found in, empty when found nowhere
};

// What the run keeps of the previous run.
struct PkgOldAssign {        // assignment list kind 1 (sorted by symbol)
  std::string symbol, part;  // lower case
  std::vector<std::pair<std::string, std::string>> pins;  // (logical, physical), list order
};
struct PkgOldPackage {  // assignment list kind 2 (sorted by part)
  std::string part, macro;
};
struct PkgOldPin {
  std::string name;
  int net = -1;
};
struct PkgOldPart {  // layout netlist part, file order
  std::string name;
  std::vector<PkgOldPin> pins;  // file order
  PkgPinIndex pinindex;
};
struct PkgOldNet {   // layout netlist net (sorted by name)
  std::string name;  // lower case
  int number = -1;   // -1 when negative or held by an earlier name
};

// A pin of a layout part (part and pin index), as the pin index by net number holds it.
struct PkgPinRef {
  int part = -1, pin = -1;
};

struct PkgTables {
  std::vector<PkgSheet> sheets;       // creation order
  std::vector<PkgSymData> symdata;    // by symbol name
  std::vector<PkgGroup> groups;       // by group key
  std::vector<PkgTagLink> taglinks;   // by type, first, second, plan
  std::vector<PkgSymbol> symbols;     // by name
  std::vector<PkgNet> nets;           // by name
  std::vector<PkgPart> parts;         // by virtual flag, name
  std::vector<PkgDef> defs;           // by name, package override and unique values
  std::vector<std::string> useddefs;  // definitions used in the run, sorted
  std::vector<PkgOldAssign> oldassign;
  std::vector<PkgOldPackage> oldpackages;
  std::vector<PkgOldPart> oldparts;
  std::unordered_map<std::string, int> oldpartindex;  // first old part of a name
  size_t oldpartsindexed = 0;
  std::vector<PkgOldNet> oldnets;
  std::vector<int> reserved;  // reserved net numbers, sorted
  // The lists of the symbol being packaged (taken from its attribute data, handed back).
  std::vector<PkgAttr> curattrs;
  std::vector<PkgPinAttr> curpinattrs;
  int lastpos = 0;  // insertion point of the last lookup that missed
  // Fast path: hash indexes of the tables kept in creation order, and whether each is out of
  // its sorted order.
  std::unordered_map<std::string, int> symdataix, symbolix, partix;
  int symdataunsorted = 0, symbolsunsorted = 0, partsunsorted = 0;
  // Fast path: pins by net number (may hold pins that have left the number since; a user checks
  // pin.net), valid while pinsbynetok; rebuilt after the parts were sorted.
  std::unordered_map<int, std::vector<PkgPinRef>> pinsbynet;
  int pinsbynetok = 0;
  // Fast path: per definition id the parts that can take a symbol of it (not virtual, no
  // placeholder) by name, and per (definition id, pin owner key) those of them not yet found
  // without room for that key (pkg_roomcandidates).
  std::unordered_map<int, std::map<std::string, int>> partsbydef;
  std::map<std::pair<int, int>, std::map<std::string, int>> roomcand;
};
extern PkgTables pkgtab;

// pkg_tabreset: empties every table and list (pkg_fast stays).
void pkg_tabreset();

// 1 (default): the fast path described above; 0 the plain path.
extern int pkg_fast;
// pkg_tabsort: the tables the fast path keeps in creation order put into their sorted order
// (the symbols' part indexes follow); nothing in the plain path.
void pkg_tabsort();
// Insertions at the insertion point pos of the last lookup's miss (the fast path appends):
// pkg_insertsymdata, pkg_insertsymbol, pkg_insertpart (the symbols' part indexes behind pos move
// up in the plain path). The index of the new entry.
int pkg_insertsymdata(int pos, PkgSymData d);
int pkg_insertsymbol(int pos, PkgSymbol s);
int pkg_insertpart(int pos, PkgPart p);
// pkg_replacepart: part pi (a placeholder) replaced by p.
void pkg_replacepart(int pi, PkgPart p);
// pkg_setpinnet: pin of part takes net number (every change of a pin's net number goes here, so
// the fast path's index stays complete).
void pkg_setpinnet(int part, int pin, int number);
// pkg_pinsofnet: the pins of the parts that hold net number, in part and pin order (fast path
// only; builds the index when needed).
std::vector<PkgPinRef> pkg_pinsofnet(int number);
// Fast path, the automatic part choice: pkg_roomcandidates the parts of definition id, by name,
// that may have room for key; pkg_roomfull takes out part found without room for key (with no
// gate preset); pkg_roomtouched puts part back after a symbol was packaged into it (only that
// changes which of its pins are used or owned).
const std::map<std::string, int> &pkg_roomcandidates(int id, int key);
void pkg_roomfull(int id, int key, int part);
void pkg_roomtouched(int part);
// pkg_movepins: the fast path's pins of number from moved onto number to after a join.
void pkg_movepins(int from, int to);

// Lookups: the index, or -1 with the insertion point in pkgtab.lastpos.
int pkg_findsymdata(const std::string &name);
int pkg_findgroup(const std::string &key);
int pkg_findtaglink(int type, const std::string &first, const std::string &second,
                    const std::string &plan);
int pkg_findsymbol(const std::string &name);
int pkg_findlogpin(int symbol, const std::string &name);
int pkg_findnet(const std::string &name);
int pkg_findpart(int isvirtual, const std::string &name);
// pkg_findpin: the first pin of that exact name in the part's pin order; -1 when there is none
// (no insertion point: pins are appended, pkg_addpin).
int pkg_findpin(int part, const std::string &name);
// pkg_findoldpin: the same over a previous layout netlist part's pins.
int pkg_findoldpin(int oldpart, const std::string &name);
int pkg_findused(const std::string &name);
int pkg_findoldassign(const std::string &symbol);
int pkg_findoldpackage(const std::string &part);
int pkg_findoldnet(const std::string &name);
int pkg_findreserved(int number);
// pkg_findoldpart: the previous layout netlist's part of that name (the first in file order);
// -1 when there is none.
int pkg_findoldpart(const std::string &name);

// pkg_addused: the name into the sorted list of used definitions (once).
void pkg_addused(const std::string &name);
// pkg_addplaceholder: a placeholder layout part (state 2, no definition) of that name, inserted
// at its place among the parts that are not virtual; its index. An existing part is left alone
// and its index returned.
int pkg_addplaceholder(const std::string &name);

// Text helpers used by every part of the packager.
// pkg_trim: leading and trailing blanks removed in place (a text of blanks becomes empty).
char *pkg_trim(char *text);
std::string pkg_trim(const std::string &text);
// pkg_stripvariant: a name longer than 4 bytes that ends in byte 3, two digits and byte 3 loses
// these four bytes (the variant suffix of an attribute name).
std::string pkg_stripvariant(const std::string &name);
// pkg_variantnumber: the two digits of such a suffix; 0 without one.
int pkg_variantnumber(const std::string &name);
