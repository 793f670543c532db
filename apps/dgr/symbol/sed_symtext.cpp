// The name and attribute text moves (605, 607) and the pin move (313): the text or pin placed
// anew with the pointer and kept as a text position record of the placement, relative to its
// macro.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "sed_abort.h"
#include "sed_attr.h"
#include "sed_attrchg.h"
#include "sed_attrint.h"
#include "sed_draw.h"
#include "sed_edit.h"
#include "sed_elem.h"
#include "sed_netupd.h"
#include "sed_pickcmd.h"
#include "sed_placeeng.h"
#include "sed_polymove.h"
#include "sed_route.h"
#include "sed_st.h"
#include "sed_symcmd.h"
#include "sed_symint.h"
#include "sed_table.h"
#include "sed_textcmd.h"
#include "sed_unconpin.h"
#include "sed_undoring.h"
#include "utl_mem.h"
#include "utl_text.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_prompt.h"

using namespace sedsym;

// Turns a plan position into macro coordinates: the offset from the placement is rotated back by
// pa, its y is negated for a mirrored placement, and the macro origin is added. Placement
// (100,100) turned a quarter, origin (0,0), text at (98,105): dx -2, dy 5 give x 5 and y 2, or y
// -2 with pm set.
void sed_symrelpos(double tx, double ty, double ta, int tm, double px, double py, double pa, int pm,
                   double ox, double oy, SedTextPos *out) {
  const double dx = tx - px, dy = ty - py, c = std::cos(-pa), s = std::sin(-pa);
  const double ry = dy * c + dx * s;
  out->x = static_cast<float>(ox + dx * c - dy * s);
  out->y = static_cast<float>(pm ? oy - ry : oy + ry);
  // A mirrored text counts its angle the other way, so the placement's angle is added instead of
  // subtracted.
  double a = tm ? ta + pa : ta - pa;
  a = std::fmod(a, 2 * M_PI);
  // fmod keeps the sign, so an unmirrored text at 0 in a placement turned by a quarter gives
  // -pi/2, stored as 3*pi/2. A result within 1e-9 of a full turn becomes 0.
  if (a < 0) a += 2 * M_PI;
  if (a >= 2 * M_PI - 1e-9) a = 0;
  out->angle = static_cast<float>(a);
  out->mirror = static_cast<unsigned char>(((tm != 0) != (pm != 0)) ? 1 : 0);
}

// Returns the length written, which is shorter than needed when the text was cut.
int sed_pctdouble(const char *text, char *out, int size) {
  int n = 0;
  for (const char *p = text; *p; ++p) {
    const int need = *p == '%' ? 2 : 1;
    // Stops before a character that would leave no room for the final zero, so a doubled "%" is
    // never split: "a%b" gives "a%%" with size 4 but only "a" with size 3.
    if (n + need >= size) break;
    out[n++] = *p;
    if (*p == '%') out[n++] = '%';
  }
  if (size > 0) out[n] = 0;
  return n;
}

// The result is itself a format with three "%s" left for the text placement to fill. Only mode 1
// writes the attribute and symbol names into it.
void sed_textmoveformat(int mode, const char *attr, const char *name, char *out, int size) {
  // The names go through a second format: their "%" doubled keep them plain text there.
  char sym[2 * SED_NAMELEN + 1], att[2 * SED_NAMELEN + 1];
  sed_pctdouble(name, sym, sizeof sym);
  sed_pctdouble(attr, att, sizeof att);
  if (mode == 1)
    std::snprintf(out, size_t(size), "%s%%stext Attribut '%s'/'%%s' Symbol '%s' setzen (%%smm)!",
                  "Neue Position fuer ", att, sym);
  else
    std::snprintf(out, size_t(size), "%s%%stext fuer Symbol '%%s' setzen (%%smm)!",
                  "Neue Namensposition ");
}

