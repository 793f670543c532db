// Netlist element: reader (block and old format) and writer (block format).
#include <algorithm>
#include <cstring>
#include <vector>

#include "ldm_int.h"
#include "ldm_net.h"
#include "ldm_stream.h"
#include "utl_mem.h"
#include "utl_text.h"

// Moves the netlist between the tables in ldm_net and a database element, both directions working
// through the stream state that ldm_iobegin sets up. A failure stays in that state, so the loops
// and table entries test ok() and stop at the first one. Reading empties the tables, takes nets
// and then parts with their pins, and finally sorts everything by name before the index is built.
// Writing emits the same records in block form and leaves out properties that equal the reader's
// defaults.
static bool ok() { return ldm_iostate() == LDM_IO_OK; }

// ---- Reading ------------------------------------------------------------------------------

// Reads an attribute (name, value) into the chain *head; the value is returned in value.
static void rdattr(int *head, char *name, char *value) {
  ldm_rdname(name);
  ldm_rdtext(value);
  if (ok() && ldm_addattr(head, name, value) != 0) ldm_ioset(LDM_IO_NOMEM);
}

// The padstack named by "$viastk" (lower-cased); -1 when the value names no element.
static int viastack(char *value) {
  // The lowering changes the caller's buffer, after rdattr has already handed the text to
  // ldm_addattr. An empty or overlong value is no error: the net simply gets no padstack.
  utl_strlower(value);
  if (!value[0] || std::strlen(value) > LDM_NAMELEN) return -1;
  int m = ldm_findmacro(DDB_CLASS_LAYOUTPADSTACK, value);
  // The count raised below belongs to net.viastk; rdnet gives it back when the net cannot be
  // entered.
  if (m < 0)
    ldm_ioset(LDM_IO_NOMEM);
  else
    ldm_entry(m)->REFCNT++;
  return m;
}

// Reads one net whose leading tag 1 the caller has consumed. In block form, tagged properties
// follow until a 0; the old format has none and uses a marker in the number field instead.
static void rdnet(bool blocks) {
  LdmNet net{};
  // Entry indexes must start at -1, because 0 is a usable index and the failure branch below would
  // lower the count of a foreign entry.
  net.attrs = net.UNRPOOL = net.viastk = -1;
  net.work[0] = net.work[1] = -1;
  net.dirty = net.VIS = 1;
  ldm_rdname(net.NAME);
  ldm_rdint(&net.NUMBER);
  bool viaseen = false;
  if (blocks) {
    for (int tag = 0; ok();) {
      ldm_rdint(&tag);
      if (!ok() || tag == 0) break;
      char name[LDM_NAMELEN + 1], value[LDM_TEXTLEN + 1];
      if (tag == 1) {
        ldm_rdint(&net.PRIOR);
      } else if (tag == 2) {
        ldm_rdfloat(&net.RDIST);
      } else if (tag == 4) {
        rdattr(&net.attrs, name, value);
        // Each "$viastk" goes into the attribute chain, but only the first one chooses the
        // padstack; otherwise a second would overwrite viastk and its raised count would be lost.
        if (ok() && !viaseen && std::strcmp(name, "$viastk") == 0) {
          viaseen = true;
          net.viastk = viastack(value);
        }
      } else {
        ldm_corrupt();
      }
    }
  } else if (ok() && net.NUMBER == -2) {
    // In the old format a number of -2 announces the extended record: the ints -2, 5, 1 give
    // NUMBER 5 and PRIOR 1, followed by the distance.
    ldm_rdint(&net.NUMBER);
    ldm_rdint(&net.PRIOR);
    ldm_rdfloat(&net.RDIST);
  }
  // The table grows only when the whole net was read. A negative index thus has two causes, and
  // only the one with an intact stream is reported as lack of memory.
  int i = ok() ? utl_arrayadd(&ldm_net.nets, &ldm_net.nnets, &ldm_net.capnets, 20) : -1;
  if (i < 0) {
    if (ok()) ldm_ioset(LDM_IO_NOMEM);
    if (LdmEntry *e = ldm_entry(net.attrs)) e->REFCNT--;
    if (LdmEntry *e = ldm_entry(net.viastk)) e->REFCNT--;
    return;
  }
  ldm_net.nets[i] = net;
  if (net.RDIST > ldm_net.maxrdist) ldm_net.maxrdist = net.RDIST;
}

