// Element file management (commands 204 to 207 and 210): delete with reference check, replace
// from another file, library update, element comment, and lyt's fixed files of the shared file
// contents listing.
//
// Open files are held by LytDdbFile, which closes its handle on every early return keeping the
// database error of the failure; a successful command closes them explicitly and checks the
// close. The reference check closes the file itself when it reports, so its caller releases
// the handle first.
#include "lyt_efiles.h"

#include <algorithm>
#include <cassert>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "ddb_copy.h"
#include "ldm_elem.h"
#include "ldm_table.h"
#include "led_ask.h"
#include "led_color.h"
#include "led_hooks.h"
#include "led_lists.h"
#include "led_load.h"
#include "led_preview.h"
#include "led_state.h"
#include "led_view.h"
#include "lyt_cmd.h"
#include "lyt_ddbfile.h"
#include "lyt_files.h"
#include "lyt_textlist.h"
#include "utl_path.h"
#include "utl_text.h"
#include "vis_dberr.h"
#include "vis_dlg.h"
#include "vis_filedlg.h"
#include "vis_init.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_namelist.h"
#include "vis_names.h"
#include "vis_prompt.h"
#include "vis_seldlg.h"
#include "vis_textwin.h"

namespace {

struct MsgSlot {
  const char *key;
  const char *text;
};
const MsgSlot kMsgs[LYT_EF_COUNT] = {
    {"EFLREFD", "%s '%s' wird von %s '%s' referenziert!"},
    {"EFLREFDVIA", "%s '%s' wird von %s '%s' referenziert (Via/Standardvia)!"},
    {"EFLREFDPIN", "%s '%s' wird von %s '%s' referenziert (Pin/Via/Standardvia)!"},
    {"EFLASKDEL", "%s '%s' in Datei '%s' loeschen ?"},
    {"EFLASKBA", "Umbenennungen/Swaps gehen fuer Backannotation verloren! OK ?"},
    {"EFLDELETED", "%s '%s' in Datei '%s' geloescht."},
    {"EFLSAMEFILE", "Quell- und Zieldateiname sind identisch!"},
    {"EFLASKREPL", "%s '%s' in Datei '%s' ersetzen ?"},
    {"EFLREPLACED", "%s '%s' in Datei '%s' mit allen Referenzen ersetzt."},
    {"EFLASKTARGET", "Zielprojektdateiname ? "},
    {"EFLUPDTITLE", "Update Bibliothek"},
    {"EFLUPDHEAD", "Update Bibliothek fuer %s %s in '%s'."},
    {"EFLUPDSRC", "Quellbibliothek '%s'."},
    {"EFLUPDCOPIED", "Folgende Elemente kopiert:"},
    {"EFLUPDALL", "%d Elemente kopiert."},
    {"EFLUPDSOME", "%d Elemente kopiert. %d Elemente nicht gefunden."},
    {"EFLUPDMISSING", "Folgende Elemente nicht in Quellbibliothek gefunden:"},
    {"EFLUPDDONE", "%d von %s '%s'/'%s' referenzierte Bibliotheksteile ersetzt."},
    {"EFLASKCOMMENT", "Elementkommentar ? "},
};

constexpr int kCmdReplace = 204, kCmdDelete = 205, kCmdUpdate = 206, kCmdContents = 207,
              kCmdComment = 210;
constexpr int kLayout = DDB_CLASS_LAYOUTPLAN, kNetlist = DDB_CLASS_PHYSNETLIST;
constexpr int kPart = 101, kPadstack = 102, kPad = 103;
constexpr int kTraces = 150, kCache = 151, kDrcParams = 160, kRouterData = 300, kRouterParams = 301,
              kParamSet = 402;
constexpr int kAssign = 201, kBaRequest = 202, kColors = 501, kPrograms = 1200;
constexpr int kAskExisting = 1, kAskTarget = 4;  // vis_askddbfname flags
constexpr char kCancelText[] = "\x03";           // the abort text of a text input

// The reference checks before a delete: referencing classes in search order and the message of
// each.
struct RefRule {
  int cls;
  struct {
    int refcls, msg;
  } by[3];
};
const RefRule kRefRules[] = {
    {kPart, {{kLayout, LYT_EF_REFD}, {0, 0}, {0, 0}}},
    {kPadstack, {{kLayout, LYT_EF_REFDVIA}, {kTraces, LYT_EF_REFDPIN}, {kPart, LYT_EF_REFDPIN}}},
    {kPad, {{kPadstack, LYT_EF_REFD}, {0, 0}, {0, 0}}},
};

// Shows the database error; -1.
int dberr() {
  vis_ddberrmsg();
  return -1;
}

// 1 when (cls, name) exists in the open file h, 0 when not (error 128), -1 on another error.
int probe(DdbHandle h, int cls, const char *name) {
  if (ddb_elemopen(h, cls, name) != 0) return ddb_error.code == DDB_ERR_NOTFOUND ? 0 : -1;
  return ddb_elemclose(h) == 0 ? 1 : -1;
}

// Deletes (cls, name) from h; a missing element is no error. 0, or -1 with ddb_error.
int delmissingok(DdbHandle h, int cls, const char *name) {
  if (ddb_elemdelete(h, cls, name) == 0 || ddb_error.code == DDB_ERR_NOTFOUND) return 0;
  return -1;
}

void copyname(char *dst, int cap, const char *src) {
  std::snprintf(dst, size_t(cap) + 1, "%s", src ? src : "");
}

// Shows a formatted message of the table as status (error 0) or error message (error 1).
void show(int error, int id, ...) {
  char text[LYT_EFMSGMAX];
  va_list ap;
  va_start(ap, id);
  std::vsnprintf(text, sizeof text, lyt_efmsg(id), ap);
  va_end(ap);
  if (error)
    vis_errmsg(text);
  else
    vis_statmsg(text);
}

// ---- Element choice ----------------------------------------------------------------------

// Asks the element name of class cls in file f with the element preview into n. 0, or -1 when
// cancelled.
int askname(int cls, const char *f, char *n) {
  vis_setpreviewcall(led_previewcall, led_classslot(cls));
  n[0] = 0;
  if (vis_askelemname(n, f, cls) != 0 || !n[0]) return -1;
  return 0;
}

// The element of a popup-130 command as loading chooses it: class and source from the popup;
// the current file for the project sources, else asked (flags and prompt of vis_askddbfname);
// the default layout name, the newest element or an asked name. 0, or -1 when cancelled.
int chooseelem(int askflags, const char *prompt, int *cls, char *f, char *n) {
  const LedState &st = led_st();
  int src = LED_SRC_ASK;
  *cls = led_askelemclass(&src);
  if (*cls < 0) return -1;
  bool project = src == LED_SRC_PROJECT || src == LED_SRC_PRJDEFAULT || src == LED_SRC_PRJNEWEST;
  copyname(f, LYT_PATHMAX, st.file.c_str());
  if ((!project || st.file.empty()) && vis_askddbfname(f, askflags, prompt) != 0) {
    if (st.elemclass >= 0) led_redraw();
    return -1;
  }
  const std::string &def = st.deflayname;
  if (*cls == kLayout && (src == LED_SRC_DEFAULT || src == LED_SRC_PRJDEFAULT) && !def.empty()) {
    copyname(n, LYT_NAMEMAX, def == "*" ? utl_elemnamefromfile(f) : def.c_str());
    return 0;
  }
  if (src == LED_SRC_NEWEST || src == LED_SRC_PRJNEWEST) {
    std::string newest;
    if (led_newestelem(f, *cls, &newest) != 0) return -1;
    if (!newest.empty()) {
      copyname(n, LYT_NAMEMAX, newest.c_str());
      return 0;
    }
  }
  return askname(*cls, f, n);
}

// 1 when (cls, file, name) is the loaded element.
bool isloaded(int cls, const char *file, const char *name) {
  const LedState &st = led_st();
  return st.elemclass == cls && st.file == file && st.elemname == name;
}

// ---- Update records ----------------------------------------------------------------------

// Copy callback of the library update: every referenced element copied or missing.
void recordcopy(int cls, const char *name, int status) {
  if (lyt_updaterecord(status ? LYT_UPD_MISSING : LYT_UPD_COPIED, cls, name) != 0) vis_errnomem();
}

}  // namespace

