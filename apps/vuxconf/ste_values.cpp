// Setup editor: texts, defaults, the setup elements and the SETUP definition text.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ddb.h"
#include "la_msg.h"
#include "ste.h"
#include "utl_text.h"

// Keeps one shared set of setup values and moves it between built-in defaults, the stored elements
// and the SETUP text. The texts have to be loaded first, because ste_defaults copies layer and
// menu names out of the message table. The readers come next and lay stored values over those
// defaults; the writers and ste_setuptext then only take what stands in ste_values. The layout
// library is the one value held twice, in the layout and the schematic part, and the schematic
// reader and writer keep the two in step.
SteValues ste_values;

namespace {

// The message set "vuxstmsg", sorted by key.
LaKeyedMsg g_msgs[] = {
    {"MSGASKCOORD", "Koordinatenanzeige :"},
    {"MSGASKDEFF", "!Definitionsdateiname ?"},
    {"MSGASKDELEM", "Defaultelementname :"},
    {"MSGASKDLAY", "Dokumentarlagen"},
    {"MSGASKDLAYIDX", "Anzeigeindex"},
    {"MSGASKDLAYMOD", "Modus"},
    {"MSGASKDLAYNAM", "Name"},
    {"MSGASKDLAYNUM", "Dok.lage"},
    {"MSGASKDLAYSID", "Seitenvorgabe"},
    {"MSGASKFONT", "Zeichensatz :"},
    {"MSGASKFONTBOLD", "fett"},
    {"MSGASKFONTFIX", "Fixed :"},
    {"MSGASKFONTNORM", "normal"},
    {"MSGASKFONTPROP", "Prop. :"},
    {"MSGASKFONTSTD", "std."},
    {"MSGASKGRPDISP", "Gruppe Bewegtdarstellung :"},
    {"MSGASKIMPER", "Inch"},
    {"MSGASKLAYNAM", "Signallagennamen"},
    {"MSGASKLLIB", "Layoutbibliothek :"},
    {"MSGASKLNONE", "---"},
    {"MSGASKLUNDO", "Layout Undoschritte :"},
    {"MSGASKMENU", "Menuart/Mausmodus :"},
    {"MSGASKMENULAY", "Popupmenues Lagenauswahl"},
    {"MSGASKMETRIC", "mm"},
    {"MSGASKPLTMARK", "Passermarkenlage :"},
    {"MSGASKPULLCDL", "Pulldown. Maus links Kontext, rechts Wiederholung"},
    {"MSGASKPULLCDR", "Pulldown. Maus rechts Kontext, links Wiederholung"},
    {"MSGASKSAVE", "Parameter speichern?"},
    {"MSGASKSCRCOR", "Bildschirmkorrektur:"},
    {"MSGASKSIDE", "Seitenmenu"},
    {"MSGASKSLIB", "Schaltplanbibliothek :"},
    {"MSGASKSUNDO", "Schaltplan Undoschritte :"},
    {"MSGASKTOPL", "n :"},
    {"MSGASKXCOR", "X:"},
    {"MSGASKYCOR", "Y:"},
    {"MSGBADNAME", "Ungueltiger Name!"},
    {"MSGDEFLML", "Lage &%d"},
    {"MSGDEFLMLB", "Lage %d"},
    {"MSGDEFTOPL", "Lage n (Bes&ts.)"},
    {"MSGDLAYBOTH", "Beide Seiten"},
    {"MSGDLAYLOG", "Logical"},
    {"MSGDLAYNONE", "Keine"},
    {"MSGDLAYNOROT", "Norotate"},
    {"MSGDLAYPHYS", "Physical"},
    {"MSGDLAYSIDE1", "Seite 1"},
    {"MSGDLAYSIDE2", "Seite 2"},
    {"MSGDLDRLPLAN", "&Bohrplan"},
    {"MSGDLGROUPS", "Bau&gruppen"},
    {"MSGDLMARKER", "&Film Passermarken"},
    {"MSGDLMEASURE", "Be&massung/Hinweise"},
    {"MSGDLPARTDRC", "Bauteil-DR&C"},
    {"MSGDLPINNUM", "Pin-&Nummer"},
    {"MSGDLPPLAN", "Bestueckungs&plan"},
    {"MSGDLSMASK", "&Loetmaske"},
    {"MSGDLSMDMSK", "Lotauftrag (&SMD)"},
    {"MSGFERRCREA", "Dateianlage fehlgeschlagen!"},
    {"MSGFERREXKEY", "Plan existiert bereits!"},
    {"MSGFERRICFMT", "Datei ist zur Programmversion inkompatibel!"},
    {"MSGFERRLIMIT", "Datenbank Limit ueberschritten!"},
    {"MSGFERRNAFMT", "Funktion fuer altes Format nicht verfuegbar!"},
    {"MSGFERRNFILE", "Datei nicht gefunden!"},
    {"MSGFERRNOKEY", "Plan nicht gefunden!"},
    {"MSGFERROTHER", "Allgemeiner Dateifehler!"},
    {"MSGFERRRW", "Dateizugriff fehlgeschlagen!"},
    {"MSGFERRSTRUC", "Die Dateistruktur ist beschaedigt!"},
    {"MSGFERRTMF", "Zu viele offene Dateien im System!"},
    {"MSGFERRTYPE", "Datei ist keine CAD Datei!"},
    {"MSGFERRWDATA", "Der Dateiaufbau ist fehlerhaft!"},
    {"MSGHEADER", "Wendmar Plenorix Setup %s"},
    {"MSGINVCALL", "Ungueltiger Aufruf!\n"},
    {"MSGOUTOFMEM", "Zu wenig Speicherplatz!"},
    {"MSGPBRWSBUT", "Browse"},
    {"MSGPEXITBUT", "&Abbruch"},
    {"MSGPEXPTBUT", "&Export"},
    {"MSGPOKBUT", "&OK"},
    {"MSGWRITEFAIL", "Zugriffsfehler, die Setup-Datei '%s' ist nicht schreibbar!"},
};
constexpr int kMsgCount = sizeof g_msgs / sizeof g_msgs[0];
// Copy of the message table as it stood at the first ste_reset, which therefore has to come before
// ste_loadtexts if the built-in texts are to be restored.
LaKeyedMsg g_builtin[kMsgCount];
// Load state handed to la_msgloadonce. ste_reset clears it together with restoring the table, so
// that state and texts match.
int g_loaded = 0;
// Set once g_builtin is filled. Later resets must not copy again, since g_msgs may hold loaded
// texts by then.
bool g_saved = false;

// Default documentary layers: text key, side, mode.
struct DocDefault {
  const char *key;
  // The codes are those of sideword and modeword: side 0, 1, 2 or -1 for none; mode 0 physical, 1
  // logical, 2 norotate.
  int side, mode;
};
// The row number is the layer index: the third row becomes doc[2], exported as LAYDOCLAYER 3.
// ste_defaults copies every row without a bound, so there may be no more rows than CFB_DOCLAYERS.
const DocDefault kDocDefaults[] = {
    {"MSGDLPPLAN", 1, 1},  {"MSGDLSMASK", -1, 0}, {"MSGDLDRLPLAN", 2, 2},
    {"MSGDLMARKER", 2, 0}, {"MSGDLGROUPS", 2, 1}, {"MSGDLPARTDRC", 1, 1},
    {"MSGDLPINNUM", 1, 1}, {"MSGDLSMDMSK", 1, 1}, {"MSGDLMEASURE", 1, 1},
};

// Scale factor from an environment variable. Unset, non-numeric, zero and negative values all give
// 1.0, as atof returns 0 for text without a number; "1.25" gives 1.25.
double envscale(const char *var) {
  const char *v = std::getenv(var);
  double d = v ? std::atof(v) : 0;
  return d > 0 ? d : 1.0;
}

}  // namespace

