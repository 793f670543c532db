// Compiled program and library elements: fixture sources compiled by build/bin/opk with
// "-cp NAME" (or "-cl NAME") and the stored element listed token by token against a golden
// listing (see opk_dump.h for the listing format).
#include <gtest/gtest.h>

#include "opk_dump.h"
#include "opk_testutil.h"
#include "tst_run.h"

namespace {

using namespace opktest;

// One source text and the listing that its stored element must give. name is used three times:
// with .opk as the source file, after -cp or -cl on the command line, and as the name of the
// element that is read back. what is printed when the fixture fails.
struct Fixture {
  const char *name;
  const char *what;
  // The test reads only "-O1" from this field; whether a program or a library is made follows from
  // cls.
  const char *option;  // "-O1", "-cl" or ""
  // The class of the stored element, 1200 for a program and 1201 for a library.
  int cls;
  // The texts are raw strings, so an escape such as the \t in the data fixture reaches opk as a
  // backslash and a letter, and opk has to decode it.
  const char *source;
  // An opcode with an argument takes two positions and one without takes one, and items counts
  // both: in mainargs the last opcode is hlt at 11, so items is 12. Jump targets are such
  // positions. A function line ends with the positions of its first and last instruction, and
  // before them stand the numbers of parameters and local variables: swap in the data fixture has
  // 2, 1, 63 and 79. callu counts in the order of the function lines and not of the source, so
  // there main is 0 and swap is 1.
  const char *listing;
};

// Some traces for reading the listings. In dbl the constants are sorted, so e = 1.1 loads double 1
// and f = 0.1 loads double 0. In mainargs, push 2 makes room for the two parameters, and pop 3
// drops them together with the result. In mend, continue pops the switch value before it jumps,
// and return 5 exchanges the 5 with that value before the pop, so that the result stays. In fold,
// 1 - x becomes neg and incr. In opt, nothing calls a any more and it is left out, which makes b
// function 0 and main function 1.
const Fixture kFixtures[] = {
    {"stmts",
     "Statements: if/else, while with continue and break, do, both for forms, switch with "
     "fall-through, break and default, return",
     "", 1200,
     R"(int g;
int f(int n)
{
  int i;
  if (n > 1) g = 1; else g = 2;
  while (n) { n--; if (g) continue; break; }
  do g++; while (g < 3);
  for (i = 0; i < n; i++) g += i;
  for (;;) break;
  switch (n) {
    case 1: g = 5;
    case 2: break;
    default: g = 0;
  }
  return i;
}
void v() { return; }
)",
     R"(version 56
reserved 0 0
access 0xffff
items 141
doubles 0
strings 0
globals 1
functions 2
libraries 0
0 jump 137
2 push 1
4 loads -1
6 loadint 1
8 cmpgt
9 jumpz 17
11 loadint 1
13 storev 0
15 jump 21
17 loadint 2
19 storev 0
21 loads -1
23 jumpz 44
25 loads -1
27 decr
28 stores -1
30 loads -1
32 incr
33 popt
34 loadv 0
36 jumpz 40
38 jump 21
40 jump 44
42 jump 21
44 loadv 0
46 incr
47 storev 0
49 loadv 0
51 decr
52 popt
53 loadv 0
55 loadint 3
57 cmplt
58 jumpnz 44
60 loadint 0
62 stores 1
64 loads 1
66 loads -1
68 cmplt
69 jumpz 93
71 jump 84
73 loads 1
75 incr
76 stores 1
78 loads 1
80 decr
81 popt
82 jump 64
84 loadv 0
86 loads 1
88 add
89 storev 0
91 jump 73
93 jump 97
95 jump 93
97 jump 101
99 jump 95
101 loads -1
103 loadint 1
105 jumpeq 109
107 jump 115
109 loadint 5
111 storev 0
113 jump 121
115 loadint 2
117 jumpeq 121
119 jump 123
121 jump 133
123 jump 127
125 jump 133
127 loadint 0
129 storev 0
131 jump 133
133 popt
134 loads 1
136 ret
137 jump 140
139 stop
140 hlt
{
function 1 1 1 2 136
function 0 0 0 139 139
}
int 0
int 0
)"},
    {"ops",
     "Operator classes on variables: bit, shift, arithmetic, comparisons with || and &&, unary, "
     "string +, ?:, increments",
     "", 1200,
     R"(int a, b;
double d;
string s;
char c;
void main()
{
  a = a | b ^ a & b;
  a = a << b >> 1;
  d = d * a / b - a % b;
  a = a == b || a != b && a < b;
  a = !a + ~b + -a;
  s = s + c;
  a = a <= b ? a : b;
  a = b++ + --a;
  c++;
}
)",
     R"(version 56
reserved 0 0
access 0xffff
items 147
doubles 0
strings 0
globals 5
functions 1
libraries 0
0 jump 143
2 loadv 0
4 loadv 1
6 and
7 loadv 1
9 xor
10 loadv 0
12 or
13 storev 0
15 loadv 0
17 loadv 1
19 shl
20 loadint 1
22 shr
23 storev 0
25 loadv 3
27 loadv 0
29 mul
30 loadv 1
32 div
33 loadv 0
35 loadv 1
37 divr
38 sub
39 storev 3
41 loadv 0
43 loadv 1
45 cmpeq
46 jumpnz 74
48 loadv 0
50 loadv 1
52 cmpne
53 jumpz 66
55 loadv 0
57 loadv 1
59 cmplt
60 jumpz 66
62 loadint 1
64 jump 68
66 loadint 0
68 jumpnz 74
70 loadint 0
72 jump 76
74 loadint 1
76 storev 0
78 loadv 0
80 not
81 loadv 1
83 bnot
84 add
85 loadv 0
87 neg
88 add
89 storev 0
91 loadv 4
93 loadv 2
95 addstr
96 storev 4
98 loadv 0
100 loadv 1
102 cmple
103 jumpz 109
105 loadv 0
107 jump 111
109 loadv 1
111 storev 0
113 loadv 1
115 incr
116 storev 1
118 loadv 1
120 decr
121 loadv 0
123 decr
124 storev 0
126 loadv 0
128 add
129 storev 0
131 loadv 2
133 incr
134 cast 3
136 storev 2
138 loadv 2
140 decr
141 popt
142 stop
143 callu 0
145 popt
146 hlt
{
function 0 0 0 2 142
}
int 0
int 0
)"},
    {"fold",
     "Folding: identities without loads, no folding of x / x and x % x, a char constant left of a "
     "string constant is the smaller one, a string left of a char compares the texts, a constant "
     "left operand of || and && that does not decide leaves the right operand, tolerance, "
     "constant subscript",
     "", 1200,
     R"(int x, y, z;
void main()
{
  z = x * 0;
  z = x - x;
  z = x ^ x;
  z = x / x;
  z = x % x;
  z = 'a' == "a";
  z = "a" == 'a';
  z = 0 || y;
  z = 1 && y;
  z = 1 - x;
  z = -1 + x;
  z = 1.0000001 == 1.0;
  z = y ? x : x;
  z = "abc"[1] == 'b';
}
)",
     R"(version 56
