// Value prompts of the layout editor (text and dialog forms).
#include "led_ask.h"

#include <cassert>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ldm_types.h"
#include "led_ask_int.h"
#include "led_input.h"
#include "led_menu.h"
#include "led_msg.h"
#include "led_rubber.h"
#include "led_state.h"
#include "vis_dlg.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_msgline.h"
#include "vis_names.h"
#include "vis_pointer.h"
#include "vis_prompt.h"

namespace {

// All lengths are held in units of 1/960 inch, so one millimetre is 960 / 25.4 units; MM_PER_UNIT
// and INCH_PER_UNIT are the matching reciprocals and must be changed together with these.
constexpr double UNITS_PER_MM = LED_UNITS_PER_MM;
constexpr double UNITS_PER_INCH = 960.0;
constexpr double MM_PER_UNIT = 0.02645833333333333;
constexpr double INCH_PER_UNIT = 0.0010416666666666667;
constexpr double DEG_PER_RAD = 57.29577951308232;
constexpr double RAD_PER_DEG = 0.017453292519943295;
constexpr double TURNS_PER_RAD = 0.15915494309189535;
constexpr double TWO_PI = 6.283185307179586;
constexpr int NAMEBUF = 200;  // bytes of a normalised answer looked at

// Dialog numbers (keys of the remembered dialog positions) are the program's (LedProfile).
constexpr int ACT_UNIT = LED_ASKACT_UNIT, ACT_ROUND = 2;  // action codes of the length dialog

// answer must not be null. The second byte is looked at only after the first matched, so an empty
// string is fine here.
bool iscancel(const char *answer) { return answer[0] == VIS_CANCELCHAR && answer[1] == 0; }

// The answer normalised as a name input into out (NAMEBUF + 1 bytes): first word, lower case.
void normalise(const char *answer, char *out) {
  // A null answer becomes the empty text, and the precision of the copy is bounded by the buffer,
  // so longer answers are cut before they are normalised in place.
  std::snprintf(out, NAMEBUF + 1, "%s", answer ? answer : "");
  vis_inputname(out);
}

// Strips suffix from the end of text when present; 1 if it was there.
int stripsuffix(char *text, const char *suffix) {
  // The length test comes first so that text + n - m cannot point before the buffer. A text that
  // is nothing but the suffix becomes empty, which numtext then refuses.
  size_t n = std::strlen(text), m = std::strlen(suffix);
  if (n < m || std::strcmp(text + n - m, suffix) != 0) return 0;
  text[n - m] = 0;
  return 1;
}

// The numeric text rules on an already normalised text.
int numtext(const char *s, int allowneg, double *value) {
  // Sign and digits are handled apart: "-1,5" is collected as "1.5", converted, and negated at the
  // end. *value is written only when the whole text was accepted.
  if (!*s) return -1;
  const char *p = s;
  if (*p == '-') {
    if (!allowneg) return -1;
    ++p;
  }
  char digits[NAMEBUF + 2];
  int n = 0, dots = 0, ndig = 0;
  for (; *p; ++p) {
    if (n >= NAMEBUF) return -1;
    if (*p == '.' || *p == ',') {
      // A comma and a point count as the same separator, so "1,234.5" is refused instead of being
      // read with a thousands mark.
      if (++dots > 1) return -1;
      digits[n++] = '.';
    } else if (*p >= '0' && *p <= '9') {
      digits[n++] = *p;
      ++ndig;
    } else {
      return -1;
    }
  }
  // Texts such as "-", "." or "-," pass the loop without a digit and are refused here.
  if (!ndig) return -1;
  digits[n] = 0;
  double v = std::strtod(digits, nullptr);
  if (!std::isfinite(v)) return -1;
  *value = s[0] == '-' ? -v : v;
  return 0;
}

// Formats a caller's prompt format with one real or one string into out (bounded).
void fmtreal(char *out, size_t cap, const char *format, double value) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  // format must hold exactly one conversion for a double, since the compiler check is switched off
  // here; a null format gives an empty text.
  std::snprintf(out, cap, format ? format : "", value);
#pragma GCC diagnostic pop
}
void fmtstr(char *out, size_t cap, const char *format, const char *value) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  // As fmtreal, but the conversion must be for a string; callers choose between the two by
  // LED_ASK_STR.
  std::snprintf(out, cap, format ? format : "", value);
