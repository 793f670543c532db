// Pin and gate swaps, the automatic pin swap and the alternative package of a placement.
#include "lyt_swap.h"

#include <cstdio>
#include <cstring>

#include "ddb.h"
#include "ldm_net.h"
#include "ldm_netchange.h"
#include "ldm_rule.h"
#include "ldm_table.h"
#include "led_choose.h"
#include "led_color.h"
#include "led_msg.h"
#include "led_pick.h"
#include "led_state.h"
#include "led_undo.h"
#include "led_view.h"
#include "lyt_batch.h"
#include "lyt_cmd.h"
#include "lyt_names.h"
#include "lyt_place.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_prompt.h"

namespace {

// Exchanges equivalent pins, gates or gate groups in the netlist, and swaps the package definition
// of a named part while it is being placed. The swap command picks two pins, lets led_swappairs
// classify them and list the pairs, then records those pairs as one undo step. The placement loop
// instead carries an LedLoopSwap through its package changes and automatic swaps. That state holds
// a reference count on the start definition, so the loop must end in led_loopaccept or
// led_loopcancel, which both give the count back.
constexpr char kPickPrompt[] = "Pin/Gatter fuer den Swap selektieren!";
constexpr char kNotInNet[] = "Bauteil '%s' Pin '%s' ist nicht in der Netzliste definiert!";
constexpr char kPick1[] = "Pick 1: Bauteil : %s, Pin : %s.";
constexpr char kPick2[] = "Pick 2: Bauteil : %s, Pin : %s.";
constexpr char kRefused[] = "Swap zwischen diesen Pins nicht moeglich!";
constexpr char kDonePin[] = "Pins getauscht: %s.%s <-> %s.%s.";
constexpr char kDoneGate[] = "Gatter getauscht: %s.%s <-> %s.%s.";
constexpr char kDoneGroup[] = "Gattergruppen getauscht: %s.%s <-> %s.%s.";
constexpr char kNoAuto[] = "Kein Pinswap fuer Bauteil '%s' gefunden!";
constexpr char kNoAlt[] = "Fuer '%s' sind keine Alternativbauformen definiert!";
constexpr char kAltMissing[] = "Alternativbauform '%s' nicht in Bibliothek '%s'!";
constexpr char kUndoSwap[] = "%Pin/&Gate Swap";
constexpr char kUndoMove[] = "&Bewegen Bauteil";

bool validpin(int part, int pin) {
  // The part index is checked first because parts[part] is read for its pin count.
  return part >= 0 && part < ldm_net.nparts && pin >= 0 && pin < ldm_net.parts[part].PINN;
}

// The first pin of part q with that gate, position, group and equivalence code; -1 none.
int partner(const LdmPart &q, int gate, int gpnum, int group, int gequc) {
  for (int k = 0; k < q.PINN; ++k) {
    const LdmPin &b = q.pins[k];
    // Codes are compared exactly, so a group of -1 matches only pins whose group is also -1.
    if (b.GATE == gate && b.GPNUM == gpnum && b.GGRPC == group && b.GEQUC == gequc) return k;
  }
  return -1;
}

// Placed part of that name anchored.
bool anchored(const char *name) {
  LdmNode *n = nullptr;
  // The node is read only after the lookup reports success; an unplaced part counts as not
  // anchored.
  return ldm_findnamedref(name, &n) == 1 && (n->flags & LDM_NODE_GLUED);
}

// The pin-swap display: mode set and the work area redrawn when it is on.
void swapdisplay(int on, int mode) {
  // Callers pass the same on value for switching on and off, so a hidden work layer costs no
  // redraw and leaves the mode untouched.
  if (!on) return;
  led_st().pinswap = mode;
  led_redraw();
}

// One pick of the swap command: the part and pin names (copied) with their indexes. 0, 1 nothing
// picked (escape or nothing there), -1 a pin outside the netlist (reported).
int pickone(char *part, char *pin, int *pi, int *ii) {
  const char *pn = nullptr, *pinn = nullptr;
  if (led_pickpin(&pn, &pinn) != 0 || !pn || !pinn) return 1;
  // Both buffers must hold LDM_NAMELEN + 1 bytes; a longer name is cut.
  std::snprintf(part, LDM_NAMELEN + 1, "%s", pn);
  std::snprintf(pin, LDM_NAMELEN + 1, "%s", pinn);
  if (led_findpartpin(part, pin, pi, ii, 0) != 0) {
    vis_errmsg(vis_format(kNotInNet, part, pin).c_str());
    return -1;
  }
  return 0;
}

}  // namespace

