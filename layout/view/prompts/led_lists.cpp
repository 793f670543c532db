// Status texts, rule check progress, the newest element of a class and layer settings keys.
#include "led_lists.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>

#include "ddb.h"
#include "ldm_layer.h"
#include "ldm_net.h"
#include "ldm_table.h"
#include "led_draw.h"
#include "led_msg.h"
#include "led_state.h"
#include "vis_dberr.h"
#include "vis_entry.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_popup.h"
#include "vis_prompt.h"
#include "vis_view.h"
#include "vis_world.h"

namespace {

// Builds the short texts the layout editor shows while it works, and the paged lists of part and
// net names. A list window runs in three steps: partentries or netentries turns the netlist into
// entries, layout picks a page and places it as cells, and showcells draws them. layout stores the
// page's start, end and size in LedState, and paging counts from what the preceding call for that
// list left there. The other functions stand alone: trace and net name lines, the rule check
// callback, the search for the newest element and the key of a layer code.
constexpr double kMmPerUnit = 0.02645833333333333;
constexpr int kProgressWidth = 40;   // characters of the progress window
constexpr int kProgressMode = 257;   // position bar with cancel button
constexpr int kProgressStep = 50;    // a report every 50 items
constexpr const char *kNoNet = "-";  // label of a net number not in the netlist

// The netlist name of net number net, or null.
const char *netname(int net) {
  int idx = ldm_findnetnum(net);
  return idx >= 0 ? ldm_net.nets[idx].NAME : nullptr;
}

}  // namespace

std::string led_netlabel(int net) {
  if (net == LED_NET_SHORT) return led_msg(LED_M_SHORTNET);
  const char *name = netname(net);
  return name ? name : kNoNet;
}

std::string led_tracestatustext(const char *text, int net, int layer, double width) {
  // The top layer code is replaced before the + 1 below, which turns the zero-based layer into the
  // shown number: layer 0 reads "Lage 1".
  if (layer == LDM_LAYER_TOP) layer = ldm_elem.state.T;
  char mm[64];
  // The factor is 25.4 mm / 960, so a width of 24 units prints as "0.635".
  std::snprintf(mm, sizeof mm, "%.3f", width * kMmPerUnit);
  char buf[LED_MSGMAX + 1];
  std::snprintf(buf, sizeof buf, led_msg(LED_M_TRACESTATUS), led_netlabel(net).c_str(), layer + 1,
                mm, text ? text : "");
  return buf;
}

void led_tracestatus(const char *text, int net, int layer, double width) {
  vis_statmsg(led_tracestatustext(text, net, layer, width).c_str());
}

void led_shownetname(const char *format, int net) {
  // -1 is labelled as a short circuit here without a netlist lookup, which led_netlabel does not
  // do; for other numbers a netlist name replaces this label.
  std::string label = net == LED_NET_SHORT || net == -1 ? led_msg(LED_M_SHORTNET) : kNoNet;
  if (const char *name = net == -1 ? nullptr : netname(net)) label = name;
  char buf[LED_MSGMAX + 1];
  std::snprintf(buf, sizeof buf, format ? format : "%s", label.c_str());
  vis_statmsg(buf);
}

int led_drcprogress(int count, int total, int errors, LdmNode *node) {
  LedState &s = led_st();
  led_pump();
  // Taking over the count here makes the comparison below see no change, so errors left from the
  // last run cause no report.
  if (count <= 0) s.drcerrors = errors;  // a new run starts
  bool changed = errors != s.drcerrors;
  s.drcerrors = errors;
  if (total > 0 && (count % kProgressStep == 1 || count == total || changed)) {
    char buf[LED_MSGMAX + 1];
    // Widened because count * 10000 below passes the 32-bit range from 214749 items on. Count 51
    // of 200 gives 25 percent and position 2550.
    int pct = static_cast<int>(static_cast<long long>(count) * 100 / total);
    std::snprintf(buf, sizeof buf, led_msg(LED_M_DRCPROGRESS), pct, errors);
    vis_progressrep(buf, kProgressMode,
                    static_cast<int>(static_cast<long long>(count) * 10000 / total),
                    kProgressWidth);
    s.progressbusy = count != total;
  }
  if (node) {
    if (count == 1) vis_clearscreen();
    led_drawnode(node, 2);
  }
  bool key = vis_kbhit() != 0;
  // The key is consumed, otherwise the next call would find it again and repeat the question.
  if (key) vis_getchr();
  if (!key && !vis_progress.cancel) return 0;
  // Cleared whatever the answer, so that a declined request does not ask again at the next item.
  vis_progress.cancel = 0;
  return vis_msgboxverify(led_msg(LED_M_DRCABORT), nullptr) ? 1 : 0;
}

