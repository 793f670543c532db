// The installation into the schematic editor's slots: the built cap_ queries answer, the cap_
// queries not built yet answer error 11, the layout editor's functions keep error 10.
#include <gtest/gtest.h>

#include "ul_fuzzcall.h"
#include "ulsch.h"

namespace {

TEST(UlschInstall, SlotsOfTheSchematicEditor) {
  ASSERT_EQ(uli_init(0x80, nullptr), 0);
  ulsch_install();
  struct Case {
    const char *name;
    int error;  // the run's error after the call; 0 when the handler answered
  } cases[] = {
      {"cap_blocktopflag", 0},
      {"cap_blockname", 0},
      {"cap_lastfigelem", 0},
      {"cap_getglobnetref", 0},
      {"lyt_asklayer", ULI_ERR_OTHERMOD},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    uli_err.code = 0;
    UliTestProg p;
    UliCell idx;
    uli_celltemplate(&idx);
    idx.type = ULI_IDX;
    idx.ival = -1;
    ulfuzz::call(p, c.name, {idx});
    uli_stackfree(p);
    EXPECT_EQ(uli_err.code, c.error);
  }
  uli_reset();
}

}  // namespace
