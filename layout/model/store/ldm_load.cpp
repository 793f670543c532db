// Loading the element of a design file as the loaded element (or merging one into it), new
// elements, and discarding the loaded element.
#include <cstring>

#include "drc_hidden.h"
#include "ldm_box.h"
#include "ldm_drcpar.h"
#include "ldm_elem.h"
#include "ldm_int.h"
#include "ldm_layer.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_scan.h"
#include "ldm_stream.h"
#include "ldm_table.h"
#include "ldm_text.h"
#include "rul_rules.h"
#include "utl_text.h"

namespace {

// What the last load leaves for the editor.
struct LoadState {
  char lastname[LDM_NAMELEN + 1] = "";  // element name of the last normal load
  int autosavefailed = 0;               // the save after generating the connectivity failed
  DdbError autosave{};                  // its database error
  int maysave = 1;                      // ldm_setloadsave
};
LoadState load;

// The open design file of a load; closed on every path, keeping the error of a failure.
struct DesignFile {
  DdbHandle h = -1;
  ~DesignFile() { close(); }
  int close() {
    if (h < 0) return 0;
    DdbError keep = ddb_error;
    int rc = ddb_close(h);
    ddb_error = keep;
    h = -1;
    return rc;
  }
};

// Closes the element of h keeping the error of a failure; returns rc.
int closeelem(DdbHandle h, int rc) {
  DdbError keep = ddb_error;
  ddb_elemclose(h);
  if (rc != 0) ddb_error = keep;
  return rc;
}

// Opens (cls, name) of h: 1 opened, 0 missing (error 128), -1 other failure.
int openoptional(DdbHandle h, int cls, const char *name) {
  if (ddb_elemopen(h, cls, name) == 0) return 1;
  return ddb_error.code == DDB_ERR_NOTFOUND ? 0 : -1;
}

// The comment element: tagged entries until tag 0; tag 1 a text (a later one replaces an
// earlier one). 0, or -1 with ddb_error (6 for another tag).
int readcomment(DdbHandle h, int cls, const char *name) {
  ldm_elem.comment[0] = 0;
  int rc = openoptional(h, cls + DDB_CLASS_COMMENT, name);
  if (rc <= 0) return rc;
  for (;;) {
    int tag = 0;
    char text[LDM_TEXTLEN + 1];
    if (ddb_readint(h, &tag) != 0) return closeelem(h, -1);
    if (tag == 0) break;
    if (tag != 1) return closeelem(h, ddb_damaged(h, name));
    if (ddb_readstr(h, text, LDM_TEXTLEN) != 0) return closeelem(h, -1);
    utl_copytext(ldm_elem.comment, text);
  }
  return closeelem(h, 0);
}

int readnetlist(DdbHandle h, const char *name) {
  int rc = openoptional(h, DDB_CLASS_PHYSNETLIST, name);
  if (rc <= 0) return rc;
  return closeelem(h, ldm_readnetlist(h));
}

// Reads the records of the open element (or traces element) into nodes. *last: the node
// created last (normal load: new nodes follow it, keeping the file's order). Merge: nodes go
// where ldm_entrynode places them and get the group flag. 0, or -1 with ddb_error.
int readnodes(DdbHandle h, bool traces, int merge, double dx, double dy, LdmNode **last) {
  if (!merge && !traces)
    ldm_setruleowner(LDM_ROBJ_PLAN, 0, nullptr);
  else
    ldm_setruleowner(-1, 0, nullptr);
  for (;;) {
    int r = traces ? ldm_rdtrace(merge, h, dx, dy) : ldm_rdrecord(merge, h, dx, dy, 0);
    if (r == LDM_RD_END) return 0;
    if (r == LDM_RD_ERROR) return -1;
    if (r < 0) {
      ldm_setruleowner(-1, 0, nullptr);
      continue;
    }
    LdmNode *n = ldm_newnode(merge ? ldm_entrynode(r) : *last, r);
    if (!n) {
      ldm_entry(r)->REFCNT--;
      ldm_freeunused();
      return ddb_seterror(DDB_ERR_NOMEM);
    }
    if (ldm_rdfixed()) n->flags |= LDM_NODE_FIXED;
    if (merge) n->flags |= LDM_NODE_GROUP;
    *last = n;
    ldm_setruleowner(LDM_ROBJ_ITEM, 0, n);
  }
}

// The element and its traces. 0, or -1 with ddb_error.
int readelement(DdbHandle h, int cls, const char *name, int merge, double x, double y) {
  if (ddb_elemopen(h, cls, name) != 0) return -1;
  double v[6];
  if (ldm_rdheader(h, v) != 0) return closeelem(h, -1);
  double dx = 0, dy = 0;
  if (merge) {
    dx = x - v[4], dy = y - v[5];
  } else {
    LdmState &s = ldm_elem.state;
    s.MLX = v[0], s.MLY = v[1], s.MUX = v[2], s.MUY = v[3], s.MNX = v[4], s.MNY = v[5];
    int *d[6] = {&ldm_elem.second, &ldm_elem.minute, &ldm_elem.hour,
                 &ldm_elem.day,    &ldm_elem.month,  &ldm_elem.year};
    if (ddb_elemhasdate(h) != 1 || ddb_elemdate(h, d[0], d[1], d[2], d[3], d[4], d[5]) != 0)
      for (int *p : d) *p = 0;
  }
  LdmNode *last = ldm_tab.livetail;
  if (closeelem(h, readnodes(h, false, merge, dx, dy, &last)) != 0) return -1;
  if (cls != DDB_CLASS_LAYOUTPLAN) return 0;
  int rc = openoptional(h, DDB_CLASS_LAYOUTTRACES, name);
  if (rc <= 0) return rc;
  return closeelem(h, readnodes(h, true, merge, dx, dy, &last));
}

// The referenced library macros (shared by normal and merge loads). *missing: some were not
// found. 0, or -1 with ddb_error.
int loadmacros(DdbHandle h, bool *missing) {
  int rc = ldm_loadmacros(-1, h, -1);
  if (rc == -1) return -1;
  *missing = rc == -2;
  return 0;
}

// Rules and the pins of the netlist parts; *nopins when some part's pins did not bind.
void bindpins(int cls, bool *nopins) {
  ldm_loadrules(1);
  if (cls != DDB_CLASS_LAYOUTPLAN) return;
  for (int i = 0; i < ldm_net.nparts; i++)
    if (ldm_bindpartpins(i) != 0) *nopins = true;
}

int livecount() {
  int n = 0;
  for (LdmNode *p = ldm_tab.livehead; p; p = p->next) n++;
  return n;
}

// Connectivity after a normal load: the cache is checked and the points generated where it is
// invalid. *valid tells whether the cache was taken. 0, or -1 with ddb_error.
int connectivity(const char *file, int cls, const char *name, LdmProgress progress, bool *valid) {
  *valid = false;
  if (cls == DDB_CLASS_LAYOUTPLAN) {
    DesignFile f;
    f.h = ddb_open(file, 0);
    if (f.h >= 0) {
      int rc = ldm_readcache(f.h, name);
      if (rc < 0) return -1;
      *valid = rc == 1;
    }
  }
  // Without a valid cache every point is unset: the update's full generation then also forgets
  // the nets that vias and paths were stored with, and gives them the nets of their trees.
  ldm_elem.connpending = 1;
  if (ldm_connect(1, 1, *valid ? nullptr : progress) < 0) return ddb_seterror(DDB_ERR_NOMEM);
  if (*valid && progress && progress(-1, livecount(), 0, nullptr) != 0)
    return ddb_seterror(DDB_ERR_NOMEM);
  return 0;
}

int result(bool nofont, bool nopins, bool missing) {
  if (nofont) return LDM_LOAD_NOFONT;
  if (nopins) return LDM_LOAD_NOPINS;
  return missing ? LDM_LOAD_NOMACROS : 0;
}

void resetreport() {
  ldm_elem.dropped = ldm_elem.droplayer = ldm_elem.dropclass = 0;
  ldm_elem.dropx = ldm_elem.dropy = 0;
  ldm_elem.dropname[0] = 0;
  ldm_elem.missingnets = 0;
  ldm_elem.missingnet[0] = 0;
}

int mergeload(DesignFile &f, int cls, const char *name, double x, double y) {
  if (ldm_elem.cls < 0) return ddb_seterror(DDB_ERR_ARG);
  if (readelement(f.h, cls, name, 1, x, y) != 0) return -1;
  bool missing = false, nopins = false;
  if (loadmacros(f.h, &missing) != 0) return -1;
  // The rules may be copied into the design file: it is closed first.
  f.close();
  bindpins(ldm_elem.cls, &nopins);
  return result(false, nopins, missing);
}

// The normal load after the element exists; the caller discards on failure.
int normalload(DesignFile &f, const char *file, int cls, const char *name, LdmProgress progress) {
  DdbHandle h = f.h;
  ldm_discard();
  ldm_elem.cls = cls;
  utl_copyname(ldm_elem.name, name);
  utl_copyname(load.lastname, name);
  utl_copytext(ldm_elem.file, file);
  ldm_drcdefaults();
  if (ldm_drcparinit() != 0 || ldm_undoinit() != 0) return ddb_seterror(DDB_ERR_NOMEM);
  if (readcomment(h, cls, name) != 0) return -1;
  if (cls == DDB_CLASS_LAYOUTPLAN && readnetlist(h, name) != 0) return -1;
  ldm_resetlayers();
  utl_copyname(ldm_elem.font, "standard");
  ldm_elem.drcin160 = 0;
  if (readelement(h, cls, name, 0, 0, 0) != 0) return -1;
  if (ldm_elem.drcin160 && ldm_loaddrcparams(h, name) != 0) return -1;
  bool missing = false, nopins = false, nofont = false;
  if (loadmacros(h, &missing) != 0) return -1;
  ldm_rundates(h);
  f.close();
  bindpins(cls, &nopins);
  if (ldm_planbox() != 0) return ddb_seterror(DDB_ERR_NOMEM);
  if (ldm_loadfont(ldm_elem.font) != 0) nofont = true;
  ldm_undoreset();
  if (ldm_connect(0, 0, nullptr) < 0) return ddb_seterror(DDB_ERR_NOMEM);
  bool valid = false;
  if (connectivity(file, cls, name, progress, &valid) != 0) return -1;
  ldm_elem.modified = 0;
  ldm_elem.bapending = 0;
  // The generated connectivity is saved only when the loaded copy is the whole element: a load
  // that left damaged items out keeps them in the file (its warning stays on the copy).
  const bool whole = ldm_elem.dropped == 0;
  if (cls == DDB_CLASS_LAYOUTPLAN && !valid && whole && load.maysave &&
      ldm_saveelem(file, name, 0, 0, 0) != 0) {
    // The layout stays loaded with its connectivity in memory (a read-only file, a full disk);
    // the editor warns, and the next load generates the connectivity again.
    load.autosavefailed = 1;
    load.autosave = ddb_error;
  }
  return result(nofont, nopins, missing);
}

}  // namespace

