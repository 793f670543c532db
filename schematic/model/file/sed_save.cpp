// Saving the loaded element (or its group) with its companions as one change of the design file,
// and creating a new element.
#include <sys/stat.h>

#include <cstring>
#include <new>
#include <string>

#include "ddb_check.h"
#include "ldm_box.h"
#include "ldm_rule.h"
#include "ldm_stream.h"
#include "ldm_text.h"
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
#include "utl_path.h"
#include "utl_text.h"

namespace {

bool ok() { return ldm_iostate() == LDM_IO_OK; }

}  // namespace

// When both files exist, device and inode decide, so two spellings or a link to one file count as
// the same. If either is missing, only equal expanded paths match.
bool sed_samefile(const char *a, const char *b) {
  std::string ea = utl_expandpath(a), eb = utl_expandpath(b);
  struct stat sa, sb;
  if (stat(ea.c_str(), &sa) == 0 && stat(eb.c_str(), &sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  return ea == eb;
}

namespace {

// The box of the group's nodes widened to contain (rx, ry); false without a group node.
bool groupbox(double rx, double ry, double box[4]) {
  // The extents gather in the shared ldm_scanbox, which must start empty or an earlier scan would
  // widen the result.
  ldm_resetbox();
  bool any = false;
  for (SedNode *n = sed_fig.head; n; n = n->next) {
    if (!(n->flags & SED_NODE_GROUP)) continue;
    any = true;
    if (sed_extentsobj(n->object, n->rule) != 0) return ddb_seterror(DDB_ERR_NOMEM), false;
  }
  if (!any) return false;
  // With nodes spanning (10, 20) to (50, 60) and a reference point (0, 70), the box becomes (0,
  // 20) to (50, 70).
  ldm_growbox(rx, ry, rx, ry);
  box[0] = ldm_scanbox.minx, box[1] = ldm_scanbox.miny;
  box[2] = ldm_scanbox.maxx, box[3] = ldm_scanbox.maxy;
  return true;
}

// A stream error leaves the element open; the failure path of write closes it.
int closeelem(DdbHandle h) { return ok() && ddb_elemclose(h) == 0 ? 0 : -1; }

// The project rule list "dgr": the project's rule record and the end record.
int writeprojectrules(DdbHandle h) {
  if (ddb_elemcreate(h, DDB_CLASS_RULELIST, "dgr", 1) != 0) return -1;
  ldm_iobegin(h);
  ldm_wrrules(0, SED_ROBJ_PROJECT);
  ldm_wrint(0);
  return closeelem(h);
}

int writecomment(DdbHandle h, const char *name) {
  if (ddb_elemcreate(h, sed_elem.cls + DDB_CLASS_COMMENT, name, 1) != 0) return -1;
  ldm_iobegin(h);
  ldm_wrint(1);
  ldm_wrtext(sed_elem.comment);
  ldm_wrint(0);
  return closeelem(h);
}

int writeelement(DdbHandle h, const char *name, int groupmode, const double hdr[6]) {
  if (ddb_elemcreate(h, sed_elem.cls, name, 1) != 0) return -1;
  ldm_iobegin(h);
  for (int k = 0; k < 6; k++) ldm_wrdouble(hdr[k]);
  // wrmacroref enters a macro in the reference table only while its index is negative, so indexes
  // left from an earlier save would refer to entries this element never got.
  sed_resetmacrorefs();
  // Object -1 selects the header records, which precede those of the nodes.
  if (sed_writerec(0, groupmode, -1, h, -1) != 0) return -1;
  for (SedNode *n = sed_fig.head; n; n = n->next) {
    if (groupmode && !(n->flags & SED_NODE_GROUP)) continue;
    if (sed_writerec(n->flags & SED_NODE_FIXED, groupmode, n->rule, h, n->object) != 0) return -1;
  }
  ldm_wrint(0);
  return closeelem(h);
}

int writenetlist(DdbHandle h, const char *name, int groupmode) {
  if (ddb_elemcreate(h, DDB_CLASS_LOGNETLIST, name, 1) != 0) return -1;
  if (sed_writelognet(h) != 0) return -1;
  if (ddb_elemclose(h) != 0) return -1;
  if (sed_writepartsyms(h, groupmode, name) != 0) return -1;
  // Group saves skip the part records.
  for (int k = 0; !groupmode && k < sed_partinfocount(); k++) {
    const SedPartInfo *p = sed_partinfo(k);
    if (sed_writepartinfo(h, p->node, p->kind, p->name, p->first, p->second, p->third, name) != 0)
      return -1;
  }
  return 0;
}

int write(const char *file, const char *name, int groupmode, double rx, double ry,
          SedSaveMore more) {
  const SedElem &e = sed_elem;
  if (e.cls < 0) return ddb_seterror(DDB_ERR_ARG);
  const bool own = std::strcmp(name, e.name) == 0 && sed_samefile(file, e.file);
  // Saving a partly loaded element over its own source would lose the rest of it; another name or
  // file is still accepted.
  if (sed_loadinfo.truncated && own) return ddb_seterror(DDB_ERR_ARG, name, file);
  double hdr[6] = {e.hdr.x1, e.hdr.y1, e.hdr.x2, e.hdr.y2, e.hdr.ox, e.hdr.oy};
  if (groupmode) {
    // groupbox answers false for two reasons: lack of memory is a failure, while an empty group
    // returns 0 before the file is opened.
    if (!groupbox(rx, ry, hdr)) return ddb_error.code == DDB_ERR_NOMEM ? -1 : 0;
    hdr[4] = rx, hdr[5] = ry;
  }
  // Nothing is written into a file that the file layer's check rejects.
  if (ddb_checkwrite(file) != 0) return -1;
  DdbHandle h = ddb_open(file, 1);
  if (h < 0) return -1;
  int rc = 0;
  if (!groupmode) {
    if (e.cls == SED_CLASS_PLAN) rc = writeprojectrules(h);
    if (rc == 0) rc = writecomment(h, name);
  }
  if (rc == 0) rc = writeelement(h, name, groupmode, hdr);
  if (rc == 0 && e.cls == SED_CLASS_PLAN) rc = writenetlist(h, name, groupmode);
  sed_freepartinfo();
  // The callback runs before the close, so what it writes through h belongs to the same change,
  // and its failure abandons the whole save.
  if (rc == 0 && more) rc = more(h, file, own ? 1 : 0);
  if (rc != 0) {
    // The cleanup calls may set their own error, so the first code is kept and restored.
    int code = ddb_error.code;
    // Abandoning must come before the close, which would otherwise complete the change. A failed
    // step may also have left an element open.
    ddb_abandon(h);
    if (ddb_elemstate(h) == DDB_ELEM_WRITE || ddb_elemstate(h) == DDB_ELEM_READ) ddb_elemclose(h);
    ddb_close(h);
    ddb_error.code = code;
    return -1;
  }
  if (ddb_close(h) != 0) return -1;
  // Only a full save onto the element's own place clears the change marks; a copy or group save
  // leaves them.
  if (own && !groupmode) {
    sed_elem.modified = sed_elem.changed = 0;
    // Reopened to take over the stored date. The save is already complete, so a failure here is
    // ignored.
    DdbHandle r = ddb_open(file, 0);
    if (r >= 0) {
      if (ddb_elemopen(r, e.cls, name) == 0) {
        SedElem &m = sed_elem;
        if (ddb_elemhasdate(r) > 0)
          ddb_elemdate(r, &m.second, &m.minute, &m.hour, &m.day, &m.month, &m.year);
        ddb_elemclose(r);
      }
      ddb_close(r);
    }
  }
  return 0;
}

}  // namespace

int sed_writeelem(const char *file, const char *name, int groupmode, double rx, double ry) {
  return sed_writeelemwith(file, name, groupmode, rx, ry, nullptr);
}

int sed_writeelemwith(const char *file, const char *name, int groupmode, double rx, double ry,
                      SedSaveMore more) {
  try {
    return write(file, name, groupmode, rx, ry, more);
  } catch (const std::bad_alloc &) {
    // The exception skipped the cleanup in write and its handle is lost here, so every open file
    // is closed.
    ddb_closeall();
    return ddb_seterror(DDB_ERR_NOMEM);
  }
}

// Returns 0, 1 when the element was made but the standard font could not be loaded, or -1 on
// failure.
int sed_newelem(const char *file, int cls, const char *name, double width, double height,
                int centred) {
  DdbHandle h = ddb_open(file, 0);
  if (h >= 0) {
    int found = ddb_elemopen(h, cls, name) == 0;
    if (found) ddb_elemclose(h);
    ddb_close(h);
    if (found) return ddb_seterror(DDB_ERR_EXISTS, name, file);
  }
  // A truncated mark from the previous element would make the save below refuse, since name and
  // file match the new element.
  sed_loadinfo = SedLoadInfo{};
  sed_beginelem(cls, name, file);
  SedElem &e = sed_elem;
  utl_copyname(e.font, "standard");
  if (cls == SED_CLASS_PLAN) {
    // The save below writes the project rule list from memory, so the rules already in the file
    // must be read first.
    h = ddb_open(file, 0);
    if (h >= 0) {
      int rc = sed_readprojectrules(h);
      ddb_close(h);
      if (rc != 0) return -1;
    }
  }
  e.comment[0] = 0;
  sed_sethdrsize(width, height, centred);
  sed_blockreset();
  int font = 0;
  if (ldm_fontcount() == 0 && ldm_loadfont("standard") != 0) font = 1;
  if (sed_writeelem(file, name, 0, 0, 0) != 0) return -1;
  h = ddb_open(file, 0);
  if (h >= 0) {
    ldm_netdates(h, &e.netlist, &e.assign);
    ddb_close(h);
  }
  if (cls == SED_CLASS_PLAN && sed_loadnametables() != 0) return ddb_seterror(DDB_ERR_NOMEM);
  sed_undoreset();
  // sed_netbuild does nothing unless a rebuild is marked or rules are pending.
  e.netrebuild = 1;
  if (sed_netbuild(nullptr) < 0) return ddb_seterror(DDB_ERR_NOMEM);
  e.modified = e.changed = 0;
  return font;
}
