// Bus tap command 402.
#include "sed_bustapcmd.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <set>
#include <string>

#include "sed_abort.h"
#include "sed_ask.h"
#include "sed_autoname.h"
#include "sed_cmd.h"
#include "sed_con.h"
#include "sed_draw.h"
#include "sed_edit.h"
#include "sed_elem.h"
#include "sed_junction.h"
#include "sed_msg.h"
#include "sed_net.h"
#include "sed_netrange.h"
#include "sed_netupd.h"
#include "sed_pick.h"
#include "sed_pickcmd.h"
#include "sed_placecmd.h"
#include "sed_placeeng.h"
#include "sed_route.h"
#include "sed_rule.h"
#include "sed_st.h"
#include "sed_table.h"
#include "sed_undoring.h"
#include "sed_walk.h"
#include "utl_mem.h"
#include "utl_text.h"
#include "vis_dlg.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_pointer.h"
#include "vis_prompt.h"

namespace {

// The range the net name dialog gave (name part, suffix, parsed range) as a tap range. 0, or -1
// when the name part or the suffix is longer than a name.
int taprangeof(const char *base, const char *suffix, const SedNetRange &nr, SedTapRange *r) {
  *r = SedTapRange{};
  // The parser's buffers can hold more than the fields of SedTapRange, so both lengths are tested
  // before the unbounded copies.
  if (std::strlen(base) > size_t(SED_NAMELEN) || std::strlen(suffix) > size_t(SED_NAMELEN))
    return -1;
  std::strcpy(r->base, base);
  std::strcpy(r->suffix, suffix);
  // A single name keeps the defaults set above: first and last 0, step 1, range 0.
  if (nr.range) {
    r->first = nr.start, r->last = nr.end, r->step = nr.step;
    r->range = 1, r->spaced = nr.plus;
  }
  return 0;
}

}  // namespace

int sed_taprange(const char *text, SedTapRange *r) {
  *r = SedTapRange{};
  // *r is already reset here, so a caller sees an empty range after a failure, not its former
  // contents.
  if (!text || !text[0]) return -1;
  char base[SED_NETRANGEMAX + 1], suffix[SED_NETRANGEMAX + 1];
  SedNetRange nr;
  if (sed_parsenetrange(text, base, sizeof base, suffix, sizeof suffix, &nr) != 0) return -1;
  return taprangeof(base, suffix, nr, r);
}

int sed_tapcount(const SedTapRange &r, int *out, int max) {
  if (!r.range || r.step == 0) {
    // A single name, or a step of 0: one tap (the loop ends after the last number).
    if (max > 0) out[0] = r.first;
    return 1;
  }
  // The last number need not be hit: 1 to 10 by 4 has a span of 9 and gives 9 / 4 + 1 = 3 taps, 1,
  // 5 and 9. Going down from 5 to 1 by -2 gives 5, 3 and 1.
  const long long span = r.last > r.first ? r.last - r.first : r.first - r.last;
  const long long step = r.step > 0 ? r.step : -(long long)r.step;
  const int count = int(span / step + 1);
  // Only max numbers are written, but the full count is returned; sed_bustap passes null and 0 to
  // learn the count alone.
  for (int k = 0; k < count && k < max; ++k) out[k] = int(r.first + (long long)k * r.step);
  return count;
}

void sed_tapname(char *out, const SedTapRange &r, int n) {
  // Large enough for a base and a suffix of 40 bytes each with any int between them; the cut to
  // name length happens in the copy to out.
  char t[3 * SED_NAMELEN];
  if (r.range)
    std::snprintf(t, sizeof t, "%s%d%s", r.base, n, r.suffix);
  else
    std::snprintf(t, sizeof t, "%s", r.base);
  utl_copyname(out, t);
}