#pragma GCC diagnostic pop
}

// The default answer: value with 5 decimals, cut to LED_ASK_NUMLEN bytes. out: 64 bytes.
void defaultnum(char *out, double value) {
  vis_numstring(out, 5, value);
  out[LED_ASK_NUMLEN] = 0;
}

// Reads a number answer with default text def (LED_ASK_NUMLEN bytes) into answer.
void readnum(const char *prompt, const char *def, char *answer) {
  // answer is both the default shown and the buffer for the reply, so it must hold LED_ASK_NUMLEN
  // + 1 bytes and be filled before the read.
  std::snprintf(answer, LED_ASK_NUMLEN + 1, "%.*s", LED_ASK_NUMLEN, def);
  vis_readedittext(prompt, answer, LED_ASK_NUMLEN);
}

// Text form is due: forced, or a queued answer keeps the dialog from being cleared.
bool textform(int forced) { return forced || vis_dialclr() != 0; }

// ---- Dialog forms -----------------------------------------------------------------------

// One real field with OK and Cancel under title; 0 and *value after OK, -1 else.
int realdialog(int key, const char *title, unsigned extra, double *value) {
  // The real field is added first because its value is read back as item 0 below. The chain stops
  // at the first failed item, and the partly built dialog is then cleared.
  if (vis_dialadd(VIS_DK_REAL | extra, 0, 5, 0, 0, 0, *value, nullptr, 0, 1, 0.5, 40, 0, nullptr) <
          0 ||
      vis_dialadd(VIS_DK_OK, 0, 0, 0, 0, 0, 0, nullptr, 0, 1, 2, 0, 0, nullptr) < 0 ||
      vis_dialadd(VIS_DK_CANCEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 28, 2, 0, 0, nullptr) < 0) {
    vis_dialclr();
    vis_errnomem();
    return -1;
  }
  vis_dialkey = key;
  int r = vis_dialask(title, LED_ASKUNIT_MM, UNITS_PER_MM, 41.2, 3);
  int n = 0;
  // The value is copied out of the item list before vis_dialclr drops the dialog.
  VisDialItem *it = vis_dialitems(0, &n);
  double v = it && n > 0 ? it[0].rval : *value;
  vis_dialclr();
  // The repeated call gets the typed value through &v, so a resize loses no input while *value
  // still holds the caller's number. It returns 0 or -1, which the test below handles like a
  // direct answer.
  if (r == -2) r = realdialog(key, title, extra, &v);  // resized: built again
  if (r != 0) return -1;
  *value = v;
  return 0;
}

