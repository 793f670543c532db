// The group move and copy engine and the commands 703 to 705.
#include <algorithm>
#include <cmath>
#include <vector>

#include "ddb.h"
#include "led_msg.h"
#include "led_stamp.h"
#include "sed_abort.h"
#include "sed_attrchg.h"
#include "sed_cmd.h"
#include "sed_draw.h"
#include "sed_edit.h"
#include "sed_elem.h"
#include "sed_elemio.h"
#include "sed_extent.h"
#include "sed_group.h"
#include "sed_input.h"
#include "sed_jump.h"
#include "sed_msg.h"
#include "sed_netupd.h"
#include "sed_route.h"
#include "sed_st.h"
#include "sed_table.h"
#include "sed_undoring.h"
#include "vis_dberr.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_pointer.h"
#include "vis_prompt.h"

namespace {

// Multiplying by this turns internal units into connection units: 100 internal units give 26.458,
// which tocon rounds to 26.
constexpr double kConPerUnit = 0.2645833333333333;  // connection units per internal unit
constexpr char kGroupName[] = "$group$";

// Rounds to the nearest whole connection unit, halves going up. The result stays a double, so it
// can be scaled back at once or cast to int for the connection calls.
double tocon(double v) { return std::floor(v * kConPerUnit + 0.5); }

// The temporary design file of one move or copy (ddb_tmpname reserves it as an empty file):
// deleted and its name freed on every path; a failure of either is shown.
struct TempFile {
  // Null means that no file is reserved; the destructor then only empties the shared cut point
  // list.
  char *name = nullptr;
  ~TempFile() {
    sed_conptfree();
    if (!name) return;
    int bad = 0;
    // The name is freed even when deleting the file fails, and both failures together give one
    // message.
    if (ddb_filedelete(name) != 0) bad = 1;
    if (ddb_free(name) != 0) bad = 1;
    if (bad) vis_ddberrmsg();
  }
};

bool hasmarkedline() {
  // Looking at the node flag is enough for connection lines, because sed_grpsegmark keeps it set
  // as long as one segment of the line is marked.
  for (SedNode *n = sed_fig.head; n; n = n->next)
    if ((n->flags & SED_NODE_GROUP) && sed_objrec(n->object, SED_OBJ_CONLINE)) return true;
  return false;
}

// Step of the reconnection: the cut connection at entry p followed to the moved attachment
// point. 1 followed, 0 marked open, -1 failure (shown).
int reconnect(const SedConPt &p, bool routing, double rx, double ry, const SedGroupPlace &g,
              int q) {
  // The entry's own point is the end that stays in place; adding dx, dy gives the attachment point
  // before the move. With zero offsets the two coincide.
  const double px = p.x * SED_CONUNIT, py = p.y * SED_CONUNIT;
  const double ax = (p.x + p.dx) * SED_CONUNIT, ay = (p.y + p.dy) * SED_CONUNIT;
  const double shiftx = ax + (g.x - rx), shifty = ay + (g.y - ry);
  // Without routing only a dotted line is drawn, to the attachment point shifted by the
  // displacement. Turn and mirror are not applied to this shifted point.
  if (!routing) return sed_openconmark(px, py, shiftx, shifty) != 0 ? -1 : 0;
  double x = ax - rx, y = ay - ry;
  // The offset from the reference point is mirrored first and turned afterwards; the other order
  // would give another point. Offset (10, 4) becomes (-10, 4) by the mirror and (-4, -10) after
  // one quarter turn.
  if (g.mirror) x = -x;
  for (int k = 0; k < q; ++k) {
    const double t = x;
    x = -y;
    y = t;
  }
  const double nx = g.x + x, ny = g.y + y;
  const double dx = nx - px, dy = ny - py;
  // Differences up to 0.01 count as none, so at most one of the two flags is set, and neither when
  // the points coincide or lie diagonally.
  const bool vertical = std::fabs(dx) <= 0.01 && std::fabs(dy) > 0.01;
  const bool horizontal = std::fabs(dy) <= 0.01 && std::fabs(dx) > 0.01;
  // The tap edit is tried only for a straight displacement. Any result other than 1 falls through
  // to the normal route.
  if ((vertical || horizontal) && sed_elem.bustapmode == 1 &&
      sed_bustapedit(p.x, p.y, static_cast<int>(tocon(nx)), static_cast<int>(tocon(ny)),
                     vertical ? 0 : 1, 0, nullptr) == 1)
    return 1;
  if (std::fabs(dx) <= 0.01 && std::fabs(dy) <= 0.01) return 1;
  // A negative result is a failure and 0 a finished route; a positive one means the connection
  // stays open and gets the dotted line instead.
  const int r = sed_routecon(px, py, nx, ny, 0, p.value);
  if (r < 0) return -1;
  if (r == 0) return 1;
  return sed_openconmark(px, py, shiftx, shifty) != 0 ? -1 : 0;
}

// No loaded element: the refusal shown, false.
bool loaded() {
  if (sed_elem.cls >= 0) return true;
  sed_syncdisplay();
  led_msgbadlevel();
  return false;
}

}  // namespace

