// Test support: items of the macro table built in memory (macros with their chains, references,
// polygons, paths, texts, drill holes) and a netlist written and read through its element.
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "ldm_fixture.h"
#include "ldm_net.h"
#include "ldm_stream.h"
#include "ldm_table.h"
#include "utl_mem.h"

namespace ldmitem {

struct P {
  double x, y;
  int type = 0;
};

template <class T>
inline T *rec(int n = 1) {
  return static_cast<T *>(ldm_allocrec(n, sizeof(T), sizeof(LdmPoint)));
}

// A loaded macro definition (COMP 1) of class cls, found or created like the reader does.
inline int macro(int cls, const char *name, double ox = 0, double oy = 0) {
  int i = ldm_findmacro(cls, name);
  auto *m = static_cast<LdmMacro *>(ldm_entry(i)->data);
  m->COMP = 1;
  m->MNX = static_cast<float>(ox), m->MNY = static_cast<float>(oy);
  ldm_entry(i)->REFCNT++;
  return i;
}
// Chains items into the content of macro mac (mac's NXT is the first item).
inline void chain(int mac, std::initializer_list<int> items) {
  int prev = mac;
  for (int i : items) {
    if (prev == mac)
      ldm_entry(mac)->NXT = i;
    else
      ldm_entry(prev)->NXT = i;
    prev = i;
  }
}
inline int poly(int kind, int layer, const std::vector<P> &pts, int tree = -1, int mvis = 0,
                int var = 100) {
  auto *p = rec<LdmPoly>(static_cast<int>(pts.size()));
  p->TYP = static_cast<char>(kind), p->LAYER = layer, p->TREE = tree;
  p->MVIS = static_cast<char>(mvis), p->VAR = var, p->PN = static_cast<int>(pts.size());
  for (size_t k = 0; k < pts.size(); k++)
    p->P[k] = {static_cast<float>(pts[k].x), static_cast<float>(pts[k].y),
               static_cast<signed char>(pts[k].type)};
  return ldm_newentry(p, LDM_ITEM_POLY);
}
inline int line(int layer, double width, const std::vector<P> &pts) {
  auto *l = rec<LdmLine>(static_cast<int>(pts.size()));
  l->LAYER = layer, l->WIDTH = static_cast<float>(width), l->TREE = -1;
  l->PN = static_cast<int>(pts.size());
  for (size_t k = 0; k < pts.size(); k++)
    l->P[k] = {static_cast<float>(pts[k].x), static_cast<float>(pts[k].y),
               static_cast<signed char>(pts[k].type)};
  return ldm_newentry(l, LDM_ITEM_LINE);
}
inline int text(const char *s, double x, double y, double a, double size, int layer, int mode,
                int mirror = 0, int var = 100) {
  auto *t = rec<LdmText>();
  std::strcpy(t->STR, s);
  t->X = static_cast<float>(x), t->Y = static_cast<float>(y), t->ANGLE = static_cast<float>(a);
  t->SIZE = static_cast<float>(size), t->LAYER = layer, t->MODE = mode;
  t->MIRROR = static_cast<char>(mirror), t->VAR = var;
  int i = ldm_newentry(t, LDM_ITEM_TEXT);
  ldm_textattrref(i);
  return i;
}
inline int drill(double x, double y, double r) {
  auto *d = rec<LdmDrill>();
  d->X = static_cast<float>(x), d->Y = static_cast<float>(y), d->RAD = static_cast<float>(r);
  return ldm_newentry(d, LDM_ITEM_DRILL);
}
inline int via(double x, double y, double a, int layoff, int mirror, int padstack, int tree = -1) {
  auto *v = rec<LdmVia>();
  v->X = static_cast<float>(x), v->Y = static_cast<float>(y), v->ANGLE = static_cast<float>(a);
  v->LAYOFF = layoff, v->MIRROR = static_cast<char>(mirror), v->TREE = tree;
  int i = ldm_newentry(v, LDM_ITEM_UREF);
  ldm_entry(i)->REF = padstack;
  ldm_entry(padstack)->REFCNT++;
  return i;
}
// A reference to mac; moved texts (reftext entries) go between it and the macro.
inline int ref(const char *name, double x, double y, double a, int layoff, int mirror, int mac,
               std::initializer_list<int> moved = {}) {
  auto *r = rec<LdmRef>();
  std::strcpy(r->NAME, name);
  r->X = static_cast<float>(x), r->Y = static_cast<float>(y), r->ANGLE = static_cast<float>(a);
  r->LAYOFF = layoff, r->MIRROR = static_cast<char>(mirror);
  int i = ldm_newentry(r, LDM_ITEM_NREF);
  int prev = i;
  for (int t : moved) {
    if (prev == i)
      ldm_entry(i)->REF = t;
    else
      ldm_entry(prev)->NXT = t;
    prev = t;
  }
  if (prev == i)
    ldm_entry(i)->REF = mac;
  else
    ldm_entry(prev)->NXT = mac;
  ldm_entry(mac)->REFCNT++;
  return i;
}
inline int reftext(int mode, const char *str, int layer, double x, double y, double a = 0,
                   double size = 1, int mirror = 0) {
  auto *t = rec<LdmRefText>();
  t->MODE = static_cast<char>(mode);
  std::strcpy(t->STR, str);
  t->LAYER = layer;
  t->X = static_cast<float>(x), t->Y = static_cast<float>(y), t->ANGLE = static_cast<float>(a);
  t->SIZE = static_cast<float>(size), t->MIRROR = static_cast<char>(mirror);
  return ldm_newentry(t, LDM_ITEM_REFTEXT);
}
inline LdmNode *place(int entry) { return ldm_newnode(ldm_entrynode(entry), entry); }

// Reads a netlist written by the fixture builder into the tables (file is a scratch file).
inline int netlist(const std::string &file, const std::vector<ldmfix::FNet> &nets,
                   const std::vector<ldmfix::FPart> &parts) {
  if (ldmfix::write(file, 200, "n", ldmfix::netlist(true, nets, parts)) != 0) return -1;
  DdbHandle h = ddb_open(file.c_str(), 0);
  if (h < 0) return -1;
  int rc = ddb_elemopen(h, 200, "n");
  if (rc == 0) rc = ldm_readnetlist(h);
  ddb_elemclose(h);
  ddb_close(h);
  return rc;
}

// A new connectivity level carrying net number net (-2 none, -1 short).
inline int newlevel(int net) {
  int t = ldm_newtree();
  ldm_net.treemap[t] = net;
  return t;
}
// Gives a node its connectivity levels, one per connection point (an earlier list is freed).
inline void setlevels(LdmNode *n, const std::vector<int> &levels) {
  if (n->LEVN > 1) utl_free(n->levlist);
  n->LEVN = static_cast<int>(levels.size());
  if (levels.size() == 1) {
    n->levinline = levels[0];
    n->levlist = &n->levinline;
  } else if (levels.size() > 1) {
    n->levlist = static_cast<int *>(utl_malloc(sizeof(int) * levels.size()));
    for (size_t i = 0; i < levels.size(); i++) n->levlist[i] = levels[i];
  } else {
    n->levlist = nullptr;
  }
}

}  // namespace ldmitem
