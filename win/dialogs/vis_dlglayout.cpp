// Control rectangles of a parameter dialog: every item's position and size in columns and rows
// becomes a control rectangle in dialog units (each product truncated), then in pixels.
//
//   left edge   C * x + 3                     (a right-relative button: C * (width - x))
//   row top     R * y + 4
//   text top    R * (y + 0.065) + 4           (edit fields, lists, drop-downs, views, tabs)
//   w', h'      w, h; right-relative: width - x - w; bottom-relative: height - y - h
//
// Items are visible outside a tabbed part and on the shown page of it: a tab control sets the
// shown page to its ival and the page counter to 0, each page break with ival 0 counts one page
// on, one with ival non-zero ends the tabbed part.
//
// The columns give way to the texts (vis_dlgcols): the item lists place controls in columns of
// the dialog font's average width, and a text of the real font may need more. Every label, check
// box, radio button and push button gets at least the columns its text needs; a control that
// starts right of such a text on the same row (rows overlapping, on the same page or outside the
// tabbed part) starts half a column after the text ends, and every column from there on moves
// right by as much: x becomes x + S(x) with S never falling, so what was aligned stays aligned
// and the order of the controls stays. Each page has its own S, the items outside the tabbed
// part one of their own. A control showing a text keeps its width or takes the one its text
// needs; another control's right edge moves with its column (x + w maps to the column there), a
// tab control's with that of its widest page. A drop-down list is never narrower than Qt's size
// for its widest entry, a tab control never narrower than its tabs side by side: as a text,
// what starts right of them on their rows moves right.
// The dialog grows by as much as its rightmost control moved out; right-relative controls keep
// their distance to the right edge.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "plq_dialog.h"
#include "vis_dlg_int.h"
#include "vis_dlgfit.h"
#include "vis_init.h"
#include "vis_mainwin.h"

