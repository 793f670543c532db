// Layout netlist (class 200): reader of the block and the old form, writer of the block form.
#include <new>

#include "netconv.h"

namespace {

// One breakpoint for every damaged netlist.
int damaged(DdbHandle h) {
  ddb_seterror(DDB_ERR_DAMAGED, ddb_elemname(h));
  return -1;
}

// maxlen must not exceed NCV_VALUELEN, the size of the buffer. *s changes only when the read
// succeeds.
int readname(DdbHandle h, std::string *s, int maxlen) {
  char buf[NCV_VALUELEN + 1];
  if (ddb_readstr(h, buf, maxlen) != 0) return -1;
  *s = buf;
  return 0;
}

// Reads tagged sub-records until the closing 0; handle(tag) reads the block content of the
// tags it knows and answers 1, 0 for a tag whose block is skipped, -1 on failure.
template <class F>
int readsubs(DdbHandle h, F handle) {
  for (;;) {
    int tag;
    if (ddb_readint(h, &tag) != 0) return -1;
    if (tag == 0) return 0;
    int r = handle(tag);
    if (r < 0) return -1;
    // A handler that answers 0 must have read nothing of the block, because the block is skipped
    // as a whole here.
    if (r == 0 && ddb_skipblock(h) != 0) return -1;
  }
}

// An attribute {name, value} into a; 0 or -1.
int readpair(DdbHandle h, NcvAttr *a) {
  return readname(h, &a->name, NCV_NAMELEN) != 0 || readname(h, &a->value, NCV_VALUELEN) != 0 ? -1
                                                                                              : 0;
}

// a into attrs; a repeated name replaces the value.
void addattr(std::vector<NcvAttr> *attrs, const NcvAttr &a) {
  // A repeated name keeps its first position: A=1, B=2, A=3 ends as A=3, B=2.
  for (NcvAttr &old : *attrs)
    if (old.name == a.name) {
      old.value = a.value;
      return;
    }
  attrs->push_back(a);
}

int readattr(DdbHandle h, std::vector<NcvAttr> *attrs) {
  NcvAttr a;
  if (readpair(h, &a) != 0) return -1;
  addattr(attrs, a);
  return 0;
}

int readnet(DdbHandle h, int blockform, NcvNetlist *out) {
  NcvNet n;
  if (readname(h, &n.name, NCV_NAMELEN) != 0 || ddb_readint(h, &n.number) != 0) return -1;
  if (!blockform) {
    // In the old form -2 is a marker and not a net number: -2, 7, 1, 0.5 gives number 7, priority
    // 1 and distance 0.5. With another number nothing follows, and priority and distance stay 0.
    if (n.number == -2 && (ddb_readint(h, &n.number) != 0 || ddb_readint(h, &n.priority) != 0 ||
                           ddb_readdbl(h, &n.mindist) != 0))
      return -1;
  } else if (readsubs(h, [&](int tag) {
               if (tag == 1) return ddb_readint(h, &n.priority) == 0 ? 1 : -1;
               if (tag == 2) return ddb_readdbl(h, &n.mindist) == 0 ? 1 : -1;
               if (tag != 4) return 0;
               NcvAttr a;
               if (readpair(h, &a) != 0) return -1;
               // Must come before the next line, which moves the strings out of a. attrs ends up
               // with one entry per name, while sequence keeps the repeats.
               addattr(&n.attrs, a);
               n.sequence.push_back(std::move(a));
               return 1;
             }) != 0) {
    return -1;
  }
  out->nets.push_back(std::move(n));
  return 0;
}

// Reads the block content of pin sub-record sub.kind into sub; 1, 0 for an unknown kind, -1.
int readpinsub(DdbHandle h, NcvPinSub *sub) {
  // The caller sets kind beforehand. For an unknown kind nothing is read, which lets readsubs skip
  // the block.
  switch (sub->kind) {
    case 1: return ddb_readdbl(h, &sub->width) == 0 ? 1 : -1;
    case 2:
      for (int &v : sub->ints)
        if (ddb_readint(h, &v) != 0) return -1;
      return 1;
    case 3:
      for (int k = 0; k < 2; k++)
        if (ddb_readint(h, &sub->ints[k]) != 0) return -1;
      return 1;
    case 4: return readpair(h, &sub->attr) == 0 ? 1 : -1;
    default: return 0;
  }
}

// The pin's own fields from one of its sub-records.
void takepinsub(NcvPin *p, const NcvPinSub &sub) {
  // When a kind occurs twice in a pin, the later one overwrites these fields; the earlier one
  // survives only in subs. The default branch sees only kind 4, since readpinsub has already
  // turned the other kinds away.
  switch (sub.kind) {
    case 1: p->width = sub.width; break;
    case 2:
      p->hasswap = 1;
      for (int k = 0; k < 5; k++) p->ints5[k] = sub.ints[k];
      break;
    case 3:
      p->haskey = 1;
      p->ints2[0] = sub.ints[0];
      p->ints2[1] = sub.ints[1];
      break;
    default: addattr(&p->attrs, sub.attr); break;
  }
}

int readpin(DdbHandle h, int blockform, int flags, NcvPart *part) {
  NcvPin p;
  if (readname(h, &p.name, NCV_NAMELEN) != 0 || ddb_readint(h, &p.net) != 0) return -1;
  if (!blockform) {
    // As with nets, -2 announces the long variant: -2, 7, 12.0 binds the pin to net 7 with width
    // 12. Otherwise the number read is the net itself.
    if (p.net == -2 && (ddb_readint(h, &p.net) != 0 || ddb_readdbl(h, &p.width) != 0)) return -1;
  } else if (readsubs(h, [&](int tag) {
               NcvPinSub sub;
               sub.kind = tag;
               int r = readpinsub(h, &sub);
               // Tested before the general return below, which would pass the 0 on and have the
               // unknown block skipped.
               if (r == 0 && (flags & NCV_READ_STRICTPINS)) return damaged(h);
               if (r <= 0) return r;
               // Copies from sub, so it has to run before sub is moved into subs.
               takepinsub(&p, sub);
               p.subs.push_back(std::move(sub));
               return 1;
             }) != 0) {
    return -1;
  }
  part->pins.push_back(std::move(p));
  return 0;
}

// Part sub-record 4: the alternative packages.
int readalts(DdbHandle h, NcvPart *part) {
  int n;
  if (ddb_readint(h, &n) != 0) return -1;
  if (n < 0) return damaged(h);
  // A second list replaces the first one instead of extending it.
  part->alts.clear();
  for (int i = 0; i < n; i++) {
    std::string alt;
    if (readname(h, &alt, NCV_NAMELEN) != 0) return -1;
    part->alts.push_back(std::move(alt));
  }
  return 0;
}

int readpart(DdbHandle h, int blockform, int flags, NcvNetlist *out) {
  NcvPart part;
  int count;
  if (readname(h, &part.name, NCV_NAMELEN) != 0 || readname(h, &part.macro, NCV_NAMELEN) != 0 ||
      ddb_readint(h, &count) != 0)
    return -1;
  if (count < 0) return damaged(h);
  int alts = 0;
  if (blockform && readsubs(h, [&](int tag) {
                     switch (tag) {
                       case 1: part.has1 = 1; return ddb_readint(h, &part.int1) == 0 ? 1 : -1;
                       case 2:
                         part.has2 = 1;
                         if (ddb_readint(h, &part.int2) != 0) return -1;
                         // int2 holds the last value and indexes the whole series: 3 followed by 5
                         // leaves int2 at 5 and indexes at {3, 5}.
                         part.indexes.push_back(part.int2);
                         return 1;
                       case 3: return readattr(h, &part.attrs) == 0 ? 1 : -1;
                       case 4:
                         // The counter is 0 at the first list, so only a second one trips the
                         // check; without the flag it replaces the first.
                         if (alts++ && (flags & NCV_READ_ONEALTS)) return damaged(h);
                         return readalts(h, &part) == 0 ? 1 : -1;
                       default: return 0;
                     }
                   }) != 0)
    return -1;
  // The count only bounds the loop: every pin is read before it is stored.
  for (int i = 0; i < count; i++)
    if (readpin(h, blockform, flags, &part) != 0) return -1;
  out->parts.push_back(std::move(part));
  return 0;
}

// The header: block form with the optional int 6, mode and layout name. Leaves the first
// record code in *code.
int readheader(DdbHandle h, NcvNetlist *out, int *code) {
  if (ddb_readint(h, code) != 0) return -1;
  out->blockform = *code == 3;
  // The token just read was no form marker but already the first record code, so it stays in *code
  // for the record loop.
  if (!out->blockform) return 0;
  if (ddb_readint(h, code) != 0) return -1;
  // Block form without a header: this token is the first record code, and mode and layout keep the
  // values they had on entry.
  if (*code != 6) return 0;
  if (ddb_readint(h, &out->mode) != 0 || readname(h, &out->layout, NCV_NAMELEN) != 0) return -1;
  return ddb_readint(h, code);
}

void countpins(NcvNetlist *nl) {
  for (NcvPart &part : nl->parts)
    for (NcvPin &pin : part.pins) {
      if (pin.net < 0) continue;
      // Only the first net with the number gets the count. If nets A and B both have number 4 and
      // three pins use it, A counts 3 and B stays at 0, which is how ncv_freetext recognises B as
      // joined into A.
      for (NcvNet &net : nl->nets)
        if (net.number == pin.net) {
          net.pincount++;
          break;
        }
    }
}

int readstream(DdbHandle h, int flags, NcvNetlist *out) {
  *out = NcvNetlist();
  // Overrides the struct's default of NCV_MODE_CONVERT, so that a stream without a header reads as
  // mode 0.
  out->mode = 0;
  int code;
  // Checked before the first token is read; an answer other than 1 refuses the element.
  if ((flags & NCV_READ_DATED) && ddb_elemhasdate(h) != 1) return NCV_READ_REFUSED;
  if (readheader(h, out, &code) != 0) return -1;
  if ((flags & NCV_READ_DATED) && !out->blockform) return NCV_READ_REFUSED;
  int last = 1;  // the kind of the records so far: nets, then parts
  while (code != 0) {
    if (flags & NCV_READ_ORDERED) {
      // Codes may stay equal or rise: 1, 1, 2, 2 passes, while 1, 2, 1 stops at the last 1.
      // Unknown codes stop here too, so with this flag they give NCV_READ_MISPLACED and never
      // reach damaged().
      if (code < last || code > 2) return NCV_READ_MISPLACED;
      last = code;
    }
    if (code == 1) {
      if (readnet(h, out->blockform, out) != 0) return -1;
    } else if (code == 2) {
      if (readpart(h, out->blockform, flags, out) != 0) return -1;
    } else {
      return damaged(h);
    }
    if (ddb_readint(h, &code) != 0) return -1;
  }
  // Has to wait for the end of the stream, because without NCV_READ_ORDERED a net may follow the
  // parts whose pins use it.
  countpins(out);
  return 0;
}

int writesubint(DdbHandle h, int tag, int v) {
  return ddb_writeint(h, tag) | ddb_blockbegin(h) | ddb_writeint(h, v) | ddb_blockend(h);
}

int writesubdbl(DdbHandle h, int tag, double v) {
  return ddb_writeint(h, tag) | ddb_blockbegin(h) | ddb_writedbl(h, v) | ddb_blockend(h);
}

int writesubints(DdbHandle h, int tag, const int *v, int n) {
  int r = ddb_writeint(h, tag) | ddb_blockbegin(h);
  for (int i = 0; i < n && r == 0; i++) r = ddb_writeint(h, v[i]);
  return r | ddb_blockend(h);
}

int writesubattrs(DdbHandle h, int tag, const std::vector<NcvAttr> &attrs) {
  // Each attribute gets a tag and block of its own, so an empty vector writes nothing.
  for (const NcvAttr &a : attrs)
    if (ddb_writeint(h, tag) != 0 || ddb_blockbegin(h) != 0 ||
        ddb_writestr(h, a.name.c_str(), NCV_NAMELEN) != 0 ||
        ddb_writestr(h, a.value.c_str(), NCV_VALUELEN) != 0 || ddb_blockend(h) != 0)
      return -1;
  return 0;
}

int writealts(DdbHandle h, const std::vector<std::string> &alts) {
  // The count goes first because readalts uses it to bound its loop. The caller leaves out empty
  // lists.
  if (ddb_writeint(h, 4) != 0 || ddb_blockbegin(h) != 0 ||
      ddb_writeint(h, static_cast<int>(alts.size())) != 0)
    return -1;
  for (const std::string &a : alts)
    if (ddb_writestr(h, a.c_str(), NCV_NAMELEN) != 0) return -1;
  return ddb_blockend(h);
}

int writenet(DdbHandle h, const NcvNet &n) {
  if (ddb_writeint(h, 1) != 0 || ddb_writestr(h, n.name.c_str(), NCV_NAMELEN) != 0 ||
      ddb_writeint(h, n.number) != 0)
    return -1;
  // Zero values are left out here and below; the reader starts from 0, so they come back
  // unchanged.
  if (n.priority != 0 && writesubint(h, 1, n.priority) != 0) return -1;
  if (n.mindist != 0 && writesubdbl(h, 2, n.mindist) != 0) return -1;
  if (writesubattrs(h, 4, n.attrs) != 0) return -1;
  // Ends the sub-record list. It is needed even when no sub-record was written, since readsubs
  // reads on until it meets a 0.
  return ddb_writeint(h, 0);
}

int writepin(DdbHandle h, const NcvPin &pin) {
  if (ddb_writestr(h, pin.name.c_str(), NCV_NAMELEN) != 0 || ddb_writeint(h, pin.net) != 0)
    return -1;
  // Presence is decided by the flag and not by the values, so five zero swap values are still
  // written.
  if (pin.hasswap && writesubints(h, 2, pin.ints5, 5) != 0) return -1;
  if (pin.haskey && writesubints(h, 3, pin.ints2, 2) != 0) return -1;
  if (pin.width != 0 && writesubdbl(h, 1, pin.width) != 0) return -1;
  if (writesubattrs(h, 4, pin.attrs) != 0) return -1;
  return ddb_writeint(h, 0);
}

int writepart(DdbHandle h, const NcvPart &p) {
  // The pin count stands before the part's sub-records, but the pins themselves come after the
  // closing 0, the order in which readpart expects them.
  if (ddb_writeint(h, 2) != 0 || ddb_writestr(h, p.name.c_str(), NCV_NAMELEN) != 0 ||
      ddb_writestr(h, p.macro.c_str(), NCV_NAMELEN) != 0 ||
      ddb_writeint(h, static_cast<int>(p.pins.size())) != 0)
    return -1;
  if (p.has1 && writesubint(h, 1, p.int1) != 0) return -1;
  // Only the last part index is written; earlier ones collected in indexes are dropped.
  if (p.has2 && writesubint(h, 2, p.int2) != 0) return -1;
  if (!p.alts.empty() && writealts(h, p.alts) != 0) return -1;
  if (writesubattrs(h, 3, p.attrs) != 0 || ddb_writeint(h, 0) != 0) return -1;
  for (const NcvPin &pin : p.pins)
    if (writepin(h, pin) != 0) return -1;
  return 0;
}

int writestream(DdbHandle h, const NcvNetlist &nl) {
  // The 3 and the 6 are what readheader tests for. They are written whatever nl.blockform says, so
  // a netlist read in the old form is converted.
  if (ddb_writeint(h, 3) != 0 || ddb_writeint(h, 6) != 0 || ddb_writeint(h, nl.mode) != 0 ||
      ddb_writestr(h, nl.layout.c_str(), NCV_NAMELEN) != 0)
    return -1;
  for (const NcvNet &n : nl.nets)
    if (writenet(h, n) != 0) return -1;
  for (const NcvPart &p : nl.parts)
    if (writepart(h, p) != 0) return -1;
  return ddb_writeint(h, 0);
}

}  // namespace

