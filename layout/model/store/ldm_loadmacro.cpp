// Loading library macros (parts, padstacks, pads, layouts used as macros) into the macro table.
#include <cstring>

#include "ldm_box.h"
#include "ldm_elem.h"
#include "ldm_int.h"
#include "ldm_rule.h"
#include "ldm_stream.h"
#include "ldm_table.h"

namespace {

inline constexpr char kExcluded = 0x04;  // COMP bit: left out of the running passes

LdmMacro *macroof(int index) {
  const LdmEntry *e = ldm_entry(index);
  return e && e->data && e->TYP == LDM_ITEM_MACRO ? static_cast<LdmMacro *>(e->data) : nullptr;
}

// Reads the records of the open element h as the items of macro entry; *prev is the last
// entry of the chain so far. traces: the element is a traces element. 0, or -1 with ddb_error.
int readitems(int entry, DdbHandle h, int filter, bool traces, int *prev) {
  ldm_setruleowner(LDM_ROBJ_ENTRY, entry, nullptr);
  for (;;) {
    int r = traces ? ldm_rdtrace(0, h, 0, 0) : ldm_rdrecord(0, h, 0, 0, 1);
    if (r == LDM_RD_END) return 0;
    if (r == LDM_RD_ERROR) return -1;
    if (r < 0) {
      ldm_setruleowner(-1, 0, nullptr);
    } else if (filter < 0 || ldm_itemlayer(r) == filter) {
      ldm_entry(*prev)->NXT = r;
      *prev = r;
      ldm_setruleowner(LDM_ROBJ_ENTRY, r, nullptr);
    } else {
      // Released by the next ldm_freeunused.
      ldm_entry(r)->REFCNT--;
      ldm_setruleowner(-1, 0, nullptr);
    }
  }
}

// Closes the element of h keeping the error of a failure; returns rc.
int closeelem(DdbHandle h, int rc) {
  DdbError keep = ddb_error;
  ddb_elemclose(h);
  if (rc != 0) ddb_error = keep;
  return rc;
}

void clearexcluded() {
  for (int i = 0; i < ldm_entrycount(); i++)
    if (LdmMacro *m = macroof(i)) m->COMP &= ~kExcluded;
}

}  // namespace

int ldm_loadmacrodef(int entry, DdbHandle h, int filter) {
  LdmMacro *m = macroof(entry);
  if (!m) return ddb_seterror(DDB_ERR_ARG);
  if (m->NAME[0] == 0) {
    m->COMP = 2;
    return -2;
  }
  if (ddb_elemopen(h, m->CLASS, m->NAME) != 0) {
    if (ddb_error.code != DDB_ERR_NOTFOUND) return -1;
    m->COMP = 2;
    return -2;
  }
  double v[6];
  if (ldm_rdheader(h, v) != 0) return closeelem(h, -1);
  // The record reader may grow the table: m is looked up again after reading.
  m->MLX = static_cast<float>(v[0]), m->MLY = static_cast<float>(v[1]);
  m->MUX = static_cast<float>(v[2]), m->MUY = static_cast<float>(v[3]);
  m->MNX = static_cast<float>(v[4]), m->MNY = static_cast<float>(v[5]);
  int prev = entry;
  if (closeelem(h, readitems(entry, h, filter, false, &prev)) != 0) return -1;
  m = macroof(entry);
  if (m->CLASS == DDB_CLASS_LAYOUTPLAN) {
    char name[LDM_NAMELEN + 1];
    std::memcpy(name, m->NAME, sizeof name);
    if (ddb_elemopen(h, DDB_CLASS_LAYOUTTRACES, name) == 0) {
      if (closeelem(h, readitems(entry, h, filter, true, &prev)) != 0) return -1;
    } else if (ddb_error.code != DDB_ERR_NOTFOUND) {
      return -1;
    }
    m = macroof(entry);
  }
  m->COMP = 1;
  return 0;
}

int ldm_loadmacros(int entry, DdbHandle h, int filter) {
  for (int i = 0; i < ldm_entrycount(); i++) {
    LdmMacro *m = macroof(i);
    if (!m) continue;
    if (entry >= 0 && i != entry)
      m->COMP |= kExcluded;
    else
      m->COMP &= ~kExcluded;
  }
  bool missing = false, first = true, loaded = true;
  while (loaded) {
    loaded = false;
    // Definitions created while a macro is read are met later in the same pass.
    for (int i = 0; i < ldm_entrycount(); i++) {
      LdmMacro *m = macroof(i);
      if (!m || !(m->COMP == 0 || (first && m->COMP == 2))) continue;
      int rc = ldm_loadmacrodef(i, h, filter);
      if (rc == -2) {
        missing = true;
      } else if (rc != 0) {
        clearexcluded();
        return -1;
      } else {
        loaded = true;
      }
    }
    first = false;
  }
  clearexcluded();
  return missing ? -2 : 0;
}

int ldm_loadmacro(const char *file, int cls, const char *name, int filter) {
  DdbHandle h = ddb_open(file, 0);
  if (h < 0) return -1;
  auto fail = [h](int rc) {
    DdbError keep = ddb_error;
    ddb_close(h);
    ddb_error = keep;
    return rc;
  };
  if (ddb_elemopen(h, cls, name) != 0) return fail(ddb_error.code == DDB_ERR_NOTFOUND ? -2 : -1);
  ddb_elemclose(h);
  int index = ldm_findmacro(cls, name);
  if (index < 0) return fail(ddb_seterror(DDB_ERR_NOMEM));
  int rc = ldm_loadmacros(index, h, filter);
  if (rc != 0) {
    fail(rc);
    ldm_freeunused();
    return rc;
  }
  if (ddb_close(h) != 0) return -1;
  ldm_loadrules(1);
  ldm_entry(index)->REFCNT++;
  rc = ldm_macroboxes();
  ldm_entry(index)->REFCNT--;
  return rc == 0 ? index : ddb_seterror(DDB_ERR_NOMEM);
}
