// The logical netlist writer: net records from the name table, symbol, label and pin records from
// walks over the figure list, net area tags, and the part list entries it collects.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "geo_edge.h"
#include "ldm_rule.h"
#include "ldm_stream.h"
#include "rul_rules.h"
#include "sed_attr.h"
#include "sed_attrint.h"
#include "sed_elem.h"
#include "sed_net.h"
#include "sed_netint.h"
#include "sed_partlist.h"
#include "sed_rule.h"
#include "sed_table.h"
#include "sed_tag.h"
#include "sed_walk.h"
#include "utl_text.h"

namespace {

constexpr int kMaxLevels = 8;  // levels of a hierarchical net name

struct Writer {
  int pass = 0;
  SedNode *fig = nullptr;
  bool figline = false;  // the current figure is a connection line
  char plan[SED_NAMELEN + 1] = "";
  int counter = 0;  // "#PP" and "#NP" names
  std::string lastlab;
  // a label sitting on a bus tap, waiting for its pins
  int pendpins = 0, pendobj = -1;
  std::string pendmacro;
  bool failed = false;  // lack of memory in a callback
};
Writer *wr = nullptr;
std::string errparent, errchild;

bool ok() { return ldm_iostate() == LDM_IO_OK; }

// A generated name joined with the plan name, cut to 40 bytes.
std::string withplan(const std::string &head) { return (head + wr->plan).substr(0, SED_NAMELEN); }

void collect(const std::string &name, int kind, const char *first, const char *second,
             const char *third, SedNode *node) {
  SedPartInfo p{};
  utl_copyname(p.name, name.c_str());
  p.kind = kind;
  utl_copyname(p.first, first);
  utl_copyname(p.second, second);
  utl_copyname(p.third, third);
  p.node = node;
  try {
    sed_addpartinfo(p);
  } catch (const std::bad_alloc &) {
    wr->failed = true;
  }
}

// The named placements on the chain that starts at object's first link (its pins).
int pincount(int object) {
  SedObject *o = sed_obj(object);
  int n = 0;
  for (int i = o ? o->first : -1, steps = 0; i >= 0 && steps <= sed_objcount(); steps++) {
    SedObject *r = sed_obj(i);
    if (!r || !r->data) break;
    if (r->kind == SED_OBJ_NAMEDPLACE) n++;
    i = r->next;
  }
  return n;
}

void symrecord(const std::string &name, const char *macro, int pins) {
  ldm_wrint(2);
  ldm_wrname(name.c_str());
  ldm_wrname(macro);
  ldm_wrint(pins);
}

// The attribute items of a symbol: the part values of the visible tag symbols whose symbol tag
// points at the figure.
void symattrs(SedNode *fig) {
  for (int k = 0; k < fig->ntags; k++) {
    auto *t = static_cast<SedTag *>(sed_objrec(fig->tags[k], SED_OBJ_TAG));
    if (!t || t->type != SED_TAG_SYMBOL || !t->owner || !sed_nodevisible(t->owner)) continue;
    sed_forattach(sed_obj(t->owner->object)->first, [&](int i, SedObject *o) {
      if (o->kind == SED_OBJ_ATTRVAL && static_cast<SedAttrVal *>(o->data)->pin == -1) {
        ldm_wrint(3);
        ldm_wrname(sed_attrvalname(i));
        ldm_wrtext(static_cast<SedAttrVal *>(o->data)->value);
      }
      return true;
    });
  }
}

// ---- The pin a label on a bus reaches -------------------------------------------------------

struct Find {
  int number;
  std::string last;  // the symbol or label entered last
  bool lastsym = false;
  bool found = false;
  std::string name, pin;
  bool sympin = false;
};
Find *fd = nullptr;

int findpin(SedMacro *m, int, int, const char *name, int *pinnet, int *) {
  if (fd->found) return 0;
  if ((m->cls == SED_CLASS_SYMBOL || m->cls == SED_CLASS_LABEL) && name) {
    fd->last = name;
    fd->lastsym = m->cls == SED_CLASS_SYMBOL;
  } else if (m->cls == SED_CLASS_MARKER && pinnet && sed_netfirstnum(*pinnet) == fd->number) {
    fd->found = true;
    fd->name = fd->last;
    fd->sympin = fd->lastsym;
    fd->pin = fd->lastsym && name ? name : "";
    return 0;
  }
  return 2;
}

// sed_lognetfindpin: the first named placement of the figure list with a pin on the net.
Find lognetfindpin(int number) {
  Find f;
  f.number = number;
  Find *saved = fd;
  fd = &f;
  for (SedNode *n = sed_fig.head; n && !f.found; n = n->next)
    if (sed_objrec(n->object, SED_OBJ_NAMEDPLACE))
      if (sed_walkobject(n, 0, 0, 0, 0, findpin, nullptr, nullptr, nullptr) != 0) wr->failed = true;
  fd = saved;
  return f;
}

// ---- Symbols, labels and pins ---------------------------------------------------------------

int pinrecord(const char *name, int *pinnet) {
  int number = -1;
  if (sed_scantagpin()) {
    sed_tagpinnet(&number);
  } else if (pinnet && *pinnet >= 0) {
    number = sed_netfirstnum(*pinnet);
  }
  if (wr->pendobj >= 0) {
    char head[32];
    std::snprintf(head, sizeof head, "#B%08x%08x", static_cast<unsigned>(wr->pendobj),
                  static_cast<unsigned>(pinnet ? *pinnet : -1));
    std::string sym = withplan(head);
    symrecord(sym, wr->pendmacro.c_str(), 1);
    ldm_wrint(0);
    Find f = lognetfindpin(number);
    collect(sym, f.found && f.sympin ? 4 : 3, "#", f.found ? f.name.c_str() : "",
            f.found ? f.pin.c_str() : "", wr->fig);
    name = "#";
  }
  ldm_wrname(name ? name : "");
  ldm_wrint(number);
  ldm_wrint(0);
  return 0;
}

int lognetmacro(SedMacro *m, int, int, const char *name, int *pinnet, int *) {
  if (!ok() || wr->failed) return -1;
  const int place = sed_scanrefidx();
  if (m->cls == SED_CLASS_SYMBOL && name) {
    const bool tags = m->mode == 2;
    if (wr->pass != (tags ? 0 : 1)) return 0;
    if (m->mode == 1) {
      ldm_wrint(5);
      ldm_wrname(name);
      return 0;
    }
    int pins = pincount(place);
    symrecord(name, m->name, pins);
    symattrs(wr->fig);
    ldm_wrint(0);
    if (pins == 0) return 0;
    wr->pendobj = -1;
    return 2;
  }
  if (m->cls == SED_CLASS_LABEL) {
    int pins = pincount(place);
    if (wr->pass != 0 || m->mode != 2 || pins == 0) return 0;
    if (wr->figline) {
      wr->pendpins = pins;
      wr->pendmacro = m->name;
      wr->pendobj = place;
      return 2;
    }
    std::string sym = withplan(std::string("#LAB/") + (name ? name : ""));
    if (sym == wr->lastlab) return 0;
    wr->lastlab = sym;
    symrecord(sym, m->name, pins);
    ldm_wrint(0);
    return 2;
  }
  if (m->cls == SED_CLASS_MARKER && name) {
    pinrecord(name, pinnet);
    return 0;
  }
  return 0;
}

// ---- Net area tags --------------------------------------------------------------------------

struct Areas {
  GeoWork work;
  bool prepared = false;
  int type = 0;
  std::string target, macro;
  std::string last;
  bool lastsym = false;
};
Areas *ar = nullptr;

bool inside(double x, double y) { return geo_pointpolydist(&ar->work, x, y) <= 0; }

int areamacro(SedMacro *m, int, int, const char *name, int *, int *) {
  double x, y, angle;
  int mirror, selector;
  sed_scantop(&x, &y, &angle, &mirror, &selector);
  if ((m->cls == SED_CLASS_SYMBOL || m->cls == SED_CLASS_LABEL) && name) {
    ar->last = name;
    ar->lastsym = m->cls == SED_CLASS_SYMBOL;
    if (ar->type == SED_TAG_PARTAREA && m->cls == SED_CLASS_SYMBOL && inside(x, y)) {
      char head[32];
      std::snprintf(head, sizeof head, "#PP%d_", wr->counter++);
      std::string sym = withplan(head);
      symrecord(sym, ar->macro.c_str(), 0);
      ldm_wrint(0);
      collect(sym, 1, ar->target.c_str(), name, "", nullptr);
    }
    return 2;
  }
  if (m->cls == SED_CLASS_MARKER && name && ar->type == SED_TAG_NETAREA && inside(x, y)) {
    char head[32];
    std::snprintf(head, sizeof head, "#NP%d_", wr->counter++);
    std::string sym = withplan(head);
    symrecord(sym, ar->macro.c_str(), 0);
    ldm_wrint(0);
    collect(sym, ar->lastsym ? 4 : 3, ar->target.c_str(), ar->last.c_str(), ar->lastsym ? name : "",
            nullptr);
    return 0;
  }
  return 2;
}

// The polygon of an area node as prepared edges (the first polygon with more than 2 points).
int areapoly(SedPoly *p, const GeoPoint *pts, int, int *, int, int) {
  if (ar->prepared || p->count <= 2) return 0;
  if (geo_preppoly(&ar->work, pts, p->count) == 0) ar->prepared = true;
  return 0;
}

bool overlaps(const SedNode *a, const SedNode *b) {
  if (!a->boxok || !b->boxok) return true;
  return a->box[0] <= b->box[2] && b->box[0] <= a->box[2] && a->box[1] <= b->box[3] &&
         b->box[1] <= a->box[3];
}

// sed_lognetareas: the net and part area tags of a node placing a netlist tag symbol.
int lognetareas(SedNode *node) {
  auto *m = static_cast<SedMacro *>(sed_objrec(sed_objmacro(node->object), SED_OBJ_MACRO));
  if (!m || m->cls != SED_CLASS_SYMBOL || m->mode != 2) return 0;
  int rc = 0;
  sed_forattach(sed_obj(node->object)->first, [&](int, SedObject *o) {
    if (o->kind != SED_OBJ_TAG) return true;
    auto *t = static_cast<SedTag *>(o->data);
    auto *pin = static_cast<SedNamedPlace *>(sed_objrec(o->first, SED_OBJ_NAMEDPLACE));
    if ((t->type != SED_TAG_NETAREA && t->type != SED_TAG_PARTAREA) || !pin ||
        pin->tagtype != t->type)
      return true;
    for (SedNode *a = sed_fig.head; a && rc == 0; a = a->next) {
      auto *poly = static_cast<SedPoly *>(sed_objrec(a->object, SED_OBJ_POLY));
      if (!poly || !poly->netarea || a->rule < 0) continue;
      const char *value = sed_rulestr(SED_ROBJ_FIG, a->rule, "tag_netarea");
      if (!value) {
        if (ldm_rules.kept && ldm_rules.code == RUL_ERR_NOMEM) rc = -1;
        continue;
      }
      if (std::strcmp(value, t->name) != 0) continue;
      Areas area;
      Areas *saved = ar;
      ar = &area;
      area.type = t->type;
      area.target = t->name;
      area.macro = m->name;
      if (sed_walkobject(a, 0, 0, 0, 0, nullptr, nullptr, areapoly, nullptr) != 0) rc = -1;
      for (SedNode *n = sed_fig.head; n && rc == 0 && area.prepared; n = n->next)
        if (n != a && overlaps(n, a) &&
            sed_walkobject(n, 0, 0, 0, 0, areamacro, nullptr, nullptr, nullptr) != 0)
          rc = -1;
      geo_freeedges(&area.work);
      ar = saved;
    }
    return rc == 0;
  });
  return rc;
}

// ---- Net records ----------------------------------------------------------------------------

// The hierarchical names of a scoped entry: joined with each entry carrying its parent number.
int hiernames(const SedNetName &e, const std::unordered_map<int, std::vector<int>> &bynumber,
              const std::string &tail, int parent, int level) {
  if (level > kMaxLevels) {
    errparent = e.name;
    errchild = tail;
    return ddb_seterror(DDB_ERR_ARG);
  }
  auto it = bynumber.find(parent);
  if (it == bynumber.end()) return 0;
  for (int id : it->second) {
    const SedNetName &p = sed_nt.names[id];
    std::string joined = std::string(p.name) + "." + tail;
    if (joined.size() > static_cast<size_t>(SED_NAMELEN)) {
      errparent = p.name;
      errchild = tail;
      return ddb_seterror(DDB_ERR_ARG);
    }
    if (p.scope < 0) {
      ldm_wrint(1);
      ldm_wrname(joined.c_str());
      ldm_wrint(e.number);
      ldm_wrint(0);
    } else if (p.gen < 0 && hiernames(e, bynumber, joined, p.parent, level + 1) != 0) {
      return -1;
    }
  }
  return 0;
}

int netrecords() {
  std::unordered_map<int, std::vector<int>> bynumber;
  for (int id : sed_nt.ordered) bynumber[sed_nt.names[id].number].push_back(id);
  for (int id : sed_nt.ordered) {
    const SedNetName &e = sed_nt.names[id];
    if (e.scope < 0) {
      ldm_wrint(1);
      ldm_wrname(e.name);
      ldm_wrint(e.number);
      ldm_wrint(0);
    } else if (e.gen < 0 && hiernames(e, bynumber, e.name, e.parent, 2) != 0) {
      return -1;
    }
  }
  return 0;
}

// Resolves every tag link, so that the nodes' tag lists are complete.
int resolvelink(SedMacro *, int, int, const char *, int *, int *) {
  if (sed_scantagpin()) {
    int type, found;
    double px, py, tx, ty;
    if (sed_scantaglink(&type, &found, &px, &py, &tx, &ty, 0) != 0) return -1;
  }
  return 2;
}

// The net tags of the write resolve through the lines listed by net number (neither the chain
// nor the nets change while the netlist is written); the list goes on every exit.
struct TagCache {
  TagCache() { sed_nettagcache(1); }
  ~TagCache() { sed_nettagcache(0); }
};

int write(DdbHandle h) {
  TagCache tagcache;
  ldm_iobegin(h);
  ldm_wrint(3);
  const SedHeader &hd = sed_elem.hdr;
  if (hd.blockkind != 1) {
    ldm_wrint(4);
    ldm_wrname(hd.blockname);
    ldm_wrint(hd.blockkind);
  }
  if (netrecords() != 0) return -1;
  sed_freepartinfo();
  for (SedNode *n = sed_fig.head; n; n = n->next)
    if (sed_walkobject(n, 0, 0, 0, 0, resolvelink, nullptr, nullptr, nullptr) != 0)
      return ddb_seterror(DDB_ERR_NOMEM);
  for (wr->pass = 0; wr->pass < 2; wr->pass++) {
    for (SedNode *n = sed_fig.head; n; n = n->next) {
      wr->fig = n;
      wr->figline = sed_objrec(n->object, SED_OBJ_CONLINE) != nullptr;
      wr->pendobj = -1;
      if (sed_walkobject(n, 0, 0, 0, 0, lognetmacro, nullptr, nullptr, nullptr) != 0 ||
          wr->failed) {
        if (!ok()) return -1;
        return ddb_seterror(DDB_ERR_NOMEM);
      }
      if (wr->pass == 0 && lognetareas(n) != 0) return ddb_seterror(DDB_ERR_NOMEM);
      if (wr->failed) return ddb_seterror(DDB_ERR_NOMEM);
    }
  }
  ldm_wrint(0);
  return ok() ? 0 : -1;
}

}  // namespace

int sed_writelognet(DdbHandle h) {
  errparent.clear();
  errchild.clear();
  Writer w;
  const char *plan = ddb_elemname(h);
  utl_copyname(w.plan, plan && plan[0] ? plan : sed_elem.name);
  Writer *saved = wr;
  wr = &w;
  int rc;
  try {
    rc = write(h);
  } catch (const std::bad_alloc &) {
    rc = ddb_seterror(DDB_ERR_NOMEM);
  }
  wr = saved;
  return rc;
}

void sed_lognetnames(const char **parent, const char **child) {
  *parent = errparent.c_str();
  *child = errchild.c_str();
}
