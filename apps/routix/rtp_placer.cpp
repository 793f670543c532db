// routix's side of the placer engine (rtp_placer.h).
#include "rtp_placer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ddb.h"
#include "ldm_elem.h"
#include "ldm_net.h"
#include "ldm_table.h"
#include "led_ask.h"
#include "led_menu.h"
#include "led_menurows.h"
#include "led_msg.h"
#include "led_shellcmd.h"
#include "led_state.h"
#include "led_undo.h"
#include "rte_api.h"
#include "rte_ctl.h"
#include "rte_hooks.h"
#include "rte_plc.h"
#include "rtp_ask.h"
#include "rtp_display.h"
#include "rtp_helpers.h"
#include "rtp_params.h"
#include "rtp_router.h"
#include "rtp_shell.h"
#include "rtp_shellcmd.h"
#include "vis_dberr.h"
#include "vis_entry.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_names.h"
#include "vis_pointer.h"
#include "vis_prompt.h"

namespace {

// Runs the automatic placement of parts on the loaded layout and applies its results to the
// layout. A command first transfers the board outline, parts and pins into the engine
// (rtp_loadplacer), then starts an engine pass and ends the job with a_term. During the pass the
// engine calls back through the hooks set by rtp_placerdefaults, and each reported position ends
// in rtp_placepart. The shared state g_st decides whether such reports count (storeon) and whether
// retries stop (abort). The remaining commands read and set engine parameters by popup or prompt.
const char kBadValue[] = "Ungueltiger numerischer Wert!";
const char kPinsMissing[] = "Einige angeschlossene Pins fehlen!";
const char kAskAbort[] = "Autoplacer abbrechen ?";
const char kSwapProgress[] = "Pass : %d/%d Swap-Pins : %d/%d.\n";
const char kPartProgress[] = "Pass : %d/%d Bauteile : %d/%d.\n";
const char kStartPoint[] = "Startpunkt fuer Platzierung waehlen!";
const char kCancelled[] = "Autoplace abgebrochen!";
const char kUnplaced[] = "%d Bauteile konnten nicht platziert werden!";
const char kNoErrors[] = "Es wurden keine Fehler festgestellt.";
const char kAccepted[] = "Der neue Wert wurde akzeptiert.";
constexpr int kJumpPopup = 103;
// The first two are a_setpar indexes, the last an a_setdist index; the two number ranges are
// separate, so an index means nothing without its function.
constexpr int kRotMode = 5, kInputGrid = 3, kExpansion = 2;
// In internal units of 1/960 inch: 0.2 / 25.4 * 960 = 7.559. Below it the retry loop drops the
// expansion to 0 at once.
constexpr double kMinExpansion = 7.559055118110237;  // 0.2 mm

// The single instance; rtp_plcst hands out a reference to it, so the parameter dialog writes the
// contour settings here directly.
RtpPlacerState g_st;

// Shows the message itself, so its callers just return 0 when it yields false.
bool layoutloaded() {
  if (led_st().elemclass == DDB_CLASS_LAYOUTPLAN) return true;
  led_msgbadlevel();
  return false;
}

// The definition an entry refers to: through its moved texts to the macro.
int definition(const LdmEntry *e) {
  // The first hop follows REF, the later ones NXT. The step limit of the entry count ends the walk
  // even if the chain loops.
  int r = e ? e->REF : -1;
  for (int steps = 0; r >= 0 && steps <= ldm_entrycount(); ++steps) {
    const LdmEntry *d = ldm_entry(r);
    if (!d) return -1;
    if (d->TYP == LDM_ITEM_MACRO) return r;
    r = d->NXT;
  }
  return -1;
}

// One part into the placer with its box and pins. The pins' offsets are the macro's pin items
// (0, 0 for a pin without one).
int passpart(int index, int macro, double x, double y, double angle, int mirror, int placed,
             int fixed, const LdmPart *np) {
  const LdmEntry *me = ldm_entry(macro);
  const LdmMacro *m = me ? static_cast<const LdmMacro *>(me->data) : nullptr;
  if (!m) return -1;
  // The box is widened by the contour offset on all four sides. The engine gets the distance from
  // the macro's origin to the lower left corner as a positive number: with MNX 100, MLX 80, MUX
  // 140 and offset 5, lx is -25, 25 is passed, and the width is 60 + 10 = 70.
  const double off = g_st.contouroffset;
  const double lx = m->MLX - m->MNX - off, ly = m->MLY - m->MNY - off;
  const double w = m->MUX - m->MLX + 2 * off, h = m->MUY - m->MLY + 2 * off;
  if (a_plcpart(index, macro, x, y, angle, mirror, 7, placed, fixed, np ? np->PEQUC : -1, -lx, -ly,
                w, h) != 0)
    return -1;
  // Pins come from the netlist, so a part outside it is passed as a bare box.
  if (!np) return 0;
  for (int k = 0; k < np->PINN; ++k) {
    const LdmPin &pin = np->pins[k];
    const LdmEntry *pe = ldm_entry(pin.NREF);
    const LdmRef *r =
        pe && pe->TYP == LDM_ITEM_NREF ? static_cast<const LdmRef *>(pe->data) : nullptr;
    const double dx = r ? r->X - m->MNX : 0, dy = r ? r->Y - m->MNY : 0;
    if (a_plcpin(k, index, dx, dy, pin.TREE >= 0 ? pin.TREE : -1, pin.GATE, pin.GEQUC, pin.GEQUP,
                 pin.GGRPC, pin.GPNUM) != 0)
      return -1;
  }
  return 0;
}

// The board outline into the placer.
int passoutline() {
  // Must come first: the next line takes the head of the live list as the outline polygon without
  // checking its type.
  if (!ldm_outlinefirst()) return -1;
  const LdmPoly *poly = static_cast<const LdmPoly *>(ldm_entry(ldm_tab.livehead->POOL)->data);
  // Order matters: the old polygon is cleared, the points are added one by one, and a_border
  // closes the transfer.
  if (a_clrpoly() != 0) return -1;
  for (int k = 0; k < poly->PN; ++k)
    if (a_polypoint(poly->P[k].x, poly->P[k].y, poly->P[k].type) != 0) return -1;
  return a_border();
}

// Adapter for the engine's store hook: a negative mirror value becomes the skip flag, so
// rtp_plcstore leaves such a part untouched. The last argument is not used.
int store(int part, double x, double y, double angle, int mirror, int) {
  return rtp_plcstore(part, x, y, angle, mirror, mirror < 0);
}
int progress(int kind, int total, int current, int passes, int pass) {
  return rtp_plcprogress(kind, total, current, passes, pass);
}

// The placer's integer or real parameter; the error message on failure.
bool getpar(int index, int *value) {
  *value = a_setpar(index, -1);
  // With -1 as its value a_setpar reads instead of writes, and a result of -1 means failure.
  if (*value != -1) return true;
  rtp_placererror();
  return false;
}

// One attempt of the placement run: the unplaced count, or -1 after the error message.
int attempt(int mode, double x, double y) {
  const LedState &s = led_st();
  double gx = s.gridx, gy = s.gridy;
  int unplaced = 0;
  // The input grid is switched on as soon as one axis has a grid: 50 and 0 give 1, 0 and 0 give 0.
  int rc = a_setpar(kInputGrid, gx > 0 || gy > 0 ? 1 : 0);
  if (rc == 0) rc = a_setdist(0, &gx);
  if (rc == 0) rc = a_setdist(1, &gy);
  if (rc == 0) {
    // From here until storeon is cleared below, reported positions change the layout. That span
    // includes the swap passes, whose results must be stored as well.
    g_st.storeon = 1;
    rc = a_autoplc(mode, x, y, &unplaced);
  }
  // Swapping follows only a full placement that left nothing unplaced and was not aborted; cluster
  // and area runs end without it.
  if (rc == 0 && mode == 0 && unplaced == 0 && !g_st.abort) {
    rtp_redraw();
    rc = a_multiswap();
  }
  g_st.storeon = 0;
  if (rc != 0) rtp_placererror();
  // Ends the job on success and failure alike, so the caller has to run rtp_loadplacer again
  // before another attempt.
  a_term();
  return rc != 0 ? -1 : unplaced;
}

// A swap command: transfer, the pass, the end of the job.
template <class F>
int swaprun(F pass) {
  if (!layoutloaded()) return 0;
  // Clears the flag of an earlier run.
  g_st.abort = 0;
  led_undocommit();
  // A failed transfer may leave a job begun by a_init, so it is ended here too; the message has
  // been shown already.
  if (rtp_loadplacer() != 0) return a_term(), -1;
  g_st.storeon = 1;
  const int rc = pass();
  g_st.storeon = 0;
  if (rc != 0) rtp_placererror();
  a_term();
  rtp_redraw();
  return rc != 0 ? -1 : 0;
}

// A popup command of placer integer index with entries 0..last.
int popuppar(int menu, int index, int last) {
  int cur = 0;
  if (!getpar(index, &cur)) return -1;
  const int a = rtp_popup(menu, cur);
  // An answer outside the entries leaves the parameter as it is and does not count as an error.
  if (a < 0 || a > last) return 0;
  if (a_setpar(index, a) != 0) return rtp_placererror(), -1;
  return 0;
}

// Commands 200, 201 and 202 become the modes 0, 1 and 2.
int cmdplace(int id, int, int) { return rtp_autoplacecmd(id - 200); }
int cmdpinfactor(int, int, int) {
  return rtp_askplcdist(3, "Pinanzahlgewichtung [0.0,1.0] (%.2f) ? ");
}
int cmdsegfit(int, int, int) { return rtp_askplcdist(4, "Segmentpassung [0.0,1.0] (%.2f) ? "); }
int cmdexpansion(int, int, int) { return rtp_askplcdist(2, "Expansionswert (%smm) ? "); }
int cmdmirror(int, int, int) { return popuppar(134, 4, 2); }
int cmdrotation(int, int, int) { return popuppar(135, 5, 4); }
int cmdretries(int, int, int) { return rtp_askplcint(6, "Anzahl Retrydurchgaenge"); }
int cmdpasses(int, int, int) { return rtp_askplcint(0, "Anzahl Durchgaenge"); }
int cmdswapmode(int, int, int) { return rtp_swapmodecmd(); }
int cmdoffset(int, int, int) {
  double v = g_st.contouroffset;
  // The prompt works on a copy, so a cancel or bad input keeps the old offset. A new one takes
  // effect at the next transfer, where passpart reads it.
  if (rtp_asklength(&v, "Konturoffset (%smm) ? ", RTP_ASK_STR) == 0) g_st.contouroffset = v;
  return 0;
}
// Popup 138 lists the named documentary layers from entry 2 on.
constexpr int kContourMenu = 138, kFirstDocEntry = 2;
int cmdcontour(int, int, int) {
  int layers[LED_DOCLIMLAST + 1];
  const int n = led_menudoclim(kFirstDocEntry, layers);
  // Entry 0 stands for -2, entry 1 for -1, entry 2 + k for layers[k]. With layers 4 and 9 and a
  // stored 9, k is 1 and entry 3 is preselected; choosing entry 3 gives layers[1] = 9 again. A
  // stored layer that is not listed preselects entry 0.
  int cur = g_st.contourlayer == -1 ? 1 : 0;
  for (int k = 0; k < n; ++k)
    if (layers[k] == g_st.contourlayer) cur = kFirstDocEntry + k;
  const int e = rtp_popup(kContourMenu, cur);
  if (e == 0 || e == 1)
    g_st.contourlayer = e == 0 ? -2 : -1;
  else if (e >= kFirstDocEntry && e < kFirstDocEntry + n)
    g_st.contourlayer = layers[e - kFirstDocEntry];
  return 0;
}
int cmdswap(int, int, int) { return rtp_plcswapcmd(); }
int cmdmultiswap(int, int, int) { return rtp_plcmultiswapcmd(); }
int cmdplaceroute(int, int, int) { return rtp_placeroutecmd(); }

}  // namespace

