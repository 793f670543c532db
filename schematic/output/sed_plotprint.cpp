// The printer output (909), the clipboard output (910) and the print job on the drawing device.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "plq_print.h"
#include "sed_elem.h"
#include "sed_plot.h"
#include "sed_plotdev.h"
#include "sed_print.h"
#include "utl_path.h"
#include "vis_dlg.h"
#include "vis_entry.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_prompt.h"

namespace {

// A window 10000 units wide at scale 1 gives 999.937, which propose cuts to 999 pixels.
constexpr double kSizeFactor = 0.09999370118417736;  // clipboard pixels per internal unit

// State that outlives one job. The pen tables are handed out as live pointers, so a change made
// through sed_printpens or sed_clippens applies to the next output. Row 0 of printpens serves a
// grey job, row 1 the others.
struct PrintState {
  SedPenColor printpens[2][SED_NPENS];
  SedPenColor clippens[SED_NPENS];
  bool init = false;
  // Called once for each page started, just before its shapes are drawn; null for none.
  SedPrintPageFn pagefn = nullptr;
  int open = 0;  // a job is open on the print layer
};
PrintState g_pr;

// Fills the tables once, at the first use. The flag keeps a later call from overwriting pens that
// were changed in the meantime, so every entry that touches the tables calls this first.
void initpens() {
  if (g_pr.init) return;
  sed_pendefaults(g_pr.printpens[0], 0);
  sed_pendefaults(g_pr.printpens[1], 1);
  sed_pendefaults(g_pr.clippens, 1);
  g_pr.init = true;
}

// The window is kept in element coordinates, before the shift by the origin: the traversal
// subtracts ox and oy, and the device mapping adds them again. With x 500, origin 100 and window
// edge 200 the shape carries 400 and the device gets 400 + 100 - 200 = 300.
void elemwindow() {
  SedPlotParam &p = sed_plotparam();
  const SedHeader &h = sed_elem.hdr;
  p.win[0] = h.x1, p.win[1] = h.y1, p.win[2] = h.x2, p.win[3] = h.y2;
}

// The device receives the values themselves, so this has to run again after a change of the
// window, the rotation or the loaded element.
void devwindow() {
  const SedPlotParam &p = sed_plotparam();
  sed_devwindow(p.win[0], p.win[1], p.win[2], p.win[3], sed_elem.hdr.ox, sed_elem.hdr.oy,
                sed_plotrotated());
}

// The window from two corners; 0, or -1 cancelled or empty (message shown).
int askwindow() {
  // A host without a corner function counts as a cancel. The second call gets the first corner
  // along. The plot window is written only after both corners have passed, so a cancel leaves it
  // as it was.
  auto corner = sed_outhost().corner;
  double ax, ay, bx, by;
  vis_prompt("Bitte erste Ecke platzieren!");
  if (!corner || corner(0, 0, 0, &ax, &ay) != 0) return -1;
  vis_prompt("Bitte zweite Ecke platzieren!");
  if (corner(1, ax, ay, &bx, &by) != 0) return -1;
  // The corners may come in either order; a window without width or height is refused here.
  if (std::fabs(ax - bx) < 1e-20 || std::fabs(ay - by) < 1e-20) {
    vis_errmsg("Ungueltiges Fenster!");
    return -1;
  }
  SedPlotParam &p = sed_plotparam();
  p.win[0] = std::min(ax, bx), p.win[1] = std::min(ay, by);
  p.win[2] = std::max(ax, bx), p.win[3] = std::max(ay, by);
  return 0;
}

// Window extents plus 0.01, exchanged when rotated.
void extents(double *w, double *h) {
  // The 0.01 keeps an extent above zero when both edges coincide, because the fit divides by it.
  const SedPlotParam &p = sed_plotparam();
  *w = p.win[2] - p.win[0] + 0.01, *h = p.win[3] - p.win[1] + 0.01;
  // When rotated, the device x runs along the window's height, so the page width has to be
  // compared with that.
  if (sed_plotrotated()) std::swap(*w, *h);
}

// Gives up a job without reporting the result of its end. Clearing the flag keeps the print layer
// from being asked to end the same job twice.
void releasejob() {
  if (g_pr.open) plq_printend();
  g_pr.open = 0;
  sed_devclose();
}

// Compares without regard to case and surrounding blanks: " ALL " answers true, a blank string
// false.
bool isall(const char *s) {
  std::string t(s);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  // In a blank string nothing is found, and substr at npos would throw, hence the separate case
  // below.
  size_t b = t.find_first_not_of(' ');
  t = b == std::string::npos ? "" : t.substr(b);
  std::transform(t.begin(), t.end(), t.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return t == "all";
}

// The pages of the job in print order: indexes into the sheet list (-1: the loaded element's
// selection).
std::vector<int> pageorder(int from, int to, int copies, int order) {
  // For pages 1 to 2 in two copies, collated gives 0 1 0 1, the plain order 0 0 1 1, and a
  // selection -1 -1. A copy count below one is taken as one.
  std::vector<int> pages;
  copies = std::max(copies, 1);
  if (order == SED_PRINT_SELECTION) {
    for (int c = 0; c < copies; ++c) pages.push_back(-1);
  } else if (order == SED_PRINT_COLLATE) {
    for (int c = 0; c < copies; ++c)
      for (int p = from; p <= to; ++p) pages.push_back(p - 1);
  } else {
    for (int p = from; p <= to; ++p)
      for (int c = 0; c < copies; ++c) pages.push_back(p - 1);
  }
  return pages;
}

// A waiting key asks whether to stop; true to stop.
bool stopasked() {
  // The key is read before the question is put, so that it is not left waiting as input for the
  // answer.
  if (!vis_kbhit()) return false;
  vis_getchr();
  return vis_confirmcmd("Druckvorgang abbrechen ?") == 1;
}

enum { kDone = 0, kStopped = 1, kFailed = 2 };

// Prints the pages; kDone, kStopped, or kFailed after the message.
int printpages(const std::vector<std::string> &sheets, const std::vector<int> &pages) {
  // Counts the pages started, not the entries of the list, because a sheet that does not load is
  // passed over.
  int printed = 0;
  for (int idx : pages) {
    if (stopasked()) return kStopped;
    const char *name = idx < 0 ? sed_elem.name : sheets[size_t(idx)].c_str();
    if (idx >= 0) {
      // A sheet that is already loaded is not loaded again, so copies in plain order load it once.
      // After a load the name is compared once more; if another element is there, the entry is
      // skipped before it starts a page.
      if (std::strcmp(name, sed_elem.name) != 0) {
        auto load = sed_outhost().printload;
        if (!load || load(name) != 0 || std::strcmp(name, sed_elem.name) != 0) continue;
      }
      // Each sheet brings its own bounds. A selection skips this, since it would replace the
      // window the user has picked.
      elemwindow();
    }
    // The factors are worked out per page, as sheets of different size fit the paper at different
    // scales.
    sed_printwindow(0);
    // The break comes before the second and later pages, so three pages make two breaks and a job
    // does not end on an empty one.
    if (printed > 0 && sed_printpage() != 0) {
      vis_errmsg("Schreiben der ASCII-Datei fehlgeschlagen!");
      return kFailed;
    }
    ++printed;
    if (g_pr.pagefn) g_pr.pagefn(name);
    devwindow();
    if (sed_plotwalk(SED_OUT_DEV, nullptr, sed_plotparam().penwidth) != 0) return kFailed;
  }
  return kDone;
}

}  // namespace

SedPenColor *sed_printpens(int second) {
  initpens();
  return g_pr.printpens[second ? 1 : 0];
}
SedPenColor *sed_clippens() {
  initpens();
  return g_pr.clippens;
}
void sed_printsetpagefn(SedPrintPageFn fn) { g_pr.pagefn = fn; }

// Opens the job and marks the drawing device open on it. An earlier job is released first, as
// there is one device. A non-zero code of the print layer is handed on and the outputs stay unset;
// sed_plotprinter reads -2 as a cancel.
int sed_printdoc(const char *device, int first, int last, int current, int *from, int *to,
                 int *copies, int *order) {
  initpens();
  releasejob();
  std::string dev = device ? device : "";
  if (!dev.empty()) dev = utl_expandpath(dev.c_str());
  PlqPrintJob job;
  int rc = plq_printopen(dev.c_str(), first, last, current, &job);
  if (rc != 0) return rc;
  g_pr.open = 1;
  SedPenColor *pens = g_pr.printpens[job.grey ? 0 : 1];
  sed_penread(pens, nullptr);
  sed_devprinter(job.width, job.height, job.dpix, job.dpiy, pens);
  *from = job.from, *to = job.to, *copies = std::max(job.copies, 1), *order = job.order;
  // A named device prints the current sheet once, whatever range and order the job came back with.
  if (!dev.empty()) *from = *to = current, *copies = 1, *order = SED_PRINT_PLAIN;
  return 0;
}

// Sets the plot factors and needs the device opened by sed_printdoc, whose page size and
// resolution it reads. With ask set, a cancelled or empty window returns -1 before the factors are
// touched.
int sed_printwindow(int ask) {
  if (ask && askwindow() != 0) return -1;
  SedDev &d = sed_dev();
  const SedPlotParam &p = sed_plotparam();
  double w, h;
  extents(&w, &h);
  // Cleared for every page, so the closing message goes by the last page sized.
  d.adjusted = 0;
  if (p.genscale == 0) {
    d.fx = d.unitx * p.scale, d.fy = d.unity * p.scale;
    return 0;
  }
  // The direction with the smaller factor decides. A page of 4000 x 6000 pixels and a window of
  // 10000 x 10000 give about 0.4 and 0.6; with 0.5 pixels per unit both ways the scale becomes 0.8
  // and both factors 0.4. The other factor is derived from the scale, which keeps the proportions
  // on a printer with unequal resolutions.
  double cx = d.width / w, cy = d.height / h;
  if (cx <= cy) {
    d.scale = cx / d.unitx;
    d.fx = cx, d.fy = d.unity * d.scale;
  } else {
    d.scale = cy / d.unity;
    d.fy = cy, d.fx = d.unitx * d.scale;
  }
  d.adjusted = 1;
  return 0;
}

int sed_printpage() { return g_pr.open ? plq_printnewpage() : -1; }

// The device is closed whatever the print layer answers; without an open job the result is -1.
int sed_printend() {
  int rc = g_pr.open ? plq_printend() : -1;
  g_pr.open = 0;
  sed_devclose();
  return rc;
}

// Runs the whole printer output: answers, sheet list, job, pages, closing message. Returns 0 only
// when the page loop ran to its end and the job was closed without error.
int sed_plotprinter() {
  if (sed_elem.cls < 0) return sed_outhost().refuse ? sed_outhost().refuse() : -1;
  char device[SED_PLOTCHANLEN + 1] = "", choice[SED_PLOTCHANLEN + 1] = "";
  vis_prompt("Plotausgabe &Kanal");
  if (vis_takeanswer(device, SED_PLOTCHANLEN)) {
    vis_prompt("Plotausgabe &Kanal");
    vis_takeanswer(choice, SED_PLOTCHANLEN);
  }
  std::vector<std::string> sheets;
  // A design file without a readable list (a new element not saved yet) prints the loaded one.
  auto list = sed_outhost().sheetlist;
  // A list that failed may be partly filled, so it is emptied before the loaded element is added.
  if (!list || list(&sheets) != 0) sheets.clear();
  auto it = std::find(sheets.begin(), sheets.end(), std::string(sed_elem.name));
  // push_back can move the vector's storage, so the iterator is taken anew. From here on the
  // loaded element is in the list and current lies within 1..count.
  if (it == sheets.end()) sheets.push_back(sed_elem.name), it = sheets.end() - 1;
  const int count = int(sheets.size()), current = int(it - sheets.begin()) + 1;
  // Printing other sheets replaces the loaded element, so unsaved changes are asked about before a
  // job is opened. With a single sheet nothing else gets loaded.
  if (count > 1 && sed_elem.modified) {
    auto ask = sed_outhost().savequestion;
    if (ask && ask() != 0) {
      vis_errmsg("Druckausgabe abgebrochen!");
      return -1;
    }
  }
  int from, to, copies, order;
  int rc = sed_printdoc(device, 1, count, current, &from, &to, &copies, &order);
  if (rc != 0) {
    vis_errmsg(rc == -2 ? "Druckausgabe abgebrochen!"
                        : "Plotauftrag konnte nicht ausgefuehrt werden!");
    return -1;
  }
  // Has to follow sed_printdoc, which narrows the range to the current sheet for a named device.
  if (isall(choice)) from = 1, to = count;
  // The lower end is limited first and then bounds the upper one, so the range is not empty: with
  // 5 sheets, 4 to 2 becomes 4 to 4.
  from = std::clamp(from, 1, count), to = std::clamp(to, from, count);
  SedPlotParam &p = sed_plotparam();
  double keep[4];
  std::copy(p.win, p.win + 4, keep);
  int state = kDone;
  // A cancelled window counts as stopped, so the open job still gets its regular end below.
  if (order == SED_PRINT_SELECTION && sed_printwindow(1) != 0) state = kStopped;
  if (state == kDone) state = printpages(sheets, pageorder(from, to, copies, order));
  if (order == SED_PRINT_SELECTION) std::copy(keep, keep + 4, p.win);
  // Read before the job ends, because both ways of ending it close the device.
  const int adjusted = sed_dev().adjusted;
  const double scale = sed_dev().scale;
  if (state == kFailed) {
    releasejob();
    return -1;
  }
  if (sed_printend() != 0) {
    vis_errmsg("Plotauftrag konnte nicht ausgefuehrt werden!");
    return -1;
  }
  if (!adjusted)
    vis_statmsg(state == kDone ? "Generic/Windows Drucker Ausgabe beendet."
                               : "Generic/Windows Drucker Ausgabe unvollstaendig beendet.");
  else if (state == kDone)
    vis_statmsgf("Achtung: Drucker Massstab angepasst (1:%.5f).", scale);
  else
    vis_statmsgf("Unvollstaendige Ausgabe Massstab angepasst (1:%.5f).", scale);
  return state == kDone ? 0 : -1;
}

// ---- Clipboard ---------------------------------------------------------------------------------

int sed_clipbitmap(int w, int h, int merge, int mono) {
  initpens();
  // Settings that come with the pens win over the caller's merge argument.
  SedPenExtra extra;
  sed_penread(g_pr.clippens, &extra);
  int m = extra.hasmerge ? extra.merge : merge;
  // Without a setting of its own, merging starts on pen 0 and copying on pen 15: shapes ORed into
  // a background with all bits set would not show.
  int bg = extra.hasbackground ? extra.background : m ? 0 : 15;
  return sed_devbitmap(w, h, m, mono, bg, g_pr.clippens);
}

// Hands the bitmap over and closes the device in either case, so a bitmap can be put once; without
// one the answer is -1.
int sed_clipput() {
  const SedDev &d = sed_dev();
  int rc = -1;
  if (d.mode == SED_DEV_BITMAP)
    rc = d.mono ? plq_clipimage(d.bits.data(), d.width, d.height, d.stride, 1)
                : plq_clipimage(d.rgb.data(), d.width, d.height, d.width * 4, 0);
  sed_devclose();
  return rc;
}

namespace {

// Proposed sizes of the window: extent x factor, truncated, exchanged when rotated.
void propose(double factor, int rotated, int *px, int *py) {
  const SedPlotParam &p = sed_plotparam();
  // Without the 0.01 of extents, an empty direction proposes 0, which the dialog then refuses. The
  // limits below keep the conversion to int within its range.
  double w = (p.win[2] - p.win[0]) * factor, h = (p.win[3] - p.win[1]) * factor;
  if (rotated) std::swap(w, h);
  *px = int(std::clamp(std::trunc(w), -2e9, 2e9));
  *py = int(std::clamp(std::trunc(h), -2e9, 2e9));
}

// Answers of the dialog when a clipping button is pressed, distinct from 0 for OK and -1 for
// cancel.
enum { kActOff = 1, kActOn = 2 };

// The dialog's sizes as text prompts (a program's queued answers stand for the dialog): the
// proposal as default; a cancel or an answer that is no number cancels.
int clipprompt(int *px, int *py) {
  for (int *v : {px, py}) {
    char a[24];
    std::snprintf(a, sizeof a, "%d", *v);
    vis_readtext(v == px ? "Bitmap Pixels X :" : "Bitmap Pixels Y :", a, 20);
    char *end = nullptr;
    long n = std::strtol(a, &end, 10);
    // The whole answer has to be a number: "12" passes, "12x" and an empty answer cancel. The
    // range is tested because long can be wider than int.
    if (a[0] == VIS_CANCELCHAR || end == a || *end || n < INT_MIN || n > INT_MAX) return -1;
    *v = int(n);
  }
  return 0;
}

// One run of the dialog; its answer: 0 OK, -1 cancel, an action code.
int clipask(int *px, int *py, int *clip, int *rot, int *prompted) {
  vis_dialslot = 0;
  // When no dialog can be set up, the sizes are asked as text and clipping and rotation stay as
  // they are.
  if (vis_dialclr() != 0) {
    *prompted = 1;
    return clipprompt(px, py);
  }
  char label[64];
  // The fields one line high (a row high, each reached into the row below), the drop-down as
  // wide as "Drehung 90 Grad" and its arrow.
  vis_dialadd(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 1, 0.5, 18, 1, "Bitmap Pixels X :");
  int ix =
      vis_dialadd(VIS_DK_INT, 1, 1000000000, *px, 0, 0, 0, nullptr, 0, 20, 0.5, 12, 0, nullptr);
  vis_dialadd(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 1, 1.5, 18, 1, "Bitmap Pixels Y :");
  int iy =
      vis_dialadd(VIS_DK_INT, 1, 1000000000, *py, 0, 0, 0, nullptr, 0, 20, 1.5, 12, 0, nullptr);
  vis_dialadd(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 1, 2.5, 18, 1, "Clipping :");
  int ir = vis_dialadd(VIS_DK_RADIO, 0, kActOff, *clip, 0, 0, 0, nullptr, 0, 20, 2.5, 8, 1, "&aus");
  vis_dialadd(VIS_DK_RADIONEXT, 1, kActOn, 0, 0, 0, 0, nullptr, 0, 29, 2.5, 8, 1, "&ein");
  std::snprintf(label, sizeof label, "%s :", "Plot d&rehen");
  vis_dialadd(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 1, 3.5, 18, 1, label);
  int ic = vis_dialadd(VIS_DK_COMBO, 0, 0, *rot, 0, 0, 0, nullptr, 0, 20, 3.5, 21, 0, nullptr);
  vis_dialadd(VIS_DK_COMBOENTRY, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "Drehung  &0 Grad");
  vis_dialadd(VIS_DK_COMBOENTRY, 0, 0, 1, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "Drehung &90 Grad");
  vis_dialadd(VIS_DK_OK, 0, 0, 0, 0, 0, 0, nullptr, 0, 6, 5, 10, 1, nullptr);
  vis_dialadd(VIS_DK_CANCEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 20, 5, 10, 1, nullptr);
  // The results are read back by these indexes, so a field that could not be added cancels the
  // dialog.
  if (ix < 0 || iy < 0 || ir < 0 || ic < 0) return -1;
  int rc = vis_dialask("Zwischenablage Einstellungen", 0, 1, 42, 6.5);
  int n = 0;
  // Copied back whatever the answer, so that after a clipping button the rotation chosen so far
  // enters the new proposal.
  const VisDialItem *items = vis_dialitems(0, &n);
  if (items && n > ic) {
    *px = items[ix].ival, *py = items[iy].ival, *clip = items[ir].ival, *rot = items[ic].ival;
  }
  return rc;
}

}  // namespace

int sed_clipdialog() {
  SedPlotParam &p = sed_plotparam();
  // The drop-down knows 0 and 1 only, so 2 is settled to the rotation in force.
  if (p.rotation == 2) p.rotation = sed_plotrotated();
  int rot = p.rotation, clip = 0, px, py;
  propose(p.scale * kSizeFactor, rot, &px, &py);
  for (;;) {
    int prompted = 0;
    int rc = clipask(&px, &py, &clip, &rot, &prompted);
    // Either button first goes back to the whole element, which is all that switching off needs;
    // switching on then asks for the corners, and a cancel there ends the dialog.
    if (rc == kActOff || rc == kActOn) {
      elemwindow();
      if (rc == kActOn && askwindow() != 0) return -1;
      clip = rc == kActOn;
      propose(kSizeFactor, rot, &px, &py);
      continue;
    }
    if (rc != 0) return -1;
    if (px < 1 || py < 1) {
      vis_msgbox(2, "Ungueltige Bitmapgroesse!", nullptr);
      if (prompted) return -1;  // a program's answer is not asked again
      continue;
    }
    break;
  }
  // Stored before extents and devwindow, which both go by the rotation.
  p.rotation = rot;
  if (sed_clipbitmap(px, py, 0, p.gencolor == 0) != 0) {
    vis_errmsg("Zu wenig Speicher fuer Bit Map!");
    return -1;
  }
  double w, h;
  extents(&w, &h);
  SedDev &d = sed_dev();
  // One factor for both directions keeps the proportions, and the smaller one lets the whole
  // window fit: 800 x 600 pixels for 10000 x 10000 units give 0.06, and the drawing takes 600 of
  // the 800 columns.
  d.fx = d.fy = std::min(px / w, py / h);
  devwindow();
  return 0;
}

int sed_plotclip() {
  if (sed_elem.cls < 0) return sed_outhost().refuse ? sed_outhost().refuse() : -1;
  SedPlotParam &p = sed_plotparam();
  const int rotation = p.rotation;
  double keep[4];
  // Runs before the copy is taken, so the window put back at the end is the whole element's and a
  // clipping window does not last.
  elemwindow();
  std::copy(p.win, p.win + 4, keep);
  int rc = sed_clipdialog();
  if (rc == 0 && sed_plotwalk(SED_OUT_DEV, nullptr, p.penwidth) != 0) rc = -1;
  if (rc == 0 && sed_clipput() != 0) {
    vis_errmsg("Zu wenig Speicher fuer Bit Map!");
    rc = -1;
  }
  // Frees the bitmap when an earlier step failed and sed_clipput did not run.
  sed_devclose();
  p.rotation = rotation;
  std::copy(keep, keep + 4, p.win);
  if (rc == 0) vis_statmsg("Daten in Zwischenablage uebertragen.");
  return rc;
}
