// The shared tables: numbering, masks, signatures, index members, aliases and opcodes.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <limits>
#include <string>

#include "ul_tables.h"

namespace {

// Pins the contents of the shared tables and the answers of their lookups. The tests take known
// names, look them up through the opk_find functions and compare the numbers, masks, signatures or
// members at the resulting positions. Where a table has a search order, they also test the order
// itself, because a binary search over unsorted names would miss entries without any error. The
// last test stands apart from the tables and checks the conversion ul_dbltoint on limits, NaN and
// infinities.
TEST(OpkTables, SystemFunctionNumbersAndReservedSlots) {
  struct Case {
    const char *name;
    int number;
  } cases[] = {{"abs", 0},
               {"acos", 1},
               {"vux_askddbename", 48},
               {"vux_inittextscreen", 126},
               {"vux_setanglelock", 183},
               {"vux_swversion", 208},
               {"vux_wsmouse", 212},
               {"printf", 596},
               {"zz0051_strlistitemadd", 706},
               {"zz0056_cap_getscclass", 713}};
  for (const Case &c : cases) EXPECT_EQ(opk_findsysfunc(c.name), c.number) << c.name;
  // These four positions stay occupied by empty entries so that the functions after them keep
  // their numbers, for example 126 after the reserved 125.
  for (int reserved : {125, 182, 207, 211}) {
    EXPECT_STREQ(opk_sysfuncs[reserved].name, "");
    EXPECT_EQ(opk_sysfuncs[reserved].callermask, 0);
  }
  // The empty name equals the name field of the reserved entries, so this shows that they cannot
  // be reached by a lookup.
  EXPECT_EQ(opk_findsysfunc(""), -1);
  EXPECT_EQ(opk_findsysfunc("ABS"), -1);
  EXPECT_EQ(opk_findsysfunc("strlistitemadd"), -1);
  // An old name takes two steps: the alias lookup gives an entry, and the new name of that entry
  // gives the function number, here 706.
  int alias = opk_findsysalias("strlistitemadd");
  ASSERT_GE(alias, 0);
  EXPECT_EQ(opk_findsysfunc(opk_sysaliases[alias].newname), 706);
  // Aliases are matched on the old name only, so a new name is not itself an alias.
  EXPECT_EQ(opk_findsysalias("zz0051_strlistitemadd"), -1);
  // An alias whose new name is not in the function table would lead nowhere, so every target must
  // resolve.
  for (const OpkAlias &a : opk_sysaliases) EXPECT_GE(opk_findsysfunc(a.newname), 0) << a.newname;
}

// Every name of the table and near misses of each (a character more or less, another case,
// a neighbouring byte, bytes above 0x7f) against a plain scan of the table: the look-up finds
// exactly the entry of that name and nothing for a name the table lacks.
TEST(OpkTables, SystemFunctionLookupAgreesWithAScanForEveryNameAndNearMiss) {
  // Reference answer by linear scan. It skips empty names, as the lookup does, so both give -1 for
  // a reserved entry's name.
  auto scan = [](const std::string &name) {
    for (int k = 0; k < OPK_NSYSFUNC; k++) {
      if (opk_sysfuncs[k].name[0] != '\0' && name == opk_sysfuncs[k].name) return k;
    }
    return -1;
  };
  for (int k = 0; k < OPK_NSYSFUNC; k++) {
    const std::string name = opk_sysfuncs[k].name;
    if (name.empty()) continue;
    // The scan stops at the first match, so a second entry with the same name would return the
    // earlier number and fail here.
    ASSERT_EQ(scan(name), k) << "name given twice: " << name;
    EXPECT_EQ(opk_findsysfunc(name.c_str()), k) << name;
    std::string upper = name, next = name, prev = name, middle = name;
    upper[0] = (char)toupper((unsigned char)upper[0]);
    // Changing the last byte by one gives a string that sorts right next to the name, where an
    // off-by-one in the binary search would show.
    next.back()++;
    prev.back()--;
    // Flipping bit 0x20 changes the case of a letter; for an underscore (0x5f) it gives 0x7f.
    middle[middle.size() / 2] ^= 0x20;
    // Some of these are real names, so the expected value comes from the scan and is not fixed at
    // -1: "atan2" without its last character is "atan", number 44, and "acos" without its first is
    // "cos", number 337.
    const std::string misses[] = {name.substr(0, name.size() - 1),
                                  name.substr(1),
                                  name + "a",
                                  name + "_",
                                  name + "\x7f",
                                  name + "\xff",
                                  "\xff" + name,
                                  upper,
                                  next,
                                  prev,
                                  middle,
                                  name + " "};
    for (const std::string &miss : misses)
      EXPECT_EQ(opk_findsysfunc(miss.c_str()), scan(miss)) << name << " -> " << miss;
  }
  for (const char *unknown : {"", "\xff", " ", "a", "zzzz", "Abs", "abs ", "printf\n"})
    EXPECT_EQ(opk_findsysfunc(unknown), -1) << unknown;
  // Null is a permitted argument and counts as an unknown name.
  EXPECT_EQ(opk_findsysfunc(nullptr), -1);
}

TEST(OpkTables, CallerMasksFollowThePrefix) {
  struct Case {
    const char *name;
    int mask;
  } cases[] = {{"abs", 0xFFFF},
               {"ulsystem", 0xFFFF},
               {"ar_asklayer", 0x0010},
               {"cam_getwidedraw", 0x0008},
               {"cap_blockname", 0x0880},
               {"con_clear", 0xDFFF},
               {"cv_deldataset", 0x1000},
               {"vux_callmenu", 0x30FF},
               {"vux_askmenu", 0xFFFF},
               {"vux_twsize", 0xFFFF},
               {"dgr_storecon", 0x0080},
               {"zz0055_lay_getscclass", 0x1458},
               {"zz0051_strlistitemadd", 0xFFFF},
               {"zz0052_cap_getscbustapidx", 0x0880}};
  for (const Case &c : cases) {
    int n = opk_findsysfunc(c.name);
    // Must be fatal for the test: with -1 the next statement would index before the start of the
    // table.
    ASSERT_GE(n, 0) << c.name;
    EXPECT_EQ(opk_sysfuncs[n].callermask, c.mask) << c.name;
  }
  // Counts the vux_ functions open to every module. Opening or closing one of them changes the
  // total even when it is not among the names listed above.
  int fullvux = 0;
  for (const OpkSysFunc &f : opk_sysfuncs) {
    if (strncmp(f.name, "vux_", 4) == 0 && f.callermask == 0xFFFF) fullvux++;
  }
  EXPECT_EQ(fullvux, 66);
}

TEST(OpkTables, SignaturesAndRanges) {
  const OpkSysFunc &acos = opk_sysfuncs[opk_findsysfunc("acos")];
  EXPECT_EQ(acos.rtype, 2);
  ASSERT_EQ(acos.nparams, 1);
  // Flags 5 is 1 + 4: value >= low and value <= high, so both -1.0 and 1.0 are allowed.
  EXPECT_EQ(acos.params[0].flags, 5);
  ASSERT_NE(acos.params[0].range, nullptr);
  EXPECT_EQ(acos.params[0].range->dlow, -1.0);
  EXPECT_EQ(acos.params[0].range->dhigh, 1.0);

  // Entry 3 is ar_asklayer; its second parameter is an int, so the int bounds apply.
  const OpkSysFunc &ask = opk_sysfuncs[3];
  ASSERT_EQ(ask.nparams, 2);
  EXPECT_EQ(ask.params[0].mode, 1);
  EXPECT_EQ(ask.params[1].flags, 5);
  EXPECT_EQ(ask.params[1].range->ihigh, 5);

  const OpkSysFunc &dash = opk_sysfuncs[opk_findsysfunc("vux_dashpolyline")];
  // Flags 10 is 2 + 8, both bounds exclusive; the 6 tested below is 2 + 4, low exclusive and high
  // inclusive.
  EXPECT_EQ(dash.params[2].flags, 10);
  // Mode -1 marks a callback, and type then gives the result the user function must have, here
  // int.
  EXPECT_EQ(dash.params[3].mode, -1);
  EXPECT_EQ(dash.params[3].type, 1);
  EXPECT_EQ(opk_sysfuncs[opk_findsysfunc("cam_plotgerber")].params[2].flags, 6);

  const OpkSysFunc &printf_ = opk_sysfuncs[596];
  EXPECT_EQ(printf_.nparams, 1);
  EXPECT_EQ(printf_.varargs, 1);
  EXPECT_EQ(printf_.rtype, 0);

  // "double & x4" expands to four by-reference doubles.
  const OpkSysFunc &cross = opk_sysfuncs[opk_findsysfunc("vux_crossarcarc")];
  ASSERT_EQ(cross.nparams, 4 + 1 + 6 + 1 + 1 + 1 + 4);
  // 4 + 1 + 6 + 1 + 1 + 1 = 14 value parameters come first, so the references sit at 14 to 17.
  for (int k = 14; k < 18; k++) EXPECT_EQ(cross.params[k].mode, 1);

  const OpkSysFunc &del = opk_sysfuncs[4];  // ar_delelem int(index L_FIGURE &)
  EXPECT_EQ(del.params[0].type, 5);
  // For a parameter of type 5, flags carries the number of the index type and no range bits.
  EXPECT_EQ(del.params[0].flags, opk_findidxtype("L_FIGURE"));
  const OpkSysFunc &pool = opk_sysfuncs[opk_findsysfunc("cap_getscrefpidx")];
  EXPECT_EQ(pool.rtype, 5);
  EXPECT_EQ(pool.ridxtype, opk_findidxtype("C_POOL"));
}

TEST(OpkTables, IndexTypesMembersAndAliases) {
  EXPECT_EQ(opk_findidxtype("VUXPARAM"), 0);
  EXPECT_EQ(opk_findidxtype("zz0051_L_DRCERROROK"), 77);
  EXPECT_EQ(opk_findidxtype("L_DRCERROROK"), -1);
  EXPECT_STREQ(opk_idxaliastarget(opk_findidxalias("L_DRCERROROK")), "zz0051_L_DRCERROROK");
  for (int t = 0; t < OPK_NIDXTYPE; t++) {
    const OpkIdxType &it = opk_idxtypes[t];
    // The member lookup is a binary search over this order. Equal neighbours are tolerated only
    // for the empty name.
    for (int m = 1; m < it.nmembers; m++) {  // child lists (empty names) may repeat
      int order = strcmp(it.members[m - 1].name, it.members[m].name);
      EXPECT_TRUE(order < 0 || (order == 0 && it.members[m].name[0] == '\0')) << it.name;
    }
  }
  int drc = opk_findidxtype("L_DRCERROR");
  int type = 0, idx = 0;
  // The member is stored under its new name, so the old one must fail first and then be translated
  // through the alias of this index type.
  EXPECT_EQ(opk_findidxmember(drc, "IDSTR", &type, &idx), -1);
  int alias = opk_findmemberalias(drc, "IDSTR");
  ASSERT_GE(alias, 0);
  EXPECT_EQ(opk_findidxmember(drc, opk_memberaliases[alias].newname, &type, &idx), 10);
  EXPECT_EQ(type, 4);
  // The alias belongs to L_DRCERROR alone; the same old name asked for another type is unknown.
  EXPECT_EQ(opk_findmemberalias(opk_findidxtype("L_FIGURE"), "IDSTR"), -1);

  int pin = opk_findidxtype("CL_CPIN");
  EXPECT_EQ(opk_findidxmember(pin, "", &type, &idx), 0);  // child list of CL_ATTRIBUTE
  EXPECT_EQ(idx, opk_findidxtype("CL_ATTRIBUTE"));
  EXPECT_EQ(opk_findidxmember(pin, "CNET", &type, &idx), 1);
  EXPECT_EQ(type, 5);
  EXPECT_EQ(idx, opk_findidxtype("CL_CNET"));
  // OPK_NIDXTYPE is one past the last type. Null output pointers are allowed here as well.
  EXPECT_EQ(opk_findidxmember(OPK_NIDXTYPE, "NAME", nullptr, nullptr), -1);
  EXPECT_EQ(opk_findidxmember(-1, "NAME", nullptr, nullptr), -1);
}

TEST(OpkTables, OpcodesInMnemonicOrder) {
  for (int k = 1; k < OPK_NOPCODE; k++) {
    EXPECT_LT(strcmp(opk_opcodes[k - 1].mnemonic, opk_opcodes[k].mnemonic), 0);
  }
  EXPECT_STREQ(opk_opcodes[OPK_OPC_CALLS].mnemonic, "calls");
  EXPECT_EQ(opk_opcodes[OPK_OPC_CALLS].argkind, OPK_ARG_SYSFUNC);
  EXPECT_EQ(opk_opcodes[OPK_OPC_LOADOIV].pops, 4);
  // loadoiv takes four values and pushes one, a net change of -3.
  EXPECT_EQ(opk_opcodes[OPK_OPC_LOADOIV].change, -3);
  // jumpeq compares two values but removes only the top one, so the switch value stays for the
  // next case test.
  EXPECT_EQ(opk_opcodes[OPK_OPC_JUMPEQ].change, -1);
  EXPECT_EQ(opk_opcodes[OPK_OPC_XOR].mnemonic, std::string("xor"));
}

}  // namespace

// The int reading of a double: the compiler's folded constants and the interpreter's cells use
// this one rule, so a folded expression reads as the same int as the one computed at run time.
TEST(OpkTables, IntReadingOfADouble) {
  // In hex, -2147483649 is 0xFFFFFFFF7FFFFFFF in 64 bits; its low half 0x7FFFFFFF is 2147483647.
  const struct {
    double d;
    int i;
  } cases[] = {
      {7.9, 7},
      {-7.9, -7},
      {0.5, 0},
      {2147483647.0, 2147483647},
      {3e9, -1294967296},           // low 32 bits of 3,000,000,000
      {-2147483649.0, 2147483647},  // wraps like the 64-bit truncation's low half
      {1e300, -1},                  // saturates at INT64_MAX, whose low half is all ones
      {-1e300, 0},                  // INT64_MIN's low half
      {std::numeric_limits<double>::quiet_NaN(), 0},
      {std::numeric_limits<double>::infinity(), -1},
  };
  for (const auto &c : cases) EXPECT_EQ(ul_dbltoint(c.d), c.i) << c.d;
}