RtpPlacerState &rtp_plcst() { return g_st; }

int rtp_loadmacro(int cls, const char *name, int *fromlib) {
  const char *file = led_st().file.c_str();
  const std::string &library = rtp_shell().library;
  const char *src = file;
  int lib = 0;
  const int e = ldm_elemexists(file, cls, name);
  // The design file has priority; the library is used only when the design file lacks the element.
  // Any result other than 0 or 1 is a database error.
  if (e == 0) {
    if (library.empty()) return led_msgnolib(), -1;
    src = library.c_str(), lib = 1;
  } else if (e != 1) {
    return vis_ddberrmsg(), -1;
  }
  const int r = ldm_loadmacro(src, cls, name, -1);
  if (r >= 0) {
    // Written only on success, so a caller that reads it after a failure sees its own start value.
    if (fromlib) *fromlib = lib;
    return r;
  }
  if (r == -2 && ldm_elemexists(src, cls, name) == 1)
    led_msgnoparts();
  else if (ddb_error.code == DDB_ERR_NOTFOUND || ddb_error.code == 128)
    rtp_msgnolibpart(name);
  else
    vis_ddberrmsg();
  return -1;
}

int rtp_placepart(int n, double x, double y, double angle, int mirror) {
  if (n < 0 || n >= ldm_net.nparts) return vis_errmsg(kBadValue), -1;
  LdmPart &p = ldm_net.parts[n];
  LdmNode *old = nullptr;
  if (ldm_findnamedref(p.NAME, &old) == 1) {
    // The old drawing is erased while its node still exists, as ldm_delitem removes the node.
    rtp_drawnode(old, 1);
    ldm_delitem(old);
  }
  const LdmEntry *me = ldm_entry(p.MACRO);
  if (!me || me->TYP != LDM_ITEM_MACRO || !me->data) return vis_errmsg(kBadValue), -1;
  // A copy of the name, which therefore does not depend on the macro entry during the load below.
  const std::string name = static_cast<const LdmMacro *>(me->data)->NAME;
  int fromlib = 0;
  const int macro = rtp_loadmacro(DDB_CLASS_LAYOUTPART, name.c_str(), &fromlib);
  if (macro < 0) return -1;
  // Set before the pins are bound, because ldm_bindpartpins is given only the part index.
  p.bound = macro;
  if (ldm_bindpartpins(n) != 0) return vis_errmsg(kPinsMissing), -1;
  auto *r = static_cast<LdmRef *>(ldm_allocrec(1, sizeof(LdmRef), sizeof(LdmPoint)));
  if (!r) return vis_errnomem(), -1;
  // Stored as float; rtp_plcstore casts in the same way before it compares, so an unchanged
  // position is recognised.
  r->X = float(x), r->Y = float(y), r->ANGLE = float(angle), r->MIRROR = char(mirror ? 1 : 0);
  std::snprintf(r->NAME, sizeof r->NAME, "%s", p.NAME);
  LdmNode *node = ldm_placerec(r, LDM_ITEM_NREF);
  if (!node) return vis_errnomem(), -1;
  // The new entry's reference and the macro's reference count have to change together.
  ldm_entry(node->POOL)->REF = macro;
  ldm_entry(macro)->REFCNT++;
  // Copies a library macro into the design file, so that the next rtp_loadmacro finds it there.
  if (fromlib && led_copymacro(DDB_CLASS_LAYOUTPART, name.c_str(), rtp_shell().library.c_str()))
    return -1;
  rtp_drawnode(node, 2);
  return 0;
}

