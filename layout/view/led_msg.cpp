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

// One row of the built-in table: init copies each row into the slot its id names, so the order of
// rows does not matter for lookup. The table itself is constant and stays as the source from which
// led_msgreset restores the slots.
struct Builtin {
  // Index into g_text and g_key, so it must lie in 0..LED_M_COUNT - 1. A group built on a base id
  // takes successive slots: LED_M_ANGLE0 + 0 to LED_M_ANGLE0 + 3 needs four, and the next id must
  // start after them or two rows claim the same slot.
  int id;
  // Name under which led_msgslots lists the slot. It is independent of the id, as in
  // LED_M_BADDRILL with "ASKBADDRILL", so renumbering the ids leaves the keys as they are.
  const char *key;
  // Either a printf format, a plain text or a menu entry. In a format the conversions are a
  // contract with the code that fills them: "%s '%s' nicht in der Bibliothek '%s' vorhanden!"
  // needs three strings in that order.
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
    // Trace point list and trace feedback.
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
// Equal counts alone would let one id appear twice while another has no row. Together with the
// assert in init, which refuses an id out of range or used before, they prove that each slot is
// filled exactly once. A new id therefore needs its row in kBuiltins in the same change.
static_assert(std::size(kBuiltins) == LED_M_COUNT, "one built-in text per message slot");
// The subtracted 1 is the terminating null byte that sizeof counts in a string literal. This works
// only while LED_STARTSELECT is a literal or a char array; for a pointer, sizeof would give the
// pointer's size instead of the text's.
static_assert(sizeof LED_STARTSELECT - 1 == LED_STARTLINES, "one selection letter per line");

// The current texts, one fixed row per id. They are writable copies, not pointers to the literals,
// so that a text can be replaced in place while addresses handed out by led_msg and led_msgslots
// stay valid for the whole run.
char g_text[LED_M_COUNT][LA_TEXTSIZE];
// Key of each slot, pointing at the literal in kBuiltins, so nothing here is owned or freed. Null
// means that init has not filled the slot yet, which is what its duplicate check relies on.
const char *g_key[LED_M_COUNT];
// True once the slots hold their texts. It is a constant-initialised static, as kBuiltins is
// constexpr, so led_msg also works when it is called from the start-up initialiser of another
// source file.
bool g_init = false;
// The single record behind led_loadnotes; callers read and change it in place, and in this file
// only led_msgreset assigns it.
LedLoadNotes g_notes;

// Fills g_text and g_key from kBuiltins on the first call and does nothing afterwards. Each
// function that reads the slots calls it first, so no explicit start-up call is needed.
void init() {
  // The early return does more than save time: it keeps a later led_msg from copying the built-in
  // texts over slots whose contents have been replaced since.
  if (g_init) return;
  g_init = true;
  for (const Builtin &b : kBuiltins) {
    // The range test has to come first, because the key test already indexes with the id. A key
    // that is not null means an earlier row used the same id; this also obliges led_msgreset to
    // clear the keys before it fills the table again.
    assert(b.id >= 0 && b.id < LED_M_COUNT && !g_key[b.id]);
    g_key[b.id] = b.key;
    // The text is passed as an argument of "%s" and not as the format itself, so its own percent
    // signs are copied as characters: "%2d: &%s" arrives unchanged and is formatted only when
    // used. A text longer than LA_TEXTSIZE - 1 bytes is cut and still terminated.
    std::snprintf(g_text[b.id], LA_TEXTSIZE, "%s", b.text);
  }
}

}  // namespace

// Returns the slot itself, not a copy. The pointer stays valid, but what it shows changes when the
// slot is rewritten, for example by led_msgreset, so a caller that needs the old wording must copy
// it.
const char *led_msg(int id) {
  init();
  // The check exists only in builds with assertions enabled; otherwise the id indexes the array
  // directly, so callers must pass a valid slot number. For grouped ids that means keeping the
  // offset inside the group.
  assert(id >= 0 && id < LED_M_COUNT);
  return g_text[id];
}

// Builds the table of replaceable texts: one entry per slot of this file, then those of
// uli_errslots, sorted by key and closed by an empty entry. Each call builds a new vector, but the
// text addresses lead to the shared slots, so writing through an entry changes what led_msg
// returns.
std::vector<LaMsgEntry> led_msgslots() {
  init();
  std::vector<LaMsgEntry> t;
  for (int i = 0; i < LED_M_COUNT; i++) {
    // Value initialisation clears the members that the loop does not set, so no entry carries
    // leftover stack contents.
    LaMsgEntry e{};
    // Points at the writable row and not at the literal in kBuiltins, which must not be modified.
    // A replacement has to fit the row: at most LA_TEXTSIZE - 1 bytes and the terminator.
    e.text = g_text[i];
    // The key is copied into the entry, unlike the text, and would be cut if it did not fit the
    // array. A cut key would no longer equal the name in kBuiltins, hence the length limit stated
    // there.
    std::snprintf(e.key, sizeof e.key, "%s", g_key[i]);
    t.push_back(e);
  }
  // Has to run before the sort, so that the entries it adds to the vector are ordered together
  // with the editor's own and end up ahead of the closing entry.
  uli_errslots(&t);
  // Plain byte order, not numeric order: "INM139E10" comes after "INM139E1", which is its prefix,
  // and before "INM139E2", because '1' is less than '2'. Slot numbers are therefore no longer
  // positions in the table from here on; an entry has to be found by its key.
  std::sort(t.begin(), t.end(),
            [](const LaMsgEntry &a, const LaMsgEntry &b) { return std::strcmp(a.key, b.key) < 0; });
  // The closing entry is added after the sort because its key is empty, and an empty string
  // compares less than every other one; sorted along with the rest it would land at the front. The
  // vector's size thus counts one entry more than there are messages.
  t.push_back(LaMsgEntry{});
  return t;
}

