// Part names: next free name, first unplaced part, reserved names and the rename commands.
#include "lyt_names.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "ddb.h"
#include "ldm_net.h"
#include "ldm_netchange.h"
#include "ldm_table.h"
#include "ldm_text.h"
#include "led_draw.h"
#include "led_msg.h"
#include "led_pick.h"
#include "led_select.h"
#include "led_state.h"
#include "led_undo.h"
#include "lyt_place.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_prompt.h"

namespace {

struct PartMsg {
  const char *key;
  const char *text;
};
// Entries stand in the order of LytPartMsgId, since lyt_partmsg indexes the table by slot number.
// A new message needs its place in both lists; otherwise every later slot shows its neighbour's
// text.
constexpr PartMsg kMsgs[LYT_PM_COUNT] = {
    {"PRTNONEXT", "Es ist kein weiterer Name nach '%s' mehr frei!"},
    {"PRTRENPICK", "Umzubenennendes Bauteil selektieren!"},
    {"PRTRPFIXED", "Bauteilname '%s' ist durch $rpname-Definition fixiert!"},
    {"PRTUSED", "Der Bauteilname '%s' wird bereits verwendet!"},
    {"PRTVARIANT", "Der Bauteilname '%s' wird bereits fuer Varianten verwendet!"},
    {"PRTRPTAKEN", "'%s' ist bereits durch eine $rpname-Definition belegt!"},
    {"PRTSYMDIFF", "Die Bibliothekssymbole sind unterschiedlich '%s'<>'%s'!"},
    {"PRTEXISTSDEL", "Bauteil '%s' bereits vorhanden. Bauteil loeschen ?"},
    {"PRTOLDSTAYS", "Das alte Bauteil '%s' bleibt bestehen!"},
    {"PRTRENAMED", "Bauteil '%s' nach '%s' umbenannt."},
    {"PRTEXISTSMOVE", "Bauteil '%s' bereits vorhanden, umsetzen ? "},
    {"PRTALLSELPL", "Alle selektierten Bauteile sind bereits platziert!"},
    {"PRTALLPL", "Alle Bauteile sind bereits platziert!"},
    {"PRTSTATUS", "Bauteil : %s."},
    {"PRTLIBASK", "Bibliotheksteilname fuer '%s' ? "},
    {"PRTPLNAMED", "%s '%s' ('%s') platzieren!"},
    {"PRTPLUNNAMED", "%s '%s' platzieren!"},
    {"PRTPLANGLE", "%s / %s"},
    {"PRTPKGPROMPT", "Bauteil : %s, Makro : %s."},
    {"PRTDELPICK", "Zu loeschendes Bauteil selektieren!"},
    {"PRTDELPART", "Bauteil '%s'/'%s' geloescht."},
    {"PRTDELPAD", "Pad '%s' (Lage %s) geloescht."},
    {"PRTUPDASK", "Bauteile wirklich loeschen ?"},
    {"PRTUPDDONE", "Es wurden %d Bauteile geloescht."},
};

// Only the result 1 of ldm_findnamedref counts as placed. The node it finds is not needed here.
bool placedname(const std::string &name) {
  LdmNode *at = nullptr;
  return ldm_findnamedref(name.c_str(), &at) == 1;
}

// Plain byte comparison, so bytes above 127 are simply no digits and no locale takes part.
bool isdigit(char c) { return c >= '0' && c <= '9'; }

// Shows the message and hands back -1, so led_nextname can fail with a single return and leave
// *dst alone.
int nonext(const char *name) {
  vis_errmsg(lyt_partmsgs(LYT_PM_NONEXT, name).c_str());
  return -1;
}

}  // namespace

const char *lyt_partmsg(int id) { return id >= 0 && id < LYT_PM_COUNT ? kMsgs[id].text : ""; }

// All three strings go to snprintf whatever the slot's format holds; surplus ones are ignored.
// Only slots with %s conversions may come here: LYT_PM_UPDDONE has a %d and needs its own
// formatting.
std::string lyt_partmsgs(int id, const char *a, const char *b, const char *c) {
  char t[LYT_PMMSGMAX];
  std::snprintf(t, sizeof t, lyt_partmsg(id), a, b, c);
  return t;
}

// ---- Next free name ----------------------------------------------------------------------

