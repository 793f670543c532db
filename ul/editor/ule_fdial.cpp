// Dialogs, the name list and the selection dialogs: vux_dialclr, vux_dialaddcontrol,
// vux_dialadvcontrol, vux_dialaskparams, vux_dialboxperm, vux_dialsetcurrent, vux_dialgetdata,
// vux_dialsetdata, vux_dialgettextlen, vux_dialboxbufstore, vux_dialboxbufload,
// vux_dialbmpalloc, vux_nameclr, vux_nameadd, vux_nameget, vux_askname, vux_askddbename,
// vux_asksymname, vux_askddbfname, vux_askdirname, vux_askfilename.
//
// Slots are the window library's: 0 the modal definition (every new control goes there), 1..9
// permanent boxes; the current slot (vis_dialslot) is the one vux_dialgetdata, vux_dialsetdata
// and vux_dialclr address. Definition buffers 1..4 park a modal definition (vis_dialstash.h).
// Real values of controls with the length flag 0x20 cross in metres and are kept in internal
// units; a dialog shows them in its unit (0 mm, 1 inch, 2 mil, 3 micrometres).
#include <cstring>
#include <vector>

#include "ule_int.h"
#include "vis_dialstash.h"
#include "vis_dlg.h"
#include "vis_filedlg.h"
#include "vis_init.h"
#include "vis_namelist.h"
#include "vis_names.h"
#include "vis_popup.h"
#include "vis_seldlg.h"

