// Loading an element into the editor: the packager question, the connectivity backup, the reset
// of the per-element state, the progress callback of the data model's load and the closing
// steps.
#include "led_load.h"

#include <cstdio>
#include <cstring>

#include "drc.h"
#include "ldm_airline.h"
#include "ldm_elem.h"
#include "ldm_layer.h"
#include "ldm_rule.h"
#include "ldm_table.h"
#include "led_color.h"
#include "led_draw.h"
#include "led_msg.h"
#include "led_prim.h"
#include "led_state.h"
#include "led_undo.h"
#include "sql.h"
#include "utl_text.h"
#include "vis_dberr.h"
#include "vis_mbox.h"
#include "vis_menudisp.h"
#include "vis_msgline.h"
#include "vis_names.h"
#include "vis_prompt.h"
#include "vis_view.h"

namespace {

constexpr int kEventLoad = 16386;  // "_load"
constexpr int kProgressEvery = 50;
constexpr int kProgressWidth = 40;  // characters of the progress window

// The editor's copy of the loaded element's class, workspace box and origin.
// Everything that belongs to one element goes back to its start.
void resetelemstate() {
  LedState &s = led_st();
  drc_freeerrlist();
  s.drccomplete = 0;
  vis_gridclr();
  vis_snap.gridmode = 0;
  s.showhidden = 0;
  s.readonly = 0;
  s.loadmsgkind = 0;
  s.loadmsg.clear();
  led_clearhighl(1);
  led_shellops().routerstop();
  s.routermode = 0;
  s.matrix.shown = 0;
}

// One progress report: the text, the position in hundredths of a percent.
void progressreport(const char *text, int count, int total) {
  int pos = static_cast<int>(static_cast<long long>(count) * 10000 / total);
  vis_progressrep(text, 1, pos, kProgressWidth);
  led_st().progressbusy = count != total;
}

// The end of the load, reported by a negative count: the lists forget their positions, the view
// shows the whole element and the load event program runs with the SQL cache of the file.
void loadended() {
  LedState &s = led_st();
  for (int &p : s.listpos) p = 0;
  s.partpage = s.netpage = LedState::ListPage{};
  s.remembernet.clear();
  s.highlfocus = 0;
  if (s.profile.loadreset) s.profile.loadreset();
  led_takeelemstate();
  int cmdid = s.cmdid, cmdlevel = s.cmdlevel, mark = s.loadmark;
  s.cmdid = 101;
  led_shellops().zoomall(s.overview);
  s.cmdlevel = cmdlevel - 1;
  s.loadmark = 1;
  sqe_exec(s.file.c_str(), "cache read on;", nullptr);
  led_shellops().runulprog(1, kEventLoad, nullptr);
  sqe_exec(s.file.c_str(), "cache off;", nullptr);
  s.cmdlevel = cmdlevel;
  s.loadmark = mark;
  s.cmdid = cmdid;
  vis_setmenuclass(s.elemclass);
}

// The file and element names as the editor keeps them.
void takenames(const char *file, int cls, const char *name) {
  char f[UTL_PATHLEN + 1], n[UTL_PATHLEN + 1];
  utl_copypath(f, file ? file : "");
  vis_inputfname(f);
  const char *given = name ? name : "";
  if (cls == DDB_CLASS_LAYOUTPLAN && !given[0]) {
    const std::string &def = led_st().deflayname;
    given = def == "*" ? utl_elemnamefromfile(f) : def.c_str();
  }
  utl_copyname(n, given);
  vis_inputname(n);
  LedState &s = led_st();
  s.file = f;
  s.elemname = n;
}

// The element's own message after a load whose connectivity could not be saved.
void takeautosaveerror() {
  DdbError err{};
  if (!ldm_autosaveerror(&err)) return;
  DdbError keep = ddb_error;
  ddb_error = err;
  LedState &s = led_st();
  s.loadmsgkind = 2;
  s.loadmsg = vis_ddberrtext();
  ddb_error = keep;
}

// The data model's load and its messages. Its result; -1 after the error message.
int loaddata(int cls) {
  LedState &s = led_st();
  int rc = ldm_loadelem(s.file.c_str(), cls, s.elemname.c_str(), led_connprogress, 0, 0, 0);
  s.progressbusy = 0;
  led_takeelemstate();
  switch (rc) {
    case 0: break;
    case LDM_LOAD_NOFONT:
      if (s.profile.fontfailbang)
        led_msgshow(LED_M_FONTFAIL);
      else
        led_msgnofont();
      break;
    case LDM_LOAD_NOMACROS: led_msgnoparts(); break;
    case LDM_LOAD_NOPINS: led_msgnopins(); break;
    default:
      ldm_restrulerr();
      vis_ddberrmsg();
      return -1;
  }
  takeautosaveerror();
  return rc;
}

// The status message of a successful load.
void loadedmsg() {
  const LedState &s = led_st();
  char text[LED_MSGMAX + 1];
  std::snprintf(text, sizeof text, led_msg(LED_M_LOADED), vis_classname(s.elemclass),
                s.elemname.c_str(), s.file.c_str());
  vis_statmsg(text);
}

}  // namespace

