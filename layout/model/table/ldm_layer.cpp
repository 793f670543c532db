// Layer codes, the element's layer model and the layer part of the setup.
#include "ldm_layer.h"

#include <cstdio>
#include <cstring>

#include "cfb_setup.h"
#include "ddb.h"
#include "la_msg.h"
#include "ldm_int.h"
#include "ldm_net.h"
#include "utl_path.h"
#include "utl_text.h"

// Classifies and matches layer codes, prints their names and fills the process-wide layer setup
// kept here. The inner-layer tests read B and L from ldm_elem.state, so their answers change with
// the element's layer model. ldm_loadsetup drives the setup: built-in values come first,
// ldm_readlaysetup lets the setup file overwrite a copy of them and takes the result back, and
// completeorder fills the display slots still free. The slot tables must be cleared before the
// read, because reading claims free slots only.
LdmSetup ldm_setup;

// ---- Message set "laysmsg": the printed layer names -----------------------------------------

static char m_all[LA_TEXTSIZE] = "Alle Lagen";
static char m_anchored[LA_TEXTSIZE] = "Verankert";
static char m_drill[LA_TEXTSIZE] = "Bohrungen";
// Texts with a conversion serve as printf formats in ldm_layertext, so a replacement must keep the
// same conversions in the same order: LAYDOCSIDE takes a string, then an int.
static char m_drillcls[LA_TEXTSIZE] = "Bohrung '%c'";
static char m_docboth[LA_TEXTSIZE] = "%s Beide Seiten";
static char m_docnum[LA_TEXTSIZE] = "D. %d/%d";
static char m_docnumb[LA_TEXTSIZE] = "D. %d/B";
static char m_docside[LA_TEXTSIZE] = "%s Seite %d";
static char m_errors[LA_TEXTSIZE] = "Fehler";
static char m_fixed[LA_TEXTSIZE] = "Fixiert";
static char m_highlight[LA_TEXTSIZE] = "Highlight";
static char m_inner[LA_TEXTSIZE] = "Innenlagen";
static char m_origin[LA_TEXTSIZE] = "Nullpunkt";
static char m_outline[LA_TEXTSIZE] = "Umrandung";
static char m_power[LA_TEXTSIZE] = "Power %d";
static char m_toplayer[LA_TEXTSIZE] = "Oberste Lage";
static char m_unroutes[LA_TEXTSIZE] = "Unroutes";
static char m_work[LA_TEXTSIZE] = "Arbeitsber.";

// Sorted by key.
static LaMsgEntry ldm_msgs[] = {
    {m_all, "LAYALL"},       {m_anchored, "LAYANCHORED"},   {m_docboth, "LAYDOCBOTH"},
    {m_docnum, "LAYDOCNUM"}, {m_docnumb, "LAYDOCNUMB"},     {m_docside, "LAYDOCSIDE"},
    {m_drill, "LAYDRILL"},   {m_drillcls, "LAYDRILLCLS"},   {m_errors, "LAYERRORS"},
    {m_fixed, "LAYFIXED"},   {m_highlight, "LAYHIGHLIGHT"}, {m_inner, "LAYINNER"},
    {m_origin, "LAYORIGIN"}, {m_outline, "LAYOUTLINE"},     {m_power, "LAYPOWER"},
    {m_toplayer, "LAYTOP"},  {m_unroutes, "LAYUNROUTES"},   {m_work, "LAYWORK"},
    {nullptr, ""},
};

// ---- Layer codes and the layer model ------------------------------------------------------

static bool issignal(int c) { return c >= 0 && c < LDM_LAYER_SIGNALS; }
static bool ispower(int c) { return c >= LDM_LAYER_POWER && c < LDM_LAYER_POWER + LDM_POWERLAYERS; }

int ldm_layerok(int code) {
  return issignal(code) || code == LDM_LAYER_ALL || code == LDM_LAYER_INNER || ispower(code);
}

// Both bounds are exclusive. With B = 1 and L = 4 the inner codes are 2 and 3; after
// ldm_resetlayers, with B = 0 and L = 1, there are none.
static bool isinner(int c) {
  const LdmState &s = ldm_elem.state;
  return issignal(c) && s.B < c && c < s.L;
}

