// The interactive group placement and its quarter-turn popup.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "ddb.h"
#include "led_ask.h"
#include "led_menu.h"
#include "led_shellcmd.h"
#include "rtp_ask.h"
#include "sed_elemio.h"
#include "sed_group.h"
#include "sed_input.h"
#include "sed_jump.h"
#include "sed_msg.h"
#include "sed_st.h"
#include "sed_table.h"
#include "utl_mem.h"
#include "vis_dberr.h"
#include "vis_mbox.h"
#include "vis_pointer.h"
#include "vis_prompt.h"

namespace {

constexpr double kQuarter = M_PI / 2;

// Entries of popup 116.
enum {
  // The values are the return codes of the popup, so their order must match its entries. PG_AGAIN
  // has no case of its own and simply starts another round of the placement loop.
  PG_DONE = 0,
  PG_AGAIN = 1,
  PG_JUMPREL = 2,
  PG_JUMPABS = 3,
  PG_LEFT = 4,
  PG_RIGHT = 5,
  PG_ANGLE = 6,
  PG_MIRROFF = 7,
  PG_MIRRON = 8,
  PG_RENAME = 9,
  PG_ROUTEOFF = 10,
  PG_ROUTEON = 11,
  PG_CANCEL = 12,
};

// Holds the placement beyond the call: sed_groupmove sets the reference point here beforehand and
// reads position, angle, mirror and name mode afterwards.
SedGroupPlace g_place;

// The temporary placement of the macro (reference count 0: the object clean-up frees it with
// the macro). -1 on lack of memory.
int tempplacement(int macro) {
  auto *p = static_cast<SedPlace *>(utl_malloc(sizeof(SedPlace)));
  if (!p) return -1;
  std::memset(p, 0, sizeof *p);
  const int obj = sed_objnew(p, SED_OBJ_PLACE);
  if (obj < 0) {
    // As long as no object has taken the record over, it has to be freed here.
    utl_free(p);
    return -1;
  }
  sed_obj(obj)->first = macro;
  sed_obj(obj)->refcount = 0;
  return obj;
}

// Frees the temporary placement and the macro (both unreferenced).
void dropplacement(int obj, int macro) {
  // Both counts go to 0 before the one clean-up call. Negative indexes, such as the -2 for a group
  // with missing parts, are skipped.
  if (obj >= 0) sed_obj(obj)->refcount = 0;
  if (macro >= 0 && sed_obj(macro)->refcount > 0) sed_obj(macro)->refcount = 0;
  sed_objgc();
}

// 1 when the element is in the file; else 0 with the database error kept.
bool elemexists(const char *file, int cls, const char *name) {
  const DdbHandle h = ddb_open(file, 0);
  if (h < 0) return false;
  const bool ok = ddb_elemopen(h, cls, name) == 0;
  // Saved before the closing calls, which may replace the code that the caller wants to show.
  const int code = ddb_error.code;
  if (ok) ddb_elemclose(h);
  ddb_close(h);
  if (!ok) ddb_error.code = code;
  return ok;
}

}  // namespace

SedGroupPlace &sed_grpplace() { return g_place; }

// Entries 1 to 4 stand for 0, 90, 180 and 270 degrees; entry 3 gives 2 * pi/2 = pi. Any other
// answer returns -1 and leaves the angle untouched.
int sed_askquarter(double *angle) {
  int e;
  do e = led_menuinput(121, 0, 0);
  while (e == LED_MENU_AGAIN);
  if (e < 1 || e > 4) return -1;
  *angle = (e - 1) * kQuarter;
  return 0;
}