// The length dialog; re-opened in the new unit when the unit radio changes.
int distdialog(double *value, const char *format, int flags) {
  // v carries the typed length from one pass to the next in internal units, while *value keeps the
  // starting length, which the title goes on showing in mm.
  int unit = led_askunit();
  double v = *value;
  for (;;) {
    char title[LED_MSGMAX + 1], num[64];
    if (flags & LED_ASK_STR) {
      vis_numstring(num, 5, *value * MM_PER_UNIT);
      fmtstr(title, sizeof title, format, num);
    } else {
      fmtreal(title, sizeof title, format, *value * MM_PER_UNIT);
    }
    vis_dialclr();
    unsigned fieldflags = VIS_DF_LENGTH;
    if (!(flags & LED_ASK_NEG)) fieldflags |= VIS_DF_CHECKMIN;
    int radio = -1;
    // Items are added in order until one fails. radio receives the item index of the unit choice,
    // needed after the dialog to read the selected unit.
    int ok = vis_dialadd(VIS_DK_REAL | fieldflags, 0, 5, 0, 0, 0, v, nullptr, 0, 1, 0.5, 40, 0,
                         nullptr) >= 0 &&
             (radio = led_askunitrow(1, 1.5, 16, 24, unit)) >= 0 &&
             vis_dialadd(VIS_DK_OK, 0, 0, 0, 0, 0, 0, nullptr, 0, 1, 3, 0, 0, nullptr) >= 0 &&
             vis_dialadd(VIS_DK_CANCEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 28, 3, 0, 0, nullptr) >= 0;
    if (ok && (flags & LED_ASK_ROUND))
      ok = vis_dialadd(VIS_DK_HLINE, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 4, 41.2, 0, nullptr) >= 0 &&
           vis_dialadd(VIS_DK_BUTTON, 0, ACT_ROUND, 0, 0, 0, 0, nullptr, 0, 1, 4.5, 0, 0,
                       led_msg(LED_M_ASKROUND)) >= 0;
    if (!ok) {
      vis_dialclr();
      vis_errnomem();
      return -1;
    }
    vis_dialkey = led_st().profile.dlglength;
    // With "Ecken abrunden" the dialog holds its row under the line.
    int r = vis_dialask(title, unit, UNITS_PER_MM, 41.2, (flags & LED_ASK_ROUND) ? 5.6 : 4.2);
    int n = 0;
    VisDialItem *it = vis_dialitems(0, &n);
    // Besides a cancel, this covers an item list too short to hold the radio item, so the two
    // reads below stay inside the list.
    if (r == -1 || !it || n <= radio) {
      vis_dialclr();
      return -1;
    }
    v = it[0].rval;
    int newunit = it[radio].ival;
    vis_dialclr();
    // Without LED_ASK_NEG a negative length is raised to 0, also when the dialog is about to be
    // shown again.
    if (!(flags & LED_ASK_NEG) && v < 0) v = 0;
    // A unit change needs no conversion of v: 25.4 mm is held as 960 units, and the next pass
    // shows those same 960 units in the new unit.
    if (r == ACT_UNIT || (r != 0 && r != ACT_ROUND && newunit != unit)) {
      unit = newunit;
      continue;
    }
    // Other nonzero results, such as a resize, build the dialog again with the same unit and the
    // value typed so far.
    if (r != 0 && r != ACT_ROUND) continue;
    *value = v;
    return r == ACT_ROUND ? 1 : 0;
  }
}

}  // namespace

int led_parsenum(const char *answer, int allowneg, double *value) {
  char s[NAMEBUF + 1];
  normalise(answer, s);
  return numtext(s, allowneg, value);
}

int led_parsedist(const char *answer, int flags, int inch, double *value) {
  if (!answer || !*answer || iscancel(answer)) return LED_PD_EMPTY;
  char s[NAMEBUF + 1];
  normalise(answer, s);
  // The single-letter answers are tested before the number rules. Without their flag they are
  // refused at once.
  if (std::strcmp(s, "@") == 0) return (flags & LED_ASK_TEXT) ? LED_PD_SPECIAL : LED_PD_BAD;
  if (std::strcmp(s, "r") == 0) return (flags & LED_ASK_ROUND) ? LED_PD_SPECIAL : LED_PD_BAD;
  // Only the suffix of the other unit is taken off. With inch input "25.4mm" becomes 25.4 with
  // inch = 0, giving 960 units; with inch input a trailing double quote stays on and makes the
  // text invalid.
  if (inch && stripsuffix(s, "mm"))
    inch = 0;
  else if (!inch && stripsuffix(s, "\""))
    inch = 1;
  double v;
  // v is a local so that a refused text leaves *value untouched.
  if (numtext(s, flags & LED_ASK_NEG, &v) != 0) return LED_PD_BAD;
  *value = v * (inch ? UNITS_PER_INCH : UNITS_PER_MM);
  return LED_PD_VALUE;
}

int led_parseangle(const char *answer, double *angle) {
  if (!answer || !*answer || iscancel(answer)) return -1;
  char s[NAMEBUF + 1];
  normalise(answer, s);
  // The suffix must go before numtext runs, since that accepts no letters.
  int rad = stripsuffix(s, "r");
  double a;
  if (numtext(s, 1, &a) != 0) return -2;
  if (!rad) a *= RAD_PER_DEG;
  // Subtracting whole turns with floor also brings negative angles into range: -90 degrees is
  // -0.25 turn, floor gives -1, and adding one turn yields 270 degrees.
  a -= std::floor(a * TURNS_PER_RAD) * TWO_PI;
  if (a < 0 || a >= TWO_PI) a = 0;  // rounding at the ends of the turn
  *angle = a;
  return 0;
}

