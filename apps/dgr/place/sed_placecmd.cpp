// Placement commands 300 to 303.
#include "sed_placecmd.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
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
#include "sed_cmd.h"
#include "sed_con.h"
#include "sed_draw.h"
#include "sed_edit.h"
#include "sed_elem.h"
#include "sed_junction.h"
#include "sed_msg.h"
#include "sed_netupd.h"
#include "sed_partlist.h"
#include "sed_placeeng.h"
#include "sed_rule.h"
#include "sed_shell.h"
#include "sed_split.h"
#include "sed_st.h"
#include "sed_state.h"
#include "sed_symcmd.h"
#include "sed_table.h"
#include "sed_undoring.h"
#include "sed_walk.h"
#include "uli.h"
#include "utl_text.h"
#include "vis_dberr.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_prompt.h"
#include "vis_textnames.h"

namespace {

constexpr int kEventPlaced = 0x400a;  // "_plc"
constexpr int kCmdPlace = 101;        // command id while the placement's programs run
constexpr const char *kBadName = "Ungueltiger Name!";
constexpr const char *kNoLast = "Aktueller Symbol/Labelname noch nicht gesetzt!";

// The last automatically named pin's place.
struct LastPin {
  // The pose sed_newsymbol last gave a pin. While known is 0, a pin with a generated name starts
  // at the element's origin with the standard angle and mirror.
  double x = 0, y = 0, angle = 0;
  int mirror = 0, known = 0;
};
// Rewritten after each completed pin placement in a symbol or label, but read back only when the
// next pin's name is generated from the last one; a typed name starts at the origin again.
LastPin g_lastpin;

const char *classname(int cls) {
  switch (cls) {
    case SED_CLASS_SYMBOL: return "Symbol";
    case SED_CLASS_MARKER: return "Pin";
    case SED_CLASS_LABEL: return "Label";
    default: return "Plan";
  }
}

// Null when the node's object is no named placement. A search over the whole figure therefore
// tests the result, while callers that have just placed a named symbol use it directly.
const SedNamedPlace *placeof(const SedNode *n) {
  return static_cast<const SedNamedPlace *>(sed_objrec(n->object, SED_OBJ_NAMEDPLACE));
}

// Pins (markers) among the contents of macro.
int pincount(int macro) {
  // The contents hang on the macro's own next link, each object leading to the following one. The
  // step count, held against the number of objects, ends the walk even if the links form a ring.
  // Markers inside nested macros are not counted.
  int pins = 0;
  const SedObject *m = sed_obj(macro);
  for (int i = m ? m->next : -1, steps = 0; i >= 0 && steps <= sed_objcount(); ++steps) {
    const SedObject *o = sed_obj(i);
    if (!o || !o->data) break;
    const auto *mm = static_cast<const SedMacro *>(sed_objrec(sed_objmacro(i), SED_OBJ_MACRO));
    if (o->kind == SED_OBJ_NAMEDPLACE && mm && mm->cls == SED_CLASS_MARKER) ++pins;
    i = o->next;
  }
  return pins;
}

// The "inival" attributes of the placed symbol (step 14). 0, or -1 after the memory message;
// *asked the name of the first "?x?" attribute ("" none).
int inivals(SedNode **node, char *asked) {
  asked[0] = 0;
  const int macro = sed_objmacro((*node)->object);
  const char *name = placeof(*node)->name;
  char symname[SED_NAMELEN + 1];
  // A copy, because sed_setattr below can put a new version of the node in *node while the name is
  // still needed for later attributes.
  utl_copyname(symname, name);
  struct Init {
    std::string attr, value;
  };
  // The values are gathered first and set afterwards, so the chain is not being walked while
  // sed_setattr makes new versions.
  std::vector<Init> inits;
  const SedObject *m = sed_obj(macro);
  for (int i = m ? m->next : -1, steps = 0; i >= 0 && steps <= sed_objcount(); ++steps) {
    const SedObject *o = sed_obj(i);
    if (!o || !o->data) break;
    const auto *t = static_cast<const SedText *>(sed_objrec(i, SED_OBJ_TEXT));
    if (t && t->text[0] == '$') {
      const char *v = sed_rulestr(SED_ROBJ_MACRO, i, "inival");
      if (v) inits.push_back({t->text, v});
    }
    i = o->next;
  }
  // The highest variant number, used below as the last "varplotdis_" key; a negative result is
  // taken as 0, which leaves just variant 0.
  const int variants = sed_ruleint(SED_ROBJ_ELEM, 0, "variant_max", 0, 100);
  for (const Init &in : inits) {
    std::string v = in.value;
    // For these two attributes "$" stands for the whole symbol name and "$n" for the name up to
    // its last digit: "IC12a" gives "IC12", and a name without digits stays whole. "++" has no
    // special meaning here, whereas for other attributes it becomes "1".
    if (in.attr == "$rpname" || in.attr == "$rbname") {
      if (v == "$") {
        v = symname;
      } else if (v == "$n") {
        std::string s = symname;
        const size_t d = s.find_last_of("0123456789");
        if (d != std::string::npos) s.resize(d + 1);
        v = s;
      }
    } else if (v == "++") {
      v = "1";
    }
    if (v.size() >= 2 && v.front() == '?' && v.back() == '?') {
      v = v.substr(1, v.size() - 2);
      if (!asked[0]) utl_copyname(asked, in.attr.c_str());
    }
    SedNode *n = nullptr;
    if (sed_setattr(*node, in.attr.c_str(), v.c_str(), &n, 1, 3) < 0) return vis_errnomem(), -1;
    // Later attributes must go to the new version, and the caller gets it through the same
    // pointer.
    if (n) *node = n;
    // With this bit on, a "$noplc" that holds a real value also sets a plot rule for each variant:
    // a highest variant of 2 writes varplotdis_0, varplotdis_1 and varplotdis_2. An empty value or
    // the single character 1 writes none.
    if ((sed_ipar(SED_IP_PLACEBITS) & 2) && in.attr == "$noplc" && !v.empty() && v != "\001") {
      for (int k = 0; k <= (variants < 0 ? 0 : variants); ++k) {
        char key[24];
        std::snprintf(key, sizeof key, "varplotdis_%d", k);
        if (sed_setruleint(SED_ROBJ_FIG, (*node)->rule, *node, key, 1, -1) != 0)
          return vis_errnomem(), -1;
      }
    }
  }
  return 0;
}

// The placed node still shows the placement of that name in the element loaded before.
bool stillthere(SedNode *node, int object, const char *placed) {
  bool live = false;
  for (SedNode *n = sed_fig.head; n && !live; n = n->next) live = n == node;
  const SedNamedPlace *p = live && node->object == object ? placeof(node) : nullptr;
  return p && std::strcmp(p->name, placed) == 0;
}

// The interaction queue set aside while the attribute program runs: the two texts of its command
// string are the only answers it finds, what it leaves of them is dropped (no later command takes
// them as its answers), and the answers queued before, a driving program's for its next commands,
// come back in their order afterwards, with the count of requests to be answered as cancelled.
class QueueAside {
 public:
  // Each entry is copied before it is popped and freed, because its text belongs to the queue.
  // hastext keeps a missing text apart from an empty one, so that the entry can be stored again
  // exactly as it was.
  QueueAside() : abort_(vis_abortcount) {
    Rec r;
    char *text = nullptr;
    while (vis_peekiact(&r.kind, &r.use, &r.x, &r.y, &text, &r.value, &r.key, &r.state) == 0) {
      r.hastext = text != nullptr;
      r.text = text ? text : "";
      recs_.push_back(r);
      if (VisIact *ia = vis_popiact(r.kind)) vis_freeiact(ia);
    }
    vis_abortcount = 0;
  }
  // What the program left over is cleared first, or it would stand before the saved answers. When
  // storing fails, the memory message appears and the remaining answers are not restored. The
  // count of cancelled requests comes back last, after the queue is refilled.
  ~QueueAside() {
    vis_clriactqueue();
    for (const Rec &r : recs_)
      if (vis_storeiact(r.kind, r.use & 1, r.x, r.y, r.hastext ? r.text.c_str() : nullptr, r.value,
                        r.key, r.state) < 0) {
        vis_errnomem();
        break;
      }
    vis_abortcount = abort_;
  }
  // A copy would clear and refill the queue a second time on its destruction.
  QueueAside(const QueueAside &) = delete;
  QueueAside &operator=(const QueueAside &) = delete;