int rtp_loadplacer() {
  rtp_paramchanged() = 1;
  g_st.storeon = 0;
  if (a_init(RTE_UNITINCH, 1) != 0 || passoutline() != 0) return rtp_placererror(), -1;
  // First pass: everything that stands on the board. References whose definition is not a layout
  // part are left out.
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    const LdmEntry *e = ldm_entry(n->POOL);
    if (!e || e->TYP != LDM_ITEM_NREF || !e->data) continue;
    const int macro = definition(e);
    const LdmEntry *me = ldm_entry(macro);
    if (!me || static_cast<const LdmMacro *>(me->data)->CLASS != DDB_CLASS_LAYOUTPART) continue;
    const auto *r = static_cast<const LdmRef *>(e->data);
    const int part = ldm_findpart(r->NAME);
    const LdmPart *np = part >= 0 ? &ldm_net.parts[part] : nullptr;
    // With 40 netlist parts, entry 12 outside the netlist gets index 52. Such an index is at or
    // above nparts, so rtp_plcstore ignores reports for it and the part stays where it is.
    const int index = np ? part : ldm_net.nparts + n->POOL;
    const int fixed = (n->flags & (LDM_NODE_FIXED | LDM_NODE_GLUED)) ? 1 : 0;
    if (passpart(index, macro, r->X, r->Y, r->ANGLE, r->MIRROR ? 1 : 0, 1, fixed, np) != 0)
      return rtp_placererror(), -1;
  }
  // Second pass: netlist parts without a placement, passed at 0, 0 with the placed flag 0. Parts
  // found on the board were handled above and must not be passed twice.
  for (int k = 0; k < ldm_net.nparts; ++k) {
    LdmPart &p = ldm_net.parts[k];
    LdmNode *placed = nullptr;
    if (ldm_findnamedref(p.NAME, &placed) == 1) continue;
    const LdmEntry *me = ldm_entry(p.MACRO);
    if (!me || me->TYP != LDM_ITEM_MACRO || !me->data) return vis_errmsg(kBadValue), -1;
    const LdmMacro *m = static_cast<const LdmMacro *>(me->data);
    if (m->COMP != 1) {
      const std::string name = m->NAME;
      const int macro = rtp_loadmacro(DDB_CLASS_LAYOUTPART, name.c_str(), nullptr);
      if (macro < 0) return -1;
      p.bound = macro;
      ldm_bindpartpins(k);
    }
    if (passpart(k, p.MACRO, 0, 0, 0, 0, 0, 0, &p) != 0) return rtp_placererror(), -1;
  }
  return 0;
}

