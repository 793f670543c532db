// The setup, the class parameter sets and the element state reset.
#include "sed_setup.h"

#include <sys/stat.h>

#include <cstring>

#include "cfb_setup.h"
#include "ddb.h"
#include "sed_elem.h"
#include "sed_table.h"
#include "utl_text.h"

// Keeps the program-wide setup and prepares the state of the loaded element. Setup values pass
// from the file through local records into sed_setup, with the undo level count going to
// sed_fig.levels instead. The parameter functions turn an element class into a section name and
// leave the file work to the ldm functions. The element reset builds on the header and block
// helpers below.
SedSetup sed_setup;

void sed_setupdefaults() {
  sed_setup = SedSetup{};
  sed_fig.levels = SED_DEFLEVELS;
}

int sed_readsetup(const char *file) {
  sed_setupdefaults();
  CfbDgrSetup dgr;
  CfbPackSetup pack;
  cfb_dgrdefaults(&dgr);
  cfb_packdefaults(&pack);
  // Both records are read into locals before anything is copied, so a failure in the second cannot
  // leave a half-filled setup.
  if (cfb_loaddgr(file, &dgr) != 0 || cfb_loadpack(file, &pack) != 0) return -1;
  utl_copytext(sed_setup.library, dgr.library);
  utl_copytext(sed_setup.laylibrary, dgr.laylibrary);
  utl_copyname(sed_setup.layelement, pack.element);
  utl_copytext(sed_setup.loglibrary, pack.library);
  // Only the requested count changes here; sed_fig.n stays in force until sed_undoinit takes it
  // over.
  sed_fig.levels = dgr.undo;
  return 0;
}

int sed_setupload() {
  sed_setupdefaults();
  char file[UTL_PATHLEN + 1];
  struct stat st;
  if (cfb_setupfile(file) != 0 || stat(file, &st) != 0) return ddb_seterror(DDB_ERR_NOMEM);
  return sed_readsetup(file);
}

const char *sed_paramsection(int cls) {
  switch (cls) {
    case SED_CLASS_PLAN: return "[plan]";
    case SED_CLASS_SYMBOL: return "[symbol]";
    case SED_CLASS_MARKER: return "[marker]";
    case SED_CLASS_LABEL: return "[label]";
    default: return "";
  }
}

int sed_readclassparams(const char *file, int cls, const char *, const LdmParamDesc *table) {
  return ldm_loadparams(file, sed_paramsection(cls), table);
}

int sed_classparams(const LdmParamDesc *table) {
  const char *section = sed_paramsection(sed_elem.cls);
  // Refuses before the file is touched, as with class -1 when no element is loaded.
  if (!section[0]) return ddb_seterror(DDB_ERR_ARG);
  return ldm_storeparams(sed_elem.file, section, table);
}

void sed_sethdrsize(double width, double height, int centred) {
  SedHeader &h = sed_elem.hdr;
  if (centred) {
    // Width 100 and height 40 give (-50, -20)..(50, 20).
    h.x1 = -width / 2, h.y1 = -height / 2, h.x2 = width / 2, h.y2 = height / 2;
  } else {
    h.x1 = 0, h.y1 = 0, h.x2 = width, h.y2 = height;
  }
  h.ox = h.oy = 0;
}

void sed_blockreset() {
  sed_elem.hdr.blockname[0] = 0;
  sed_elem.hdr.blockkind = 1;
  sed_elem.hdr.macromode = 0;
}

void sed_elemstatereset() {
  // These members outlive the reset: the assignment below would otherwise lose the allocated
  // arrays and the callback.
  SedHeader *levels = sed_elem.levels;
  int *rulemacros = sed_elem.rulemacros, caprulemacros = sed_elem.caprulemacros;
  RulAttrFunc attrcb = sed_elem.attrcb;
  sed_elem = SedElem();
  sed_elem.levels = levels;
  sed_elem.rulemacros = rulemacros;
  sed_elem.caprulemacros = caprulemacros;
  sed_elem.attrcb = attrcb;
  sed_elem.undopos = sed_elem.undoprev = sed_fig.n;
  // Index n is the last of the N + 1 level copies. The calls below then override its box, origin
  // and block fields, so they must follow this copy.
  if (levels) sed_elem.hdr = levels[sed_fig.n];
  sed_sethdrsize(0, 0, 0);
  sed_blockreset();
}