// Hands the slots to la_loadlang under the name "lytmsg" and passes its result on unchanged.
// Calling led_msgslots first also makes sure that the built-in texts are in place, so a slot that
// is not replaced still has its default.
int led_loadmsgs() {
  // The table needs a named variable, since data() points into it and it must live until
  // la_loadlang returns. The rows of g_text behind the entries are static and outlast it.
  std::vector<LaMsgEntry> t = led_msgslots();
  // No length is passed along, only the address of the first entry, so the empty last entry is
  // what marks the end of the table.
  return la_loadlang("lytmsg", t.data());
}

// Puts the module back to its built-in state: own texts, keys, the error texts of the User
// Language side and the load notes. Texts replaced since the start are lost, and led_loadmsgs has
// to be called again if they are wanted.
void led_msgreset() {
  // Must be cleared before init is called below, which would otherwise return at once and leave
  // the replaced texts standing.
  g_init = false;
  // The loop variable is a reference to the array element; with a plain pointer only a copy would
  // be set to null. The keys would then still be set when init runs and its duplicate check would
  // fail on the first row.
  for (const char *&k : g_key) k = nullptr;
  // Refills at once instead of waiting for the next led_msg, so pointers that callers kept from
  // earlier show the built-in texts again as soon as this function returns.
  init();
  // These texts have no rows in kBuiltins, so init cannot restore them and they need a reset of
  // their own.
  uli_errmsgreset();
  // Assigned in place, so a reference obtained earlier from led_loadnotes stays valid and sees the
  // fresh record.
  g_notes = LedLoadNotes{};
}

// Gives out the record itself: changes made through the reference are kept for later callers until
// led_msgreset. A caller that wants a private snapshot must copy it.
LedLoadNotes &led_loadnotes() { return g_notes; }

// Formats the text of slot id with the further arguments and shows it through vis_errmsg. The
// arguments must match the conversions of the slot's current text in number, type and order, which
// the compiler cannot check because the format is looked up at run time. Menu entries such as
// "%&Abbruch" use the percent sign for something other than a conversion and must not be shown
// this way.
int led_msgshow(int id, ...) {
  // The extra byte holds the terminator, so up to LED_MSGMAX bytes of message fit.
  char text[LED_MSGMAX + 1];
  va_list ap;
  va_start(ap, id);
  // A result that is too long is cut to LED_MSGMAX bytes and still terminated; long part, net or
  // library names can therefore cost the end of a message but cannot overrun the buffer.
  std::vsnprintf(text, sizeof text, led_msg(id), ap);
  va_end(ap);
  // The buffer lives on the stack and is gone after the return, so the message is passed on while
  // this function is still running.
  vis_errmsg(text);
  // The result is constant and says nothing about the display. The one-line functions below pass
  // it on, so each of them returns 0 as well.
  return 0;
}

// ---- One-line messages ----------------------------------------------------------------------

int led_msgnopick() { return led_msgshow(LED_M_NOPICK); }
// Functions like this one pass no arguments, so their texts must contain no conversion, also when
// replaced: a literal percent sign has to be written as "%%", or vsnprintf would fetch an argument
// that does not exist.
int led_msgfixed() { return led_msgshow(LED_M_FIXED); }
int led_msgnostdvia() { return led_msgshow(LED_M_NOSTDVIA); }
int led_msgnofont() { return led_msgshow(LED_M_NOFONT); }
int led_msgnoparts() { return led_msgshow(LED_M_NOPARTS); }
int led_msgnopins() { return led_msgshow(LED_M_NOPINS); }
int led_msgnolib() { return led_msgshow(LED_M_NOLIB); }
// The class code is turned into its name first, because the slot takes strings only. The order
// class name, name, library follows the three "%s" of the text and must change together with it.
int led_msgnotinlib(int cls, const char *name, const char *library) {
  return led_msgshow(LED_M_NOTINLIB, vis_classname(cls), name, library);
}
int led_msgbadpoly() { return led_msgshow(LED_M_BADPOLYDEF); }
int led_msgbadworkspace() { return led_msgshow(LED_M_BADWORKSPACE); }
int led_msgnochange() { return led_msgshow(LED_M_NOCHANGE); }
// The name fills the only "%s" of the text, so it must be a terminated string and not null. The
// same holds for the net name in the next function.
int led_msgpartnotinnet(const char *name) { return led_msgshow(LED_M_PARTNOTINNET, name); }
int led_msgnetnotinnet(const char *name) { return led_msgshow(LED_M_NETNOTINNET, name); }
int led_msgmodulefail() { return led_msgshow(LED_M_MODULEFAIL); }

// Refuses a command and picks the reason from the loaded element: without an element the text says
// that one is needed, otherwise it names the class on which the command is not allowed.
int led_msgbadlevel() {
  int cls = led_st().elemclass;
  // A negative class stands for no loaded element. It has to be handled before the lookup below,
  // as there is no class to name, and its text takes no argument.
  if (cls < 0) return led_msgshow(LED_M_NOELEM);
  // The class name is put directly in front of "ebene" to form one German word: a name X gives
  // "Befehl auf Xebene nicht erlaubt!". A replaced text has to keep exactly one "%s".
  return led_msgshow(LED_M_BADLEVEL, vis_classname(cls));
}
