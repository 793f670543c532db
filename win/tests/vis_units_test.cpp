// Numeric dialog fields: display in length units and degrees, typed unit suffixes and "=",
// live range refusal, read-back with its range checks and messages.
#include "vis_units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// One inch is 25.4 mm, so the factor is 960 / 25.4. The helpers below pass it to every conversion,
// which is why 960 stored units come out as 25.4 in a millimetre field.
const double kScale = 37.795275590551185;  // program units (1/960 inch) per millimetre

// Fills the members in struct order, not parameter order: rval is the third parameter but the last
// member. The fourth member holds the number of decimals here and the maximum in intfield. The
// limits are in stored units, that is program units for lengths and radians for angles, whatever
// unit the field shows.
VisNumField realfield(unsigned flags, int decimals, double rval = 0, double rmin = 0,
                      double rmax = 0) {
  return VisNumField{1, flags, 0, decimals, 0, rmin, rmax, rval};
}
// Limits of 0, 0 do not confine an ordinary value: they refuse it only if a live or check flag is
// set, so intfield(0, 0, 0, 42) still shows 42.
VisNumField intfield(unsigned flags, int minimum, int maximum, int ival = 0) {
  return VisNumField{0, flags, minimum, maximum, ival, 0, 0, 0};
}

std::string shown(const VisNumField &f, int unitcode) {
  char out[VIS_FIELDTEXT];
  vis_fieldtext(out, &f, unitcode, kScale);
  return out;
}

// text is what the field should hold afterwards. It is compared for VIS_TYPE_KEEP too, where it
// must equal what was typed.
struct Typed {
  int rc;
  std::string text;
  VisFieldReport rep;
};
Typed type(const VisNumField &f, const char *text, int unitcode, int focuslost = 0) {
  Typed t;
  char out[VIS_FIELDTEXT];
  t.rc = vis_fieldtype(&f, text, unitcode, kScale, focuslost, out, &t.rep);
  t.text = out;
  return t;
}

// Unit codes are 0 for millimetres, 1 for inches, 2 for mil and 3 for micrometres. The decimals
// are an upper bound: trailing zeros go but one stays, so one inch with 3 decimals is "1.0", while
// 0 decimals gives no point at all. -0.001 rounds to zero at 2 decimals and must not keep its
// minus sign.
TEST(VisUnits, FieldTextInDisplayUnits) {
  struct {
    VisNumField f;
    int unitcode;
    const char *text;
  } cases[] = {
      {realfield(VIS_DF_LENGTH, 0, 960), 1, "1"},  // 960 units are one inch
      {realfield(VIS_DF_LENGTH, 3, 960), 1, "1.0"},
      {realfield(VIS_DF_LENGTH, 2, 960), 0, "25.4"},
      {realfield(VIS_DF_LENGTH, 0, 960), 2, "1000"},   // mil
      {realfield(VIS_DF_LENGTH, 0, 960), 3, "25400"},  // micrometre
      {realfield(VIS_DF_ANGLE, 0, M_PI), 0, "180"},
      {realfield(0, 2, -0.001), 0, "0.0"},
      {intfield(0, 0, 0, 42), 1, "42"},
  };
  for (const auto &c : cases) EXPECT_EQ(shown(c.f, c.unitcode), c.text) << c.text;
}

