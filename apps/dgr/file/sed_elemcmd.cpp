// Delete, replace and the contents listing of dgr.
#include "sed_elemcmd.h"

#include <cstring>
#include <string>
#include <vector>

#include "ddb_copy.h"
#include "led_filecontents.h"
#include "led_load.h"
#include "led_state.h"
#include "lyt_textlist.h"
#include "sed_askpop.h"
#include "sed_cmd.h"
#include "sed_elem.h"
#include "sed_filecmd.h"
#include "sed_load.h"
#include "sed_shell.h"
#include "sed_st.h"
#include "sed_types.h"
#include "utl_path.h"
#include "utl_text.h"
#include "vis_dberr.h"
#include "vis_dlg.h"
#include "vis_filedlg.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_namelist.h"
#include "vis_names.h"
#include "vis_prompt.h"
#include "vis_seldlg.h"

namespace {

// The numbers name element classes that sed_types.h has no constant for here: a plan's companions
// are 901 and 402, a symbol's is 900 and a layout netlist's is 201. Delete and replace must treat
// a companion together with its main element, so a new class pairing has to be added in both
// commands.
constexpr int kLayNetlist = 200, kAssign = 201, kParamSet = 402, kColours = 502;
constexpr int kLogLibrary = 900, kLogNetlist = 901;
constexpr char kSameFile[] = "Quell- und Zieldateiname sind identisch!";

// Shows the database error and closes the open files; -1.
int dberror(DdbHandle a = -1, DdbHandle b = -1) {
  // The closes below may overwrite ddb_error, so the first error is kept and put back before it is
  // shown. A negative handle means "not open" and is skipped, which lets callers pass whatever
  // they hold at the point of failure.
  DdbError keep = ddb_error;
  if (a >= 0) ddb_close(a);
  if (b >= 0) ddb_close(b);
  ddb_error = keep;
  vis_ddberrmsg();
  return -1;
}

// 1 when (cls, name) exists in the open file h, 0 when not (error 128), -1 on another error.
int probe(DdbHandle h, int cls, const char *name) {
  // Opening is the existence test; the element is closed again at once, so the caller may delete
  // or copy it next. A failed close counts as an error although the element was found.
  if (ddb_elemopen(h, cls, name) == 0) return ddb_elemclose(h) == 0 ? 1 : -1;
  return ddb_error.code == DDB_ERR_NOTFOUND ? 0 : -1;
}

// Deletes (cls, name) from h; a missing element is no error. 0, or -1 with ddb_error.
int delmissingok(DdbHandle h, int cls, const char *name) {
  // Both results up to 0 can be passed on unchanged: 0 means nothing to delete, which is success
  // here, and -1 leaves ddb_error set by the probe.
  int there = probe(h, cls, name);
  if (there <= 0) return there;
  return ddb_elemdelete(h, cls, name);
}

// Copies (cls, name) from src into dst when src holds it. 0, or -1 with ddb_error.
int copymissingok(DdbHandle dst, DdbHandle src, int cls, const char *name) {
  // Same scheme as delmissingok, but the probe looks into the source. When the source lacks the
  // element, dst isn't written at all.
  int there = probe(src, cls, name);
  if (there <= 0) return there;
  return ddb_elemcopy(dst, src, cls, name, 1);
}

// Opens file (read-write with rw) holding (cls, name): the handle, or -1 after the database
// error message (128 with the element and file for a missing element).
DdbHandle openwith(const char *file, int rw, int cls, const char *name) {
  DdbHandle h = ddb_open(file, rw);
  if (h < 0) return dberror();
  const int there = probe(h, cls, name);
  if (there == 1) return h;
  // The error is rewritten so that the message names the element and the file. dberror keeps it
  // across the close of h.
  if (there == 0) ddb_seterror(DDB_ERR_NOTFOUND, name, file);
  return dberror(h);
}

// dgr's fixed files of the listing: colour tables from dgr.dat.
int contentsfile(int cls, char *file, int size) {
  // The answer 0 leaves file untouched for every class except colour tables.
  if (cls != kColours) return 0;
  utl_strncpy(file, sed_st().dgrdat, size - 1);
  return 1;
}

}  // namespace

int sed_refcheck(DdbHandle h, int refcls, int cls, const char *name) {
  char by[DDB_NAMELEN + 1] = "";
  // The name of the referencing element lands in the local buffer by, so it can still be shown
  // after h is closed.
  const int rc = led_findref(h, refcls, cls, name, by);
  if (rc < 0) return dberror(h);
  if (rc == 0) return 0;
  ddb_close(h);
  vis_errmsgf("%s '%s' wird von %s '%s' referenziert!", vis_classname(cls), name,
              vis_classname(refcls), by);
  return 1;
}