namespace {

// The text position record of key and name on the placement's own attachments, null none.
const SedTextPos *textposof(const SedNode *node, int key, const char *name) {
  const SedTextPos *found = nullptr;
  sed_forattach(sed_obj(node->object)->first, [&](int, SedObject *o) {
    const auto *tp =
        o->kind == SED_OBJ_TEXTPOS ? static_cast<const SedTextPos *>(o->data) : nullptr;
    if (tp && tp->key == key && std::strcmp(tp->name, name) == 0) found = tp;
    return !found;
  });
  return found;
}

// The new version of node with rec (key and name set) first on its attachments instead of an
// older record of the same key and name; node erased and retired, the new version drawn. The new
// node, null after the memory message.
SedNode *withtextpos(SedNode *node, const SedTextPos &rec) {
  SedPlaceCopy c;
  // Key and name tell the copy which older record to leave out, so repeated moves don't pile up
  // records.
  c.key = rec.key, c.keyname = rec.name;
  SedNode *n = sed_placecopy(node, c);
  auto *copy = n ? static_cast<SedTextPos *>(utl_malloc(sizeof(SedTextPos))) : nullptr;
  const int obj = copy ? sed_objnew(copy, SED_OBJ_TEXTPOS) : -1;
  // Covers a failed node copy, record allocation and object entry alike; node is still untouched
  // on the plan then.
  if (obj < 0) {
    utl_free(copy);
    if (n) sed_noderetire(n);
    vis_errnomem();
    return nullptr;
  }
  *copy = rec;
  SedObject *po = sed_obj(n->object);
  sed_obj(obj)->next = po->first;
  po->first = obj;
  if (carry(n, node) != 0) return nullptr;
  // The old version goes only once the new one is complete. Callers must go on with the returned
  // node.
  sed_erasenode(node);
  sed_noderetire(node);
  sed_drawnode(n, 2);
  return n;
}

// The plan position, angle and mirror of the text of attribute attr of the placement: its text
// position record, else the macro's text.
void attrmirror(const SedNode *node, const char *attr, int *mirror) {
  const SedNamedPlace *p = placeof(node);
  if (const SedTextPos *tp = textposof(node, 1, attr)) {
    *mirror = ((tp->mirror & 1) != 0) != ((p->mirror & 1) != 0);
    return;
  }
  const SedObject *m = sed_obj(sed_objmacro(node->object));
  // The step limit ends the walk even on a chain that loops. Without a macro or a matching text,
  // the placement's own mirror counts.
  for (int i = m ? m->next : -1, steps = 0; i >= 0 && steps <= sed_objcount(); ++steps) {
    const SedObject *o = sed_obj(i);
    if (!o || !o->data) break;
    const auto *t = static_cast<const SedText *>(sed_objrec(i, SED_OBJ_TEXT));
    if (t && std::strcmp(t->text, attr) == 0) {
      *mirror = ((t->mirror & 1) != 0) != ((p->mirror & 1) != 0);
      return;
    }
    i = o->next;
  }
  *mirror = p->mirror & 1;
}

}  // namespace

SedNode *sed_withtextpos(SedNode *node, const SedTextPos &rec) { return withtextpos(node, rec); }