namespace {

constexpr const char *kNoBus = "Diese Verbindung ist kein Bus!";

// The names of the bus net of segment seg of node ("" without one).
void busnames(SedNode *node, int seg, char *out, int size) {
  out[0] = 0;
  if (const SedNet *net = sed_busnet(node, seg)) sed_netnames(out, size, "%s", net->number, 1);
}

// The pin of the label of tap (internal units): where its connection meets it; the tap's place
// on the bus when the label has no pin. Found 1.
int tappin(SedNode *line, int tap, double *x, double *y) {
  const auto *l = static_cast<const SedConLine *>(sed_objrec(line->object, SED_OBJ_CONLINE));
  const auto *t = static_cast<const SedBusTap *>(sed_objrec(tap, SED_OBJ_BUSTAP));
  if (!l || !t) return 0;
  // With orient 0 the line runs along x, so pos is the x value and fixed the y value; otherwise
  // they swap. This place on the bus is the result unless the next call finds a pin.
  int px = l->orient == 0 ? t->pos : l->fixed, py = l->orient == 0 ? l->fixed : t->pos;
  sed_bustappinpos(line, tap, &px, &py);
  *x = px * SED_CONUNIT;
  *y = py * SED_CONUNIT;
  return 1;
}

// The walk state of sed_bustapnames.
struct TapNames {
  int busnum = -1;
  int cls = -1;       // class of the symbol or label entered last
  std::string owner;  // its name
  // A set, so a name met on several nodes is offered once and the list comes out sorted.
  std::set<std::string> cands;
  std::string answer;
};
// The walk callback gets its state through this pointer, which is set only while sed_bustapnames
// runs; a nested call would replace it.
TapNames *g_tapnames = nullptr;

int tapnamecb(SedMacro *m, int, int, const char *name, int *pinnet, int *) {
  TapNames &g = *g_tapnames;
  if (sed_scanbustapidx() >= 0) return 0;  // a bus tap: a member of its bus, not on it
  // Symbols and labels only leave their class and name here; the markers visited after them are
  // the pins that are tested against the bus net.
  if (m->cls == SED_CLASS_SYMBOL || m->cls == SED_CLASS_LABEL) {
    g.cls = m->cls;
    g.owner = name ? name : "";
    return 2;
  }
  if (m->cls != SED_CLASS_MARKER) return 2;
  // A pin without a net, without a name or without a named owner is passed over, as is a pin on
  // another net.
  const SedNet *net = pinnet && *pinnet >= 0 ? sed_netrec(*pinnet) : nullptr;
  if (!name || !name[0] || !net || net->number != g.busnum || g.owner.empty()) return 0;
  if (g.cls == SED_CLASS_SYMBOL) {
    // The leading blank sorts these entries ahead of the ordinary label names in the set.
    g.cands.insert(" Bussymbolpin: " + g.owner + " " + name);
  } else if (g.cls == SED_CLASS_LABEL) {
    g.cands.insert(g.owner);
    // Unlike the candidates, the answer follows the order of the walk and takes a label again when
    // it is met again.
    if (g.answer.empty())
      g.answer = g.owner;
    else if (g.answer.size() < size_t(SED_NAMELEN - 1))
      g.answer += "," + g.owner;
    // The last name may be cut: an answer of 38 bytes plus "," and "D12" makes 42 bytes, of which
    // 40 stay, ending in ",D".
    if (g.answer.size() > size_t(SED_NAMELEN)) g.answer.resize(size_t(SED_NAMELEN));
  }
  return 0;
}

// Prompt of the bus pick for the tap name (or range) known so far.
void buspickprompt(const char *name, const SedTapRange &r) {
  // "?" stands for a name not chosen yet; the choice then follows the bus pick, when the names on
  // the bus are known.
  if (std::strcmp(name, "?") == 0)
    vis_prompt("Bus fuer die Anzapfung selektieren!");
  else if (r.range)
    vis_promptf("Bus fuer die Anzapfungen '%s%d%s'-'%s%d%s' selektieren!", r.base, r.first,
                r.suffix, r.base, r.last, r.suffix);
  else
    vis_promptf("Bus fuer die Anzapfung '%s' selektieren!", name);
}

}  // namespace

const SedNet *sed_busnet(SedNode *node, int seg) {
  const int *nets = sed_nodenets(node);
  if (!nets || seg < 0) return nullptr;
  // With more than one net entry the line has one per segment, and a segment beyond them has no
  // net; otherwise the first entry serves the whole line. The index is checked before the record
  // is fetched.
  const int idx = node->netcount > 1 ? (seg < node->netcount ? nets[seg] : -1) : nets[0];
  return idx >= 0 && idx < sed_netcount() ? sed_netrec(idx) : nullptr;
}

