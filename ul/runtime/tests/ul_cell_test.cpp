// Value cells, slabs, the operand stack with frames, and the named variables.
#include "ul_host.h"

namespace {

// The slab counts, error codes and named variables belong to the process, so each test resets the
// runtime afterwards; the expectations on slab numbers below rely on starting with no slab in use.
class UlCell : public ::testing::Test {
 protected:
  void TearDown() override { uli_reset(); }
};

TEST_F(UlCell, SlabsFillReleaseAndReuseSlots) {
  std::vector<UliCell *> cells;
  // A slab holds 10000 cells, so cell 10001 is the first that needs a second slab: cells[0]
  // reports slab 0 and cells[10000] slab 1.
  for (int i = 0; i < 10001; i++) {
    UliCell *c = uli_cellalloc();
    ASSERT_NE(c, nullptr);
    uli_celltemplate(c);
    cells.push_back(c);
  }
  EXPECT_EQ(uli_slabcount(), 2);
  EXPECT_EQ(cells[0]->slab, 0);
  EXPECT_EQ(cells[10000]->slab, 1);
  // Releasing sets the caller's pointer to null, so a second pointer to the same cell is kept to
  // try the double release.
  UliCell *again = cells[5];
  uli_cellfree(&cells[5]);
  EXPECT_EQ(cells[5], nullptr);
  uli_cellfree(&again);  // a second release changes nothing
  EXPECT_EQ(uli_slabfree(0), 1);
  // cells[5] is null by now, so the loop also releases through a null pointer. Only cells[10000]
  // stays in use, which keeps slab 1 alive.
  for (int i = 0; i < 10000; i++) uli_cellfree(&cells[i]);
  EXPECT_EQ(uli_slabcount(), 1);  // slab 0 went back to the heap
  EXPECT_EQ(uli_slabfree(0), -1);
  UliCell *n = nullptr;
  // Fill slab 1, the next new slab takes the free slot 0.
  std::vector<UliCell *> more;
  // Slab 1 already holds cells[10000], so 9999 more cells fill it and the allocation after them
  // has to open a new slab.
  for (int i = 0; i < 9999; i++) {
    more.push_back(uli_cellalloc());
    uli_celltemplate(more.back());
  }
  n = uli_cellalloc();
  uli_celltemplate(n);
  EXPECT_EQ(n->slab, 0);
  for (auto *&c : more) uli_cellfree(&c);
  uli_cellfree(&n);
  uli_cellfree(&cells[10000]);
  EXPECT_EQ(uli_slabcount(), 0);
}

TEST_F(UlCell, NormalisationAndCopy) {
  UliCell *c = uli_cellalloc();
  uli_celltemplate(c);
  c->type = ULI_DBL;
  c->real = 2.9;
  ASSERT_EQ(uli_cellnorm(c), 0);
  EXPECT_EQ(c->ival, 2);
  EXPECT_EQ(c->chr, 2);
  // The conversion cuts towards zero: -2.9 gives -2, where rounding down would give -3.
  c->real = -2.9;
  uli_cellnorm(c);
  EXPECT_EQ(c->ival, -2);
  uli_setchr(c, 'x');
  EXPECT_STREQ(uli_cellstr(c), "x");
  // The character 0 makes an empty text, which is held as a null pointer and not as an allocated
  // empty string.
  uli_setchr(c, 0);
  EXPECT_EQ(c->ptr, nullptr);
  c->type = 9;
  EXPECT_EQ(uli_cellnorm(c), -1);
  EXPECT_EQ(uli_err.code, -2);
  // A valid type again: c serves below as the non-array cell.
  c->type = ULI_INT;
  // Array of three with the second element never set.
  UliCell *a = uli_cellalloc();
  uli_celltemplate(a);
  a->type = ULI_VOID;
  UliCell z;
  uli_celltemplate(&z);
  z.slab = -1;
  ASSERT_EQ(uli_setstr(&z, "z"), 0);
  // Setting element 2 turns the void cell into an array of three, with ival as the element count.
  // A null value for element 0 makes a default int element, while element 1 stays null.
  ASSERT_EQ(uli_elemset(a, 2, &z), 0);
  ASSERT_EQ(uli_elemset(a, 0, nullptr), 0);
  // The array keeps its own copy of the text, so z can be cleared before the elements are read.
  uli_cellclear(&z);
  EXPECT_EQ(a->type, ULI_ARRAY);
  UliCell *b = nullptr;
  ASSERT_EQ(uli_cellcopy(a, &b), 0);
  EXPECT_EQ(b->ival, 3);
  ASSERT_NE(uli_elem(b, 0), nullptr);
  EXPECT_EQ(uli_elem(b, 0)->type, ULI_INT);
  EXPECT_EQ(uli_elem(b, 1), nullptr);
  EXPECT_STREQ(uli_cellstr(uli_elem(b, 2)), "z");
  // Different pointers show a deep copy, so a and b can be released independently.
  EXPECT_NE(uli_elem(b, 2)->ptr, uli_elem(a, 2)->ptr);
  // Outside the elements, a non-array, and the failures of uli_elemset.
  EXPECT_EQ(uli_elem(b, 3), nullptr);
  EXPECT_EQ(uli_elem(b, -1), nullptr);
  EXPECT_EQ(uli_elem(c, 0), nullptr);
  // 1048576 is 2^20, the first subscript tried above the range; the refused calls leave the count
  // at 3.
  EXPECT_EQ(uli_elemset(a, 1048576, nullptr), -1);
  EXPECT_EQ(uli_err.code, ULI_ERR_SUBSCRIPT);
  EXPECT_EQ(uli_elemset(a, -1, nullptr), -1);
  EXPECT_EQ(uli_err.code, ULI_ERR_SUBSCRIPT);
  EXPECT_EQ(uli_elemset(c, 0, nullptr), -1);
  EXPECT_EQ(uli_err.code, ULI_ERR_ARRAY);
  EXPECT_EQ(a->ival, 3);
  uli_cellfree(&a);
  uli_cellfree(&b);
  uli_cellfree(&c);
  EXPECT_EQ(uli_slabcount(), 0);
}

TEST_F(UlCell, StackFramesAndParams) {
  UliProgram p;
  for (int i = 1; i <= 3; i++) ASSERT_EQ(uli_pushint(&p, i), 0);
  // Parameters count from 1 at the top of the stack downwards, so the value pushed last, 3, is
  // parameter 1.
  EXPECT_EQ(uli_param(&p, 1)->ival, 3);
  EXPECT_EQ(uli_param(&p, 3)->ival, 1);
  EXPECT_EQ(uli_param(&p, 0), nullptr);
  EXPECT_EQ(uli_param(&p, 4), nullptr);
  EXPECT_EQ(uli_framebase(&p), -1);
  EXPECT_EQ(uli_err.code, 6);
  // The frame's own cell holds the return position 77 at index 3, right above the three values,
  // and that index becomes the frame base.
  ASSERT_EQ(uli_framepush(&p, 77), 0);
  EXPECT_EQ(uli_framebase(&p), 3);
  EXPECT_EQ(uli_stackcell(&p, 3)->ival, 77);
  uli_pushint(&p, 5);
  uli_pushint(&p, 6);
  uli_framepop(&p);
  // Of six cells the pop drops only 5 and 6, those above the frame base.
  EXPECT_EQ(uli_depth(&p), 4);  // the return-position cell stays
  EXPECT_EQ(uli_stackcheck(&p, -1), -1);
  EXPECT_EQ(uli_err.code, 6);
  // With four cells the valid indexes are 0 to 3, so 4 is the first one refused.
  EXPECT_EQ(uli_stackcheck(&p, 4), -1);
  EXPECT_EQ(uli_err.code, 7);
  uli_stackfree(&p);
  EXPECT_EQ(uli_depth(&p), 0);
}

TEST_F(UlCell, StackLimit) {
  UliProgram p;
  // 0xFFFE0 is 1048544 cells, the full stack; the next push fails and leaves the depth unchanged.
  for (int i = 0; i < 0xFFFE0; i++) ASSERT_EQ(uli_pushint(&p, i), 0);
  UliCell c;
  uli_celltemplate(&c);
  EXPECT_EQ(uli_pushval(&p, &c), -2);
  EXPECT_EQ(uli_err.code, 7);
  EXPECT_EQ(uli_depth(&p), 0xFFFE0);
  uli_stackfree(&p);
}

TEST_F(UlCell, NamedVariables) {
  ASSERT_EQ(uli_varsetdbl("b", 1.5), 0);
  ASSERT_EQ(uli_varsetint("a", 5), 0);
  EXPECT_STREQ(uli_varname(0), "a");  // sorted by name
  // A value no variable holds, to show that a read with the wrong type leaves the output alone.
  int i = 42;
  EXPECT_EQ(uli_vargetint("b", &i), -1);
  EXPECT_EQ(i, 42);
  EXPECT_EQ(uli_vargetint("a", &i), 0);
  EXPECT_EQ(i, 5);
  UliCell s;
  uli_celltemplate(&s);
  s.slab = -1;
  uli_setstr(&s, "text");
  EXPECT_EQ(uli_varsetcell("c", &s), 0);
  char buf[3];
  // The limit leaves out the terminator, so buf needs limit + 1 bytes; a text cut to fit still
  // counts as success.
  EXPECT_EQ(uli_vargetstr("c", buf, 2), 0);
  EXPECT_STREQ(buf, "te");
  // varget into a cell of another type: -2; into a void cell: a copy.
  UliCell d;
  uli_celltemplate(&d);
  d.slab = -1;
  d.type = ULI_DBL;
  EXPECT_EQ(uli_vargetcell("a", &d), -2);
  d.type = ULI_VOID;
  EXPECT_EQ(uli_vargetcell("c", &d), 0);
  EXPECT_STREQ(uli_cellstr(&d), "text");
  UliCell x;
  uli_celltemplate(&x);
  x.type = ULI_IDX;
  // A cell of this type cannot be stored, and the refusal leaves no empty variable behind.
  EXPECT_EQ(uli_varsetcell("idx", &x), -2);
  EXPECT_EQ(uli_varfind("idx"), -1);
  EXPECT_EQ(uli_vardelete("a"), 0);
  EXPECT_EQ(uli_vardelete("a"), -1);
  uli_cellclear(&s);
  uli_cellclear(&d);
}

}  // namespace