int ldm_loadelem(const char *file, int cls, const char *name, LdmProgress progress, int merge,
                 double x, double y) {
  resetreport();
  DesignFile f;
  f.h = ddb_open(file, 0);
  if (f.h < 0) return -1;
  if (ddb_elemopen(f.h, cls, name) != 0) return -1;
  ddb_elemclose(f.h);
  if (merge) return mergeload(f, cls, name, x, y);
  load.autosavefailed = 0;
  int rc = normalload(f, file, cls, name, progress);
  if (rc < 0) {
    DdbError keep = ddb_error;
    f.close();
    ldm_discard();
    ddb_error = keep;
  }
  return rc;
}

void ldm_setloadsave(int on) { load.maysave = on != 0; }

int ldm_autosaveerror(DdbError *err) {
  if (load.autosavefailed && err) *err = load.autosave;
  return load.autosavefailed;
}

const char *ldm_lastload() { return load.lastname; }

int ldm_newelem(const char *file, int cls, const char *name, double width, double height,
                int centred) {
  int ex = ldm_elemexists(file, cls, name);
  if (ex < 0) return -1;
  if (ex == 1) return ddb_seterror(DDB_ERR_EXISTS, name, file);
  ldm_discard();
  ldm_elem.cls = cls;
  utl_copyname(ldm_elem.name, name);
  utl_copytext(ldm_elem.file, file);
  ldm_elem.comment[0] = 0;
  ldm_setworkspace(width, height, centred);
  ldm_resetlayers();
  ldm_drcdefaults();
  if (ldm_drcparinit() != 0 || ldm_undoinit() != 0) {
    ldm_discard();
    return ddb_seterror(DDB_ERR_NOMEM);
  }
  ldm_undoreset();
  bool nofont = false;
  if (ldm_fontcount() == 0 && ldm_loadfont("standard") != 0) nofont = true;
  if (ldm_saveelem(file, name, 0, 0, 0) != 0) {
    DdbError keep = ddb_error;
    ldm_discard();
    ddb_error = keep;
    return -1;
  }
  if (cls == DDB_CLASS_LAYOUTPLAN) {
    int rc = ldm_loadelem(file, cls, name, nullptr, 0, 0, 0);
    if (rc < 0) return -1;
    if (rc == LDM_LOAD_NOFONT) nofont = true;
  } else {
    DesignFile f;
    f.h = ddb_open(file, 0);
    if (f.h >= 0) {
      int *d[6] = {&ldm_elem.second, &ldm_elem.minute, &ldm_elem.hour,
                   &ldm_elem.day,    &ldm_elem.month,  &ldm_elem.year};
      if (ddb_elemopen(f.h, cls, name) == 0) {
        if (ddb_elemhasdate(f.h) != 1 || ddb_elemdate(f.h, d[0], d[1], d[2], d[3], d[4], d[5]) != 0)
          for (int *p : d) *p = 0;
        ddb_elemclose(f.h);
      }
      ldm_rundates(f.h);
    }
  }
  if (ldm_connect(1, 0, nullptr) < 0) return ddb_seterror(DDB_ERR_NOMEM);
  ldm_elem.modified = 0;
  ldm_elem.bapending = 0;
  return nofont ? LDM_LOAD_NOFONT : 0;
}