void rtp_placererror() {
  int kind = 0, detail = 0;
  rte_plcerror(&kind, &detail);
  switch (kind) {
    case RTE_PLCERR_NOMEM: vis_errnomem(); break;
    case RTE_PLCERR_ARG: vis_errmsg("Die Options-Vorgaben widersprechen sich!"); break;
    case RTE_PLCERR_PENDING: vis_statmsg("Abbruch aufgrund vorangegangener Fehler!"); break;
    case RTE_PLCERR_INTERNAL: vis_errmsgf("Interner Fehler =%d= ! (Bitte Melden!)", detail); break;
    // Silent on purpose: a failing store comes from rtp_placepart, which reports its own errors.
    case RTE_PLCERR_HOOK: break;
    case RTE_PLCERR_POLY: vis_errmsg("Fehlerhafte Polygondaten!"); break;
    default: vis_errmsg("Allgemeiner Placerfehler!"); break;
  }
}

int rtp_plcprogress(int swap, int total, int current, int passes, int pass) {
  // The format wants the pass first: total 40, current 7, passes 3, pass 1 shows "Pass : 1/3
  // Bauteile : 7/40."
  vis_statmsgf(swap ? kSwapProgress : kPartProgress, pass, passes, current, total);
  return 0;
}

int rtp_plcabort() {
  // Without a waiting key the run goes on at once. A key is consumed before the question, and
  // declining continues the run.
  if (!vis_kbhit()) return 0;
  vis_getchr();
  if (!vis_msgboxverify(kAskAbort, nullptr)) return 0;
  // The return value stops the engine's pass; the flag also keeps rtp_autoplacecmd from retrying
  // and attempt from swapping.
  g_st.abort = 1;
  return 1;
}

