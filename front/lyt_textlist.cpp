// Lists and reports shown as text: the resizable list dialog and the paged text screen.
#include "lyt_textlist.h"

#include <algorithm>
#include <cstdio>

#include "led_ask.h"
#include "led_hooks.h"
#include "led_view.h"
#include "vis_dlg.h"
#include "vis_mbox.h"
#include "vis_textwin.h"

namespace {

// Where lyt_textpages sends its lines. lyt_textsink hands out a reference, so a caller can put
// another function here; it stays in force until set back.
LytTextSink g_sink = led_textout;

// One showing of the dialog in the size w x h: the dialog's result, or -3 when it could not
// be built.
int showonce(const LytTextDlg &d, const std::vector<std::string> &labels, const std::string &text,
             double w, double h) {
  // The list is built from empty for each showing, because the positions of the line and the OK
  // button depend on w and h.
  vis_dialclr();
  bool ok = true;
  // Each label takes one row and the text field starts below the last: two labels put it at 2.5.
  double y = 0.5;
  for (const std::string &l : labels) {
    ok = ok && vis_dialadd(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 1, y, 0, 0, l.c_str()) >= 0;
    y += 1;
  }
  const unsigned field = VIS_DK_TEXT | VIS_DF_READONLY | VIS_DF_RIGHTREL | VIS_DF_BOTTOMREL |
                         (d.fixedfont ? 0x2000u : 0u);  // 0x2000: the fixed font
  ok = ok && vis_dialadd(field, 0, 0, 0, 0, 0, 0, text.c_str(), int(text.size()), 1, y, 1, 1.8,
                         nullptr) >= 0;
  ok =
      ok && vis_dialadd(VIS_DK_HLINE, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, h - 1.5, w, 0, nullptr) >= 0;
  ok = ok && vis_dialadd(VIS_DK_OK, 0, 0, 0, 0, 0, 0, nullptr, 0, (w - 6) / 2, h - 1.2, 0, 0,
                         nullptr) >= 0;
  if (!ok) {
    vis_dialclr();
    return -3;
  }
  // Room for the leading mark and the terminator; a longer title is cut by snprintf.
  char title[VIS_DLG_LABELLEN + 2];
  std::snprintf(title, sizeof title, "!%s", d.title);  // "!": resizable
  vis_dialkey = d.key;
  int r = vis_dialask(title, 0, 1.0, w, h);
  vis_dialclr();
  return r;
}

}  // namespace

LytTextSink &lyt_textsink() { return g_sink; }

int lyt_textdialog(const LytTextDlg &d, const std::vector<std::string> &labels,
                   const std::vector<std::string> &lines) {
  std::string text;
  for (size_t k = 0; k < lines.size(); ++k) text += (k ? "\r\n" : "") + lines[k];
  for (;;) {
    double w = d.w, h = d.h;
    // Without a remembered size the defaults are restored, whatever the call left in w and h. The
    // minimum is applied afterwards and so limits both.
    if (vis_dialgetpos(d.key, &w, &h) != 0) w = d.w, h = d.h;
    w = std::max(w, d.minw);
    h = std::max(h, d.minh);
    int r = showonce(d, labels, text, w, h);
    if (r == -3) {
      vis_errnomem();
      return -1;
    }
    if (r != -2) return 0;  // -2: resized, built again in the new size
  }
}

std::vector<std::string> lyt_textcolumns(const std::vector<std::string> &cells, int width,
                                         int cols) {
  // A width below 1 would divide by zero in the next line. With 80 columns and a width of 25,
  // three cells go on a line.
  const size_t w = size_t(std::max(width, 1));
  const size_t per = std::max<size_t>(1, size_t(std::max(cols, 0)) / w);
  std::vector<std::string> out;
  for (size_t k = 0; k < cells.size(); ++k) {
    if (k % per == 0) out.emplace_back();
    std::string &line = out.back();
    // Only pads, never cuts: a cell that fills its width or more runs straight into the next one.
    if (line.size() < (k % per) * w) line.resize((k % per) * w, ' ');
    line += cells[k];
  }
  // On a line of blanks the search gives npos, which plus 1 wraps to 0, so the line becomes empty.
  for (std::string &l : out) l.erase(l.find_last_not_of(' ') + 1);
  return out;
}

int lyt_textpages(const std::vector<std::string> &lines, const char *endmark, int wait,
                  int redraw) {
  int rows = 0, cols = 0;
  vis_textwinsize(&rows, &cols);
  cols = std::max(cols, 1);
  const int page = std::max(1, rows - 1);
  // A line that exactly fills the width counts one row more: at 80 columns, 79 characters need 1
  // row and 80 need 2.
  auto rowsof = [cols](const std::string &l) { return int(l.size()) / cols + 1; };
  led_opentextscreen();
  int used = 0, stopped = 0;
  const size_t n = lines.size() + (endmark ? 1 : 0);
  for (size_t k = 0; k < n; ++k) {
    std::string line = k < lines.size() ? lines[k] : std::string(endmark);
    // Cuts an oversized line to exactly one page: 24 rows of 80 columns keep 1919 characters,
    // which rowsof counts as 24.
    if (rowsof(line) > page) line.resize(size_t(page) * size_t(cols) - 1);
    const int need = rowsof(line);
    // The test on used avoids a question before anything is shown on the page.
    if (used > 0 && used + need > page) {
      if (led_askcontinue() == 0) {
        stopped = 1;
        break;
      }
      vis_textwinend();
      used = 0;
    }
    g_sink((line + "\n").c_str());
    used += need;
  }
  // After a stop there is no final wait, but the redraw still happens if asked for.
  if (!stopped && wait) led_waitspace();
  if (redraw) led_redraw();
  return stopped;
}