// ---- Discarding ----------------------------------------------------------------------------

// Detaches the rules of every object of the loaded element; failures are kept.
static void detachall() {
  if (rul_detach(LDM_ROBJ_PLAN, 0) != 0) ldm_keeprulerr();
  for (LdmNode *n = ldm_tab.allhead; n; n = n->nextall) {
    if (n->RULEOBJID >= 0 && rul_detach(-1, n->RULEOBJID) != 0) ldm_keeprulerr();
    n->RULEOBJID = -1;
  }
  for (int i = 0; i < ldm_entrycount(); i++)
    if (ldm_entry(i)->data && rul_detach(LDM_ROBJ_ENTRY, i) != 0) ldm_keeprulerr();
  for (int i = 0; i < LDM_STACKPOS; i++)
    if (rul_detach(LDM_ROBJ_LAYER, i) != 0) ldm_keeprulerr();
}

void ldm_discard() {
  ldm_freenetlist();
  detachall();
  ldm_freenodes();
  drc_freehidden();
  ldm_freetable();
  geo_clearpoly(&ldm_io.work.list);
  // The rule binding state is reset, a kept failure stays for the editor.
  LdmRuleState kept = ldm_rules;
  kept.macros = nullptr;
  kept.nmacros = kept.capmacros = 0;
  kept.changed = 0;
  ldm_freerules();
  ldm_rules = kept;
  ldm_resetelemvalues(1);  // the font stays loaded
  ldm_tab.conflicts = nullptr;
  ldm_tab.drcrun = 0;
  ldm_tab.current = ldm_tab.previous = ldm_tab.depth;
  ldm_tab.curslot = ldm_tab.prevslot = ldm_tab.depth;
  ldm_tab.itemschanged = ldm_tab.newlevel = 0;
}

void ldm_unload() {
  ldm_discard();
  ldm_tab.newlevel = 1;
}

int ldm_clearall() {
  ldm_discard();
  if (ldm_undoinit() != 0) return ddb_seterror(DDB_ERR_NOMEM);
  if (ldm_loadfont("standard") != 0 && ddb_error.code == DDB_ERR_NOMEM) return -1;
  return 0;
}