int rtp_plcstore(int part, double x, double y, double angle, int mirror, int skip) {
  // Outside a storing pass, or for a part that is not in the netlist, the report counts as done
  // without any change.
  if (!g_st.storeon || skip || part < 0 || part >= ldm_net.nparts) return 0;
  LdmNode *placed = nullptr;
  if (ldm_findnamedref(ldm_net.parts[part].NAME, &placed) == 1) {
    const auto *r = static_cast<const LdmRef *>(ldm_entry(placed->POOL)->data);
    // An unchanged part is not deleted, reloaded and redrawn.
    if (r->X == float(x) && r->Y == float(y) && r->ANGLE == float(angle) &&
        (r->MIRROR != 0) == (mirror != 0))
      return 0;  // where it stands already
  }
  return rtp_placepart(part, x, y, angle, mirror) == 0 ? 0 : -1;
}

int rtp_autoplacecmd(int mode) {
  if (!layoutloaded()) return 0;
  double sx = 0, sy = 0;
  // Cluster and area runs need a start point. It is asked before anything is changed, so a cancel
  // here leaves layout and parameters alone.
  if (mode != 0) {
    vis_statmsg(kStartPoint);
    if (rtp_pointjump(kJumpPopup, -16384, vis_pointer.x, vis_pointer.y, vis_pointer.x,
                      vis_pointer.y) != 0)
      return vis_errmsg(kCancelled), 0;
    sx = vis_pointer.x, sy = vis_pointer.y;
  }
  int rot = 0;
  if (!getpar(kRotMode, &rot)) return -1;
  // Mode 4 is resolved here: the engine runs with 2 and 3 in turn, and 4 is put back after the
  // loop on success and failure.
  const bool alternate = rot == 4;
  if (alternate) a_setpar(kRotMode, 2);
  g_st.abort = 0;
  led_undocommit();
  int unplaced = -1;
  if (rtp_loadplacer() == 0) {
    for (;;) {
      unplaced = attempt(mode, sx, sy);
      // Ends on full success (0), on an error (-1) or on the user's abort; only a positive count
      // leads to a retry.
      if (unplaced <= 0 || g_st.abort) break;
      // Both rotation modes are tried at one expansion before it shrinks: after mode 2 comes mode
      // 3, after mode 3 a smaller expansion and mode 2 again.
      if (alternate && a_setpar(kRotMode, -1) == 2) {
        a_setpar(kRotMode, 3);
      } else {
        double exp = -1;
        if (a_setdist(kExpansion, &exp) != 0 || exp <= 0.01) break;
        // An expansion of 10 goes to 7.5, then, being below 7.559, to 0; the next failure finds 0
        // and ends the loop.
        exp = exp < kMinExpansion ? 0 : exp * 0.75;
        a_setdist(kExpansion, &exp);
        if (alternate && a_setpar(kRotMode, -1) == 3) a_setpar(kRotMode, 2);
      }
      // Takes back the parts the failed attempt placed, so the next transfer starts from the
      // layout as it was. The commit afterwards keeps the next attempt a separate undo step.
      led_undo();
      rtp_redraw();
      led_undocommit();
      if (rtp_loadplacer() != 0) {
        unplaced = -1;
        break;
      }
    }
  } else {
    // No attempt ran, so nothing else has ended the job.
    a_term();
  }
  if (alternate) a_setpar(kRotMode, 4);
  rtp_redraw();
  // A negative count gets no message here, as the error was reported where it arose.
  if (unplaced > 0)
    vis_errmsgf(kUnplaced, unplaced);
  else if (unplaced == 0)
    vis_statmsg(kNoErrors);
  return unplaced < 0 ? -1 : 0;
}