 private:
  struct Rec {
    int kind = 0, use = 0, value = 0, key = 0, state = 0;
    double x = 0, y = 0;
    bool hastext = false;
    std::string text;
  };
  int abort_;
  std::vector<Rec> recs_;
};

// The User Language work after a placement (step 16): the attribute program and "_plc" with the
// nesting lowered. A program may load another element (a load of its own); the state is read
// afresh afterwards: 1 when the element was replaced meanwhile, the command then touches nothing
// more. *node follows an attribute program's new version of the placed symbol.
int afterplace(const char *asked, SedNode **node) {
  // The level goes down by one, but not below 0, and is kept equal in both state records; level
  // and id are put back after the programs have run.
  const int level = led_st().cmdlevel, id = led_st().cmdid;
  led_st().cmdlevel = level > 0 ? level - 1 : 0;
  sed_shell().cmdlevel = led_st().cmdlevel;
  led_st().cmdid = kCmdPlace;
  // Copies by value, since a program that loads another element changes the strings in sed_elem;
  // the comparison below detects the load by them.
  const std::string name = sed_elem.name, file = sed_elem.file;
  char placed[SED_NAMELEN + 1];
  utl_copyname(placed, placeof(*node)->name);
  if (asked[0]) {
    char cmd[SED_TEXTLEN * 2 + 32];
    sed_attrsetcmd(cmd, sizeof cmd, asked);
    // Lives to the end of this block only, so the answers queued before are back in place when the
    // event program runs.
    QueueAside aside;
    int errpos = 0;
    uli_runcmdstring(uli_proglibpath(), cmd, 1, &errpos);
  }
  if (sed_shellops().runevent) sed_shellops().runevent(kEventPlaced);
  led_st().cmdlevel = level;
  sed_shell().cmdlevel = level;
  led_st().cmdid = id;
  // Another element is loaded, so *node is not looked at any more and the caller ends its command.
  if (name != sed_elem.name || file != sed_elem.file) return 1;
  if (stillthere(*node, (*node)->object, placed)) return 0;
  // An attribute program makes a new version: the placed symbol is found by its name.
  SedNode *n = nullptr;
  // When the lookup by symbol name finds nothing, the figure is searched for any named placement
  // with this name, which also covers labels. If that fails too, the result is the same as for a
  // replaced element.
  if (!sed_findsymbol(placed, &n) || !n) {
    for (n = sed_fig.head; n; n = n->next)
      if (placeof(n) && std::strcmp(placeof(n)->name, placed) == 0) break;
  }
  if (!n) return 1;
  *node = n;
  return 0;
}

int refuseclass() { return sed_refuse(); }

// The walk of sed_autoconnect: the pin being entered asks; its place; the places where a
// connection starts (internal units) and the count of asking pins.
struct AutoScan {
  bool ask = false;
  double x = 0, y = 0;
  std::vector<std::pair<double, double>> starts;
  int asking = 0;
};
// The walk callbacks take no argument for data of their own, so the running scan is reached
// through this pointer. It is set during autoscan only, and one scan must end before another
// begins.
AutoScan *g_auto = nullptr;

// Runs for a pin before its polygons and leaves ask, x and y for autopoly. Other macros leave ask
// unchanged, which does no harm because autopoly tests the class again.
int automacro(SedMacro *m, int, int, const char *, int *, int *) {
  AutoScan &a = *g_auto;
  if (m->cls != SED_CLASS_MARKER) return 2;
  const auto *p =
      static_cast<const SedNamedPlace *>(sed_objrec(sed_scanrefidx(), SED_OBJ_NAMEDPLACE));
  // Either side can ask: placement flags 0 with macro flags 8 give 8, so the pin asks. A placement
  // without a named record counts as 0.
  a.ask = (((p ? p->pinflags : 0) | m->pinflags) & 8) != 0;
  if (a.ask) {
    // Counted even when the pin turns out to be connected already, so sed_autoconnect can return 1
    // without starting a connection.
    ++a.asking;
    const SedXform *t = sed_xformtop();
    a.x = t ? t->x : 0, a.y = t ? t->y : 0;
  }
  return 2;
}

int autopoly(SedPoly *poly, const GeoPoint *, int, int *, int cls, int) {
  AutoScan &a = *g_auto;
  if (!a.ask || cls != SED_CLASS_MARKER || poly->type != SED_POLY_CONTACT) return 0;
  // The pin position is rounded to the nearest connection unit, because connections are looked up
  // in that integer grid; the start itself keeps the unrounded position.
  const int cx = sed_conint(std::floor(a.x * SED_UNITCON + 0.5));
  const int cy = sed_conint(std::floor(a.y * SED_UNITCON + 0.5));
  if (sed_conatpoint(cx, cy, 1, nullptr, nullptr) == 0) a.starts.emplace_back(a.x, a.y);
  return 0;
}

// One walk of node; false on a walk failure.
bool autoscan(SedNode *node, AutoScan *a) {
  g_auto = a;
  const int rc = sed_walkobject(node, 0, 0, 0, 0, automacro, nullptr, autopoly, nullptr);
  g_auto = nullptr;
  return rc == 0;
}

// Common integer parameter 22: User Language programs suppress the follow-ups of placements.
int sed_commonsuppress() { return sed_st().suppress != 0; }

}  // namespace