int led_pollcb() {
  led_pump();
  return 0;
}

int led_newestelem(const char *file, int cls, std::string *name) {
  name->clear();
  DdbHandle h = ddb_open(file, 0);
  if (h < 0) {
    vis_ddberrmsg();
    return -1;
  }
  // Dates compare as (year, month, day, hour, minute, second); no date is all zero.
  std::array<int, 6> best{};
  bool found = false;
  int rc;
  for (rc = ddb_elemfirst(h, cls); rc == 0; rc = ddb_elemnext(h)) {
    std::array<int, 6> d{};
    // The date call fills seconds first and the year last, hence the reversed indexes. An element
    // without a date keeps the zeros.
    if (ddb_elemhasdate(h) > 0 && ddb_elemdate(h, &d[5], &d[4], &d[3], &d[2], &d[1], &d[0]) != 0)
      break;
    // found lets an undated first element in, although its zeros equal best. The strict comparison
    // keeps the earlier element on equal dates.
    if (!found || d > best) {
      found = true;
      best = d;
      *name = ddb_elemname(h);
    }
    if (ddb_elemclose(h) != 0) break;
  }
  // A break inside the loop leaves rc at 0, so a failed date or close call counts as an error;
  // running out of elements is the one good end.
  bool ended = rc != 0 && ddb_error.code == DDB_ERR_NOTFOUND;
  if (!ended) {
    name->clear();
    vis_ddberrmsg();
  }
  ddb_close(h);
  return ended ? 0 : -1;
}

void led_layerkey(int layer, std::string *key) {
  char buf[32];
  if (layer >= 0 && layer < 1024) {
    std::snprintf(buf, sizeof buf, "layer_s%d", layer + 1);
  } else if (layer >= 1024) {
    // Sixteen codes per documentary layer: 1057 gives n = 2 and side = 1, so "layer_d3_2". Sides 3
    // to 15 have no key of their own.
    int n = (layer - 1024) / 16, side = (layer - 1024) % 16;
    static const char *const kSide[3] = {"1", "2", "a"};
    if (side < 3)
      std::snprintf(buf, sizeof buf, "layer_d%d_%s", n + 1, kSide[side]);
    else
      std::snprintf(buf, sizeof buf, "layer_def");
  } else {
    std::snprintf(buf, sizeof buf, "%s", layer == -1 ? "layer_all" : "layer_def");
  }
  *key = buf;
}

// ---- Name list windows ----------------------------------------------------------------------

