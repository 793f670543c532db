// Labels, help keys and popup positions derived from the menu records.
#include "vis_menulabel.h"

#include <cstring>
#include <string>

#include "vis_iact.h"
#include "vis_names.h"

// Turns menu records into plain labels, help keys, popup item lists and the path texts of a pick.
// vis_subentrypath gathers its results in the shared vis_pickpath. It only appends to the paths,
// shifts the code and raises nohist, so a new pick has to start from a cleared record.
VisPickPath vis_pickpath;

// Leading marks are taken off only in this order: ",%!Text" loses all three, but "!%Text" keeps
// its "%".
void vis_plainlabel(const char *text, char *out, int n) {
  int k = 0;
  if (text) {
    if (*text == ',') ++text;
    if (*text == '%') ++text;
    if (*text == '!') ++text;
    for (; *text && k < n; ++text) {
      if (*text == '&') {
        if (text[1] != '&') continue;
        ++text;
      }
      out[k++] = *text;
    }
  }
  out[k] = 0;
}

void vis_mainentrylabel(int number, char *out, int n) {
  out[0] = 0;
  VisMenu *m = vis_findmenu(vis_menus.mainmenu);
  if (!m || m->type != 1 || m->current < 0) return;
  int idx = vis_findmenuentry(m, number);
  if (idx >= 0) vis_plainlabel(m->entries[size_t(idx)]->text(), out, n);
}

void vis_helpkey(const char *label, char *out) {
  char plain[61];
  vis_plainmenutext(plain, label ? label : "", 60);
  const char *s = plain;
  while (*s == ' ') ++s;
  std::string work;
  for (; *s && work.size() < 59; ++s) {
    work += *s;
    // The limit of 56 leaves room for the four extra characters, so work never grows past 59 and
    // the key fits out.
    if (*s == '&' && work.size() < 56) work += "amp;";
  }
  size_t n = work.size();
  std::string key = "_";
  if (n < 10) {
    key += work;
  } else {
    // Nine positions spread over the whole label: for n = 16 they are 0, 2, 4, 6, 8, 10, 12, 14
    // and 15.
    const size_t at[9] = {0,         n / 8,     n / 4,     3 * n / 8, n / 2,
                          5 * n / 8, 3 * n / 4, 7 * n / 8, n - 1};
    for (size_t p : at) key += work[p];
  }
  for (char &c : key) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u == ' ' || (u >= 0x22 && u <= 0x2D) || u == 0x2F || (u >= 0x3B && u <= 0x3E) ||
        u == 0x5B || u == 0x5D || u == 0x5E || u == 0x7B || u == 0x7D)
      c = '_';
  }
  std::memcpy(out, key.c_str(), key.size() + 1);
}

std::vector<VisPopupItem> vis_popupitems(const std::vector<std::unique_ptr<VisMenuEntry>> &list) {
  std::vector<VisPopupItem> items;
  for (auto &e : list) {
    if (!e->mask) continue;
    const char *t = e->text() ? e->text() : "";
    bool sep = t[0] == '%' || (t[0] == ',' && t[1] == '%');
    if (sep && !items.empty()) items.push_back({1, 0, 0, 0, nullptr});
    // Separators count as positions: with the texts "A" and "%B", A gets 0, the separator takes 1
    // and B gets 2.
    e->position = int(items.size());
    int enabled = (e->mask & vis_menus.enablemask) && t[0] != ',';
    items.push_back({0, e->id, !enabled, !e->subs.empty(), e.get()});
  }
  return items;
}

namespace {

int marksnohist(const char *t) { return t && (t[0] == '!' || (t[0] && t[1] == '!')); }

// The length is tested before appending, so one long label can carry the path beyond below; most
// then cuts it.
void addpiece(std::string &path, const char *label, size_t below, size_t most) {
  if (path.size() >= below) return;
  path += " -> ";
  path += label;
  if (path.size() > most) path.resize(most);
}

}  // namespace

// Entries are collected from the leaf upwards and handled in reverse, so the outermost sub-entry
// comes first. A null entry gives -1.
int vis_subentrypath(const VisMenuEntry *entry, int mode) {
  VisPickPath &p = vis_pickpath;
  std::vector<const VisMenuEntry *> chain;
  const VisMenuEntry *e = entry;
  for (; e && e->parent; e = e->parent) {
    if (marksnohist(e->text())) p.nohist = 1;
    chain.push_back(e);
  }
  if (!e) return -1;
  if (marksnohist(e->text())) p.nohist = 1;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const VisMenuEntry *s = *it;
    // Adding 1 tells entry 0 from an absent level: entries 2 then 0 give 3, then 3 * 32 + 1 = 97.
    p.code = (p.code << 5) + unsigned(s->number + 1);
    char label[201];
    vis_plainlabel(s->text(), label, 200);
    if (mode == 0) {
      if (vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, s->number, 0, 16) < 0) return -1;
    } else if (mode == 1) {
      std::string piece = std::string(" -> ") + label;
      if (p.title.size() + piece.size() < 120) p.title += piece;
    } else if (mode == 2) {
      addpiece(p.display, label, 180, 300);
      char key[61];
      vis_helpkey(s->text(), key);
      p.help += key;
      if (p.cascade.size() < 176) p.cascade += ":s" + std::to_string(s->number);
    } else if (mode == 3) {
      p.entrytext = s->text() ? s->text() : "";
    }
  }
  return e->id;
}
