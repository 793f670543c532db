// The shared layout pieces of dialogs and their layout check (vis_dlgfit.h).
#include "vis_dlgfit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "plq_dialog.h"
#include "plq_window.h"
#include "vis_dlg.h"
#include "vis_dlg_int.h"
#include "vis_init.h"

namespace {

// At least 1, so the padding built from it never vanishes when the font reports no average width.
int avgwidth(int font) {
  int avg = 0, h = 0, descent = 0;
  plq_fontmetrics(font, &avg, &h, &descent);
  return std::max(avg, 1);
}

}  // namespace

// "&&" gives one "&", since the mark is skipped and the character after it copied unseen. A "&"
// that ends the text is kept, and null gives an empty string.
std::string vis_dlgplain(const char *text) {
  std::string out;
  for (const char *c = text ? text : ""; *c; ++c) {
    if (*c == '&' && c[1]) ++c;
    out += *c;
  }
  return out;
}

double vis_dlglabelcols(const char *const *texts, int n) {
  double w = 0;
  for (int k = 0; k < n; ++k) w = std::max(w, vis_dialtextlen(0, texts[k]));
  return std::ceil(w) + 1;
}

// *right is set before anything is added, so it holds even when the result is false.
bool vis_dlgbuttons(double y, const char *text, int action, const char *tip, double *right) {
  // A button is one column wider than its text's length (vis_dialtextlen).
  const double ok = vis_dialtextlen(0, vis_libtext(VIS_TXT_OK)) + 1;
  const double cancel = vis_dialtextlen(0, vis_libtext(VIS_TXT_CANCEL)) + 1;
  // With texts of 2 and 6 columns the buttons are 3 and 7 wide: OK starts at 0, Cancel at 4 and
  // the third button at 12. Without a third button the row ends at 12 - 1 = 11, where Cancel ends.
  const double x = std::ceil(ok + 1 + cancel + 1);
  *right = text ? x + vis_dialtextlen(0, text) + 1 : x - 1;
  // The widths of 0 leave it to the layout to size each button to its text. The chain stops at the
  // first item refused; those added before it stay.
  return vis_dialadd(VIS_DK_OK, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, y, 0, 0, nullptr) >= 0 &&
         vis_dialadd(VIS_DK_CANCEL, 0, 0, 0, 0, 0, 0, nullptr, 0, std::ceil(ok + 1), y, 0, 0,
                     nullptr) >= 0 &&
         (!text ||
          vis_dialadd(VIS_DK_BUTTON, 0, action, 0, 0, 0, 0, tip, 0, x, y, 0, 0, text) >= 0);
}

// Runs of spaces between words become one space or a line break. Null or blank text gives an empty
// string and counts as one line.
std::string vis_dlgwrap(const char *text, double cols, int *lines) {
  std::string out, line;
  int n = 1;
  const char *c = text ? text : "";
  while (*c) {
    while (*c == ' ') ++c;
    const char *e = c;
    while (*e && *e != ' ') ++e;
    // Only spaces were left.
    if (e == c) break;
    // A word without a letter or digit (the ":" closing a heading) stays with the one before.
    while (*e == ' ') {
      const char *f = e;
      while (*f == ' ') ++f;
      const char *g = f;
      // False at the end of the text, so trailing spaces end the loop instead of joining the word.
      bool plain = *f != 0;
      for (; *g && *g != ' '; ++g) plain = plain && !std::isalnum(static_cast<unsigned char>(*g));
      if (!plain) break;
      // "Names :" thus becomes a single word, its inner space kept, and the next pass looks for a
      // further such mark.
      e = g;
    }
    const std::string word(c, e);
    const std::string longer = line.empty() ? word : line + " " + word;
    // The test for an empty line lets a word wider than cols stand alone rather than leave an
    // empty line before it.
    if (!line.empty() && vis_dlglabelneed(longer.c_str()) > cols) {
      out += line + "\n";
      ++n;
      line = word;
    } else {
      line = longer;
    }
    c = e;
  }
  out += line;
  if (lines) *lines = n;
  return out;
}

