// Loading, creating, saving and closing the element that lyt works on, with the questions,
// date checks, backups and companion elements around the data model's load and save.
//
// Names: design file at most LYT_PATHMAX bytes, element name at most LYT_NAMEMAX bytes; the
// editor state (led_st().file / elemname) and the shell's buffers (lyt_buf()) are kept equal.
// Command ids: 200 load, 201 save, 202 save under a name, 203 new element, 9005 close.
#include <cstdio>
#include <cstring>
#include <string>

#include "ddb.h"
#include "ddb_copy.h"
#include "drc.h"
#include "ldm_elem.h"
#include "ldm_layer.h"
#include "ldm_rule.h"
#include "ldm_table.h"
#include "ldm_types.h"
#include "led_ask.h"
#include "led_color.h"
#include "led_hooks.h"
#include "led_load.h"
#include "led_msg.h"
#include "led_preview.h"
#include "led_shellloop.h"
#include "led_state.h"
#include "led_undo.h"
#include "led_view.h"
#include "lyt_cmd.h"
#include "lyt_files.h"
#include "lyt_msg.h"
#include "utl_text.h"
#include "vis_dberr.h"
#include "vis_dlg.h"
#include "vis_filedlg.h"
#include "vis_iact.h"
#include "vis_init.h"
#include "vis_mbox.h"
#include "vis_menudisp.h"
#include "vis_msgline.h"
#include "vis_names.h"
#include "vis_prompt.h"
#include "vis_seldlg.h"
#include "vis_view.h"