int sed_startconnection(double x, double y) {
  if (auto fn = sed_edops().newconnection) return fn(0, 0, x, y);
  vis_errmsg("Nicht implementiert!");
  return -1;
}

int sed_autoconnect(SedNode *node, int quiet, const char *name, const char *elemname) {
  // This first walk only decides whether there is anything to do; a failed walk counts as no
  // asking pin. Its start points are not used, since they describe the state before the net
  // update.
  AutoScan first;
  if (!node || !autoscan(node, &first) || first.asking == 0) return 0;
  // The placement must be named, stored and committed before a connection starts, so that the
  // connections fall into an undo step of their own. A failed net update stops this only when
  // memory ran out.
  if (!quiet) sed_undonamefmt(name, elemname);
  sed_storependingname();
  if (sed_netupdate() < 0 && vis_outofmem) return -1;
  sed_elem.modified = 1;
  sed_undocommit();
  // The walk again: the update may have made new versions of what the pins touch.
  AutoScan again;
  // The start points are collected completely before the first connection begins, so the figure is
  // not changed during the walk. If this walk fails, no connection starts and the result is still
  // 1.
  if (autoscan(node, &again))
    for (const auto &p : again.starts) sed_startconnection(p.first, p.second);
  if (!quiet) sed_setundoname("Neue &Verbindung");
  return 1;
}

