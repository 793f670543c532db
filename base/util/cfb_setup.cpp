// Setup elements (class 401): defaults, readers with their clamping, writers.
#include "cfb_setup.h"

#include <cmath>
#include <cstring>

#include "ddb.h"
#include "ddb_output.h"
#include "utl_path.h"
#include "utl_text.h"

namespace {

// Result of one record handler: the record was read, a token could not be read (ddb_error
// set), or the tag is not one of the element's.
enum { REC_OK = 0, REC_FAIL = -1, REC_UNKNOWN = -2 };

// A handler must read exactly the tokens that belong to its tag, or the next value would be taken
// for a tag. values is the element's own setup structure, which the handler casts back.
typedef int (*CfbRecordFn)(DdbHandle h, int tag, void *values);

// cfb_readelem: the common reader loop (see the header). Opens file and element, hands every
// tag but 0 to fn, closes element and file.
int cfb_readelem(const char *file, const char *name, CfbRecordFn fn, void *values) {
  DdbHandle h = ddb_open(file, 0);
  // Every failure to open counts as absent, a file of another format included; values is
  // untouched.
  if (h < 0) return 1;
  if (ddb_elemopen(h, DDB_CLASS_SETUP, name) != 0) {
    // Taken before ddb_close(), so the result does not depend on what closing does to ddb_error.
    int absent = ddb_error.code == DDB_ERR_NOTFOUND;
    ddb_close(h);
    return absent ? 1 : -1;
  }
  for (;;) {
    int tag = 0;
    // Running out of data ends here as well: an element without end record is a failure, not a
    // short but valid element.
    if (ddb_readint(h, &tag) != 0) break;
    if (tag == 0) {
      int rc = ddb_elemclose(h);
      // ddb_close() stands first in the condition so that the file is closed even when closing the
      // element failed.
      return ddb_close(h) == 0 && rc == 0 ? 0 : -1;
    }
    int rc = fn(h, tag, values);
    // An unknown tag cannot be skipped, since nothing tells how many tokens follow it. For
    // REC_FAIL the failed read has already set the error.
    if (rc == REC_UNKNOWN) ddb_seterror(DDB_ERR_FORMAT, name, ddb_filename(h));
    if (rc != REC_OK) break;
  }
  // Values stored by earlier records are not taken back: size 10 followed by a bad record returns
  // -1 with fontsize 10.
  ddb_close(h);
  return -1;
}

// REC_OK is 0, so reads can be joined with ||, which stops at the first failure.
int rdint(DdbHandle h, int *v) { return ddb_readint(h, v) == 0 ? REC_OK : REC_FAIL; }
int rdstr(DdbHandle h, char *buf, int max) {
  // A string that is too long fails the read instead of being cut: a face of 33 characters gives
  // DDB_ERR_DAMAGED.
  return ddb_readstr(h, buf, max) == 0 ? REC_OK : REC_FAIL;
}

// A documentary or signal layer number 0..99, else -1.
int layerornone(int v) { return v >= 0 && v < CFB_DOCLAYERS ? v : -1; }
bool incolors(int v) { return v >= 0 && v < CFB_COLORS; }

// Tag 1: n layer records; the first 100 stored, the table before them cleared.
int rdlayers(DdbHandle h, CfbLaySetup *s) {
  int n = 0;
  if (rdint(h, &n) != REC_OK) return REC_FAIL;
  // dispindex is left alone here because it comes from tag 25 records. With n of 0 or less the
  // table just stays cleared.
  for (CfbDocLayer &d : s->doc) {
    d.name[0] = 0;
    d.side = d.mode = -1;
  }
  for (int i = 0; i < n; i++) {
    // Read into a local first, since records from 100 on must be consumed too or their tokens
    // would be taken for tags. It is zeroed, so the copied name has no stray bytes behind its end.
    CfbDocLayer d{};
    if (rdstr(h, d.name, CFB_NAMELEN) || rdint(h, &d.side) || rdint(h, &d.mode)) return REC_FAIL;
    if (i >= CFB_DOCLAYERS) continue;
    std::memcpy(s->doc[i].name, d.name, sizeof d.name);
    // Copied field by field: assigning the whole record would overwrite the layer's dispindex with
    // the 0 in d.
    s->doc[i].side = d.side;
    s->doc[i].mode = d.mode;
  }
  return REC_OK;
}

// Tag 25: one display index, skipped when out of range or already given.
int rddispindex(DdbHandle h, CfbLaySetup *s) {
  int layer = 0, index = 0;
  if (rdint(h, &layer) || rdint(h, &index)) return REC_FAIL;
  // Both tokens have been read by now, so a skipped record leaves the reader at the next tag.
  if (layerornone(layer) < 0 || layerornone(index) < 0) return REC_OK;
  if (s->doc[layer].dispindex >= 0) return REC_OK;
  // Keeps display indexes unique, the first one given winning: (1,5), (1,6), (2,5) leave layer 1
  // at 5 and layer 2 at -1.
  for (const CfbDocLayer &d : s->doc)
    if (d.dispindex == index) return REC_OK;
  s->doc[layer].dispindex = index;
  return REC_OK;
}

// Tag 26: documentary layer menu, at most 12 lines stored.
int rddocmenu(DdbHandle h, CfbLaySetup *s) {
  int n = 0;
  if (rdint(h, &n) != REC_OK) return REC_FAIL;
  // Starting again from 0 makes a repeated record replace the menu instead of adding to it.
  s->docmenucount = 0;
  for (int i = 0; i < n; i++) {
    int v = 0;
    if (rdint(h, &v) != REC_OK) return REC_FAIL;
    // Values past the last line are read but not kept: of 14 values the first 12 stay.
    if (i < CFB_MENULINES) s->docmenu[s->docmenucount++] = v;
  }
  return REC_OK;
}

// Tag 3: signal layer menu, at most 12 lines stored.
int rdsigmenu(DdbHandle h, CfbLaySetup *s) {
  int n = 0;
  if (rdint(h, &n) != REC_OK) return REC_FAIL;
  s->sigmenucount = 0;
  for (int i = 0; i < n; i++) {
    CfbMenuLine l{};
    if (rdstr(h, l.text, CFB_NAMELEN) || rdint(h, &l.layer)) return REC_FAIL;
    if (i < CFB_MENULINES) s->sigmenu[s->sigmenucount++] = l;
  }
  return REC_OK;
}

int rdundo(DdbHandle h, int *undo) {
  if (rdint(h, undo) != REC_OK) return REC_FAIL;
  // Held at the nearest limit, so 5 reads as 20; a font size out of range goes to 0 instead.
  if (*undo < CFB_UNDOMIN) *undo = CFB_UNDOMIN;
  if (*undo > CFB_UNDOMAX) *undo = CFB_UNDOMAX;
  return REC_OK;
}

int layrecord(DdbHandle h, int tag, void *values) {
  CfbLaySetup *s = static_cast<CfbLaySetup *>(values);
  int v = 0;
  switch (tag) {
    case 1: return rdlayers(h, s);
    case 25: return rddispindex(h, s);
    case 26: return rddocmenu(h, s);
    case 2: return rdint(h, &s->padlayer);
    case 3: return rdsigmenu(h, s);
    case 4: return rdstr(h, s->toplayer, CFB_NAMELEN);
    case 5:
    case 6:
      if (rdint(h, &v) != REC_OK) return REC_FAIL;
      (tag == 5 ? s->plotmark : s->grpdisplay) = layerornone(v);
      return REC_OK;
    case 7: return rdstr(h, s->library, CFB_PATHLEN);
    case 8: return rdstr(h, s->element, CFB_NAMELEN);
    case 11: return rdint(h, &s->userunits);
    // Accepted and dropped, so elements that carry this tag stay readable; laybody() does not
    // write it.
    case 15: return rdint(h, &v);
    case 17: return rdundo(h, &s->undo);
    default: return REC_UNKNOWN;
  }
}

int dgrrecord(DdbHandle h, int tag, void *values) {
  CfbDgrSetup *s = static_cast<CfbDgrSetup *>(values);
  switch (tag) {
    case 7: return rdstr(h, s->library, CFB_PATHLEN);
    case 13: return rdstr(h, s->laylibrary, CFB_PATHLEN);
    case 17: return rdundo(h, &s->undo);
    default: return REC_UNKNOWN;
  }
}

int packrecord(DdbHandle h, int tag, void *values) {
  CfbPackSetup *s = static_cast<CfbPackSetup *>(values);
  switch (tag) {
    case 7: return rdstr(h, s->library, CFB_PATHLEN);
    case 8: return rdstr(h, s->element, CFB_NAMELEN);
    default: return REC_UNKNOWN;
  }
}

// Tags 9, 10, 12: index and colour; stored only when both are in range.
int rdcolor(DdbHandle h, int *table, int count) {
  int index = 0, colour = 0;
  if (rdint(h, &index) || rdint(h, &colour)) return REC_FAIL;
  // A pair out of range leaves the entry as it was, which need not be -1 if an earlier record or
  // the caller set it.
  if (index >= 0 && index < count && incolors(colour)) table[index] = colour;
  return REC_OK;
}

// Tags 18, 19: a scale not above 0 (or not finite) reads as 1.
int rdscale(DdbHandle h, double *scale) {
  if (ddb_readdbl(h, scale) != 0) return REC_FAIL;
  // Written as !(x > 0) because every comparison with NaN is false, so NaN ends up as 1 too;
  // isfinite() then catches infinity.
  if (!(*scale > 0) || !std::isfinite(*scale)) *scale = 1.0;
  return REC_OK;
}

int frmrecord(DdbHandle h, int tag, void *values) {
  CfbFrmSetup *s = static_cast<CfbFrmSetup *>(values);
  switch (tag) {
    case 14: return rdstr(h, s->rootdir, CFB_PATHLEN);
    case 16: return rdint(h, &s->menumode);
    case 9: return rdcolor(h, s->framecolor, CFB_FRAMEITEMS);
    case 10: return rdcolor(h, s->menucolor, CFB_MENUKINDS);
    case 12: return rdcolor(h, s->menuback, CFB_MENUKINDS);
    case 18: return rdscale(h, &s->scalex);
    case 19: return rdscale(h, &s->scaley);
    default: return REC_UNKNOWN;
  }
}

int winrecord(DdbHandle h, int tag, void *values) {
  CfbWinSetup *s = static_cast<CfbWinSetup *>(values);
  switch (tag) {
    case 20:
      if (rdint(h, &s->fontsize) != REC_OK) return REC_FAIL;
      // 0 stands for the standard size, so 7 and 25 both read as 0, not as 8 and 24.
      if (s->fontsize < 8 || s->fontsize > 24) s->fontsize = 0;
      return REC_OK;
    case 21: return rdstr(h, s->fixedface, CFB_FACELEN);
    case 22: return rdstr(h, s->propface, CFB_FACELEN);
    case 23: return rdint(h, &s->fixedweight);
    case 24: return rdint(h, &s->propweight);
    default: return REC_UNKNOWN;
  }
}

// Record writer of one element: every call after the first failure does nothing.
struct CfbWriter {
  DdbHandle h;
  // Once false it stays false, and && then keeps further ddb calls from being made. The bodies can
  // therefore write without checking, and cfb_writeelem() looks at ok once at the end.
  bool ok;
  void i(int v) { ok = ok && ddb_writeint(h, v) == 0; }
  void s(const char *t, int max) { ok = ok && ddb_writestr(h, t, max) == 0; }
  void d(double v) { ok = ok && ddb_writedbl(h, v) == 0; }
  void rec(int tag, int v) { i(tag), i(v); }
  void rec(int tag, const char *t, int max) { i(tag), s(t, max); }
};

typedef void (*CfbBodyFn)(CfbWriter &w, const void *values);

// cfb_writeelem: opens the file read-write, writes the element (body, then the end record) and
// closes element and file. A missing file is made only when the element is complete.
int cfb_writeelem(const char *file, const char *name, CfbBodyFn body, const void *values) {
  DdbHandle h = ddb_open(file, DDB_OPEN_NEW);
  if (h < 0) return -1;
  CfbWriter w{h, ddb_elemcreate(h, DDB_CLASS_SETUP, name, 1) == 0};
  if (w.ok) body(w, values);
  w.i(0);
  w.ok = w.ok && ddb_elemclose(h) == 0;
  // An element that is not complete is given up instead of closed, so a failed store does not
  // leave half an element behind.
  if (!w.ok) return ddb_giveup(h);
  return ddb_close(h);
}

void laybody(CfbWriter &w, const void *values) {
  const CfbLaySetup *s = static_cast<const CfbLaySetup *>(values);
  // All layers are written, unnamed ones too, because the records carry no number: the reader
  // takes the position as the layer.
  w.rec(1, CFB_DOCLAYERS);
  for (const CfbDocLayer &d : s->doc) w.s(d.name, CFB_NAMELEN), w.i(d.side), w.i(d.mode);
  for (int k = 0; k < CFB_DOCLAYERS; k++)
    if (s->doc[k].dispindex >= 0) w.rec(25, k), w.i(s->doc[k].dispindex);
  // With an empty menu there is no tag 26, so loading leaves the caller's menu as it is. The
  // signal menu below is written even with count 0.
  if (s->docmenucount != 0) {
    w.rec(26, s->docmenucount);
    // A line without a layer gets its own position: entries 1, -1, -1 are written as 1, 1, 2.
    for (int k = 0; k < s->docmenucount; k++) w.i(s->docmenu[k] < 0 ? k : s->docmenu[k]);
  }
  w.rec(2, s->padlayer);
  w.rec(3, s->sigmenucount);
  for (int k = 0; k < s->sigmenucount; k++)
    w.s(s->sigmenu[k].text, CFB_NAMELEN), w.i(s->sigmenu[k].layer);
  w.rec(4, s->toplayer, CFB_NAMELEN);
  w.rec(5, s->plotmark);
  w.rec(6, s->grpdisplay);
  w.rec(7, s->library, CFB_PATHLEN);
  w.rec(8, s->element, CFB_NAMELEN);
  w.rec(11, s->userunits);
  w.rec(17, s->undo);
}

void dgrbody(CfbWriter &w, const void *values) {
  const CfbDgrSetup *s = static_cast<const CfbDgrSetup *>(values);
  w.rec(7, s->library, CFB_PATHLEN);
  w.rec(13, s->laylibrary, CFB_PATHLEN);
  w.rec(17, s->undo);
}

void packbody(CfbWriter &w, const void *values) {
  const CfbPackSetup *s = static_cast<const CfbPackSetup *>(values);
  w.rec(7, s->library, CFB_PATHLEN);
  w.rec(8, s->element, CFB_NAMELEN);
}

void colorrecs(CfbWriter &w, int tag, const int *table, int count) {
  for (int k = 0; k < count; k++)
    if (table[k] >= 0) w.rec(tag, k), w.i(table[k]);
}

void frmbody(CfbWriter &w, const void *values) {
  const CfbFrmSetup *s = static_cast<const CfbFrmSetup *>(values);
  w.rec(14, s->rootdir, CFB_PATHLEN);
  w.rec(16, s->menumode);
  colorrecs(w, 9, s->framecolor, CFB_FRAMEITEMS);
  colorrecs(w, 10, s->menucolor, CFB_MENUKINDS);
  colorrecs(w, 12, s->menuback, CFB_MENUKINDS);
  // Tag and value are written apart because rec() has no form for doubles; rec(18, scalex) would
  // convert to an integer token, which rdscale() refuses.
  w.i(18), w.d(s->scalex);
  w.i(19), w.d(s->scaley);
}

void winsizebody(CfbWriter &w, const void *values) {
  const CfbWinSetup *s = static_cast<const CfbWinSetup *>(values);
  // Size 0 gives an element with just its end record, which loads with result 0 and changes
  // nothing.
  if (s->fontsize != 0) w.rec(20, s->fontsize);
}

void winfullbody(CfbWriter &w, const void *values) {
  const CfbWinSetup *s = static_cast<const CfbWinSetup *>(values);
  // Faces and weights depend on the size: with size 0 they are not stored even if they are set.
  if (s->fontsize == 0) return;
  w.rec(20, s->fontsize);
  w.rec(21, s->fixedface, CFB_FACELEN);
  w.rec(22, s->propface, CFB_FACELEN);
  w.rec(23, s->fixedweight);
  w.rec(24, s->propweight);
}

}  // namespace

