// The known net names popup: the plan's global net names a page at a time.
//
// Layout of a page (columns and rows of the popup area): row 0 the title; names from row 2 in
// columns of 18 characters (a longer name takes whole multiples of 18), a name that does not fit
// on its row starting the next one; " - Ende -" after the last name; the last row "> " and the
// entries "(Weiter)", "(Zurueck)", "(Alt)", "(Abbruch)" 10 columns apart from column 2.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "sed_msg.h"
#include "sed_net.h"
#include "vis_mbox.h"
#include "vis_popup.h"
#include "vis_world.h"

namespace {

constexpr int kColumn = 18;   // width of one name column
constexpr int kNavStep = 10;  // distance of the navigation entries

struct NetList {
  int start = 0;           // first name of the current page
  int shown = 0;           // names shown on the current page
  std::vector<int> pages;  // starts of the pages before the current one
  std::string alt;         // the previous choice, empty none
};
NetList g_nl;

// The names the popup lists, in table order.
std::vector<const char *> globalnames() {
  std::vector<const char *> out;
  for (int k = 0; k < sed_netnamecount(); k++) {
    const SedNetName *e = sed_netnameat(k);
    if (!e || e->scope != -1 || e->gen >= 0 || e->name[0] == '@' || e->name[0] == '?') continue;
    out.push_back(e->name);
  }
  return out;
}

}  // namespace

void sed_netnamelistreset() { g_nl = NetList(); }

void sed_netnamelistchoice(const char *name) { g_nl.alt = name ? name : ""; }

std::vector<SedNlCell> sed_netnamecells(int mode, const char *search, int rows, int cols) {
  std::vector<const char *> names = globalnames();
  const int n = static_cast<int>(names.size());
  if (search && search[0]) {
    std::string key(search);
    for (char &c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    int at = 0;
    while (at < n && std::strcmp(names[size_t(at)], key.c_str()) < 0) at++;
    g_nl.pages.clear();
    g_nl.start = at;
  } else if (mode == 1) {
    int next = g_nl.start + g_nl.shown;
    if (next >= n) {
      g_nl.pages.clear();
      g_nl.start = 0;
    } else {
      g_nl.pages.push_back(g_nl.start);
      g_nl.start = next;
    }
  } else if (mode == 2) {
    if (!g_nl.pages.empty()) {
      g_nl.start = g_nl.pages.back();
      g_nl.pages.pop_back();
    } else {
      g_nl.start = g_nl.start > g_nl.shown ? g_nl.start - g_nl.shown : 0;
    }
  }
  g_nl.start = std::clamp(g_nl.start, 0, n);

  std::vector<SedNlCell> cells;
  const int lastrow = rows - 1;  // the navigation row
  cells.push_back({0, 0, sed_msg(SED_M_NLTITLE), "", false});
  int row = 2, col = 0, i = g_nl.start;
  for (; i < n; i++) {
    char text[SED_MSGMAX + 1];
    sed_msgformat(text, sizeof text, SED_M_NLNAME, names[size_t(i)]);
    for (char *p = text; *p; p++)
      *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    int len = static_cast<int>(std::strlen(text));
    int width = std::max(kColumn, (len + kColumn - 1) / kColumn * kColumn);
    if (col > 0 && col + width > cols) {
      row++;
      col = 0;
    }
    if (row >= lastrow) break;
    cells.push_back({row, col, text, names[size_t(i)], true});
    col += width;
  }
  g_nl.shown = i - g_nl.start;
  const bool ended = i >= n;
  if (ended) {
    if (col > 0 && col + kColumn > cols) {
      row++;
      col = 0;
    }
    if (row < lastrow) cells.push_back({row, col, sed_msg(SED_M_NLEND), "", false});
  }
  const bool first = g_nl.start == 0 && g_nl.pages.empty();
  cells.push_back({lastrow, 0, sed_msg(SED_M_NLPROMPT), "", false});
  const int nav[4] = {SED_M_NLNEXT, SED_M_NLPREV, SED_M_NLALT, SED_M_NLABORT};
  const bool on[4] = {!(ended && first), !first, !g_nl.alt.empty(), true};
  for (int k = 0; k < 4; k++) {
    const char *text = sed_msg(nav[k]);
    cells.push_back(
        {lastrow, 2 + k * kNavStep, text, nav[k] == SED_M_NLABORT ? "\x03" : text, on[k]});
  }
  return cells;
}

int sed_netnamelist(int mode, const char *search) {
  vis_popshow(0.1, 0.5, 0.9, 0.9);
  for (const SedNlCell &c : sed_netnamecells(mode, search, vis_pop.rows0, vis_pop.cols0)) {
    if (!c.click) {
      vis_poptext(c.row, c.col, c.text.c_str());
    } else if (vis_poptextchoice(c.col, c.row, c.text.c_str(), c.answer.c_str()) != 0) {
      vis_errnomem();
      return -1;
    }
  }
  return 0;
}
