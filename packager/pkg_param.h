// Packager parameters: the settings of a run in memory with their defaults, the setup element
// "packsetup" and the parameter sets of class 903.
//
// Parameter set (class 903, DDB_CLASS_PACKPARAM), "packpar" in a design file or any name in the
// setup's library file: records of an int tag and its value, ended by tag 0, written in this
// order:
//   tag  value             written when
//    1   string (200)      always: library
//    2   string (40)       a design's "packpar" only: layout element name
//    3   string (200)      not empty: alternative library
//    4   string (40)       not empty: test point prefix
//    5   string (40)       not empty: test point definition
//    6   int               with tag 5: test point mode
//    7   int               always: block numbering
//    8   int               not 0: unnamed net naming
//    9   int               sets with the global modes, not 0: update mode
//   11   int               sets with the global modes, not 0: cleanup mode
//   10   int               sets with the global modes, not 0: report flags
//    0                     always: end
// Readers take tags 4 and 5 with strings of up to 200 bytes and keep 40.
//
// Setup (class 401 "packsetup" of cfgbake.dat, read with cfb_loadpack): the setup's library file
// (tag 7) and default layout element name (tag 8, "*": derived from the design file).
#pragma once

enum {
  PKG_PATHLEN = 200,   // file names (bytes)
  PKG_NAMELEN = 40,    // element, part, pin, net and attribute names (bytes)
  PKG_VALUELEN = 200,  // attribute values (bytes)
  PKG_LAYOUTLEN = 36,  // layout name of a run: its logical netlist adds "_log"
};

// Report flags.
enum {
  PKG_REPORT_IGNOREPINS = 1,  // missing pins are added with warnings
  PKG_REPORT_NETCHANGE = 2,   // changes of the pin attribute "$net" are reported
};

// Which values a parameter set carries besides the common ones.
enum {
  PKG_PAR_LAYOUT = 1,  // tag 2, the layout element name (a design's "packpar")
  PKG_PAR_GLOBAL = 2,  // tags 9, 10 and 11, the global modes
};

struct PkgSettings {
  char library[PKG_PATHLEN + 1];  // design file of the logical library; empty: none
  char altlib[PKG_PATHLEN + 1];   // searched after the library
  char layout[PKG_NAMELEN + 1];   // target of the run (current values only)
  char tpprefix[PKG_NAMELEN + 1];
  char tpdef[PKG_NAMELEN + 1];  // test point definition; empty: no test points
  int tpmode;                   // 0 all nets, 1 no single-pin nets
  int blocknum;                 // 0 sub-blocks numbered separately, 1 all blocks together
  int unnamed;  // 0 keep "@" numbers, 1 part and pin name, 2 as 1 with "_s_" for single pins
  int update;   // 0 definitions in the design file win, 1 those of the libraries
  int cleanup;  // 1: unused logical definitions are deleted from the design file after a run
  int report;   // PKG_REPORT_* bits
};

// Process-wide parameters.
struct PkgParams {
  PkgSettings cur;                    // current values
  PkgSettings def;                    // defaults
  char setuplib[PKG_PATHLEN + 1];     // the setup's library file
  char setuplayout[PKG_NAMELEN + 1];  // the setup's default layout element name
};
extern PkgParams pkgpar;

// pkg_paramreset: every value empty or 0 (tests).
void pkg_paramreset();

// pkg_readsetup: clears the setup values and the modes, reads "packsetup" from cfgbake.dat (data
// file lookup, VUX_CFGBAKE), copies the current values into the defaults, reads the set
// "default" of the setup's library with the global modes (its result ignored) and copies again.
// 0; -1 when the setup cannot be read (the values stay cleared; ddb_error) or the lookup ran
// out of memory ("Zu wenig Speicherplatz" through pkg_nomem).
int pkg_readsetup();

// pkg_readparams: the set named set (null: "packpar") of file (".ddb" added when missing)
// into *out: first every value read is set to its default (the layout name, with
// PKG_PAR_LAYOUT, to empty); then the tags of the set. flags: PKG_PAR_* (the layout name and
// the global modes are read only with their flag; otherwise *out keeps them). 0 also when the
// file name is empty, the file cannot be opened or holds no "packpar"; -1 when a named set is
// missing (128), another database error, or an unknown tag (DDB_ERR_FORMAT with class 903).
int pkg_readparams(const char *file, const char *set, PkgSettings *out, int flags);

// pkg_writeparams: writes *in as set named set (null: "packpar") into file (".ddb" added when
// missing; created when missing), replacing an older one; flags say whether tag 2 and the
// global modes go with it. 0 (also without writing when the file name is empty), or -1 with
// ddb_error (a name longer than its field: DDB_ERR_ARG; the file then keeps its old set).
int pkg_writeparams(const char *file, const char *set, const PkgSettings *in, int flags);
