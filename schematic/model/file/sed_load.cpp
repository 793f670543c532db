// Loading an element and merging a stored element into the loaded one.
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

#include "ldm_rule.h"
#include "ldm_stream.h"
#include "ldm_table.h"
#include "ldm_text.h"
#include "rul_rules.h"
#include "sed_attr.h"
#include "sed_con.h"
#include "sed_elem.h"
#include "sed_elemio.h"
#include "sed_extent.h"
#include "sed_fileint.h"
#include "sed_names.h"
#include "sed_net.h"
#include "sed_partlist.h"
#include "sed_rule.h"
#include "sed_setup.h"
#include "sed_table.h"
#include "utl_text.h"

// Loads a stored element in place of the current one, or merges it into the current one.
// sed_readelem resets the result records and chooses loadelem or mergeelem; both test that the
// element exists before they touch the model, read its records one by one, and then load macros,
// part entries and rules. A failed load clears the model unless memory ran out, in which case what
// was read stays, while a failed merge returns to the Snapshot taken at its start. Connection
// lines go through sed_mergeconline, which joins them to the lines already loaded.
SedLoadInfo sed_loadinfo;

namespace {

// Closes what is open on h; returns rc.
int closeall(DdbHandle h, int rc) {
  if (ddb_elemstate(h) == DDB_ELEM_READ) ddb_elemclose(h);
  ddb_close(h);
  return rc;
}

// Leaves a read object that no node shows as garbage, without the rules of its segments.
void discard(int i) {
  // For an object of another kind the lookup gives null and only the reference count is cleared,
  // which leaves the object to the next sed_objgc.
  if (auto *l = static_cast<SedConLine *>(sed_objrec(i, SED_OBJ_CONLINE)))
    for (int k = 0; k < l->count; k++)
      if (l->segs[k].rule >= 0) {
        if (rul_detach(SED_ROBJ_SEG, l->segs[k].rule) != 0) ldm_keeprulerr();
        // An emptied slot keeps a second pass over the line from detaching the same rule again.
        l->segs[k].rule = -1;
      }
  if (SedObject *o = sed_obj(i)) o->refcount = 0;
}

// Opens and closes the element to test that it exists. 0, or -1 with ddb_error.
int exists(DdbHandle h, int cls, const char *name) {
  if (ddb_elemopen(h, cls, name) != 0) return -1;
  // The element is closed again at once, so the caller can open another one on the same handle.
  return ddb_elemclose(h);
}

}  // namespace

// The project rule list "dgr" of a plan's design file, when there is one. 0, or -1 with
// ddb_error.
int sed_readprojectrules(DdbHandle h) {
  // A design file without the list is normal and counts as success; any other open error fails.
  if (ddb_elemopen(h, DDB_CLASS_RULELIST, "dgr") != 0)
    return ddb_error.code == DDB_ERR_NOTFOUND ? 0 : -1;
  sed_readbegin(h, SED_ROBJ_PROJECT, 0);
  for (;;) {
    int r = sed_readrecs(h, 0, 0, 0, 0, 0, 0, 0, 1, 0);
    if (r == SED_RD_END) break;
    if (r == SED_RD_FAIL) return -1;
    // Only the rules matter here, so an object that turns up in the list is dropped.
    if (r >= 0) discard(r);
  }
  return ddb_elemclose(h);
}