// Writes the group to a temporary file, lets the user place it, then deletes the originals (move)
// or only unmarks them (copy) and reads the file back at the new place as the marked group. An
// empty group or a cancelled placement returns 0, failures return -1.
int sed_groupmove(int copy) {
  if (!loaded()) return -1;
  // This may ask about anchored elements and unmark them, so it has to run before the group is
  // written. A negative result means the user quit the question.
  const int any = sed_grpanchored(0);
  if (any < 0) return 0;
  if (any == 0) {
    vis_errmsg("Die Gruppe enthaelt keine Elemente!");
    return 0;
  }
  sed_redrawmarked(SED_NODE_GROUP);
  const bool plan = sed_elem.cls == SED_CLASS_PLAN;
  vis_prompt(copy ? "Startposition fuer die Gruppenkopie selektieren!"
                  : "Startposition fuer die Gruppenbewegung selektieren!");
  const SedHeader &h = sed_elem.hdr;
  if (sed_getpoint(SED_RB_NONE9, h.ox, h.oy, h.ox, h.oy) != 0) return 0;
  double rx = vis_pointer.x, ry = vis_pointer.y;
  // In a plan the reference point is snapped to whole connection units, the integer raster in
  // which connection points are kept.
  if (plan) rx = tocon(rx) * SED_CONUNIT, ry = tocon(ry) * SED_CONUNIT;
  TempFile tmp;
  if (ddb_tmpname(&tmp.name) != 0) {
    // Reset so that the destructor does not try to delete or free a name that was never reserved.
    tmp.name = nullptr;
    vis_ddberrmsg();
    return -1;
  }
  if (sed_writeelem(tmp.name, kGroupName, 1, rx, ry) != 0) {
    vis_ddberrmsg();
    return -1;
  }
  sed_conptfree();
  // Only a move in a plan collects cut points. A copy leaves the original connections as they are,
  // so cuts stays empty and the reconnection below is skipped.
  if (!copy && plan && sed_groupconpoints() != 0) {
    vis_errnomem();
    return -1;
  }
  // The cut points, kept apart from the shared list that the delete and the routes use.
  std::vector<SedConPt> cuts(sed_conpts().pts, sed_conpts().pts + sed_conpts().count);
  const bool hascon = !cuts.empty() || hasmarkedline();
  SedGroupPlace &g = sed_grpplace();
  // To be set before the placement: sed_placegroup resets angle, mirror and name mode itself but
  // takes the reference point from here.
  g.refx = rx, g.refy = ry;
  if (sed_placegroup(
          copy ? "Position fuer die Gruppenkopie setzen!" : "Neue Position fuer die Gruppe setzen!",
          hascon, 0, tmp.name, sed_elem.cls, kGroupName) != 0)
    return 0;
  sed_undocommit();
  const bool routing = sed_ipar(SED_IP_ROUTING) & 1;
  if (!copy) {
    // While this is set, sed_grpanchored does not ask its question, which the user has already
    // answered above. The old value is restored before the result is tested, so a failed delete
    // does not leave it switched on.
    int &anchored = sed_st().editanchored;
    const int was = anchored;
    anchored = 1;
    const int deleted = sed_groupdelete(0);
    anchored = was;
    if (deleted < 0) return -1;
    // Only lack of memory ends the move here; other negative results are passed over.
    if (sed_netupdate() < 0 && vis_outofmem) return -1;
    if (routing && !cuts.empty()) {
      // The stubs inside the group pulled back by the displacement on the shared list.
      sed_conptfree();
      SedConPtList &list = sed_conpts();
      for (const SedConPt &c : cuts)
        if (sed_conptadd(c.y, c.x, c.value) != 0) return vis_errnomem(), -1;
      // sed_conptadd starts the remaining fields at 0, so the full entries are copied over the new
      // ones to bring back offsets and states.
      for (int i = 0; i < list.count; ++i) list.pts[i] = cuts[i];
      if (sed_antennaopt(static_cast<int>(tocon(g.x - rx)), static_cast<int>(tocon(g.y - ry))) != 0)
        return -1;
      cuts.assign(list.pts, list.pts + list.count);
    }
  } else {
    sed_grpclear();  // the copy becomes the group
  }
  // The elements read come in with the group mark, so the moved or copied group stays selected.
  const int read = sed_readelem(tmp.name, sed_elem.cls, kGroupName, g.namemode, g.x, g.y, g.angle,
                                g.mirror, SED_NODE_GROUP);
  if (read < 0 || read > 2) {
    // The abort may itself change the database error, so the error to be shown is saved around it.
    const DdbError err = ddb_error;
    sed_abortcmd();
    ddb_error = err;
    vis_ddberrmsg();
    return -1;
  }
  if (copy) {
    led_grouptimestamp();
    int bad = 0;
    // Only nodes that carry a rule are renumbered. The loop ends at the first failure, and the
    // stamp is cleared on that path too.
    for (SedNode *n = sed_fig.head; n && !bad; n = n->next)
      if ((n->flags & SED_NODE_GROUP) && n->rule >= 0) bad = sed_renumberids(n) != 0;
    led_groupclearstamp();
    if (bad) {
      vis_errnomem();
      return -1;
    }
  }
  if (plan) sed_ipar(SED_IP_NETJOIN) = 1;
  if (!cuts.empty() && (sed_ipar(SED_IP_UNROUTES) || routing)) {
    sed_netupdate();
    sed_undocommit();
    // An angle that is no quarter turn gives -1 and is treated as no turn.
    const int q = std::max(sed_quarterclass(g.angle), 0);
    int open = 0;
    for (size_t i = 0; i < cuts.size(); ++i) {
      if (cuts[i].state == 2) continue;
      const int r = reconnect(cuts[i], routing, rx, ry, g, q);
      if (r < 0) return -1;
      open += r == 0;
      // The nets are brought up to date between two reconnections, so each route starts from the
      // result of the one before. The last one is covered by the update at the end.
      if (i + 1 < cuts.size()) sed_netupdate();
    }
    if (open > 0) {
      if (routing)
        vis_msgboxf(1, "%d Verbindungen nicht nachgezogen (siehe Punktlinien)!", "", open);
      else
        vis_errmsgf("%d Verbindungen nicht nachgezogen (siehe Punktlinien)!", open);
    }
  }
  if (plan) sed_ipar(SED_IP_NETJOIN) = 1;
  sed_growboundary();
  sed_undosavehdr();
  sed_netupdate();
  sed_redraw();
  sed_grprenamed(g.namemode, 0);
  return 0;
}