namespace {

struct Rect {
  double x, y, w, h;  // dialog units
};

// The label a control shows for OK and Cancel, else the item's label.
const char *shown(const VisDialItem &it) {
  unsigned k = vis_dlgkind(it);
  if (k == VIS_DK_OK) return vis_libtext(VIS_TXT_OK);
  if (k == VIS_DK_CANCEL) return vis_libtext(VIS_TXT_CANCEL);
  return it.label;
}

// Width in columns of the text a button, check box or label shows ("&" mnemonics hidden).
double cols(unsigned flags, const char *label) {
  char plain[VIS_DLG_LABELLEN + 1];
  int n = 0;
  for (const char *s = label; *s && n < VIS_DLG_LABELLEN; ++s) {
    if (*s == '&' && s[1] != '&') continue;
    plain[n++] = *s;
    if (*s == '&') ++s;
  }
  plain[n] = 0;
  return vis_textcols(flags, plain);
}

// Width of a several-column or horizontally scrolled list (dialog units); sets rmin to the
// column width in pixels.
double listwidth(std::vector<VisDialItem> &items, int i, double wprime, const VisDialMetrics &m) {
  VisDialItem &it = items[size_t(i)];
  double tw = std::trunc(m.C * wprime);
  if (!(it.flags & (VIS_DF_MULTICOL | VIS_DF_HSCROLL))) return tw;
  double widest = 1.0;
  for (int r : vis_dlgrows(items, i, VIS_DK_ROW))
    widest = std::max(widest, vis_textcols(it.flags, items[size_t(r)].label));
  int cw = int(uint16_t(int(std::trunc(m.C * (widest + 1.5)))));
  if (cw != 0 && tw >= cw) {
    int border = 2;
    int t = int(tw) - border;
    int n = std::max(1, t / cw);
    cw += (t - n * cw) / n;
    tw = n * cw + border;
  }
  it.rmin = vis_dlgdux(m, cw);
  return tw;
}

// The page an item is on: -1 outside a tabbed part, else its page there (items with the same
// page, or one of them outside, can share a row).
std::vector<int> pagesof(const std::vector<VisDialItem> &items) {
  std::vector<int> out(items.size(), -1);
  int page = -1;
  for (size_t i = 0; i < items.size(); ++i) {
    unsigned k = vis_dlgkind(items[i]);
    if (k == VIS_DK_TAB) {
      page = 0;
      continue;
    }
    if (k == VIS_DK_PAGE) {
      page = page >= 0 && items[i].ival == 0 ? page + 1 : -1;
      continue;
    }
    out[i] = page;
  }
  return out;
}

// The pixels the text of a text-showing item needs in its control (0: the item shows no text of
// its own): a label its widest line and a little space, a check box or radio button Qt's size
// for it, a push button its text with an average character on either side.
int textneed(const VisDialItem &it, unsigned k) {
  const int font = vis_dlgfont(it.flags);
  int w = 0, h = 0;
  switch (k) {
    case VIS_DK_LABEL: {
      std::string line;
      int widest = 0;
      for (const char *c = it.label;; ++c) {
        if (*c == '\n' || !*c) {
          plq_textsize(font, line.c_str(), &w, &h);
          widest = std::max(widest, w);
          line.clear();
          if (!*c) break;
        } else {
          line += *c;
        }
      }
      return widest > 0 ? widest + 4 : 0;
    }
    case VIS_DK_CHECK:
    case VIS_DK_CHECKTEXT:
    case VIS_DK_RADIO:
    case VIS_DK_RADIONEXT: {
      // Qt's size for the box and its text, or the columns markcontrol gives when wider.
      plq_ctlsize(k == VIS_DK_CHECK || k == VIS_DK_CHECKTEXT ? PLQ_CTL_CHECK : PLQ_CTL_RADIO, font,
                  it.label, &w, &h);
      double c = cols(it.flags, it.label) + 1.5;
      if (k == VIS_DK_CHECK) c = std::max(c, double(std::strlen(it.label)));
      return std::max(w, int(std::ceil(c * vis_main.charw)));
    }
    case VIS_DK_BUTTON:
    case VIS_DK_OK:
    case VIS_DK_CANCEL: {
      plq_textsize(font, vis_dlgplain(shown(it)).c_str(), &w, &h);
      int avg = 0, d = 0;
      plq_fontmetrics(font, &avg, &h, &d);
      return w + 2 * std::max(avg, 1) + 6;
    }
    default: return 0;
  }
}

// The pixels item i needs across for what it shows: textneed, and for a drop-down list the size
// Qt asks for it to show the widest of its entries (any of them may be the one in its field), for
// a tab control that of its tabs side by side (wider, they scroll behind arrows); both with a
// dialog unit more for the rounding of the columns to pixels.
int itemneed(const std::vector<VisDialItem> &items, size_t i) {
  const VisDialItem &it = items[i];
  const unsigned k = vis_dlgkind(it);
  if (k != VIS_DK_COMBO && k != VIS_DK_TAB) return textneed(it, k);
  std::string rows;
  for (int r : vis_dlgrows(items, int(i), k == VIS_DK_COMBO ? VIS_DK_COMBOENTRY : VIS_DK_ROW))
    rows += (rows.empty() ? "" : "\n") + std::string(items[size_t(r)].label);
  if (rows.empty()) return 0;
  const int font = vis_dlgfont(it.flags);
  int w = 0, h = 0, avg = 0, d = 0;
  plq_ctlsize(k == VIS_DK_COMBO ? PLQ_CTL_COMBO : PLQ_CTL_TAB, font, rows.c_str(), &w, &h);
  plq_fontmetrics(font, &avg, &h, &d);
  return w + std::max(avg, 1) / 4 + 1;
}

// Rows an item covers (its kind's default height when h is 0).
double rowsof(const VisDialItem &it) { return it.h > 0 ? it.h : 0.75; }

struct Spec {
  int cls;
  unsigned style;
  Rect r;
  const char *text;
};

// Where an item sits and how large it is before its kind decides the control: the left edge,
// the row top and the text top, and w', h' (columns and rows, right- and bottom-relative sizes
// resolved).
struct Place {
  double left, rowtop, texttop;
  double wp, hp;
  double C, R;
  double tr(double v) const { return std::trunc(v); }
  double cw(double cols) const { return tr(C * cols); }  // columns -> dialog units
  double rh(double rows) const { return tr(R * rows); }  // rows -> dialog units
};

// Edit fields: one line (read-only fields one unit lower and as wide as their text when w' is
// 0) or several lines when h' is given.
Spec textcontrol(const VisDialItem &it, const Place &p) {
  Spec s{0, 0, {p.left, p.texttop, 0, 0}, ""};
  bool ro = it.flags & VIS_DF_READONLY;
  if (p.hp == 0) {
    s.cls = PLQ_CTL_EDIT;
    s.r.y = p.texttop + (ro ? 1 : 0);
    s.r.w = ro && p.wp == 0 ? p.cw(vis_textcols(it.flags, it.text) - 1.2) : p.cw(p.wp);
    s.r.h = p.rh(ro ? 0.5 : 0.625);
    s.style = ro ? unsigned(PLQ_CS_READONLY) : unsigned(PLQ_CS_BORDER);
  } else {
    s.cls = PLQ_CTL_MULTIEDIT;
    s.r.w = p.cw(p.wp);
    s.r.h = p.rh(p.hp);
    s.style = PLQ_CS_BORDER | (ro ? unsigned(PLQ_CS_READONLY) : 0u);
  }
  if (it.flags & VIS_DF_ALLKEYS) s.style |= PLQ_CS_WANTKEYS;
  return s;
}

// Dialog units (columns of 4) of a width in pixels, rounded up.
double pxdu(int px, const VisDialMetrics &m) { return std::ceil(px * 4.0 / m.bux); }

// Check boxes and radio buttons: three quarters of a row high, as wide as their label and never
// narrower than the platform's box or circle with the label beside it.
Spec markcontrol(const VisDialItem &it, unsigned k, const Place &p, const VisDialMetrics &m) {
  Spec s{PLQ_CTL_CHECK, 0, {p.left, p.rowtop, 0, p.rh(0.75)}, it.label};
  switch (k) {
    case VIS_DK_CHECK:
      // As wide as the label's characters, and never narrower than the box and its text.
      s.r.w = p.cw(std::max<double>(double(std::strlen(it.label)), cols(it.flags, it.label) + 1.5));
      break;
    case VIS_DK_CHECKTEXT: s.r.w = p.cw(p.wp == 0 ? cols(it.flags, it.label) + 1.5 : p.wp); break;
    default:  // VIS_DK_RADIO, VIS_DK_RADIONEXT
      s.cls = PLQ_CTL_RADIO;
      s.r.w = p.cw(cols(it.flags, it.label) + 1.5);
      s.style = k == VIS_DK_RADIO ? unsigned(PLQ_CS_GROUP) : 0u;
      break;
  }
  if (k != VIS_DK_CHECKTEXT || p.wp == 0) {
    int w = 0, h = 0;
    plq_ctlsize(s.cls, vis_dlgfont(it.flags), it.label, &w, &h);
    s.r.w = std::max(s.r.w, pxdu(w, m));
  }
  return s;
}

// Buttons: a plain button as wide as its label when w' is 0 (right-relative buttons measured
// from the right edge); OK and Cancel show the library's texts.
Spec buttoncontrol(const VisDialItem &it, unsigned k, double width, const Place &p) {
  const unsigned push = 0;  // style of a plain push button
  Spec s{PLQ_CTL_BUTTON, push, {p.left, p.rowtop, 0, p.rh(p.hp == 0 ? 0.75 : p.hp)}, shown(it)};
  if (k == VIS_DK_BUTTON) {
    s.r.w = p.wp == 0 ? p.cw(cols(it.flags, it.label)) : p.cw(p.wp) + 1;
    if (it.action == 0) s.style = PLQ_CS_DEFAULT;
    if (it.flags & VIS_DF_RIGHTREL) s.r.x = p.cw(width - it.x);
  } else {
    s.r.w = p.cw(p.wp == 0 ? cols(it.flags, shown(it)) : p.wp);
    if (k == VIS_DK_OK) s.style = PLQ_CS_DEFAULT;
  }
  return s;
}

// Lists, list views, tab controls and drop-downs: at the text top, w' by h' (a drop-down's
// closed box is one field high; h', default 6.25 rows, is the opened list).
Spec boxcontrol(std::vector<VisDialItem> &items, int i, unsigned k, const Place &p,
                const VisDialMetrics &m) {
  const VisDialItem &it = items[size_t(i)];
  Spec s{0, 0, {p.left, p.texttop, p.cw(p.wp), p.rh(p.hp)}, ""};
  unsigned hscroll = (it.flags & VIS_DF_HSCROLL) ? unsigned(PLQ_CS_HSCROLL) : 0u;
  switch (k) {
    case VIS_DK_COMBO:
      s.cls = PLQ_CTL_COMBO;
      s.r.h = p.rh(0.625);
      break;
    case VIS_DK_LISTVIEW:
      s.cls = PLQ_CTL_LISTVIEW;
      s.style = PLQ_CS_BORDER | hscroll;
      break;
    case VIS_DK_TAB:  // one without height is its row of tabs, the pages below it
      s.cls = PLQ_CTL_TAB;
      if (p.hp <= 0) s.r.h = p.rh(1);
      break;
    default:  // VIS_DK_LIST, VIS_DK_MULTILIST
      s.cls = PLQ_CTL_LIST;
      s.r.w = listwidth(items, i, p.wp, m);
      s.style = PLQ_CS_BORDER | hscroll;
      if (it.flags & VIS_DF_MULTICOL) s.style |= PLQ_CS_MULTICOL;
      if (k == VIS_DK_MULTILIST) s.style |= PLQ_CS_MULTISEL;
      break;
  }
  return s;
}

// The control of item i; cls 0 for items without control. x and w: the item's column and width
// after the columns gave way to the texts (vis_dlgcols).
Spec control(std::vector<VisDialItem> &items, int i, double x, double w, double width,
             double height, const VisDialMetrics &m) {
  VisDialItem &it = items[size_t(i)];
  unsigned k = vis_dlgkind(it);
  Place p;
  p.C = m.C;
  p.R = m.R;
  p.wp = w;
  p.hp = it.h;
  if ((it.flags & VIS_DF_RIGHTREL) && k != VIS_DK_BUTTON) p.wp = width - x - it.w;
  if (it.flags & VIS_DF_BOTTOMREL) p.hp = height - it.y - it.h;
  p.left = std::trunc(p.C * x) + 3;
  p.rowtop = std::trunc(p.R * it.y) + 4;
  p.texttop = std::trunc(p.R * (it.y + 0.065)) + 4;
  Spec s{0, 0, {p.left, p.rowtop, 0, 0}, ""};
  switch (k) {
    case VIS_DK_TEXT: return textcontrol(it, p);
    case VIS_DK_CHECK:
    case VIS_DK_CHECKTEXT:
    case VIS_DK_RADIO:
    case VIS_DK_RADIONEXT: return markcontrol(it, k, p, m);
    case VIS_DK_BUTTON:
    case VIS_DK_OK:
    case VIS_DK_CANCEL: return buttoncontrol(it, k, width, p);
    case VIS_DK_COMBO:
    case VIS_DK_LIST:
    case VIS_DK_MULTILIST:
    case VIS_DK_LISTVIEW:
    case VIS_DK_TAB: return boxcontrol(items, i, k, p, m);
    case VIS_DK_INT:
    case VIS_DK_REAL:
      s.cls = PLQ_CTL_EDIT;
      s.r = {p.left, p.texttop, p.cw(p.wp), p.rh(p.hp == 0 ? 0.625 : p.hp)};
      s.style = PLQ_CS_BORDER;
      break;
    case VIS_DK_LABEL:
      s.cls = PLQ_CTL_STATIC;
      s.r.y = std::trunc(p.R * (it.y + 0.065)) + 5;
      s.r.w = p.cw(p.wp == 0 ? vis_textcols(it.flags, it.label) : p.wp);
      s.r.h = p.rh(p.hp == 0 ? 0.6875 : p.hp);
      s.style = PLQ_CS_NOTIFY;
      s.text = it.label;
      break;
    case VIS_DK_HLINE:
    case VIS_DK_VLINE:
      s.cls = PLQ_CTL_BLACKRECT;
      s.r.w = k == VIS_DK_VLINE && p.wp == 0 ? 1 : p.cw(p.wp);
      s.r.h = k == VIS_DK_HLINE && p.hp == 0 ? 1 : p.rh(p.hp);
      break;
    case VIS_DK_IMAGE:
    case VIS_DK_IMAGEBUTTON:
      s.cls = k == VIS_DK_IMAGE ? PLQ_CTL_IMAGE : PLQ_CTL_IMAGEBUTTON;
      s.r.w = p.cw(p.wp);
      s.r.h = p.rh(p.hp);
      if (x == 0 && it.y == 0 && p.wp == width && p.hp == height) s.r.x = s.r.y = 0;
      if (k == VIS_DK_IMAGEBUTTON && it.action == 0) s.style = PLQ_CS_DEFAULT;
      break;
    default: break;
  }
  return s;
}

}  // namespace