// For example, it's becomes attrset:'?last':'it\'s'. The text is built in full and then cut to
// size - 1 bytes plus the terminating zero, and the length returned is the one after the cut. A
// size of 0 writes nothing at all, and a null name counts as empty.
size_t sed_attrsetcmd(char *out, size_t size, const char *name) {
  if (!size) return 0;
  std::string s = "attrset:'?last':'";
  for (const char *p = name ? name : ""; *p; ++p) {
    if (*p == '\'') s += '\\';
    s += *p;
  }
  s += '\'';
  const size_t n = s.size() < size ? s.size() : size - 1;
  std::memcpy(out, s.data(), n);
  out[n] = 0;
  return n;
}

// Settles name, macro and start pose in this order, lets sed_placesymbol do the interactive part
// and then does the follow-up work. A plan takes symbols; a symbol or label takes pins.
int sed_newsymbol(int follow) {
  const int cls = sed_elem.cls;
  if (cls != SED_CLASS_PLAN && cls != SED_CLASS_SYMBOL && cls != SED_CLASS_LABEL)
    return refuseclass();
  if (sed_chkbasevariant() != 0) return -1;
  const int mcls = cls == SED_CLASS_PLAN ? SED_CLASS_SYMBOL : SED_CLASS_MARKER;
  // Read before any question is asked, because the questions use up queued answers. With answers
  // waiting, the undo step is not given a name here.
  const bool quiet = vis_iactcount() > 0;
  sed_cmdbegin();
  char name[SED_NAMELEN + 1] = "";
  // A pin in a label is named "#" without a question, also on repetition. Elsewhere the name may
  // stay empty and is then generated once the macro is known.
  if (cls == SED_CLASS_LABEL) {
    std::strcpy(name, "#");
  } else if (!follow && !(cls == SED_CLASS_PLAN && sed_ipar(SED_IP_ASKNAME) == 0)) {
    if (sed_asksymname(name) != 0) return -1;
    if (name[0] == '#' && !name[1]) return vis_errmsg(kBadName), -1;
  }
  if (name[0]) {
    // A name already in this figure means replacing: after the confirmation the old symbol is
    // erased and retired, inside the command begun above. An anchored one is refused unless
    // editing of anchored elements is on.
    SedNode *old = nullptr;
    if (sed_findsymbol(name, &old)) {
      if (vis_msgboxverifyf("Symbol '%s' bereits vorhanden, umsetzen ? ", "", name) != 1) {
        vis_errmsgf("Das alte Symbol '%s' bleibt bestehen!", name);
        return -1;
      }
      if ((old->flags & SED_NODE_GLUED) && !sed_st().editanchored)
        return vis_errmsg("Element ist verankert!"), -1;
      sed_erasenode(old);
      sed_noderetire(old);
    } else if (cls == SED_CLASS_PLAN) {
      // The name is free on this plan, but the design may have it on another one. The file is
      // closed before the result is judged, so no error path keeps it open. An entry for this same
      // plan raises no question.
      DdbHandle h = ddb_open(sed_elem.file, 0);
      if (h < 0) return vis_ddberrmsg(), -1;
      char plan[SED_NAMELEN + 1] = "";
      const int rc = sed_readpartplan(h, name, plan);
      ddb_close(h);
      if (rc < 0) return vis_ddberrmsg(), -1;
      if (rc == 1 && std::strcmp(plan, sed_elem.name) != 0 &&
          vis_msgboxverifyf("Symbol '%s' bereits auf Plan '%s' platziert, OK ? ", "", name, plan) !=
              1)
        return -1;
    }
  }
  char macname[SED_NAMELEN + 1] = "";
  if (cls != SED_CLASS_PLAN) {
    utl_copyname(macname, sed_st().pinmacro);
  } else if (follow) {
    utl_copyname(macname, sed_spar(SED_SP_LASTMACRO).c_str());
    if (!macname[0]) return vis_errmsg(kBadName), -1;
  } else {
    char part[VIS_LIBPARTLEN + 1] = "", lib[VIS_LIBFILELEN + 1] = "";
    char prompt[SED_TEXTLEN + 1] = "";
    if (name[0]) std::snprintf(prompt, sizeof prompt, "Bibliotheksteilname fuer '%s' ?", name);
    if (vis_asklibparttext(part, lib, mcls, sed_st().libdir, sed_st().libfile,
                           sed_spar(SED_SP_LASTMACRO).c_str(), 0, name[0] ? prompt : nullptr) != 0)
      return -1;
    utl_copyname(macname, part);
  }
  // Remembers that the macro came from a library; it is copied into the design file only after the
  // placement has succeeded.
  int fromlib = 0;
  const int macro = sed_macroload(mcls, macname, &fromlib);
  if (macro < 0) return -1;
  double x = sed_elem.hdr.ox, y = sed_elem.hdr.oy, angle = sed_dpar(SED_DP_STDANGLE);
  int mirror = sed_ipar(SED_IP_STDMIRROR);
  if (!name[0]) {
    if (cls == SED_CLASS_PLAN) {
      const char *pattern = "n????";
      sed_macronamepat(macro, &pattern);
      if (sed_freesymname(name, pattern) != 0) return -1;
    } else {
      const std::string &last = sed_spar(SED_SP_LASTNAME);
      if (last.empty()) return vis_errmsg(kBadName), -1;
      if (sed_nextname(name, last.c_str(), 1) != 0) return -1;
      if (g_lastpin.known)
        x = g_lastpin.x, y = g_lastpin.y, angle = g_lastpin.angle, mirror = g_lastpin.mirror;
    }
  }
  // Set before the pointer input; this function does not set them back when the placement is
  // cancelled.
  sed_spar(SED_SP_LASTMACRO) = macname;
  sed_spar(SED_SP_LASTNAME) = name;
  char prompt[SED_TEXTLEN + 1];
  std::snprintf(prompt, sizeof prompt, "%s '%s' ('%s') platzieren!", classname(mcls), name,
                macname);
  SedPlaceReq req;
  req.macro = macro;
  req.named = 1;
  utl_copyname(req.name, name);
  req.prompt = prompt;
  req.x = x, req.y = y, req.angle = angle, req.mirror = mirror;
  req.plan = cls == SED_CLASS_PLAN;
  SedNode *node = sed_placesymbol(&req);
  if (!node) {
    vis_msgblank();
    return -1;
  }
  // The macro is copied before anything refers to it in a saved plan: a failed copy takes the
  // command back.
  if (fromlib && sed_macrocopy(mcls, macname) != 0) {
    sed_abortcmd();
    return -1;
  }
  sed_spar(SED_SP_LASTFILE) = fromlib ? sed_st().libfile : sed_elem.file;
  if (cls == SED_CLASS_PLAN && sed_regsymname(name) != 0) return -1;
  sed_elem.rulechg |= SED_RCHG_FIG;
  sed_applyrules(nullptr);
  sed_drawnode(node, 2);
  char asked[SED_NAMELEN + 1] = "";
  if (mcls == SED_CLASS_SYMBOL && inivals(&node, asked) != 0) return -1;
  // Set before the programs run, since the command may end right after them; a pin is recorded as
  // kind 0 as well.
  sed_ipar(SED_IP_LASTKIND) = 0;
  if (cls == SED_CLASS_PLAN && afterplace(asked, &node)) return 0;
  if (cls != SED_CLASS_PLAN) {
    const SedNamedPlace *p = placeof(node);
    // Of the mirror field only the lowest bit is the mirroring, so the other bits are not carried
    // to the next pin.
    g_lastpin = {p->x, p->y, p->angle, p->mirror & 1, 1};
  }
  // The tag links of a placed tag symbol (other symbols pass unchanged).
  if (cls == SED_CLASS_PLAN) sed_assigntags(node, 1, &node);
  if (cls == SED_CLASS_PLAN && !sed_commonsuppress()) {
    // Mode 1 splits for symbols with exactly two pins, mode 2 for two or more: a four-pin symbol
    // is split under mode 2 and left alone under mode 1.
    const int mode = sed_ipar(SED_IP_SYMSPLIT), pins = pincount(sed_objmacro(node->object));
    // The split reads the node boxes, which the connectivity update computes.
    if ((mode == 1 && pins == 2) || (mode == 2 && pins > 1)) {
      sed_elem.netrebuild = 1;
      if (sed_netupdate() < 0 || sed_splitunderplace(node) < 0) return -1;
    }
  }
  if (cls == SED_CLASS_PLAN && !sed_commonsuppress()) {
    // Any result but 0 means that sed_autoconnect has already dealt with the undo step, so it must
    // not be named again below.
    const int a = sed_autoconnect(node, quiet, "N&eues Symbol", name);
    if (a != 0) return a < 0 ? -1 : 0;
  }
  if (!quiet) sed_undonamefmt("N&eues Symbol", name);
  return 0;
}

