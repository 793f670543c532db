// cfgbake: the five element writers. Each takes its values from the completed setup
// (cfb_values) and writes through the setup element module; a database error is printed as a
// line error with line 0.
#include <cstring>

#include "cfb_int.h"
#include "utl_text.h"

namespace {

// Hands rc back unchanged, so 0 stays success for the caller. Any other value first prints the
// database error, which is why the writers set ctl_state.line before they store.
int written(int rc) {
  if (rc != 0) ctl_ddberror();
  return rc;
}

}  // namespace

int cfb_writedgr(const char *setupfile) {
  // Cleared before the store, so that an error reported by written() does not carry a line number
  // left from reading the text.
  ctl_state.line = 0;
  CfbDgrSetup s;
  cfb_dgrdefaults(&s);
  utl_strncpy(s.library, cfb_values.dgrlib, CFB_PATHLEN);
  // The same laylib value also goes into the layout and the package element, so a change to it has
  // to reach three writers.
  utl_strncpy(s.laylibrary, cfb_values.laylib, CFB_PATHLEN);
  s.undo = cfb_values.dgrundo;
  return written(cfb_storedgr(setupfile, &s));
}

int cfb_writelay(const char *setupfile) {
  ctl_state.line = 0;
  const CfbValues &v = cfb_values;
  CfbLaySetup s;
  cfb_laydefaults(&s);
  for (int k = 0; k < CFB_DOCLAYERS; k++) {
    utl_strncpy(s.doc[k].name, v.doc[k].name, CFB_NAMELEN);
    s.doc[k].side = v.doc[k].side;
    s.doc[k].mode = v.doc[k].mode;
    s.doc[k].dispindex = v.doc[k].dispindex;
  }
  // Copies the whole array, sized by the target, so both docmenu arrays must have the same layout;
  // docmenucount tells how many entries count.
  std::memcpy(s.docmenu, v.docmenu, sizeof s.docmenu);
  s.docmenucount = v.doccount;
  s.padlayer = v.padlayer;
  // Unlike docmenu, just the first sigcount entries are copied; later ones keep what
  // cfb_laydefaults left there. sigcount must not exceed the element's array.
  for (int k = 0; k < v.sigcount; k++) {
    utl_strncpy(s.sigmenu[k].text, v.sigmenu[k].text, CFB_NAMELEN);
    s.sigmenu[k].layer = v.sigmenu[k].layer;
  }
  s.sigmenucount = v.sigcount;
  utl_strncpy(s.toplayer, v.toplayer, CFB_NAMELEN);
  s.plotmark = v.plotmark;
  s.grpdisplay = v.grpdisplay;
  utl_strncpy(s.library, v.laylib, CFB_PATHLEN);
  utl_strncpy(s.element, v.element, CFB_NAMELEN);
  s.userunits = v.userunits;
  s.undo = v.layundo;
  return written(cfb_storelay(setupfile, &s));
}

int cfb_writepack(const char *setupfile) {
  ctl_state.line = 0;
  CfbPackSetup s;
  cfb_packdefaults(&s);
  utl_strncpy(s.library, cfb_values.laylib, CFB_PATHLEN);
  utl_strncpy(s.element, cfb_values.element, CFB_NAMELEN);
  return written(cfb_storepack(setupfile, &s));
}

int cfb_writefrm(const char *setupfile) {
  ctl_state.line = 0;
  const CfbValues &v = cfb_values;
  CfbFrmSetup s;
  cfb_frmdefaults(&s);
  utl_strncpy(s.rootdir, v.rootdir, CFB_PATHLEN);
  s.menumode = v.menumode;
  // The sizes come from the target, so the three colour arrays of CfbValues must match those of
  // CfbFrmSetup in length and type.
  std::memcpy(s.framecolor, v.framecolor, sizeof s.framecolor);
  std::memcpy(s.menucolor, v.menucolor, sizeof s.menucolor);
  std::memcpy(s.menuback, v.menuback, sizeof s.menuback);
  s.scalex = v.scalex;
  s.scaley = v.scaley;
  return written(cfb_storefrm(setupfile, &s));
}

int cfb_writewin(const char *setupfile) {
  ctl_state.line = 0;
  CfbWinSetup s;
  cfb_windefaults(&s);
  s.fontsize = cfb_values.font;
  return written(cfb_storewin(setupfile, &s, 0));
}
