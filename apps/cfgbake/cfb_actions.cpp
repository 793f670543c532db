// cfgbake: grammar actions of the SETUP text. Form actions check and keep the values of the
// statement being read (cfb_stmt); statement actions enter them into the setup (cfb_values).
// Range errors stop the parse (ctl_stop); duplicate definitions are reported and the parse goes
// on (the error flag of the frame makes the run fail).
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "cfb_int.h"
#include "utl_text.h"

CfbStmt cfb_stmt;

namespace {

// A stopping error: the line error, then status 256.
int stop(int msg) {
  ctl_lineerror(cfb_text(msg));
  return ctl_stop();
}

// A duplicate definition: reported, the parse goes on. Returns 0.
int duplicate(int msg) {
  ctl_lineerror(cfb_text(msg));
  return 0;
}

// A number from 1 to 100 given in the text, as the index 0..99; -1 outside.
int index100(int n) { return n >= 1 && n <= CFB_DOCLAYERS ? n - 1 : -1; }

// The integer value of a number text as the standard conversion gives it; a value beyond the
// range of int is held at the nearer limit.
int intvalue(const char *text) {
  errno = 0;
  long v = std::strtol(text, nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

// A switch-like value: set when still -1, else it must not change.
int setonce(int *slot, int value) {
  if (*slot >= 0 && *slot != value) return duplicate(CFB_DBLVALUE);
  *slot = value;
  return 0;
}

// A text value: set when the earlier one is empty or equal.
int settext(char *slot, const char *value, int size) {
  if (slot[0] != 0 && std::strcmp(slot, value) != 0) return duplicate(CFB_DBLVALUE);
  utl_strncpy(slot, value, size);
  return 0;
}

}  // namespace

int cfb_actnumber() {
  cfb_stmt.number = intvalue(ctl_scanstate.prevtok);
  return 0;
}

// A NUL byte inside a string is a damaged text, not a character to drop: the input is refused
// as unreadable.
int cfb_actstring() {
  if (ctl_scanstate.prevnul) return stop(CFB_PRSRDERR);
  utl_strncpy(cfb_stmt.str, ctl_scanstate.prevtok, CFB_STRLEN);
  return 0;
}

int cfb_actdoclayer() {
  cfb_stmt.layer = index100(cfb_stmt.number);
  if (cfb_stmt.layer < 0) return stop(CFB_INVDOCLAY);
  cfb_stmt.dispindex = -1;
  return 0;
}

int cfb_actdispindex() {
  int k = index100(cfb_stmt.number);
  if (k < 0) return stop(CFB_INVDOCIDX);
  cfb_stmt.dispindex = k;
  return 0;
}

int cfb_actsiglayer() {
  cfb_stmt.layer = index100(cfb_stmt.number);
  if (cfb_stmt.layer < 0) return stop(CFB_INVSIGLAY);
  return 0;
}

// Blanks at both ends removed; the first 18 bytes are the layer text.
int cfb_actname() {
  const char *p = cfb_stmt.str;
  while (*p == ' ') p++;
  size_t n = std::strlen(p);
  while (n > 0 && p[n - 1] == ' ') n--;
  if (n == 0) return stop(CFB_INVLAYNAM);
  if (n > CFB_LAYTEXTLEN) n = CFB_LAYTEXTLEN;
  std::memcpy(cfb_stmt.laytext, p, n);
  cfb_stmt.laytext[n] = 0;
  return 0;
}

// Empty stays empty; else ".ddb" is cut (case ignored) and the rest must not be empty.
int cfb_actfile() {
  char buf[CFB_STRLEN + 1];
  std::memcpy(buf, cfb_stmt.str, sizeof buf);
  if (buf[0] != 0) {
    utl_cutext(buf, ".ddb");
    if (buf[0] == 0) return stop(CFB_INVFNAME);
  }
  utl_strncpy(cfb_stmt.file, buf, CFB_FILELEN);
  return 0;
}

// "*" stays; any other text becomes its first word in lower case.
int cfb_actelement() {
  char buf[CFB_STRLEN + 1];
  std::memcpy(buf, cfb_stmt.str, sizeof buf);
  if (std::strcmp(buf, "*") != 0 && (utl_firstword(buf) == nullptr || buf[0] == 0))
    return stop(CFB_INVENAME);
  utl_strncpy(cfb_stmt.element, buf, CFB_NAMELEN);
  return 0;
}

int cfb_actcolour() {
  if (cfb_stmt.number < 0 || cfb_stmt.number >= CFB_COLORS) return stop(CFB_INVCOLOR);
  cfb_stmt.colour = cfb_stmt.number;
  return 0;
}

// The screen scales, when the "," and the ")" after their numbers are read: a scale given
// before (0 or above) is a duplicate.
static int setscale(double *scale) {
  if (*scale >= 0) return duplicate(CFB_DBLVALUE);
  *scale = std::strtod(ctl_scanstate.prevtok, nullptr);
  return 0;
}
int cfb_actscalex() { return setscale(&cfb_values.scalex); }
int cfb_actscaley() { return setscale(&cfb_values.scaley); }

int cfb_actframeitem(int index) {
  cfb_stmt.item = index;
  cfb_stmt.kind = -1;
  cfb_stmt.back = 0;
  return 0;
}

int cfb_actmenukind(int kind) {
  cfb_stmt.kind = kind;
  cfb_stmt.item = -1;
  cfb_stmt.back = 0;
  return 0;
}

// --- statements ------------------------------------------------------------------------------

int cfb_stdoclayer() {
  CfbStmt &st = cfb_stmt;
  auto &d = cfb_values.doc[st.layer];
  if (d.name[0] != 0) return duplicate(CFB_DBLLAY);
  if (st.dispindex >= 0) {
    if (cfb_values.taken[st.dispindex]) {
      duplicate(CFB_DBLLAYIDX);
      st.dispindex = -1;
    } else {
      cfb_values.taken[st.dispindex] = 1;
    }
  }
  std::memcpy(d.name, st.laytext, sizeof d.name);
  d.side = st.side;
  d.mode = st.mode;
  d.dispindex = st.dispindex;
  return 0;
}

int cfb_stpadlayer() { return setonce(&cfb_values.padlayer, cfb_stmt.sw); }

int cfb_stmenuline() {
  CfbStmt &st = cfb_stmt;
  if (st.menuline < 0 || st.menuline >= CFB_MENULINES) return stop(CFB_INVMENULN);
  auto &l = cfb_values.sigmenu[st.menuline];
  if (l.text[0] != 0 && (std::strcmp(l.text, st.laytext) != 0 || l.layer != st.layer))
    return duplicate(CFB_DBLMENULN);
  std::memcpy(l.text, st.laytext, sizeof l.text);
  l.layer = st.layer;
  if (cfb_values.sigcount < st.menuline + 1) cfb_values.sigcount = st.menuline + 1;
  return 0;
}

int cfb_sttoplayer() { return settext(cfb_values.toplayer, cfb_stmt.laytext, CFB_LAYTEXTLEN); }

int cfb_stdocmenu() {
  CfbStmt &st = cfb_stmt;
  if (st.menuline < 0 || st.menuline >= CFB_MENULINES) return stop(CFB_INVMENULN);
  int &e = cfb_values.docmenu[st.menuline];
  if (e >= 0 && e != st.layer) return duplicate(CFB_DBLMENULN);
  e = st.layer;
  if (cfb_values.doccount < st.menuline + 1) cfb_values.doccount = st.menuline + 1;
  return 0;
}

// Plot mark and group display layer: -1 (none) is a value too, so a flag tells "given".
static int setlayer(int *layer, int *given) {
  if (*given && *layer != cfb_stmt.layer) return duplicate(CFB_DBLVALUE);
  *layer = cfb_stmt.layer;
  *given = 1;
  return 0;
}
int cfb_stplotmark() { return setlayer(&cfb_values.plotmark, &cfb_values.plotgiven); }
int cfb_stgrpdisplay() { return setlayer(&cfb_values.grpdisplay, &cfb_values.grpgiven); }

int cfb_stlaylib() { return settext(cfb_values.laylib, cfb_stmt.file, CFB_PATHLEN); }
int cfb_stdgrlib() { return settext(cfb_values.dgrlib, cfb_stmt.file, CFB_PATHLEN); }
int cfb_strootdir() { return settext(cfb_values.rootdir, cfb_stmt.file, CFB_PATHLEN); }
int cfb_stelement() { return settext(cfb_values.element, cfb_stmt.element, CFB_NAMELEN); }

int cfb_stframecolor() {
  CfbStmt &st = cfb_stmt;
  if (st.item >= 0) return setonce(&cfb_values.framecolor[st.item], st.colour);
  int *table = st.back ? cfb_values.menuback : cfb_values.menucolor;
  return setonce(&table[st.kind], st.colour);
}

int cfb_stuserunits() { return setonce(&cfb_values.userunits, cfb_stmt.sw); }
int cfb_stmenumode() { return setonce(&cfb_values.menumode, cfb_stmt.menuchoice); }
int cfb_stfont() { return setonce(&cfb_values.font, cfb_stmt.number); }

int cfb_stundo(int *steps) {
  if (cfb_stmt.number < CFB_UNDOMIN || cfb_stmt.number > CFB_UNDOMAX) return stop(CFB_INVUNDO);
  *steps = cfb_stmt.number;
  return 0;
}
