// glyphin: the lexical form of the font text, its grammar actions and the read run.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gli_int.h"
#include "opk_input.h"
#include "utl_text.h"

GliState gli_state;

namespace {

// Keywords in token order (codes 8 to 11), compared exactly.
const char *const kKeywords[] = {"END", "FONT", "CHAR", "POLY", nullptr};
const CtlScanConfig kScan = {kKeywords, nullptr, ".;(,)", "/*", "*/"};
constexpr int kDotToken = 12;

// Parse status -> message slot; a status not listed (an action's stop among them) gives the
// general text.
struct GliStatusText {
  int status;
  int msg;
};
const GliStatusText kStatusTexts[] = {
    {OPK_ST_CLOSE, GLI_PERRRW},     {OPK_ST_STKFULL, GLI_PERRSTK},  {OPK_ST_OPEN, GLI_PERRNFILE},
    {OPK_ST_TOKLEN, GLI_PERRITLEN}, {OPK_ST_SYNTAX, GLI_PERRSYNTX},
};

void reportstatus(int status) {
  int msg = GLI_PERROTHER;
  for (const GliStatusText &t : kStatusTexts)
    if (t.status == status) msg = t.msg;
  if (msg == GLI_PERRSYNTX) ctl_setarg(ctl_scanstate.tok);
  ctl_lineerror(gli_text(msg));
}

// A stopping error with the argument text: the line error, then status 256.
int stop(int msg, const char *arg) {
  ctl_setarg(arg);
  ctl_lineerror(gli_text(msg));
  return ctl_stop();
}

// The integer value of a number text (its leading digits); -1 beyond the range of long long.
long long numbervalue(const char *text) {
  errno = 0;
  long long v = std::strtoll(text, nullptr, 10);
  return errno == ERANGE ? -1 : v;
}

}  // namespace

// The "." after END ends the text: nothing after it is read.
const CtlLanguage gli_language = {&kScan, gliyyparse, kDotToken};

void gli_reset() {
  std::memset(&gli_state, 0, sizeof gli_state);
  gli_state.font.count = 1;
  gli_state.code = -1;
  ctl_state.line = 0;
  ctl_state.errflag = 0;
}

int gli_fontname() {
  utl_strncpy(gli_state.name, ctl_scanstate.prevtok, DDB_NAMELEN);
  utl_strlower(gli_state.name);
  return 0;
}

int gli_number() {
  gli_state.number = numbervalue(ctl_scanstate.prevtok);
  return 0;
}

int gli_coord() {
  gli_number();
  if (gli_state.number < 0 || gli_state.number > GLI_MAXCOORD)
    return stop(GLI_COORD, ctl_scanstate.prevtok);
  return 0;
}

// CHAR code ";": the code becomes current and its earlier points are dropped.
int gli_charstart() {
  long long c = gli_state.number;
  if (c < 0 || c >= GLI_MAXCODES) {
    ctl_lineerror(gli_text(GLI_CHILL));
    return ctl_stop();
  }
  GliFont &f = gli_state.font;
  gli_state.code = static_cast<int>(c);
  if (f.count < gli_state.code + 1) f.count = gli_state.code + 1;
  f.points[gli_state.code] = 0;
  return 0;
}

// The "," after a point's x: a new last point of the current character with that x.
int gli_pointx() {
  GliFont &f = gli_state.font;
  int c = gli_state.code;
  if (f.points[c] >= GLI_MAXPOINTS) {
    char arg[16];
    std::snprintf(arg, sizeof arg, "%d", c);
    return stop(GLI_POINTS, arg);
  }
  f.x[c][f.points[c]] = static_cast<int>(gli_state.number);
  f.y[c][f.points[c]] = 0;
  f.points[c]++;
  return 0;
}

// The ")" after a point's y.
int gli_pointy() {
  GliFont &f = gli_state.font;
  int c = gli_state.code;
  f.y[c][f.points[c] - 1] = static_cast<int>(gli_state.number);
  return 0;
}

// The ";" after a polyline: its last x becomes the complement that marks the end.
int gli_polyend() {
  GliFont &f = gli_state.font;
  int c = gli_state.code;
  int &x = f.x[c][f.points[c] - 1];
  x = ~x;
  return 0;
}

int gli_readfont(const char *file) {
  gli_reset();
  ctl_setfile(file);
  if (ctl_parse(file, &gli_language) != 0) {
    reportstatus(ctl_status());
    return -1;
  }
  return ctl_state.errflag ? -1 : 0;
}
