// The command loop of lyt and its dispatcher over the command id table.
//
// The table holds every id the editor knows, in ascending order, with the handler's name and
// arguments as data. Rows whose handler is null belong to commands not wired yet: dispatching
// them answers -1, which the loop shows as "Nicht implementiert!". lyt_sethandler wires them.
#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>

#include "ldm_table.h"
#include "led_cmdtab.h"
#include "led_color.h"
#include "led_menu.h"
#include "led_msg.h"
#include "led_shellloop.h"
#include "led_state.h"
#include "led_view.h"
#include "lyt_cmd.h"
#include "lyt_files.h"
#include "lyt_msg.h"
#include "uli.h"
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

// The post-command update and the program runs go through the display library's service table,
// which the start-up fills with the shell's own functions.
void aftercmd() {
  if (led_shellops().aftercmd) led_shellops().aftercmd();
}

int runprog(int type, int code) {
  if (led_shellops().runulprog) return led_shellops().runulprog(type, code, nullptr);
  return -1;
}

// ---- Handlers the shell owns ----------------------------------------------------------------

int cmd_pulldown(int, int n, int) {
  assert(n >= 1 && n <= 9);
  lyt_loop().sidemenu = n;
  return 0;
}
int cmd_end(int, int, int) { return 0; }  // run by the dispatcher itself (lyt_endcmd)
int cmd_paste(int, int, int) { return lyt_paste(); }
int cmd_zoomall(int, int overview, int) {
  led_zoomall(overview);
  return 0;
}
int cmd_loadcolors(int, int, int) { return led_loadcolors(0, nullptr); }
int cmd_load(int, int, int) { return led_cmdload(0, nullptr, nullptr, 100); }
int cmd_save(int, int mode, int) { return led_saveelem(mode); }
int cmd_new(int, int, int) { return led_newelem(0, nullptr, nullptr); }
int cmd_help(int, int mode, int) { return led_help(mode); }
// 907: the program chosen in the selection dialog, run as if no command ran.
int cmd_userfunc(int, int type, int code) {
  LedState &st = led_st();
  st.cmdlevel--;
  int r = runprog(type, code);
  st.cmdlevel++;
  return r;
}
// 5012: the second colour table name becomes the current colour table name (string 8).
int cmd_coltab2copy(int, int, int) {
  if (std::string *name = lyt_strparref(8)) *name = lyt_loop().coltab2.substr(0, 60);
  return 0;
}
// 5013: loads the colour table of the second colour table name.
int cmd_coltab2load(int, int, int) {
  if (led_loadcoltab(lyt_loop().coltab2.c_str()) != 0) return vis_ddberrmsg();
  return 0;
}

// The shell rows 9000..9054 (led_cmdshellrows): the names and handlers of our own.
const LedShellRows kShellRows = {.histprog = "led_runulprog(4, 0, none)",
                                 .undo = "led_cmdundo",
                                 .redo = "led_cmdredo",
                                 .close = "led_closeelem",
                                 .modswitch = "led_startmodule(%d, 0)",
                                 .modules = {9006, 9007, 9008, 9009, 9012, 9013, 9014, 9020},
                                 .mainmenu = "led_mainmenu",
                                 .help = "led_help(%d)",
                                 .helpfn = cmd_help,
                                 .groupsave = "led_groupsave(%d)",
                                 .pastefn = cmd_paste,
                                 .loadparams = "led_loadparams"};

