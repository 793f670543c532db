// Design rule check: error identifiers, hidden marks, counters and the report lines.
//
// Identifier text: "[vNN_]rlx_rly_rux_ruy_chk_err_layer_kind": the prefix (variant, cut to 4
// bytes, so variant 100 gives "v100" without underscore), the six lengths in hundredths of a
// millimetre (floor(v * 2.645833333333333 + 0.5), "%.0f", each cut to 8 bytes), the layer ("%d",
// 5 bytes) and the kind ("%d", 3 bytes). At most 67 bytes.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "drc_int.h"
#include "ldm_net.h"
#include "ldm_power.h"
#include "ldm_table.h"

namespace {

// Copies at most max bytes of src into dst (terminated).
void cut(char *dst, const char *src, int max) {
  // Counts bytes, not characters; dst needs max + 1 bytes because the terminator comes after the
  // cut.
  int n = (int)std::strlen(src);
  if (n > max) n = max;
  std::memcpy(dst, src, n);
  dst[n] = 0;
}

// A length of 100 gives floor(264.58 + 0.5), so "265". A minus sign uses one of the 8 bytes, and
// longer numbers keep their leading digits.
void fmtlen(char *dst, float v) {
  char tmp[400];
  std::snprintf(tmp, sizeof tmp, "%.0f", std::floor((double)v * 2.645833333333333 + 0.5));
  cut(dst, tmp, 8);
}

// The variant is a parameter so that drc_markhidden can also build the plain text of a record
// while a variant is active. The buffer must hold DRC_IDMAX + 1 bytes.
int buildid(const DrcError *r, char *buf, int variant) {
  char prefix[16] = "", num[6][9], layer[6], kind[4], tmp[32];
  if (variant != 0) {
    // Variant 5 gives "v05_", which fills the 4 bytes exactly. prunehidden in drc_run.cpp builds
    // the same prefix to pick out a variant's identifiers, so both must change together.
    std::snprintf(tmp, sizeof tmp, "v%02d_", variant);
    cut(prefix, tmp, 4);
  }
  const float v[6] = {r->RLX, r->RLY, r->RUX, r->RUY, r->CHKDIST, r->ERRDIST};
  for (int i = 0; i < 6; i++) fmtlen(num[i], v[i]);
  std::snprintf(tmp, sizeof tmp, "%d", r->LAYER);
  cut(layer, tmp, 5);
  std::snprintf(tmp, sizeof tmp, "%d", r->kind & 0xffff);
  cut(kind, tmp, 3);
  // The longest text is 4 for the prefix, 6 * 8 for the lengths, 5 for the layer, 3 for the kind
  // and 7 underscores, 67 in all.
  int n = std::snprintf(buf, DRC_IDMAX + 1, "%s%s_%s_%s_%s_%s_%s_%s_%s", prefix, num[0], num[1],
                        num[2], num[3], num[4], num[5], layer, kind);
  assert(n >= 0 && n <= DRC_IDMAX);
  return n;
}

// Counts the records with hidden flag h for which pred holds.
template <typename Pred>
int countwhere(int h, Pred pred) {
  int n = 0;
  for (int e = drc_errhead(); e >= 0; e = drc_errnext(e)) {
    const DrcError *r = drc_errrecord(e);
    if (r && r->hidden == h && pred(r)) n++;
  }
  return n;
}

}  // namespace

int drc_errorid(const DrcError *rec, char *buf) { return buildid(rec, buf, ldm_elem.variant); }

// The hidden flag is derived from the identifier list, so it must be set again whenever that list
// or the variant changes.
void drc_markhidden(DrcError *rec) {
  char id[DRC_IDMAX + 1];
  buildid(rec, id, ldm_elem.variant);
  rec->hidden = drc_findhidden(id) >= 0 ? 1 : 0;
  // A plain identifier hides the error under every variant, while a prefixed one counts only for
  // its own.
  if (!rec->hidden && ldm_elem.variant != 0) {
    buildid(rec, id, 0);
    rec->hidden = drc_findhidden(id) >= 0 ? 1 : 0;
  }
}

void drc_markallhidden() {
  for (int e = drc_errhead(); e >= 0; e = drc_errnext(e)) {
    DrcError *r = drc_errrecord(e);
    if (r) drc_markhidden(r);
  }
}