// The limit of 100 applies to x alone, so the arguments cannot be swapped: candidate -1 matches
// current layer 768, while candidate 768 matches nothing, not even itself.
int ldm_layermatch(int x, int y) {
  if (x == LDM_LAYER_INNER && isinner(y)) return 1;
  if (y == LDM_LAYER_INNER && isinner(x)) return 1;
  return x < LDM_LAYER_SIGNALS && (x == LDM_LAYER_ALL || y == LDM_LAYER_ALL || x == y);
}

void ldm_setworkspace(double width, double height, int centred) {
  LdmState &s = ldm_elem.state;
  if (centred) {
    s.MLX = -width / 2, s.MLY = -height / 2, s.MUX = width / 2, s.MUY = height / 2;
  } else {
    s.MLX = 0, s.MLY = 0, s.MUX = width, s.MUY = height;
  }
  s.MNX = s.MNY = 0;
}

void ldm_resetlayers() {
  LdmState &s = ldm_elem.state;
  s.T = 1;
  s.B = 0;
  s.L = 1;
  s.mirror = 0;
  for (int &n : s.pownet) n = -1;
  for (int &t : ldm_net.powtree) t = LDM_UNSET;
}

void ldm_layertext(int code, char *out, int size) {
  if (issignal(code)) {
    std::snprintf(out, size, "%d", code + 1);
  } else if (ispower(code)) {
    std::snprintf(out, size, m_power, code - LDM_LAYER_POWER + 1);
  } else if (code >= LDM_LAYER_DOC && code < LDM_LAYER_DOC + 16 * LDM_DOCLAYERS &&
             (code & 15) < 3) {
    // The low four bits hold the side, the rest the layer: 1073 - 1024 = 49 gives n = 3 and s = 1,
    // printed as "D. 4/2" with the default text when the layer has no name.
    int n = (code - LDM_LAYER_DOC) >> 4, s = code & 15;
    const char *name = ldm_setup.doc[n].name;
    if (name[0])
      s == 2 ? std::snprintf(out, size, m_docboth, name)
             : std::snprintf(out, size, m_docside, name, s + 1);
    else
      s == 2 ? std::snprintf(out, size, m_docnumb, n + 1)
             : std::snprintf(out, size, m_docnum, n + 1, s + 1);
  } else if (code <= -12 && code >= -38) {
    // Drill classes run downwards from -12: -12 prints '0', -13 prints 'A' and -38, with cls = 26,
    // prints 'Z'.
    int cls = -12 - code;
    std::snprintf(out, size, m_drillcls, cls == 0 ? '0' : 'A' + cls - 1);
  } else {
    const char *t = "";
    switch (code) {
      case LDM_LAYER_ALL: t = m_all; break;
      case LDM_LAYER_OUTLINE: t = m_outline; break;
      case LDM_LAYER_AIRLINES: t = m_unroutes; break;
      case LDM_LAYER_TOP: t = ldm_setup.topname; break;
      case LDM_LAYER_INNER: t = m_inner; break;
      case LDM_LAYER_DRILL: t = m_drill; break;
      case LDM_LAYER_WORK: t = m_work; break;
      case LDM_LAYER_ORIGIN: t = m_origin; break;
      case LDM_LAYER_DRCERR: t = m_errors; break;
      case LDM_LAYER_HIGHLIGHT: t = m_highlight; break;
      case LDM_LAYER_FIXED: t = m_fixed; break;
      case LDM_LAYER_ANCHORED: t = m_anchored; break;
      default: break;
    }
    utl_strncpy(out, t, size - 1);
  }
}

// ---- Setup --------------------------------------------------------------------------------

struct BuiltinDoc {
  const char *name;
  int side, mode;
};
static const BuiltinDoc kDocs[10] = {
    {"Bestueckungs&plan", 1, 1},  {"&Loetmaske", LDM_UNSET, 0}, {"&Bohrplan", 2, 2},
    {"&Film Passermarken", 2, 0}, {"Bau&gruppen", 2, 1},        {"Bauteil-DR&C", 1, 1},
    {"Pin-&Nummer", 1, 1},        {"Lotauftrag (&SMD)", 1, 1},  {"Be&massung/Hinweise", 1, 1},
    {"Mittelpunktkoord.", 1, 0},
};