int led_askdist(double *value, const char *format, int flags) {
  assert(value);
  // When the text form is not forced, textform also clears the current dialog as a side effect;
  // distdialog runs only if that succeeded.
  if (!textform(flags & LED_ASK_TEXT)) return distdialog(value, format, flags);
  int inch = led_st().unit != 0;
  char def[64], prompt[LED_MSGMAX + 1], answer[LED_ASK_NUMLEN + 1];
  // The default is in the display unit because the reply is parsed in that unit, whereas the value
  // in the prompt is in mm in both cases.
  defaultnum(def, *value / (inch ? UNITS_PER_INCH : UNITS_PER_MM));
  if (flags & LED_ASK_STR) {
    char num[64];
    vis_numstring(num, 5, *value * MM_PER_UNIT);
    fmtstr(prompt, sizeof prompt, format, num);
  } else {
    fmtreal(prompt, sizeof prompt, format, *value * MM_PER_UNIT);
  }
  readnum(prompt, def, answer);
  double v;
  // An empty or cancelled answer ends silently with -1; only an invalid one shows the message. The
  // special answers return 1 without writing *value.
  switch (led_parsedist(answer, flags, inch, &v)) {
    case LED_PD_VALUE: *value = v; return 0;
    case LED_PD_SPECIAL: return 1;
    case LED_PD_BAD: vis_errnumval(); return -1;
    default: return -1;
  }
}

int led_askangle(double *angle, const char *prompt) {
  assert(angle);
  if (!textform(0)) return realdialog(led_st().profile.dlgangle, prompt, VIS_DF_ANGLE, angle);
  char def[64], answer[LED_ASK_NUMLEN + 1];
  // The default is in degrees without a suffix, so accepting pi / 2 unchanged sends "90" style
  // text back through the degree branch of led_parseangle.
  defaultnum(def, *angle * DEG_PER_RAD);
  readnum(prompt, def, answer);
  double a;
  int r = led_parseangle(answer, &a);
  if (r == -2) vis_errnumval();
  if (r != 0) return -1;
  *angle = a;
  return 0;
}

int led_parsereal(const char *answer, double min, double *value) {
  if (!answer || !*answer || iscancel(answer)) return -1;
  double v;
  // The comparison is strict, so a magnitude equal to min is refused, and with a min of 0 or more
  // so is zero.
  if (led_parsenum(answer, 1, &v) != 0 || !(std::fabs(v) > min)) return -2;
  *value = v;
  return 0;
}

int led_askreal(double *value, const char *format) {
  assert(value);
  const double min = led_st().profile.realmin;
  char prompt[LED_MSGMAX + 1];
  fmtreal(prompt, sizeof prompt, format, *value);
  double v = *value;
  int r;
  // Both forms work on v and leave the same codes in r (0, -1, -2), so the message and the write
  // to *value are shared below.
  if (!textform(0)) {
    if (realdialog(led_st().profile.dlgreal, prompt, 0, &v) != 0) return -1;
    // realdialog knows nothing of the minimum, so it is tested here; the text form gets the same
    // test from led_parsereal.
    r = std::fabs(v) > min ? 0 : -2;
  } else {
    char def[64], answer[LED_ASK_NUMLEN + 1];
    defaultnum(def, *value);
    readnum(prompt, def, answer);
    r = led_parsereal(answer, min, &v);
  }
  if (r == -2) vis_errnumval();
  if (r != 0) return -1;
  *value = v;
  return 0;
}

void led_waitspace() {
  vis_statmsg(led_msg(LED_M_WAITSPACE));
  for (;;) {
    // Only the low byte of the key is compared. A low byte of 0 ends the wait too, so the loop
    // does not spin when no key can be delivered.
    int k = vis_waitkey(0) & 0xFF;
    if (k == 0 || k == ' ') break;
  }
  vis_clrmsg();
}

