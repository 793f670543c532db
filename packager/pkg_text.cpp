// Texts of the packager (pkg_text.h): the slots, their keys and built-in texts.
#include "pkg_text.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <vector>

#include "la_msg.h"

namespace {

// Keeps the packager's message and menu texts in one array of writable slots, which a constant
// table of keys, slot numbers and German defaults fills. The defaults are copied in during static
// initialisation, so from main on a lookup needs no earlier call. A language load first puts the
// defaults back, then hands the language loader a key-sorted table whose entries point straight at
// the slots, so replacements land where lookups read them. Lookups return pointers into the slots,
// not copies. The load and the reset therefore change the text behind pointers that callers
// already hold.
struct TextRow {
  // Name under which the language file can replace this text. It is matched as a string, so
  // renaming a key here cuts the link to entries that use the old name, and the text then stays
  // German.
  const char *key;
  // Slot in g_text, given explicitly so that a row's place in the table has no meaning. Menu rows
  // count from a base: PKG_T_PAR0 + 17 is the last parameter entry and PKG_T_LIST0 starts one
  // later, while the lists run up to PKG_T_LIST0 + 21. A new menu entry has to widen these ranges
  // in the enum too, or its index would run into the slot of the following text.
  int index;
  // Default text, a string literal that must not be written to; this is why the slots hold copies.
  // Its conversions have to fit the arguments the callers pass, in number, type and order. The
  // length limit counts the bytes as stored, so "%%&Abbruch" takes 10 bytes although formatting
  // would print only one of its two percent signs.
  const char *builtin;
};

// Menu texts that begin with the separator mark "%" are kept as formats, the mark doubled.
const TextRow kTexts[] = {
    {"MSGRULE", PKG_T_RULE, "====================="},
    {"MSGTITLE", PKG_T_TITLE, "WENDMAR PACKAGER %s"},
    {"MSGBADFILE", PKG_T_BADFILE, "Der Dateiname enthaelt ungueltige Zeichen!"},
    {"MSGDESIGN", PKG_T_DESIGNFILE, "Design Dateiname ..............: '%s'"},
    {"MSGLIBFILE", PKG_T_LIBFILE, "Bibliothek Dateiname ..........: '%s'"},
    {"MSGALTLIB", PKG_T_ALTLIBFILE, "Alternativbibliothek Dateiname : '%s'"},
    {"MSGTPPREFIX", PKG_T_TPPREFIX, "Testpunktnamensprefix ........ : '%s'"},
    {"MSGTPLIB", PKG_T_TPLIB, "Testpunkte Logische Bibliothek : '%s'"},
    {"MSGTPMODE", PKG_T_TPMODE, "Testpunktmodus ............... : %s"},
    {"MSGTPALL", PKG_T_TPALL, "Alle Netze"},
    {"MSGTPNOSINGLE", PKG_T_TPNOSINGLE, "Keine Single-Pin-Netze"},
    {"MSGBADLAYOUT", PKG_T_BADLAYOUT, "Der Layoutelementname enthaelt ungueltige Zeichen!"},
    {"MSGLAYOUT", PKG_T_LAYOUT, "Layout Elementname ............: '%s'"},
    {"MSGNETCHANGE", PKG_T_NETCHANGE, "Netzlistenaenderung in Layout '%s'/'%s'!"},
    {"MSGRUNANYWAY", PKG_T_RUNANYWAY, "Packagerlauf trotzdem durchfuehren?"},
    {"MSGNOCHANGE", PKG_T_NOCHANGE, "Abbruch ohne Veraenderung der Datenbank."},
    {"MSGNWARN", PKG_T_NWARNINGS, "%d Warnungen."},
    {"MSGNERR", PKG_T_NERRORS, "%d Fehler."},
    {"MSGWRITEFAIL", PKG_T_WRITEFAIL, "Schreibfehler, die Datenbank ist evtl. gestoert!"},
    {"MSGFREEFAIL", PKG_T_FREEFAIL, "Schreibfehler, die Freipindatei ist fehlerhaft!"},
    {"MSGNOERRORS", PKG_T_NOERRORS, "Es wurden keine Fehler festgestellt."},
    {"MSGERRLINE", PKG_T_ERRLINE, "FEHLER: %s!"},
    {"MSGWARNLINE", PKG_T_WARNLINE, "WARNUNG: %s!"},
    {"MSGOUTOFMEM", PKG_T_NOMEM, "Zu wenig Speicherplatz"},
    {"MSGFATAL", PKG_T_FATAL, "Fataler interner Fehler %d"},
    {"MSGASCWRERR", PKG_T_ASCIIERR, "ASCII-Datei Schreibfehler"},
    {"MSGSYMLIST", PKG_T_SYMLIST, "  Symbol : '%s'"},
    {"MSGBADLOGNET", PKG_T_BADLOGNET, "Ungueltiges logisches Netzlistenformat"},
    {"MSGNOSYMDATA", PKG_T_NOSYMDATA, "Attributdaten zu Symbol '%s' Blatt '%s' nicht gefunden"},
    {"MSGNCPINS", PKG_T_NCPINS, "Dem Netz 'n.c.' zugewiesene Pins wurden ignoriert."},
    {"MSGFERRCREATF", PKG_T_DBCREATEF, "Datenbankdatei '%s' kann nicht angelegt werden"},
    {"MSGFERRCREAT", PKG_T_DBCREATE, "Datenbankdatei kann nicht angelegt werden"},
    {"MSGFERRRW", PKG_T_DBACCESS, "Datenbank Schreib-/Lesefehler"},
    {"MSGFERRNODDBF", PKG_T_DBNOTDDBF, "Datei '%s' ist keine Datenbank"},
    {"MSGFERRNODDB", PKG_T_DBNOTDDB, "Datei ist keine Datenbank"},
    {"MSGFERRSTRUCF", PKG_T_DBDAMAGEDF, "Die Datenbankstruktur ist beschaedigt (%s)"},
    {"MSGFERRSTRUC", PKG_T_DBDAMAGED, "Die Datenbankstruktur ist beschaedigt"},
    {"MSGFERRWDATAF", PKG_T_DBFORMATF, "Der Dateiaufbau ist fehlerhaft (%s)"},
    {"MSGFERRWDATA", PKG_T_DBFORMAT, "Der Dateiaufbau ist fehlerhaft"},
    {"MSGFERRNAFMT", PKG_T_DBOLD, "Funktion fuer altes Format nicht verfuegbar"},
    {"MSGFERRLIMIT", PKG_T_DBLIMIT, "Datenbank Limit ueberschritten"},
    {"MSGFERRICFMTF", PKG_T_DBVERSIONF, "Datei '%s' ist zur Programmversion inkompatibel"},
    {"MSGFERRICFMT", PKG_T_DBVERSION, "Datei ist zur Programmversion inkompatibel"},
    {"MSGFERRNOKEYF", PKG_T_DBNOTFOUNDF, "Datenbankeintrag '%s' nicht gefunden"},
    {"MSGFERRNOKEY", PKG_T_DBNOTFOUND, "Datenbankeintrag nicht gefunden"},
    {"MSGFERRNFILEF", PKG_T_DBNOFILEF, "Datei '%s' nicht gefunden"},
    {"MSGFERRNFILE", PKG_T_DBNOFILE, "Datei nicht gefunden"},
    {"MSGFERRRACCF", PKG_T_DBNOREADF, "Datei '%s' Lesezugriff nicht erlaubt"},
    {"MSGFERRRACC", PKG_T_DBNOREAD, "Datei Lesezugriff nicht erlaubt"},
    {"MSGFERRWACCF", PKG_T_DBNOWRITEF, "Datei '%s' ist schreibgeschuetzt"},
    {"MSGFERRWACC", PKG_T_DBNOWRITE, "Datei ist schreibgeschuetzt"},
    {"MSGFERRLOCKF", PKG_T_DBLOCKEDF, "Datei '%s' wird von einem anderen Programm benutzt"},
    {"MSGFERRLOCK", PKG_T_DBLOCKED, "Datei wird von einem anderen Programm benutzt"},
    {"MSGFERROTHER", PKG_T_DBOTHER, "Allgemeiner Datenbankfehler"},
    {"MSGRELOAD", PKG_T_RELOAD, "Von Benutzer '%s' geladenes Layout '%s' neu laden%s!"},
    {"MSGRELOAD2", PKG_T_RELOAD2, ", damit Netzlistenaenderungen dauerhaft wirksam"},
    {"MSGLOCKED", PKG_T_LOCKED, "ACHTUNG: Ziellayout '%s' ist von Benutzer '%s' %s%s!"},
    {"MSGLOCKED2", PKG_T_LOCKED2, "geladen. Bitte Layoutaenderungen JETZT VOR dem Bestaetigen"},
    {"MSGLOCKED3", PKG_T_LOCKED3, " speichern und Layout nach dem Packagerlauf erneut laden"},
    {"MODULEID", PKG_T_MODULEID, "VUX/PACKAGER"},
    {"MSGINVCALL", PKG_T_INVCALL, "Ungueltiger Aufruf!\n"},
    {"MSGKEYWAIT", PKG_T_KEYWAIT, "Weiter mit beliebiger Taste."},
    {"MSGNOSTART", PKG_T_NOSTART, "Programm '%s' kann nicht gestartet werden!"},
    {"MSGNOTIMPL", PKG_T_NOTIMPL, "Nicht implementiert!"},
    {"MSGINFO0", PKG_T_INFO0, "Packager %s     "},
    {"MSGINFO1", PKG_T_INFO1, "Schaltplan -> Layout"},
    {"MSGMAIN0", PKG_T_MAIN0, "&Start"},
    {"MSGMAIN1", PKG_T_MAIN1, "Haupt&menu"},
    {"MSGMAIN2", PKG_T_MAIN2, "S&chaltplan"},
    {"MSGMAIN3", PKG_T_MAIN3, "&Layout"},
    {"MSGMAIN4", PKG_T_MAIN4, "&IC-Design"},
    {"MSGMAIN5", PKG_T_MAIN5, "&Parameter"},
    {"MSGMAIN6", PKG_T_MAIN6, "Programm&ende"},
    {"MSGPAR00", PKG_T_PAR0 + 0, "&Design Dateiname"},
    {"MSGPAR01", PKG_T_PAR0 + 1, "&Bibliotheksname"},
    {"MSGPAR02", PKG_T_PAR0 + 2, "&Layoutelementname"},
    {"MSGPAR03", PKG_T_PAR0 + 3, "Al&ternativbibliothek"},
    {"MSGPAR04", PKG_T_PAR0 + 4, "%%&Alle Parameter"},
    {"MSGPAR05", PKG_T_PAR0 + 5, "%%&Updatemodus"},
    {"MSGPAR06", PKG_T_PAR0 + 6, "&Cleanupmodus"},
    {"MSGPAR07", PKG_T_PAR0 + 7, "%%&Fehlerbehandlung"},
    {"MSGPAR08", PKG_T_PAR0 + 8, "Fehler&report"},
    {"MSGPAR09", PKG_T_PAR0 + 9, "%%Test&punktnamensprefix"},
    {"MSGPAR10", PKG_T_PAR0 + 10, "Testpunkte l&ogische Bibliothek"},
    {"MSGPAR11", PKG_T_PAR0 + 11, "Testpunkt&modus"},
    {"MSGPAR12", PKG_T_PAR0 + 12, "Testpunktbearbeitung ruec&ksetzen"},
    {"MSGPAR13", PKG_T_PAR0 + 13, "%%Block&nummerierung"},
    {"MSGPAR14", PKG_T_PAR0 + 14, "%%Unbenannte Net&ze"},
    {"MSGPAR15", PKG_T_PAR0 + 15, "%%Lad&en Parameter"},
    {"MSGPAR16", PKG_T_PAR0 + 16, "Spe&ichern Parameter"},
    {"MSGPAR17", PKG_T_PAR0 + 17, "Loes&chen Parameter"},
    {"MSGLST100A", PKG_T_LIST0 + 0, "&Standard"},
    {"MSGLST100B", PKG_T_LIST0 + 1, "&Fehlpins ignorieren"},
    {"MSGLST100C", PKG_T_LIST0 + 2, "%%&Abbruch"},
    {"MSGLST101A", PKG_T_LIST0 + 3, "&Kein Update"},
    {"MSGLST101B", PKG_T_LIST0 + 4, "&Definitionsupdate"},
    {"MSGLST101C", PKG_T_LIST0 + 5, "%%&Abbruch"},
    {"MSGLST102A", PKG_T_LIST0 + 6, "&Alle Netze"},
    {"MSGLST102B", PKG_T_LIST0 + 7, "&Keine Single-Pin-Netze"},
    {"MSGLST102C", PKG_T_LIST0 + 8, "%%&Abbruch"},
    {"MSGLST103A", PKG_T_LIST0 + 9, "&Sub-Bloecke getrennt"},
    {"MSGLST103B", PKG_T_LIST0 + 10, "&Alle Bloecke gemeinsam"},
    {"MSGLST103C", PKG_T_LIST0 + 11, "%%&Abbruch"},
    {"MSGLST104A", PKG_T_LIST0 + 12, "Pins $net-Wechsel ignorieren"},
    {"MSGLST104B", PKG_T_LIST0 + 13, "Pins $net-Wechsel anzeigen"},
    {"MSGLST104C", PKG_T_LIST0 + 14, "%%&Abbruch"},
    {"MSGLST105A", PKG_T_LIST0 + 15, "@&Nummer"},
    {"MSGLST105B", PKG_T_LIST0 + 16, "_&Bauteilname_Pinname"},
    {"MSGLST105C", PKG_T_LIST0 + 17, "_&s_Bauteilname_Pinnname"},
    {"MSGLST105D", PKG_T_LIST0 + 18, "%%&Abbruch"},
    {"MSGLST106A", PKG_T_LIST0 + 19, "&Kein Cleanup"},
    {"MSGLST106B", PKG_T_LIST0 + 20, "&Definitionscleanup"},
    {"MSGLST106C", PKG_T_LIST0 + 21, "%%&Abbruch"},
    {"MSGASKDESIGN", PKG_T_ASKDESIGN, "Design Dateiname ? "},
    {"MSGASKLIB", PKG_T_ASKLIB, "Design Bibliotheksname ? "},
    {"MSGASKALTLIB", PKG_T_ASKALTLIB, "Design Alternativbibliotheksname ? "},
    {"MSGASKPREFIX", PKG_T_ASKPREFIX, "Testpunktnamensprefix ? "},
    {"MSGTPSELECT", PKG_T_TPSELECT, "Auswahl Testpunkte logische Bibliothek, - zur Deaktivierung."},
    {"MSGPARLOADED", PKG_T_PARLOADED, "Parameterdatensatz '%s' geladen."},
    {"MSGPARSAVED", PKG_T_PARSAVED, "Parameterdatensatz '%s' gespeichert."},
    {"MSGPARASKDEL", PKG_T_PARASKDEL, "Parameterdatensatz '%s' loeschen ?"},
    {"MSGPARDELETED", PKG_T_PARDELETED, "Parameterdatensatz '%s' geloescht."},
    {"MSGNOSHEET", PKG_T_NOSHEET, "Es gibt keine Schaltplan Netzliste"},
    {"MSGACTPLAN", PKG_T_ACTPLAN, "Aktiver Planname ..............: '%s'."},
    {"MSGACTBLOCK", PKG_T_ACTBLOCK, "Aktiver Block/Planname ........: '[%d]%s' / '%s'."},
    {"MSGNONETLIST", PKG_T_NONETLIST, "Netzliste '%s' nicht gefunden"},
    {"MSGNOLIB", PKG_T_NOLIB, "Bibliothek '%s' konnte nicht geoeffnet werden"},
    {"MSGNOALTLIB", PKG_T_NOALTLIB, "Alternativbibliothek '%s' nicht gefunden"},
    {"MSGQSYMBOL", PKG_T_QSYMBOL, "Fragliches Symbol : '%s'"},
    {"MSGQPART", PKG_T_QPART, "Fragliches Bauteil : '%s'"},
    {"MSGPORTLONG", PKG_T_PORTLONG, "Blockname von Port '%s' ist zu lang"},
    {"MSGNETLONG", PKG_T_NETLONG, "Blockname von Netz '%s' ist zu lang"},
    {"MSGSYMLONG", PKG_T_SYMLONG, "Blockname von Symbol '%s' ist zu lang"},
    {"MSGNEGNET", PKG_T_NEGNET, "Netz '%s' hat ungueltige negative Nummer"},
    {"MSGMULTINUM", PKG_T_MULTINUM, "Netz '%s' hat mehrere Netznummern"},
    {"MSGSYMPINATTR", PKG_T_SYMPINATTR, "Symbolpin '%s' fuer Attribut '%s' nicht gefunden"},
    {"MSGNOTDEFINED", PKG_T_NOTDEFINED, "Symbol '%s' wurde nicht definiert"},
    {"MSGSYMMULTI", PKG_T_SYMMULTI, "Symbol '%s' mehrfach definiert"},
    {"MSGVIRTVARIANT", PKG_T_VIRTVARIANT, "Virtuelle Variantenbauteile nicht erlaubt ('%s')"},
    {"MSGSUBINTERNAL", PKG_T_SUBINTERNAL, "Definition '%s' Unterbauteile net internal deaktiv"},
    {"MSGBADLOGPART", PKG_T_BADLOGPART, "Ungueltiges logisches Bauteilformat : '%s'"},
    {"MSGFIXATTRNF", PKG_T_FIXATTRNF, "Festnetz-Attribut '%s' nicht gefunden"},
    {"MSGFIXATTRBAD", PKG_T_FIXATTRBAD, "Festnetz-Attribut '%s' ungueltig"},
    {"MSGFIXPINNF", PKG_T_FIXPINNF, "Festnetzdaten-Pin '%s' nicht gefunden"},
    {"MSGPINMULTPART", PKG_T_PINMULTIPART, "Pin '%s' ist mehreren Teilen zugeordnet"},
    {"MSGPINMULTIUSE", PKG_T_PINMULTIUSE, "Pin '%s' mehrfach/verschieden verwendet"},
    {"MSGSWAPPINNF", PKG_T_SWAPPINNF, "Swapdaten-Pin '%s' nicht gefunden"},
    {"MSGSWAPBAD", PKG_T_SWAPBAD, "Ungueltige Swapdaten fuer Pin '%s'"},
    {"MSGVARXLAT", PKG_T_VARXLAT, "Variantensymbol '%s': xlat mit Gattern nicht erlaubt"},
    {"MSGXLATPINNF", PKG_T_XLATPINNF, "xlat-Pin '%s' auf dem Layoutbauteilmakro nicht vorhanden"},
    {"MSGGPNF", PKG_T_GPNF, "Zuordnung fuer $gp '%s' nicht gefunden"},
    {"MSGNOTMAPPABLE", PKG_T_NOTMAPPABLE, "Symbol '%s' nicht umsetzbar"},
    {"MSGASSIGNPINNF", PKG_T_ASSIGNPINNF, "Zuweisungs-Pin '%s' nicht gefunden"},
    {"MSGNETATTRMISS", PKG_T_NETATTRMISS, "Pin '%s' Netz-Attribut fehlt"},
    {"MSGBADRWIDTH", PKG_T_BADRWIDTH, "Pin '%s' hat ungueltige Routing-Breite"},
    {"MSGBADMINDIST", PKG_T_BADMINDIST, "Pin '%s' hat ungueltigen Min.-Abstand"},
    {"MSGBADSWIDTH", PKG_T_BADSWIDTH, "Pin '%s' hat ungueltige Versorgungs-Breite"},
    {"MSGBADPRIO", PKG_T_BADPRIO, "Pin '%s' hat ungueltige Netz-Prioritaet"},
    {"MSGPINATTRNF", PKG_T_PINATTRNF, "Pin '%s' fuer Attribut '%s' nicht gefunden"},
    {"MSGSINGLEMULTI", PKG_T_SINGLEMULTI, "Einzel-Sub-Block '%s' mehrfach verwendet"},
    {"MSGNOBLOCK", PKG_T_NOBLOCK, "Kein Schaltplanblatt mit Blockname '%s' gefunden"},
    {"MSGBLOCKLOOP", PKG_T_BLOCKLOOP, "Block '%s' rekursiv aufgerufen"},
    {"MSGPORTPINNF", PKG_T_PORTPINNF, "Port-Pin '%s' nicht gefunden"},
    {"MSGSYNTHLONG", PKG_T_SYNTHLONG, "Synth. Name von Bauteil zu '%s' ist zu lang"},
    {"MSGLOGPINNF", PKG_T_LOGPINNF, "Logischer Pin '%s' kann nicht umgesetzt werden"},
    {"MSGGATENF", PKG_T_GATENF, "Pin '%s' fuer Gate Vorgabe nicht gefunden"},
    {"MSGALTOFF", PKG_T_ALTOFF, "Bauteil '%s' Alternativbauformen durch $plname deaktiviert"},
    {"MSGNOASSIGN", PKG_T_NOASSIGN, "Keine Zuweisung fuer Symbolpin '%s' gefunden"},
    {"MSGNOPINMACRO", PKG_T_NOPINMACRO, "Bzw. kein Pin '%s' auf Bauteilmakro '%s' vorhanden"},
    {"MSGBUSLONG", PKG_T_BUSLONG, "Pin '%s' Bus Name ist zu lang"},
    {"MSGBADNETNUM", PKG_T_BADNETNUM, "Pin '%s' Netznummer ist ungueltig"},
    {"MSGQVARPART", PKG_T_QVARPART, "Fragliches Variantenbauteil : '%s'"},
    {"MSGVARPOL", PKG_T_VARPOL, "Pin '%s' verschieden gepolt verwendet"},
    {"MSGDRCNEG", PKG_T_DRCNEG, "Netz '%s' hat ungueltige negative DRC-Blockzuweisung"},
    {"MSGNETTYPEMIX", PKG_T_NETTYPEMIX, "Netz '%s' $nettype=mixed da '%s'<>'%s' von '%s'"},
    {"MSGDRCDIFF", PKG_T_DRCDIFF, "Netz '%s' sind verschiedene DRC-Blocknummern zugewiesen"},
    {"MSGNETNAMECONF", PKG_T_NETNAMECONF,
     "Widerspruechliche $netname-Netznamensvorgaben '%s'<>'%s'"},
    {"MSGNETATTRDIFF", PKG_T_NETATTRDIFF,
     "Netz '%s' verschiedene Werte '%s' ('%s'<>'%s' von '%s'/'%s')"},
    {"MSGNETNAMELONG", PKG_T_NETNAMELONG, "Netzname zu '%s'/'%s' zu lang"},
    {"MSGNETCOLL", PKG_T_NETCOLL, "Netznamenskollision '%s'"},
    {"MSGOPTSTART", PKG_T_OPTSTART, "Optimierung Start (%d Bauteile vorhanden)."},
    {"MSGOPTEND", PKG_T_OPTEND, "Optimierung Ende (%d Bauteile entfernt)."},
    {"MSGONLYIN", PKG_T_ONLYIN, "Netz '%s' hat nur Eingaenge"},
    {"MSGDRVCOLL", PKG_T_DRVCOLL, "Treiber-Kollision auf Netz '%s'"},
    {"MSGQLAYPIN", PKG_T_QLAYPIN, "  Fragliches Layoutbauteil '%s' Pin '%s' (%s)"},
    {"MSGQLAYSYM", PKG_T_QLAYSYM, "    Symbol '%s' Pin '%s'"},
    {"MSGTYPE0", PKG_T_TYPE0, "---"},
    {"MSGTYPE1", PKG_T_TYPE1, "Eingang"},
    {"MSGTYPE2", PKG_T_TYPE2, "Ausgang"},
    {"MSGTYPE3", PKG_T_TYPE3, "Bidirektional"},
    {"MSGTYPE4", PKG_T_TYPE4, "Analog"},
    {"MSGTYPE5", PKG_T_TYPE5, "Versorgung"},
    {"MSGDEFNOTINLIB", PKG_T_DEFNOTINLIB, "Logische Definition zu '%s' nicht in Bibliothek"},
    {"MSGPLNAMEFIXED", PKG_T_PLNAMEFIXED,
     "Bibliotheksteilname ($plname) fuer '%s' ist nicht aenderbar"},
    {"MSGNODEFAULT", PKG_T_NODEFAULT, "  Kein default-Kommando in logischer Definition"},
    {"MSGMAINBAD", PKG_T_MAINBAD, "Definition '%s' Hauptbauteil falsch definiert"},
    {"MSGDEFASSIGN", PKG_T_DEFASSIGN, "Symbol '%s' Definitionszuweisung nicht erlaubt"},
    {"MSGDEFINCONS", PKG_T_DEFINCONS, "Symbol '%s' Definitionszuweisungen nicht konsistent:"},
    {"MSGDEFINCONS2", PKG_T_DEFINCONS2, " (mainpart/subpart '%s'<>'%s')!"},
    {"MSGDEFCLASS", PKG_T_DEFCLASS, "Symbol '%s' Definitionszuweisung hat ungueltige Klasse:"},
    {"MSGDEFCLASS2", PKG_T_DEFCLASS2, " ('%s'<>'%s')!"},
    {"MSGBADPHYS", PKG_T_BADPHYS, "Symbol '%s' hat ungueltige phys. Zuweisung"},
    {"MSGBADPKG", PKG_T_BADPKG, "Symbol '%s' hat ungueltigen Gehaeusenamen"},
    {"MSGRLEXTLONG", PKG_T_RLEXTLONG, "Symbol '%s', ueberlanges $rlext '%s' ignoriert"},
    {"MSGBADDEFNAME", PKG_T_BADDEFNAME, "Symbol '%s' hat ungueltigen Definitionsnamen"},
    {"MSGPARTINCOMP", PKG_T_PARTINCOMP, "Bauteil '%s' ('%s') selektierte Definition "},
    {"MSGPARTINCOMP2", PKG_T_PARTINCOMP2, "bzw. Gehaeusenamen inkompatibel zu:"},
    {"MSGPARTFULL", PKG_T_PARTFULL, "Bauteil '%s' ('%s') ist ueberbelegt (Liste:)"},
    {"MSGPARTMULTI", PKG_T_PARTMULTI, "Bauteil '%s' mehrfach definiert"},
    {"MSGMACRONF", PKG_T_MACRONF, "Layoutbauteilmakro '%s' nicht in Bibliothek"},
    {"MSGATTRDIFF", PKG_T_ATTRDIFF, "Bauteil '%s' verschiedene  Werte fuer '%s' ('%s'<>'%s')"},
    {"MSGPINATTRDIFF", PKG_T_PINATTRDIFF, "Pin '%s/%s' verschiedene Werte fuer '%s' ('%s'<>'%s')"},
    {"MSGBADPINFUNC", PKG_T_BADPINFUNC, "Pin '%s' hat ungueltige Pin-Funktion '%s'"},
    {"MSGPINFUNCCONF", PKG_T_PINFUNCCONF, "Pin '%s' hat sich widersprechende Pin-Funktionen"},
    {"MSGDEFLTNAME", PKG_T_DEFAULTNAME, "WARNUNG: Das Netzlistenbauteil mit Defaultnamen '#' %s"},
    {"MSGDEFLTNAME2", PKG_T_DEFAULTNAME2,
     "kann im Layout bei Gruppenfunktionen zu Problemen fuehren!"},
    {"MSGMAINUNUSED", PKG_T_MAINUNUSED, "Bauteil '%s' mainpart nicht benutzt"},
    {"MSGGATEUNUSED", PKG_T_GATEUNUSED, "Bauteil '%s' Gatter unbenutzt (Pin '%s')"},
    {"MSGMACRODATE", PKG_T_MACRODATE, "WARNUNG: Symbolmakro '%s' nach Speichern von Blatt '%s' %s"},
    {"MSGMACRODATE2", PKG_T_MACRODATE2, "geaendert. Evtl. Pinaenderungen werden ignoriert!"},
    {"MSGMACROADV", PKG_T_MACROADVICE, "  Aufruf von Einstellungen / Regelzuweisungen / %s"},
    {"MSGMACROADV2", PKG_T_MACROADVICE2,
     "Connectivity / Projektupdate im Schaltplaneditor empfohlen."},
    {"MSGQMULTI", PKG_T_QMULTI, "Fragliches Mehrfachbauteil '%s' abweichender $noplc-Status :"},
    {"MSGVARUNPLC", PKG_T_VARUNPLACED, "Variante %d Untersymbol '%s' unplatziert"},
    {"MSGVARPLC", PKG_T_VARPLACED, "Variante %d Untersymbol '%s' platziert"},
    {"MSGVAROVER", PKG_T_VAROVER, "Fuer Variante %d durch '%s' ueberbelegt"},
    {"MSGVARATTRDIF", PKG_T_VARATTRDIFF, "'%s' verschiedene Werte fuer '%s'/%d('%s'<>'%s')"},
    {"MSGVARPINDIF", PKG_T_VARPINDIFF, "Pin '%s/%s' verschiedene Werte fuer '%s'/%d('%s'<>'%s')"},
    {"MSGVPCONFLICT", PKG_T_VPCONFLICT,
     "Variantenbauteil '%s'/'%s': Konflikt mit $rpname (Liste:)"},
};
// Number of rows, worked out at compile time from the array itself, so adding or removing a text
// needs no count to be kept by hand.
constexpr int kRows = sizeof kTexts / sizeof kTexts[0];
// Ties the table to the enum: an enumerator added without a row, or a row without an enumerator,
// stops the build. Only the totals are compared. Two rows with the same index would still pass if
// another slot had none, and that slot would stay an empty string, so check the index of a new row
// by eye.
static_assert(kRows == PKG_T_COUNT);

// The only changing state here: one fixed-size, zero-terminated string per PkgText value. The
// storage never moves, which keeps pointers from pkg_text valid for the whole run. There is no
// lock, so a load or reset must not run while another thread reads a text.
char g_text[PKG_T_COUNT][LA_TEXTSIZE];

// Copies each row's default over its slot and so drops whatever a language file had put there.
// Static initialisation, pkg_textreset and pkg_loadtexts all come through here, which gives them
// the same starting state.
void builtins() {
  // Goes by the rows and lets r.index pick the slot, so the table may be reordered freely without
  // changing which text a caller gets.
  for (const TextRow &r : kTexts) {
    // Checks both limits for every row on each pass. As the first pass runs before main, a text or
    // key that is too long stops a build with assertions at program start, not when the message is
    // first needed. With NDEBUG the check is gone and an overlong text is cut by the copy below.
    assert(std::strlen(r.builtin) <= size_t(LA_MAXTEXT) && std::strlen(r.key) <= size_t(LA_MAXKEY));
    // The text is passed as an argument to "%s" and not as the format itself, because many texts
    // hold conversions of their own. "%d Fehler." must arrive in the slot unchanged; used as the
    // format it would read an argument that is not there. For the same reason "%%&Abbruch" keeps
    // both percent signs. The size argument bounds the copy and guarantees the terminating zero.
    std::snprintf(g_text[r.index], LA_TEXTSIZE, "%s", r.builtin);
  }
}

// The slots are filled before any use (static initialisation of this file).
struct Init {
  // Runs when g_init is constructed. kTexts holds only constants and g_text starts zeroed, so both
  // are ready by then. Removing g_init would leave the slots empty until the first load or reset.
  Init() { builtins(); }
} g_init;

}  // namespace