// An unknown key gives an empty string instead of null, so callers can pass the result straight
// on, even as a printf format.
const char *ste_text(const char *key) {
  const char *t = la_msgfind(g_msgs, kMsgCount, key);
  return t ? t : "";
}

// A negative result makes ste_run give up before the window system is started.
int ste_loadtexts() { return la_msgloadonce("vuxstmsg", g_msgs, kMsgCount, &g_loaded); }

// Puts texts, values and dialog state back to their start, so that several runs can follow each
// other in one process.
void ste_reset() {
  if (!g_saved) {
    std::memcpy(g_builtin, g_msgs, sizeof g_msgs);
    g_saved = true;
  }
  std::memcpy(g_msgs, g_builtin, sizeof g_msgs);
  g_loaded = 0;
  ste_values = SteValues{};
  // The pass hook is set from outside before a run and has to outlive the reset, which would
  // otherwise clear it with the rest of the dialog state.
  void (*hook)() = ste_dlg.passhook;
  ste_dlg = SteDialog{};
  ste_dlg.passhook = hook;
}

// Takes the cfb defaults first and then overrides them with the editor's own. Has to run before
// the readers: ste_readfrm starts from the values present here.
void ste_defaults() {
  SteValues &v = ste_values;
  cfb_laydefaults(&v.lay);
  cfb_dgrdefaults(&v.dgr);
  cfb_frmdefaults(&v.frm);
  cfb_windefaults(&v.win);
  int i = 0;
  for (const DocDefault &d : kDocDefaults) {
    CfbDocLayer &l = v.lay.doc[i++];
    utl_copyname(l.name, ste_text(d.key));
    l.side = d.side;
    l.mode = d.mode;
  }
  // An empty text marks an unused menu line, which the export skips; all lines are emptied before
  // the first four are filled.
  for (int l = 0; l < CFB_MENULINES; ++l) {
    v.lay.sigmenu[l].text[0] = '\0';
    v.lay.sigmenu[l].layer = 0;
  }
  for (int l = 0; l < 4; ++l) {
    // The text itself is the format, so a translated one needs its single %d as well. Index 3 with
    // "Lage &%d" gives "Lage &4".
    std::snprintf(v.lay.sigmenu[l].text, sizeof v.lay.sigmenu[l].text, ste_text("MSGDEFLML"),
                  l + 1);
    v.lay.sigmenu[l].layer = l;
  }
  v.lay.sigmenucount = 4;
  utl_copyname(v.lay.toplayer, ste_text("MSGDEFTOPL"));
  for (int &e : v.lay.docmenu) e = -1;
  v.lay.docmenucount = 0;
  // Layer numbers are stored from 0 and exported from 1: this 3 goes out as LAYPLTMARKLAY (4). A
  // negative value means no layer.
  v.lay.plotmark = 3;
  v.lay.grpdisplay = 4;
  utl_copyname(v.lay.element, "s1");
  v.lay.userunits = 0;
  v.lay.undo = v.dgr.undo = 20;
  // Frame items: DIALAREA, LISTAREA, EMENMARK, DMENMARK, DIALLINE, OUTLINES, HEADLINE, EFILMARK,
  // DFILMARK, POPMTEXT, POPMBUTT, POPMBACK, POPMFRAM, POPMFILL.
  const int frame[CFB_FRAMEITEMS] = {2, 12, 2, 4, -1, -1, -1, 8, 4, 6, 14, 8, 15, 1};
  // -1 means no colour is set, and the export then writes no line; by default that holds for
  // DIALLINE, OUTLINES and HEADLINE.
  for (int k = 0; k < CFB_FRAMEITEMS; ++k) v.frm.framecolor[k] = frame[k];
  // Menu kinds MENUHEAD, MAINMENU, SUBMENUA; kinds 3 to 9 none.
  const int text[3] = {10, 12, 10}, back[3] = {8, 8, 8};
  for (int k = 0; k < CFB_MENUKINDS; ++k) {
    v.frm.menucolor[k] = k < 3 ? text[k] : -1;
    v.frm.menuback[k] = k < 3 ? back[k] : -1;
  }
  v.frm.menumode = 0;
  v.frm.scalex = envscale("VUX_SCRXSCALE");
  v.frm.scaley = envscale("VUX_SCRYSCALE");
  // Size 0 stands for the standard font: the export writes FONT (STANDARD) and leaves out faces
  // and weights.
  v.win.fontsize = 0;
  v.win.fixedweight = v.win.propweight = 400;
}

