// Loading programs and libraries: merged layout, relocation, checksums, library order, versions,
// access masks, and refusal of damaged program elements.
#include <functional>

#include "ul_host.h"

namespace {

// Builds elements item by item. An opcode takes one item and its argument the next, so jump
// targets, function bounds and the code[n] edits in the tests are all item indexes.
class UlLoad : public UlHost {
 protected:
  // Library with one function int f(int a) { return a + add; } behind a jump over it.
  UlElem lib(int add, std::vector<UlElem::Lib> libs = {}) {
    UlElem l;
    l.op(OPK_OPC_JUMP, 0, OPK_ARG_ADDRESS);
    int f = l.here();
    l.op(OPK_OPC_LOADS, -1, 6).op(OPK_OPC_LOADINT, add, 1).op(OPK_OPC_ADD).op(OPK_OPC_RET);
    // Item 1 is the argument of the opening jump, written as 0 until the end of the body is known.
    // Here the function starts at 2, its return is item 7, and the jump lands on the no-op at 8.
    l.code[1].first = l.here();
    l.op(OPK_OPC_NOP);
    l.funcs.push_back({1, 1, 0, f, l.here() - 1});
    l.libs = libs;
    return l;
  }
  // A library call has two arguments after its opcode, so the three items are pushed directly.
  // libno indexes the calling element's own library list and fn that library's function table.
  static void callib(UlElem &e, int libno, int fn) {
    e.code.push_back({OPK_OPC_CALLU, 0});
    e.code.push_back({libno, OPK_ARG_LIBREF});
    e.code.push_back({fn, OPK_ARG_USERFUNC});
  }
  // The damage cases edit this layout by index: 0 and 1 load the number 5, 2 and 3 the format
  // string, 4 and 5 call printf, 6 and 7 pop, and 8 halts.
  UlElem good() {
    UlElem e;
    e.op(OPK_OPC_LOADINT, 5, 1);
    print(e, "%d");
    e.op(OPK_OPC_HLT);
    return e;
  }
};

TEST_F(UlLoad, TwoLibrariesLaidOutBeforeTheProgram) {
  uint32_t s0, s1;
  ASSERT_EQ(ul_writeelem(db.c_str(), "l0", lib(100), true, &s0), 0);
  UlElem l1 = lib(1000, {{"l0", s0}});
  // l1's function calls l0's: f1(a) = f0(a) + 1000
  l1.code.clear();
  // Only the library list of lib() is kept. The function table must go along with the code, since
  // its bounds belong to the old body.
  l1.funcs.clear();
  l1.op(OPK_OPC_JUMP, 0, OPK_ARG_ADDRESS);
  int f = l1.here();
  l1.op(OPK_OPC_LOADS, -1, 6);
  callib(l1, 0, 0);
  // The argument still lies under the result of the inner call, so the two are swapped and the
  // argument is popped before 1000 is added. For a = 1 this gives 1 + 100 + 1000 = 1101.
  l1.op(OPK_OPC_XCHGT)
      .op(OPK_OPC_POPT)
      .op(OPK_OPC_LOADINT, 1000, 1)
      .op(OPK_OPC_ADD)
      .op(OPK_OPC_RET);
  l1.code[1].first = l1.here();
  l1.op(OPK_OPC_NOP);
  l1.funcs.push_back({1, 1, 0, f, l1.here() - 1});
  ASSERT_EQ(ul_writeelem(db.c_str(), "l1", l1, true, &s1), 0);
  UlElem e;
  e.libs = {{"l0", s0}, {"l1", s1}};
  e.op(OPK_OPC_LOADINT, 1, 1);
  callib(e, 1, 0);
  print(e, "%d");
  e.op(OPK_OPC_LOADINT, 2, 1);
  callib(e, 0, 0);
  print(e, " %d");
  e.op(OPK_OPC_HLT);
  EXPECT_EQ(run(e), 0) << uli_err.code;
  EXPECT_EQ(ul_out(), "1101 102");

  // A library whose checksummed part changed since the program was compiled: error 4.
  ASSERT_EQ(ul_writeelem(db.c_str(), "l0", lib(101), true), 0);
  // The new l0 differs only in its added constant, while e still carries the old s0.
  EXPECT_EQ(run(e), -1);
  EXPECT_EQ(uli_err.code, 4);
  // A library missing from the database: error 4.
  UlElem m = good();
  // A missing library gives 4, whereas a missing program gives 3 (see HeaderErrors).
  m.libs = {{"nolib", 0}};
  EXPECT_EQ(run(m), -1);
  EXPECT_EQ(uli_err.code, 4);
}

TEST_F(UlLoad, LibraryListOutOfDependencyOrder) {
  uint32_t s0, s1;
  ASSERT_EQ(ul_writeelem(db.c_str(), "l0", lib(100), true, &s0), 0);
  // l1 lists l0 without calling it, and both checksums match, so only the order of the list can
  // cause the refusal.
  ASSERT_EQ(ul_writeelem(db.c_str(), "l1", lib(7, {{"l0", s0}}), true, &s1), 0);
  UlElem e = good();
  e.libs = {{"l1", s1}, {"l0", s0}};  // l1 names l0, which comes only later
  EXPECT_EQ(run(e), -1);
  EXPECT_EQ(uli_err.code, 4);
}

TEST_F(UlLoad, HeaderErrors) {
  UlElem e = good();
  e.version = 57;
  EXPECT_EQ(run(e), -1);
  EXPECT_EQ(uli_err.code, 4);
  e.version = 49;
  EXPECT_EQ(run(e), -1);
  EXPECT_EQ(uli_err.code, 4);
  // A valid version again, so that the refusal comes from the access mask and gives 5 instead of
  // 4.
  e.version = 50;
  e.access = 0x10;  // autorouter only
  EXPECT_EQ(run(e), -1);
  EXPECT_EQ(uli_err.code, 5);
  char msg[200];
  uli_errtext("t", msg, sizeof msg);
  EXPECT_STREQ(msg, "UL(   0): Programm 't' inkompatibel zur Umgebung!");
  int pos;
  EXPECT_EQ(uli_run(&pos, "absent", db.c_str(), 0), -1);
  EXPECT_EQ(uli_err.code, 3);
  EXPECT_EQ(uli_run(&pos, "absent", db.c_str(), 1), 0);  // ignore-missing
  EXPECT_EQ(uli_run(&pos, "x", dir.file("none.vdb").c_str(), 0), -1);
  EXPECT_EQ(uli_err.code, 3);
  EXPECT_EQ(uli_progcount(), 0);
}

TEST_F(UlLoad, LoadingTwiceIsRefused) {
  ASSERT_EQ(ul_writeelem(db.c_str(), "t", good(), false), 0);
  ASSERT_EQ(uli_load(db.c_str(), "t"), 0);
  // The name is already loaded, so both a second load and a run, which loads for itself, must fail
  // with 2.
  EXPECT_EQ(uli_load(db.c_str(), "t"), -1);
  EXPECT_EQ(uli_err.code, 2);
  int pos;
  EXPECT_EQ(uli_run(&pos, "t", db.c_str(), 0), -1);
  EXPECT_EQ(uli_err.code, 2);
  EXPECT_EQ(uli_progcount(), 1);  // the running copy stays
  uli_unload("t");
}

TEST_F(UlLoad, DamagedElementsAreRefused) {
  using M = std::function<void(UlElem &)>;
  const struct {
    const char *name;
    M mutate;
  } cases[] = {
      {"opcode_60", [](UlElem &e) { e.code[0].first = 60; }},
      {"argument_kind", [](UlElem &e) { e.code[1].second = 2; }},
      {"argument_missing_at_end",
       [](UlElem &e) {
         // The halt becomes an opcode that needs an argument, with no item left to hold it.
         e.code.back() = {OPK_OPC_PUSH, 0};
       }},
      {"argument_item_first",
       [](UlElem &e) {
         e.code.insert(e.code.begin(), {1, 1});
       }},
      {"string_range", [](UlElem &e) { e.code[3].first = 5; }},
      {"sysfunc_range", [](UlElem &e) { e.code[5].first = 714; }},
      {"local_zero", [](UlElem &e) { e.op(OPK_OPC_LOADS, 0, 6); }},
      {"jump_into_argument", [](UlElem &e) { e.op(OPK_OPC_JUMP, 1, 11); }},
      {"jump_outside", [](UlElem &e) { e.op(OPK_OPC_JUMP, 99, 11); }},
      {"function_start_outside",
       [](UlElem &e) {
         e.funcs.push_back({1, 0, 0, 500, 500});
       }},
      {"function_result_type",
       [](UlElem &e) {
         e.funcs.push_back({9, 0, 0, 0, 0});
       }},
      {"libref_without_library",
       [](UlElem &e) {
         e.code.insert(e.code.begin() + 1, {0, 12});
       }},
      {"index_type_range", [](UlElem &e) { e.op(OPK_OPC_GETIDX, 78, 7); }},
      {"global_range", [](UlElem &e) { e.op(OPK_OPC_LOADV, 1, 5); }},
  };
  // Each case damages a fresh copy. Several append their bad item after the halt, where it would
  // never execute, so error 4 shows that the whole code is checked before the run.
  for (auto &c : cases) {
    SCOPED_TRACE(c.name);
    UlElem e = good();
    c.mutate(e);
    EXPECT_EQ(run(e), -1);
    EXPECT_EQ(uli_err.code, 4);
    EXPECT_EQ(uli_progcount(), 0);
  }
}

// A return position overwritten through a parameter offset that reaches below the frame stops
// the program with an internal error instead of running from an argument item.
TEST_F(UlLoad, DamagedReturnPositionStopsWithInternalError) {
  UlElem e;
  e.op(OPK_OPC_JUMP, 10, OPK_ARG_ADDRESS);
  e.op(OPK_OPC_CALLU, 1, 10).op(OPK_OPC_STOP);                             // f at 2
  // g has no parameters, so offset -1 is a slot it does not own. The 1 stored there, taken as a
  // return position, points at item 1, the argument of the opening jump.
  e.op(OPK_OPC_LOADINT, 1, 1).op(OPK_OPC_STORES, -1, 6).op(OPK_OPC_STOP);  // g at 5
  e.op(OPK_OPC_CALLU, 0, 10).op(OPK_OPC_HLT);                              // 10
  e.funcs.push_back({0, 0, 0, 2, 4});
  e.funcs.push_back({0, 0, 0, 5, 9});
  EXPECT_EQ(run(e), -1);
  // The loader accepts this element, so the failure comes while running and gives -2, not the
  // loader's 4.
  EXPECT_EQ(uli_err.code, -2);
}

}  // namespace