int led_nextname(std::string *dst, const char *name) {
  // Working on a copy lets name point into *dst itself. A null name is treated as empty.
  const std::string n = name ? name : "";
  // A free name above LDM_NAMELEN bytes is not accepted as it stands but goes on to the counting
  // below.
  if (ldm_findpart(n.c_str()) < 0 && !placedname(n) && n.size() <= size_t(LDM_NAMELEN)) {
    *dst = n;
    return 0;
  }
  // Both scans run from the back, so the last digit run counts. For "U12A", end stops at 3 and
  // start at 1: prefix "U", run "12", suffix "A", first candidate "U13A".
  size_t end = n.size();
  while (end > 0 && !isdigit(n[end - 1])) --end;
  if (end == 0) {
    // No digit: a last lower-case letter below 'z' advances.
    const char c = n.empty() ? 0 : n.back();
    // An empty name has c = 0 and fails here as well. "Ca" becomes "Cb", while "Cz" and "CA" are
    // refused.
    if (c < 'a' || c > 'y' || n.size() > size_t(LDM_NAMELEN)) return nonext(n.c_str());
    *dst = n.substr(0, n.size() - 1) + char(c + 1);
    return 0;
  }
  size_t start = end;
  while (start > 0 && isdigit(n[start - 1])) --start;
  // A leading zero keeps the run's width: "R009" has width 3 and continues with "R010". The width
  // is a minimum, so after "R999" comes "R1000".
  const bool padded = n[start] == '0';
  const int width = int(end - start);
  long long v = 0;  // the run's value, held at INT_MAX once it gets there
  // The cap is applied after each digit, so v * 10 + 9 stays far inside long long however long the
  // run is.
  for (size_t k = start; k < end; ++k) v = std::min<long long>(v * 10 + (n[k] - '0'), INT_MAX);
  if (v == INT_MAX || (!padded && n.size() > 29)) return nonext(n.c_str());
  const std::string prefix = n.substr(0, start), suffix = n.substr(end);
  // k is wider than int so that the comparison with INT_MAX can become false and end the loop.
  for (long long k = v + 1; k <= INT_MAX; ++k) {
    char cand[2 * LDM_NAMELEN + 32];
    const int len =
        padded ? std::snprintf(cand, sizeof cand, "%s%0*lld%s", prefix.c_str(), width, k,
                               suffix.c_str())
               : std::snprintf(cand, sizeof cand, "%s%lld%s", prefix.c_str(), k, suffix.c_str());
    // snprintf returns the full length even when it cuts the text, so a truncated candidate is
    // caught here too. Later numbers are never shorter, hence the search can stop at once.
    if (len < 0 || len > LDM_NAMELEN) return nonext(n.c_str());
    if (!placedname(cand)) {
      *dst = cand;
      return 0;
    }
  }
  return nonext(n.c_str());
}

int led_firstunplaced(std::string *dst) {
  for (int i = 0; i < ldm_net.nparts; ++i) {
    const LdmPart &p = ldm_net.parts[i];
    // Bit 1 of USED means selected and bit 0 placed: a value of 2 qualifies, 3 does not.
    if ((p.USED & 2) && !(p.USED & 1)) {
      *dst = p.NAME;
      return 0;
    }
  }
  return -1;
}

int led_namereserved(const char *name, const char *attr) {
  if (!name || !attr) return 0;
  for (int i = 0; i < ldm_net.nparts; ++i) {
    // A part's own attributes do not block its own name.
    if (std::strcmp(ldm_net.parts[i].NAME, name) == 0) continue;
    // The guard bounds the walk, so a chain that loops back on itself still ends.
    for (int a = ldm_net.parts[i].attrs, guard = 0; a >= 0 && guard < (1 << 24); ++guard) {
      const LdmEntry *v = ldm_entry(a);
      if (!v || v->TYP != LDM_ITEM_ATTRVAL) break;
      const LdmEntry *ne = ldm_entry(v->REF);
      const char *an = ne && ne->data ? static_cast<const char *>(ne->data) : "";
      const char *val = v->data ? static_cast<const char *>(v->data) : "";
      // The attribute name is rebuilt from attr and the variant found in an. It equals an only if
      // an is attr, plain or with that variant suffix.
      const std::string want = ldm_variantname(attr, ldm_namevariant(an));
      if (want == an && std::strcmp(val, name) == 0) return 1;
      a = v->NXT;
    }
  }
  return 0;
}

// ---- Rename -------------------------------------------------------------------------------