int ste_readdgr(const char *file) {
  int rc = cfb_loaddgr(file, &ste_values.dgr);
  // The schematic element carries the layout library too. It is taken over only on result 0, so
  // any other result leaves the present library alone.
  if (rc == 0) utl_copypath(ste_values.lay.library, ste_values.dgr.laylibrary);
  return rc < 0 ? -1 : 0;
}
int ste_readlay(const char *file) { return cfb_loadlay(file, &ste_values.lay) < 0 ? -1 : 0; }
// A stored "frmsetup" holds every colour that is set: its colours replace the defaults as a whole
// (an item without a record has none), so that a setup is stored back as it was read.
int ste_readfrm(const char *file) {
  // Works on a copy, so that emptying the colours does not touch the defaults before the load
  // result is known.
  CfbFrmSetup f = ste_values.frm;
  for (int &c : f.framecolor) c = -1;
  for (int &c : f.menucolor) c = -1;
  for (int &c : f.menuback) c = -1;
  int rc = cfb_loadfrm(file, &f);
  // On result 1 the copy is dropped and the default colours stay. A negative result does store the
  // copy, but the -1 returned below makes readall show the message and the dialog is not opened.
  if (rc != 1) ste_values.frm = f;
  return rc < 0 ? -1 : 0;
}
int ste_readwin(const char *file) { return cfb_loadwin(file, &ste_values.win) < 0 ? -1 : 0; }

