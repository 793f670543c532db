// Test-only fixture builder of the layout data model: writes design files token by token
// through the database layer, independently of the model's own writer (layouts, parts,
// padstacks, pads, traces, netlists in both formats, comments, design rule parameters,
// parameter sets, fonts, layer setups and compiled rules), and the load and save sequences that
// the tests and ldmtool run over the model's reader and writer.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "cfb_setup.h"
#include "ldm_tokens.h"

namespace ldmfix {

using ldmtok::Toks;

struct Pt {
  int type;
  double x, y;
};

// ---- Element records (each returns the tokens of one record, code first) -------------------

Toks header(double mlx, double mly, double mux, double muy, double mnx = 0, double mny = 0);
// via: code 2 when shortform, else 5; traces: TREE before the ref.
Toks via(bool shortform, double x, double y, double a, int layoff, int mirror,
         const std::string &padstack, bool fixed = false, bool traces = false, int tree = -1);
// part: code 3 when shortform, else 6.
Toks part(bool shortform, const std::string &name, double x, double y, double a, int layoff,
          int mirror, const std::string &macro, bool fixed = false, int cls = 101);
Toks viadef(int typ, const std::string &padstack);
Toks reftext(int mode, const std::string &str, int layer, double x, double y, double a, double size,
             int mirror);
// poly: code 16 or 23; the net name only for kinds 4, 7 and 9.
Toks poly(int code, int layer, int kindword, const std::string &net, const std::vector<Pt> &pts,
          bool fixed = false);
Toks line(int code, int layer, double width, int tree, const std::vector<Pt> &pts);
Toks text(const std::string &str, double x, double y, double a, double size, int layer, int flags,
          bool fixed = false);
Toks drill(double x, double y, double r, int cls);

// A typed value of an inline assignment: 20 int, 21 double, 22 string.
struct Val {
  int type;
  int i;
  double d;
  std::string s;
  Val(int t, int iv = 0, double dv = 0, std::string sv = "") : type(t), i(iv), d(dv), s(sv) {}
};
struct Assign {
  std::string set, pred;
  std::vector<Val> vals;
};
Toks rules(const std::vector<Assign> &inl, const std::vector<std::string> &names);
Toks layers(int v, int a = 0);
Toks powlayers(int v, const std::vector<std::string> &names, const std::vector<Toks> &stack = {});
Toks drcdefaults(int n, double d0 = 0, double d1 = 0, double d2 = 0);
Toks font(const std::string &name);
Toks end();

// ---- Netlist (class 200) ------------------------------------------------------------------

using Attrs = std::vector<std::pair<std::string, std::string>>;
struct FNet {
  std::string name;
  int number;
  int prior = 0;
  double rdist = 0;
  Attrs attrs = {};
};
struct FPin {
  std::string name;
  int net;
  double rwidth = 0;
  std::vector<int> gate = {};  // five values, or empty
  std::vector<int> ids = {};   // two values, or empty
  Attrs attrs = {};
};
struct FPart {
  std::string name, package;
  int pequc = -1, idnum = -1;
  std::vector<std::string> plans = {};
  Attrs attrs = {};
  std::vector<FPin> pins = {};
};
// blocks: the block format (leading 3, property blocks); else the old format, where a net with
// prior or rdist and a pin with rwidth use the -2 form. ba: backannotation id (int, name).
Toks netlist(bool blocks, const std::vector<FNet> &nets, const std::vector<FPart> &parts,
             const std::pair<int, std::string> *ba = nullptr);

// ---- Other elements -----------------------------------------------------------------------

Toks comment(const std::string &text);
// Class 160: kind 2 header, then (k1, k2, k3, k4, type 1 int / 2 float, value) records, 0.
struct DrcParam {
  int k[4];
  int type;
  double value;
};
Toks drcparams(int head, const std::vector<DrcParam> &params);
// Class 402: (type, id, {value}) records, -1.
struct Param {
  int type, id;
  double value;
  std::string s;
  Param(int t, int n, double v = 0, std::string sv = "") : type(t), id(n), value(v), s(sv) {}
};
Toks paramset(const std::vector<Param> &params);
// Class 400: n characters, each a list of (x, y) with negative x marking stroke ends.
Toks fontelem(const std::vector<std::vector<std::pair<int, int>>> &glyphs);
// The fixture font: 67 characters, of which only "A" (65) and "B" (66) have strokes:
//   A: (0,0)-(10,40), (2,10)-(8,10)      B: (0,0)-(0,47)-(20,47)
std::vector<std::vector<std::pair<int, int>>> samplefont();
// Class 200 elements "<name>_log" and class 201 elements (the run dates read their dates).
Toks runlog();

// ---- Files --------------------------------------------------------------------------------

// Writes element (cls, name) into file (created when missing). 0 or -1.
int write(const std::string &file, int cls, const std::string &name, const Toks &t);
// Writes "laysetup" through the setup element writer. 0 or -1.
int writelaysetup(const std::string &file, const CfbLaySetup &s);
// Compiles rule source text into file. 0 or -1.
int compilerules(const std::string &file, const std::string &source);

// ---- Sample elements ----------------------------------------------------------------------

// The fixture elements of classes 100 to 103, 150 and 200 that together use every record form:
// a layout "board" with its traces and netlist, part "dip14", padstack "via1", pad "pad1".
struct Sample {
  int cls;
  std::string name;
  Toks toks;
};
std::vector<Sample> samples();
// Writes every sample into file. 0 or -1.
int writesamples(const std::string &file);

// ---- The model's load and save sequences ---------------------------------------------------

// Loads element (cls, name) of file as the main element: netlist (class 100), header, records
// with a node per item in file order, traces (class 100). No macros, rules or connectivity.
// Returns 0, or -1 with ddb_error set.
int load(const std::string &file, int cls, const std::string &name);
// Writes the loaded element as (cls, name) into file: netlist (class 100 with nets or parts),
// element, traces (class 100). 0 or -1.
int save(const std::string &file, int cls, const std::string &name);
// Everything of the model freed and the rule system reset.
void resetall();

// ---- Reading back -------------------------------------------------------------------------

// The content tokens of an element, read by token kind (block markers as BEGIN/END are not
// visible to the reader and are skipped). Empty when the element cannot be opened.
Toks readtokens(const std::string &file, int cls, const std::string &name);
// The reference table of an element as "class:name" texts.
std::vector<std::string> readrefs(const std::string &file, int cls, const std::string &name);
// One line per token ("i 5", "f 1.5", "s text", "r 101 name").
std::string dump(const Toks &t);

}  // namespace ldmfix