namespace {

// The checks of a layout's new name; true when the name may be taken.
bool newnameok(const char *name, int tonetlist, int placedef) {
  // Command 305 refuses any name the netlist already has. Command 304 may take such a name, but
  // only if that part uses the same definition entry as the picked placement; this is the last
  // check below.
  const int part = ldm_findpart(name);
  if (tonetlist && part >= 0) {
    vis_errmsg(lyt_partmsgs(LYT_PM_USED, name).c_str());
    return false;
  }
  if (led_namereserved(name, "$vpname")) {
    vis_errmsg(lyt_partmsgs(LYT_PM_VARIANT, name).c_str());
    return false;
  }
  if (led_namereserved(name, "$rpname")) {
    vis_errmsg(lyt_partmsgs(LYT_PM_RPTAKEN, name).c_str());
    return false;
  }
  if (part >= 0 && ldm_net.parts[part].MACRO != placedef) {
    vis_errmsg(
        lyt_partmsgs(LYT_PM_SYMDIFF, lyt_defname(ldm_net.parts[part].MACRO), lyt_defname(placedef))
            .c_str());
    return false;
  }
  return true;
}

// An existing placement of the new name: true when the rename may go on (deleted on yes).
bool clearexisting(const char *name, LdmNode *picked) {
  LdmNode *other = nullptr;
  if (ldm_findnamedref(name, &other) != 1) return true;
  // The picked placement itself must not be deleted, because it is still the source of the copy.
  if (other == picked) return false;
  if (!vis_msgboxverify(lyt_partmsgs(LYT_PM_EXISTSDEL, name).c_str(), "")) {
    vis_errmsg(lyt_partmsgs(LYT_PM_OLDSTAYS, name).c_str());
    return false;
  }
  // A glued placement stays even after the user has agreed to delete it, and the rename ends with
  // it.
  if (other->flags & LDM_NODE_GLUED) {
    led_msgfixed();
    return false;
  }
  led_erasenode(other);
  ldm_delnode(other);
  return true;
}

}  // namespace

// The copy is made and completed before the old placement goes, because led_copyplacement,
// led_copynodeattr and led_addrenamerec all still refer to the old one. Every refusal up to
// newnameok happens before anything is changed.
int led_renamepart(int tonetlist) {
  LedState &s = led_st();
  const bool layout = s.elemclass == DDB_CLASS_LAYOUTPLAN;
  if (!layout && (tonetlist || s.elemclass != DDB_CLASS_LAYOUTPART)) return led_msgbadlevel();
  vis_prompt(lyt_partmsg(LYT_PM_RENPICK));
  LdmNode *node = nullptr;
  if (led_pickpart(&node, 1, -1) < 0 || !node) return 0;
  const int oldentry = node->POOL;
  const LdmEntry *oe = ldm_entry(oldentry);
  if (!oe || oe->TYP != LDM_ITEM_NREF || !oe->data) return 0;
  char oldname[LDM_NAMELEN + 1];
  std::snprintf(oldname, sizeof oldname, "%s", static_cast<const LdmRef *>(oe->data)->NAME);
  // Outside a layout the part numbers stay -1, which switches off the netlist steps further down.
  const int oldpart = layout ? ldm_findpart(oldname) : -1;
  const char *rp = nullptr;
  // Only the netlist rename respects $rpname; an empty value does not fix the name.
  if (tonetlist && oldpart >= 0 && ldm_partattrib(oldpart, "$rpname", &rp) == 0 && rp && rp[0]) {
    vis_errmsg(lyt_partmsgs(LYT_PM_RPFIXED, oldname).c_str());
    return 0;
  }
  char name[LDM_NAMELEN + 1], notfound[LDM_NAMELEN + 1] = "";
  std::snprintf(name, sizeof name, "%s", oldname);
  int index = -1;
  const int a = led_askpartname(name, notfound, nullptr, &index, 0, LED_PART_ANY, layout ? 1 : 0);
  if (a < 0) return 0;
  // With result 1 the typed name arrives in notfound instead of name.
  if (a == 1) std::snprintf(name, sizeof name, "%s", notfound);
  if (!name[0]) {
    vis_errname();
    return 0;
  }
  if (std::strcmp(name, oldname) == 0) return 0;  // the same name: nothing to do
  if (layout && !newnameok(name, tonetlist, ldm_ownerpart(oldentry))) return 0;
  // Closes the earlier undo step, so that deleting an existing part and the rename are not mixed
  // with the previous command.
  led_undocommit();
  if (!clearexisting(name, node)) return 0;
  LdmNode *fresh = led_copyplacement(node, name);
  if (!fresh) {
    vis_errnomem();
    return -1;
  }
  // Only -2 is treated as lack of memory; other results let the rename go on.
  if (led_copynodeattr(fresh, node) == -2) {
    vis_errnomem();
    return -1;
  }
  const int newpart = layout ? ldm_findpart(name) : -1;
  if (tonetlist && oldpart >= 0) {
    // The record links the netlist part with the old and the new pool entry, so it is written
    // while both placements exist.
    if (led_addrenamerec(oldpart, oldentry, fresh->POOL) != 0) {
      vis_errnomem();
      return -1;
    }
  } else if (newpart >= 0 && ldm_bindpartpins(newpart) != 0) {
    led_msgnopins();
  }
  // Erased before the copy is drawn, since both share the same place and a later erase would
  // damage the new picture.
  led_erasenode(node);
  vis_statmsg(lyt_partmsgs(LYT_PM_RENAMED, oldname, name).c_str());
  ldm_delnode(node);
  if (tonetlist && led_shellops().aftercmd) led_shellops().aftercmd();
  led_drawnode(fresh, 2);
  led_drawgrids();
  return 0;
}
