// Saving the loaded element with its companions, the group save, and the existence check and
// connectivity cache removal that the editor's file handling uses.
#include <cstring>

#include "ddb_check.h"
#include "ddb_output.h"
#include "ldm_box.h"
#include "ldm_drcpar.h"
#include "ldm_elem.h"
#include "ldm_int.h"
#include "ldm_net.h"
#include "ldm_stream.h"
#include "ldm_table.h"

namespace {

// Turns the sticky state of the stream wrappers into the database error; -1.
int streamfail(int state) {
  if (state == LDM_IO_NOMEM) ddb_seterror(DDB_ERR_NOMEM);
  return -1;
}

bool ingroup(const LdmNode *n, int group) { return !group || (n->flags & LDM_NODE_GROUP); }

// The box of the group nodes grown by (x, y) into the header values; 0 no group node, 1 done,
// -1 with error 1.
int groupbox(double x, double y, double *hdr) {
  ldm_resetbox();
  int count = 0;
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    if (!(n->flags & LDM_NODE_GROUP)) continue;
    count++;
    if (ldm_entryscanbox(n->POOL) != 0) return ddb_seterror(DDB_ERR_NOMEM);
  }
  if (count == 0) return 0;
  ldm_growbox(x, y, x, y);
  hdr[0] = ldm_scanbox.minx, hdr[1] = ldm_scanbox.miny;
  hdr[2] = ldm_scanbox.maxx, hdr[3] = ldm_scanbox.maxy;
  hdr[4] = x, hdr[5] = y;
  return 1;
}

int writecomment(DdbHandle h, const char *name) {
  int cls = ldm_elem.cls + DDB_CLASS_COMMENT;
  if (ddb_elemcreate(h, cls, name, 1) != 0) return -1;
  if (ddb_writeint(h, 1) != 0 || ddb_writestr(h, ldm_elem.comment, LDM_TEXTLEN) != 0 ||
      ddb_writeint(h, 0) != 0)
    return -1;
  return ddb_elemclose(h);
}

int writenetlist(DdbHandle h, const char *name) {
  if (ddb_elemcreate(h, DDB_CLASS_PHYSNETLIST, name, 1) != 0) return -1;
  if (ldm_writenetlist(h) != 0) return -1;
  return ddb_elemclose(h);
}

// The element itself: header, element-level records, the nodes, hidden error identifiers.
int writeelement(DdbHandle h, const char *name, int group, const double *hdr) {
  if (ddb_elemcreate(h, ldm_elem.cls, name, 1) != 0) return -1;
  for (int i = 0; i < 6; i++)
    if (ddb_writedbl(h, hdr[i]) != 0) return -1;
  ldm_resetrefidx();
  int whole = !group && ldm_elem.cls == DDB_CLASS_LAYOUTPLAN;
  int st = ldm_wrrecord(-1, h, 0, -1, whole);
  for (LdmNode *n = ldm_tab.livehead; n && st == 0; n = n->next)
    if (ingroup(n, group)) st = ldm_wrrecord(n->POOL, h, n->flags & LDM_NODE_FIXED, n->RULEOBJID);
  if (st == 0) st = ldm_wrrecord(-2, h, 0, -1);
  if (st != 0) return streamfail(st);
  if (ddb_writeint(h, 0) != 0) return -1;
  return ddb_elemclose(h);
}

int writetraces(DdbHandle h, const char *name, int group) {
  if (ddb_elemcreate(h, DDB_CLASS_LAYOUTTRACES, name, 1) != 0) return -1;
  ldm_resetrefidx();
  int st = 0;
  for (LdmNode *n = ldm_tab.livehead; n && st == 0; n = n->next)
    if (ingroup(n, group)) st = ldm_wrtrace(h, n->flags & LDM_NODE_FIXED, n->RULEOBJID, n->POOL);
  if (st != 0) return streamfail(st);
  if (ddb_writeint(h, 0) != 0) return -1;
  return ddb_elemclose(h);
}

int writebarequest(DdbHandle h, const char *name) {
  if (ddb_elemcreate(h, DDB_CLASS_BAREQUEST, name, 1) != 0) return -1;
  if (ldm_net.bapresent && (ddb_writeint(h, 1) != 0 || ddb_writeint(h, ldm_net.baid) != 0 ||
                            ddb_writestr(h, ldm_net.baname, LDM_NAMELEN) != 0))
    return -1;
  if (ddb_writeint(h, 0) != 0) return -1;
  return ddb_elemclose(h);
}