// A suffix converts the whole expression, not its last number: 2*1,5" is 3 inches, hence 76.2 mm.
// A suffix that names the field's own unit leaves the text alone, and r counts only in an angle
// field. Without a suffix, evaluation needs "=" or the loss of focus, so "2*3" stays as typed
// until then.
TEST(VisUnits, TypedSuffixesAndEvaluation) {
  struct {
    VisNumField f;
    int unitcode;
    const char *typed;
    int focuslost;
    int rc;
    const char *text;
  } cases[] = {
      {realfield(VIS_DF_LENGTH, 0), 1, "25.4m", 0, VIS_TYPE_TEXT, "1"},   // inch field
      {realfield(VIS_DF_LENGTH, 1), 0, "1\"", 0, VIS_TYPE_TEXT, "25.4"},  // mm field
      {realfield(VIS_DF_LENGTH, 1), 0, "2*1,5\"", 0, VIS_TYPE_TEXT, "76.2"},
      {realfield(VIS_DF_LENGTH, 0), 2, "25.4m", 0, VIS_TYPE_TEXT, "1000"},  // mil field
      {realfield(VIS_DF_LENGTH, 0), 3, "0.5m", 0, VIS_TYPE_TEXT, "500"},    // micrometres
      {realfield(VIS_DF_LENGTH, 1), 1, "1\"", 0, VIS_TYPE_KEEP, "1\""},     // inches typed already
      {realfield(VIS_DF_LENGTH, 1), 0, "5m", 0, VIS_TYPE_KEEP, "5m"},       // mm typed already
      {realfield(VIS_DF_ANGLE, 0), 0, "3.14159265r", 0, VIS_TYPE_TEXT, "180"},
      {realfield(VIS_DF_ANGLE, 1), 0, "pi/4R", 0, VIS_TYPE_TEXT, "45.0"},
      {realfield(0, 2), 0, "pi r", 0, VIS_TYPE_KEEP, "pi r"},  // no angle field
      {intfield(0, 0, 0), 0, "6*7=", 0, VIS_TYPE_TEXT, "42"},
      {realfield(0, 2), 0, "1,5=", 0, VIS_TYPE_TEXT, "1.5"},
      {realfield(0, 3), 0, "2*3", 1, VIS_TYPE_TEXT, "6.0"},
      {realfield(0, 3), 0, "2*3", 0, VIS_TYPE_KEEP, "2*3"},
      {realfield(0, 3), 0, "", 1, VIS_TYPE_KEEP, ""},
      {intfield(0, 0, 0), 0, "12", 1, VIS_TYPE_KEEP, "12"},
  };
  for (const auto &c : cases) {
    Typed t = type(c.f, c.typed, c.unitcode, c.focuslost);
    EXPECT_EQ(t.rc, c.rc) << c.typed;
    EXPECT_EQ(t.text, c.text) << c.typed;
    // Success must leave an empty message, whether the text was replaced or kept.
    EXPECT_EQ(std::string(t.rep.message), "") << c.typed;
  }
}

// The return code tells the two paths apart: a failed suffix conversion gives VIS_TYPE_ERROR, a
// failed evaluation by "=" or by leaving the field gives VIS_TYPE_SKIPERR.
TEST(VisUnits, TypedErrorsShowTheTextWithoutSuffix) {
  Typed t = type(realfield(VIS_DF_LENGTH, 0), "2+m", 1);
  EXPECT_EQ(t.rc, VIS_TYPE_ERROR);
  EXPECT_EQ(t.text, "2+");
  EXPECT_STREQ(t.rep.message, "Ungueltiger Ausdruck bei 'Termende'!");
  // The position counts in the text without its suffix. "2+" ends at index 2, and an error at the
  // end of the expression has nothing to select, so the length is 0.
  EXPECT_EQ(t.rep.selstart, 2);
  EXPECT_EQ(t.rep.sellen, 0);

  t = type(intfield(0, 0, 0), "1+x=", 0);
  EXPECT_EQ(t.rc, VIS_TYPE_SKIPERR);
  EXPECT_EQ(t.text, "1+x");
  EXPECT_STREQ(t.rep.message, "Ungueltiger Ausdruck bei 'x'!");
  EXPECT_EQ(t.rep.selstart, 2);
  EXPECT_EQ(t.rep.sellen, 1);

  // Losing the focus evaluates without "=". The field has no check flag, yet minus infinity is
  // refused and reported against the lower limit. Range errors carry the length -1, since they
  // have no single offending place in the text.
  t = type(realfield(0, 2), "log(0)", 0, 1);
  EXPECT_EQ(t.rc, VIS_TYPE_SKIPERR);
  EXPECT_STREQ(t.rep.message, "-inf ausserhalb des Wertebereiches (Untergrenze: 0.0)!");
  EXPECT_EQ(t.rep.sellen, -1);
}

