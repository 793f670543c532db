// The graphic and text commands that change a picked polygon or text at once: polygon delete
// (506), corner delete (511), text delete (604), and the element boundary corners (803, 804).
#include "sed_graphcmd.h"

#include <vector>

#include "led_state.h"
#include "sed_ask.h"
#include "sed_cmd.h"
#include "sed_draw.h"
#include "sed_edit.h"
#include "sed_elem.h"
#include "sed_elemio.h"
#include "sed_extent.h"
#include "sed_jump.h"
#include "sed_pick.h"
#include "sed_pickcmd.h"
#include "sed_polyedit.h"
#include "sed_polyinput.h"
#include "sed_polymove.h"
#include "sed_st.h"
#include "sed_table.h"
#include "sed_textcmd.h"
#include "sed_undoring.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_pointer.h"
#include "vis_prompt.h"

namespace {

// Deletes picked polygons, polygon corners and texts, and resets a corner of the element boundary.
// The delete commands go the same way: prompt, pick, refusal of an anchored node, then the change,
// so a failed pick or refusal leaves through -1 with nothing altered. Messages and undo names are
// taken from the object's record while its node still stands. The undo step before is closed ahead
// of the change, and the change itself goes through the node calls or sed_polyreplace.
// sed_graphwire binds these functions, and those of the neighbouring modules, to their command
// numbers.
constexpr char kArc[] = "Eine Ecke veraendert einen Kreisbogen!";
constexpr char kInvalid[] = "Das definierte Polygon ist ungueltig!";
constexpr char kBadArea[] = "Der definierte Arbeitsbereich ist ungueltig!";
constexpr double kZero = 1e-20;

// The undo step closed, node erased and retired (undo-aware), the grid redrawn.
void deletenode(SedNode *node) {
  // Closing the earlier step first keeps the deletion apart from it, so that one undo does not
  // take back both.
  sed_undocommit();
  sed_erasenode(node);
  sed_noderetire(node);
  sed_drawgrid();
}

// The trailing underscore is needed because typename is a C++ keyword.
const char *typename_(const SedPoly *p) { return sed_polytypename(p->type); }

}  // namespace

int sed_delpoly() {
  vis_prompt("Zu loeschendes Polygon selektieren!");
  SedNode *node = nullptr;
  // Only the sign of the result counts here; sed_delcorner uses the same pick for the point's
  // index.
  if (sed_pickpolypt(&node, 0, -1) < 0 || !node) return -1;
  if (sed_anchored(node)) return -1;
  // Read before deletenode retires the node. A missing record does not stop the deletion, it only
  // leads to the general message.
  const auto *p = static_cast<const SedPoly *>(sed_objrec(node->object, SED_OBJ_POLY));
  const char *name = p ? typename_(p) : nullptr;
  deletenode(node);
  if (name)
    vis_statmsgf("%s geloescht.", name);
  else
    vis_statmsgf("Polygon geloescht.");
  return 0;
}

int sed_delcorner() {
  vis_prompt("Polygonecke zum Loeschen selektieren!");
  SedNode *node = nullptr;
  const int index = sed_pickpolypt(&node, 1, -1);
  if (index < 0 || !node) return -1;
  if (sed_anchored(node)) return -1;
  const auto *p = static_cast<const SedPoly *>(sed_objrec(node->object, SED_OBJ_POLY));
  if (!p) return -1;
  const char *name = typename_(p);
  std::vector<GeoPoint> pts;
  // The points left are built in pts, so the error cases return with the polygon and the undo step
  // untouched. A triangle that loses a corner has 2 points left, fewer than the 3 an outline
  // needs, and goes as a whole.
  switch (sed_polycornerdel(p->type, p->points, p->count, index, &pts)) {
    case SED_CDEL_ARC: vis_errmsg(kArc); return -1;
    case SED_CDEL_INVALID: vis_errmsg(kInvalid); return -1;
    case SED_CDEL_NOMEM: vis_errnomem(); return -1;
    case SED_CDEL_WHOLE:
      deletenode(node);
      vis_statmsgf("%s geloescht.", name);
      return 0;
    default: break;
  }
  sed_undocommit();
  // On failure the old polygon still stands, since it is retired only after its successor is in
  // place.
  if (!sed_polyreplace(node, pts.data(), static_cast<int>(pts.size()))) {
    vis_errnomem();
    return -1;
  }
  vis_statmsgf("%s Ecke geloescht.", name);
  return 0;
}

