// dgr's User Language functions that check, draw, ask and set single things: the attribute name
// check (dgr_chkattrname), the plot checks of junctions and bus taps
// (dgr_checkjunctplot, zz0052_dgr_checkbustapplot), drawing and re-reading an element's rules
// (dgr_drawelem), a segment's net made a bus (dgr_defsegbus), the setup's symbol library
// and logical library (dgr_deflibname, dgr_defloglname), the symbol name prompt and the net name
// browser (dgr_askrefname, dgr_asktreename), a placed symbol's attribute by name
// (dgr_setpartattrib) and its tag data (dgr_settagdata), and the net highlight (dgr_highlnet,
// dgr_gethighlnet).
#include <cmath>
#include <cstring>
#include <string>

#include "led_state.h"
#include "led_view.h"
#include "sed_askname.h"
#include "sed_attrchg.h"
#include "sed_autoname.h"
#include "sed_browse.h"
#include "sed_con.h"
#include "sed_conscratch.h"
#include "sed_draw.h"
#include "sed_edit.h"
#include "sed_elem.h"
#include "sed_hilight.h"
#include "sed_msg.h"
#include "sed_net.h"
#include "sed_netrange.h"
#include "sed_route.h"
#include "sed_rule.h"
#include "sed_st.h"
#include "sed_table.h"
#include "sed_types.h"
#include "sed_ul.h"
#include "ule.h"
#include "ulsch.h"