const char *lyt_efmsg(int id) { return id >= 0 && id < LYT_EF_COUNT ? kMsgs[id].text : ""; }
const char *lyt_efkey(int id) { return id >= 0 && id < LYT_EF_COUNT ? kMsgs[id].key : ""; }

// ---- Update records ----------------------------------------------------------------------

int lyt_updaterecord(int status, int cls, const char *name) {
  return led_updaterecord(status, cls, cls, name);
}

std::vector<std::string> lyt_updatelines(int cls, const char *name, const char *target,
                                         const char *source) {
  const LedUpdateTexts t = {lyt_efmsg(LYT_EF_UPDHEAD),   lyt_efmsg(LYT_EF_UPDSRC),
                            lyt_efmsg(LYT_EF_UPDCOPIED), lyt_efmsg(LYT_EF_UPDALL),
                            lyt_efmsg(LYT_EF_UPDSOME),   lyt_efmsg(LYT_EF_UPDMISSING)};
  return led_updatelines(t, cls, name, target, source);
}

// ---- Reference check -------------------------------------------------------------------------

int led_refcheck(DdbHandle h, int refcls, int cls, const char *name) {
  int msg = LYT_EF_REFD;
  for (const RefRule &r : kRefRules)
    for (const auto &b : r.by)
      if (r.cls == cls && b.refcls == refcls && b.refcls) msg = b.msg;
  char by[DDB_NAMELEN + 1] = "";
  const int rc = led_findref(h, refcls, cls, name, by);
  if (rc == 1) {
    ddb_close(h);
    show(1, msg, vis_classname(cls), name, vis_classname(refcls), by);
    return 1;
  }
  if (rc == 0) return 0;
  DdbError keep = ddb_error;
  ddb_close(h);
  ddb_error = keep;
  return dberr();
}

