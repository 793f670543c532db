// Element lists of the selection dialogs (see vis_elemlist.h).
//
// Reference texts name the first element of the referring classes that refers to an element,
// and mark a second one with ",...". vis_elemlist builds them from one pass over the referring
// classes per list (each referring element is opened once, not once per listed element).
#include "vis_elemlist.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "plq_dialog.h"
#include "utl_text.h"
#include "vis_dberr.h"
#include "vis_mbox.h"
#include "vis_namelist.h"
#include "vis_names.h"
#include "vis_picture.h"

VisSelDialog vis_seldialog;

namespace {

enum { kCommentLen = 200, kExtraLen = 400, kClassComment = 8192, kMaxClass = 4096 };

// Referring classes of each class, in search order.
struct RefRule {
  int cls;
  int refcls[3];
};
const RefRule kRefRules[] = {
    {101, {100, 0, 0}}, {102, {101, 150, 100}}, {103, {102, 0, 0}},      {801, {800, 0, 0}},
    {803, {800, 0, 0}}, {802, {801, 803, 800}}, {1001, {1000, 1001, 0}}, {1002, {1001, 1050, 1000}},
};

const RefRule *refrule(int cls) {
  for (const RefRule &r : kRefRules)
    if (r.cls == cls) return &r;
  return nullptr;
}

// Appends one referrer to a reference text: "(name)" for the first, ",...)" for the second.
// Returns 1 when the text is complete (a second referrer was marked).
int addreferrer(char *out, const char *name, int limit) {
  size_t n = std::strlen(out);
  if (n == 0) {
    std::snprintf(out, size_t(limit), "(%s)", name);
    return 0;
  }
  if (n >= 5 && std::strcmp(out + n - 5, ",...)") == 0) return 1;
  if (out[n - 1] == ')' && n + 4 < size_t(limit)) std::strcpy(out + n - 1, ",...)");
  return 1;
}

// Date comment and key of the element being read; empty without date.
void datetexts(DdbHandle h, std::string *comment, std::string *key) {
  int sec, min, hour, day, mon, year;
  comment->clear();
  key->clear();
  if (ddb_elemhasdate(h) != 1 || ddb_elemdate(h, &sec, &min, &hour, &day, &mon, &year) < 0) return;
  char c[64], k[64];
  std::snprintf(c, sizeof c, "(%02d.%02d.%4d / %02d:%02d:%02d)", day, mon, year, hour, min, sec);
  std::snprintf(k, sizeof k, "%04d%02d%02d%02d%02d%02d", year, mon, day, hour, min, sec);
  *comment = c;
  *key = k;
}

struct Entry {
  std::string name, comment, key;
};

bool haswild(const char *p) { return std::strpbrk(p, "*?#") != nullptr; }

// The elements of the class matching the pattern, with their dates. 0, or -1 (database error).
int readclass(DdbHandle h, int cls, const char *pattern, std::vector<Entry> *out) {
  bool all = !*pattern || haswild(pattern);
  int r = all ? ddb_elemfirst(h, cls) : ddb_elemopen(h, cls, pattern);
  while (r == 0) {
    Entry e;
    char name[41];
    ddb_eleminfo(h, name);
    e.name = name;
    datetexts(h, &e.comment, &e.key);
    if (ddb_elemclose(h) < 0) return -1;
    if (!*pattern || !all || utl_wildmatch(e.name.c_str(), pattern)) out->push_back(e);
    if (!all) return 0;
    r = ddb_elemnext(h);
  }
  return ddb_error.code == DDB_ERR_NOTFOUND ? 0 : -1;
}

// The comment element's text (class + 8192, at most 200 bytes), "" when it has none. 0 or -1.
int commenttext(DdbHandle h, int cls, const char *name, std::string *out) {
  out->clear();
  if (ddb_elemopen(h, cls + kClassComment, name) < 0)
    return ddb_error.code == DDB_ERR_NOTFOUND ? 0 : -1;
  std::vector<char> buf(4097);
  int r = ddb_readstr(h, buf.data(), 4096);
  if (r == 0) {
    buf[kCommentLen] = 0;
    *out = buf.data();
  }
  int code = ddb_error.code;
  if (ddb_elemclose(h) < 0) return -1;
  // Content that does not begin with a string (or none) is no comment.
  if (r < 0 && code != DDB_ERR_FORMAT && code != DDB_ERR_EOD && code != DDB_ERR_DAMAGED) return -1;
  return 0;
}

// Referrers of every element named in the reference tables of class refcls, in directory order:
// (referenced class, name) -> referring names (the first two suffice). 0 or -1.
using RefIndex = std::map<std::pair<int, std::string>, std::vector<std::string>>;
int indexrefs(DdbHandle h, int refcls, RefIndex *idx) {
  int r = ddb_elemfirst(h, refcls);
  while (r == 0) {
    char self[41];
    ddb_eleminfo(h, self);
    int n = ddb_refcount(h);
    for (int i = 0; i < n; ++i) {
      int cls;
      char name[41];
      if (ddb_getref(h, i, &cls, name) < 0) continue;
      std::vector<std::string> &v = (*idx)[{cls, name}];
      if (v.size() < 2 && (v.empty() || v.back() != self)) v.push_back(self);
    }
    if (ddb_elemclose(h) < 0) return -1;
    r = ddb_elemnext(h);
  }
  return ddb_error.code == DDB_ERR_NOTFOUND ? 0 : -1;
}

// The reference text of (cls, name) from the per-class indices.
std::string reftext(int cls, const std::string &name, const std::vector<RefIndex> &idx) {
  char out[kExtraLen + 1] = "";
  for (const RefIndex &ri : idx) {
    auto it = ri.find({cls, name});
    if (it == ri.end()) continue;
    for (const std::string &r : it->second)
      if (addreferrer(out, r.c_str(), sizeof out)) return out;
  }
  return out;
}

int dberror(DdbHandle h) {
  vis_ddberrmsg();
  if (h >= 0) ddb_close(h);
  return -1;
}

int fill(DdbHandle h, int cls, const char *pattern, int refs) {
  std::vector<Entry> entries;
  if (readclass(h, cls, pattern, &entries) < 0) return dberror(h);
  std::vector<RefIndex> idx;
  const RefRule *rule = refs && cls < kMaxClass ? refrule(cls) : nullptr;
  for (int i = 0; rule && i < 3 && rule->refcls[i]; ++i) {
    idx.emplace_back();
    if (indexrefs(h, rule->refcls[i], &idx.back()) < 0) return dberror(h);
  }
  for (const Entry &e : entries) {
    std::string extra;
    if (cls < kMaxClass) {
      if (commenttext(h, cls, e.name.c_str(), &extra) < 0) return dberror(h);
      std::string rt = rule ? reftext(cls, e.name, idx) : std::string();
      if (!rt.empty()) extra = extra.empty() ? rt : extra + " " + rt;
    }
    if (vis_nameadd(e.name.c_str(), e.comment.empty() ? nullptr : e.comment.c_str(),
                    e.key.empty() ? nullptr : e.key.c_str(),
                    extra.empty() ? nullptr : extra.c_str(), 0) < 0) {
      ddb_close(h);
      vis_errnomem();
      return -1;
    }
  }
  return ddb_close(h) < 0 ? dberror(-1) : 0;
}

}  // namespace

