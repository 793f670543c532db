// The record reader of schematic elements: records into objects, their macro references, the
// chains of text positions and bus taps, rule records and the merge transform.
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "geo_point.h"
#include "geo_poly.h"
#include "ldm_rule.h"
#include "ldm_stream.h"
#include "rul_rules.h"
#include "sed_attr.h"
#include "sed_elem.h"
#include "sed_file.h"
#include "sed_fileint.h"
#include "sed_rule.h"
#include "sed_table.h"
#include "utl_mem.h"
#include "utl_text.h"

// Turns the stored records of a schematic element into rows of the object table. sed_readbegin
// resets the shared reader state; each sed_readrecs call then decodes records until one ends the
// call and returns its row, or a none, end or fail code. Text positions and bus taps are stored
// before their owner, so they wait in a chain that is hung on the next placement, marker reference
// or connection line. Failures collect in the ldm_iostate value, which the readers test through
// ok() and sed_readrecs finally turns into a ddb error.
SedReadInfo sed_rdinfo;
// sed_readbegin does not clear this, so the count runs on across elements until other code resets
// it.
SedDropped sed_dropped;
// When nonzero, rdpoly stores points without cleaning or closing them; polygons with fewer than
// two points are dropped all the same.
int sed_pointcheckoff = 0;

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr float kDashLen = 75.59055f;  // default dash length, 2 mm
constexpr float kDashGap = 0.4f;

// The state of the element being read.
struct Reader {
  DdbHandle h = -1;
  int rulecls = -1, rulenum = 0;  // owner of the next rule record
  // Needed for rules of class SED_ROBJ_FIG, whose new slot is written into the node.
  SedNode *rulenode = nullptr;
  int chainhead = -1, chaintail = -1;  // text positions or bus taps waiting for their owner
  bool range = false;                  // a merged line left the coordinate range
  SedMergeXf xf;
  GeoWork work;
};
// There is a single reader, so beginning another element before this one is finished overwrites
// its rule owner and pending chain.
Reader rd;

// The readers fetch several fields in a row and test this once before using them, which is why
// their local variables need start values.
bool ok() { return ldm_iostate() == LDM_IO_OK; }
// The damage of an element: one breakpoint for every corruption found by the reader.
void corrupt() { ldm_ioset(LDM_IO_FORMAT); }
void nomem() { ldm_ioset(LDM_IO_NOMEM); }

// Keeps the low eight bits: 257 becomes 1 and -1 becomes 255.
unsigned char byteval(int v) { return static_cast<unsigned char>(v & 0xff); }

// Registers a record as an object; null data or lack of memory give -1 (the state set).
int newobj(void *data, int kind) {
  if (!data) {
    nomem();
    return -1;
  }
  int i = sed_objnew(data, kind);
  // Without a row the record still belongs to the reader and must be freed here. After success it
  // belongs to the object, so callers pass on only the index.
  if (i < 0) {
    utl_free(data);
    nomem();
  }
  return i;
}

// The memory is zeroed and no constructor runs, so T has to be a plain record without members that
// need construction.
template <class T>
T *newrec() {
  auto *r = static_cast<T *>(utl_malloc(sizeof(T)));
  if (r) std::memset(r, 0, sizeof(T));
  return r;
}

// ---- Macro objects ----------------------------------------------------------------------------

// The macro objects by class and name; an entry whose row no longer holds that macro is stale.
std::unordered_map<std::string, int> macros;

// The class is written in digits, so the first colon ends it and two different pairs cannot share
// a key, even if a name contains a colon.
std::string macrokey(int cls, const char *name) { return std::to_string(cls) + ":" + name; }

}  // namespace

