// dupel: class switches, copy sets and the copy of one class.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

#include "ddb.h"
#include "ddb_copy.h"
#include "ddb_output.h"
#include "dpl_int.h"
#include "utl_text.h"

namespace {

// Steps of a copy set besides class numbers (>= 0) and group codes (DPL_CODE_*).
enum {
  DPL_STEP_END = 0,          // ends a step list (no set copies class 0)
  DPL_STEP_SP = -10,         // the "-sp" set
  DPL_STEP_SS = -11,         // the "-ss" set
  DPL_STEP_LL = -12,         // the "-ll" set
  DPL_STEP_CL = -13,         // the "-cl" set
  DPL_STEP_PARTLISTS = -20,  // part lists (850) of the selected plans
  DPL_STEP_DGRRULE = -21,    // rule list "dgr" (1401) when the pattern is "*"
};

// A normal class switch: its code (class or group), the step id by which other sets refer to
// it (0 when none does), and its steps.
struct DplSwitch {
  const char *name;
  int code;
  int set;
  int steps[12];
};

const DplSwitch kSwitches[] = {
    {"-a",
     DPL_CODE_ALL,
     DPL_CODE_ALL,
     {DPL_CODE_SCHEM, DPL_CODE_LAYOUT, DPL_CODE_IC, 502, 501, 510, 500, 400, 1400, 1200, 1201}},
    {"-as", DPL_CODE_SCHEM, DPL_CODE_SCHEM, {DPL_STEP_SP, DPL_STEP_SS, 803, 802}},
    {"-al", DPL_CODE_LAYOUT, DPL_CODE_LAYOUT, {DPL_STEP_LL, 101, 102, 103}},
    {"-ac", DPL_CODE_IC, DPL_CODE_IC, {DPL_STEP_CL, 1001, 1002}},
    {"-sp", 800, DPL_STEP_SP, {800, DPL_STEP_PARTLISTS, 901, DPL_STEP_DGRRULE}},
    {"-ss", 801, DPL_STEP_SS, {801, 900}},
    {"-sl", 803, 0, {803}},
    {"-sm", 802, 0, {802}},
    {"-ll", 100, DPL_STEP_LL, {100, 150, 160, 200, 201, 202, 501, 301}},
    {"-lp", 101, 0, {101}},
    {"-ls", 102, 0, {102}},
    {"-ld", 103, 0, {103}},
    {"-cl", 1000, DPL_STEP_CL, {1000, 1050, 200, 301}},
    {"-cc", 1001, 0, {1001}},
    {"-cp", 1002, 0, {1002}},
    {"-llib", 900, 0, {900}},
    {"-sct", 502, 0, {502}},
    {"-lct", 501, 0, {501}},
    {"-ict", 510, 0, {510}},
    {"-gtab", 500, 0, {500}},
    {"-fnt", 400, 0, {400}},
    // The packager parameters: accepted, so copied like every single-class switch.
    {"-ppar", 903, 0, {903}},
    {"-ulp", 1200, 0, {1200}},
    {"-ull", 1201, 0, {1201}},
    {"-rule", 1400, 0, {1400, 1402}},
    {"-recover", DPL_CODE_RECOVER, 0, {}},
    {"-patch", DPL_CODE_PATCH, 0, {}},
};

// Extended switches (with "-xmode"): switch = class, or -2 for all classes.
struct DplExtSwitch {
  const char *name;
  int code;
};
const DplExtSwitch kExtSwitches[] = {
    {"-xall", DPL_CODE_XALL},
    {"-dgr", 800},
    {"-sym", 801},
    {"-mark", 802},
    {"-lab", 803},
    {"-plst", 850},
    {"-lcon", 901},
    {"-llib", 900},
    {"-con", 200},
    {"-cas", 201},
    {"-cchg", 202},
    {"-ppinf", 902},
    {"-lay", 100},
    {"-part", 101},
    {"-stk", 102},
    {"-pad", 103},
    {"-path", 150},
    {"-drc", 160},
    {"-ecn", 151},
    {"-ar", 300},
    {"-apar", 301},
    {"-aset", 302},
    {"-abat", 303},
    {"-clay", 1000},
    {"-cell", 1001},
    {"-cpin", 1002},
    {"-cpat", 1050},
    {"-cecn", 1051},
    {"-car", 1052},
    {"-gds", 511},
    {"-ctab", 501},
    {"-dtab", 502},
    {"-stab", 510},
    {"-gtab", 500},
    {"-font", 400},
    {"-set", 401},
    {"-pset", 402},
    {"-msg", 700},
    {"-ulpc", 1200},
    {"-ullib", 1201},
    {"-rull", 1401},
    {"-ruls", 1402},
};

// The classes of "-xall", in copy order.
const int kAllClasses[] = {1402, 1401, 1400, 1201, 1200, 1050, 1002, 1001, 1000, 902, 901, 900,
                           850,  803,  802,  801,  800,  700,  511,  510,  502,  501, 500, 401,
                           400,  301,  202,  201,  200,  160,  150,  103,  102,  101, 100};

struct DplClassName {
  int code;
  const char *name;
};
const DplClassName kClassNames[] = {
    {100, "LAYOUT PLAN"},
    {101, "LAYOUT PART"},
    {102, "LAYOUT PADSTACK"},
    {103, "LAYOUT PAD"},
    {150, "LAYOUT TRACES"},
    {151, "LAYOUT CONNECTIVITY"},
    {160, "LAYOUT DRC PARAMETERS"},
    {200, "PHYSICAL NETLIST"},
    {201, "PHYSICAL ASSIGNMENTS"},
    {202, "BACKANNO. REQUEST"},
    {300, "AUTOROUTER DATA"},
    {301, "AUTOROUTER PARAMETER"},
    {302, "AUTOROUTER CONTROL/STRATEGY"},
    {303, "AUTOROUTER BATCH DATA"},
    {400, "VUX FONT DATA"},
    {401, "VUX SETUP DATA"},
    {402, "VUX PARAMETER SETUP DATA"},
    {500, "GERBER APERTURE TABLE"},
    {501, "LAYOUT COLOR TABLE"},
    {502, "DGR COLOR TABLE"},
    {510, "IC COLOR TABLE"},
    {511, "GDS STRUCTURE"},
    {700, "VUX MESSAGES"},
    {800, "DGR PLAN"},
    {801, "DGR SYMBOL"},
    {802, "DGR MARKER"},
    {803, "DGR LABEL"},
    {850, "DGR PART LIST"},
    {900, "LOGICAL LIBRARY"},
    {901, "LOGICAL NETLIST"},
    {902, "PHYSICAL PART INFO"},
    {1000, "IC LAYOUT"},
    {1001, "IC CELL"},
    {1002, "IC PIN"},
    {1050, "IC TRACES"},
    {1051, "IC CONNECTIVITY"},
    {1200, "USER LANGUAGE PROGRAM"},
    {1201, "USER LANGUAGE LIBRARY"},
    {1400, "DESIGN RULE"},
    {1401, "DESIGN RULE LIST"},
    {1402, "DESIGN RULE SOURCE"},
    {DPL_CODE_UNDEF, "*** UNDEFINED ***"},
};

// How the elements of a class are selected.
enum DplSelect {
  DPL_SEL_NAME,      // by their own name
  DPL_SEL_PARTLIST,  // by the plan name in their first record (part lists, class 850)
};

int dpl_match(const char *name, const char *pattern) {
  const size_t len = std::strlen(name);
  for (size_t i = 0;; ++i) {
    const char n = i < len ? name[i] : 0, p = pattern[i];  // past the name's end: 0
    if (p == '*') return 1;
    if (p != n && p != '?') return 0;
    if (p == 0) return 1;
  }
}

// Whether the element being read on src is selected.
bool dpl_selected(DdbHandle src, DplSelect sel, const char *pattern) {
  if (sel == DPL_SEL_NAME) return dpl_match(ddb_elemname(src), pattern) != 0;
  // First record of a part list: integer 1, then the plan's name (at most 40 bytes); an
  // element that does not start that way is skipped silently.
  int kind = 0;
  char plan[DDB_NAMELEN + 1];
  if (ddb_readint(src, &kind) != 0 || kind != 1) return false;
  if (ddb_readstr(src, plan, DDB_NAMELEN) != 0) return false;
  return dpl_match(plan, pattern) != 0;
}

// Whether (cls, name) exists in dst.
// An element whose header cannot be read counts as absent (its handle is freed again).
bool dpl_exists(DdbHandle dst, int cls, const char *name) {
  bool found = ddb_elemopen(dst, cls, name) == 0;
  if (ddb_elemstate(dst) == DDB_ELEM_READ) ddb_elemclose(dst);
  return found;
}

// The open pair of one class copy.
struct DplPair {
  DdbHandle src;
  DdbHandle dst;
};

// dpl_copyerror: the counted error line of an element that could not be copied.
void dpl_copyerror(const char *name) {
  char msg[128];  // a 60-byte text with a 40-byte name
  std::snprintf(msg, sizeof msg, dpl_text(DPL_COPYERR), name);
  dpl_error(msg);
}

// dpl_copyone: copies (cls, name) with what it references and prints its line. Returns -1 only
// when a failed copy left the destination handle usable only for closing (a failed write: the
// run's change is given up).
int dpl_copyone(DplPair &p, int cls, const char *name, int *count) {
  int mode = dpl_state.mode;
  if (mode == DPL_MODE_EXIST && !dpl_exists(p.dst, cls, name)) return 0;
  bool kept = mode == DPL_MODE_KEEP && dpl_exists(p.dst, cls, name);
  if (ddb_elemcopy(p.dst, p.src, cls, name, mode != DPL_MODE_KEEP) == 0) {
    // An element kept in mode "-md" has had its missing references copied all the same.
    dpl_printf(dpl_text(kept ? DPL_COPYSKIP : DPL_COPYDONE), name);
    dpl_print("\n");
    ++*count;
    return 0;
  }
  dpl_copyerror(name);
  if (ddb_elemstate(p.dst) == DDB_ELEM_IDLE) return 0;
  dpl_ddbcurrent();
  return -1;
}

// dpl_walk: copies the selected elements of cls from p.src in name order. 0 or -1 (printed).
int dpl_walk(DplPair &p, int cls, DplSelect sel, const char *pattern, int *count) {
  char name[DDB_NAMELEN + 1];
  int rc = ddb_elemseek(p.src, cls, 0, nullptr);
  while (rc == 0) {
    utl_copyname(name, ddb_elemname(p.src));
    bool selected = dpl_selected(p.src, sel, pattern);
    if (ddb_elemclose(p.src) != 0) {
      dpl_ddbcurrent();
      return -1;
    }
    if (selected && dpl_copyone(p, cls, name, count) != 0) return -1;
    // The copy reads other elements on the source handle: continue after the name itself.
    rc = ddb_elemseek(p.src, cls, 0, name);
  }
  if (ddb_error.code == DDB_ERR_NOTFOUND) return 0;
  dpl_ddbcurrent();
  return -1;
}

// dpl_copyclass: heading and copy of the selected elements of cls from file src into the
// destination. 0, or -1 when the class failed (error printed).
int dpl_copyclass(int cls, DplSelect sel, const char *pattern, const char *src) {
  dpl_printf(dpl_text(DPL_COPYCLASS), dpl_classname(cls));
  dpl_print("\n");
  DplPair p{ddb_open(src, 0), dpl_state.out};
  if (p.src < 0) {
    dpl_ddbcurrent();
    return -1;
  }
  int count = 0;
  int rc = dpl_walk(p, cls, sel, pattern, &count);
  if (ddb_close(p.src) != 0) {
    dpl_ddbcurrent();
    return -1;
  }
  if (rc != 0) return -1;
  if (count == 0) dpl_message(dpl_text(DPL_COPYNONE));
  return 0;
}

const DplSwitch *dpl_findset(int set) {
  for (const DplSwitch &s : kSwitches)
    if (s.set == set) return &s;
  return nullptr;
}

// dpl_runset: the steps of a normal switch; the first failing step stops the set.
int dpl_runset(const DplSwitch &sw, const char *src) {
  const char *pattern = dpl_state.pattern;
  for (int step : sw.steps) {
    if (step == DPL_STEP_END) break;
    int rc = 0;
    if (step > 0) {
      rc = dpl_copyclass(step, DPL_SEL_NAME, pattern, src);
    } else if (step == DPL_STEP_PARTLISTS) {
      rc = dpl_copyclass(850, DPL_SEL_PARTLIST, pattern, src);
    } else if (step == DPL_STEP_DGRRULE) {
      if (std::strcmp(pattern, "*") == 0) rc = dpl_copyclass(1401, DPL_SEL_NAME, "dgr", src);
    } else {
      const DplSwitch *sub = dpl_findset(step);
      rc = sub != nullptr ? dpl_runset(*sub, src) : -1;
    }
    if (rc != 0) return -1;
  }
  return 0;
}

// dpl_copyfrom: the copy of the run's switch from file src.
int dpl_copyfrom(const char *src) {
  int code = dpl_state.code;
  if (dpl_state.extended && code == DPL_CODE_XALL) {
    int rc = 0;
    for (int cls : kAllClasses)
      if (dpl_copyclass(cls, DPL_SEL_NAME, dpl_state.pattern, src) != 0) rc = -1;
    return rc;
  }
  if (dpl_state.extended) return dpl_copyclass(code, DPL_SEL_NAME, dpl_state.pattern, src);
  for (const DplSwitch &s : kSwitches)
    if (s.code == code) return dpl_runset(s, src);
  return -1;
}

// The classes that the steps of sw copy (a rule list copied by name only does not count).
void setclasses(const DplSwitch &sw, std::set<int> *out) {
  for (int step : sw.steps) {
    if (step == DPL_STEP_END) break;
    if (step > 0) out->insert(step);
    if (step == DPL_STEP_PARTLISTS) out->insert(850);
    if (step < 0 && step != DPL_STEP_PARTLISTS && step != DPL_STEP_DGRRULE) {
      if (const DplSwitch *sub = dpl_findset(step)) setclasses(*sub, out);
    }
  }
}

// The classes of the recovered file src that the "-a" set does not copy, each copied on its own
// (so that every element saved reaches the destination). 0, or -1 when one failed (printed).
int copyrest(const char *src) {
  std::set<int> done;
  if (const DplSwitch *all = dpl_findset(DPL_CODE_ALL)) setclasses(*all, &done);
  int rc = 0;
  for (int cls : dpl_recoveredclasses(src))
    if (!done.count(cls) && dpl_copyclass(cls, DPL_SEL_NAME, dpl_state.pattern, src) != 0) rc = -1;
  return rc;
}

// dpl_recover: the whole elements of the source into a temporary file, then the "-a" set from
// it and every other class it holds.
int dpl_recover() {
  char *tmp = nullptr;
  if (ddb_tmpname(&tmp) != 0) {
    dpl_ddbcurrent();
    return -1;
  }
  int rc = dpl_salvage(dpl_state.src, tmp);
  if (rc == 0) {
    int code = dpl_state.code;
    dpl_state.code = DPL_CODE_ALL;
    rc = dpl_copyfrom(tmp);
    if (rc == 0) rc = copyrest(tmp);
    dpl_state.code = code;
  }
  // The temporary file goes in every case (ddb_recover has removed it after its own failure).
  if (ddb_filedelete(tmp) != 0 && rc == 0 && errno != ENOENT) {
    dpl_ddberror(DDB_ERR_ACCESS, tmp);
    rc = -1;
  }
  ddb_free(tmp);
  return rc;
}

}  // namespace