int sed_deletecmd() {
  const int cls = sed_askcontclass();
  if (cls < 0) return 0;
  char f[VIS_FNAMELEN + 1] = "", n[SED_NAMELEN + 1] = "";
  // Colour tables have a fixed home, so no file is asked for; every other class goes through the
  // file prompt.
  if (cls == kColours)
    utl_copypath(f, sed_st().dgrdat);
  else if (vis_askddbfile(f, 1) != 0)
    return 0;
  // An empty name is treated like a cancel, before any file is opened.
  if (vis_askelemname(n, f, cls) != 0 || !n[0]) return 0;
  DdbHandle h = openwith(f, 1, cls, n);
  if (h < 0) return -1;
  // Who may hold the element: placing plans, and for a marker labels and symbols too.
  int refs[3] = {0, 0, 0};
  if (cls == SED_CLASS_SYMBOL || cls == SED_CLASS_LABEL) refs[0] = SED_CLASS_PLAN;
  if (cls == SED_CLASS_MARKER)
    refs[0] = SED_CLASS_PLAN, refs[1] = SED_CLASS_LABEL, refs[2] = SED_CLASS_SYMBOL;
  for (int r : refs) {
    if (!r) continue;
    int rc = sed_refcheck(h, r, cls, n);
    if (rc != 0) return -1;  // the check closed the file
  }
  const char *cname = vis_classname(cls);
  if (cls == kLogNetlist) {
    // The logical netlist is tied to its plan by having the same name, not by a reference, so
    // sed_refcheck would not find the link. A plan "A" in the file therefore blocks deleting
    // netlist "A"; deleting the plan removes both.
    const int plan = probe(h, SED_CLASS_PLAN, n);
    if (plan < 0) return dberror(h);
    if (plan == 1) {
      ddb_close(h);
      vis_errmsgf("%s '%s' wird von %s '%s' referenziert!", cname, n, vis_classname(SED_CLASS_PLAN),
                  n);
      return -1;
    }
  }
  // Only the answer 1 goes on. Nothing has been written so far, so leaving here or at the next
  // question changes nothing in the file.
  if (vis_msgboxverifyf("%s '%s' in Datei '%s' loeschen ?", "", cname, n, f) != 1) {
    ddb_close(h);
    return 0;
  }
  if (cls == kLayNetlist) {
    // The second question comes up only when an assignment list of the same name exists, since
    // deleting the netlist takes that list with it.
    const int assigned = probe(h, kAssign, n);
    if (assigned < 0) return dberror(h);
    if (assigned == 1 &&
        vis_msgboxverify("Umbenennungen/Swaps gehen fuer Backannotation verloren! OK ?", "") != 1) {
      ddb_close(h);
      return 0;
    }
  }
  // The backup has to come before the delete, while the element can still be read from h.
  led_backupelem(h, cls, f, n);
  if (cls == SED_CLASS_PLAN) {
    // led_backupelem takes the plan and its logical netlist; the parameter set is added to the
    // same backup file here, while h still holds it.
    const std::string bak = led_backupname(f, 0);
    DdbHandle b = ddb_open(bak.c_str(), 1);
    if (b >= 0) {
      copymissingok(b, h, kParamSet, n);
      ddb_close(b);
    }
  }
  if (ddb_elemdelete(h, cls, n) != 0) return dberror(h);
  // Companions are optional, hence delmissingok. Deleting plan "A" removes 800 "A", then 901 "A",
  // then 402 "A"; a plan without a netlist passes over 901 without an error.
  int companions[2] = {0, 0};
  if (cls == SED_CLASS_PLAN) companions[0] = kLogNetlist, companions[1] = kParamSet;
  if (cls == kLayNetlist) companions[0] = kAssign;
  for (int c : companions)
    if (c && delmissingok(h, c, n) != 0) return dberror(h);
  // The success message waits for the close, because a failing close is a failed delete. dberror
  // gets no handle since h has already been given up.
  if (ddb_close(h) != 0) return dberror();
  vis_statmsgf("%s '%s' in Datei '%s' geloescht.", cname, n, f);
  return 0;
}