int sed_asktapname(char *name, const char *bus, const std::vector<std::string> &cands, int dialog,
                   SedTapRange *r) {
  std::vector<const char *> list;
  // The pointers refer to the strings in cands, which must stay unchanged until the dialog
  // returns.
  for (const std::string &c : cands) list.push_back(c.c_str());
  char suffix[SED_NETRANGEMAX + 1] = "";
  SedNetRange nr;
  if (sed_asknetrange(name, suffix, bus, &nr, list.data(), int(list.size()), dialog) != 0)
    return -1;
  // *r is not filled in this case, so a caller must not use it before a real name is given.
  if (std::strcmp(name, "?") == 0) return 0;  // the caller offers its own choice
  if (taprangeof(name, suffix, nr, r) != 0) return vis_errmsgf("Ungueltiger Name '%s'!", name), -1;
  return 0;
}

int sed_bustapnames(int busnum, std::vector<std::string> *cands, std::string *answer) {
  TapNames g;
  g.busnum = busnum;
  g_tapnames = &g;
  int rc = 0;
  try {
    for (SedNode *n = sed_fig.head; n && rc == 0; n = n->next) {
      // Cleared for each node, so that a marker is not credited to a symbol or label of the node
      // before.
      g.cls = -1;
      g.owner.clear();
      rc = sed_walkobject(n, 0, 0, 0, 0, tapnamecb, nullptr, nullptr, nullptr);
    }
    cands->assign(g.cands.begin(), g.cands.end());
    if (answer) *answer = g.answer;
  } catch (const std::bad_alloc &) {
    // The callback's string and set operations can throw as well; the exception is turned into the
    // return code here, and the state pointer is reset below on this path too.
    rc = -1;
  }
  g_tapnames = nullptr;
  return rc;
}

