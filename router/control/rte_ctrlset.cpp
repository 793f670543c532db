// Router control: control/strategy sets (class 302) and batch programs (class 303) in the router
// parameter files. Formats: rte_param.h.
#include <cstdio>
#include <cstring>

#include "ddb.h"
#include "ddb_copy.h"
#include "rte_api.h"
#include "rte_param.h"
#include "rte_paramio.h"
#include "utl_path.h"

namespace {

// Makes every member of a set take the engine's default.
void setdefaults() {
  for (int i : RTE_SETPARS) r_setpar(i, r_setpar(i, -4));
  for (int j : RTE_SETDISTS) {
    double inch = 0;
    if (rte_getdist(-1 - j, &inch) == 0) r_setdist(j, inch);
  }
}

int writeset(DdbHandle h) {
  for (int i : RTE_SETPARS)
    if (ddb_writeint(h, 1) || ddb_writeint(h, i) || ddb_writeint(h, r_setpar(i, -1))) return -1;
  for (int j : RTE_SETDISTS) {
    double inch = 0;
    rte_getdist(j, &inch);
    if (ddb_writeint(h, 2) || ddb_writeint(h, j) || ddb_writedbl(h, inch)) return -1;
  }
  return ddb_writeint(h, 0);
}

// The records of an open class 302 element; 0 at its end record, -1 on failure.
int readset(DdbHandle h) {
  for (;;) {
    int tag, index;
    if (rte_readtag(h, &tag) != 0) return -1;
    if (tag == 0) return 0;
    if (tag != 1 && tag != 2) return rte_damaged(h);
    if (ddb_readint(h, &index) != 0) return -1;
    if (tag == 1) {
      int value;
      if (ddb_readint(h, &value) != 0) return -1;
      // A value the engine refuses keeps the engine's own error; the set reads on.
      r_setpar(index, value);
    } else {
      double inch;
      if (ddb_readdbl(h, &inch) != 0) return -1;
      r_setdist(index, inch);
    }
  }
}

// One step record after its tag (type 0..11) into s. 0 or -1.
int readstep(DdbHandle h, int type, RteBatchStep &s) {
  s = RteBatchStep();
  s.type = type;
  switch (type) {
    case 2: return ddb_readint(h, &s.arg1) || ddb_readint(h, &s.arg2) ? -1 : 0;
    case 3:
    case 6:
    case 9:
    case 10: return ddb_readint(h, &s.arg1);
    case 7:
    case 11: return ddb_readstr(h, s.name, RTE_BATCHNAMELEN);
  }
  return 0;
}

int writestep(DdbHandle h, const RteBatchStep &s) {
  if (ddb_writeint(h, s.type) != 0) return -1;
  switch (s.type) {
    case 2: return ddb_writeint(h, s.arg1) || ddb_writeint(h, s.arg2) ? -1 : 0;
    case 3:
    case 6:
    case 9:
    case 10: return ddb_writeint(h, s.arg1);
    case 7:
    case 11: return ddb_writestr(h, s.name, RTE_BATCHNAMELEN);
  }
  return 0;
}

// The records of an open class 303 element into the batch table. 0 or -1.
int readbatch(DdbHandle h) {
  auto &table = rte_batch();
  for (int n = 0;; ++n) {
    int tag;
    if (ddb_readint(h, &tag) != 0) return -1;
    if (tag == -1) {
      for (int k = n; k < RTE_BATCHSTEPS; ++k) table[k] = RteBatchStep();
      return 0;
    }
    // A seventeenth step has no place in the table.
    if (tag < -1 || tag > 11 || n >= RTE_BATCHSTEPS) return rte_damaged(h);
    RteBatchStep step;
    if (readstep(h, tag, step) != 0) return -1;  // a step cut short is not kept
    table[n] = step;
  }
}

// Runs body on element (cls, name) of file opened in mode; the file is closed in every case;
// a failed write is rolled back.
template <class F>
int withelem(const char *file, int mode, int cls, const char *name, F body) {
  DdbHandle h = ddb_open(file, mode);
  if (h < 0) return -1;
  int rc = (mode == 0 ? ddb_elemopen(h, cls, name) : ddb_elemcreate(h, cls, name, 1)) != 0 ||
                   body(h) != 0 || ddb_elemclose(h) != 0
               ? -1
               : 0;
  if (rc != 0 && mode != 0) ddb_abandon(h);
  if (ddb_close(h) != 0) rc = -1;
  return rc;
}

}  // namespace

int rte_readtag(int h, int *tag) {
  DdbError before = ddb_error;
  if (ddb_readint(h, tag) == 0) return 0;
  if (ddb_error.code != DDB_ERR_EOD) return -1;
  ddb_error = before;
  *tag = 0;
  return 0;
}

int rte_damaged(int h) {
  ddb_damaged(h, ddb_elemname(h));
  return -1;
}

int rte_isparamfile(const char *file) {
  return (!rte_trkmain().empty() && rte_trkmain() == file) ||
                 (!rte_trkalt().empty() && rte_trkalt() == file)
             ? 1
             : 0;
}

int rte_readctrlset(const char *file, const char *name) {
  if (std::strcmp(name, "standard") == 0 && rte_isparamfile(file)) {
    setdefaults();
    return 0;
  }
  return withelem(file, 0, DDB_CLASS_ROUTERCONTROL, name, readset);
}

int rte_writectrlset(const char *file, const char *name) {
  return withelem(file, 1, DDB_CLASS_ROUTERCONTROL, name, writeset);
}

int rte_writebatchto(const char *file, const char *name) {
  return withelem(file, 1, DDB_CLASS_ROUTERBATCH, name, [](DdbHandle h) {
    for (const RteBatchStep &s : rte_batch())
      if (s.type >= 0 && writestep(h, s) != 0) return -1;
    return ddb_writeint(h, -1);
  });
}

int rte_readbatch(const char *name) {
  char bare[DDB_NAMELEN + 2], file[DDB_FILENAMELEN + 1];
  std::snprintf(bare, sizeof bare, "%s", name);
  ddb_elemfile(rte_trkmain().c_str(), rte_trkalt().c_str(), DDB_CLASS_ROUTERBATCH, bare,
               utl_prefaltconf, file, sizeof file);
  return withelem(file, 0, DDB_CLASS_ROUTERBATCH, bare, readbatch);
}

int rte_writebatch(const char *name) { return rte_writebatchto(rte_trkmain().c_str(), name); }
