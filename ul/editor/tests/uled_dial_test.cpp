// Dialogs and the name list: length fields in metres, a modal parameter dialog answered,
// permanent boxes in the free slots, the definition buffers, run-time changes of a shown box, the
// name prompt and its queued answers.
#include "plq_dialog.h"
#include "uled_host.h"

namespace {

using Dial = Uled;
using namespace uledfx;

// Appends one text control to the definition being built and returns its index there, counted from
// 0. A definition needs at least one control before a box is made of it, so the tests below use
// this as the cheapest filler.
int addlabel(C &c, const char *text) {
  return c.ri("vux_dialaddcontrol", {C::I(4), C::I(0), C::I(0), C::I(0), C::D(0), C::D(0), C::D(0),
                                     C::S(""), C::I(0), C::D(1), C::D(1), C::D(10), C::S(text)});
}

// Follows one length through each form it takes: metres at the program's side, internal units in
// the item, millimetres in the shown text. The flag 0x20 added to control type 3 asks for the
// conversion.
TEST_F(Dial, LengthFieldInMetres) {
  C c;
  EXPECT_EQ(c.ri("vux_dialaddcontrol",
                 {C::I(3 + 0x20), C::I(0), C::I(3), C::I(0), C::D(0), C::D(1), C::D(0.001),
                  C::S(""), C::I(0), C::D(1), C::D(1), C::D(10), C::S("Laenge")}),
            0);
  int n = 0;
  VisDialItem *it = vis_dialitems(0, &n);
  ASSERT_EQ(n, 1);
  // 0.001 m times ULI_TOUNITS gives 37.795..., and the upper limit of 1 m becomes ULI_TOUNITS
  // itself.
  EXPECT_NEAR(it->rval, 37.795275590551178, 1e-9);
  EXPECT_DOUBLE_EQ(it->rmax, ULI_TOUNITS);
  // The value comes back through the third argument, converted to metres again.
  EXPECT_EQ(c.ri("vux_dialgetdata", {C::I(0), C::I(0), C::D(0), C::S("")}), 0);
  EXPECT_NEAR(c.ad(3), 0.001, 1e-15);
  // The return value is the slot number. The definition now belongs to box 1, so its items are
  // fetched with vis_dialitems(1) from here on.
  EXPECT_EQ(c.ri("vux_dialboxperm", {C::S("Box"), C::I(0), C::D(20), C::D(4)}), 1);
  int dlg = vis_dialwindow(1);
  ASSERT_NE(dlg, 0);
  it = vis_dialitems(1, &n);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(plq_dlggettext(dlg, it->ctlid), "1.0");  // 1 mm
  // Directs the following data calls at box 1; index 0 then means the first control of that box.
  c.call("vux_dialsetcurrent", {C::I(1)});
  EXPECT_EQ(c.ri("vux_dialgetdata", {C::I(0), C::I(0), C::D(0), C::S("")}), 0);
  EXPECT_NEAR(c.ad(3), 0.001, 1e-15);
  // The box has a single control, so index 1 is already past the end.
  EXPECT_EQ(c.ri("vux_dialgetdata", {C::I(1), C::I(0), C::D(0), C::S("")}), -1);
  EXPECT_EQ(
      c.ri("vux_dialaddcontrol", {C::I(-1), C::I(0), C::I(0), C::I(0), C::D(0), C::D(0), C::D(0),
                                  C::S(""), C::I(0), C::D(0), C::D(0), C::D(0), C::S("")}),
      -1);
}

// Each round needs its own label because opening a box takes the definition away. Slots are handed
// out as 1 to 9 in order, and the tenth request gets -2, which tells a full table from the -1 of a
// bad argument.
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

// A modal parameter dialog as a user answers it: the typed count and length (shown in mm, the
// program reads metres) after OK or after a button with an action code; Cancel keeps the values.
using DialAsk = UledScript;

TEST_F(DialAsk, ParameterDialogAnswered) {
  // Finds a control's id from its index in the modal dialog, or 0 if there is no such item. It is
  // called from the script step, while the dialog is open.
  auto ctl = [](int index) {
    int n = 0;
    VisDialItem *it = vis_dialitems(0, &n);
    return it && index < n ? it[index].ctlid : 0;
  };
  // An end of -1 stands for the extra button, whose id has to be looked up at run time, unlike the
  // fixed ids of OK and Cancel.
  struct Case {
    const char *name;
    int end;  // control clicked after typing: OK, Cancel or the button "Weiter"
    int rc, count;
    double length;
  } cases[] = {
      {"ok", VIS_DLG_IDOK, 0, 12, 0.0025},
      {"action", -1, 7, 12, 0.0025},
      {"cancel", VIS_DLG_IDCANCEL, -1, 5, 0.001},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    C c;
    auto add = [&](int flags, int action, int ival, double rval, double x, double y, double size,
                   const char *label) {
      return c.ri("vux_dialaddcontrol",
                  {C::I(flags), C::I(0), C::I(action), C::I(ival), C::D(0), C::D(1), C::D(rval),
                   C::S(""), C::I(0), C::D(x), C::D(y), C::D(size), C::S(label)});
    };
    // The asserted indices matter: the script and the data queries address the count as 1, the
    // length as 3 and the button as 6.
    ASSERT_EQ(add(4, 0, 0, 0, 1, 0.5, 10, "Anzahl :"), 0);
    ASSERT_EQ(add(2, 99, 5, 0, 14, 0.5, 10, ""), 1);
    ASSERT_EQ(add(4, 0, 0, 0, 1, 1.75, 10, "Laenge :"), 2);
    ASSERT_EQ(add(3 + 0x20, 3, 0, 0.001, 14, 1.75, 10, ""), 3);
    ASSERT_EQ(add(12, 0, 0, 0, 1, 3.25, 0, ""), 4);
    ASSERT_EQ(add(13, 0, 0, 0, 9, 3.25, 0, ""), 5);
    // The action code 7 given here is what the modal call returns when this button ends the
    // dialog.
    ASSERT_EQ(add(11, 7, 0, 0, 19, 3.25, 0, "&Weiter"), 6);
    std::string title, count, length;
    // Has to be queued before vux_dialaskparams, which does not return until the dialog ends; the
    // idle routine plays the step meanwhile. The step is removed when played, so every case queues
    // a new one.
    script = {[&] {
      int w = vis_dialwindow(0);
      unsigned flags = 0;
      plq_dlginfo(w, &title, &flags);
      count = plq_dlggettext(w, ctl(1));
      length = plq_dlggettext(w, ctl(3));
      plq_dlgsettext(w, ctl(1), "12");
      // Typed in millimetres: 2.5 is read back below as 0.0025 m, or stays 0.001 m after Cancel.
      plq_dlgsettext(w, ctl(3), "2.5");
      plq_dlgsynthclick(w, k.end < 0 ? ctl(6) : k.end);
    }};
    EXPECT_EQ(c.ri("vux_dialaskparams", {C::S("Parameter"), C::I(0), C::D(30), C::D(4.5)}), k.rc);
    // The texts were captured before anything was typed, so they show the initial values: 5, and
    // 0.001 m as 1.0.
    EXPECT_EQ(title, "Parameter");
    EXPECT_EQ(count, "5");
    EXPECT_EQ(length, "1.0");
    // The definition outlives the closed dialog, which is how the program gets at the answers.
    EXPECT_EQ(c.ri("vux_dialgetdata", {C::I(1), C::I(0), C::D(0), C::S("")}), 0);
    EXPECT_EQ(c.ai(2), k.count);
    EXPECT_EQ(c.ri("vux_dialgetdata", {C::I(3), C::I(0), C::D(0), C::S("")}), 0);
    EXPECT_NEAR(c.ad(3), k.length, 1e-12);
    EXPECT_EQ(vis_dialwindow(0), 0);  // the modal dialog is closed
    // Drops the definition so that the next case counts its controls from 0 again.
    vis_dialclr();
  }
}

// Storing moves the definition into the lowest free buffer and leaves an empty one behind; with
// four buffers taken, the fifth store fails and keeps the definition in place.
TEST_F(Dial, DefinitionBuffers) {
  C c;
  for (int i = 1; i <= 5; i++) {
    addlabel(c, ("L" + std::to_string(i)).c_str());
    EXPECT_EQ(c.ri("vux_dialboxbufstore", {}), i <= 4 ? i : -1);
  }
  int n = 0;
  vis_dialitems(0, &n);
  EXPECT_EQ(n, 1);  // the fifth definition stayed
  // Loading replaces the leftover L5 and empties buffer 2, so a second load of it fails.
  EXPECT_EQ(c.ri("vux_dialboxbufload", {C::I(2)}), 0);
  VisDialItem *it = vis_dialitems(0, &n);
  ASSERT_EQ(n, 1);
  EXPECT_STREQ(it->label, "L2");
  EXPECT_EQ(c.ri("vux_dialboxbufload", {C::I(2)}), -1);
  EXPECT_EQ(c.ri("vux_dialboxbufload", {C::I(5)}), -1);
  // Buffers 1, 3 and 4 are still taken, so the store lands in 2.
  EXPECT_EQ(c.ri("vux_dialboxbufstore", {}), 2);  // the buffer is free again
}

TEST_F(Dial, SetDataRefreshesAShownBox) {
  C c;
  addlabel(c, "alt");
  c.ri("vux_dialaddcontrol", {C::I(2), C::I(0), C::I(99), C::I(5), C::D(0), C::D(0), C::D(0),
                              C::S(""), C::I(0), C::D(1), C::D(2), C::D(10), C::S("")});
  // The 5 after the initial text is the field's capacity in characters.
  c.ri("vux_dialaddcontrol", {C::I(0), C::I(0), C::I(0), C::I(0), C::D(0), C::D(0), C::D(0),
                              C::S("abc"), C::I(5), C::D(1), C::D(3), C::D(10), C::S("")});
  ASSERT_EQ(c.ri("vux_dialboxperm", {C::S("Box"), C::I(0), C::D(20), C::D(5)}), 1);
  c.call("vux_dialsetcurrent", {C::I(1)});
  int dlg = vis_dialwindow(1), n = 0;
  VisDialItem *it = vis_dialitems(1, &n);
  ASSERT_EQ(n, 3);
  // The second argument repeats the control's type: 4 for the label, 2 for the integer, 0 for the
  // text. The ampersand marks the shortcut letter and is not part of the text shown.
  EXPECT_EQ(c.ri("vux_dialsetdata", {C::I(0), C::I(4), C::I(0), C::D(0), C::S("&Neu")}), 0);
  EXPECT_EQ(plq_dlggettext(dlg, it[0].ctlid), "Neu");
  EXPECT_EQ(c.ri("vux_dialsetdata", {C::I(1), C::I(2), C::I(42), C::D(0), C::S("")}), 0);
  EXPECT_EQ(plq_dlggettext(dlg, it[1].ctlid), "42");
  EXPECT_EQ(c.ri("vux_dialsetdata", {C::I(2), C::I(0), C::I(0), C::D(0), C::S("langer text")}), 0);
  EXPECT_EQ(plq_dlggettext(dlg, it[2].ctlid), "lange");  // cut to the capacity
  // Index 3 is past the last of the three controls; below, a negative type is refused too.
  EXPECT_EQ(c.ri("vux_dialsetdata", {C::I(3), C::I(0), C::I(0), C::D(0), C::S("")}), -1);
  EXPECT_EQ(c.ri("vux_dialsetdata", {C::I(0), C::I(-1), C::I(0), C::D(0), C::S("")}), -1);
}

TEST_F(Dial, NameListAndNamePrompt) {
  C c;
  EXPECT_EQ(c.ri("vux_nameadd", {C::S("beta"), C::S("2"), C::S(""), C::S(""), C::I(1)}), 0);
  EXPECT_EQ(c.ri("vux_nameadd", {C::S("alpha"), C::S("1"), C::S(""), C::S(""), C::I(1)}), 0);
  EXPECT_EQ(c.ri("vux_nameadd", {C::S("x"), C::S(""), C::S(""), C::S(""), C::I(4)}), -1);
  // "beta" was added first but stands at index 1, behind "alpha", so indices do not follow the
  // order of adding. Index 2 fails because the refused "x" left no entry.
  EXPECT_EQ(c.ri("vux_nameget", {C::I(1), C::S(""), C::S(""), C::S(""), C::S(""), C::I(0)}), 0);
  EXPECT_EQ(c.as(2), "beta");
  EXPECT_EQ(c.as(3), "2");
  EXPECT_EQ(c.ai(6), 1);
  EXPECT_EQ(c.ri("vux_nameget", {C::I(2), C::S(""), C::S(""), C::S(""), C::S(""), C::I(0)}), -1);
  EXPECT_EQ(c.ri("vux_askname", {C::S("keep"), C::S("Name ? "), C::I(0)}), -1);
  EXPECT_EQ(c.as(1), "keep");  // nothing asked
  // The answer must be queued before the prompt is called, since the prompt takes it from there
  // instead of waiting for a user.
  ASSERT_EQ(vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "beta", 0, 0, 0), 0);
  EXPECT_EQ(c.ri("vux_askname", {C::S("alpha"), C::S("Name ? "), C::I(40)}), 0);
  EXPECT_EQ(c.as(1), "beta");
}

// The queued names have no extension; .ddb is added for the one call, the extension passed as
// argument for the other.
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
