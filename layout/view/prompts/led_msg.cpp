// The editor's message table, the engine error translators, the one-line messages and the
// refusal of commands.
#include "led_msg.h"

#include <algorithm>
#include <cassert>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "ldm_table.h"
#include "led_state.h"
#include "rul_rules.h"
#include "uli.h"
#include "uli_errmsg.h"
#include "vis_dberr.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_names.h"

namespace {

// Holds the message texts of the layout editor and shows them. The constant table supplies a key
// and a German text per message id; init copies the texts into writable slots on first use, and
// led_msg hands out pointers to those slots. led_msgslots lists the same slots by key, together
// with those of uli, for la_loadlang, which led_loadmsgs calls. led_msgshow formats a slot's text
// and passes it to vis_errmsg, and the one-line functions below it are fixed calls of it.
// led_msgreset brings back the built-in state, so a language has to be loaded again after it.
struct Builtin {
  // Index into g_text and g_key, from 0 to LED_M_COUNT - 1. Related texts are numbered upwards
  // from a base id and callers compute the id: LED_M_LSTPARTS0 + 2 is the title for unselected
  // parts. Changing the order inside such a group gives callers the wrong text without a compile
  // error.
  int id;
  // Name under which the text is offered to la_loadlang. It need not match the id: LED_M_BADPOLY
  // has the key "BADPOLYDATA", while "BADPOLYDEF" belongs to LED_M_BADPOLYDEF. g_key keeps this
  // pointer rather than a copy, which works because string literals live as long as the program.
  const char *key;
  // Either a printf format or a menu label, and the table does not mark which. In a label "&"
  // stands before the mnemonic letter and a leading "%" is a label mark, so "%&Abbruch" must not
  // be used as a format; led_powermenutext prints LED_M_PWRSHORT1 through "%s" for that reason.
  // LED_M_PWRNET is both: a format whose result is a label.
  const char *text;
};

// Built-in texts; keys at most 14 bytes, unique.
constexpr Builtin kBuiltins[] = {
    {LED_M_PLCALL, "PLCALL", "Placer Aufruffehler!"},
    {LED_M_OPTCONFL, "OPTCONFL", "Die Options-Vorgaben widersprechen sich!"},
    {LED_M_ABORTPREV, "ABORTPREV", "Abbruch aufgrund vorangegangener Fehler!"},
    {LED_M_INTERNAL, "INTERNAL", "Interner Fehler =%d= ! (Bitte Melden!)"},
    {LED_M_BADPOLY, "BADPOLYDATA", "Fehlerhafte Polygondaten!"},
    {LED_M_BADPART, "BADPARTDATA", "Fehlerhafte Bauteildaten!"},
    {LED_M_PARTDOUBLE, "PARTDOUBLE", "Bauteil '%s' doppelt definiert!"},
    {LED_M_MACNOTLIB, "MACNOTLIB", "Bauteilmakro '%s' nicht in Bibliothek '%s'!"},
    {LED_M_MACUNDEF, "MACUNDEF", "Bauteil '%s' Bauteilmakro nicht definiert!"},
    {LED_M_PLGENERAL, "PLGENERAL", "Allgemeiner Placerfehler!"},
    {LED_M_PSTKDOUBLE, "PSTKDOUBLE", "Pad-Stack doppelt definiert (%s)!"},
    {LED_M_PSTKMISSING, "PSTKMISSING", "Pad-Stack nicht gefunden (%s)!"},
    {LED_M_MULTIPAD, "MULTIPAD", "Mehrere Padflaechen auf einer Signallage (%s)!"},
    {LED_M_PINOUTSIDE, "PINOUTSIDE", "Pin ausserhalb der Umrandung (%s)!"},
    {LED_M_NETS63, "NETS63", "Mehr als 63 versch. Netze fuer Potentialflaechen verwendet!"},
    {LED_M_NOPIN, "NOPIN", "Kein Pin zu Netz '%s' gefunden!"},
    {LED_M_PINMULTINET, "PINMULTINET", "Pin an mehreren Netzen angeschlossen (%s)!"},
    {LED_M_NETFEWPINS, "NETFEWPINS", "Netz ungueltig, zu wenige Pins (%s)!"},
    {LED_M_PINCOPPER, "PINCOPPER", "Pin Kurzschluss mit Kupferflaeche (%s)!"},
    {LED_M_PINPIN, "PINPIN", "Pin Kurzschluss mit anderem Pin (%s)!"},
    {LED_M_VIAUNFIT, "VIAUNFIT", "Via Pad-Stack '%s' als Via ungeeignet!"},
    {LED_M_TRCOUTSIDE, "TRCOUTSIDE", "Leiterbahn ausserhalb der Umrandung!"},
    {LED_M_VIAOUTSIDE, "VIAOUTSIDE", "Via ausserhalb der Umrandung!"},
    {LED_M_NETNUMDOUBLE, "NETNUMDOUBLE", "Netznummer doppelt vergeben (%s)!"},
    {LED_M_NOSTDVIADEF, "NOSTDVIADEF", "Fehlende Standard-Via Definition!"},
    {LED_M_PARTMISSING, "PARTMISSING", "Bauteil '%s' nicht gefunden!"},
    {LED_M_PINMISSING, "PINMISSING", "Bauteilpin nicht gefunden (%s)!"},
    {LED_M_SWAPDOUBLE, "SWAPDOUBLE", "Pin/Gate-Swap doppelt definiert (%s)!"},
    {LED_M_NOCONN, "NOCONN", "Verbindung nicht gefunden!"},
    {LED_M_RTGENERAL, "RTGENERAL", "Allgemeiner Routerfehler!"},
    {LED_M_RULINTERNAL, "RULINTERNAL", "Interner Regelsystemfehler =%d= !"},
    {LED_M_RULPARAM, "RULPARAM", "Regelsystem Parameterfehler!"},
    {LED_M_RULCREATE, "RULCREATE", "Regelsystem Dateianlage fehlgeschlagen!"},
    {LED_M_RULACCESS, "RULACCESS", "Regelsystem Dateizugriff fehlgeschlagen!"},
    {LED_M_RULNOTDB, "RULNOTDB", "Regelsystem Datei ist keine Datenbank!"},
    {LED_M_RULDAMAGED, "RULDAMAGED", "Regelsystem Dateistruktur beschaedigt!"},
    {LED_M_RULNODB, "RULNODB", "Regeldatenbank nicht gefunden!"},
    {LED_M_RULFILE, "RULFILE", "Regelsystem allgemeiner Dateifehler!"},
    {LED_M_RULNOTINDB, "RULNOTINDB", "Regel '%s' nicht in Datenbank!"},
    {LED_M_RULFORMAT, "RULFORMAT", "Regel Datenformatfehler =%d= !"},
    {LED_M_RULNOOBJ, "RULNOOBJ", "Regel Objekt nicht gefunden!"},
    {LED_M_RULOBJDOUBLE, "RULOBJDOUBLE", "Regel Objekt doppelt definiert!"},
    {LED_M_RULVARIABLE, "RULVARIABLE", "Inkompatible Regel Variable '%s'!"},
    {LED_M_RULVERSION, "RULVERSION", "Regel '%s' Version inkompatibel!"},
    {LED_M_RULGENERAL, "RULGENERAL", "Regelsystem allgemeiner Fehler!"},
    {LED_M_LOADINCH, "LOADINCH", "Achtung: %d %s %s '%s' %s: %.4f\",%.4f\"!"},
    {LED_M_LOADMM, "LOADMM", "Achtung: %d %s %s '%s' %s: %.2fmm,%.2fmm!"},
    {LED_M_LOADDROPPED, "LOADDROPPED", "ungueltige Bahnen/Flaeche(n) nicht uebernommen, z.B."},
    {LED_M_LOADNONET, "LOADNONET", "Netzlistenaenderung %d Flaeche(n) ohne Potential, z.B. '%s'!"},
    {LED_M_LOADDRCBLK, "LOADDRCBLK", "ACHTUNG: %d undefinierte DRC-Blockreferenzen, z.B. '%s'!"},
    {LED_M_NOPICK, "NOPICK", "Kein Pickelement gefunden!"},
    {LED_M_FIXED, "FIXED", "Element ist verankert!"},
    {LED_M_NOSTDVIA, "NOSTDVIA", "Die Standardvia Definition fehlt!"},
    {LED_M_NOFONT, "NOFONT", "Der Zeichen Font kann nicht geladen werden"},
    {LED_M_NOPARTS, "NOPARTS", "Einzelne Teile fehlen im Bild (sind nicht ladbar)!"},
    {LED_M_NOPINS, "NOPINS", "Einige angeschlossene Pins fehlen!"},
    {LED_M_NOLIB, "NOLIB", "Der Bibliotheksname ist nicht bekannt!"},
    {LED_M_NOTINLIB, "NOTINLIB", "%s '%s' nicht in der Bibliothek '%s' vorhanden!"},
    {LED_M_BADPOLYDEF, "BADPOLYDEF", "Das definierte Polygon ist ungueltig!"},
    {LED_M_BADWORKSPACE, "BADWORKSPACE", "Der definierte Arbeitsbereich ist ungueltig!"},
    {LED_M_NOCHANGE, "NOCHANGE", "Aenderung jetzt nicht mehr moeglich!"},
    {LED_M_PARTNOTINNET, "PARTNOTINNET", "Bauteil '%s' nicht in der Netzliste gefunden!"},
    {LED_M_NETNOTINNET, "NETNOTINNET", "Netz '%s' nicht in der Netzliste gefunden!"},
    {LED_M_MODULEFAIL, "MODULEFAIL", "Aufruf des Programmmoduls fehlgeschlagen!"},
    {LED_M_NOELEM, "NOELEM", "Befehl ohne geladenes Element nicht erlaubt!"},
    {LED_M_BADLEVEL, "BADLEVEL", "Befehl auf %sebene nicht erlaubt!"},
    // Display: menu input, element preview, height checks.
    {LED_M_KEYSTEP, "KEYSTEP", "Taste %s"},
    {LED_M_PWRNONE, "PWRNONE", "%2d: ---"},
    {LED_M_PWRNET, "PWRNET", "%2d: &%s"},
    {LED_M_PWRSHORT1, "PWRSHORT1", "%Vers&orgungslage 1"},
    {LED_M_PWRSHORT2, "PWRSHORT2", "Verso&rgungslage 2"},
    {LED_M_PWRSHORTNET, "PWRSHORTNET", "V%d: %s"},
    {LED_M_PRVNODRILL, "PRVNODRILL", "Keine Bohrung"},
    {LED_M_PRVDRILL, "PRVDRILL", "Kleinste Bohrung : %s mm / %s mil"},
    {LED_M_PRVGRID, "PRVGRID", "Kleinstes Pingrid : %s mm / %s mil"},
    {LED_M_PRVNOGRID, "PRVNOGRID", "Pingrid : ----"},
    {LED_M_LAYALL, "DSPLAYALL", "Alle Lagen"},
    {LED_M_LAYINNER, "DSPLAYINNER", "Innenlagen"},
    {LED_M_LAYOUTLINE, "DSPLAYOUTLINE", "Umrandung"},
    {LED_M_LAYNUM, "DSPLAYNUM", "%d"},
    {LED_M_LAYPOWER, "DSPLAYPOWER", "Power %d"},
    {LED_M_LAYDOC, "DSPLAYDOC", "D. %d/%d"},
    {LED_M_LAYDOCBOTH, "DSPLAYDOCBOTH", "D. %d/B"},
    {LED_M_LAYNAMED, "DSPLAYNAMED", "%s Seite %d"},
    {LED_M_LAYNAMEDBOTH, "DSPLAYNAMEDB", "%s Beide Seiten"},
    {LED_M_LAYSIGNAL, "DSPLAYSIGNAL", "Lage %d"},
    {LED_M_LAYDOCLONG, "DSPLAYDOCL", "Dokumentarlage %d Seite %d"},
    {LED_M_LAYDOCLBOTH, "DSPLAYDOCLB", "Dokumentarlage %d Beide Seiten"},
    {LED_M_POLYLONG + 0, "DSPPOLYL01", "Kupferflaeche"},
    {LED_M_POLYLONG + 1, "DSPPOLYL02", "Sperrflaeche"},
    {LED_M_POLYLONG + 2, "DSPPOLYL03", "Umrandung"},
    {LED_M_POLYLONG + 3, "DSPPOLYL04", "Potentialflaeche"},
    {LED_M_POLYLONG + 4, "DSPPOLYL05", "Dokumentarlinie"},
    {LED_M_POLYLONG + 5, "DSPPOLYL06", "Dokumentarflaeche"},
    {LED_M_POLYLONG + 6, "DSPPOLYL07", "Fuellbereich"},
    {LED_M_POLYLONG + 7, "DSPPOLYL08", "Hatchflaeche"},
    {LED_M_POLYLONG + 8, "DSPPOLYL09", "Split Power Plane"},
    {LED_M_POLYLONG + 9, "DSPPOLYL16", "Selektionsbereich"},
    {LED_M_POLYLONG + 10, "DSPPOLYLUNK", "Unbekannter Flaechentyp"},
    {LED_M_POLYSHORT + 0, "DSPPOLYS01", "Kupfer"},
    {LED_M_POLYSHORT + 1, "DSPPOLYS02", "Sperre"},
    {LED_M_POLYSHORT + 2, "DSPPOLYS03", "Umrandung"},
    {LED_M_POLYSHORT + 3, "DSPPOLYS04", "Potential"},
    {LED_M_POLYSHORT + 4, "DSPPOLYS05", "Dokumentarlinie"},
    {LED_M_POLYSHORT + 5, "DSPPOLYS06", "Dokumentarflaeche"},
    {LED_M_POLYSHORT + 6, "DSPPOLYS07", "Fuellbereich"},
    {LED_M_POLYSHORT + 7, "DSPPOLYS08", "Hatch"},
    {LED_M_POLYSHORT + 8, "DSPPOLYS09", "Split Power Plane"},
    {LED_M_POLYSHORT + 9, "DSPPOLYS16", "Selektionsbereich"},
    {LED_M_POLYSHORT + 10, "DSPPOLYSUNK", "---"},
    {LED_M_ZOOMTEXT, "DSPZOOM", "Zoom : %4.2f"},
    {LED_M_ERRCOUNT, "DSPERRCOUNT", "Fehler : %d"},
    {LED_M_FILELINE, "DSPFILE", "Datei: %s %s: %s"},
    {LED_M_FILELINECUT, "DSPFILECUT", "Datei: ...%s %s: %s"},
    {LED_M_MIRRORX, "DSPMIRRORX", "Loetseitenansicht &X-Achse"},
    {LED_M_MIRRORY, "DSPMIRRORY", "Loetseitenansicht &Y-Achse"},
    {LED_M_ERRDISTMIL, "DSPERRMIL", "%smil"},
    {LED_M_ERRDISTMM, "DSPERRMM", "%smm"},
    {LED_M_ERRDUPSEG, "DSPERRDUPSEG", "D"},
    {LED_M_SWAPPIN, "DSPSWAPPIN", "P"},
    {LED_M_SWAPGATE, "DSPSWAPGATE", "G"},
    {LED_M_SWAPALT, "DSPSWAPALT", "A"},
    {LED_M_UNDO, "DSPUNDO", "&Undo"},
    {LED_M_UNDONAMED, "DSPUNDONAMED", "&Undo %s"},
    {LED_M_REDO, "DSPREDO", "&Redo"},
    {LED_M_REDONAMED, "DSPREDONAMED", "&Redo %s"},
    // Element life cycle, backup, autosave, module switch.
    {LED_M_PACKCHANGE, "PACKCHANGE", "Schaltplanaenderungen (z.B. '%s' %s) %s"},
    {LED_M_PACKASK, "PACKASK", "nach dem letzten Packagerlauf. Trotzdem laden (J/N) ?"},
    {LED_M_LOADED, "LOADED", "%s '%s' Datei '%s' geladen."},
    {LED_M_CONNPART, "CONNPART", "Connectivity Generierung : %d%% (%s)."},
    {LED_M_CONNPROG, "CONNPROG", "Connectivity Generierung : %d%%."},
    // Undo steps and User Language host hooks.
    {LED_M_ULSAVERO, "ULSAVERO", "%s '%s' ist nur zum Lesen geoeffnet!"},
    {LED_M_ULSAVEWARN, "ULSAVEWARN", "WARNUNG: %s '%s' in '%s' %s"},
    {LED_M_ULSAVECHG, "ULSAVECHG", "wurde zwischenzeitlich geaendert! Ueberschreiben (J/N) ?"},
    // Picking, info and query texts, pick commands.
    {LED_M_PKCHOOSE, "PKCHOOSE", "%d/%d. %s <Return>/LMB OK, <Leertaste>/Mausrad Weiter."},
    {LED_M_PKVIA, "PKVIA", "Via Makro '%s'."},
    {LED_M_PKPAD, "PKPAD", "Pad Makro '%s', Lage %s."},
    {LED_M_PKATTR, "PKATTR", "Bauteil '%s' Attribut '%s', Lage %s."},
    {LED_M_PKPIN, "PKPIN", "Bauteil '%s' Pin '%s', Makro '%s'."},
    {LED_M_PKPART, "PKPART", "Bauteil '%s' Makro '%s'."},
    {LED_M_PKPOLYNET, "PKPOLYNET", "%s, Lage %s Netz '%s'."},
    {LED_M_PKPOLY, "PKPOLY", "%s, Lage %s."},
    {LED_M_PKTRACE, "PKTRACE", "Leiterbahn Lage %s."},
    {LED_M_PKTEXT, "PKTEXT", "Text '%s' Lage %s."},
    {LED_M_PKDRILL2, "PKDRILL2", "Bohrung Klasse '%c'/'%c'."},
    {LED_M_PKDRILL, "PKDRILL", "Bohrung Klasse '%c'."},
    {LED_M_PKIFIX, "PKIFIX", "fix. "},
    {LED_M_PKIPART, "PKIPART", "Bauteil "},
    {LED_M_PKIPIN, "PKIPIN", "Pin "},
    {LED_M_PKIVIA, "PKIVIA", "Via "},
    {LED_M_PKIPAD, "PKIPAD", "Pad "},
    {LED_M_PKITRACE, "PKITRACE", "Bahn "},
    {LED_M_PKIDRILL, "PKIDRILL", "Bohrung "},
    {LED_M_PKITEXT, "PKITEXT", "Text "},
    {LED_M_PKIANCHOR, "PKIANCHOR", "verankert"},
    {LED_M_PKALIGN0 + 0, "PKALIGN0", "linksbuendig"},
    {LED_M_PKALIGN0 + 1, "PKALIGN1", "zentriert Breite"},
    {LED_M_PKALIGN0 + 2, "PKALIGN2", "zentriert Hoehe"},
    {LED_M_PKALIGN0 + 3, "PKALIGN3", "zentriert Breite+Hoehe"},
    {LED_M_PKALIGN0 + 4, "PKALIGN4", "rechtsbuendig"},
    {LED_M_PKALIGN0 + 5, "PKALIGN5", "rechtsbuendig, zentriert Hoehe"},
    {LED_M_PKQFIXED, "PKQFIXED", "fixiert"},
    {LED_M_PKQANCHOR, "PKQANCHOR", "verankert"},
    {LED_M_PKQBOTH, "PKQBOTH", "fixiert/verankert"},
    {LED_M_PKQSMACRO, "PKQSMACRO", "Makro: "},
    {LED_M_PKQSNET, "PKQSNET", "Netz: "},
    {LED_M_PKQSPOT, "PKQSPOT", "R.-Pot.: "},
    {LED_M_PKQHEAD0 + 0, "PKQH201", "Bauteilpin :"},
    {LED_M_PKQHEAD0 + 1, "PKQH201S", "Bauteilpin (%s):"},
    {LED_M_PKQHEAD0 + 2, "PKQH202", "Bahn :"},
    {LED_M_PKQHEAD0 + 3, "PKQH202S", "Bahn (%s) :"},
    {LED_M_PKQHEAD0 + 4, "PKQH203", "Text :"},
    {LED_M_PKQHEAD0 + 5, "PKQH203S", "Text (%s) :"},
    {LED_M_PKQHEAD0 + 6, "PKQH204", "Flaeche :"},
    {LED_M_PKQHEAD0 + 7, "PKQH204S", "Flaeche (%s):"},
    {LED_M_PKQHEAD0 + 8, "PKQH205", "Bohrung :"},
    {LED_M_PKQHEAD0 + 9, "PKQH205S", "Bohrung (%s) :"},
    {LED_M_PKQHEAD0 + 10, "PKQH206", "Pad :"},
    {LED_M_PKQHEAD0 + 11, "PKQH206S", "Pad (%s) :"},
    {LED_M_PKQLINE0 + 0, "PKQL201_00", "Bauteil: %s"},
    {LED_M_PKQLINE0 + 1, "PKQL201_01", "Makro..: %s"},
    {LED_M_PKQLINE0 + 2, "PKQL201_02", "Log.Bib: %s"},
    {LED_M_PKQLINE0 + 3, "PKQL201_03", "Wert...: %s"},
    {LED_M_PKQLINE0 + 4, "PKQL201_04", "Winkel.: %s"},
    {LED_M_PKQLINE0 + 5, "PKQL201_05", "Pinname: %s"},
    {LED_M_PKQLINE0 + 6, "PKQL201_06", "Pinmak.: %s"},
    {LED_M_PKQLINE0 + 7, "PKQL201_07", "Log.Pin: %s"},
    {LED_M_PKQLINE0 + 8, "PKQL201_08", "Bohrung: %s"},
    {LED_M_PKQLINE0 + 9, "PKQL201_09", "Netz...: %s"},
    {LED_M_PKQLINE0 + 10, "PKQL201_10", "Bahnbr.: %s"},
    {LED_M_PKQLINE0 + 11, "PKQL201_11", "Mindist: %s"},
    {LED_M_PKQLINE0 + 12, "PKQL201_12", "Hoehe..: %s"},
    {LED_M_PKQLINE0 + 13, "PKQL202_00", "Netz...: %s"},
    {LED_M_PKQLINE0 + 14, "PKQL202_01", "Bahnbr.: %s"},
    {LED_M_PKQLINE0 + 15, "PKQL202_02", "Mindist: %s"},
    {LED_M_PKQLINE0 + 16, "PKQL202_03", "Lage...: %s"},
    {LED_M_PKQLINE0 + 17, "PKQL202_04", "Makro..: %s"},
    {LED_M_PKQLINE0 + 18, "PKQL202_05", "Bohrung: %s"},
    {LED_M_PKQLINE0 + 19, "PKQL203_00", "Text....: %s"},
    {LED_M_PKQLINE0 + 20, "PKQL203_01", "Winkel..: %s"},
    {LED_M_PKQLINE0 + 21, "PKQL203_02", "Hoehe...: %s"},
    {LED_M_PKQLINE0 + 22, "PKQL203_03", "Stiftbr.: %s"},
    {LED_M_PKQLINE0 + 23, "PKQL203_04", "Lage....: %s"},
    {LED_M_PKQLINE0 + 24, "PKQL203_05", "Orient..: %s"},
    {LED_M_PKQLINE0 + 25, "PKQL204_00", "Typ....: %s"},
    {LED_M_PKQLINE0 + 26, "PKQL204_01", "R.-Pot.: %s"},
    {LED_M_PKQLINE0 + 27, "PKQL204_02", "Netz...: %s"},
    {LED_M_PKQLINE0 + 28, "PKQL204_03", "Lage...: %s"},
    {LED_M_PKQLINE0 + 29, "PKQL204_04", "Hoehe..: %s"},
    {LED_M_PKQLINE0 + 30, "PKQL205_00", "Bohrung: %s"},
    {LED_M_PKQLINE0 + 31, "PKQL206_00", "Lage...: %s"},
    {LED_M_PKQLINE0 + 32, "PKQL206_01", "Makro..: %s"},
    {LED_M_PKSTATX, "PKSTATX", "X : %10.4fmm"},
    {LED_M_PKSTATY, "PKSTATY", "Y : %10.4fmm"},
    {LED_M_PKSTATXI, "PKSTATXI", "X : %10.4f\""},
    {LED_M_PKSTATYI, "PKSTATYI", "Y : %10.4f\""},
    // Input loop, point input, rubber bands.
    {LED_M_WSEXCEEDED, "WSEXCEEDED", "Arbeitsbereich ueberschritten. Dynamische Elementgrenzen ?"},
    {LED_M_INX, "INX", "X : %10.4fmm"},
    {LED_M_INXINCH, "INXINCH", "X : %10.4f\""},
    {LED_M_INY, "INY", "Y : %10.4fmm"},
    {LED_M_INYINCH, "INYINCH", "Y : %10.4f\""},
    {LED_M_IND, "IND", "D : %10.4fmm"},
    {LED_M_INDINCH, "INDINCH", "D : %10.4f\""},
    {LED_M_INR, "INR", "R : %10.4fmm"},
    {LED_M_INRINCH, "INRINCH", "R : %10.4f\""},
    {LED_M_INL, "INL", "L : %10.4fmm"},
    {LED_M_INLINCH, "INLINCH", "L : %10.4f\""},
    {LED_M_INLEN, "INLEN", "%smm"},
    {LED_M_INLENINCH, "INLENINCH", "%s\""},
    {LED_M_INLENDXY, "INLENDXY", "%smm (DX: %smm,DY: %smm)"},
    {LED_M_INLENDXYINCH, "INLENDXYINCH", "%s\" (DX: %s\",DY: %s\")"},
    {LED_M_INDEGREE, "INDEGREE", "%s\u00b0"},
    {LED_M_INMENU103 + 0, "INM103E0", "&Fertig"},
    {LED_M_INMENU103 + 1, "INM103E1", "&Weiter"},
    {LED_M_INMENU103 + 2, "INM103E2", "%Sprung relati&v"},
    {LED_M_INMENU103 + 3, "INM103E3", "&Sprung absolut"},
    {LED_M_INMENU103 + 4, "INM103E4", "Sprung &0,0"},
    {LED_M_INMENU103 + 5, "INM103E5", "%&Abbruch"},
    {LED_M_INMENU139 + 0, "INM139E0", "&Fertig"},
    {LED_M_INMENU139 + 1, "INM139E1", "&Weiter"},
    {LED_M_INMENU139 + 2, "INM139E2", "%Sprung relati&v"},
    {LED_M_INMENU139 + 3, "INM139E3", "&Sprung absolut"},
    {LED_M_INMENU139 + 4, "INM139E4", "%Drehung &links\tL"},
    {LED_M_INMENU139 + 5, "INM139E5", "Drehung &rechts\tR"},
    {LED_M_INMENU139 + 6, "INM139E6", "Ein&gabe Winkel"},
    {LED_M_INMENU139 + 7, "INM139E7", "%Sp&iegeln\tM"},
    {LED_M_INMENU139 + 8, "INM139E8", "%Lag&e wechseln"},
    {LED_M_INMENU139 + 9, "INM139E9", "%&Pick Schwerpunkt"},
    {LED_M_INMENU139 + 10, "INM139E10", "Pi&ckpunkt setzen"},
    {LED_M_INMENU139 + 11, "INM139E11", "%&Abbruch"},
    // Prompts and choices.
    {LED_M_ASKDRILL, "ASKDRILL", "Neue Bohrungsklasse (-,A..Z) (%c) ? "},
    {LED_M_BADDRILL, "ASKBADDRILL", "Ungueltige Bohrungsklassenbezeichnung '%s'!"},
    {LED_M_WAITSPACE, "ASKWAITSPACE", "Weiter mit <Leertaste>."},
    {LED_M_ASKTEXT, "ASKTEXT", "Text ? "},
    {LED_M_ANGLE0 + 0, "ASKANGLE0", "Winkel 0 Grad."},
    {LED_M_ANGLE0 + 1, "ASKANGLE1", "Winkel 90 Grad."},
    {LED_M_ANGLE0 + 2, "ASKANGLE2", "Winkel 180 Grad."},
    {LED_M_ANGLE0 + 3, "ASKANGLE3", "Winkel 270 Grad."},
    {LED_M_ASKUNITS, "ASKUNITS", "Einheiten :"},
    {LED_M_ASKMM, "ASKMM", "mm"},
    {LED_M_ASKMIL, "ASKMIL", "mil"},
    {LED_M_ASKROUND, "ASKROUND", "Ecken abrunden"},
    {LED_M_ASKENDPT, "ASKENDPT", "Winkelendpunkt platzieren!"},
    {LED_M_ASKDISTMM, "ASKDISTMM", "%5.1fmm"},
    {LED_M_ASKDISTIN, "ASKDISTIN", "%5.1f\""},
    {LED_M_ASKABORT, "ASKABORT", "%&Abbruch"},
    {LED_M_ASKM115 + 0, "ASKM115E0", "&Selektieren"},
    {LED_M_ASKM115 + 1, "ASKM115E1", "&Deselektieren"},
    {LED_M_ASKM168 + 0, "ASKM168E0", "&Selektieren"},
    {LED_M_ASKM168 + 1, "ASKM168E1", "&Deselektieren"},
    {LED_M_ASKM168 + 2, "ASKM168E2", "&Toggle"},
    {LED_M_ASKM127 + 0, "ASKM127E0", "&Bahn"},
    {LED_M_ASKM127 + 1, "ASKM127E1", "&Netz"},
    {LED_M_ASKM119 + 0, "ASKM119E0", "&Schmal Standard"},
    {LED_M_ASKM119 + 1, "ASKM119E1", "&Breit Standard"},
    {LED_M_ASKM132 + 0, "ASKM132E0", "&Immer sichtbar"},
    {LED_M_ASKM132 + 1, "ASKM132E1", "&Nicht gespiegelt sichtbar"},
    {LED_M_ASKM132 + 2, "ASKM132E2", "&Gespiegelt sichtbar"},
    {LED_M_ASKM132 + 3, "ASKM132E3", "&Fest nicht gespiegelt sichtbar"},
    {LED_M_ASKM132 + 4, "ASKM132E4", "Fest ge&spiegelt sichtbar"},
    {LED_M_ASKM184 + 0, "ASKM184E0", "Pin&netze"},
    {LED_M_ASKM184 + 1, "ASKM184E1", "&Einzelpins"},
    {LED_M_ASKM131 + 0, "ASKM131E0", "&Layout"},
    {LED_M_ASKM131 + 1, "ASKM131E1", "&Bauteil"},
    {LED_M_ASKM131 + 2, "ASKM131E2", "Pad&stack"},
    {LED_M_ASKM131 + 3, "ASKM131E3", "Pa&d"},
    {LED_M_ASKM131 + 4, "ASKM131E4", "%&Netzliste"},
    {LED_M_ASKM131 + 5, "ASKM131E5", "%&Farben"},
    {LED_M_ASKM130 + 0, "ASKM130E0", "&Layout"},
    {LED_M_ASKM130 + 1, "ASKM130E1", "&Bauteil"},
    {LED_M_ASKM130 + 2, "ASKM130E2", "Pad&stack"},
    {LED_M_ASKM130 + 3, "ASKM130E3", "Pa&d"},
    {LED_M_ASKM130 + 4, "ASKM130E4", "%De&faultlayout"},
    {LED_M_ASKM130 + 5, "ASKM130E5", "Pro&jekt Defaultlayout"},
    {LED_M_ASKM130 + 6, "ASKM130E6", "%La&yout aus Projekt"},
    {LED_M_ASKM130 + 7, "ASKM130E7", "Ba&uteil aus Projekt"},
    {LED_M_ASKM130 + 8, "ASKM130E8", "Pads&tack aus Projekt"},
    {LED_M_ASKM130 + 9, "ASKM130E9", "&Pad aus Projekt"},
    {LED_M_ASKM130 + 10, "ASKM130E10", "%N&euestes Projektlayout"},
    {LED_M_ASKM130 + 11, "ASKM130E11", "%Neuestes Lay&out"},
    {LED_M_ASKM130 + 12, "ASKM130E12", "Neuestes Baute&il"},
    {LED_M_ASKM130 + 13, "ASKM130E13", "Neuester Padsta&ck"},
    {LED_M_ASKM130 + 14, "ASKM130E14", "&Neuestes Pad"},
    {LED_M_ASKM130 + 15, "ASKM130E15", "%&Abbruch"},
    // Name lists, status texts and progress.
    {LED_M_TRACESTATUS, "TRACESTATUS", "Netzname : %s, Lage %d aktuelle Breite %smm. %s"},
    {LED_M_SHORTNET, "SHORTNET", "-- Kurzschluss --"},
    {LED_M_DRCPROGRESS, "DRCPROGRESS", "Design Rule Check : %d%%. %d Fehler."},
    {LED_M_DRCABORT, "DRCABORT", "DRC abbrechen ?"},
    {LED_M_LSTPARTS0 + 0, "LSTPARTS0", "Bauteile in Netzliste : "},
    {LED_M_LSTPARTS0 + 1, "LSTPARTS1", "Selektierte Bauteile in Netzliste : "},
    {LED_M_LSTPARTS0 + 2, "LSTPARTS2", "Unselektierte Bauteile in Netzliste : "},
    {LED_M_LSTNETS0 + 0, "LSTNETS0", "Netzliste : "},
    {LED_M_LSTNETS0 + 1, "LSTNETS1", "Sichtbare Netze : "},
    {LED_M_LSTNETS0 + 2, "LSTNETS2", "Unsichtbare Netze : "},
    {LED_M_LSTPARTFMT0 + 0, "LSTPARTFMT0", " < %s >"},
    {LED_M_LSTPARTFMT0 + 1, "LSTPARTFMT1", " ( %s )"},
    {LED_M_LSTPARTFMT0 + 2, "LSTPARTFMT2", " : %s"},
    {LED_M_LSTPARTFMT0 + 3, "LSTPARTFMT3", " [ %s ]"},
    {LED_M_LSTNETFMT, "LSTNETFMT", " %s"},
    {LED_M_LSTEND, "LSTEND", " - Ende -"},
    {LED_M_LSTPROMPT, "LSTPROMPT", "> "},
    {LED_M_LSTNEXT, "LSTNEXT", "(Weiter)"},
    {LED_M_LSTBACK, "LSTBACK", "(Zurueck)"},
    {LED_M_LSTUNPLACED, "LSTUNPLACED", "(Unplatz.)"},
    {LED_M_LSTNONE, "LSTNONE", "(None)"},
    {LED_M_LSTCANCEL, "LSTCANCEL", "(Abbruch)"},
    // Layer choice and panels.
    {LED_M_LAYINNERASK, "LAYINNERASK", "Innenlagenanzahl (%d) ? "},
    {LED_M_LAYBAD, "LAYBAD", "Ungueltige Lagenangabe!"},
    {LED_M_LAYHEAD1, "LAYHEAD1", "Lagenbezeichnung -> Lagenauswahl"},
    {LED_M_LAYHEAD2, "LAYHEAD2", "Farbfelder -> Lagenfarbe aendern"},
    {LED_M_LAYEND, "LAYEND", "(Ende)"},
    {LED_M_LAYSIG, "LAYSIG", "%c%sSignal %d"},
    {LED_M_LAYCOLTIP, "LAYCOLTIP", "Hier Farbauswahl, Lagenauswahl durch Klick auf Text '%s'"},
    {LED_M_LAYBACK, "LAYBACK", "Zu niedrigeren Lagennummern blaettern"},
    {LED_M_LAYFWD, "LAYFWD", "Zu hoeheren Lagennummern blaettern"},
    {LED_M_LAYASK, "LAYASK", "Lage (1..100) ? "},
    {LED_M_DOCHEAD, "DOCHEAD", "Dok.-Lagen:"},
    {LED_M_DOCCOLS, "DOCCOLS", "Dokumentarlagen:"},
    {LED_M_DOCSIDE1, "DOCSIDE1", "Seite 1:"},
    {LED_M_DOCSIDE2, "DOCSIDE2", "Seite 2:"},
    {LED_M_DOCBOTH, "DOCBOTH", "Beide:"},
    {LED_M_DOCABORT, "DOCABORT", "(Abbruch)"},
    {LED_M_DOCASK, "DOCASK", "Dokumentarlage (DnSm) ? "},
    {LED_M_DOCMARK0 + 0, "DOCMARK0", "(1)"},
    {LED_M_DOCMARK0 + 1, "DOCMARK1", "(2)"},
    {LED_M_DOCMARK0 + 2, "DOCMARK2", "(B)"},
    {LED_M_POWASK, "POWASK", "Versorgungslage waehlen!"},
    // Trace point list and trace feedback.
    // -- segment moves.
    // -- evasion.
    // -- trace band.
    // Small value inputs, grid and matrix choice.
    {LED_M_MTXTITLE, "MTXTITLE", "Platzierungsmatrix :"},
    {LED_M_MTXNX, "MTXNX", "X-Plaetze :"},
    {LED_M_MTXNY, "MTXNY", "Y-Plaetze :"},
    {LED_M_MTXSX, "MTXSX", "X-Schrittweite :"},
    {LED_M_MTXSY, "MTXSY", "Y-Schrittweite :"},
    {LED_M_ASKYX, "ASKYX", "Y=X OK"},
    {LED_M_GRIDX, "GRIDX", "X-Richtung Raster :"},
    {LED_M_GRIDY, "GRIDY", "Y-Richtung Raster :"},
    {LED_M_GRIDASKX, "GRIDASKX", "X-Richtung Raster (mm/\") ? "},
    {LED_M_GRIDASKY, "GRIDASKY", "Y-Richtung Raster (mm/\") ? "},
    {LED_M_ASKWIDTH, "ASKWIDTH", "Leiterbreite (%smm) ? "},
    {LED_M_ASKGOON, "ASKGOON", "Weiter mit <Return>, Abbruch mit <A>."},
    {LED_M_ASKM104 + 0, "ASKM104E0", "Keine &Aenderung"},
    {LED_M_ASKM104 + 1, "ASKM104E1", "%1/&10 Zoll"},
    {LED_M_ASKM104 + 2, "ASKM104E2", "1/&20 Zoll"},
    {LED_M_ASKM104 + 3, "ASKM104E3", "1/&40 Zoll"},
    {LED_M_ASKM104 + 4, "ASKM104E4", "1/&60 Zoll"},
    {LED_M_ASKM104 + 5, "ASKM104E5", "1/&80 Zoll"},
    {LED_M_ASKM104 + 6, "ASKM104E6", "1/100 Zoll"},
    {LED_M_ASKM104 + 7, "ASKM104E7", "1/120 Zoll"},
    {LED_M_ASKM104 + 8, "ASKM104E8", "1/160 Zoll"},
    {LED_M_ASKM104 + 9, "ASKM104E9", "1/200 Zoll"},
    {LED_M_ASKM104 + 10, "ASKM104E10", "1/240 Zoll"},
    {LED_M_ASKM104 + 11, "ASKM104E11", "1/480 Zoll"},
    {LED_M_ASKM104 + 12, "ASKM104E12", "&mm-Grid"},
    {LED_M_ASKM104 + 13, "ASKM104E13", "Anderes &Grid"},
    {LED_M_ASKM104 + 14, "ASKM104E14", "&Kein Grid"},
    {LED_M_ASKM140 + 0, "ASKM140E0", "Keine &Aenderung"},
    {LED_M_ASKM140 + 1, "ASKM140E1", "%0.05 mm"},
    {LED_M_ASKM140 + 2, "ASKM140E2", "0.1 mm"},
    {LED_M_ASKM140 + 3, "ASKM140E3", "0.125 mm"},
    {LED_M_ASKM140 + 4, "ASKM140E4", "0.25 mm"},
    {LED_M_ASKM140 + 5, "ASKM140E5", "0.5 mm"},
    {LED_M_ASKM140 + 6, "ASKM140E6", "0.625 mm"},
    {LED_M_ASKM140 + 7, "ASKM140E7", "1.0 mm"},
    {LED_M_ASKM140 + 8, "ASKM140E8", "1.25 mm"},
    {LED_M_ASKM140 + 9, "ASKM140E9", "2.0 mm"},
    {LED_M_ASKM140 + 10, "ASKM140E10", "2.5 mm"},
    {LED_M_ASKM140 + 11, "ASKM140E11", "10.0 mm"},
    {LED_M_ASKM140 + 12, "ASKM140E12", "&Inch-Grid"},
    {LED_M_ASKM140 + 13, "ASKM140E13", "Anderes &Grid"},
    {LED_M_ASKM140 + 14, "ASKM140E14", "&Kein Grid"},
    {LED_M_ASKM113 + 0, "ASKM113E0", "&Bauteile"},
    {LED_M_ASKM113 + 1, "ASKM113E1", "&Leiterbahnen"},
    {LED_M_ASKM113 + 2, "ASKM113E2", "&Flaechen"},
    {LED_M_ASKM113 + 3, "ASKM113E3", "&Texte"},
    {LED_M_ASKM113 + 4, "ASKM113E4", "%Alle&s"},
    {LED_M_ASKM113 + 5, "ASKM113E5", "Alles s&ichtbar"},
    {LED_M_ASKM113 + 6, "ASKM113E6", "Alles &unsichtbar"},
    {LED_M_ASKM113 + 7, "ASKM113E7", "%&Abbruch"},
    {LED_M_ASKM114 + 0, "ASKM114E0", "&Bauteile"},
    {LED_M_ASKM114 + 1, "ASKM114E1", "&Leiterbahnen"},
    {LED_M_ASKM114 + 2, "ASKM114E2", "&Flaechen"},
    {LED_M_ASKM114 + 3, "ASKM114E3", "&Texte"},
    {LED_M_ASKM114 + 4, "ASKM114E4", "Leiterbahn&zuege"},
    {LED_M_ASKM114 + 5, "ASKM114E5", "B&ohrungen"},
    {LED_M_ASKM114 + 6, "ASKM114E6", "%&Abbruch"},
    {LED_M_ASKM182 + 0, "ASKM182E0", "&Alles"},
    {LED_M_ASKM182 + 1, "ASKM182E1", "&Nur sichtbar"},
    // Coordinate dialog and coordinate input.
    {LED_M_CDTITLEREL, "CDTITLEREL", "Sprung relativ"},
    {LED_M_CDTITLEABS, "CDTITLEABS", "Sprung absolut"},
    {LED_M_CDXREL, "CDXREL", "X-Offset :"},
    {LED_M_CDYREL, "CDYREL", "Y-Offset :"},
    {LED_M_CDXABS, "CDXABS", "X :"},
    {LED_M_CDYABS, "CDYABS", "Y :"},
    {LED_M_CDPOLAR, "CDPOLAR", "Polarkoordinaten"},
    {LED_M_CDLOOP, "CDLOOP", "Schleife"},
    {LED_M_CDRADIUS, "CDRADIUS", "Radius :"},
    {LED_M_CDANGLE, "CDANGLE", "Winkel :"},
    {LED_M_CDXCENTRE, "CDXCENTRE", "X-Mitte :"},
    {LED_M_CDYCENTRE, "CDYCENTRE", "Y-Mitte :"},
    {LED_M_CDPICK, "CDPICK", "Pick Mitte"},
    {LED_M_CDCART, "CDCART", "X/Y-Koordinaten"},
    {LED_M_CDOUTSIDE, "CDOUTSIDE", "Ausserhalb Elementgrenzen. Dynamische Elementgrenzen ?"},
    {LED_M_POSOUTSIDE, "POSOUTSIDE", "Position ausserhalb der Elementgrenzen!"},
    {LED_M_CMDLINE, "SHCMDLINE", "Kommandozeile ? "},
    {LED_M_NOLIBPART, "NOLIBPART", "Bauteil '%s' nicht in der Bibliothek vorhanden!"},
    {LED_M_NONET, "NONET", "Netz '%s' nicht gefunden!"},
    {LED_M_FONTFAIL, "FONTFAIL", "Der Zeichen Font kann nicht geladen werden!"},
    {LED_M_CDPICKASK, "CDPICKASK", "Mittelpunkt fuer Polarkoordinaten selektieren!"},
    {LED_M_CDASKXABS, "CDASKXABS", "Abs. X Koordinate (mm/\") ? "},
    {LED_M_CDASKYABS, "CDASKYABS", "Abs. Y Koordinate (mm/\") ? "},
    {LED_M_CDASKRABS, "CDASKRABS", "Abs. Polarkoord. Radius (mm/\") ? "},
    {LED_M_CDASKAABS, "CDASKAABS", "Abs. Polarkoord. Winkel (Deg./(R)ad.) ? "},
    {LED_M_CDASKXREL, "CDASKXREL", "Rel. X Koordinate (mm/\") ? "},
    {LED_M_CDASKYREL, "CDASKYREL", "Rel. Y Koordinate (mm/\") ? "},
    {LED_M_CDASKRREL, "CDASKRREL", "Rel. Polarkoord. Radius (mm/\") ? "},
    {LED_M_CDASKAREL, "CDASKAREL", "Rel. Polarkoord. Winkel (Deg./(R)ad.) ? "},
    {LED_M_CDROTATE, "CDROTATE", "Drehwinkel (Deg./(R)ad.) ? "},
    // Part information and element choosers.
    {LED_M_CHPARTTITLE, "CHPARTTITLE", "!Bauteilname"},
    {LED_M_CHPARTLABEL, "CHPARTLABEL", "%Bauteilname :"},
    {LED_M_CHNEXTFREE, "CHNEXTFREE", "Naechste freie Nummer zu Name"},
    {LED_M_CHPLACED, "CHPLACED", "Bereits platziert :"},
    {LED_M_CHPARTROW, "CHPARTROW", "%-*s %s%s %s"},
    {LED_M_CHALTPREV, "CHALTPREV", "%&Vorherige"},
    {LED_M_CHALTNEXT, "CHALTNEXT", "%&Naechste"},
    {LED_M_CHALTABORT, "CHALTABORT", "%&Abbruch"},
    {LED_M_CHALTTITLE, "CHALTTITLE", "Alternativbauform"},
    {LED_M_CHALTLABEL, "CHALTLABEL", "Bauformname :"},
    {LED_M_CHCTRLTITLE, "CHCTRLTITLE", "!Steuerung/Strategieparameter Datensatz ? "},
    {LED_M_CHCTRLLAYOUT, "CHCTRLLAYOUT", "Aktuelles Layout"},
    {LED_M_CHATTRNAME, "CHATTRNAME", "Attributname ? "},
    {LED_M_CHATTRVALUE, "CHATTRVALUE", "Attributwert ? "},
    // Part and net selection.
    {LED_M_SELTITLEPAT, "SELTITLEPAT", "Bauteilname(nsmuster)"},
    {LED_M_SELTITLE, "SELTITLE", "%Bauteilname :"},
    {LED_M_SELLABEL, "SELLABEL", "Bauteilname(nsmuster) :"},
    {LED_M_SELGRPSEL, "SELGRPSEL", "Gruppe selektieren"},
    {LED_M_SELNEXTFREE, "SELNEXTFREE", "Naechste freie Nummer zu Name"},
    {LED_M_SELPATSEL, "SELPATSEL", "Muster selektieren"},
    {LED_M_SELALLSEL, "SELALLSEL", "Alle selektieren"},
    {LED_M_SELGRPDESEL, "SELGRPDESEL", "Gruppe deselektieren"},
    {LED_M_SELPATDESEL, "SELPATDESEL", "Muster deselektieren"},
    {LED_M_SELALLDESEL, "SELALLDESEL", "Alle deselektieren"},
    {LED_M_SELCOL0 + 0, "SELCOL0", "Unplatziert, selektiert :"},
    {LED_M_SELCOL0 + 1, "SELCOL1", "Platziert, selektiert :"},
    {LED_M_SELCOL0 + 2, "SELCOL2", "Konstruktive :"},
    {LED_M_SELCOL0 + 3, "SELCOL3", "Unplatziert, unselektiert :"},
    {LED_M_SELCOL0 + 4, "SELCOL4", "Platziert, unselektiert :"},
    {LED_M_SELNOSEL, "SELNOSEL", "Keine selektierten Bauteile vorhanden!"},
    {LED_M_SELNOUNSEL, "SELNOUNSEL", "Keine unselektierten Bauteile vorhanden!"},
    {LED_M_SELASKDEF, "SELASKDEF", "Bauteilname (%s) ? "},
    {LED_M_SELASKPAT, "SELASKPAT", "Bauteilname(nsmuster) ? "},
    {LED_M_SELASK, "SELASK", "%Bauteilname ? "},
    {LED_M_SELINFONOT, "SELINFONOT", "%s nicht in Netzliste"},
    {LED_M_SELINFO, "SELINFO", "%s, Gehaeuse %s, Symbol %s, Seite %s, Wert %s"},
    {LED_M_SELINFONET, "SELINFONET", "%s, Gehaeuse %s, Symbol %s, Seite %s, Wert %s, Netz %s"},
    {LED_M_SELINFONETS, "SELINFONETS",
     "%s, Gehaeuse %s, Symbol %s, Seite %s, Wert %s, Netze %s / %s"},
    {LED_M_NETLOOP, "NETLOOP", "Netzelemente selektieren (Schleife)!"},
    {LED_M_NETPICKONE, "NETPICKONE", "Netzelement selektieren!"},
    {LED_M_NETNAME, "NETNAME", "Netzname : %s"},
    {LED_M_NETUNDEF, "NETUNDEF", "Element ist nicht in der Netzliste definiert!"},
    {LED_M_NETNOVIS, "NETNOVIS", "Keine sichtbaren Netze vorhanden!"},
    {LED_M_NETNOINVIS, "NETNOINVIS", "Keine unsichtbaren Netze vorhanden!"},
    {LED_M_NETASKPAT, "NETASKPAT", "Netzname oder Namensmuster ? "},
    {LED_M_NETASK, "NETASK", "%Netzname ? "},
    {LED_M_NETNONE, "NETNONE", "Keine Netzvorgabe"},
    {LED_M_NETPICKBTN, "NETPICKBTN", "Netzpick"},
    {LED_M_NETLIST0 + 0, "NETLIST0", "Netzliste : "},
    {LED_M_NETLIST0 + 1, "NETLIST1", "Sichtbare Netze : "},
    {LED_M_NETLIST0 + 2, "NETLIST2", "Unsichtbare Netze : "},
    {LED_M_NETHIDDEN, "NETHIDDEN", "%s (Unroutes unsichtbar)"},
    {LED_M_NETEND, "NETEND", "Beenden"},
    {LED_M_NETLOAD, "NETLOAD", "Laden"},
    {LED_M_NETSAVE, "NETSAVE", "Speichern"},
    {LED_M_ASKLIBPAT, "ASKLIBPAT", "Bibliotheksteilname(nsmuster) ? "},
    {LED_M_ASKBLKREF, "ASKBLKREF", "Schaltungsblockreferenz ? "},
    {LED_M_ASKBLKNAME, "ASKBLKNAME", "Schaltungsblockname ? "},
    // Colour table panel, palette and power layers.
    {LED_M_CPTITLE, "CPTITLE", "Farbtabelle:"},
    {LED_M_CPOTHER, "CPOTHER", "-> Andere Lagen"},
    {LED_M_CPTODOC, "CPTODOC", "-> Dok.-Lagen"},
    {LED_M_CPSCAN, "CPSCAN", "(Scan)"},
    {LED_M_CPSCANTIP, "CPSCANTIP", "Benutzte Lagen mit * markieren"},
    {LED_M_CPDOCNAME, "CPDOCNAME", "Dokumentarlage %d"},
    {LED_M_CPSIGHEAD, "CPSIGHEAD", "Signallagen:"},
    {LED_M_CPPOWHEAD, "CPPOWHEAD", "Versorgung:"},
    {LED_M_CPSPECHEAD, "CPSPECHEAD", "Speziallagen:"},
    {LED_M_CPSIG, "CPSIG", "Signal %d"},
    {LED_M_CPSIGTOP, "CPSIGTOP", " Signal %d"},
    {LED_M_CPSIGTOPOWN, "CPSIGTOPOWN", "(Signal %d)"},
    {LED_M_CPSPEC0 + 0, "CPSPEC00", "Alle Lagen"},
    {LED_M_CPSPEC0 + 1, "CPSPEC01", "Umrandung"},
    {LED_M_CPSPEC0 + 2, "CPSPEC02", ""},
    {LED_M_CPSPEC0 + 3, "CPSPEC03", "Unroutes"},
    {LED_M_CPSPEC0 + 4, "CPSPEC04", "Oberste Lage"},
    {LED_M_CPSPEC0 + 5, "CPSPEC05", "Innenlagen"},
    {LED_M_CPSPEC0 + 6, "CPSPEC06", "Bohrungen"},
    {LED_M_CPSPEC0 + 7, "CPSPEC07", "Arbeitsber."},
    {LED_M_CPSPEC0 + 8, "CPSPEC08", "Nullpunkt"},
    {LED_M_CPSPEC0 + 9, "CPSPEC09", "Fehler"},
    {LED_M_CPSPEC0 + 10, "CPSPEC10", "Highlight"},
    {LED_M_CPDRILLCLS, "CPDRILLCLS", "Bohrung '%c'"},
    {LED_M_CPFIXED, "CPFIXED", "Fixiert"},
    {LED_M_CPANCHORED, "CPANCHORED", "Verankert"},
    {LED_M_CPASSIGNEND, "CPASSIGNEND", "(Farbzuweisung Ende)"},
    {LED_M_CPLOAD, "CPLOAD", "(Laden)"},
    {LED_M_CPLOADTIP, "CPLOADTIP", "Farben laden"},
    {LED_M_CPPREVTIP, "CPPREVTIP", "Vorherige Farbpalette laden"},
    {LED_M_CPNEXTTIP, "CPNEXTTIP", "Naechste Farbpalette laden"},
    {LED_M_CPSAVE, "CPSAVE", "(Speichern)"},
    {LED_M_CPSAVETIP, "CPSAVETIP", "Farbpalette '%s' speichern"},
    {LED_M_CPSAVEAS, "CPSAVEAS", "(Speichern unter)"},
    {LED_M_CPSAVEASTIP, "CPSAVEASTIP", "Farben speichern unter"},
    {LED_M_CPASK, "CPASK", "Lage (1..100/P1..12) ? "},
    {LED_M_CPSELECT, "CPSELECT", "Farbe/Muster fuer %s selektieren!"},
    {LED_M_CPHINT, "CPHINT", "Zur Lagenauswahl Lagenbezeichnung statt Farbfeld waehlen!"},
    {LED_M_UILANGUAGE, "UILANGUAGE", "DE"},
    {LED_M_START0 + 0, "STARTLN00", "****************************************************"},
    {LED_M_START0 + 1, "STARTLN01", "*                                                  *"},
    {LED_M_START0 + 2, "STARTLN02", "*                    VUX Layout                    *"},
    {LED_M_START0 + 3, "STARTLN03", "*                                                  *"},
    {LED_M_START0 + 4, "STARTLN04", "*                  Layout-Editor                   *"},
    {LED_M_START0 + 5, "STARTLN05", "*                  Layout Editor                   *"},
    {LED_M_START0 + 6, "STARTLN06", "*                                                  *"},
    {LED_M_START0 + 7, "STARTLN07", "*           Es ist kein Element geladen.           *"},
    {LED_M_START0 + 8, "STARTLN08", "*        Laden Sie ein Layout, ein Bauteil,        *"},
    {LED_M_START0 + 9, "STARTLN09", "*           einen Padstack oder ein Pad,           *"},
    {LED_M_START0 + 10, "STARTLN10", "*       oder legen Sie ein neues Element an.       *"},
    {LED_M_START0 + 11, "STARTLN11", "*     Farben, Raster und Anzeigeeinstellungen      *"},
    {LED_M_START0 + 12, "STARTLN12", "*        gelten fuer das naechste geladene         *"},
    {LED_M_START0 + 13, "STARTLN13", "*         Element; Aenderungen lassen sich         *"},
    {LED_M_START0 + 14, "STARTLN14", "*             als Farbtabelle sichern.             *"},
    {LED_M_START0 + 15, "STARTLN15", "*                                                  *"},
    {LED_M_START0 + 16, "STARTLN16", "*              No element is loaded.               *"},
    {LED_M_START0 + 17, "STARTLN17", "*      Load a layout, part, padstack or pad,       *"},
    {LED_M_START0 + 18, "STARTLN18", "*             or create a new element.             *"},
    {LED_M_START0 + 19, "STARTLN19", "*       Colours, grids and display settings        *"},
    {LED_M_START0 + 20, "STARTLN20", "*        apply to the next element loaded.         *"},
    {LED_M_START0 + 21, "STARTLN21", "*                                                  *"},
    {LED_M_START0 + 22, "STARTLN22", "****************************************************"},
};
// Stops the build when an id is added without a row or a row without an id. It does not notice two
// rows with the same id; the assert in init does. Together they show that no slot stays empty,
// since as many rows as slots, with no slot used twice, must fill them all.
static_assert(std::size(kBuiltins) == LED_M_COUNT, "one built-in text per message slot");
// sizeof counts the terminating null of the string as well, hence the - 1. When LED_STARTLINES
// grows, LED_STARTSELECT needs another letter, besides the new row in the table above.
static_assert(sizeof LED_STARTSELECT - 1 == LED_STARTLINES, "one selection letter per line");

// One fixed row per message id, holding up to LA_TEXTSIZE - 1 bytes and the null. A row never
// moves, so a pointer from led_msg stays valid for the whole run, but the characters behind it
// change when the slot is rewritten, for example by led_msgreset.
char g_text[LED_M_COUNT][LA_TEXTSIZE];
// Key of each slot, pointing into the constant table. Null means that the slot has not been filled
// yet; init relies on that to notice an id that occurs twice.
const char *g_key[LED_M_COUNT];
// True once the slots are filled. Only led_msgreset sets it back, to force another fill.
bool g_init = false;
// One shared record for all callers of led_loadnotes. init leaves it alone; within this code only
// led_msgreset clears it.
LedLoadNotes g_notes;

// Fills the slots from the constant table, once. led_msg and led_msgslots call it themselves, so
// no caller has to run a setup step first, and a message can be fetched at any point of the
// program's start.
void init() {
  // Returning here does more than save time: a second fill would put the built-in German texts
  // back over slots rewritten since the first one.
  if (g_init) return;
  g_init = true;
  for (const Builtin &b : kBuiltins) {
    // Checks the range before the id is used as an index, and that the slot is still free. A
    // copied row whose id was not changed is caught here at the first message of a build with
    // asserts enabled.
    assert(b.id >= 0 && b.id < LED_M_COUNT && !g_key[b.id]);
    // From here on the slot counts as taken for the check above.
    g_key[b.id] = b.key;
    // The text goes in as an argument, not as the format, because many texts contain conversions
    // of their own: "Design Rule Check : %d%%. %d Fehler." has to arrive in the slot unchanged,
    // with both percent signs. A text longer than the slot is cut and still terminated.
    std::snprintf(g_text[b.id], LA_TEXTSIZE, "%s", b.text);
  }
}

}  // namespace