namespace {

constexpr int kColStep = 18;     // entry column width (characters)
constexpr int kColNeed = 17;     // a row takes another entry while this many characters remain
constexpr int kButtonStep = 10;  // columns between the buttons of the last row
constexpr const char *kCancel = "\3";

// One candidate of a list: its entry text, its answer, whether it belongs to the kind.
struct Entry {
  std::string text, answer;
  bool ofkind;
};

std::string upper(const char *s) {
  std::string out = s;
  for (char &c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string lower(const char *s) {
  std::string out = s;
  for (char &c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string entrytext(int id, const char *name) {
  char buf[LA_TEXTSIZE + LDM_NAMELEN + 1];
  std::snprintf(buf, sizeof buf, led_msg(id), upper(name).c_str());
  return buf;
}

// The first entry of the page: by prefix, else by paging from the page state.
int pagestart(const std::vector<Entry> &all, const char *prefix, int paging,
              const LedState::ListPage &st) {
  int n = static_cast<int>(all.size()), pos;
  if (prefix && prefix[0]) {
    std::string p = lower(prefix);
    // Answers are compared as stored with the lower-cased prefix, so this relies on lower-case
    // names in ascending order. With no match pos ends at n and the page shows just the end mark.
    for (pos = 0; pos < n && (!all[pos].ofkind || all[pos].answer < p); ++pos) {
    }
    return pos;
  }
  if (paging == 1) {
    // index is the first entry the last page did not show; once it reaches the end, paging starts
    // over.
    pos = st.index >= n ? 0 : st.index;
  } else if (paging == 2) {
    pos = std::min(st.index, n);
    // Steps back over the page just shown and then over a full page before it, counting entries of
    // the kind. From index 25 with lastcount 5 and largest 10 it goes back 15, to entry 10.
    for (int back = st.lastcount + st.largest; back > 0 && pos > 0;)
      if (all[--pos].ofkind) --back;
  } else {
    pos = std::min(st.pagestart, n);
  }
  while (pos < n && !all[pos].ofkind) ++pos;
  return std::max(pos, 0);
}

// The page of a list: title, entries, the end mark and the buttons (text, answer or null).
std::vector<LedListCell> layout(const std::vector<Entry> &all, const char *prefix, int paging,
                                LedState::ListPage *st, const char *title,
                                const std::vector<std::pair<int, const char *>> &buttons, int rows,
                                int cols) {
  std::vector<LedListCell> out;
  out.push_back({0, 0, title, "", 0});
  int n = static_cast<int>(all.size());
  int pos = pagestart(all, prefix, paging, *st), i = pos, shown = 0;
  int row = 2, col = 0;
  // Places a text of len characters at the next free position; false when the page is full.
  auto next = [&](int len, int *r, int *c) {
    // With 80 columns, entries start at 0, 18, 36 and 54; at 72 only 8 characters remain, so the
    // next one opens a new row.
    if (cols - col < kColNeed) row++, col = 0;
    if (row > rows - 3) return false;
    *r = row, *c = col;
    // Long texts take whole extra columns: 18 characters use one step, 19 use two.
    col += kColStep * std::max(1, (len + kColStep - 1) / kColStep);
    return true;
  };
  for (; i < n; ++i) {
    if (!all[i].ofkind) continue;
    int r, c;
    if (!next(static_cast<int>(all[i].text.size()), &r, &c)) break;
    out.push_back({r, c, all[i].text, all[i].answer, 1});
    shown++;
  }
  int r, c;
  if (i >= n && next(static_cast<int>(std::strlen(led_msg(LED_M_LSTEND))), &r, &c))
    out.push_back({r, c, led_msg(LED_M_LSTEND), "", 0});
  bool more = false, first = true;
  for (int j = i; j < n && !more; ++j) more = all[j].ofkind;
  for (int j = 0; j < pos && first; ++j) first = !all[j].ofkind;
  out.push_back({rows - 1, 0, led_msg(LED_M_LSTPROMPT), "", 0});
  int bcol = static_cast<int>(std::strlen(led_msg(LED_M_LSTPROMPT)));
  for (size_t b = 0; b < buttons.size(); ++b) {
    const char *answer = buttons[b].second;
    // The first two buttons must be next and back, in that order, since they lose their answer by
    // position.
    if (b == 0 && !more) answer = nullptr;
    if (b == 1 && first) answer = nullptr;
    // click tells an empty answer from none: the button for unplaced parts answers "" and must
    // stay clickable.
    out.push_back(
        {rows - 1, bcol, led_msg(buttons[b].first), answer ? answer : "", answer != nullptr});
    bcol += kButtonStep;
  }
  st->pagestart = pos;
  st->index = i;
  st->lastcount = shown;
  // largest only grows, so a short last page does not shrink the step back.
  st->largest = std::max(st->largest, shown);
  return out;
}

std::vector<Entry> partentries(int kind) {
  std::vector<Entry> all;
  all.reserve(static_cast<size_t>(std::max(ldm_net.nparts, 0)));
  for (int k = 0; k < ldm_net.nparts; ++k) {
    const LdmPart &p = ldm_net.parts[k];
    bool placed = p.USED & 1, selected = p.USED & 2;
    // Bit 0 of USED means placed, bit 1 selected; USED 3 gives format 3, " [ %s ]".
    int fmt = LED_M_LSTPARTFMT0 + (selected ? 2 : 0) + (placed ? 1 : 0);
    bool ofkind = kind == 1 ? selected : kind == 2 ? !selected : true;
    all.push_back({entrytext(fmt, p.NAME), p.NAME, ofkind});
  }
  return all;
}

std::vector<Entry> netentries(int kind) {
  std::vector<Entry> all;
  all.reserve(static_cast<size_t>(std::max(ldm_net.nnets, 0)));
  for (int k = 0; k < ldm_net.nnets; ++k) {
    const LdmNet &net = ldm_net.nets[k];
    // A net whose VIS is neither 0 nor 1 appears in both the visible and the invisible list.
    bool ofkind = kind == 1 ? net.VIS != 0 : kind == 2 ? net.VIS != 1 : true;
    all.push_back({entrytext(LED_M_LSTNETFMT, net.NAME), net.NAME, ofkind});
  }
  return all;
}

// Shows the cells in the list window's popup area.
void showcells(const std::vector<LedListCell> &cells) {
  for (const LedListCell &c : cells) {
    if (c.click)
      vis_poptextchoice(c.col, c.row, c.text.c_str(), c.answer.c_str());
    else
      vis_poptext(c.row, c.col, c.text.c_str());
  }
}

// Opens the popup area of the list windows and gives its size in cells.
void openlist(int *rows, int *cols) {
  vis_popshow(0.1, 0.5, 0.9, 0.9);
  vis_selpoparea();
  *rows = vis_pop.rows0, *cols = vis_pop.cols0;
}

}  // namespace

std::vector<LedListCell> led_partlistcells(const char *prefix, int paging, int unplaced, int kind,
                                           int rows, int cols) {
  int k = kind >= 0 && kind <= 2 ? kind : 0;
  return layout(partentries(k), prefix, paging, &led_st().partpage, led_msg(LED_M_LSTPARTS0 + k),
                {{LED_M_LSTNEXT, "?"},
                 {LED_M_LSTBACK, "<"},
                 {LED_M_LSTUNPLACED, unplaced ? "" : nullptr},
                 {LED_M_LSTCANCEL, kCancel}},
                rows, cols);
}

std::vector<LedListCell> led_netlistcells(const char *prefix, int paging, int kind, int rows,
                                          int cols) {
  int k = kind >= 0 && kind <= 2 ? kind : 0;
  return layout(netentries(k), prefix, paging, &led_st().netpage, led_msg(LED_M_LSTNETS0 + k),
                {{LED_M_LSTNEXT, "?"},
                 {LED_M_LSTBACK, "<"},
                 {LED_M_LSTNONE, k == 0 ? "-" : nullptr},
                 {LED_M_LSTCANCEL, kCancel}},
                rows, cols);
}

int led_partlistwin(const char *prefix, int paging, int unplaced, int kind) {
  try {
    int rows, cols;
    openlist(&rows, &cols);
    showcells(led_partlistcells(prefix, paging, unplaced, kind, rows, cols));
    return 0;
  } catch (const std::bad_alloc &) {
    // The popup area is already open at this point and stays so; only its texts are missing or
    // incomplete.
    vis_errnomem();
    return -1;
  }
}

int led_netlistwin(const char *prefix, int paging, int kind) {
  try {
    int rows, cols;
    openlist(&rows, &cols);
    showcells(led_netlistcells(prefix, paging, kind, rows, cols));
    return 0;
  } catch (const std::bad_alloc &) {
    vis_errnomem();
    return -1;
  }
}
