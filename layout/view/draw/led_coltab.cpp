// Colour table element (class 501): reading, writing and stepping through the tables of
// "lyt.dat". The format is described in led_color.h.
#include <cstring>

#include "ddb.h"
#include "ddb_copy.h"
#include "ddb_guard.h"
#include "ldm_layer.h"
#include "ldm_text.h"
#include "led_color.h"
#include "led_state.h"
#include "utl_path.h"
#include "utl_text.h"

namespace {

constexpr int kPathLen = 400;  // bytes of a file path
constexpr char kStandard[] = "standard";

enum {
  kTagEnd = 0,
  kTagSigCol = 1,
  kTagSpecCol = 2,
  kTagDocCol = 3,
  kTagPowCol = 4,
  kTagSigPat = 5,
  kTagSpecPat = 6,
  kTagDocPat = 7,
  kTagPowPat = 8,
};

// An open design file, closed on every path; the element open on it is closed first.
using File = DdbFileGuard;

// Reads one count of the stream: 0, or -1 (read failure, or a negative count: damaged).
int readcount(DdbHandle h, int *n) {
  if (ddb_readint(h, n) != 0) return -1;
  if (*n < 0) return ddb_damaged(h);
  return 0;
}

// Reads n ints into dst[0..size-1]; entries beyond size are read and dropped.
int readvector(DdbHandle h, int n, int *dst, int size) {
  for (int i = 0; i < n; i++) {
    int v;
    if (ddb_readint(h, &v) != 0) return -1;
    if (i < size) dst[i] = v;
  }
  return 0;
}

// A block of tags 1, 2, 4, 5, 6, 8: count and entries; *count receives the count.
int readlist(DdbHandle h, int *dst, int size, int *count) {
  if (readcount(h, count) != 0) return -1;
  return readvector(h, *count, dst, size);
}

// A documentary block (tags 3, 7): n rows of m ints.
int readdoc(DdbHandle h, int *dst) {
  int n, m;
  if (readcount(h, &n) != 0 || readcount(h, &m) != 0) return -1;
  if (m == 0) return 0;  // rows without entries hold nothing to read
  for (int k = 0; k < n; k++) {
    int row[LED_NDOCSIDES];
    if (readvector(h, m, row, LED_NDOCSIDES) != 0) return -1;
    if (k >= LED_NDOCROWS) continue;
    for (int s = 0; s < LED_NDOCSIDES && s < m; s++) dst[k * LED_NDOCSIDES + s] = row[s];
  }
  return 0;
}

// Special colours of the earlier forms with n entries (index = -1 - layer code).
void oldspecialcolours(int n) {
  int *c = led_colors().speccol;
  if (n == 10) {
    for (int i = 9; i >= 5; i--) c[i + 1] = c[i];  // -6..-10 become -7..-11
    c[5] = c[0];                                   // inner layers as all layers
  }
  if (n <= 11)
    for (int k = 0; k < LED_DRILLCLASSES; k++) c[11 + k] = c[6];
  if (n <= 38) c[38] = c[39] = 0;
}

void oldspecialpatterns(int n) {
  int *p = led_colors().specpat;
  if (n <= 11) p[6] = 0;
  if (n <= 38) p[38] = p[39] = 1;
}

// Reads the blocks up to tag 0: 0, or -1 with ddb_error.
int readblocks(DdbHandle h) {
  LedColors &c = led_colors();
  for (;;) {
    int tag, n;
    if (ddb_readint(h, &tag) != 0) return -1;
    switch (tag) {
      case kTagEnd: return 0;
      case kTagSigCol:
        if (readlist(h, c.sigcol, LED_NSIGNAL, &n) != 0) return -1;
        break;
      case kTagSpecCol:
        if (readlist(h, c.speccol, LED_NSPECIAL, &n) != 0) return -1;
        oldspecialcolours(n);
        break;
      case kTagDocCol:
        if (readdoc(h, c.doccol) != 0) return -1;
        break;
      case kTagPowCol:
        if (readlist(h, c.powcol, LED_NPOWER, &n) != 0) return -1;
        break;
      case kTagSigPat:
        if (readlist(h, c.sigpat, LED_NSIGNAL, &n) != 0) return -1;
        break;
      case kTagSpecPat:
        if (readlist(h, c.specpat, LED_NSPECIAL, &n) != 0) return -1;
        oldspecialpatterns(n);
        break;
      case kTagDocPat:
        if (readdoc(h, c.docpat) != 0) return -1;
        break;
      case kTagPowPat:
        if (readlist(h, c.powpat, LED_NPOWER, &n) != 0) return -1;
        break;
      default: return ddb_damaged(h);
    }
  }
}

int writelist(DdbHandle h, int tag, const int *src, int n) {
  if (ddb_writeint(h, tag) != 0 || ddb_writeint(h, n) != 0) return -1;
  for (int i = 0; i < n; i++)
    if (ddb_writeint(h, src[i]) != 0) return -1;
  return 0;
}

int writedoc(DdbHandle h, int tag, const int *src) {
  if (ddb_writeint(h, tag) != 0 || ddb_writeint(h, LED_NDOCROWS) != 0 ||
      ddb_writeint(h, LED_NDOCSIDES) != 0)
    return -1;
  for (int i = 0; i < LED_NDOC; i++)
    if (ddb_writeint(h, src[i]) != 0) return -1;
  return 0;
}

int writeblocks(DdbHandle h) {
  const LedColors &c = led_colors();
  if (writelist(h, kTagSigCol, c.sigcol, LED_NSIGNAL) != 0 ||
      writelist(h, kTagSpecCol, c.speccol, LED_NSPECIAL) != 0 ||
      writedoc(h, kTagDocCol, c.doccol) != 0 ||
      writelist(h, kTagPowCol, c.powcol, LED_NPOWER) != 0 ||
      writelist(h, kTagSigPat, c.sigpat, LED_NSIGNAL) != 0 ||
      writelist(h, kTagSpecPat, c.specpat, LED_NSPECIAL) != 0 ||
      writedoc(h, kTagDocPat, c.docpat) != 0 || writelist(h, kTagPowPat, c.powpat, LED_NPOWER) != 0)
    return -1;
  return ddb_writeint(h, kTagEnd);
}

// The element's class word when the design file holds a colour table under it: 1 and the word
// in *word; 0 when not; -1 when the file cannot be opened.
int elemtable(const char *file, int cls, const char *elemname, char *word) {
  File f;
  f.h = ddb_open(file, 0);
  if (f.h < 0) return -1;
  utl_copyname(word, ldm_classword(cls, elemname));
  if (ddb_elemopen(f.h, DDB_CLASS_LAYOUTCOLORS, word) != 0) return 0;
  f.elem = true;
  return 1;
}

}  // namespace