int sed_bustap() {
  if (sed_elem.cls != SED_CLASS_PLAN) return sed_refuse();
  if (sed_chkbasevariant() != 0) return -1;
  // Read before the command asks for anything; it later decides whether the undo step gets its
  // name here.
  const bool quiet = vis_iactcount() > 0;
  // Dialogs kept closed by queued answers: the name (or "?") is asked at once.
  char name[SED_NETRANGEMAX + 1] = "?";
  SedTapRange r;
  if (vis_dialclr() != 0) {
    name[0] = 0;
    if (sed_asktapname(name, "", {}, 0, &r) != 0) return -1;
  }
  buspickprompt(name, r);
  SedNode *node = nullptr;
  int seg = -1;
  int boundpin = 0;
  double pinx = 0, piny = 0;
  // A start point that meets no connection segment may name the tap instead: the same pointer
  // position is tried for a pin first and then for a text, and the bus is picked afterwards.
  if (sed_pickconsegwait(&node, &seg, 0, 1, -1) < 0) {
    SedNode *hit = nullptr;
    const char *pinname = nullptr, *text = nullptr;
    const int px = sed_pickat(vis_pointer.x, vis_pointer.y, SED_PK_PIN, 0, -1, sed_picktol(), &hit,
                              &pinx, &piny, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, &pinname, nullptr, nullptr);
    if (px == 1 && pinname) {
      utl_copyname(name, pinname);
      // Remembered because the pin also sets the label's side and, where possible, its position,
      // and is wired to the tap at the end.
      boundpin = 1;
    } else if (sed_pickat(vis_pointer.x, vis_pointer.y, SED_PK_TEXTBUF, 0, -1, sed_picktol(), &hit,
                          nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr, nullptr, &text) == 1 &&
               text) {
      std::string w;
      // Leading blanks are skipped, then the first word is taken in lower case, up to 40 bytes: "
      // DATA0 ext" gives "data0". A text of blanks only is refused.
      for (const char *p = text; *p == ' '; ++p) text = p + 1;
      for (const char *p = text; *p && *p != ' ' && w.size() < size_t(SED_NAMELEN); ++p)
        w += char(std::tolower(static_cast<unsigned char>(*p)));
      if (w.empty()) return vis_errmsgf("Ungueltiger Name '%s'!", text), -1;
      utl_copyname(name, w.c_str());
    } else {
      vis_errmsg("Kein Pickelement gefunden!");
      return -1;
    }
    // The picked name replaces a range typed before, so exactly one tap is asked for from here on.
    r = SedTapRange{};
    utl_copyname(r.base, name);
    vis_promptf("Bus fuer die Anzapfung '%s' selektieren!", name);
    if (sed_pickconsegwait(&node, &seg, 0, 0, -1) < 0) return -1;
  }
  const auto *l = static_cast<const SedConLine *>(sed_objrec(node->object, SED_OBJ_CONLINE));
  if (!l || seg < 0 || seg >= l->count || !l->segs[seg].bus) return vis_errmsg(kNoBus), -1;
  char bus[SED_TEXTLEN + 1];
  busnames(node, seg, bus, sizeof bus);
  if (std::strcmp(name, "?") == 0) {
    // The names on the bus as candidates, the labels attached to it as the default answer.
    std::vector<std::string> cands;
    std::string answer;
    const SedNet *net = sed_busnet(node, seg);
    // A bus segment without a net is no error; the dialog then opens without candidates and with
    // an empty default.
    if (net && sed_bustapnames(net->number, &cands, &answer) != 0) return vis_errnomem(), -1;
    utl_copyname(name, answer.c_str());
    if (sed_asktapname(name, bus, cands, 1, &r) != 0) return -1;
    // The dialog form has to settle the name, as no further choice follows.
    if (std::strcmp(name, "?") == 0) return vis_errmsgf("Ungueltiger Name '%s'!", name), -1;
  }
  int start, end, first, last;
  // start and end bound the positions along the bus, both for the picked pin and for the computed
  // places of a series.
  sed_busspan(l, seg, &start, &end, &first, &last);
  // Begun only after the picks and dialogs, so that a cancel before this point has not started a
  // command.
  sed_cmdbegin();
  int fromlib = 0;
  int macro = sed_macroload(SED_CLASS_LABEL, sed_st().tapmacro, &fromlib);
  if (macro < 0) return -1;
  if (!r.range) sed_spar(SED_SP_LASTBUSTAP) = r.base;
  // known means that the next position is given in pos and needs no pick; spacing and firstpos
  // serve the equally spaced series.
  int known = 0, pos = 0, spacing = 0, firstpos = 0;
  if (boundpin) {
    // Pin coordinates are turned into connection units and rounded with floor, which treats
    // negative values like positive ones: -2.3 gives -2 and 2.3 gives 2.
    const int across = int(std::floor((l->orient == 0 ? piny : pinx) * SED_UNITCON + 0.5));
    sed_bustapmirror() = l->fixed >= across ? 1 : 0;
    const int along = int(std::floor((l->orient == 0 ? pinx : piny) * SED_UNITCON + 0.5));
    // A pin beside the bus run gives no usable position, so the user is asked for one.
    if (along >= start && along <= end) known = 1, pos = along;
  }
  const int total = sed_tapcount(r, nullptr, 0);
  SedNode *line = nullptr;
  int lasttap = -1, placed = 0;
  char firstname[SED_NAMELEN + 1] = "", tapname[SED_NAMELEN + 1] = "";
  for (int k = 0, n = r.first; k < total; ++k, n += r.step) {
    sed_tapname(tapname, r, n);
    // Applies to computed positions only. The taps placed so far stay, and the rest of the series
    // is dropped.
    if (r.range && known && (pos < start || pos > end)) {
      vis_errmsgf("Positionen fuer '%s'-'%s%d%s' ausserhalb des Busses!", tapname, r.base, r.last,
                  r.suffix);
      break;
    }
    // Bus name, tap name and one more byte must fit into 40: a bus name of 30 and a tap name of 12
    // bytes are 3 too long. Such a number is skipped and the series goes on.
    const int over = int(std::strlen(bus) + std::strlen(tapname) + 1) - SED_NAMELEN;
    if (over > 0) {
      char text[SED_TEXTLEN * 2];
      std::snprintf(text, sizeof text, sed_msg(SED_M_TAPLONG), bus, tapname, over);
      vis_msgbox(VIS_BOX_ERROR, text, "");
      continue;
    }
    vis_promptf("Position fuer die Anzapfung '%s' selektieren!", tapname);
    // Read anew for each tap, because the first one replaces the bus line by a new version with
    // its own record.
    const auto *cur =
        static_cast<const SedConLine *>(sed_objrec((line ? line : node)->object, SED_OBJ_CONLINE));
    int at = pos, lib = 0;
    const int tap = sed_placebustap(tapname, &macro, cur, seg, known, &at, &lib);
    if (tap < 0) return -1;
    // The user places the first two taps of a spaced series, the rest follow: with places 10 and
    // 14 the spacing is 4, the third tap goes to 18 and the fourth to 22.
    if (r.spaced || known) {
      if (known) {
        pos = at + spacing;
      } else if (placed == 0) {
        firstpos = at;
      } else {
        spacing = at - firstpos;
        pos = at + spacing;
        known = 1;
      }
    }
    if (!line) {
      // The first tap: a new version of the bus line.
      auto *rec = static_cast<SedConLine *>(sed_recdup(l, l->count, SED_LINEHEAD, SED_LINEITEM));
      const int obj = rec ? sed_objnew(rec, SED_OBJ_CONLINE) : -1;
      if (obj < 0) {
        // Without an object nothing else refers to the duplicate, so it is freed here; afterwards
        // it belongs to the object.
        utl_free(rec);
        return vis_errnomem(), -1;
      }
      // The duplicate still carries the old line's rule values. They are cleared before the copy,
      // so that the two lines do not share them.
      for (int i = 0; i < rec->count; ++i) rec->segs[i].rule = -1;
      line = sed_copysegrules(rec, l) == 0 ? sed_nodenew(sed_insertpos(obj), obj) : nullptr;
      // The taps already on the bus are carried over before the new one is linked, as the old node
      // is about to be retired.
      if (!line || sed_copybustaps(line, node, -1, 0, 0, nullptr) != 0) return vis_errnomem(), -1;
      if (fromlib && sed_macrocopy(SED_CLASS_LABEL, sed_st().tapmacro) != 0) {
        sed_abortcmd();
        return -1;
      }
      // The old line is retired, not edited, so that undo can bring it back. This happens only
      // after the new version is complete.
      sed_erasenode(node);
      sed_noderetire(node);
    } else {
      // Later taps extend the version made for the first one, so the whole series replaces the bus
      // line once. It is erased here and drawn again with the added tap.
      sed_erasenode(line);
    }
    SedObject *lo = sed_obj(line->object);
    // The tap goes to the head of the line's chain; its next link must be set before first is
    // overwritten, or the other attachments would be lost.
    sed_obj(tap)->next = lo->first;
    lo->first = tap;
    sed_drawnode(line, 2);
    lasttap = tap;
    if (!placed++) utl_copyname(firstname, tapname);
  }
  if (placed && !quiet) {
    if (r.range) {
      char both[2 * SED_NAMELEN + 2];
      std::snprintf(both, sizeof both, "%s-%s", firstname, tapname);
      sed_undonamefmt("&Bus anzapfen", both);
    } else {
      sed_undonamefmt("&Bus anzapfen", tapname);
    }
  }
  // Only a single tap started from a pin is wired at once, from that pin to the pin of the tap's
  // label.
  if (placed == 1 && !r.range && boundpin && line) {
    double tx = 0, ty = 0;
    if (tappin(line, lasttap, &tx, &ty)) {
      const int rc = sed_routecon(pinx, piny, tx, ty, 0, -1);
      // The tap stays placed when no route is found; only a negative result ends the command with
      // a failure.
      if (rc == 1) vis_errmsg("Verbindung ist nicht mit drei Segmenten moeglich!");
      if (rc < 0) return -1;
    }
  } else if (placed == 1 && !r.range && line && sed_ipar(SED_IP_TAPCON)) {
    double tx = 0, ty = 0;
    if (tappin(line, lasttap, &tx, &ty)) {
      // The tap's name is stored, the nets are updated and the undo step is closed before the
      // connection starts, so that the tap and the connection are undone separately.
      sed_storependingname();
      if (sed_netupdate() < 0) return -1;
      sed_undocommit();
      sed_startconnection(tx, ty);
    }
  }
  // Set even when no tap was placed; the early returns above leave it as it was.
  sed_ipar(SED_IP_NETJOIN) = 1;
  return 0;
}

void sed_bustapwire() {
  // The handler's three arguments are ignored: the command takes its input from the pointer, the
  // prompts and the dialogs.
  sed_sethandler(402, [](int, int, int) { return sed_bustap(); });
}
