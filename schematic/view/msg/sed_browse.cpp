// The net name browser and the macro browser (see sed_browse.h).
#include "sed_browse.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "ddb.h"
#include "led_filecontents.h"
#include "sed_draw.h"
#include "sed_elem.h"
#include "sed_names.h"
#include "sed_net.h"
#include "sed_netrange.h"
#include "sed_state.h"
#include "utl_text.h"
#include "vis_dberr.h"
#include "vis_dlg.h"
#include "vis_init.h"
#include "vis_mbox.h"
#include "vis_names.h"
#include "vis_seldlg.h"

namespace {

// Lets the user pick a net name or a macro name from a dialog with a text field and list rows.
// Each browser loops: it clears the dialog's items, builds them from its current state, runs the
// dialog, saves the field's text, clears the items again and then acts on the result. For nets the
// rows come from merging the loaded plan's own names with the net references, narrowed by a
// pattern and a sheet; for macros they come from the project file and the library. A name accepted
// in the dialog is normalised before it reaches the caller's buffer.
constexpr int kNetDialog = 1008, kMacroDialog = 1009;
// Results of vis_dialask for the net browser's buttons and list; they stay clear of 0, which means
// OK, and of -2, which means resized.
enum { A_PATTERN = 1, A_SHEET = 2, A_MACROS = 3, A_ROW = 4 };

void copy(char *dst, int size, const std::string &src) {
  std::snprintf(dst, size_t(size), "%s", src.c_str());
}

std::string upper(std::string s) {
  for (char &c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Works on a copy, so the caller's list keeps its stored spelling and only the rows shown are in
// capitals.
std::vector<std::string> uppers(std::vector<std::string> v) {
  for (std::string &s : v) s = upper(s);
  return v;
}

std::string lower(std::string s) {
  for (char &c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The own names of the loaded plan in name order.
std::vector<std::string> ownnames() {
  std::vector<std::string> out;
  for (int k = 0; k < sed_netnamecount(); ++k) {
    const SedNetName *e = sed_netnameat(k);
    if (!e || e->scope != -1 || e->gen >= 0 || e->refs <= 0 || !e->name[0] || e->name[0] == '@' ||
        e->name[0] == '?')
      continue;
    out.push_back(e->name);
  }
  // std::unique drops only neighbouring duplicates, so the sort must come first;
  // sed_netbrowserrows also relies on this order for its merge.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// The item list of the net name browser; the index of the field, -1 after the memory message.
int netitems(const char *field, const std::vector<std::string> &rows) {
  auto add = [](unsigned kind, int aux, int action, const char *text, int cap, double x, double y,
                double w, double h, const char *label) {
    return vis_dialadd(kind, aux, action, -1, 0, 0, 0, text, cap, x, y, w, h, label);
  };
  // The field's index is the result; sed_netbrowser takes the next index as the list, so nothing
  // may be added between the two.
  const int f = add(VIS_DK_LABEL, 0, 0, nullptr, 0, 1, 0.5, 0, 0, "Netzname :") >= 0
                    ? add(VIS_DK_TEXT | VIS_DF_RIGHTREL | VIS_DF_FOCUS, 0, 0, field, SED_LASTNETMAX,
                          12, 0.5, 2, 0, nullptr)
                    : -1;
  bool ok = f >= 0 && add(VIS_DK_LIST | VIS_DF_RIGHTREL | VIS_DF_BOTTOMREL, -1, A_ROW, nullptr, 0,
                          1, 2, 2, 2.2, nullptr) >= 0;
  ok = ok && sed_dialrows(rows) && add(VIS_DK_OK, 0, 0, nullptr, 0, 1, 1.2, 0, 0, nullptr) >= 0 &&
       add(VIS_DK_CANCEL, 0, 0, nullptr, 0, 8, 1.2, 0, 0, nullptr) >= 0 &&
       add(VIS_DK_BUTTON, 0, A_PATTERN, nullptr, 0, 15, 1.2, 8, 0, "&Muster") >= 0 &&
       add(VIS_DK_BUTTON, 0, A_SHEET, nullptr, 0, 24, 1.2, 10, 0, "Blattfilter") >= 0 &&
       add(VIS_DK_BUTTON, 0, A_MACROS, nullptr, 0, 35, 1.2, 10, 0, "Makroliste") >= 0;
  if (!ok) return sed_dialnomem();
  // The buttons on the last row.
  int n = 0;
  // The last five items are OK, Cancel and the three buttons, so the 5 below must change with the
  // number of items added after the rows.
  VisDialItem *it = vis_dialitems(0, &n);
  for (int i = n - 5; i < n; ++i) it[i].flags |= VIS_DF_BOTTOMREL;
  return f;
}

// The answer typed or taken: empty takes the last net name; normalised into name and the last
// net name. 0, or -1 after the message.
int takename(char *name, const char *answer) {
  char buf[SED_LASTNETMAX + 1];
  // vis_inputname works in place, so the answer goes through a buffer, and a rejected one leaves
  // both name and the last net name as they were.
  copy(buf, sizeof buf, answer[0] ? answer : sed_lastnetname());
  if (vis_inputname(buf) <= 0) {
    vis_errnameinput();
    return -1;
  }
  copy(name, SED_LASTNETMAX + 1, buf);
  copy(sed_lastnetname(), SED_LASTNETMAX + 1, buf);
  return 0;
}

// The element names of cls in file in name order; a missing file when missing is set holds
// none. 0, or -1 after the database message.
int classnames(const char *file, int cls, bool missing, std::vector<std::string> *names) {
  if (!file || !file[0]) return 0;
  if (lyt_filelist(file, cls, 0, names) == 0) return 0;
  // DDB_ERR_NOTFOUND counts as an empty list for either file, but an absent file is accepted only
  // for the library, where missing is set.
  if (ddb_error.code == DDB_ERR_NOTFOUND || (missing && ddb_error.code == DDB_ERR_NOFILE)) {
    names->clear();
    return 0;
  }
  vis_ddberrmsg();
  return -1;
}

}  // namespace

bool sed_dialrows(const std::vector<std::string> &rows) {
  // Each row carries its index as ival; sed_netbrowser uses the chosen one to look up names, so
  // rows and names must keep the same order.
  for (size_t i = 0; i < rows.size(); ++i)
    if (vis_dialadd(VIS_DK_ROW, 0, 0, int(i), 0, 0, 0, nullptr, 0, 0, 0, 0, 0, rows[i].c_str()) < 0)
      return false;
  return true;
}

int sed_dialnomem() {
  vis_dialclr();
  vis_errnomem();
  return -1;
}

// Gives 2 when name is the first entry of the comma-separated list, 1 for a later entry and 0 when
// it is absent. An empty list or name, or a list ending in '.', passes with 1. With the list
// "ab,c", "ab" gives 2, "c" gives 1 and "a" gives 0, since the lengths must agree too.
int sed_sheetfilter(const char *list, const char *name) {
  const size_t total = std::strlen(list), n = std::strlen(name);
  if (!total || !n || list[total - 1] == '.') return 1;
  int index = 0;
  for (const char *p = list;; ++index) {
    const char *end = std::strchr(p, ',');
    const size_t len = end ? size_t(end - p) : std::strlen(p);
    if (len == n && std::strncmp(p, name, n) == 0) return index == 0 ? 2 : 1;
    if (!end) return 0;
    p = end + 1;
  }
}

std::vector<std::string> sed_netbrowserrows(const char *pattern, const char *sheet,
                                            std::vector<std::string> *names) {
  std::vector<std::string> own;
  // The own names belong to the loaded plan, so they are listed only without a sheet filter or
  // when the sheet is that plan.
  if (!sheet[0] || std::strcmp(sheet, sed_elem.name) == 0) own = ownnames();
  std::vector<const SedNetRef *> refs;
  for (int i = 0; i < sed_netrefcount(); ++i)
    if (sed_netref(i)->kind != SED_NETREF_SIGNAL) refs.push_back(sed_netref(i));
  // The merge below walks both lists once, so the references need the same byte order that
  // ownnames gives.
  std::sort(refs.begin(), refs.end(), [](const SedNetRef *a, const SedNetRef *b) {
    return std::strcmp(a->name, b->name) < 0;
  });
  std::vector<std::string> rows;
  names->clear();
  auto row = [&](const std::string &name, const char *form, const char *plans) {
    // The pattern is matched against the stored name, not the capitals shown, which is why
    // sed_netbrowser lowers it first.
    if (pattern[0] && !utl_wildmatch(name.c_str(), pattern)) return;
    char text[VIS_DLG_LABELLEN + 1];
    std::snprintf(text, sizeof text, form, upper(name).c_str(), plans);
    rows.push_back(text);
    names->push_back(name);
  };
  // A reference entry of its own row, kept by the sheet filter.
  auto external = [&](const SedNetRef *r) {
    if (sed_sheetfilter(r->plans, sheet))
      row(r->name, r->kind == SED_NETREF_BUS ? "%s (Bus extern: %s)" : "%s (extern: %s)", r->plans);
  };
  // A merge of two sorted lists: own names a, c and references b, c give the rows "A (lokal)", "B
  // (extern: ...)" and "C (global: ...)". A match uses up both entries, so c does not appear a
  // second time as external.
  size_t next = 0;
  for (const std::string &name : own) {
    for (; next < refs.size() && refs[next]->name < name; ++next) external(refs[next]);
    if (next < refs.size() && refs[next]->name == name) {
      row(name, refs[next]->kind == SED_NETREF_BUS ? "%s (Bus global: %s)" : "%s (global: %s)",
          refs[next]->plans);
      ++next;
    } else {
      row(name, "%s (lokal)", "");
    }
  }
  // These references sort after the last own name; with no own names this loop handles the whole
  // list.
  for (; next < refs.size(); ++next) external(refs[next]);
  return rows;
}

int sed_netbrowser(char *name) {
  // When vis_dialclr refuses, no dialog can be built and the message line prompt takes over.
  if (vis_dialclr() != 0) return sed_asknetname(name);
  char title[SED_LASTNETMAX + 24];
  if (name[0])
    std::snprintf(title, sizeof title, "!Netzname (%s) ? ", name);
  else
    std::snprintf(title, sizeof title, "!Netzname ? ");
  std::string field = upper(name[0] ? name : sed_lastnetname());
  std::string pattern, sheet;
  for (;;) {
    std::vector<std::string> names;
    const std::vector<std::string> rows =
        sed_netbrowserrows(pattern.c_str(), sheet.c_str(), &names);
    if (vis_dialclr() != 0) return sed_asknetname(name);
    const int f = netitems(field.c_str(), rows);
    if (f < 0) return -1;
    const int list = f + 1;
    vis_dialkey = kNetDialog;
    const int r = vis_dialask(title, 0, 1, 45.7, 14.8);
    int n = 0;
    VisDialItem *it = vis_dialitems(0, &n);
    // The text is copied out before vis_dialclr drops the items, so the next pass starts from what
    // was typed.
    if (it && f < n && it[f].text) field = it[f].text;
    const int chosen = it && list < n ? it[list].ival : -1;
    vis_dialclr();
    switch (r) {
      case -2: continue;  // resized: built again with the text typed so far
      case A_ROW:
        // Choosing a row only fills the field; the name is taken when OK follows.
        if (chosen >= 0 && size_t(chosen) < names.size()) field = upper(names[size_t(chosen)]);
        continue;
      // An emptied field gives an empty pattern, which lifts the pattern filter.
      case A_PATTERN: pattern = lower(field); continue;
      case A_SHEET: {
        char plan[SED_NAMELEN + 1] = "";
        vis_setpreviewcall(sed_macropreview, 0);
        // A cancelled choice keeps the former sheet filter.
        if (vis_askelemname(plan, sed_elem.file, SED_CLASS_PLAN) == 0) sheet = plan;
        continue;
      }
      case A_MACROS: {
        char macro[SED_MACRONAMEMAX + 1] = "";
        if (sed_askmacro(sed_shellops().libfile(), "Labelmakro", macro, SED_CLASS_LABEL, 1) != 0)
          return -1;
        return takename(name, macro);
      }
      case 0:
        // OK on a text with wildcards narrows the list and shows the dialog again instead of
        // taking the text as a name.
        if (field.find_first_of("*?") != std::string::npos) {
          pattern = lower(field);
          continue;
        }
        return takename(name, field.c_str());
      default: return -1;
    }
  }
}

int sed_askmacro(const char *library, const char *title, char *name, int cls, int upperflag) {
  std::string field = name;
  const char *kept = sed_shellops().labelmacro();
  if (upperflag && field.empty()) field = kept;
  if (upperflag) field = upper(field);
  std::vector<std::string> own, lib;
  // Without a loaded element the empty file name makes classnames return at once with an empty
  // project list.
  if (classnames(sed_elem.cls != -1 ? sed_elem.file : "", cls, false, &own) != 0 ||
      classnames(library, cls, true, &lib) != 0)
    return -1;
  char owntitle[VIS_DLG_LABELLEN + 1], libtitle[VIS_DLG_LABELLEN + 1];
  std::snprintf(owntitle, sizeof owntitle, "%smakros in Projekt :", vis_classname(cls));
  std::snprintf(libtitle, sizeof libtitle, "%smakros in Bibliothek :", vis_classname(cls));
  char dlgtitle[VIS_DLG_LABELLEN + 2];
  std::snprintf(dlgtitle, sizeof dlgtitle, "!%s", title);
  for (;;) {
    if (vis_dialclr() != 0) return -1;
    auto add = [](unsigned kind, int aux, const char *text, int cap, double x, double y, double w,
                  double h, const char *label) {
      return vis_dialadd(kind, aux, 0, -1, 0, 0, 0, text, cap, x, y, w, h, label);
    };
    const int f = add(VIS_DK_LABEL, 0, nullptr, 0, 1, 0.5, 0, 0, "Makroname :") >= 0
                      ? add(VIS_DK_TEXT | VIS_DF_RIGHTREL | VIS_DF_FOCUS, 0, field.c_str(),
                            SED_MACRONAMEMAX, 14, 0.5, 2, 0, nullptr)
                      : -1;
    // Two lists side by side below the field, each filling its field when a row is chosen.
    const bool withlib = library && library[0];
    const double w = withlib ? 21 : 43;
    bool ok = f >= 0 && add(VIS_DK_LABEL, 0, nullptr, 0, 1, 2, 0, 0, owntitle) >= 0 &&
              add(VIS_DK_LIST | VIS_DF_BOTTOMREL, f, nullptr, 0, 1, 3, w, 2.2, nullptr) >= 0;
    ok = ok && sed_dialrows(upperflag ? uppers(own) : own);
    if (withlib) {
      ok = ok && add(VIS_DK_LABEL, 0, nullptr, 0, 23, 2, 0, 0, libtitle) >= 0 &&
           add(VIS_DK_LIST | VIS_DF_RIGHTREL | VIS_DF_BOTTOMREL, f, nullptr, 0, 23, 3, 1, 2.2,
               nullptr) >= 0;
      ok = ok && sed_dialrows(upperflag ? uppers(lib) : lib);
    }
    ok = ok && add(VIS_DK_OK | VIS_DF_BOTTOMREL, 0, nullptr, 0, 1, 1.2, 0, 0, nullptr) >= 0 &&
         add(VIS_DK_CANCEL | VIS_DF_BOTTOMREL, 0, nullptr, 0, 8, 1.2, 0, 0, nullptr) >= 0;
    if (!ok) return sed_dialnomem();
    vis_dialkey = kMacroDialog;
    const int r = vis_dialask(dlgtitle, 0, 1, 45.7, 14.8);
    int n = 0;
    VisDialItem *it = vis_dialitems(0, &n);
    if (it && f < n && it[f].text) field = it[f].text;
    vis_dialclr();
    if (r == -2) continue;
    if (r != 0) return -1;
    // With upperflag, OK on an emptied field falls back to the kept label macro, if there is one;
    // otherwise the empty text goes on to the name check.
    if (upperflag && field.empty() && kept[0]) field = kept;
    char buf[SED_MACRONAMEMAX + 1];
    copy(buf, sizeof buf, field);
    if (vis_inputname(buf) <= 0) {
      vis_errnameinput();
      return -1;
    }
    copy(name, SED_MACRONAMEMAX + 1, buf);
    return 0;
  }
}