// Each live flag checks only its own side, and a value equal to the limit passes. Integer fields
// compare just the leading number, so "-2*9" counts as -2 and passes a minimum of -5 although the
// product is -18.
TEST(VisUnits, LiveRangeShowsTheStoredValueAgain) {
  EXPECT_EQ(type(intfield(VIS_DF_LIVEMAX, 0, 10, 5), "11", 0).text, "5");
  EXPECT_EQ(type(intfield(VIS_DF_LIVEMAX, 0, 10, 5), "10", 0).rc, VIS_TYPE_KEEP);
  EXPECT_EQ(type(intfield(VIS_DF_LIVEMIN, 3, 10, 5), "-2*9", 0).text, "5");  // atoi: -2
  EXPECT_EQ(type(intfield(VIS_DF_LIVEMIN, -5, 10, 5), "-2*9", 0).rc, VIS_TYPE_KEEP);
  // The maximum of 0 lies below the minimum but is ignored, as only VIS_DF_LIVEMIN is set. The
  // stored value returns with both decimals, "2.00", not shortened as in the field texts above.
  EXPECT_EQ(type(realfield(VIS_DF_LIVEMIN, 2, 2, 1, 0), "0.5", 0).text, "2.00");
  // Lengths compare in program units, the stored value shows in the field's unit.
  VisNumField len = realfield(VIS_DF_LENGTH | VIS_DF_LIVEMAX, 1, 480, 0, 960);
  // 2 inches are 1920 units, over the maximum of 960, so the stored 480 units come back as "0.5".
  // One inch is exactly 960 and is kept.
  Typed t = type(len, "2", 1);
  EXPECT_EQ(t.rc, VIS_TYPE_TEXT);
  EXPECT_EQ(t.text, "0.5");
  EXPECT_EQ(type(len, "1", 1).rc, VIS_TYPE_KEEP);
  EXPECT_EQ(type(len, "", 1).rc, VIS_TYPE_KEEP);
  // The conversion runs first: 1.5 inch typed as millimetres is beyond the maximum.
  EXPECT_EQ(type(len, "38.1m", 1).text, "0.5");
}

struct Read {
  int rc;
  VisNumField f;
  VisFieldReport rep;
};
// Works on a copy of the field, so the caller's f still holds the old values to compare with after
// a failure.
Read readback(VisNumField f, const char *text, int unitcode) {
  Read r{0, f, {}};
  r.rc = vis_fieldread(&r.f, text, unitcode, kScale, &r.rep);
  return r;
}

// Angles are reduced to one turn: -90 degrees becomes 270, and 720+45 becomes 45. Integers are cut
// towards zero, so -3.5 gives -3, not -4. An empty text leaves an integer field unchanged, whereas
// a real field reports it as an error.
TEST(VisUnits, ReadBackConvertsAndCuts) {
  Read r = readback(realfield(VIS_DF_ANGLE, 0), "-90", 0);
  ASSERT_EQ(r.rc, 0);
  EXPECT_NEAR(r.f.rval, 4.71238898038469, 1e-12);  // brought into 0 .. 2 pi
  EXPECT_NEAR(readback(realfield(VIS_DF_ANGLE, 0), "720+45", 0).f.rval, M_PI / 4, 1e-12);
  EXPECT_EQ(readback(intfield(0, 0, 0), "3.5", 0).f.ival, 3);
  EXPECT_EQ(readback(intfield(0, 0, 0), "-3.5", 0).f.ival, -3);
  EXPECT_EQ(readback(intfield(0, 0, 10, 7), "", 0).f.ival, 7);  // empty: unchanged
  EXPECT_EQ(readback(intfield(0, 0, 10), "11", 0).f.ival, 11);  // limits not checked
  EXPECT_EQ(readback(realfield(0, 2), "1,5", 0).f.rval, 1.5);
  EXPECT_NEAR(readback(realfield(VIS_DF_LENGTH, 2), "2", 1).f.rval, 1920, 1e-9);
  EXPECT_NEAR(readback(realfield(VIS_DF_LENGTH, 2), "25.4", 0).f.rval, 960, 1e-9);
  EXPECT_NEAR(readback(realfield(VIS_DF_LENGTH, 2), "1000", 2).f.rval, 960, 1e-9);
}

// Converting the shown text back would lose digits: 11.81102 mil is about 0.2999999 mm, not 0.3.
// The comparison is therefore exact, so that opening and confirming a dialog does not shift a
// value.
TEST(VisUnits, ReadBackOfTheShownTextKeepsTheValueExactly) {
  // 0.3 mm shown in mil (11.81102 with 5 decimals) and in mm, read back unchanged: the value
  // itself, in every unit; a changed text is read as typed.
  const double v = 0.3 * kScale;
  for (int unit : {0, 1, 2}) {
    VisNumField f = realfield(VIS_DF_LENGTH, 5, v);
    // The text has to be made and read in the same unit, as it counts as unchanged only if it
    // matches what that unit shows.
    Read r = readback(f, shown(f, unit).c_str(), unit);
    ASSERT_EQ(r.rc, 0) << unit;
    EXPECT_EQ(r.f.rval, v) << unit;
  }
  EXPECT_NEAR(readback(realfield(VIS_DF_LENGTH, 5, v), "11.811", 2).f.rval, 0.299999 * kScale,
              1e-4);
  // An angle shown and read back unchanged is still brought into 0 .. 2 pi.
  VisNumField a = realfield(VIS_DF_ANGLE, 2, -M_PI / 2);
  EXPECT_NEAR(readback(a, shown(a, 0).c_str(), 0).f.rval, 1.5 * M_PI, 1e-12);
  // The range check still applies to the kept value.
  EXPECT_EQ(readback(realfield(VIS_DF_CHECKMAX, 1, 7, 0, 5), "7.0", 0).rc, -1);
}

