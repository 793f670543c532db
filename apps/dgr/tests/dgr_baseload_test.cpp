// The element load back end and the net highlight remembered by name: refusals, the load's
// order of event program and SQL cache, its messages, nested loads, and the highlights that come
// back after another plan of the same design file was loaded.
#include <cstring>
#include <string>

#include "dgr_basefx.h"
#include "sch_fixture.h"
#include "sed_hilight.h"
#include "sed_load.h"
#include "sed_shell.h"
#include "vis_msgline.h"
#include "vis_prompt.h"

using namespace dgrbase;

namespace {

// Two plans of the nets "a" and "b" (labels at the wires' left ends), placed differently, and a
// plan of other nets only.
const char *kPlans =
    "plan p1\n  header 0 0 500 300\n  label a lab 0 0\n  label b lab 0 20\n"
    "  wire 0 0 50 0\n  wire 0 20 50 20\nend\n"
    "plan p2\n  header 0 0 500 300\n  label b lab 0 40\n  label a lab 0 60\n"
    "  wire 0 40 50 40\n  wire 0 60 50 60\n  wire 0 80 50 80\nend\n"
    "plan p3\n  header 0 0 500 300\n  label c lab 0 0\n  wire 0 0 50 0\nend\n";

class Load : public BaseTest {};

TEST_F(Load, RefusalsChangeNothing) {
  std::string f = design(kPlans);
  ASSERT_EQ(sed_loadelem(f.c_str(), 800, "p1"), 0);
  EXPECT_EQ(sed_loadelem(f.c_str(), 804, "p2"), -2);
  EXPECT_EQ(sed_loadelem(f.c_str(), 799, "p2"), -2);
  sed_shell().cmdlevel = 1;
  calls().clear();
  EXPECT_EQ(sed_loadelem(f.c_str(), 800, "p2"), -1);
  sed_shell().cmdlevel = 0;
  EXPECT_STREQ(sed_elem.name, "p1");
  EXPECT_TRUE(calls().empty());
  // A cancelled backannotation question: -1 before anything is read.
  static std::string s_asked;
  sed_basehooks().backanno = [](const char *file, int query, char *) {
    s_asked = file;
    return query == 2 ? 1 : 0;
  };
  EXPECT_EQ(sed_loadelem(f.c_str(), 800, "p2"), -1);
  EXPECT_EQ(s_asked, f);  // the file about to be loaded
  EXPECT_STREQ(sed_elem.name, "p1");
  // A failed read: the database error naming the element, -1.
  sed_basehooks().backanno = nullptr;
  schvtest::boxes().clear();
  EXPECT_EQ(sed_loadelem(f.c_str(), 800, "nosuch"), -1);
  std::string shown = msgline();
  for (const std::string &b : schvtest::boxes()) shown += b;
  EXPECT_NE(shown.find("nosuch"), std::string::npos) << shown;
}

TEST_F(Load, ResetsEventProgramAndMessages) {
  std::string f = design(kPlans);
  std::strcpy(sed_st().pinmacro, "x");
  std::strcpy(sed_st().portmacro, "y");
  sed_st().backupwritten = 1;
  sed_view().hlmask = 4;
  // Names are taken in their entered forms: the first word in lower case.
  ASSERT_EQ(sed_loadelem(f.c_str(), 800, "P1 rest"), 0);
  EXPECT_STREQ(sed_elem.name, "p1");
  EXPECT_STREQ(sed_st().pinmacro, "pin");
  EXPECT_STREQ(sed_st().labelmacro, "standard");
  EXPECT_STREQ(sed_st().tapmacro, "bustap");
  EXPECT_STREQ(sed_st().portmacro, "port");
  EXPECT_EQ(sed_st().backupwritten, 0);
  EXPECT_EQ(sed_view().hlmask, 0);
  EXPECT_EQ(calls(),
            (std::vector<std::string>{"sql cache read on;", "event 16386", "sql cache off;"}));
  EXPECT_EQ(led_st().elemclass, 800);
  EXPECT_EQ(msgline(), "Schaltplan 'p1' Datei '" + f + "' geladen.");

  // A "_load" program that sets the load message replaces the standard one.
  for (int mode : {1, 2}) {
    static int s_mode;
    s_mode = mode;
    sed_shellops().runevent = [](int code) {
      // The program runs with the depth lowered and the command id 101.
      EXPECT_EQ(sed_shell().cmdlevel, -1);
      EXPECT_EQ(sed_shell().cmdid, 101);
      sed_st().loadmsgmode = s_mode;
      sed_st().loadmsg = "from _load " + std::to_string(code);
      return 0;
    };
    vis_clrmsg();
    ASSERT_EQ(sed_loadelem(f.c_str(), 800, "p2"), 0);
    EXPECT_EQ(msgline(), "from _load 16386") << mode;
    EXPECT_EQ(sed_shell().cmdlevel, 0);
  }
}

TEST_F(Load, AProgramLoadingFromLoadIsRefusedAndTheFirstLoadCompletes) {
  static std::string s_file;
  static int s_inner;
  s_file = design(kPlans);
  s_inner = 99;
  sed_shellops().runevent = [](int) {
    s_inner = sed_loadelem(s_file.c_str(), 800, "p3");
    return 0;
  };
  ASSERT_EQ(sed_loadelem(s_file.c_str(), 800, "p1"), 0);
  EXPECT_EQ(s_inner, -1);
  EXPECT_STREQ(sed_elem.name, "p1");
  EXPECT_GE(netnum("a"), 0);
  // The guard is gone after the load.
  sed_shellops().runevent = recordevent;
  EXPECT_EQ(sed_loadelem(s_file.c_str(), 800, "p3"), 0);
}

TEST_F(Load, HighlightsComeBackInAnotherPlanOfTheSameFile) {
  std::string f = design(kPlans);
  std::string other = design(kPlans, "e.ddb");
  ASSERT_EQ(sed_loadelem(f.c_str(), 800, "p1"), 0);
  EXPECT_EQ(sed_nethighlight(netnum("a"), 1, 0), 0);
  EXPECT_EQ(sed_nethighlight(netnum("b"), 0, 5), 0);
  EXPECT_EQ(netstate("a"), "1/0");
  EXPECT_EQ(netstate("b"), "0/5");
  ASSERT_EQ(sed_hlnetcount(), 2);

  ASSERT_EQ(sed_loadelem(f.c_str(), 800, "p2"), 0);
  EXPECT_EQ(netstate("a"), "1/0");
  EXPECT_EQ(netstate("b"), "0/5");
  // A colour asked twice is removed the second time.
  EXPECT_EQ(sed_nethighlight(netnum("b"), 0, 5), 1);
  EXPECT_EQ(netstate("b"), "0/0");
  EXPECT_EQ(sed_hlnetfind("b"), nullptr);
  ASSERT_EQ(sed_loadelem(f.c_str(), 800, "p1"), 0);
  EXPECT_EQ(netstate("a"), "1/0");
  EXPECT_EQ(netstate("b"), "0/0");

  // Another design file forgets them.
  ASSERT_EQ(sed_loadelem(other.c_str(), 800, "p1"), 0);
  EXPECT_EQ(sed_hlnetcount(), 0);
  EXPECT_EQ(netstate("a"), "0/0");
}

TEST_F(Load, BlockLocalNamesNeedTheSameBlock) {
  const std::string local39 = "&" + std::string(38, 'l');
  const std::string local40 = "&" + std::string(39, 'm');
  std::string desc;
  for (const char *p : {"s1 blk", "s2 blk", "s3 other"}) {
    std::string name(p, 2), block(p + 3);
    desc += "plan " + name + "\n  header 0 0 500 300\n  block " + block + " 0\n" +
            "  label &loc lab 0 0\n  wire 0 0 50 0\n  label " + local39 + " lab 0 20\n" +
            "  wire 0 20 50 20\n  label " + local40 + " lab 0 40\n  wire 0 40 50 40\nend\n";
  }
  std::string f = design(desc);
  ASSERT_EQ(sed_loadelem(f.c_str(), 800, "s1"), 0);
  for (const std::string &n : {std::string("&loc"), local39, local40})
    sed_nethighlight(netnum(n.c_str()), 1, 0);
  EXPECT_NE(sed_hlnetfind("&loc blk"), nullptr);
  EXPECT_NE(sed_hlnetfind((local40 + " blk").c_str()), nullptr);

  ASSERT_EQ(sed_loadelem(f.c_str(), 800, "s2"), 0);
  EXPECT_EQ(netstate("&loc"), "1/0");
  EXPECT_EQ(netstate(local39.c_str()), "1/0");
  EXPECT_EQ(netstate(local40.c_str()), "0/0");  // a local part of 40 bytes is not applied
  ASSERT_EQ(sed_loadelem(f.c_str(), 800, "s3"), 0);
  EXPECT_EQ(netstate("&loc"), "0/0");
}

TEST_F(Load, GeneratedNamesComeBackThroughThePinsNetAttribute) {
  std::string desc =
      "plan p1\n  header 0 0 500 300\n  part r1 res 100 100\n  wire 120 100 150 100\nend\n"
      "plan p2\n  header 0 0 500 300\n  part r2 res 200 200\n  wire 200 200 200 250\nend\n";
  std::vector<schfix::Elem> elems;
  std::string err;
  ASSERT_EQ(sch_readfixdesc(std::string(kLibrary) + desc, &elems, &err), 0) << err;
  elems.push_back({850, "r1", schfix::partlist("p1", {}, {{"2", "$net", "@n1"}})});
  elems.push_back({850, "r2", schfix::partlist("p2", {}, {{"1", "$net", "@n1"}})});
  std::string f = path("g.ddb");
  ASSERT_EQ(schfix::write(f, elems), 0);
  ASSERT_EQ(sed_loadelem(f.c_str(), 800, "p1"), 0);
  // Every generated net highlighted: only the one at pin 2 is remembered, under "@n1".
  for (int k = 0; k < sed_netnamecount(); k++)
    if (sed_netnameat(k)->name[0] == '@') sed_nethighlight(sed_netnameat(k)->number, 1, 0);
  ASSERT_EQ(sed_hlnetcount(), 1);
  EXPECT_STREQ(sed_hlnetat(0)->name, "@n1");

  ASSERT_EQ(sed_loadelem(f.c_str(), 800, "p2"), 0);
  int lit = 0;
  for (int i = 0; i < sed_netcount(); i++) lit += sed_netrec(i)->highlight ? 1 : 0;
  EXPECT_EQ(lit, 1);
}

TEST_F(Load, BusPathNames) {
  // A path of six parts highlights nothing; one part is no path.
  std::string f = design(kPlans);
  ASSERT_EQ(sed_loadelem(f.c_str(), 800, "p1"), 0);
  const std::string six = "\3a\3b\3c\3d\3e\3f";
  EXPECT_EQ(sed_nethighlightname(six.c_str(), int(six.size()) + 1, 1), 0);
  EXPECT_EQ(netstate("a"), "0/0");
  EXPECT_NE(sed_hlnetfind(six.c_str()), nullptr);  // remembered all the same
  const std::string one = "\3a";
  EXPECT_EQ(sed_nethighlightname(one.c_str(), int(one.size()) + 1, 1), 0);
  EXPECT_EQ(netstate("a"), "0/0");  // a single part is no path
  // Lengths below 2 do nothing; the byte at length - 1 ends the name.
  EXPECT_EQ(sed_nethighlightname("@x", 1, 1), 0);
  EXPECT_EQ(sed_hlnetfind("@x"), nullptr);
  EXPECT_EQ(sed_nethighlightname("@xyz", 3, 1), 0);
  EXPECT_NE(sed_hlnetfind("@x"), nullptr);
}

}  // namespace