// ---- Commands --------------------------------------------------------------------------------

int led_cmddelete() {
  const int cls = led_askclass();
  if (cls < 0) return -1;
  char f[LYT_PATHMAX + 1] = "", n[LYT_NAMEMAX + 1] = "";
  if (cls == kColors) {
    copyname(f, LYT_PATHMAX, lyt_set().colorfile.c_str());
  } else if (vis_askddbfile(f, kAskExisting) != 0) {
    return -1;
  }
  if (askname(cls, f, n) != 0) return -1;
  LytDdbFile h(ddb_open(f, 1));
  if (!h.ok() || probe(h.get(), cls, n) != 1) return dberr();  // missing: error 128
  for (const RefRule &r : kRefRules) {
    if (r.cls != cls) continue;
    for (const auto &b : r.by) {
      if (!b.refcls) continue;
      if (led_refcheck(h.get(), b.refcls, cls, n) != 0) {
        h.release();  // closed by the check
        return -1;
      }
    }
  }
  const char *cname = vis_classname(cls);
  if (vis_msgboxverifyf(lyt_efmsg(LYT_EF_ASKDEL), "", cname, n, f) != 1) return -1;
  if (cls == kNetlist) {
    int assigned = probe(h.get(), kAssign, n);
    if (assigned < 0) return dberr();
    if (assigned == 1 && vis_msgboxverify(lyt_efmsg(LYT_EF_ASKBA), "") != 1) return -1;
  }
  led_backupelem(h.get(), cls, f, n);
  if (ddb_elemdelete(h.get(), cls, n) != 0) return dberr();
  if (cls == kLayout) {
    for (int c : {kCache, kTraces, kDrcParams, kRouterData, kRouterParams, kParamSet})
      if (delmissingok(h.get(), c, n) != 0) return dberr();
  } else {
    // A changed library element makes every connectivity cache of the file stale.
    if (ldm_delconnelems(h.get()) != 0) return dberr();
    if (cls == kNetlist)
      for (int c : {kAssign, kBaRequest})
        if (delmissingok(h.get(), c, n) != 0) return dberr();
  }
  if (h.close() != 0) return dberr();
  show(0, LYT_EF_DELETED, cname, n, f);
  return 0;
}