int ste_writedgr(const char *file) {
  // Counterpart of the copy in ste_readdgr: without it a library changed in the layout values
  // would be stored here with its old name.
  utl_copypath(ste_values.dgr.laylibrary, ste_values.lay.library);
  return cfb_storedgr(file, &ste_values.dgr);
}
int ste_writelay(const char *file) { return cfb_storelay(file, &ste_values.lay); }
// This element is not read by the editor. It is built anew from its defaults on each store, with
// library and element name taken from the layout values.
int ste_writepack(const char *file) {
  CfbPackSetup p;
  cfb_packdefaults(&p);
  utl_copypath(p.library, ste_values.lay.library);
  utl_copyname(p.element, ste_values.lay.element);
  return cfb_storepack(file, &p);
}
int ste_writefrm(const char *file) { return cfb_storefrm(file, &ste_values.frm); }
int ste_writewin(const char *file) { return cfb_storewin(file, &ste_values.win, 1); }

namespace {

// printf into a std::string.
template <typename... A>
void put(std::string *out, const char *fmt, A... args) {
  // Limits one call to 599 characters; snprintf cuts off the rest. The collected text itself may
  // grow freely.
  char buf[600];
  std::snprintf(buf, sizeof buf, fmt, args...);
  out->append(buf);
}

// The comma belongs to the word because the mode word is appended directly behind it. Any other
// side, such as -1, gives NONE.
const char *sideword(int side) {
  switch (side) {
    case 0: return "SIDE1,";
    case 1: return "SIDE2,";
    case 2: return "BOTH,";
    default: return "NONE,";
  }
}

const char *modeword(int mode) {
  switch (mode) {
    case 1: return "LOGICAL";
    case 2: return "NOROTATE";
    default: return "PHYSICAL";
  }
}

// Modes 5 and 6 are 1 and 2 with 4 added for colour, so 6 = 4 + 2 is the right-button form with
// COLOR. Every value not listed goes out as the side menu.
const char *menumodeline(int mode) {
  switch (mode) {
    case 1: return "WINMENUMODE (PULLDOWN_LMB_CONTEXT);\n\n";
    case 2: return "WINMENUMODE (PULLDOWN_RMB_CONTEXT);\n\n";
    case 5: return "WINMENUMODE (PULLDOWN_LMB_CONTEXT COLOR);\n\n";
    case 6: return "WINMENUMODE (PULLDOWN_RMB_CONTEXT COLOR);\n\n";
    default: return "WINMENUMODE (SIDEMENU);\n\n";
  }
}

// The colour lines in their order: frame item (kind 0), menu text colour (1) or menu background
// (2), the index, the line's format.
struct ColorLine {
  int kind, index;
  const char *format;
};
// The table order is the output order, not the index order: frame items 4 to 6 come last. The
// blank line after a group hangs on its last entry and is missing when that colour is not set.
const ColorLine kColorLines[] = {
    {0, 0, "FRAMECOLOR DIALAREA (%d);\n"},    {0, 1, "FRAMECOLOR LISTAREA (%d);\n\n"},
    {1, 0, "FRAMECOLOR MENUHEAD (%d);\n"},    {2, 0, "FRAMECOLOR MENUHEAD BACK (%d);\n"},
    {1, 1, "FRAMECOLOR MAINMENU (%d);\n"},    {2, 1, "FRAMECOLOR MAINMENU BACK (%d);\n"},
    {1, 2, "FRAMECOLOR SUBMENUA (%d);\n"},    {2, 2, "FRAMECOLOR SUBMENUA BACK (%d);\n\n"},
    {0, 2, "FRAMECOLOR EMENMARK (%d);\n"},    {0, 3, "FRAMECOLOR DMENMARK (%d);\n"},
    {0, 7, "FRAMECOLOR EFILMARK (%d);\n"},    {0, 8, "FRAMECOLOR DFILMARK (%d);\n\n"},
    {0, 9, "FRAMECOLOR POPMTEXT (%d);\n"},    {0, 10, "FRAMECOLOR POPMBUTT (%d);\n"},
    {0, 11, "FRAMECOLOR POPMBACK (%d);\n"},   {0, 12, "FRAMECOLOR POPMFRAM (%d);\n"},
    {0, 13, "FRAMECOLOR POPMFILL (%d);\n\n"}, {0, 4, "FRAMECOLOR DIALLINE (%d);\n"},
    {0, 5, "FRAMECOLOR OUTLINES (%d);\n"},    {0, 6, "FRAMECOLOR HEADLINE (%d);\n"},
};

// Writes the layer part of the text. Stored indexes count from 0, those in the text from 1, hence
// the + 1 throughout.
void layerlines(std::string *out, const SteValues &v) {
  // The line number comes from the index, so an empty line leaves a gap and the following ones
  // keep their numbers.
  for (int l = 0; l < CFB_MENULINES; ++l)
    if (v.lay.sigmenu[l].text[0])
      put(out, "LAYMENUTEXT LINE %d (\"%s\",%d);\n", l + 1, v.lay.sigmenu[l].text,
          v.lay.sigmenu[l].layer + 1);
  put(out, "LAYMENUTEXT TOPLAYER (\"%s\");\n\n", v.lay.toplayer);
  for (int k = 0; k < CFB_DOCLAYERS; ++k) {
    const CfbDocLayer &d = v.lay.doc[k];
    if (!d.name[0]) continue;
    // The first default layer, side 1 and mode 1 without a display index, becomes LAYDOCLAYER 1
    // ("Bestueckungs&plan",SIDE2,LOGICAL);
    put(out, "LAYDOCLAYER %d (\"%s\",", k + 1, d.name);
    out->append(sideword(d.side));
    out->append(modeword(d.mode));
    // The display index is optional: a negative one is left out, a stored 4 is written as ",5".
    if (d.dispindex >= 0) put(out, ",%d", d.dispindex + 1);
    out->append(");\n");
  }
  // The second bound holds even if the count is larger than the menu. The separating blank line
  // hangs on the first entry, so an empty menu adds none.
  for (int l = 0; l < v.lay.docmenucount && l < CFB_MENULINES; ++l)
    put(out, "%sDOCMENU LINE %d (%d);\n", l == 0 ? "\n" : "", l + 1, v.lay.docmenu[l] + 1);
  // The pad layer switch goes out as it is stored.
  put(out, "\nLAYPADLAYER (%s);\n\n", v.lay.padlayer ? "ENABLE" : "DISABLE");
  if (v.lay.plotmark < 0)
    out->append("LAYPLTMARKLAY (NONE);\n");
  else
    put(out, "LAYPLTMARKLAY (%d);\n", v.lay.plotmark + 1);
  if (v.lay.grpdisplay < 0)
    out->append("LAYGRPDISPLAY (NONE);\n");
  else
    put(out, "LAYGRPDISPLAY (%d);\n", v.lay.grpdisplay + 1);
}

}  // namespace