void cfb_laydefaults(CfbLaySetup *s) {
  std::memset(s, 0, sizeof *s);
  // 0 is a valid layer and a valid index, so "none" has to be -1 and the zeros from memset are not
  // enough.
  for (CfbDocLayer &d : s->doc) d.side = d.mode = d.dispindex = -1;
  for (int &m : s->docmenu) m = -1;
  s->plotmark = s->grpdisplay = -1;
  s->undo = CFB_UNDOMIN;
}

void cfb_dgrdefaults(CfbDgrSetup *s) {
  std::memset(s, 0, sizeof *s);
  s->undo = CFB_UNDOMIN;
}

void cfb_packdefaults(CfbPackSetup *s) { std::memset(s, 0, sizeof *s); }

void cfb_frmdefaults(CfbFrmSetup *s) {
  std::memset(s, 0, sizeof *s);
  // Colour 0 is valid, so -1 marks an entry with no colour of its own; colorrecs() leaves such
  // entries out.
  for (int &c : s->framecolor) c = -1;
  for (int &c : s->menucolor) c = -1;
  for (int &c : s->menuback) c = -1;
  s->scalex = s->scaley = 1.0;
}

void cfb_windefaults(CfbWinSetup *s) {
  std::memset(s, 0, sizeof *s);
  s->fixedweight = s->propweight = 400;
}