namespace {

const char *const kTexts[LYT_F_COUNT] = {
    "%s '%s' in Datei '%s' existiert bereits!",
    "Elementbreite (mm/\") ? ",
    "Elementhoehe (mm/\") ? ",
    "Elementgroesse",
    "X :",
    "Y :",
    "Nullpunkt :",
    "links unten",
    "mittig",
    "Ungueltige Elementgroesse angegeben!",
    "Einheiten :",
    "mm",
    "mil",
    "WARNUNG: DRC wurde deaktiviert!",
    "%s '%s' in Datei '%s' gespeichert.",
    "Die Aenderung hat den Autoroutermodus beendet!",
    "Connectivity ...",
    "Mincon ...",
    "DRC ...",
    "Keine weiteren Undo-Aktionen verfuegbar!",
    "Keine weiteren Redo-Aktionen verfuegbar!",
    "Undo %s ausgefuehrt (%d/%d). Naechstes Undo: %s",
    "Undo %s ausgefuehrt (%d/%d).",
    "Undo ausgefuehrt (%d/%d). Naechstes Undo: %s",
    "Undo ausgefuehrt (%d/%d).",
    "Redo %s ausgefuehrt (%d/%d). Naechstes Redo: %s",
    "Redo %s ausgefuehrt (%d/%d).",
    "Redo ausgefuehrt (%d/%d). Naechstes Redo: %s",
    "Redo ausgefuehrt (%d/%d).",
};

constexpr int kEventLoad = 16386;         // "_load"
constexpr int kEventSave = 16387;         // "_save"
constexpr int kEventNew = 16393;          // "_new"
constexpr int kEventSavd = 16396;         // "_savd"
constexpr double kMm = LDM_UNITS_PER_MM;  // internal units per millimetre
constexpr double kMinSize = 1e-20;        // smallest element width and height (exclusive)
constexpr int kSizeDialKey = 1001;        // placement key of the size dialog
constexpr int kUnitMm = 0, kUnitMil = 2;  // unit radio values
constexpr int kActUnit = 1;               // action code of the unit radio buttons

// Runs an event program with the nesting depth lowered by one.
void runevent(int code) {
  LedState &st = led_st();
  st.cmdlevel--;
  led_shellops().runulprog(1, code, nullptr);
  st.cmdlevel++;
}

// The shell's copies of the loaded element's names.
void takebuffers() {
  const LedState &st = led_st();
  std::snprintf(lyt_buf().designfile, sizeof lyt_buf().designfile, "%s", st.file.c_str());
  std::snprintf(lyt_buf().elemname, sizeof lyt_buf().elemname, "%s", st.elemname.c_str());
}

// File choice of the menu forms: the current file for the project sources, else asked (ask
// mode of vis_askddbfile). 0, or -1 when the dialog was cancelled (work area redrawn).
int choosefile(int src, char *f, int askmode) {
  const LedState &st = led_st();
  bool project = src == LED_SRC_PROJECT || src == LED_SRC_PRJDEFAULT || src == LED_SRC_PRJNEWEST;
  if (project && !st.file.empty()) {
    std::snprintf(f, LYT_PATHMAX + 1, "%s", st.file.c_str());
    return 0;
  }
  std::snprintf(f, LYT_PATHMAX + 1, "%s", st.file.c_str());
  if (vis_askddbfile(f, askmode) != 0) {
    if (st.elemclass >= 0) led_redraw();
    return -1;
  }
  return 0;
}

// The newest element of class cls in file (by the stored date and time) into n (at most
// LYT_NAMEMAX bytes). 0, or -1 when the file holds none with a date.
int newestelem(const char *file, int cls, char *n) {
  DdbError keep = ddb_error;
  DdbHandle h = ddb_open(file, 0);
  if (h < 0) {
    ddb_error = keep;
    return -1;
  }
  int best[6] = {0, 0, 0, 0, 0, 0};
  bool found = false;
  for (int rc = ddb_elemfirst(h, cls); rc == 0; rc = ddb_elemnext(h)) {
    int d[6];
    if (ddb_elemhasdate(h) > 0 && ddb_elemdate(h, &d[0], &d[1], &d[2], &d[3], &d[4], &d[5]) == 0 &&
        (!found || utl_cmpdatetime(d[0], d[1], d[2], d[3], d[4], d[5], best[0], best[1], best[2],
                                   best[3], best[4], best[5]) > 0)) {
      char name[UTL_NAMELEN + 1] = "";
      ddb_eleminfo(h, name);
      std::snprintf(n, LYT_NAMEMAX + 1, "%s", name);
      std::memcpy(best, d, sizeof best);
      found = true;
    }
    ddb_elemclose(h);
  }
  ddb_close(h);
  ddb_error = keep;
  return found ? 0 : -1;
}

// Name choice of the menu forms: the default layout name for the default sources, the newest
// element for the newest sources (asked when there is none), else asked. 0, or -1 when
// cancelled.
int choosename(int cls, int src, const char *f, char *n) {
  const std::string &def = led_st().deflayname;
  bool deflt = src == LED_SRC_DEFAULT || src == LED_SRC_PRJDEFAULT;
  if (cls == 100 && deflt && !def.empty()) {
    std::snprintf(n, LYT_NAMEMAX + 1, "%s", def == "*" ? utl_elemnamefromfile(f) : def.c_str());
    return 0;
  }
  n[0] = 0;
  if ((src == LED_SRC_NEWEST || src == LED_SRC_PRJNEWEST) && newestelem(f, cls, n) == 0) return 0;
  vis_setpreviewcall(led_previewcall, led_classslot(cls));  // the chooser previews the element
  if (vis_askelemname(n, f, cls) != 0 || !n[0]) return -1;
  return 0;
}

// The companions that the editor writes itself after the element. 0, or -1 with ddb_error.
int savecompanions(int saveas, const char *f, const char *n) {
  const LedState &st = led_st();
  const int cls = st.elemclass;
  if (saveas) return cls == 100 ? led_savecompanions(f, n) : 0;
  if (st.paramtable) lyt_paramstrings(1);
  if (st.paramtable && ldm_storeelemparams(st.paramtable) != 0) return -1;
  if (st.colortablemode == 1 && led_savecoltab("", f, n, 1) != 0) return -1;
  if (cls == 100 && led_shellops().saverouterparams(f, n) != 0) return -1;
  return 0;
}

int savecompanionsown(const char *f, const char *n) { return savecompanions(0, f, n); }
int savecompanionsas(const char *f, const char *n) { return savecompanions(1, f, n); }

// The size of a new element in the prompt form: width and height (the origin stays the
// class's). 0, or -1 cancelled.
int asksizeprompt(double *w, double *h) {
  for (;;) {
    if (led_askdist(w, lyt_fmsg(LYT_F_ASKWIDTH), 0) < 0) return -1;
    if (led_askdist(h, lyt_fmsg(LYT_F_ASKHEIGHT), 0) < 0) return -1;
    if (*w > kMinSize && *h > kMinSize) return 0;
    vis_msgbox(2, lyt_fmsg(LYT_F_BADSIZE), "");
  }
}

// The dialog "Elementgroesse" (21.2 x 7.4 columns and rows): X and Y length fields, the origin
// and the unit radio groups, OK and Cancel. A changed unit opens it again in that unit; a size
// not above kMinSize is an error box and opens it again. 0, or -1 cancelled (or no memory).
int asksizedialog(double *w, double *h, int *origin) {
  constexpr double kFieldX = 7, kFieldW = 12, kRadio2 = 14;
  int unit = led_st().unit ? kUnitMil : kUnitMm;
  for (;;) {
    vis_dialclr();
    auto label = [](double x, double y, int id) {
      return vis_dialadd(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, nullptr, 0, x, y, 0, 0, lyt_fmsg(id));
    };
    auto radio = [](unsigned kind, int own, int action, int group, double x, double y,
                    const char *text) {
      return vis_dialadd(kind, own, action, group, 0, 0, 0, nullptr, 0, x, y, 0, 0, text);
    };
    bool ok = label(0, 0, LYT_F_SIZEX) >= 0;
    int ix = vis_dialadd(VIS_DK_REAL | VIS_DF_LENGTH, 0, 5, 0, kMinSize, 0, *w, nullptr, 0, kFieldX,
                         0, kFieldW, 0, nullptr);
    ok = ok && ix >= 0 && label(0, 1, LYT_F_SIZEY) >= 0;
    int iy = vis_dialadd(VIS_DK_REAL | VIS_DF_LENGTH, 0, 5, 0, kMinSize, 0, *h, nullptr, 0, kFieldX,
                         1, kFieldW, 0, nullptr);
    ok = ok && iy >= 0 && label(0, 2, LYT_F_ORIGIN) >= 0;
    int io = radio(VIS_DK_RADIO, 0, 0, *origin, kFieldX, 2, lyt_fmsg(LYT_F_LOWLEFT));
    ok = ok && io >= 0 &&
         radio(VIS_DK_RADIONEXT, 1, 0, 0, kFieldX + kRadio2 - 4, 2, lyt_fmsg(LYT_F_CENTRE)) >= 0;
    ok = ok && vis_dialadd(VIS_DK_HLINE, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 3.2, 20, 0, nullptr) >= 0;
    ok = ok && label(0, 3.6, LYT_F_UNITS) >= 0;
    int iu = radio(VIS_DK_RADIO, kUnitMm, kActUnit, unit, kFieldX, 3.6, lyt_fmsg(LYT_F_MM));
    ok = ok && iu >= 0 &&
         radio(VIS_DK_RADIONEXT, kUnitMil, kActUnit, 0, kFieldX + kRadio2 - 4, 3.6,
               lyt_fmsg(LYT_F_MIL)) >= 0;
    ok = ok && vis_dialadd(VIS_DK_HLINE, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 4.8, 20, 0, nullptr) >= 0;
    ok = ok && vis_dialadd(VIS_DK_OK, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 5.4, 0, 0, nullptr) >= 0;
    ok = ok && vis_dialadd(VIS_DK_CANCEL, 0, 0, 0, 0, 0, 0, nullptr, 0, 8, 5.4, 0, 0, nullptr) >= 0;
    if (!ok) {
      vis_dialclr();
      vis_errnomem();
      return -1;
    }
    vis_dialkey = kSizeDialKey;
    int res = vis_dialask(lyt_fmsg(LYT_F_SIZETITLE), unit, kMm, 21.2, 7.4);
    int count = 0;
    VisDialItem *it = vis_dialitems(0, &count);
    if (res == -1 || !it || count <= iu) {
      vis_dialclr();
      return -1;
    }
    *w = it[ix].rval;
    *h = it[iy].rval;
    *origin = it[io].ival;
    int newunit = it[iu].ival;
    vis_dialclr();
    if (res == kActUnit) {
      unit = newunit;
      continue;
    }
    if (res != 0) continue;  // a resize builds it again
    if (*w > kMinSize && *h > kMinSize) return 0;
    vis_msgbox(2, lyt_fmsg(LYT_F_BADSIZE), "");
  }
}

// The per-element editing state of a new or closed element.
void resetedit() {
  LedState &st = led_st();
  drc_freeerrlist();
  st.selfexcl = 0;
  st.keepoutmask = 5;
  st.readonly = 0;
  st.loadmsgkind = 0;
  st.loadmsg.clear();
  led_clearhighl(1);
}

void loadedmsg() {
  const LedState &st = led_st();
  if (st.loadmsgkind == 1) return vis_statmsg(st.loadmsg.c_str());
  if (st.loadmsgkind == 2) return vis_errmsg(st.loadmsg.c_str());
  char text[LYT_FMSGMAX];
  std::snprintf(text, sizeof text, led_msg(LED_M_LOADED), vis_classname(st.elemclass),
                st.elemname.c_str(), st.file.c_str());
  vis_statmsg(text);
}

}  // namespace

