// The load and new element commands of dgr.
#include "sed_newload.h"

#include <cstring>

#include "ddb.h"
#include "led_state.h"
#include "led_zoom.h"
#include "sed_asksize.h"
#include "sed_basehooks.h"
#include "sed_cmd.h"
#include "sed_elem.h"
#include "sed_elemio.h"
#include "sed_filecmd.h"
#include "sed_junction.h"
#include "sed_lists.h"
#include "sed_load.h"
#include "sed_modmenu.h"
#include "sed_msg.h"
#include "sed_shell.h"
#include "sed_st.h"
#include "sed_state.h"
#include "sed_undoring.h"
#include "utl_text.h"
#include "vis_dberr.h"
#include "vis_filedlg.h"
#include "vis_iact.h"
#include "vis_menudisp.h"
#include "vis_msgline.h"
#include "vis_names.h"
#include "vis_prompt.h"

namespace {

constexpr int kEvNew = 16393;  // the event program "_new"

// The command depth lowered by one around f (callers inside a command).
template <class F>
auto lowered(F f) {
  // Unlike a version returning nothing, this one passes on f's result, which sed_loadcmd needs to
  // tell a failed load. f must therefore return a value.
  LedState &st = led_st();
  st.cmdlevel--, sed_shell().cmdlevel--;
  auto r = f();
  st.cmdlevel++, sed_shell().cmdlevel++;
  return r;
}

// Element choice, file and name of the load and new commands. *keep: the first queued answer
// carried the use flag when the name was asked. 0, or -1 when cancelled.
int choose(int *cls, char *file, char *name, bool *keep) {
  int bits = 0;
  if (sed_askelemclass(cls, &bits, SED_MENU_ELEMCLASS) != 0) return -1;
  if (sed_askelemfile(bits, file, 0) != 0) return -1;
  // The peek has to sit between the file and the name prompt: the queue's next entry is then the
  // answer to the name, and asking for the name would use it up.
  int kind = 0, use = 0;
  *keep =
      vis_peekiact(&kind, &use, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) >= 0 && use;
  if (sed_askelemname(bits, file, *cls, name) != 0 || !name[0]) return -1;
  return 0;
}

// "_new" (unless suppressed) and "_load" at lowered depth under command id 101.
void newevents(bool runnew) {
  const int cmdid = sed_shell().cmdid, ledcmd = led_st().cmdid;
  sed_shell().cmdid = led_st().cmdid = 101;
  // The lambda returns a value only because lowered requires one; the results of both events are
  // ignored here.
  lowered([runnew] {
    if (runnew) sed_shellops().runevent(kEvNew);
    return sed_shellops().runevent(SED_EV_LOAD);
  });
  sed_shell().cmdid = cmdid;
  led_st().cmdid = ledcmd;
}

}  // namespace

int sed_loadcmd() {
  int cls = 0;
  bool keep = false;
  char file[VIS_FNAMELEN + 1] = "", name[SED_NAMELEN + 1] = "";
  // Choosing comes before the question about unsaved changes, so a cancelled choice never bothers
  // the user with it.
  if (choose(&cls, file, name, &keep) != 0) return 0;
  if (sed_unsavedask() != 0) return 0;
  // Every result from 0 upwards counts as loaded; only negative ones are failures.
  return lowered([&] { return sed_loadelem(file, cls, name); }) >= 0 ? 0 : -1;
}

int sed_newcmd() {
  int cls = 0;
  bool keep = false;
  char file[VIS_FNAMELEN + 1] = "", name[SED_NAMELEN + 1] = "";
  if (choose(&cls, file, name, &keep) != 0) return 0;
  if (sed_unsavedask() != 0) return 0;
  DdbHandle h = ddb_open(file, 1);
  if (h < 0) {
    vis_ddberrmsg();
    return -1;
  }
  // Creating needs proof that the name is free. Success means it is taken, "not found" means it is
  // free, and any other code is a real error. The code is read before ddb_close, which could
  // change it.
  const int there = ddb_elemopen(h, cls, name) == 0;
  if (there) ddb_elemclose(h);
  const int err = there ? 0 : ddb_error.code;
  ddb_close(h);
  if (there) {
    vis_errmsgf("%s '%s' in Datei '%s' existiert bereits!", vis_classname(cls), name, file);
    return -1;
  }
  if (err != DDB_ERR_NOTFOUND) {
    vis_ddberrmsg();
    return -1;
  }
  double w = 0, hgt = 0;
  int centred = 0;
  if (cls == SED_CLASS_PLAN) {
    if (sed_asksheetsize(&w, &hgt, &centred) != 0) return 0;
    const SedBaseHooks &hooks = sed_basehooks();
    // A hook that isn't set is skipped; a nonzero answer ends the command like a cancel.
    if (hooks.backanno && hooks.backanno(file, 0, nullptr) != 0) return 0;
  } else {
    // The three prompts share one signature, so the class just picks the function. Markers are the
    // remaining case.
    int (*asksize)(double *, double *, int *) = cls == SED_CLASS_SYMBOL  ? sed_asksymsize
                                                : cls == SED_CLASS_LABEL ? sed_asklabelsize
                                                                         : sed_askmarkersize;
    if (asksize(&w, &hgt, &centred) != 0) return 0;
  }
  // The editor's state is reset only from here on, after the last prompt, so a cancel above keeps
  // the loaded element.
  sed_resethlmask();
  sed_shell().readonly = 0;
  sed_st().loadmsgmode = 0;
  // Emptied so that the message shown at the end can only stem from this run.
  sed_st().loadmsg.clear();
  const int rc = sed_newelem(file, cls, name, w, hgt, centred);
  // 1 is a warning about the font and the element stays usable. Any other nonzero result closes
  // the unfinished element, with the error kept across the cleanup so that the right one is shown.
  if (rc == 1) {
    sed_msgnofont();
  } else if (rc != 0) {
    DdbError keeperr = ddb_error;
    sed_elem.modified = 0;
    sed_closeelem();
    sed_syncdisplay();
    ddb_error = keeperr;
    vis_ddberrmsg();
    return -1;
  }
  sed_undoalloc();
  vis_setmenuclass(sed_elem.cls);
  SedEditorState &s = sed_st();
  utl_copypath(s.designfile, file);
  utl_copyname(s.elemname, name);
  sed_netnamelistreset();
  s.hlmode = 0;
  sed_syncdisplay();
  const int cmdid = sed_shell().cmdid, ledcmd = led_st().cmdid;
  sed_shell().cmdid = led_st().cmdid = 101;
  led_zoomall(0);
  sed_shell().cmdid = cmdid;
  led_st().cmdid = ledcmd;
  // The chain stops quietly: without a library, or when the junction reference isn't added,
  // nothing is written and the command continues. Only a failing write after a successful add is
  // an error.
  if (cls == SED_CLASS_PLAN && s.libfile[0] && sed_addjunctionref("junction") == 0 &&
      sed_writeelem(file, name, 0, 0, 0) != 0) {
    vis_ddberrmsg();
    return -1;
  }
  // The event program "_new" is left out when the name came from a queued answer with the use
  // flag; "_load" runs either way.
  newevents(!keep);
  // Looked at after the events, so a message they leave replaces the standard one: mode 1 as
  // status, mode 2 as error.
  if (s.loadmsgmode == 1)
    vis_statmsg(s.loadmsg.c_str());
  else if (s.loadmsgmode == 2)
    vis_errmsg(s.loadmsg.c_str());
  else
    vis_statmsgf("%s '%s' Datei '%s' geladen.", vis_classname(cls), name, file);
  return 0;
}
