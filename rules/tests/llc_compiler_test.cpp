// Logical library compiler: element format in token order, pin statements and ranges, swaps,
// translations, attributes, architecture, autoclass, and every message a definition can provoke
// with the unchanged library after a failed run.
#include <gtest/gtest.h>

#include <filesystem>

#include "llc_testutil.h"

using namespace llctest;

namespace {

// Closes a run that wrote the library, including one that printed warnings and returned -2.
const std::string kOk = "Es wurden keine Fehler festgestellt.\n";
// Closes a run that returned -1, whatever number of error lines came before it.
const std::string kStop = "Abbruch ohne Veraenderung der Datenbank.\n";

// Each test gets a new temporary directory, so the library does not exist until the test's first
// successful compile. The member dir has to be declared before lib, whose initialiser calls it.
class Llc : public ::testing::Test {
 protected:
  TempDir dir;
  std::string lib = dir.file("lib.ddb");
  Result compile(const std::string &src) { return compileText(lib, src); }
  // Reads the element back as a text of numbers and quoted strings. Class 900 holds the compiled
  // definitions, and an element that is not there reads as "missing", which the deletion and
  // autoclass tests rely on.
  std::string elem(const std::string &name) { return readTokens(lib, 900, name); }
};

// The records come out in the compiler's own order and not in that of the source: xlat stands
// before the nets in the text, yet its record 5 follows the attributes. The bus name d joins the
// pin list after a, b and y, while the physical pins named in nets and xlat targets stay out of
// it. Record 5 reads as three logical names, two alternatives, the names and then both target
// lists.
TEST_F(Llc, ElementRecordsInTokenOrder) {
  Result r = compile(
      "defmake\npart 7400 : class ttl mainpart dil14, so14 {\n  comment = \"quad nand\";\n"
      "  pin (a, b, y);\n  bus (d);\n  xlat (a,b,y) to (1,2,3) or (4,5,6);\n"
      "  net vcc : (14);\n  net internal : (7, 8);\n  newattr \"$value\" = \"7400\";\n"
      "  newattr \"$v\",2 = \"x\" to (a, b);\n  netattr powwidth \"0.5mm\" : (14);\n"
      "  netattr routwidth \"1\" : (7);\n  netattr mindist \"2\" : (7);\n"
      "  netattr priority \"$Prio\" : (8);\n  netattr \"$n\" \"?id?\" : (7);\n"
      "  swap ((1,2),(3,4));\n}\nend.\n");
  EXPECT_EQ(r.out, kOk);
  EXPECT_EQ(r.rc, 0);
  // In '$v\00302\003' the octal escape ends after three digits, so the text is $v, a byte of value
  // 3, the digits 02 and another byte 3: the pin attribute's number 2 is stored in two digits
  // inside its name. The ?id? in the net attribute becomes ?partid? followed by the part name and
  // a counter.
  EXPECT_EQ(elem("7400"),
            "22 'ttl' 15 1 'dil14' 23 'quad nand' 2 4 'a' 'b' 'y' 'd' 8 1 'd' "
            "19 2 'dil14' 'so14' 14 '$value' '7400' 21 '$v\00302\003' 'x' 2 'a' 'b' "
            "3 'vcc' 1 '14' 3 '' 2 '7' '8' 13 '14' '0.5mm' 10 '7' '1' 11 '7' '2' "
            "12 '8' '$Prio' 18 '7' '$n' '?partid?7400_net1' "
            "5 3 2 'a' 'b' 'y' '1' '2' '3' '4' '5' '6' "
            "4 4 '1' 0 0 0 -1 0 '2' 0 0 1 -1 1 '3' 1 0 0 -1 0 '4' 1 0 1 -1 1 0");
}

// A call without a pin list connects the part's own pins by name, so inv gets the pairs i-i and
// o-o. In the architecture a plain pin gives record 69, "net n1" gives 70, and both "&n1" and "net
// & N2" give 71. Part and net names are stored in lower case here.
TEST_F(Llc, VirtualPartWithCallAndArchitecture) {
  Result r = compile(
      "part V : virtual {\n pin (i, o);\n call inv;\n architecture {\n"
      "  part INV (a : i, y : net n1);\n  part inv (a : &n1, y : net & N2);\n }\n}\n");
  EXPECT_EQ(r.out, kOk);
  // the block markers around the architecture entries are not shown by the token dump
  EXPECT_EQ(elem("v"),
            "9 2 2 'i' 'o' 17 'inv' 2 'i' 'i' 'o' 'o' 64 66 'inv' 68 'a' 69 'i' 68 'y' 70 'n1' "
            "67 66 'inv' 68 'a' 71 'n1' 68 'y' 71 'n2' 67 65 0");
}

TEST_F(Llc, NumbersAreReadInUpperCase) {
  // call names keep their text: the number token shows its upper case
  Result r = compile("part v : virtual { call 74ls00; call 1e-3x; call Ab_1; }");
  EXPECT_EQ(r.out, kOk);
  // Only the names that begin with a digit change their case; Ab_1 begins with a letter and stays
  // as written. The 0 after each name is its empty list of pin pairs, since v declares no pins,
  // and the last 0 ends the element.
  EXPECT_EQ(elem("v"), "9 6 17 '74LS00' 0 17 '1E-3X' 0 17 'Ab_1' 0 0");
}

// "pin none" and a missing pin statement must stay distinguishable: a stores record 2 with a count
// of 0, b stores record 6. In c the net mentions x and y before the pin statement does, so the
// list is x, y, z although the statement says y, z, x.
TEST_F(Llc, PinListsAndFirstMention) {
  compile(
      "defmake\n"
      "part a : p { pin none; }\n"
      "part b : p;\n"
      "part c : p { net n : (x, y); pin (y, z, x); }\n"
      "part d : logical { pin (a1-a4); pin (d00-d15:5); pin (1-10:4); pin (f-c); }\n"
      "end.\n");
  EXPECT_EQ(elem("a"), "1 'p' 2 0 0");
  EXPECT_EQ(elem("b"), "1 'p' 6 0");
  EXPECT_EQ(elem("c"), "1 'p' 2 3 'x' 'y' 'z' 3 'n' 2 'x' 'y' 0");
  // The ranges give 4 + 4 + 3 + 4 = 15 pins. The range d00-d15 in steps of 5 keeps its two digits
  // (d00, d05, d10, d15), 1-10 in steps of 4 stops at 9 because 13 is past the end, and f-c counts
  // downwards.
  EXPECT_EQ(elem("d"),
            "20 2 15 'a1' 'a2' 'a3' 'a4' 'd00' 'd05' 'd10' 'd15' '1' '5' '9' 'f' 'e' 'd' 'c' 0");
}

// One thousand pins is the largest range accepted; the RangeTooLarge row below shows 1-1001 being
// refused. Only the two ends of the dump are compared: 16 characters up to the first pin and 8
// from the last.
TEST_F(Llc, RangeOfAThousandPins) {
  Result r = compile("part big : p { pin (1-1000); }");
  EXPECT_EQ(r.rc, 0);
  std::string toks = elem("big");
  EXPECT_EQ(toks.substr(0, 16), "1 'p' 2 1000 '1'");
  EXPECT_EQ(toks.substr(toks.size() - 8), "'1000' 0");
}

// Every pin of a swap is stored with five numbers. In a plain list (s1) the first one counts the
// pins and the third and fourth are -1. In nested groups (s2) the first is the group, the third
// the place inside it and the fifth counts the group's pins, so pin 4 gets 1 0 1 -1 1.
TEST_F(Llc, SwapNumbers) {
  compile(
      "defmake\n"
      "part s1 : p { pin (1,2,3); swap (1,2,3); }\n"
      "part s2 : p { pin (1,2,3,4); swap ((1,2),(3,4)); }\n"
      "part s3 : p { pin (1,2); swap internal (1,2); }\n"
      "part s4 : p { pin (1,2,3,4,5,6); swap ((1,(2,3)),(4,(5,6))); }\n"
      "part s5 : p { pin (1,2,3,4); swap ([1,2],[3,4]); swap (5); }\n"
      "end.\n");
  EXPECT_EQ(elem("s1"),
            "1 'p' 2 3 '1' '2' '3' 4 3 '1' 0 0 -1 -1 0 '2' 1 0 -1 -1 0 '3' 2 0 -1 -1 0 0");
  EXPECT_EQ(elem("s2"),
            "1 'p' 2 4 '1' '2' '3' '4' 4 4 '1' 0 0 0 -1 0 '2' 0 0 1 -1 1 '3' 1 0 0 -1 0 "
            "'4' 1 0 1 -1 1 0");
  // The word internal shows up only in the fifth number, which is -2 instead of 0.
  EXPECT_EQ(elem("s3"), "1 'p' 2 2 '1' '2' 4 2 '1' 0 0 -1 -1 -2 '2' 1 0 -1 -1 -2 0");
  // Pins 2 and 3 form one inner group, so they share the place 1 in the third number and differ
  // only in the fifth, 1 and 2.
  EXPECT_EQ(elem("s4"),
            "1 'p' 2 6 '1' '2' '3' '4' '5' '6' 4 6 '1' 0 0 0 -1 0 '2' 0 0 1 -1 1 '3' 0 0 1 -1 2 "
            "'4' 1 0 0 -1 0 '5' 1 0 1 -1 1 '6' 1 0 1 -1 2 0");
  // Square brackets number their group in the fourth number and the pins inside it in the first.
  // Pin 5 comes from a second swap statement, which shows as 1 in the second number.
  EXPECT_EQ(elem("s5"),
            "1 'p' 2 4 '1' '2' '3' '4' 4 5 '1' 0 0 -1 0 0 '2' 1 0 -1 0 0 '3' 0 0 -1 1 0 "
            "'4' 1 0 -1 1 0 '5' 0 1 -1 -1 0 0");
}

// Without a swap statement the alternatives of xlat become swappable gates: (1,2) or (3,4) yields
// the same numbers as swap ((1,2),(3,4)) in s2 above. The tuple (c,5,6) means logical pin c with
// the targets 5 and 6, hence two gates of one pin each, with 1 as second number because it is the
// second xlat. The logical names also fill the pin list although there is no pin statement.
TEST_F(Llc, GateSwapsFromTranslations) {
  Result r = compile("part g : p { xlat (a,b) to (1,2) or (3,4); xlat ((c,5,6)); }");
  EXPECT_EQ(r.out, kOk);
  EXPECT_EQ(elem("g"),
            "1 'p' 2 3 'a' 'b' 'c' 5 2 2 'a' 'b' '1' '2' '3' '4' 5 1 2 'c' '5' '6' "
            "4 6 '1' 0 0 0 -1 0 '2' 0 0 1 -1 1 '3' 1 0 0 -1 0 '4' 1 0 1 -1 1 "
            "'5' 0 1 0 -1 0 '6' 1 1 0 -1 0 0");
}

// With autoclass on, a gets the class 'a' and one extra element per package, a_dil and a_so. The
// subpart s takes the class of its main part, and the virtual part gets neither class nor extra
// elements. After the switch is turned off, b is stored plainly and b_dil must not exist.
TEST_F(Llc, AutoclassWritesOneElementPerPackage) {
  Result r = compile(
      "defmake autoclass = on;\npart a : dil, so;\npart s : subpart a;\npart v : virtual;\n"
      "autoclass = off;\npart b : dil, so;\nend.\n");
  EXPECT_EQ(r.out, kOk);
  EXPECT_EQ(elem("a_dil"), "22 'a' 1 'dil' 6 0");
  EXPECT_EQ(elem("a_so"), "22 'a' 1 'so' 6 0");
  EXPECT_EQ(elem("a"), "22 'a' 1 'dil' 6 19 2 'dil' 'so' 0");
  EXPECT_EQ(elem("s"), "22 'a' 16 'a' 6 0");
  EXPECT_EQ(elem("v"), "9 6 0");
  EXPECT_EQ(elem("b"), "1 'dil' 6 19 2 'dil' 'so' 0");
  EXPECT_EQ(elem("b_dil"), "missing");
}

// The attrlowercase switch acts from its place in the source onwards: k keeps $Value, l stores
// $value and $sig. Values are not touched, so 'A' stays upper case. Each ?id? gets a fresh number
// within the part, net1 and then net2. Deleting finds gone in spite of the upper case, and
// deleting a part that was never defined is no error.
TEST_F(Llc, AttributeNamesValuesAndDeletion) {
  Result r = compile(
      "defmake\n"
      "part k : p { newattr \"$Value\" = \"A b\"; }\n"
      "attrlowercase = on;\n"
      "part l : default p, q { newattr \"$Value\" = \"A\"; net \"$Sig\" : (1);\n"
      "  netattr \"$x\" \"?id?\" : (1); netattr \"$x\" \"?id?\" : (2); }\n"
      "part gone : p;\ndelete part GONE;\ndelete part never;\n"
      "end. anything \"after the end is not read\n");
  EXPECT_EQ(r.out, kOk);
  EXPECT_EQ(elem("k"), "1 'p' 6 14 '$Value' 'A b' 0");
  EXPECT_EQ(elem("l"),
            "7 'p' 6 19 2 'p' 'q' 14 '$value' 'A' 3 '$sig' 1 '1' "
            "18 '1' '$x' '?partid?l_net1' 18 '2' '$x' '?partid?l_net2' 0");
  EXPECT_EQ(elem("gone"), "missing");
}

TEST_F(Llc, OneDefinitionWithoutFrame) {
  Result r = compile("part Part : \"DIL 14\";");
  EXPECT_EQ(r.out, kOk);
  // The package name is put in lower case and cut at the blank, so "DIL 14" becomes dil.
  EXPECT_EQ(elem("part"), "1 'dil' 6 0");
  r = compile("part x : p;\npart y : p;\n");
  EXPECT_EQ(r.out, "Zeile    2 : FEHLER : Syntaxfehler bei 'part' !\n" + kStop);
  EXPECT_EQ(r.rc, -1);
}

// One row of the message table. Name lengths show two limits: a comment or pin of 41 characters is
// shortened with a warning, while a token of 201 characters is an error.
struct Case {
  // Also used as the name of the generated test, so it must be unique and hold only letters,
  // digits and underscores.
  const char *name;
  std::string source;
  std::string lines;  // printed lines before the closing line
  // Either -1, an error with nothing written, or -2, warnings only with the library written.
  int rc;
};

// Every message a definition can provoke, with the exact lines.
const Case kCases[] = {
    {"AttrName", "part x : p { newattr \"v\" = \"1\"; }",
     "Zeile    1 : FEHLER : Ungueltiger Attributname 'v'!\n", -1},
    {"BadName", "part \"x*\" : p;",
     "Zeile    1 : FEHLER : Der Name 'x*' enthaelt ungueltige Zeichen!\n", -1},
    {"PartAttrTwice", "part x : p { newattr \"$v\" = \"1\"; newattr \"$v\" = \"2\"; }",
     "Zeile    1 : FEHLER : Doppelt vorgenommene Attributzuweisung fuer '$v'!\n", -1},
    {"PinAttrTwice",
     "part x : p { newattr \"$v\" = \"1\" to (p1); newattr \"$v\" = \"2\" to (p1, p2); }",
     "Zeile    1 : FEHLER : Doppelt vorgenommene Attributzuweisung fuer 'p1'!\n", -1},
    {"BusTwice", "part x : p { bus (d); bus (d); }",
     "Zeile    1 : FEHLER : Doppelt definierter Busname 'd'!\n", -1},
    {"MinDistTwice", "part x : p { netattr mindist \"1\" : (1); netattr mindist \"2\" : (1); }",
     "Zeile    1 : FEHLER : Pin '1' doppelt definierter Netz-Min.-Abstand!\n", -1},
    {"LogicalNameTwice", "part x : p { xlat (a, a) to (1, 2); }",
     "Zeile    1 : FEHLER : Logischer Pinname 'a' mehrfach definiert!\n", -1},
    {"NetAttrTwice", "part x : p { netattr \"$n\" \"1\" : (1); netattr \"$n\" \"2\" : (1); }",
     "Zeile    1 : FEHLER : Pin '1' doppelt definiertes Netzattribut!\n", -1},
    {"NetTwice", "part x : p { net a : (1); net b : (1); }",
     "Zeile    1 : FEHLER : Pin '1' doppelt definierter Netzname!\n", -1},
    {"PinTwice", "part x : p {\n pin (a,\n A); }",
     "Zeile    3 : FEHLER : Doppelt definierter Pinname 'a'!\n", -1},
    {"PowWidthTwice", "part x : p { netattr powwidth \"1\" : (1); netattr powwidth \"2\" : (1); }",
     "Zeile    1 : FEHLER : Pin '1' doppelt definierte Netz-Versorgungsbreite!\n", -1},
    {"PriorityTwice", "part x : p { netattr priority \"1\" : (1); netattr priority \"2\" : (1); }",
     "Zeile    1 : FEHLER : Pin '1' doppelt definierte Netz-Prioritaet!\n", -1},
    {"RoutWidthTwice",
     "part x : p { netattr routwidth \"1\" : (1); netattr routwidth \"2\" : (1); }",
     "Zeile    1 : FEHLER : Pin '1' doppelt definierte Netz-Routingbreite!\n", -1},
    {"SwapTwice", "part x : p { pin (1, 2, 3); swap (1, 2); swap (1, 3); }",
     "Zeile    1 : FEHLER : Pin '1' mehrfach mit Swap-Daten belegt!\n", -1},
    {"RangeEnd", "part x : p { pin (a1 - a_); }",
     "Zeile    1 : FEHLER : Ungueltiges Pinbereichsende 'a_'!\n", -1},
    {"RangeMixed", "part x : p { pin (a1 - b4); }",
     "Zeile    1 : FEHLER : Pinbereich 'a1' ungueltig!\n", -1},
    {"RangeTooLarge", "part x : p { pin (1 - 1001); }",
     "Zeile    1 : FEHLER : Pinbereich '1' zu gross!\n", -1},
    {"RangeStepZero", "part x : p { pin (1 - 3 : 0); }",
     "Zeile    1 : FEHLER : Pinbereich '1' zu gross!\n", -1},
    {"RangeStart", "part x : p { pin (x_ - x3); }",
     "Zeile    1 : FEHLER : Ungueltiger Pinbereichsstart 'x_'!\n", -1},
    {"PinOfTwoNames", "part x : p { xlat (a, b) to (1, 1); }",
     "Zeile    1 : FEHLER : Pin '1' ist Ziel mehrerer logischer Namen!\n", -1},
    {"ArchitectureNotVirtual", "part x : logical { architecture { part y (a : b); } }",
     "Zeile    1 : FEHLER : Syntheseanweisung in nicht virtuellem Bauteil!\n", -1},
    {"TargetCount", "part x : p {\n xlat (a,b) to (1,2) or (3);\n}",
     "Zeile    2 : FEHLER : Die Ziel Pinanzahl ist unrichtig!\n", -1},
    {"TupleCount", "part x : p { xlat ((a, 1, 2), (b, 3)); }",
     "Zeile    1 : FEHLER : Die Ziel Pinanzahl ist unrichtig!\n", -1},
    {"LongName", "part x : p { comment = \"" + std::string(41, 'c') + "\"; }",
     "Zeile    1 : WARNUNG : Ueberlanger Name '" + std::string(41, 'c') + "' wird gekuerzt!\n", -2},
    {"LongPinPiece", "part x : p { pin (" + std::string(41, 'a') + "); }",
     "Zeile    1 : WARNUNG : Ueberlanger Name '" + std::string(41, 'a') + "' wird gekuerzt!\n", -2},
    {"SwapWithoutSymbolPin", "part x : p { swap (1, 2); }",
     "Zeile    1 : WARNUNG : Swap-Pin '1' ist keinem Symbolpin zugeordnet!\n"
     "Zeile    1 : WARNUNG : Swap-Pin '2' ist keinem Symbolpin zugeordnet!\n",
     -2},
    {"SwapOfLogicalName", "part x : p { pin (a, b); xlat (a) to (1); swap (a, b); }",
     "Zeile    1 : WARNUNG : Swap-Pin 'a' ist anderem Bauteilpinnamen zugeordnet!\n", -2},
    {"SwapAcrossGates",
     "part x : p { xlat (a, b) to (1, 2) or (3, 4); swap (((1, 3)), ((2, 4))); }",
     "Zeile    1 : WARNUNG : Swap Gatterpins '1'/'3' aus verschiedenen xlat-Kommandos!\n"
     "Zeile    1 : WARNUNG : Swap Gatterpins '2'/'4' aus verschiedenen xlat-Kommandos!\n",
     -2},
    {"NetOfGatePins", "part x : p { xlat (a, b) to (1, 2); net internal : (1, 2); }",
     "Zeile    1 : WARNUNG : net internal (z.B. '2') fast versch. Symbolpins zusammen!\n", -2},
    {"Syntax", "part x : p {\n  xlat }", "Zeile    2 : FEHLER : Syntaxfehler bei '}' !\n", -1},
    {"BadCharacter", "part x : p { pin (a#); }", "Zeile    1 : FEHLER : Syntaxfehler bei '#' !\n",
     -1},
    {"TokenTooLong", "part " + std::string(201, 'n') + " : p;",
     "Zeile    1 : FEHLER : Eingabedatei Dateielement zu lang!\n", -1},
    {"EndInsideString", "part x : p { comment = \"abc",
     "Zeile    1 : FEHLER : Allgemeiner Verbindungslisten-Analyser-Fehler!\n", -1},
    {"EndInsideComment", "part x : p; /* open",
     "Zeile    1 : FEHLER : Allgemeiner Verbindungslisten-Analyser-Fehler!\n", -1},
};

class LlcMessages : public ::testing::TestWithParam<Case> {};

// The library is filled before the run so that a failure can be checked against existing contents,
// not just against a file that was never created.
TEST_P(LlcMessages, ExactLinesAndUnchangedLibrary) {
  TempDir dir;
  std::string lib = dir.file("lib.ddb");
  // a library with one element; a failed run must leave it byte for byte
  ASSERT_EQ(compileText(lib, "part keep : p;").rc, 0);
  std::string before = readFile(lib);
  const Case &c = GetParam();
  Result r = compileText(lib, c.source);
  EXPECT_EQ(r.out, c.lines + (c.rc == -1 ? kStop : kOk));
  EXPECT_EQ(r.rc, c.rc);
  // The rows that only warn all define a part x, which is why that name can be looked up for each
  // of them. A new row with rc -2 has to do the same.
  if (c.rc == -1)
    EXPECT_EQ(readFile(lib), before);
  else
    EXPECT_NE(readTokens(lib, 900, "x"), "missing");  // warnings only: written
}

INSTANTIATE_TEST_SUITE_P(Table, LlcMessages, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &i) { return i.param.name; });