// The rows of our own, with their entry texts.
std::vector<LytCmd> ownrows() {
  return {
      // id, pull-down entry text, handler with its arguments, arg1, arg2, wired handler
      {0, "", "led_undomenu", 0, 0, nullptr},
      {1, "&Bilddarstellung", "pull-down 1", 1, 0, cmd_pulldown},
      {2, "&Dateiverwaltung", "pull-down 2", 2, 0, cmd_pulldown},
      {3, "Baute&ile", "pull-down 3", 3, 0, cmd_pulldown},
      {4, "&Leiterbahnen", "pull-down 4", 4, 0, cmd_pulldown},
      {5, "&Flaechen", "pull-down 5", 5, 0, cmd_pulldown},
      {6, "&Texte, Bohrungen", "pull-down 6", 6, 0, cmd_pulldown},
      {7, "&Gruppen", "pull-down 7", 7, 0, cmd_pulldown},
      {8, "%&Parameter", "pull-down 8", 8, 0, cmd_pulldown},
      {9, "Di&verse", "pull-down 9", 9, 0, cmd_pulldown},
      {100, "Bild&neuaufbau", "led_cmdredraw", 0, 0, nullptr},
      {101, "&Zoom Uebersicht", "led_zoomall(0)", 0, 0, cmd_zoomall},
      {102, "Zoom a&lt", "led_zoomprev", 0, 0, nullptr},
      {103, "Zoom &kleiner", "led_zoomout", 0, 0, nullptr},
      {104, "Zoom &Fenster", "led_zoomwindow", 0, 0, nullptr},
      {105, "Fenster &Mitte", "led_windowcentre", 0, 0, nullptr},
      {106, "%&Raster/Winkel", "led_gridanglemenu", 0, 0, nullptr},
      {107, "&Vorzugslage", "led_preflayer", 0, 0, nullptr},
      {108, "%Farb&palette", "led_colorpalette", 0, 0, nullptr},
      {109, "Farben la&den", "led_loadcolors(0, 0)", 0, 0, cmd_loadcolors},
      {110, "%Bre&itendarstellung", "led_widedrawlimit", 0, 0, nullptr},
      {111, "%&Suchen Bauteil", "led_findpart", 0, 0, nullptr},
      {112, "Element a&bfragen", "led_queryelem", 0, 0, nullptr},
      {113, "%Pi&ckmodus", "led_pickmodemenu", 0, 0, nullptr},
      {114, "DRC Fehleranzeige", "led_drcmarkmenu", 0, 0, nullptr},
      {115, "Lagendefaultm&odus", "led_laydefmodemenu", 0, 0, nullptr},
      {116, "Pickpunktanzeige", "led_pickpointmenu", 0, 0, nullptr},
      {117, "Infoanzeige", "led_infomenu", 0, 0, nullptr},
      {118, "Linien Plotvorsc&hau", "led_plotprevmenu", 0, 0, nullptr},
      {119, "DRC Distanzanzeige", "led_drcdistmenu", 0, 0, nullptr},
      {120, "Loetseitenansicht", "led_solderviewmenu", 0, 0, nullptr},
      {121, "DRC Fehlertexthoehe", "led_drctextheight", 0, 0, nullptr},
      {122, "Winkelrichtung", "led_angledirmenu", 0, 0, nullptr},
      {123, "Farbspeicherung", "led_colorstoremenu", 0, 0, nullptr},
      {124, "Mincon-Farbe", "led_minconcolormenu", 0, 0, nullptr},
      {125, "Mincon-Clipping", "led_minconclipmenu", 0, 0, nullptr},
      {200, "&Laden", "led_cmdload", 0, 0, cmd_load},
      {201, "&Speichern", "led_saveelem(0)", 0, 0, cmd_save},
      {202, "&Ablegen auf Namen", "led_saveelem(1)", 1, 0, nullptr},
      {203, "Neues &Element", "led_newelem(0, 0, 0)", 0, 0, cmd_new},
      {204, "%Element e&rsetzen", "led_replaceelem", 0, 0, nullptr},
      {205, "Element l&oeschen", "led_cmddelete", 0, 0, nullptr},
      {206, "Update &Bibliothek", "led_updatelib", 0, 0, nullptr},
      {207, "%Datei&inhalt", "led_filecontents", 0, 0, nullptr},
      {208, "%Farben la&den", "led_loadcolors(0, 0)", 0, 0, cmd_loadcolors},
      {209, "Far&ben speichern", "led_savecolors", 0, 0, nullptr},
      {210, "%Element&kommentar", "led_elemcomment", 0, 0, nullptr},
      {300, "Neues Bau&teil", "led_placecmd", 0, 0, nullptr},
      {301, "&Bewegen Bauteil", "led_movepart(0)", 0, 0, nullptr},
      {302, "&Loeschen Bauteil", "led_deletepart", 0, 0, nullptr},
      {303, "Nae&chstes Bauteil", "led_placecmd", 0, 0, nullptr},
      {304, "%Na&men aendern", "led_renamepart(0)", 0, 0, nullptr},
      {305, "&Name in Netzliste", "led_renamepart(1)", 1, 0, nullptr},
      {306, "%Pin/&Gate Swap", "led_pinswap", 0, 0, nullptr},
      {307, "%Up&date Loeschen", "led_deleteupdated", 0, 0, nullptr},
      {308, "%Definieren &Via(s)", "led_defvias", 0, 0, nullptr},
      {309, "&Standardwinkel", "led_stdangle", 0, 0, nullptr},
      {310, "Airlines An&zeige", "led_airlinemode", 0, 0, nullptr},
      {311, "B&auteilmenge", "led_partsetmenu", 0, 0, nullptr},
      {312, "%Aut&oplacement", "rte_placemenu(0)", 0, 0, nullptr},
      {313, "Matri&xplacement", "led_matrixplace", 0, 0, nullptr},
      {314, "%Bewegen Pin", "led_pinmove", 0, 0, nullptr},
      {400, "Neue &Leiterbahn", "led_cmdnewtrace", 0, 0, nullptr},
      {401, "%&Ecke einfuegen", "led_cmdcornerins", 0, 0, nullptr},
      {402, "E&cke(n) bewegen", "led_cmdcornermove(0)", 0, 0, nullptr},
      {403, "%&Segment einfuegen", "led_cmdsegins", 0, 0, nullptr},
      {404, "Se&gment bewegen", "led_cmdsegmove(0, 0)", 0, 0, nullptr},
      {405, "Segment &teilen", "led_cmdsegsplit", 0, 0, nullptr},
      {406, "Segment l&oeschen", "led_cmdsegdel", 0, 0, nullptr},
      {407, "&Bahn loeschen", "led_cmdtracedel", 0, 0, nullptr},
      {408, "&Netz loeschen", "led_cmdnetdel", 0, 0, nullptr},
      {409, "Bahnen fi&xieren", "led_cmdtracefix(1)", 1, 0, nullptr},
      {410, "Bahnen &freigeben", "led_cmdtracefix(0)", 0, 0, nullptr},
      {411, "B&reite aendern", "led_cmdtracewidth", 0, 0, nullptr},
      {412, "%&Highlight Netz", "led_highlightcmd", 0, 0, nullptr},
      {413, "%&Via platzieren", "led_placecmd", 0, 0, nullptr},
      {414, "V&ia bewegen", "led_movepart(1)", 1, 0, nullptr},
      {415, "%Bahn be&wegen", "led_cmdtracemove", 0, 0, nullptr},
      {416, "Bahn ko&pieren", "led_cmdtracecopy", 0, 0, nullptr},
      {417, "%&Autorouter", "rte_routemenu", 0, 0, nullptr},
      {418, "Ec&ke loeschen", "led_cmdcornerdel", 0, 0, nullptr},
      {419, "Neue fix. Leiterbahn", "led_cmdnewtrace(1)", 1, 0, nullptr},
      {420, "Segmentbewegung wiederholen", "led_cmdsegmove(1, 0)", 1, 0, nullptr},
      {421, "Eckenbewegung wiederholen", "led_cmdcornermove(1)", 1, 0, nullptr},
      {422, "Segmentbuendel bewegen", "led_cmdsegmove(0, 1)", 0, 1, nullptr},
      {500, "Neue &Kupferflaeche", "led_cmdnewcopper", 0, 0, nullptr},
      {501, "&Potentialflaeche", "led_cmdnewpotential", 0, 0, nullptr},
      {502, "Neue &Sperrflaeche", "led_cmdnewkeepout", 0, 0, nullptr},
      {503, "Neue U&mrandung", "led_cmdnewoutline", 0, 0, nullptr},
      {504, "Dokumentar&linie", "led_cmdnewdocline", 0, 0, nullptr},
      {505, "&Dokumentarflaeche", "led_cmdnewdocarea", 0, 0, nullptr},
      {506, "%Flaechen&automatik", "led_fillmenu(0)", 0, 0, nullptr},
      {507, "%Flaeche &bewegen", "led_polymove", 0, 0, nullptr},
      {508, "Flaeche kop&ieren", "led_polycopy", 0, 0, nullptr},
      {509, "Flaeche g&roesser", "led_polyexpand", 0, 0, nullptr},
      {510, "Flaeche l&oeschen", "led_polydelete", 0, 0, nullptr},
      {511, "%&Ecke einfuegen", "led_cmdinsertcorner", 0, 0, nullptr},
      {512, "E&cke(n) bewegen", "led_cmdmovecorner", 0, 0, nullptr},
      {513, "%Se&gment bewegen", "led_cmdmoveseg", 0, 0, nullptr},
      {514, "Segme&nt einfuegen", "led_cmdinsertseg", 0, 0, nullptr},
      {515, "", "led_delcorner", 0, 0, nullptr},
      {600, "Neuer &Text", "led_cmdnewtext", 0, 0, nullptr},
      {601, "Text &bewegen", "led_cmdtextmove", 0, 0, nullptr},
      {602, "Text &kopieren", "led_cmdtextcopy", 0, 0, nullptr},
      {603, "Text &aendern", "led_changetext", 0, 0, nullptr},
      {604, "Text &loeschen", "led_deletetext", 0, 0, nullptr},
      {605, "%Nam&en bewegen", "led_attrmove(0)", 0, 0, nullptr},
      {606, "%&Font auswaehlen", "led_selectfont", 0, 0, nullptr},
      {607, "%Bo&hrung setzen", "led_cmdsetdrill", 0, 0, nullptr},
      {608, "Bohrung l&oeschen", "led_deletedrill", 0, 0, nullptr},
      {609, "%Att&ribut bewegen", "led_attrmove(1)", 1, 0, nullptr},
      {610, "%Bohrun&g aendern", "led_changedrill", 0, 0, nullptr},
      {700, "Gruppe rue&cksetzen", "led_groupreset", 0, 0, nullptr},
      {701, "Gruppe &Polygon", "led_grouppoly", 0, 0, nullptr},
      {702, "Gruppe &Einzelelement", "led_groupsel", 0, 0, nullptr},
      {703, "%Gruppe &bewegen", "led_groupmove", 0, 0, nullptr},
      {704, "Gruppe &kopieren", "led_groupcopy", 0, 0, nullptr},
      {705, "Gruppe l&oeschen", "led_groupdelete", 0, 0, nullptr},
      {706, "Gruppe &laden", "led_groupload(0)", 0, 0, nullptr},
      {707, "Gruppe &speichern", "led_groupsave(0)", 0, 0, nullptr},
      {708, "%Gruppe &Makroname", "led_groupmacro", 0, 0, nullptr},
      {709, "Gruppe fi&xieren", "led_groupfix(1)", 1, 0, nullptr},
      {710, "Gruppe &freigeben", "led_groupfix(0)", 0, 0, nullptr},
      {711, "%Bewegt&darstellung", "led_groupmovedispmenu", 0, 0, nullptr},
      {712, "&Winkelfreigabe", "led_groupanglemenu", 0, 0, nullptr},
      {713, "&Elementfang", "led_groupsnapmenu", 0, 0, nullptr},
      {714, "", "led_grouplayer", 0, 0, nullptr},
      {800, "&Bibliotheksname", "led_libname", 0, 0, nullptr},
      {801, "%&Nullpunkt", "led_setorigin", 0, 0, nullptr},
      {802, "&Obere Elementgrenze", "led_setupperbound", 0, 0, nullptr},
      {803, "&Untere Elementgrenze", "led_setlowerbound", 0, 0, nullptr},
      {804, "%Obers&te Lage", "led_settoplayer", 0, 0, nullptr},
      {805, "&Versorgungslagen", "led_setpowernets", 0, 0, nullptr},
      {806, "&Mincon. Funktion", "led_minconmode", 0, 0, nullptr},
      {807, "%Abstand &Leiterbahn/Leiterbahn", "led_setdisttrace", 0, 0, nullptr},
      {808, "Abstan&d Leiterbahn/Kupfer", "led_setdisttracecopper", 0, 0, nullptr},
      {809, "Abstand &Kupfer/Kupfer", "led_setdistcopper", 0, 0, nullptr},
      {810, "%&Standardbreiten", "led_stdwidths", 0, 0, nullptr},
      {811, "K&oordinatenanzeige", "led_coorddisp", 0, 0, nullptr},
      {812, "%&Autosave", "led_autosaveint", 0, 0, nullptr},
      {813, "%&Flaechenspiegelung", "led_setareamirror", 0, 0, nullptr},
      {900, "Programm&ende", "end", 0, 0, cmd_end},
      {901, "Haupt&menue", "led_mainmenu", 0, 0, nullptr},
      {903, "&Autorouter", "led_startmodule(9012, 0)", 9012, 0, nullptr},
      {904, "&CAM-Prozessor", "led_startmodule(9013, 0)", 9013, 0, nullptr},
      {905, "%Rep&ort", "led_report", 0, 0, nullptr},
      {906, "&Batch DRC", "led_batchdrc", 0, 0, nullptr},
      {907, "%Anwender&funktion", "led_runulprog(0, -1, none), nesting lowered", 0, -1,
       cmd_userfunc},
      {908, "%Rueck-&Netzliste", "led_cmdbacknet", 0, 0, nullptr},
      {909, "%Spiegel-Sic&ht", "led_polymirrorvis", 0, 0, nullptr},
      {910, "%Do&ppelte Bahnsegmente Scan", "led_overlapscan", 0, 0, nullptr},
      {5001, "", "led_startmodule(9012, 0)", 9012, 0, nullptr},
      {5002, "", "led_startmodule(9006, 0)", 9006, 0, nullptr},
      {5003, "", "led_startmodule(9007, 0)", 9007, 0, nullptr},
      {5004, "", "led_startmodule(9014, 0)", 9014, 0, nullptr},
      {5005, "", "led_griddialog", 0, 0, nullptr},
      {5006, "", "led_settings", 0, 0, nullptr},
      {5007, "", "led_fillmenu(1)", 1, 0, nullptr},
      {5008, "", "led_filldialog", 0, 0, nullptr},
      {5009, "", "rte_placemenu(1)", 1, 0, nullptr},
      {5010, "", "rte_plcdialog", 0, 0, nullptr},
      {5011, "", "led_camsettings", 0, 0, nullptr},
      {5012, "", "copy the second colour table name", 0, 0, cmd_coltab2copy},
      {5013, "", "led_loadcoltab of the second colour table name", 0, 0, cmd_coltab2load},
      {5014, "", "led_newfillarea", 0, 0, nullptr},
      {5016, "", "led_grpsettings", 0, 0, nullptr},
      {5017, "", "rte_optimizecmd(2)", 2, 0, nullptr},
      {5018, "", "rte_optimizecmd(1)", 1, 0, nullptr},
      {5019, "", "rte_ripupcmd(0)", 0, 0, nullptr},
      {5020, "", "rte_ripupcmd(1)", 1, 0, nullptr},
      {5021, "", "rte_batchload", 0, 0, nullptr},
      {5022, "", "rte_batchlist", 0, 0, nullptr},
      {5023, "", "rte_netdelcmd", 0, 0, nullptr},
      {5024, "", "rte_netroutecmd(1)", 1, 0, nullptr},
      {5025, "", "rte_netroutecmd(4)", 4, 0, nullptr},
      {5026, "", "rte_netroutecmd(5)", 5, 0, nullptr},
      {5027, "", "rte_partroutecmd(0)", 0, 0, nullptr},
      {5028, "", "rte_partroutecmd(1)", 1, 0, nullptr},
      {5029, "", "rte_partroutecmd(3)", 3, 0, nullptr},
      {5030, "", "rte_partroutecmd(4)", 4, 0, nullptr},
      {5031, "", "rte_partroutecmd(5)", 5, 0, nullptr},
      {5032, "", "rte_netroutecmd(6)", 6, 0, nullptr},
      {5033, "", "rte_netroutecmd(7)", 7, 0, nullptr},
  };
}

