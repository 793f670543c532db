// The tables that bind the User Language compiler to every interpreter: system functions,
// index types with their members, opcodes, and the alias tables of old names. A number is the
// position in its table (see ul_tables.h); never insert, remove or reorder entries.
#include "ul_tables.h"

// The tables keep one entry a line, laid out by hand.
// clang-format off

// Value ranges of constant arguments (OpkParam.flags: 1 >= low, 2 > low, 4 <= high, 8 < high).

static const OpkRange r_acos_1 = {0, 0, -1.0, 1.0, "", "", ""};
// Only the int bounds count, because the parameter that uses them has type 1. With flags 5 (1 + 4)
// both ends belong to the range: 0 and 5 fit, -1 and 6 do not.
static const OpkRange r_ar_asklayer_2 = {0, 5, 0.0, 0.0, "", "", ""};
static const OpkRange r_vux_dashpolyline_3 = {0, 0, -0.5, 0.5, "", "", ""};
// Used with flags 6 (2 + 4): the low bound is exclusive and the high one inclusive, so 0.01 fits
// and 0.00001 does not.
static const OpkRange r_cam_plotgerber_3 = {0, 0, 0.00001, 0.01, "", "", ""};

// A parameter array carries the position of its function in opk_sysfuncs: p0 belongs to entry 0,
// "abs". The elements read type, mode, flags, range. The array is reached through a plain pointer
// without a length, so its size must equal nparams of that entry; a larger nparams would read past
// the end.
static const OpkParam p0[] = {{1, 0, 0, nullptr}};
// Flags 5 is 1 + 4, so a constant argument may be -1.0, 1.0 or anything between. The type is
// double, hence the double bounds of the range are the ones that apply.
static const OpkParam p1[] = {{2, 0, 5, &r_acos_1}};
// Flags 0 goes with a null range: no bound is tested, so the pointer is not needed. A non-zero
// range flag here would require a range to point to.
static const OpkParam p2[] = {{2, 0, 0, nullptr}};
// The first int is by reference and brings a value back to the caller. The second is by value and
// limited to 0..5 when it is a constant.
static const OpkParam p3[] = {{1, 1, 0, nullptr}, {1, 0, 5, &r_ar_asklayer_2}};
// For type 5 the third number is not a set of range flags but the index type, 57 for L_FIGURE.
// Mode 1 lets the function change the caller's index variable.
static const OpkParam p4[] = {{5, 1, 57, nullptr}};
// The same index type as in p4, but mode 0: the caller's variable keeps its value after the call.
static const OpkParam p5[] = {{5, 0, 57, nullptr}, {1, 0, 0, nullptr}};
// The index is by reference and the double by value, so only the first argument is written back.
static const OpkParam p6[] = {{5, 1, 57, nullptr}, {2, 0, 0, nullptr}};
// p8 and p9 hold the same elements but are arrays of their own, so a change here does not alter
// the signatures of entries 8 and 9.
static const OpkParam p7[] = {{5, 1, 57, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p8[] = {{5, 1, 57, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p9[] = {{5, 1, 57, nullptr}, {1, 0, 0, nullptr}};
// One double more than p6; the entry in opk_sysfuncs says 3 parameters to match.
static const OpkParam p10[] = {{5, 1, 57, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}};
static const OpkParam p11[] = {{5, 1, 57, nullptr}, {2, 0, 0, nullptr}};
// The int goes in and the double comes back by reference. The counterpart p26 has the same types
// with the double by value.
static const OpkParam p12[] = {{1, 0, 0, nullptr}, {2, 1, 0, nullptr}};
// As p12 with an int as the second argument; p27 is the counterpart that takes it by value.
static const OpkParam p13[] = {{1, 0, 0, nullptr}, {1, 1, 0, nullptr}};
// There is no p14 or p15: functions without parameters have nparams 0 and a null pointer in their
// entries. This one returns a string by reference, and p32 takes one by value.
static const OpkParam p16[] = {{1, 0, 0, nullptr}, {4, 1, 0, nullptr}};
// Entry 17 has no parameters, so the numbering of the arrays jumps from 16 to 18.
static const OpkParam p18[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p19[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}};
// Identical to p21 for the next entry: the index of type 57 comes back by reference, the int is
// only read.
static const OpkParam p20[] = {{5, 1, 57, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p21[] = {{5, 1, 57, nullptr}, {1, 0, 0, nullptr}};
// Differs from p23 only in the mode of the double: here it is written back, there it is read.
static const OpkParam p22[] = {{1, 0, 0, nullptr}, {2, 1, 0, nullptr}};
static const OpkParam p23[] = {{1, 0, 0, nullptr}, {2, 0, 0, nullptr}};
// Two plain ints, as in p25. Nothing in the types tells the two arguments apart, so swapping them
// in a call cannot be noticed from the signature.
static const OpkParam p24[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p25[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
// The by-value counterpart of p12: the int first, then the double that goes in.
static const OpkParam p26[] = {{1, 0, 0, nullptr}, {2, 0, 0, nullptr}};
static const OpkParam p27[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p28[] = {{1, 0, 0, nullptr}};
// Three strings by value; p438 describes the same shape for entry 438.
static const OpkParam p29[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {4, 0, 0, nullptr}};
static const OpkParam p30[] = {{1, 0, 0, nullptr}};
static const OpkParam p31[] = {{1, 0, 0, nullptr}};
static const OpkParam p32[] = {{1, 0, 0, nullptr}, {4, 0, 0, nullptr}};
static const OpkParam p33[] = {{2, 0, 0, nullptr}};
// Two strings, three doubles and an int, the same sequence as in p449. p319 has one double more,
// so the three arrays are not interchangeable.
static const OpkParam p34[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p35[] = {{1, 0, 0, nullptr}, {2, 0, 0, nullptr}};
// One string, three doubles and two ints. p453 repeats this order, while p323 has four doubles and
// a single int.
static const OpkParam p36[] = {{4, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
// Type 0 accepts an argument of any type, so the signature itself puts no limit on what is passed.
static const OpkParam p37[] = {{0, 0, 0, nullptr}};
static const OpkParam p38[] = {{2, 0, 0, nullptr}};
// Two doubles come back by reference; the trailing int is by value. The int result of the entry is
// separate from them.
static const OpkParam p39[] = {{2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {1, 0, 0, nullptr}};
// The value travels through the first argument, a double by reference. p41 has the same shape, and
// p42 changes only that first type to int.
static const OpkParam p40[] = {{2, 1, 0, nullptr}, {4, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p41[] = {{2, 1, 0, nullptr}, {4, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p42[] = {{1, 1, 0, nullptr}, {4, 0, 0, nullptr}, {1, 0, 0, nullptr}};
// No reference here, unlike p40 to p42: the entry has result type 4, so the string comes back as
// the function result.
static const OpkParam p43[] = {{4, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p44[] = {{2, 0, 0, nullptr}};
// Two doubles where p44 has one. Both entries have result type 2.
static const OpkParam p45[] = {{2, 0, 0, nullptr}, {2, 0, 0, nullptr}};
static const OpkParam p46[] = {{4, 0, 0, nullptr}};
static const OpkParam p47[] = {{4, 0, 0, nullptr}};
// Only the first string is written back. The two strings and the int after it are inputs.
static const OpkParam p48[] = {{4, 1, 0, nullptr}, {4, 0, 0, nullptr}, {1, 0, 0, nullptr}, {4, 0, 0, nullptr}};
// Shorter than p48 by the second string, so the int moves up to position 2.
static const OpkParam p49[] = {{4, 1, 0, nullptr}, {1, 0, 0, nullptr}, {4, 0, 0, nullptr}};
// The same elements as p51: one string by reference followed by two by value.
static const OpkParam p50[] = {{4, 1, 0, nullptr}, {4, 0, 0, nullptr}, {4, 0, 0, nullptr}};
static const OpkParam p51[] = {{4, 1, 0, nullptr}, {4, 0, 0, nullptr}, {4, 0, 0, nullptr}};
// Describes the fixed part only. The entry has varargs 1, so further arguments of any type may
// follow, and they appear neither here nor in nparams (2).
static const OpkParam p52[] = {{1, 0, 0, nullptr}, {4, 0, 0, nullptr}};
static const OpkParam p53[] = {{4, 1, 0, nullptr}, {4, 0, 0, nullptr}, {1, 0, 0, nullptr}};
// The first two strings are written back, followed by an int and three strings that are only read.
static const OpkParam p54[] = {{4, 1, 0, nullptr}, {4, 1, 0, nullptr}, {1, 0, 0, nullptr}, {4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {4, 0, 0, nullptr}};
// Four inputs, then two ints by reference. Results at the end of the list are a common shape in
// these arrays; p86 ends in the same way.
static const OpkParam p55[] = {{1, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}};
static const OpkParam p56[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
// Equals p56 except for the last type, a double in place of an int.
static const OpkParam p57[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {2, 0, 0, nullptr}};
static const OpkParam p58[] = {{1, 0, 0, nullptr}};
static const OpkParam p59[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p60[] = {{4, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p61[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
// Two ints go in, and an int, a double and a string come back by reference, one for each of three
// value types.
static const OpkParam p62[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 1, 0, nullptr}, {2, 1, 0, nullptr}, {4, 1, 0, nullptr}};
static const OpkParam p63[] = {{1, 0, 0, nullptr}};
// Both doubles are by reference and the entry has result type 0, so these arguments are the only
// way the function returns anything.
static const OpkParam p64[] = {{2, 1, 0, nullptr}, {2, 1, 0, nullptr}};
// Eighteen elements: four doubles, an int, six doubles, an int and two doubles by value, then four
// doubles by reference. In zero-based positions the references are params[14] to params[17]; the
// table test relies on that.
static const OpkParam p68[] = {{2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}};
// Ten doubles, none by reference, so the answer can only be the int result of the entry.
static const OpkParam p69[] = {{2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}};
// Five doubles by value, again with the int result as the only answer.
static const OpkParam p70[] = {{2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}};
// Sixteen elements: eight doubles, an int, two doubles and an int by value, then four doubles by
// reference at params[12] to params[15].
static const OpkParam p71[] = {{2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}};
// One int and eight doubles go in and two doubles come back, 1 + 8 + 2 = 11 as in nparams.
static const OpkParam p72[] = {{1, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}};
// Flags 10 makes both bounds of the third argument exclusive. The last two elements have mode -1:
// they take user functions, and type 1 is the result type those must have, not the type of a value
// passed.
static const OpkParam p73[] = {{1, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 10, &r_vux_dashpolyline_3}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}};
// An int and a string, the same as p75.
static const OpkParam p74[] = {{1, 0, 0, nullptr}, {4, 0, 0, nullptr}};
static const OpkParam p75[] = {{1, 0, 0, nullptr}, {4, 0, 0, nullptr}};
static const OpkParam p76[] = {{4, 0, 0, nullptr}};
static const OpkParam p77[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
// Two ints, two strings and an int. The order has to be kept, because arguments are matched by
// position.
static const OpkParam p78[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p79[] = {{1, 0, 0, nullptr}};
// The string stands between two ints; p81 has an int in that place.
static const OpkParam p80[] = {{1, 0, 0, nullptr}, {4, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p81[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
// Thirteen values by value. The strings at positions 8 and 13 are the only ones that are not
// numbers.
static const OpkParam p82[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {4, 0, 0, nullptr}, {1, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {4, 0, 0, nullptr}};
// p82 with one more double before the last string, so that string moves from position 13 to 14.
static const OpkParam p83[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {4, 0, 0, nullptr}, {1, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {4, 0, 0, nullptr}};
// p85 plus a callback at the end. The user function passed there must return an int.
static const OpkParam p84[] = {{4, 0, 0, nullptr}, {1, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, -1, 0, nullptr}};
// Four plain values; p89 repeats them for entry 89.
static const OpkParam p85[] = {{4, 0, 0, nullptr}, {1, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}};
// Two doubles and an int go in, two ints come back by reference.
static const OpkParam p86[] = {{2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}};
static const OpkParam p87[] = {{1, 0, 0, nullptr}};
static const OpkParam p89[] = {{4, 0, 0, nullptr}, {1, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}};
// One int goes in and three values of different types come back: an int, a double and a string.
static const OpkParam p91[] = {{1, 0, 0, nullptr}, {1, 1, 0, nullptr}, {2, 1, 0, nullptr}, {4, 1, 0, nullptr}};
// The entry has result type 2, so the answer is a double result and not a reference.
static const OpkParam p92[] = {{1, 0, 0, nullptr}, {4, 0, 0, nullptr}};
static const OpkParam p93[] = {{1, 0, 0, nullptr}};
// The by-value side of the int, double and string that p91 returns, here preceded by two ints
// instead of one.
static const OpkParam p94[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {2, 0, 0, nullptr}, {4, 0, 0, nullptr}};
// Entries 95 to 100 have no parameters, hence the jump from p94. Both doubles are references
// because the entry has no result; p184 takes two doubles by value.
static const OpkParam p101[] = {{2, 1, 0, nullptr}, {2, 1, 0, nullptr}};
// Six ints by reference beside a string result, so one call gives seven values. p122 has the same
// shape.
static const OpkParam p102[] = {{1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}};
static const OpkParam p103[] = {{1, 0, 0, nullptr}};
// Two strings come back for one int. p199 has the same types with the strings by value.
static const OpkParam p104[] = {{1, 0, 0, nullptr}, {4, 1, 0, nullptr}, {4, 1, 0, nullptr}};
static const OpkParam p105[] = {{1, 0, 0, nullptr}};
// First of three getters over an int key that differ only in the type written back: double here,
// int in p112, string in p124. Their counterparts p188, p192 and p197 take the value instead.
static const OpkParam p107[] = {{1, 0, 0, nullptr}, {2, 1, 0, nullptr}};
static const OpkParam p108[] = {{1, 0, 0, nullptr}};
// Two doubles by reference with no function result, as in p101; p191 is the by-value form.
static const OpkParam p111[] = {{2, 1, 0, nullptr}, {2, 1, 0, nullptr}};
// The int variant of p107: the first int selects, the second is written back.
static const OpkParam p112[] = {{1, 0, 0, nullptr}, {1, 1, 0, nullptr}};
static const OpkParam p114[] = {{1, 0, 0, nullptr}};
// Two ints by value.
static const OpkParam p115[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
// No input at all: an int and two strings, all by reference, are filled by the call.
static const OpkParam p116[] = {{1, 1, 0, nullptr}, {4, 1, 0, nullptr}, {4, 1, 0, nullptr}};
// The answer is a string result (result type 4), so both ints can stay by value.
static const OpkParam p117[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p118[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
// A string goes in and two strings come back.
static const OpkParam p121[] = {{4, 0, 0, nullptr}, {4, 1, 0, nullptr}, {4, 1, 0, nullptr}};
// Six ints by reference as in p102, with the entry again returning a string besides.
static const OpkParam p122[] = {{1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}};
// Four doubles by reference, plus the int result of the entry.
static const OpkParam p123[] = {{2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}};
// Followed by p127: number 125 is reserved and entry 126 has no parameters, so neither has an
// array.
static const OpkParam p124[] = {{1, 0, 0, nullptr}, {4, 1, 0, nullptr}};
// The first two doubles are inputs, the next two are written back, and the int is an input again.
// The references stand in the middle here, not at the end.
static const OpkParam p127[] = {{2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {1, 0, 0, nullptr}};
// p127 with a callback added as sixth argument, whose function must return an int.
static const OpkParam p128[] = {{2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {1, 0, 0, nullptr}, {1, -1, 0, nullptr}};
static const OpkParam p130[] = {{4, 0, 0, nullptr}};
// Two strings and an int by value.
static const OpkParam p131[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p132[] = {{4, 0, 0, nullptr}};
static const OpkParam p133[] = {{1, 0, 0, nullptr}, {4, 0, 0, nullptr}};
// The entry has no result and nothing here is by reference, so the call gives nothing back to the
// program.
static const OpkParam p134[] = {{1, 0, 0, nullptr}, {4, 0, 0, nullptr}, {4, 0, 0, nullptr}};
static const OpkParam p135[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}};
static const OpkParam p136[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}};
// A string followed by three ints, the same types as p60.
static const OpkParam p138[] = {{4, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
// Two ints by reference and no function result; p210 has the same form.
static const OpkParam p140[] = {{1, 1, 0, nullptr}, {1, 1, 0, nullptr}};
// Four strings and an int by value.
static const OpkParam p141[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {1, 0, 0, nullptr}};
// One int selects, and five values come back: four strings and an int.
static const OpkParam p143[] = {{1, 0, 0, nullptr}, {4, 1, 0, nullptr}, {4, 1, 0, nullptr}, {4, 1, 0, nullptr}, {4, 1, 0, nullptr}, {1, 1, 0, nullptr}};
// A double and an int go in and the entry returns a string.
static const OpkParam p144[] = {{2, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p146[] = {{4, 0, 0, nullptr}};
// Four doubles followed by a string; p162 ends in an int instead, and p160 puts the int in front
// of the doubles.
static const OpkParam p159[] = {{2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {4, 0, 0, nullptr}};
static const OpkParam p160[] = {{1, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}};
static const OpkParam p162[] = {{2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}};
// p162 with a string appended, hence nparams 6 instead of 5.
static const OpkParam p163[] = {{2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}, {4, 0, 0, nullptr}};
static const OpkParam p164[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
// Two doubles, two ints and a string, all inputs.
static const OpkParam p165[] = {{2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {4, 0, 0, nullptr}};
// Three references of two types, double, double and int, with no function result. p212 is the
// same.
static const OpkParam p166[] = {{2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {1, 1, 0, nullptr}};
static const OpkParam p168[] = {{1, 0, 0, nullptr}};
// Six doubles by reference and no input.
static const OpkParam p169[] = {{2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}};
// p171 extends this by a second string.
static const OpkParam p170[] = {{2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {4, 0, 0, nullptr}};
static const OpkParam p171[] = {{2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {4, 0, 0, nullptr}, {4, 0, 0, nullptr}};
static const OpkParam p174[] = {{4, 0, 0, nullptr}};
// The first two doubles are inputs and the third is written back, so exchanging the last two
// arguments would overwrite the wrong variable.
static const OpkParam p175[] = {{2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 1, 0, nullptr}};
// The string result of the entry carries the answer; the three arguments are inputs. p177 lacks
// the second string.
static const OpkParam p176[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p177[] = {{4, 0, 0, nullptr}, {1, 0, 0, nullptr}};
// Five inputs with the string in the middle.
static const OpkParam p179[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {4, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p181[] = {{4, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p183[] = {{1, 0, 0, nullptr}};
// Number 182 is reserved, so p183 follows p181. Here two doubles go in, against the two by
// reference in p101.
static const OpkParam p184[] = {{2, 0, 0, nullptr}, {2, 0, 0, nullptr}};
static const OpkParam p185[] = {{4, 0, 0, nullptr}};
// One int more than p105, which only selects.
static const OpkParam p186[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p187[] = {{1, 0, 0, nullptr}};
// The value side of p107: same types, but the double is read and not written.
static const OpkParam p188[] = {{1, 0, 0, nullptr}, {2, 0, 0, nullptr}};
static const OpkParam p189[] = {{1, 0, 0, nullptr}};
static const OpkParam p190[] = {{1, 0, 0, nullptr}};
// By-value form of p111.
static const OpkParam p191[] = {{2, 0, 0, nullptr}, {2, 0, 0, nullptr}};
static const OpkParam p192[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p193[] = {{4, 0, 0, nullptr}};
static const OpkParam p194[] = {{4, 0, 0, nullptr}};
static const OpkParam p195[] = {{4, 0, 0, nullptr}};
static const OpkParam p196[] = {{2, 0, 0, nullptr}, {2, 0, 0, nullptr}};
static const OpkParam p197[] = {{1, 0, 0, nullptr}, {4, 0, 0, nullptr}};
static const OpkParam p198[] = {{2, 0, 0, nullptr}, {1, 0, 0, nullptr}};
// By-value form of p104.
static const OpkParam p199[] = {{1, 0, 0, nullptr}, {4, 0, 0, nullptr}, {4, 0, 0, nullptr}};
static const OpkParam p201[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}};
static const OpkParam p202[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p203[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
// Five fixed arguments. The entry has varargs 1, so more may follow without a description here.
static const OpkParam p204[] = {{1, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
// Two doubles and an int by value, with an int result.
static const OpkParam p205[] = {{2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p206[] = {{1, 0, 0, nullptr}, {4, 0, 0, nullptr}};
static const OpkParam p208[] = {{1, 0, 0, nullptr}};
// No p207, because that number is reserved. Two doubles come back by reference.
static const OpkParam p209[] = {{2, 1, 0, nullptr}, {2, 1, 0, nullptr}};
// The same form as p209 in ints. A variable receiving a value therefore needs a different type in
// the two calls.
static const OpkParam p210[] = {{1, 1, 0, nullptr}, {1, 1, 0, nullptr}};
// Number 211 is reserved, which leaves the gap before this array. The references are two doubles
// and an int.
static const OpkParam p212[] = {{2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {1, 1, 0, nullptr}};
// Entries 213 to 216 have no parameters, so the arrays go on at 217. The single int is by
// reference.
static const OpkParam p217[] = {{1, 1, 0, nullptr}};
// Together with p225 and p228 the same getter trio as p107, p112 and p124; p233, p237 and p240 are
// the setters.
static const OpkParam p218[] = {{1, 0, 0, nullptr}, {2, 1, 0, nullptr}};
// Five ints and three doubles, all by reference. p235 lists the same types in the same order by
// value, so the variables filled here can be passed on unchanged.
static const OpkParam p220[] = {{1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}};
// The first int selects and the other five arguments are filled. p236 takes the same six types by
// value.
static const OpkParam p222[] = {{1, 0, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}};
// Seven references of three types: a string, a double and five ints.
static const OpkParam p223[] = {{4, 1, 0, nullptr}, {2, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}};
// A string, three doubles and an int by reference; p631 has one more int at the end.
static const OpkParam p224[] = {{4, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {1, 1, 0, nullptr}};
static const OpkParam p225[] = {{1, 0, 0, nullptr}, {1, 1, 0, nullptr}};
static const OpkParam p226[] = {{1, 0, 0, nullptr}};
// Six doubles by reference, matched by the six by value in p239.
static const OpkParam p227[] = {{2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}};
static const OpkParam p228[] = {{1, 0, 0, nullptr}, {4, 1, 0, nullptr}};
// Sixteen elements: nine inputs and then seven ints by reference, params[9] to params[15]. The
// third argument has the range (0.00001, 0.01] through flags 6; the double after it is
// unrestricted.
static const OpkParam p230[] = {{1, 0, 0, nullptr}, {4, 0, 0, nullptr}, {2, 0, 6, &r_cam_plotgerber_3}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}};
// Eight inputs and, as the last argument, one int by reference.
static const OpkParam p231[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {4, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 1, 0, nullptr}};
// Both doubles are by reference; the entry has no function result.
static const OpkParam p232[] = {{2, 1, 0, nullptr}, {2, 1, 0, nullptr}};
static const OpkParam p233[] = {{1, 0, 0, nullptr}, {2, 0, 0, nullptr}};
static const OpkParam p234[] = {{2, 0, 0, nullptr}};
// The input form of p220. Its entry has varargs 1, so further arguments may follow these eight.
static const OpkParam p235[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}};
// The input form of p222, with the same six types in the same order.
static const OpkParam p236[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}};
static const OpkParam p237[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p238[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
// The input form of p227.
static const OpkParam p239[] = {{2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}};
static const OpkParam p240[] = {{1, 0, 0, nullptr}, {4, 0, 0, nullptr}};
static const OpkParam p241[] = {{2, 0, 0, nullptr}};
// 19 is C_FIGURE, the index type of the 0x0880 group. p476 and p530 have the same shape with 37
// (I_FIGURE) and 57 (L_FIGURE), so an index from one group does not fit the others.
static const OpkParam p244[] = {{5, 0, 19, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}};
// Two strings in and a string result. p265 has the same shape.
static const OpkParam p245[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}};
// A name goes in and an index of type 4, CL_CPART, comes back by reference.
static const OpkParam p246[] = {{4, 0, 0, nullptr}, {5, 1, 4, nullptr}};
// Takes by value the CL_CPART index that p246 returns and gives back one of type 5, CL_CPIN. In
// the middle element the leading 5 is the value type and the 4 the index type.
static const OpkParam p247[] = {{4, 0, 0, nullptr}, {5, 0, 4, nullptr}, {5, 1, 5, nullptr}};
// 3 is CL_CNET. The search key is a string here; p250 returns the same index type for an int.
static const OpkParam p248[] = {{4, 0, 0, nullptr}, {5, 1, 3, nullptr}};
static const OpkParam p249[] = {{4, 0, 0, nullptr}};
static const OpkParam p250[] = {{1, 0, 0, nullptr}, {5, 1, 3, nullptr}};
// Two strings in and a third by reference, next to the int result of the entry.
static const OpkParam p251[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {4, 1, 0, nullptr}};
static const OpkParam p252[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
// Three ints select and a string comes back; p482 and p539 repeat this.
static const OpkParam p253[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {4, 1, 0, nullptr}};
// An index and an int go in, an int and three strings come back.
static const OpkParam p256[] = {{5, 0, 19, nullptr}, {1, 0, 0, nullptr}, {1, 1, 0, nullptr}, {4, 1, 0, nullptr}, {4, 1, 0, nullptr}, {4, 1, 0, nullptr}};
// 18 is C_CONSEG; the index comes back by reference. p258 does the same for 19, C_FIGURE.
static const OpkParam p257[] = {{5, 1, 18, nullptr}};
static const OpkParam p258[] = {{5, 1, 19, nullptr}};
static const OpkParam p259[] = {{4, 1, 0, nullptr}, {4, 1, 0, nullptr}};
// Three doubles and an int by reference. The related arrays differ: p488 and p584 have four
// doubles and an int, p547 three doubles and two ints.
static const OpkParam p260[] = {{2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {1, 1, 0, nullptr}};
// The first argument receives an index of type 26, C_POOL; the other three are inputs. p262 takes
// such an index by value.
static const OpkParam p261[] = {{5, 1, 26, nullptr}, {4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {1, 0, 0, nullptr}};
// Mode 0, so the caller's variable still holds the old index after the call.
static const OpkParam p262[] = {{5, 0, 26, nullptr}};
// An int and four doubles, all by reference.
static const OpkParam p263[] = {{1, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}};
// A string goes in and a C_FIGURE index (19) comes back.
static const OpkParam p264[] = {{4, 0, 0, nullptr}, {5, 1, 19, nullptr}};
static const OpkParam p265[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}};
// The second element has type 0, so a value of any type may be passed with the C_CONSEG index.
static const OpkParam p267[] = {{5, 0, 18, nullptr}, {0, 0, 0, nullptr}};
static const OpkParam p268[] = {{5, 0, 18, nullptr}};
// Both are references and the entry returns nothing else. p498 and p558 have the same shape.
static const OpkParam p269[] = {{1, 1, 0, nullptr}, {4, 1, 0, nullptr}};
// As p267, but for an index of type 19, C_FIGURE.
static const OpkParam p270[] = {{5, 0, 19, nullptr}, {0, 0, 0, nullptr}};
static const OpkParam p271[] = {{5, 0, 19, nullptr}};
// Here the value of any type comes first and the int second. p501 and p563 have only the value.
static const OpkParam p272[] = {{0, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p273[] = {{1, 0, 0, nullptr}};
// The last element combines type 0 with mode 1: a variable of any type that is written back. The
// entry also has varargs 1, so more arguments may follow it. p503 and p565 are equal.
static const OpkParam p274[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {0, 1, 0, nullptr}};
// Three doubles and an int, then four callbacks that must return an int. p276 and p277 put one
// more argument in front, which makes nine.
static const OpkParam p275[] = {{2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}};
// p275 with a C_FIGURE index (19) first, so the callbacks move to params[5] to params[8].
static const OpkParam p276[] = {{5, 0, 19, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}};
// As p276, but the first argument has type 0: the signature does not check which index type is
// passed.
static const OpkParam p277[] = {{0, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}};
// Seven inputs and one callback at the end. p591 is equal; p509 and p571 have two ints more and so
// ten elements.
static const OpkParam p278[] = {{2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}, {4, 0, 0, nullptr}, {1, -1, 0, nullptr}};
// The string to be changed is the first argument, by reference; the entry has no result, so
// forgetting to use a variable there loses the outcome.
static const OpkParam p279[] = {{4, 1, 0, nullptr}, {4, 0, 0, nullptr}};
// p279 with an int added at the end.
static const OpkParam p280[] = {{4, 1, 0, nullptr}, {4, 0, 0, nullptr}, {1, 0, 0, nullptr}};
// A single int by reference, while p386 has an additional int by value.
static const OpkParam p281[] = {{1, 1, 0, nullptr}};
// 37 is I_FIGURE, the type used by the 0x0004 functions in place of the 57 (L_FIGURE) in p4.
static const OpkParam p282[] = {{5, 1, 37, nullptr}};
// By value, so the index variable of the caller survives the call, in contrast to p282.
static const OpkParam p283[] = {{5, 0, 37, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p284[] = {{5, 1, 37, nullptr}, {2, 0, 0, nullptr}};
static const OpkParam p285[] = {{5, 1, 37, nullptr}, {1, 0, 0, nullptr}};
// Mode 0, unlike the neighbours p285 and p287, which take the index by reference. p397 shows the
// same difference for type 57.
static const OpkParam p286[] = {{5, 0, 37, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p287[] = {{5, 1, 37, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p288[] = {{5, 1, 37, nullptr}, {1, 0, 0, nullptr}};
// An index by reference and two doubles by value, the same shape as p10 with another index type.
static const OpkParam p289[] = {{5, 1, 37, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}};
static const OpkParam p290[] = {{5, 1, 37, nullptr}, {2, 0, 0, nullptr}};
// Getter form: int key, double written back. p310 is its by-value partner.
static const OpkParam p291[] = {{1, 0, 0, nullptr}, {2, 1, 0, nullptr}};
// Nine references and no input: four doubles, an int, two doubles and two ints. p408 and p629 have
// the same sequence.
static const OpkParam p292[] = {{2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {1, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}};
// One int goes in and two come back. p409 is equal, but p630 returns only one.
static const OpkParam p293[] = {{1, 0, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}};
// Twenty references. params[8] and params[9] have type 0 and accept variables of any type; the
// others are doubles and ints. p410 is equal, while p632 has only one such element and so nineteen
// in all.
static const OpkParam p294[] = {{2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {1, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {1, 1, 0, nullptr}, {0, 1, 0, nullptr}, {0, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {1, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {1, 1, 0, nullptr}};
static const OpkParam p295[] = {{1, 0, 0, nullptr}, {1, 1, 0, nullptr}};
static const OpkParam p296[] = {{1, 0, 0, nullptr}};
// Two doubles by reference with no function result. p415 has the same array, but its entry returns
// an int as well.
static const OpkParam p298[] = {{2, 1, 0, nullptr}, {2, 1, 0, nullptr}};
static const OpkParam p301[] = {{1, 0, 0, nullptr}, {4, 1, 0, nullptr}};
// Three ints by value, as in p423.
static const OpkParam p303[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p304[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p305[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
// Two strings by value, equal to p307.
static const OpkParam p306[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}};
static const OpkParam p307[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}};
// The I_FIGURE index comes back by reference and the int is an input; p309 is the same.
static const OpkParam p308[] = {{5, 1, 37, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p309[] = {{5, 1, 37, nullptr}, {1, 0, 0, nullptr}};
// The by-value partner of p291.
static const OpkParam p310[] = {{1, 0, 0, nullptr}, {2, 0, 0, nullptr}};
static const OpkParam p311[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p312[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p313[] = {{1, 0, 0, nullptr}};
// The input form of the two doubles that p298 returns.
static const OpkParam p314[] = {{2, 0, 0, nullptr}, {2, 0, 0, nullptr}};
static const OpkParam p315[] = {{1, 0, 0, nullptr}};
static const OpkParam p316[] = {{1, 0, 0, nullptr}};
static const OpkParam p317[] = {{1, 0, 0, nullptr}, {4, 0, 0, nullptr}};
static const OpkParam p318[] = {{2, 0, 0, nullptr}};
// Two strings, four doubles and an int: one double more than p34 and p449.
static const OpkParam p319[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p320[] = {{1, 0, 0, nullptr}, {2, 0, 0, nullptr}};
// Three ints. The entries 451, 589 and 651 with a similar name ending take 4, 1 and 1 arguments,
// so signatures cannot be copied between the prefixes.
static const OpkParam p321[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
// Eight elements, one int more at the end than p452, p590 and p652.
static const OpkParam p322[] = {{4, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
// Four doubles and one int, where p36 and p453 have three doubles and two ints. The count is 6 in
// both cases, so nparams alone does not show the difference.
static const OpkParam p323[] = {{4, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p324[] = {{2, 0, 0, nullptr}};
static const OpkParam p325[] = {{4, 0, 0, nullptr}};
// Entries 326 and 327 have no parameters. This one takes three strings.
static const OpkParam p328[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {4, 0, 0, nullptr}};
// The third argument may have any type.
static const OpkParam p329[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {0, 0, 0, nullptr}, {1, 0, 0, nullptr}};
// Three strings go in, two come back by reference. p332 has five strings as well, but all by
// value.
static const OpkParam p330[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {4, 1, 0, nullptr}, {4, 1, 0, nullptr}};
// Two strings and an int go in, a string comes back.
static const OpkParam p331[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {1, 0, 0, nullptr}, {4, 1, 0, nullptr}};
static const OpkParam p332[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {4, 0, 0, nullptr}};
static const OpkParam p333[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}};
static const OpkParam p334[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {4, 0, 0, nullptr}};
static const OpkParam p335[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}};
// The entry returns a string, so both arguments are inputs.
static const OpkParam p336[] = {{4, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p337[] = {{2, 0, 0, nullptr}};
static const OpkParam p338[] = {{2, 0, 0, nullptr}};
// One int fewer than p340, whose third int is a further input.
static const OpkParam p339[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p340[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p341[] = {{1, 0, 0, nullptr}};
// Start of another getter trio, p342 to p344, with double, int and string by reference; p346 to
// p348 take the same types by value.
static const OpkParam p342[] = {{1, 0, 0, nullptr}, {2, 1, 0, nullptr}};
static const OpkParam p343[] = {{1, 0, 0, nullptr}, {1, 1, 0, nullptr}};
static const OpkParam p344[] = {{1, 0, 0, nullptr}, {4, 1, 0, nullptr}};
// Two ints followed by two doubles, all by value.
static const OpkParam p345[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}};
static const OpkParam p346[] = {{1, 0, 0, nullptr}, {2, 0, 0, nullptr}};
static const OpkParam p347[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p348[] = {{1, 0, 0, nullptr}, {4, 0, 0, nullptr}};
// A double and two ints with a double result; p350 is the same.
static const OpkParam p349[] = {{2, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p350[] = {{2, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
// The int stands between two strings, a sequence that p355, p356 and p364 repeat and p357 and p358
// extend.
static const OpkParam p351[] = {{4, 0, 0, nullptr}, {1, 0, 0, nullptr}, {4, 0, 0, nullptr}};
static const OpkParam p352[] = {{1, 0, 0, nullptr}};
// The third argument is a user function that must return an int; the string and the int before it
// are inputs.
static const OpkParam p353[] = {{4, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, -1, 0, nullptr}};
static const OpkParam p354[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {1, 0, 0, nullptr}, {4, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p355[] = {{4, 0, 0, nullptr}, {1, 0, 0, nullptr}, {4, 0, 0, nullptr}};
static const OpkParam p356[] = {{4, 0, 0, nullptr}, {1, 0, 0, nullptr}, {4, 0, 0, nullptr}};
// Four inputs, then an int and a string by reference.
static const OpkParam p357[] = {{4, 0, 0, nullptr}, {1, 0, 0, nullptr}, {4, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 1, 0, nullptr}, {4, 1, 0, nullptr}};
// Three inputs and one string by reference. p361 takes that last string by value.
static const OpkParam p358[] = {{4, 0, 0, nullptr}, {1, 0, 0, nullptr}, {4, 0, 0, nullptr}, {4, 1, 0, nullptr}};
// Two strings and an int go in. Six values come back: two strings, three doubles and an int, so 3
// + 6 = 9 as in nparams.
static const OpkParam p359[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {1, 0, 0, nullptr}, {4, 1, 0, nullptr}, {4, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {1, 1, 0, nullptr}};
static const OpkParam p360[] = {{4, 0, 0, nullptr}, {1, 0, 0, nullptr}, {4, 0, 0, nullptr}, {4, 0, 0, nullptr}};
static const OpkParam p361[] = {{4, 0, 0, nullptr}, {1, 0, 0, nullptr}, {4, 0, 0, nullptr}, {4, 0, 0, nullptr}};
// Three inputs followed by six ints by reference at params[3] to params[8].
static const OpkParam p362[] = {{4, 0, 0, nullptr}, {1, 0, 0, nullptr}, {4, 0, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}};
// Two strings and a callback with int result; p657 has the same shape.
static const OpkParam p363[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {1, -1, 0, nullptr}};
static const OpkParam p364[] = {{4, 0, 0, nullptr}, {1, 0, 0, nullptr}, {4, 0, 0, nullptr}};
static const OpkParam p365[] = {{1, 0, 0, nullptr}};
static const OpkParam p366[] = {{2, 0, 0, nullptr}};
static const OpkParam p367[] = {{2, 0, 0, nullptr}};
static const OpkParam p368[] = {{1, 0, 0, nullptr}};
static const OpkParam p370[] = {{1, 0, 0, nullptr}};
static const OpkParam p371[] = {{1, 0, 0, nullptr}};
// The first argument, a string, is written back; the two ints are inputs.
static const OpkParam p372[] = {{4, 1, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p373[] = {{4, 0, 0, nullptr}};
static const OpkParam p374[] = {{4, 0, 0, nullptr}};
// One string goes in and eleven ints come back by reference, which makes the twelve of nparams. A
// call must supply all twelve, since the entry has no varargs.
static const OpkParam p375[] = {{4, 0, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}};
static const OpkParam p376[] = {{4, 0, 0, nullptr}};
static const OpkParam p377[] = {{2, 0, 0, nullptr}};
static const OpkParam p378[] = {{2, 0, 0, nullptr}, {2, 0, 0, nullptr}};
static const OpkParam p379[] = {{4, 0, 0, nullptr}, {1, 0, 0, nullptr}};
// Fixed part of a variable argument list: an int and a string. The values after them are allowed
// by varargs 1 in the entry.
static const OpkParam p380[] = {{1, 0, 0, nullptr}, {4, 0, 0, nullptr}};
// Type 3 is char, which is distinct from a string of type 4 even for a single character; p382
// takes a string first.
static const OpkParam p381[] = {{3, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p382[] = {{4, 0, 0, nullptr}, {1, 0, 0, nullptr}};
// The double is read and the int is written back, next to a double result. p577 writes back a
// double instead.
static const OpkParam p383[] = {{2, 0, 0, nullptr}, {1, 1, 0, nullptr}};
static const OpkParam p384[] = {{1, 0, 0, nullptr}};
static const OpkParam p385[] = {{1, 0, 0, nullptr}};
static const OpkParam p386[] = {{1, 1, 0, nullptr}, {1, 0, 0, nullptr}};
// A string and an index of type 53, L_CPART, come back by reference; the two ints are inputs.
static const OpkParam p387[] = {{4, 1, 0, nullptr}, {5, 1, 53, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
// The same idea with index type 51, L_CNET, and one int.
static const OpkParam p388[] = {{4, 1, 0, nullptr}, {5, 1, 51, nullptr}, {1, 0, 0, nullptr}};
// Eight inputs beginning with an L_FIGURE index by value. p612 starts with type 19 and lacks the
// int in third place.
static const OpkParam p389[] = {{5, 0, 57, nullptr}, {4, 0, 0, nullptr}, {1, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}};
// By reference, so the caller's index can be changed by the call, as in p4 and p282.
static const OpkParam p390[] = {{5, 1, 57, nullptr}};
static const OpkParam p391[] = {{5, 0, 57, nullptr}, {1, 0, 0, nullptr}};
// 59 is L_LEVEL, an index type with a single member. It is passed by value here and in p393 and
// p394.
static const OpkParam p392[] = {{1, 0, 0, nullptr}, {2, 0, 0, nullptr}, {5, 0, 59, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p393[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {4, 0, 0, nullptr}, {5, 0, 59, nullptr}, {1, 0, 0, nullptr}};
// The L_LEVEL index stands in fourth place, behind a string and two doubles.
static const OpkParam p394[] = {{4, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {5, 0, 59, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p395[] = {{5, 1, 57, nullptr}, {2, 0, 0, nullptr}};
static const OpkParam p396[] = {{5, 1, 57, nullptr}, {1, 0, 0, nullptr}};
// The index is by value, whereas p396 and p398 around it take it by reference.
static const OpkParam p397[] = {{5, 0, 57, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p398[] = {{5, 1, 57, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p399[] = {{5, 1, 57, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p400[] = {{5, 1, 57, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}};
static const OpkParam p401[] = {{5, 1, 57, nullptr}, {2, 0, 0, nullptr}};
// Twelve inputs of mixed types and no reference, so the int result is all that comes back. The
// order is double, two ints, double, two strings, three ints, three strings.
static const OpkParam p402[] = {{2, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {2, 0, 0, nullptr}, {4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {4, 0, 0, nullptr}};
// Getter form with a double by reference; p431 takes the double by value.
static const OpkParam p404[] = {{1, 0, 0, nullptr}, {2, 1, 0, nullptr}};
// Equal to p292, nine references without an input.
static const OpkParam p408[] = {{2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {1, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}};
static const OpkParam p409[] = {{1, 0, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}};
// Equal to p294. The two elements of type 0 at params[8] and params[9] take variables of any type.
static const OpkParam p410[] = {{2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {1, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {1, 1, 0, nullptr}, {0, 1, 0, nullptr}, {0, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {1, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {1, 1, 0, nullptr}};
static const OpkParam p411[] = {{1, 0, 0, nullptr}, {1, 1, 0, nullptr}};
// The two doubles come back by reference; p439 is the input form.
static const OpkParam p415[] = {{2, 1, 0, nullptr}, {2, 1, 0, nullptr}};
static const OpkParam p420[] = {{1, 0, 0, nullptr}, {4, 1, 0, nullptr}};
static const OpkParam p423[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p424[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p425[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p426[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}};
static const OpkParam p427[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}};
// The L_FIGURE index is written back. p429 is equal.
static const OpkParam p428[] = {{5, 1, 57, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p429[] = {{5, 1, 57, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p430[] = {{1, 0, 0, nullptr}};
static const OpkParam p431[] = {{1, 0, 0, nullptr}, {2, 0, 0, nullptr}};
static const OpkParam p432[] = {{1, 0, 0, nullptr}};
static const OpkParam p433[] = {{1, 0, 0, nullptr}};
static const OpkParam p434[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p435[] = {{1, 0, 0, nullptr}};
static const OpkParam p436[] = {{1, 0, 0, nullptr}};
static const OpkParam p437[] = {{1, 0, 0, nullptr}};
// Three strings by value, as in p29.
static const OpkParam p438[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {4, 0, 0, nullptr}};
static const OpkParam p439[] = {{2, 0, 0, nullptr}, {2, 0, 0, nullptr}};
// The index goes in by value here, while p428 and p429 return it.
static const OpkParam p440[] = {{5, 0, 57, nullptr}};
static const OpkParam p441[] = {{1, 0, 0, nullptr}};
static const OpkParam p442[] = {{1, 0, 0, nullptr}};
static const OpkParam p443[] = {{1, 0, 0, nullptr}};
static const OpkParam p444[] = {{1, 0, 0, nullptr}};
static const OpkParam p445[] = {{1, 0, 0, nullptr}, {4, 0, 0, nullptr}};
static const OpkParam p446[] = {{1, 0, 0, nullptr}};
static const OpkParam p447[] = {{2, 0, 0, nullptr}};
// Three doubles and an int by value.
static const OpkParam p448[] = {{2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}};
// The same sequence as p34: two strings, three doubles, an int.
static const OpkParam p449[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p450[] = {{1, 0, 0, nullptr}, {2, 0, 0, nullptr}};
// Read in order this is (int, int, string, int), the signature the uldoc test expects for entry
// 451.
static const OpkParam p451[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {4, 0, 0, nullptr}, {1, 0, 0, nullptr}};
// Seven elements; p453 after it drops one of the four doubles.
static const OpkParam p452[] = {{4, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p453[] = {{4, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
// Three ints by reference, as in p455, and no function result.
static const OpkParam p454[] = {{1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}};
static const OpkParam p455[] = {{1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}};
// The second string is written back and the int result is separate from it, so the text does not
// come as the function result.
static const OpkParam p458[] = {{4, 0, 0, nullptr}, {4, 1, 0, nullptr}};
static const OpkParam p459[] = {{4, 0, 0, nullptr}, {4, 1, 0, nullptr}};
// The first string is by reference, the int by value.
static const OpkParam p460[] = {{4, 1, 0, nullptr}, {1, 0, 0, nullptr}};
// Entries 461 to 464 have no parameters, so the arrays resume here with one int.
static const OpkParam p465[] = {{1, 0, 0, nullptr}};
static const OpkParam p471[] = {{1, 0, 0, nullptr}};
static const OpkParam p473[] = {{1, 0, 0, nullptr}};
static const OpkParam p475[] = {{1, 0, 0, nullptr}};
// The shape of p244 with index type 37, I_FIGURE.
static const OpkParam p476[] = {{5, 0, 37, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}};
// 34 is I_CPART, returned by reference for a string.
static const OpkParam p477[] = {{4, 0, 0, nullptr}, {5, 1, 34, nullptr}};
// Continues from p477: the I_CPART index (34) goes in by value and an I_CPIN index (35) comes
// back.
static const OpkParam p478[] = {{4, 0, 0, nullptr}, {5, 0, 34, nullptr}, {5, 1, 35, nullptr}};
// 32 is I_CNET. p485 returns the same index type for an int key.
static const OpkParam p479[] = {{4, 0, 0, nullptr}, {5, 1, 32, nullptr}};
static const OpkParam p480[] = {{1, 0, 0, nullptr}};
static const OpkParam p481[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
// The shape of p253: three ints select a string that is written back.
static const OpkParam p482[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {4, 1, 0, nullptr}};
static const OpkParam p485[] = {{1, 0, 0, nullptr}, {5, 1, 32, nullptr}};
static const OpkParam p487[] = {{5, 1, 37, nullptr}};
// Four doubles and an int by reference, with no function result.
static const OpkParam p488[] = {{2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {1, 1, 0, nullptr}};
// 45 is I_POOL. The index comes back here and is passed by value in p490.
static const OpkParam p489[] = {{5, 1, 45, nullptr}, {4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p490[] = {{5, 0, 45, nullptr}};
// A string goes in, an I_FIGURE index (37) comes back.
static const OpkParam p491[] = {{4, 0, 0, nullptr}, {5, 1, 37, nullptr}};
static const OpkParam p497[] = {{1, 0, 0, nullptr}};
static const OpkParam p498[] = {{1, 1, 0, nullptr}, {4, 1, 0, nullptr}};
// An I_FIGURE index with a value of any type after it.
static const OpkParam p499[] = {{5, 0, 37, nullptr}, {0, 0, 0, nullptr}};
static const OpkParam p500[] = {{5, 0, 37, nullptr}};
// Only the value of any type; p272 has an extra int behind it.
static const OpkParam p501[] = {{0, 0, 0, nullptr}};
// Equal to p274, including the last argument of any type by reference. Here too the entry allows
// further arguments.
static const OpkParam p503[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {0, 1, 0, nullptr}};
// Five inputs and six callbacks, 11 in all. p275 has one int and two callbacks fewer, so the
// position of a callback depends on the function group.
static const OpkParam p504[] = {{2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}};
// p504 with an I_FIGURE index in front, so the callbacks start at params[6].
static const OpkParam p505[] = {{5, 0, 37, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}};
// As p505, but with type 0 in front, which accepts any index type.
static const OpkParam p506[] = {{0, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}};
static const OpkParam p507[] = {{1, 0, 0, nullptr}};
// Nine inputs and a callback in tenth place, two ints more than p278.
static const OpkParam p509[] = {{2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {4, 0, 0, nullptr}, {1, -1, 0, nullptr}};
// The entries 510 to 520 share this form: one char by value and an int result. A string argument
// does not match type 3.
static const OpkParam p510[] = {{3, 0, 0, nullptr}};
static const OpkParam p511[] = {{3, 0, 0, nullptr}};
static const OpkParam p512[] = {{3, 0, 0, nullptr}};
static const OpkParam p513[] = {{3, 0, 0, nullptr}};
static const OpkParam p514[] = {{3, 0, 0, nullptr}};
static const OpkParam p515[] = {{3, 0, 0, nullptr}};
static const OpkParam p516[] = {{3, 0, 0, nullptr}};
static const OpkParam p517[] = {{3, 0, 0, nullptr}};
static const OpkParam p518[] = {{3, 0, 0, nullptr}};
static const OpkParam p519[] = {{3, 0, 0, nullptr}};
static const OpkParam p520[] = {{3, 0, 0, nullptr}};
static const OpkParam p523[] = {{4, 0, 0, nullptr}};
static const OpkParam p527[] = {{1, 0, 0, nullptr}};
static const OpkParam p528[] = {{1, 0, 0, nullptr}};
static const OpkParam p529[] = {{1, 0, 0, nullptr}};
// The shape of p244 with index type 57, L_FIGURE.
static const OpkParam p530[] = {{5, 0, 57, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}};
// 53 is L_CPART, returned by reference.
static const OpkParam p531[] = {{4, 0, 0, nullptr}, {5, 1, 53, nullptr}};
// Takes the L_CPART index (53) by value and returns an L_CPIN index (54).
static const OpkParam p532[] = {{4, 0, 0, nullptr}, {5, 0, 53, nullptr}, {5, 1, 54, nullptr}};
// 51 is L_CNET; p544 returns the same type for an int.
static const OpkParam p533[] = {{4, 0, 0, nullptr}, {5, 1, 51, nullptr}};
static const OpkParam p534[] = {{1, 0, 0, nullptr}};
// Four doubles and a string come back, while the last two ints are inputs. p569 has the same types
// entirely by value.
static const OpkParam p535[] = {{2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {4, 1, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p536[] = {{2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}, {2, 0, 0, nullptr}};
// Two ints are written back for an L_FIGURE index that is only read.
static const OpkParam p537[] = {{5, 0, 57, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}};
static const OpkParam p538[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p539[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {4, 1, 0, nullptr}};
// Two doubles by reference in addition to the int result.
static const OpkParam p543[] = {{2, 1, 0, nullptr}, {2, 1, 0, nullptr}};
static const OpkParam p544[] = {{1, 0, 0, nullptr}, {5, 1, 51, nullptr}};
static const OpkParam p546[] = {{5, 1, 57, nullptr}};
// Three doubles and two ints by reference; p488 has four doubles and one int, so the fourth
// variable needs another type.
static const OpkParam p547[] = {{2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}};
// 65 is L_POOL. The index received here is what p549 takes by value.
static const OpkParam p548[] = {{5, 1, 65, nullptr}, {4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p549[] = {{5, 0, 65, nullptr}};
static const OpkParam p551[] = {{1, 0, 0, nullptr}};
static const OpkParam p552[] = {{1, 0, 0, nullptr}};
// Five strings and then a variable of any type by reference. p565 starts with two ints and has
// three strings. Both entries allow further arguments.
static const OpkParam p553[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {0, 1, 0, nullptr}};
// The L_FIGURE index comes back for a string, as 37 does in p491 and 19 in p264.
static const OpkParam p554[] = {{4, 0, 0, nullptr}, {5, 1, 57, nullptr}};
static const OpkParam p558[] = {{1, 1, 0, nullptr}, {4, 1, 0, nullptr}};
// An index to identify the object and a value of any type for it.
static const OpkParam p559[] = {{5, 0, 57, nullptr}, {0, 0, 0, nullptr}};
static const OpkParam p560[] = {{5, 0, 57, nullptr}};
// An int in place of the index that p559 starts with.
static const OpkParam p561[] = {{1, 0, 0, nullptr}, {0, 0, 0, nullptr}};
static const OpkParam p562[] = {{1, 0, 0, nullptr}};
static const OpkParam p563[] = {{0, 0, 0, nullptr}};
static const OpkParam p565[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {0, 1, 0, nullptr}};
// Five inputs and seven callbacks, one callback more than p504. The callbacks are params[5] to
// params[11].
static const OpkParam p566[] = {{2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}};
// p566 with an L_FIGURE index in front, 13 elements in all.
static const OpkParam p567[] = {{5, 0, 57, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}};
// As p567 with type 0 first. Since no index type is named, the signature accepts an index of any
// type.
static const OpkParam p568[] = {{0, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}};
// The by-value form of p535.
static const OpkParam p569[] = {{2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {4, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p571[] = {{2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}, {4, 0, 0, nullptr}, {1, -1, 0, nullptr}};
// A double and an int go in and the entry returns a double; the counterpart p383 returns such an
// int by reference.
static const OpkParam p572[] = {{2, 0, 0, nullptr}, {1, 0, 0, nullptr}};
// Eight ints by reference and a double result; nothing goes in.
static const OpkParam p573[] = {{1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}};
static const OpkParam p574[] = {{2, 0, 0, nullptr}};
static const OpkParam p575[] = {{2, 0, 0, nullptr}};
static const OpkParam p576[] = {{4, 0, 0, nullptr}};
// Both values are doubles here: the first is read, the second written back.
static const OpkParam p577[] = {{2, 0, 0, nullptr}, {2, 1, 0, nullptr}};
// 71 is KEV_FIGURE, the index type of the 0x2000 functions, by reference.
static const OpkParam p578[] = {{5, 1, 71, nullptr}};
static const OpkParam p579[] = {{5, 1, 71, nullptr}, {2, 0, 0, nullptr}};
static const OpkParam p580[] = {{5, 1, 71, nullptr}, {1, 0, 0, nullptr}};
// The shape of p10 and p289 with index type 71.
static const OpkParam p581[] = {{5, 1, 71, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}};
static const OpkParam p582[] = {{5, 1, 71, nullptr}, {2, 0, 0, nullptr}};
static const OpkParam p583[] = {{5, 1, 71, nullptr}};
// Equal to p488: four doubles and an int by reference.
static const OpkParam p584[] = {{2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {1, 1, 0, nullptr}};
static const OpkParam p585[] = {{5, 1, 71, nullptr}, {1, 0, 0, nullptr}};
// Four inputs and four callbacks, as in p275.
static const OpkParam p586[] = {{2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}};
// p586 with a KEV_FIGURE index (71) in front.
static const OpkParam p587[] = {{5, 0, 71, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}};
// p586 with a value of any type in front.
static const OpkParam p588[] = {{0, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}, {1, -1, 0, nullptr}};
static const OpkParam p589[] = {{1, 0, 0, nullptr}};
static const OpkParam p590[] = {{4, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
// Equal to p278 with its callback in eighth place.
static const OpkParam p591[] = {{2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}, {4, 0, 0, nullptr}, {1, -1, 0, nullptr}};
static const OpkParam p592[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}};
static const OpkParam p593[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}};
static const OpkParam p594[] = {{4, 0, 0, nullptr}};
static const OpkParam p595[] = {{2, 0, 0, nullptr}, {2, 0, 0, nullptr}};
// Only the string is fixed. varargs 1 in the entry admits any number and type of values after it,
// so the signature cannot check them against the text.
static const OpkParam p596[] = {{4, 0, 0, nullptr}};
static const OpkParam p598[] = {{3, 0, 0, nullptr}};
static const OpkParam p599[] = {{4, 0, 0, nullptr}, {4, 1, 0, nullptr}};
static const OpkParam p600[] = {{4, 0, 0, nullptr}};
static const OpkParam p601[] = {{4, 0, 0, nullptr}};
// The first argument is a variable of any type by reference, so it is changed in place; the third
// is a user function that must return an int.
static const OpkParam p602[] = {{0, 1, 0, nullptr}, {1, 0, 0, nullptr}, {1, -1, 0, nullptr}};
static const OpkParam p603[] = {{4, 0, 0, nullptr}};
static const OpkParam p604[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}};
static const OpkParam p605[] = {{1, 0, 0, nullptr}};
static const OpkParam p606[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {4, 0, 0, nullptr}};
// Two strings go in and one comes back.
static const OpkParam p607[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {4, 1, 0, nullptr}};
static const OpkParam p608[] = {{4, 0, 0, nullptr}, {1, 0, 0, nullptr}, {4, 1, 0, nullptr}};
// The last string is by reference and serves as output beside the int result. p608 has an int in
// place of the second string.
static const OpkParam p609[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {4, 1, 0, nullptr}};
// One string by reference, as in p611.
static const OpkParam p610[] = {{4, 1, 0, nullptr}};
static const OpkParam p611[] = {{4, 1, 0, nullptr}};
// Seven inputs, beginning with a C_FIGURE index (19).
static const OpkParam p612[] = {{5, 0, 19, nullptr}, {4, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p613[] = {{2, 0, 0, nullptr}, {2, 0, 0, nullptr}};
static const OpkParam p614[] = {{4, 0, 0, nullptr}};
// The index type is 18, C_CONSEG, and the index is by value.
static const OpkParam p615[] = {{5, 0, 18, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p618[] = {{5, 0, 18, nullptr}};
// Index type 18 by value; p619 has the same form.
static const OpkParam p619[] = {{5, 0, 18, nullptr}};
// By value, while p620 takes its C_FIGURE index by reference, so only the latter can change the
// caller's variable.
static const OpkParam p620[] = {{5, 1, 19, nullptr}};
// Index type 19 by reference, the same form as p4, p282, p390 and p578 have for their figure
// types.
static const OpkParam p621[] = {{5, 0, 19, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p622[] = {{5, 1, 19, nullptr}, {2, 0, 0, nullptr}};
// Written back are only the arguments of mode 1, here the index; the double is an input.
static const OpkParam p623[] = {{5, 0, 19, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p624[] = {{5, 1, 19, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p625[] = {{5, 1, 19, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}};
static const OpkParam p626[] = {{5, 1, 19, nullptr}, {2, 0, 0, nullptr}};
static const OpkParam p627[] = {{4, 0, 0, nullptr}};
static const OpkParam p628[] = {{1, 0, 0, nullptr}, {2, 1, 0, nullptr}};
// Equal to p292 and p408.
static const OpkParam p629[] = {{2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {1, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}};
static const OpkParam p630[] = {{1, 0, 0, nullptr}, {1, 1, 0, nullptr}};
// Extends p224 by a second int, so the two functions need a different number of variables.
static const OpkParam p631[] = {{4, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}};
// Nineteen references. A single element of type 0 stands at params[8], so from there on the
// positions are one lower than in p294 and p410.
static const OpkParam p632[] = {{2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {1, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {1, 1, 0, nullptr}, {0, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {1, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {2, 1, 0, nullptr}, {1, 1, 0, nullptr}};
static const OpkParam p633[] = {{1, 0, 0, nullptr}, {1, 1, 0, nullptr}};
static const OpkParam p634[] = {{1, 0, 0, nullptr}, {4, 1, 0, nullptr}};
static const OpkParam p635[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
// Three index variables of different types, 19 (C_FIGURE), 18 (C_CONSEG) and 15 (C_BUSTAP), come
// back with an int; the last int is an input.
static const OpkParam p636[] = {{5, 1, 19, nullptr}, {5, 1, 18, nullptr}, {5, 1, 15, nullptr}, {1, 1, 0, nullptr}, {1, 0, 0, nullptr}};
// 15 is C_BUSTAP; p638 and p639 return types 18 and 19.
static const OpkParam p637[] = {{5, 1, 15, nullptr}};
static const OpkParam p638[] = {{5, 1, 18, nullptr}};
static const OpkParam p639[] = {{5, 1, 19, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p640[] = {{2, 1, 0, nullptr}, {2, 1, 0, nullptr}};
static const OpkParam p641[] = {{1, 0, 0, nullptr}, {2, 0, 0, nullptr}};
static const OpkParam p642[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
// Three strings and an int by value.
static const OpkParam p643[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {1, 0, 0, nullptr}};
// Takes by value the index type that p638 returns, as p645 does for p639.
static const OpkParam p644[] = {{5, 0, 18, nullptr}};
static const OpkParam p645[] = {{5, 0, 19, nullptr}};
static const OpkParam p646[] = {{1, 0, 0, nullptr}, {4, 0, 0, nullptr}};
// The by-value side of p256: the same index type and three strings, without the two ints.
static const OpkParam p647[] = {{5, 0, 19, nullptr}, {4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {4, 0, 0, nullptr}};
// A string, an int, three doubles and an int.
static const OpkParam p649[] = {{4, 0, 0, nullptr}, {1, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}};
// The first string is by reference here, unlike in p34 and p449, so the argument can come back
// changed.
static const OpkParam p650[] = {{4, 1, 0, nullptr}, {4, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p651[] = {{1, 0, 0, nullptr}};
static const OpkParam p652[] = {{4, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {2, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p653[] = {{1, 0, 0, nullptr}};
static const OpkParam p654[] = {{2, 0, 0, nullptr}};
static const OpkParam p655[] = {{2, 0, 0, nullptr}};
// The string by reference receives the text, the second is an input. varargs 1 in the entry admits
// the values that follow.
static const OpkParam p656[] = {{4, 1, 0, nullptr}, {4, 0, 0, nullptr}};
// The third argument is a callback with int result.
static const OpkParam p657[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {1, -1, 0, nullptr}};
// An int and a string by reference. Without a function result these are the only outputs.
static const OpkParam p658[] = {{1, 1, 0, nullptr}, {4, 1, 0, nullptr}};
static const OpkParam p659[] = {{4, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p660[] = {{2, 0, 0, nullptr}};
static const OpkParam p662[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}};
static const OpkParam p663[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}};
// The string is changed through the first argument; the second string and the two ints are inputs,
// and the entry has no result.
static const OpkParam p664[] = {{4, 1, 0, nullptr}, {4, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
// The original string is by value and the answer is the string result, in contrast to p664, which
// works on the variable itself.
static const OpkParam p665[] = {{4, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p666[] = {{4, 0, 0, nullptr}};
static const OpkParam p667[] = {{4, 0, 0, nullptr}};
static const OpkParam p668[] = {{4, 0, 0, nullptr}};
static const OpkParam p669[] = {{4, 0, 0, nullptr}};
// By reference with no result: the variable itself is changed, so a caller who needs the old text
// must copy it first. p673 and p678 work alike.
static const OpkParam p670[] = {{4, 1, 0, nullptr}};
static const OpkParam p671[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}};
// A string by reference, a char and an int. p676 lacks the int.
static const OpkParam p672[] = {{4, 1, 0, nullptr}, {3, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p673[] = {{4, 1, 0, nullptr}};
// Two strings and two ints by value, equal to p675.
static const OpkParam p674[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p675[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p676[] = {{4, 1, 0, nullptr}, {3, 0, 0, nullptr}};
static const OpkParam p677[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}};
static const OpkParam p678[] = {{4, 1, 0, nullptr}};
// Getter form with an int written back; p688 is the input form, and p680 and p689 are the pair for
// strings.
static const OpkParam p679[] = {{1, 0, 0, nullptr}, {1, 1, 0, nullptr}};
static const OpkParam p680[] = {{1, 0, 0, nullptr}, {4, 1, 0, nullptr}};
// One fixed string; the entry allows further arguments. Entry 682, which also takes a string, does
// not.
static const OpkParam p681[] = {{4, 0, 0, nullptr}};
static const OpkParam p682[] = {{4, 0, 0, nullptr}};
// As p681, with varargs 1 in its entry.
static const OpkParam p683[] = {{4, 0, 0, nullptr}};
static const OpkParam p684[] = {{1, 0, 0, nullptr}};
static const OpkParam p685[] = {{1, 0, 0, nullptr}};
static const OpkParam p688[] = {{1, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p689[] = {{1, 0, 0, nullptr}, {4, 0, 0, nullptr}};
static const OpkParam p690[] = {{4, 0, 0, nullptr}};
static const OpkParam p691[] = {{2, 0, 0, nullptr}};
static const OpkParam p692[] = {{2, 0, 0, nullptr}};
// One int goes in and eight come back, nine in all. p573 has the eight references without the
// input.
static const OpkParam p693[] = {{1, 0, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}};
// A char goes in and the entry returns a char (result type 3), not an int.
static const OpkParam p694[] = {{3, 0, 0, nullptr}};
static const OpkParam p695[] = {{3, 0, 0, nullptr}};
// A string goes in and two ints come back. p699 returns one.
static const OpkParam p698[] = {{4, 0, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}};
static const OpkParam p699[] = {{4, 0, 0, nullptr}, {1, 1, 0, nullptr}};
static const OpkParam p700[] = {{4, 0, 0, nullptr}};
static const OpkParam p701[] = {{4, 0, 0, nullptr}};
// The second argument is a variable of any type that is written back. In p703 it is by value, and
// that mode is the only difference between the two arrays.
static const OpkParam p702[] = {{4, 0, 0, nullptr}, {0, 1, 0, nullptr}};
static const OpkParam p703[] = {{4, 0, 0, nullptr}, {0, 0, 0, nullptr}};
// From here on the numbers belong to functions added at the end of the table, whose names begin
// with zz and are reached from the old names through opk_sysaliases.
static const OpkParam p704[] = {{4, 0, 0, nullptr}, {1, 0, 0, nullptr}};
static const OpkParam p705[] = {{1, 0, 0, nullptr}};
// The first string is by reference and is changed by the call; p707 only reads both.
static const OpkParam p706[] = {{4, 1, 0, nullptr}, {4, 0, 0, nullptr}};
static const OpkParam p707[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}};
// Two indexes by value: type 19, C_FIGURE, and type 15, C_BUSTAP.
static const OpkParam p709[] = {{5, 0, 19, nullptr}, {5, 0, 15, nullptr}};
// The answer is the string result, so all three arguments are inputs.
static const OpkParam p711[] = {{4, 0, 0, nullptr}, {4, 0, 0, nullptr}, {1, 0, 0, nullptr}};

// Reading a row: callermask, rtype, nparams, varargs, ridxtype, name, params. nparams counts the
// fixed parameters and must match the array; ridxtype is -1 unless rtype is 5. Masks combine
// module bits: 0x1458 is 0x1000 + 0x0400 + 0x0040 + 0x0010 + 0x0008, and 0xDFFF is every bit but
// 0x2000. Reserved rows must stay, or later numbers would shift. A function appended here also
// needs its number in the sysorder list of ul_tables.cpp, at the place where its name sorts.
const OpkSysFunc opk_sysfuncs[OPK_NSYSFUNC] = {
    {0xFFFF, 1, 1, 0, -1, "abs", p0},  // 0
    {0xFFFF, 2, 1, 0, -1, "acos", p1},  // 1
    {0xFFFF, 1, 1, 0, -1, "angclass", p2},  // 2
    {0x0010, 1, 2, 0, -1, "ar_asklayer", p3},  // 3
    {0x0010, 1, 1, 0, -1, "ar_delelem", p4},  // 4
    {0x0010, 0, 2, 0, -1, "ar_drawelem", p5},  // 5
    {0x0010, 1, 2, 0, -1, "ar_elemangchg", p6},  // 6
    {0x0010, 1, 2, 0, -1, "ar_elemfixchg", p7},  // 7
    {0x0010, 1, 2, 0, -1, "ar_elemlaychg", p8},  // 8
    {0x0010, 1, 2, 0, -1, "ar_elemmirrchg", p9},  // 9
    {0x0010, 1, 3, 0, -1, "ar_elemposchg", p10},  // 10
    {0x0010, 1, 2, 0, -1, "ar_elemsizechg", p11},  // 11
    {0x0010, 1, 2, 0, -1, "ar_getdblpar", p12},  // 12
    {0x0010, 1, 2, 0, -1, "ar_getintpar", p13},  // 13
    {0x0010, 1, 0, 0, -1, "ar_getmincon", nullptr},  // 14
    {0x0010, 1, 0, 0, -1, "ar_getpickpreflay", nullptr},  // 15
    {0x0010, 1, 2, 0, -1, "ar_getstrpar", p16},  // 16
    {0x0010, 2, 0, 0, -1, "ar_getwidedraw", nullptr},  // 17
    {0x0010, 1, 2, 0, -1, "ar_highlnet", p18},  // 18
    {0x0010, 1, 2, 0, -1, "ar_partnamechg", p19},  // 19
    {0x0010, 1, 2, 0, -1, "ar_pickanyelem", p20},  // 20
    {0x0010, 1, 2, 0, -1, "ar_pickelem", p21},  // 21
    {0x0010, 1, 2, 0, -1, "ar_trkgetdist", p22},  // 22
    {0x0010, 1, 2, 0, -1, "ar_trksetdist", p23},  // 23
    {0x0010, 1, 2, 0, -1, "ar_trksetlayat", p24},  // 24
    {0x0010, 1, 2, 0, -1, "ar_trksetpar", p25},  // 25
    {0x0010, 1, 2, 0, -1, "ar_setdblpar", p26},  // 26
    {0x0010, 1, 2, 0, -1, "ar_setintpar", p27},  // 27
    {0x0010, 1, 1, 0, -1, "ar_setmincon", p28},  // 28
    {0x0010, 1, 3, 0, -1, "ar_setnetattrib", p29},  // 29
    {0x0010, 1, 1, 0, -1, "ar_setpickpreflay", p30},  // 30
    {0x0010, 1, 1, 0, -1, "ar_setplantoplay", p31},  // 31
    {0x0010, 1, 2, 0, -1, "ar_setstrpar", p32},  // 32
    {0x0010, 1, 1, 0, -1, "ar_setwidedraw", p33},  // 33
    {0x0010, 1, 6, 0, -1, "ar_storepart", p34},  // 34
    {0x0010, 1, 2, 0, -1, "ar_storepath", p35},  // 35
    {0x0010, 1, 6, 0, -1, "ar_storeuref", p36},  // 36
    {0xFFFF, 1, 1, 0, -1, "arylength", p37},  // 37
    {0xFFFF, 2, 1, 0, -1, "asin", p38},  // 38
    {0xFFFF, 1, 3, 0, -1, "askcoord", p39},  // 39
    {0xFFFF, 1, 3, 0, -1, "askdbl", p40},  // 40
    {0xFFFF, 1, 3, 0, -1, "askdist", p41},  // 41
    {0xFFFF, 1, 3, 0, -1, "askint", p42},  // 42
    {0xFFFF, 4, 2, 0, -1, "askstr", p43},  // 43
    {0xFFFF, 2, 1, 0, -1, "atan", p44},  // 44
    {0xFFFF, 2, 2, 0, -1, "atan2", p45},  // 45
    {0xFFFF, 2, 1, 0, -1, "atof", p46},  // 46
    {0xFFFF, 1, 1, 0, -1, "atoi", p47},  // 47
    {0x30FF, 1, 4, 0, -1, "vux_askddbename", p48},  // 48
    {0x30FF, 1, 3, 0, -1, "vux_askddbfname", p49},  // 49
    {0x30FF, 1, 3, 0, -1, "vux_askdirname", p50},  // 50
    {0x30FF, 1, 3, 0, -1, "vux_askfilename", p51},  // 51
    {0xFFFF, 1, 2, 1, -1, "vux_askmenu", p52},  // 52
    {0xFFFF, 1, 3, 0, -1, "vux_askname", p53},  // 53
    {0x30FF, 1, 6, 0, -1, "vux_asksymname", p54},  // 54
    {0xFFFF, 1, 6, 0, -1, "vux_bmpalloc", p55},  // 55
    {0xFFFF, 1, 4, 0, -1, "vux_bmpdrawdot", p56},  // 56
    {0xFFFF, 1, 4, 0, -1, "vux_bmpdrawpoly", p57},  // 57
    {0xFFFF, 0, 1, 0, -1, "vux_bmpfree", p58},  // 58
    {0xFFFF, 1, 3, 0, -1, "vux_bmpop", p59},  // 59
    {0xFFFF, 1, 4, 0, -1, "vux_bmpprint", p60},  // 60
    {0xFFFF, 1, 3, 0, -1, "vux_bmpquerydot", p61},  // 61
    {0xFFFF, 1, 5, 0, -1, "vux_bmpqueryprint", p62},  // 62
    {0x30FF, 1, 1, 0, -1, "vux_callmenu", p63},  // 63
    {0x30FF, 0, 2, 0, -1, "vux_charsize", p64},  // 64
    {0x30FF, 0, 0, 0, -1, "vux_cleardistpoly", nullptr},  // 65
    {0x30FF, 0, 0, 0, -1, "vux_clearpoints", nullptr},  // 66
    {0x30FF, 0, 0, 0, -1, "vux_clriactqueue", nullptr},  // 67
    {0x30FF, 1, 18, 0, -1, "vux_crossarcarc", p68},  // 68
    {0x30FF, 1, 10, 0, -1, "vux_crosslineline", p69},  // 69
    {0x30FF, 1, 5, 0, -1, "vux_crosslinepoly", p70},  // 70
    {0x30FF, 1, 16, 0, -1, "vux_crosssegarc", p71},  // 71
    {0x30FF, 1, 11, 0, -1, "vux_crosssegseg", p72},  // 72
    {0x30FF, 1, 5, 0, -1, "vux_dashpolyline", p73},  // 73
    {0x30FF, 1, 2, 0, -1, "vux_deffuncprog", p74},  // 74
    {0x30FF, 1, 2, 0, -1, "vux_defkeyprog", p75},  // 75
    {0x30FF, 1, 1, 0, -1, "vux_defkeytext", p76},  // 76
    {0x30FF, 1, 2, 0, -1, "vux_defmenu", p77},  // 77
    {0x30FF, 1, 5, 0, -1, "vux_defmenuprog", p78},  // 78
    {0xFFFF, 0, 1, 0, -1, "vux_defmenusel", p79},  // 79
    {0x30FF, 1, 3, 0, -1, "vux_defmenutext", p80},  // 80
    {0x30FF, 1, 3, 0, -1, "vux_defselmenu", p81},  // 81
    {0xFFFF, 1, 13, 0, -1, "vux_dialaddcontrol", p82},  // 82
    {0xFFFF, 1, 14, 0, -1, "vux_dialadvcontrol", p83},  // 83
    {0xFFFF, 1, 5, 0, -1, "vux_dialaskcall", p84},  // 84
    {0xFFFF, 1, 4, 0, -1, "vux_dialaskparams", p85},  // 85
    {0xFFFF, 1, 5, 0, -1, "vux_dialbmpalloc", p86},  // 86
    {0xFFFF, 1, 1, 0, -1, "vux_dialboxbufload", p87},  // 87
    {0xFFFF, 1, 0, 0, -1, "vux_dialboxbufstore", nullptr},  // 88
    {0xFFFF, 1, 4, 0, -1, "vux_dialboxperm", p89},  // 89
    {0xFFFF, 1, 0, 0, -1, "vux_dialclr", nullptr},  // 90
    {0xFFFF, 1, 4, 0, -1, "vux_dialgetdata", p91},  // 91
    {0xFFFF, 2, 2, 0, -1, "vux_dialgettextlen", p92},  // 92
    {0xFFFF, 1, 1, 0, -1, "vux_dialsetcurrent", p93},  // 93
    {0xFFFF, 1, 5, 0, -1, "vux_dialsetdata", p94},  // 94
    {0x30FF, 1, 0, 0, -1, "vux_endmainmenu", nullptr},  // 95
    {0x30FF, 1, 0, 0, -1, "vux_endmenu", nullptr},  // 96
    {0xFFFF, 1, 0, 0, -1, "vux_fontcharcnt", nullptr},  // 97
    {0xFFFF, 4, 0, 0, -1, "vux_fontname", nullptr},  // 98
    {0x30FF, 1, 0, 0, -1, "vux_getactmenu", nullptr},  // 99
    {0x30FF, 1, 0, 0, -1, "vux_getanglelock", nullptr},  // 100
    {0x30FF, 0, 2, 0, -1, "vux_getbackgrid", p101},  // 101
    {0xFFFF, 4, 6, 0, -1, "vux_getcasstime", p102},  // 102
    {0x30FF, 1, 1, 0, -1, "vux_getclassbitfield", p103},  // 103
    {0x30FF, 1, 3, 0, -1, "vux_getcmdbuf", p104},  // 104
    {0x30FF, 1, 1, 0, -1, "vux_getcolor", p105},  // 105
    {0x30FF, 1, 0, 0, -1, "vux_getcoorddisp", nullptr},  // 106
    {0xFFFF, 1, 2, 0, -1, "vux_getdblpar", p107},  // 107
    {0x30FF, 4, 1, 0, -1, "vux_getfuncprog", p108},  // 108
    {0x30FF, 1, 0, 0, -1, "vux_getgridlock", nullptr},  // 109
    {0x30FF, 1, 0, 0, -1, "vux_getgridmode", nullptr},  // 110
    {0x30FF, 0, 2, 0, -1, "vux_getinpgrid", p111},  // 111
    {0xFFFF, 1, 2, 0, -1, "vux_getintpar", p112},  // 112
    {0x30FF, 1, 0, 0, -1, "vux_getinvcolor", nullptr},  // 113
    {0x30FF, 4, 1, 0, -1, "vux_getkeyprog", p114},  // 114
    {0x30FF, 1, 2, 0, -1, "vux_getmenubitfield", p115},  // 115
    {0xFFFF, 1, 3, 0, -1, "vux_getmenuitem", p116},  // 116
    {0x30FF, 4, 2, 0, -1, "vux_getmenuprog", p117},  // 117
    {0x30FF, 4, 2, 0, -1, "vux_getmenutext", p118},  // 118
    {0xFFFF, 4, 0, 0, -1, "vux_getmoduleid", nullptr},  // 119
    {0x30FF, 4, 0, 0, -1, "vux_getmsg", nullptr},  // 120
    {0xFFFF, 1, 3, 0, -1, "vux_getpackdata", p121},  // 121
    {0xFFFF, 4, 6, 0, -1, "vux_getpacktime", p122},  // 122
    {0xFFFF, 1, 4, 0, -1, "vux_getpolyrange", p123},  // 123
    {0xFFFF, 1, 2, 0, -1, "vux_getstrpar", p124},  // 124
    {0, 0, 0, 0, -1, "", nullptr},  // 125 reserved
    {0x30FF, 0, 0, 0, -1, "vux_inittextscreen", nullptr},  // 126
    {0x30FF, 1, 5, 0, -1, "vux_inpoint", p127},  // 127
    {0x30FF, 1, 6, 0, -1, "vux_inpointmenu", p128},  // 128
    {0xFFFF, 4, 0, 0, -1, "vux_language", nullptr},  // 129
    {0x30FF, 1, 1, 0, -1, "vux_loadcoltab", p130},  // 130
    {0xFFFF, 1, 3, 0, -1, "vux_loadelem", p131},  // 131
    {0xFFFF, 1, 1, 0, -1, "vux_loadfont", p132},  // 132
    {0xFFFF, 1, 2, 0, -1, "vux_menuitemhelp", p133},  // 133
    {0x30FF, 0, 3, 0, -1, "vux_msgbox", p134},  // 134
    {0x30FF, 1, 2, 0, -1, "vux_msgboxverify", p135},  // 135
    {0x30FF, 1, 2, 0, -1, "vux_msgboxverifyquit", p136},  // 136
    {0x30FF, 1, 0, 0, -1, "vux_msgprogressinit", nullptr},  // 137
    {0x30FF, 1, 4, 0, -1, "vux_msgprogressrep", p138},  // 138
    {0x30FF, 0, 0, 0, -1, "vux_msgprogressterm", nullptr},  // 139
    {0xFFFF, 0, 2, 0, -1, "vux_mtpsize", p140},  // 140
    {0xFFFF, 1, 5, 0, -1, "vux_nameadd", p141},  // 141
    {0xFFFF, 0, 0, 0, -1, "vux_nameclr", nullptr},  // 142
    {0xFFFF, 1, 6, 0, -1, "vux_nameget", p143},  // 143
    {0x30FF, 4, 2, 0, -1, "vux_numstring", p144},  // 144
    {0x30FF, 1, 0, 0, -1, "vux_peekiact", nullptr},  // 145
    {0x30FF, 4, 1, 0, -1, "vux_plainmenutext", p146},  // 146
    {0xFFFF, 1, 0, 0, -1, "vux_planddbclass", nullptr},  // 147
    {0xFFFF, 4, 0, 0, -1, "vux_planename", nullptr},  // 148
    {0xFFFF, 4, 0, 0, -1, "vux_planfname", nullptr},  // 149
    {0xFFFF, 1, 0, 0, -1, "vux_plannotsaved", nullptr},  // 150
    {0xFFFF, 4, 0, 0, -1, "vux_plansename", nullptr},  // 151
    {0xFFFF, 4, 0, 0, -1, "vux_plansfname", nullptr},  // 152
    {0xFFFF, 2, 0, 0, -1, "vux_planwslx", nullptr},  // 153
    {0xFFFF, 2, 0, 0, -1, "vux_planwsly", nullptr},  // 154
    {0xFFFF, 2, 0, 0, -1, "vux_planwsnx", nullptr},  // 155
    {0xFFFF, 2, 0, 0, -1, "vux_planwsny", nullptr},  // 156
    {0xFFFF, 2, 0, 0, -1, "vux_planwsux", nullptr},  // 157
    {0xFFFF, 2, 0, 0, -1, "vux_planwsuy", nullptr},  // 158
    {0x30FF, 1, 5, 0, -1, "vux_popareachoice", p159},  // 159
    {0x30FF, 0, 5, 0, -1, "vux_popcliparea", p160},  // 160
    {0x30FF, 0, 0, 0, -1, "vux_popclrtool", nullptr},  // 161
    {0x30FF, 1, 5, 0, -1, "vux_popcolbar", p162},  // 162
    {0x30FF, 1, 6, 0, -1, "vux_popcolchoice", p163},  // 163
    {0x30FF, 1, 3, 0, -1, "vux_popdrawpoly", p164},  // 164
    {0x30FF, 1, 5, 0, -1, "vux_popdrawtext", p165},  // 165
    {0x30FF, 0, 3, 0, -1, "vux_popmouse", p166},  // 166
    {0x30FF, 0, 0, 0, -1, "vux_poprestore", nullptr},  // 167
    {0x30FF, 0, 1, 0, -1, "vux_popsetarea", p168},  // 168
    {0x30FF, 1, 6, 0, -1, "vux_popshow", p169},  // 169
    {0x30FF, 1, 3, 0, -1, "vux_poptext", p170},  // 170
    {0x30FF, 1, 4, 0, -1, "vux_poptextchoice", p171},  // 171
    {0xFFFF, 0, 0, 0, -1, "vux_postprocess", nullptr},  // 172
    {0xFFFF, 4, 0, 0, -1, "vux_progdir", nullptr},  // 173
    {0x30FF, 0, 1, 0, -1, "vux_prtdialog", p174},  // 174
    {0x30FF, 1, 3, 0, -1, "vux_querydist", p175},  // 175
    {0x30FF, 4, 3, 0, -1, "vux_readedittext", p176},  // 176
    {0x30FF, 4, 2, 0, -1, "vux_readtext", p177},  // 177
    {0x30FF, 1, 0, 0, -1, "vux_redefmainmenu", nullptr},  // 178
    {0x30FF, 1, 5, 0, -1, "vux_redefmenu", p179},  // 179
    {0x30FF, 0, 0, 0, -1, "vux_resetmenuprog", nullptr},  // 180
    {0x30FF, 1, 2, 0, -1, "vux_sendmsg", p181},  // 181
    {0, 0, 0, 0, -1, "", nullptr},  // 182 reserved
    {0x30FF, 1, 1, 0, -1, "vux_setanglelock", p183},  // 183
    {0x30FF, 1, 2, 0, -1, "vux_setbackgrid", p184},  // 184
    {0xFFFF, 1, 1, 0, -1, "vux_setclipboard", p185},  // 185
    {0x30FF, 1, 2, 0, -1, "vux_setcolor", p186},  // 186
    {0x30FF, 1, 1, 0, -1, "vux_setcoorddisp", p187},  // 187
    {0xFFFF, 1, 2, 0, -1, "vux_setdblpar", p188},  // 188
    {0x30FF, 1, 1, 0, -1, "vux_setgridlock", p189},  // 189
    {0x30FF, 1, 1, 0, -1, "vux_setgridmode", p190},  // 190
    {0x30FF, 1, 2, 0, -1, "vux_setinpgrid", p191},  // 191
    {0xFFFF, 1, 2, 0, -1, "vux_setintpar", p192},  // 192
    {0xFFFF, 1, 1, 0, -1, "vux_setmoduleid", p193},  // 193
    {0x30FF, 1, 1, 0, -1, "vux_setmousetext", p194},  // 194
    {0xFFFF, 1, 1, 0, -1, "vux_setplanfname", p195},  // 195
    {0x30FF, 0, 2, 0, -1, "vux_setpopdash", p196},  // 196
    {0xFFFF, 1, 2, 0, -1, "vux_setstrpar", p197},  // 197
    {0x30FF, 0, 2, 0, -1, "vux_settbsize", p198},  // 198
    {0x30FF, 1, 3, 0, -1, "vux_storecmdbuf", p199},  // 199
    {0x30FF, 1, 0, 0, -1, "vux_storedistpoly", nullptr},  // 200
    {0xFFFF, 1, 2, 0, -1, "vux_storeelem", p201},  // 201
    {0x30FF, 0, 2, 0, -1, "vux_storekeyiact", p202},  // 202
    {0x30FF, 0, 3, 0, -1, "vux_storemenuiact", p203},  // 203
    {0x30FF, 0, 5, 1, -1, "vux_storemouseiact", p204},  // 204
    {0x30FF, 1, 3, 0, -1, "vux_storepoint", p205},  // 205
    {0x30FF, 0, 2, 0, -1, "vux_storetextiact", p206},  // 206
    {0, 0, 0, 0, -1, "", nullptr},  // 207 reserved
    {0xFFFF, 4, 1, 0, -1, "vux_swversion", p208},  // 208
    {0x30FF, 0, 2, 0, -1, "vux_tbsize", p209},  // 209
    {0xFFFF, 0, 2, 0, -1, "vux_twsize", p210},  // 210
    {0, 0, 0, 0, -1, "", nullptr},  // 211 reserved
    {0x30FF, 0, 3, 0, -1, "vux_wsmouse", p212},  // 212
    {0x30FF, 2, 0, 0, -1, "vux_wswinlx", nullptr},  // 213
    {0x30FF, 2, 0, 0, -1, "vux_wswinly", nullptr},  // 214
    {0x30FF, 2, 0, 0, -1, "vux_wswinux", nullptr},  // 215
    {0x30FF, 2, 0, 0, -1, "vux_wswinuy", nullptr},  // 216
    {0x0008, 1, 1, 0, -1, "cam_askplotlayer", p217},  // 217
    {0x0008, 1, 2, 0, -1, "cam_getdblpar", p218},  // 218
    {0x0008, 2, 0, 0, -1, "cam_getdrlaccuracy", nullptr},  // 219
    {0x0008, 0, 8, 0, -1, "cam_getgenpltparam", p220},  // 220
    {0x0008, 2, 0, 0, -1, "cam_getgenpltybase", nullptr},  // 221
    {0x0008, 1, 6, 0, -1, "cam_getgerberapt", p222},  // 222
    {0x0008, 0, 7, 0, -1, "cam_getgerberparam", p223},  // 223
    {0x0008, 0, 5, 0, -1, "cam_gethpglparam", p224},  // 224
    {0x0008, 1, 2, 0, -1, "cam_getintpar", p225},  // 225
    {0x0008, 1, 1, 0, -1, "cam_getplotlaycode", p226},  // 226
    {0x0008, 0, 6, 0, -1, "cam_getpowpltparam", p227},  // 227
    {0x0008, 1, 2, 0, -1, "cam_getstrpar", p228},  // 228
    {0x0008, 2, 0, 0, -1, "cam_getwidedraw", nullptr},  // 229
    {0x0008, 1, 16, 0, -1, "cam_plotgerber", p230},  // 230
    {0x0008, 1, 9, 0, -1, "cam_plothpgl", p231},  // 231
    {0x0008, 0, 2, 0, -1, "cam_selectgenericprinter", p232},  // 232
    {0x0008, 1, 2, 0, -1, "cam_setdblpar", p233},  // 233
    {0x0008, 1, 1, 0, -1, "cam_setdrlaccuracy", p234},  // 234
    {0x0008, 1, 8, 1, -1, "cam_setgenpltparam", p235},  // 235
    {0x0008, 1, 6, 0, -1, "cam_setgerberapt", p236},  // 236
    {0x0008, 1, 2, 0, -1, "cam_setintpar", p237},  // 237
    {0x0008, 0, 2, 0, -1, "cam_setplotlaycode", p238},  // 238
    {0x0008, 1, 6, 0, -1, "cam_setpowpltparam", p239},  // 239
    {0x0008, 1, 2, 0, -1, "cam_setstrpar", p240},  // 240
    {0x0008, 1, 1, 0, -1, "cam_setwidedraw", p241},  // 241
    {0x0880, 4, 0, 0, -1, "cap_blockname", nullptr},  // 242
    {0x0880, 1, 0, 0, -1, "cap_blocktopflag", nullptr},  // 243
    {0x0880, 1, 5, 0, -1, "cap_figboxtest", p244},  // 244
    {0x0880, 4, 2, 0, -1, "cap_findblockname", p245},  // 245
    {0x0880, 1, 2, 0, -1, "cap_findlayconpart", p246},  // 246
    {0x0880, 1, 3, 0, -1, "cap_findlayconpartpin", p247},  // 247
    {0x0880, 1, 2, 0, -1, "cap_findlaycontree", p248},  // 248
    {0x0880, 4, 1, 0, -1, "cap_getglobnetref", p249},  // 249
    {0x0880, 1, 2, 0, -1, "cap_getlaytreeidx", p250},  // 250
    {0x0880, 1, 3, 0, -1, "cap_getpartattrib", p251},  // 251
    {0x0880, 1, 2, 0, -1, "cap_getrulecnt", p252},  // 252
    {0x0880, 1, 4, 0, -1, "cap_getrulename", p253},  // 253
    {0x0880, 5, 0, 0, 26, "cap_getscrefpidx", nullptr},  // 254
    {0x0880, 1, 0, 0, -1, "cap_getscstkcnt", nullptr},  // 255
    {0x0880, 1, 6, 0, -1, "cap_gettagdata", p256},  // 256
    {0x0880, 1, 1, 0, -1, "cap_lastconseg", p257},  // 257
    {0x0880, 1, 1, 0, -1, "cap_lastfigelem", p258},  // 258
    {0x0880, 1, 2, 0, -1, "cap_layconload", p259},  // 259
    {0x0880, 0, 4, 0, -1, "cap_maccoords", p260},  // 260
    {0x0880, 1, 4, 0, -1, "cap_macload", p261},  // 261
    {0x0880, 0, 1, 0, -1, "cap_macrelease", p262},  // 262
    {0x0880, 1, 5, 0, -1, "cap_mactaglink", p263},  // 263
    {0x0880, 1, 2, 0, -1, "cap_nrefsearch", p264},  // 264
    {0x0880, 4, 2, 0, -1, "cap_partplan", p265},  // 265
    {0x0880, 5, 0, 0, 26, "cap_pointpoolidx", nullptr},  // 266
    {0x0880, 1, 2, 0, -1, "cap_ruleconatt", p267},  // 267
    {0x0880, 1, 1, 0, -1, "cap_rulecondet", p268},  // 268
    {0x0880, 0, 2, 0, -1, "cap_ruleerr", p269},  // 269
    {0x0880, 1, 2, 0, -1, "cap_rulefigatt", p270},  // 270
    {0x0880, 1, 1, 0, -1, "cap_rulefigdet", p271},  // 271
    {0x0880, 1, 2, 0, -1, "cap_ruleplanatt", p272},  // 272
    {0x0880, 1, 1, 0, -1, "cap_ruleplandet", p273},  // 273
    {0x0880, 1, 6, 1, -1, "cap_rulequery", p274},  // 274
    {0x0880, 1, 8, 0, -1, "cap_scanall", p275},  // 275
    {0x0880, 1, 9, 0, -1, "cap_scanfelem", p276},  // 276
    {0x0880, 1, 9, 0, -1, "cap_scanpool", p277},  // 277
    {0x0880, 1, 8, 0, -1, "cap_vecttext", p278},  // 278
    {0xFFFF, 0, 2, 0, -1, "catext", p279},  // 279
    {0xFFFF, 0, 3, 0, -1, "catextadv", p280},  // 280
    {0x0004, 1, 1, 0, -1, "ixm_asklayer", p281},  // 281
    {0x0004, 1, 1, 0, -1, "ixm_delelem", p282},  // 282
    {0x0004, 0, 2, 0, -1, "ixm_drawelem", p283},  // 283
    {0x0004, 1, 2, 0, -1, "ixm_elemangchg", p284},  // 284
    {0x0004, 1, 2, 0, -1, "ixm_elemfixchg", p285},  // 285
    {0x0004, 1, 2, 0, -1, "ixm_elemgrpchg", p286},  // 286
    {0x0004, 1, 2, 0, -1, "ixm_elemlaychg", p287},  // 287
    {0x0004, 1, 2, 0, -1, "ixm_elemmirrchg", p288},  // 288
    {0x0004, 1, 3, 0, -1, "ixm_elemposchg", p289},  // 289
    {0x0004, 1, 2, 0, -1, "ixm_elemsizechg", p290},  // 290
    {0x0004, 1, 2, 0, -1, "ixm_getdblpar", p291},  // 291
    {0x0004, 1, 9, 0, -1, "ixm_getgroupdata", p292},  // 292
    {0x0004, 1, 3, 0, -1, "ixm_gethighlnet", p293},  // 293
    {0x0004, 1, 20, 0, -1, "ixm_getinputdata", p294},  // 294
    {0x0004, 1, 2, 0, -1, "ixm_getintpar", p295},  // 295
    {0x0004, 1, 1, 0, -1, "ixm_getlaydispmode", p296},  // 296
    {0x0004, 1, 0, 0, -1, "ixm_getmincon", nullptr},  // 297
    {0x0004, 0, 2, 0, -1, "ixm_getpathwidth", p298},  // 298
    {0x0004, 1, 0, 0, -1, "ixm_getpickmode", nullptr},  // 299
    {0x0004, 1, 0, 0, -1, "ixm_getpickpreflay", nullptr},  // 300
    {0x0004, 1, 2, 0, -1, "ixm_getstrpar", p301},  // 301
    {0x0004, 2, 0, 0, -1, "ixm_getwidedraw", nullptr},  // 302
    {0x0004, 1, 3, 0, -1, "ixm_groupselect", p303},  // 303
    {0x0004, 1, 2, 0, -1, "ixm_highlnet", p304},  // 304
    {0x0004, 1, 2, 0, -1, "ixm_layergrpchg", p305},  // 305
    {0x0004, 1, 2, 0, -1, "ixm_partaltmacro", p306},  // 306
    {0x0004, 1, 2, 0, -1, "ixm_partnamechg", p307},  // 307
    {0x0004, 1, 2, 0, -1, "ixm_pickanyelem", p308},  // 308
    {0x0004, 1, 2, 0, -1, "ixm_pickelem", p309},  // 309
    {0x0004, 1, 2, 0, -1, "ixm_setdblpar", p310},  // 310
    {0x0004, 1, 2, 0, -1, "ixm_setintpar", p311},  // 311
    {0x0004, 1, 2, 0, -1, "ixm_setlaydispmode", p312},  // 312
    {0x0004, 1, 1, 0, -1, "ixm_setmincon", p313},  // 313
    {0x0004, 1, 2, 0, -1, "ixm_setpathwidth", p314},  // 314
    {0x0004, 1, 1, 0, -1, "ixm_setpickmode", p315},  // 315
    {0x0004, 1, 1, 0, -1, "ixm_setpickpreflay", p316},  // 316
    {0x0004, 1, 2, 0, -1, "ixm_setstrpar", p317},  // 317
    {0x0004, 1, 1, 0, -1, "ixm_setwidedraw", p318},  // 318
    {0x0004, 1, 7, 0, -1, "ixm_storepart", p319},  // 319
    {0x0004, 1, 2, 0, -1, "ixm_storepath", p320},  // 320
    {0x0004, 1, 3, 0, -1, "ixm_storepoly", p321},  // 321
    {0x0004, 1, 8, 0, -1, "ixm_storetext", p322},  // 322
    {0x0004, 1, 6, 0, -1, "ixm_storeuref", p323},  // 323
    {0xFFFF, 2, 1, 0, -1, "ceil", p324},  // 324
    {0xFFFF, 1, 1, 0, -1, "chdir", p325},  // 325
    {0xFFFF, 2, 0, 0, -1, "clock", nullptr},  // 326
    {0xDFFF, 0, 0, 0, -1, "con_clear", nullptr},  // 327
    {0xDFFF, 1, 3, 0, -1, "con_compiledefmake", p328},  // 328
    {0xDFFF, 1, 4, 0, -1, "con_deflogpart", p329},  // 329
    {0xDFFF, 1, 5, 0, -1, "con_getddbpattrib", p330},  // 330
    {0xDFFF, 1, 4, 0, -1, "con_getlogpart", p331},  // 331
    {0xDFFF, 1, 5, 0, -1, "con_setddbpattrib", p332},  // 332
    {0xDFFF, 1, 2, 0, -1, "con_storepart", p333},  // 333
    {0xDFFF, 1, 3, 0, -1, "con_storepin", p334},  // 334
    {0xDFFF, 1, 2, 0, -1, "con_write", p335},  // 335
    {0xFFFF, 4, 2, 0, -1, "convstring", p336},  // 336
    {0xFFFF, 2, 1, 0, -1, "cos", p337},  // 337
    {0xFFFF, 2, 1, 0, -1, "cosh", p338},  // 338
    {0x1000, 1, 2, 0, -1, "cv_aptgetcolor", p339},  // 339
    {0x1000, 1, 3, 0, -1, "cv_aptsetcolor", p340},  // 340
    {0x1000, 1, 1, 0, -1, "cv_deldataset", p341},  // 341
    {0x1000, 1, 2, 0, -1, "cv_getdblpar", p342},  // 342
    {0x1000, 1, 2, 0, -1, "cv_getintpar", p343},  // 343
    {0x1000, 1, 2, 0, -1, "cv_getstrpar", p344},  // 344
    {0x1000, 1, 4, 0, -1, "cv_movedataset", p345},  // 345
    {0x1000, 1, 2, 0, -1, "cv_setdblpar", p346},  // 346
    {0x1000, 1, 2, 0, -1, "cv_setintpar", p347},  // 347
    {0x1000, 1, 2, 0, -1, "cv_setstrpar", p348},  // 348
    {0xFFFF, 2, 3, 0, -1, "cvtangle", p349},  // 349
    {0xFFFF, 2, 3, 0, -1, "cvtlength", p350},  // 350
    {0xFFFF, 1, 3, 0, -1, "ddbcheck", p351},  // 351
    {0xFFFF, 4, 1, 0, -1, "ddbclassid", p352},  // 352
    {0xFFFF, 1, 3, 0, -1, "ddbclassscan", p353},  // 353
    {0xFFFF, 1, 5, 0, -1, "ddbcopyelem", p354},  // 354
    {0xFFFF, 1, 3, 0, -1, "ddbdelelem", p355},  // 355
    {0xFFFF, 1, 3, 0, -1, "ddbelemrefcount", p356},  // 356
    {0xFFFF, 1, 6, 0, -1, "ddbelemrefentry", p357},  // 357
    {0xFFFF, 1, 4, 0, -1, "ddbgetelemcomment", p358},  // 358
    {0xFFFF, 1, 9, 0, -1, "ddbgetlaypartpin", p359},  // 359
    {0xFFFF, 1, 4, 0, -1, "ddbrenameelem", p360},  // 360
    {0xFFFF, 1, 4, 0, -1, "ddbsetelemcomment", p361},  // 361
    {0xFFFF, 1, 9, 0, -1, "ddbupdtime", p362},  // 362
    {0xFFFF, 1, 3, 0, -1, "dirscan", p363},  // 363
    {0xFFFF, 1, 3, 0, -1, "existddbelem", p364},  // 364
    {0xFFFF, 0, 1, 0, -1, "exit", p365},  // 365
    {0xFFFF, 2, 1, 0, -1, "exp", p366},  // 366
    {0xFFFF, 2, 1, 0, -1, "fabs", p367},  // 367
    {0xFFFF, 1, 1, 0, -1, "fclose", p368},  // 368
    {0xFFFF, 1, 0, 0, -1, "fcloseall", nullptr},  // 369
    {0xFFFF, 1, 1, 0, -1, "feof", p370},  // 370
    {0xFFFF, 1, 1, 0, -1, "fgetc", p371},  // 371
    {0xFFFF, 1, 3, 0, -1, "fgets", p372},  // 372
    {0xFFFF, 1, 1, 0, -1, "filemode", p373},  // 373
    {0xFFFF, 1, 1, 0, -1, "filesize", p374},  // 374
    {0xFFFF, 1, 12, 0, -1, "filestat", p375},  // 375
    {0xFFFF, 1, 1, 0, -1, "filetype", p376},  // 376
    {0xFFFF, 2, 1, 0, -1, "floor", p377},  // 377
    {0xFFFF, 2, 2, 0, -1, "fmod", p378},  // 378
    {0xFFFF, 1, 2, 0, -1, "fopen", p379},  // 379
    {0xFFFF, 1, 2, 1, -1, "fprintf", p380},  // 380
    {0xFFFF, 1, 2, 0, -1, "fputc", p381},  // 381
    {0xFFFF, 1, 2, 0, -1, "fputs", p382},  // 382
    {0xFFFF, 2, 2, 0, -1, "frexp", p383},  // 383
    {0xFFFF, 1, 1, 0, -1, "fsetcompmode", p384},  // 384
    {0xFFFF, 0, 1, 0, -1, "fseterrmode", p385},  // 385
    {0x0040, 1, 2, 0, -1, "lyt_asklayer", p386},  // 386
    {0x0040, 1, 4, 0, -1, "lyt_askrefname", p387},  // 387
    {0x0040, 1, 3, 0, -1, "lyt_asktreeidx", p388},  // 388
    {0x0040, 1, 8, 0, -1, "lyt_attachtextpos", p389},  // 389
    {0x0040, 1, 1, 0, -1, "lyt_delelem", p390},  // 390
    {0x0040, 0, 2, 0, -1, "lyt_drawelem", p391},  // 391
    {0x0040, 1, 4, 0, -1, "lyt_drcpath", p392},  // 392
    {0x0040, 1, 5, 0, -1, "lyt_drcpoly", p393},  // 393
    {0x0040, 1, 5, 0, -1, "lyt_drcvia", p394},  // 394
    {0x0040, 1, 2, 0, -1, "lyt_elemangchg", p395},  // 395
    {0x0040, 1, 2, 0, -1, "lyt_elemfixchg", p396},  // 396
    {0x0040, 1, 2, 0, -1, "lyt_elemgrpchg", p397},  // 397
    {0x0040, 1, 2, 0, -1, "lyt_elemlaychg", p398},  // 398
    {0x0040, 1, 2, 0, -1, "lyt_elemmirrchg", p399},  // 399
    {0x0040, 1, 3, 0, -1, "lyt_elemposchg", p400},  // 400
    {0x0040, 1, 2, 0, -1, "lyt_elemsizechg", p401},  // 401
    {0x0040, 1, 12, 0, -1, "lyt_gentestpoints", p402},  // 402
    {0x0040, 1, 0, 0, -1, "lyt_getautocornins", nullptr},  // 403
    {0x0040, 1, 2, 0, -1, "lyt_getdblpar", p404},  // 404
    {0x0040, 1, 0, 0, -1, "lyt_getdrcdisable", nullptr},  // 405
    {0x0040, 1, 0, 0, -1, "lyt_getdrcmarkmode", nullptr},  // 406
    {0x0040, 1, 0, 0, -1, "lyt_getdrcstatus", nullptr},  // 407
    {0x0040, 1, 9, 0, -1, "lyt_getgroupdata", p408},  // 408
    {0x0040, 1, 3, 0, -1, "lyt_gethighlnet", p409},  // 409
    {0x0040, 1, 20, 0, -1, "lyt_getinputdata", p410},  // 410
    {0x0040, 1, 2, 0, -1, "lyt_getintpar", p411},  // 411
    {0x0040, 1, 0, 0, -1, "lyt_getlaydefmode", nullptr},  // 412
    {0x0040, 1, 0, 0, -1, "lyt_getlayerdefault", nullptr},  // 413
    {0x0040, 1, 0, 0, -1, "lyt_getmincon", nullptr},  // 414
    {0x0040, 1, 2, 0, -1, "lyt_getpathwidth", p415},  // 415
    {0x0040, 1, 0, 0, -1, "lyt_getpickmode", nullptr},  // 416
    {0x0040, 1, 0, 0, -1, "lyt_getpickpreflay", nullptr},  // 417
    {0x0040, 1, 0, 0, -1, "lyt_getpowlayerrcnt", nullptr},  // 418
    {0x0040, 1, 0, 0, -1, "lyt_getsegmovmode", nullptr},  // 419
    {0x0040, 1, 2, 0, -1, "lyt_getstrpar", p420},  // 420
    {0x0040, 1, 0, 0, -1, "lyt_getviaoptmode", nullptr},  // 421
    {0x0040, 2, 0, 0, -1, "lyt_getwidedraw", nullptr},  // 422
    {0x0040, 1, 3, 0, -1, "lyt_groupselect", p423},  // 423
    {0x0040, 1, 2, 0, -1, "lyt_highlnet", p424},  // 424
    {0x0040, 1, 2, 0, -1, "lyt_layergrpchg", p425},  // 425
    {0x0040, 1, 2, 0, -1, "lyt_partaltmacro", p426},  // 426
    {0x0040, 1, 2, 0, -1, "lyt_partnamechg", p427},  // 427
    {0x0040, 1, 2, 0, -1, "lyt_pickanyelem", p428},  // 428
    {0x0040, 1, 2, 0, -1, "lyt_pickelem", p429},  // 429
    {0x0040, 1, 1, 0, -1, "lyt_setautocornins", p430},  // 430
    {0x0040, 1, 2, 0, -1, "lyt_setdblpar", p431},  // 431
    {0x0040, 1, 1, 0, -1, "lyt_setdrcdisable", p432},  // 432
    {0x0040, 1, 1, 0, -1, "lyt_setdrcmarkmode", p433},  // 433
    {0x0040, 1, 2, 0, -1, "lyt_setintpar", p434},  // 434
    {0x0040, 1, 1, 0, -1, "lyt_setlaydefmode", p435},  // 435
    {0x0040, 1, 1, 0, -1, "lyt_setlayerdefault", p436},  // 436
    {0x0040, 1, 1, 0, -1, "lyt_setmincon", p437},  // 437
    {0x0040, 1, 3, 0, -1, "lyt_setnetattrib", p438},  // 438
    {0x0040, 1, 2, 0, -1, "lyt_setpathwidth", p439},  // 439
    {0x0040, 1, 1, 0, -1, "lyt_setpickelem", p440},  // 440
    {0x0040, 1, 1, 0, -1, "lyt_setpickmode", p441},  // 441
    {0x0040, 1, 1, 0, -1, "lyt_setpickpreflay", p442},  // 442
    {0x0040, 1, 1, 0, -1, "lyt_setplantoplay", p443},  // 443
    {0x0040, 1, 1, 0, -1, "lyt_setsegmovmode", p444},  // 444
    {0x0040, 1, 2, 0, -1, "lyt_setstrpar", p445},  // 445
    {0x0040, 1, 1, 0, -1, "lyt_setviaoptmode", p446},  // 446
    {0x0040, 1, 1, 0, -1, "lyt_setwidedraw", p447},  // 447
    {0x0040, 1, 4, 0, -1, "lyt_storedrill", p448},  // 448
    {0x0040, 1, 6, 0, -1, "lyt_storepart", p449},  // 449
    {0x0040, 1, 2, 0, -1, "lyt_storepath", p450},  // 450
    {0x0040, 1, 4, 0, -1, "lyt_storepoly", p451},  // 451
    {0x0040, 1, 7, 0, -1, "lyt_storetext", p452},  // 452
    {0x0040, 1, 6, 0, -1, "lyt_storeuref", p453},  // 453
    {0xFFFF, 0, 3, 0, -1, "get_date", p454},  // 454
    {0xFFFF, 0, 3, 0, -1, "get_time", p455},  // 455
    {0xFFFF, 3, 0, 0, -1, "getchr", nullptr},  // 456
    {0xFFFF, 4, 0, 0, -1, "getcwd", nullptr},  // 457
    {0xFFFF, 1, 2, 0, -1, "getenv", p458},  // 458
    {0xFFFF, 1, 2, 0, -1, "getextprog", p459},  // 459
    {0xFFFF, 1, 2, 0, -1, "getstr", p460},  // 460
    {0x0207, 1, 0, 0, -1, "icd_altpinlay", nullptr},  // 461
    {0x0207, 1, 0, 0, -1, "icd_cellconlay", nullptr},  // 462
    {0x0207, 1, 0, 0, -1, "icd_cellscan", nullptr},  // 463
    {0x0207, 2, 0, 0, -1, "icd_cellshr", nullptr},  // 464
    {0x0207, 4, 1, 0, -1, "icd_ciflayname", p465},  // 465
    {0x0207, 2, 0, 0, -1, "icd_cstdsiz", nullptr},  // 466
    {0x0207, 4, 0, 0, -1, "icd_defelemname", nullptr},  // 467
    {0x0207, 4, 0, 0, -1, "icd_deflibname", nullptr},  // 468
    {0x0207, 1, 0, 0, -1, "icd_drcarc", nullptr},  // 469
    {0x0207, 2, 0, 0, -1, "icd_drcgrid", nullptr},  // 470
    {0x0207, 1, 1, 0, -1, "icd_drclaymode", p471},  // 471
    {0x0207, 2, 0, 0, -1, "icd_drcmaxpar", nullptr},  // 472
    {0x0207, 2, 1, 0, -1, "icd_drcminwidth", p473},  // 473
    {0x0207, 1, 0, 0, -1, "icd_drcrect", nullptr},  // 474
    {0x0207, 1, 1, 0, -1, "icd_ecnlaymode", p475},  // 475
    {0x0207, 1, 5, 0, -1, "icd_figboxtest", p476},  // 476
    {0x0207, 1, 2, 0, -1, "icd_findconpart", p477},  // 477
    {0x0207, 1, 3, 0, -1, "icd_findconpartpin", p478},  // 478
    {0x0207, 1, 2, 0, -1, "icd_findcontree", p479},  // 479
    {0x0207, 1, 1, 0, -1, "icd_getlevtreenum", p480},  // 480
    {0x0207, 1, 2, 0, -1, "icd_getrulecnt", p481},  // 481
    {0x0207, 1, 4, 0, -1, "icd_getrulename", p482},  // 482
    {0x0207, 5, 0, 0, 42, "icd_getscpartrpidx", nullptr},  // 483
    {0x0207, 5, 0, 0, 45, "icd_getscrefpidx", nullptr},  // 484
    {0x0207, 1, 2, 0, -1, "icd_gettreeidx", p485},  // 485
    {0x0207, 1, 0, 0, -1, "icd_grpdisplay", nullptr},  // 486
    {0x0207, 1, 1, 0, -1, "icd_lastfigelem", p487},  // 487
    {0x0207, 0, 5, 0, -1, "icd_maccoords", p488},  // 488
    {0x0207, 1, 4, 0, -1, "icd_macload", p489},  // 489
    {0x0207, 0, 1, 0, -1, "icd_macrelease", p490},  // 490
    {0x0207, 1, 2, 0, -1, "icd_nrefsearch", p491},  // 491
    {0x0207, 1, 0, 0, -1, "icd_outlinelay", nullptr},  // 492
    {0x0207, 2, 0, 0, -1, "icd_pindist", nullptr},  // 493
    {0x0207, 2, 0, 0, -1, "icd_plcxgrid", nullptr},  // 494
    {0x0207, 2, 0, 0, -1, "icd_plcxoffset", nullptr},  // 495
    {0x0207, 1, 0, 0, -1, "icd_routcellcnt", nullptr},  // 496
    {0x0207, 4, 1, 0, -1, "icd_routcellname", p497},  // 497
    {0x0207, 0, 2, 0, -1, "icd_ruleerr", p498},  // 498
    {0x0207, 1, 2, 0, -1, "icd_rulefigatt", p499},  // 499
    {0x0207, 1, 1, 0, -1, "icd_rulefigdet", p500},  // 500
    {0x0207, 1, 1, 0, -1, "icd_ruleplanatt", p501},  // 501
    {0x0207, 1, 0, 0, -1, "icd_ruleplandet", nullptr},  // 502
    {0x0207, 1, 6, 1, -1, "icd_rulequery", p503},  // 503
    {0x0207, 1, 11, 0, -1, "icd_scanall", p504},  // 504
    {0x0207, 1, 12, 0, -1, "icd_scanfelem", p505},  // 505
    {0x0207, 1, 12, 0, -1, "icd_scanpool", p506},  // 506
    {0x0207, 4, 1, 0, -1, "icd_stdlayname", p507},  // 507
    {0x0207, 1, 0, 0, -1, "icd_stdpinlay", nullptr},  // 508
    {0x0207, 1, 10, 0, -1, "icd_vecttext", p509},  // 509
    {0xFFFF, 1, 1, 0, -1, "isalnum", p510},  // 510
    {0xFFFF, 1, 1, 0, -1, "isalpha", p511},  // 511
    {0xFFFF, 1, 1, 0, -1, "iscntrl", p512},  // 512
    {0xFFFF, 1, 1, 0, -1, "isdigit", p513},  // 513
    {0xFFFF, 1, 1, 0, -1, "isgraph", p514},  // 514
    {0xFFFF, 1, 1, 0, -1, "islower", p515},  // 515
    {0xFFFF, 1, 1, 0, -1, "isprint", p516},  // 516
    {0xFFFF, 1, 1, 0, -1, "ispunct", p517},  // 517
    {0xFFFF, 1, 1, 0, -1, "isspace", p518},  // 518
    {0xFFFF, 1, 1, 0, -1, "isupper", p519},  // 519
    {0xFFFF, 1, 1, 0, -1, "isxdigit", p520},  // 520
    {0xFFFF, 1, 0, 0, -1, "kbhit", nullptr},  // 521
    {0xFFFF, 1, 0, 0, -1, "kbstate", nullptr},  // 522
    {0xFFFF, 1, 1, 0, -1, "launch", p523},  // 523
    {0x1458, 4, 0, 0, -1, "lay_defelemname", nullptr},  // 524
    {0x1458, 4, 0, 0, -1, "lay_deflibname", nullptr},  // 525
    {0x1458, 1, 0, 0, -1, "lay_defusrunit", nullptr},  // 526
    {0x1458, 4, 1, 0, -1, "lay_doclayname", p527},  // 527
    {0x1458, 1, 1, 0, -1, "lay_doclayside", p528},  // 528
    {0x1458, 1, 1, 0, -1, "lay_doclaytext", p529},  // 529
    {0x1458, 1, 5, 0, -1, "lay_figboxtest", p530},  // 530
    {0x1458, 1, 2, 0, -1, "lay_findconpart", p531},  // 531
    {0x1458, 1, 3, 0, -1, "lay_findconpartpin", p532},  // 532
    {0x1458, 1, 2, 0, -1, "lay_findcontree", p533},  // 533
    {0x1458, 1, 1, 0, -1, "lay_getlevtreenum", p534},  // 534
    {0x1458, 0, 7, 0, -1, "lay_getplanchkparam", p535},  // 535
    {0x1458, 1, 4, 0, -1, "lay_getpowplanetree", p536},  // 536
    {0x1458, 1, 3, 0, -1, "lay_getpowpolystat", p537},  // 537
    {0x1458, 1, 2, 0, -1, "lay_getrulecnt", p538},  // 538
    {0x1458, 1, 4, 0, -1, "lay_getrulename", p539},  // 539
    {0x1458, 5, 0, 0, 62, "lay_getscpartrpidx", nullptr},  // 540
    {0x1458, 5, 0, 0, 65, "lay_getscrefpidx", nullptr},  // 541
    {0x1458, 1, 0, 0, -1, "lay_getscstkcnt", nullptr},  // 542
    {0x1458, 1, 2, 0, -1, "lay_getsctextdest", p543},  // 543
    {0x1458, 1, 2, 0, -1, "lay_gettreeidx", p544},  // 544
    {0x1458, 1, 0, 0, -1, "lay_grpdisplay", nullptr},  // 545
    {0x1458, 1, 1, 0, -1, "lay_lastfigelem", p546},  // 546
    {0x1458, 0, 5, 0, -1, "lay_maccoords", p547},  // 547
    {0x1458, 1, 4, 0, -1, "lay_macload", p548},  // 548
    {0x1458, 0, 1, 0, -1, "lay_macrelease", p549},  // 549
    {0x1458, 1, 0, 0, -1, "lay_menulaylinecnt", nullptr},  // 550
    {0x1458, 1, 1, 0, -1, "lay_menulaylinelay", p551},  // 551
    {0x1458, 4, 1, 0, -1, "lay_menulaylinename", p552},  // 552
    {0x1458, 1, 6, 1, -1, "lay_netgrouprulequery", p553},  // 553
    {0x1458, 1, 2, 0, -1, "lay_nrefsearch", p554},  // 554
    {0x1458, 1, 0, 0, -1, "lay_planmidlaycnt", nullptr},  // 555
    {0x1458, 1, 0, 0, -1, "lay_plantoplay", nullptr},  // 556
    {0x1458, 1, 0, 0, -1, "lay_pltmarklay", nullptr},  // 557
    {0x1458, 0, 2, 0, -1, "lay_ruleerr", p558},  // 558
    {0x1458, 1, 2, 0, -1, "lay_rulefigatt", p559},  // 559
    {0x1458, 1, 1, 0, -1, "lay_rulefigdet", p560},  // 560
    {0x1458, 1, 2, 0, -1, "lay_rulelaysatt", p561},  // 561
    {0x1458, 1, 1, 0, -1, "lay_rulelaysdet", p562},  // 562
    {0x1458, 1, 1, 0, -1, "lay_ruleplanatt", p563},  // 563
    {0x1458, 1, 0, 0, -1, "lay_ruleplandet", nullptr},  // 564
    {0x1458, 1, 6, 1, -1, "lay_rulequery", p565},  // 565
    {0x1458, 1, 12, 0, -1, "lay_scanall", p566},  // 566
    {0x1458, 1, 13, 0, -1, "lay_scanfelem", p567},  // 567
    {0x1458, 1, 13, 0, -1, "lay_scanpool", p568},  // 568
    {0x1458, 1, 7, 0, -1, "lay_setplanchkparam", p569},  // 569
    {0x1458, 4, 0, 0, -1, "lay_toplayname", nullptr},  // 570
    {0x1458, 1, 10, 0, -1, "lay_vecttext", p571},  // 571
    {0xFFFF, 2, 2, 0, -1, "ldexp", p572},  // 572
    {0xFFFF, 2, 8, 0, -1, "localtime", p573},  // 573
    {0xFFFF, 2, 1, 0, -1, "log", p574},  // 574
    {0xFFFF, 2, 1, 0, -1, "log10", p575},  // 575
    {0xFFFF, 1, 1, 0, -1, "mkdir", p576},  // 576
    {0xFFFF, 2, 2, 0, -1, "modf", p577},  // 577
    {0x2000, 1, 1, 0, -1, "kev_delelem", p578},  // 578
    {0x2000, 1, 2, 0, -1, "kev_elemangchg", p579},  // 579
    {0x2000, 1, 2, 0, -1, "kev_elemmirrchg", p580},  // 580
    {0x2000, 1, 3, 0, -1, "kev_elemposchg", p581},  // 581
    {0x2000, 1, 2, 0, -1, "kev_elemsizechg", p582},  // 582
    {0x2000, 1, 1, 0, -1, "kev_lastfigelem", p583},  // 583
    {0x2000, 0, 5, 0, -1, "kev_maccoords", p584},  // 584
    {0x2000, 1, 2, 0, -1, "kev_pickelem", p585},  // 585
    {0x2000, 1, 8, 0, -1, "kev_scanall", p586},  // 586
    {0x2000, 1, 9, 0, -1, "kev_scanfelem", p587},  // 587
    {0x2000, 1, 9, 0, -1, "kev_scanpool", p588},  // 588
    {0x2000, 1, 1, 0, -1, "kev_storepoly", p589},  // 589
    {0x2000, 1, 7, 0, -1, "kev_storetext", p590},  // 590
    {0x2000, 1, 8, 0, -1, "kev_vecttext", p591},  // 591
    {0xFFFF, 1, 2, 0, -1, "namestrcmp", p592},  // 592
    {0xFFFF, 1, 2, 0, -1, "numstrcmp", p593},  // 593
    {0xFFFF, 0, 1, 0, -1, "perror", p594},  // 594
    {0xFFFF, 2, 2, 0, -1, "pow", p595},  // 595
    {0xFFFF, 0, 1, 1, -1, "printf", p596},  // 596
    {0xFFFF, 4, 0, 0, -1, "programid", nullptr},  // 597
    {0xFFFF, 1, 1, 0, -1, "putchr", p598},  // 598
    {0xFFFF, 1, 2, 0, -1, "putenv", p599},  // 599
    {0xFFFF, 1, 1, 0, -1, "puts", p600},  // 600
    {0xFFFF, 1, 1, 0, -1, "putstr", p601},  // 601
    {0xFFFF, 1, 3, 0, -1, "quicksort", p602},  // 602
    {0xFFFF, 1, 1, 0, -1, "remove", p603},  // 603
    {0xFFFF, 1, 2, 0, -1, "rename", p604},  // 604
    {0xFFFF, 0, 1, 0, -1, "rewind", p605},  // 605
    {0xFFFF, 1, 3, 0, -1, "kanoncile", p606},  // 606
    {0xFFFF, 1, 3, 0, -1, "rulesource", p607},  // 607
    {0xFFFF, 1, 3, 0, -1, "scanddbenames", p608},  // 608
    {0xFFFF, 1, 3, 0, -1, "scandirfnames", p609},  // 609
    {0x0080, 1, 1, 0, -1, "dgr_askrefname", p610},  // 610
    {0x0080, 1, 1, 0, -1, "dgr_asktreename", p611},  // 611
    {0x0080, 1, 7, 0, -1, "dgr_attachtextpos", p612},  // 612
    {0x0080, 1, 2, 0, -1, "dgr_checkjunctplot", p613},  // 613
    {0x0080, 1, 1, 0, -1, "dgr_chkattrname", p614},  // 614
    {0x0080, 1, 2, 0, -1, "dgr_conseggrpchg", p615},  // 615
    {0x0080, 4, 0, 0, -1, "dgr_deflibname", nullptr},  // 616
    {0x0080, 4, 0, 0, -1, "dgr_defloglname", nullptr},  // 617
    {0x0080, 1, 1, 0, -1, "dgr_defsegbus", p618},  // 618
    {0x0080, 1, 1, 0, -1, "dgr_delconseg", p619},  // 619
    {0x0080, 1, 1, 0, -1, "dgr_delelem", p620},  // 620
    {0x0080, 1, 2, 0, -1, "dgr_drawelem", p621},  // 621
    {0x0080, 1, 2, 0, -1, "dgr_elemangchg", p622},  // 622
    {0x0080, 1, 2, 0, -1, "dgr_elemgrpchg", p623},  // 623
    {0x0080, 1, 2, 0, -1, "dgr_elemmirrchg", p624},  // 624
    {0x0080, 1, 3, 0, -1, "dgr_elemposchg", p625},  // 625
    {0x0080, 1, 2, 0, -1, "dgr_elemsizechg", p626},  // 626
    {0x0080, 1, 1, 0, -1, "dgr_findpartplc", p627},  // 627
    {0x0080, 1, 2, 0, -1, "dgr_getdblpar", p628},  // 628
    {0x0080, 1, 9, 0, -1, "dgr_getgroupdata", p629},  // 629
    {0x0080, 1, 2, 0, -1, "dgr_gethighlnet", p630},  // 630
    {0x0080, 0, 6, 0, -1, "dgr_gethpglparam", p631},  // 631
    {0x0080, 1, 19, 0, -1, "dgr_getinputdata", p632},  // 632
    {0x0080, 1, 2, 0, -1, "dgr_getintpar", p633},  // 633
    {0x0080, 1, 2, 0, -1, "dgr_getstrpar", p634},  // 634
    {0x0080, 1, 2, 0, -1, "dgr_highlnet", p635},  // 635
    {0x0080, 1, 5, 0, -1, "dgr_pickanyelem", p636},  // 636
    {0x0080, 1, 1, 0, -1, "dgr_pickbustap", p637},  // 637
    {0x0080, 1, 1, 0, -1, "dgr_pickconseg", p638},  // 638
    {0x0080, 1, 2, 0, -1, "dgr_pickelem", p639},  // 639
    {0x0080, 0, 2, 0, -1, "dgr_selectgenericprinter", p640},  // 640
    {0x0080, 1, 2, 0, -1, "dgr_setdblpar", p641},  // 641
    {0x0080, 1, 2, 0, -1, "dgr_setintpar", p642},  // 642
    {0x0080, 1, 4, 0, -1, "dgr_setpartattrib", p643},  // 643
    {0x0080, 1, 1, 0, -1, "dgr_setpickconseg", p644},  // 644
    {0x0080, 1, 1, 0, -1, "dgr_setpickelem", p645},  // 645
    {0x0080, 1, 2, 0, -1, "dgr_setstrpar", p646},  // 646
    {0x0080, 1, 4, 0, -1, "dgr_settagdata", p647},  // 647
    {0x0080, 1, 0, 0, -1, "dgr_storecon", nullptr},  // 648
    {0x0080, 1, 6, 0, -1, "dgr_storelabel", p649},  // 649
    {0x0080, 1, 6, 0, -1, "dgr_storepart", p650},  // 650
    {0x0080, 1, 1, 0, -1, "dgr_storepoly", p651},  // 651
    {0x0080, 1, 7, 0, -1, "dgr_storetext", p652},  // 652
    {0xFFFF, 0, 1, 0, -1, "setprio", p653},  // 653
    {0xFFFF, 2, 1, 0, -1, "sin", p654},  // 654
    {0xFFFF, 2, 1, 0, -1, "sinh", p655},  // 655
    {0xFFFF, 1, 2, 1, -1, "sprintf", p656},  // 656
    {0xFFFF, 1, 3, 0, -1, "sqlcmd", p657},  // 657
    {0xFFFF, 0, 2, 0, -1, "sqlerr", p658},  // 658
    {0xFFFF, 1, 2, 0, -1, "sqlinit", p659},  // 659
    {0xFFFF, 2, 1, 0, -1, "sqrt", p660},  // 660
    {0xFFFF, 1, 0, 0, -1, "stackcount", nullptr},  // 661
    {0xFFFF, 1, 2, 0, -1, "strcmp", p662},  // 662
    {0xFFFF, 1, 2, 0, -1, "strcspn", p663},  // 663
    {0xFFFF, 0, 4, 0, -1, "strdelchr", p664},  // 664
    {0xFFFF, 4, 3, 0, -1, "strextract", p665},  // 665
    {0xFFFF, 4, 1, 0, -1, "strextractfilepath", p666},  // 666
    {0xFFFF, 4, 1, 0, -1, "strgetpurefilename", p667},  // 667
    {0xFFFF, 4, 1, 0, -1, "strgetvarfilename", p668},  // 668
    {0xFFFF, 1, 1, 0, -1, "strlen", p669},  // 669
    {0xFFFF, 0, 1, 0, -1, "strlower", p670},  // 670
    {0xFFFF, 1, 2, 0, -1, "strmatch", p671},  // 671
    {0xFFFF, 0, 3, 0, -1, "strnset", p672},  // 672
    {0xFFFF, 0, 1, 0, -1, "strreverse", p673},  // 673
    {0xFFFF, 1, 4, 0, -1, "strscannext", p674},  // 674
    {0xFFFF, 1, 4, 0, -1, "strscanprior", p675},  // 675
    {0xFFFF, 0, 2, 0, -1, "strset", p676},  // 676
    {0xFFFF, 1, 2, 0, -1, "strspn", p677},  // 677
    {0xFFFF, 0, 1, 0, -1, "strupper", p678},  // 678
    {0xFFFF, 1, 2, 0, -1, "syngetintpar", p679},  // 679
    {0xFFFF, 1, 2, 0, -1, "syngetstrpar", p680},  // 680
    {0xFFFF, 1, 1, 1, -1, "synparsefile", p681},  // 681
    {0xFFFF, 1, 1, 0, -1, "synparseincfile", p682},  // 682
    {0xFFFF, 1, 1, 1, -1, "synparsestring", p683},  // 683
    {0xFFFF, 1, 1, 0, -1, "synscaneoln", p684},  // 684
    {0xFFFF, 1, 1, 0, -1, "synscanigncase", p685},  // 685
    {0xFFFF, 1, 0, 0, -1, "synscanline", nullptr},  // 686
    {0xFFFF, 4, 0, 0, -1, "synscanstring", nullptr},  // 687
    {0xFFFF, 1, 2, 0, -1, "synsetintpar", p688},  // 688
    {0xFFFF, 1, 2, 0, -1, "synsetstrpar", p689},  // 689
    {0xFFFF, 1, 1, 0, -1, "system", p690},  // 690
    {0xFFFF, 2, 1, 0, -1, "tan", p691},  // 691
    {0xFFFF, 2, 1, 0, -1, "tanh", p692},  // 692
    {0xFFFF, 1, 9, 0, -1, "timeconv", p693},  // 693
    {0xFFFF, 3, 1, 0, -1, "tolower", p694},  // 694
    {0xFFFF, 3, 1, 0, -1, "toupper", p695},  // 695
    {0xFFFF, 1, 0, 0, -1, "uliptype", nullptr},  // 696
    {0xFFFF, 1, 0, 0, -1, "ulipversion", nullptr},  // 697
    {0xFFFF, 1, 3, 0, -1, "ulproginfo", p698},  // 698
    {0xFFFF, 1, 2, 0, -1, "ulsystem", p699},  // 699
    {0xFFFF, 0, 1, 0, -1, "ulsystem_exit", p700},  // 700
    {0xFFFF, 1, 1, 0, -1, "vardelete", p701},  // 701
    {0xFFFF, 1, 2, 0, -1, "varget", p702},  // 702
    {0xFFFF, 1, 2, 0, -1, "varset", p703},  // 703
    {0x0040, 1, 2, 0, -1, "zz0051_lyt_drcerrorhide", p704},  // 704
    {0x1458, 1, 1, 0, -1, "zz0051_lay_doclayindex", p705},  // 705
    {0xFFFF, 0, 2, 0, -1, "zz0051_strlistitemadd", p706},  // 706
    {0xFFFF, 1, 2, 0, -1, "zz0051_strlistitemchk", p707},  // 707
    {0x0880, 5, 0, 0, 15, "zz0052_cap_getscbustapidx", nullptr},  // 708
    {0x0080, 1, 2, 0, -1, "zz0052_dgr_checkbustapplot", p709},  // 709
    {0x1458, 0, 0, 0, -1, "zz0053_lay_setfigcache", nullptr},  // 710
    {0xFFFF, 4, 3, 0, -1, "zz0053_strgetconffilename", p711},  // 711
    {0x1458, 1, 0, 0, -1, "zz0055_lay_getscclass", nullptr},  // 712
    {0x0880, 1, 0, 0, -1, "zz0056_cap_getscclass", nullptr},  // 713
};

// Member arrays carry the number of their index type, and an element reads type, idxtype, name.
// Names must be in byte order because opk_findidxmember searches them by halving; the position
// found is the member number. The size must equal nmembers of the row in opk_idxtypes. idxtype is
// -1 for a member that is not an index.
static const OpkIdxMember m0[] = {{1, -1, "IDCODE"}, {1, -1, "TYP"}, {2, -1, "VALDBL"}, {1, -1, "VALINT"}, {4, -1, "VALSTR"}};
static const OpkIdxMember m1[] = {{4, -1, "PLNAME"}};
static const OpkIdxMember m2[] = {{4, -1, "NAME"}, {4, -1, "VALUE"}};
// Two child lists come first, since the empty name sorts before any other. A lookup of the empty
// name gives the first, type 2; the second, type 5, has to be found by going through the members.
static const OpkIdxMember m3[] = {{5, 2, ""}, {5, 5, ""}, {4, -1, "NAME"}, {1, -1, "NUMBER"}, {1, -1, "PINN"}, {1, -1, "PRIOR"}, {2, -1, "RDIST"}};
// Three child lists, of types 1, 2 and 5, so the first named member has number 3.
static const OpkIdxMember m4[] = {{5, 1, ""}, {5, 2, ""}, {5, 5, ""}, {1, -1, "FPINN"}, {4, -1, "NAME"}, {1, -1, "PEQUC"}, {1, -1, "PINN"}, {4, -1, "PLNAME"}};
// One child list of type 2 at number 0, then CNET at number 1, an index of type 3. The table test
// checks both. CNET and CPART lead back to the types that list this one as a child.
static const OpkIdxMember m5[] = {{5, 2, ""}, {5, 3, "CNET"}, {5, 4, "CPART"}, {1, -1, "GATE"}, {1, -1, "GEQUC"}, {1, -1, "GEQUP"}, {1, -1, "GGRPC"}, {1, -1, "GPNUM"}, {4, -1, "NAME"}, {2, -1, "RWIDTH"}, {1, -1, "TREE"}};
// Child lists of types 9 and 12, CV_FLASH and CV_POLY.
static const OpkIdxMember m6[] = {{5, 9, ""}, {5, 12, ""}, {1, -1, "DCODE"}, {2, -1, "HEIGHT"}, {1, -1, "IDX"}, {1, -1, "MODE"}, {1, -1, "TYP"}, {2, -1, "WIDTH"}};
static const OpkIdxMember m7[] = {{1, -1, "FLAYER"}, {1, -1, "IDX"}, {1, -1, "LLAYER"}, {1, -1, "MIRROR"}, {4, -1, "NAME"}, {1, -1, "TYP"}, {2, -1, "XOFF"}, {2, -1, "YOFF"}};
static const OpkIdxMember m8[] = {{1, -1, "CLASS"}, {1, -1, "SETID"}, {2, -1, "X"}, {2, -1, "Y"}};
static const OpkIdxMember m9[] = {{1, -1, "LAYER"}, {1, -1, "SETID"}, {2, -1, "X"}, {2, -1, "Y"}};
// The child list has type 11, CV_POINT, which m12 uses as well.
static const OpkIdxMember m10[] = {{5, 11, ""}, {1, -1, "COMP"}, {1, -1, "PN"}, {1, -1, "SETID"}};
static const OpkIdxMember m11[] = {{1, -1, "TYP"}, {2, -1, "X"}, {2, -1, "Y"}};
static const OpkIdxMember m12[] = {{5, 11, ""}, {1, -1, "LAYER"}, {1, -1, "PN"}, {1, -1, "SETID"}};
// Child lists of types 8 and 10, CV_DRILL and CV_MILL. Type 10 has a child list of its own, so
// loops can be nested down to CV_POINT.
static const OpkIdxMember m13[] = {{5, 8, ""}, {5, 10, ""}, {1, -1, "TYP"}};
static const OpkIdxMember m14[] = {{4, -1, "NAME"}, {4, -1, "VALUE"}};
// Index members lead to types 17, 22 and 18. MINCOORD stands before MIRROR because N sorts before
// R.
static const OpkIdxMember m15[] = {{2, -1, "ANGLE"}, {5, 17, "CON"}, {5, 22, "MACRO"}, {2, -1, "MINCOORD"}, {1, -1, "MIRROR"}, {4, -1, "NAME"}, {5, 18, "SEG"}, {1, -1, "SEGIDX"}, {2, -1, "X"}, {2, -1, "Y"}};
// BUSNET has idxtype 16, the number of this very type, so following it stays within C_CNET.
static const OpkIdxMember m16[] = {{1, -1, "BUSID"}, {5, 16, "BUSNET"}, {1, -1, "INTNUM"}, {4, -1, "NAME"}, {1, -1, "NETGLO"}, {1, -1, "NUMBER"}, {1, -1, "REFCNT"}};
// Child lists of types 15 and 18. Both of these have a CON member with idxtype 17 that leads back
// here.
static const OpkIdxMember m17[] = {{5, 15, ""}, {5, 18, ""}, {2, -1, "MAJCOORD"}, {1, -1, "ORI"}, {1, -1, "SN"}, {2, -1, "X"}, {2, -1, "Y"}};
static const OpkIdxMember m18[] = {{1, -1, "ATTRIB"}, {1, -1, "BUSFLAG"}, {5, 17, "CON"}, {1, -1, "GROUP"}, {2, -1, "MINLCOORD"}, {2, -1, "MINUCOORD"}, {1, -1, "RULEOBJID"}, {2, -1, "X1"}, {2, -1, "X2"}, {2, -1, "Y1"}, {2, -1, "Y2"}};
// 23 members. The index members are CONBASE (1), NREF (9), POLY (10), POOL (11), TEXT (18) and
// UREF (20). Inserting a name in the middle would move all later numbers, and compiled programs
// store these numbers.
static const OpkIdxMember m19[] = {{2, -1, "ANGLE"}, {5, 17, "CONBASE"}, {1, -1, "DELAGE"}, {1, -1, "FIXED"}, {1, -1, "GROUP"}, {1, -1, "INSAGE"}, {1, -1, "LEVN"}, {1, -1, "MIRROR"}, {4, -1, "NAME"}, {5, 23, "NREF"}, {5, 25, "POLY"}, {5, 26, "POOL"}, {2, -1, "RLX"}, {2, -1, "RLY"}, {1, -1, "RULEOBJID"}, {2, -1, "RUX"}, {2, -1, "RUY"}, {2, -1, "SIZE"}, {5, 28, "TEXT"}, {1, -1, "TYP"}, {5, 29, "UREF"}, {2, -1, "X"}, {2, -1, "Y"}};
static const OpkIdxMember m20[] = {{1, -1, "TYP"}};
// The child list has type 16, C_CNET.
static const OpkIdxMember m21[] = {{5, 16, ""}, {1, -1, "BUSFLAG"}, {1, -1, "CNN"}, {1, -1, "DISPLAY"}, {1, -1, "ERRFLAG"}, {1, -1, "HIGHLIGHT"}, {1, -1, "IDNUM"}, {1, -1, "SEGFLAG"}};
static const OpkIdxMember m22[] = {{1, -1, "CLASS"}, {1, -1, "COMP"}, {2, -1, "MLX"}, {2, -1, "MLY"}, {2, -1, "MNX"}, {2, -1, "MNY"}, {2, -1, "MUX"}, {2, -1, "MUY"}, {4, -1, "NAME"}, {4, -1, "PNAMEPAT"}, {1, -1, "TAGSYM"}};
// Child lists of types 14 and 27 come before ANGLE, which therefore has number 2 here but 0 in
// m19.
static const OpkIdxMember m23[] = {{5, 14, ""}, {5, 27, ""}, {2, -1, "ANGLE"}, {5, 22, "MACRO"}, {1, -1, "MIRROR"}, {4, -1, "NAME"}, {1, -1, "TAGPTYP"}, {2, -1, "X"}, {2, -1, "Y"}};
static const OpkIdxMember m24[] = {{1, -1, "TYP"}, {2, -1, "X"}, {2, -1, "Y"}};
// Child list of type 24, C_POINT.
static const OpkIdxMember m25[] = {{5, 24, ""}, {1, -1, "DASH"}, {2, -1, "DASHLEN"}, {2, -1, "DASHSPC"}, {1, -1, "PN"}, {1, -1, "ROTVIS"}, {1, -1, "SUBTYP"}, {1, -1, "TYP"}, {2, -1, "WIDTH"}};
// NXT and REF both have idxtype 26, the type itself, so a program can go from one C_POOL element
// to another.
static const OpkIdxMember m26[] = {{5, 15, "BUSTAP"}, {5, 17, "CONBASE"}, {5, 20, "INIREF"}, {5, 22, "MACRO"}, {5, 23, "NREF"}, {5, 26, "NXT"}, {5, 25, "POLY"}, {5, 26, "REF"}, {1, -1, "REFCNT"}, {5, 27, "REFTEXT"}, {5, 28, "TEXT"}, {1, -1, "TYP"}, {5, 29, "UREF"}};
static const OpkIdxMember m27[] = {{2, -1, "ANGLE"}, {1, -1, "MIRROR"}, {1, -1, "MODE"}, {2, -1, "SIZE"}, {4, -1, "STR"}, {2, -1, "X"}, {2, -1, "Y"}};
static const OpkIdxMember m28[] = {{2, -1, "ANGLE"}, {1, -1, "CLASS"}, {1, -1, "MIRROR"}, {1, -1, "MODE"}, {1, -1, "ROTVIS"}, {2, -1, "SIZE"}, {4, -1, "STR"}, {2, -1, "WIDTH"}, {2, -1, "X"}, {2, -1, "Y"}};
static const OpkIdxMember m29[] = {{2, -1, "ANGLE"}, {5, 22, "MACRO"}, {1, -1, "MIRROR"}, {2, -1, "X"}, {2, -1, "Y"}};
static const OpkIdxMember m30[] = {{4, -1, "NAME"}, {1, -1, "TYP"}};
static const OpkIdxMember m31[] = {{4, -1, "NAME"}, {4, -1, "VALUE"}};
// Child lists of types 31 and 35. UNRPOOL leads to type 45, I_POOL; m3 has no such member.
static const OpkIdxMember m32[] = {{5, 31, ""}, {5, 35, ""}, {4, -1, "NAME"}, {1, -1, "NUMBER"}, {1, -1, "PINN"}, {1, -1, "PRIOR"}, {2, -1, "RDIST"}, {5, 45, "UNRPOOL"}};
static const OpkIdxMember m33[] = {{1, -1, "ITEM1"}, {1, -1, "ITEM2"}, {1, -1, "MODE"}, {1, -1, "PART1"}, {1, -1, "PART2"}};
// Child lists of types 31 and 35; MACRO is an index of type 41.
static const OpkIdxMember m34[] = {{5, 31, ""}, {5, 35, ""}, {1, -1, "FPINN"}, {1, -1, "IDNUM"}, {5, 41, "MACRO"}, {4, -1, "NAME"}, {1, -1, "PEQUC"}, {1, -1, "PINN"}, {4, -1, "PLNAME"}, {1, -1, "USED"}};
// CNET and CPART lead to types 32 and 34, each of which has a child list of this type, 35.
static const OpkIdxMember m35[] = {{5, 32, "CNET"}, {5, 34, "CPART"}, {1, -1, "GATE"}, {1, -1, "GEQUC"}, {1, -1, "GEQUP"}, {1, -1, "GGRPC"}, {1, -1, "GPNUM"}, {1, -1, "IDNUM1"}, {1, -1, "IDNUM2"}, {4, -1, "NAME"}, {5, 42, "NREF"}, {2, -1, "RWIDTH"}, {1, -1, "TREE"}};
static const OpkIdxMember m36[] = {{5, 57, "FIG1"}, {5, 57, "FIG2"}, {1, -1, "LAYER"}, {2, -1, "RLX"}, {2, -1, "RLY"}, {2, -1, "RUX"}, {2, -1, "RUY"}, {1, -1, "TYP"}};
// 26 members. LEVELNUM stands before LEVN because E sorts before N. m57 also has 26, but with
// DRILL and without LEVELNUM, so the same name can have different numbers in the two types.
static const OpkIdxMember m37[] = {{2, -1, "ANGLE"}, {1, -1, "DELAGE"}, {1, -1, "FIXED"}, {1, -1, "GROUP"}, {1, -1, "INSAGE"}, {1, -1, "LAYER"}, {1, -1, "LEVELNUM"}, {1, -1, "LEVN"}, {5, 40, "LINE"}, {1, -1, "MIRROR"}, {4, -1, "NAME"}, {5, 42, "NREF"}, {5, 44, "POLY"}, {5, 45, "POOL"}, {2, -1, "RLX"}, {2, -1, "RLY"}, {1, -1, "RULEOBJID"}, {2, -1, "RUX"}, {2, -1, "RUY"}, {2, -1, "SIZE"}, {5, 47, "TEXT"}, {1, -1, "TREE"}, {1, -1, "TYP"}, {5, 48, "UREF"}, {2, -1, "X"}, {2, -1, "Y"}};
static const OpkIdxMember m38[] = {{1, -1, "TYP"}};
static const OpkIdxMember m39[] = {{1, -1, "LEVVAL"}};
// Child list of type 43, I_POINT, as in m44.
static const OpkIdxMember m40[] = {{5, 43, ""}, {1, -1, "LAYER"}, {1, -1, "PN"}, {1, -1, "TREE"}, {2, -1, "WIDTH"}};
static const OpkIdxMember m41[] = {{1, -1, "CLASS"}, {1, -1, "COMP"}, {2, -1, "MLX"}, {2, -1, "MLY"}, {2, -1, "MNX"}, {2, -1, "MNY"}, {2, -1, "MUX"}, {2, -1, "MUY"}, {4, -1, "NAME"}};
// Child list of type 46, I_REFTEXT.
static const OpkIdxMember m42[] = {{5, 46, ""}, {2, -1, "ANGLE"}, {5, 41, "MACRO"}, {1, -1, "MIRROR"}, {4, -1, "NAME"}, {2, -1, "SCALE"}, {2, -1, "X"}, {2, -1, "Y"}};
static const OpkIdxMember m43[] = {{1, -1, "TYP"}, {2, -1, "X"}, {2, -1, "Y"}};
static const OpkIdxMember m44[] = {{5, 43, ""}, {1, -1, "LAYER"}, {1, -1, "MVIS"}, {1, -1, "PN"}, {1, -1, "TREE"}, {1, -1, "TYP"}};
// NXT and REF have idxtype 45, this type itself. CONCHANGE (33), LINE (40) and LAYER have no match
// in m26.
static const OpkIdxMember m45[] = {{5, 33, "CONCHANGE"}, {5, 38, "INIREF"}, {1, -1, "LAYER"}, {5, 40, "LINE"}, {5, 41, "MACRO"}, {5, 42, "NREF"}, {5, 45, "NXT"}, {5, 44, "POLY"}, {5, 45, "REF"}, {1, -1, "REFCNT"}, {5, 46, "REFTEXT"}, {5, 47, "TEXT"}, {1, -1, "TYP"}, {5, 48, "UREF"}};
static const OpkIdxMember m46[] = {{2, -1, "ANGLE"}, {1, -1, "MIRROR"}, {1, -1, "MODE"}, {2, -1, "SIZE"}, {2, -1, "X"}, {2, -1, "Y"}};
static const OpkIdxMember m47[] = {{2, -1, "ANGLE"}, {1, -1, "LAYER"}, {1, -1, "MIRROR"}, {1, -1, "MODE"}, {2, -1, "SIZE"}, {4, -1, "STR"}, {2, -1, "X"}, {2, -1, "Y"}};
static const OpkIdxMember m48[] = {{2, -1, "ANGLE"}, {5, 41, "MACRO"}, {1, -1, "MIRROR"}, {2, -1, "SCALE"}, {1, -1, "TREE"}, {2, -1, "X"}, {2, -1, "Y"}};
static const OpkIdxMember m49[] = {{4, -1, "PLNAME"}};
static const OpkIdxMember m50[] = {{4, -1, "NAME"}, {4, -1, "VALUE"}};
// Child lists of types 50 and 54. VIS is an additional member compared with m32, and UNRPOOL leads
// to type 65.
static const OpkIdxMember m51[] = {{5, 50, ""}, {5, 54, ""}, {4, -1, "NAME"}, {1, -1, "NUMBER"}, {1, -1, "PINN"}, {1, -1, "PRIOR"}, {2, -1, "RDIST"}, {5, 65, "UNRPOOL"}, {1, -1, "VIS"}};
static const OpkIdxMember m52[] = {{1, -1, "ITEM1"}, {1, -1, "ITEM2"}, {1, -1, "MODE"}, {1, -1, "PART1"}, {1, -1, "PART2"}};
// Three child lists, of types 49, 50 and 54, so FPINN has number 3; in m34 it is number 2.
static const OpkIdxMember m53[] = {{5, 49, ""}, {5, 50, ""}, {5, 54, ""}, {1, -1, "FPINN"}, {1, -1, "IDNUM"}, {5, 61, "MACRO"}, {4, -1, "NAME"}, {1, -1, "PEQUC"}, {1, -1, "PINN"}, {4, -1, "PLNAME"}, {1, -1, "USED"}};
// CNET and CPART lead to types 51 and 53, NREF to type 62.
static const OpkIdxMember m54[] = {{5, 50, ""}, {5, 51, "CNET"}, {5, 53, "CPART"}, {1, -1, "GATE"}, {1, -1, "GEQUC"}, {1, -1, "GEQUP"}, {1, -1, "GGRPC"}, {1, -1, "GPNUM"}, {1, -1, "IDNUM1"}, {1, -1, "IDNUM2"}, {4, -1, "NAME"}, {5, 62, "NREF"}, {2, -1, "RWIDTH"}, {1, -1, "TREE"}};
// Lower-case letters sort after upper-case ones in byte order, so zz0051_IDSTR is last, number 10.
// Its old name IDSTR is resolved through opk_memberaliases.
static const OpkIdxMember m55[] = {{2, -1, "CHKDIST"}, {2, -1, "ERRDIST"}, {5, 57, "FIG1"}, {5, 57, "FIG2"}, {1, -1, "LAYER"}, {2, -1, "RLX"}, {2, -1, "RLY"}, {2, -1, "RUX"}, {2, -1, "RUY"}, {1, -1, "TYP"}, {4, -1, "zz0051_IDSTR"}};
static const OpkIdxMember m56[] = {{1, -1, "CLASS"}, {2, -1, "RAD"}, {2, -1, "X"}, {2, -1, "Y"}};
// The index members are DRILL (2), LINE (8), NREF (11), POLY (12), POOL (13), TEXT (20) and UREF
// (23), with idxtypes 56, 60, 62, 64, 65, 68 and 69.
static const OpkIdxMember m57[] = {{2, -1, "ANGLE"}, {1, -1, "DELAGE"}, {5, 56, "DRILL"}, {1, -1, "FIXED"}, {1, -1, "GROUP"}, {1, -1, "INSAGE"}, {1, -1, "LAYER"}, {1, -1, "LEVN"}, {5, 60, "LINE"}, {1, -1, "MIRROR"}, {4, -1, "NAME"}, {5, 62, "NREF"}, {5, 64, "POLY"}, {5, 65, "POOL"}, {2, -1, "RLX"}, {2, -1, "RLY"}, {1, -1, "RULEOBJID"}, {2, -1, "RUX"}, {2, -1, "RUY"}, {2, -1, "SIZE"}, {5, 68, "TEXT"}, {1, -1, "TREE"}, {1, -1, "TYP"}, {5, 69, "UREF"}, {2, -1, "X"}, {2, -1, "Y"}};
static const OpkIdxMember m58[] = {{1, -1, "TYP"}};
static const OpkIdxMember m59[] = {{1, -1, "LEVVAL"}};
// Child list of type 63, L_POINT, shared with m64.
static const OpkIdxMember m60[] = {{5, 63, ""}, {1, -1, "LAYER"}, {1, -1, "PN"}, {1, -1, "TREE"}, {2, -1, "WIDTH"}};
static const OpkIdxMember m61[] = {{1, -1, "CLASS"}, {1, -1, "COMP"}, {2, -1, "MLX"}, {2, -1, "MLY"}, {2, -1, "MNX"}, {2, -1, "MNY"}, {2, -1, "MUX"}, {2, -1, "MUY"}, {4, -1, "NAME"}};
// Child list of type 67, L_REFTEXT.
static const OpkIdxMember m62[] = {{5, 67, ""}, {2, -1, "ANGLE"}, {1, -1, "LAYOFF"}, {5, 61, "MACRO"}, {1, -1, "MIRROR"}, {4, -1, "NAME"}, {2, -1, "X"}, {2, -1, "Y"}};
static const OpkIdxMember m63[] = {{1, -1, "TYP"}, {2, -1, "X"}, {2, -1, "Y"}};
static const OpkIdxMember m64[] = {{5, 63, ""}, {2, -1, "DASHLEN"}, {2, -1, "DASHSPC"}, {1, -1, "LAYER"}, {1, -1, "MVIS"}, {1, -1, "PN"}, {1, -1, "SUBTYP"}, {1, -1, "TREE"}, {1, -1, "TYP"}, {1, -1, "VAR"}, {2, -1, "WIDTH"}};
// Sixteen members. NXT and REF again point to the type itself, 65; DRCERR leads to type 55 and
// DRILL to 56.
static const OpkIdxMember m65[] = {{5, 52, "CONCHANGE"}, {5, 55, "DRCERR"}, {5, 56, "DRILL"}, {5, 58, "INIREF"}, {1, -1, "LAYER"}, {5, 60, "LINE"}, {5, 61, "MACRO"}, {5, 62, "NREF"}, {5, 65, "NXT"}, {5, 64, "POLY"}, {5, 65, "REF"}, {1, -1, "REFCNT"}, {5, 67, "REFTEXT"}, {5, 68, "TEXT"}, {1, -1, "TYP"}, {5, 69, "UREF"}};
// Two of the three members are indexes: CNET of type 51 and LEVEL of type 59.
static const OpkIdxMember m66[] = {{5, 51, "CNET"}, {1, -1, "LAYER"}, {5, 59, "LEVEL"}};
static const OpkIdxMember m67[] = {{2, -1, "ANGLE"}, {1, -1, "LAYER"}, {1, -1, "MIRROR"}, {1, -1, "MODE"}, {2, -1, "SIZE"}, {4, -1, "STR"}, {2, -1, "X"}, {2, -1, "Y"}};
static const OpkIdxMember m68[] = {{2, -1, "ANGLE"}, {1, -1, "LAYER"}, {1, -1, "MIRROR"}, {1, -1, "MODE"}, {2, -1, "SIZE"}, {4, -1, "STR"}, {1, -1, "VAR"}, {2, -1, "WIDTH"}, {2, -1, "X"}, {2, -1, "Y"}};
static const OpkIdxMember m69[] = {{2, -1, "ANGLE"}, {1, -1, "LAYOFF"}, {5, 61, "MACRO"}, {1, -1, "MIRROR"}, {1, -1, "TREE"}, {2, -1, "X"}, {2, -1, "Y"}};
static const OpkIdxMember m70[] = {{4, -1, "NAME"}, {4, -1, "VALUE"}};
// POLY, POOL and TEXT lead to types 73, 74 and 76, so references stay within the 0x2000 group.
static const OpkIdxMember m71[] = {{2, -1, "ANGLE"}, {1, -1, "DELAGE"}, {1, -1, "INSAGE"}, {1, -1, "MIRROR"}, {4, -1, "NAME"}, {5, 73, "POLY"}, {5, 74, "POOL"}, {2, -1, "RLX"}, {2, -1, "RLY"}, {2, -1, "RUX"}, {2, -1, "RUY"}, {2, -1, "SIZE"}, {5, 76, "TEXT"}, {1, -1, "TYP"}, {2, -1, "X"}, {2, -1, "Y"}};
static const OpkIdxMember m72[] = {{1, -1, "TYP"}, {2, -1, "X"}, {2, -1, "Y"}};
// Child list of type 72, KEV_POINT.
static const OpkIdxMember m73[] = {{5, 72, ""}, {1, -1, "PN"}, {1, -1, "TYP"}, {1, -1, "VARIAT"}};
// NXT has idxtype 74, the type itself; there is no REF member as in m26, m45 and m65.
static const OpkIdxMember m74[] = {{5, 74, "NXT"}, {5, 73, "POLY"}, {1, -1, "REFCNT"}, {5, 75, "REFTEXT"}, {5, 76, "TEXT"}, {1, -1, "TYP"}};
static const OpkIdxMember m75[] = {{2, -1, "ANGLE"}, {1, -1, "MIRROR"}, {1, -1, "MODE"}, {2, -1, "SIZE"}, {2, -1, "X"}, {2, -1, "Y"}};
static const OpkIdxMember m76[] = {{2, -1, "ANGLE"}, {1, -1, "MIRROR"}, {1, -1, "MODE"}, {2, -1, "SIZE"}, {4, -1, "STR"}, {2, -1, "X"}, {2, -1, "Y"}};
// This type keeps the plain name IDSTR, so the member alias does not concern it; that one is bound
// to L_DRCERROR.
static const OpkIdxMember m77[] = {{4, -1, "IDSTR"}};

// A row gives mask, nmembers, name and members. The position is the type number used by parameters
// of type 5, by ridxtype and by the idxtype of members, so moving a row would redirect all of
// them. The rows need not be in name order, since the lookup sorts numbers and not rows; the new
// name of L_DRCERROROK could thus take the last position, 77.
const OpkIdxType opk_idxtypes[OPK_NIDXTYPE] = {
    {0xFFFF, 5, "VUXPARAM", m0},  // 0
    {0x0880, 1, "CL_ALTPLNAME", m1},  // 1
    {0x0880, 2, "CL_ATTRIBUTE", m2},  // 2
    {0x0880, 7, "CL_CNET", m3},  // 3
    {0x0880, 8, "CL_CPART", m4},  // 4
    {0x0880, 11, "CL_CPIN", m5},  // 5
    {0x1000, 8, "CV_APT", m6},  // 6
    {0x1000, 8, "CV_DATASET", m7},  // 7
    {0x1000, 4, "CV_DRILL", m8},  // 8
    {0x1000, 4, "CV_FLASH", m9},  // 9
    {0x1000, 4, "CV_MILL", m10},  // 10
    {0x1000, 3, "CV_POINT", m11},  // 11
    {0x1000, 4, "CV_POLY", m12},  // 12
    {0x1000, 3, "CV_TOOL", m13},  // 13
    {0x0880, 2, "C_ATTRIBUTE", m14},  // 14
    {0x0880, 10, "C_BUSTAP", m15},  // 15
    {0x0880, 7, "C_CNET", m16},  // 16
    {0x0880, 7, "C_CONBASE", m17},  // 17
    {0x0880, 11, "C_CONSEG", m18},  // 18
    {0x0880, 23, "C_FIGURE", m19},  // 19
    {0x0880, 1, "C_INIREF", m20},  // 20
    {0x0880, 8, "C_LEVEL", m21},  // 21
    {0x0880, 11, "C_MACRO", m22},  // 22
    {0x0880, 9, "C_NREF", m23},  // 23
    {0x0880, 3, "C_POINT", m24},  // 24
    {0x0880, 9, "C_POLY", m25},  // 25
    {0x0880, 13, "C_POOL", m26},  // 26
    {0x0880, 7, "C_REFTEXT", m27},  // 27
    {0x0880, 10, "C_TEXT", m28},  // 28
    {0x0880, 5, "C_UREF", m29},  // 29
    {0xFFFF, 2, "GLOBALVAR", m30},  // 30
    {0x0207, 2, "I_ATTRIBUTE", m31},  // 31
    {0x0207, 8, "I_CNET", m32},  // 32
    {0x0207, 5, "I_CONCHANGE", m33},  // 33
    {0x0207, 10, "I_CPART", m34},  // 34
    {0x0207, 13, "I_CPIN", m35},  // 35
    {0x0207, 8, "I_DRCERROR", m36},  // 36
    {0x0207, 26, "I_FIGURE", m37},  // 37
    {0x0207, 1, "I_INIREF", m38},  // 38
    {0x0207, 1, "I_LEVEL", m39},  // 39
    {0x0207, 5, "I_LINE", m40},  // 40
    {0x0207, 9, "I_MACRO", m41},  // 41
    {0x0207, 8, "I_NREF", m42},  // 42
    {0x0207, 3, "I_POINT", m43},  // 43
    {0x0207, 6, "I_POLY", m44},  // 44
    {0x0207, 14, "I_POOL", m45},  // 45
    {0x0207, 6, "I_REFTEXT", m46},  // 46
    {0x0207, 8, "I_TEXT", m47},  // 47
    {0x0207, 7, "I_UREF", m48},  // 48
    {0x1458, 1, "L_ALTPLNAME", m49},  // 49
    {0x1458, 2, "L_ATTRIBUTE", m50},  // 50
    {0x1458, 9, "L_CNET", m51},  // 51
    {0x1458, 5, "L_CONCHANGE", m52},  // 52
    {0x1458, 11, "L_CPART", m53},  // 53
    {0x1458, 14, "L_CPIN", m54},  // 54
    {0x1458, 11, "L_DRCERROR", m55},  // 55
    {0x1458, 4, "L_DRILL", m56},  // 56
    {0x1458, 26, "L_FIGURE", m57},  // 57
    {0x1458, 1, "L_INIREF", m58},  // 58
    {0x1458, 1, "L_LEVEL", m59},  // 59
    {0x1458, 5, "L_LINE", m60},  // 60
    {0x1458, 9, "L_MACRO", m61},  // 61
    {0x1458, 8, "L_NREF", m62},  // 62
    {0x1458, 3, "L_POINT", m63},  // 63
    {0x1458, 11, "L_POLY", m64},  // 64
    {0x1458, 16, "L_POOL", m65},  // 65
    {0x1458, 3, "L_POWLAYER", m66},  // 66
    {0x1458, 8, "L_REFTEXT", m67},  // 67
    {0x1458, 10, "L_TEXT", m68},  // 68
    {0x1458, 7, "L_UREF", m69},  // 69
    {0x2000, 2, "KEV_ATTRIBUTE", m70},  // 70
    {0x2000, 16, "KEV_FIGURE", m71},  // 71
    {0x2000, 3, "KEV_POINT", m72},  // 72
    {0x2000, 4, "KEV_POLY", m73},  // 73
    {0x2000, 6, "KEV_POOL", m74},  // 74
    {0x2000, 6, "KEV_REFTEXT", m75},  // 75
    {0x2000, 7, "KEV_TEXT", m76},  // 76
    {0x1458, 1, "zz0051_L_DRCERROROK", m77},  // 77
};

// A row gives pops, change, argkind and mnemonic, in the order of the OPK_OPC_ constants. change
// is pushes minus pops: getidx needs one value and leaves two, so it is +1, while loadoiv needs
// four and leaves one, so it is -3. For pop and push the depth also depends on the argument, which
// the 0 does not show: pop 3 changes it by -3. argkind tells what the argument number refers to,
// for example 9, a system function, for calls.
const OpkOpcode opk_opcodes[OPK_NOPCODE] = {
    {2, -1, 0, "add"},  // 0 second + top; double when either is a double, else int
    {2, -1, 0, "addstr"},  // 1 concatenation of second and top (string or char operands); result string
    {2, -1, 0, "and"},  // 2 bitwise and of two ints (operator &)
    {1, 0, 0, "bnot"},  // 3 bitwise complement of an int (operator ~)
    {0, 1, 9, "calls"},  // 4 calls the system function; its arguments stay on the stack and are removed by the code that follows; arguments passed by reference receive their new values in their stack cells; pushes the result
    {0, 1, 10, "callu"},  // 5 calls the user function, which continues at its first instruction; when it returns, one value, the function's result, has been added to the stack; the arguments pushed before the call stay below it, and a parameter that the function stores into leaves its new value in its argument's cell, from which the caller writes it back
    {1, 0, 1, "cast"},  // 6 converts top to the type given by the argument (the declaration type codes: 1 int, 2 double, 3 char, 4 string, 5 index)
    {3, -2, 7, "castoiv"},  // 7 [index value, parent value, parent index type] -> [index value of the argument's index type]: converts the loop variable of a forall loop with an of clause, in the context of that loop's parent, when it is assigned or passed on
    {2, -1, 0, "cmpeq"},  // 8 int 1 when second equals top, else 0
    {2, -1, 0, "cmpge"},  // 9 second >= top
    {2, -1, 0, "cmpgt"},  // 10 second > top
    {2, -1, 0, "cmple"},  // 11 second <= top
    {2, -1, 0, "cmplt"},  // 12 second < top
    {2, -1, 0, "cmpne"},  // 13 second differs from top
    {1, 0, 0, "decr"},  // 14 top - 1 (double stays double, else int)
    {2, -1, 0, "div"},  // 15 second / top; double when either is a double, else int division; a zero divisor stops the program with an error
    {2, -1, 0, "divr"},  // 16 int remainder second % top (operator %); a zero divisor stops the program with an error
    {2, -1, 0, "getary"},  // 17 [array or string, index] -> element: the character of a string (0 beyond its end) or the element of an array value
    {1, 1, 7, "getidx"},  // 18 [current] -> [next, found]: next element of the index type after current (-1 starts at the first); found is int 1 when one exists (loop step of a forall loop)
    {3, -1, 7, "getidxof"},  // 19 [current, parent value, parent type] -> [next, found]: next element of the index type inside the given parent (loop step of a forall loop with an of clause)
    {0, 0, 0, "hlt"},  // 20 ends the program
    {1, 0, 0, "incr"},  // 21 top + 1 (double stays double, else int)
    {0, 0, 11, "jump"},  // 22 continues at the address
    {2, -1, 11, "jumpeq"},  // 23 compares second with top, removes top only and jumps when they are equal (the switch value stays; case tests)
    {1, -1, 11, "jumpnz"},  // 24 removes top and jumps when it is not zero
    {1, -1, 11, "jumpz"},  // 25 removes top and jumps when it is zero (int 0, double 0.0, char 0, empty string)
    {1, 0, 6, "loadas"},  // 26 element load of a local variable or parameter: [subscripts, n] -> [subscripts, element]; missing array elements are created empty
    {1, 0, 5, "loadav"},  // 27 element load of a global variable, as loadas
    {0, 1, 2, "loadchr"},  // 28 pushes the character
    {0, 1, 3, "loaddbl"},  // 29 pushes the double constant
    {0, 1, 1, "loadint"},  // 30 pushes the int
    {2, -1, 8, "loadiv"},  // 31 [index value, index type] -> value of the index member
    {4, -3, 8, "loadoiv"},  // 32 [parent value, parent type, index value, index type] -> value of the index member of the loop variable of a forall loop with an of clause, read in the context of its parent
    {0, 1, 6, "loads"},  // 33 pushes a copy of the local variable or parameter
    {0, 1, 6, "loadsd"},  // 34 moves the value of the local variable or parameter onto the stack, leaving the variable empty
    {0, 1, 4, "loadstr"},  // 35 pushes the string constant
    {0, 1, 10, "loaduref"},  // 36 pushes a reference to the user function (callback argument of system functions)
    {0, 1, 5, "loadv"},  // 37 pushes a copy of the global variable
    {0, 1, 5, "loadvd"},  // 38 moves the value of the global variable onto the stack, leaving the variable empty
    {2, -1, 0, "mul"},  // 39 second * top; double when either is a double, else int
    {1, 0, 0, "neg"},  // 40 -top (double stays double, else int)
    {0, 0, 0, "nop"},  // 41 does nothing
    {1, 0, 0, "not"},  // 42 int 1 when top is zero (int 0, double 0.0, char 0, empty string), else 0
    {2, -1, 0, "or"},  // 43 bitwise or of two ints (operator |)
    {0, 0, 1, "pop"},  // 44 removes n values (real change -n)
    {1, -1, 0, "popt"},  // 45 removes top
    {0, 0, 1, "push"},  // 46 pushes n empty values (real change +n); allocates local variables
    {1, -1, 0, "ret"},  // 47 returns from a user function with top as its result
    {2, -1, 0, "shl"},  // 48 second << (top & 31); a char stays a char
    {2, -1, 0, "shr"},  // 49 second >> (top & 31); a char stays a char
    {0, 0, 0, "stop"},  // 50 returns from a user function without a result (void functions)
    {2, -2, 6, "storeas"},  // 51 element store into a local variable or parameter: [subscripts, value, n] -> [subscripts]
    {2, -2, 5, "storeav"},  // 52 element store into a global variable, as storeas
    {1, -1, 6, "stores"},  // 53 moves top into the local variable or parameter
    {1, -1, 5, "storev"},  // 54 moves top into the global variable
    {2, -1, 0, "sub"},  // 55 second - top; double when either is a double, else int
    {0, 0, 1, "swap"},  // 56 reverses the order of the top n values (needs n values)
    {0, 0, 1, "xchg"},  // 57 moves top down to the n-th place from the top, the values above that place moving up by one (needs n values)
    {2, 0, 0, "xchgt"},  // 58 exchanges top and second
    {2, -1, 0, "xor"},  // 59 bitwise exclusive or of two ints (operator ^)
};

// The first field is null because these aliases belong to no index type. Each new name must exist
// in opk_sysfuncs, or the second lookup would give -1. The order is free, since the table is
// scanned from the front, but an old name given twice would be found only at its first entry.
const OpkAlias opk_sysaliases[OPK_NSYSALIAS] = {
    {nullptr, "cap_getscbustapidx", "zz0052_cap_getscbustapidx"},
    {nullptr, "cap_getscclass", "zz0056_cap_getscclass"},
    {nullptr, "lyt_drcerrorhide", "zz0051_lyt_drcerrorhide"},
    {nullptr, "lay_doclayindex", "zz0051_lay_doclayindex"},
    {nullptr, "lay_getscclass", "zz0055_lay_getscclass"},
    {nullptr, "lay_setfigcache", "zz0053_lay_setfigcache"},
    {nullptr, "dgr_checkbustapplot", "zz0052_dgr_checkbustapplot"},
    {nullptr, "strgetconffilename", "zz0053_strgetconffilename"},
    {nullptr, "strlistitemadd", "zz0051_strlistitemadd"},
    {nullptr, "strlistitemchk", "zz0051_strlistitemchk"},
};
// One entry, so opk_findidxalias gives 0 for this old name and -1 for others. The target is index
// type 77.
const OpkAlias opk_idxaliases[OPK_NIDXALIAS] = {
    {nullptr, "L_DRCERROROK", "zz0051_L_DRCERROROK"},
};
// The first field limits the alias to one index type: IDSTR is translated for L_DRCERROR, type 55,
// and stays unknown for L_FIGURE. It must equal the name of the type in opk_idxtypes, because the
// two are compared as strings.
const OpkAlias opk_memberaliases[OPK_NMEMBERALIAS] = {
    {"L_DRCERROR", "IDSTR", "zz0051_IDSTR"},
};
// clang-format on
