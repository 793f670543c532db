// Start of the window library: settings, the message set "visifmsg", callback slots and the
// default dialog size.
#include "vis_init.h"

#include <chrono>
#include <cstdlib>
#include <string>

#include "ddb.h"
#include "la_msg.h"
#include "utl_path.h"
#include "vis_mbox.h"
#include "vis_namelist.h"
#include "vis_svc.h"
#include "vis_testenv.h"

namespace {

void preview(int, int, double, double, int, int, int, const char *, const char *, char *, char *,
             char *, char *) {}

// Writes the message set "visifmsg" into a language file: key/text records, or a damaged set
// (a record kind of 5) with damaged set.
std::string langfile(const char *key, const char *text, bool damaged) {
  std::string file = vistest::tmpdir() + (damaged ? "/bad.vdb" : "/lang.vdb");
  ddb_filedelete(file.c_str());
  DdbHandle h = ddb_open(file.c_str(), 1);
  EXPECT_GE(h, 0);
  EXPECT_EQ(ddb_elemcreate(h, LA_CLASS_MESSAGES, "visifmsg", 1), 0);
  ddb_writeint(h, damaged ? 5 : 1);
  ddb_writestr(h, key, LA_MAXKEY);
  ddb_writestr(h, text, LA_MAXTEXT);
  ddb_writeint(h, 0);
  EXPECT_EQ(ddb_elemclose(h), 0);
  ddb_close(h);
  return file;
}

class Init : public ::testing::Test {
 protected:
  void SetUp() override {
    vistest::openwindow();
    vis_initreset();
    la_reset();
    unsetenv("VUX_LANG");
    utl_pathreset();
  }
  void TearDown() override {
    unsetenv("VUX_LANG");
    utl_pathreset();
    vis_initreset();
  }
};

TEST_F(Init, StartValues) {
  static char design[] = "board.ddb", elem[] = "board", project[] = "prj.ddb";
  vis_nameadd("x", nullptr, nullptr, nullptr, 0);
  vis_dialkey = 17;
  vis_dialslot = 3;
  vis_mboxdefault = 0;
  ASSERT_EQ(vis_init(design, elem, project), 0);
  EXPECT_EQ(vis_lib.dialwidth, 99.2);
  EXPECT_EQ(vis_lib.dialheight, 19.6);
  EXPECT_EQ(vis_lib.previewfactor, 0.75);
  EXPECT_EQ(vis_lib.filedlgstyle, 6);
  EXPECT_EQ(vis_lib.listmode, 0);
  EXPECT_EQ(vis_lib.selsetting, 2);
  EXPECT_EQ(vis_lib.selsetting36, 0);
  EXPECT_EQ(vis_mboxdefault, -1);
  EXPECT_EQ(vis_dialkey, -1);
  EXPECT_EQ(vis_dialslot, 0);
  EXPECT_EQ(vis_namelist.count, 0);
  EXPECT_EQ(vis_lib.designfile, design);
  EXPECT_EQ(vis_lib.projectfile, project);
  EXPECT_STREQ(vis_lib.labellocal, "lokal");
  EXPECT_STREQ(vis_lib.labelglobal, "global");
  EXPECT_STREQ(vis_libtext(VIS_TXT_OK), " &OK ");
  EXPECT_EQ(vis_capabilities(), 47);
}

int idlecalls = 0;
int countidle() { return ++idlecalls, 0; }
// A program's idle routine as the editors have it: it waits for the next message first.
int waitingidle() {
  vis_waitmessage();
  return ++idlecalls, 0;
}

// A design file open that waits for another program's lock calls the program's idle routine;
// the routine's wait for a message returns at once meanwhile (headless no message ever comes,
// and the file layer's bound must end the wait), and only then.
TEST_F(Init, LockWaitOfDesignFilesRunsTheIdleRoutine) {
  ASSERT_EQ(vis_init(nullptr, nullptr, nullptr), 0);
  void (*wait)() = ddb_setidle(nullptr);
  ASSERT_NE(wait, nullptr);
  VisIdleFunc saved = vis_entry.idlefn;
  for (VisIdleFunc idle : {countidle, waitingidle}) {
    vis_entry.idlefn = idle;
    idlecalls = 0;
    auto start = std::chrono::steady_clock::now();
    wait();
    wait();
    EXPECT_EQ(idlecalls, 2);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  }
  EXPECT_EQ(vis_svc.lockwait, 0);
  vis_entry.idlefn = saved;
  ddb_setidle(wait);
}

TEST_F(Init, MessageSetReplacesTexts) {
  setenv("VUX_LANG", langfile("dlgok", " &Ja ", false).c_str(), 1);
  utl_pathreset();
  ASSERT_EQ(vis_init(nullptr, nullptr, nullptr), 0);
  EXPECT_STREQ(vis_libtext(VIS_TXT_OK), " &Ja ");
  EXPECT_STREQ(vis_libtext(VIS_TXT_CANCEL), "&Abbruch");
}

TEST_F(Init, DamagedMessageSetFailsTheStart) {
  setenv("VUX_LANG", langfile("dlgok", "x", true).c_str(), 1);
  utl_pathreset();
  testing::internal::CaptureStdout();
  EXPECT_EQ(vis_init(nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: Language load failed!\n");
  EXPECT_EQ(vis_lib.dialwidth, 99.2);   // the settings before the load are made
  EXPECT_EQ(vis_lib.labellocal[0], 0);  // the rest is not
}

TEST_F(Init, PreviewCallbackModes) {
  vis_setpreviewcall(preview, 4);
  EXPECT_EQ(vis_lib.preview, preview);
  EXPECT_EQ(vis_lib.previewmode, 4);
  vis_setpreviewcall(nullptr, 5);  // out of range: nothing changes
  EXPECT_EQ(vis_lib.preview, preview);
  EXPECT_EQ(vis_lib.previewmode, 4);
  vis_setpreviewcall(nullptr, -1);
  EXPECT_EQ(vis_lib.preview, preview);
  vis_setpreviewcall(nullptr, 0);
  EXPECT_EQ(vis_lib.preview, nullptr);
}

TEST_F(Init, DefaultDialogSizeFitsTheScreen) {
  int sw, sh, wmm, hmm;
  plq_screensize(&sw, &sh, &wmm, &hmm);
  vis_setdialwidth(50);
  vis_setdialheight(10);
  EXPECT_EQ(vis_lib.dialwidth, 50);
  EXPECT_EQ(vis_lib.dialheight, 10);
  vis_setdialwidth(1e6);
  vis_setdialheight(1e6);
  EXPECT_DOUBLE_EQ(vis_lib.dialwidth, (sw - vis_main.framew) / vis_main.unitx);
  EXPECT_DOUBLE_EQ(vis_lib.dialheight, (sh - vis_main.frameh) / vis_main.unity);
}

}  // namespace