const char *led_msg(int id) {
  // Comes before the read, since an unfilled slot is an empty string and the caller would show
  // nothing.
  init();
  // Guards ids computed from a base. A caller that adds an unchecked kind or index to a base id
  // may still land on a valid but unrelated message, which this check cannot see, so
  // led_partlistcells limits its kind to 0..2 first.
  assert(id >= 0 && id < LED_M_COUNT);
  // Points at the live slot, not at a copy. A caller that needs the text beyond a later reset or
  // language load must copy it.
  return g_text[id];
}

// Builds the table of replaceable texts for la_loadlang: the slots of this editor, then those of
// uli, sorted by key and closed by a blank entry. The vector belongs to the caller, but the text
// buffers stay here. The result therefore has at least LED_M_COUNT + 1 entries, and its order says
// nothing about message ids.
std::vector<LaMsgEntry> led_msgslots() {
  // Needed even though no text is read here: without it g_key would hold null pointers, which the
  // "%s" below must not get.
  init();
  std::vector<LaMsgEntry> t;
  // Runs over the slots rather than over the constant table, so the entries carry the texts as
  // they are now, including replaced ones.
  for (int i = 0; i < LED_M_COUNT; i++) {
    // The braces give the entry a defined start value, so that a member not set below does not
    // carry random content.
    LaMsgEntry e{};
    // Takes the address of the slot buffer, not of the built-in literal, so that a new text
    // written there is what led_msg returns afterwards. The literal is constant and must not be
    // written to.
    e.text = g_text[i];
    // The key is copied into the entry's own array and cut to its size. A longer key would be
    // shortened here and no longer match its full name, so the length limit stated at the table
    // matters.
    std::snprintf(e.key, sizeof e.key, "%s", g_key[i]);
    t.push_back(e);
  }
  // Must run before the sort so that entries added by uli are ordered along with the editor's own.
  // Their keys share one table with the keys above, so a new key has to differ from those as well.
  uli_errslots(&t);
  // Orders by plain byte value, not by number: "ASKM104E1" comes first, then "ASKM104E10", and
  // "ASKM104E2" after that. std::sort does not keep the order of equal keys, which is one more
  // reason for keys to be unique.
  std::sort(t.begin(), t.end(),
            [](const LaMsgEntry &a, const LaMsgEntry &b) { return std::strcmp(a.key, b.key) < 0; });
  // The end mark goes in after the sort. Its empty key would otherwise move to the front, and a
  // reader that stops at the blank entry would find an empty table.
  t.push_back(LaMsgEntry{});
  return t;
}

