// Packager parameters (pkg_param.h): setup, parameter sets of class 903.
#include "pkg_param.h"

#include <cstring>
#include <string>

#include "cfb_setup.h"
#include "ddb.h"
#include "pkg_run.h"
#include "utl_text.h"

// Fills the process-wide settings and moves sets of them between memory and a database element, as
// a stream of tag and value pairs ended by tag 0. pkg_readsetup loads the setup element and then
// the "default" set of the setup's library, and leaves the result in both pkgpar.cur and
// pkgpar.def. pkg_readparams starts from pkgpar.def, so the setup has to be read before any set
// that relies on its values as defaults. Reader and writer take the same flags, which say whether
// the layout name and the global modes belong to a set.
PkgParams pkgpar;

namespace {

// A string value of a tag: read with the limit max, kept up to keep bytes.
int readstr(DdbHandle h, char *out, int max, int keep) {
  std::string s;
  if (pkg_readname(h, &s, max) != 0) return -1;
  utl_strncpy(out, s.c_str(), keep);
  return 0;
}

// Reads the tags of the open set into *out. 0 or -1 (an unknown tag: DDB_ERR_FORMAT).
int readtags(DdbHandle h, const char *set, PkgSettings *out, int flags) {
  for (;;) {
    int tag, v = 0;
    if (ddb_readint(h, &tag) != 0) return -1;
    int r = 0;
    // Takes the layout name when PKG_PAR_LAYOUT is not given: the string still has to be consumed
    // so that the next read lands on a tag.
    char skip[PKG_NAMELEN + 1];
    switch (tag) {
      case 0: return 0;
      case 1: r = readstr(h, out->library, PKG_PATHLEN, PKG_PATHLEN); break;
      case 2:
        r = readstr(h, (flags & PKG_PAR_LAYOUT) ? out->layout : skip, PKG_NAMELEN, PKG_NAMELEN);
        break;
      case 3: r = readstr(h, out->altlib, PKG_PATHLEN, PKG_PATHLEN); break;
      case 4: r = readstr(h, out->tpprefix, PKG_VALUELEN, PKG_NAMELEN); break;
      case 5: r = readstr(h, out->tpdef, PKG_VALUELEN, PKG_NAMELEN); break;
      case 6: r = ddb_readint(h, &out->tpmode); break;
      case 7: r = ddb_readint(h, &out->blocknum); break;
      case 8: r = ddb_readint(h, &out->unnamed); break;
      case 9:
      case 10:
      case 11:
        // Read in every case to stay in step with the stream, but stored only for a set that
        // carries the global modes.
        r = ddb_readint(h, &v);
        if (r == 0 && (flags & PKG_PAR_GLOBAL))
          *(tag == 9 ? &out->update : tag == 10 ? &out->report : &out->cleanup) = v;
        break;
      default:
        ddb_seterror(DDB_ERR_FORMAT, set, ddb_filename(h));
        ddb_error.elemclass = DDB_CLASS_PACKPARAM;
        return -1;
    }
    if (r != 0) return -1;
  }
}

int writestr(DdbHandle h, int tag, const char *v, int max) {
  return ddb_writeint(h, tag) != 0 || ddb_writestr(h, v, max) != 0 ? -1 : 0;
}

int writeint(DdbHandle h, int tag, int v) {
  return ddb_writeint(h, tag) != 0 || ddb_writeint(h, v) != 0 ? -1 : 0;
}

int writetags(DdbHandle h, const PkgSettings &in, int flags) {
  bool global = flags & PKG_PAR_GLOBAL;
  if (writestr(h, 1, in.library, PKG_PATHLEN) != 0) return -1;
  if ((flags & PKG_PAR_LAYOUT) && writestr(h, 2, in.layout, PKG_NAMELEN) != 0) return -1;
  if (in.altlib[0] && writestr(h, 3, in.altlib, PKG_PATHLEN) != 0) return -1;
  if (in.tpprefix[0] && writestr(h, 4, in.tpprefix, PKG_NAMELEN) != 0) return -1;
  if (in.tpdef[0] && (writestr(h, 5, in.tpdef, PKG_NAMELEN) != 0 || writeint(h, 6, in.tpmode) != 0))
    return -1;
  if (writeint(h, 7, in.blocknum) != 0) return -1;
  if (in.unnamed != 0 && writeint(h, 8, in.unnamed) != 0) return -1;
  if (global && in.update != 0 && writeint(h, 9, in.update) != 0) return -1;
  if (global && in.cleanup != 0 && writeint(h, 11, in.cleanup) != 0) return -1;
  if (global && in.report != 0 && writeint(h, 10, in.report) != 0) return -1;
  return ddb_writeint(h, 0);
}

}  // namespace