// Documentary layer d, both sides; -16384 outside 0..99.
static int docboth(int d) {
  return d >= 0 && d < LDM_DOCLAYERS ? LDM_LAYER_DOC + 16 * d + 2 : LDM_UNSET;
}
// The layer d of such a code, -1 for none.
static int docof(int code) {
  // The division alone would accept single-side codes, so the result is turned back into a code
  // and compared: 1074 gives 48 / 16 = 3 and matches, while 1073 gives 47 / 16 = 2, whose code is
  // 1058, so the answer is -1.
  int d = (code - LDM_LAYER_DOC - 2) / 16;
  return code >= LDM_LAYER_DOC && docboth(d) == code ? d : -1;
}

void ldm_resetsetup() {
  LdmSetup &s = ldm_setup;
  for (int i = 0; i < LDM_DOCLAYERS; i++) {
    LdmDocLayer &d = s.doc[i];
    utl_strncpy(d.name, i < 10 ? kDocs[i].name : "", LDM_NAMELEN);
    d.side = i < 10 ? kDocs[i].side : LDM_UNSET;
    d.mode = i < 10 ? kDocs[i].mode : 0;
  }
  s.nsig = 4;
  for (int i = 0; i < 4; i++) {
    // The percent sign is passed as an argument and so lands in the name as it is: the first line
    // becomes "%Lage &1", the second "Lage &2".
    std::snprintf(s.sig[i].name, sizeof s.sig[i].name, "%sLage &%d", i == 0 ? "%" : "", i + 1);
    s.sig[i].code = i;
  }
  utl_copyname(s.topname, "Lage n (Bes&ts.)");
  s.furthercode = docboth(3);
  s.ndocmenu = 1;
  s.docmenu[0] = 0;
  s.padlayer = 0;
  s.library[0] = '\0';
  s.element[0] = '\0';
  s.drawfilter = docboth(4);
  s.libint = 0;
  s.undodepth = LDM_DEFDEPTH;
}

// The setup file's record holds what the model keeps; prefilled with the current values so
// that records missing from the element leave them.
static void tocfb(CfbLaySetup *c) {
  const LdmSetup &s = ldm_setup;
  cfb_laydefaults(c);
  for (int i = 0; i < LDM_DOCLAYERS; i++) {
    utl_copyname(c->doc[i].name, s.doc[i].name);
    c->doc[i].side = s.doc[i].side == LDM_UNSET ? -1 : s.doc[i].side;
    c->doc[i].mode = s.doc[i].mode;
    // No slot is prefilled, so a layer whose display index the file does not give claims none in
    // fromcfb and is left to completeorder.
    c->doc[i].dispindex = -1;
  }
  c->docmenucount = 0;
  c->padlayer = s.padlayer;
  c->sigmenucount = s.nsig;
  for (int i = 0; i < s.nsig; i++) {
    utl_copyname(c->sigmenu[i].text, s.sig[i].name);
    c->sigmenu[i].layer = s.sig[i].code;
  }
  utl_copyname(c->toplayer, s.topname);
  c->plotmark = docof(s.furthercode);
  c->grpdisplay = docof(s.drawfilter);
  utl_copypath(c->library, s.library);
  utl_copyname(c->element, s.element);
  c->userunits = s.libint;
  c->undo = s.undodepth;
}

