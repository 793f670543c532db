// The file contents listing with the program's class popup and fixed files, and the element
// comment reader and writer.
#include "led_filecontents.h"

#include <cassert>
#include <cstdio>
#include <cstring>

#include "led_ask.h"
#include "led_state.h"
#include "lyt_ddbfile.h"
#include "lyt_textlist.h"
#include "vis_dberr.h"
#include "vis_dlg.h"
#include "vis_filedlg.h"
#include "vis_mbox.h"
#include "vis_namelist.h"
#include "vis_names.h"
#include "vis_textwin.h"

namespace {

// One slot of the listing's message table: the key that identifies a text and its German default,
// which doubles as a printf format where it has conversions.
struct MsgSlot {
  const char *key;
  const char *text;
};
// Rows are picked by LedContentsMsgId, so their order must follow that enum. A row left out would
// leave null pointers at the end of the table, since the array is sized by LED_CT_COUNT.
const MsgSlot kMsgs[LED_CT_COUNT] = {
    {"EFLCONTTITLE", "Dateiinhalt"}, {"EFLCONTFILE", "Datei : %s"},
    {"EFLCONTTYPE", "Typ : %s"},     {"EFLCONTHEAD", "Typ : %s / Datei : %s"},
    {"EFLCONTNAME", " : %s"},        {"EFLCONTEND", " - Ende -"},
};

constexpr int kPathMax = 200;    // bytes of a design file name
constexpr int kAskExisting = 1;  // vis_askddbfile flags: an existing file

}  // namespace

const char *led_contentsmsg(int id) { return id >= 0 && id < LED_CT_COUNT ? kMsgs[id].text : ""; }
const char *led_contentskey(int id) { return id >= 0 && id < LED_CT_COUNT ? kMsgs[id].key : ""; }

// The text is gathered in a local buffer and handed over only after the element has closed without
// error, so comment is "" after every failure.
int lyt_readcomment(DdbHandle h, int cls, const char *name, char *comment) {
  assert(comment && name);
  comment[0] = 0;
  // The comment has the element's own name but a shifted class: for class 500 it is looked up
  // under 8692. A missing comment element is a normal case and returns 0 with an empty comment.
  if (ddb_elemopen(h, cls + DDB_CLASS_COMMENT, name) != 0)
    return ddb_error.code == DDB_ERR_NOTFOUND ? 0 : -1;
  int tag = 0, rc = 0;
  char text[LYT_COMMENTMAX + 1] = "";
  // The order of the tests matters: each token's kind is peeked before it is read, and the first
  // failure stops the chain, leaving the string unread. The closing int 0 is not checked.
  if (ddb_peektype(h) != DDB_TYPE_INT || ddb_readint(h, &tag) != 0 || tag != 1 ||
      ddb_peektype(h) != DDB_TYPE_STRING) {
    // A wrong token kind (also none at all) is a damaged comment, unless the read itself failed.
    bool io = ddb_error.code == DDB_ERR_ACCESS || ddb_error.code == DDB_ERR_NOMEM;
    rc = io ? -1 : ddb_damaged(h, name);
  } else if (ddb_readstr(h, text, LYT_COMMENTMAX) != 0) {
    rc = ddb_error.code == DDB_ERR_DAMAGED ? ddb_damaged(h, name) : -1;  // too long: damaged
  }
  // Closing may overwrite ddb_error, so the read's error is kept and put back for the caller; the
  // element is closed on both paths.
  DdbError keep = ddb_error;
  int closed = ddb_elemclose(h);
  if (rc != 0) {
    ddb_error = keep;
    return -1;
  }
  if (closed != 0) return -1;
  std::snprintf(comment, LYT_COMMENTMAX + 1, "%s", text);
  return 0;
}

int lyt_writecomment(DdbHandle h, int cls, const char *name, const char *comment) {
  if (ddb_elemcreate(h, cls + DDB_CLASS_COMMENT, name, 1) != 0) return -1;
  // A failed write leaves the element unfinished: closing the file discards it, so the older
  // comment stays (completing it would store a cut comment).
  if (ddb_writeint(h, 1) != 0 || ddb_writestr(h, comment, LYT_COMMENTMAX) != 0 ||
      ddb_writeint(h, 0) != 0)
    return -1;
  return ddb_elemclose(h);
}

// Walks the elements of refcls one at a time and closes each before returning or moving on, so no
// element is left open in h. by is written only when the result is 1.
int led_findref(DdbHandle h, int refcls, int cls, const char *name, char *by) {
  int rc = ddb_elemfirst(h, refcls);
  while (rc == 0) {
    char elem[DDB_NAMELEN + 1] = "";
    ddb_eleminfo(h, elem);
    bool found = false;
    const int count = ddb_refcount(h);
    for (int i = 0; i < count && !found; ++i) {
      int c = -1;
      char n[DDB_NAMELEN + 1] = "";
      found = ddb_getref(h, i, &c, n) == 0 && c == cls && std::strcmp(n, name) == 0;
    }
    if (ddb_elemclose(h) != 0) return -1;
    if (found) {
      // Copies the whole buffer, not just the text, so by must really have room for DDB_NAMELEN +
      // 1 bytes.
      std::memcpy(by, elem, sizeof elem);
      return 1;
    }
    rc = ddb_elemnext(h);
  }
  // The loop also ends on a real database error; only "not found" means that the class was
  // searched to its end.
  return ddb_error.code == DDB_ERR_NOTFOUND ? 0 : -1;
}

namespace {

// The status of a record's name text "%d %d %s", -1 when it has none.
int recstatus(const VisNameEntry *e) {
  // Only the first character is examined, so a list entry starting with anything but 0 or 1 gives
  // -1 and the report skips it.
  return e && e->name && (e->name[0] == '0' || e->name[0] == '1') ? e->name[0] - '0' : -1;
}

}  // namespace