double vis_dlglabelrows(int lines) {
  const VisDialMetrics m = vis_dlgmetrics();
  int avg = 0, h = 0, descent = 0;
  plq_fontmetrics(vis_dlgfont(0), &avg, &h, &descent);
  // A further line in pixels, as rows of R * buy / 8 pixels.
  const double rowpx = std::max(m.R * m.buy / 8.0, 1.0);
  // With R 16 and a font 16 pixels high, a row is 32 pixels and a further line ceil(18.4) = 19, so
  // two lines take 0.6875 + 19 / 32 = 1.28125 rows. Counts below 1 are taken as one line.
  return 0.6875 + std::max(lines - 1, 0) * std::ceil(h * 1.15) / rowpx;
}

// The heading of most lines sets the height for all, so the lists below them start level.
VisDlgHeads vis_dlgheads(const char *const *texts, int n, double cols) {
  VisDlgHeads out;
  int lines = 1;
  for (int k = 0; k < n; ++k) {
    int l = 1;
    out.text.push_back(vis_dlgwrap(texts[k], cols, &l));
    lines = std::max(lines, l);
  }
  out.rows = lines > 1 ? vis_dlglabelrows(lines) : 0;
  out.down = vis_dlglabelrows(lines) - vis_dlglabelrows(1);
  return out;
}

// The results can be zero or negative when the frame leaves no room; the two fit functions below
// then change nothing.
void vis_dlgscreencols(double *cols, double *rows) {
  const VisDialMetrics m = vis_dlgmetrics();
  int fw = 0, fh = 0;
  plq_dlgframe(&fw, &fh);
  const PlqRect wa = plq_workarea(PlqRect{0, 0, m.screenw, m.screenh});
  *cols = (wa.right - wa.left - fw) / std::max(m.C * m.bux / 4.0, 1.0);
  *rows = (wa.bottom - wa.top - fh) / std::max(m.R * m.buy / 8.0, 1.0);
}

// Slot 0 must already hold its items, as the growth is measured on them. The excess is rounded up
// to quarter columns: width 70 growing to 83.1 on a screen of 80 columns gives 70 - 3.25 = 66.75.
double vis_dlgwidthfit(double width) {
  double cols = 0, rows = 0;
  vis_dlgscreencols(&cols, &rows);
  const double grown =
      vis_dlgcols(vis_dlg.slots[0].items, width, vis_dlg.slots[0].height, vis_dlgmetrics()).width;
  return cols > 0 && grown > cols ? width - std::ceil((grown - cols) * 4) / 4 : width;
}

// 40 rows on a screen that holds 30 give 0.75.
double vis_dlgrowfit(double rows) {
  double cols = 0, fit = 0;
  vis_dlgscreencols(&cols, &fit);
  return rows > 0 && fit > 0 ? std::min(1.0, fit / rows) : 1.0;
}

int vis_dlglabelpx(int font, const char *const *texts, int n) {
  int w = 0;
  for (int k = 0; k < n; ++k) {
    int tw = 0, th = 0;
    plq_textsize(font, vis_dlgplain(texts[k]).c_str(), &tw, &th);
    w = std::max(w, tw);
  }
  return w + avgwidth(font);
}

int vis_dlgbuttonpx(int font, const char *text) {
  int tw = 0, th = 0;
  plq_textsize(font, vis_dlgplain(text).c_str(), &tw, &th);
  // With an average of 7 pixels, a text of 10 gives 24 and is raised to 28, while one of 50 gives
  // 64.
  return std::max(tw + 2 * avgwidth(font), 4 * avgwidth(font));
}