int led_lytdat(char *out, int size) { return utl_finddatafile(out, size - 1, UTL_DATA_LYTLIB); }

int led_readcoltab(const char *name, int elemmode, int cls, const char *file,
                   const char *elemname) {
  LedColors &c = led_colors();
  char tab[LED_COLTABNAME + 2];  // with a leading "!" or "?"
  utl_strncpy(tab, name ? name : "", sizeof tab - 1);
  if (!tab[0]) {
    utl_strncpy(tab, kStandard, sizeof tab - 1);
    ldm_loadfont(kStandard);  // a missing font is reported by the element load
    utl_altconfpath(c.trkparam, "trkparam.dat", sizeof c.trkparam - 1);
  } else if (std::strcmp(tab, "..") == 0 && c.prevname[0]) {
    utl_strncpy(tab, c.prevname, sizeof tab - 1);
  }
  char place[kPathLen + 1];
  if (led_lytdat(place, sizeof place) != 0) return ddb_seterror(DDB_ERR_NOMEM);
  bool withelem = false;
  if (elemmode && cls != -1) {
    char word[LED_COLTABNAME + 1];
    int r = elemtable(file, cls, elemname, word);
    if (r < 0) return -1;
    if (r == 1) {
      withelem = true;
      utl_strncpy(tab, word, sizeof tab - 1);
      utl_strncpy(place, file, sizeof place - 1);
    }
  }
  char lib[kPathLen + 1];
  utl_altconfpath(lib, "lyt.dat", kPathLen);
  char chosen[kPathLen + 1];
  const LedState &s = led_st();
  int pref = withelem && !s.profile.altconfall ? 0 : s.libfirst;
  ddb_elemfile(place, lib, DDB_CLASS_LAYOUTCOLORS, tab, pref, chosen, sizeof chosen);
  File f;
  f.h = ddb_open(chosen, 0);
  if (f.h < 0) return -1;
  if (ddb_elemopen(f.h, DDB_CLASS_LAYOUTCOLORS, tab) != 0) {
    bool nodefault =
        ddb_error.code == DDB_ERR_NOTFOUND && !withelem && std::strcmp(tab, kStandard) == 0;
    return nodefault ? 0 : -1;
  }
  f.elem = true;
  led_resetpatterns();
  if (readblocks(f.h) != 0) return -1;
  if (f.finish() != 0) return -1;
  utl_copyname(c.prevname, c.curname);
  utl_copyname(c.curname, tab);
  utl_copyname(c.elemname, c.curname);
  c.dispchanged = 1;
  c.tabchanged = (!elemmode && led_st().colortablemode) ? 1 : 0;
  return 0;
}