// Mode 1 moves an attribute text, any other mode the name text. The user places a temporary text,
// its position is converted to a record, and the text is removed again. Returns -1 when refused,
// cancelled or out of memory.
int sed_movenametext(int mode) {
  if (classcheck(PLAN | SYMBOL | LABEL, true) != 0) return -1;
  SedNode *node = nullptr;
  double x = 0, y = 0, angle = 0, size = 1;
  int mirror = 0, style = 0;
  char attr[SED_NAMELEN + 1] = "";
  char text[SED_TEXTLEN + 1] = "";
  if (mode == 1) {
    vis_prompt("Zu verschiebendes Attribut selektieren!");
    int tflags = 0;
    // This local hides the function shown() inside the block.
    const char *shown = nullptr, *stored = nullptr;
    if (sed_pickplacedtext(&node, &x, &y, &angle, &style, &size, &tflags, &shown, &stored) != 0 ||
        !node || !placeof(node) || sed_anchored(node))
      return -1;
    utl_copyname(attr, stored ? stored : "");
    utl_copytext(text, shown ? shown : "");
    attrmirror(node, attr, &mirror);
  } else {
    if (pick("Symbol fuer die Namensverschiebung selektieren!", 1, &node) != 0) return -1;
    // Only a warning: the move continues, and the "$" record stays beside the new one.
    if (textposof(node, 1, "$"))
      vis_msgbox(VIS_BOX_WARNING, "WARNUNG: $ ist mit vorrangigem Attribut bewegen verschoben!",
                 "");
    const SedNamedPlace *p = placeof(node);
    const SedMacro *m = macroof(node);
    sed_nametextpos(node->object, &x, &y, &angle, &mirror, &size, &style);
    // The name position is relative to the macro, while the text placement works in plan
    // coordinates.
    sed_plcxform(p->x, p->y, p->angle, p->mirror & 1, m->ox, m->oy, &x, &y, &angle, &mirror);
    utl_copytext(text, shown(p->name));
    for (char *c = text; *c; ++c)
      *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  }
  // A copy, because the name is still needed for the undo entry after node has been retired.
  const SedNamedPlace place = *placeof(node);
  const SedMacro *m = macroof(node);
  char format[SED_TEXTLEN * 2];
  sed_textmoveformat(mode, attr, place.name, format, sizeof format);
  sed_cmdbegin();
  SedTextReq r;
  r.text = text;
  r.format = format;
  r.x = x, r.y = y, r.angle = angle, r.size = size, r.mirror = mirror, r.style = style;
  r.bx = place.x, r.by = place.y;
  r.shortpopup = 1;
  SedNode *t = sed_placetext(r);
  if (!t) return -1;
  // Points into the temporary text, so position and size must be read before that text is retired.
  const auto *placed = static_cast<const SedText *>(sed_objrec(t->object, SED_OBJ_TEXT));
  SedTextPos rec{};
  sed_symrelpos(placed->x, placed->y, placed->angle, placed->mirror & 1, place.x, place.y,
                place.angle, place.mirror & 1, m->ox, m->oy, &rec);
  rec.size = placed->size;
  rec.key = static_cast<unsigned char>(mode);
  utl_copyname(rec.name, mode == 1 ? attr : "");
  sed_erasenode(t);
  sed_noderetire(t);
  if (!withtextpos(node, rec)) return -1;
  sed_undonamefmt(mode == 1 ? "%Att&ribut bewegen" : "%&Namen bewegen", place.name);
  return 0;
}