double VisDlgCols::at(int item, double x) const {
  return atpage(item >= 0 && size_t(item) < pages.size() ? pages[size_t(item)] : -1, x);
}

double VisDlgCols::atpage(int page, double x) const {
  double s = 0;
  for (const auto &[bx, shift] : steps[size_t(page + 1)]) {
    if (bx > x + 1e-6) break;
    s = shift;
  }
  return x + s;
}

namespace {

constexpr double kGap = 0.5;  // columns at least between a text and the next control of its row

// Items that take part in the columns: all with a control of their own but right-relative
// buttons, which are placed from the right edge.
bool columned(const VisDialItem &it) {
  unsigned k = vis_dlgkind(it);
  return k != VIS_DK_SKIP && k != VIS_DK_PAGE && k != VIS_DK_ROW && k != VIS_DK_COMBOENTRY &&
         !(k == VIS_DK_BUTTON && (it.flags & VIS_DF_RIGHTREL));
}

// The columns an item of kind showing text needs for its text (textneed in columns).
double needcols(unsigned kind, const char *text) {
  const VisDialMetrics m = vis_dlgmetrics();
  VisDialItem it{};
  it.flags = kind;
  std::snprintf(it.label, sizeof it.label, "%s", text ? text : "");
  return textneed(it, kind) / std::max(m.C * m.bux / 4.0, 1.0);
}

}  // namespace

