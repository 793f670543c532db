// Test support of the schematic data model: a temporary directory per test, the model and the
// rule system reset around each test, builders of objects and nodes, and the checks of the
// figure list's invariants.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ddb.h"
#include "ldm_rule.h"
#include "ldm_table.h"
#include "rul_rules.h"
#include "sed_con.h"
#include "sed_elem.h"
#include "sed_elemio.h"
#include "sed_rule.h"
#include "sed_table.h"
#include "sed_walk.h"
#include "utl_mem.h"
#include "utl_path.h"

namespace sch {

// ---- Objects --------------------------------------------------------------------------------

// A zero-filled record of kind T with count items; owned by the row it is registered in.
template <class T>
T *rec(int count = 1, int item = 0) {
  return static_cast<T *>(ldm_allocrec(count, sizeof(T), item));
}

// A macro object (refcount 0, as the element reader makes it).
inline int macro(int cls, const char *name, double ox = 0, double oy = 0) {
  auto *m = rec<SedMacro>();
  m->cls = cls;
  m->ox = static_cast<float>(ox);
  m->oy = static_cast<float>(oy);
  m->refidx = -1;
  m->state = 1;
  std::strcpy(m->name, name);
  int i = sed_objnew(m, SED_OBJ_MACRO);
  sed_obj(i)->refcount = 0;
  return i;
}

// Links the objects into the chain behind head: head's next, then each one's next.
inline void chain(int head, const std::vector<int> &objs) {
  int at = head;
  for (int o : objs) {
    sed_obj(at)->next = o;
    at = o;
  }
}

// Gives the placement its first chain: the attachments in order, then the macro (one link more).
inline void attach(int place, const std::vector<int> &attachments, int mac) {
  int *link = &sed_obj(place)->first;
  for (int a : attachments) {
    *link = a;
    link = &sed_obj(a)->next;
  }
  *link = mac;
  if (mac >= 0) sed_obj(mac)->refcount++;
}

inline int place(int mac, double x, double y, double angle = 0, int mirror = 0, int selmatch = 0,
                 int selector = 0, const std::vector<int> &attachments = {}) {
  auto *p = rec<SedPlace>();
  *p = SedPlace{static_cast<float>(x),
                static_cast<float>(y),
                static_cast<float>(angle),
                selmatch,
                selector,
                static_cast<unsigned char>(mirror)};
  int i = sed_objnew(p, SED_OBJ_PLACE);
  attach(i, attachments, mac);
  return i;
}

inline int named(const char *name, int mac, double x = 0, double y = 0, double angle = 0,
                 int mirror = 0, const std::vector<int> &attachments = {}, int selmatch = 0,
                 int selector = 0) {
  auto *p = rec<SedNamedPlace>();
  p->x = static_cast<float>(x);
  p->y = static_cast<float>(y);
  p->angle = static_cast<float>(angle);
  p->mirror = static_cast<unsigned char>(mirror);
  p->selmatch = selmatch;
  p->selector = selector;
  p->netref = -1;
  std::strcpy(p->name, name);
  int i = sed_objnew(p, SED_OBJ_NAMEDPLACE);
  attach(i, attachments, mac);
  return i;
}

inline int textpos(const char *name, int key, double x, double y, double angle = 0,
                   int mirror = 0) {
  auto *t = rec<SedTextPos>();
  t->x = static_cast<float>(x);
  t->y = static_cast<float>(y);
  t->angle = static_cast<float>(angle);
  t->size = 1;
  t->mirror = static_cast<unsigned char>(mirror);
  t->key = static_cast<unsigned char>(key);
  std::strcpy(t->name, name);
  return sed_objnew(t, SED_OBJ_TEXTPOS);
}

// An attribute name at the head of the list of names (refcount 0).
inline int attrname(const char *name) {
  auto *a = rec<SedAttrName>();
  a->prev = -1;
  a->next = sed_tab.attrhead;
  std::strcpy(a->name, name);
  int i = sed_objnew(a, SED_OBJ_ATTRNAME);
  sed_obj(i)->refcount = 0;
  if (auto *h = static_cast<SedAttrName *>(sed_objrec(sed_tab.attrhead, SED_OBJ_ATTRNAME)))
    h->prev = i;
  sed_tab.attrhead = i;
  return i;
}

inline int attrval(int name, const char *value, int pin = -1) {
  auto *v = rec<SedAttrVal>();
  v->pin = pin;
  std::strcpy(v->value, value);
  int i = sed_objnew(v, SED_OBJ_ATTRVAL);
  sed_obj(i)->first = name;
  sed_obj(name)->refcount++;
  return i;
}

inline int poly(int type, const std::vector<GeoPoint> &pts, int selmatch = 0) {
  auto *p = rec<SedPoly>(static_cast<int>(pts.size()), sizeof(GeoPoint));
  p->type = static_cast<unsigned char>(type);
  p->selmatch = selmatch;
  p->rotvis = p->variant = SED_ALLVARIANTS;
  p->count = static_cast<int>(pts.size());
  for (size_t k = 0; k < pts.size(); k++) p->points[k] = pts[k];
  return sed_objnew(p, SED_OBJ_POLY);
}

inline int text(const char *s, double x = 0, double y = 0, double angle = 0, int mirror = 0,
                int selmatch = 0) {
  auto *t = rec<SedText>();
  t->x = static_cast<float>(x);
  t->y = static_cast<float>(y);
  t->angle = static_cast<float>(angle);
  t->size = 1;
  t->mirror = static_cast<unsigned char>(mirror);
  t->selmatch = selmatch;
  t->rotvis = SED_ALLVARIANTS;
  t->variant = SED_ALLVARIANTS;
  std::strcpy(t->text, s);
  return sed_objnew(t, SED_OBJ_TEXT);
}

struct Seg {
  int start, end, bus = 0, flags = 0, sflags = 0, eflags = 0, rule = -1;
};

inline SedConLine *linerec(int orient, int fixed, const std::vector<Seg> &segs) {
  auto *l = rec<SedConLine>(static_cast<int>(segs.size()), sizeof(SedConSeg));
  l->orient = static_cast<unsigned char>(orient);
  l->fixed = fixed;
  l->count = static_cast<int>(segs.size());
  for (size_t k = 0; k < segs.size(); k++) {
    const Seg &s = segs[k];
    l->segs[k] = SedConSeg{s.start,
                           s.end,
                           s.rule,
                           static_cast<unsigned char>(s.bus),
                           static_cast<unsigned char>(s.flags),
                           static_cast<unsigned char>(s.sflags),
                           static_cast<unsigned char>(s.eflags)};
  }
  return l;
}

inline int line(int orient, int fixed, const std::vector<Seg> &segs) {
  return sed_objnew(linerec(orient, fixed, segs), SED_OBJ_CONLINE);
}

inline int bustap(const char *name, int pos, int seg, int mac, double angle = 0, int mirror = 0) {
  auto *b = rec<SedBusTap>();
  b->angle = static_cast<float>(angle);
  b->pos = pos;
  b->seg = seg;
  b->mirror = static_cast<unsigned char>(mirror);
  std::strcpy(b->name, name);
  int i = sed_objnew(b, SED_OBJ_BUSTAP);
  sed_obj(i)->first = mac;
  if (mac >= 0) sed_obj(mac)->refcount++;
  return i;
}

// A node for the object at its place in the figure list.
inline SedNode *node(int object) { return sed_nodenew(sed_insertpos(object), object); }

// The node's net entries set to the given values.
inline void setnets(SedNode *n, const std::vector<int> &nets) {
  sed_nodenetsclear(n);
  n->netcount = static_cast<int>(nets.size());
  if (nets.size() > 1) {
    n->nets = static_cast<int *>(utl_malloc(sizeof(int) * nets.size()));
    std::memcpy(n->nets, nets.data(), sizeof(int) * nets.size());
  } else if (nets.size() == 1) {
    n->net = nets[0];
  }
}

// ---- Figure list ----------------------------------------------------------------------------

inline std::vector<SedNode *> live() {
  std::vector<SedNode *> out;
  for (SedNode *n = sed_fig.head; n; n = n->next) out.push_back(n);
  return out;
}

inline std::vector<SedNode *> master() {
  std::vector<SedNode *> out;
  for (SedNode *n = sed_fig.master; n; n = n->mnext) out.push_back(n);
  return out;
}

// The objects of the nodes visible at generation g, in master order.
inline std::vector<int> visibleat(int g) {
  std::vector<int> out;
  for (SedNode *n = sed_fig.master; n; n = n->mnext)
    if (n->first <= g && g < n->end) out.push_back(n->object);
  return out;
}

// The undo commit as the editor runs it before a command's first change.
inline void commit() {
  if (sed_elem.changed || sed_elem.commitpending) {
    sed_genshift();
    sed_elem.changed = sed_elem.commitpending = 0;
  }
}

// The figure list's invariants: the live chain is the master nodes visible at cur in master
// order, doubly linked with head and tail; every row's refcount equals its links; the free chain
// holds exactly the rows without data. Failures are reported through gtest.
inline void checkinvariants() {
  std::vector<SedNode *> want;
  for (SedNode *n : master())
    if (sed_nodevisible(n)) want.push_back(n);
  std::vector<SedNode *> got = live();
  EXPECT_EQ(got, want);
  SedNode *prev = nullptr;
  for (SedNode *n : got) {
    EXPECT_EQ(n->prev, prev);
    prev = n;
  }
  EXPECT_EQ(sed_fig.tail, prev);
  std::vector<int> links(sed_objcount(), 0);
  auto count = [&](int i) {
    if (i >= 0 && i < sed_objcount()) links[i]++;
  };
  for (SedNode *n : master()) count(n->object);
  for (int i = 0; i < sed_objcount(); i++) {
    SedObject *o = sed_obj(i);
    if (!o->data) continue;
    count(o->first);
    count(o->next);
  }
  std::vector<bool> free(sed_objcount(), false);
  for (int i = sed_tab.freehead; i >= 0; i = sed_obj(i)->next) {
    ASSERT_LT(i, sed_objcount());
    ASSERT_FALSE(free[i]) << "free chain loops at " << i;
    free[i] = true;
  }
  for (int i = 0; i < sed_objcount(); i++) {
    SedObject *o = sed_obj(i);
    EXPECT_EQ(free[i], o->data == nullptr) << "row " << i;
    if (o->data) {
      EXPECT_EQ(o->refcount, links[i]) << "row " << i << " kind " << o->kind;
    }
  }
}

// ---- Fixture --------------------------------------------------------------------------------

// The model, the walk and the rule system reset for a session in folder dir (its scratch folder
// dir/tmp, its rule library dir/vrules.vdb); the figure list with the default undo levels. 0, or
// -1 when the levels cannot be allocated.
inline int sch_modelinit(const std::string &dir) {
  std::filesystem::create_directories(dir + "/tmp");
  setenv("VUXTMP", (dir + "/tmp").c_str(), 1);
  setenv("VUX_RULELIB", (dir + "/vrules.vdb").c_str(), 1);
  utl_pathreset();
  ddb_reset();
  ldm_ruleinit();
  rul_reset();
  ldm_freerules();
  sed_modelreset();
  sed_walkreset();
  sed_fig.levels = SED_DEFLEVELS;
  return sed_undoinit();
}

class SchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/schtestXXXXXX";
    dir_ = mkdtemp(tmpl);
    ASSERT_EQ(sch_modelinit(dir_), 0);
    sed_elem.cls = SED_CLASS_PLAN;
    std::strcpy(sed_elem.file, path("d.ddb").c_str());
  }
  void TearDown() override {
    sed_modelreset();
    sed_walkreset();
    rul_reset();
    ldm_freerules();
    ddb_reset();
    std::filesystem::remove_all(dir_);
  }
  std::string path(const std::string &name) const { return dir_ + "/" + name; }

  std::string dir_;
};

// Tests of element files: the model and the layout data model's tables cleared around each
// test; file() is the design file of the test.
class DesignTest : public sch::SchTest {
 protected:
  void SetUp() override {
    SchTest::SetUp();
    ldm_resetdata();
    sed_clearelem();
  }
  void TearDown() override {
    sed_closeelem();
    ldm_resetdata();
    SchTest::TearDown();
  }
  std::string file() const { return path("d.ddb"); }
};

}  // namespace sch