int ncv_readnetstream(DdbHandle h, NcvNetlist *out, int flags) {
  try {
    return readstream(h, flags, out);
  } catch (const std::bad_alloc &) {
    // Vectors and strings grow while reading; their exception becomes an error code here, and *out
    // may be left partly filled.
    ddb_seterror(DDB_ERR_NOMEM);
    return -1;
  }
}

int ncv_readnetlist(DdbHandle h, const char *name, NcvNetlist *out, int flags) {
  if (ddb_elemopen(h, DDB_CLASS_PHYSNETLIST, name) != 0) return -1;
  int r = ncv_readnetstream(h, out, flags);
  if (r != 0) {
    // Saved because the close may overwrite the reason for the failure.
    DdbError saved = ddb_error;
    ddb_elemclose(h);
    ddb_error = saved;
    // Passes NCV_READ_REFUSED and NCV_READ_MISPLACED through unchanged, so callers can tell them
    // from a plain -1.
    return r < -1 ? r : -1;
  }
  return ddb_elemclose(h);
}

int ncv_writenetlist(DdbHandle h, const char *name, const NcvNetlist &nl) {
  if (ddb_elemcreate(h, DDB_CLASS_PHYSNETLIST, name, 1) != 0) return -1;
  // Leaves without closing on purpose, since a close would put the half-written element in place
  // of the existing one.
  if (writestream(h, nl) != 0) return -1;
  return ddb_elemclose(h);
}