reserved 0 0
access 0xffff
items 80
doubles 0
strings 0
globals 3
functions 1
libraries 0
0 jump 76
2 loadint 0
4 storev 2
6 loadint 0
8 storev 2
10 loadint 0
12 storev 2
14 loadv 0
16 loadv 0
18 div
19 storev 2
21 loadv 0
23 loadv 0
25 divr
26 storev 2
28 loadint 0
30 storev 2
32 loadint 1
34 storev 2
36 loadv 1
38 storev 2
40 loadv 1
42 storev 2
44 loadv 0
46 neg
47 incr
48 storev 2
50 loadv 0
52 decr
53 storev 2
55 loadint 1
57 storev 2
59 loadv 1
61 jumpz 67
63 loadv 0
65 jump 69
67 loadv 0
69 storev 2
71 loadint 1
73 storev 2
75 stop
76 callu 0
78 popt
79 hlt
{
function 0 0 0 2 75
}
int 0
int 0
)"},
    {"data",
     "Struct and array brace initialisers, element compound assignment, struct members, user call "
     "write-back of elements and variables",
     "", 1200,
     R"(struct pt { int x; double y; };
struct pt p = { 1, 2.5 };
int a[][] = { { 1, 2 }, { 3 } };
string names[] = { "a\tb", "c" };
int swap(int u, int w) { int t; t = u; u = w; w = t; return 0; }
void main()
{
  int i;
  a[i][1] += 2;
  p.y = p.x;
  swap(a[i][0], p.x);
  swap(3, i);
}
)",
     R"(version 56