int sed_movepin() {
  // Asked before any prompt or pick can change the interaction queue.
  const bool keep = keepflag();
  if (classcheck(PLAN, false) != 0) return -1;
  vis_prompt("Pin fuer die Verschiebung selektieren!");
  const bool info = sed_ipar(SED_IP_INFODISP) != 0;
  if (info) sed_ipar(SED_IP_INFOSTATE) = 2;
  const char *pinname = nullptr, *symname = nullptr;
  const int picked = sed_pickpin(&pinname, &symname);
  // Reset before the result is tested, so a failed pick doesn't leave the state at 2.
  if (info) sed_ipar(SED_IP_INFOSTATE) = 0;
  if (picked != 0 || !pinname || !symname) return -1;
  char pin[SED_NAMELEN + 1], sym[SED_NAMELEN + 1];
  utl_copyname(pin, pinname);
  utl_copyname(sym, symname);
  SedNode *node = nullptr;
  if (!sed_findsymbol(sym, &node) || !node || !placeof(node) || sed_anchored(node)) return -1;
  const SedNamedPlace place = *placeof(node);
  const SedMacro *m = macroof(node);
  const int pinobj = sed_placepin(node->object, pin);
  const auto *pr = static_cast<const SedNamedPlace *>(sed_objrec(pinobj, SED_OBJ_NAMEDPLACE));
  const int marker = sed_objmacro(pinobj);
  const auto *pm = static_cast<const SedMacro *>(sed_objrec(marker, SED_OBJ_MACRO));
  if (!pr || !pm) return -1;
  // Bit 0 in either the pin or its marker macro permits the move; it is refused only when both
  // lack it.
  if (!((pr->pinflags | pm->pinflags) & 1)) {
    vis_errmsgf("Symbol '%s' Pin '%s'/'%s' Pinverschiebung nicht freigegeben!", sym, pin, pm->name);
    return -1;
  }
  double x = pr->x, y = pr->y, angle = pr->angle;
  int mirror = pr->mirror & 1;
  // An earlier move overrides the macro's pin position; both are relative to the macro and
  // converted below.
  if (const SedTextPos *tp = textposof(node, 1, pin))
    x = tp->x, y = tp->y, angle = tp->angle, mirror = tp->mirror & 1;
  sed_plcxform(place.x, place.y, place.angle, place.mirror & 1, m->ox, m->oy, &x, &y, &angle,
               &mirror);
  char prompt[SED_TEXTLEN + 1];
  std::snprintf(prompt, sizeof prompt, "Neue Pinposition fuer '%s'/'%s' setzen!", sym, pin);
  // The box is read only once valid, and copied for the bounds test after the placement.
  if (!node->boxok) sed_netupdate();
  int box[4];
  std::memcpy(box, node->box, sizeof box);
  sed_cmdbegin();
  SedPlaceReq req;
  // The pin's marker is placed as a temporary named symbol, just to obtain the new position.
  req.macro = marker;
  req.named = 1;
  utl_copyname(req.name, pin);
  req.prompt = prompt;
  req.x = x, req.y = y, req.angle = angle, req.mirror = mirror;
  SedNode *tmp = sed_placesymbol(&req);
  if (!tmp) {
    vis_msgblank();
    return -1;
  }
  const SedNamedPlace moved = *placeof(tmp);
  sed_erasenode(tmp);
  sed_noderetire(tmp);
  // Rounds to the nearest box unit, halves upward: 12.5 becomes 13, -12.5 becomes -12. A pin
  // exactly on the border is allowed.
  const int cx = sed_conint(std::floor(moved.x * SED_UNITCON + 0.5));
  const int cy = sed_conint(std::floor(moved.y * SED_UNITCON + 0.5));
  if (cx < box[0] || cx > box[2] || cy < box[1] || cy > box[3]) {
    vis_errmsg("Pinverschiebung ausserhalb Symbolgrenzen nicht erlaubt!");
    return -1;
  }
  SedTextPos rec{};
  sed_symrelpos(moved.x, moved.y, moved.angle, moved.mirror & 1, place.x, place.y, place.angle,
                place.mirror & 1, m->ox, m->oy, &rec);
  rec.size = 0;
  rec.key = 1;
  utl_copyname(rec.name, pin);
  sed_unconpinnote(node, pin);
  SedNode *n = withtextpos(node, rec);
  if (!n) return -1;
  const int join = sed_ipar(SED_IP_NETJOIN);
  // Net joining is off for this update only, and restored before the result is tested so that a
  // failure keeps the setting too.
  sed_ipar(SED_IP_NETJOIN) = 0;
  const int upd = sed_netupdate();
  sed_ipar(SED_IP_NETJOIN) = join;
  if (upd < 0 && vis_outofmem) return -1;
  const int routing = sed_ipar(SED_IP_ROUTING);
  // Connections follow when exactly one of the two low bits is set: values 1 and 2 do, 0 and 3
  // don't. The retired node's object is still read here as the old state.
  if (((routing & 1) != 0) != ((routing & 2) != 0)) {
    if (sed_confollow(1, n->object, -1, node->object, -1, 0, 0, 0, 0) != 0) return -1;
  }
  sed_redraw();
  vis_statmsgf("Pin '%s'/'%s' verschoben.", sym, pin);
  if (!keep) sed_undonamefmt("%Bewegen Symbolpin", sym);
  return 0;
}