const char *dpl_classname(int code) {
  for (const DplClassName &c : kClassNames)
    if (c.code == code) return c.name;
  return "*** UNKNOWN ***";
}

int dpl_switch(const char *name, int extended) {
  for (const DplSwitch &s : kSwitches)
    if (std::strcmp(s.name, name) == 0) return s.code;
  if (!extended) return 0;
  for (const DplExtSwitch &s : kExtSwitches)
    if (std::strcmp(s.name, name) == 0) return s.code;
  return 0;
}

int dpl_dropconn() {
  static const int kCaches[] = {151, 1051};
  DdbHandle h = dpl_state.out;
  char name[DDB_NAMELEN + 1];
  for (int cls : kCaches) {
    while (ddb_elemfirst(h, cls) == 0) {
      utl_copyname(name, ddb_elemname(h));
      if (ddb_elemclose(h) != 0 || ddb_elemdelete(h, cls, name) != 0) break;
    }
    if (ddb_error.code != DDB_ERR_NOTFOUND) {
      dpl_ddbcurrent();
      return -1;
    }
  }
  return 0;
}

int dpl_run() {
  if (dpl_state.code == DPL_CODE_PATCH) return dpl_patch(dpl_state.src, dpl_state.dst);
  // The whole copy is one change of the destination: a run that fails (a class that cannot be
  // copied, a full disk) leaves it as it was, and a new destination is not made at all.
  dpl_state.out = ddb_open(dpl_state.dst, DDB_OPEN_NEW);
  if (dpl_state.out < 0) {
    dpl_ddbcurrent();
    return -1;
  }
  int rc = dpl_state.code == DPL_CODE_RECOVER ? dpl_recover() : dpl_copyfrom(dpl_state.src);
  // Connectivity caches of the destination are stale once layouts were copied into it; they
  // are removed only after the copy succeeded.
  if (rc == 0) rc = dpl_dropconn();
  if (rc != 0) ddb_abandon(dpl_state.out);
  if (ddb_close(dpl_state.out) != 0 && rc == 0) {
    dpl_ddbcurrent();
    rc = -1;
  }
  dpl_state.out = -1;
  return rc;
}