double vis_dlglabelneed(const char *text) { return needcols(VIS_DK_LABEL, text) + kGap; }

double vis_dlgbuttonneed(const char *text) { return needcols(VIS_DK_BUTTON, text); }

VisDlgCols vis_dlgcols(const std::vector<VisDialItem> &items, double width, double height,
                       const VisDialMetrics &m) {
  VisDlgCols out;
  out.width = width;
  out.pages = pagesof(items);
  out.need.assign(items.size(), 0);
  const double colpx = std::max(m.C * m.bux / 4.0, 1.0);  // pixels of a column
  int npages = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    npages = std::max(npages, out.pages[i] + 1);
    if (columned(items[i])) out.need[i] = itemneed(items, i) / colpx;
  }
  out.steps.assign(size_t(npages) + 1, {});
  // The rows an item covers: a bottom-relative one down to h rows above the dialog's bottom (all
  // rows below its top when the height is not known yet).
  auto spans = [height](const VisDialItem &it) {
    if (!(it.flags & VIS_DF_BOTTOMREL)) return rowsof(it);
    return height > 0 ? height - it.y - it.h : 1e9;
  };
  // The items outside the tabbed part first (their columns hold on every page), then each page
  // with them: column by column from the left, a column starts no earlier than every text left
  // of it on a row of its controls ends.
  for (int page = -1; page < npages; ++page) {
    std::vector<size_t> group;
    for (size_t i = 0; i < items.size(); ++i)
      if (columned(items[i]) && (out.pages[i] == page || out.pages[i] == -1)) group.push_back(i);
    std::vector<double> starts;
    for (size_t i : group)
      if (out.pages[i] == page) starts.push_back(items[i].x);
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    auto &steps = out.steps[size_t(page + 1)];
    double shift = 0;
    for (double b : starts) {
      for (size_t j : group) {
        const VisDialItem &bj = items[j];
        if (bj.x != b || out.pages[j] != page) continue;
        for (size_t t : group) {
          const VisDialItem &a = items[t];
          if (out.need[t] <= 0 || a.x >= b || (a.w > 0 && a.x + a.w > b + 1e-6) ||
              (a.flags & VIS_DF_RIGHTREL))  // reaching to the right edge: nothing right of it
            continue;
          if (!(a.y < bj.y + spans(bj) - 0.01 && bj.y < a.y + spans(a) - 0.01)) continue;
          shift = std::max(shift, out.at(int(t), a.x) + out.need[t] + kGap - b);
        }
      }
      if (shift > 0 && (steps.empty() || steps.back().second < shift)) steps.push_back({b, shift});
    }
  }
  // The dialog as wide as its rightmost control now ends, controls starting 3 dialog units right
  // of their column, and half a column of margin: a width that does not depend on the width
  // given, so that a dialog given its own grown width keeps it.
  double right = 0, newright = 0, least = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    const VisDialItem &it = items[i];
    if (!columned(it)) continue;
    if (it.flags & VIS_DF_RIGHTREL) {
      // Its width is what its column leaves before its distance w to the right edge, less the
      // 3 dialog units it starts right of its column: at least what it needs.
      if (out.need[i] > 0)
        least = std::max(least, out.at(int(i), it.x) + 3 / m.C + out.need[i] + it.w);
      continue;
    }
    right = std::max(right, it.x + it.w);
    if (vis_dlgkind(it) == VIS_DK_TAB)
      for (size_t p = 1; p < out.steps.size(); ++p)
        newright = std::max(newright, out.atpage(int(p) - 1, it.x + it.w));
    const double end = out.need[i] > 0 ? out.at(int(i), it.x) + std::max(it.w, out.need[i])
                                       : out.at(int(i), it.x + it.w);
    newright = std::max(newright, end);
    // A text on a page ends clear of the tab control's frame around the pages: the frame's 2
    // pixels and 2 more.
    if (out.pages[i] >= 0 && out.need[i] > 0)
      out.pageright = std::max(out.pageright, out.at(int(i), it.x) + out.need[i] + 4 / colpx);
    // A drop-down list or tab control spans its columns as they moved, and is never narrower
    // than its entries or tabs need.
    if (vis_dlgkind(it) == VIS_DK_COMBO || vis_dlgkind(it) == VIS_DK_TAB)
      newright = std::max(newright, out.at(int(i), it.x + it.w));
  }
  // The tab control around its pages: one keeping its distance w to the right edge makes the
  // dialog as wide as that needs (another widens into the dialog's margin, vis_dlglayout).
  for (const VisDialItem &it : items)
    if (vis_dlgkind(it) == VIS_DK_TAB && (it.flags & VIS_DF_RIGHTREL))
      least = std::max(least, out.pageright + it.w);
  if (newright > right) out.width = std::max(width, std::ceil((newright + 3 / m.C + 0.5) * 4) / 4);
  out.width = std::max(out.width, std::ceil(least * 4) / 4);
  return out;
}

