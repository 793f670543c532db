// Attribute names and values: interning, part and pin lookups with variants, the rule system's
// attribute callback, the copies of a placement's attachments onto its new version, the pin value
// during a walk and the binding of "$" texts.
#include "ldm_text.h"
#include "sch_testutil.h"
#include "sed_attr.h"
#include "sed_tag.h"

using namespace sch;

namespace {

// The kinds and names of a chain from `from` up to the macro: "5:key:name", "6:attr=value",
// "8:pin>target/value".
std::vector<std::string> chainof(int from) {
  std::vector<std::string> out;
  // The chain is linked by slot numbers: next leads from one attachment to the following one, and
  // the walk ends at the macro's slot or at a negative number. Attachments of other kinds are
  // passed over without an entry.
  for (int i = from; i >= 0;) {
    SedObject *o = sed_obj(i);
    if (o->kind == SED_OBJ_MACRO) break;
    if (o->kind == SED_OBJ_TEXTPOS) {
      auto *t = static_cast<SedTextPos *>(o->data);
      out.push_back("5:" + std::to_string(t->key) + ":" + t->name);
    } else if (o->kind == SED_OBJ_ATTRVAL) {
      out.push_back(std::string("6:") + sed_attrvalname(i) + "=" +
                    static_cast<SedAttrVal *>(o->data)->value);
    } else if (o->kind == SED_OBJ_TAG) {
      auto *t = static_cast<SedTag *>(o->data);
      // The pin of a tag is the named place in the object's first slot, so "8:t1>U5/" reads as pin
      // t1, target U5 and an empty value.
      out.push_back(std::string("8:") +
                    static_cast<SedNamedPlace *>(sed_obj(o->first)->data)->name + ">" + t->name +
                    "/" + t->value);
    }
    i = o->next;
  }
  return out;
}

// Fixture with a symbol "res" whose two pins both place the same marker macro. The tests hang
// attribute values on placements of that symbol or on one of its pins.
class AttrTest : public SchTest {
 protected:
  void SetUp() override {
    SchTest::SetUp();
    marker_ = macro(SED_CLASS_MARKER, "pin");
    sym_ = macro(SED_CLASS_SYMBOL, "res");
    pin1_ = named("1", marker_);
    pin2_ = named("2", marker_, 10, 0);
    // The order of the chain matters: the walk test expects pin 1 before pin 2.
    chain(sym_, {pin1_, pin2_});
  }
  // A value of attribute name on pin (-1: the part).
  int val(const char *name, const char *value, int pin = -1) {
    // The name is interned on first use, so values that are given equal names share one name slot.
    return attrval(sed_attrname(name), value, pin);
  }
  int marker_ = -1, sym_ = -1, pin1_ = -1, pin2_ = -1;
};

TEST_F(AttrTest, NamesAreInternedOnceByteForByteWithNewOnesAtTheHead) {
  EXPECT_EQ(sed_findattrname("val"), -1);
  int a = sed_attrname("val");
  ASSERT_GE(a, 0);
  // Interning alone does not count as a use; the count grows when something refers to the name.
  EXPECT_EQ(sed_obj(a)->refcount, 0);
  EXPECT_EQ(sed_attrname("val"), a);
  int b = sed_attrname("Val");
  EXPECT_NE(b, a);
  EXPECT_EQ(sed_tab.attrhead, b);
  // The list is linked both ways, so putting a name at the head must also set prev of the former
  // head.
  EXPECT_EQ(static_cast<SedAttrName *>(sed_obj(b)->data)->next, a);
  EXPECT_EQ(static_cast<SedAttrName *>(sed_obj(a)->data)->prev, b);
  EXPECT_EQ(sed_findattrname("val"), a);
  EXPECT_EQ(sed_findattrname("va"), -1);
}

TEST_F(AttrTest, PartAndPinLookupsFollowTheVariantAndNeverMixPartAndPin) {
  const std::string v2 = ldm_variantname("val", 2);
  // R1 has a value of its own for variant 2 and R2 only the plain one, so the same lookup takes
  // the variant's value on one and falls back on the other. "$pv" sits on pin 1 alone and must
  // stay invisible to a part lookup.
  SedNode *both = node(named(
      "R1", sym_, 0, 0, 0, 0,
      {val("val", "10k"), val(v2.c_str(), "22k"), val("tol", "5%"), val("$pv", "pin", pin1_)}));
  SedNode *base = node(named("R2", sym_, 0, 0, 0, 0, {val("val", "47k")}));
  struct Case {
    int variant;
    SedNode *n;
    const char *attr;
    int rc;
    const char *want;
  } cases[] = {
      {0, both, "val", 0, "10k"}, {2, both, "val", 0, "22k"}, {2, base, "val", 0, "47k"},
      {3, both, "val", 0, "10k"}, {0, both, "tol", 0, "5%"},  {2, both, "tol", 0, "5%"},
      {0, both, "$pv", -1, ""},   {0, both, "none", -1, ""},  {2, both, "none", -1, nullptr},
      {0, base, "Val", -1, ""},
  };
  for (const Case &c : cases) {
    sed_elem.variant = c.variant;
    // The preset tells two kinds of miss apart: without a variant value still reads as the empty
    // string, while with variant 2 a miss leaves a null pointer.
    const char *value = "";
    EXPECT_EQ(sed_getattr(c.n->object, c.attr, &value), c.rc) << c.attr << " " << c.variant;
    if (c.want)
      EXPECT_STREQ(value, c.want) << c.attr << " " << c.variant;
    else
      EXPECT_EQ(value, nullptr);
  }
  sed_elem.variant = 2;
  const char *value = "";
  // Variant 2 is still set and "$pv" has no variant form, so the pin lookup falls back to the
  // plain name as well.
  EXPECT_EQ(sed_getpinattr(both->object, "1", "$pv", &value), 0);
  EXPECT_STREQ(value, "pin");
  EXPECT_EQ(sed_getpinattr(both->object, "2", "$pv", &value), -1);
  EXPECT_EQ(sed_getpinattr(both->object, "1", "val", &value), -1);
  EXPECT_EQ(sed_getpinattr(both->object, "3", "$pv", &value), -1);
  EXPECT_EQ(sed_placepin(both->object, "2"), pin2_);
}

TEST_F(AttrTest, RuleCallbackAnswersFiguresOfAPlanByType) {
  SedNode *n = node(named("R1", sym_, 0, 0, 0, 0, {val("val", "4,7k"), val("n", "12pcs")}));
  // The callback's num is compared with this rule number: 7 finds the placement, 8 does not.
  n->rule = 7;
  struct Case {
    int cls, num, type;
    const char *attr;
    int rc, ival;
    double dval;
    const char *sval;
  } cases[] = {
      {1, 7, 0, "n", 0, 12, -1, "-"},      {1, 7, 1, "val", 0, -1, 4700, "-"},
      {1, 7, 2, "val", 0, -1, -1, "4,7k"}, {1, 7, 2, "none", 0, -1, -1, "-"},
      {1, 8, 2, "val", 0, -1, -1, "-"},    {2, 7, 2, "val", 0, -1, -1, "-"},
      {1, 7, 3, "val", -1, -1, -1, "-"},
  };
  // Type 0 fills the integer, type 1 the double and type 2 the string. "12pcs" gives 12, as the
  // text after the digits is ignored; "4,7k" gives 4700, with the comma as decimal point and k as
  // a factor of 1000. An unmatched class, number or name still returns 0, so a caller notices it
  // only by the untouched output. Type 3 returns -1.
  for (const Case &c : cases) {
    // These presets are values no case yields as a result, so an output that was written by
    // mistake shows up.
    int ival = -1;
    double dval = -1;
    const char *sval = "-";
    EXPECT_EQ(sed_attrvalcb(c.cls, c.num, c.attr, c.type, &ival, &dval, &sval), c.rc);
    EXPECT_EQ(ival, c.ival) << c.attr;
    EXPECT_DOUBLE_EQ(dval, c.dval) << c.attr;
    EXPECT_STREQ(sval, c.sval) << c.attr;
  }
  sed_elem.cls = SED_CLASS_SYMBOL;  // only a plan's figures answer
  const char *sval = "-";
  EXPECT_EQ(sed_attrvalcb(1, 7, "val", 2, nullptr, nullptr, &sval), 0);
  EXPECT_STREQ(sval, "-");
}

TEST_F(AttrTest, CopiesGoInSourceOrderAheadOfTheDestinationsChain) {
  int name = sed_attrname("a");
  SedNode *src = node(
      named("R1", sym_, 0, 0, 0, 0, {textpos("", 0, 1, 2), attrval(name, "x"), val("b", "y")}));
  SedNode *dst = node(named("R2", sym_, 0, 0, 0, 0, {val("c", "z")}));
  // The last argument decides whether text positions are copied too: 1 takes "5:0:" along, 0 in
  // the second copy leaves it out.
  ASSERT_EQ(sed_copyplcattrs(dst->object, src->object, 1), 0);
  EXPECT_EQ(chainof(sed_obj(dst->object)->first),
            (std::vector<std::string>{"5:0:", "6:a=x", "6:b=y", "6:c=z"}));
  // One use is the value on R1, the other its copy on R2; the copy shares the interned name.
  EXPECT_EQ(sed_obj(name)->refcount, 2);
  SedNode *dst2 = node(named("R3", sym_));
  ASSERT_EQ(sed_copyplcattrs(dst2->object, src->object, 0), 0);
  EXPECT_EQ(chainof(sed_obj(dst2->object)->first), (std::vector<std::string>{"6:a=x", "6:b=y"}));
  // A missing destination or source, given as -1, is no error: nothing is copied and 0 is
  // returned.
  EXPECT_EQ(sed_copyplcattrs(-1, src->object, 1), 0);
  EXPECT_EQ(sed_copyplcattrs(dst2->object, -1, 1), 0);
  // The copies were put in front of the macro link, which must still end the chain or the
  // placement would lose its symbol.
  EXPECT_EQ(sed_objmacro(dst2->object), sym_);
  checkinvariants();
}

TEST_F(AttrTest, RebuildingAttachmentsSkipsWhatItIsToldAndRenamesTagTargets) {
  int tagsym = macro(SED_CLASS_SYMBOL, "tags");
  auto tagpin = [&](const char *n, int type) {
    int p = named(n, marker_);
    // The type is written straight into the pin's record and agrees with the type handed to
    // sed_tagnew for the same pin below.
    static_cast<SedNamedPlace *>(sed_obj(p)->data)->tagtype = type;
    return p;
  };
  int p1 = tagpin("t1", 1), p2 = tagpin("t2", 2);
  chain(tagsym, {p1, p2});
  int skipname = sed_attrname("a");
  const std::vector<std::string> all = {"5:0:",  "5:1:$val", "5:1:1",         "6:a=x",
                                        "6:b=y", "8:t1>U5/", "8:t2>U6/pinval"};
  // Each row changes one filter against the first, which keeps everything. A text position is
  // dropped only when key and name both match: key 1 with "$val" leaves "5:1:1" in place. The row
  // without text positions drops them whatever their key.
  struct Case {
    const char *what;
    int textpos, key;
    const char *name;
    int skipname, skippin;
    const char *oldtarget, *newtarget;
    std::vector<std::string> want;
  } cases[] = {
      {"key -1 keeps all", 1, -1, "", -1, -1, nullptr, nullptr, all},
      {"key 0",
       1,
       0,
       "",
       -1,
       -1,
       nullptr,
       nullptr,
       {"5:1:$val", "5:1:1", "6:a=x", "6:b=y", "8:t1>U5/", "8:t2>U6/pinval"}},
      {"key 1 by name",
       1,
       1,
       "$val",
       -1,
       -1,
       nullptr,
       nullptr,
       {"5:0:", "5:1:1", "6:a=x", "6:b=y", "8:t1>U5/", "8:t2>U6/pinval"}},
      {"no text positions",
       0,
       -1,
       "",
       -1,
       -1,
       nullptr,
       nullptr,
       {"6:a=x", "6:b=y", "8:t1>U5/", "8:t2>U6/pinval"}},
      {"attribute name",
       1,
       -1,
       "",
       skipname,
       -1,
       nullptr,
       nullptr,
       {"5:0:", "5:1:$val", "5:1:1", "6:b=y", "8:t1>U5/", "8:t2>U6/pinval"}},
      {"tag pin",
       1,
       -1,
       "",
       -1,
       p1,
       nullptr,
       nullptr,
       {"5:0:", "5:1:$val", "5:1:1", "6:a=x", "6:b=y", "8:t2>U6/pinval"}},
      {"renamed target",
       1,
       -1,
       "",
       -1,
       -1,
       "U6",
       "U9",
       {"5:0:", "5:1:$val", "5:1:1", "6:a=x", "6:b=y", "8:t1>U5/", "8:t2>U9/pinval"}},
  };
  for (const Case &c : cases) {
    // Source and destination are built anew for each row, because the call rewrites the chain of
    // the destination node in place.
    SedNode *src =
        node(named("T1", tagsym, 0, 0, 0, 0,
                   {textpos("", 0, 1, 2), textpos("$val", 1, 3, 4), textpos("1", 1, 5, 6),
                    attrval(skipname, "x"), val("b", "y"), sed_tagnew(p1, 1, "U5", "", nullptr),
                    sed_tagnew(p2, 2, "U6", "pinval", nullptr)}));
    // Unlike sed_copyplcattrs, this call replaces what the destination had: the stale value must
    // leave the chain and lose its last use, and the old text position at 9,9 must go too.
    int stale = val("old", "gone");
    SedNode *dst = node(named("T2", tagsym, 0, 0, 0, 0, {textpos("", 0, 9, 9), stale}));
    ASSERT_EQ(sed_attachtextpos(dst, src->object, c.skipname, c.skippin, c.textpos, c.key, c.name,
                                c.oldtarget, c.newtarget),
              0);
    EXPECT_EQ(chainof(sed_obj(dst->object)->first), c.want) << c.what;
    EXPECT_EQ(sed_obj(stale)->refcount, 0) << c.what;
    for (int i = sed_obj(dst->object)->first; i >= 0 && sed_obj(i)->kind != SED_OBJ_MACRO;
         i = sed_obj(i)->next)
      if (auto *t = static_cast<SedTag *>(sed_objrec(i, SED_OBJ_TAG))) {
        // A copied tag belongs to the node it now hangs on. Its target pointer and resolve state
        // start empty; only the target's name is carried over, or changed from U6 to U9 in the
        // last row.
        EXPECT_EQ(t->owner, dst) << c.what;
        EXPECT_EQ(t->target, nullptr);
        EXPECT_EQ(t->resolve, 0);
      }
    sed_noderetire(src);
    sed_noderetire(dst);
  }
  checkinvariants();
}

// The pin value seen by the macro callback at each pin of a walk.
std::vector<std::string> pinvalues;
// Macros of other classes, such as the symbol itself, are not recorded. A null value is noted as
// "-" to keep one entry per pin, and returning 2 lets the walk go on to the next pin.
int onpin(SedMacro *m, int, int, const char *, int *, int *) {
  if (m->cls == SED_CLASS_MARKER) {
    const char *v = sed_pinattrval();
    pinvalues.push_back(v ? v : "-");
  }
  return 2;
}

TEST_F(AttrTest, PinValueDuringAWalkIsTheDollarAttributeOfThatPin) {
  // Pin 1 has only an "x" and the part has a "$" of its own; neither may stand in for the missing
  // "$" of pin 1, which therefore reads as null.
  SedNode *n = node(named("R1", sym_, 0, 0, 0, 0,
                          {val("$", "A", pin2_), val("$", "part"), val("x", "B", pin1_)}));
  pinvalues.clear();
  ASSERT_EQ(sed_walkobject(n, 0, 0, 0, 0, onpin, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(pinvalues, (std::vector<std::string>{"-", "A"}));
  EXPECT_EQ(sed_pinattrval(), nullptr);  // no walk running
}

TEST_F(AttrTest, DollarTextsAreBoundToTheirAttributeNameOnce) {
  int t = text("$val"), plain = text("val");
  ASSERT_EQ(sed_textattrlink(t), 0);
  // The binding is kept in the text object's first slot, which holds the name's slot number, or -1
  // for a text that is not bound.
  int name = sed_obj(t)->first;
  ASSERT_EQ(name, sed_findattrname("$val"));
  EXPECT_EQ(sed_obj(name)->refcount, 1);
  ASSERT_EQ(sed_textattrlink(t), 0);
  // Linking again finds the binding in place and must not count a second use, or the name would
  // keep a use that nothing holds.
  EXPECT_EQ(sed_obj(name)->refcount, 1);
  ASSERT_EQ(sed_textattrlink(plain), 0);
  EXPECT_EQ(sed_obj(plain)->first, -1);
  // A slot that holds no text, here a macro, is accepted and also returns 0.
  EXPECT_EQ(sed_textattrlink(sym_), 0);
  node(t);
  node(plain);
  checkinvariants();
}

}  // namespace
