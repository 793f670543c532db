// The editor state: every parameter number has storage, the numbers the display reads are the
// display's own fields, and the numbers outside the tables have none.
#include <gtest/gtest.h>

#include "led_state.h"
#include "sed_shell.h"
#include "sed_st.h"
#include "sed_state.h"

namespace {

TEST(DgrShellState, ParameterNumbersReachTheirStorage) {
  sed_streset();
  for (int n = 0; n < SED_NINTPAR; n++) ASSERT_NE(sed_intparref(n), nullptr) << n;
  for (int n = 0; n < SED_NDBLPAR; n++) ASSERT_NE(sed_dblparref(n), nullptr) << n;
  for (int n = 0; n < SED_NSTRPAR; n++) ASSERT_NE(sed_strparref(n), nullptr) << n;
  for (int n : {-1, SED_NINTPAR}) EXPECT_EQ(sed_intparref(n), nullptr) << n;
  for (int n : {-1, SED_NDBLPAR}) EXPECT_EQ(sed_dblparref(n), nullptr) << n;
  for (int n : {-1, SED_NSTRPAR}) EXPECT_EQ(sed_strparref(n), nullptr) << n;
}

TEST(DgrShellState, DisplayParametersAreTheDisplayFields) {
  sed_streset();
  struct Case {
    int n;
    int *field;
  };
  SedDisplaySettings &d = sed_disp();
  SedEditOpts &o = sed_editopts();
  const Case cases[] = {
      {0, &d.pickdisplay},  {10, &o.infodisp},     {18, &o.units},       {19, &d.lineplot},
      {29, &o.segmovemode}, {38, &d.errordisplay}, {41, &o.consplit},    {42, &o.symsplit},
      {45, &d.conmask},     {46, &d.busmask},      {47, &d.textmask},    {48, &d.commentmask},
      {49, &d.polymask[1]}, {50, &d.polymask[0]},  {51, &d.polymask[5]}, {52, &d.polymask[4]},
      {53, &d.polymask[6]}, {54, &d.boundmask},    {55, &d.tagdisplay},  {20, &led_st().autosave},
  };
  for (const Case &c : cases) {
    sed_ipar(c.n) = 100 + c.n;
    EXPECT_EQ(*c.field, 100 + c.n) << c.n;
  }
  // The others are the editor state's own: writing one leaves every display field.
  sed_ipar(SED_IP_INFODISP) = 7;
  EXPECT_EQ(sed_st().ipar[SED_IP_INFODISP], 7);
  EXPECT_EQ(o.infodisp, 110);
  sed_dpar(SED_DP_PENWIDTH) = 2.5;
  EXPECT_EQ(d.penwidth, 2.5);
  sed_spar(SED_SP_BACKUPDIR) = "/tmp/bak";
  EXPECT_EQ(sed_shell().backupdir, "/tmp/bak");
  sed_spar(SED_SP_TEXT) = "R1";
  EXPECT_EQ(sed_st().spar[SED_SP_TEXT], "R1");

  sed_streset();
  EXPECT_EQ(d.conmask, 15);
  EXPECT_EQ(sed_shell().backupdir, "");
  EXPECT_EQ(sed_st().sidemenu, 2);
}

}  // namespace