// Offers all slots to la_loadlang under the name "lytmsg" and returns its result unchanged. Texts
// fetched with led_msg before this call may read differently afterwards, because they share the
// slots.
int led_loadmsgs() {
  // The table lives only until this function returns, so t.data() must not be kept. What lasts is
  // the content of the slot buffers the entries refer to.
  std::vector<LaMsgEntry> t = led_msgslots();
  // Passes a bare pointer without a length; the blank entry at the end is what marks where the
  // table stops.
  return la_loadlang("lytmsg", t.data());
}

// Puts texts, keys and load notes back to their built-in state and has uli reset its messages too.
// Pointers returned by led_msg remain usable and show the built-in text again. Call led_loadmsgs
// afterwards if a language is wanted.
void led_msgreset() {
  // Must be cleared before init is called below, which would otherwise return at once and leave
  // the keys null and the replaced texts in place.
  g_init = false;
  // init accepts only slots whose key is null, so without this loop its assert would fail on the
  // first row. The loop variable is a reference to the pointer; a plain copy would leave the array
  // unchanged.
  for (const char *&k : g_key) k = nullptr;
  // Refills at once instead of waiting for the next led_msg call, so pointers handed out earlier
  // show the built-in texts as soon as this function returns.
  init();
  // The slots that uli contributes to the table of led_msgslots are not in g_text, so refilling
  // that array does not reach them.
  uli_errmsgreset();
  // Assigning a new value clears the record in place; references obtained from led_loadnotes stay
  // valid and see the cleared content.
  g_notes = LedLoadNotes{};
}

