// Directory walks with scandirfnames, program information from the program library, the open
// command of a file extension, data-file paths for programs and the process priority.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "ul_host.h"

namespace {

using U = UlCall;

class UlSys : public UlHost {
 protected:
  UlCall c;
  void TearDown() override {
    c.clear();
    UlHost::TearDown();
  }
  void touch(const char *name) {
    FILE *f = std::fopen(dir.file(name).c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  // scandirfnames(d, pattern, name): the result, the name afterwards in *name.
  int next(const std::string &d, const char *pat, std::string *name) {
    EXPECT_EQ(c.call("scandirfnames", {U::S(d.c_str()), U::S(pat), U::S(name->c_str())}), 0);
    *name = uli_cellstr(c.arg(3));
    return c.ri();
  }
};

TEST_F(UlSys, ScanDirNamesWalksTheMatchingNames) {
  std::string d = dir.file("lib");
  ASSERT_EQ(mkdir(d.c_str(), 0700), 0);
  for (const char *n : {"lib/b.ddb", "lib/a.DDB", "lib/c.txt", "lib/d.ddb.bak"}) touch(n);
  std::string name;
  std::vector<std::string> walked;
  while (next(d, ".ddb", &name) == 1) walked.push_back(name);
  EXPECT_EQ(walked, (std::vector<std::string>{"a.DDB", "b.ddb"}));
  EXPECT_EQ(name, "b.ddb");  // the end leaves the name unchanged
  // The list of the first call is kept while directory and pattern stay: a new file shows
  // only after a walk starts again with an empty name.
  touch("lib/aa.ddb");
  name = "a.DDB";
  EXPECT_EQ(next(d, ".ddb", &name), 1);
  EXPECT_EQ(name, "b.ddb");
  name = "";
  EXPECT_EQ(next(d, ".ddb", &name), 1);
  EXPECT_EQ(name, "a.DDB");
  EXPECT_EQ(next(d, ".ddb", &name), 1);
  EXPECT_EQ(name, "aa.ddb");
  // Another pattern scans again, so a name from the old list is unknown there.
  name = "b.ddb";
  EXPECT_EQ(next(d, ".txt", &name), 0);
  EXPECT_EQ(name, "b.ddb");
  name = "";
  EXPECT_EQ(next(d, ".txt", &name), 1);
  EXPECT_EQ(name, "c.txt");
  name = "";
  EXPECT_EQ(next(d, ".none", &name), 0);  // readable, nothing matches
  EXPECT_EQ(name, "");
  const struct {
    std::string d;
    const char *pat;
  } bad[] = {{"", ".ddb"}, {d, ""}, {dir.file("missing"), ".ddb"}};
  for (auto &t : bad) {
    SCOPED_TRACE(t.d + "|" + t.pat);
    name = "";
    EXPECT_EQ(next(t.d, t.pat, &name), -1);
  }
}

TEST_F(UlSys, ProgramInfoFromTheProgramLibrary) {
  UlElem e;
  e.access = 0x1234;
  e.op(OPK_OPC_HLT);
  ASSERT_EQ(ul_writeelem(db.c_str(), "tool", e, false), 0);
  ASSERT_EQ(c.call("ulproginfo", {U::S("TOOL"), U::I(0), U::I(0)}), 0);  // name lower-cased
  EXPECT_EQ(c.ri(), 0);
  EXPECT_EQ(c.arg(2)->ival, 56);
  EXPECT_EQ(c.arg(3)->ival, 0x1234);
  c.call("ulproginfo", {U::S("missing"), U::I(7), U::I(8)});
  EXPECT_EQ(c.ri(), -1);
  EXPECT_EQ(c.arg(2)->ival, 7);
  c.call("ulproginfo", {U::S(""), U::I(0), U::I(0)});
  EXPECT_EQ(c.ri(), 0);  // nothing is loaded outside a run
  // A running program counts itself.
  UlElem r;
  r.strings.push_back("");
  r.op(OPK_OPC_LOADSTR, 0, OPK_ARG_STRING).op(OPK_OPC_CALLS, sf("ulproginfo"), OPK_ARG_SYSFUNC);
  print(r, "%d");
  r.op(OPK_OPC_HLT);
  ASSERT_EQ(run(r, "counter"), 0);
  EXPECT_EQ(ul_out(), "1");
}

TEST_F(UlSys, OpenCommandOfAnExtension) {
  ASSERT_EQ(c.call("getextprog", {U::S(".pdf"), U::S("old")}), 0);
  EXPECT_EQ(c.ri(), 0);
  EXPECT_STREQ(uli_cellstr(c.arg(2)), "xdg-open ");
  c.call("getextprog", {U::S(""), U::S("old")});
  EXPECT_EQ(c.ri(), -1);
  EXPECT_STREQ(uli_cellstr(c.arg(2)), "old");
  c.call("getextprog", {U::S(".pdf")});
  EXPECT_EQ(c.ri(), -1);
}

TEST_F(UlSys, ConfigFileNameOfTheDataFileLookup) {
  setenv("UL_TEST_CONF", "/opt/conf/my.dat", 1);
  ASSERT_EQ(c.call("zz0053_strgetconffilename", {U::S("UL_TEST_CONF"), U::S("my.dat"), U::I(1)}),
            0);
  EXPECT_EQ(c.res->type, ULI_STR);
  EXPECT_EQ(c.rs(), "/opt/conf/my.dat");  // the variable names the file
  unsetenv("UL_TEST_CONF");
  setenv("VUX_PROGDIR", dir.path.c_str(), 1);
  c.call("zz0053_strgetconffilename", {U::S("UL_TEST_CONF2"), U::S("other.dat"), U::I(0)});
  EXPECT_EQ(c.rs(), dir.path + "/other.dat");
  unsetenv("VUX_PROGDIR");
  const struct {
    const char *var, *file;
    int kind;
  } empty[] = {{"", "x.dat", 1}, {"UL_X", "", 1}, {"UL_X", "x.dat", 3}, {"UL_X", "x.dat", -1}};
  for (auto &t : empty) {
    SCOPED_TRACE(t.kind);
    ASSERT_EQ(c.call("zz0053_strgetconffilename", {U::S(t.var), U::S(t.file), U::I(t.kind)}), 0);
    EXPECT_EQ(c.rs(), "");
  }
}

// Runs setprio(v) in a child process and answers the child's nice value afterwards.
int niceafter(int v) {
  pid_t pid = fork();
  if (pid == 0) {
    UlCall c;
    if (c.call("setprio", {UlCall::I(v)}) != 0) _exit(98);  // the program must go on
    errno = 0;
    int n = getpriority(PRIO_PROCESS, 0);
    _exit(errno ? 99 : n + 20);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) - 20 : 99;
}

TEST_F(UlSys, PriorityClasses) {
  int base = getpriority(PRIO_PROCESS, 0);
  EXPECT_EQ(niceafter(1), 19);  // idle class
  // Raising the priority needs the privilege; without it nothing changes.
  int normal = niceafter(0), high = niceafter(-1);
  EXPECT_TRUE(normal == 0 || normal == base) << normal;
  EXPECT_TRUE(high == -10 || high == base) << high;
}

}  // namespace
