// Schematic data model: rules of schematic objects.
//
// Design rules attach to rule objects of five classes: 0 the loaded element (number 0), 1 a
// figure (the node's rule object number), 2 an object of a macro (its object index), 3 the
// schematic project (number 0, the rule list element "dgr"), 4 a connection segment (its rule
// object number). Every query and inline assignment uses the subject "dgr_rules"; an inline
// assignment is the text ":dgr_rules:" predicate "=" value ";" (strings in single quotes, which
// the rule system's inline parser cannot escape: an assignment that does not read back as the
// one asked is refused).
//
// A query looks at the object, then at the loaded element, then at the project, and takes the
// first value found. "Object unknown" (rule error 136) is cleared and counts as not found; any
// other rule failure is kept as the first rule error (ldm_saverulerr) and counts the same.
//
// Predicates read into the records (integers outside the range give the default):
//   "pin_move" 0..7 (0), "pin_con" 0..1 (0)      macros and pins: SedMacro/SedNamedPlace pinflags
//   "rot_vis" 0..100 (100)                        polygons, texts; a value other than 100 with
//                                                 neither 0x10 nor 0x20 gets both added
//   "vardocvis" 0..100 (100)                      polygons, texts
//   "poly_dash" 0..3 (0)                          polygons, stored times 4
//   "poly_dashlen" -0.01..1 m                     negative or missing: 75.59055118110237 units
//   "poly_dashspc" -0.5..0.5 (0.4)                polygons
//   "plotwidth" -1..1 m (0)                       polygons, texts
//   "tag_netarea" string                          graphic areas: net area flag when not empty
//   "text_class" 0..2147483647 (0)                texts
//   "glued" 0..1 (0)                              figures (never connection line nodes), segments
//   element: "text_class_dis", "conmode", "variant" 0..100, "bus_fill", "bustap_mode" 0..7 (3),
//            "pin_marker_plot", "sym_start" (-1), "netarea_namesize" (-0.01..1 m, 4 mm), "pin_drc"
// Lengths in rules are metres (SED_UNITSPERMETRE internal units each).
#pragma once

#include "sed_types.h"

inline constexpr const char *SED_RULESUBJECT = "dgr_rules";

// Rule object classes.
enum {
  SED_ROBJ_ELEM = 0,
  SED_ROBJ_FIG = 1,
  SED_ROBJ_MACRO = 2,
  SED_ROBJ_PROJECT = 3,
  SED_ROBJ_SEG = 4,
};

// ---- Queries --------------------------------------------------------------------------------

// sed_ruleint: the integer value of the predicate found first (object, element, project) when
// it lies within [min, max], else min - 1. sed_ruleintobj: the object's own rules only.
int sed_ruleint(int cls, int number, const char *predicate, int min, int max);
int sed_ruleintobj(int cls, int number, const char *predicate, int min, int max);
// sed_ruledbl: the real value found first within [min, max], else min - 1.
double sed_ruledbl(int cls, int number, const char *predicate, double min, double max);
// sed_rulestr: the string value found first (valid until the next call), null when none.
const char *sed_rulestr(int cls, int number, const char *predicate);
// sed_ruleask: the integer query with its outcome: 1 with *value found within [min, max], 0 not
// found or outside the range, -1 failed (the error kept). objonly: the object's rules only.
int sed_ruleask(int cls, int number, const char *predicate, int min, int max, int objonly,
                int *value);

// ---- Applying and changing ------------------------------------------------------------------

// sed_rulepending: notes rules attached to or changed on an object of rule class cls: bit 1 for
// the element and the project, 2 figures, 4 macro objects (index listed), 8 segments. 0, or -1
// when the list of macro objects cannot grow.
int sed_rulepending(int cls, int index);
// sed_applyrules: reads the predicates into the records for the pending bits (with node given,
// only that node's figure values) and clears the bits. Bit 4: the listed macro objects; bits 2,
// 4 or 8: the nodes' glued flags, polygon and text values and segment glued bits; bit 1: the
// element's values, and when "conmode" or "pin_drc" changed every node's nets are unset and the
// connectivity is marked for rebuilding. 0, or -1 when a rule error of lack of memory is kept.
int sed_applyrules(SedNode *node);
// sed_setrules: replaces the rules of the object (a figure: of node, which gets a new rule object
// number; other classes keep number) by its current list without the inline assignments of
// predicate and, with add, with text added; loads the rules used from the design file, notes and
// applies them and marks the element modified. 0, or -1 when the rule system ran out of memory.
int sed_setrules(int cls, int number, SedNode *node, const char *predicate, const char *text,
                 int add);
// sed_setruleint, sed_setrulestr: one value of the predicate as an inline assignment; a value
// equal to def removes the predicate's assignment instead. An assignment that the inline text
// cannot hold (a string holding "'" or longer than 250 bytes, a predicate longer than 40 bytes
// or holding "=") is refused: -1 with the rule error 3 (parameter) kept, the rules unchanged.
int sed_setruleint(int cls, int number, SedNode *node, const char *predicate, int value, int def);
int sed_setrulestr(int cls, int number, SedNode *node, const char *predicate, const char *value,
                   const char *def);
// sed_copysegrules: every segment of rec that has a counterpart with rules in old (same index)
// gets a copy of them (a new rule object number; -1 when the copy failed). 0, or -1 when the
// rule system ran out of memory (segments not copied yet keep -1).
int sed_copysegrules(SedConLine *rec, const SedConLine *old);
// sed_copysegrule: a copy of a segment rule object (-1 for none or a failed copy); -1 with
// *nomem set when the rule system ran out of memory.
int sed_copysegrule(int rule, int *nomem);

// ---- Element and project rules in the undo levels -------------------------------------------

// The rule lists of the element (class 0) and the project (class 3) belong to the undo levels:
// each level's header names them (SedHeader::rulesets: 0 the lists as at the last load or reset,
// else a record of them); sed_elem.rulesetsnow names the lists attached now.
//
// sed_rulesetbase: before a change of either list: the lists as loaded are recorded, and the
// levels and the header naming 0 name the record instead. 0, or -1 when the rule system failed
// (error kept) or memory ran out.
int sed_rulesetbase();
// sed_rulesetrecord: after such a change: the lists attached now recorded for the header and its
// undo level. 0 or -1 as above.
int sed_rulesetrecord();
// sed_rulesetsync: after an undo or redo step brought another header: the lists it names are
// attached again where they differ from those attached, their definitions loaded, and every rule
// value marked pending (sed_rulependingall). sed_applyrules runs it first. 1 attached again, 0
// nothing to do, -1 (error kept).
int sed_rulesetsync();
// sed_rulependingall: a change of the element's or the project's rules reaches every object:
// element, figure, segment and every rule-reading macro object values pending. 0 or -1 (memory).
int sed_rulependingall();