// The status leads the key because led_updatelines reads it back from there: status 1, sort class
// 3 and name "r1" give "1 3 r1".
int led_updaterecord(int status, int cls, int sortcls, const char *name) {
  std::string key = vis_format("%d %d %s", status, sortcls, name ? name : "");
  std::string text = vis_format("%s %s", vis_classname(cls), name ? name : "");
  return vis_nameadd(key.c_str(), text.c_str(), nullptr, nullptr, 1) < 0 ? -1 : 0;
}

// Makes one pass over the name list: copied texts go straight into the report, while missing ones
// are held back because the counts must come before them. With 5 copied and 2 missing, t.some gets
// 5 and 2; with none missing, t.all gets 5 and the report ends there.
std::vector<std::string> led_updatelines(const LedUpdateTexts &t, int cls, const char *name,
                                         const char *target, const char *source) {
  std::vector<std::string> out;
  out.push_back(vis_format(t.head, vis_classname(cls), name, target));
  out.push_back(vis_format(t.source, source));
  out.push_back("");
  out.push_back(t.copied);
  std::vector<std::string> missing;
  int copied = 0;
  for (int k = 0; k < vis_namelist.count; ++k) {
    const VisNameEntry *e = vis_namelist.entries[k];
    const char *text = e->comment ? e->comment : "";
    if (recstatus(e) == LED_UPD_COPIED) {
      out.push_back(text);
      ++copied;
    } else if (recstatus(e) == LED_UPD_MISSING) {
      missing.push_back(text);
    }
  }
  if (missing.empty()) {
    out.push_back(vis_format(t.all, copied));
    return out;
  }
  out.push_back(vis_format(t.some, copied, int(missing.size())));
  out.push_back("");
  out.push_back(t.missing);
  out.insert(out.end(), missing.begin(), missing.end());
  return out;
}

// Works in two passes over the open file: the first collects the names in vis_namelist, the second
// reads the comments, so no comment element is opened during the class walk. The shared name list
// is overwritten and stays filled afterwards.
int lyt_filelist(const char *file, int cls, int comments, std::vector<std::string> *lines) {
  assert(lines);
  lines->clear();
  vis_nameclr();
  LytDdbFile h(ddb_open(file, 0));
  if (!h.ok()) return -1;
  int rc = ddb_elemfirst(h.get(), cls);
  while (rc == 0) {
    char name[DDB_NAMELEN + 1] = "";
    ddb_eleminfo(h.get(), name);
    if (ddb_elemclose(h.get()) != 0) return -1;
    if (vis_nameadd(name, nullptr, nullptr, nullptr, 1) < 0) return ddb_seterror(DDB_ERR_NOMEM);
    rc = ddb_elemnext(h.get());
  }
  if (ddb_error.code != DDB_ERR_NOTFOUND) return -1;  // the end of the class is error 128
  for (int k = 0; k < vis_namelist.count; ++k) {
    const char *name = vis_namelist.entries[k]->name;
    char comment[LYT_COMMENTMAX + 1] = "";
    DdbError keep = ddb_error;
    if (!comments || lyt_readcomment(h.get(), cls, name, comment) != 0) comment[0] = 0;
    ddb_error = keep;  // an unreadable comment leaves the name alone
    lines->push_back(comment[0] ? vis_format("%s %s", name, comment) : std::string(name));
  }
  return h.close();
}

// The " : " prefix is added before the columns are laid out, so it takes 3 of a column's 20
// characters.
std::vector<std::string> lyt_namecolumns(const std::vector<std::string> &names, int cols) {
  std::vector<std::string> cells;
  for (const std::string &n : names)
    cells.push_back(vis_format(kMsgs[LED_CT_NAME].text, n.c_str()));
  return lyt_textcolumns(cells, LYT_COLUMNWIDTH, cols);
}

int led_filecontents() {
  const LedShellOps &ops = led_shellops();
  const int cls = ops.contentsclass ? ops.contentsclass() : led_askclass();
  if (cls < 0) return -1;
  const char *cname = vis_classname(cls);
  if (vis_classnamechk(cls, &cname) != 0) return -1;
  char f[kPathMax + 1] = "";
  const int fixed = ops.contentsfile ? ops.contentsfile(cls, f, sizeof f) : 0;
  if (!fixed && vis_askddbfile(f, kAskExisting) != 0) return -1;
  // Decides the form of output before the file is read, because the text window form needs no
  // comments and lyt_filelist can then skip them.
  const bool prompt = vis_dialclr() == -1;
  std::vector<std::string> lines;
  if (lyt_filelist(f, cls, !prompt, &lines) != 0) {
    vis_ddberrmsg();
    return -1;
  }
  if (prompt) {
    int rows = 0, cols = 0;
    vis_textwinsize(&rows, &cols);
    std::vector<std::string> out = lyt_namecolumns(lines, cols);
    // The heading goes in after the names are laid out, so it keeps a line of its own instead of
    // becoming a column cell.
    out.insert(out.begin(), vis_format(kMsgs[LED_CT_HEAD].text, cname, f));
    lyt_textpages(out, kMsgs[LED_CT_END].text, 1, 1);
    return 0;
  }
  const LytTextDlg dlg{led_st().profile.dlgcontents,
                       kMsgs[LED_CT_TITLE].text,
                       LED_CONTENTS_W,
                       LED_CONTENTS_H,
                       LED_CONTENTS_MINW,
                       LED_CONTENTS_MINH};
  return lyt_textdialog(
      dlg, {vis_format(kMsgs[LED_CT_FILE].text, f), vis_format(kMsgs[LED_CT_TYPE].text, cname)},
      lines);
}
