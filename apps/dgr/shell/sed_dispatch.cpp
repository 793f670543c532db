// The command loop of dgr and its dispatcher over the command id table.
//
// The table holds every id of the editor in ascending order, with the handler's name and
// arguments as data. Rows whose handler is null belong to commands not wired yet: dispatching
// them answers -1, which the loop shows as "Nicht implementiert!". sed_sethandler wires them.
#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <string>

#include "led_cmdtab.h"
#include "led_menu.h"
#include "led_msg.h"
#include "led_params.h"
#include "led_shellcmd.h"
#include "led_state.h"
#include "led_zoom.h"
#include "rtp_callout.h"
#include "rtp_paste.h"
#include "rtp_shellcmd.h"
#include "sed_cmd.h"
#include "sed_colors.h"
#include "sed_draw.h"
#include "sed_elem.h"
#include "sed_setup.h"
#include "sed_shell.h"
#include "sed_shmsg.h"
#include "sed_st.h"
#include "sed_state.h"
#include "sed_undoring.h"
#include "uli.h"
#include "utl_text.h"
#include "vis_dberr.h"
#include "vis_getcmd.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_msgline.h"
#include "vis_names.h"
#include "vis_open.h"
#include "vis_pointer.h"
#include "vis_prompt.h"
#include "vis_svc.h"