int led_askletter(const char *prompt, const char *letters) {
  for (;;) {
    // The buffer is emptied on each pass so that a refused letter is not carried into the next
    // question.
    char answer[2] = "";
    vis_readtext(prompt, answer, 1);
    if (iscancel(answer)) return -2;
    if (!answer[0]) return -1;
    char c = char(std::tolower(static_cast<unsigned char>(answer[0])));
    // c is not 0 here, so strchr cannot match the terminator. letters must be lower case: with
    // "yn" the answer "N" gives 1. With null letters the question repeats until an empty or cancel
    // answer.
    const char *hit = letters ? std::strchr(letters, c) : nullptr;
    if (hit) return int(hit - letters);
  }
}

char led_drillletter(int drillclass) {
  if (drillclass == 0) return '-';
  if (drillclass >= 1 && drillclass <= 26) return char('A' + drillclass - 1);
  return '?';
}

int led_askdrillclass(int *drillclass) {
  assert(drillclass);
  // The current class is offered as the default. A class outside 0..26 shows as "?", which is
  // refused if it is accepted unedited.
  char c = led_drillletter(*drillclass);
  char prompt[LED_MSGMAX + 1], answer[2] = {c, 0};
  std::snprintf(prompt, sizeof prompt, led_msg(LED_M_ASKDRILL), c);
  vis_readedittext(prompt, answer, 1);
  if (!answer[0] || iscancel(answer)) return -1;
  unsigned char a = static_cast<unsigned char>(answer[0]);
  if (a == '-') {
    *drillclass = 0;
    return 0;
  }
  // Either case is accepted: "c" becomes "C", which gives class 3.
  int up = std::toupper(a);
  if (up >= 'A' && up <= 'Z') {
    *drillclass = up - 'A' + 1;
    return 0;
  }
  led_msgshow(LED_M_BADDRILL, answer);
  return -1;
}

int led_parseint(const char *text) {
  if (!text) return -1;
  int v = 0, n = 0;
  for (; text[n]; ++n) {
    // Reaching a fifth character refuses the text, so v stays at most 9999 and cannot overflow. A
    // sign or blank is refused as well.
    if (n >= 4 || text[n] < '0' || text[n] > '9') return -1;
    v = v * 10 + (text[n] - '0');
  }
  return v;
}

const char *led_angletext(int quarters) {
  if (quarters < 0 || quarters > 3) return nullptr;
  // The four angle texts must have consecutive message numbers starting at LED_M_ANGLE0.
  return led_msg(LED_M_ANGLE0 + quarters);
}

// ---- Popup choices ------------------------------------------------------------------------

int led_askpopup(int menu, int def, int again) {
  int e;
  // The popup is shown at least once; without again, LED_MENU_AGAIN is handed back to the caller
  // like any other answer.
  do e = led_menuinput(menu, def, 0);
  while (again && e == LED_MENU_AGAIN);
  return e;
}

namespace {

int popup(int menu, int def, int again) { return led_askpopup(menu, def, again); }

// Maps entry e through table (n results); 0 and *out, or -1 for another entry.
int choose(int e, const int *table, int n, int *out) {
  // This also catches the abort entry: led_defineaskmenus numbers it directly after the real
  // entries, so it equals n. *out is left as it was.
  if (e < 0 || e >= n) return -1;
  if (out) *out = table[e];
  return 0;
}

}  // namespace

int led_askselmode(int *mode, int toggle) {
  // The table serves both popups. Without toggle, n is 2, so entry 2 of popup 115, its abort
  // entry, is not mistaken for the toggle mode of popup 168.
  static const int results[] = {1, 0, 2};
  return choose(popup(toggle ? 168 : 115, -1, 1), results, toggle ? 3 : 2, mode);
}

int led_asktracenet(int *choice) {
  static const int results[] = {0, 1};
  return choose(popup(127, -1, 1), results, 2, choice);
}

int led_askstdwidth(int *choice) {
  static const int results[] = {0, 1};
  return choose(popup(119, -1, 0), results, 2, choice);
}

int led_asktextmirror(int *mode) {
  assert(mode);
  static const int results[] = {0, 1, 2, 17, 18};
  int def = -1;
  // Looks up the entry for the current mode, so mode 17 preselects entry 3; a mode not in the
  // table leaves -1, no preselection.
  for (int i = 0; i < 5; ++i)
    if (results[i] == *mode) def = i;
  return choose(popup(132, def, 1), results, 5, mode);
}