namespace {

// The comment element (class + 8192): int 1 and the text, int 0 the end.
int readcomment(DdbHandle h, int cls, const char *name) {
  // Emptied first, so that an element without a comment does not show the previous one's text.
  sed_elem.comment[0] = 0;
  if (ddb_elemopen(h, cls + DDB_CLASS_COMMENT, name) != 0)
    return ddb_error.code == DDB_ERR_NOTFOUND ? 0 : -1;
  for (;;) {
    int v = 0;
    if (ddb_readint(h, &v) != 0) return -1;
    if (v == 0) break;
    // Only 1 (a text follows) and 0 (end) are accepted; after several texts the last one stands.
    if (v != 1) return ddb_damaged(h, name);
    if (ddb_readstr(h, sed_elem.comment, SED_TEXTLEN) != 0) return -1;
  }
  return ddb_elemclose(h);
}

// The font of the loaded element through the layout data model's loader (the design file
// offered as the project file).
int loadfont(const char *name) {
  char saved[sizeof ldm_elem.file];
  // The layout model's file name is replaced only for the call and put back whether or not the
  // font loads, since it belongs to that model's own element.
  std::memcpy(saved, ldm_elem.file, sizeof saved);
  utl_copytext(ldm_elem.file, sed_elem.file);
  int rc = ldm_loadfont(name);
  std::memcpy(ldm_elem.file, saved, sizeof saved);
  return rc;
}

void readdate(DdbHandle h) {
  SedElem &e = sed_elem;
  // An element stored without a date ends up with zeros instead of the values of the element
  // before it.
  e.second = e.minute = e.hour = e.day = e.month = e.year = 0;
  if (ddb_elemhasdate(h) > 0)
    ddb_elemdate(h, &e.second, &e.minute, &e.hour, &e.day, &e.month, &e.year);
}

// Step 7 of a load: the records, a node per figure in file order. 0, or -1 with ddb_error.
int readfigures(DdbHandle h) {
  // Rule records that come before the first figure belong to the element itself.
  sed_readbegin(h, SED_ROBJ_ELEM, 0);
  SedNode *last = nullptr;
  for (;;) {
    int r = sed_readrecs(h, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    if (r == SED_RD_END) return 0;
    if (r == SED_RD_FAIL) return -1;
    if (r == SED_RD_NONE) continue;
    // In an element written as a group, connection lines get no node of their own here; their
    // segments are joined to the loaded lines instead.
    if (sed_rdinfo.groupmark && sed_obj(r)->kind == SED_OBJ_CONLINE) {
      if (sed_mergeconline(r, 0) != 0) return -1;
      continue;
    }
    // Passing the previous node as predecessor keeps the nodes in file order.
    SedNode *n = sed_nodenew(last, r);
    if (!n) {
      discard(r);
      return ddb_seterror(DDB_ERR_NOMEM);
    }
    if (sed_rdinfo.fixed) n->flags |= SED_NODE_FIXED;
    // A figure's rule record follows the figure, so the owner is switched to the new node before
    // the next read.
    sed_setruleowner(SED_ROBJ_FIG, 0, n);
    last = n;
  }
}

// The steps after the records of a load (8 to 12). 0, 1 font, 2 macros missing, -1.
int finishload(DdbHandle h, const char *file) {
  // A missing macro (-2) does not stop the load; it is remembered and becomes result 2 at the end.
  int missing = sed_loadmacros(h, -1, 0);
  if (missing == -1) return -1;
  sed_freenetrefs();
  sed_freesheets();
  ldm_netdates(h, &sed_elem.netlist, &sed_elem.assign);
  if (sed_elem.cls == SED_CLASS_PLAN) {
    if (sed_readpartsyms(h, 0) != 0) return -1;
    if (sed_loadnametables() != 0) return ddb_seterror(DDB_ERR_NOMEM);
  }
  if (ddb_close(h) != 0) return -1;
  // Rule errors other than a kept lack of memory let the load go on.
  if (ldm_loadrules(file, 1) != 0 && ldm_rules.kept && ldm_rules.code == RUL_ERR_NOMEM)
    return ddb_seterror(DDB_ERR_NOMEM);
  if (sed_growboundary() != 0) return ddb_seterror(DDB_ERR_NOMEM);
  int font = 0;
  if (sed_elem.font[0] && loadfont(sed_elem.font) != 0) font = 1;
  // Must come after the steps that change the header, because every undo level gets a copy of it.
  // It also flattens the generations, so undo cannot step back into the half-loaded element: with
  // sed_fig.n at 5, a visible node gets first 0 and end 6 and so spans all generations.
  sed_undoreset();
  sed_elem.netrebuild = 1;
  if (sed_netbuild(nullptr) < 0) return ddb_seterror(DDB_ERR_NOMEM);
  // Cleared last, so that nothing done by the load counts as an edit.
  sed_elem.modified = sed_elem.changed = 0;
  // A font failure hides missing macros: with both, the caller gets 1.
  return font ? 1 : missing == -2 ? 2 : 0;
}

int loadelem(const char *file, int cls, const char *name) {
  DdbHandle h = ddb_open(file, 0);
  if (h < 0) return -1;
  // Tested before sed_beginelem clears the model, so a wrong name leaves the loaded element in
  // place.
  if (exists(h, cls, name) != 0) return closeall(h, -1);
  sed_beginelem(cls, name, file);
  SedElem &e = sed_elem;
  auto fail = [&]() {
    // The code is saved because closing and clearing may set ddb_error themselves; the caller is
    // to see the first failure.
    int code = ddb_error.code;
    closeall(h, -1);
    if (code == DDB_ERR_NOMEM)
      sed_loadinfo.truncated = 1;
    else
      sed_clearelem();
    ddb_error.code = code;
    return -1;
  };
  if (cls == SED_CLASS_PLAN && sed_readprojectrules(h) != 0) return fail();
  if (readcomment(h, cls, name) != 0) return fail();
  if (ddb_elemopen(h, cls, name) != 0) return fail();
  sed_blockreset();
  // Stands unless the header records bring a font of their own.
  utl_copyname(e.font, "standard");
  double v[6];
  if (sed_readheader(h, v) != 0) return fail();
  e.hdr.x1 = v[0], e.hdr.y1 = v[1], e.hdr.x2 = v[2], e.hdr.y2 = v[3];
  e.hdr.ox = v[4], e.hdr.oy = v[5];
  readdate(h);
  if (readfigures(h) != 0) return fail();
  // Copied now because loading the macros calls sed_readbegin, which resets sed_rdinfo; the font
  // name below is taken over here for the same reason.
  const bool groupmark = sed_rdinfo.groupmark != 0;
  if (sed_rdinfo.font[0]) utl_copyname(e.font, sed_rdinfo.font);
  if (ddb_elemclose(h) != 0) return fail();
  int rc = finishload(h, file);
  if (rc < 0) {
    // finishload closes the file halfway through. If that has happened, fail must not close the
    // handle again, so the same choice between keeping and clearing is made here without it.
    if (ddb_elemstate(h) != DDB_ELEM_NOFILE) return fail();
    if (ddb_error.code == DDB_ERR_NOMEM) {
      sed_loadinfo.truncated = 1;
    } else {
      int code = ddb_error.code;
      sed_clearelem();
      ddb_error.code = code;
    }
    return -1;
  }
  if (groupmark) {
    // written as a group out of a plan: written back at once without the mark
    if (sed_writeelem(file, name, 0, 0, 0) == 0) {
      sed_loadinfo.rewrite = 1;
    } else {
      // The element is loaded all the same: the failure is only reported in sed_loadinfo, and the
      // modified mark shows that model and file differ.
      sed_loadinfo.rewrite = -1;
      sed_loadinfo.rewriteerr = ddb_error.code;
      sed_elem.modified = 1;
    }
  }
  return rc;
}

// ---- Merge ----------------------------------------------------------------------------------

// The figure list before a merge: every master node with its end generation.
struct Snapshot {
  // Keyed by node address, so a node not found here was created after the snapshot.
  std::unordered_map<SedNode *, signed char> ends;
  void take() {
    for (SedNode *n = sed_fig.master; n; n = n->mnext) ends[n] = n->end;
  }
  // Back to the snapshot: nodes created since are removed, retired ones alive again.
  void restore() {
    SedNode *pred = nullptr;
    for (SedNode *n = sed_fig.master; n;) {
      // Read before the node can be freed below.
      SedNode *next = n->mnext;
      auto it = ends.find(n);
      if (it == ends.end()) {
        // sed_noderemove takes a node off the master chain only, so it is unlinked from the other
        // list first.
        sed_nodeunlink(n);
        sed_noderemove(pred, n);
      } else {
        n->end = it->second;
        pred = n;
      }
      n = next;
    }
    // The end stamps were written directly, so the links that depend on visibility are rebuilt;
    // objects that lost their last node are then collected.
    sed_relink();
    sed_objgc();
  }
};

int mergeelem(const char *file, int cls, const char *name, int merge, double tx, double ty,
              double angle, int mirror, int groupflag) {
  // Without a loaded element, or with one of another class, there is nothing to merge into.
  if (sed_elem.cls < 0 || sed_elem.cls != cls) return ddb_seterror(DDB_ERR_ARG);
  DdbHandle h = ddb_open(file, 0);
  if (h < 0) return -1;
  if (exists(h, cls, name) != 0) return closeall(h, -1);
  Snapshot snap;
  try {
    snap.take();
  } catch (const std::bad_alloc &) {
    closeall(h, -1);
    return ddb_seterror(DDB_ERR_NOMEM);
  }
  auto fail = [&]() {
    int code = ddb_error.code;
    closeall(h, -1);
    snap.restore();
    ddb_error.code = code;
    return -1;
  };
  // Lack of memory thrown from below (the rule system, the part list entries) ends the merge like
  // any failure: the element as it was.
  try {
    double v[6];
    if (ddb_elemopen(h, cls, name) != 0 || sed_readheader(h, v) != 0) return fail();
    // The stored element's own rules are dropped: the loaded element keeps its rules, and only
    // rules following a merged figure find an owner.
    sed_readbegin(h, -1, 0);
    bool groupmark = false;
    for (;;) {
      int r = sed_readrecs(h, tx, ty, v[4], v[5], angle, mirror, merge, 0, groupflag);
      if (r == SED_RD_END) break;
      if (r == SED_RD_FAIL) return fail();
      if (r == SED_RD_NONE) continue;
      if (sed_obj(r)->kind == SED_OBJ_CONLINE) {
        if (sed_mergeconline(r, groupflag) != 0) return fail();
        continue;
      }
      // Unlike a load, a merge lets sed_insertpos choose the place among the existing nodes.
      SedNode *n = sed_nodenew(sed_insertpos(r), r);
      if (!n) {
        discard(r);
        ddb_seterror(DDB_ERR_NOMEM);
        return fail();
      }
      // SED_NODE_MARK1 tells sed_renameparts which nodes are new.
      n->flags = static_cast<unsigned char>((sed_rdinfo.fixed ? SED_NODE_FIXED : 0) | groupflag |
                                            SED_NODE_MARK1);
      sed_setruleowner(SED_ROBJ_FIG, 0, n);
    }
    groupmark = sed_rdinfo.groupmark != 0;
    if (ddb_elemclose(h) != 0) return fail();
    int missing = sed_loadmacros(h, -1, 0);
    if (missing == -1) return fail();
    if (cls == SED_CLASS_PLAN && sed_readpartsyms(h, 1) != 0) return fail();
    if (ddb_close(h) != 0) return fail();
    if (ldm_loadrules(sed_elem.file, 1) != 0 && ldm_rules.kept && ldm_rules.code == RUL_ERR_NOMEM) {
      // The file is already closed here, so fail, which would close it again, is not used.
      ddb_seterror(DDB_ERR_NOMEM);
      snap.restore();
      return -1;
    }
    int rc = 0;
    if (cls == SED_CLASS_PLAN) {
      DdbHandle w = ddb_open(sed_elem.file, 1);
      int same = 0;
      if (w >= 0) {
        same = sed_samefile(file, sed_elem.file);
        rc = sed_renameparts(w, same && groupmark, name);
        // The change is given up before the close, so that a half-done renaming is not written.
        if (rc != 0) ddb_abandon(w);
        if (ddb_close(w) != 0) rc = -1;
      } else {
        rc = -1;
      }
    }
    // Cleared before the result is looked at, or a later merge would take these nodes for its own.
    for (SedNode *n = sed_fig.master; n; n = n->mnext) n->flags &= ~SED_NODE_MARK1;
    if (rc != 0) {
      int code = ddb_error.code;
      snap.restore();
      ddb_error.code = code;
      return -1;
    }
    sed_elem.netrebuild = 1;
    sed_elem.modified = 1;
    return missing == -2 ? 2 : 0;
  } catch (const std::bad_alloc &) {
    // The exception may come while either the source or the design file is open, so every handle
    // is closed.
    ddb_closeall();
    snap.restore();
    return ddb_seterror(DDB_ERR_NOMEM);
  }
}

}  // namespace

int sed_readelem(const char *file, int cls, const char *name, int merge, double tx, double ty,
                 double angle, int mirror, int groupflag) {
  sed_loadinfo = SedLoadInfo{};
  sed_dropped = SedDropped{};
  try {
    if (merge) return mergeelem(file, cls, name, merge, tx, ty, angle, mirror, groupflag);
    return loadelem(file, cls, name);
  } catch (const std::bad_alloc &) {
    ddb_closeall();
    sed_loadinfo.truncated = !merge && sed_elem.cls >= 0;  // a load: what was read stays
    return ddb_seterror(DDB_ERR_NOMEM);
  }
}

int sed_mergeconline(int object, int groupflag) {
  auto *l = static_cast<SedConLine *>(sed_objrec(object, SED_OBJ_CONLINE));
  if (!l) return 0;
  int rc = 0;
  // Stops at the first segment that cannot be added.
  for (int k = 0; k < l->count && rc == 0; k++) {
    const SedConSeg &s = l->segs[k];
    SedNode *out = nullptr;
    rc = sed_conlineadd(l->orient, l->fixed, s.start, s.end, s.rule, s.bus,
                        groupflag | (s.flags & SED_SEG_GROUP), &out, nullptr);
  }
  // Looked up only after the segments are in, since the line may not have existed before; the bus
  // taps are then copied to it.
  SedNode *line = rc == 0 ? sed_conlinefind(l->orient, l->fixed) : nullptr;
  if (line && sed_copybustapsfrom(line, object, -1, 0, 0, nullptr) != 0) rc = -1;
  // Done on success and failure alike: the loaded line has its own copies, so the read object and
  // its segment rules are no longer needed.
  discard(object);
  return rc == 0 ? 0 : ddb_seterror(DDB_ERR_NOMEM);
}