namespace {

constexpr int kMainMenu = 50;
constexpr int kGenScalePopup = 141;  // "&Feste Skalierung", "Auf Blattgroesse &skalieren"

// The net update of the data model (0 when nothing is wired).
int netupdate() { return sed_shellops().netupdate ? sed_shellops().netupdate() : 0; }

// The command depth and id live in the display state; the schematic display reads its copy.
void setdepth(int level, int id) {
  LedState &st = led_st();
  st.cmdlevel = level;
  st.cmdid = id;
  sed_shell().cmdlevel = level;
  sed_shell().cmdid = id;
}

// ---- Handlers the shell owns ----------------------------------------------------------------

int cmd_pulldown(int, int n, int) {
  assert(n >= 1 && n <= 10);
  sed_st().sidemenu = n;
  return 0;
}
int cmd_end(int, int, int) { return 0; }  // run by the dispatcher itself (sed_endcmd)
int cmd_redraw(int, int, int) { return sed_redraw(); }
int cmd_zoomall(int, int, int) {
  if (!led_zoomloaded()) return -1;
  led_zoomall(0);
  return 0;
}
int cmd_zoomprev(int, int, int) {
  led_zoomprev();
  return 0;
}
int cmd_zoomout(int, int, int) {
  led_zoomout();
  return 0;
}
int cmd_autosave(int, int, int) { return led_autosaveint(); }
int cmd_stdangle(int, int, int) {
  return led_stdangle(&sed_dpar(SED_DP_STDANGLE), &sed_ipar(SED_IP_STDMIRROR));
}
int cmd_font(int, int, int) {
  if (sed_elem.cls < 0) {
    sed_syncdisplay();
    led_msgbadlevel();
    return -1;
  }
  const int r = led_selectfont(sed_shmsg(SED_SH_FONTASK), sed_elem.font, sizeof sed_elem.font);
  sed_syncdisplay();
  return r;
}
int cmd_paste(int, int, int) { return sed_paste(); }
int cmd_undo(int, int, int) { return sed_undo(); }
int cmd_redo(int, int, int) { return sed_redo(); }
// 1003: the program chosen by name, run as a top-level command.
int cmd_userfunc(int, int, int) {
  LedState &st = led_st();
  setdepth(st.cmdlevel - 1, st.cmdid);
  int r = sed_runulprog(0, -1, nullptr);
  setdepth(st.cmdlevel + 1, st.cmdid);
  return r;
}
// 5012: the name in the palette name field becomes the current colour table name.
int cmd_coltabname(int, int, int) {
  sed_setcoltabname(sed_st().coltabname.c_str());
  return 0;
}
// 800: the library file, over the setup's default library.
int cmd_library(int, int, int) {
  SedEditorState &s = sed_st();
  std::string lib = s.libfile;
  const int r = rtp_librarycmd(&lib, sed_setup.library[0] ? sed_setup.library : nullptr,
                               "Bibliothek ('%s') ? ", "Es wird keine Bibliothek benutzt.");
  utl_copypath(s.libfile, lib.c_str());
  return r;
}
int cmd_origin(int, int, int) { return led_setorigin(); }
// 912: the generic output scaling from popup 141.
int cmd_genscale(int, int, int) {
  return rtp_colorstoragecmd(kGenScalePopup, &sed_ipar(SED_IP_GENSCALE));
}
// 5013: loads the colour table named in the palette name field.
int cmd_coltabload(int, int, int) {
  if (sed_loadcolors(sed_st().coltabname.c_str()) != 0) return vis_ddberrmsg();
  return 0;
}

// The shell rows 9000..9054 (led_cmdshellrows): the names and handlers of our own.
const LedShellRows kShellRows = {.histprog = "sed_runulprog(4)",
                                 .undo = "sed_undo",
                                 .redo = "sed_redo",
                                 .undofn = cmd_undo,
                                 .redofn = cmd_redo,
                                 .close = "sed_closecmd",
                                 .modswitch = "sed_modswitch(%d)",
                                 .modules = {9007, 9008, 9009, 9010, 9012, 9013, 9014, 9020, 9041},
                                 .mainmenu = "sed_shellswitch",
                                 .help = "sed_help(%d)",
                                 .groupsave = "sed_groupsave(%d)",
                                 .pastefn = cmd_paste,
                                 .loadparams = "sed_paramload"};

// The rows of our own, with their entry texts.
std::vector<SedCmd> ownrows() {
  return {
      // id, menu entry text, handler with its arguments, arg1, arg2, wired handler
      {0, "U&ndo, Redo", "sed_undoredopopup", 0, 0, nullptr},
      {1, "", "pull-down 1", 1, 0, cmd_pulldown},
      {2, "", "pull-down 2", 2, 0, cmd_pulldown},
      {3, "", "pull-down 3", 3, 0, cmd_pulldown},
      {4, "", "pull-down 4", 4, 0, cmd_pulldown},
      {5, "", "pull-down 5", 5, 0, cmd_pulldown},
      {6, "", "pull-down 6", 6, 0, cmd_pulldown},
      {7, "", "pull-down 7", 7, 0, cmd_pulldown},
      {8, "", "pull-down 8", 8, 0, cmd_pulldown},
      {9, "", "pull-down 9", 9, 0, cmd_pulldown},
      {10, "", "pull-down 10", 10, 0, cmd_pulldown},
      {100, "Bild&neuaufbau", "sed_redraw", 0, 0, cmd_redraw},
      {101, "&Zoom Uebersicht", "led_zoomall", 0, 0, cmd_zoomall},
      {102, "Zoom a&lt", "led_zoomprev", 0, 0, cmd_zoomprev},
      {103, "Zoom &kleiner", "led_zoomout", 0, 0, cmd_zoomout},
      {104, "Zoom &Fenster", "sed_zoomwindow", 0, 0, nullptr},
      {105, "Fenster &Mitte", "sed_pan", 0, 0, nullptr},
      {106, "%&Raster/Winkel", "sed_gridlock", 0, 0, nullptr},
      {107, "%Farb&palette", "sed_colordialog", 0, 0, nullptr},
      {108, "Farben la&den", "sed_colorload(0)", 0, 0, nullptr},
      {109, "%&Suchen Symbol", "sed_cmdfindsym", 0, 0, nullptr},
      {110, "&Highlight Netz", "sed_hilightnet(0)", 0, 0, nullptr},
      {111, "H&ighlights ruecksetzen", "sed_hilightreset", 0, 0, nullptr},
      {112, "Highlight F&okus ein/aus", "sed_hilightfocus", 0, 0, nullptr},
      {113, "%Pickpunk&tanzeige", "popup 133", 0, 0, nullptr},
      {114, "Pi&ckmodus", "sed_pickmode", 0, 0, nullptr},
      {115, "Linien Plot&vorschau", "popup 138", 0, 0, nullptr},
      {116, "Infoanzei&ge", "popup 139", 0, 0, nullptr},
      {117, "Element a&bfragen", "sed_query", 0, 0, nullptr},
      {118, "Automatische Verbindungsecken", "popup 140", 0, 0, nullptr},
      {119, "Winkelrichtungsmodus", "popup 144", 0, 0, nullptr},
      {120, "F&ehleranzeige", "popup 146", 0, 0, nullptr},
      {121, "%Colorieren/Schraffieren Netz", "sed_hilightnet(1)", 1, 0, nullptr},
      {200, "&Laden", "sed_loadback", 0, 0, nullptr},
      {201, "&Speichern", "sed_saveelem(0)", 0, 0, nullptr},
      {202, "&Ablegen auf Namen", "sed_saveelem(1)", 1, 0, nullptr},
      {203, "Neues &Element", "sed_newcmd", 0, 0, nullptr},
      {204, "%Element e&rsetzen", "sed_replacecmd", 0, 0, nullptr},
      {205, "Element l&oeschen", "sed_deletecmd", 0, 0, nullptr},
      {206, "Update &Bibliothek", "sed_updatelib", 0, 0, nullptr},
      {207, "%Datei&inhalt", "sed_contents", 0, 0, nullptr},
      {208, "%Farben la&den", "sed_colorload(0)", 0, 0, nullptr},
      {209, "Far&ben speichern", "sed_colorsave", 0, 0, nullptr},
      {210, "%Element&kommentar", "sed_comment", 0, 0, nullptr},
      {300, "N&eues Symbol", "sed_newsymbol", 0, 0, nullptr},
      {301, "Neuer &Label", "sed_newlabel(0)", 0, 0, nullptr},
      {302, "Neuer Modul&port", "sed_newlabel(1)", 1, 0, nullptr},
      {303, "&Folge Symbol/Label", "sed_nextsymbol", 0, 0, nullptr},
      {304, "&Bewegen Symbol/Label", "sed_movesym", 0, 0, nullptr},
      {305, "L&oeschen Symbol/Label", "sed_delsym", 0, 0, nullptr},
      {306, "%Sy&mbolname aendern", "sed_renamesym", 0, 0, nullptr},
      {307, "Wert &zuweisen", "sed_assignvalue", 0, 0, nullptr},
      {308, "&Standardwinkel", "led_stdangle", 0, 0, cmd_stdangle},
      {309, "Symbolname Mus&ter", "sed_namepattern", 0, 0, nullptr},
      {310, "Symbollo&gik zeigen", "sed_showlogic", 0, 0, nullptr},
      {311, "%Symboltag zuwe&isen", "sed_assigntag", 0, 0, nullptr},
      {312, "S&ymbol Tagmode", "sed_symtagmode", 0, 0, nullptr},
      {313, "%Bewegen Symbolpin", "sed_movepin", 0, 0, nullptr},
      {400, "Neue &Verbindung", "sed_newcon", 0, 0, nullptr},
      {401, "%Bus &definieren", "sed_defbus", 0, 0, nullptr},
      {402, "&Bus anzapfen", "sed_bustapcmd", 0, 0, nullptr},
      {403, "Bust&ap bewegen", "sed_movebustap", 0, 0, nullptr},
      {404, "Bus&tap loeschen", "sed_delbustap", 0, 0, nullptr},
      {405, "Bustap &umbenennen", "sed_renamebustap", 0, 0, nullptr},
      {406, "%&Segment bewegen", "sed_moveseg", 0, 0, nullptr},
      {407, "Se&gment teilen", "sed_splitseg", 0, 0, nullptr},
      {408, "Segment l&oeschen", "sed_delseg", 0, 0, nullptr},
      {409, "%Verbindung &loeschen", "sed_delcon", 0, 0, nullptr},
      {410, "&Netz loeschen", "sed_delnet", 0, 0, nullptr},
      {411, "%&Punkt zu Punkt Verbindung", "sed_p2pcon", 0, 0, nullptr},
      {412, "%&Ecke bewegen", "sed_movecorner", 0, 0, nullptr},
      {413, "", "sed_newcon(1)", 1, 0, nullptr},
      {500, "Neue Grafik&linie", "sed_newgraphline", 0, 0, nullptr},
      {501, "Neue Punk&tlinie", "sed_newdotline", 0, 0, nullptr},
      {502, "Neue Grafik&flaeche", "sed_newgrapharea", 0, 0, nullptr},
      {503, "Neuer Ko&ntaktbereich", "sed_newcontactarea", 0, 0, nullptr},
      {504, "%Grafik &bewegen", "led_polymove", 0, 0, nullptr},
      {505, "Grafik &kopieren", "led_polycopy", 0, 0, nullptr},
      {506, "Grafik l&oeschen", "sed_delpoly", 0, 0, nullptr},
      {507, "%&Ecke einfuegen", "sed_inscorner", 0, 0, nullptr},
      {508, "E&cke(n) bewegen", "sed_movecorners", 0, 0, nullptr},
      {509, "%&Segment bewegen", "sed_movepolyseg", 0, 0, nullptr},
      {510, "Se&gment einfuegen", "sed_inspolyseg", 0, 0, nullptr},
      {511, "", "sed_delcorner", 0, 0, nullptr},
      {600, "Neuer &Text", "sed_newtext", 0, 0, nullptr},
      {601, "Text &bewegen", "led_polymove", 0, 0, nullptr},
      {602, "Text &kopieren", "led_polycopy", 0, 0, nullptr},
      {603, "Text &aendern", "sed_changetext", 0, 0, nullptr},
      {604, "Text &loeschen", "sed_deltext", 0, 0, nullptr},
      {605, "%&Namen bewegen", "sed_movename", 0, 0, nullptr},
      {606, "%&Font auswaehlen", "led_selectfont", 0, 0, cmd_font},
      {607, "%Att&ribut bewegen", "sed_moveattr", 0, 0, nullptr},
      {700, "Gruppe rue&cksetzen", "led_groupreset", 0, 0, nullptr},
      {701, "Gruppe &Polygon", "sed_grouppoly", 0, 0, nullptr},
      {702, "Gruppe &Einzelelement", "sed_groupsingle", 0, 0, nullptr},
      {703, "%Gruppe &bewegen", "sed_groupmove", 0, 0, nullptr},
      {704, "Gruppe &kopieren", "sed_groupcopy", 0, 0, nullptr},
      {705, "Gruppe l&oeschen", "sed_groupdel", 0, 0, nullptr},
      {706, "Gruppe &laden", "sed_groupload(0)", 0, 0, nullptr},
      {707, "Gruppe &speichern", "sed_groupsave(0)", 0, 0, nullptr},
      {708, "%Gruppe &Makroname", "sed_groupmacname", 0, 0, nullptr},
      {709, "%Bewegt&darstellung", "sed_motionpopup", 0, 0, nullptr},
      {710, "", "sed_motionmode", 0, 0, nullptr},
      {800, "&Bibliotheksname", "rtp_librarycmd", 0, 0, cmd_library},
      {801, "Plan Blo&ckname", "sed_blockname", 0, 0, nullptr},
      {802, "%&Nullpunkt", "led_setorigin", 0, 0, cmd_origin},
      {803, "&Obere Elementgrenze", "sed_upperbound", 0, 0, nullptr},
      {804, "&Untere Elementgrenze", "sed_lowerbound", 0, 0, nullptr},
      {805, "%Name Punkt&symbol", "sed_jctmarkername", 0, 0, nullptr},
      {806, "Name &Pinsymbol", "sed_pinmarkername", 0, 0, nullptr},
      {807, "%&Koordinatenanzeige", "sed_coordunit", 0, 0, nullptr},
      {808, "%&Autosave", "led_autosaveint", 0, 0, cmd_autosave},
      {809, "%Name &Labelmakro", "sed_stdlabelname", 0, 0, nullptr},
      {810, "Name Bus&taplabel", "sed_bustaplabelname", 0, 0, nullptr},
      {811, "Name Po&rtlabel", "sed_portlabelname", 0, 0, nullptr},
      {812, "", "sed_consplitset", 0, 0, nullptr},
      {813, "", "sed_placesplitset", 0, 0, nullptr},
      {900, "Plotausgabe &Kanal", "sed_askplotfile", 0, 0, nullptr},
      {901, "Stift-/Standard&breite", "sed_askpenwidth", 0, 0, nullptr},
      {902, "Ge&schwindigkeit", "sed_askplotspeed", 0, 0, nullptr},
      {903, "&Massstab", "sed_askplotscale", 0, 0, nullptr},
      {904, "&Fuellmodus HP-GL", "sed_askplotfill", 0, 0, nullptr},
      {905, "Plot d&rehen", "sed_askplotrot", 0, 0, nullptr},
      {906, "%Plot &HP-GL Ausgabe", "sed_plothpgl", 0, 0, nullptr},
      {907, "&Postscript Ausgabe", "sed_plotps", 0, 0, nullptr},
      {908, "HP &Laser Ausgabe", "sed_plotlaser", 0, 0, nullptr},
      {909, "&Generic/Windows Druckausgabe", "sed_plotprinter", 0, 0, nullptr},
      {910, "Ausgabe nach &Zwischenablage", "sed_plotclip", 0, 0, nullptr},
      {911, "Generic A&usgabe Farbmodus", "sed_askplotcolor", 0, 0, nullptr},
      {912, "%Generic Ausgabe Sk&alierung", "rtp_colorstoragecmd over popup 141", 0, 0,
       cmd_genscale},
      {1000, "Programm&ende", "end", 0, 0, cmd_end},
      {1001, "Haupt&menue", "sed_shellswitch", 0, 0, nullptr},
      {1002, "%&Report", "sed_report", 0, 0, nullptr},
      {1003, "%Anwender&funktion", "sed_runulprog(0), nesting lowered", 0, 0, cmd_userfunc},
      {1004, "%&Backannotation", "sed_backannocmd", 0, 0, nullptr},
      {5000, "", "sed_inputoptions", 0, 0, nullptr},
      {5001, "", "sed_settings", 0, 0, nullptr},
      {5002, "", "sed_plotdialog", 0, 0, nullptr},
      {5012, "", "palette name field to the colour table name", 0, 0, cmd_coltabname},
      {5013, "", "sed_loadcolors of the palette name field", 0, 0, cmd_coltabload},
      {5016, "", "sed_motiondialog", 0, 0, nullptr},
  };
}

std::vector<SedCmd> &table() {
  static std::vector<SedCmd> rows = led_cmdentrysorted(kShellRows, ownrows());
  return rows;
}

// The nesting rule: inside a command only the input options (5000), paste (9044) and, directly
// inside the outermost command, the ids 1..199.
bool refused(int id, int depth) { return led_cmdrefused(id, depth, {5000, 9044}) != 0; }

}  // namespace