// Checks run on the value as it would be stored, and the message shows it that way: "1.9" is cut
// to 1 before it meets the minimum of 2, and -90 degrees is reported as 270. Limits are printed in
// the field's unit, so 960 units read 1.0 in an inch field. Not a number is reported against the
// lower limit, infinities and integers too large for an int against the limit on their side.
TEST(VisUnits, ReadBackFailuresAndMessages) {
  struct {
    VisNumField f;
    const char *text;
    int unitcode;
    const char *message;
    int selstart, sellen;
  } cases[] = {
      {realfield(0, 2, 3), "", 0, "Ungueltiger Ausdruck bei 'Termende'!", 0, 0},
      {intfield(0, 0, 0, 3), "2*x", 0, "Ungueltiger Ausdruck bei 'x'!", 2, 1},
      {intfield(0, 0, 0, 3), "1,5", 0, "Ungueltiger Ausdruck bei ','!", 1, 1},
      {intfield(VIS_DF_CHECKMAX, 0, 10, 3), "11", 0,
       "11 ausserhalb des Wertebereiches (Obergrenze: 10)!", 0, -1},
      {intfield(VIS_DF_CHECKMIN, 2, 10, 3), "1.9", 0,
       "1 ausserhalb des Wertebereiches (Untergrenze: 2)!", 0, -1},
      {realfield(VIS_DF_LENGTH | VIS_DF_CHECKMIN, 2, 3, 960, 1920), "0.5", 1,
       "0.5 ausserhalb des Wertebereiches (Untergrenze: 1.0)!", 0, -1},
      {realfield(VIS_DF_ANGLE | VIS_DF_CHECKMAX, 0, 3, 0, M_PI), "-90", 0,
       "270 ausserhalb des Wertebereiches (Obergrenze: 180)!", 0, -1},
      // Values that are not finite are refused without any check flag.
      {realfield(0, 1, 3, 0, 5), "log(0)", 0,
       "-inf ausserhalb des Wertebereiches (Untergrenze: 0.0)!", 0, -1},
      {realfield(0, 1, 3, 0, 5), "log(-1)", 0,
       "nan ausserhalb des Wertebereiches (Untergrenze: 0.0)!", 0, -1},
      {realfield(0, 0, 3, 0, 5), "exp(1000)", 0,
       "inf ausserhalb des Wertebereiches (Obergrenze: 5)!", 0, -1},
      // An integer field refuses what does not fit an int.
      {intfield(0, -4, 4, 3), "1e10", 0,
       "10000000000 ausserhalb des Wertebereiches (Obergrenze: 4)!", 0, -1},
      {intfield(0, -4, 4, 3), "-1e10", 0,
       "-10000000000 ausserhalb des Wertebereiches (Untergrenze: -4)!", 0, -1},
  };
  for (const auto &c : cases) {
    Read r = readback(c.f, c.text, c.unitcode);
    EXPECT_EQ(r.rc, -1) << c.text;
    EXPECT_STREQ(r.rep.message, c.message) << c.text;
    EXPECT_EQ(r.rep.selstart, c.selstart) << c.text;
    EXPECT_EQ(r.rep.sellen, c.sellen) << c.text;
    EXPECT_EQ(r.f.rval, c.f.rval) << c.text;  // nothing stored
    EXPECT_EQ(r.f.ival, c.f.ival) << c.text;
  }
}

// The text "\001" marks a value that is not set, and the two functions swap it with its visible
// form. Only an exact match is turned back: one trailing space makes it ordinary text.
TEST(VisUnits, NotSetText) {
  EXPECT_STREQ(vis_unsetshow("\001"), "!nicht_gesetzt!");
  EXPECT_STREQ(vis_unsetshow("abc"), "abc");
  EXPECT_STREQ(vis_unsetread("!nicht_gesetzt!"), "\001");
  EXPECT_STREQ(vis_unsetread("!nicht_gesetzt! "), "!nicht_gesetzt! ");
}

}  // namespace