VisDialMetrics vis_dlgmetrics() {
  VisDialMetrics m;
  m.C = vis_main.ux > 0 ? vis_main.ux : 4;
  m.R = 2 * (vis_main.uy > 0 ? vis_main.uy : 8);
  int d;
  plq_fontmetrics(vis_dlgfont(0), &m.bux, &m.buy, &d);
  if (m.bux <= 0) m.bux = 8;
  if (m.buy <= 0) m.buy = 16;
  int wmm, hmm;
  plq_screensize(&m.screenw, &m.screenh, &wmm, &hmm);
  return m;
}

int vis_dlgdux(const VisDialMetrics &m, double du) { return int(std::lround(du * m.bux / 4)); }
int vis_dlgduy(const VisDialMetrics &m, double du) { return int(std::lround(du * m.buy / 8)); }

std::vector<int> vis_dlgrows(const std::vector<VisDialItem> &items, int i, unsigned rowkind) {
  std::vector<int> rows;
  for (size_t j = size_t(i) + 1; j < items.size(); ++j) {
    unsigned k = vis_dlgkind(items[j]);
    if (k == VIS_DK_SKIP) continue;
    if (k != rowkind) break;
    rows.push_back(int(j));
  }
  return rows;
}

std::vector<VisDialCtl> vis_dlglayout(std::vector<VisDialItem> &items, double width, double height,
                                      const VisDialMetrics &m, double shown,
                                      const VisDlgCols *known) {
  std::vector<VisDialCtl> out;
  const VisDlgCols own = known ? VisDlgCols() : vis_dlgcols(items, width, height, m);
  const VisDlgCols &cols = known ? *known : own;
  const double given = width;
  width = shown > 0 ? shown : cols.width;
  int shownpage = 0, page = 0;
  bool tabbed = false;
  for (size_t i = 0; i < items.size(); ++i) {
    VisDialItem &it = items[i];
    unsigned k = vis_dlgkind(it);
    it.ctlid = 0;
    if (k == VIS_DK_PAGE) {
      if (it.ival == 0)
        ++page;
      else
        tabbed = false;
      continue;
    }
    // The item's column and width as the columns gave way; a text never narrower than it needs.
    double x = it.x, w = it.w;
    if (!(k == VIS_DK_BUTTON && (it.flags & VIS_DF_RIGHTREL))) {
      x = cols.at(int(i), it.x);
      if (w > 0 && !(it.flags & VIS_DF_RIGHTREL) &&
          (cols.need[i] <= 0 || k == VIS_DK_COMBO || k == VIS_DK_TAB))
        w = it.x == 0 && it.w == given ? width : cols.at(int(i), it.x + it.w) - x;
    }
    if (k == VIS_DK_TAB && w > 0 && !(it.flags & VIS_DF_RIGHTREL)) {  // around its widest page
      for (size_t p = 1; p < cols.steps.size(); ++p)
        w = std::max(w, cols.atpage(int(p) - 1, it.x + it.w) - x);
      w = std::max(w, cols.pageright - x);
    }
    if (w > 0) w = std::max(w, cols.need[i]);
    Spec s = control(items, int(i), x, w, width, height, m);
    if (!s.cls) continue;
    unsigned style = s.style;
    if (k == VIS_DK_TAB || !tabbed || page == shownpage) style |= PLQ_CS_VISIBLE;
    if (it.flags & VIS_DF_DISABLED) style |= PLQ_CS_DISABLED;
    if (k == VIS_DK_TAB) {
      tabbed = true;
      shownpage = it.ival;
      page = 0;
    }
    it.ctlid = k == VIS_DK_OK       ? VIS_DLG_IDOK
               : k == VIS_DK_CANCEL ? VIS_DLG_IDCANCEL
                                    : int(i) + VIS_DLG_IDBASE;
    VisDialCtl c;
    c.item = int(i);
    c.id = it.ctlid;
    c.cls = s.cls;
    c.style = style;
    c.x = vis_dlgdux(m, s.r.x);
    c.y = vis_dlgduy(m, s.r.y);
    c.w = vis_dlgdux(m, s.r.w);
    c.h = vis_dlgduy(m, s.r.h);
    // Every control starts a margin (3 units across, 4 down) inside the client area, which the
    // column arithmetic has on the left and top only: a control laid out to the dialog's full
    // width or height ends at the client area's edge instead of that margin beyond it.
    const int cw = vis_dlgdux(m, std::trunc(m.C * width)),
              ch = vis_dlgduy(m, std::trunc(m.R * height));
    if (c.x < cw && c.x + c.w > cw && c.x + c.w - cw <= vis_dlgdux(m, 3)) c.w = cw - c.x;
    if (c.y < ch && c.y + c.h > ch && c.y + c.h - ch <= vis_dlgduy(m, 4)) c.h = ch - c.y;
    c.text = s.text;
    out.push_back(c);
  }
  return out;
}