int led_askpinmode(int *choice) {
  static const int results[] = {0, 1};
  return choose(popup(184, -1, 1), results, 2, choice);
}

int led_askclass() { return led_askclassin(131); }

int led_askclassin(int menu) {
  static const int results[] = {100, 101, 102, 103, 200, 501};
  int cls = -1;
  // The result of choose is not needed, as cls keeps its -1 when no valid entry was picked.
  choose(popup(menu, -1, 1), results, 6, &cls);
  return cls;
}

int led_askelemclass(int *mode) { return led_askelemclassin(130, mode); }

int led_askelemclassin(int menu, int *mode) {
  struct Choice {
    int cls, mode;
  };
  // Indexed by entry number, so the rows must stay in the order of the popup's entries. The 15
  // rows cover entries 0..14; entry 15, the cancel entry, falls outside and gives -1.
  static const Choice table[] = {
      {100, LED_SRC_ASK},     {101, LED_SRC_ASK},       {102, LED_SRC_ASK},
      {103, LED_SRC_ASK},     {100, LED_SRC_DEFAULT},   {100, LED_SRC_PRJDEFAULT},
      {100, LED_SRC_PROJECT}, {101, LED_SRC_PROJECT},   {102, LED_SRC_PROJECT},
      {103, LED_SRC_PROJECT}, {100, LED_SRC_PRJNEWEST}, {100, LED_SRC_NEWEST},
      {101, LED_SRC_NEWEST},  {102, LED_SRC_NEWEST},    {103, LED_SRC_NEWEST},
  };
  int e = popup(menu, -1, 1);
  if (e < 0 || e >= int(sizeof table / sizeof table[0])) return -1;
  if (mode) *mode = table[e].mode;
  return table[e].cls;
}

// ---- Units of the length dialogs, popup definitions -----------------------------------------

int led_askunit() { return led_st().unit ? LED_ASKUNIT_MIL : LED_ASKUNIT_MM; }

int led_askunitrow(double x, double y, double xmm, double xmil, int unit) {
  if (vis_dialadd(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, nullptr, 0, x, y, 0, 0, led_msg(LED_M_ASKUNITS)) <
      0)
    return -1;
  // The index of this first radio item is returned because the caller reads the chosen unit from
  // its ival. On failure the items already added remain, and the caller must clear the dialog.
  int radio = vis_dialadd(VIS_DK_RADIO, LED_ASKUNIT_MM, LED_ASKACT_UNIT, unit, 0, 0, 0, nullptr, 0,
                          xmm, y, 0, 0, led_msg(LED_M_ASKMM));
  if (radio < 0 || vis_dialadd(VIS_DK_RADIONEXT, LED_ASKUNIT_MIL, LED_ASKACT_UNIT, 0, 0, 0, 0,
                               nullptr, 0, xmil, y, 0, 0, led_msg(LED_M_ASKMIL)) < 0)
    return -1;
  return radio;
}

int led_defineaskmenus() {
  // abort: the popup ends with "%&Abbruch" (LED_M_ASKABORT) after its own entries; the others
  // hold it among their entries.
  struct Popup {
    int menu, first, count, abort;
  };
  // The texts of a popup are read as first + e, so they must be consecutive in the message table,
  // and count must agree with the result tables of the routines above.
  static const Popup popups[] = {
      {115, LED_M_ASKM115, 2, 1},  {168, LED_M_ASKM168, 3, 1},  {127, LED_M_ASKM127, 2, 1},
      {119, LED_M_ASKM119, 2, 1},  {132, LED_M_ASKM132, 5, 1},  {184, LED_M_ASKM184, 2, 1},
      {131, LED_M_ASKM131, 6, 1},  {130, LED_M_ASKM130, 16, 0}, {104, LED_M_ASKM104, 15, 0},
      {140, LED_M_ASKM140, 15, 0}, {113, LED_M_ASKM113, 8, 0},  {114, LED_M_ASKM114, 7, 0},
      {182, LED_M_ASKM182, 2, 1},
  };
  for (const Popup &p : popups) {
    if (!vis_defmenu(p.menu, 2)) return -1;
    for (int e = 0; e < p.count; ++e)
      if (!vis_menuaddalways(e, led_msg(p.first + e))) return -1;
    // The abort entry gets number count, one past the real entries, which the choice routines rely
    // on to treat it as a cancel.
    if (p.abort && !vis_menuaddalways(p.count, led_msg(LED_M_ASKABORT))) return -1;
  }
  return 0;
}