reserved 0 0
access 0xffff
items 183
doubles 1
strings 2
globals 3
functions 2
libraries 0
0 loadint 0
2 loadint 1
4 loadint 1
6 storeav 2
8 incr
9 loaddbl 0
11 loadint 1
13 storeav 2
15 popt
16 loadint 0
18 loadint 0
20 loadint 1
22 loadint 2
24 storeav 0
26 incr
27 loadint 2
29 loadint 2
31 storeav 0
33 popt
34 incr
35 loadint 0
37 loadint 3
39 loadint 2
41 storeav 0
43 popt
44 popt
45 loadint 0
47 loadstr 0
49 loadint 1
51 storeav 1
53 incr
54 loadstr 1
56 loadint 1
58 storeav 1
60 popt
61 jump 80
63 push 1
65 loads -1
67 stores 1
69 loads -2
71 stores -1
73 loads 1
75 stores -2
77 loadint 0
79 ret
80 jump 179
82 push 1
84 loads 1
86 loadint 1
88 loadint 2
90 loadav 0
92 loadint 2
94 add
95 loadint 2
97 storeav 0
99 pop 2
101 loadint 1
103 loadint 0
105 loadint 1
107 loadav 2
109 xchgt
110 popt
111 cast 2
113 loadint 1
115 storeav 2
117 popt
118 loads 1
120 loadint 0
122 loadint 2
124 loadav 0
126 xchg 3
128 pop 2
130 loadint 0
132 loadint 1
134 loadav 2
136 xchgt
137 popt
138 xchgt
139 callu 1
141 swap 3
143 loadint 0
145 xchgt
146 loadint 1
148 storeav 2
150 popt
151 loads 1
153 loadint 0
155 xchgt
156 swap 3
158 loadint 2
160 storeav 0
162 pop 2
164 popt
165 loadint 3
167 loads 1
169 xchgt
170 callu 1
172 swap 3
174 stores 1
176 popt
177 popt
178 stop
179 callu 0
181 popt
182 hlt
double 2.5
{
string "a<tab>b"
string "c"
function 0 0 1 82 178
function 1 2 1 63 79
}
int 0
int 0
)"},
    {"index",
     "Index types: forall with where and of, member loads (loadoiv for the of-loop), system calls "
     "with by-reference write-back, alias 706, printf",
     "", 1200,
     R"(index L_CPART part;
index L_CPIN pin;
string s;
int n;
void main()
{
  forall (part where part.NAME == "x") {
    forall (pin of part) n += pin.GATE;
  }
  n = strlen(part.NAME);
  sprintf(s, "%d", n);
  strlistitemadd(s, "y");
  printf("%s %d\n", s, n);
}
)",
     R"(version 56
reserved 0 0
access 0x1458
items 121
doubles 0
strings 4
globals 4
functions 1
libraries 0
0 jump 117
2 loadint -1
4 storev 1
6 loadv 1
8 getidx 53
10 xchgt
11 storev 1
13 jumpz 62
15 loadv 1
17 loadint 53
19 loadiv 6
21 loadstr 2
23 cmpeq
24 jumpz 6
26 loadint -1
28 storev 2
30 loadv 2
32 loadv 1
34 loadint 53
36 getidxof 54
38 xchgt
39 storev 2
41 jumpz 60
43 loadv 1
45 loadint 53
47 loadv 2
49 loadint 54
51 loadoiv 3
53 loadv 0
55 add
56 storev 0
58 jump 30
60 jump 6
62 loadv 1
64 loadint 53
66 loadiv 6
68 calls 669
70 xchgt
71 popt
72 storev 0
74 loadv 3
76 loadstr 0
78 loadv 0
80 swap 3
82 calls 656
84 swap 4
86 pop 2
88 storev 3
90 popt
91 loadv 3
93 loadstr 3
95 xchgt
96 calls 706
98 swap 3
100 popt
101 storev 3
103 popt
104 loadstr 1
106 loadv 3
108 loadv 0
110 swap 3
112 calls 596
114 pop 4
116 stop
117 callu 0
119 popt
120 hlt
{
string "%d"
string "%s %d<lf>"
string "x"
string "y"
function 0 0 0 2 116
}
int 0
int 0
)"},
    {"mainargs", "Program end code for a main with two parameters", "", 1200,
     R"(int main(string a, int b) { return b; }
)",
     R"(version 56