int cfb_loadlay(const char *file, CfbLaySetup *s) {
  // Fields without a record keep their value, so the structure must be filled beforehand, normally
  // by cfb_laydefaults(). The handler casts the pointer back unchecked; it and the structure type
  // must belong together, here and in the loaders below.
  return cfb_readelem(file, CFB_ELEM_LAY, layrecord, s);
}
int cfb_loaddgr(const char *file, CfbDgrSetup *s) {
  return cfb_readelem(file, CFB_ELEM_DGR, dgrrecord, s);
}
int cfb_loadpack(const char *file, CfbPackSetup *s) {
  return cfb_readelem(file, CFB_ELEM_PACK, packrecord, s);
}
int cfb_loadfrm(const char *file, CfbFrmSetup *s) {
  return cfb_readelem(file, CFB_ELEM_FRM, frmrecord, s);
}
int cfb_loadwin(const char *file, CfbWinSetup *s) {
  return cfb_readelem(file, CFB_ELEM_WIN, winrecord, s);
}

int cfb_storelay(const char *file, const CfbLaySetup *s) {
  return cfb_writeelem(file, CFB_ELEM_LAY, laybody, s);
}
int cfb_storedgr(const char *file, const CfbDgrSetup *s) {
  return cfb_writeelem(file, CFB_ELEM_DGR, dgrbody, s);
}
int cfb_storepack(const char *file, const CfbPackSetup *s) {
  return cfb_writeelem(file, CFB_ELEM_PACK, packbody, s);
}
int cfb_storefrm(const char *file, const CfbFrmSetup *s) {
  return cfb_writeelem(file, CFB_ELEM_FRM, frmbody, s);
}
int cfb_storewin(const char *file, const CfbWinSetup *s, int faces) {
  // The element is written anew each time, so storing with faces 0 also removes face and weight
  // records stored earlier.
  return cfb_writeelem(file, CFB_ELEM_WIN, faces ? winfullbody : winsizebody, s);
}

int cfb_setupfile(char *out) { return utl_finddatafile(out, CFB_PATHLEN, UTL_DATA_CFGBAKE); }
