// Move, delete and rename of placed symbols, labels and ports (304 to 306), the helpers the
// symbol commands share, and their wiring.
#include "sed_symcmd.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ddb.h"
#include "led_state.h"
#include "sed_abort.h"
#include "sed_ask.h"
#include "sed_askname.h"
#include "sed_attr.h"
#include "sed_attrchg.h"
#include "sed_attrint.h"
#include "sed_autoname.h"
#include "sed_browse.h"
#include "sed_cmd.h"
#include "sed_draw.h"
#include "sed_edit.h"
#include "sed_elem.h"
#include "sed_junction.h"
#include "sed_msg.h"
#include "sed_netupd.h"
#include "sed_partlist.h"
#include "sed_pickcmd.h"
#include "sed_placeeng.h"
#include "sed_polymove.h"
#include "sed_route.h"
#include "sed_rule.h"
#include "sed_st.h"
#include "sed_state.h"
#include "sed_symint.h"
#include "sed_table.h"
#include "sed_tag.h"
#include "sed_unconpin.h"
#include "sed_undoring.h"
#include "utl_text.h"
#include "vis_dberr.h"
#include "vis_getcmd.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_names.h"
#include "vis_pointer.h"
#include "vis_prompt.h"
#include "vis_view.h"

namespace sedsym {

// The class of the loaded element becomes one bit that must be in mask. The base variant check
// runs only when base is set and the class has passed. Callers go on with 0 and end on anything
// else.
int classcheck(int mask, bool base) {
  const int bit = sed_elem.cls == SED_CLASS_PLAN     ? PLAN
                  : sed_elem.cls == SED_CLASS_SYMBOL ? SYMBOL
                  : sed_elem.cls == SED_CLASS_LABEL  ? LABEL
                                                     : 0;
  // A class outside the three leaves bit at 0, so no mask can admit it.
  if (!(bit & mask)) return sed_refuse();
  return base && sed_chkbasevariant() != 0 ? -1 : 0;
}

// Returns 0 only for a node that has a placement record and is not anchored, so callers use
// placeof(node) afterwards without a null test. *node can be set even when the result is -1.
int pick(const char *prompt, int kind, SedNode **node) {
  vis_prompt(prompt);
  *node = nullptr;
  if (sed_pickplaced(node, kind, -1) != 0 || !*node || !placeof(*node)) return -1;
  return sed_anchored(*node) ? -1 : 0;
}

// Null for a null node or when the object yields no placement record; retarget uses this to skip
// the other figures of the list.
SedNamedPlace *placeof(const SedNode *node) {
  return node ? static_cast<SedNamedPlace *>(sed_objrec(node->object, SED_OBJ_NAMEDPLACE))
              : nullptr;
}

SedMacro *macroof(const SedNode *node) {
  return node ? static_cast<SedMacro *>(sed_objrec(sed_objmacro(node->object), SED_OBJ_MACRO))
              : nullptr;
}

// Both conditions count: "?CLK" on a label macro is a module port, the same name on a symbol macro
// is not.
bool isport(const SedNode *node) {
  const SedMacro *m = macroof(node);
  const SedNamedPlace *p = placeof(node);
  return m && p && m->cls == SED_CLASS_LABEL && p->name[0] == '?';
}

// Drops one leading "?" by returning a pointer into name, so "?CLK" gives "CLK". The result lives
// only as long as name does.
const char *shown(const char *name) { return name[0] == '?' ? name + 1 : name; }

// A failed peek counts as flag not set.
bool keepflag() {
  int use = 0;
  return vis_peekiact(nullptr, &use, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == 0 &&
         use != 0;
}

// A missing, failed or empty "$" attribute gives "-", which can be printed as it is and which
// layoutwarning takes as "no layout part".
const char *layoutname(const SedNode *node) {
  const char *v = nullptr;
  return sed_getattr(node->object, "$", &v) >= 0 && v && v[0] ? v : "-";
}

// Brings the rules of src over to its new version dst. Each failure is reported as lack of memory,
// so callers only have to return.
int carry(SedNode *dst, const SedNode *src) {
  if (sed_copyrules(dst, src) == 0) return 0;
  vis_errnomem();
  return -1;
}

}  // namespace sedsym

using namespace sedsym;

namespace {

// The info text of the move: what is moved, by its kind.
void moveinfo(const SedNode *node, char *out, size_t size) {
  const SedNamedPlace *p = placeof(node);
  const SedMacro *m = macroof(node);
  // The empty name is tested first because the other texts all print it. Only a plan shows a
  // layout name; in other elements a named symbol is presented as a pin.
  if (!p->name[0])
    std::snprintf(out, size, "Makroname : %s.", m->name);
  else if (m->cls == SED_CLASS_LABEL)
    std::snprintf(out, size,
                  isport(node) ? "Modulportname : %s, Makro : %s." : "Netzname : %s, Makro : %s.",
                  shown(p->name), m->name);
  else if (sed_elem.cls == SED_CLASS_PLAN)
    std::snprintf(out, size, "Log. Name : %s, Layoutname %s, Makro : %s.", p->name,
                  layoutname(node), m->name);
  else
    std::snprintf(out, size, "Log. Pinname : %s, Makro : %s.", p->name, m->name);
}

// The connectivity update with the net join check held off; false when it failed for lack of
// memory.
bool quietupdate() {
  // The setting is saved and put back before the result is looked at, so a failed update cannot
  // leave the check switched off.
  const int join = sed_ipar(SED_IP_NETJOIN);
  sed_ipar(SED_IP_NETJOIN) = 0;
  const int rc = sed_netupdate();
  sed_ipar(SED_IP_NETJOIN) = join;
  // A negative result without vis_outofmem still counts as success, and the move goes on.
  return !(rc < 0 && vis_outofmem);
}

// The layout reference warning of the rename: 0 go on, -1 end (answered no or a database error).
int layoutwarning(const SedNode *node, const char *oldname) {
  const SedMacro *m = macroof(node);
  const char *part = layoutname(node);
  // No question when bit 0 of the message mask is set, for labels, or for a symbol without a
  // layout name, since no reference can be lost then.
  if ((sed_ipar(SED_IP_MSGMASK) & 1) || m->cls != SED_CLASS_SYMBOL || std::strcmp(part, "-") == 0)
    return 0;
  DdbHandle h = ddb_open(sed_elem.file, 0);
  if (h < 0) return vis_ddberrmsg(), -1;
  const int rc = ddb_elemfirst(h, 200);
  // The code is copied before ddb_close so that the close cannot disturb the value tested below.
  const int code = ddb_error.code;
  ddb_close(h);
  // "Not found" is a regular answer here: the file holds no element of class 200, so the rename
  // goes on without a question. Any other failure ends it.
  if (rc != 0 && code != DDB_ERR_NOTFOUND) return vis_ddberrmsg(), -1;
  if (rc != 0) return 0;
  return vis_msgboxverifyf("Bezug von '%s' zu Layoutbauteil '%s' geht verloren. Weiter ?", "",
                           oldname, part) == 1
             ? 0
             : -1;
}

// The label macro that follows a renamed plain label: a label element of the new net name from
// the design file or library, else the default label macro when the old macro was named like the
// old net, else the old macro. Its object index (*fromlib, *name set), -1 after the message.
int labelmacro(const SedNode *node, const char *oldname, const char *net, int *fromlib,
               char *name) {
  const SedMacro *m = macroof(node);
  // sed_macroload gives an index from 0 up, -2 for a macro that does not exist and -1 for another
  // failure. Only -2 leads on to the fallbacks below.
  int macro = sed_macroload(SED_CLASS_LABEL, net, fromlib);
  if (macro >= 0) {
    utl_copyname(name, net);
    return macro;
  }
  if (macro == -1) return -1;
  *fromlib = 0;
  // Example: net "CLK" becomes "RST" and no label "RST" exists. A label drawn with macro "CLK"
  // would show the old net, so it takes the default macro; one drawn with macro "ARROW" keeps it.
  if (std::strcmp(m->name, oldname) != 0) {
    utl_copyname(name, m->name);
    return sed_objmacro(node->object);
  }
  utl_copyname(name, sed_st().labelmacro);
  macro = sed_macroload(SED_CLASS_LABEL, name, fromlib);
  if (macro == -2)
    vis_errmsgf("%s '%s' nicht in der Bibliothek '%s' vorhanden!", "Label", name, sed_st().libfile);
  return macro < 0 ? -1 : macro;
}

// The placed tag symbols whose tag links name oldname get new versions linking to newname.
int retarget(const char *oldname, const char *newname) {
  // The owners are collected first because the second loop adds and retires nodes of the list
  // walked here. A placement with several matching links is entered once.
  std::vector<SedNode *> owners;
  for (SedNode *n = sed_fig.head; n; n = n->next) {
    if (!placeof(n)) continue;
    bool refers = false;
    sed_forattach(sed_obj(n->object)->first, [&](int, SedObject *o) {
      // Symbol, pin and net pin tags name a symbol; the others a net or an area.
      const auto *t = o->kind == SED_OBJ_TAG ? static_cast<const SedTag *>(o->data) : nullptr;
      // A net or area may carry the same name as the symbol; its links must stay as they are.
      const bool symbolic =
          t && (t->type == SED_TAG_SYMBOL || t->type == SED_TAG_PIN || t->type == SED_TAG_NETPIN);
      refers = refers || (symbolic && std::strcmp(t->name, oldname) == 0);
      return !refers;
    });
    if (refers) owners.push_back(n);
  }
  for (SedNode *owner : owners) {
    SedPlaceCopy c;
    c.oldtarget = oldname, c.newtarget = newname;
    // The copy is complete, rules included, before the old version is erased and retired, so a
    // failure up to that point leaves the old placement in the list.
    SedNode *v = sed_placecopy(owner, c);
    if (!v) return vis_errnomem(), -1;
    if (carry(v, owner) != 0) return -1;
    sed_erasenode(owner);
    sed_noderetire(owner);
    sed_drawnode(v, 2);
  }
  return 0;
}

// "inival" attributes "$rpname" and "$rbname" of the symbol's macro follow the new name.
int inivalnames(SedNode **node, const char *name) {
  struct Init {
    std::string attr, value;
  };
  // The values are gathered from the macro before any is set, because setting an attribute can
  // replace the node.
  std::vector<Init> inits;
  const SedObject *m = sed_obj(sed_objmacro((*node)->object));
  // The step count bounds the walk by the number of objects, so a chain that runs in a circle
  // still ends.
  for (int i = m ? m->next : -1, steps = 0; i >= 0 && steps <= sed_objcount(); ++steps) {
    const SedObject *o = sed_obj(i);
    if (!o || !o->data) break;
    const auto *t = static_cast<const SedText *>(sed_objrec(i, SED_OBJ_TEXT));
    if (t && (std::strcmp(t->text, "$rpname") == 0 || std::strcmp(t->text, "$rbname") == 0)) {
      const char *v = sed_rulestr(SED_ROBJ_MACRO, i, "inival");
      // "$" takes the whole name, "$n" the name up to its last digit: for "R12A" the last digit is
      // at index 2, so three characters stay, "R12". A name without digits is taken whole.
      if (v && (std::strcmp(v, "$") == 0 || std::strcmp(v, "$n") == 0)) {
        std::string value = name;
        const size_t d = value.find_last_of("0123456789");
        if (v[1] && d != std::string::npos) value.resize(d + 1);
        inits.push_back({t->text, value});
      }
    }
    i = o->next;
  }
  for (const Init &in : inits) {
    SedNode *n = nullptr;
    // Each call works on the version the previous one produced; the caller gets the last one back
    // through node.
    if (sed_setattr(*node, in.attr.c_str(), in.value.c_str(), &n, 1, 3) < 0)
      return vis_errnomem(), -1;
    if (n) *node = n;
  }
  return 0;
}

}  // namespace

int sed_movesym() {
  const bool keep = keepflag();
  if (classcheck(PLAN | SYMBOL | LABEL, true) != 0) return -1;
  SedNode *node = nullptr;
  if (pick("Zu bewegendes Symbol selektieren!", 1, &node) != 0) return -1;
  sed_cmdbegin();
  // A copy, not a pointer: the old position, angle and name are still needed after the node has
  // been retired.
  const SedNamedPlace old = *placeof(node);
  char info[SED_TEXTLEN + 1];
  moveinfo(node, info, sizeof info);
  // Input option bit 3: the pointer jumps to the element's origin, where the placement starts.
  if (vis_cmdloop.inputopts & 8) {
    vis_pointer.x = old.x, vis_pointer.y = old.y;
    vis_setmousepos(old.x, old.y);
  }
  // The old placement leaves the figure list before the update, so that connectivity is computed
  // without it while the new position is being chosen.
  sed_erasenode(node);
  sed_unconpinnote(node, nullptr);
  sed_noderetire(node);
  if (!quietupdate()) return -1;
  SedPlaceReq req;
  // The retired node's object is still read from here on: for its macro, its attachments, its
  // rules and the connections that follow.
  req.macro = sed_objmacro(node->object);
  req.moved = node->object;
  req.named = 1;
  utl_copyname(req.name, old.name);
  req.prompt = info;
  req.x = old.x, req.y = old.y, req.angle = old.angle, req.mirror = old.mirror & 1;
  req.selmatch = old.selmatch, req.selector = old.selector;
  req.plan = sed_elem.cls == SED_CLASS_PLAN;
  // Null means nothing was placed, and the command ends before anything is attached or named for
  // undo.
  SedNode *n = sed_placesymbol(&req);
  if (!n) return -1;
  vis_msgblank();
  // The attachments come from the old object; the keep-text setting decides how the text positions
  // are treated.
  if (sed_attachtextpos(n, node->object, -1, -1, sed_ipar(SED_IP_KEEPTEXT) != 0, -1, "", nullptr,
                        nullptr) != 0)
    return vis_errnomem(), -1;
  if (carry(n, node) != 0) return -1;
  sed_drawnode(n, 2);
  // Connections get the difference between the placements: from (100, 200) to (160, 200) they
  // follow by 60 and 0, plus the change of angle.
  if (req.routing) {
    const SedNamedPlace *p = placeof(n);
    if (sed_confollow(1, n->object, -1, node->object, -1, 0, p->x - old.x, p->y - old.y,
                      p->angle - old.angle) != 0)
      return -1;
  }
  if (!keep) sed_undonamefmt("&Bewegen Symbol/Label", old.name);
  return 0;
}

int sed_delsym() {
  if (classcheck(PLAN | SYMBOL | LABEL, true) != 0) return -1;
  SedNode *node = nullptr;
  if (pick("Zu loeschendes Symbol selektieren!", 1, &node) != 0) return -1;
  // name points into the placement record, so the messages and the undo text are made before the
  // node is retired.
  const char *name = placeof(node)->name;
  sed_cmdbegin();
  // A placement without a name is deleted silently and gives its undo step no text.
  if (name[0]) {
    if (macroof(node)->cls != SED_CLASS_LABEL)
      vis_statmsgf("Symbol '%s' geloescht.", name);
    else
      vis_statmsgf(isport(node) ? "Modulport '%s' geloescht." : "Label '%s' geloescht.",
                   shown(name));
    sed_undonamefmt("L&oeschen Symbol/Label", name);
  }
  sed_erasenode(node);
  sed_noderetire(node);
  return 0;
}

int sed_renamesym() {
  if (classcheck(PLAN | SYMBOL, true) != 0) return -1;
  SedNode *node = nullptr;
  if (pick("Umzubenennendes Symbol/Label selektieren!", 1, &node) != 0) return -1;
  char oldname[SED_NAMELEN + 1];
  utl_copyname(oldname, placeof(node)->name);
  // Both are fixed now from the old placement; the rest of the command branches on them after the
  // node has been replaced.
  const bool label = macroof(node)->cls == SED_CLASS_LABEL, port = isport(node);
  if (layoutwarning(node, oldname) != 0) return -1;
  char name[SED_NAMELEN + 1];
  // The old name is the preset answer, for a port without its "?", which is put back below.
  utl_copyname(name, shown(oldname));
  if ((label ? sed_netbrowser(name) : sed_asksymname(name)) != 0) return -1;
  if (!name[0]) return vis_errmsg("Ungueltiger Name!"), -1;
  // The undo step starts only after the warning and the name input, so a cancel up to here opens
  // none.
  sed_cmdbegin();
  int macro = sed_objmacro(node->object), fromlib = 0;
  char macname[SED_NAMELEN + 1] = "";
  char newname[SED_NAMELEN + 1];
  if (port) {
    // The "?" takes one character, so at most 39 of the name follow.
    std::snprintf(newname, sizeof newname, "?%.39s", name);
  } else if (label) {
    utl_copyname(newname, name);
    if ((macro = labelmacro(node, oldname, name, &fromlib, macname)) < 0) return -1;
  } else {
    utl_copyname(newname, name);
    SedNode *other = nullptr;
    if (sed_findsymbol(newname, &other) && other) {
      // The symbol already has this name: success, with nothing changed.
      if (other == node) return 0;
      if (vis_msgboxverifyf("Symbol '%s' auf diesem Blatt schon vorhanden. Loeschen ?", "",
                            newname) != 1) {
        vis_statmsgf("Das alte Symbol '%s' bleibt bestehen!", newname);
        return -1;
      }
      // An anchored symbol may not be removed, so it also blocks the rename that would replace it.
      if (sed_anchored(other)) return -1;
      sed_erasenode(other);
      sed_noderetire(other);
    } else if (sed_elem.cls == SED_CLASS_PLAN) {
      // The design file is asked only when this sheet has no symbol of the new name.
      DdbHandle h = ddb_open(sed_elem.file, 0);
      if (h < 0) return vis_ddberrmsg(), -1;
      char plan[SED_NAMELEN + 1] = "";
      const int rc = sed_readpartplan(h, newname, plan);
      ddb_close(h);
      if (rc < 0) return vis_ddberrmsg(), -1;
      // An entry for the loaded plan itself is no conflict, because the sheet in memory has just
      // been searched.
      if (rc == 1 && std::strcmp(plan, sed_elem.name) != 0 &&
          vis_msgboxverifyf("Symbol '%s' bereits auf Plan '%s' platziert, OK ? ", "", newname,
                            plan) != 1)
        return -1;
    }
  }
  SedPlaceCopy c;
  // The copy leaves out "$": the layout part belonged to the old name.
  c.macro = macro, c.name = newname, c.skipattr = sed_findattrname("$");
  SedNode *n = sed_placecopy(node, c);
  if (!n) return vis_errnomem(), -1;
  if (carry(n, node) != 0) return -1;
  sed_erasenode(node);
  if (label) {
    if (port)
      vis_statmsgf("Modulport '%s' nach '%s' umbenannt.", shown(oldname), name);
    else
      vis_statmsgf("Label '%s' nach '%s' umbenannt.", oldname, name);
    sed_ipar(SED_IP_NETJOIN) = 1;
  } else {
    // Links on this sheet are rewritten only for symbols; a label's name is not the target of
    // symbol, pin or net pin tags.
    if (retarget(oldname, newname) != 0) return -1;
    vis_statmsgf("Symbol '%s' nach '%s' umbenannt.", oldname, newname);
  }
  sed_noderetire(node);
  // A label macro that came from the library still has to be copied; if that fails, the whole
  // command is aborted.
  if (fromlib && sed_macrocopy(SED_CLASS_LABEL, macname) != 0) {
    sed_abortcmd();
    return -1;
  }
  if (!label && sed_elem.cls == SED_CLASS_PLAN && sed_regsymname(newname) != 0) return -1;
  sed_drawnode(n, 2);
  // Runs last on the new version, because it may replace n once more.
  if (!label && sed_elem.cls == SED_CLASS_PLAN && inivalnames(&n, newname) != 0) return -1;
  sed_undonamefmt("%Sy&mbolname aendern", newname);
  return 0;
}

void sed_symwire() {
  // The attribute dialog's editor services.
  SedShellOps &ops = sed_shellops();
  ops.attrnames = sed_attrnames;
  ops.attrnamelist = sed_attrnamelist;
  // The dialog passes no mode values, so they are fixed at 0 here; sed_assignvalue passes 3 as the
  // last one.
  ops.setattr = [](SedNode *node, const char *name, const char *value, SedNode **out) {
    return sed_setattr(node, name, value, out, 0, 0);
  };
  ops.evaltags = [] { return sed_evaltags(0); };
  ops.cmdbegin = sed_cmdbegin;
  ops.erasenode = sed_erasenode;
  sed_sethandler(304, [](int, int, int) { return sed_movesym(); });
  sed_sethandler(305, [](int, int, int) { return sed_delsym(); });
  sed_sethandler(306, [](int, int, int) { return sed_renamesym(); });
  sed_sethandler(307, [](int, int, int) { return sed_assignvalue(); });
  sed_sethandler(309, [](int, int, int) { return sed_setnamepat(); });
  sed_sethandler(310, [](int, int, int) { return sed_showlogic(); });
  // The null node makes the command ask for a tag symbol, and 0 makes it visit linked pins as
  // well.
  sed_sethandler(311, [](int, int, int) { return sed_assigntags(nullptr, 0); });
  sed_sethandler(313, [](int, int, int) { return sed_movepin(); });
  sed_sethandler(605, [](int, int, int) { return sed_movenametext(0); });
  sed_sethandler(607, [](int, int, int) { return sed_movenametext(1); });
}