int led_swappairs(int part1, int pin1, int part2, int pin2, std::vector<LedSwapPair> *out) {
  out->clear();
  if (!validpin(part1, pin1) || !validpin(part2, pin2)) return LED_SWAP_REFUSED;
  const LdmPart &P = ldm_net.parts[part1], &Q = ldm_net.parts[part2];
  const LdmPin &p = P.pins[pin1], &q = Q.pins[pin2];
  const bool same = part1 == part2;
  // Testing only P for a negative code is enough, since the next test demands equal codes. Pin
  // positions may be missing only when both pins belong to one part.
  if (P.PEQUC < 0 || P.PEQUC != Q.PEQUC || p.GATE < 0 || q.GATE < 0 || p.GEQUC != q.GEQUC ||
      !((p.GPNUM >= 0 && q.GPNUM >= 0) || same))
    return LED_SWAP_REFUSED;
  // Two pins of one gate.
  if (p.GATE == q.GATE && p.GEQUP == q.GEQUP && p.GEQUP >= 0 && p.GGRPC == q.GGRPC &&
      p.GPNUM != q.GPNUM && same && pin1 != pin2) {
    out->push_back({part1, pin1, part2, pin2});
    return LED_SWAP_PIN;
  }
  // True when both picks lie in the same gate of one part. It keeps a gate from being paired with
  // itself; such picks can then pass only as a group swap.
  const bool gategroup = p.GATE == q.GATE && same;
  // Equal non-negative groups count here only inside one part; across two parts they go on to the
  // group swap below.
  if (!gategroup && ((p.GGRPC < 0 && q.GGRPC < 0) || (p.GGRPC == q.GGRPC && same)) &&
      p.GEQUP >= 0 && q.GEQUP >= 0) {
    // Two gates: every pin of p's gate with its counterpart in q's gate.
    for (int a = 0; a < P.PINN; ++a) {
      // Pairs follow the pin positions, not the two picks. With gates 0 and 1 of one part, each
      // with positions 0, 1 and 2 and equal codes, picking position 0 in one and 2 in the other
      // still gives 0-0, 1-1 and 2-2.
      const LdmPin &pa = P.pins[a];
      if (pa.GATE != p.GATE || pa.GGRPC != p.GGRPC || pa.GEQUC != p.GEQUC) continue;
      const int b = partner(Q, q.GATE, pa.GPNUM, p.GGRPC, p.GEQUC);
      if (b >= 0) out->push_back({part1, a, part2, b});
    }
    return LED_SWAP_GATE;
  }
  if (p.GGRPC < 0 || q.GGRPC < 0 || (p.GGRPC == q.GGRPC && same)) return LED_SWAP_REFUSED;
  // Two gate groups: every pin of p's group with its counterpart in q's group.
  for (int a = 0; a < P.PINN; ++a) {
    const LdmPin &pa = P.pins[a];
    if (pa.GGRPC != p.GGRPC || pa.GEQUC != p.GEQUC) continue;
    // The gate number is kept while the group changes, so gate numbers must repeat in both groups:
    // gate 2, position 1 of group 0 pairs with gate 2, position 1 of group 1.
    const int b = partner(Q, pa.GATE, pa.GPNUM, q.GGRPC, p.GEQUC);
    if (b >= 0) out->push_back({part1, a, part2, b});
  }
  return LED_SWAP_GROUP;
}

int led_pinswap() {
  LedState &s = led_st();
  if (s.elemclass != DDB_CLASS_LAYOUTPLAN) return led_msgbadlevel();
  const int display = led_laycolor(LDM_LAYER_WORK) > 0;
  swapdisplay(display, 1);
  // The destructor clears the marked pin before the redraw, so the last redraw no longer has a
  // first pick to mark. The indexes are cleared even when the display was off.
  struct Off {  // every exit: display off
    int on;
    ~Off() {
      led_st().swappart = led_st().swappin = -1;
      swapdisplay(on, 0);
    }
  } off{display};
  char p1[LDM_NAMELEN + 1], n1[LDM_NAMELEN + 1], p2[LDM_NAMELEN + 1], n2[LDM_NAMELEN + 1];
  int pp = -1, pi = -1, qp = -1, qi = -1;
  vis_prompt(kPickPrompt);
  if (pickone(p1, n1, &pp, &pi) != 0) return 0;
  // The first pick must be stored before mode 2 is set, because that redraw marks its partners.
  s.swappart = pp, s.swappin = pi;
  swapdisplay(display, 2);
  vis_statmsg(vis_format(kPick1, p1, n1).c_str());
  vis_prompt(kPickPrompt);
  const int second = pickone(p2, n2, &qp, &qi);
  if (second != 0) {
    // A cancelled second pick removes the message of the first; after an error the error text
    // stays visible.
    if (second > 0) vis_clrmsg();
    return 0;
  }
  // An anchored part blocks only swaps between two parts; swaps within it remain allowed.
  if (pp != qp && (anchored(p1) || anchored(p2))) {
    led_msgfixed();
    return 0;
  }
  vis_statmsg(vis_format(kPick2, p2, n2).c_str());
  std::vector<LedSwapPair> pairs;
  const int kind = led_swappairs(pp, pi, qp, qi, &pairs);
  if (kind == LED_SWAP_REFUSED) {
    vis_errmsg(kRefused);
    return 0;
  }
  // Closes the pending step so that the swap records start their own. It comes after all refusals,
  // which therefore leave the undo history alone.
  led_undocommit();
  for (const LedSwapPair &w : pairs) {
    if (led_addswaprec(w.part1, w.pin1, w.part2, w.pin2) != 0) {
      vis_errnomem();
      return -1;
    }
  }
  const char *done = kind == LED_SWAP_PIN    ? kDonePin
                     : kind == LED_SWAP_GATE ? kDoneGate
                                             : kDoneGroup;
  vis_statmsg(vis_format(done, p1, n1, p2, n2).c_str());
  if (display && led_shellops().aftercmd) led_shellops().aftercmd();
  return 0;
}