// Looks in the cache, then through the whole object table, and creates the macro only if both
// fail. Returns -1 without setting the read state; rdmacroref does that for its own call.
int sed_macroobj(int cls, const char *name) {
  std::string key = macrokey(cls, name);
  auto it = macros.find(key);
  if (it != macros.end()) {
    auto *m = static_cast<SedMacro *>(sed_objrec(it->second, SED_OBJ_MACRO));
    // Entries are not removed when an object goes away and its row may since hold something else,
    // so kind, class and name are all checked before the row is trusted.
    if (m && m->cls == cls && std::strcmp(m->name, name) == 0) return it->second;
  }
  for (int i = 0; i < sed_objcount(); i++) {
    auto *m = static_cast<SedMacro *>(sed_objrec(i, SED_OBJ_MACRO));
    if (m && m->cls == cls && std::strcmp(m->name, name) == 0) {
      macros[key] = i;
      return i;
    }
  }
  auto *m = newrec<SedMacro>();
  if (!m) return -1;
  m->refidx = -1;
  m->cls = cls;
  utl_copyname(m->name, name);
  int i = sed_objnew(m, SED_OBJ_MACRO);
  if (i < 0) {
    utl_free(m);
    return -1;
  }
  // The macro starts with no users; rdmacroref adds one for each object that takes it.
  sed_obj(i)->refcount = 0;
  macros[key] = i;
  return i;
}

// Costs only time: a macro still in the table is found again by the scan in sed_macroobj.
void sed_macrocachereset() { macros.clear(); }