int led_checkpackrun(const char *file, const char *layname) {
  const LedState &s = led_st();
  if (s.quietload || (s.optbits & 1)) return 0;
  DdbHandle h = ddb_open(file, 0);
  if (h < 0) {
    vis_ddberrmsg();
    return -1;
  }
  int d[6];  // second, minute, hour, day, month, year of the assignment list
  bool dated = ddb_elemopen(h, DDB_CLASS_PHYSASSIGN, layname) == 0 && ddb_elemhasdate(h) > 0 &&
               ddb_elemdate(h, &d[0], &d[1], &d[2], &d[3], &d[4], &d[5]) == 0;
  if (ddb_elemstate(h) != DDB_ELEM_IDLE) ddb_elemclose(h);
  if (!dated) {
    ddb_close(h);
    return 0;
  }
  char name[UTL_NAMELEN + 1] = "";
  int n[6] = {0, 0, 0, 0, 0, 0};
  bool newer = false;
  for (int rc = ddb_elemfirst(h, DDB_CLASS_LOGNETLIST); !newer; rc = ddb_elemnext(h)) {
    if (rc != 0) {
      if (ddb_error.code == DDB_ERR_NOTFOUND) break;  // the end of the class
      vis_ddberrmsg();
      ddb_close(h);
      return -1;
    }
    newer =
        ddb_elemhasdate(h) > 0 && ddb_elemdate(h, &n[0], &n[1], &n[2], &n[3], &n[4], &n[5]) == 0 &&
        utl_cmpdatetime(n[0], n[1], n[2], n[3], n[4], n[5], d[0], d[1], d[2], d[3], d[4], d[5]) > 0;
    if (newer) ddb_eleminfo(h, name);
    ddb_elemclose(h);
  }
  ddb_close(h);
  if (!newer) return 0;
  char date[64];
  std::snprintf(date, sizeof date, "%s", utl_datetext(n[3], n[4], n[5], n[2], n[1], n[0]));
  char text[LED_MSGMAX + 1];
  std::snprintf(text, sizeof text, led_msg(LED_M_PACKCHANGE), name, date, led_msg(LED_M_PACKASK));
  vis_statmsg(text);  // the question stays readable on the message line and in its history
  return vis_msgboxverify(text, "") == 1 ? 0 : -1;
}

void led_connbackup(const char *file, const char *layname) {
  DdbError keep = ddb_error;
  DdbHandle h = ddb_open(file, 0);
  if (h >= 0) {
    if (ddb_elemopen(h, DDB_CLASS_LAYOUTCONN, layname) == 0)
      ddb_elemclose(h);
    else if (ddb_error.code == DDB_ERR_NOTFOUND)
      led_backupelem(h, DDB_CLASS_LAYOUTPLAN, file, layname);
    ddb_close(h);
  }
  ddb_error = keep;
}