// Reads one pin into the part's own array, so PINN counts the pins really read. As with nets, -2
// in the old format, here in TREE, means that the real value and a width follow.
static void rdpin(LdmPart &part, bool blocks) {
  LdmPin pin{};
  pin.NREF = pin.attrs = pin.IDNUM1 = pin.IDNUM2 = -1;
  pin.GATE = pin.GEQUC = pin.GEQUP = pin.GGRPC = pin.GPNUM = -1;
  pin.VIS = 1;
  ldm_rdname(pin.NAME);
  ldm_rdint(&pin.TREE);
  if (blocks) {
    for (int tag = 0; ok();) {
      ldm_rdint(&tag);
      if (!ok() || tag == 0) break;
      char name[LDM_NAMELEN + 1], value[LDM_TEXTLEN + 1];
      int g[5] = {0, 0, 0, 0, 0};
      switch (tag) {
        case 1: ldm_rdfloat(&pin.RWIDTH); break;
        case 2:
          for (int &v : g) ldm_rdint(&v);
          pin.GATE = static_cast<int16_t>(g[0]);
          pin.GEQUC = static_cast<int16_t>(g[1]);
          pin.GEQUP = static_cast<int16_t>(g[2]);
          pin.GGRPC = static_cast<int16_t>(g[3]);
          pin.GPNUM = static_cast<int16_t>(g[4]);
          break;
        case 3:
          ldm_rdint(&pin.IDNUM1);
          ldm_rdint(&pin.IDNUM2);
          break;
        case 4: rdattr(&pin.attrs, name, value); break;
        default: ldm_corrupt(); break;
      }
    }
  } else if (ok() && pin.TREE == -2) {
    ldm_rdint(&pin.TREE);
    ldm_rdfloat(&pin.RWIDTH);
  }
  // On failure only the attribute count needs undoing here; the pins entered earlier are given
  // back by rdpart.
  int i = ok() ? utl_arrayadd(&part.pins, &part.PINN, &part.pincap, 8) : -1;
  if (i < 0) {
    if (ok()) ldm_ioset(LDM_IO_NOMEM);
    if (LdmEntry *e = ldm_entry(pin.attrs)) e->REFCNT--;
    return;
  }
  part.pins[i] = pin;
}

// Part property 4: the alternative plan names; a second list in one part is error 8.
static void rdplans(LdmPart &part, bool *seen) {
  // LDM_IO_TOKEN tells ldm_readnetlist that the database error is already set, so it does not
  // replace it.
  if (*seen) {
    ddb_seterror(DDB_ERR_FORMAT, ddb_elemname(ldm_io.h), ddb_filename(ldm_io.h));
    ldm_ioset(LDM_IO_TOKEN);
    return;
  }
  *seen = true;
  int n = 0;
  ldm_rdint(&n);
  if (ok() && n < 0) ldm_corrupt();
  for (int k = 0; k < n && ok(); k++) {
    char plan[LDM_NAMELEN + 1];
    ldm_rdname(plan);
    if (!ok()) break;
    // The part stores an index into the shared name list ldm_net.plans, not the name itself.
    int p = ldm_internplan(plan);
    int slot = p < 0 ? -1 : utl_arrayadd(&part.plans, &part.nplans, &part.plancap, 4);
    if (slot < 0) {
      ldm_ioset(LDM_IO_NOMEM);
      break;
    }
    part.plans[slot] = p;
  }
}

// Reads the block format's part properties up to the closing 0. It has to run before the pins,
// which follow that 0 in the stream.
static void rdpartprops(LdmPart &part) {
  bool plans = false;
  for (int tag = 0; ok();) {
    ldm_rdint(&tag);
    if (!ok() || tag == 0) break;
    char name[LDM_NAMELEN + 1], value[LDM_TEXTLEN + 1];
    switch (tag) {
      case 1: ldm_rdint(&part.PEQUC); break;
      case 2: ldm_rdint(&part.IDNUM); break;
      case 3:
        rdattr(&part.attrs, name, value);
        // The values are compared without case. Any other value leaves side as it was, yet hasside
        // is still set.
        if (ok() && std::strcmp(name, "$partside") == 0) {
          if (utl_stricmp(value, "bottom") == 0) part.side = LDM_SIDE_BOTTOM;
          if (utl_stricmp(value, "top") == 0) part.side = LDM_SIDE_TOP;
          ldm_net.hasside = 1;
        }
        break;
      case 4: rdplans(part, &plans); break;
      default: ldm_corrupt(); break;
    }
  }
}