namespace {

constexpr double kConTenths = 9999.999999999998;  // metres -> connection units (0.1 mm)

bool plan() { return sed_elem.cls == SED_CLASS_PLAN; }

// dgr_chkattrname (string): 0 for an attribute name, else -1. A name holding a character 3 and
// ending with another one is tested on its part before the first (at most 40 characters).
int h_chkattrname(UliProgram *p, UliCell *res) {
  std::string name = uli_astr(p, 1);
  const size_t cut = name.find('\003');
  if (cut != std::string::npos && name.size() > cut + 1 && name.back() == '\003')
    name = name.substr(0, std::min<size_t>(cut, SED_NAMELEN));
  return uli_resint(res, !name.empty() && sed_isattrname(name.c_str()) ? 0 : -1);
}

// dgr_checkjunctplot (double x, double y): on a plan 0 when the junction at the point is drawn,
// else 1; 1 for other elements.
int h_checkjunctplot(UliProgram *p, UliCell *res) {
  if (!plan()) return uli_resint(res, 1);
  const double x = std::floor(uli_adbl(p, 1) * kConTenths + 0.5);
  const double y = std::floor(uli_adbl(p, 2) * kConTenths + 0.5);
  if (!(std::fabs(x) < 1e9) || !(std::fabs(y) < 1e9)) return uli_resint(res, 1);
  const int r = sed_junctioncheck(static_cast<int>(x), static_cast<int>(y));
  if (r < 0) return uli_nomem();
  return uli_resint(res, r == 0 ? 0 : 1);
}

// zz0052_dgr_checkbustapplot (index C_FIGURE line, index C_BUSTAP tap): on a plan 0 when the tap
// is drawn in the current variant, else 1; 1 for other elements.
int h_checkbustapplot(UliProgram *p, UliCell *res) {
  if (!plan()) return uli_resint(res, 1);
  SedNode *n = ulsch_livenode(uli_aint(p, 1));
  const int r = n ? sed_bustapcheck(n, uli_aint(p, 2)) : 1;
  if (r < 0) return uli_nomem();
  return uli_resint(res, r == 0 ? 0 : 1);
}

// dgr_drawelem (index C_FIGURE, int mode 0..4): modes 0..3 draw the element in that draw mode
// (0); mode 4 reads its rule values again (-1).
int h_drawelem(UliProgram *p, UliCell *res) {
  SedNode *n = ulsch_livenode(uli_aint(p, 1));
  const int mode = uli_aint(p, 2);
  if (!n || !uli_has(p, 2) || mode < 0 || mode > 4) return uli_resint(res, -1);
  if (mode < 4) {
    if (sed_st().noredraw) return uli_resint(res, -1);
    sed_drawnode(n, mode);
    return uli_resint(res, 0);
  }
  if (sed_applyrules(n) < 0) return uli_nomem();
  return uli_resint(res, -1);
}

// dgr_defsegbus (index C_CONSEG): plans only; the net of the segment becomes a bus.
int h_defsegbus(UliProgram *p, UliCell *res) {
  SedNode *n = nullptr;
  const SedConSeg *s = ulsch_segment(uli_aint(p, 1), &n);
  if (!plan() || !uli_has(p, 1) || !s || sed_ulmaychange() != 0) return uli_resint(res, -1);
  const auto *l = static_cast<const SedConLine *>(sed_objrec(n->object, SED_OBJ_CONLINE));
  if (sed_setsegbus(n, static_cast<int>(s - l->segs), 1, sed_conredraw) != 0) return uli_nomem();
  sed_ulsetint(4, 1);
  sed_ulmodified();
  return uli_resint(res, 0);
}

// dgr_deflibname () -> string: the setup's symbol library file.
int h_deflibname(UliProgram *, UliCell *res) {
  return uli_resstr(res, sed_st().libfile) == 0 ? 0 : uli_nomem();
}

// dgr_defloglname () -> string: the setup's logical library file.
int h_defloglname(UliProgram *, UliCell *res) {
  return uli_resstr(res, sed_st().loglibfile) == 0 ? 0 : uli_nomem();
}

// A name prompt with the text of by-reference argument 1 as its default (at most SED_NAMELEN
// bytes); the answer into the argument. The prompt's result; a refusal keeps the argument.
int askname(UliProgram *p, UliCell *res, int (*prompt)(char *)) {
  static_assert(SED_SYMNAMEMAX == SED_NAMELEN && SED_LASTNETMAX == SED_NAMELEN);
  if (!uli_has(p, 1)) return uli_resint(res, -1);
  char name[SED_NAMELEN + 1];
  std::snprintf(name, sizeof name, "%s", uli_astr(p, 1));
  const int r = prompt(name);
  if (r >= 0 && uli_refstr(p, 1, name) == -2) return -1;
  return uli_resint(res, r);
}

// dgr_askrefname (string &): the symbol name prompt.
int h_askrefname(UliProgram *p, UliCell *res) { return askname(p, res, sed_asksymname); }

// dgr_asktreename (string &): the net name browser.
int h_asktreename(UliProgram *p, UliCell *res) { return askname(p, res, sed_netbrowser); }

// dgr_setpartattrib (string part, string attribute, string value, int mode): plans only; mode
// bit 2 sets the base value (else the plan variant's), mode & 3 the drawing of the change.
int h_setpartattrib(UliProgram *p, UliCell *res) {
  if (!plan() || sed_ulmaychange() != 0) return uli_resint(res, -1);
  const char *part = uli_astr(p, 1), *attr = uli_astr(p, 2);
  if (!uli_has(p, 4) || !part[0] || !attr[0]) return uli_resint(res, -2);
  SedNode *n = nullptr;
  if (!sed_findsymbol(part, &n)) return uli_resint(res, -3);
  if ((n->flags & SED_NODE_GLUED) && !ule_guardoff()) return uli_resint(res, -2);
  const int mode = uli_aint(p, 4);
  SedNode *out = nullptr;
  const int r = sed_setattr(n, attr, uli_astr(p, 3), &out, (mode & 4) ? 1 : 0, mode & 3);
  if (r < 0) return uli_nomem();
  if (r == 0) return uli_resint(res, -4);
  sed_ulmodified();
  return uli_resint(res, 0);
}

// dgr_settagdata (index C_FIGURE, string pin, string target, string value): plans only, a named
// placement in the base variant; 0 changed, -1 not applicable.
int h_settagdata(UliProgram *p, UliCell *res) {
  SedNode *n = ulsch_livenode(uli_aint(p, 1));
  const char *pin = uli_astr(p, 2);
  if (!plan() || !n || !sed_objrec(n->object, SED_OBJ_NAMEDPLACE) || !pin[0] ||
      sed_ulmaychange() != 0 || sed_chkbasevariant() != 0)
    return uli_resint(res, -1);
  SedNode *out = nullptr;
  const int r = sed_settagpin(n, pin, uli_astr(p, 3), uli_astr(p, 4), &out);
  if (r < 0) return uli_nomem();
  if (r == 0) return uli_resint(res, -1);
  sed_ulmodified();
  return uli_resint(res, 0);
}

// dgr_highlnet (int net >= -1, int mode 0..1): net -1 switches the plan's highlight display on;
// another net number gets the mode as the highlight value of its nets (redrawn). Always 0.
int h_highlnet(UliProgram *p, UliCell *res) {
  const int net = uli_aint(p, 1), mode = uli_aint(p, 2);
  if (!plan() || !uli_has(p, 2) || net < -1 || mode < 0 || mode > 1) return uli_resint(res, 0);
  if (net == -1) {
    sed_st().hlmode = 1;
    led_redraw();
  } else {
    sed_nethighlight(net, mode, 0);
  }
  return uli_resint(res, 0);
}

// dgr_gethighlnet (int net, int &): net -1 answers the highlight display switch (argument 0);
// another number 1 when it has a net, the argument 1 when its highlight value is 0, else 0.
int h_gethighlnet(UliProgram *p, UliCell *res) {
  const int net = uli_aint(p, 1);
  if (!uli_has(p, 2)) return uli_resint(res, 0);
  uli_refint(p, 2, 0);
  if (net == -1) return uli_resint(res, sed_st().hlmode);
  if (net < 0 || !plan()) return uli_resint(res, 0);
  for (int i = 0; i < sed_netcount(); i++) {
    if (sed_netfirstnum(i) != net) continue;
    uli_refint(p, 2, sed_netrec(i)->highlight == 0 ? 1 : 0);
    return uli_resint(res, 1);
  }
  return uli_resint(res, 0);
}

}  // namespace

const SedUlFunc sed_ulcheckfuncs[] = {
    {"dgr_highlnet", h_highlnet},
    {"dgr_gethighlnet", h_gethighlnet},
    {"dgr_chkattrname", h_chkattrname},
    {"dgr_checkjunctplot", h_checkjunctplot},
    {"zz0052_dgr_checkbustapplot", h_checkbustapplot},
    {"dgr_drawelem", h_drawelem},
    {"dgr_defsegbus", h_defsegbus},
    {"dgr_deflibname", h_deflibname},
    {"dgr_defloglname", h_defloglname},
    {"dgr_askrefname", h_askrefname},
    {"dgr_asktreename", h_asktreename},
    {"dgr_setpartattrib", h_setpartattrib},
    {"dgr_settagdata", h_settagdata},
};
const int sed_nulcheckfuncs =
    static_cast<int>(sizeof sed_ulcheckfuncs / sizeof sed_ulcheckfuncs[0]);