// Returns the shared record itself, so callers can both read and change it. A caller that wants to
// keep the values past a reset has to copy them; storing the reference is not enough.
LedLoadNotes &led_loadnotes() { return g_notes; }

// Formats message id with the arguments that follow and shows the result as an error message. The
// compiler cannot check the arguments against the text, so their number and types must fit the
// conversions in the table: LED_M_PARTMISSING takes one string, and "R1" gives "Bauteil 'R1' nicht
// gefunden!". Menu labels with a leading "%" must not be shown this way.
int led_msgshow(int id, ...) {
  // One more than LED_MSGMAX for the terminating null. The buffer is local, so the text exists
  // only until this function returns.
  char text[LED_MSGMAX + 1];
  va_list ap;
  // Names the last fixed parameter; the arguments begin right after it.
  va_start(ap, id);
  // The current slot text is the format, so a text that replaces the built-in one needs the same
  // conversions in the same order: LED_M_NOTINLIB must keep three strings. Output beyond
  // LED_MSGMAX bytes is cut, which long element or library names can bring about.
  std::vsnprintf(text, sizeof text, led_msg(id), ap);
  // Required after va_start before the function ends, and placed after the last use of ap.
  va_end(ap);
  // Receives the finished text, so the conversions are already resolved at this point.
  vis_errmsg(text);
  // The result is constant and says nothing about whether the message appeared. It lets the
  // functions below, and their callers, show a message and return in one statement.
  return 0;
}