int led_autopinswap(const char *partname) {
  const int part = partname ? ldm_findpart(partname) : -1;
  int anchor = -1, mate = -1;
  if (part >= 0 && ldm_net.parts[part].PEQUC >= 0) {
    const LdmPart &p = ldm_net.parts[part];
    for (int k = 0; k < p.PINN && anchor < 0; ++k)
      if (p.pins[k].GATE >= 0 && p.pins[k].GEQUP >= 0) anchor = k;
    // Only the first suitable pin serves as anchor. With pins of one gate and group whose GEQUP is
    // -1, 1, 1 and whose positions differ, anchor is 1 and mate is 2.
    for (int k = anchor + 1; anchor >= 0 && k < p.PINN && mate < 0; ++k) {
      const LdmPin &a = p.pins[anchor], &b = p.pins[k];
      if (b.GATE >= 0 && b.GEQUP == a.GEQUP && b.GGRPC == a.GGRPC && b.GPNUM != a.GPNUM) mate = k;
    }
  }
  if (mate < 0) {
    vis_msgbox(VIS_BOX_ERROR, vis_format(kNoAuto, partname ? partname : "").c_str(), nullptr);
    return 0;
  }
  if (led_addswaprec(part, anchor, part, mate) != 0) {
    vis_errnomem();
    return -1;
  }
  // The update runs before the commit so that its changes belong to the swap's step;
  // led_loopcancel relies on one undo per swap.
  if (led_shellops().aftercmd) led_shellops().aftercmd();
  led_undonamefmt(kUndoSwap, partname);
  led_storependingname(ldm_tab.newlevel);
  led_undocommit();
  // The interrupted move continues in the next step, which therefore takes its name again.
  led_undonamefmt(kUndoMove, partname);
  return 1;
}

int led_altpackage(int curdef, int named, const char *partname, int *part) {
  const int pi =
      named && partname && led_st().elemclass == DDB_CLASS_LAYOUTPLAN ? ldm_findpart(partname) : -1;
  if (pi < 0 || ldm_net.parts[pi].nplans <= 0) {
    vis_msgbox(VIS_BOX_ERROR, vis_format(kNoAlt, partname ? partname : "").c_str(), nullptr);
    return curdef;
  }
  int choice = -1;
  if (led_askaltpackage(&choice, pi) != 0) return curdef;
  const std::vector<std::string> pkgs = led_altpackages(pi);
  if (choice < 0 || choice >= int(pkgs.size())) return curdef;
  const char *pkg = pkgs[size_t(choice)].c_str();
  vis_statmsg(lyt_partmsgs(LYT_PM_PKGPROMPT, partname, pkg).c_str());
  const std::string library = lyt_set().library;
  int fromlib = 0;
  const int def = led_loadmacro(DDB_CLASS_LAYOUTPART, pkg, &fromlib, library.c_str());
  if (def < 0) {
    vis_msgbox(VIS_BOX_ERROR, vis_format(kAltMissing, pkg, library.c_str()).c_str(), nullptr);
    return curdef;
  }
  LdmPart &p = ldm_net.parts[pi];
  if (def == p.MACRO) return curdef;
  // The design file must hold the definition before anything refers to it.
  if (fromlib && led_copymacro(DDB_CLASS_LAYOUTPART, pkg, library.c_str()) != 0) {
    // No count has moved yet, so the loaded definition is still unreferenced and can be released
    // here.
    ldm_freeunused();
    return -1;
  }
  // The old definition is not freed here even if its count falls, because the caller still works
  // with it.
  if (LdmEntry *old = ldm_entry(p.MACRO)) old->REFCNT--;
  ldm_entry(def)->REFCNT++;
  p.MACRO = p.bound = def;
  // Missing pins are only reported; the exchange stands.
  if (ldm_bindpartpins(pi) != 0) led_msgnopins();
  *part = pi;
  return def;
}