std::vector<LytCmd> &table() {
  static std::vector<LytCmd> rows = led_cmdentrysorted(kShellRows, ownrows());
  return rows;
}

// The refusal of the nesting rule: inside a command only the display settings (5005), paste
// (9044) and, directly inside the outermost command, the view and side-menu ids 1..199.
bool refused(int id, int depth) { return led_cmdrefused(id, depth, {5005, 9044}) != 0; }

}  // namespace

LytLoop &lyt_loop() {
  static LytLoop l;
  return l;
}

const std::vector<LytCmd> &lyt_cmdtable() { return table(); }

const LytCmd *lyt_cmdfind(int id) { return led_cmdfind(table(), id); }

LytHandler lyt_sethandler(int id, LytHandler fn) { return led_cmdset(table(), id, fn); }

// ---- End and paste --------------------------------------------------------------------------

int lyt_endcmd(int frompgm) {
  if (frompgm) return -1;
  if (vis_outofmem) return 1;
  return led_asksave(lyt_msg(LYT_M_NOTSAVED), lyt_unsaved, [] { return led_saveelem(0); }) == 0;
}

int lyt_paste() {
  LedState &st = led_st();
  char *clip = vis_getclipboard();
  bool text = clip && *clip;
  std::free(clip);
  if (text) {
    if (st.cmdlevel > 1) return led_pastecoords(st.cmdid);
    int saved = st.cmdid;
    st.cmdlevel--;
    st.cmdid = 9002;
    int r = uli_runcmdstring(uli_proglibpath(), "lyttext:s14", 1, nullptr);
    st.cmdlevel++;
    st.cmdid = saved;
    return r;
  }
  if (st.cmdlevel == 1) {
    const LytCmd *grp = lyt_cmdfind(706);  // group load, mode 1: from the group clipboard
    if (grp && grp->fn) return grp->fn(9044, 1, 0);
  }
  return 0;
}