int sed_newlabel(int port, int follow) {
  if (sed_elem.cls != SED_CLASS_PLAN) return refuseclass();
  if (sed_chkbasevariant() != 0) return -1;
  const bool quiet = vis_iactcount() > 0;
  // Just a message: the port can still be placed.
  if (port && sed_elem.hdr.blockkind == 1 && !(sed_ipar(SED_IP_MSGMASK) & 4))
    vis_msgbox(VIS_BOX_ERROR, "Modulport auf Topebene!", "");
  char net[SED_NAMELEN + 1] = "";
  if (follow) {
    utl_copyname(net, sed_spar(SED_SP_LASTLABEL).c_str());
    if (!net[0]) return vis_errmsg(kBadName), -1;
  } else {
    vis_prompt("Netzname ? ");
    if (!vis_takeanswer(net, SED_NAMELEN) || !net[0] || net[0] == VIS_CANCELCHAR) return -1;
  }
  // Begun after the name prompt, so a cancelled or empty answer leaves no command open.
  sed_cmdbegin();
  char stored[SED_NAMELEN + 1];
  const char *macname = sed_st().labelmacro;
  if (port) {
    // The leading "?" marks the stored name as a port's. It takes one of the 40 bytes, so a
    // 40-byte net name keeps its first 39.
    std::snprintf(stored, sizeof stored, "?%.39s", net);
    macname = sed_st().portmacro;
  } else {
    utl_copyname(stored, net);
    int lib = 0;
    DdbHandle h = ddb_open(sed_elem.file, 0);
    // A label element in the design file with the net's own name takes the place of the standard
    // label macro: net "vcc" uses label "vcc" if there is one. If the file cannot be opened, the
    // standard macro stays.
    if (h >= 0 && ddb_elemopen(h, SED_CLASS_LABEL, net) == 0) macname = net;
    if (h >= 0) ddb_close(h);
    (void)lib;
  }
  int fromlib = 0;
  const int macro = sed_macroload(SED_CLASS_LABEL, macname, &fromlib);
  if (macro < 0) return -1;
  sed_spar(SED_SP_LASTLABEL) = net;
  char prompt[SED_TEXTLEN + 1];
  std::snprintf(prompt, sizeof prompt,
                port ? "Modulport '%s' platzieren!" : "Label '%s' platzieren!", net);
  SedPlaceReq req;
  req.macro = macro;
  req.named = 1;
  utl_copyname(req.name, stored);
  req.prompt = prompt;
  req.x = sed_elem.hdr.ox, req.y = sed_elem.hdr.oy;
  req.angle = sed_dpar(SED_DP_STDANGLE), req.mirror = sed_ipar(SED_IP_STDMIRROR);
  SedNode *node = sed_placesymbol(&req);
  // Done before the node is tested, so it also happens after a cancelled placement.
  sed_ipar(SED_IP_NETJOIN) = 1;
  vis_msgblank();
  if (!node) return -1;
  if (fromlib && sed_macrocopy(SED_CLASS_LABEL, macname) != 0) {
    sed_abortcmd();
    return -1;
  }
  sed_spar(SED_SP_LASTFILE) = fromlib ? sed_st().libfile : sed_elem.file;
  sed_drawnode(node, 2);
  sed_ipar(SED_IP_LASTKIND) = port ? 2 : 1;
  // No attribute is asked for a label; the empty name leaves just the event program to run.
  if (afterplace("", &node)) return 0;
  const char *undoname = port ? "Neuer Modul&port" : "Neuer &Label";
  if (!sed_commonsuppress()) {
    const int a = sed_autoconnect(node, quiet, undoname, net);
    if (a != 0) return a < 0 ? -1 : 0;
  }
  if (!quiet) sed_undonamefmt(undoname, net);
  return 0;
}

// The kind was stored by sed_newsymbol (0) or sed_newlabel (1 label, 2 port); follow is 1 in all
// three calls, so the last names are used without asking.
int sed_nextplacement() {
  switch (sed_ipar(SED_IP_LASTKIND)) {
    case 0: return sed_newsymbol(1);
    case 1: return sed_newlabel(0, 1);
    case 2: return sed_newlabel(1, 1);
    default: vis_errmsg(kNoLast); return -1;
  }
}

void sed_placewire() {
  sed_sethandler(300, [](int, int, int) { return sed_newsymbol(0); });
  sed_sethandler(301, [](int, int, int) { return sed_newlabel(0, 0); });
  sed_sethandler(302, [](int, int, int) { return sed_newlabel(1, 0); });
  sed_sethandler(303, [](int, int, int) { return sed_nextplacement(); });
}