// ---- The placement loop's share --------------------------------------------------------------

namespace {

// Moves the link of placement entry `entry` that names definition from (its REF or the NXT of
// its last moved text) to definition to, with the count it holds.
void relink(int entry, int from, int to) {
  LdmEntry *e = ldm_entry(entry);
  // Pointing at the link itself lets one assignment serve both cases. With REF to text A, A to
  // text B and B to definition 12, the walk stops at B's NXT. The guard bounds a chain that loops.
  int *link = &e->REF;
  for (int guard = 0; *link != from && guard < (1 << 20); ++guard) {
    LdmEntry *t = ldm_entry(*link);
    if (!t || t->TYP != LDM_ITEM_REFTEXT) return;
    link = &t->NXT;
  }
  if (*link != from) return;
  *link = to;
  ldm_entry(to)->REFCNT++;
  ldm_entry(from)->REFCNT--;
}

}  // namespace

int led_loopaltpackage(LedLoopSwap *st, int entry, const char *name, int *macro, int *mirror,
                       std::string *prompt) {
  int part = -1;
  const int cur = *macro;
  const int def = led_altpackage(cur, 1, name, &part);
  if (def < 0) return -1;
  if (def == cur) return 0;
  // Taken once, at the first exchange, so the start definition outlives further exchanges and
  // their ldm_freeunused calls.
  if (st->part < 0) {
    st->part = part, st->olddef = cur;
    ldm_entry(cur)->REFCNT++;  // kept for the package record or the cancel
  }
  relink(entry, cur, def);
  // Going from definition 5 to 7, with the netlist part also on 5, moves three counts: the part's
  // in led_altpackage, the entry's in relink and the loop's here.
  ldm_entry(def)->REFCNT++;  // the loop's hold
  ldm_entry(cur)->REFCNT--;
  *macro = def;
  *prompt = lyt_partmsgs(LYT_PM_PKGPROMPT, name, lyt_defname(def));
  // Both rules are read before ldm_freeunused, which may release cur when it is not the start
  // definition.
  const int newm = ldm_ruleint(LDM_ROBJ_ENTRY, def, "part_defmirr", 0, 1);
  const int oldm = ldm_ruleint(LDM_ROBJ_ENTRY, cur, "part_defmirr", 0, 1);
  // Equal defaults leave a mirroring chosen by the user alone.
  if (newm >= 0 && newm != *mirror && newm != oldm) *mirror = newm;
  ldm_freeunused();
  return 0;
}

int led_loopautoswap(LedLoopSwap *st, const char *name) {
  const int r = led_autopinswap(name);
  if (r == 1) st->swaps++;
  return r;
}

// Gives back the count st holds on the start definition.
static void releaseold(LedLoopSwap *st) {
  // A count was taken only if part was set, so without an exchange nothing is given back.
  if (LdmEntry *old = st->part >= 0 ? ldm_entry(st->olddef) : nullptr) old->REFCNT--;
  *st = LedLoopSwap{};
  ldm_freeunused();
}

int led_loopaccept(LedLoopSwap *st) {
  const int part = st->part;
  int rc = 0;
  // Changing from 5 to 7 and back to 5 ends at the start definition and needs no record.
  if (part >= 0 && part < ldm_net.nparts && ldm_net.parts[part].MACRO != st->olddef &&
      led_addpkgrec(part, st->olddef, ldm_net.parts[part].MACRO) != 0) {
    vis_errnomem();
    rc = -1;
  }
  // The hold is released only after the record is made, and also when that failed.
  releaseold(st);
  return rc;
}

void led_loopcancel(LedLoopSwap *st) {
  const int part = st->part;
  if (part >= 0 && part < ldm_net.nparts && ldm_entry(st->olddef)) {
    LdmPart &p = ldm_net.parts[part];
    if (p.MACRO != st->olddef) {
      // Only the netlist part's count moves back here; the hold in st is dropped separately at the
      // end.
      if (LdmEntry *cur = ldm_entry(p.MACRO)) cur->REFCNT--;
      ldm_entry(st->olddef)->REFCNT++;
      p.MACRO = p.bound = st->olddef;
      if (ldm_bindpartpins(part) != 0) led_msgnopins();
    }
  }
  // The automatic swaps are closed steps that aborting the pending edit would not take back, so
  // they are undone one by one.
  for (int k = 0; k < st->swaps; ++k) {
    if (led_shellops().aftercmd) led_shellops().aftercmd();
    led_undo();
  }
  releaseold(st);
}

// ---- Wiring ----------------------------------------------------------------------------------

namespace {

int h_pinswap(int, int, int) { return led_pinswap(); }

}  // namespace

void lyt_swapwire() { lyt_sethandler(306, h_pinswap); }