// ---- Dispatcher -----------------------------------------------------------------------------

int led_dispatch(int id, int frompgm) {
  LedState &st = led_st();
  if (refused(id, st.cmdlevel)) return -1;
  if (frompgm && !vis_outofmem && st.cmdlevel <= 0) aftercmd();
  // A program's commands follow each other without the main menu's wait, which files the name
  // of the step the previous command built: filed here before the next one (undo and redo
  // included).
  if (frompgm && st.cmdlevel <= 0) led_storependingname(ldm_tab.newlevel);
  int saved = st.cmdid;
  st.cmdid = id;
  int result = 0;
  if (id >= 10000 && uli_menubound(id)) {
    runprog(3, id);
  } else if (id == 9002) {
    runprog(4, 0);
  } else {
    st.cmdlevel++;
    if (id == 900 || id == 9036) {
      result = lyt_endcmd(frompgm);
    } else {
      const LytCmd *c = lyt_cmdfind(id);
      if (c && c->fn)
        c->fn(id, c->arg1, c->arg2);
      else
        result = -1;
    }
    st.cmdlevel--;
  }
  st.cmdid = saved;
  if (!vis_outofmem && st.cmdlevel <= 0) aftercmd();
  return result;
}

// ---- Command loop ---------------------------------------------------------------------------