namespace {

// The printer's loads: inside its command and without the backannotation question; the sheet
// list of the loaded class in natural order.
TEST_F(Load, PrintLoadsSkipTheBackannotationQuestion) {
  std::string f =
      design(std::string(kPlans) +
             "plan p10\n  header 0 0 500 300\n  label d lab 0 0\n  wire 0 0 50 0\nend\n");
  ASSERT_EQ(sed_loadelem(f.c_str(), 800, "p1"), 0);
  static int s_asked = 0;
  sed_basehooks().backanno = [](const char *, int query, char *) {
    if (query == 2) ++s_asked;
    return query == 2 ? 1 : 0;
  };
  sed_shell().cmdlevel = 1;
  EXPECT_EQ(sed_printload(f.c_str(), 800, "p2"), 0);
  sed_shell().cmdlevel = 0;
  EXPECT_EQ(s_asked, 0);
  EXPECT_STREQ(sed_elem.name, "p2");
  EXPECT_EQ(sed_loadelem(f.c_str(), 800, "p3"), -1) << "an ordinary load still asks";
  EXPECT_EQ(s_asked, 1);
  sed_basehooks().backanno = nullptr;
  std::vector<std::string> names;
  ASSERT_EQ(sed_printsheets(&names), 0);
  EXPECT_EQ(names, (std::vector<std::string>{"p1", "p2", "p3", "p10"}));
}

}  // namespace