int sed_replacecmd() {
  int cls = 0, bits = 0;
  if (sed_askelemclass(&cls, &bits, SED_MENU_ELEMCLASS) != 0) return 0;
  char f[VIS_FNAMELEN + 1] = "", n[SED_NAMELEN + 1] = "", s[VIS_FNAMELEN + 1] = "";
  if (sed_askelemfile(bits, f, 4) != 0) return 0;
  if (sed_askelemname(bits, f, cls, n) != 0 || !n[0]) return 0;
  if (vis_asksrcfname(s) != 0) return 0;
  // Source and target are opened side by side below, one for reading and one for writing, so an
  // equal name is refused before either is opened.
  if (std::strcmp(s, f) == 0) {
    vis_errmsg(kSameFile);
    return -1;
  }
  // The source is checked first: when the element is missing there, the target is never opened,
  // let alone backed up.
  DdbHandle src = openwith(s, 0, cls, n);
  if (src < 0) return -1;
  DdbHandle dst = ddb_open(f, 1);
  if (dst < 0) return dberror(src);
  const char *cname = vis_classname(cls);
  const int there = probe(dst, cls, n);
  // From here on both files are open, so each failure has to hand both handles to dberror.
  if (there < 0) return dberror(src, dst);
  // The question and the backup apply only to an existing element. A new one is copied straight
  // away.
  if (there == 1) {
    if (vis_msgboxverifyf("%s '%s' in Datei '%s' ersetzen ?", "", cname, n, f) != 1) {
      ddb_close(src);
      ddb_close(dst);
      return 0;
    }
    led_backupelem(dst, cls, f, n);
  }
  if (ddb_elemcopy(dst, src, cls, n, 1) != 0) return dberror(src, dst);
  // The companion shares the element's name without being referenced by it, so copying the
  // references doesn't cover it. Labels and markers have none and get 0.
  const int companion = cls == SED_CLASS_PLAN     ? kLogNetlist
                        : cls == SED_CLASS_SYMBOL ? kLogLibrary
                                                  : 0;
  if (companion && copymissingok(dst, src, companion, n) != 0) return dberror(src, dst);
  ddb_close(src);
  // Only the target was written, so only its close can turn the command into a failure.
  if (ddb_close(dst) != 0) return dberror();
  vis_statmsgf("%s '%s' in Datei '%s' mit allen Referenzen ersetzt.", cname, n, f);
  return 0;
}

namespace {

// Copy callback of the library update: markers sort after labels.
void recordcopy(int cls, const char *name, int status) {
  // Markers are class 802 and labels 803, so sorting by class would put markers first. 804 moves
  // them behind the labels, while the record itself keeps the real class.
  const int sortcls = cls == SED_CLASS_MARKER ? 804 : cls;
  // A callback can't stop the copy: when a record can't be stored, the user is told and the
  // copying continues with a shorter report.
  if (led_updaterecord(status ? LED_UPD_MISSING : LED_UPD_COPIED, cls, sortcls, name) != 0)
    vis_errnomem();
}

constexpr LedUpdateTexts kUpdateTexts = {"Update Bibliothek fuer %s %s in '%s'.",
                                         "Quellbibliothek '%s'.",
                                         "Folgende Elemente kopiert:",
                                         "%d Elemente kopiert.",
                                         "%d Elemente kopiert. %d Elemente nicht gefunden.",
                                         "Folgende Elemente nicht in Quellbibliothek gefunden:"};
constexpr char kAll[] = "-alle-";

// The plans of the open file h in name order. 0, or -1 with ddb_error.
int plannames(DdbHandle h, std::vector<std::string> *names) {
  int rc;
  // Each step leaves an element open, which must be closed before moving on. The loop ends on any
  // nonzero result, so the error code afterwards tells the normal end (not found) from a real
  // failure.
  for (rc = ddb_elemfirst(h, SED_CLASS_PLAN); rc == 0; rc = ddb_elemnext(h)) {
    names->push_back(ddb_elemname(h));
    if (ddb_elemclose(h) != 0) return -1;
  }
  return ddb_error.code == DDB_ERR_NOTFOUND ? 0 : -1;
}

}  // namespace

int sed_updatecopy(DdbHandle dst, DdbHandle src, int cls, const std::vector<std::string> &names) {
  // Emptying the list first makes the count in sed_updatelib cover this run only.
  vis_nameclr();
  DdbCopyCallback prev = ddb_setcopycb(recordcopy);
  int rc = 0;
  for (const std::string &e : names)
    if ((rc = ddb_copyrefsdst(dst, src, cls, e.c_str(), 1)) != 0) break;
  // The previous callback is put back on the failure path too, since the loop leaves by break and
  // not by return; otherwise later copies would go on recording into the list.
  ddb_setcopycb(prev);
  return rc != 0 ? -1 : 0;
}

std::vector<std::string> sed_updatereport(int cls, const char *name, const char *target,
                                          const char *source) {
  return led_updatelines(kUpdateTexts, cls, name, target, source);
}