namespace {

// Reads the reference token after a record and attaches its macro to object i (-1: read only).
void rdmacroref(int i) {
  int cls = 0, value = -1;
  const char *name = nullptr;
  ldm_rdrefentry(&cls, &name, &value);
  if (!ok()) return;
  // The stored value is a row only if it still holds a macro. Otherwise the macro is found or made
  // by name, and its row is handed back with ldm_setrefval.
  if (value < 0 || !sed_objrec(value, SED_OBJ_MACRO)) {
    value = sed_macroobj(cls, name);
    if (value < 0) return nomem();
    ldm_setrefval(value);
  }
  SedObject *o = sed_obj(i);
  // With i = -1 the token has been consumed and the macro resolved, but nothing is attached; this
  // relies on sed_obj giving null for that index.
  if (!o) return;
  o->first = value;
  sed_obj(value)->refcount++;
}

// ---- Rule records -----------------------------------------------------------------------------

struct RuleTexts {
  std::vector<std::string> list;
  bool quoted = false;
};

// Reads a rule record and attaches it to the owner (class 4: to a new slot into *slot). A failed
// attachment is kept as rule error.
void rdrules(int cls, int number, SedNode *node, int *slot) {
  // The texts are collected before the owner is looked at, so a rule record without an owner is
  // still consumed and the next record code is read from the right place.
  RuleTexts texts;
  ldm_rdrulerec(
      [](void *ctx, const char *text, int quoted) {
        auto *t = static_cast<RuleTexts *>(ctx);
        if (quoted)
          t->quoted = true;  // the rule text cannot hold the quote: the assignment is left out
        else
          t->list.push_back(text);
      },
      &texts);
  if (!ok() || cls < 0) return;
  if (texts.quoted) {
    rul_seterror(RUL_ERR_PARAM, 0, nullptr);
    ldm_saverulerr();
  }
  if (cls == SED_ROBJ_FIG && !node) return;
  if (texts.list.empty()) return;
  // These pointers borrow from texts.list, which must stay unchanged until rul_attach has
  // returned.
  std::vector<const char *> names;
  for (const std::string &s : texts.list) names.push_back(s.c_str());
  // Figures and segments get a fresh slot, returned in got; other classes are attached under their
  // own number.
  bool own = cls == SED_ROBJ_FIG || cls == SED_ROBJ_SEG;
  int got = -1;
  if (rul_attach(cls, own ? -1 : number, names.data(), static_cast<int>(names.size()),
                 own ? sed_attrvalcb : nullptr, &got) != 0) {
    ldm_saverulerr();
    return;
  }
  if (cls == SED_ROBJ_FIG) node->rule = got;
  if (cls == SED_ROBJ_SEG && slot) *slot = got;
  if (sed_rulepending(cls, number) != 0) nomem();
}

// ---- Merge transform -------------------------------------------------------------------------

// A point of the stored element in the loaded one.
void xfpoint(float *x, float *y) {
  // Moves the stored origin to zero, turns and mirrors there, then adds the target. In a plan
  // sed_mergexf has rounded both to whole connection units, so placements keep in step with the
  // connection lines.
  const SedMergeXf &t = rd.xf;
  double ox, oy;
  geo_turnpoint(*x - t.ox, *y - t.oy, t.mirror, t.q, t.sn, t.cs, &ox, &oy);
  *x = static_cast<float>(ox + t.tx);
  *y = static_cast<float>(oy + t.ty);
}

float xfangle(double a) {
  const SedMergeXf &t = rd.xf;
  // A mirror reverses the sense of the angle before the turn is added. The result is brought to
  // one turn with a tolerance of 0.0001, so a value just below a full turn becomes about 0.
  // Example: turn 4.712 and angle 3.142 give 7.854, stored as 1.571.
  double c = t.angle + (t.mirror ? -a : a);
  return static_cast<float>(c - kTwoPi * std::floor((c + 0.0001) / kTwoPi));
}

// ---- Records ---------------------------------------------------------------------------------

// A coordinate or size of a record: beyond the element's coordinate space (SED_COORDMAX) the
// record is damaged.
void rdcoord(float *v) {
  ldm_rdfloat(v);
  // The comparison is written negated so that a value that is not a number fails it too.
  if (ok() && !(std::fabs(*v) <= SED_COORDMAX)) corrupt();
}

// Codes 2 and 3: the fields of a placement after the name.
struct PlaceFields {
  float x = 0, y = 0, angle = 0;
  int selmatch = 0, selector = 0, mirror = 0;
};

PlaceFields rdplacefields() {
  PlaceFields f;
  rdcoord(&f.x);
  rdcoord(&f.y);
  ldm_rdfloat(&f.angle);
  ldm_rdint(&f.selmatch);
  ldm_rdint(&f.selector);
  ldm_rdint(&f.mirror);
  if (rd.xf.merge) {
    xfpoint(&f.x, &f.y);
    f.angle = xfangle(f.angle);
    // Only bit 0 is the mirror; the other bits of the field pass through.
    if (rd.xf.mirror) f.mirror ^= 1;
  }
  return f;
}

int rdplace() {
  PlaceFields f = rdplacefields();
  if (!ok()) return -1;
  auto *p = newrec<SedPlace>();
  int i = newobj(p, SED_OBJ_PLACE);
  if (i < 0) return -1;
  *p = SedPlace{f.x, f.y, f.angle, f.selmatch, f.selector, byteval(f.mirror)};
  // If the reference fails, the index is still returned and sed_readrecs leaves the object as
  // garbage through discard.
  rdmacroref(i);
  return i;
}

int rdnamedplace() {
  char name[SED_NAMELEN + 1] = "";
  int tagtype = 0;
  ldm_rdname(name);
  if (!ok()) return -1;
  // An old element has no tag pin type here, and the next value already belongs to the placement.
  // Peeking decides without consuming it; tagtype then stays 0.
  int type = ddb_peektype(rd.h);
  if (type == DDB_TYPE_INT) {
    ldm_rdint(&tagtype);
  } else if (type < 0) {
    if (ddb_error.code != DDB_ERR_OLDFORMAT) return ldm_ioset(LDM_IO_TOKEN), -1;
    ddb_error.code = 0;  // an old element: no tag pin type
  }
  PlaceFields f = rdplacefields();
  if (!ok()) return -1;
  if (rd.xf.merge) {
    // Asks whether the loaded element already has a symbol of this name. Outside a plan such a
    // symbol becomes "#"; in a plan it keeps its name and gets bit 0x80, which sed_renameparts
    // looks for. Merge mode 2 marks every named placement in a plan.
    bool taken = sed_findsymbol(name, nullptr) != 0;
    if (sed_elem.cls != SED_CLASS_PLAN) {
      if (taken) std::strcpy(name, "#");
    } else if (rd.xf.merge == 2 || taken) {
      f.mirror |= 0x80;  // renamed by the loader
    }
  }
  auto *p = newrec<SedNamedPlace>();
  int i = newobj(p, SED_OBJ_NAMEDPLACE);
  if (i < 0) return -1;
  p->x = f.x, p->y = f.y, p->angle = f.angle;
  p->selmatch = f.selmatch, p->selector = f.selector;
  p->tagtype = tagtype;
  p->netref = -1;
  p->mirror = byteval(f.mirror);
  utl_copyname(p->name, name);
  rdmacroref(i);
  return i;
}

// Code 4: kept only in a plain load.
int rdmarkerref(bool plain) {
  int role = 0;
  ldm_rdint(&role);
  if (!ok()) return -1;
  // The reference token has to be read even when the marker is not kept. The -1 returned then
  // makes sed_readrecs drop the text positions waiting for it.
  if (!plain) {
    rdmacroref(-1);
    return -1;
  }
  auto *m = newrec<SedMarkerRef>();
  int i = newobj(m, SED_OBJ_MARKERREF);
  if (i < 0) return -1;
  m->role = byteval(role);
  rdmacroref(i);
  return i;
}

int rdtextpos() {
  int key = 0, mirror = 0;
  char name[SED_NAMELEN + 1] = "";
  float x = 0, y = 0, angle = 0, size = 0;
  ldm_rdint(&key);
  // The name is stored only for key 1, so reading it for another key would shift all the fields
  // after it.
  if (byteval(key) == 1) ldm_rdname(name);
  rdcoord(&x);
  rdcoord(&y);
  ldm_rdfloat(&angle);
  rdcoord(&size);
  ldm_rdint(&mirror);
  if (!ok()) return -1;
  auto *t = newrec<SedTextPos>();
  int i = newobj(t, SED_OBJ_TEXTPOS);
  if (i < 0) return -1;
  *t = SedTextPos{x, y, angle, size, byteval(mirror), byteval(key), ""};
  utl_copyname(t->name, name);
  return i;
}

// Counts a dropped polygon with its first point as read.
void dropped(double x, double y) {
  SedDropped &d = sed_dropped;
  // Only the first dropped polygon leaves its place and element name; later ones just raise the
  // count.
  if (d.count++ == 0) {
    d.x = x, d.y = y;
    char name[SED_NAMELEN + 1] = "";
    d.cls = ddb_eleminfo(rd.h, name);
    utl_copyname(d.name, name);
  }
}

int rdpoly() {
  int n = 0, subtype = 0, type = 0;
  ldm_rdint(&n);
  ldm_rdint(&subtype);
  ldm_rdint(&type);
  if (ok() && n < 1) corrupt();
  if (!ok()) return -1;
  GeoPointList *list = &rd.work.list;
  geo_clearpoly(list);
  int rc = 0;
  double fx = 0, fy = 0;
  // After geo_addpoint fails the loop goes on reading without adding, so the stream stands at the
  // next record when the polygon is dropped.
  for (int k = 0; k < n && ok(); k++) {
    int ptype = 0;
    float x = 0, y = 0;
    ldm_rdint(&ptype);
    rdcoord(&x);
    rdcoord(&y);
    if (k == 0) fx = x, fy = y;
    // The sign is restored from the low byte, so a stored 255 is point type -1.
    ptype = static_cast<signed char>(byteval(ptype));
    if (rd.xf.merge) {
      xfpoint(&x, &y);
      // Mirroring reverses the direction of an arc. The xor swaps the two codes, which relies on
      // their differing in exactly the two low bits.
      if (rd.xf.mirror && (ptype == GEO_PT_CCW || ptype == GEO_PT_CW)) ptype ^= 3;
    }
    if (ok() && rc == 0) rc = geo_addpoint(list, x, y, ptype);
  }
  if (!ok()) return -1;
  const int ptype = byteval(type);
  if (rc == 0 && list->count < 2) rc = -1;
  if (rc == 0 && !sed_pointcheckoff)
    rc = ptype == SED_POLY_LINE || ptype == SED_POLY_DOTLINE ? geo_cleanpoly(list)
                                                             : geo_closepoly(&rd.work);
  // A degenerate polygon is no read error: it is counted, the state stays good and the load goes
  // on. Other nonzero results count as lack of memory.
  if (rc == -1) {
    dropped(fx, fy);
    return -1;
  }
  if (rc != 0) return nomem(), -1;
  // Sized from the list after cleaning or closing, whose count may differ from the stored n.
  auto *p = static_cast<SedPoly *>(ldm_allocrec(list->count, SED_POLYHEAD, SED_POLYITEM));
  int i = newobj(p, SED_OBJ_POLY);
  if (i < 0) return -1;
  p->width = 0;
  p->dashlen = kDashLen;
  p->dashgap = kDashGap;
  p->type = static_cast<unsigned char>(ptype);
  p->rotvis = SED_ALLVARIANTS;
  p->variant = SED_ALLVARIANTS;
  p->subtype = subtype;
  p->count = list->count;
  std::memcpy(p->points, list->points, sizeof(GeoPoint) * list->count);
  return i;
}

int rdtext(bool macroload) {
  char s[SED_TEXTLEN + 1] = "";
  float x = 0, y = 0, angle = 0, size = 0;
  int reserved = 0, flags = 0;
  ldm_rdtext(s);
  rdcoord(&x);
  rdcoord(&y);
  ldm_rdfloat(&angle);
  rdcoord(&size);
  ldm_rdint(&reserved);
  ldm_rdint(&flags);
  if (!ok()) return -1;
  // Bit 0 is the mirror and the bits above it are the mode: flags 5 gives mirror 1 and mode 2.
  int mirror = flags & 1;
  if (rd.xf.merge) {
    xfpoint(&x, &y);
    angle = xfangle(angle);
    mirror ^= rd.xf.mirror;
  }
  auto *t = newrec<SedText>();
  int i = newobj(t, SED_OBJ_TEXT);
  if (i < 0) return -1;
  t->x = x, t->y = y, t->angle = angle, t->size = size;
  t->variant = SED_ALLVARIANTS;
  t->rotvis = SED_ALLVARIANTS;
  t->mirror = static_cast<unsigned char>(mirror);
  t->mode = byteval(flags >> 1);
  t->reserved = reserved;
  utl_copytext(t->text, s);
  if (macroload && sed_textattrlink(i) != 0) nomem();
  return i;
}

// Position, segment and angle stay as stored, because moving a tap needs its line. That line comes
// later, and rdconline then calls xftaps on the chain.
int rdbustap() {
  char name[SED_NAMELEN + 1] = "";
  float angle = 0;
  int pos = 0, seg = 0, selector = 0, mirror = 0;
  ldm_rdname(name);
  ldm_rdfloat(&angle);
  ldm_rdint(&pos);
  ldm_rdint(&seg);
  ldm_rdint(&selector);
  ldm_rdint(&mirror);
  if (!ok()) return -1;
  auto *b = newrec<SedBusTap>();
  int i = newobj(b, SED_OBJ_BUSTAP);
  if (i < 0) return -1;
  b->angle = angle;
  b->pos = pos;
  b->seg = seg;
  b->selector = selector;
  b->mirror = byteval(mirror);
  utl_copyname(b->name, name);
  rdmacroref(i);
  return i;
}

// Takes a long so that transformed values are tested before they are narrowed to int. Both limits
// are allowed.
bool inrange(long v) { return v >= -SED_CONLIMIT && v <= SED_CONLIMIT; }

// The bus taps of the pending chain moved with their line (segment count n, reversed order).
void xftaps(const SedConLine &old, int n, bool reversed) {
  // Must follow the same rule as sed_mergexfline, or pos would be taken from the wrong axis.
  const int neworient = (rd.xf.lq & 1) ? !old.orient : old.orient;
  for (int t = rd.chainhead; t >= 0; t = sed_obj(t)->next) {
    auto *b = static_cast<SedBusTap *>(sed_objrec(t, SED_OBJ_BUSTAP));
    if (!b) continue;
    // On a line with orient set, fixed is the x and pos the y; otherwise the other way round.
    // Example with origin and target 0 and a quarter turn: fixed 10 and pos 30 give the point (30,
    // 10), moved to (-10, 30), so the new pos is 30.
    int x = old.orient ? old.fixed : b->pos, y = old.orient ? b->pos : old.fixed;
    long nx, ny;
    sed_mergexfint(rd.xf, x, y, &nx, &ny);
    long pos = neworient ? ny : nx;
    if (!inrange(pos)) rd.range = true;
    // The mirror bit is kept relative to the half turn the angle lies in, so it flips exactly when
    // the tap changes halves. Example: angle 0 with mirror 0, turned by half a turn, gives mirror
    // 1.
    bool before = b->angle >= 3.141592653589793 - 0.0001;
    float angle = xfangle(b->angle);
    bool after = angle >= 3.141592653589793 - 0.0001;
    b->mirror = static_cast<unsigned char>((b->mirror & ~1) | (after ^ ((b->mirror & 1) ^ before)));
    b->angle = angle;
    b->pos = static_cast<int>(pos);
    // The segments were put in reverse order, so the index is counted from the other end: with 4
    // segments, 0 becomes 3. An index outside the line is left as it is.
    if (reversed && b->seg >= 0 && b->seg < n) b->seg = n - 1 - b->seg;
  }
}

// Code 18: the segments one by one, checked; in a merge moved as whole connection units.
int rdconline(int groupflag) {
  int n = 0, fixed = 0, orient = 0;
  ldm_rdint(&n);
  ldm_rdint(&fixed);
  ldm_rdint(&orient);
  if (!ok()) return -1;
  orient = byteval(orient);
  // INT_MIN is refused because its sign could not be changed below without overflow.
  if (n == 0 || n == INT_MIN || (orient != 0 && orient != 1) || !inrange(fixed)) {
    corrupt();
    return -1;
  }
  // A negative count says that a code follows each segment: 0 for nothing, or a rule record for
  // that segment. So -3 means three segments with such codes.
  const bool slots = n < 0;
  const int count = slots ? -n : n;
  // Grows with the segments really read, so the record is allocated only after the stored count
  // has proved true.
  std::vector<SedConSeg> segs;
  for (int k = 0; k < count && ok(); k++) {
    SedConSeg s{0, 0, -1, 0, static_cast<unsigned char>(groupflag), 0, 0};
    int bus = 0;
    ldm_rdint(&s.start);
    ldm_rdint(&s.end);
    ldm_rdint(&bus);
    if (!ok()) break;
    s.bus = byteval(bus);
    // Segments must have a length, ascend and not overlap. 0 to 5 followed by 5 to 9 is accepted,
    // 0 to 5 followed by 4 to 9 is damage.
    if (s.start >= s.end || !inrange(s.start) || !inrange(s.end) ||
        (!segs.empty() && s.start < segs.back().end)) {
      corrupt();
      break;
    }
    if (slots) {
      int code = 0;
      ldm_rdint(&code);
      if (ok() && code == SED_REC_RULES)
        rdrules(SED_ROBJ_SEG, -1, nullptr, &s.rule);
      else if (ok() && code != 0)
        corrupt();
    }
    // Pushed even if reading its rule has just failed, so that the clean-up below finds a slot
    // already attached.
    segs.push_back(s);
  }
  // No object owns these rules yet, so each attached slot has to be detached by hand.
  if (!ok()) {
    for (const SedConSeg &s : segs)
      if (s.rule >= 0) rul_detach(SED_ROBJ_SEG, s.rule);
    return -1;
  }
  SedConLine old{fixed, count, static_cast<unsigned char>(orient), {}};
  bool reversed = false;
  if (rd.xf.merge) reversed = sed_mergexfline(rd.xf, &old, segs.data(), &rd.range);
  auto *l = static_cast<SedConLine *>(ldm_allocrec(count, SED_LINEHEAD, SED_LINEITEM));
  int i = newobj(l, SED_OBJ_CONLINE);
  if (i < 0) {
    for (const SedConSeg &s : segs)
      if (s.rule >= 0) rul_detach(SED_ROBJ_SEG, s.rule);
    return -1;
  }
  l->orient = old.orient;
  l->fixed = old.fixed;
  l->count = count;
  std::memcpy(l->segs, segs.data(), sizeof(SedConSeg) * count);
  // sed_mergexfline has overwritten old, so the taps are given a line rebuilt from the values as
  // read.
  if (rd.xf.merge)
    xftaps(SedConLine{fixed, count, static_cast<unsigned char>(orient), {}}, count, reversed);
  // Stops the read although the stored data is sound; sed_readrecs tells this case from damage by
  // rd.range.
  if (rd.range) ldm_ioset(LDM_IO_FORMAT);
  return i;
}

int rdnamepat() {
  char name[SED_NAMELEN + 1] = "";
  ldm_rdname(name);
  if (!ok()) return -1;
  auto *p = newrec<SedNamePat>();
  int i = newobj(p, SED_OBJ_NAMEPAT);
  if (i >= 0) utl_copyname(p->name, name);
  return i;
}

// Leaves an object that was read but not handed out as garbage for the next collection, without
// the rules of its segments.
void discard(int i) {
  if (auto *l = static_cast<SedConLine *>(sed_objrec(i, SED_OBJ_CONLINE)))
    for (int k = 0; k < l->count; k++)
      if (l->segs[k].rule >= 0 && rul_detach(SED_ROBJ_SEG, l->segs[k].rule) != 0) ldm_keeprulerr();
  sed_obj(i)->refcount = 0;
}

// Releases the pending chain (its owner made no object).
void dropchain() {
  for (int i = rd.chainhead; i >= 0;) {
    SedObject *o = sed_obj(i);
    int next = o->next;
    // A bus tap holds its macro in first, so that use is given back. The next index has to be
    // fetched before the row is freed.
    if (SedObject *m = sed_obj(o->first)) m->refcount--;
    sed_objfree(i);
    i = next;
  }
  rd.chainhead = rd.chaintail = -1;
}

// Puts the pending chain in front of object i's first chain.
void placechain(int i) {
  SedObject *o = sed_obj(i);
  // Keeps the macro at the end of the list. Example: a placement with macro 7 and pending text
  // positions 3 and 4 ends up as 3, 4, 7.
  sed_obj(rd.chaintail)->next = o->first;
  o->first = rd.chainhead;
  rd.chainhead = rd.chaintail = -1;
}

// One record after its code. Returns the object made, -1 none (or failure: the state set).
int record(int code, int merge, int macroload, int groupflag, bool *end) {
  const bool plain = merge == 0 && !macroload;
  switch (code) {
    case SED_REC_END: *end = true; return -1;
    case SED_OBJ_PLACE: return rdplace();
    case SED_OBJ_NAMEDPLACE: return rdnamedplace();
    case SED_OBJ_MARKERREF: return rdmarkerref(plain);
    case SED_OBJ_TEXTPOS: return rdtextpos();
    case SED_OBJ_POLY: return rdpoly();
    case SED_OBJ_TEXT: return rdtext(macroload != 0);
    case SED_OBJ_CONLINE: return rdconline(groupflag);
    case SED_OBJ_BUSTAP: return rdbustap();
    case SED_OBJ_NAMEPAT: {
      int i = rdnamepat();
      // A merge reads the name pattern only to get past it; the loaded element keeps its own.
      if (merge && i >= 0) {
        sed_obj(i)->refcount = 0;
        sed_objfree(i);
        return -1;
      }
      return i;
    }
    case SED_REC_RULES: rdrules(rd.rulecls, rd.rulenum, rd.rulenode, nullptr); return -1;
    case SED_REC_FONT: {
      char font[SED_NAMELEN + 1] = "";
      ldm_rdname(font);
      // The record is consumed in every mode, but only a plain load may take over its font.
      if (ok() && plain) utl_copyname(sed_rdinfo.font, font);
      return -1;
    }
    case SED_REC_BLOCK: {
      char block[SED_NAMELEN + 1] = "";
      int kind = 0;
      ldm_rdname(block);
      ldm_rdint(&kind);
      if (ok() && plain) {
        utl_copyname(sed_elem.hdr.blockname, block);
        sed_elem.hdr.blockkind = kind;
      }
      return -1;
    }
    case SED_REC_MACROMODE: {
      int mode = 0;
      ldm_rdint(&mode);
      if (!ok()) return -1;
      // Reported to the caller in every mode, while the header of the loaded element changes only
      // in a plain load.
      sed_rdinfo.macromode = mode;
      if (plain) sed_elem.hdr.macromode = mode;
      return -1;
    }
    case SED_REC_GROUPMARK: sed_rdinfo.groupmark = 1; return -1;
    default: corrupt(); return -1;
  }
}

}  // namespace