// Returns the slot itself, so the caller neither frees it nor may write to it. The pointer stays
// good, but its content follows a later pkg_loadtexts or pkg_textreset; a caller that needs the
// old wording across such a call has to copy it.
const char *pkg_text(int index) {
  // PKG_T_COUNT is one past the last slot and so not a valid index. For menu texts the caller adds
  // an offset to PKG_T_PAR0 or PKG_T_LIST0, and must keep that offset in range itself: PKG_T_PAR0
  // + 18 passes this check but yields the first list entry.
  assert(index >= 0 && index < PKG_T_COUNT);
  // No formatting happens here; conversions are still in the string, and filling them in is left
  // to the caller.
  return g_text[index];
}

// Undoes a language load in place, without reading any file. Pointers handed out earlier show the
// German text again afterwards.
void pkg_textreset() { builtins(); }

// Builds the loader's table afresh on each call, so it can be called repeatedly. The table lasts
// only for the call; what remains are the changed slots in g_text.
int pkg_loadtexts() {
  // Must come before the merge. A text with no replacement then stays German, and a second load
  // does not keep leftovers from the first one.
  builtins();
  // Sorting is done on pointers, since kTexts is constant and its rows cannot be moved.
  std::vector<const TextRow *> rows;
  // The loop variable has to be a reference: &r is then the address of the row in kTexts, which
  // outlives the loop. With a copy, every stored pointer would dangle.
  for (const TextRow &r : kTexts) rows.push_back(&r);
  // Puts the keys in ascending byte order, which differs from the table's order. "MODULEID" comes
  // first, as 'O' is below 'S' in the "MSG" keys, and "MSGFERRNODDB" goes before "MSGFERRNODDBF",
  // because a key that is the beginning of another sorts first. Digits sort before letters, so
  // "MSGPAR17" precedes "MSGPARASKDEL".
  std::sort(rows.begin(), rows.end(),
            [](const TextRow *a, const TextRow *b) { return std::strcmp(a->key, b->key) < 0; });
  // One entry more than there are rows, to make room for the end mark.
  std::vector<LaMsgEntry> table(rows.size() + 1);
  // The entries follow the sorted order, so position i says nothing about the slot; only the row's
  // index does.
  for (size_t i = 0; i < rows.size(); ++i) {
    // Points at the writable slot and not at r.builtin, so that a replacement goes directly to the
    // place pkg_text reads. For "MODULEID", sorted to the front, table[0].text is
    // g_text[PKG_T_MODULEID].
    table[i].text = g_text[rows[i]->index];
    // The key is copied into the entry's own array, with sizeof as the bound. A key cut here would
    // be a different key for the loader; the length check in builtins guards against that.
    std::snprintf(table[i].key, sizeof table[i].key, "%s", rows[i]->key);
  }
  // The loader gets no count, only the start of the table, so a null text marks the end. It has to
  // stay behind the last row.
  table[rows.size()].text = nullptr;
  // The loader's result goes back to the caller unchanged. Nothing is put back on failure; a
  // caller that then wants purely German texts can call pkg_textreset.
  return la_loadlang("partmapmsg", table.data());
}