void pkg_paramreset() { pkgpar = PkgParams{}; }

int pkg_readparams(const char *file, const char *set, PkgSettings *out, int flags) {
  // out must not be pkgpar.def itself: the strings are copied with memcpy, which needs separate
  // buffers.
  const PkgSettings &d = pkgpar.def;
  std::memcpy(out->library, d.library, sizeof out->library);
  std::memcpy(out->altlib, d.altlib, sizeof out->altlib);
  std::memcpy(out->tpprefix, d.tpprefix, sizeof out->tpprefix);
  std::memcpy(out->tpdef, d.tpdef, sizeof out->tpdef);
  out->tpmode = d.tpmode;
  out->blocknum = d.blocknum;
  out->unnamed = d.unnamed;
  if (flags & PKG_PAR_LAYOUT) out->layout[0] = 0;
  if (flags & PKG_PAR_GLOBAL) {
    out->update = d.update;
    out->cleanup = d.cleanup;
    out->report = d.report;
  }
  std::string name = pkg_ddbname(file);
  // *out already holds the defaults here, so the early returns with 0 leave a complete result.
  if (name.empty()) return 0;
  DdbHandle h = ddb_open(name.c_str(), 0);
  if (h < 0) return 0;
  const char *elem = set ? set : "packpar";
  if (ddb_elemopen(h, DDB_CLASS_PACKPARAM, elem) != 0) {
    // Only the implied "packpar" may be absent; a set asked for by name has to exist.
    bool missing = ddb_error.code == DDB_ERR_NOTFOUND;
    pkg_closekeep(h);
    return missing && !set ? 0 : -1;
  }
  // A failure partway leaves *out with the tags read so far on top of the defaults.
  if (readtags(h, elem, out, flags) != 0) return pkg_closekeep(h);
  if (ddb_elemclose(h) != 0) return pkg_closekeep(h);
  return ddb_close(h);
}

int pkg_writeparams(const char *file, const char *set, const PkgSettings *in, int flags) {
  std::string name = pkg_ddbname(file);
  if (name.empty()) return 0;
  DdbHandle h = ddb_open(name.c_str(), 1);
  if (h < 0) return -1;
  // The chain stops at the first failure, so the element is closed as complete only after its end
  // tag 0 has been written.
  if (ddb_elemcreate(h, DDB_CLASS_PACKPARAM, set ? set : "packpar", 1) != 0 ||
      writetags(h, *in, flags) != 0 || ddb_elemclose(h) != 0)
    return pkg_closekeep(h);
  return ddb_close(h);
}

int pkg_readsetup() {
  PkgSettings &c = pkgpar.cur;
  // Covers the setup strings and the int modes except tpmode; the strings of cur are not touched.
  auto clear = [&] {
    pkgpar.setuplib[0] = pkgpar.setuplayout[0] = 0;
    c.report = c.update = c.cleanup = c.blocknum = c.unnamed = 0;
  };
  // Cleared before the file lookup, so that running out of memory there leaves no values of an
  // earlier setup either.
  clear();
  char file[PKG_PATHLEN + 1];
  if (cfb_setupfile(file) != 0) {
    pkg_nomem();
    return -1;
  }
  CfbPackSetup s;
  cfb_packdefaults(&s);
  if (cfb_loadpack(file, &s) != 0) {
    clear();
    return -1;
  }
  utl_copypath(pkgpar.setuplib, s.library);
  utl_copyname(pkgpar.setuplayout, s.element);
  // Has to come before the read below: pkg_readparams first copies pkgpar.def into its target, and
  // an older def would undo the clearing of cur.
  pkgpar.def = c;
  pkg_readparams(pkgpar.setuplib, "default", &c, PKG_PAR_GLOBAL);
  // Makes the values of the "default" set the defaults of later reads. If that set has block
  // numbering 1, cur and def both end with 1, and a later set without tag 7 also reads as 1.
  pkgpar.def = c;
  return 0;
}