reserved 0 0
access 0xffff
items 12
doubles 0
strings 0
globals 0
functions 1
libraries 0
0 jump 5
2 loads -2
4 ret
5 push 2
7 callu 0
9 pop 3
11 hlt
{
function 1 2 0 2 4
}
int 0
int 0
)"},
    {"nomain", "Program without main: its top-level code and one hlt", "", 1200,
     R"(int k = 4;
)",
     R"(version 56
reserved 0 0
access 0xffff
items 5
doubles 0
strings 0
globals 1
functions 0
libraries 0
0 loadint 4
2 storev 0
4 hlt
{
}
int 0
int 0
)"},
    {"empty", "An empty source: a program of a single hlt", "", 1200, "",
     R"(version 56
reserved 0 0
access 0xffff
items 1
doubles 0
strings 0
globals 0
functions 0
libraries 0
0 hlt
{
}
int 0
int 0
)"},
    {"dbl", "Double constants sorted by value and stored as 4-byte floats", "", 1200,
     R"(double e = 1.1;
double f = 0.1;
)",
     R"(version 56
reserved 0 0
access 0xffff
items 9
doubles 2
strings 0
globals 2
functions 0
libraries 0
0 loaddbl 1
2 storev 0
4 loaddbl 0
6 storev 1
8 hlt
double 0.100000001
double 1.10000002
{
}
int 0
int 0
)"},
    {"lib",
     "Library element: body block, declarations block (strings in source form), optimisation level "
     "and check value",
     "-cl", 1201,
     R"(struct q { int m; };
static int hidden;
string tab = "a\tb";
int inc(int v) { return v + 1; }
)",
     R"(version 56
reserved 0 0
access 0xffff
items 11
doubles 0
strings 1
globals 2
functions 1
{ body
structs 1
libraries 0
0 loadstr 0
2 storev 0
4 jump 10
6 loads -1
8 incr
9 ret
10 nop
{
string "a<tab>b"
function 1 1 0 6 9
}
{
str "a\tb"
int 1
int 1
int 0
int 6
int 9
str "inc"
int 0
int -1
int 0
str "v"
int 1
int -1
int 0
int 0
str "tab"
int 0
int 4
int -1
int 0
int 0
str "hidden"
int 1
int 1
int -1
int 1
int 0
str "q"
int 0
int 1
str "m"
int 1
int -1
int 0
}
int 0
int 0
}
int -691265073
int 0
)"},
    {"opt",
     "Optimisation 1: constant-false if keeps only the else part, endless while, decided || and &&",
     "-O1", 1200,
     R"(int x, y;
void a() { }
void b() { }
void main()
{
  if (0) a(); else b();
  while (1) { x++; if (x > 3) break; }
  x = 1 || y;
  x = y && 0;
}
)",
     R"(version 56
reserved 0 0
access 0xffff
items 31
doubles 0
strings 0
globals 1
functions 2
libraries 0
0 jump 27
2 stop
3 callu 0
5 popt
6 loadvd 0
8 incr
9 storev 0
11 loadv 0
13 loadint 3
15 cmpgt
16 jumpz 6
18 loadint 1
20 storev 0
22 loadint 0
24 storev 0
26 stop
27 callu 1
29 popt
30 hlt
{
function 0 0 0 2 2
function 0 0 0 3 26
}
int 0
int 0
)"},
    {"mend", "continue and return inside a switch drop the switch value", "", 1200,
     R"(int f(int n)
{
  while (n) {
    switch (n) {
      case 1: continue;
      case 2: return 5;
    }
    n--;
  }
  return 0;
}
)",
     R"(version 56
