// Selection dialogs.
#include "vis_seldlg.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "ddb.h"
#include "ddb_copy.h"
#include "utl_path.h"
#include "utl_text.h"
#include "vis_dberr.h"
#include "vis_dlg.h"
#include "vis_dlgfit.h"
#include "vis_elemlist.h"
#include "vis_filedlg.h"
#include "vis_iact.h"
#include "vis_init.h"
#include "vis_mbox.h"
#include "vis_namelist.h"
#include "vis_names.h"
#include "vis_picture.h"
#include "vis_popup.h"
#include "vis_prompt.h"
#include "vis_textnames.h"

VisSelState vis_sel;

void vis_selreset() { vis_sel = VisSelState{}; }

namespace {

// A design file holds an element of class cls matching pattern ("*", "?" or "#": any name that
// matches; else that exact name). Files that cannot be opened hold none.
bool holdsmatch(const std::string &file, int cls, const char *pattern) {
  DdbHandle h = ddb_open(file.c_str(), 0);
  if (h < 0) return false;
  bool found = false;
  if (std::strpbrk(pattern, "*?#")) {
    for (int r = ddb_elemfirst(h, cls); r >= 0 && !found; r = ddb_elemnext(h)) {
      found = utl_wildmatch(ddb_elemname(h), pattern);
      ddb_elemclose(h);
    }
  } else if (ddb_elemopen(h, cls, pattern) >= 0) {
    found = true;
    ddb_elemclose(h);
  }
  ddb_close(h);
  return found;
}

bool wanted(const char *name, const char *ext) {
  if (name[0] == '.') return false;
  if (ext[0] == '-') return !vis_refusedext(name);
  size_t n = std::strlen(name), e = std::strlen(ext);
  return n >= e && !utl_stricmp(name + n - e, ext);
}

bool isfile(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

namespace {

std::vector<VisSelRow> rowsof(VisNameEntry *const *entries, int count, const char *pattern,
                              int dates) {
  std::vector<VisSelRow> rows;
  bool all = !pattern || !*pattern;
  for (int i = 0; i < count; ++i) {
    const VisNameEntry *e = entries[i];
    if (!all && !utl_wildmatch(e->name, pattern)) continue;
    std::string text = e->name;
    if (e->extra) text += std::string(" ") + e->extra;
    if (dates && e->comment) text += std::string(" ") + e->comment;
    rows.push_back({std::move(text), i});
  }
  return rows;
}

void sortentries(VisNameEntry **entries, int count, int order) {
  int (*cmp)(const void *, const void *) = order == VIS_SORT_NATURAL  ? vis_namecmpnum
                                           : order == VIS_SORT_NEWEST ? vis_namecmpkey
                                           : order == 1               ? vis_namecmp
                                                                      : nullptr;
  if (!cmp || count < 2) return;
  std::stable_sort(entries, entries + count,
                   [cmp](VisNameEntry *a, VisNameEntry *b) { return cmp(&a, &b) < 0; });
}

}  // namespace

std::vector<VisSelRow> vis_selrows(const char *pattern, int dates) {
  return rowsof(vis_namelist.entries, vis_namelist.count, pattern, dates);
}

void vis_selsort(int order) { sortentries(vis_namelist.entries, vis_namelist.count, order); }

int vis_selispattern(const char *text) {
  return text && (std::strchr(text, '*') || std::strchr(text, '?'));
}

int vis_libpartsplit(const char *answer, const char *libdir, char *libfile, std::string *part) {
  const char *slash = answer && answer[0] ? std::strchr(answer + 1, '/') : nullptr;
  if (!slash) return 0;
  char lib[VIS_SELFILELEN + 1];
  utl_strncpy(lib, std::string(answer, slash).c_str(), VIS_SELFILELEN);
  vis_inputfname(lib);
  if (!lib[0]) {
    vis_errnameinput();
    return -1;
  }
  std::string dir = libdir ? libdir : "";
  if (!dir.empty() && dir.back() != '/') dir += '/';
  if (dir.size() + std::strlen(lib) > size_t(VIS_SELFILELEN - 4)) {
    vis_fnametoolong();
    return -1;
  }
  std::string path = dir + lib;
  if (!vis_pathendmatch(path.c_str(), ".ddb")) path += ".ddb";
  if (!isfile(utl_expandpath(path.c_str()))) return 0;
  utl_strncpy(libfile, path.c_str(), VIS_SELFILELEN);
  *part = slash + 1;
  return 1;
}

int vis_dirlist(const char *pattern, const char *dir, const char *ext, int cls) {
  vis_nameclr();
  std::string d = utl_expandpath(dir ? dir : "");
  if (d.size() > 1 && d.back() == '/') d.pop_back();
  DIR *dp = opendir(d.empty() ? "." : d.c_str());
  if (!dp) {
    vis_errdiraccess(dir ? dir : "");
    return -1;
  }
  std::vector<std::string> names;
  while (dirent *de = readdir(dp)) {
    if (!wanted(de->d_name, ext ? ext : "")) continue;
    if (isfile(d + "/" + de->d_name)) names.push_back(de->d_name);
  }
  closedir(dp);
  bool filter = cls != -1 && pattern && *pattern;
  for (const std::string &n : names) {
    if (filter && !holdsmatch(d + "/" + n, cls, pattern)) continue;
    if (vis_nameadd(n.c_str(), nullptr, nullptr, nullptr, 1) < 0) {
      vis_nameclr();
      vis_errnomem();
      return -1;
    }
  }
  return 0;
}

// --- The dialogs -------------------------------------------------------------------------------

namespace {

const char kOk[] = " &OK ", kCancel[] = "&Abbruch", kPattern[] = "&Muster", kProject[] = "&Projekt",
           kRefs[] = "Referenzen", kDate[] = "Datum :", kNone[] = "oh&ne", kWith[] = "&mit",
           kSorted[] = "&sortiert";
const double kDefW = 77.5, kDefH = 25.25, kPreviewW = 100;
enum {
  kKeyElem = 5,
  kKeyElemPreview = 6,
  kKeyLibElem = 8,
  kKeyProg = 0,
  kKeyProgList = 1,
  kKeyLibPart = 2
};
enum { kTitleAskName = 60, kTitleLen = 320 };
const unsigned kListFlags = VIS_DF_DBLCLKOK | VIS_DF_HSCROLL | VIS_DF_BOTTOMREL;

// Adds an item; -1 (after "Zu wenig Speicherplatz!") when the list cannot grow.
struct Items {
  bool failed = false;
  int add(unsigned flags, int aux, int action, int ival, const char *text, int textcap, double x,
          double y, double w, double h, const char *label) {
    int i = vis_dialadd(flags, aux, action, ival, 0, 0, 0, text, textcap, x, y, w, h, label);
    if (i < 0) failed = true;
    return i;
  }
  // The rows of a list: the element rows of the current name list.
  void rows(const char *pattern, int dates) {
    for (const VisSelRow &r : vis_selrows(pattern, dates))
      add(VIS_DK_ROW, 0, 0, r.value, nullptr, 0, 0, 0, 0, 0, r.text.c_str());
  }
};

VisDialItem &item(int i) {
  int n;
  return vis_dialitems(0, &n)[i];
}
std::string fieldtext(int i) {
  const char *t = item(i).text;
  return t ? t : "";
}

// The index of the name list entry called name, -1 when none.
int entryof(const char *name) {
  for (int i = 0; i < vis_namelist.count; ++i)
    if (!std::strcmp(vis_namelist.entries[i]->name, name)) return i;
  return -1;
}

// The dialog's title: "!" (resizable) and the prompt, at most limit bytes.
std::string title(const char *prompt, int limit) {
  std::string t = std::string("!") + (prompt ? prompt : "");
  if (t.size() > size_t(limit)) t.resize(size_t(limit));
  return t;
}

// The dialog rows that show n list rows below row top (and the list's bottom margin 0.4).
double listfit(int n, double top) { return top + 0.4 + vis_diallistrows(n); }

// The dialog size: the stored size of the key, else the default, which a dialog whose lists
// need fewer rows (content > 0: the rows they need) gives up down to that; at least the minimum.
// asked: the dialog's title, whose question band takes rows of the screen too.
void dialsize(const std::string &asked, int key, double defw, double defh, double minw, double minh,
              double content, double *w, double *h) {
  if (key < 0 || vis_dialgetpos(key, w, h) != 0) {
    *w = defw, *h = defh;
    if (content > 0) *h = std::min(*h, content);
  }
  // Never larger than the screen holds: the preview's picture and the list are laid out to the
  // size given, and a dialog the screen makes smaller would cut them.
  double sw = 0, sh = 0;
  vis_dlgscreencols(&sw, &sh);
  if (sw > 0) *w = std::min(*w, std::floor(sw));
  if (sh > 0) *h = std::min(*h, std::floor(4 * (sh - vis_dialbandrows(asked.c_str(), *w))) / 4);
  *w = std::max(*w, minw);
  *h = std::max(*h, minh);
}

// Width of a label in columns.
double tl(const char *t) { return vis_dialtextlen(0, t); }

// Sorting and dates of one element dialog (the dialog's own copy of the settings).
struct ListMode {
  int dates;  // date texts shown
  int order;  // sort order of the lists (VIS_SORT_*, 1 byte order, others directory order)
  int group() const { return order == VIS_SORT_NEWEST ? 2 : dates ? 1 : 0; }
};

// The buttons and controls of row 0 after OK: Cancel, "&Projekt" (with a default), "&Muster",
// "Referenzen", "Datum :" and the three radio buttons; actions 1 to 6.
int controlrow(Items &it, bool project, int refs, const ListMode &m) {
  it.add(VIS_DK_OK, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, nullptr);
  double x = tl(kOk) + 1.5;
  it.add(VIS_DK_CANCEL, 0, 0, 0, nullptr, 0, x, 0, 0, 0, nullptr);
  x += tl(kCancel);
  if (project) {
    x += 3;
    it.add(VIS_DK_BUTTON, 0, 1, 0, nullptr, 0, x, 0, 0, 0, kProject);
    x += tl(kProject) + 2.5;
  } else {
    x += 3;
  }
  it.add(VIS_DK_BUTTON, 0, 2, 0, nullptr, 0, x, 0, 0, 0, kPattern);
  x += tl(kPattern) + 3;
  int check = it.add(VIS_DK_CHECK, 0, 3, refs & 1, nullptr, 0, x, 0, 0, 0, kRefs);
  x += tl(kRefs) + 4;
  it.add(VIS_DK_LABEL, 0, 0, 0, nullptr, 0, x, 0.05, 0, 0, kDate);
  x += tl(kDate) + 2.5;
  it.add(VIS_DK_RADIO, 0, 4, m.group(), nullptr, 0, x, 0, 0, 0, kNone);
  x += tl(kNone) + 2.5;
  it.add(VIS_DK_RADIONEXT, 1, 5, 0, nullptr, 0, x, 0, 0, 0, kWith);
  x += tl(kWith) + 2.5;
  it.add(VIS_DK_RADIONEXT, 2, 6, 0, nullptr, 0, x, 0, 0, 0, kSorted);
  return check;
}

// Minimum width of the element dialogs.
double minwidth(bool project) {
  double w = 23.2;
  for (const char *t : {kSorted, kWith, kNone, kDate, kRefs, kPattern, kCancel, kOk}) w += tl(t);
  return project ? w + tl(kProject) : w;
}

// Results 4 to 6: dates and order. Returns true when the action was one of them.
bool sortaction(int r, ListMode *m) {
  if (r == 4) {
    m->dates = 0;
    m->order = vis_lib.selsetting == VIS_SORT_NATURAL ? VIS_SORT_NATURAL : 1;
  } else if (r == 5) {
    m->dates = 1, m->order = VIS_SORT_NATURAL;
  } else if (r == 6) {
    m->dates = 1, m->order = VIS_SORT_NEWEST;
  } else {
    return false;
  }
  return true;
}

// A name in name form into out (limit + 1 bytes): 0, or -1 after "Ungueltiger Name '%s'!".
int nameform(const std::string &text, char *out, int limit = VIS_SELNAMELEN) {
  char buf[VIS_SELFILELEN + 1];
  utl_strncpy(buf, text.c_str(), VIS_SELFILELEN);
  if (!vis_inputname(buf)) {
    vis_errnameinput();
    return -1;
  }
  utl_strncpy(out, buf, limit);
  return 0;
}

// The default element of a design file for the layout-like classes.
std::string projectdefault(const char *file, int cls) {
  if (cls != 100 && cls != 200 && cls != 202 && cls != 1000) return "";
  const char *e = vis_lib.elemname;
  if (!e || !*e) return "";
  if (!std::strcmp(e, "*")) return utl_elemnamefromfile(file ? file : "");
  return e;
}

std::string elemprompt(const char *prompt, const char *file, int cls) {
  if (prompt) return prompt;
  const char *cn = nullptr;
  if (vis_classnamechk(cls, &cn) != 0) return "Elementname ? ";
  return vis_format("%s in '%.200s' ? ", cn, utl_filepart(file ? file : ""));
}

// Fills the name list with the elements and sorts them. 0 or -1.
int elements(const char *file, int cls, const char *pattern, int refs, int order) {
  if (vis_elemlist(file, cls, pattern, refs) != 0) return -1;
  vis_selsort(order);
  return 0;
}

// A list of name entries taken out of the name list (owned; freed with the list).
struct OwnedList {
  std::vector<VisNameEntry *> e;
  OwnedList() = default;
  OwnedList(const OwnedList &) = delete;
  OwnedList &operator=(const OwnedList &) = delete;
  // Takes the name list's entries (the name list is left empty).
  void take() {
    clear();
    VisNameList &l = vis_namelist;
    e.assign(l.entries, l.entries + l.count);
    l.count = 0;
    vis_nameclr();
  }
  void clear() {
    for (VisNameEntry *x : e) {
      std::free(x->name), std::free(x->comment), std::free(x->key), std::free(x->extra);
      std::free(x);
    }
    e.clear();
  }
  ~OwnedList() { clear(); }
};

// Fills list with the elements of cls in file (sorted by order). 0 or -1.
int elementsinto(OwnedList &list, const char *file, int cls, const char *pattern, int refs,
                 int order) {
  if (elements(file, cls, pattern, refs, order) != 0) return -1;
  list.take();
  return 0;
}

void endpreview() { vis_lib.preview = nullptr; }

}  // namespace

int vis_askname(char *name, int capacity, const char *prompt) {
  if (vis_takeanswer(name, capacity)) return 0;
  vis_clrmsg();
  int key = vis_dialkey;
  bool multi = prompt && prompt[0] == '!';
  const char *p = prompt ? prompt + multi : "Name ? ";
  vis_sel.pattern[0] = 0;
  std::string typed = name;
  const std::string asked = title(p, kTitleAskName);
  double w, h;
  dialsize(asked, key, kDefW, kDefH, 30, 6.2, listfit(vis_namelist.count, 2.2), &w, &h);
  for (;;) {
    vis_dialclr();
    Items it;
    it.add(VIS_DK_OK, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, nullptr);
    it.add(VIS_DK_CANCEL, 0, 0, 0, nullptr, 0, 5, 0, 0, 0, nullptr);
    it.add(VIS_DK_BUTTON, 0, 1, 0, nullptr, 0, 20, 0, 0, 0, kPattern);
    int field = it.add(VIS_DK_TEXT | VIS_DF_RIGHTREL | VIS_DF_FOCUS, 0, 0, 0, typed.c_str(),
                       capacity, 0, 1.2, 1.7, 0, nullptr);
    it.add(VIS_DK_LIST | kListFlags | VIS_DF_RIGHTREL | (multi ? VIS_DF_MULTICOL : 0), field, 0,
           entryof(typed.c_str()), nullptr, 0, 0, 2.2, 1.7, 0.4, nullptr);
    it.rows(vis_sel.pattern, vis_lib.listmode);
    if (it.failed) {
      vis_dialclr();
      vis_errnomem();
      return -1;
    }
    vis_dialkey = key;
    int r = vis_dialask(asked.c_str(), 0, 1.0, w, h);
    typed = fieldtext(field);
    vis_dialclr();
    if (r == -2) {
      dialsize(asked, key, w, h, 30, 6.2, 0, &w, &h);
    } else if (r == 1 || (r == 0 && vis_selispattern(typed.c_str()))) {
      utl_strncpy(vis_sel.pattern, typed.c_str(), VIS_PATLEN);
    } else if (r == 0) {
      utl_strncpy(name, typed.c_str(), capacity);
      return 0;
    } else {
      return -1;
    }
  }
}

namespace {

// The preview of an element dialog: pixmap area 2 beside the list.
struct Preview {
  bool on = false;     // a preview callback is registered
  bool check = false;  // the "Vorschau" check box exists (classes 800 and 100)
  int n = 0;           // info lines
  double l = 0, pw = 0, ph = 0;
  int pixw = 0, pixh = 0;
};

// Calls the preview callback with the file and name (empty when the "Vorschau" box is off).
void callpreview(const Preview &pv, int cls, const char *file, const char *name) {
  if (!vis_lib.preview) return;
  bool off = pv.check && !vis_sel.preview;
  VisSelDialog &d = vis_seldialog;
  vis_lib.preview(0, 2, pv.pw, pv.ph, pv.pixw, pv.pixh, cls, off ? "" : file, off ? "" : name,
                  d.infotext[0], d.infotext[1], d.infotext[2], d.infotext[3]);
}

// Lays out the list and preview widths of the element dialog. -1 when the area fails.
int previewlayout(Preview *pv, int cls, double w, double h) {
  pv->on = vis_lib.preview != nullptr;
  if (!pv->on) {
    pv->l = w - 1.7;
    return 0;
  }
  pv->check = cls == 800 || cls == 100;
  pv->n = vis_lib.previewmode;
  pv->l = (w - 2.7) * vis_lib.previewfactor;
  pv->ph = h - 2.6 - 0.8 * pv->n;
  pv->pw = w - pv->l - 2.7;
  if (pv->pw < 25 && 45 - pv->pw < pv->l) pv->l -= 25 - pv->pw, pv->pw = 25;
  if (vis_dialbmpalloc(pv->ph, pv->pw, 2, &pv->pixw, &pv->pixh) != 0) return -1;
  return 0;
}

// The preview items beside the list; records the dialog for vis_selpreview.
int previewitems(Items &it, const Preview &pv, int cls, const char *file, int list) {
  VisSelDialog &d = vis_seldialog;
  d = VisSelDialog{};
  d.elemlist = list, d.projlist = d.liblist = d.image = d.liblabel = d.patfield = -1;
  for (int &i : d.info) i = -1;
  d.cls = cls, d.area = 2, d.pw = pv.pw, d.ph = pv.ph, d.pixw = pv.pixw, d.pixh = pv.pixh;
  utl_strncpy(d.file, file ? file : "", 200);
  int check = -1;
  if (pv.check)
    check =
        it.add(VIS_DK_CHECK, 0, 7, vis_sel.preview, nullptr, 0, pv.l + 1, 1.2, 0, 0, "Vorschau");
  for (int i = 0; i < pv.n; ++i)
    d.info[i] =
        it.add(VIS_DK_LABEL, 0, 0, 0, nullptr, 0, pv.l + 1, 2.2 + 0.8 * i, pv.pw, 0, d.infotext[i]);
  d.image =
      it.add(VIS_DK_IMAGE, 0, 0, 2, nullptr, 0, pv.l + 1, 2.2 + 0.8 * pv.n, pv.pw, pv.ph, nullptr);
  return check;
}

}  // namespace

int vis_askddbename(char *name, const char *file, int cls, const char *prompt) {
  std::string def = projectdefault(file, cls);
  char answer[VIS_SELNAMELEN + 1];
  if (vis_takeanswer(answer, VIS_SELNAMELEN)) {
    endpreview();
    return nameform(!answer[0] && !def.empty() ? def : answer, name);
  }
  vis_clrmsg();
  std::string p = elemprompt(prompt, file, cls);
  vis_sel.pattern[0] = 0;
  ListMode m{vis_lib.listmode, vis_lib.selsetting};
  int refs = vis_lib.selsetting36 & 1;
  if (elements(file, cls, "", refs, m.order) != 0) {
    endpreview();
    return -1;
  }
  std::string typed = def.empty() ? name : def;
  bool haspv = vis_lib.preview != nullptr;
  int key = haspv ? kKeyElemPreview : kKeyElem;
  const std::string asked = title(p.c_str(), kTitleLen);
  double w, h;
  dialsize(asked, key, haspv ? kPreviewW : kDefW, kDefH, minwidth(!def.empty()), 10,
           haspv ? 0 : listfit(vis_namelist.count, 2.2), &w, &h);
  int result = -1;
  for (bool done = false; !done;) {
    Preview pv;
    if (previewlayout(&pv, cls, w, h) != 0) {
      vis_errnomem();
      break;
    }
    vis_dialclr();
    Items it;
    int refcheck = controlrow(it, !def.empty(), refs, m), pvcheck = -1;
    int field = it.add(VIS_DK_TEXT | VIS_DF_LOWERINPUT | VIS_DF_FOCUS, 0, 0, 0, typed.c_str(),
                       VIS_SELNAMELEN, 0, 1.2, pv.l, 0, nullptr);
    bool report = !(pv.check && !vis_sel.preview);
    int list = it.add(VIS_DK_LIST | kListFlags | VIS_DF_MULTICOL | (report ? VIS_DF_REPORTSEL : 0),
                      field, 0, entryof(typed.c_str()), nullptr, 0, 0, 2.2, pv.l, 0.4, nullptr);
    it.rows(vis_sel.pattern, m.dates);
    if (pv.on) pvcheck = previewitems(it, pv, cls, file, list);
    if (it.failed) {
      vis_errnomem();
      break;
    }
    if (pv.on) {
      callpreview(pv, cls, file, typed.c_str());
      vis_setdialcall(vis_selpreview);
    }
    vis_dialkey = key;
    int r = vis_dialask(asked.c_str(), 0, 1.0, w, h);
    typed = fieldtext(field);
    int refsnow = item(refcheck).ival ? 1 : 0;
    int pvnow = pvcheck >= 0 ? item(pvcheck).ival : vis_sel.preview;
    vis_dialclr();
    if (r == -2) {
      dialsize(asked, key, w, h, minwidth(!def.empty()), 10, 0, &w, &h);
    } else if (r == 0 && vis_selispattern(typed.c_str())) {
      utl_strncpy(vis_sel.pattern, typed.c_str(), VIS_PATLEN);
    } else if (r == 0) {
      result = nameform(typed, name), done = true;
    } else if (r == 1) {
      result = nameform(def, name), done = true;
    } else if (r == 2) {
      utl_strncpy(vis_sel.pattern, typed.c_str(), VIS_PATLEN);
      if (pv.on) callpreview(pv, cls, "", "");
    } else if (r == 3) {
      if (refsnow != refs) {
        refs = refsnow;
        vis_lib.selsetting36 = (vis_lib.selsetting36 & ~1) | refs;
        if (elements(file, cls, vis_sel.pattern, refs, m.order) != 0) break;
      }
    } else if (sortaction(r, &m)) {
      vis_selsort(m.order);
    } else if (r == 7) {
      vis_sel.preview = pvnow;
      callpreview(pv, cls, file, typed.c_str());
    } else {
      done = true;
    }
  }
  vis_nameclr();
  endpreview();
  return result;
}

int vis_askelemname(char *name, const char *file, int cls) {
  return vis_askddbename(name, file, cls, nullptr);
}

namespace {

// Rows of an owned list into the item list; the row of name is the list's value.
int listrows(Items &it, const OwnedList &l, const char *pattern, int dates, const char *name) {
  int sel = -1;
  for (const VisSelRow &r : rowsof(l.e.data(), int(l.e.size()), pattern, dates)) {
    it.add(VIS_DK_ROW, 0, 0, r.value, nullptr, 0, 0, 0, 0, 0, r.text.c_str());
    if (name && !std::strcmp(l.e[size_t(r.value)]->name, name)) sel = r.value;
  }
  return sel;
}

// A queued answer of the library element dialog: "!" or "?" kept in front of the name form.
int libelemanswer(const char *answer, char *name) {
  bool mark = answer[0] == '!' || answer[0] == '?';
  char rest[VIS_SELNAMELEN + 1];
  if (nameform(answer + mark, rest) != 0) return -1;
  std::string out = std::string(mark ? 1 : 0, answer[0]) + rest;
  utl_strncpy(name, out.c_str(), VIS_SELNAMELEN);
  return 0;
}

}  // namespace

int vis_asklibelem(char *name, char *fileout, const char *project, const char *library, int cls,
                   const char *prompt, const char *projlabel, const char *liblabel, int libfirst) {
  if (fileout) utl_strncpy(fileout, project ? project : "", VIS_SELFILELEN);
  if (!library || !*library) return vis_askddbename(name, project, cls, prompt);
  char answer[VIS_SELNAMELEN + 1];
  if (vis_takeanswer(answer, VIS_SELNAMELEN)) {
    if (libelemanswer(answer, name) != 0) return -1;
    if (fileout) ddb_elemfile(project, library, cls, name, libfirst, fileout, VIS_SELFILELEN + 1);
    return 0;
  }
  vis_clrmsg();
  vis_sel.pattern[0] = 0;
  ListMode m{vis_lib.listmode, vis_lib.selsetting};
  int refs = vis_lib.selsetting36 & 1;
  OwnedList lib, proj;
  if (elementsinto(lib, library, cls, "", refs, m.order) != 0 ||
      elementsinto(proj, project, cls, "", refs, m.order) != 0)
    return -1;
  std::string p = elemprompt(prompt, project, cls);
  std::string projl = projlabel ? projlabel : vis_lib.labellocal;
  std::string libl = liblabel ? liblabel : vis_lib.labelglobal;
  projl.resize(std::min<size_t>(projl.size(), 60)), libl.resize(std::min<size_t>(libl.size(), 60));
  bool noproj = name[0] == '!', nolib = name[0] == '?';
  std::string typed = name + (noproj || nolib);
  const std::string asked = title(p.c_str(), kTitleLen);
  double w, h;
  dialsize(asked, kKeyLibElem, kDefW, kDefH, minwidth(false), 10,
           listfit(int(std::max(lib.e.size(), proj.e.size())), 2.8), &w, &h);
  for (;;) {
    double half = (w - 1.7) / 2;
    vis_dialclr();
    Items it;
    int field = it.add(VIS_DK_TEXT | VIS_DF_LOWERINPUT | VIS_DF_FOCUS, 0, 0, 0, typed.c_str(),
                       VIS_SELNAMELEN, 0, 1.2, 2 * half, 0, nullptr);
    // A list's heading where it has one: an empty label shows nothing, and its box would lie
    // over the list's top edge.
    if (!projl.empty()) it.add(VIS_DK_LABEL, 0, 0, 0, nullptr, 0, 0, 2.2, 0, 0, projl.c_str());
    int pl = it.add(VIS_DK_LIST | kListFlags | VIS_DF_MULTICOL, field, 0, -1, nullptr, 0, 0, 2.8,
                    half - 1.7, 0.4, nullptr);
    int psel = listrows(it, proj, vis_sel.pattern, m.dates, typed.c_str());
    if (!libl.empty()) it.add(VIS_DK_LABEL, 0, 0, 0, nullptr, 0, half, 2.2, 0, 0, libl.c_str());
    int ll = it.add(VIS_DK_LIST | VIS_DF_HSCROLL | VIS_DF_BOTTOMREL | VIS_DF_MULTICOL, field, 1, -1,
                    nullptr, 0, half, 2.8, half, 0.4, nullptr);
    int lsel = listrows(it, lib, vis_sel.pattern, m.dates, typed.c_str());
    int refcheck = controlrow(it, false, refs, m);
    if (it.failed) {
      vis_dialclr();
      vis_errnomem();
      return -1;
    }
    if (!noproj) item(pl).ival = psel;
    if (!nolib) item(ll).ival = lsel;
    vis_dialkey = kKeyLibElem;
    int r = vis_dialask(asked.c_str(), 0, 1.0, w, h);
    typed = fieldtext(field);
    std::string libpick = item(ll).label;
    int refsnow = item(refcheck).ival ? 1 : 0;
    vis_dialclr();
    if (r == -2) {
      dialsize(asked, kKeyLibElem, w, h, minwidth(false), 10, 0, &w, &h);
    } else if (r == 0 && vis_selispattern(typed.c_str())) {
      utl_strncpy(vis_sel.pattern, typed.c_str(), VIS_PATLEN);
    } else if (r == 0 || r == 1) {
      char picked[VIS_SELNAMELEN + 1];
      if (nameform(r == 0 ? typed : libpick, picked) != 0) return -1;
      std::string out = picked;
      if (!fileout)
        out = (r == 0 ? "?" : "!") + out;
      else if (r == 1)
        utl_strncpy(fileout, library, VIS_SELFILELEN);
      utl_strncpy(name, out.c_str(), VIS_SELNAMELEN);
      return 0;
    } else if (r == 2) {
      utl_strncpy(vis_sel.pattern, typed.c_str(), VIS_PATLEN);
    } else if (r == 3) {
      if (refsnow != refs) {
        refs = refsnow;
        vis_lib.selsetting36 = (vis_lib.selsetting36 & ~1) | refs;
        if (elementsinto(lib, library, cls, vis_sel.pattern, refs, m.order) != 0 ||
            elementsinto(proj, project, cls, vis_sel.pattern, refs, m.order) != 0)
          return -1;
      }
    } else if (sortaction(r, &m)) {
      sortentries(lib.e.data(), int(lib.e.size()), m.order);
      sortentries(proj.e.data(), int(proj.e.size()), m.order);
    } else {
      return -1;
    }
  }
}

int vis_asksymname(char *name, char *fileout, const char *project, const char *library, int cls,
                   int libfirst) {
  return vis_asklibelem(name, fileout, project, library, cls, nullptr, nullptr, nullptr, libfirst);
}

namespace {

const char kProgLabel[] = "Programmname :";
const int kProgClass = 1200;

// The program list dialog. 0 with the name in typed, -1 cancelled or empty.
int proglist(std::string *typed) {
  char db[VIS_SELFILELEN + 1];
  if (utl_finddatafile(db, VIS_SELFILELEN, UTL_DATA_OPKLIB) != 0) {
    vis_errnomem();
    return -1;
  }
  OwnedList progs;
  if (elementsinto(progs, db, kProgClass, "", 0, vis_lib.selsetting) != 0) return -1;
  double w, h;
  dialsize(title(kProgLabel, kTitleLen), kKeyProgList, 81.7, 17.8, 32, 6.2, 0, &w, &h);
  for (;;) {
    vis_dialclr();
    Items it;
    it.add(VIS_DK_LABEL, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, kProgLabel);
    int field = it.add(VIS_DK_TEXT | VIS_DF_FOCUS, 0, 0, 0, typed->c_str(), VIS_SELFILELEN, 12, 0,
                       17, 0, nullptr);
    int list = it.add(VIS_DK_LIST | kListFlags | VIS_DF_MULTICOL | VIS_DF_RIGHTREL, field, 0, -1,
                      nullptr, 0, 0, 1, 1.7, 1.8, nullptr);
    item(list).ival = listrows(it, progs, "", 0, typed->c_str());
    it.add(VIS_DK_OK, 0, 0, 0, nullptr, 0, 0, h - 1.4, 0, 0, nullptr);
    it.add(VIS_DK_CANCEL, 0, 0, 0, nullptr, 0, 5, h - 1.4, 0, 0, nullptr);
    if (it.failed) {
      vis_dialclr();
      vis_errnomem();
      return -1;
    }
    vis_dialkey = kKeyProgList;
    int r = vis_dialask(title(kProgLabel, kTitleLen).c_str(), 0, 1.0, w, h);
    *typed = fieldtext(field);
    vis_dialclr();
    if (r == -2) {
      dialsize(title(kProgLabel, kTitleLen), kKeyProgList, w, h, 32, 6.2, 0, &w, &h);
      continue;
    }
    return r == 0 && !typed->empty() ? 0 : -1;
  }
}

}  // namespace

int vis_askprogname(char *name) {
  int use = 0;
  if (vis_peekiact(nullptr, &use, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == 0 &&
      use) {
    char prog[VIS_PROGNAMELEN + 1];
    int r = vis_readprogname(prog);
    vis_popclose();
    if (r == 0) {
      utl_strncpy(name, prog, VIS_SELFILELEN);
      utl_strncpy(vis_sel.lastprog, prog, VIS_SELFILELEN);
    }
    return r;
  }
  vis_clrmsg();
  std::string typed = vis_sel.lastprog;
  vis_dialclr();
  Items it;
  it.add(VIS_DK_LABEL, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, kProgLabel);
  int field = it.add(VIS_DK_TEXT | VIS_DF_FOCUS, 0, 0, 0, typed.c_str(), VIS_SELFILELEN, 12, 0, 17,
                     0, nullptr);
  it.add(VIS_DK_HLINE, 0, 0, 0, nullptr, 0, 0, 1.2, 29, 0, nullptr);
  it.add(VIS_DK_OK, 0, 0, 0, nullptr, 0, 0, 1.6, 0, 0, nullptr);
  it.add(VIS_DK_CANCEL, 0, 0, 0, nullptr, 0, 5, 1.6, 0, 0, nullptr);
  it.add(VIS_DK_BUTTON, 0, 1, 0, nullptr, 0, 15, 1.6, 0, 0, "L&iste");
  if (it.failed) {
    vis_dialclr();
    vis_errnomem();
    return -1;
  }
  vis_dialkey = kKeyProg;
  int r = vis_dialask(kProgLabel, 0, 1.0, 30.7, 3);
  typed = fieldtext(field);
  vis_dialclr();
  if (r == 1) r = proglist(&typed);
  if (r != 0 || typed.empty()) return -1;
  if (nameform(typed, name, VIS_SELFILELEN) != 0) return -1;
  utl_strncpy(vis_sel.lastprog, name, VIS_SELFILELEN);
  return 0;
}

namespace {

const char kPartPrompt[] = "Bibliotheksteilname ? ";
const char kLibAccess[] = "Fehler beim Zugriff auf Bibliotheksverzeichnis '%.200s'!%s";
const char kLibHint[] = " Hauptmenue Setup falsche Bibliotheksangabe?";
const char kOtherLib[] = "Andere Bibliothek", kDefLib[] = "Defaultbibliothek";
enum { kPartField = 240 };

// State of one library part dialog.
struct LibPart {
  int cls;
  std::string libdir, deflib, lib, typed;
  bool search = false;
};

// The design files of the library directory as rows (only those holding a matching element
// while searching). A directory that cannot be read shows its error box.
std::vector<VisSelRow> librows(const LibPart &s) {
  int r =
      vis_dirlist(s.search ? vis_sel.pattern : "", s.libdir.c_str(), ".ddb", s.search ? s.cls : -1);
  std::vector<VisSelRow> rows;
  if (r != 0) {
    vis_clriactqueue();
    vis_msgboxf(VIS_BOX_ERROR, kLibAccess, nullptr, s.libdir.c_str(), kLibHint);
  } else {
    rows = vis_selrows("", 0);
  }
  vis_nameclr();
  return rows;
}

// The element rows of a file (empty list when it cannot be read).
std::vector<VisSelRow> elemrows(const char *file, int cls, int refs) {
  std::vector<VisSelRow> rows;
  if (file && *file && vis_elemlist(file, cls, vis_sel.pattern, refs) == 0) {
    vis_selsort(vis_lib.selsetting);
    rows = vis_selrows(vis_sel.pattern, vis_lib.listmode);
  }
  vis_nameclr();
  return rows;
}

void addrows(Items &it, const std::vector<VisSelRow> &rows) {
  for (const VisSelRow &r : rows)
    it.add(VIS_DK_ROW, 0, 0, r.value, nullptr, 0, 0, 0, 0, 0, r.text.c_str());
}

// The preview under the directory list: pixmap area 2 of c columns, the info labels and the
// image; the dialog is recorded for vis_selpreview, which becomes the modal action callback.
// 0, or -1 when the area cannot be made.
int libpreview(Items &it, const LibPart &s, double c, double g, int liblist, int dirlist,
               int liblabel) {
  VisSelDialog &d = vis_seldialog;
  int projlist = d.projlist;
  d = VisSelDialog{};
  int n = vis_lib.previewmode;
  d.pw = c, d.ph = g / 2 - 0.8 * n - 0.4;
  if (vis_dialbmpalloc(d.ph, d.pw, 2, &d.pixw, &d.pixh) != 0) return -1;
  d.elemlist = liblist, d.projlist = projlist, d.liblist = dirlist, d.liblabel = liblabel;
  d.patfield = -1;
  d.cls = s.cls, d.area = 2;
  utl_strncpy(d.file, s.lib.c_str(), 200);
  utl_strncpy(d.libdir, s.libdir.c_str(), 200);
  utl_strncpy(d.pattern, vis_sel.pattern, 260);
  double y = 2 + g / 2 + 0.4;
  for (int i = 0; i < n; ++i)
    d.info[i] =
        it.add(VIS_DK_LABEL, 0, 0, 0, nullptr, 0, 2 * c + 6, y + 0.8 * i, c, 0, d.infotext[i]);
  d.image = it.add(VIS_DK_IMAGE, 0, 0, 2, nullptr, 0, 2 * c + 6, y + 0.8 * n, c, d.ph, nullptr);
  return 0;
}

// Builds the library part dialog with the rows dirs of the directory list; returns the index of
// the name field (-1 no memory) and the two reference check boxes in checks.
int libpartitems(LibPart &s, double w, double h, int checks[2],
                 const std::vector<VisSelRow> &dirs) {
  double c = (w - 7.7) / 3, g = h - 4.2;
  unsigned lists = VIS_DF_DBLCLKOK | VIS_DF_HSCROLL | VIS_DF_REPORTSEL;
  Items it;
  it.add(VIS_DK_LABEL, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, "Bibliotheksteilname :");
  int field = it.add(VIS_DK_TEXT | VIS_DF_LOWERINPUT | VIS_DF_FOCUS, 0, 0, 0, s.typed.c_str(),
                     kPartField, c + 3, 0, c, 0, nullptr);
  it.add(VIS_DK_BUTTON, 0, 2, 0, nullptr, 0, 2 * c + 6, 0, 0, 0, kPattern);
  it.add(VIS_DK_BUTTON, 0, 3, 0, nullptr, 0, 2 * c + 14, 0, 0, 0, "&Suche");
  it.add(VIS_DK_LABEL, 0, 0, 0, nullptr, 0, 0, 1.2, 0, 0, "Projektdatei :");
  std::string libl = vis_format("Bibliothek '%.200s' :", utl_filepart(s.lib.c_str()));
  int liblabel = it.add(VIS_DK_LABEL, 0, 0, 0, nullptr, 0, c + 3, 1.2, 0, 0, libl.c_str());
  it.add(VIS_DK_LABEL, 0, 0, 0, nullptr, 0, 2 * c + 6, 1.2, 0, 0, "Bibliotheksverzeichnis :");
  it.add(VIS_DK_VLINE, 0, 0, 0, nullptr, 0, c + 1.5, 1.2, 0, g + 0.8, nullptr);
  it.add(VIS_DK_VLINE, 0, 0, 0, nullptr, 0, 2 * c + 4.5, 1.2, 0, g + 0.8, nullptr);
  int refs = vis_lib.selsetting36;
  double cw = tl(kRefs) + 1.5;
  checks[0] = it.add(VIS_DK_CHECK, 0, 4, refs & 1, nullptr, 0, c - 2 - cw, 1.2, 0, 0, kRefs);
  vis_seldialog.projlist =
      it.add(VIS_DK_LIST | lists, field, 0, -1, nullptr, 0, 0, 2, c, g, nullptr);
  addrows(it, elemrows(vis_lib.designfile, s.cls, refs & 1));
  checks[1] =
      it.add(VIS_DK_CHECK, 0, 4, (refs >> 1) & 1, nullptr, 0, 2 * c + 1 - cw, 1.2, 0, 0, kRefs);
  int liblist = it.add(VIS_DK_LIST | lists, field, 0, -1, nullptr, 0, c + 3, 2, c, g, nullptr);
  addrows(it, elemrows(s.lib.c_str(), s.cls, 0));
  int dirlist = it.add(VIS_DK_LIST | VIS_DF_HSCROLL | VIS_DF_REPORTSEL, -1, 0, -1, nullptr, 0,
                       2 * c + 6, 2, c, vis_lib.preview ? g / 2 : g, nullptr);
  addrows(it, dirs);
  if (vis_lib.preview && libpreview(it, s, c, g, liblist, dirlist, liblabel) != 0) return -1;
  it.add(VIS_DK_HLINE, 0, 0, 0, nullptr, 0, 0, g + 2.3, w - 0.5, 0, nullptr);
  it.add(VIS_DK_OK, 0, 0, 0, nullptr, 0, 0, g + 2.6, 0, 0, nullptr);
  it.add(VIS_DK_CANCEL, 0, 0, 0, nullptr, 0, 5, g + 2.6, 0, 0, nullptr);
  // "Defaultbibliothek" at the right edge, as wide as its text; "Andere Bibliothek" under the
  // directory list, or further left where the two would meet, a column apart.
  const double defneed = vis_dlgbuttonneed(kDefLib), otherneed = vis_dlgbuttonneed(kOtherLib);
  const double other = std::min(2 * c + 6, w - defneed - 1.5 - otherneed);
  it.add(VIS_DK_BUTTON, 0, 1, 0, nullptr, 0, other, g + 2.6, 0, 0, kOtherLib);
  it.add(VIS_DK_BUTTON | VIS_DF_RIGHTREL, 0, 5, 0, nullptr, 0, defneed + 0.5, g + 2.6, defneed, 0,
         kDefLib);
  return it.failed ? -1 : field;
}

// OK with a name: "lib/part" or the part of the current library. 0 or -1.
int libpartresult(LibPart &s, char *name, char *libfile) {
  std::string part = s.typed;
  char lib[VIS_SELFILELEN + 1] = "";
  int split = vis_libpartsplit(s.typed.c_str(), s.libdir.c_str(), lib, &part);
  if (split < 0) return -1;
  if (split == 1) s.lib = lib;
  if (nameform(part, name) != 0) return -1;
  utl_strncpy(libfile, s.lib.c_str(), VIS_SELFILELEN);
  utl_strncpy(vis_sel.lastlib, s.lib.c_str(), VIS_SELFILELEN);
  return 0;
}

// "Andere Bibliothek": a design file, then an element of it. 1 when cancelled (rebuild).
int otherlibrary(LibPart &s, char *name, char *libfile) {
  char file[VIS_FNAMELEN + 1] = "";
  if (vis_askddbfile(file, 2) != 0) return 1;
  utl_strncpy(name, s.typed.c_str(), VIS_SELNAMELEN);
  int r = vis_askelemname(name, file, s.cls);
  if (r == 0) utl_strncpy(libfile, file, VIS_SELFILELEN);
  return r;
}

}  // namespace

int vis_asklibpart(char *name, char *libfile, int cls, const char *libdir, const char *deflib,
                   const char *initial, int flag, const char *prompt) {
  int use = 0;
  if (vis_peekiact(nullptr, &use, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == 0 &&
      use) {
    int r = vis_asklibparttext(name, libfile, cls, libdir, deflib, initial, flag, prompt);
    endpreview();
    vis_popclose();
    return r;
  }
  vis_clrmsg();
  LibPart s;
  s.cls = cls;
  s.libdir = libdir ? libdir : "";
  if (!s.libdir.empty() && s.libdir.back() != '/') s.libdir += '/';
  s.deflib = deflib ? deflib : "";
  s.lib = vis_sel.lastlib[0] ? vis_sel.lastlib : s.deflib;
  s.typed = initial ? initial : "";
  vis_sel.pattern[0] = 0;
  if (vis_selispattern(s.typed.c_str())) utl_strncpy(vis_sel.pattern, s.typed.c_str(), VIS_PATLEN);
  std::string t = title(prompt ? prompt : kPartPrompt, kTitleLen);
  // With a preview the directory list's lower half holds its information lines and at least two
  // rows of picture.
  const double minh = vis_lib.preview ? 4.2 + 2 * (0.8 * vis_lib.previewmode + 2.4) : 6.2;
  double w, h;
  dialsize(t, kKeyLibPart, 97.7, vis_lib.dialheight, 85, minh, 0, &w, &h);
  for (;;) {
    vis_dialclr();
    int checks[2];
    const std::vector<VisSelRow> dirs = librows(s);
    int field = libpartitems(s, w, h, checks, dirs);
    // A width the screen holds once the columns gave way to their texts: else the engine makes
    // the dialog narrower than its controls were laid out for, cutting the right-hand list.
    if (const double fit = std::max(vis_dlgwidthfit(w), 85.0); field >= 0 && fit < w) {
      w = fit;
      vis_dialclr();
      field = libpartitems(s, w, h, checks, dirs);
    }
    if (field < 0) {
      vis_dialclr();
      vis_errnomem();
      return -1;
    }
    if (vis_lib.preview) {
      const VisSelDialog &d = vis_seldialog;
      vis_lib.preview(0, 2, d.pw, d.ph, d.pixw, d.pixh, cls, s.lib.c_str(), s.typed.c_str(),
                      vis_seldialog.infotext[0], vis_seldialog.infotext[1],
                      vis_seldialog.infotext[2], vis_seldialog.infotext[3]);
      vis_setdialcall(vis_selpreview);
    }
    vis_dialkey = kKeyLibPart;
    int r = vis_dialask(t.c_str(), 0, 1.0, w, h);
    s.typed = fieldtext(field);
    int refs = (item(checks[0]).ival ? 1 : 0) | (item(checks[1]).ival ? 2 : 0);
    vis_dialclr();
    if (r == -2) {
      dialsize(t, kKeyLibPart, w, h, 85, minh, 0, &w, &h);
    } else if (r == 0 && vis_selispattern(s.typed.c_str())) {
      utl_strncpy(vis_sel.pattern, s.typed.c_str(), VIS_PATLEN);
      s.search = false;
    } else if (r == 0) {
      return libpartresult(s, name, libfile);
    } else if (r == 1) {
      int o = otherlibrary(s, name, libfile);
      if (o != 1) return o;
    } else if (r == 2 || r == 3) {
      utl_strncpy(vis_sel.pattern, s.typed.c_str(), VIS_PATLEN);
      s.search = r == 3;
      if (vis_lib.preview) vis_clearpicture(2, 0);
    } else if (r == 4) {
      vis_lib.selsetting36 = (vis_lib.selsetting36 & ~3) | refs;
    } else if (r == 5) {
      s.lib = s.deflib;
    } else {
      return -1;
    }
  }
}