void sed_grprenamed(int namemode, int load) {
  if (sed_ipar(SED_IP_MSGMASK) & 8) return;
  const char *pattern = "Symbolnamensmuster umbenannt.";
  // With name mode 2 the user asked for new names, so no conflict is reported. A message box
  // appears when loading or when symbols lost their name, otherwise the status line is enough.
  if (sed_loadinfo.renamed > 0 && namemode != 2) {
    if (load || sed_loadinfo.unnamed > 0)
      vis_msgboxf(0, "%d Symbol(e) wegen Namenskonflikt entsprechend %s", "", sed_loadinfo.renamed,
                  pattern);
    else
      vis_statmsgf("%d Symbol(e) wegen Namenskonflikt entsprechend %s", sed_loadinfo.renamed,
                   pattern);
  }
  if (!load && sed_loadinfo.unnamed > 0)
    vis_msgboxf(1, "%d Symbol(e) nach '#' unbennant, da kein Name zu %s", "", sed_loadinfo.unnamed,
                "zu Symbolnamensmustervorgaben mehr frei. Attributverlust!");
}

int sed_grpmovecmd() { return sed_chkbasevariant() != 0 ? -1 : sed_groupmove(0); }
int sed_grpcopycmd() { return sed_chkbasevariant() != 0 ? -1 : sed_groupmove(1); }
int sed_grpdelcmd() {
  if (!loaded() || sed_chkbasevariant() != 0) return -1;
  sed_undocommit();
  // Any result that is not negative counts as success for the command.
  return sed_groupdelete(1) < 0 ? -1 : 0;
}
