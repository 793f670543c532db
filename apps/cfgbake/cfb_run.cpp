// cfgbake: the compile run (reset, parse, completion) and the lexical form of the SETUP text.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "cfb_int.h"
#include "opk_input.h"
#include "utl_text.h"

// Takes one SETUP text from raw characters to a complete set of values in cfb_values. cfb_run
// resets the shared state, has the generated parser fill it through the grammar actions, and then
// either reports why the parse ended or fills the gaps with defaults. The order matters: the
// actions recognise a duplicate by comparing with the unset marks of cfb_reset, and cfb_complete
// replaces such marks with usable values, so it must come after the last statement.
CfbValues cfb_values;

namespace {

// Keywords in token order (codes 8 to 65), compared exactly.
const char *const kKeywords[] = {"SETUP",
                                 "END",
                                 "LAYDOCLAYER",
                                 "LAYPADLAYER",
                                 "LAYMENUTEXT",
                                 "DOCMENU",
                                 "LAYPLTMARKLAY",
                                 "LAYGRPDISPLAY",
                                 "LAYDEFLIBRARY",
                                 "LAYDEFELEMENT",
                                 "DGRDEFLIBRARY",
                                 "PROJROOTDIR",
                                 "FRAMECOLOR",
                                 "USERUNITS",
                                 "LAYROUTERMODE",
                                 "WINMENUMODE",
                                 "SCREENSCALE",
                                 "FONT",
                                 "LAYMAXUNDO",
                                 "DGRMAXUNDO",
                                 "TOPLAYER",
                                 "STANDARD",
                                 "NONE",
                                 "LINE",
                                 "SIDE1",
                                 "SIDE2",
                                 "BOTH",
                                 "PHYSICAL",
                                 "LOGICAL",
                                 "NOROTATE",
                                 "ENABLE",
                                 "DISABLE",
                                 "IMPERIAL",
                                 "METRIC",
                                 "ADVANCED",
                                 "PULLDOWN_RMB_CONTEXT",
                                 "PULLDOWN_LMB_CONTEXT",
                                 "COLOR",
                                 "PULLDOWN",
                                 "SIDEMENU",
                                 "DIALAREA",
                                 "LISTAREA",
                                 "EMENMARK",
                                 "DMENMARK",
                                 "DIALLINE",
                                 "OUTLINES",
                                 "HEADLINE",
                                 "EFILMARK",
                                 "DFILMARK",
                                 "POPMTEXT",
                                 "POPMBUTT",
                                 "POPMBACK",
                                 "POPMFRAM",
                                 "POPMFILL",
                                 "MENUHEAD",
                                 "MAINMENU",
                                 "SUBMENUA",
                                 "BACK",
                                 nullptr};
// 58 keywords for the codes 8 to 65, plus the closing null, make 59. A keyword's place gives its
// code, so inserting one shifts the codes of those after it.
static_assert(sizeof kKeywords / sizeof *kKeywords == 59);

const CtlScanConfig kScan = {kKeywords, nullptr, ".;(,)", "/*", "*/"};

// Parse status -> message slot.
struct CfbStatusText {
  int status;
  int msg;
};
const CfbStatusText kStatusTexts[] = {
    {OPK_ST_CLOSE, CFB_PRSRDERR},  {OPK_ST_STKFULL, CFB_PRSCOMPLX}, {OPK_ST_OPEN, CFB_PRSNFILE},
    {OPK_ST_TOKLEN, CFB_PRSITLEN}, {OPK_ST_SYNTAX, CFB_PRSSYNTX},
};

// The parse's failure as a line error; nothing for an action that reported its own.
void reportstatus(int status) {
  if (status == CTL_ST_STOP) return;
  int msg = CFB_PRSOTHER;
  // A status without an entry keeps CFB_PRSOTHER.
  for (const CfbStatusText &t : kStatusTexts)
    if (t.status == status) msg = t.msg;
  // The syntax message gets the scanner's current token as its argument, set before the line is
  // printed.
  if (msg == CFB_PRSSYNTX) ctl_setarg(ctl_scanstate.tok);
  ctl_lineerror(cfb_text(msg));
}

}  // namespace

// The text's "." after END is its end: nothing after it is read.
const CtlLanguage cfb_language = {&kScan, cfbyyparse, 66};

// Zero is a real layer, switch value and colour, so those fields start at -1 after the clearing.
// Texts count as unset when empty.
void cfb_reset() {
  CfbValues &v = cfb_values;
  std::memset(&v, 0, sizeof v);
  for (auto &d : v.doc) d.side = d.mode = d.dispindex = -1;
  for (int &e : v.docmenu) e = -1;
  // For plotmark and grpdisplay -1 is also a value the text can give; their given flags, cleared
  // above, tell the two apart.
  v.padlayer = v.plotmark = v.grpdisplay = -1;
  v.userunits = v.menumode = v.font = -1;
  for (int &c : v.framecolor) c = -1;
  for (int &c : v.menucolor) c = -1;
  for (int &c : v.menuback) c = -1;
  // Must be negative, as setscale takes 0 or above for a scale already given.
  v.scalex = v.scaley = -1.0;
  v.dgrundo = v.layundo = CFB_UNDOMIN;
  std::memset(&cfb_stmt, 0, sizeof cfb_stmt);
  ctl_state.line = 0;
  ctl_state.errflag = 0;
}

void cfb_complete() {
  CfbValues &v = cfb_values;
  for (int *p : {&v.padlayer, &v.userunits, &v.menumode, &v.font})
    if (*p < 0) *p = 0;
  if (v.sigcount < 4) v.sigcount = 4;
  for (int k = 0; k < v.sigcount; k++) {
    if (v.sigmenu[k].text[0] != 0) continue;
    // The text shows the number from 1, the layer index stays from 0: k = 2 gives number 3 and
    // layer 2.
    std::snprintf(v.sigmenu[k].text, sizeof v.sigmenu[k].text, cfb_text(CFB_DEFSIGLAY), k + 1);
    v.sigmenu[k].layer = k;
  }
  if (v.toplayer[0] == 0) utl_strncpy(v.toplayer, cfb_text(CFB_DEFTOPLAY), CFB_LAYTEXTLEN);
  // Catches a scale of 0 from the text as well as the unset -1.
  if (!(v.scalex > 0)) v.scalex = 1.0;
  if (!(v.scaley > 0)) v.scaley = 1.0;
}

int cfb_run(const char *file) {
  cfb_reset();
  if (ctl_parse(file, &cfb_language) != 0) {
    reportstatus(ctl_status());
    return -1;
  }
  // Duplicate definitions let the parse finish with success; only this flag makes the run fail.
  // Their messages are already printed.
  if (ctl_state.errflag) return -1;
  cfb_complete();
  return 0;
}
