// The opk program: banner, usage text, options and their errors, one-letter clusters, source and
// element names, run log, phases and exit codes. Each case runs build/bin/opk in a fresh
// temporary directory and compares standard output and exit code exactly.
#include <sys/stat.h>

#include "opk_testutil.h"

using namespace opktest;

namespace {

// One command line with its expected result. Unlike the code generation tests, the exit code is
// stated in the row, because usage errors end with 255 without printing any FEHLER line.
struct Case {
  const char *name;
  std::vector<std::string> args;
  // A std::string, since most rows assemble it at run time from readok(), err(), compiling() and
  // summary().
  std::string out;  // output after the banner
  // Warnings leave the exit code at 0: the row "clusters" ends with summary(0, 1) and still
  // expects 0. Errors and usage text give 255.
  int code;
};

// googletest creates a new fixture for each TEST_F, so tests do not see each other's files. The
// rows of one table do share a directory, and logs or libraries written by one row are still there
// for the next.
class Driver : public testing::Test {
 protected:
  // Provides two sources that compile and one that fails in a known place: x is defined again on
  // the second line of bad.opk, which gives the L00002 in the expected messages.
  void SetUp() override {
    dir_.write("a.opk", "int a;\n");
    dir_.write("b.opk", "int b;\n");
    dir_.write("bad.opk", "int x;\nint x;\n");
  }
  RunResult run(const std::vector<std::string> &args, const std::vector<std::string> &env = {}) {
    std::vector<std::string> e = env;
    // Puts the default program library into the test's own directory. Without it, a run lacking
    // -ulp would store into or delete from whatever library the surrounding environment names.
    e.push_back("VUX_OPKLIB=" + dir_.path() + "/opkprog.vdb");
    return runopk(dir_.path(), args, e);
  }
  // Compares the text after the banner and the exit code separately, so a failing row shows both
  // differences.
  void check(const Case &c, const std::vector<std::string> &env = {}) {
    RunResult r = run(c.args, env);
    EXPECT_EQ(afterbanner(r), c.out) << c.name;
    EXPECT_EQ(r.code, c.code) << c.name;
  }
  // Constructed before SetUp() writes into it. Its path also appears in expected output, for
  // instance in the deletion message, so that text has to be built inside the test.
  TempDir dir_;
};

// Form of errors that have no source position. Messages with a file and line prefix are written
// out in the rows instead.
std::string err(const std::string &text) { return "FEHLER  : " + text + "!\n"; }

// A source compiled and stored without errors, under the name given or its lower-case base name.
std::string readok(const std::string &src, std::string elem = "", bool lib = false) {
  // An element name passed in, as for -cp, is used unchanged; otherwise it is derived from the
  // source name.
  if (elem.empty()) {
    elem = src.substr(src.rfind('/') == std::string::npos ? 0 : src.rfind('/') + 1);
    // Drops the extension from the first dot on. "sub/Q2.OPK" becomes "Q2.OPK" after the directory
    // is cut, then "Q2", and finally "q2" in lower case.
    elem = elem.substr(0, elem.find('.'));
    // The cast matters because tolower() is undefined for negative char values other than EOF.
    for (char &c : elem) c = (char)tolower((unsigned char)c);
  }
  // src must be the name as the program prints it: for the argument "a" the caller passes "a.opk",
  // because the extension is added before the first message.
  return compiling(src) + (lib ? "Library '" : "Programm '") + elem + "' erfolgreich generiert.\n" +
         "Quellcodedatei \"" + src + "\" erfolgreich kompiliert.\n";
}

// Malformed options end in the bare usage text, with no summary line and nothing compiled, even
// when a valid a.opk is on the command line.
TEST_F(Driver, UsageText) {
  // An option cannot serve as the missing name of -Source or -dll, so "-Source -w" is an error.
  // Letters have their own digit ranges: -O2 is refused, while -w4 is accepted in other tests. The
  // last row is the contrast: "/w" is taken as a source name, receives the extension and fails on
  // opening, which yields a normal error and summary.
  const Case cases[] = {
      {"no argument", {}, kUsage, 255},
      {"only a pattern that matches nothing", {"*.none"}, kUsage, 255},
      {"-S without name", {"-S"}, kUsage, 255},
      {"-Source followed by option", {"-Source", "-w"}, kUsage, 255},
      {"-I without directory", {"-I"}, kUsage, 255},
      {"-D without name", {"a.opk", "-D"}, kUsage, 255},
      {"-ld without directory", {"-ld"}, kUsage, 255},
      {"-lib without name", {"-lib"}, kUsage, 255},
      {"-dll without name", {"-dll", "-w"}, kUsage, 255},
      {"-dp without name", {"-dp"}, kUsage, 255},
      {"-dl without name", {"-dl"}, kUsage, 255},
      {"-cp then -cl", {"-cp", "-cl", "a.opk"}, kUsage, 255},
      {"-cl then -cp", {"-cl", "x", "-cp"}, kUsage, 255},
      {"-cp twice, first without names", {"-cp", "-cp", "x"}, kUsage, 255},
      {"-cp repeated without names", {"-cp", "x", "-cp"}, kUsage, 255},
      {"-wcon twice", {"-wcon", "-wcoff"}, kUsage, 255},
      {"-ulp twice", {"-ulp", "x.vdb", "-ulp", "y.vdb"}, kUsage, 255},
      {"-ull without name", {"-ull"}, kUsage, 255},
      {"-log without name", {"-log"}, kUsage, 255},
      {"- alone", {"-"}, kUsage, 255},
      {"unknown letter", {"-x", "a.opk"}, kUsage, 255},
      {"O with digit out of range", {"-O2", "a.opk"}, kUsage, 255},
      {"w twice", {"-w", "-w1", "a.opk"}, kUsage, 255},
      {"w twice in one cluster", {"-ww", "a.opk"}, kUsage, 255},
      {"O and o are one option", {"-Oo", "a.opk"}, kUsage, 255},
      {"slash is no option prefix",
       {"/w"},
       compiling("/w.opk") + err("Eingabedatei \"/w.opk\" kann nicht geoeffnet werden") +
           summary(1, 0),
       255},
  };
  for (const Case &c : cases) check(c);
}

TEST_F(Driver, OptionsAccepted) {
  // In "clusters" the warning stands between the compiling line and the success lines, so the
  // compiling part is cut off readok() and put back in front of the warning. The same row gives t
  // twice, in "-e0t1" and "-t", which is allowed, whereas a second w is a usage error. A command
  // line with just defines has no source to compile, yet counts as success and prints a summary.
  const Case cases[] = {
      {"plain source", {"a.opk"}, readok("a.opk") + summary(0, 0), 0},
      {"extension added", {"a"}, readok("a.opk") + summary(0, 0), 0},
      {"-S and -Source",
       {"-S", "a", "-Source", "b.opk"},
       readok("a.opk") + readok("b.opk") + summary(0, 0),
       0},
      // Optimised with warnings on: the unreferenced global is reported.
      {"clusters",
       {"-O1wl", "-e0t1", "-t", "a.opk"},
       compiling("a.opk") + "(a.opk) WARNUNG : Globale Variable 'a' ist nicht referenziert!\n" +
           readok("a.opk").substr(compiling("a.opk").size()) + summary(0, 1),
       0},
      {"all letters with digits", {"-o0e1w4l0t0", "a.opk"}, readok("a.opk") + summary(0, 0), 0},
      {"-D and -Define",
       {"a.opk", "-D", "X", "Y", "-Define", "Z"},
       readok("a.opk") + summary(0, 0),
       0},
      {"-ld takes an option-like name",
       {"-ld", "-lst", "a.opk"},
       readok("a.opk") + summary(0, 0),
       0},
      {"-ulp and -ull",
       {"-ulp", "p.vdb", "-ull", "l.vdb", "a.opk"},
       readok("a.opk") + summary(0, 0),
       0},
      {"-wcoff", {"-wcoff", "a.opk"}, readok("a.opk") + summary(0, 0), 0},
      {"-cp with names", {"a.opk", "-cp", "one"}, readok("a.opk", "one") + summary(0, 0), 0},
      {"-cl alone", {"a.opk", "-cl"}, readok("a.opk", "", true) + summary(0, 0), 0},
      {"only defines: nothing to do", {"-D", "X"}, summary(0, 0), 0},
  };
  for (const Case &c : cases) check(c);
}

TEST_F(Driver, NameErrors) {
  std::string long41(41, 'n'), file41(41, 'f'), path197(191, 'd');
  // The total is 191 + 6 = 197 characters while the file part is just "x.opk", so this row reaches
  // the check of the whole path and not that of the file part, which file41 covers.
  path197 += "/x.opk";
  // No row expects a compiling line, even where a.opk is present and valid: names are checked
  // before the first source is read. Messages for overlong names quote a shortened name, so the
  // expected text is much shorter than the argument.
  const Case cases[] = {
      {"element name too long",
       {"-cp", long41, "a.opk"},
       err("Elementname 'nnnnnnnnnnnnnnnnnnnn' ist zu lang") + summary(1, 0),
       255},
      {"element name with upper case",
       {"-lib", "Lib"},
       err("Elementname 'Lib' enthaelt ungueltige Zeichen") + summary(1, 0),
       255},
      {"element name with blank",
       {"-dp", "a b"},
       err("Elementname 'a b' enthaelt ungueltige Zeichen") + summary(1, 0),
       255},
      {"file part too long",
       {file41},
       err("Dateiname \"ffffffffffffffffffff\" ist zu lang") + summary(1, 0),
       255},
      {"source path too long",
       {path197},
       err("Dateiname \"dddddddddddddddddddd\" ist zu lang") + summary(1, 0),
       255},
      {"two dots",
       {"a.b.opk"},
       err("Dateiname \"a.b.opk\" enthaelt ungueltige Zeichen") + summary(1, 0),
       255},
      {"leading dot",
       {"dir/.opk"},
       err("Dateiname \"dir/.opk\" enthaelt ungueltige Zeichen") + summary(1, 0),
       255},
      {"blank",
       {"a b.opk"},
       err("Dateiname \"a b.opk\" enthaelt ungueltige Zeichen") + summary(1, 0),
       255},
      {"empty file part",
       {"dir/"},
       err("Dateiname \"dir/\" enthaelt ungueltige Zeichen") + summary(1, 0),
       255},
      {"-ulp too long",
       {"-ulp", std::string(241, 'u')},
       err("Dateiname \"uuuuuuuuuuuuuuuuuuuu\" ist zu lang") + summary(1, 0),
       255},
      {"-ld too long",
       {"-ld", std::string(201, 'l')},
       err("Dateiname \"llllllllllllllllllll\" ist zu lang") + summary(1, 0),
       255},
      {"too many sources for -cp names",
       {"a.opk", "b.opk", "-cp", "x"},
       err("Zu viele Quellcodedateien spezifiziert") + summary(1, 0),
       255},
  };
  for (const Case &c : cases) check(c);
}

TEST_F(Driver, SourcesAndErrorMode) {
  // bad.opk comes first on the command line, but the output for a.opk is expected first, so
  // sources are not handled in argument order. For error mode 0 the file zz.opk does not exist: if
  // the run went on after bad.opk, a second error would appear and the summary would no longer be
  // (1, 0).
  const Case cases[] = {
      {"missing source",
       {"none.opk"},
       compiling("none.opk") + err("Eingabedatei \"none.opk\" kann nicht geoeffnet werden") +
           summary(1, 0),
       255},
      {"error mode 1 goes on",
       {"bad.opk", "a.opk"},
       readok("a.opk") + compiling("bad.opk") +
           "(bad.opk/L00002) FEHLER  : Variable 'x' mehrfach definiert!\n" + summary(1, 0),
       255},
      {"error mode 0 stops",
       {"-e0", "bad.opk", "zz.opk"},
       compiling("bad.opk") + "(bad.opk/L00002) FEHLER  : Variable 'x' mehrfach definiert!\n" +
           summary(1, 0),
       255},
      {"pattern taken literally without wildcards",
       {"-wcoff", "*.opk"},
       compiling("*.opk") + err("Eingabedatei \"*.opk\" kann nicht geoeffnet werden") +
           summary(1, 0),
       255},
      {"pattern of a missing directory",
       {"nodir/*.opk"},
       err("Quellcodedatei \"nodir/*.opk\" nicht gefunden") + summary(1, 0),
       255},
      // An empty source is a program (of a single hlt), as is one of blanks alone.
      {"empty source", {"empty.opk"}, readok("empty.opk") + summary(0, 0), 0},
      {"source of blanks alone", {"blank.opk"}, readok("blank.opk") + summary(0, 0), 0},
  };
  // The table above holds just the names, so both files must exist before the loop starts the
  // runs.
  dir_.write("empty.opk", "");
  dir_.write("blank.opk", " \n\t\n");
  for (const Case &c : cases) check(c);
}

TEST_F(Driver, WildcardsExpandInNameOrder) {
  dir_.write("sub/q1.opk", "int q;\n");
  // The upper-case extension has to match the pattern "*.opk" as well, so matching ignores case.
  dir_.write("sub/Q2.OPK", "int q;\n");
  dir_.write("sub/.hidden.opk", "int q;\n");
  dir_.write("sub/r.txt", "x\n");
  // A directory whose name fits the pattern. It must be skipped like the hidden file and r.txt, or
  // the run would report an extra source.
  std::filesystem::create_directories(dir_.path() + "/sub/d.opk");
  RunResult r = run({"sub/*.opk", "-e1"});
  // The order is by character code: 'Q' sorts before 'q', so Q2 precedes q1. An order that ignored
  // case would put q1 first.
  EXPECT_EQ(afterbanner(r), readok("sub/Q2.OPK") + readok("sub/q1.opk") + summary(0, 0));
  r = run({"sub/q1*"});
  EXPECT_EQ(afterbanner(r), readok("sub/q1.opk") + summary(0, 0));
}

TEST_F(Driver, IncludeDirectories) {
  dir_.write("lib/h.opk", "int fromlib;\n");
  dir_.write("m.opk", "#include \"h.opk\"\nint x = fromlib;\n");
  // -I takes several directories, and the search passes over the missing one to find h.opk in lib.
  // No warning level is set, so the missing directory goes unmentioned.
  RunResult r = run({"m.opk", "-I", "nodir", "lib"});
  EXPECT_EQ(afterbanner(r), readok("m.opk") + summary(0, 0));
  r = run({"m.opk"});
  EXPECT_EQ(afterbanner(r),
            compiling("m.opk") +
                "(m.opk/L00002) FEHLER  : Eingabedatei \"h.opk\" kann nicht geoeffnet werden!\n" +
                summary(1, 0));
}

// An include that is not a regular file is refused by name: a device (reading /dev/zero never
// ended), a directory (read as empty, it passed silently) and a named pipe (no writer: the
// open must not wait for one).
TEST_F(Driver, IncludeOfANonRegularFileIsRefused) {
  fs::create_directory(fs::path(dir_.path()) / "adir");
  // Fatal on purpose: a name that does not exist gives the same message as a refused one, so
  // without the pipe its round would pass without testing anything.
  ASSERT_EQ(mkfifo((dir_.path() + "/apipe").c_str(), 0600), 0);
  // The loop variable is a std::string, not a const char *, so that the literals around it can be
  // joined with "+".
  for (const std::string name : {"/dev/zero", "/dev/null", "adir", "apipe"}) {
    dir_.write("m.opk", "#include \"" + name + "\"\nint x;\n");
    RunResult r = run({"m.opk"});
    EXPECT_EQ(afterbanner(r), compiling("m.opk") + "(m.opk/L00002) FEHLER  : Eingabedatei \"" +
                                  name + "\" kann nicht geoeffnet werden!\n" + summary(1, 0))
        << name;
    EXPECT_EQ(r.code, 255) << name;
  }
}

// Regression: 100,000 case labels and a 100,000-term string sum took minutes (a scan of the whole
// jump-label stack per label, a copy of the growing text per term). Both compile now in time
// proportional to their size; ul/compiler/bench/opk_bench shows the times.
TEST_F(Driver, HundredThousandCaseLabelsAndStringTerms) {
  std::string labels = "int y;\nmain()\n{\n  int x = 5;\n  switch (x) {\n";
  // All labels lead to the one assignment below, so the source grows in labels but not in
  // statements.
  for (int i = 0; i < 100000; ++i) labels += "    case " + std::to_string(i) + ":\n";
  labels += "      y = 1; break;\n  }\n}\n";
  dir_.write("labels.opk", labels);
  std::string sum = "string t;\nmain()\n{\n  string s = \"x\";\n  t = s";
  // Odd terms append the variable s and even ones an empty constant, so variable and constant
  // operands alternate through the whole sum.
  for (int i = 0; i < 100000; ++i) sum += i % 2 ? " + s\n" : " + \"\"\n";
  sum += ";\n  t = \"a\"";
  // A second sum made of constants alone: "a" followed by 1000 times "b", a text of 1001
  // characters.
  for (int i = 0; i < 1000; ++i) sum += " + \"b\"";
  sum += ";\n}\n";
  dir_.write("sum.opk", sum);
  for (const char *src : {"labels.opk", "sum.opk"}) {
    RunResult r = run({src});
    EXPECT_EQ(afterbanner(r), readok(src) + summary(0, 0)) << src;
    EXPECT_EQ(r.code, 0) << src;
  }
}

TEST_F(Driver, IncludeDirectoryWarning) {
  // Options take effect from left to right. With -w1 before -I the missing directory is reported
  // and counted, ahead of the first compiling line; with -w1 after it the check has already passed
  // silently.
  const Case cases[] = {
      {"missing directory at warning level 1",
       {"a.opk", "-w1", "-I", "nodir", "."},
       "WARNUNG : Verzeichnis 'nodir' nicht gefunden/nicht verfuegbar!\n" + readok("a.opk") +
           summary(0, 1),
       0},
      {"warning level still unset",
       {"a.opk", "-I", "nodir", "-w1"},
       readok("a.opk") + summary(0, 0),
       0},
  };
  for (const Case &c : cases) check(c);
}

TEST_F(Driver, DeletionAndMissingLibrary) {
  // Deleting a program that is not there is a warning with exit code 0, even though no library has
  // been written in this directory yet. Loading a library from a missing file is an error with
  // 255. Neither action needs a source.
  const Case cases[] = {
      {"deletion",
       {"-dp", "old"},
       "\nLoeschen Programme aus \"" + dir_.path() + "/opkprog.vdb\"...\n" +
           "WARNUNG : Programm 'old' nicht gefunden!\n" + summary(0, 1),
       0},
      {"library load",
       {"-lib", "lb", "-ulp", "p.vdb"},
       "\nLibraries Laden/Linken...\n" + err("Datei \"p.vdb\" nicht gefunden") + summary(1, 0),
       255},
  };
  // run() appends the same setting again. Both entries hold the same path, so it does not matter
  // which one takes effect.
  for (const Case &c : cases) check(c, {"VUX_OPKLIB=" + dir_.path() + "/opkprog.vdb"});
}

TEST_F(Driver, LogFile) {
  RunResult r = run({"-w", "a.opk"});
  std::string log = dir_.read("opk.log");
  // The log records the program as it was started, so this has to follow the same directory choice
  // as the start itself: VUX_BIN_DIR if set, otherwise build/bin. The arguments follow on an
  // indented line.
  std::string cmd = std::string(getenv("VUX_BIN_DIR") ? getenv("VUX_BIN_DIR") : "build/bin") +
                    "/opk\n    -w a.opk\n";
  // The log has the command line between banner and messages; standard output, compared next, must
  // not have it.
  EXPECT_EQ(log, kBanner + cmd + readok("a.opk") + summary(0, 0));
  EXPECT_EQ(r.out, kBanner + readok("a.opk") + summary(0, 0));
}

TEST_F(Driver, LogCannotBeCreated) {
  // A directory in the place of the log makes creating the file fail for every user, which removed
  // write permission would not do for root.
  std::filesystem::create_directories(dir_.path() + "/opk.log");
  RunResult r = run({"a.opk"});
  // The whole output is compared, without afterbanner(): the log is opened before the banner is
  // printed, and a failure ends the run before a.opk is compiled.
  EXPECT_EQ(r.out, err("OPK-Log-Datei \"opk.log\" kann nicht angelegt werden") + summary(1, 0));
  EXPECT_EQ(r.code, 255);
}

TEST_F(Driver, LogRenamedAndAppended) {
  dir_.write("run.log", "earlier run\n");
  RunResult r = run({"-log", "run.log", "a.opk"});
  EXPECT_EQ(r.code, 0);
  EXPECT_FALSE(dir_.exists("opk.log"));
  std::string log = dir_.read("run.log");
  // "earlier run\n" is 12 characters long, so this covers the old content with the new banner
  // directly behind it, proving that the file was appended to and not overwritten.
  EXPECT_EQ(log.substr(0, 12 + kBanner.size()), "earlier run\n" + kBanner);
  EXPECT_EQ(log.substr(log.size() - summary(0, 0).size()), summary(0, 0));
  // The first -log takes effect at once and creates new.log; the second is then refused. The
  // banner is therefore already out, unlike in the case where the default log cannot be created.
  r = run({"-log", "new.log", "-log", "again.log"});
  EXPECT_EQ(afterbanner(r),
            err("OPK-Log-Datei \"again.log\" kann nicht angelegt werden") + summary(1, 0));
  EXPECT_TRUE(dir_.exists("new.log"));
  EXPECT_FALSE(dir_.exists("again.log"));
}

TEST_F(Driver, DefinesReachTheSource) {
  dir_.write("d.opk", "#ifndef DBG\nint x = missing;\n#endif\n");
  // -D collects names up to the next option, so -S is needed here: without it d.opk would be read
  // as another define and not as the source.
  RunResult r = run({"-D", "DBG", "-S", "d.opk"});
  EXPECT_EQ(afterbanner(r), readok("d.opk") + summary(0, 0));
  // The counterpart without the define: the guarded line is now compiled and its undefined
  // variable reported, which shows that the first run passed because of DBG.
  r = run({"d.opk"});
  EXPECT_EQ(afterbanner(r), compiling("d.opk") +
                                "(d.opk/L00002) FEHLER  : Variable 'missing' nicht definiert!\n" +
                                summary(1, 0));
}

TEST_F(Driver, WarningsInIncludeFilesFollowTheSwitch) {
  dir_.write("h.opk", "#define A 1\n#define A 2\n");
  dir_.write("m.opk", "#include \"h.opk\"\n");
  RunResult r = run({"-w4", "m.opk"});
  // The warning names h.opk and its own line, not the including source. The success lines are
  // written out because the warning falls between them and the compiling line that readok() would
  // join to them.
  EXPECT_EQ(afterbanner(r), compiling("m.opk") +
                                "(h.opk/L00002) WARNUNG : Makro 'A' neu definiert!\n" +
                                "Programm 'm' erfolgreich generiert.\n"
                                "Quellcodedatei \"m.opk\" erfolgreich kompiliert.\n" +
                                summary(0, 1));
  // The warning level stays at 4, so it is t1 that silences the include file's warning, and the
  // summary must not count it either.
  r = run({"-w4t1", "m.opk"});
  EXPECT_EQ(afterbanner(r), readok("m.opk") + summary(0, 0));
}

}  // namespace