int rtp_placeroutecmd() {
  if (!layoutloaded()) return 0;
  rtp_autoplacecmd(0);
  rtp_aftercmd();
  rte_runstate().abort = 0;
  // Routing starts only after a successful transfer, and the router's message belongs to r_route
  // alone. The display is finished in either case.
  if (rtp_loadrouter(0) == 0 && r_route() != 0) rte_routererror();
  rte_displayend();
  return 0;
}

int rtp_askplcdist(int index, const char *prompt) {
  // A value of -1 makes a_setdist return the current setting, which the prompt then shows.
  double v = -1;
  if (a_setdist(index, &v) != 0) return rtp_placererror(), -1;
  if (index == kExpansion) {
    if (rtp_asklength(&v, prompt, RTP_ASK_STR) != 0) return 0;
  } else {
    char text[16] = "";
    vis_readtextf(prompt, text, 8, v);
    // An empty answer or the cancel character alone keeps the value and is no error.
    if (!text[0] || (text[0] == VIS_CANCELCHAR && !text[1])) return 0;
    if (vis_inputname(text) <= 0) return vis_errmsg(kBadValue), -1;
    v = std::atof(text);  // text that does not start with a number reads as 0
    if (v < 0 || v > 1) return vis_errmsg(kBadValue), -1;
  }
  if (a_setdist(index, &v) != 0) return rtp_placererror(), -1;
  vis_statmsg(kAccepted);
  return 0;
}