const std::vector<SedCmd> &sed_cmdtable() { return table(); }

const SedCmd *sed_cmdfind(int id) { return led_cmdfind(table(), id); }

SedHandler sed_sethandler(int id, SedHandler fn) { return led_cmdset(table(), id, fn); }

// ---- End and paste --------------------------------------------------------------------------

int sed_endcmd(int frompgm) {
  if (frompgm) return -1;
  if (!sed_elem.modified || vis_outofmem) return 1;
  int a = vis_msgboxverifyquitf(sed_shmsg(SED_SH_NOTSAVED), "", vis_classname(sed_elem.cls),
                                sed_elem.name, sed_elem.file);
  if (a == 0) return 1;  // N: end without saving
  if (a == 1) {          // J: end only when saved
    SedEditorOps &ops = sed_edops();
    int r = ops.saveelem ? ops.saveelem(0) : sed_saveminimal(0);
    return r == 0 ? 1 : 0;
  }
  return 0;  // A: stay
}

int sed_paste() {
  LedState &st = led_st();
  char *clip = vis_getclipboard();
  bool text = clip && *clip;
  std::free(clip);
  if (text) {
    if (st.cmdlevel > 1) return sed_pastecoords();
    int savedid = st.cmdid;
    setdepth(st.cmdlevel - 1, 9002);
    int r = uli_runcmdstring(uli_proglibpath(), "dgrtext:s15", 1, nullptr);
    setdepth(st.cmdlevel + 1, savedid);
    return r;
  }
  if (st.cmdlevel <= 1) {
    const SedCmd *grp = sed_cmdfind(706);  // group load, mode 1: from the group clipboard
    if (grp && grp->fn) return grp->fn(9044, 1, 0);
  }
  return 0;
}