int lyt_runqueuedkeys() { return led_runqueuedkeys(); }

int lyt_looppass(int id) {
  LedState &st = led_st();
  LytLoop &l = lyt_loop();
  if (st.closemark) {
    st.closemark = 0;
    id = 9036;
  } else if (vis_outofmem && id != 900 && id != 9036) {
    return 0;
  }
  l.mainmenucmd = 1;
  l.ulcmd = 1;
  uli_setundopending(1);
  l.repeat = 0;
  l.lastid = id;
  int r = led_dispatch(id, 0);
  if (r == 1) return 1;
  if (r != 0) vis_errmsg(lyt_msg(LYT_M_NOTIMPL));
  l.mainmenucmd = 0;
  lyt_runqueuedkeys();
  l.ulcmd = 0;
  uli_setundopending(0);
  vis_clriactqueue();
  return 0;
}

int led_mainloop(int mode, const char *file, const char *elem, const char *arg5, int *exitcode) {
  LedState &st = led_st();
  LytLoop &l = lyt_loop();
  if (exitcode) *exitcode = 0;
  if (led_shellops().menubar) led_shellops().menubar();
  st.cmdlevel = 0;
  st.cmdid = -1;
  st.closemark = 0;
  l.mainmenucmd = 0;
  l.ulcmd = 0;
  l.sidemenu = 2;
  vis_setmenudefault(50, 200);
  vis_showmenu(l.sidemenu);
  led_runstartprog();
  bool first = true;
  for (;;) {
    if (vis_outofmem) l.sidemenu = 9;
    vis_showmenu(l.sidemenu);
    if (first) {
      first = false;
      if ((mode & LYT_START_ELEM) && led_firstpass(file, elem, arg5, exitcode) == 1) return 1;
    }
    int id;
    if (vis_outofmem) {
      id = vis_getcommand(2);
    } else if (l.repeat) {
      id = l.lastid;
      vis_clrmsg();
    } else {
      id = led_menuinput(50, -1, 1);
      vis_clrmsg();
    }
    if (lyt_looppass(id) == 1) return 0;
  }
}