int vis_elemlist(const char *file, int cls, const char *pattern, int refs) {
  vis_nameclr();
  DdbHandle h = ddb_open(file ? file : "", 0);
  if (h < 0) return ddb_error.code == DDB_ERR_NOFILE ? 0 : dberror(-1);
  try {
    return fill(h, cls, pattern ? pattern : "", refs);
  } catch (const std::bad_alloc &) {
    ddb_close(h);
    vis_errnomem();
    return -1;
  }
}

int vis_dialrefs(char *out, DdbHandle h, const char *name, int cls, int refcls, int limit) {
  int r = ddb_elemfirst(h, refcls);
  while (r == 0) {
    char self[41];
    ddb_eleminfo(h, self);
    int n = ddb_refcount(h), found = 0;
    for (int i = 0; i < n && !found; ++i) {
      int c;
      char nm[41];
      if (ddb_getref(h, i, &c, nm) == 0 && c == cls && std::strcmp(nm, name) == 0) found = 1;
    }
    ddb_elemclose(h);
    if (found && addreferrer(out, self, limit)) return 0;
    r = ddb_elemnext(h);
  }
  return ddb_error.code == DDB_ERR_NOMEM ? -1 : 0;
}

int vis_elemrefs(char *out, DdbHandle h, const char *name, int cls, int limit) {
  const RefRule *rule = refrule(cls);
  for (int i = 0; rule && i < 3 && rule->refcls[i]; ++i) {
    if (vis_dialrefs(out, h, name, cls, rule->refcls[i], limit) < 0) return -1;
    size_t n = std::strlen(out);
    if (n >= 5 && std::strcmp(out + n - 5, ",...)") == 0) break;
  }
  return 0;
}