// Repeats pointer input and popup until a position is accepted or the user cancels. Returns 0 with
// the result in g_place, -1 on cancel or failure.
int sed_placegroup(const char *prompt, int hascon, int freeangle, const char *file, int cls,
                   const char *name) {
  SedGroupPlace &g = g_place;
  // Every placement starts unturned and unmirrored, with name mode 1. The reference point is not
  // touched, since the caller has set it.
  g.angle = 0, g.mirror = 0, g.quarter = 0, g.namemode = 1;
  SedInputState &in = sed_inputst();
  // Turning switches the angle release on during the placement, so the old value is kept and put
  // back on every exit.
  const int released = in.anglefree;
  if (sed_ipar(SED_IP_ANGLEREL) == 1) in.anglefree = 1;
  // A group that is not there at all fails; one missing only some of its parts is placed
  // without an outline.
  int macro = elemexists(file, cls, name) ? sed_loadmacro(file, cls, name, 0) : -1;
  int obj = -1;
  if (macro == -2) {
    sed_msgnoparts();
  } else if (macro < 0) {
    vis_ddberrmsg();
    in.anglefree = released;
    return -1;
  } else {
    sed_obj(macro)->refcount = 1;  // held by the command until the end
    if ((obj = tempplacement(macro)) < 0) {
      dropplacement(-1, macro);
      in.anglefree = released;
      vis_errnomem();
      return -1;
    }
  }
  // The band: the temporary placement, else the plain cross from the reference point.
  const int band = obj >= 0 ? obj : SED_RB_NONE9;
  (void)hascon;
  const char *angtext = nullptr;
  // Stays -1 unless a position is accepted, so leaving the loop by cancel needs no extra handling.
  int result = -1;
  g.active = 1;
  for (;;) {
    char text[400];
    if (angtext)
      std::snprintf(text, sizeof text, "%s / %s", angtext, prompt);
    else
      std::snprintf(text, sizeof text, "%s", prompt);
    vis_statmsg(text);
    // Angle and mirror are copied into the temporary placement in each round, so the next band
    // shows what was chosen in the popup.
    if (auto *p = static_cast<SedPlace *>(sed_objrec(obj, SED_OBJ_PLACE))) {
      p->angle = static_cast<float>(g.angle);
      p->mirror = g.mirror ? 1 : 0;
    }
    const int r = sed_placepoint(band, g.refx, g.refy, g.refx, g.refy, nullptr, SED_FREECODE);
    bool accept = r == 0;
    if (!accept) {
      const int a = led_menuinput(116, 0, 1);
      // This break leaves the loop and cancels; the breaks inside the switch only end the case and
      // lead to another round, unless accept was set.
      if (a == PG_CANCEL || a == LED_MENU_CANCEL) break;
      switch (a) {
        case PG_DONE: accept = true; break;
        case PG_JUMPREL: accept = sed_jumprel(g.refx, g.refy, 1) == 0; break;
        case PG_JUMPABS: accept = sed_jumpabs(g.refx, g.refy, 1) == 0; break;
        case PG_LEFT:
        case PG_RIGHT:
          // Adding 3 is one turn back without going negative: from quarter 0 a right turn gives 3,
          // that is 270 degrees.
          g.quarter = (g.quarter + (a == PG_LEFT ? 1 : 3)) % 4;
          g.angle = g.quarter * kQuarter;
          angtext = led_angletext(g.quarter);
          in.anglefree = 1;
          break;
        case PG_ANGLE: {
          double ang = g.angle;
          const int got =
              freeangle ? rtp_askangle(&ang, "Drehwinkel (Deg./(R)ad.) ? ") : sed_askquarter(&ang);
          if (got == 0) {
            g.angle = ang;
            // Quarter is kept in step with the angle, because a later left or right turn counts on
            // from it and then overwrites the angle with a multiple of 90 degrees.
            g.quarter = led_angquadrant(ang);
            angtext = nullptr;
            in.anglefree = 1;
          }
          break;
        }
        case PG_MIRROFF: g.mirror = 0; break;
        case PG_MIRRON: g.mirror = 1; break;
        case PG_RENAME: g.namemode = 2; break;
        case PG_ROUTEOFF:
        case PG_ROUTEON: {
          int &v = sed_ipar(SED_IP_ROUTING);
          const int s = v & 3;
          // Bit 0 is the switch that sed_groupmove tests; bit 1 is flipped along with it, so that
          // off and on again restores the old state: 1 goes to 2 and back to 1, 3 to 0 and back to
          // 3. Repeating the same choice changes nothing.
          const int to = a == PG_ROUTEOFF ? (s == 1   ? 2
                                             : s == 3 ? 0
                                                      : s)
                                          : (s == 2   ? 1
                                             : s == 0 ? 3
                                                      : s);
          // Only the two low bits are replaced; the others in the parameter are kept.
          v = (v & ~3) | to;
          break;
        }
        default: break;  // "&Weiter" and anything else: the loop again
      }
    }
    if (accept) {
      // Click, popup entry and jump all end here, with the position taken from the pointer.
      g.x = vis_pointer.x, g.y = vis_pointer.y;
      sed_dpar(SED_DP_GROUPX) = g.x, sed_dpar(SED_DP_GROUPY) = g.y;
      result = 0;
      break;
    }
  }
  g.active = 0;
  vis_statmsg("");
  dropplacement(obj, macro);
  in.anglefree = released;
  return result;
}