TEST_F(Llc, FailedRunWritesNothing) {
  // definitions completed before the error are not written either; a missing library is not
  // created
  Result r = compile("defmake\npart good : p;\npart \"b?d\" : p;\nend.\n");
  // A bad character in a name ends the run at once, so there is a single error line.
  EXPECT_EQ(r.out, "Zeile    3 : FEHLER : Der Name 'b?d' enthaelt ungueltige Zeichen!\n" + kStop);
  EXPECT_FALSE(std::filesystem::exists(lib));
  // a definition with an error that does not abort: the run goes on, nothing is written
  r = compile("defmake\npart p1 : p { pin (a, a); }\npart p2 : p { pin (b, b); }\nend.\n");
  // A pin named twice only spoils its own definition: the compiler reads on and reports p2 as
  // well, then closes with one stop line.
  EXPECT_EQ(r.out,
            "Zeile    2 : FEHLER : Doppelt definierter Pinname 'a'!\n"
            "Zeile    3 : FEHLER : Doppelt definierter Pinname 'b'!\n" +
                kStop);
  EXPECT_FALSE(std::filesystem::exists(lib));
}

TEST_F(Llc, SourceAndLibraryFailures) {
  // This call bypasses compileText, so the captured text has to be emptied here.
  printed().clear();
  EXPECT_EQ(llc_compile(lib.c_str(), dir.file("none.def").c_str(), nullptr, capture), -1);
  EXPECT_EQ(printed(), "Zeile    0 : FEHLER : Eingabedatei nicht gefunden!\n" + kStop);
  // A file of 1024 equal bytes is no library; the run must refuse it and leave its contents alone.
  writeFile(lib, std::string(1024, 'x'));
  Result r = compile("part x : p;");
  EXPECT_EQ(r.out, "Zeile    0 : FEHLER : Datei ('" + lib + "') ist keine CAD Datei!\n" + kStop);
  EXPECT_EQ(readFile(lib), std::string(1024, 'x'));
}