namespace {

void unselect(int item) {
  int count;
  VisDialItem *items = vis_dialitems(0, &count);
  if (items && item >= 0 && item < count && items[item].ctlid)
    plq_dlgsetcursel(vis_dialwindow(0), items[item].ctlid, -1);
}

// A library was chosen in the library list: its label, the pattern field and the element list
// (the control's rows) show that library's elements.
void showlibrary(const char *lib) {
  VisSelDialog &d = vis_seldialog;
  int count;
  VisDialItem *items = vis_dialitems(0, &count);
  int dlg = vis_dialwindow(0);
  unselect(d.elemlist);
  unselect(d.projlist);
  if (d.liblabel >= 0 && d.liblabel < count && items[d.liblabel].ctlid) {
    std::string label = vis_format(vis_libtext(VIS_TXT_LIBRARY), lib);
    plq_dlgsettext(dlg, items[d.liblabel].ctlid, label.c_str());
  }
  if (d.patfield >= 0 && d.patfield < count && items[d.patfield].ctlid)
    plq_dlgsettext(dlg, items[d.patfield].ctlid, d.pattern);
  if (d.elemlist < 0 || d.elemlist >= count || !items[d.elemlist].ctlid) return;
  int id = items[d.elemlist].ctlid;
  plq_dlgclearrows(dlg, id);
  std::string file = std::string(d.libdir) + lib;
  if (vis_elemlist(file.c_str(), d.cls, d.pattern, 0) < 0) return;
  for (int i = 0; i < vis_namelist.count; ++i) {
    const VisNameEntry *e = vis_namelist.entries[i];
    std::string row = e->name;
    if (e->extra) row += std::string(" ") + e->extra;
    if (vis_lib.listmode == 1 && e->comment) row += std::string(" ") + e->comment;
    plq_dlgaddrow(dlg, id, row.c_str());
  }
}

}  // namespace

void vis_selpreview(int, int, int item, int, const char *text) {
  VisSelDialog &d = vis_seldialog;
  if (!vis_lib.preview) return;
  char name[VIS_DLG_LABELLEN + 1];
  std::snprintf(name, sizeof name, "%s", text ? text : "");
  vis_inputname(name);
  int count;
  VisDialItem *items = vis_dialitems(0, &count);
  if (!items) return;
  auto valid = [count](int i) { return i >= 0 && i < count; };
  if (d.area >= 2) vis_clearpicture(d.area, 0);
  char *info[4] = {d.infotext[0], d.infotext[1], d.infotext[2], d.infotext[3]};
  auto call = [&](const char *file, const char *elem) {
    vis_lib.preview(0, d.area, d.pw, d.ph, d.pixw, d.pixh, d.cls, file, elem, info[0], info[1],
                    info[2], info[3]);
  };
  int saved = vis_dialslot;
  vis_dialslot = 0;
  if (item == d.elemlist) {
    unselect(d.projlist);
    call(d.file, name);
    std::snprintf(d.previewfile, sizeof d.previewfile, "%.200s", d.file);
  } else if (item == d.projlist) {
    unselect(d.elemlist);
    const char *df = vis_lib.designfile ? vis_lib.designfile : "";
    call(df, name);
    std::snprintf(d.previewfile, sizeof d.previewfile, "%.200s", df);
  } else if (item == d.liblist) {
    showlibrary(text ? text : "");
    call("", "");
  }
  if (d.area >= 2 && valid(d.image)) {
    vis_dialsetdata(d.image, d.area, 0, nullptr);
    for (int i = 0; i < vis_lib.previewmode && i < 4; ++i)
      if (valid(d.info[i])) vis_dialsetdata(d.info[i], 0, 0, d.infotext[i]);
  }
  vis_dialslot = saved;
}