// Reads ste_values only; entries still standing in the dialog's controls have to be taken over
// before the call.
std::string ste_setuptext() {
  const SteValues &v = ste_values;
  std::string out = "SETUP\n\n/* Wendmar Plenorix Setup */\n\n";
  layerlines(&out, v);
  put(&out, "\nDGRDEFLIBRARY (\"%s\");\n", v.dgr.library);
  put(&out, "LAYDEFLIBRARY (\"%s\");\n", v.lay.library);
  put(&out, "LAYDEFELEMENT (\"%s\");\n", v.lay.element);
  put(&out, "PROJROOTDIR (\"%s\");\n\n", v.frm.rootdir);
  put(&out, "DGRMAXUNDO (%d);\n", v.dgr.undo);
  put(&out, "LAYMAXUNDO (%d);\n\n", v.lay.undo);
  put(&out, "USERUNITS (%s);\n\n", v.lay.userunits ? "IMPERIAL" : "METRIC");
  out.append(menumodeline(v.frm.menumode));
  // Three decimals are kept, so 1.25 goes out as 1.250 and a compiled export can differ from the
  // value by up to 0.0005.
  put(&out, "SCREENSCALE (%.3f,%.3f);\n\n", v.frm.scalex, v.frm.scaley);
  if (v.win.fontsize == 0)
    out.append("FONT (STANDARD);\n\n");
  else
    put(&out, "FONT (%d,\"%s\",%d,\"%s\",%d);\n\n", v.win.fontsize, v.win.fixedface,
        v.win.fixedweight, v.win.propface, v.win.propweight);
  for (const ColorLine &c : kColorLines) {
    int colour = c.kind == 0   ? v.frm.framecolor[c.index]
                 : c.kind == 1 ? v.frm.menucolor[c.index]
                               : v.frm.menuback[c.index];
    // 0 is a colour like the others; only negative values are left out.
    if (colour >= 0) put(&out, c.format, colour);
  }
  out.append("\nEND.\n");
  return out;
}

