// Dialogs and the name list: length fields in metres, permanent boxes in the free slots, the
// definition buffers, run-time changes of a shown box, the name prompt and its queued answers.
#include "plq_dialog.h"
#include "uled_host.h"

namespace {

using Dial = Uled;

int addlabel(C &c, const char *text) {
  return c.ri("vux_dialaddcontrol", {C::I(4), C::I(0), C::I(0), C::I(0), C::D(0), C::D(0), C::D(0),
                                     C::S(""), C::I(0), C::D(1), C::D(1), C::D(10), C::S(text)});
}

TEST_F(Dial, LengthFieldInMetres) {
  C c;
  EXPECT_EQ(c.ri("vux_dialaddcontrol",
                 {C::I(3 + 0x20), C::I(0), C::I(3), C::I(0), C::D(0), C::D(1), C::D(0.001),
                  C::S(""), C::I(0), C::D(1), C::D(1), C::D(10), C::S("Laenge")}),
            0);
  int n = 0;
  VisDialItem *it = vis_dialitems(0, &n);
  ASSERT_EQ(n, 1);
  EXPECT_NEAR(it->rval, 37.795275590551178, 1e-9);
  EXPECT_DOUBLE_EQ(it->rmax, ULI_TOUNITS);
  EXPECT_EQ(c.ri("vux_dialgetdata", {C::I(0), C::I(0), C::D(0), C::S("")}), 0);
  EXPECT_NEAR(c.ad(3), 0.001, 1e-15);
  EXPECT_EQ(c.ri("vux_dialboxperm", {C::S("Box"), C::I(0), C::D(20), C::D(4)}), 1);
  int dlg = vis_dialwindow(1);
  ASSERT_NE(dlg, 0);
  it = vis_dialitems(1, &n);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(plq_dlggettext(dlg, it->ctlid), "1.0");  // 1 mm
  c.call("vux_dialsetcurrent", {C::I(1)});
  EXPECT_EQ(c.ri("vux_dialgetdata", {C::I(0), C::I(0), C::D(0), C::S("")}), 0);
  EXPECT_NEAR(c.ad(3), 0.001, 1e-15);
  EXPECT_EQ(c.ri("vux_dialgetdata", {C::I(1), C::I(0), C::D(0), C::S("")}), -1);
  EXPECT_EQ(
      c.ri("vux_dialaddcontrol", {C::I(-1), C::I(0), C::I(0), C::I(0), C::D(0), C::D(0), C::D(0),
                                  C::S(""), C::I(0), C::D(0), C::D(0), C::D(0), C::S("")}),
      -1);
}

TEST_F(Dial, PermanentBoxesFillTheNineSlots) {
  C c;
  for (int i = 1; i <= 10; i++) {
    addlabel(c, "x");
    EXPECT_EQ(c.ri("vux_dialboxperm", {C::S("Box"), C::I(0), C::D(10), C::D(2)}), i <= 9 ? i : -2);
  }
  EXPECT_EQ(c.ri("vux_dialboxperm", {C::S("Box"), C::I(3), C::D(10), C::D(2)}), -1);
  EXPECT_EQ(c.ri("vux_dialaskparams", {C::S("Box"), C::I(4), C::D(10), C::D(2)}), -1);
  EXPECT_EQ(c.ri("vux_dialaskparams", {C::S("Box"), C::I(0), C::D(0), C::D(2)}), -1);
}

TEST_F(Dial, DefinitionBuffers) {
  C c;
  for (int i = 1; i <= 5; i++) {
    addlabel(c, ("L" + std::to_string(i)).c_str());
    EXPECT_EQ(c.ri("vux_dialboxbufstore", {}), i <= 4 ? i : -1);
  }
  int n = 0;
  vis_dialitems(0, &n);
  EXPECT_EQ(n, 1);  // the fifth definition stayed
  EXPECT_EQ(c.ri("vux_dialboxbufload", {C::I(2)}), 0);
  VisDialItem *it = vis_dialitems(0, &n);
  ASSERT_EQ(n, 1);
  EXPECT_STREQ(it->label, "L2");
  EXPECT_EQ(c.ri("vux_dialboxbufload", {C::I(2)}), -1);
  EXPECT_EQ(c.ri("vux_dialboxbufload", {C::I(5)}), -1);
  EXPECT_EQ(c.ri("vux_dialboxbufstore", {}), 2);  // the buffer is free again
}

TEST_F(Dial, SetDataRefreshesAShownBox) {
  C c;
  addlabel(c, "alt");
  c.ri("vux_dialaddcontrol", {C::I(2), C::I(0), C::I(99), C::I(5), C::D(0), C::D(0), C::D(0),
                              C::S(""), C::I(0), C::D(1), C::D(2), C::D(10), C::S("")});
  c.ri("vux_dialaddcontrol", {C::I(0), C::I(0), C::I(0), C::I(0), C::D(0), C::D(0), C::D(0),
                              C::S("abc"), C::I(5), C::D(1), C::D(3), C::D(10), C::S("")});
  ASSERT_EQ(c.ri("vux_dialboxperm", {C::S("Box"), C::I(0), C::D(20), C::D(5)}), 1);
  c.call("vux_dialsetcurrent", {C::I(1)});
  int dlg = vis_dialwindow(1), n = 0;
  VisDialItem *it = vis_dialitems(1, &n);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(c.ri("vux_dialsetdata", {C::I(0), C::I(4), C::I(0), C::D(0), C::S("&Neu")}), 0);
  EXPECT_EQ(plq_dlggettext(dlg, it[0].ctlid), "Neu");
  EXPECT_EQ(c.ri("vux_dialsetdata", {C::I(1), C::I(2), C::I(42), C::D(0), C::S("")}), 0);
  EXPECT_EQ(plq_dlggettext(dlg, it[1].ctlid), "42");
  EXPECT_EQ(c.ri("vux_dialsetdata", {C::I(2), C::I(0), C::I(0), C::D(0), C::S("langer text")}), 0);
  EXPECT_EQ(plq_dlggettext(dlg, it[2].ctlid), "lange");  // cut to the capacity
  EXPECT_EQ(c.ri("vux_dialsetdata", {C::I(3), C::I(0), C::I(0), C::D(0), C::S("")}), -1);
  EXPECT_EQ(c.ri("vux_dialsetdata", {C::I(0), C::I(-1), C::I(0), C::D(0), C::S("")}), -1);
}

TEST_F(Dial, NameListAndNamePrompt) {
  C c;
  EXPECT_EQ(c.ri("vux_nameadd", {C::S("beta"), C::S("2"), C::S(""), C::S(""), C::I(1)}), 0);
  EXPECT_EQ(c.ri("vux_nameadd", {C::S("alpha"), C::S("1"), C::S(""), C::S(""), C::I(1)}), 0);
  EXPECT_EQ(c.ri("vux_nameadd", {C::S("x"), C::S(""), C::S(""), C::S(""), C::I(4)}), -1);
  EXPECT_EQ(c.ri("vux_nameget", {C::I(1), C::S(""), C::S(""), C::S(""), C::S(""), C::I(0)}), 0);
  EXPECT_EQ(c.as(2), "beta");
  EXPECT_EQ(c.as(3), "2");
  EXPECT_EQ(c.ai(6), 1);
  EXPECT_EQ(c.ri("vux_nameget", {C::I(2), C::S(""), C::S(""), C::S(""), C::S(""), C::I(0)}), -1);
  EXPECT_EQ(c.ri("vux_askname", {C::S("keep"), C::S("Name ? "), C::I(0)}), -1);
  EXPECT_EQ(c.as(1), "keep");  // nothing asked
  ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "beta", 0, 0, 0), 0);
  EXPECT_EQ(c.ri("vux_askname", {C::S("alpha"), C::S("Name ? "), C::I(40)}), 0);
  EXPECT_EQ(c.as(1), "beta");
}

TEST_F(Dial, SelectionDialogsTakeQueuedTexts) {
  C c;
  ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "neu", 0, 0, 0), 0);
  EXPECT_EQ(c.ri("vux_askddbfname", {C::S("alt.ddb"), C::I(0), C::S("Datei ? ")}), 0);
  EXPECT_EQ(c.as(1), "neu.ddb");
  ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "liste", 0, 0, 0), 0);
  EXPECT_EQ(c.ri("vux_askfilename", {C::S(""), C::S(".txt"), C::S("Datei ? ")}), 0);
  EXPECT_EQ(c.as(1), "liste.txt");
  EXPECT_EQ(c.ri("vux_askddbfname", {C::S("x"), C::I(4), C::S("")}), -1);
  EXPECT_EQ(c.ri("vux_askddbename", {C::S("x"), C::S("f.ddb"), C::I(0), C::S("")}), -1);
}

}  // namespace