namespace {

constexpr unsigned kLength = 0x20;
constexpr int kBuffers = 4;
// ULI_TOUNITS turns metres into internal units, so a thousandth of it is the number of units in
// one millimetre. Both calls of vis_dialask in this group pass this factor.
constexpr double kUnitsPerMm = ULI_TOUNITS * 0.001;  // length scale of the dialogs

// Parked definitions, owned here. A null pointer marks a free buffer, and programs see index + 1
// as the buffer number.
VisDialStash *buffers[kBuffers];

// Looks n up in the list of the current slot, so the same number names another control after
// vux_dialsetcurrent. Null when the slot has no list or n is outside it. The pointer leads into
// the list itself, so writes through it change the control.
VisDialItem *item(int n) {
  int count = 0;
  VisDialItem *items = vis_dialitems(vis_dialslot, &count);
  return items && n >= 0 && n < count ? &items[n] : nullptr;
}

int f_dialclr(UliProgram *, UliCell *res) { return uli_resint(res, vis_dialclr()); }

// Shared by both add functions: w and h are the item's width and height in dialog columns/rows.
int addcontrol(UliProgram *p, UliCell *res, double w, double h, const char *label) {
  // Arguments 1 to 11 mean the same in both add functions. The callers check the argument count
  // first and pass in what differs: the size and the label.
  int flags = uli_aint(p, 1), cap = uli_aint(p, 9);
  if (flags < 0 || cap < 0) return uli_resint(res, -1);
  // Scales the three real arguments 5 to 7 together. With flag 0x20 they arrive in metres and are
  // stored in internal units; otherwise the factor 1.0 leaves them as given. Arguments 10 and 11
  // are never scaled.
  double f = (unsigned(flags) & kLength) ? ULI_TOUNITS : 1.0;
  int i = vis_dialadd(unsigned(flags), uli_aint(p, 2), uli_aint(p, 3), uli_aint(p, 4),
                      uli_adbl(p, 5) * f, uli_adbl(p, 6) * f, uli_adbl(p, 7) * f, uli_astr(p, 8),
                      cap, uli_adbl(p, 10), uli_adbl(p, 11), w, h, label);
  // Bad arguments answer -1 and let the program go on, but a failed add is treated as lack of
  // memory and stops it.
  if (i < 0) return uli_fail(ULI_ERR_NOMEM);
  return uli_resint(res, i);
}

// Kind 6 (vertical line) takes the size as its height, every other kind as its width.
int f_dialaddcontrol(UliProgram *p, UliCell *res) {
  if (!uli_has(p, 13)) return uli_resint(res, -1);
  // The mask keeps bits 0 to 3 and 16 to 19, so flags between them do not hide the kind: 0x26
  // (kind 6 with the length flag) still gives 6, while 0x10006 is a different kind.
  bool vline = (unsigned(uli_aint(p, 1)) & 0xF000Fu) == 6;
  double size = uli_adbl(p, 12);
  return addcontrol(p, res, vline ? 0 : size, vline ? size : 0, uli_astr(p, 13));
}

// Takes width and height as separate arguments, which moves the label from argument 13 to 14.
int f_dialadvcontrol(UliProgram *p, UliCell *res) {
  if (!uli_has(p, 14)) return uli_resint(res, -1);
  return addcontrol(p, res, uli_adbl(p, 12), uli_adbl(p, 13), uli_astr(p, 14));
}

// vux_dialaskcall also runs this handler, with its own argument list, so arguments 1 to 4 must
// keep the same meaning in both functions.
int f_dialaskparams(UliProgram *p, UliCell *res) {
  int unit = uli_aint(p, 2);
  double w = uli_adbl(p, 3), h = uli_adbl(p, 4);
  // Written as !(w > 0) rather than w <= 0 so that a NaN is refused as well.
  if (!uli_has(p, 4) || unit < 0 || unit > 3 || !(w > 0) || !(h > 0)) return uli_resint(res, -1);
  return uli_resint(res, vis_dialask(uli_astr(p, 1), unit, kUnitsPerMm, w, h));
}

// A permanent box goes to the first slot 1..9 without a list and without an open box.
int f_dialboxperm(UliProgram *p, UliCell *res) {
  // Only units 0 to 2 are accepted for a permanent box; the modal dialog also takes 3.
  int unit = uli_aint(p, 2);
  double w = uli_adbl(p, 3), h = uli_adbl(p, 4);
  if (!uli_has(p, 4) || unit < 0 || unit > 2 || !(w > 0) || !(h > 0)) return uli_resint(res, -1);
  int slot = -1, count = 0;
  for (int s = 1; s < 10 && slot < 0; s++)
    if (!vis_dialitems(s, &count) && !vis_dialwindow(s)) slot = s;
  // -2 tells the program that all nine slots are taken, as distinct from -1 for bad arguments or a
  // box that could not be made.
  if (slot < 0) return uli_resint(res, -2);
  // The current slot is switched only around the call and put back whether or not it succeeds. The
  // program gets the new slot number as the result and has to select it with vux_dialsetcurrent
  // before reading or changing the box's controls.
  int keep = vis_dialslot;
  vis_dialslot = slot;
  int rc = vis_dialask(uli_astr(p, 1), unit, kUnitsPerMm, w, h);
  vis_dialslot = keep;
  return uli_resint(res, rc < 0 ? -1 : slot);
}

int f_dialsetcurrent(UliProgram *p, UliCell *) {
  int s = uli_aint(p, 1);
  // A number outside 0 to 9 is ignored without an error, and the former slot stays current.
  if (uli_has(p, 1) && s >= 0 && s <= 9) vis_dialslot = s;
  return 0;
}

int f_dialgetdata(UliProgram *p, UliCell *res) {
  const VisDialItem *it = uli_has(p, 1) ? item(uli_aint(p, 1)) : nullptr;
  if (!it) return uli_resint(res, -1);
  unsigned kind = it->flags & VIS_DK_KINDMASK;
  int value = it->ival;
  double real = it->rval;
  const char *text = it->text ? it->text : "";
  if (kind == VIS_DK_ROW) {
    // A row keeps its number in aux, its real value in w and its text in the label, so the general
    // fields read above are replaced.
    value = it->aux, real = it->w, text = it->label;
  } else if (kind == VIS_DK_LIST) {
    text = it->label;
  } else if (it->flags & kLength) {
    real *= ULI_TOMETRES;
  }
  uli_refint(p, 2, value);
  uli_refdbl(p, 3, real);
  if (uli_resstr(uli_param(p, 4), text) < 0) return -1;
  return uli_resint(res, 0);
}

// The shown control follows the item while its dialog is open.
void refresh(int n, const VisDialItem &it) {
  // Chooses by kind which stored field the window gets: the text buffer, the label, the number or
  // the number with the label. The item must be up to date before the call.
  unsigned kind = it.flags & VIS_DK_KINDMASK;
  switch (kind) {
    case VIS_DK_TEXT: vis_dialsetdata(n, 0, 0, it.text ? it.text : ""); break;
    case VIS_DK_LABEL: vis_dialsetdata(n, 0, 0, it.label); break;
    case VIS_DK_INT:
    case VIS_DK_COMBO:
    case VIS_DK_LIST:
    case VIS_DK_IMAGE:
    case VIS_DK_IMAGEBUTTON: vis_dialsetdata(n, it.ival, 0, nullptr); break;
    case VIS_DK_CHECKTEXT: vis_dialsetdata(n, it.ival, 0, it.label); break;
    case VIS_DK_ROW: vis_dialsetdata(n, it.aux, 0, it.label); break;
    default: break;
  }
  // Runs for kinds the switch passes over too.
  vis_dialenableitem(n);
}

int f_dialsetdata(UliProgram *p, UliCell *res) {
  int n = uli_aint(p, 1), flags = uli_aint(p, 2);
  VisDialItem *it = uli_has(p, 2) && flags >= 0 ? item(n) : nullptr;
  if (!it) return uli_resint(res, -1);
  // The whole flag word is replaced, kind included, and everything below goes by the new flags. A
  // program that wants to change only the value must therefore pass the control's full flags
  // again.
  it->flags = unsigned(flags);
  unsigned kind = it->flags & VIS_DK_KINDMASK;
  (kind == VIS_DK_ROW ? it->aux : it->ival) = uli_aint(p, 3);
  it->rval = uli_adbl(p, 4) * ((it->flags & kLength) ? ULI_TOUNITS : 1.0);
  const char *t = uli_astr(p, 5);
  if (kind == VIS_DK_ROW) {
    std::string cut = ule_cut(t, VIS_DLG_LABELLEN);
    // The size + 1 copies the terminator too, so the label needs room for VIS_DLG_LABELLEN bytes
    // and one more.
    std::memcpy(it->label, cut.c_str(), cut.size() + 1);
  } else if (kind == VIS_DK_LABEL || kind == VIS_DK_COMBOENTRY || kind == VIS_DK_CHECKTEXT) {
    vis_plainmenutext(it->label, t, VIS_DLG_LABELLEN);
  } else if (it->textcap > 0 && it->text) {
    // The capacity given when the control was added limits the text. For other kinds without a
    // text buffer, argument 5 is ignored.
    std::string cut = ule_cut(t, size_t(it->textcap));
    std::memcpy(it->text, cut.c_str(), cut.size() + 1);
  }
  // Without an open window, changing the stored item is enough.
  if (vis_dialwindow(vis_dialslot)) refresh(n, *it);
  return uli_resint(res, 0);
}

int f_dialgettextlen(UliProgram *p, UliCell *res) {
  int style = uli_aint(p, 1);
  // The error value is a double as well, since the function's result is a length.
  if (!uli_has(p, 1) || style < 0) return uli_resdbl(res, -1);
  return uli_resdbl(res, vis_dialtextlen(unsigned(style), uli_astr(p, 2)));
}

int f_dialboxbufstore(UliProgram *, UliCell *res) {
  for (int b = 0; b < kBuffers; b++) {
    if (buffers[b]) continue;
    if (vis_dialwindow(0)) return uli_resint(res, -1);  // the modal dialog is running
    // Takes the lowest free buffer: two stores give 1 and 2, and after buffer 1 is loaded the next
    // store gives 1 again.
    if (!(buffers[b] = vis_dialstashout())) return uli_fail(ULI_ERR_NOMEM);
    return uli_resint(res, b + 1);
  }
  return uli_resint(res, -1);
}

int f_dialboxbufload(UliProgram *p, UliCell *res) {
  int b = uli_aint(p, 1) - 1;
  if (!uli_has(p, 1) || b < 0 || b >= kBuffers || !buffers[b]) return uli_resint(res, -1);
  // An empty definition is dropped and its buffer freed before vis_dialclr is reached, so the
  // controls defined at the moment survive this failure.
  if (vis_dialstashcount(buffers[b]) == 0) {
    vis_dialstashfree(buffers[b]);
    buffers[b] = nullptr;
    return uli_resint(res, -1);
  }
  vis_dialclr();
  // On failure the buffer keeps its pointer, so the parked definition is not lost and its number
  // stays taken.
  if (vis_dialstashin(buffers[b]) < 0) return uli_resint(res, -1);
  // Only the pointer is cleared: after a successful load the definition has been handed over, and
  // freeing it here as well would release it twice.
  buffers[b] = nullptr;
  return uli_resint(res, 0);
}

int f_dialbmpalloc(UliProgram *p, UliCell *res) {
  double w = uli_adbl(p, 1), h = uli_adbl(p, 2);
  // xs and ys start at 0, so arguments 4 and 5 get a defined value even if the call does not set
  // them.
  int area = uli_aint(p, 3), xs = 0, ys = 0;
  if (!uli_has(p, 3) || !(w > 0) || !(h > 0) || area < 2 || area > 31) return uli_resint(res, -1);
  vis_dialbmpalloc(h, w, area, &xs, &ys);
  uli_refint(p, 4, xs);
  uli_refint(p, 5, ys);
  return uli_resint(res, area);
}

// --- name list -------------------------------------------------------------------------------

int f_nameclr(UliProgram *, UliCell *) {
  vis_nameclr();
  return 0;
}

int f_nameadd(UliProgram *p, UliCell *res) {
  int mode = uli_aint(p, 5);
  if (!uli_has(p, 5) || mode < 0 || mode > 3) return uli_resint(res, -1);
  int i = vis_nameadd(uli_astr(p, 1), uli_astr(p, 2), uli_astr(p, 3), uli_astr(p, 4), mode);
  if (i < 0) return uli_fail(ULI_ERR_NOMEM);
  return uli_resint(res, i);
}

int f_nameget(UliProgram *p, UliCell *res) {
  int n = uli_aint(p, 1);
  if (!uli_has(p, 1) || n < 0 || n >= vis_namelist.count) return uli_resint(res, -1);
  const VisNameEntry *e = vis_namelist.entries[n];
  const char *texts[4] = {e->name, e->comment, e->key, e->extra};
  // Text k goes to argument k + 2: the name to 2, the comment to 3, the key to 4 and the extra
  // text to 5. A null text is handed over as an empty string.
  for (int k = 0; k < 4; k++)
    if (uli_resstr(uli_param(p, k + 2), texts[k] ? texts[k] : "") < 0) return -1;
  uli_refint(p, 6, e->count);
  return uli_resint(res, 0);
}

// --- prompts and selection dialogs -------------------------------------------------------------

// The reference cell's text cut to limit as the default, the cell emptied before the dialog.
std::vector<char> takedefault(UliCell *ref, int limit) {
  std::string d = ule_cut(uli_cellstr(ref), size_t(limit));
  // The extra zero byte matters because std::string::copy writes no terminator; a default of
  // exactly limit bytes is still ended properly.
  std::vector<char> buf(size_t(limit) + 1, 0);
  d.copy(buf.data(), d.size());
  return buf;
}

// Stores the answer (rc 0) and answers 0, or -1 with the cell left empty.
int answer(UliCell *ref, UliCell *res, int rc, const char *text) {
  if (rc != 0) return uli_resint(res, -1);
  if (uli_resstr(ref, text) < 0) return -1;
  return uli_resint(res, 0);
}

int f_askname(UliProgram *p, UliCell *res) {
  UliCell *ref = uli_param(p, 1);
  int max = uli_aint(p, 3);
  if (!ref || !uli_has(p, 3) || max <= 0) return uli_resint(res, -1);
  // The default has to be copied before the next line empties the cell, or the dialog would start
  // blank. The other prompts that use takedefault keep the same order.
  std::vector<char> buf = takedefault(ref, max);
  if (uli_resstr(ref, "") < 0) return -1;
  // The order in which the two arguments are evaluated does not matter: buf.data() is the same
  // address before and after the dialog, and answer reads it only once the dialog has ended.
  return answer(ref, res, vis_askname(buf.data(), max, uli_astr(p, 2)), buf.data());
}

int f_askddbename(UliProgram *p, UliCell *res) {
  UliCell *ref = uli_param(p, 1);
  if (!ref || !uli_has(p, 4) || uli_aint(p, 3) <= 0) return uli_resint(res, -1);
  std::vector<char> buf = takedefault(ref, 40);
  if (uli_resstr(ref, "") < 0) return -1;
  int rc = vis_askddbename(buf.data(), uli_astr(p, 2), uli_aint(p, 3), uli_astr(p, 4));
  return answer(ref, res, rc, buf.data());
}

int f_asksymname(UliProgram *p, UliCell *res) {
  UliCell *name = uli_param(p, 1), *second = uli_param(p, 2);
  int cls = uli_aint(p, 3);
  if (!name || !second || !uli_has(p, 6) || cls <= 0) return uli_resint(res, -1);
  const char *file = uli_astr(p, 4);
  std::vector<char> nbuf(41, 0), fbuf(201, 0);
  // The default name comes from argument 6 here, not from the reference cell as in vux_askname.
  std::string def = ule_cut(uli_astr(p, 6), 40);
  def.copy(nbuf.data(), def.size());
  // Both results are emptied together before either dialog, so a cancelled selection leaves no old
  // name beside an empty one.
  if (uli_resstr(name, "") < 0 || uli_resstr(second, "") < 0) return -1;
  int rc;
  // A leading '?' selects the element dialog, which gets the design file and the text after the
  // mark: "?abc" passes "abc". Any other text goes unchanged to the part dialog.
  if (*file == '?') {
    int altconf = 0;
    ule_getintpar(50, &altconf);
    rc = vis_asklibelem(nbuf.data(), fbuf.data(), vis_lib.designfile, file + 1, cls, uli_astr(p, 5),
                        nullptr, nullptr, altconf);
  } else {
    if (ule_host.classslot) ule_host.classslot(cls);
    rc = vis_asklibpart(nbuf.data(), fbuf.data(), cls, file, uli_astr(p, 5), def.c_str(), 0,
                        nullptr);
  }
  if (rc != 0) return uli_resint(res, -1);
  if (uli_resstr(name, nbuf.data()) < 0 || uli_resstr(second, fbuf.data()) < 0) return -1;
  return uli_resint(res, 0);
}

int f_askddbfname(UliProgram *p, UliCell *res) {
  UliCell *ref = uli_param(p, 1);
  int flags = uli_aint(p, 2);
  if (!ref || !uli_has(p, 3) || flags < 0 || flags > 3) return uli_resint(res, -1);
  std::vector<char> buf = takedefault(ref, 200);
  if (uli_resstr(ref, "") < 0) return -1;
  return answer(ref, res, vis_askddbfname(buf.data(), flags, uli_astr(p, 3)), buf.data());
}

int f_askdirname(UliProgram *p, UliCell *res) {
  UliCell *ref = uli_param(p, 1);
  if (!ref || !uli_has(p, 3)) return uli_resint(res, -1);
  // No default is taken from the cell: the buffer starts empty, and the cell's former text is lost
  // even when the dialog is cancelled.
  std::vector<char> buf(201, 0);
  if (uli_resstr(ref, "") < 0) return -1;
  return answer(ref, res, vis_askdirname(buf.data(), uli_astr(p, 3), uli_astr(p, 2)), buf.data());
}

int f_askfilename(UliProgram *p, UliCell *res) {
  UliCell *ref = uli_param(p, 1);
  if (!ref || !uli_has(p, 3)) return uli_resint(res, -1);
  std::vector<char> buf = takedefault(ref, 200);
  if (uli_resstr(ref, "") < 0) return -1;
  return answer(ref, res, vis_askfilename(buf.data(), uli_astr(p, 2), uli_astr(p, 3)), buf.data());
}

// vux_dialaskcall finds its handler through the name "vux_dialaskparams", so that entry cannot be
// renamed on its own.
const UliFuncDef kDefs[] = {
    {"vux_dialclr", f_dialclr},
    {"vux_dialaddcontrol", f_dialaddcontrol},
    {"vux_dialadvcontrol", f_dialadvcontrol},
    {"vux_dialaskparams", f_dialaskparams},
    {"vux_dialboxperm", f_dialboxperm},
    {"vux_dialsetcurrent", f_dialsetcurrent},
    {"vux_dialgetdata", f_dialgetdata},
    {"vux_dialsetdata", f_dialsetdata},
    {"vux_dialgettextlen", f_dialgettextlen},
    {"vux_dialboxbufstore", f_dialboxbufstore},
    {"vux_dialboxbufload", f_dialboxbufload},
    {"vux_dialbmpalloc", f_dialbmpalloc},
    {"vux_nameclr", f_nameclr},
    {"vux_nameadd", f_nameadd},
    {"vux_nameget", f_nameget},
    {"vux_askname", f_askname},
    {"vux_askddbename", f_askddbename},
    {"vux_asksymname", f_asksymname},
    {"vux_askddbfname", f_askddbfname},
    {"vux_askdirname", f_askdirname},
    {"vux_askfilename", f_askfilename},
};

}  // namespace

void ule_dialreset() {
  // Iterates by reference so that the array itself is cleared. The free function is called for
  // unused buffers too and so has to accept null; afterwards all buffer numbers are available
  // again.
  for (VisDialStash *&b : buffers) {
    vis_dialstashfree(b);
    b = nullptr;
  }
}

const UliFuncGroup ule_grp_dial = {kDefs, int(sizeof kDefs / sizeof kDefs[0])};