int led_connprogress(int count, int total, int, LdmNode *node) {
  led_pump();
  if (count < 0) {
    loadended();
    return 0;
  }
  const LdmEntry *e = node ? ldm_entry(node->POOL) : nullptr;
  char text[LED_MSGMAX + 1];
  if (e) {
    if (count == 1) {
      led_takeelemstate();
      vis_clearscreen();
      led_drawworkframe();
      led_draworigin();
      led_drawgrids();
    }
    led_drawnode(node, 2);
    if (e->TYP == LDM_ITEM_NREF && e->data && total > 0 && led_st().profile.progressparts) {
      const auto *ref = static_cast<const LdmRef *>(e->data);
      std::snprintf(text, sizeof text, led_msg(LED_M_CONNPART),
                    static_cast<int>(static_cast<long long>(count) * 100 / total), ref->NAME);
      progressreport(text, count, total);
      return 0;
    }
  }
  if (total > 0 && (count % kProgressEvery == 1 || count == total)) {
    std::snprintf(text, sizeof text, led_msg(LED_M_CONNPROG),
                  static_cast<int>(static_cast<long long>(count) * 100 / total));
    progressreport(text, count, total);
  }
  return 0;
}

int led_loadairlines() {
  LedState &s = led_st();
  int suppressed = s.suppressed;
  if (s.quietload) s.suppressed = 1;
  int rc = ldm_updmincon(led_drawdefcb);
  s.suppressed = suppressed;
  if (rc != 0) {
    vis_errnomem();
    return -1;
  }
  return 0;
}

int led_loadelem(const char *file, int cls, const char *name) {
  LedState &s = led_st();
  struct QuietEnd {  // the quiet-load flag serves one load only
    ~QuietEnd() { led_st().quietload = 0; }
  } quietend;
  if (cls < DDB_CLASS_LAYOUTPLAN || cls > DDB_CLASS_LAYOUTPAD) return -2;
  std::string prevfile = s.file, prevname = s.elemname;
  takenames(file, cls, name);
  // An element that is not there (or a file that cannot be read) changes nothing of the element
  // on screen: neither its names nor its class, settings, modified state or undo steps. With no
  // element on screen the names stay taken (the start forms report the names they were given).
  if (ldm_elemexists(s.file.c_str(), cls, s.elemname.c_str()) != 1) {
    if (s.elemclass >= 0) s.file = prevfile, s.elemname = prevname;
    vis_ddberrmsg();
    return -1;
  }
  if (cls == DDB_CLASS_LAYOUTPLAN) {
    if (led_checkpackrun(s.file.c_str(), s.elemname.c_str()) != 0) {
      s.file = prevfile, s.elemname = prevname;
      return -1;
    }
    led_connbackup(s.file.c_str(), s.elemname.c_str());
  }
  if (s.cmdlevel > 0) {
    s.file = prevfile, s.elemname = prevname;
    return -1;
  }
  resetelemstate();
  int paramrc = 0;
  if (s.paramtable) {
    led_shellops().paramstrings(1);  // strings the set does not hold keep their values
    paramrc = ldm_loadmarkedparams(s.file.c_str(), cls, s.elemname.c_str(), s.paramtable,
                                   s.legacytable, &s.parammark);
    led_shellops().paramstrings(0);
  }
  DdbError paramerr = ddb_error;
  led_autosavereset();
  led_reloadcolors(cls, s.file.c_str(), s.elemname.c_str());
  led_shellops().readctrlset(s.file.c_str(), s.elemname.c_str());
  s.elemclass = cls;  // the progress callback draws and enables the class's menu entries
  int rc = loaddata(cls);
  if (rc < 0) return -1;
  s.modified = s.modifiedsaved = 0;
  led_loadwarnings(1);
  if (led_loadairlines() != 0) return -1;
  led_clearundonames();
  if (led_shellops().loadrouterparams() != 0) rc = -1;
  if (led_shellops().aftercmd() != 0) return -1;
  if (s.batchdrcafterload) {
    led_shellops().batchdrc();
    s.batchdrcafterload = 0;
  }
  if (paramrc != 0) {
    ddb_error = paramerr;
    vis_ddberrmsg();
    return -1;
  }
  if (rc != 0) return rc;
  if (s.elemclass == -1) return 0;
  if (s.loadmsgkind == 1)
    vis_statmsg(s.loadmsg.c_str());
  else if (s.loadmsgkind == 2)
    vis_errmsg(s.loadmsg.c_str());
  else
    loadedmsg();
  return 0;
}

void led_takeelemstate() {
  LedState &s = led_st();
  const LdmState &m = ldm_elem.state;
  s.elemclass = ldm_elem.cls;
  s.wslx = m.MLX, s.wsly = m.MLY, s.wsux = m.MUX, s.wsuy = m.MUY;
  s.originx = m.MNX, s.originy = m.MNY;
}
