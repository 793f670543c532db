// The element store, autosave, clean-up and module switch of the schematic editor.
#include "sed_store.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "ddb.h"
#include "led_hooks.h"
#include "led_load.h"
#include "sed_elem.h"
#include "sed_elemio.h"
#include "sed_msg.h"
#include "sed_partlist.h"
#include "sed_setup.h"
#include "sed_shell.h"
#include "sed_state.h"
#include "sed_table.h"
#include "utl_clip.h"
#include "vis_dberr.h"
#include "vis_mbox.h"
#include "vis_names.h"

namespace {

const LdmParamDesc *g_params = nullptr;

// Whether two design file names name one file: same device and inode, or the same text when
// either cannot be looked at.
bool samefile(const char *a, const char *b) {
  // A link to the design file counts as the file itself here, so sed_savecore applies its
  // read-only and date checks through either path.
  struct stat sa, sb;
  if (stat(a, &sa) == 0 && stat(b, &sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  return std::strcmp(a, b) == 0;
}

// The box of a bus tap name that did not fit into the logical netlist.
void tapnamebox() {
  const char *parent = "", *child = "";
  sed_lognetnames(&parent, &child);
  // Both parts empty means the failed write had no trouble with a tap name. This lets sed_savecore
  // call the function after any failed write.
  if (!parent[0] && !child[0]) return;
  char text[SED_MSGMAX + 1];
  int len = int(std::strlen(parent) + std::strlen(child));
  // When the parts are too long together, the box also gets len - 39: parts of 30 and 15
  // characters give 45 and report 6.
  if (len + 1 > SED_NAMELEN)
    sed_msgformat(text, sizeof text, SED_M_TAPLONG, parent, child, len - 39);
  else
    sed_msgformat(text, sizeof text, SED_M_TAPLOOP, parent);
  vis_msgbox(3, text, nullptr);
}

void storeparams() {
  if (sed_elem.cls != -1 && g_params && sed_classparams(g_params) != 0) vis_ddberrmsg();
}

// The parameter set is written before the "_exit" program runs. A failed write only shows its
// message, so the program still runs.
void exitevent() {
  storeparams();
  sed_shellops().runevent(SED_EV_EXIT);
}

}  // namespace

// Only the pointer is kept: the table must outlive every later save and module switch, or be
// replaced by null first.
void sed_storeparams(const LdmParamDesc *table) { g_params = table; }

int sed_clipcleanup(DdbHandle dh) {
  char clip[UTL_CLIPPATHLEN + 1];
  if (utl_clipfile(clip) != 0 || !clip[0]) return 0;
  struct stat st;
  if (stat(clip, &st) != 0) return 0;
  // A clipboard that cannot be read leaves the part lists as they are.
  DdbHandle ch = ddb_open(clip, 0);
  if (ch < 0) return 0;
  // Opening the group only tests that it is there; it is closed again before the walk over the
  // part lists starts.
  if (ddb_elemopen(ch, SED_CLASS_PLAN, UTL_CLIPGROUP) != 0) {
    ddb_close(ch);  // no plan group on the clipboard
    return 0;
  }
  ddb_elemclose(ch);
  int rc;
  // Any nonzero result ends the walk, and so does a failed close. Both reach the 0 at the end, so
  // trouble on the clipboard never fails the save; only errors in the design file do.
  for (rc = ddb_elemfirst(ch, DDB_CLASS_DGRPARTLIST); rc == 0; rc = ddb_elemnext(ch)) {
    char part[SED_NAMELEN + 1];
    std::snprintf(part, sizeof part, "%s", ddb_elemname(ch));
    if (ddb_elemclose(ch) != 0) break;
    if (sed_findsymbol(part, nullptr)) continue;
    char plan[SED_NAMELEN + 1] = "";
    // A negative result is an error. With 1 the entry is deleted only if its plan is the loaded
    // one, so parts of other plans in the same design file stay.
    int found = sed_readpartplan(dh, part, plan);
    if (found < 0 || (found == 1 && std::strcmp(plan, sed_elem.name) == 0 &&
                      ddb_elemdelete(dh, DDB_CLASS_DGRPARTLIST, part) != 0)) {
      // Closing the clipboard could overwrite ddb_error, so the design file's error is put back
      // for the caller's message.
      DdbError keep = ddb_error;
      ddb_close(ch);
      ddb_error = keep;
      return -1;
    }
  }
  ddb_close(ch);
  return 0;
}

// Passed to sed_writeelemwith as a callback; -1 makes the whole write fail. Classes other than
// plans add nothing.
int sed_savesteps(DdbHandle h, const char *, int own) {
  if (sed_elem.cls != SED_CLASS_PLAN) return 0;
  if (own && sed_clipcleanup(h) != 0) return -1;
  // The set goes into the file the plan is written to.
  if (g_params && ldm_writeparams(h, sed_paramsection(sed_elem.cls), g_params) != 0) return -1;
  return 0;
}

int sed_storeelem(const char *file, const char *name) {
  SedShell &s = sed_shell();
  if (s.cmdlevel > 0) {
    ddb_seterror(DDB_ERR_ARG);
    return -1;
  }
  if (vis_outofmem) {
    ddb_seterror(DDB_ERR_NOMEM);
    return -1;
  }
  // A refused save (1) becomes 0, so callers cannot tell it from a finished one; sed_savecore
  // keeps the difference.
  const int rc = sed_savecore(file, name);
  return rc == 1 ? 0 : rc;
}

int sed_savecore(const char *file, const char *name) {
  SedShell &s = sed_shell();
  const int cls = sed_elem.cls;
  // Storing under another file or name skips both checks below, so a read-only element can still
  // be written as a copy.
  const bool own = samefile(file, sed_elem.file) && std::strcmp(name, sed_elem.name) == 0;
  if (own) {
    char text[SED_MSGMAX + 1];
    if (s.readonly) {
      sed_msgformat(text, sizeof text, SED_M_READONLY, vis_classname(cls), name);
      vis_msgbox(2, text, nullptr);
      return 1;
    }
    const SedElem &e = sed_elem;
    const int date[6] = {e.second, e.minute, e.hour, e.day, e.month, e.year};
    if (led_storeddate(file, cls, name, date) == 1) {
      sed_msgformat(text, sizeof text, SED_M_DATEWARN, vis_classname(cls), name, file,
                    sed_msg(SED_M_DATECHG));
      if (vis_msgboxverify(text, nullptr) != 1) return 1;
    }
  }
  // Connectivity is brought up to date for the "_save" program and again after it, since the
  // program may change the element before it is written.
  sed_shellops().netupdate();
  const int level = s.cmdlevel, id = s.cmdid;
  const std::string oldfile = s.savefile, oldname = s.savename;
  // A save command at level 1 shows the program level 0, the level at which sed_storeelem accepts
  // calls. The old values are copies and are restored whatever the program returned.
  s.cmdlevel = level - 1;
  s.cmdid = 101;
  s.savefile = file;
  s.savename = name;
  sed_shellops().runevent(SED_EV_SAVE);
  s.cmdlevel = level;
  s.cmdid = id;
  s.savefile = oldfile;
  s.savename = oldname;
  sed_shellops().netupdate();
  // The element, the clipboard's clean-up and the parameter set: one change of the file.
  int rc = sed_writeelemwith(file, name, 0, 0, 0, sed_savesteps);
  if (rc != 0) {
    if (!s.printrun) tapnamebox();
    vis_ddberrmsg();
    return -1;
  }
  sed_shellops().runevent(SED_EV_SAVD);
  return 0;
}

// With backup directory /bk, /a/x.ddb gives /bk/x.bak, without one /a/x.bak. The cut to 196 bytes
// leaves room for ".bak" and the terminating null in the 201 bytes.
void sed_backupname(const char *file, char out[201]) {
  std::string f = file ? file : "";
  std::string base = f;
  const std::string &dir = sed_shell().backupdir;
  if (!dir.empty()) {
    size_t slash = f.find_last_of('/');
    base = dir + "/" + (slash == std::string::npos ? f : f.substr(slash + 1));
  }
  if (base.size() >= 4 && base.compare(base.size() - 4, 4, ".ddb") == 0)
    base.resize(base.size() - 4);
  if (base.size() > 196) base.resize(196);
  std::snprintf(out, 201, "%s.bak", base.c_str());
}

int sed_autosave() {
  if (sed_elem.cls == -1 || sed_shell().readonly || sed_loadinfo.truncated) return 0;
  char bak[201];
  sed_backupname(sed_elem.file, bak);
  const int modified = sed_elem.modified;
  int rc = sed_writeelem(bak, sed_elem.name, 0, 0, 0);
  // The backup is no save of the element: it stays modified.
  sed_elem.modified = modified;
  if (rc != 0) {
    vis_ddberrmsg();
    return -1;
  }
  return 0;
}

void sed_exitcleanup() { led_leavemodule(); }

namespace {

// One hook set serves both the module switch and the return to the shell: exit event, clean-up and
// the message for a failed start.
const LedModuleHooks kHooks = {exitevent, sed_exitcleanup, [] { sed_msgcallfail(); }};

}  // namespace

int sed_runmodule(const char *module, const char *const *args) {
  return led_runmodulehooks(module, args, kHooks);
}

int sed_exittoshell(const char *file) { return led_exittoshellhooks(file, kHooks, 1); }

int sed_resetmenuhook() {
  sed_shellops().menubar();
  return 0;
}