reserved 0 0
access 0xffff
items 52
doubles 0
strings 0
globals 0
functions 1
libraries 0
0 jump 51
2 loads -1
4 jumpz 48
6 loads -1
8 loadint 1
10 jumpeq 14
12 jump 21
14 popt
15 jump 2
17 push 1
19 jump 27
21 loadint 2
23 jumpeq 27
25 jump 36
27 loadint 5
29 xchgt
30 popt
31 ret
32 push 1
34 jump 36
36 popt
37 loads -1
39 decr
40 stores -1
42 loads -1
44 incr
45 popt
46 jump 2
48 loadint 0
50 ret
51 hlt
{
function 1 1 0 2 50
}
int 0
int 0
)"},
};

// Each fixture takes the whole way: the source is written to a file, opk compiles it into a
// database, and the element is read from there and listed. The listing thus covers both the
// generated code and the form in which it is stored.
TEST(Codegen, StoredElementsMatchTheirListings) {
  for (const Fixture &f : kFixtures) {
    // A new directory for each fixture gives it a database of its own, so no element of an earlier
    // fixture can be listed by mistake.
    TempDir dir;
    std::string src = std::string(f.name) + ".opk";
    dir.write(src, f.source);
    std::vector<std::string> args = {"-ulp", "p.vdb", src};
    // Put in front of the other arguments; the command for the opt fixture becomes -O1 -ulp p.vdb
    // opt.opk -cp opt.
    if (std::string(f.option) == "-O1") args.insert(args.begin(), "-O1");
    // The name has to follow directly after this option, so the two are added last and in this
    // order.
    args.push_back(f.cls == 1201 ? "-cl" : "-cp");
    args.push_back(f.name);
    RunResult r = runopk(dir.path(), args);
    // An assertion and not an expectation: without a stored element the listing would mean
    // nothing. It ends the test, so the fixtures after the failing one are not run.
    ASSERT_EQ(r.code, 0) << f.what << "\n" << r.out;
    std::string kind = f.cls == 1201 ? "Library '" : "Programm '";
    // The message is searched for and not compared as a whole, because r.out holds other output of
    // the run besides this line.
    EXPECT_NE(r.out.find(kind + f.name + "' erfolgreich generiert.\n"), std::string::npos)
        << f.what;
    // opk was given the database by its bare name and runs in the directory of the fixture;
    // reading it from here needs the full path.
    std::string got = listelement(dir.path() + "/p.vdb", f.cls, f.name);
    // The listing is compared as a whole, so a change in the chosen opcodes, in the order of
    // constants or functions, or in a count of the header shows up.
    EXPECT_EQ(got, f.listing) << f.what << "\n" << got;
  }
}

}  // namespace

namespace {

// Calls the decoder directly, without a compiler run. The sources are raw strings, so that the
// backslashes get to opk_decodestring and are not taken by the C++ compiler.
TEST(Codegen, StoredStringsHaveTheirEscapesDecoded) {
  const struct {
    const char *source, *stored;
  } cases[] = {
      {R"(a\tb)", "a\tb"},         {R"(\"q\")", "\"q\""},   {R"(\\)", "\\"},
      {R"(\b\f\n\r)", "\b\f\n\r"}, {R"(\101\0612)", "A12"}, {R"(\x)", "\\x"},
      {R"(end\)", "end\\"},        {R"(\1234)", "S4"},
  };
  // An octal escape takes at most three digits: \101 is A, \0612 is \061, the digit 1, followed by
  // a plain 2, and \1234 is \123, the letter S, followed by 4. A backslash that starts no known
  // escape is kept, as in \x, and so is one at the end of the text.
  for (const auto &c : cases) EXPECT_EQ(opk_decodestring(c.source), c.stored) << c.source;
}

// Deletion of stored programs: one name, a pattern, and a name that is not there.
TEST(Codegen, ProgramsAreDeleted) {
  TempDir dir;
  dir.write("a.opk", "int a;\n");
  std::vector<std::string> db = {"-ulp", "p.vdb"};
  // args is taken by value, so putting the database option in front changes only the copy of this
  // call.
  auto run = [&](std::vector<std::string> args) {
    args.insert(args.begin(), db.begin(), db.end());
    return runopk(dir.path(), args);
  };
  // One source is stored under three names in a single run; the deletions below depend on all
  // three being there.
  ASSERT_EQ(run({"a.opk", "-cp", "one", "two", "three"}).code, 0);
  std::string head = "\nLoeschen Programme aus \"p.vdb\"...\n";
  // The name is given with .opk, but the element is stored and reported as one, so the ending has
  // to be dropped before the search.
  RunResult r = run({"-dp", "one.opk"});
  EXPECT_EQ(afterbanner(r), head + "Programm 'one' geloescht.\n" + summary(0, 0));
  // The pattern finds both remaining programs. They are reported in the order of their names,
  // three before two, although two was compiled first.
  r = run({"-dp", "t*"});
  EXPECT_EQ(afterbanner(r),
            head + "Programm 'three' geloescht.\nProgramm 'two' geloescht.\n" + summary(0, 0));
  // The run before has already deleted two. A name that is not there counts as a warning and not
  // as an error, which is the 1 in summary(0, 1).
  r = run({"-dp", "two"});
  EXPECT_EQ(afterbanner(r), head + "WARNUNG : Programm 'two' nicht gefunden!\n" + summary(0, 1));
  // Looks into the database itself, so that the message about the deletion is not the only
  // evidence; for an element that is gone, listelement gives this text.
  EXPECT_EQ(listelement(dir.path() + "/p.vdb", 1200, "one"), "unreadable\n");
}

}  // namespace

