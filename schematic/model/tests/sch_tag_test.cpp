// Tag references: resolving symbol, pin, net pin and area tags (Manhattan distance, the first of
// equal candidates), unresolved tags, part list tag records, the retired target with the keep
// flag, and the node tag lists.
#include "sch_fixture.h"
#include "sch_testutil.h"
#include "sed_attr.h"
#include "sed_extent.h"
#include "sed_tag.h"

using namespace sch;

namespace {

// One link line met by the walk.
struct Link {
  std::string pin;
  // In the expected links below, type is the tag type of the pin and found is 1 once the target is
  // known. (px, py) is the point at the pin, (tx, ty) the point at the target.
  int type, found;
  double px, py, tx, ty;
  // The doubles are compared exactly, so expected links need points that come out as whole
  // numbers. The turned R2 is therefore tagged at pin "1", which lies on its origin and stays at
  // (3000, 0) at any angle.
  bool operator==(const Link &o) const {
    return pin == o.pin && type == o.type && found == o.found && px == o.px && py == o.py &&
           tx == o.tx && ty == o.ty;
  }
};
std::ostream &operator<<(std::ostream &os, const Link &l) {
  return os << l.pin << " type " << l.type << " found " << l.found << " (" << l.px << ", " << l.py
            << ") -> (" << l.tx << ", " << l.ty << ")";
}
// The callback gets no pointer of the test's own, so the links and the keep flag pass through
// these two globals. walk() sets both before each walk.
std::vector<Link> links;
int keep = 0;

// sed_scantaglink is not told which pin it is about, so it is called here, while the walk stands
// at the marker. The link starts as zeros, and a pin without a tag is expected to leave type at 0.
int onlink(SedMacro *m, int, int, const char *name, int *, int *) {
  if (m->cls == SED_CLASS_MARKER) {
    Link l{name ? name : "", 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(sed_scantaglink(&l.type, &l.found, &l.px, &l.py, &l.tx, &l.ty, keep), 0);
    links.push_back(l);
  }
  return 2;
}

// Returns a copy, so a result kept by a test is not changed by the next walk. Links come in the
// order in which the pins are chained in the symbol.
std::vector<Link> walk(SedNode *n, int k = 0) {
  links.clear();
  keep = k;
  EXPECT_EQ(sed_walkobject(n, 0, 0, 0, 0, onlink, nullptr, nullptr, nullptr), 0);
  return links;
}

class TagTest : public SchTest {
 protected:
  void SetUp() override {
    SchTest::SetUp();
    marker_ = macro(SED_CLASS_MARKER, "pin");
    res_ = macro(SED_CLASS_SYMBOL, "res");
    auto *r = static_cast<SedMacro *>(sed_obj(res_)->data);
    // The box is centred on (50, 0). A tag to the symbol itself is expected there, so R1 placed at
    // (1000, 0) gives (1050, 0).
    r->x1 = -10, r->y1 = -10, r->x2 = 110, r->y2 = 10;
    chain(res_, {named("1", marker_), named("2", marker_, 100, 0)});
    tagsym_ = macro(SED_CLASS_SYMBOL, "tags");
    const char *names[] = {"s", "p", "n", "a", "b", "x"};
    // Tag types by position: "s" gets 1, "p" 2, "n" 4, "a" 5, "b" 6 and "x" 3. Pin k lies at (0,
    // 10 * k), so each link can be told by its pin point.
    const int types[] = {1, 2, 4, 5, 6, 3};
    std::vector<int> pins;
    for (int k = 0; k < 6; k++) {
      pins.push_back(named(names[k], marker_, 0, 10 * k));
      static_cast<SedNamedPlace *>(sed_obj(pins.back())->data)->tagtype = types[k];
      pin_[names[k]] = pins.back();
    }
    chain(tagsym_, pins);
  }
  // A placed tag symbol with tags (pin, target, value); each tag owned by its node.
  SedNode *tagsymbol(const char *name, const std::vector<std::vector<std::string>> &tags) {
    // The type is taken from the pin, so tag and pin agree. The tags must exist before the
    // placement that chains them, and the node comes last, which is why the owner is filled in
    // afterwards.
    std::vector<int> objs;
    for (const auto &t : tags) {
      int pin = pin_[t[0]];
      int type = static_cast<SedNamedPlace *>(sed_obj(pin)->data)->tagtype;
      objs.push_back(sed_tagnew(pin, type, t[1].c_str(), t[2].c_str(), nullptr));
    }
    SedNode *n = node(named(name, tagsym_, 0, 0, 0, 0, objs));
    for (int o : objs) static_cast<SedTag *>(sed_obj(o)->data)->owner = n;
    return n;
  }
  // A graphic area with "tag_netarea" = value through an inline rule.
  SedNode *area(const std::vector<GeoPoint> &pts, const char *value) {
    // Setting the rule must also raise the polygon's netarea flag, checked here because the area
    // tests build on it.
    SedNode *n = node(poly(SED_POLY_AREA, pts));
    EXPECT_EQ(sed_setrulestr(SED_ROBJ_FIG, -1, n, "tag_netarea", value, ""), 0);
    EXPECT_EQ(static_cast<SedPoly *>(sed_obj(n->object)->data)->netarea, 1);
    return n;
  }
  // Goes through the objects chained to the owner's placement and skips the kinds that are not
  // tags. The first member of a tag is its pin, so the match is on the pin's name, not on the
  // target's. Gives null when no tag sits on that pin.
  static SedTag *tagof(SedNode *owner, const char *pin) {
    for (int i = sed_obj(owner->object)->first; i >= 0; i = sed_obj(i)->next)
      if (auto *t = static_cast<SedTag *>(sed_objrec(i, SED_OBJ_TAG)))
        if (!std::strcmp(static_cast<SedNamedPlace *>(sed_obj(sed_obj(i)->first)->data)->name, pin))
          return t;
    return nullptr;
  }
  int marker_ = -1, res_ = -1, tagsym_ = -1;
  std::map<std::string, int> pin_;
};

TEST_F(TagTest, TargetsOfEachTypeResolveToTheirPoints) {
  SedNode *r1 = node(named("R1", res_, 1000, 0));
  // A quarter turn, to show that placement angles are taken into account without moving pin "1".
  SedNode *r2 = node(named("R2", res_, 3000, 0, 1.5707963267948966));
  // two areas named "AREA": corners at Manhattan distances 40 (first), 40 (second) and more from
  // pin "a" at (0, 30); another area named otherwise lies nearer
  SedNode *a1 = area({{20, 50, 0}, {60, 50, 0}, {60, 90, 0}}, "AREA");
  // From pin "a" at (0, 30) this corner is 20 + 20 = 40 away, the same as (20, 50) of a1. From pin
  // "b" at (0, 40) both are 30 away. The tie goes to a1, which was made first.
  area({{-20, 50, 0}, {-90, 50, 0}, {-90, 90, 0}}, "AREA");
  area({{0, 31, 0}, {1, 31, 0}, {1, 32, 0}}, "OTHER");
  SedNode *t = tagsymbol("T1", {{"s", "R1", ""},
                                {"p", "R1", "2"},
                                {"n", "R2", "1"},
                                {"a", "AREA", ""},
                                {"b", "AREA", ""},
                                {"x", "NET", ""}});
  // Type 3 has no target here: its link is expected as not found, with zeros for both points,
  // although pin "x" lies at (0, 50).
  std::vector<Link> want = {{"s", 1, 1, 0, 0, 1050, 0},  {"p", 2, 1, 0, 10, 1100, 0},
                            {"n", 4, 1, 0, 20, 3000, 0}, {"a", 5, 1, 0, 30, 20, 50},
                            {"b", 6, 1, 0, 40, 20, 50},  {"x", 3, 0, 0, 0, 0, 0}};
  EXPECT_EQ(walk(t), want);
  EXPECT_EQ(tagof(t, "s")->target, r1);
  EXPECT_EQ(tagof(t, "p")->target, r1);
  EXPECT_EQ(tagof(t, "n")->target, r2);
  EXPECT_EQ(tagof(t, "a")->target, a1);
  // R1 is the target of "s" and "p", a1 of "a" and "b". The counts must not grow in the second
  // walk, or a tag would be listed twice.
  EXPECT_EQ(r1->ntags, 2);
  EXPECT_EQ(a1->ntags, 2);
  EXPECT_EQ(walk(t), want);  // resolved tags keep their targets
  EXPECT_EQ(r1->ntags, 2);
  SedNode *plain = node(named("R3", res_));
  for (const Link &l : walk(plain)) EXPECT_EQ(l.type, 0);
}

TEST_F(TagTest, UnresolvableTagsStayWithoutTarget) {
  node(named("R1", res_, 1000, 0));
  SedNode *a = area({{20, 50, 0}, {60, 50, 0}, {60, 90, 0}}, "AREA");
  // "p" names a pin that R1 lacks, "n" a symbol that is not placed, and "a" an area that loses
  // this value before the first walk. Making a tag does not resolve it; the walk does.
  SedNode *t = tagsymbol("T1", {{"p", "R1", "9"}, {"n", "R9", "1"}, {"a", "AREA", ""}});
  // the area's "tag_netarea" changes before the tag is resolved
  ASSERT_EQ(sed_setrulestr(SED_ROBJ_FIG, -1, a, "tag_netarea", "MOVED", ""), 0);
  for (const Link &l : walk(t)) EXPECT_EQ(l.found, 0) << l;
  EXPECT_EQ(tagof(t, "p")->target, nullptr);
  EXPECT_EQ(tagof(t, "a")->target, nullptr);
}

// Of the five records, the first and last fit. "nopin" is no pin of the symbol, and "p" has type
// 2, so the records with types 1 and 7 are dropped.
TEST_F(TagTest, PartListTagRecordsKeepOnlyExistingPinsOfTheirType) {
  SedNode *t = node(named("T1", tagsym_));
  ASSERT_EQ(schfix::write(sed_elem.file, {{DDB_CLASS_DGRPARTLIST, "T1",
                                           schfix::partlist("main", {}, {},
                                                            {{2, "p", "R1", "2"},
                                                             {2, "nopin", "R1", "2"},
                                                             {1, "p", "R1", ""},
                                                             {7, "p", "R1", ""},
                                                             {5, "a", "AREA", ""}})}}),
            0);
  DdbHandle h = ddb_open(sed_elem.file, 0);
  ASSERT_GE(h, 0);
  ASSERT_EQ(ddb_elemopen(h, DDB_CLASS_DGRPARTLIST, "T1"), 0);
  // The leading number and the plan name have to be consumed first, since the records follow them
  // in the stream.
  int tag = 0;
  char plan[41];
  ASSERT_EQ(ddb_readint(h, &tag), 0);
  ASSERT_EQ(ddb_readstr(h, plan, 40), 0);
  for (int k = 0; k < 5; k++) {
    // The caller reads the record's tag 4 and sed_rdtagrec reads what follows. It answers 0 for a
    // dropped record too, leaving the stream at the next one.
    ASSERT_EQ(ddb_readint(h, &tag), 0);
    ASSERT_EQ(tag, 4);
    ASSERT_EQ(sed_rdtagrec(h, t), 0);
  }
  ddb_elemclose(h);
  ddb_close(h);
  std::vector<std::string> got;
  for (int i = sed_obj(t->object)->first; i >= 0 && sed_obj(i)->kind == SED_OBJ_TAG;
       i = sed_obj(i)->next) {
    auto *rec = static_cast<SedTag *>(sed_obj(i)->data);
    got.push_back(std::to_string(rec->type) + " " + rec->name + " " + rec->value);
    EXPECT_EQ(rec->owner, t);
    // The value is stored behind the structure in the same record, so the size covers its
    // characters and the closing null.
    EXPECT_EQ(rec->size, static_cast<int>(sizeof(SedTag) + std::strlen(rec->value) + 1));
  }
  EXPECT_EQ(got, (std::vector<std::string>{"5 AREA ", "2 R1 2"}));  // at the head, read last first
  checkinvariants();
}

TEST_F(TagTest, ARetiredTargetGivesItsOldPointOnceToTheKeepFlag) {
  SedNode *r1 = node(named("R1", res_, 1000, 0));
  SedNode *t = tagsymbol("T1", {{"s", "R1", ""}});
  // This first walk has to resolve the tag; otherwise R1 would have no tag to release and there
  // would be no old point to report.
  ASSERT_EQ(walk(t)[0].found, 1);
  sed_noderetire(r1);
  SedTag *tag = tagof(t, "s");
  EXPECT_EQ(tag->target, nullptr);
  EXPECT_EQ(tag->resolve, 1);
  EXPECT_TRUE(t->flags & SED_NODE_REDRAW);
  EXPECT_EQ(walk(t, 1)[0], (Link{"s", 1, 1, 0, 0, 1050, 0}));  // erased at the old point
  EXPECT_EQ(tag->resolve, 0);
  EXPECT_EQ(walk(t, 1)[0].found, 0);  // then resolved anew: R1 is gone
  // A tag left without target is looked up again in the next walk, so a new R1 at (2000, 0) is
  // picked up and gives 2000 + 50.
  SedNode *again = node(named("R1", res_, 2000, 0));
  EXPECT_EQ(walk(t, 1)[0], (Link{"s", 1, 1, 0, 0, 2050, 0}));
  EXPECT_EQ(tag->target, again);
}

TEST_F(TagTest, NodeTagListsGrowByFiveAndAreFreedWhenEmpty) {
  SedNode *target = node(named("R1", res_));
  std::vector<int> tags;
  for (int k = 0; k < 6; k++) {
    tags.push_back(sed_tagnew(pin_["s"], 1, "R1", "", nullptr));
    ASSERT_EQ(sed_tagsettarget(tags.back(), k, 0, target), 0);
    // The sixth tag, k = 5, no longer fits the five places and takes the capacity to 10.
    EXPECT_EQ(target->captags, k < 5 ? 5 : 10);
  }
  EXPECT_EQ(target->ntags, 6);
  // a tag moved to another target leaves the first one's list
  SedNode *other = node(named("R2", res_));
  ASSERT_EQ(sed_tagsettarget(tags[0], 1, 2, other), 0);
  EXPECT_EQ(target->ntags, 5);
  // The remaining tags move down in order, so the second tag now leads the list.
  EXPECT_EQ(target->tags[0], tags[1]);
  // Starts at 1 because tags[0] already hangs on the other node. Detaching the last one must
  // release the array and reset its capacity.
  for (size_t k = 1; k < tags.size(); k++) sed_tagdetach(tags[k]);
  EXPECT_EQ(target->ntags, 0);
  EXPECT_EQ(target->captags, 0);
  EXPECT_EQ(target->tags, nullptr);
  for (int t : tags) node(t);
  checkinvariants();
}

// No link callback runs here: working out the extents alone must resolve the tag, since a link
// line can reach beyond its symbol.
TEST_F(TagTest, ExtentsResolveTheLinksOfTagPins) {
  node(named("R1", res_, 1000, 0));
  SedNode *t = tagsymbol("T1", {{"s", "R1", ""}});
  ASSERT_EQ(sed_extentsobj(t->object, -1), 0);
  EXPECT_NE(tagof(t, "s")->target, nullptr);
}

}  // namespace
