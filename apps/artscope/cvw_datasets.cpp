// The dataset commands of artscope (cvw_datasets.h).
#include "cvw_datasets.h"

#include <cstdio>
#include <cstring>

#include "cvw_model.h"
#include "cvw_settings.h"
#include "cvw_shell.h"
#include "led_ask.h"
#include "led_color.h"
#include "led_state.h"
#include "rtp_callout.h"
#include "rtp_input.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_names.h"
#include "vis_open.h"
#include "vis_pointer.h"
#include "vis_popup.h"
#include "vis_prompt.h"
#include "vis_world.h"

namespace {

constexpr int kDeletePopup = 127;
// Size limit for the answer to the list prompt; the buffer in cvw_datasetpick adds one byte to it
// for the terminator.
constexpr int kAnswerMax = 5;
// Equals the 3 dots plus the 20 characters kept by cvw_datasetline, so a shortened name is never
// longer than one shown in full.
constexpr int kNameFull = 23;  // file names up to this length are listed in full
const char *const kMirror[4] = {" - ", " X ", " Y ", "X+Y"};

const char *msg(int id) { return cvw_shellmsg(id); }

// Goes through the command table, so the handler currently wired to id 100 does the drawing; with
// no row or no handler nothing is drawn.
void redraw() {
  const CvwCmd *c = cvw_cmdfind(100);
  if (c && c->fn) c->fn(100, 0, 0);
}

// Draws the page from dataset first; the popup's row count.
int drawpage(int first) {
  double l, b, r, t;
  vis_popcenter(0.05, 0.1, 0.95, 0.6, 60, 0, &l, &b, &r, &t);
  vis_popshow(l, b, r, t);
  const int rows = vis_pop.rows0;
  const int count = cvw_model.datasets.count;
  vis_poptext(rows - 1, 0, "> ");
  // The paging text is clickable only when the datasets do not fit on one page; otherwise it is
  // plain text.
  if (count > rows - 4)
    vis_poptextchoice(2, rows - 1, "(Weiter)", "?");
  else
    vis_poptext(rows - 1, 2, "(Weiter)");
  vis_poptextchoice(11, rows - 1, "(Abbruch)", "\x03");
  vis_poptext(0, 2, msg(CVW_M_DSHEAD));
  for (int k = first, row = 2; k < count && row < rows - 2; k++, row++) {
    char answer[16];
    // The answer is the 1-based number, so clicking a line gives the same text as typing its
    // number.
    std::snprintf(answer, sizeof answer, "%d", k + 1);
    vis_poptextchoice(0, row, cvw_datasetline(k).c_str(), answer);
  }
  return rows;
}

void closelist() {
  // A 0 from vis_poprestore leads to a full redraw in place of the restore.
  if (vis_poprestore() == 0) redraw();
}

int cmd_delete(int, int, int) {
  int e = led_askpopup(kDeletePopup, -1, 1);
  if (e != 0 && e != 1) return 0;
  // With one dataset or none there is nothing to pick, so even the choice of a single dataset ends
  // in cvw_clearmemory, which asks its own question.
  if (e == 1 && cvw_model.datasets.count > 1) {
    int k;
    if (cvw_datasetpick(&k) != 0) return 0;
    if (vis_msgboxverify(msg(CVW_M_DSDELASK), "") != 1) return 0;
    cvw_datasetdelete(k);
    redraw();
    vis_clrmsg();
    return 0;
  }
  return cvw_clearmemory();
}

int cmd_clear(int, int, int) { return cvw_clearmemory(); }

// 209: a dataset moved by the difference of two points (the second with a line from the first).
int cmd_move(int, int, int) {
  int k;
  if (cvw_datasetpick(&k) != 0) return 0;
  vis_statmsg(msg(CVW_M_MOVEFROM));
  if (rtp_getpoint() != 0) return 0;
  // The first point must be copied here, because the second input overwrites vis_pointer.
  const double x0 = vis_pointer.x, y0 = vis_pointer.y;
  vis_statmsg(msg(CVW_M_MOVETO));
  if (rtp_getpointref(-1, x0, y0, -16384, x0, y0, -16384) != 0) return 0;
  cvw_datasetmove(k, vis_pointer.x - x0, vis_pointer.y - y0);
  redraw();
  return 0;
}

}  // namespace

std::string cvw_datasetline(int k) {
  const CvwDataset &d = *cvw_model.datasets[k];
  const char *name = d.filename ? d.filename : "";
  std::string shown = name;
  if (shown.size() > size_t(kNameFull)) shown = "..." + shown.substr(shown.size() - 20);
  // The range check keeps an unexpected mirror value from indexing past kMirror; it is listed as
  // not mirrored.
  const char *mirror = d.mirror >= 0 && d.mirror <= 3 ? kMirror[d.mirror] : kMirror[0];
  const double x = d.xoffset * CVW_TOMM, y = d.yoffset * CVW_TOMM;
  char line[160];
  if (d.kind == 0)
    std::snprintf(line, sizeof line, "%4d  %4d %7.2fmm %7.2fmm %s %s", d.linelayer, d.flashlayer, x,
                  y, mirror, shown.c_str());
  else
    std::snprintf(line, sizeof line, "   %c Bohr. %7.2fmm %7.2fmm %s %s",
                  d.linelayer > 0 && d.linelayer <= 26 ? char('A' + d.linelayer - 1) : '-', x, y,
                  mirror, shown.c_str());
  return line;
}

int cvw_datasetpick(int *index) {
  const int count = cvw_model.datasets.count;
  int first = 0;
  for (;;) {
    const int rows = drawpage(first);
    char answer[kAnswerMax + 1] = "";
    vis_readtext(msg(CVW_M_DSPICK), answer, kAnswerMax);
    if (!answer[0] || answer[0] == VIS_CANCELCHAR) {
      closelist();
      return -1;
    }
    if (std::strcmp(answer, "?") == 0) {
      // Steps by one page, at least one line, so paging moves on even in a very small popup. With
      // 16 lines and 40 datasets the pages start at 0, 16, 32 and then 0 again.
      first += rows - 4 > 0 ? rows - 4 : 1;
      if (first >= count) first = 0;
      continue;
    }
    vis_inputname(answer);
    // The list is closed before the number is checked, so the error message comes after the popup
    // is gone.
    closelist();
    int n = led_parseint(answer);
    if (n < 1 || n > count) {
      vis_errmsg(msg(CVW_M_BADNUM));
      return -1;
    }
    *index = n - 1;
    return 0;
  }
}

int cvw_clearmemory() {
  if (vis_msgboxverify(msg(CVW_M_CLEARASK), "") != 1) return 0;
  cvw_clearall();
  cvw_syncdata();
  LedState &st = led_st();
  int saved = st.cmdid;
  // The redraw and the load event program both run under command number 101; the caller's number
  // goes back only after both.
  st.cmdid = 101;
  vis_open.redrawreq = 1;
  redraw();
  rtp_runulprogouter(1, RTP_EV_LOAD, nullptr);
  st.cmdid = saved;
  vis_clrmsg();
  return 0;
}

void cvw_showlayer(int layer, int colour) {
  int c = led_getlaycolor(layer);
  if (c > 0) return;
  // The complement of -8 is 7, which brings back colour 7. For -1 the complement would be 0, still
  // not a shown colour, so -1 and 0 take the colour passed in.
  led_setlaycolor(layer, c < -1 ? ~c : colour);
  vis_open.redrawreq = 1;
}

void cvw_datasetswire() {
  cvw_sethandler(208, cmd_delete);
  cvw_sethandler(9005, cmd_clear);
  cvw_sethandler(209, cmd_move);
}
