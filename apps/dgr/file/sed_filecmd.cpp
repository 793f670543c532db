// dgr's element file commands: save, close, comment, contents, colour tables, help, drop.
#include "sed_filecmd.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ddb.h"
#include "ddb_copy.h"
#include "led_filecontents.h"
#include "led_lists.h"
#include "led_load.h"
#include "led_menu.h"
#include "led_msg.h"
#include "led_state.h"
#include "rtp_callout.h"
#include "sed_basehooks.h"
#include "sed_cmd.h"
#include "sed_colors.h"
#include "sed_draw.h"
#include "sed_elem.h"
#include "sed_elemcmd.h"
#include "sed_elemio.h"
#include "sed_libcfg.h"
#include "sed_lists.h"
#include "sed_load.h"
#include "sed_newload.h"
#include "sed_setup.h"
#include "sed_shell.h"
#include "sed_st.h"
#include "sed_state.h"
#include "sed_store.h"
#include "sed_undoring.h"
#include "utl_text.h"
#include "vis_dberr.h"
#include "vis_filedlg.h"
#include "vis_mbox.h"
#include "vis_menudisp.h"
#include "vis_msgline.h"
#include "vis_names.h"
#include "vis_prompt.h"
#include "vis_seldlg.h"
#include "vis_svc.h"