// The stored date of the element just written becomes the loaded element's date.
void takedate(DdbHandle h, const char *name) {
  int d[6] = {0, 0, 0, 0, 0, 0};
  DdbError keep = ddb_error;
  if (ddb_elemopen(h, ldm_elem.cls, name) == 0) {
    if (ddb_elemhasdate(h) != 1 || ddb_elemdate(h, &d[0], &d[1], &d[2], &d[3], &d[4], &d[5]) != 0)
      for (int &v : d) v = 0;
    ddb_elemclose(h);
  }
  ddb_error = keep;
  ldm_elem.second = d[0], ldm_elem.minute = d[1], ldm_elem.hour = d[2];
  ldm_elem.day = d[3], ldm_elem.month = d[4], ldm_elem.year = d[5];
}

// Every write of the save on the open file h. 0 or -1.
int writeall(DdbHandle h, const char *file, const char *name, int group, const double *hdr) {
  const bool layout = ldm_elem.cls == DDB_CLASS_LAYOUTPLAN;
  if (!layout && ldm_delconnelems(h) != 0) return -1;
  // The old cache goes first: a save that fails part-way must not leave a cache that validates
  // against a layout it was not computed for.
  if (!group && layout && ddb_elemdelete(h, DDB_CLASS_LAYOUTCONN, name) != 0 &&
      ddb_error.code != DDB_ERR_NOTFOUND)
    return -1;
  if (!group && writecomment(h, name) != 0) return -1;
  if (!group && layout && (ldm_net.nnets > 0 || ldm_net.nparts > 0) && writenetlist(h, name) != 0)
    return -1;
  if (writeelement(h, name, group, hdr) != 0) return -1;
  if (layout) {
    if (writetraces(h, name, group) != 0) return -1;
    if (ldm_savedrcparams(h, name) != 0) return -1;
  }
  if (!group && layout && ldm_writecache(h, name) < 0) return -1;
  if (group) return 0;
  // Only an element save into the loaded element's own file settles its state.
  const bool ownfile = std::strcmp(file, ldm_elem.file) == 0;
  const bool ownname = ownfile && std::strcmp(name, ldm_elem.name) == 0;
  if (ownfile && ldm_elem.bapending && writebarequest(h, name) != 0) return -1;
  if (ownname) takedate(h, name);
  return 0;
}

}  // namespace

int ldm_saveelem(const char *file, const char *name, int group, double x, double y) {
  if (ldm_elem.cls < 0) return ddb_seterror(DDB_ERR_ARG);
  const LdmState &s = ldm_elem.state;
  double hdr[6] = {s.MLX, s.MLY, s.MUX, s.MUY, s.MNX, s.MNY};
  if (group) {
    int rc = groupbox(x, y, hdr);
    if (rc <= 0) return rc;
  }
  // Nothing is written into a file that the file layer's check rejects.
  if (ddb_checkwrite(file) != 0) return -1;
  DdbHandle h = ddb_open(file, 1);
  if (h < 0) return -1;
  int rc = writeall(h, file, name, group, hdr);
  if (rc != 0) {
    // The save is one change: closing discards an element left unfinished and rolls back every
    // element written before the failure.
    return ddb_giveup(h);
  }
  if (ddb_close(h) != 0) return -1;
  if (!group && std::strcmp(file, ldm_elem.file) == 0 && std::strcmp(name, ldm_elem.name) == 0) {
    ldm_elem.modified = 0;
    ldm_elem.bapending = 0;
  }
  return 0;
}

int ldm_elemexists(const char *file, int cls, const char *name) {
  DdbHandle h = ddb_open(file, 0);
  if (h < 0) return ddb_error.code == DDB_ERR_NOFILE ? 0 : -1;
  int rc = 1;
  if (ddb_elemopen(h, cls, name) == 0)
    ddb_elemclose(h);
  else
    rc = ddb_error.code == DDB_ERR_NOTFOUND ? 0 : -1;
  DdbError keep = ddb_error;
  ddb_close(h);
  ddb_error = keep;
  return rc;
}

int ldm_delconnelems(DdbHandle h) {
  char name[DDB_NAMELEN + 1];
  for (;;) {
    if (ddb_elemfirst(h, DDB_CLASS_LAYOUTCONN) != 0)
      return ddb_error.code == DDB_ERR_NOTFOUND ? 0 : -1;
    if (ddb_eleminfo(h, name) < 0) return -1;
    if (ddb_elemclose(h) != 0) return -1;
    if (ddb_elemdelete(h, DDB_CLASS_LAYOUTCONN, name) != 0) return -1;
  }
}