// With an empty file name the source is taken from the text argument, and this way of calling
// prints the banner. The other tests compile from a file through compileText and see no banner.
TEST_F(Llc, SourceTextPrintsTheBanner) {
  printed().clear();
  EXPECT_EQ(llc_compile(lib.c_str(), "", "part t : p;", capture), 0);
  EXPECT_EQ(printed(),
            "========================================\n"
            "WENDMAR LOGICAL LIBRARY MAINTENANCE V7.8\n"
            "========================================\n\n"
            "Copyright (C) 2013 Wendmar. Alle Rechte vorbehalten.\n\n" +
                kOk);
  EXPECT_EQ(elem("t"), "1 'p' 6 0");
}

// Writes elements without any source text. The flag 1 turns record 1 into the default form 7, a
// list of two packages adds record 19 while a list of one does not, and a null package makes the
// part virtual, here without the pin record 6.
TEST_F(Llc, SimpleWriter) {
  const char *list[] = {"dil", "so"};
  ASSERT_EQ(llc_deflogpart(lib.c_str(), "Ab", "dil", 1, list, 2), 0);
  ASSERT_EQ(llc_deflogpart(lib.c_str(), "c", "dil", 0, list, 1), 0);
  ASSERT_EQ(llc_deflogpart(lib.c_str(), "v", nullptr, 0, nullptr, 0), 0);
  EXPECT_EQ(elem("Ab"), "7 'dil' 6 19 2 'dil' 'so' 0");
  EXPECT_EQ(elem("c"), "1 'dil' 6 0");
  EXPECT_EQ(elem("v"), "9 0");
  // A name of 41 characters is refused here, not shortened.
  EXPECT_EQ(llc_deflogpart(lib.c_str(), std::string(41, 'n').c_str(), "d", 0, list, 0), -1);
}

}  // namespace