int led_replaceelem() {
  int cls = -1;
  char f[LYT_PATHMAX + 1], n[LYT_NAMEMAX + 1], s[LYT_PATHMAX + 1] = "";
  if (chooseelem(kAskTarget, nullptr, &cls, f, n) != 0) return -1;
  if (vis_asksrcfname(s) != 0) return -1;
  if (std::strcmp(s, f) == 0) {
    show(1, LYT_EF_SAMEFILE);
    return -1;
  }
  LytDdbFile src(ddb_open(s, 0));
  if (!src.ok()) return dberr();
  if (probe(src.get(), cls, n) != 1) return dberr();
  LytDdbFile dst(ddb_open(f, 1));
  if (!dst.ok()) return dberr();
  const char *cname = vis_classname(cls);
  int there = probe(dst.get(), cls, n);
  if (there < 0) return dberr();
  if (there == 1) {
    if (vis_msgboxverifyf(lyt_efmsg(LYT_EF_ASKREPL), "", cname, n, f) != 1) return -1;
    led_backupelem(dst.get(), cls, f, n);
  }
  if (cls != kColors && ldm_delconnelems(dst.get()) != 0) return dberr();
  if (ddb_elemcopy(dst.get(), src.get(), cls, n, 1) != 0) return dberr();
  if (cls == kLayout) {
    for (int c : {kNetlist, kTraces, kDrcParams, kRouterParams}) {
      int has = probe(src.get(), c, n);
      if (has < 0 || (has == 1 && ddb_elemcopy(dst.get(), src.get(), c, n, 1) != 0)) return dberr();
    }
  }
  if (src.close() != 0 || dst.close() != 0) return dberr();
  show(0, LYT_EF_REPLACED, cname, n, f);
  return 0;
}