namespace {

constexpr int kClassColours = 502;

// Whether two names name one file: device and inode, else the same text.
bool samefile(const char *a, const char *b) {
  // Comparing device and inode makes different spellings of a path and links to one file count as
  // equal. When either file can't be examined, for example a target that doesn't exist yet, only
  // identical text matches.
  struct stat sa, sb;
  if (stat(a, &sa) == 0 && stat(b, &sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  return std::strcmp(a, b) == 0;
}

int dberror(DdbHandle a, DdbHandle b) {
  // The message comes before the closes, which could replace ddb_error. Pass -1 for a handle that
  // isn't open.
  vis_ddberrmsg();
  if (a >= 0) ddb_close(a);
  if (b >= 0) ddb_close(b);
  return -1;
}

// The command depth lowered by one around f (callers inside a command).
template <class F>
void lowered(F f) {
  // Both the shared and dgr's own counter move together; sed_ondrop tests the two of them, so they
  // must be back at their old values afterwards.
  LedState &st = led_st();
  st.cmdlevel--, sed_shell().cmdlevel--;
  f();
  st.cmdlevel++, sed_shell().cmdlevel++;
}

// A colour table name from dgr.dat and the alternative configuration's dgr.dat; the chosen file
// stays as the name's prefix ("?" dgr.dat, "!" the alternative one), which the loader honours.
int askcolname(char *n) {
  std::string alt;
  // An unset or empty variable leaves alt empty, so only dgr.dat is given as a real file.
  if (const char *dir = std::getenv("VUX_ALTCONF"); dir && dir[0])
    alt = std::string(dir) + "/dgr.dat";
  return vis_asksymname(n, nullptr, sed_st().dgrdat, alt.c_str(), kClassColours, 0);
}

}  // namespace

int sed_askelemclass(int *cls, int *bits, int menu) {
  int e;
  do e = led_menuinput(menu, 0, 1);
  while (e == LED_MENU_AGAIN);
  // The order is that of the popup rows, not of the class numbers: label (803) stands before
  // marker (802). The offsets below index into it: entry 6 gives classes[2], a label in the loaded
  // file (bits 1), and entry 10 gives classes[1], the newest symbol (bits 4).
  const int classes[4] = {SED_CLASS_PLAN, SED_CLASS_SYMBOL, SED_CLASS_LABEL, SED_CLASS_MARKER};
  if (e >= 0 && e <= 3) {
    *cls = classes[e], *bits = 0;
  } else if (e >= 4 && e <= 7) {
    *cls = classes[e - 4], *bits = 1;
  } else if (e == 8) {
    *cls = SED_CLASS_PLAN, *bits = 5;
  } else if (e >= 9 && e <= 12) {
    *cls = classes[e - 9], *bits = 4;
  } else if (menu == SED_MENU_ALLPLANS && (e == 13 || e == 14)) {
    *cls = SED_CLASS_PLAN, *bits = e == 13 ? 8 : 9;
  } else {
    // Reached on a cancel, and also for entries 13 and 14 when the popup isn't the one with all
    // plans. *cls and *bits are left untouched.
    return -1;
  }
  return 0;
}

int sed_askelemfile(int bits, char *file, int flags) {
  // With bit 1 but no loaded file, the prompt below takes over instead of failing.
  if ((bits & 1) && sed_elem.file[0]) {
    utl_copypath(file, sed_elem.file);
    return 0;
  }
  return vis_askddbfname(file, flags, nullptr);
}

int sed_askelemname(int bits, const char *file, int cls, char *name) {
  name[0] = 0;
  // When the lookup fails or finds no element, control falls through to the prompt, so bit 4 is a
  // preference and not a guarantee.
  if (bits & 4) {
    std::string newest;
    if (led_newestelem(file, cls, &newest) == 0 && !newest.empty()) {
      utl_copyname(name, newest.c_str());
      return 0;
    }
  }
  // The prompt starts from whatever name holds, so the loaded name is offered only where it fits
  // both class and file; otherwise the field starts empty.
  if (cls == sed_elem.cls && samefile(file, sed_elem.file)) utl_copyname(name, sed_elem.name);
  return vis_askelemname(name, file, cls);
}

int sed_saveelem(int mode) {
  if (sed_elem.cls < 0) {
    led_msgbadlevel();
    return 0;
  }
  char file[VIS_FNAMELEN + 1], name[SED_NAMELEN + 1];
  // The copies start as the loaded element's own file and name. Mode 1 lets the prompts change
  // them, mode 0 uses them as they are.
  utl_copypath(file, sed_elem.file);
  utl_copyname(name, sed_elem.name);
  if (mode == 1) {
    if (vis_askddbfname(file, 4, nullptr) != 0) return 0;
    if (vis_askelemname(name, file, sed_elem.cls) != 0 || !name[0]) return 0;
  } else {
    led_autosavereset();
  }
  const int cls = sed_elem.cls;
  // Saving under a name but answering with the loaded file and name counts as a save in place, so
  // no backup is made. The class can't differ, as it isn't asked.
  const bool own = samefile(file, sed_elem.file) && std::strcmp(name, sed_elem.name) == 0;
  if (!own) {
    // Opening the target for writing brings out an unusable file before the save starts. It is
    // closed again before sed_savecore writes to it.
    DdbHandle t = ddb_open(file, 1);
    if (t < 0) return dberror(-1, -1);
    if (ddb_elemopen(t, cls, name) == 0) {
      ddb_elemclose(t);
      led_backupelem(t, cls, file, name);
    }
    if (ddb_close(t) != 0) return dberror(-1, -1);
  }
  const int rc = sed_savecore(file, name);
  if (rc != 0) return -1;
  // A plan's set went with the write; the other classes store theirs on a save in place.
  const LdmParamDesc *params = sed_basehooks().params;
  // The parameters are stored only after the element itself was written, and only in mode 0: a
  // save under a name skips this step for symbols, labels and markers.
  if (mode == 0 && cls != SED_CLASS_PLAN && params && sed_classparams(params) != 0) {
    vis_ddberrmsg();
    return -1;
  }
  vis_statmsgf("%s '%s' in Datei '%s' gespeichert.", vis_classname(cls), name, file);
  return 0;
}

int sed_unsavedask() {
  if (sed_elem.cls < 0 || !sed_elem.modified) return 0;
  int a = vis_msgboxverifyquitf("%s '%s' nicht gesichert! Speichern nach '%s' (J/N/A) ? ", "",
                                vis_classname(sed_elem.cls), sed_elem.name, sed_elem.file);
  // N goes on with the modified flag still set. sed_updatelib relies on that to tell a saved
  // element from one left unsaved, so the flag must not be cleared here.
  if (a == 0) return 0;
  if (a != 1) return -1;
  return sed_saveelem(0) == 0 ? 0 : -1;
}

int sed_closecmd() {
  // Stopping at the question counts as a cancel and answers 0; the element stays loaded and
  // nothing below runs.
  if (sed_unsavedask() != 0) return 0;
  sed_shell().readonly = 0;
  sed_resethlmask();
  sed_closeelem();
  sed_undoalloc();
  if (sed_shellops().netupdate) sed_shellops().netupdate();
  sed_elem.modified = 0;
  SedEditorState &s = sed_st();
  s.elemname[0] = 0;
  sed_freenetpairs();
  s.hlmode = 0;
  sed_syncdisplay();
  // The redraw and the load event run under command id 101. The two ids are kept separately, since
  // they may differ, and both are restored.
  const int cmdid = sed_shell().cmdid, ledcmd = led_st().cmdid;
  sed_shell().cmdid = led_st().cmdid = 101;
  sed_redraw();
  lowered([] { sed_shellops().runevent(SED_EV_LOAD); });
  sed_shell().cmdid = cmdid;
  led_st().cmdid = ledcmd;
  vis_setmenuclass(-1);
  vis_statmsg("");
  return 0;
}

int sed_comment() {
  int cls = 0, bits = 0;
  if (sed_askelemclass(&cls, &bits, SED_MENU_ELEMCLASS) != 0) return 0;
  char file[VIS_FNAMELEN + 1] = "", name[SED_NAMELEN + 1] = "";
  if (sed_askelemfile(bits, file, 1) != 0 || sed_askelemname(bits, file, cls, name) != 0 ||
      !name[0])
    return 0;
  // All three must match: an element of the same name in another class or file has its own comment
  // and is read from disk.
  const bool loaded =
      cls == sed_elem.cls && samefile(file, sed_elem.file) && std::strcmp(name, sed_elem.name) == 0;
  char comment[LYT_COMMENTMAX + 1] = "";
  if (loaded) {
    utl_copytext(comment, sed_elem.comment);
  } else {
    DdbHandle h = ddb_open(file, 0);
    if (h < 0) return dberror(-1, -1);
    if (lyt_readcomment(h, cls, name, comment) != 0) return dberror(h, -1);
    // The file is closed while the user types and opened again for writing afterwards, so it isn't
    // held open during the prompt.
    ddb_close(h);
  }
  vis_readedittext("Elementkommentar ? ", comment, LYT_COMMENTMAX);
  // Only the cancel character standing alone aborts. A longer text beginning with it is stored
  // like any other comment.
  if (comment[0] == VIS_CANCELCHAR && !comment[1]) return 0;
  DdbHandle h = ddb_open(file, 1);
  if (h < 0) return dberror(-1, -1);
  if (lyt_writecomment(h, cls, name, comment) != 0) return dberror(h, -1);
  if (ddb_close(h) != 0) return dberror(-1, -1);
  // The copy in memory follows only after the file was written and closed, so a failure leaves the
  // two as they were.
  if (loaded) utl_copytext(sed_elem.comment, comment);
  return 0;
}

int sed_colorload(int mode, const char *name) {
  char n[SED_COLTABNAME + 1] = "";
  if (mode == 0) {
    // Loading offers the current table's name, while sed_colorsave offers lastname.
    utl_copyname(n, sed_colors().curname);
    if (askcolname(n) != 0 || !n[0]) return 0;
  } else {
    // A null name is passed to the loader as an empty one.
    utl_copyname(n, name ? name : "");
  }
  if (sed_loadcolors(n) != 0) {
    vis_ddberrmsg();
    return -1;
  }
  // Message and redraw belong to the interactive mode; after mode 1 the caller has to redraw if
  // the new colours should show.
  if (mode == 0) {
    vis_statmsgf("Farbpalette '%s' geladen.", n);
    sed_redraw();
  }
  return 0;
}

int sed_colorsave() {
  char n[SED_COLTABNAME + 1];
  utl_copyname(n, sed_colors().lastname);
  if (askcolname(n) != 0 || !n[0]) return 0;
  if (sed_savecolors(n) != 0) {
    vis_ddberrmsg();
    return -1;
  }
  vis_statmsgf("Farbpalette unter '%s' gespeichert.", n);
  return 0;
}

void sed_ondrop(const char *file) {
  if (!file || sed_shell().cmdlevel > 0 || led_st().cmdlevel > 0) return;
  const size_t n = std::strlen(file);
  // The length test must come first, or file + n - 4 would point before the string. For "a.ddb" n
  // is 5 and the comparison starts at offset 1.
  if (n < 4 || strcasecmp(file + n - 4, ".ddb") != 0) return;
  if (sed_unsavedask() != 0) return;
  // sed_closecmd asks about unsaved changes again. After an N the flag would still be set, so it
  // is cleared here to avoid a second question.
  sed_elem.modified = 0;
  sed_closecmd();
  // The new file name is set after the close and before the start event, which runs with the
  // dropped file as design file.
  utl_copypath(sed_st().designfile, file);
  sed_runstartevent();
}

void sed_filewire() {
  SedEditorOps &ops = sed_edops();
  ops.saveelem = sed_saveelem;
  ops.colorload = sed_colorload;
  sed_sethandler(108, [](int, int, int) { return sed_colorload(0, nullptr); });
  sed_sethandler(208, [](int, int, int) { return sed_colorload(0, nullptr); });
  sed_sethandler(209, [](int, int, int) { return sed_colorsave(); });
  sed_sethandler(201, [](int, int, int) { return sed_saveelem(0); });
  sed_sethandler(202, [](int, int, int) { return sed_saveelem(1); });
  sed_sethandler(210, [](int, int, int) { return sed_comment(); });
  sed_sethandler(9005, [](int, int, int) { return sed_closecmd(); });
  sed_sethandler(9038, [](int, int, int) { return rtp_help(0); });
  sed_sethandler(9039, [](int, int, int) { return rtp_help(1); });
  vis_setdropcall(sed_ondrop);
  // Adds the handlers 204 to 207, which work on elements in files and not on the loaded one.
  sed_elemcmdwire();
  sed_sethandler(200, [](int, int, int) { return sed_loadcmd(); });
  sed_sethandler(203, [](int, int, int) { return sed_newcmd(); });
}