int ste_writesetup(const char *file) {
  // Mode "w" empties an existing file at once, so after a failed write its former content is gone.
  std::FILE *f = std::fopen(file, "w");
  if (!f) {
    ste_msgbox(ste_text("MSGFERRCREA"));
    return -1;
  }
  std::string text = ste_setuptext();
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // Buffered data may reach the disk only on closing, so a full disk can show up here although
  // fwrite reported every byte. The file is closed in either case.
  if (std::fclose(f) != 0) ok = false;
  if (!ok) ste_msgbox(ste_text("MSGFERRRW"));
  return ok ? 0 : -1;
}

// Takes its code from the global ddb_error, so it belongs directly after the failed call, before
// further database work can change it.
void ste_ddberror() {
  const char *key;
  switch (ddb_error.code) {
    case DDB_ERR_NOMEM: key = "MSGOUTOFMEM"; break;
    case DDB_ERR_CREATE:
    case DDB_ERR_NOREAD:
    case DDB_ERR_NOWRITE: key = "MSGFERRCREA"; break;
    case DDB_ERR_ACCESS: key = "MSGFERRRW"; break;
    case DDB_ERR_TOOMANY: key = "MSGFERRTMF"; break;
    case DDB_ERR_NOTDDB: key = "MSGFERRTYPE"; break;
    case DDB_ERR_DAMAGED: key = "MSGFERRSTRUC"; break;
    case DDB_ERR_ARG: key = "MSGBADNAME"; break;
    case DDB_ERR_FORMAT: key = "MSGFERRWDATA"; break;
    case DDB_ERR_OLDFORMAT: key = "MSGFERRNAFMT"; break;
    case DDB_ERR_LIMIT: key = "MSGFERRLIMIT"; break;
    case DDB_ERR_VERSION: key = "MSGFERRICFMT"; break;
    case DDB_ERR_NOTFOUND: key = "MSGFERRNOKEY"; break;
    case DDB_ERR_EXISTS: key = "MSGFERREXKEY"; break;
    case DDB_ERR_NOFILE: key = "MSGFERRNFILE"; break;
    // Catches every code not named above, so key is set on all paths.
    default: key = "MSGFERROTHER";
  }
  ste_msgbox(ste_text(key));
}
