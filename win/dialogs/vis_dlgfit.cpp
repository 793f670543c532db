// The shared layout pieces of dialogs and their layout check (vis_dlgfit.h).
#include "vis_dlgfit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "plq_dialog.h"
#include "plq_window.h"
#include "vis_dlg.h"
#include "vis_dlg_int.h"
#include "vis_init.h"

namespace {

// A text without its "&" accelerator marks ("&&" stays one "&").
std::string plain(const char *t) {
  std::string out;
  for (const char *c = t ? t : ""; *c; ++c) {
    if (*c == '&' && c[1]) ++c;
    out += *c;
  }
  return out;
}

int avgwidth(int font) {
  int avg = 0, h = 0, descent = 0;
  plq_fontmetrics(font, &avg, &h, &descent);
  return std::max(avg, 1);
}

}  // namespace

double vis_dlglabelcols(const char *const *texts, int n) {
  double w = 0;
  for (int k = 0; k < n; ++k) w = std::max(w, vis_dialtextlen(0, texts[k]));
  return std::ceil(w) + 1;
}

bool vis_dlgbuttons(double y, const char *text, int action, const char *tip, double *right) {
  // A button is one column wider than its text's length (vis_dialtextlen).
  const double ok = vis_dialtextlen(0, vis_libtext(VIS_TXT_OK)) + 1;
  const double cancel = vis_dialtextlen(0, vis_libtext(VIS_TXT_CANCEL)) + 1;
  const double x = std::ceil(ok + 1 + cancel + 1);
  *right = text ? x + vis_dialtextlen(0, text) + 1 : x - 1;
  return vis_dialadd(VIS_DK_OK, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, y, 0, 0, nullptr) >= 0 &&
         vis_dialadd(VIS_DK_CANCEL, 0, 0, 0, 0, 0, 0, nullptr, 0, std::ceil(ok + 1), y, 0, 0,
                     nullptr) >= 0 &&
         (!text ||
          vis_dialadd(VIS_DK_BUTTON, 0, action, 0, 0, 0, 0, tip, 0, x, y, 0, 0, text) >= 0);
}

int vis_dlglabelpx(int font, const char *const *texts, int n) {
  int w = 0;
  for (int k = 0; k < n; ++k) {
    int tw = 0, th = 0;
    plq_textsize(font, plain(texts[k]).c_str(), &tw, &th);
    w = std::max(w, tw);
  }
  return w + avgwidth(font);
}

int vis_dlgbuttonpx(int font, const char *text) {
  int tw = 0, th = 0;
  plq_textsize(font, plain(text).c_str(), &tw, &th);
  return std::max(tw + 2 * avgwidth(font), 4 * avgwidth(font));
}

namespace {

std::vector<std::string> slotfaults(int slot, int maxw, int maxh) {
  std::vector<std::string> out;
  const int dlg = vis_dialwindow(slot);
  int n = 0;
  const VisDialItem *items = vis_dialitems(slot, &n);
  if (!dlg || !items) return out;
  auto name = [&](int id) {
    for (int i = 0; i < n; ++i)
      if (items[i].ctlid == id) return std::to_string(i) + " '" + plain(items[i].label) + "'";
    return "control " + std::to_string(id);
  };
  int tab = 0;
  for (int i = 0; i < n && !tab; ++i)
    if (vis_dlgkind(items[i]) == VIS_DK_TAB) tab = items[i].ctlid;
  const int pages = tab ? std::max(plq_dlgrowcount(dlg, tab), 1) : 1;
  for (int page = 0; page < pages; ++page) {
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

void vis_dlgcheckshown(int slot, const char *title) {
  const char *file = std::getenv("VUX_DLGCHECK");
  if (!file || !*file) return;
  const std::vector<std::string> faults = slotfaults(slot, 1024, 768);
  std::FILE *f = std::fopen(file, "a");
  if (!f) return;
  std::fprintf(f, "dialog '%s'%s\n", title ? title : "", faults.empty() ? ": sound" : ":");
  for (const std::string &t : faults) std::fprintf(f, "  %s\n", t.c_str());
  std::fclose(f);
}