int rtp_askplcint(int index, const char *label) {
  // The codes -1, -2 and -3 read the current value, the minimum and the maximum.
  const int cur = a_setpar(index, -1), lo = a_setpar(index, -2), hi = a_setpar(index, -3);
  if (cur == -1 || lo == -1 || hi == -1) return rtp_placererror(), -1;
  char text[8] = "";
  vis_readtextf("%s : %d (%d..%d) ? ", text, 5, label, cur, lo, hi);
  if (!text[0] || (text[0] == VIS_CANCELCHAR && !text[1])) return 0;
  // Input that is not numeric becomes -1 and is rejected by the range test below.
  const int v = vis_inputname(text) > 0 ? led_parseint(text) : -1;
  if (v < 0 || v < lo || v > hi) return vis_errmsg(kBadValue), -1;
  if (a_setpar(index, v) != 0) return rtp_placererror(), -1;
  vis_statmsg(kAccepted);
  return 0;
}

int rtp_swapmodecmd() {
  int part = 0, pin = 0;
  if (!getpar(1, &part) || !getpar(2, &pin)) return -1;
  // Maps the two switches to the entry: part only 4 % 4 = 0, pin only 5 % 4 = 1, both 6 % 4 = 2,
  // neither 3. The assignments below are the inverse.
  const int a = rtp_popup(132, (part + 2 * pin + 3) % 4);
  if (a < 0 || a > 3) return 0;
  if (a_setpar(1, a == 0 || a == 2 ? 1 : 0) != 0 || a_setpar(2, a == 1 || a == 2 ? 1 : 0) != 0)
    return rtp_placererror(), -1;
  return 0;
}

int rtp_plcswapcmd() { return swaprun(a_autoswap); }
int rtp_plcmultiswapcmd() { return swaprun(a_multiswap); }

void rtp_placerdefaults() {
  // Also resets contour layer and offset, so settings made earlier are lost when this is called
  // again.
  g_st = RtpPlacerState{};
  RtePlcHooks h{};
  h.progress = progress;
  h.abort = rtp_plcabort;
  h.store = store;
  rte_plcsethooks(&h);
}

void rtp_placerwire() {
  for (int id = 200; id <= 202; ++id) rtp_sethandler(id, cmdplace);
  rtp_sethandler(203, cmdswap);
  rtp_sethandler(205, cmdpinfactor);
  rtp_sethandler(206, cmdsegfit);
  rtp_sethandler(207, cmdmirror);
  rtp_sethandler(208, cmdrotation);
  rtp_sethandler(209, cmdexpansion);
  rtp_sethandler(210, cmdretries);
  rtp_sethandler(211, cmdpasses);
  rtp_sethandler(212, cmdswapmode);
  rtp_sethandler(213, cmdcontour);
  rtp_sethandler(214, cmdoffset);
  rtp_sethandler(204, cmdmultiswap);
  rtp_sethandler(402, cmdplaceroute);
  // The lambda only drops the three handler arguments, which the dialog does not take.
  rtp_sethandler(5002, [](int, int, int) { return rtp_plcdialog(); });
}