int led_loadcoltab(const char *name) {
  const LedState &s = led_st();
  return led_readcoltab(name, 0, s.elemclass, s.file.c_str(), s.elemname.c_str());
}

int led_reloadcolors(int cls, const char *file, const char *elemname) {
  LedColors &c = led_colors();
  char name[LED_COLTABNAME + 1];
  utl_copyname(name, c.elemname);
  if (!led_st().colortablemode) {
    if (!name[0] || std::strcmp(name, c.curname) == 0) return 0;
    return led_readcoltab(name, 0, cls, file, elemname);
  }
  return led_readcoltab(name, 1, cls, file, elemname);
}

int led_savecoltab(const char *name, const char *file, const char *elemname, int elemmode) {
  const LedState &s = led_st();
  char path[kPathLen + 1];
  char tab[LED_COLTABNAME + 1];
  if (elemmode && s.elemclass != -1 && file && file[0] && elemname && elemname[0]) {
    utl_strncpy(path, file, sizeof path - 1);
    utl_copyname(tab, ldm_classword(s.elemclass, elemname));
  } else {
    if (led_lytdat(path, sizeof path) != 0) return ddb_seterror(DDB_ERR_NOMEM);
    utl_copyname(tab, name ? name : "");
  }
  File f;
  f.h = ddb_open(path, 1);
  if (f.h < 0) return -1;
  if (ddb_elemcreate(f.h, DDB_CLASS_LAYOUTCOLORS, tab, 1) != 0) return -1;
  // An element being written is discarded by the close of a failure path.
  if (writeblocks(f.h) != 0) return -1;
  f.elem = true;
  return f.finish();
}

void led_nextcoltab(int previous, char *out) {
  out[0] = 0;
  char path[kPathLen + 1];
  if (led_lytdat(path, sizeof path) != 0) return;
  File f;
  f.h = ddb_open(path, 0);
  if (f.h < 0) return;
  const char *cur = led_colors().curname;
  if (ddb_elemseek(f.h, DDB_CLASS_LAYOUTCOLORS, previous ? 1 : 0, cur[0] ? cur : nullptr) != 0)
    return;
  f.elem = true;
  const char *n = ddb_elemname(f.h);
  utl_copyname(out, n ? n : "");
}
