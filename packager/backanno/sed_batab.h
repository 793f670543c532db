// The backannotation's tables and phases (sed_backanno.h runs them in order).
//
// Inputs, both named like the layout:
//   assignment list (class 201, pkg_format.h): kind 1 symbol with its pins and their keys (part
//     index, physical pin index), kind 2 layout part with its macro and part index, kind 3 the
//     symbol and source text of a net attribute;
//   layout netlist (class 200, netconv.h), read with the dated block form demanded and nets
//     before parts: part sub-records 2 give part indexes, pin sub-records 3 keys and 4 the pin
//     attributes that belong to the key before them.
// Outputs: the assignment list again (current names become the previous names of the next run),
// one part name marker (class 250) per current name, the part lists (class 850) of the symbols,
// the layout's request (class 202) deleted, the listing.
//
// Messages: a failed check is the line "FEHLER : %s!" with names cut to 20 bytes; a database
// failure the host's database error text as a line of its own.
#pragma once

#include <string>
#include <vector>

#include "ddb.h"

struct SedBaAttr {
  std::string name, value;  // 40, 200 bytes
};

// One logical pin of the assignment list.
struct SedBaPin {
  std::string lpin;       // logical pin name
  std::string ppin;       // the layout part's pin that carries it; replaced on a swap
  int part = 0, pin = 0;  // its key: part index, physical pin index
  int changed = 0;        // a layout pin referred to it
  std::vector<SedBaAttr> attrs;
};

// One symbol of the assignment list (kind 1), in file order.
struct SedBaPart {
  std::string symbol;  // also the name of its part list
  std::string lpart;   // layout part name; replaced by the layout's
  std::string macro;   // layout macro name; empty until matched
  int changed = 0;
  int writable = 0;  // the symbol name does not begin with "["
  std::vector<SedBaPin> pins;
};

// One layout part of the assignment list (kind 2), in file order.
struct SedBaName {
  int index = 0;  // the packager's part index
  int changed = 0;
  std::string name;   // current name
  std::string macro;  // layout macro name, empty when the record had none
  std::string prev;   // the name as read
};

// One net attribute source (kind 3), sorted by net, then attribute name (bytes).
struct SedBaNetAttr {
  std::string net, attr, symbol, source;
  std::string value;  // empty until the layout netlist gives one
  int changed = 0;
};

struct SedBaTables {
  std::vector<SedBaPart> parts;
  std::vector<SedBaName> names;
  std::vector<SedBaNetAttr> netattrs;
};
extern SedBaTables sed_ba;

// sed_baclear: the tables emptied.
void sed_baclear();
// sed_basetplain: 1 matches every layout pin key against every logical pin of the table (the
// plain form the tests compare with); 0 (default) through a map from key to the logical pins
// in table order. Both give the same updates and messages in the same order.
void sed_basetplain(int on);

// The phases; each returns 0 or -1 (after its lines).
// sed_backannoread: the assignment list of layout into the tables (file read-only).
int sed_backannoread(const char *design, const char *layout);
// sed_backannoapply: the layout netlist of layout applied to the tables (file read-only).
int sed_backannoapply(const char *design, const char *layout);
// sed_backannowrite: the assignment list and the part name markers written on h, the design
// file open for writing.
int sed_backannowrite(DdbHandle h, const char *layout);
// sed_backannodone: the part lists rewritten on h and the request (class 202) of layout deleted
// (a missing one is no error). Requests of other layouts stay.
int sed_backannodone(DdbHandle h, const char *layout);
// sed_backannolisttext: the text of the listing of the run for layout.
std::string sed_backannolisttext(const char *layout);
// sed_backannolist: text written to the file listing (path-expanded, replaced). 0, or -1 after
// the error line.
int sed_backannolist(const char *listing, const std::string &text);

// The run's line output (text window and log) and its error lines.
void sed_baline(const std::string &line);
// sed_baerror: the line "FEHLER : %s!" of format, whose "%s" take a and b cut to 20 bytes.
void sed_baerror(const char *format, const std::string &a = "", const std::string &b = "");
// sed_badberror: the host's text of the current database error as a line.
void sed_badberror();
