// Matrix placement (command 313) and the placement of one netlist part at a pose.
#include "lyt_matrix.h"

#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#include "ddb.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_table.h"
#include "led_ask.h"
#include "led_coord.h"
#include "led_draw.h"
#include "led_input.h"
#include "led_menu.h"
#include "led_msg.h"
#include "led_rubber.h"
#include "led_state.h"
#include "led_undo.h"
#include "led_view.h"
#include "lyt_batch.h"
#include "lyt_cmd.h"
#include "utl_mem.h"
#include "vis_dlg.h"
#include "vis_input.h"
#include "vis_mbox.h"
#include "vis_pointer.h"
#include "vis_prompt.h"

namespace {

constexpr int kPopMatrix = 143, kPopStep = 173;
constexpr int kStdAnglePar = 2;    // layout double parameter: standard part angle
constexpr int kStdMirrorPar = 20;  // layout integer parameter: standard mirror
constexpr double kMinStep = 1e-20;

// Entries of popup 143 and 173.
enum { M_DEFINE, M_PLACE, M_REMOVE, M_DONE };
enum { S_DONE, S_CONT, S_JUMPREL, S_JUMPABS, S_DIALOG, S_ABORT };

constexpr const char *kAskOrigin = "Bitte Matrix Ursprung setzen!";
constexpr const char *kAskStep = "Bitte Matrix Abstand setzen (rechte Maustaste Dialogbox)!";
constexpr const char *kAskEnd = "Bitte Matrix Ende setzen (rechte Maustaste Dialogbox)!";

// Result of a step or end point input.
enum StepResult { IN_POINT, IN_DIALOG, IN_ABORT };

void stopdefine() {
  vis_clrmsg();
  led_redraw();
}

// The step or end point: a point with a line band from the origin into *x, *y (IN_POINT), the
// matrix completed by the dimensions dialog (IN_DIALOG, defined flag set), or IN_ABORT.
StepResult stepinput(double *x, double *y) {
  LedPlaceMatrix &m = led_st().matrix;
  if (vis_dialclr() != 0) {
    // No dialog boxes (answers queued): the generic point input; a cancel stops.
    if (led_inputpoint(LED_RK_LINE, m.ox, m.oy, m.ox, m.oy) != 0) return IN_ABORT;
    *x = vis_pointer.x, *y = vis_pointer.y;
    return IN_POINT;
  }
  for (;;) {
    const int r = led_inputpolypt(LED_RK_LINE, 0, m.ox, m.oy, nullptr, 0, LDM_LAYER_WORK, 0, 0,
                                  nullptr, 0, LDM_LAYER_NONE, nullptr);
    if (r == LED_IN_POINT) {
      *x = vis_pointer.x, *y = vis_pointer.y;
      return IN_POINT;
    }
    const int c = led_menuinput(kPopStep, -1, 1);
    switch (c) {
      case S_DONE: *x = vis_pointer.x, *y = vis_pointer.y; return IN_POINT;
      case S_JUMPREL:
      case S_JUMPABS:
        if ((c == S_JUMPREL ? led_coordrel(m.ox, m.oy, 0) : led_coordabs(m.ox, m.oy, 0)) >= 0) {
          *x = vis_pointer.x, *y = vis_pointer.y;
          return IN_POINT;
        }
        break;
      case S_DIALOG:
        if (led_askmatrix(&m.stepx, &m.stepy, &m.nx, &m.ny) == 0) {
          m.shown = 1;
          return IN_DIALOG;
        }
        break;
      case S_ABORT:
      case LED_MENU_CANCEL: return IN_ABORT;
      default: break;  // "&Weiter" and a menu redisplay read again
    }
  }
}

// The number of matrix points from the origin to a distance d with step (> 0) in one direction.
// A point lying on a matrix point counts even when the quotient of the grid-snapped distances
// comes out a rounding error short of the whole number (100 mm - 80 mm over 10 mm in internal
// units gives 1.9999999999999998).
int count(double d, double step) {
  const double q = std::fabs(d) / step;
  if (!(q < 1e9)) return 1;  // an absurd extent: one point, as for a missing end
  return int(std::floor(q + 1e-9)) + 1;
}

bool islayout() {
  if (led_st().elemclass == DDB_CLASS_LAYOUTPLAN) return true;
  led_msgbadlevel();
  return false;
}

// Whether a netlist part has a live placement. The placed bit of USED is set by the
// connectivity update but not cleared when a placement is deleted or undone, so the live list
// decides.
bool placed(const LdmPart &p) {
  LdmNode *n = nullptr;
  return ldm_findnamedref(p.NAME, &n) == 1;
}

// The next part from k on that is selected and not placed; -1 when there is none.
int nextpart(int k) {
  for (; k < ldm_net.nparts; ++k)
    if ((ldm_net.parts[k].USED & 2) && !placed(ldm_net.parts[k])) return k;
  return -1;
}

// The placement record of a part: LDM_ITEM_NREF entry referring to macro (its count raised)
// with the name, position, angle and mirror. -1 on lack of memory.
int newref(const LdmPart &p, int macro, double x, double y, double angle, int mirror) {
  auto *r = static_cast<LdmRef *>(ldm_allocrec(1, sizeof(LdmRef), sizeof(LdmPoint)));
  if (!r) return -1;
  r->X = float(x), r->Y = float(y), r->ANGLE = float(angle);
  r->LAYOFF = 0, r->MIRROR = char(mirror), r->pinmove = 0;
  std::snprintf(r->NAME, sizeof r->NAME, "%s", p.NAME);
  const int e = ldm_newentry(r, LDM_ITEM_NREF);
  if (e < 0) {
    utl_free(r);
    return -1;
  }
  ldm_entry(e)->REF = macro;
  ldm_entry(macro)->REFCNT++;
  return e;
}

}  // namespace

