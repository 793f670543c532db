// Layout data model: rule binding and rule attributes of layout objects.
//
// Rules hang on four kinds of object (rule object classes): 0 the plan (object 0), 1 a placed
// item (object = the node's RULEOBJID, a slot of the rule system), 2 a macro-table entry
// (object = its index), 3 a layer-stack position (object = the position 0..111). Inline
// assignments of the predicate set "pcb_rules" are texts
//   ":" set ":" predicate "=" value ("," value)* ";"
// with ints in decimal, doubles as "%.1f" when integral and "%.9g" otherwise, strings in single
// quotes ("''" for an assignment without values).
//
// Rule record (code 31) of the element stream, after the code:
//   int m, m x name                                     plain rule names (m = 0: no rules)
//   int -k, k x assignment, int m, m x name             with k inline assignments
//   assignment: name set, name predicate, (int type, value)*, int 5
//     type 20 int token, 21 float token, 22 string (at most 250 bytes)
// Every plain name written is also entered in the element's reference table as class 1400 and
// 1402, so that copying the element carries its rules.
//
// Rule errors never stop a data-model operation: the first one of a sequence of calls is kept
// (a later lack of memory replaces it) and reported by the editor after the command.
#pragma once

#include "ldm_types.h"

struct RulQueryArg;

// Rule object classes.
enum { LDM_ROBJ_PLAN = 0, LDM_ROBJ_ITEM = 1, LDM_ROBJ_ENTRY = 2, LDM_ROBJ_LAYER = 3 };

// Rule-change flag bits (ldm_rulechg).
enum {
  LDM_RCHG_PLAN = 0x01,
  LDM_RCHG_ITEM = 0x02,
  LDM_RCHG_MACRO = 0x04,
  LDM_RCHG_LAYER = 0x08,
};

// Process-wide state of the rule binding.
struct LdmRuleState {
  int kept = 0;           // an error is kept
  int code = 0, num = 0;  // the kept rule error
  char name[LDM_NAMELEN + 1] = "";
  unsigned char changed = 0;  // LDM_RCHG_*
  int *macros = nullptr;      // macro definitions whose rules were read (step 64)
  int nmacros = 0, capmacros = 0;
};
extern LdmRuleState ldm_rules;

// ---- Binding ------------------------------------------------------------------------------

// ldm_ruleinit: clears the kept error and initialises the rule system; a second initialisation
// counts as ready. A failure is kept. Returns 0 or -1.
int ldm_ruleinit();
// ldm_saverulerr: keeps the rule system's current error unless one is kept; code 1 (lack of
// memory) replaces a kept error.
void ldm_saverulerr();
// ldm_keeprulerr: after a failed rule detach: code 136 (no rules) is cleared, any other error
// kept with ldm_saverulerr.
void ldm_keeprulerr();
// ldm_restrulerr: when an error is kept, copies it back into the rule system, forgets it and
// returns -1; else 0.
int ldm_restrulerr();
// ldm_loadrules: loads the rules attached so far from the design file `file` and the rule
// library "vrules.vdb" (VUX_RULELIB). A lookup failure keeps rule error 1 and gives -1; a load
// failure gives -1 and is kept when keep is set. The form without a file loads from the loaded
// layout's design file (ldm_elem.file).
int ldm_loadrules(const char *file, int keep);
int ldm_loadrules(int keep);
// ldm_rulecallback: the attribute callback of layout objects: the attribute `name` of the
// netlist part of a placed part reference, as int (kind 0), double with SI suffix (1) or text
// (2). Answers 0 leaving the results alone when the element is no layout or nothing is found;
// -1 for another kind.
int ldm_rulecallback(int cls, int num, const char *name, int kind, int *ival, double *dval,
                     const char **sval);
// ldm_freerules: forgets the kept error, the change flags and the list of macros with rules.
void ldm_freerules();

// ---- Queries ------------------------------------------------------------------------------

// ldm_rulequery: asks predicate of subject over the rules of one object (cls -1: obj is a rule
// object slot) with the one output argument *out (rul_query's record): 1 with the value found
// (a string output allocated, free with rul_free), 0 nothing found (also "object unknown", whose
// rule error is cleared), -1 failed with the error kept (ldm_saverulerr).
int ldm_rulequery(const char *subject, int cls, int obj, const char *predicate, RulQueryArg *out);

// ldm_ruleint, ldm_ruledbl: the predicate's value for the object when set and in [min, max],
// else min - 1. ldm_rulestr: the string value (valid until the next query) or null.
int ldm_ruleint(int cls, int obj, const char *predicate, int min, int max);
double ldm_ruledbl(int cls, int obj, const char *predicate, double min, double max);
const char *ldm_rulestr(int cls, int obj, const char *predicate);

// ---- Rule records -------------------------------------------------------------------------

// ldm_fmtdouble: a double of an inline assignment ("%.1f" when integral, else "%.9g").
void ldm_fmtdouble(char *buf, int size, double v);

// ldm_setruleowner: the owner that the next rule record read attaches to: cls -1 none, 0 plan,
// 1 the placed node `node`, 2 the macro-table entry obj, 3 the layer-stack position obj.
void ldm_setruleowner(int cls, int obj, LdmNode *node);
// ldm_rdrules: reads a rule record (after its code) and attaches it to the rule owner. Token
// and format errors set the reader's sticky state; rule system failures are kept.
void ldm_rdrules();
// ldm_rdrulerec: reads a rule record (after its code) as texts: each inline assignment rebuilt
// as its rule text (":subject:predicate=" values ";"), then each rule name; fn(ctx, text, quoted)
// is called for every one in that order (quoted 1 for an assignment with a string value holding
// "'", which the rule text cannot hold), and not after a token or format error (sticky state).
typedef void (*LdmRuleTextFn)(void *ctx, const char *text, int quoted);
void ldm_rdrulerec(LdmRuleTextFn fn, void *ctx);
// ldm_wrrules: writes the rule record of an object (cls -1: obj is a rule object slot).
void ldm_wrrules(int obj, int cls);

// ---- Setting and applying -----------------------------------------------------------------

int ldm_setrule(int cls, int obj, LdmNode *node, const char *predicate, const char *text, int add);
int ldm_setruleint(int cls, int obj, LdmNode *node, const char *predicate, int value, int def);
int ldm_setrulestr(int cls, int obj, LdmNode *node, const char *predicate, const char *value,
                   const char *def);
// ldm_applyruleattrs: applies the predicates of the objects whose change flags are set (node:
// only that node for placed items, null: every node); clears the flags. 0, or -1 when a query
// failed and the kept error is lack of memory.
int ldm_applyruleattrs(LdmNode *node);
// ldm_resetstack: layer stack empty (positions -16384, maps -1).
void ldm_resetstack();
