// The window library's share of the User Language editor parameters.
#include "vis_ulpar.h"

#include <cstdlib>
#include <cstring>

#include "utl_text.h"
#include "vis_cmd.h"
#include "vis_dberr.h"
#include "vis_dlg.h"
#include "vis_entry.h"
#include "vis_getcmd.h"
#include "vis_init.h"
#include "vis_mainwin.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_svc.h"
#include "vis_view.h"

namespace {

// How vis_setintpar treats a new value: BOOLEAN stores 0 or 1, so 5 becomes 1; RANGE refuses a
// value outside lo..hi; ANY stores it unchanged; READONLY refuses every write. Only RANGE reads lo
// and hi.
enum Rule { BOOLEAN, RANGE, ANY, READONLY };

int capabilities = 0;  // storage of the read-only feature set (refreshed at every read)
int dialposkey = 0;    // integer parameter 16
double dialposy = 0;   // y of the last read of double parameter 8

struct Param {
  int number;
  int *(*where)();
  Rule rule;
  int lo, hi;
};

// The address comes from a call, so a getter can do work first: entry 41 refreshes capabilities
// each time where() runs.
const Param kParams[] = {
    {4, [] { return &vis_view.state; }, RANGE, 0, 2},
    {6, [] { return &vis_lib.filedlgstyle; }, ANY, 0, 0},
    {7, [] { return &vis_lib.listmode; }, ANY, 0, 0},
    {8, [] { return &vis_lib.selsetting; }, ANY, 0, 0},
    {11, [] { return &vis_cmdhist.recordoff; }, BOOLEAN, 0, 1},
    {12, [] { return &vis_cmdloop.inputopts; }, RANGE, 0, 15},
    {16, [] { return &dialposkey; }, ANY, 0, 0},
    {26, [] { return &vis_cmdloop.keyrecord; }, ANY, 0, 0},
    {36, [] { return &vis_lib.selsetting36; }, BOOLEAN, 0, 1},
    {37, [] { return &vis_fatalbox; }, BOOLEAN, 0, 1},
    {41, [] { return &(capabilities = vis_capabilities()); }, READONLY, 0, 0},
    {42, [] { return &vis_progress.winon; }, BOOLEAN, 0, 1},
    {43, [] { return &vis_progress.cancel; }, BOOLEAN, 0, 1},
    {52, [] { return &vis_mboxdefault; }, ANY, 0, 0},
};

const Param *find(int number) {
  for (const Param &p : kParams)
    if (p.number == number) return &p;
  return nullptr;
}

// These lists serve only vis_ulparowns and must stay in step with the switch cases of the
// functions below.
const int kDblNumbers[] = {0, 1, 8, 9, 11, 12, 13};
const int kStrNumbers[] = {4, 10, 20, 21};

template <size_t N>
bool listed(const int (&list)[N], int n) {
  for (int v : list)
    if (v == n) return true;
  return false;
}

}  // namespace

int vis_ulparowns(int kind, int number) {
  if (kind == 0) return find(number) != nullptr;
  if (kind == 1) return listed(kDblNumbers, number);
  return listed(kStrNumbers, number);
}

int vis_getintpar(int number, int *value) {
  const Param *p = find(number);
  if (!p) return -1;
  // Handling waiting messages first lets a cancel request still in the queue reach the flag before
  // it is read.
  if (number == 43) vis_pumpmessages();
  if (value) *value = *p->where();
  return 0;
}

int vis_setintpar(int number, int value) {
  const Param *p = find(number);
  if (!p || p->rule == READONLY) return -1;
  if (p->rule == RANGE && (value < p->lo || value > p->hi)) return -1;
  // The display state goes through vis_setviewstate instead of a plain store; the range check
  // above has already limited it to 0..2.
  if (number == 4) return vis_setviewstate(value), 0;
  *p->where() = p->rule == BOOLEAN ? value != 0 : value;
  return 0;
}

int vis_getdblpar(int number, double *value) {
  double v = 0, w = 0, h = 0;
  switch (number) {
    case 0: v = vis_lib.dialwidth; break;
    case 1: v = vis_lib.dialheight; break;
    case 8: {
      int key = dialposkey;
      // Cleared before the lookup, so one write of integer 16 serves one read, even a failed one;
      // a second read returns -1 until 16 is set again. Parameter 9 then gives the y kept here, so
      // read 8 before 9.
      dialposkey = -1;
      if (key < 0 || vis_dialgetpos(key, &w, &h) < 0) return -1;
      v = w, dialposy = h;
      break;
    }
    case 9: v = dialposy; break;
    case 11: v = vis_lib.previewfactor; break;
    // One call yields both units; the one not asked for lands in a scratch variable.
    case 12: vis_getdialunits(&v, &h); break;
    case 13: vis_getdialunits(&w, &v); break;
    default: return -1;
  }
  if (value) *value = v;
  return 0;
}

int vis_setdblpar(int number, double value) {
  switch (number) {
    case 0: vis_setdialwidth(value); return 0;
    case 1: vis_setdialheight(value); return 0;
    // Writes to these are accepted without effect and report success.
    case 8:
    case 9:
    case 12:
    case 13: return 0;
    // The stored value is the complement: writing 0.3 stores 0.7, which is what the next read
    // returns.
    case 11: vis_lib.previewfactor = value >= 0.05 && value <= 0.95 ? 1.0 - value : 0.75; return 0;
    default: return -1;
  }
}

int vis_getstrpar(int number, std::string *value) {
  switch (number) {
    case 10: {
      char *t = vis_getclipboard();
      *value = t ? t : "";
      // The clipboard text is owned here and freed once copied; null reads as an empty string.
      std::free(t);
      return 0;
    }
    case 20: *value = vis_lib.labellocal; return 0;
    case 21: *value = vis_lib.labelglobal; return 0;
    // String 4 also ends here, being write only, although vis_ulparowns claims it.
    default: return -1;
  }
}

int vis_setstrpar(int number, const char *text) {
  const char *t = text ? text : "";
  switch (number) {
    case 4: {
      char buf[261];
      utl_strncpy(buf, t, 260);
      return vis_settextcursor(buf) < 0 ? -1 : 0;
    }
    case 10: return vis_setclipboard(t) < 0 ? -1 : 0;
    case 20: utl_strncpy(vis_lib.labellocal, t, VIS_LIBLABELLEN); return 0;
    case 21: utl_strncpy(vis_lib.labelglobal, t, VIS_LIBLABELLEN); return 0;
    default: return -1;
  }
}