int sed_updatelib() {
  int cls = 0, bits = 0;
  if (sed_askelemclass(&cls, &bits, SED_MENU_ALLPLANS) != 0) return 0;
  // Bit 8 asks for all plans and bit 1 for the loaded file, so 9 means all plans of the loaded
  // file. No name is asked then and n stays empty.
  const bool all = bits & 8;
  char f[VIS_FNAMELEN + 1] = "", n[SED_NAMELEN + 1] = "", s[VIS_FNAMELEN + 1] = "";
  if ((bits & 1) && sed_elem.file[0])
    utl_copypath(f, sed_elem.file);
  else if (vis_askddbfname(f, 1, "Zielprojektdateiname ? ") != 0)
    return 0;
  if (!all && (sed_askelemname(bits, f, cls, n) != 0 || !n[0])) return 0;
  std::vector<std::string> names;
  // openwith has already shown its own message when it fails, while a plain ddb_open has not; that
  // is why the next line treats the two cases differently.
  DdbHandle dst = all ? ddb_open(f, 1) : openwith(f, 1, cls, n);
  if (dst < 0) return all ? dberror() : -1;
  if (!all) {
    names.push_back(n);
  } else if (plannames(dst, &names) != 0) {
    return dberror(dst);
  } else if (names.empty()) {
    // A file without plans is reported as "not found" instead of ending as an update of nothing.
    ddb_seterror(DDB_ERR_NOTFOUND, "", f);
    return dberror(dst);
  }
  utl_copypath(s, utl_expandpath(sed_st().libfile));
  if (vis_asksrcfname(s) != 0) {
    ddb_close(dst);
    return 0;
  }
  if (std::strcmp(s, f) == 0) {
    ddb_close(dst);
    vis_errmsg(kSameFile);
    return -1;
  }
  // The loaded element is concerned: its unsaved changes first; it is read again afterwards
  // unless N left them unsaved.
  bool reload = false;
  if (sed_elem.cls == cls && std::strcmp(sed_elem.file, f) == 0 &&
      (all || std::strcmp(sed_elem.name, n) == 0)) {
    // The target is closed before the question because answering J saves the loaded element into
    // this same file. It is opened again afterwards, so the copy works on the saved state.
    if (ddb_close(dst) != 0) return dberror();
    if (sed_unsavedask() != 0) return 0;
    reload = !sed_elem.modified;
    dst = ddb_open(f, 1);
    if (dst < 0) return dberror();
  }
  DdbHandle src = ddb_open(s, 0);
  if (src < 0) return dberror(dst);
  if (sed_updatecopy(dst, src, cls, names) != 0) return dberror(src, dst);
  ddb_close(src);
  if (ddb_close(dst) != 0) return dberror();
  if (reload) {
    // Local copies keep the load from reading its arguments out of the very element it replaces.
    char file[VIS_FNAMELEN + 1], name[SED_NAMELEN + 1];
    utl_copypath(file, sed_elem.file);
    utl_copyname(name, sed_elem.name);
    LedState &st = led_st();
    // The reload runs inside command 206, so both depth counters go down around it and must come
    // back up by the same amount.
    st.cmdlevel--, sed_shell().cmdlevel--;
    sed_loadelem(file, sed_elem.cls, name);
    st.cmdlevel++, sed_shell().cmdlevel++;
  }
  vis_progressterm();
  const int recorded = vis_namelist.count;
  const char *shown = all ? kAll : n;
  std::vector<std::string> lines = sed_updatereport(cls, shown, f, s);
  if (vis_dialclr() == -1)
    lyt_textpages(lines, led_contentsmsg(LED_CT_END), 1, 1);
  else
    lyt_textdialog({1021, "Update Bibliothek", 81.5, 13.8, 50, 6.2}, {}, lines);
  vis_statmsgf("%d von %s '%s'/'%s' referenzierte Bibliotheksteile ersetzt.", recorded,
               vis_classname(cls), shown, f);
  return 0;
}

void sed_elemcmdwire() {
  sed_sethandler(206, [](int, int, int) { return sed_updatelib(); });
  // The contents listing of 207 is shared code; these two hooks give it the class popup that
  // delete uses and the fixed file for colour tables.
  led_shellops().contentsclass = sed_askcontclass;
  led_shellops().contentsfile = contentsfile;
  sed_sethandler(204, [](int, int, int) { return sed_replacecmd(); });
  sed_sethandler(205, [](int, int, int) { return sed_deletecmd(); });
  sed_sethandler(207, [](int, int, int) { return led_filecontents(); });
}