// Reads name, package, pin count, properties and pins into a local part, which enters the table
// only when complete. Until then this function owns the pin and plan arrays and the raised counts.
static void rdpart(bool blocks) {
  LdmPart part{};
  part.MACRO = part.bound = part.attrs = -1;
  part.PEQUC = part.IDNUM = -1;
  part.USED = 2;
  char package[LDM_NAMELEN + 1] = "";
  int pins = 0;
  ldm_rdname(part.NAME);
  ldm_rdname(package);
  if (ok()) {
    // MACRO and bound start as the same definition, but its count is raised once, so the failure
    // branch lowers it once.
    part.MACRO = part.bound = ldm_findmacro(DDB_CLASS_LAYOUTPART, package);
    if (part.MACRO < 0)
      ldm_ioset(LDM_IO_NOMEM);
    else
      ldm_entry(part.MACRO)->REFCNT++;
  }
  ldm_rdint(&pins);
  if (ok() && pins < 0) ldm_corrupt();
  if (blocks) rdpartprops(part);
  for (int j = 0; j < pins && ok(); j++) rdpin(part, blocks);
  int i = ok() ? utl_arrayadd(&ldm_net.parts, &ldm_net.nparts, &ldm_net.capparts, 20) : -1;
  if (i < 0) {
    if (ok()) ldm_ioset(LDM_IO_NOMEM);
    // Not taken over: give back what the part holds.
    if (LdmEntry *e = ldm_entry(part.MACRO)) e->REFCNT--;
    if (LdmEntry *e = ldm_entry(part.attrs)) e->REFCNT--;
    for (int j = 0; j < part.PINN; j++)
      if (LdmEntry *e = ldm_entry(part.pins[j].attrs)) e->REFCNT--;
    utl_free(part.pins);
    utl_free(part.plans);
    return;
  }
  // The structure copy hands the pin and plan arrays to the table; they must not be freed here any
  // more.
  ldm_net.parts[i] = part;
}

// Sorts the tables by name (stable, byte order), so that the searches never miss.
static void sorttables() {
  // Byte order puts "R10" before "R2". Equal names keep their file order.
  auto byname = [](const auto &a, const auto &b) { return std::strcmp(a.NAME, b.NAME) < 0; };
  std::stable_sort(ldm_net.nets, ldm_net.nets + ldm_net.nnets, byname);
  std::stable_sort(ldm_net.parts, ldm_net.parts + ldm_net.nparts, byname);
  for (int i = 0; i < ldm_net.nparts; i++)
    std::stable_sort(ldm_net.parts[i].pins, ldm_net.parts[i].pins + ldm_net.parts[i].PINN, byname);
}

int ldm_readnetlist(DdbHandle h) {
  ldm_resetnetlist();
  ldm_iobegin(h);
  int tag = 0;
  ldm_rdint(&tag);
  // A leading 3 selects block form and the first record tag comes next. Any other value is itself
  // the first tag of an old format element.
  bool blocks = tag == 3;
  if (blocks) ldm_rdint(&tag);
  if (ok() && tag == 6) {
    ldm_rdint(&ldm_net.baid);
    ldm_rdname(ldm_net.baname);
    ldm_net.bapresent = ok();
    ldm_rdint(&tag);
  }
  // The order is fixed: a net after the first part leaves tag 1 unread by both loops and is
  // rejected below as corrupt.
  while (ok() && tag == 1) {
    rdnet(blocks);
    ldm_rdint(&tag);
  }
  while (ok() && tag == 2) {
    rdpart(blocks);
    ldm_rdint(&tag);
  }
  if (ok() && tag != 0) ldm_corrupt();
  if (ok()) {
    sorttables();
    // The index comes after the sort, since sorting moves the table rows.
    if (ldm_buildnetindex() != 0) ldm_ioset(LDM_IO_NOMEM);
  }
  if (ok()) return 0;
  // Only these two states still need a database error; for LDM_IO_TOKEN it is set where the
  // failure occurred.
  if (ldm_iostate() == LDM_IO_NOMEM) ddb_seterror(DDB_ERR_NOMEM);
  if (ldm_iostate() == LDM_IO_FORMAT)
    ddb_seterror(DDB_ERR_DAMAGED, ddb_elemname(h), ddb_filename(h));
  return -1;
}

// ---- Writing ------------------------------------------------------------------------------

static void block(bool begin) {
  if (ok() && (begin ? ddb_blockbegin(ldm_io.h) : ddb_blockend(ldm_io.h)) != 0)
    ldm_ioset(LDM_IO_TOKEN);
}