namespace {

// A control's text as a fault names it: quoted, "&" marks dropped, on one line (a heading's
// lines joined by spaces).
std::string quoted(const char *text) {
  std::string t = vis_dlgplain(text);
  // The record holds one fault per line, so a label's line breaks must not reach it.
  std::replace(t.begin(), t.end(), '\n', ' ');
  return "'" + t + "'";
}

// A slot without a window or items gives an empty list, just as one without faults does.
std::vector<std::string> slotfaults(int slot, int maxw, int maxh) {
  std::vector<std::string> out;
  const int dlg = vis_dialwindow(slot);
  int n = 0;
  const VisDialItem *items = vis_dialitems(slot, &n);
  if (!dlg || !items) return out;
  // Finds the item by the control id the layout stored in it; an id that no item carries is named
  // by its number.
  auto name = [&](int id) {
    for (int i = 0; i < n; ++i)
      if (items[i].ctlid == id) return std::to_string(i) + " " + quoted(items[i].label);
    return "control " + std::to_string(id);
  };
  // Only the first tab control is walked through; 0 means there is none.
  int tab = 0;
  for (int i = 0; i < n && !tab; ++i)
    if (vis_dlgkind(items[i]) == VIS_DK_TAB) tab = items[i].ctlid;
  const int pages = tab ? std::max(plq_dlgrowcount(dlg, tab), 1) : 1;
  for (int page = 0; page < pages; ++page) {
    // Pages are really switched in the running dialog, because the faults are measured on the
    // controls as they stand.
    if (tab && pages > 1) plq_dlgsynthtab(dlg, tab, page);
    const std::string head = tab ? "page " + std::to_string(page) + ": " : "";
    for (const std::string &f : plq_dlgfaults(dlg, maxw, maxh, name)) out.push_back(head + f);
  }
  if (tab && pages > 1) plq_dlgsynthtab(dlg, tab, 0);
  return out;
}

}  // namespace

std::vector<std::string> vis_dlglayoutfaults(int maxw, int maxh) {
  return slotfaults(0, maxw, maxh);
}

namespace {

// Appends the check's record of the platform dialog dlg (its faults) to the file of
// VUX_DLGCHECK.
void recordshown(const char *file, int dlg, const char *title, const char *srcfile, int line,
                 const std::vector<std::string> &faults) {
  // Appending lets the dialogs of a whole run gather in one file. If it can't be opened, the
  // dialog is neither recorded nor counted.
  std::FILE *f = std::fopen(file, "a");
  if (!f) return;
  // With VUX_DLGCHECKPNG naming a folder, the dialog as shown goes there too, as the file
  // "N.png", N counting the dialogs this process showed ("picture N" after the title).
  static int shown = 0;
  // Counted even when no picture is wanted or the grab fails, so N follows the order of this
  // process's records.
  ++shown;
  std::string picture;
  const char *dir = std::getenv("VUX_DLGCHECKPNG");
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  // The record names a picture only after both the grab and the save have returned 0.
  if (dir && *dir && plq_dlggrab(dlg, &px, &w, &h) == 0) {
    const std::string path = std::string(dir) + "/" + std::to_string(shown) + ".png";
    if (plq_savepng(path.c_str(), px.data(), w, h) == 0)
      picture = " picture " + std::to_string(shown);
  }
  std::fprintf(f, "dialog '%s' site %s:%d%s%s\n", title ? title : "", srcfile ? srcfile : "?", line,
               picture.c_str(), faults.empty() ? ": sound" : ":");
  for (const std::string &t : faults) std::fprintf(f, "  %s\n", t.c_str());
  std::fclose(f);
}

}  // namespace

void vis_dlgcheckshown(int slot, const char *title, const char *srcfile, int line) {
  const char *file = std::getenv("VUX_DLGCHECK");
  // Leaving here, before slotfaults, keeps a normal run from flipping through the dialog's pages.
  if (!file || !*file) return;
  // The faults are gathered before recordshown runs, so the picture of a dialog with several pages
  // shows its first page.
  recordshown(file, vis_dialwindow(slot), title, srcfile, line, slotfaults(slot, 1024, 768));
}

// Unlike the check of a slot, this one switches no pages: it measures and pictures the dialog as
// it stands.
void vis_dlgcheckwindow(int dlg, const char *title, const char *sitefile, int siteline) {
  const char *file = std::getenv("VUX_DLGCHECK");
  if (!file || !*file) return;
  // A control named by its text where it shows one, else by its id.
  auto name = [dlg](int id) {
    const std::string text = plq_dlggettext(dlg, id);
    return text.empty() ? "control " + std::to_string(id) : quoted(text.c_str());
  };
  recordshown(file, dlg, title, sitefile, siteline, plq_dlgfaults(dlg, 1024, 768, name));
}