int sed_pastearcentry(int marker, void *) { return marker + 4; }

int sed_pastecoords() {
  const int mode = sed_st().pointmode;
  if (mode != 1 && mode != 2) return 0;
  char *clip = vis_getclipboard();
  if (!clip) return 0;
  std::vector<RtpPasteAct> acts = rtp_pastescan(clip, mode, sed_pastearcentry, nullptr);
  std::free(clip);
  const double ox = sed_elem.hdr.ox, oy = sed_elem.hdr.oy;
  for (const RtpPasteAct &a : acts) {
    const bool point = a.kind == 0 && a.value == 2;
    if (vis_storeiact(a.kind, 1, point ? ox + a.x : 0.0, point ? oy + a.y : 0.0, nullptr, a.value,
                      0, a.flags) < 0) {
      vis_errnomem();
      return -1;
    }
  }
  return 0;
}

// ---- Dispatcher -----------------------------------------------------------------------------

int sed_dispatch(int id, int frompgm) {
  LedState &st = led_st();
  if (refused(id, st.cmdlevel)) return -1;
  if (frompgm && !vis_outofmem && st.cmdlevel <= 0 && netupdate() == 1 && !(id >= 1 && id <= 199))
    sed_undocommit();
  int saved = st.cmdid;
  setdepth(st.cmdlevel, id);
  int result = 0;
  if (id >= 10000 && uli_menubound(id)) {
    sed_runulprog(3, id, nullptr);
  } else if (id == 9002) {
    sed_runulprog(4, 0, nullptr);
  } else {
    setdepth(st.cmdlevel + 1, id);
    if (id == 1000 || id == 9036) {
      result = sed_endcmd(frompgm);
    } else {
      const SedCmd *c = sed_cmdfind(id);
      if (c && c->fn)
        c->fn(id, c->arg1, c->arg2);
      else
        result = -1;
    }
    setdepth(st.cmdlevel - 1, id);
  }
  setdepth(st.cmdlevel, saved);
  if (!vis_outofmem && st.cmdlevel <= 0) netupdate();
  sed_syncdisplay();
  return result;
}