int led_updatelib() {
  int cls = -1;
  char f[LYT_PATHMAX + 1], n[LYT_NAMEMAX + 1], s[LYT_PATHMAX + 1];
  if (chooseelem(kAskExisting, lyt_efmsg(LYT_EF_ASKTARGET), &cls, f, n) != 0) return -1;
  LytDdbFile dst(ddb_open(f, 1));
  if (!dst.ok() || probe(dst.get(), cls, n) != 1) return dberr();
  const std::string &lib =
      lyt_set().library.empty() ? std::string(lyt_buf().deflib) : lyt_set().library;
  copyname(s, LYT_PATHMAX, utl_expandpath(lib.c_str()));
  if (vis_asksrcfname(s) != 0) return -1;
  if (std::strcmp(s, f) == 0) {
    show(1, LYT_EF_SAMEFILE);
    return -1;
  }
  bool reload = false;
  if (isloaded(cls, f, n)) {
    const bool wasmodified = lyt_unsaved() != 0;
    if (wasmodified) {
      // The save writes into the target: it is closed meanwhile.
      if (dst.close() != 0) return dberr();
      int a = lyt_askmodsave();  // 0 saved or N, 1 A, -1 the save failed
      if (a != 0) return -1;
      dst.reset(ddb_open(f, 1));
      if (!dst.ok()) return dberr();
    }
    reload = !lyt_unsaved();  // not modified, or saved just now (N keeps it modified)
  }
  LytDdbFile src(ddb_open(s, 0));
  if (!src.ok()) return dberr();
  if (cls != kColors && ldm_delconnelems(dst.get()) != 0) return dberr();
  vis_nameclr();
  DdbCopyCallback prev = ddb_setcopycb(recordcopy);
  int rc = ddb_copyrefsdst(dst.get(), src.get(), cls, n, 1);
  if (rc == 0 && cls == kLayout && ddb_copyrefsdst(dst.get(), src.get(), kTraces, n, 1) != 0 &&
      ddb_error.code != DDB_ERR_NOTFOUND)
    rc = -1;  // a layout without traces element is no error
  ddb_setcopycb(prev);
  if (rc != 0) return dberr();
  if (src.close() != 0 || dst.close() != 0) return dberr();
  if (reload) {
    led_cmdload(1, f, n, cls);
  }
  vis_progressterm();
  const int recorded = vis_namelist.count;
  std::vector<std::string> lines = lyt_updatelines(cls, n, f, s);
  if (vis_dialclr() == -1) {
    lyt_textpages(lines, led_contentsmsg(LED_CT_END), 1, 1);
  } else {
    lyt_textdialog({LYT_DLG_UPDATE, lyt_efmsg(LYT_EF_UPDTITLE), 81.5, 13.8, 50, 6.2}, {}, lines);
  }
  show(0, LYT_EF_UPDDONE, recorded, vis_classname(cls), n, f);
  return 0;
}

int led_elemcomment() {
  int cls = -1;
  char f[LYT_PATHMAX + 1], n[LYT_NAMEMAX + 1], c[LYT_COMMENTMAX + 1] = "";
  if (chooseelem(kAskExisting, nullptr, &cls, f, n) != 0) return -1;
  const bool loaded = isloaded(cls, f, n);
  if (loaded) {
    copyname(c, LYT_COMMENTMAX, ldm_elem.comment);
  } else {
    LytDdbFile h(ddb_open(f, 0));
    if (!h.ok() || lyt_readcomment(h.get(), cls, n, c) != 0) return dberr();
    if (h.close() != 0) return dberr();
  }
  char prompt[LYT_EFMSGMAX];
  std::snprintf(prompt, sizeof prompt, "!%s", lyt_efmsg(LYT_EF_ASKCOMMENT));  // "!": several lines
  vis_readedittext(prompt, c, LYT_COMMENTMAX);
  if (std::strcmp(c, kCancelText) == 0) return 0;
  LytDdbFile h(ddb_open(f, 1));
  if (!h.ok() || lyt_writecomment(h.get(), cls, n, c) != 0) return dberr();
  if (h.close() != 0) return dberr();
  if (loaded) copyname(ldm_elem.comment, LDM_TEXTLEN, c);
  return 0;
}

namespace {

// lyt's fixed files of the contents listing: colour tables from the colour file, programs from
// the program library.
int contentsfile(int cls, char *f, int size) {
  if (cls == kColors) {
    copyname(f, size - 1, lyt_set().colorfile.c_str());
    return 1;
  }
  if (cls == kPrograms) {
    utl_finddatafile(f, size, UTL_DATA_OPKLIB);
    return 1;
  }
  return 0;
}

}  // namespace

void lyt_efileswire() {
  lyt_sethandler(kCmdReplace, [](int, int, int) { return led_replaceelem(); });
  lyt_sethandler(kCmdDelete, [](int, int, int) { return led_cmddelete(); });
  lyt_sethandler(kCmdUpdate, [](int, int, int) { return led_updatelib(); });
  lyt_sethandler(kCmdContents, [](int, int, int) { return led_filecontents(); });
  lyt_sethandler(kCmdComment, [](int, int, int) { return led_elemcomment(); });
  led_shellops().contentsfile = contentsfile;
}