// ---- Counters -------------------------------------------------------------------------------

int drc_countkind(int kind, int h) {
  // Only the low 16 bits of a record's kind are compared, so the kind passed in must not carry
  // higher bits.
  return countwhere(h, [kind](const DrcError *r) { return (r->kind & 0xffff) == kind; });
}

int drc_countsamenet(int h) {
  // The test for net >= 0 keeps two figures without a net, both negative, from passing as the same
  // net.
  return countwhere(h, [](const DrcError *r) {
    return (r->kind & 0xffff) == DRC_ERR_DIST && r->figcount == 2 && r->fig[0].net >= 0 &&
           r->fig[0].net == r->fig[1].net;
  });
}

int drc_countdist(int h) {
  return countwhere(h, [](const DrcError *r) {
    int k = r->kind & 0xffff;
    return k == DRC_ERR_DIST || k == DRC_ERR_DOCDIST;
  });
}

int drc_countshorts() {
  int n = 0;
  for (int i = 0; i < ldm_net.ntrees; i++)
    if (ldm_net.treemap[i] == -1) n++;
  return n;
}

int drc_counterrors() {
  int n = 0;
  try {
    std::vector<int> stack;
    for (int layer = 0; layer < LDM_POWERLAYERS; layer++) {
      // The stack is empty again before each layer. It replaces recursion, so deep area trees cost
      // heap memory instead of call stack.
      if (ldm_power.root[layer] >= 0) stack.push_back(ldm_power.root[layer]);
      while (!stack.empty()) {
        int i = stack.back();
        stack.pop_back();
        const LdmEntry *e = ldm_entry(i);
        // An entry that is no power area ends its branch: neither its NXT nor its REF is followed.
        if (!e || e->TYP != LDM_ITEM_POWAREA || !e->data) continue;
        const auto *a = static_cast<const LdmPowArea *>(e->data);
        if (a->overlap || a->outside) n++;
        if (e->NXT >= 0) stack.push_back(e->NXT);
        if (e->REF >= 0) stack.push_back(e->REF);
      }
    }
  } catch (const std::bad_alloc &) {
    // Callers must test for -1 before adding, since 0 is a valid count.
    return -1;
  }
  return n;
}

int drc_countunplaced() {
  if (ldm_elem.cls != 100) return 0;
  int n = 0;
  for (int i = 0; i < ldm_net.nparts; i++)
    if (!(ldm_net.parts[i].USED & 1)) n++;
  return n;
}

// An unplaced part counts with all its pins that have a tree; a placed part only with those that
// have no node reference (NREF < 0). An unplaced part with 14 pins, 10 of them with a tree, adds
// 10.
int drc_countmissingpins() {
  int n = 0;
  for (int i = 0; i < ldm_net.nparts; ++i) {
    const LdmPart &p = ldm_net.parts[i];
    const bool placed = p.USED & 1;
    for (int k = 0; k < p.PINN; ++k)
      if (p.pins[k].TREE >= 0 && (!placed || p.pins[k].NREF < 0)) ++n;
  }
  return n;
}

int drc_countparttype() {
  if (ldm_elem.cls != 100) return 0;
  int n = 0;
  // Relies on the order of the live list: part references are counted only while the list holds
  // nothing but references, outline polygons and via definitions. The first other entry ends the
  // walk.
  for (LdmNode *node = ldm_tab.livehead; node; node = node->next) {
    const LdmEntry *e = ldm_entry(node->POOL);
    if (!e) break;
    if (e->TYP == LDM_ITEM_NREF) {
      int part = ldm_findpart(static_cast<const LdmRef *>(e->data)->NAME);
      // A reference whose name is not in the netlist (part < 0) is not a type error.
      if (part >= 0 && ldm_ownerpart(node->POOL) != ldm_net.parts[part].MACRO) n++;
      continue;
    }
    bool outline =
        e->TYP == LDM_ITEM_POLY && static_cast<const LdmPoly *>(e->data)->TYP == LDM_POLY_OUTLINE;
    if (!outline && e->TYP != LDM_ITEM_VIADEF) break;
  }
  return n;
}