static void fromcfb(const CfbLaySetup &c) {
  LdmSetup &s = ldm_setup;
  for (int i = 0; i < LDM_DOCLAYERS; i++) {
    utl_copyname(s.doc[i].name, c.doc[i].name);
    s.doc[i].side = c.doc[i].side < 0 ? LDM_UNSET : c.doc[i].side;
    s.doc[i].mode = c.doc[i].mode < 0 ? 0 : c.doc[i].mode;
    int k = c.doc[i].dispindex;
    // The first layer to name a slot gets it; a duplicate or out-of-range index leaves the layer
    // to completeorder. Once the order is complete no slot is free, so a later ldm_readlaysetup
    // cannot change it.
    if (k >= 0 && k < LDM_DOCLAYERS && s.order[k] < 0 && !s.placed[i]) {
      s.order[k] = i;
      s.placed[i] = 1;
    }
  }
  s.ndocmenu = c.docmenucount;
  for (int i = 0; i < c.docmenucount && i < LDM_MENULINES; i++) s.docmenu[i] = c.docmenu[i];
  s.padlayer = c.padlayer;
  s.nsig = c.sigmenucount;
  for (int i = 0; i < c.sigmenucount && i < LDM_MENULINES; i++) {
    utl_copyname(s.sig[i].name, c.sigmenu[i].text);
    s.sig[i].code = c.sigmenu[i].layer;
  }
  // The first signal line gets the same leading percent sign as the built-in one, but only if one
  // more character fits; a name of full length stays unmarked rather than being cut.
  if (s.nsig > 0 && s.sig[0].name[0] != '%' && std::strlen(s.sig[0].name) < LDM_NAMELEN) {
    char buf[LDM_NAMELEN + 2];
    std::snprintf(buf, sizeof buf, "%%%s", s.sig[0].name);
    utl_copyname(s.sig[0].name, buf);
  }
  utl_copyname(s.topname, c.toplayer);
  s.furthercode = docboth(c.plotmark);
  s.drawfilter = docboth(c.grpdisplay);
  utl_copypath(s.library, c.library);
  utl_copyname(s.element, c.element);
  s.libint = c.userunits;
  s.undodepth = c.undo;
}

int ldm_readlaysetup(const char *path) {
  CfbLaySetup c;
  tocfb(&c);
  // The file is read into a local record, so a failed load leaves ldm_setup unchanged.
  if (cfb_loadlay(path, &c) != 0) return -1;
  fromcfb(c);
  return 0;
}

// Completes the documentary layer order: free slots of named layers first, then the rest, each
// with the lowest layer index not yet placed.
static void completeorder() {
  LdmSetup &s = ldm_setup;
  auto nextfree = []() {
    const LdmSetup &s = ldm_setup;
    for (int d = 0; d < LDM_DOCLAYERS; d++)
      if (!s.placed[d]) return d;
    return -1;
  };
  // Pass 0 fills free slots k whose own layer k has a name, pass 1 the others. With layers 0 to 9
  // named and only layer 3 put into slot 0 by the file, slots 1, 2 and 3 receive layers 0, 1 and
  // 2, and slot 4 receives layer 4.
  for (int pass = 0; pass < 2; pass++) {
    for (int k = 0; k < LDM_DOCLAYERS; k++) {
      if (s.order[k] >= 0 || (pass == 0 && !s.doc[k].name[0])) continue;
      int d = nextfree();
      s.order[k] = d < 0 ? 0 : d;
      if (d >= 0) s.placed[d] = 1;
    }
  }
}

int ldm_loadsetup() {
  int msgfail = la_loadlang("laysmsg", ldm_msgs) != 0;
  ldm_resetsetup();
  for (int k = 0; k < LDM_DOCLAYERS; k++) {
    ldm_setup.order[k] = -1;
    ldm_setup.placed[k] = 0;
  }
  char path[UTL_PATHLEN + 1];
  if (utl_finddatafile(path, UTL_PATHLEN, UTL_DATA_CFGBAKE) != 0) {
    ddb_seterror(DDB_ERR_NOMEM);
    return -1;
  }
  int rc = 0;
  if (ldm_readlaysetup(path) != 0) {
    ldm_resetsetup();
    for (int k = 0; k < LDM_DOCLAYERS; k++) ldm_setup.order[k] = -1, ldm_setup.placed[k] = 0;
    rc = -1;
  }
  // This also runs after a failed read: all slots are then free, and slot k gets layer k.
  completeorder();
  ldm_setundodepth(ldm_setup.undodepth);
  return msgfail ? -1 : rc;
}