const char *lyt_fmsg(int id) { return id >= 0 && id < LYT_F_COUNT ? kTexts[id] : ""; }

double lyt_newsize(int cls) {
  if (cls == 100) return 100.0 * kMm;
  if (cls == 101) return 10.0 * kMm;
  return kMm;
}

int lyt_neworigin(int cls) { return cls == 102 || cls == 103 ? 1 : 0; }

int lyt_unsaved() {
  const LedState &st = led_st();
  return st.elemclass >= 0 && (st.modified || ldm_getmodified()) ? 1 : 0;
}

void lyt_clearunsaved() {
  led_st().modified = 0;
  ldm_setmodified(0);
}

int lyt_askmodsave() {
  return led_asksave(lyt_msg(LYT_M_NOTSAVED), lyt_unsaved, [] { return led_saveelem(0); });
}

int led_cmdload(int mode, const char *file, const char *name, int cls) {
  LedState &st = led_st();
  char f[LYT_PATHMAX + 1], n[LYT_NAMEMAX + 1];
  if (mode == 0) {
    int src = 0;
    cls = led_askelemclass(&src);
    if (cls < 0) return -1;
    if (choosefile(src, f, 1) != 0 || choosename(cls, src, f, n) != 0) return -1;
    if (lyt_askmodsave() != 0) return -1;
  } else {
    std::snprintf(f, sizeof f, "%s", file ? file : lyt_buf().designfile);
    std::snprintf(n, sizeof n, "%s", name ? name : "");
  }
  // The display library's load refuses while a command runs (the guard of programs' loads);
  // this command is the running one.
  int level = st.cmdlevel;
  st.cmdlevel = 0;
  int r = led_loadelem(f, cls, n);
  st.cmdlevel = level;
  if (st.elemclass >= 0) takebuffers();
  if (r >= 0) {
    lyt_undocount() = LytUndoCount{};
    lyt_viewstate() = LytViewState{};  // no previous view of another element
  }
  return r;
}