int drc_countopen() {
  int levels = 0;
  for (int i = 0; i < ldm_net.ntrees; i++)
    if (ldm_net.treemap[i] >= -1) levels++;
  // With 12 levels mapped to -1 or above and 10 nets, 2 connections are open. Fewer levels than
  // nets would give a negative number, hence the clamp to 0.
  int n = levels - ldm_net.nnets;
  return n < 0 ? 0 : n;
}

int drc_counthidden() {
  return drc_countdist(1) + drc_countkind(DRC_ERR_HEIGHT, 1) + drc_countkind(DRC_ERR_PARTSIDE, 1) +
         drc_countkind(DRC_ERR_FILLNOTE, 1) + drc_countkind(DRC_ERR_DUPSEG, 1);
}

int drc_statuscount() {
  int power = drc_counterrors();
  if (power < 0) return -1;
  return power + drc_countdist(0) + drc_countshorts();
}

// Returns how many of the six counters are above zero, not the sum of errors. Missing pins are
// also part of open, so a missing pin alone raises two counters and the result is 2.
int drc_boardcounts(DrcBoardCounts *c) {
  c->missingpins = drc_countmissingpins();
  c->open = c->missingpins + drc_countopen();
  c->shorts = drc_countshorts();
  c->unplaced = drc_countunplaced();
  c->typeerrors = drc_countparttype();
  c->copper = drc_countkind(DRC_ERR_DIST, 0);
  const int all[] = {c->open, c->shorts, c->unplaced, c->missingpins, c->typeerrors, c->copper};
  int above = 0;
  for (int n : all) above += n > 0;
  return above;
}

// Returns the full text length even when buf is too small, so a call with size 0 asks for the
// length without touching buf. With 100 bytes of text and size 50, 49 bytes and the terminator are
// written and 100 is returned.
int drc_reportlines(char *buf, int size) {
  int power = drc_counterrors();
  if (power < 0) return -1;
  std::string out;
  char line[160];
  auto add = [&](const char *fmt, int n) {
    // A count of zero leaves out its line, so a layout without errors gives an empty text.
    if (n <= 0) return;
    std::snprintf(line, sizeof line, fmt, n);
    out += line;
    out += '\n';
  };
  try {
    add("Anzahl Kurzschluesse ...........: %d", drc_countshorts());
    int dist = drc_countkind(DRC_ERR_DIST, 0), same = drc_countsamenet(0);
    // The errors against the own net are a subset of dist, so they are named inside its line and
    // not added to it.
    if (dist > 0 && same > 0) {
      std::snprintf(line, sizeof line, "Anzahl Kupferabstandsfehler ....: %d (davon %d %s)", dist,
                    same, "gegen eigenes Netz");
      out += line;
      out += '\n';
    } else {
      add("Anzahl Kupferabstandsfehler ....: %d", dist);
    }
    // drc_countdist covers both distance kinds; taking off dist leaves the documentary ones.
    add("Anzahl Dokumentarabstandsfehler : %d", drc_countdist(0) - dist);
    add("Anzahl Hoehenfehler ............: %d", drc_countkind(DRC_ERR_HEIGHT, 0));
    add("Anzahl Versorgungsfehler .......: %d", power);
    add("Anzahl fehlender Bauteile ......: %d", drc_countunplaced());
    add("Anzahl Bauteiltypfehler ........: %d", drc_countparttype());
    add("Anzahl Bauteilseitenfehler .....: %d", drc_countkind(DRC_ERR_PARTSIDE, 0));
    add("Anzahl Fuellpolygonhinweise ....: %d", drc_countkind(DRC_ERR_FILLNOTE, 0));
    add("Anzahl ausgeblendete Fehler ....: %d", drc_counthidden());
    add("Anzahl doppelte Bahnsegmente ...: %d", drc_countkind(DRC_ERR_DUPSEG, 0));
  } catch (const std::bad_alloc &) {
    // The text is copied only after this block, so buf is unchanged on failure.
    return -1;
  }
  if (size > 0) {
    int n = (int)out.size() < size - 1 ? (int)out.size() : size - 1;
    std::memcpy(buf, out.data(), n);
    buf[n] = 0;
  }
  return (int)out.size();
}