int sed_deltext() {
  vis_prompt("Zu loeschenden Text selektieren!");
  SedNode *node = nullptr;
  if (sed_picktext(&node, -1) < 0 || !node) return -1;
  if (sed_anchored(node)) return -1;
  const auto *t = static_cast<const SedText *>(sed_objrec(node->object, SED_OBJ_TEXT));
  if (!t) return -1;
  // Bit 0 of mode picks the word. The message comes before the retirement because t points into
  // the object's record.
  vis_statmsgf("%stext '%s' geloescht.", (t->mode & 1) ? "Kommentar" : "Standard", t->text);
  sed_undocommit();
  // Named after the commit, so that the name belongs to the deletion and not to the step just
  // closed.
  sed_undonamefmt("Text &loeschen", t->text);
  sed_erasenode(node);
  sed_noderetire(node);
  return 0;
}

int sed_setboundary(int upper) {
  if (sed_elem.cls < 0) return sed_refuse();
  sed_undocommit();
  SedHeader &h = sed_elem.hdr;
  // Dynamic limits are on during the input so that the new corner may lie outside the present
  // boundary. The old setting comes back before the result is looked at, so a cancel restores it
  // too.
  const int dyn = led_st().dynlimits;
  led_st().dynlimits = 1;
  int r;
  if (upper) {
    vis_prompt("Neue rechte obere Elementgrenze setzen!");
    r = sed_getpoint(-2, h.x2, h.y2, h.x1, h.y1);
  } else {
    vis_prompt("Neue linke untere Elementgrenze setzen!");
    r = sed_getpoint(-2, h.x1, h.y1, h.x2, h.y2);
  }
  led_st().dynlimits = dyn;
  if (r != 0) return -1;
  const double x = vis_pointer.x, y = vis_pointer.y;
  // Refused only when both axes fail, and equality counts as failing: with the lower left corner
  // at (10, 10), an upper right of (5, 5) or (10, 10) is refused, while (5, 20) goes on to
  // sed_growboundary.
  if (upper ? (x <= h.x1 + kZero && y <= h.y1 + kZero) : (x >= h.x2 - kZero && y >= h.y2 - kZero)) {
    vis_errmsg(kBadArea);
    return -1;
  }
  if (upper)
    h.x2 = x, h.y2 = y;
  else
    h.x1 = x, h.y1 = y;
  if (sed_growboundary() != 0) {
    vis_errnomem();
    return -1;
  }
  // Saved after the growth, so that the header holds the final boundary.
  sed_undosavehdr();
  sed_borderinview();
  sed_redraw();
  return 0;
}

void sed_graphwire() {
  // The handlers take three ints that none of these commands uses; the lambdas drop them. Paired
  // commands such as 504 and 505 or 803 and 804 share one function and differ only in its
  // argument.
  sed_sethandler(500, [](int, int, int) { return sed_newpoly(SED_POLY_LINE); });
  sed_sethandler(501, [](int, int, int) { return sed_newpoly(SED_POLY_DOTLINE); });
  sed_sethandler(502, [](int, int, int) { return sed_newpoly(SED_POLY_AREA); });
  sed_sethandler(503, [](int, int, int) { return sed_newpoly(SED_POLY_CONTACT); });
  sed_sethandler(504, [](int, int, int) { return sed_polymove(1); });
  sed_sethandler(505, [](int, int, int) { return sed_polymove(0); });
  sed_sethandler(506, [](int, int, int) { return sed_delpoly(); });
  sed_sethandler(507, [](int, int, int) { return sed_polycorner(0); });
  sed_sethandler(508, [](int, int, int) { return sed_polycorner(1); });
  sed_sethandler(509, [](int, int, int) { return sed_segmovecmd(); });
  sed_sethandler(510, [](int, int, int) { return sed_seginsertcmd(); });
  sed_sethandler(511, [](int, int, int) { return sed_delcorner(); });
  sed_sethandler(600, [](int, int, int) { return sed_newtext(); });
  sed_sethandler(601, [](int, int, int) { return sed_movetext(1); });
  sed_sethandler(602, [](int, int, int) { return sed_movetext(0); });
  sed_sethandler(603, [](int, int, int) { return sed_edittext(); });
  sed_sethandler(604, [](int, int, int) { return sed_deltext(); });
  sed_sethandler(803, [](int, int, int) { return sed_setboundary(1); });
  sed_sethandler(804, [](int, int, int) { return sed_setboundary(0); });
}