int led_newelem(int mode, const char *file, const char *name) {
  LedState &st = led_st();
  char f[LYT_PATHMAX + 1], n[LYT_NAMEMAX + 1];
  int cls = 100;
  bool runnew = true;
  if (mode == 0) {
    int src = 0;
    cls = led_askelemclass(&src);
    if (cls < 0) return -1;
    if (choosefile(src, f, 0) != 0) return -1;
    int kind = -1, use = 0;
    if (vis_peekiact(&kind, &use, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == 0 && use)
      runnew = false;  // a program queued the answers
    if (choosename(cls, src, f, n) != 0) return -1;
    if (lyt_askmodsave() != 0) return -1;
  } else {
    std::snprintf(f, sizeof f, "%s", file ? file : lyt_buf().designfile);
    std::snprintf(n, sizeof n, "%s", name ? name : "");
    vis_inputfname(f);
    vis_inputname(n);
  }
  int there = ldm_elemexists(f, cls, n);
  if (there == 1) {
    char text[LYT_FMSGMAX];
    std::snprintf(text, sizeof text, lyt_fmsg(LYT_F_EXISTS), vis_classname(cls), n, f);
    vis_errmsg(text);
    return -1;
  }
  if (there < 0) {
    vis_ddberrmsg();
    return -1;
  }
  double w = lyt_newsize(cls), h = w;
  int origin = lyt_neworigin(cls);
  if (mode == 0) {
    // The prompt form when the window library cannot run parameter dialogs (queued answers).
    int r = vis_dialclr() == -1 ? asksizeprompt(&w, &h) : asksizedialog(&w, &h, &origin);
    if (r != 0) return -1;
  }
  resetedit();
  int rc = ldm_newelem(f, cls, n, w, h, origin);
  if (rc != 0 && rc != LDM_LOAD_NOFONT) {
    ldm_restrulerr();
    DdbError err = ddb_error;
    lyt_clearunsaved();
    led_closeelem();
    ddb_error = err;
    vis_ddberrmsg();
    return -1;
  }
  if (rc == LDM_LOAD_NOFONT) led_msgnofont();
  st.file = f;
  st.elemname = n;
  led_takeelemstate();
  st.modified = st.modifiedsaved = 0;
  takebuffers();
  led_clearundonames();
  lyt_undocount() = LytUndoCount{};
  lyt_viewstate() = LytViewState{};
  lyt_undocount().skipone = 1;
  st.drccomplete = 1;
  vis_setmenuclass(st.elemclass);
  int cmdid = st.cmdid;
  st.cmdid = 101;
  led_shellops().zoomall(0);
  if (runnew) runevent(kEventNew);
  runevent(kEventLoad);
  st.cmdid = cmdid;
  loadedmsg();
  return 0;
}

int led_saveelem(int mode) {
  LedState &st = led_st();
  if (st.elemclass < 0) {
    led_msgbadlevel();
    return 0;
  }
  if (st.drcdisable) vis_msgbox(1, lyt_fmsg(LYT_F_DRCOFF), "");
  char f[LYT_PATHMAX + 1], n[LYT_NAMEMAX + 1];
  std::snprintf(f, sizeof f, "%s", st.file.c_str());
  std::snprintf(n, sizeof n, "%s", st.elemname.c_str());
  if (mode == 0) {
    led_autosavereset();
  } else {
    if (vis_askddbfile(f, 4) != 0) return 0;
    vis_readedittext(lyt_msg(LYT_M_ELEMNAME), n, LYT_NAMEMAX);
    if (n[0] == 3) return 0;
    vis_inputname(n);
    if (!n[0]) return 0;
  }
  const int cls = st.elemclass;
  bool same = st.file == f && st.elemname == n;
  if (same) {
    if (st.readonly) {
      char text[LYT_FMSGMAX];
      std::snprintf(text, sizeof text, lyt_msg(LYT_M_READONLY), vis_classname(cls), n);
      vis_errmsg(text);
      return -1;  // refused: an end or module switch that asked must not take it as saved
    }
    int differs = led_storeddiffers(f, cls, n);
    if (differs < 0 && ddb_error.code != DDB_ERR_NOTFOUND) {
      vis_ddberrmsg();
      return -1;
    }
    if (differs == 1 && vis_msgboxverifyf(led_msg(LED_M_ULSAVEWARN), "", vis_classname(cls), n, f,
                                          led_msg(LED_M_ULSAVECHG)) != 1)
      return -1;
  } else if (ldm_elemexists(f, cls, n) == 1) {
    DdbHandle h = ddb_open(f, 0);
    if (h >= 0) {
      led_backupelem(h, cls, f, n);
      ddb_close(h);
    }
  }
  runevent(kEventSave);
  if (led_savechange(f, n, mode != 0 ? savecompanionsas : savecompanionsown) != 0) {
    vis_ddberrmsg();
    return -1;
  }
  if (same) st.modified = st.modifiedsaved = 0;
  led_shellops().runulprog(1, kEventSavd, nullptr);
  char text[LYT_FMSGMAX];
  std::snprintf(text, sizeof text, lyt_fmsg(LYT_F_SAVED), vis_classname(cls), n, f);
  vis_statmsg(text);
  return 0;
}

int lyt_cmdsaveas() { return led_saveelem(1); }

int led_closeelem() {
  LedState &st = led_st();
  int a = lyt_askmodsave();
  if (a == 1) return -2;  // A: the question's answer (-1) minus one
  if (a != 0) return a;
  drc_freeerrlist();
  vis_gridclr();
  resetedit();
  st.drccomplete = 0;
  ldm_unload();
  st.elemclass = -1;
  st.elemname.clear();
  led_clearundonames();
  lyt_undocount() = LytUndoCount{};
  lyt_viewstate() = LytViewState{};
  led_shellops().aftercmd();
  st.modified = st.modifiedsaved = 0;
  int cmdid = st.cmdid;
  st.cmdid = 101;
  led_redraw();
  takebuffers();
  runevent(kEventLoad);
  vis_setmenuclass(st.elemclass);
  vis_msgblank();
  st.cmdid = cmdid;
  return 0;
}
