// The text-screen editor of the aperture table (command 301 when the window library offers no
// parameter dialog): the entries page by page in columns of 37 characters, an entry chosen by
// number and changed field by field through prompts; an empty or cancelled answer keeps the
// field it asked for.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cmp_aptable.h"
#include "cmp_aptask.h"
#include "cmp_ask.h"
#include "cmp_params.h"
#include "cmp_shell.h"
#include "led_hooks.h"
#include "led_view.h"
#include "rtp_ask.h"
#include "vis_dlg.h"
#include "vis_msgline.h"
#include "vis_prompt.h"
#include "vis_svc.h"
#include "vis_textwin.h"

namespace {

constexpr int kColumn = 37;  // characters of an entry's column
constexpr int kFirstRow = 2;
const char *const kTypeNames[5] = {"spez.", "rund ", "quad.", "ther.", "area."};

// The page layout of the text screen.
struct Page {
  int cols = 0, rows = 0;
  int per() const { return cols * rows; }
};

void drawentry(const Page &pg, int first, int index) {
  int k = index - first;
  if (k < 0 || k >= pg.per()) return;
  std::string line = cmp_aptline(cmp_apttable()[index], index + 1, kTypeNames);
  vis_textwinput(kFirstRow + k % pg.rows, (k / pg.rows) * kColumn, line.c_str());
}

void drawpage(const Page &pg, int first) {
  led_opentextscreen();
  vis_textwinput(0, 0, cmp_msg(CMP_M_APTEDITHEAD));
  for (int i = first; i < first + pg.per() && i < CMP_APTMAX; i++) drawentry(pg, first, i);
}

// The D-code of entry index: asked until it lies in 10..999 and no other entry uses it; an empty
// or cancelled answer keeps *dcode.
void askdcode(int index, int *dcode) {
  const char *prompt = cmp_msg(CMP_M_APTDCODE);
  for (;;) {
    char text[41];
    vis_readtext(prompt, text, 40);
    if (!text[0] || text[0] == VIS_CANCELCHAR) return;
    char *end = nullptr;
    long v = std::strtol(text, &end, 10);
    bool ok = *end == 0 && v >= 10 && v <= 999;
    for (int i = 0; ok && i < CMP_APTMAX; i++)
      if (i != index && cmp_apttable()[i].dcode == v) ok = false;
    if (ok) {
      *dcode = int(v);
      return;
    }
    prompt = cmp_msg(CMP_M_APTDCODE2);
  }
}

// A size with the length prompt; an empty or cancelled answer keeps it.
void asksize(double *size, int msg) {
  double v = *size;
  if (cmp_asklength(&v, cmp_msg(msg), RTP_ASK_STR) == 0) *size = v;
}

// Changes entry index field by field.
void editentry(int index) {
  CmpAperture e = cmp_apttable()[index];
  switch (cmp_askapttype(cmp_msg(CMP_M_APTTYPE))) {
    case 0: cmp_apttable()[index] = CmpAperture{0, 0, -1, 0, 0}; return;
    case 1: e.type = CMP_APT_SPECIAL, e.xsize = e.ysize = 0; break;
    case 2: e.type = CMP_APT_ROUND; break;
    case 3: e.type = CMP_APT_SQUARE; break;
    case 4: e.type = CMP_APT_THERMAL; break;
    case 5: e.type = CMP_APT_RECT; break;
    default: break;  // kept
  }
  if (e.type == CMP_APT_RECT) {
    asksize(&e.xsize, CMP_M_APTXLEN);
    asksize(&e.ysize, CMP_M_APTYLEN);
  } else if (e.type != CMP_APT_SPECIAL) {
    asksize(&e.xsize, CMP_M_APTDIAM);
    e.ysize = e.xsize;
  }
  int mode = cmp_askaptmode(cmp_msg(CMP_M_APTMODE));
  if (mode >= 0) e.mode = static_cast<unsigned char>(mode);
  askdcode(index, &e.dcode);
  if (e.dcode >= 10 && e.dcode <= 999) {
    bool bad = e.type < 1 || e.type > 4;
    for (double s : {e.xsize, e.ysize})
      if (!(s >= CMP_APTMINSIZE && s <= CMP_APTMAXSIZE)) bad = true;
    if (bad) e.type = 0, e.xsize = e.ysize = 0;
  } else {
    e = CmpAperture{0, 0, -1, 0, 0};  // an entry without D-code stays empty
  }
  cmp_apttable()[index] = e;
}

}  // namespace

int cmp_aptedit() {
  int rows = 0, cols = 0;
  vis_textwinsize(&rows, &cols);
  Page pg{cols / kColumn, rows - 3};
  if (pg.cols <= 0 || pg.rows <= 0) {
    vis_errmsg(cmp_msg(CMP_M_WINSMALL));
    return -1;
  }
  int first = 0;
  drawpage(pg, first);
  for (;;) {
    int k = cmp_askaptindex(cmp_msg(CMP_M_APTINDEX), CMP_APTMAX);
    if (k == 0) break;
    if (k == -1 || k == -2) {
      int next = first + (k == -2 ? pg.per() : -pg.per());
      if (next >= 0 && next < CMP_APTMAX) first = next;
      drawpage(pg, first);
      continue;
    }
    editentry(k - 1);
    if (k - 1 < first || k - 1 >= first + pg.per()) {
      first = (k - 1) / pg.per() * pg.per();
      drawpage(pg, first);
    } else {
      drawentry(pg, first, k - 1);
    }
  }
  vis_clrmsg();
  led_redraw();
  return 0;
}