// One block per attribute of the chain, oldest first (the reader puts each new one in front).
static void wrattrs(int head, int tag) {
  std::vector<int> chain;
  // The size limit ends the walk even if the links form a loop.
  for (int i = head; chain.size() <= static_cast<size_t>(ldm_entrycount());) {
    const LdmEntry *v = ldm_entry(i);
    if (!v || v->TYP != LDM_ITEM_ATTRVAL || !v->data) break;
    chain.push_back(i);
    i = v->NXT;
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const LdmEntry *v = ldm_entry(*it);
    const LdmEntry *n = ldm_entry(v->REF);
    block(true);
    ldm_wrint(tag);
    ldm_wrname(n && n->data ? static_cast<const char *>(n->data) : "");
    ldm_wrtext(static_cast<const char *>(v->data));
    block(false);
  }
}

// Writes a property of a single int as its own block: priority 5 of a net becomes the ints 1, 5.
static void wrint2(int tag, int v) {
  block(true);
  ldm_wrint(tag);
  ldm_wrint(v);
  block(false);
}

static void wrnet(const LdmNet &n) {
  ldm_wrint(1);
  ldm_wrname(n.NAME);
  ldm_wrint(n.NUMBER);
  if (n.PRIOR != 0) wrint2(1, n.PRIOR);
  // A distance of 0.005 is not written and reads back as 0.
  if (n.RDIST > 0.01) {
    block(true);
    ldm_wrint(2);
    ldm_wrdouble(n.RDIST);
    block(false);
  }
  // The padstack needs no property of its own, because the reader derives it again from the
  // "$viastk" attribute.
  wrattrs(n.attrs, 4);
  ldm_wrint(0);
}

static void wrpin(const LdmPin &p) {
  ldm_wrname(p.NAME);
  ldm_wrint(p.TREE);
  // The five values share one property, so a single one that is set writes all of them, the others
  // as -1.
  if (p.GATE != -1 || p.GEQUC != -1 || p.GEQUP != -1 || p.GGRPC != -1 || p.GPNUM != -1) {
    block(true);
    ldm_wrint(2);
    for (int v : {p.GATE, p.GEQUC, p.GEQUP, p.GGRPC, p.GPNUM}) ldm_wrint(v);
    block(false);
  }
  if (p.IDNUM1 != -1 || p.IDNUM2 != -1) {
    block(true);
    ldm_wrint(3);
    ldm_wrint(p.IDNUM1);
    ldm_wrint(p.IDNUM2);
    block(false);
  }
  if (p.RWIDTH > 0.01) {
    block(true);
    ldm_wrint(1);
    ldm_wrdouble(p.RWIDTH);
    block(false);
  }
  wrattrs(p.attrs, 4);
  ldm_wrint(0);
}

static void wrpart(const LdmPart &p) {
  const LdmEntry *m = ldm_entry(p.MACRO);
  // The check precedes all output, so a part without a definition is left out whole and the record
  // sequence stays readable.
  if (!m || m->TYP != LDM_ITEM_MACRO || !m->data) return;
  ldm_wrint(2);
  ldm_wrname(p.NAME);
  ldm_wrname(static_cast<const LdmMacro *>(m->data)->NAME);
  ldm_wrint(p.PINN);
  if (p.PEQUC != -1) wrint2(1, p.PEQUC);
  if (p.IDNUM != -1) wrint2(2, p.IDNUM);
  if (p.nplans > 0) {
    block(true);
    ldm_wrint(4);
    ldm_wrint(p.nplans);
    // Plans go out by name, since their indexes hold only for the list in memory.
    for (int k = 0; k < p.nplans; k++) ldm_wrname(ldm_net.plans[p.plans[k]]);
    block(false);
  }
  wrattrs(p.attrs, 3);
  // This 0 ends the properties; exactly PINN pins must follow, as announced above.
  ldm_wrint(0);
  for (int j = 0; j < p.PINN; j++) wrpin(p.pins[j]);
}

// Writes the 3 that marks block form, then the records in the one order the reader accepts: tag 6,
// nets, parts, 0.
int ldm_writenetlist(DdbHandle h) {
  ldm_iobegin(h);
  ldm_wrint(3);
  if (ldm_net.bapresent) {
    ldm_wrint(6);
    ldm_wrint(ldm_net.baid);
    ldm_wrname(ldm_net.baname);
  }
  for (int i = 0; i < ldm_net.nnets; i++) wrnet(ldm_net.nets[i]);
  for (int i = 0; i < ldm_net.nparts; i++) wrpart(ldm_net.parts[i]);
  ldm_wrint(0);
  return ok() ? 0 : -1;
}
