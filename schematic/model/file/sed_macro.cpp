// Loading the macros that placements refer to: passes over the object table until every
// reachable macro is loaded or known missing.
#include "ldm_rule.h"
#include "rul_rules.h"
#include "sed_elem.h"
#include "sed_elemio.h"
#include "sed_extent.h"
#include "sed_file.h"
#include "sed_rule.h"
#include "sed_table.h"

namespace {

// Loads the elements that placements refer to, together with the macros these use in turn.
// sed_loadmacro starts from one named element, sed_loadmacros makes passes over the object table,
// and sed_readmacro reads one element and chains its objects to the macro through next. The low
// two bits of state hold the outcome, 0 not loaded, 1 loaded and 2 missing, while kExcluded is set
// and cleared within one sed_loadmacros call.
constexpr unsigned char kExcluded = 0x10;  // load state bit: not in the current load

SedMacro *macroat(int i) { return static_cast<SedMacro *>(sed_objrec(i, SED_OBJ_MACRO)); }

// Leaves a read object outside the macro as garbage, without the rules of its segments.
void release(int i) {
  if (auto *l = static_cast<SedConLine *>(sed_objrec(i, SED_OBJ_CONLINE)))
    for (int k = 0; k < l->count; k++)
      if (l->segs[k].rule >= 0 && rul_detach(SED_ROBJ_SEG, l->segs[k].rule) != 0) ldm_keeprulerr();
  sed_obj(i)->refcount = 0;
}

}  // namespace

int sed_readmacro(int macro, DdbHandle h, int dropcon) {
  SedMacro *m = macroat(macro);
  if (!m) return -1;
  if (ddb_elemopen(h, m->cls, m->name) != 0) {
    if (ddb_error.code != DDB_ERR_NOTFOUND) return -1;
    // Only the outcome bits change; the exclusion bit must last until sed_loadmacros clears it.
    m->state = static_cast<unsigned char>((m->state & kExcluded) | 2);
    return -2;
  }
  double v[6];
  if (sed_readheader(h, v) != 0) {
    ddb_elemclose(h);
    return -1;
  }
  m = macroat(macro);
  m->x1 = static_cast<float>(v[0]), m->y1 = static_cast<float>(v[1]);
  m->x2 = static_cast<float>(v[2]), m->y2 = static_cast<float>(v[3]);
  m->ox = static_cast<float>(v[4]), m->oy = static_cast<float>(v[5]);
  sed_readbegin(h, SED_ROBJ_MACRO, macro);
  // rows live in fixed blocks: a link into one stays valid while the table grows
  int *link = &sed_obj(macro)->next;
  while (*link >= 0) link = &sed_obj(*link)->next;
  for (;;) {
    int r = sed_readrecs(h, 0, 0, 0, 0, 0, 0, 0, 1, 0);
    if (r == SED_RD_END) break;
    if (r == SED_RD_FAIL) {
      ddb_elemclose(h);
      return -1;
    }
    if (r == SED_RD_NONE) continue;
    if (dropcon && sed_obj(r)->kind == SED_OBJ_CONLINE) {
      release(r);
      continue;
    }
    *link = r;
    link = &sed_obj(r)->next;
    // A rule record that follows belongs to the object just read, no longer to the macro as a
    // whole.
    sed_setruleowner(SED_ROBJ_MACRO, r, nullptr);
  }
  if (ddb_elemclose(h) != 0) return -1;
  m = macroat(macro);
  // Without a mode record the value is -1 and the macro keeps the mode it had.
  if ((m->cls == SED_CLASS_SYMBOL || m->cls == SED_CLASS_LABEL) && sed_rdinfo.macromode >= 0)
    m->mode = static_cast<unsigned char>(sed_rdinfo.macromode);
  // Set only after a complete read, so a macro whose read broke off does not pass for loaded.
  m->state = static_cast<unsigned char>((m->state & kExcluded) | 1);
  m->boxok = 0;
  return 0;
}

int sed_loadmacros(DdbHandle h, int macro, int dropcon) {
  for (int i = 0; i < sed_objcount(); i++)
    if (SedMacro *m = macroat(i)) {
      // With one macro wanted, all others in the table are shut out. Sub-macro objects created
      // while it is read come after this loop and so take part.
      if (macro < 0 || i == macro)
        m->state &= static_cast<unsigned char>(~kExcluded);
      else
        m->state |= kExcluded;
    }
  int result = 0;
  // Reading a macro can add further ones, so passes go on until one loads nothing. If macro 3 adds
  // macro 7, the same pass still reaches it because the count is taken anew each time; one placed
  // at a lower index waits for the next pass.
  for (bool first = true, loaded = true; loaded; first = false) {
    loaded = false;
    for (int i = 0; i < sed_objcount(); i++) {
      SedMacro *m = macroat(i);
      if (!m || (m->state & kExcluded)) continue;
      int st = m->state & 3;
      // Macros known missing are tried again in the first pass only, as the open file may have
      // them; later retries would find nothing new.
      if (st != 0 && !(first && st == 2)) continue;
      int rc = sed_readmacro(i, h, dropcon);
      if (rc == -1) {
        result = -1;
        break;
      }
      if (rc == -2)
        result = -2;
      else
        loaded = true;
    }
    if (result == -1) break;
  }
  // Also done after a failure, so that no exclusion leaks into a later load.
  for (int i = 0; i < sed_objcount(); i++)
    if (SedMacro *m = macroat(i)) m->state &= static_cast<unsigned char>(~kExcluded);
  return result;
}

int sed_loadmacro(const char *file, int cls, const char *name, int dropcon) {
  DdbHandle h = ddb_open(file, 0);
  if (h < 0) return -1;
  if (ddb_elemopen(h, cls, name) != 0) {
    int code = ddb_error.code;
    ddb_close(h);
    ddb_error.code = code;
    return code == DDB_ERR_NOTFOUND ? -2 : -1;
  }
  ddb_elemclose(h);
  // The object is made only once the element is known to exist, so a wrong name leaves no empty
  // macro behind.
  int macro = sed_macroobj(cls, name);
  if (macro < 0) {
    ddb_close(h);
    return ddb_seterror(DDB_ERR_NOMEM);
  }
  int rc = sed_loadmacros(h, macro, dropcon);
  ddb_close(h);
  if (rc == -2) {
    // A macro that no placement refers to is collected here with what was read for it.
    sed_objgc();
    return -2;
  }
  if (rc != 0) return -1;
  ldm_loadrules(file, 1);
  sed_obj(macro)->refcount++;  // held while the boxes are computed (a collection runs first)
  rc = sed_macroboxes();
  sed_obj(macro)->refcount--;
  return rc == 0 ? macro : ddb_seterror(DDB_ERR_NOMEM);
}