namespace {

// A compiled program run by the interpreter's console host: recursion, arrays, a switch with
// continue inside a loop, by-reference write-back, string concatenation and system calls.
TEST(Codegen, InterpreterRunsACompiledProgram) {
  // Where ulrun cannot be used, the rest of the test is left out.
  if (!tst_needprogram("ulrun")) return;
  TempDir dir;
  // The doubled backslash in the printf line leaves \n in the source file, and opk decodes it when
  // it stores the string. main has no return type here, and a is an array without a size that
  // grows by assignment.
  dir.write("t.opk",
            "int g;\n"
            "int fib(int n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }\n"
            "void bump(int v) { v = v + 10; }\n"
            "main()\n"
            "{\n"
            "  int i, a[];\n"
            "  string s = \"ab\";\n"
            "  for (i = 0; i < 5; i++) {\n"
            "    a[i] = fib(i);\n"
            "    switch (i) { case 1: continue; case 3: g += 100; break; default: g++; }\n"
            "  }\n"
            "  bump(g);\n"
            "  s = s + 'c';\n"
            "  printf(\"%d %d %d %s %d\\n\", a[4], g, i, s, strlen(s));\n"
            "  return 0;\n"
            "}\n");
  // The program has to be stored before ulrun can be started with the database and the name t.
  ASSERT_EQ(runopk(dir.path(), {"-ulp", "p.vdb", "t.opk", "-cp", "t"}).code, 0);
  RunResult r = ctltest::runProgram(dir.path(), "ulrun", {"p.vdb", "t"});
  // a[4] is fib(4), which is 3. g becomes 1 at i = 0, stays at i = 1 because of the continue, and
  // goes to 2, 102 and 103 at i = 2, 3 and 4. bump adds 10 to its parameter, and the write-back
  // brings that to g, which gives 113. i is 5 after the loop, and "ab" with 'c' appended has
  // length 3.
  EXPECT_EQ(r.out, "3 113 5 abc 3\n");
  EXPECT_EQ(r.code, 0);
}

// The program of an empty source (and of one of blanks and line ends) runs and ends at once,
// with nothing printed.
TEST(Codegen, TheProgramOfAnEmptySourceRunsAndEnds) {
  if (!tst_needprogram("ulrun")) return;
  // The first source has no characters at all, the second only blanks, a tab and line ends. Both
  // have to compile without an error, and the empty fixture above shows what is stored for the
  // first: a single hlt.
  for (const char *source : {"", " \n\t\r\n"}) {
    TempDir dir;
    dir.write("e.opk", source);
    ASSERT_EQ(runopk(dir.path(), {"-ulp", "p.vdb", "e.opk", "-cp", "e"}).code, 0);
    RunResult r = ctltest::runProgram(dir.path(), "ulrun", {"p.vdb", "e"});
    EXPECT_EQ(r.out, "");
    // The code as well as the output is checked, since an interpreter that failed silently would
    // also print nothing.
    EXPECT_EQ(r.code, 0);
  }
}

}  // namespace