// ---- Placing one part -----------------------------------------------------------------------

namespace {

// led_plcplace with the definitions that this run has already loaded and found in (or copied
// into) the design file: those are not looked up in the files again. verified may be null.
int plcplace(int part, double x, double y, double angle, int mirror, std::set<int> *verified) {
  if (part < 0 || part >= ldm_net.nparts) {
    vis_errnumval();
    return -1;
  }
  const LdmPart &p = ldm_net.parts[part];
  LdmNode *old = nullptr;
  if (ldm_findnamedref(p.NAME, &old) != 1) old = nullptr;
  if (mirror == -1) {
    if (old) {
      led_erasenode(old);
      ldm_delnode(old);
    }
    return 0;
  }
  const LdmEntry *def = ldm_entry(p.MACRO);
  if (!def || def->TYP != LDM_ITEM_MACRO || !def->data) {
    vis_errnumval();
    return -1;
  }
  // The definition's name is copied: a load may move the macro table.
  char name[LDM_NAMELEN + 1];
  std::snprintf(name, sizeof name, "%s", static_cast<const LdmMacro *>(def->data)->NAME);
  const std::string library = lyt_set().library;
  int fromlib = 0, macro = p.MACRO;
  const bool known =
      verified && verified->count(macro) && static_cast<const LdmMacro *>(def->data)->COMP == 1;
  if (!known) macro = led_loadmacro(DDB_CLASS_LAYOUTPART, name, &fromlib, library.c_str());
  if (macro < 0) return -1;
  if (ldm_bindpartpins(part) != 0) {
    led_msgnopins();
    return -1;
  }
  // The design file holds the definition before any placement refers to it.
  if (fromlib && led_copymacro(DDB_CLASS_LAYOUTPART, name, library.c_str()) != 0) return -1;
  if (verified) verified->insert(macro);
  const int entry = newref(p, macro, x, y, angle, mirror ? 1 : 0);
  if (entry < 0) {
    vis_errnomem();
    return -1;
  }
  LdmNode *node = ldm_newnode(ldm_entrynode(entry), entry);
  if (!node) {
    ldm_dropentry(entry);
    vis_errnomem();
    return -1;
  }
  if (ldm_applyruleattrs(node) != 0) {
    ldm_delnode(node);  // alive at no level: the old placement stays
    vis_errnomem();
    return -1;
  }
  if (old) {
    led_erasenode(old);
    ldm_delnode(old);
  }
  led_drawnode(node, 2);
  return 0;
}

}  // namespace