// ---- One-line messages ----------------------------------------------------------------------

int led_msgnopick() { return led_msgshow(LED_M_NOPICK); }
// For an element that is anchored ("verankert"). The text has no conversions, so no argument
// follows the id.
int led_msgfixed() { return led_msgshow(LED_M_FIXED); }
// Uses "Die Standardvia Definition fehlt!". The table also has LED_M_NOSTDVIADEF with nearly the
// same meaning under another key; a changed wording has to go into the right one.
int led_msgnostdvia() { return led_msgshow(LED_M_NOSTDVIA); }
// Not the same message as LED_M_FONTFAIL, whose text differs only by a final exclamation mark.
// Both have their own key, so a translation has to cover both.
int led_msgnofont() { return led_msgshow(LED_M_NOFONT); }
// Says that single parts are missing from the picture because they could not be loaded.
int led_msgnoparts() { return led_msgshow(LED_M_NOPARTS); }
// Says that some connected pins are missing. It names none of them, as the text has no place for a
// name.
int led_msgnopins() { return led_msgshow(LED_M_NOPINS); }
// For a library whose name is not known at all. When the library is known but lacks the element,
// led_msgnotinlib below is the one to use.
int led_msgnolib() { return led_msgshow(LED_M_NOLIB); }
// Says that an element is not in a library, naming its class, its own name and the library. name
// and library go straight to "%s", so both must be valid strings and not null.
int led_msgnotinlib(int cls, const char *name, const char *library) {
  // The order of the arguments follows the text "%s '%s' nicht in der Bibliothek '%s' vorhanden!":
  // class name, element, library. All three are strings, so a swap would compile and simply read
  // wrong.
  return led_msgshow(LED_M_NOTINLIB, vis_classname(cls), name, library);
}
// For a polygon as defined by the user's input, "Das definierte Polygon ist ungueltig!".
// LED_M_BADPOLY, despite the name of this function, is another message, about faulty polygon data.
int led_msgbadpoly() { return led_msgshow(LED_M_BADPOLYDEF); }
// For a work area whose definition is invalid. The question about a work area that has been
// exceeded is a separate text, LED_M_WSEXCEEDED.
int led_msgbadworkspace() { return led_msgshow(LED_M_BADWORKSPACE); }
// Tells that a change is no longer possible at this point; the text gives no reason.
int led_msgnochange() { return led_msgshow(LED_M_NOCHANGE); }
// Names a part that the netlist does not contain. LED_M_PARTMISSING and LED_M_NOLIBPART are
// separate texts, for a part not found and for one missing from the library. name must not be
// null.
int led_msgpartnotinnet(const char *name) { return led_msgshow(LED_M_PARTNOTINNET, name); }
// The counterpart for nets: the text says that the net is not in the netlist, whereas LED_M_NONET
// just says that it was not found. name must not be null here either.
int led_msgnetnotinnet(const char *name) { return led_msgshow(LED_M_NETNOTINNET, name); }
// Reports that calling a program module failed. Neither the module nor the cause is part of the
// text, so a caller that knows them has to report them separately.
int led_msgmodulefail() { return led_msgshow(LED_M_MODULEFAIL); }
// Shows LED_M_POSOUTSIDE, a plain statement that the position lies outside the element's limits.
// LED_M_CDOUTSIDE starts much the same but ends in a question, which a message without an answer
// cannot serve.
int led_msgoutside() { return led_msgshow(LED_M_POSOUTSIDE); }

// Refuses a command that does not fit the current element. The message depends on elemclass in the
// editor state, so it must be called while that still describes the element the command was meant
// for.
int led_msgbadlevel() {
  // Read once, so that the test and the class name below refer to the same value.
  int cls = led_st().elemclass;
  // A negative class means that no element is loaded. This has to be settled first, because there
  // is then no class name to put into the other message.
  if (cls < 0) return led_msgshow(LED_M_NOELEM);
  // The class name is joined directly to "ebene" in the text: a name "Layout" gives "Befehl auf
  // Layoutebene nicht erlaubt!". A replacement text must keep the single "%s", though it may place
  // it elsewhere.
  return led_msgshow(LED_M_BADLEVEL, vis_classname(cls));
}