void sed_readbegin(DdbHandle h, int rulecls, int rulenumber) {
  ldm_iobegin(h);
  rd.h = h;
  rd.rulecls = rulecls;
  rd.rulenum = rulenumber;
  rd.rulenode = nullptr;
  rd.chainhead = rd.chaintail = -1;
  rd.range = false;
  sed_rdinfo = SedReadInfo{0, 0, -1, ""};
}

// Call this right before the sed_readrecs call that may meet the rule record. Any other record
// code clears the owner, and one rule record uses it up.
void sed_setruleowner(int cls, int number, SedNode *node) {
  rd.rulecls = cls;
  rd.rulenum = number;
  rd.rulenode = node;
}

int sed_readheader(DdbHandle h, double v[6]) {
  for (int k = 0; k < 6; k++) {
    if (ddb_readdbl(h, &v[k]) != 0) return -1;
    // A box or origin beyond the element's coordinate space (or no number) is damage.
    if (!(std::fabs(v[k]) <= SED_COORDMAX)) return ddb_damaged(h, ddb_elemname(h));
  }
  return 0;
}

// Returns after one record, except that text positions and bus taps are read through to their
// owner. The result is a row, SED_RD_NONE for a record without an object, SED_RD_END or
// SED_RD_FAIL. sed_readbegin must have run for this element.
int sed_readrecs(DdbHandle h, double tx, double ty, double ox, double oy, double angle, int mirror,
                 int merge, int macroload, int groupflag) {
  rd.h = h;
  rd.xf = sed_mergexf(merge, tx, ty, ox, oy, angle, mirror, sed_elem.cls == SED_CLASS_PLAN);
  try {
    for (;;) {
      int code = 0;
      ldm_rdint(&code);
      if (!ok()) break;
      sed_rdinfo.fixed = (code & SED_FIXED_BIT) ? 1 : 0;
      code &= ~SED_FIXED_BIT;
      const bool chained = code == SED_OBJ_TEXTPOS || code == SED_OBJ_BUSTAP;
      const bool owner = code == SED_OBJ_PLACE || code == SED_OBJ_NAMEDPLACE ||
                         code == SED_OBJ_MARKERREF || code == SED_OBJ_CONLINE;
      // A pending chain may be followed only by more chained records or by a possible owner, so
      // even an end record here is damage.
      if (rd.chainhead >= 0 && !chained && !owner) {
        corrupt();
        break;
      }
      if (code != SED_REC_RULES) rd.rulecls = -1;
      bool end = false;
      int i = record(code, merge, macroload, groupflag, &end);
      if (code == SED_REC_RULES) rd.rulecls = -1;
      if (!ok()) {
        if (i >= 0) discard(i);
        break;
      }
      if (chained) {
        if (i < 0) continue;
        if (rd.chainhead < 0)
          rd.chainhead = i;
        else
          sed_obj(rd.chaintail)->next = i;
        rd.chaintail = i;
        continue;
      }
      if (rd.chainhead >= 0) {
        if (i >= 0)
          placechain(i);
        else
          dropchain();
      }
      if (end) return SED_RD_END;
      return i >= 0 ? i : SED_RD_NONE;
    }
  } catch (const std::bad_alloc &) {
    nomem();
  }
  if (rd.chainhead >= 0) dropchain();
  char name[SED_NAMELEN + 1] = "";
  ddb_eleminfo(h, name);
  // Tested before the state, because rdconline reports a line out of range as LDM_IO_FORMAT as
  // well, and the caller would be told of a damaged file.
  if (rd.range) return ddb_seterror(DDB_ERR_ARG, name, ddb_filename(h)), SED_RD_FAIL;
  switch (ldm_iostate()) {
    case LDM_IO_NOMEM: ddb_seterror(DDB_ERR_NOMEM); break;
    case LDM_IO_FORMAT: ddb_seterror(DDB_ERR_DAMAGED, name, ddb_filename(h)); break;
    default: break;
  }
  return SED_RD_FAIL;
}