// ---- Text and the end point along a direction -----------------------------------------------

namespace {

// The distance of two points picked by the user as a text into text (size bytes): "%5.1f"
// and a double quote in inch display, "%5.1fmm" else. 0, or -1 when a pick was cancelled.
int disttext(char *text, int size) {
  const LedState &s = led_st();
  if (led_inputpoint(LED_RK_NONE, s.originx, s.originy, s.originx, s.originy) != 0) return -1;
  // The first point must be saved now because the second pick overwrites vis_pointer.
  double x1 = vis_pointer.x, y1 = vis_pointer.y;
  if (led_inputpoint(LED_RK_LINE, x1, y1, x1, y1) != 0) return -1;
  double d = std::hypot(vis_pointer.x - x1, vis_pointer.y - y1);
  // d is in internal units: a distance of 960 prints as 1.0 in inch display and as 25.4 in mm
  // display.
  if (led_st().unit)
    std::snprintf(text, size_t(size), led_msg(LED_M_ASKDISTIN), d * INCH_PER_UNIT);
  else
    std::snprintf(text, size_t(size), led_msg(LED_M_ASKDISTMM), d * MM_PER_UNIT);
  return 0;
}

}  // namespace

int led_asktext(char *text, int size) {
  assert(text && size > 0);
  // cap excludes the terminator and is limited by both the caller's buffer and the local one; a
  // size of 1 leaves room for an empty text only.
  int cap = size - 1 < LED_ASK_TEXTLEN ? size - 1 : LED_ASK_TEXTLEN;
  char answer[LED_ASK_TEXTLEN + 1];
  // Editing happens in a copy, so a cancelled question or pick leaves text as it was.
  std::snprintf(answer, size_t(cap) + 1, "%s", text);
  vis_readedittext(led_msg(LED_M_ASKTEXT), answer, cap);
  if (!answer[0] || iscancel(answer)) return -1;
  // Only an answer of exactly "#" starts the picks; "#1" is stored as ordinary text. The size
  // passed on includes the terminator.
  if (std::strcmp(answer, "#") == 0) return disttext(text, cap + 1);
  std::snprintf(text, size_t(cap) + 1, "%s", answer);
  return 0;
}

int led_askangleend(double *x, double *y, double sx, double sy, double angle) {
  assert(x && y);
  LedState &s = led_st();
  // The band direction is shared state as a unit vector and must be set before the input starts;
  // it is put back to zero after the loop.
  s.rubberdx = std::cos(angle), s.rubberdy = std::sin(angle);
  vis_prompt(led_msg(LED_M_ASKENDPT));
  int result = -1;
  for (;;) {
    LedInputData &d = led_inputdata();
    // d refers to the shared input data, so this resets and refills it on each pass, including
    // after a popup or key program has run in between.
    d = LedInputData{};
    d.x1 = sx, d.y1 = sy, d.kind = LED_RK_DIRLINE;
    int r = led_inputline(LED_RK_DIRLINE, 0, sx, sy, nullptr, 0, LDM_LAYER_NONE, 0, 0, nullptr, 0,
                          LDM_LAYER_NONE, nullptr);
    if (r == LED_IN_POINT) {
      *x = vis_pointer.x, *y = vis_pointer.y;
      result = 0;
      break;
    }
    if (r == LED_IN_POPUP) {
      led_shellops().viewpopup();
      continue;
    }
    // A key that started a program resumes the input; any other key or result leaves the loop with
    // result still -1.
    if (r != LED_IN_KEY || !led_runkeyprog()) break;
  }
  // Every way out of the loop is a break, so this cleanup runs after a cancel as well as after a
  // placed point.
  led_inputdatareset();
  s.rubberdx = s.rubberdy = 0;
  return result;
}