// ---- Command loop ---------------------------------------------------------------------------

int sed_runqueuedkey() {
  int kind = -1, use = 0, value = 0, key = 0, state = 0;
  double x = 0, y = 0;
  if (vis_peekiact(&kind, &use, &x, &y, nullptr, &value, &key, &state) < 0) return 0;
  if (kind != 0 || key <= 0 || !uli_keyruns(key)) return 0;
  vis_useiactmouse();
  vis_getinput();
  sed_runulprog(1, key, nullptr);
  if (vis_open.redrawreq) sed_redraw();
  return 1;
}

int sed_looppass(int id) {
  LedState &st = led_st();
  SedEditorState &s = sed_st();
  if (st.closemark || s.endrequest) {
    st.closemark = 0;
    s.endrequest = 0;
    id = 9036;
  } else if (vis_outofmem && id != 1000 && id != 9036) {
    return 0;
  }
  s.cmdrunning = 1;
  s.repeat = 0;
  s.lastid = id;
  uli_setundopending(1);
  int r = sed_dispatch(id, 0);
  if (r == 1) return 1;
  if (r != 0) vis_errmsg(sed_shmsg(SED_SH_NOTIMPL));
  s.cmdrunning = 0;
  sed_runqueuedkey();
  uli_setundopending(0);
  vis_clriactqueue();
  return 0;
}

int sed_mainloop(int elemgiven, const char *file, const char *elem, const char *arg5,
                 int *exitcode) {
  SedEditorState &s = sed_st();
  if (exitcode) *exitcode = 0;
  if (sed_shellops().menubar) sed_shellops().menubar();
  setdepth(0, -1);
  s.cmdrunning = 0;
  s.endrequest = 0;
  led_st().closemark = 0;
  s.sidemenu = 2;
  vis_setmenudefault(kMainMenu, 200);
  vis_showmenu(s.sidemenu);
  sed_runstartevent();
  bool first = true;
  for (;;) {
    if (vis_outofmem) s.sidemenu = 10;
    vis_showmenu(s.sidemenu);
    if (first) {
      first = false;
      if (elemgiven && sed_firstpass(file, elem, arg5, exitcode) == 1) return 1;
    }
    int id;
    if (vis_outofmem) {
      id = vis_getcommand(2);
    } else if (s.repeat) {
      id = s.lastid;
      vis_clrmsg();
    } else {
      id = led_menuinput(kMainMenu, -1, 1);
      vis_clrmsg();
    }
    if (sed_looppass(id) == 1) return 0;
  }
}