int led_plcplace(int part, double x, double y, double angle, int mirror) {
  return plcplace(part, x, y, angle, mirror, nullptr);
}

// ---- Matrix ---------------------------------------------------------------------------------

int led_matrixdefine() {
  if (!islayout()) return -1;
  LedPlaceMatrix &m = led_st().matrix;
  m.shown = 0;
  vis_prompt(kAskOrigin);
  if (led_inputpoint(LED_RK_NONE, m.ox, m.oy, m.ox, m.oy) != 0) {
    stopdefine();
    return 0;
  }
  m.ox = vis_pointer.x, m.oy = vis_pointer.y;
  m.nx = m.ny = 1;
  m.stepx = m.stepy = 0;
  vis_prompt(kAskStep);
  double x = 0, y = 0;
  StepResult r = stepinput(&x, &y);
  if (r == IN_POINT) {
    m.stepx = std::fabs(x - m.ox), m.stepy = std::fabs(y - m.oy);
    if (m.stepx <= kMinStep || m.stepy <= kMinStep) {
      stopdefine();
      return 0;
    }
    vis_prompt(kAskEnd);
    r = stepinput(&x, &y);
    if (r == IN_POINT) {
      const double dx = x - m.ox, dy = y - m.oy;
      m.nx = count(dx, m.stepx);
      m.ny = count(dy, m.stepy);
      if (dx < 0) m.stepx = -m.stepx;
      if (dy < 0) m.stepy = -m.stepy;
      m.shown = 1;
    }
  }
  // IN_DIALOG: the dialog set the matrix and the flag; IN_ABORT leaves none.
  stopdefine();
  return 0;
}

int led_matrixplaceparts() {
  if (!islayout()) return -1;
  const LedPlaceMatrix m = led_st().matrix;
  if (!m.shown) return 0;
  led_undocommit();
  const double angle = *lyt_dblparref(kStdAnglePar);
  const int mirror = *lyt_intparref(kStdMirrorPar) ? 1 : 0;
  std::set<int> verified;  // definitions found in the design file during this run
  int k = nextpart(0);
  for (int c = 0; c < m.nx && k >= 0; ++c)
    for (int r = 0; r < m.ny && k >= 0; ++r) {
      const int rc = plcplace(k, m.ox + c * m.stepx, m.oy + r * m.stepy, angle, mirror, &verified);
      if (rc != 0) return rc;
      k = nextpart(k + 1);
    }
  return 0;
}

int led_matrixremove() {
  if (!islayout()) return -1;
  led_st().matrix.shown = 0;
  led_redraw();
  return 0;
}

int led_matrixplace() {
  if (!islayout()) return -1;
  for (;;) {
    int r = 0;
    switch (led_menuinput(kPopMatrix, -1, 1)) {
      case M_DEFINE: r = led_matrixdefine(); break;
      case M_PLACE: r = led_matrixplaceparts(); break;
      case M_REMOVE: r = led_matrixremove(); break;
      case LED_MENU_AGAIN: break;
      default: return 0;  // "%Fertig", cancelled or another answer
    }
    if (r < 0) return r;
    if (vis_input.menucmd >= 0) return 0;  // a command was picked from the main menu meanwhile
  }
}

// ---- Wiring ---------------------------------------------------------------------------------

namespace {

int cmd313(int, int, int) { return led_matrixplace(); }

}  // namespace

void lyt_matrixwire() { lyt_sethandler(313, cmd313); }
