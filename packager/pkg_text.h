// Texts of the packager partmap: every line the run writes, every message, question and menu
// text of its shell. Each is a 64-byte slot holding the built-in German text (at most 60 bytes)
// under a key; pkg_loadtexts merges the message set "partmapmsg" of the language file into
// them. The texts are printf formats (the loader refuses a replacement with other conversions);
// a text used as a format with a single "%s" takes the argument the caller gives, and menu and
// question texts are used as they are.
#pragma once

enum PkgText {
  // Run header and run summary.
  PKG_T_RULE,        // "====================="
  PKG_T_TITLE,       // "WENDMAR PACKAGER %s" (program version)
  PKG_T_BADFILE,     // "Der Dateiname enthaelt ungueltige Zeichen!"
  PKG_T_DESIGNFILE,  // "Design Dateiname ..............: '%s'"
  PKG_T_LIBFILE,     // "Bibliothek Dateiname ..........: '%s'"
  PKG_T_ALTLIBFILE,  // "Alternativbibliothek Dateiname : '%s'"
  PKG_T_TPPREFIX,    // "Testpunktnamensprefix ........ : '%s'"
  PKG_T_TPLIB,       // "Testpunkte Logische Bibliothek : '%s'"
  PKG_T_TPMODE,      // "Testpunktmodus ............... : %s"
  PKG_T_TPALL,       // "Alle Netze"
  PKG_T_TPNOSINGLE,  // "Keine Single-Pin-Netze"
  PKG_T_BADLAYOUT,   // "Der Layoutelementname enthaelt ungueltige Zeichen!"
  PKG_T_LAYOUT,      // "Layout Elementname ............: '%s'"
  PKG_T_NETCHANGE,   // "Netzlistenaenderung in Layout '%s'/'%s'!"
  PKG_T_RUNANYWAY,   // "Packagerlauf trotzdem durchfuehren?"
  PKG_T_NOCHANGE,    // "Abbruch ohne Veraenderung der Datenbank."
  PKG_T_NWARNINGS,   // "%d Warnungen."
  PKG_T_NERRORS,     // "%d Fehler."
  PKG_T_WRITEFAIL,   // "Schreibfehler, die Datenbank ist evtl. gestoert!"
  PKG_T_FREEFAIL,    // "Schreibfehler, die Freipindatei ist fehlerhaft!"
  PKG_T_NOERRORS,    // "Es wurden keine Fehler festgestellt."
  PKG_T_NOPACKAGE,   // "Packager-Algorithmen in dieser Version nicht vorhanden"
  // Message lines and the messages of every packager part.
  PKG_T_ERRLINE,    // "FEHLER: %s!"
  PKG_T_WARNLINE,   // "WARNUNG: %s!"
  PKG_T_NOMEM,      // "Zu wenig Speicherplatz"
  PKG_T_FATAL,      // "Fataler interner Fehler %d"
  PKG_T_ASCIIERR,   // "ASCII-Datei Schreibfehler"
  PKG_T_SYMLIST,    // "  Symbol : '%s'"
  PKG_T_BADLOGNET,  // "Ungueltiges logisches Netzlistenformat"
  PKG_T_NOSYMDATA,  // "Attributdaten zu Symbol '%s' Blatt '%s' nicht gefunden"
  PKG_T_NCPINS,     // "Dem Netz 'n.c.' zugewiesene Pins wurden ignoriert."
  // Database error messages: with a name, and without.
  PKG_T_DBCREATEF,    // "Datenbankdatei '%s' kann nicht angelegt werden"
  PKG_T_DBCREATE,     // "Datenbankdatei kann nicht angelegt werden"
  PKG_T_DBACCESS,     // "Datenbank Schreib-/Lesefehler"
  PKG_T_DBNOTDDBF,    // "Datei '%s' ist keine Datenbank"
  PKG_T_DBNOTDDB,     // "Datei ist keine Datenbank"
  PKG_T_DBDAMAGEDF,   // "Die Datenbankstruktur ist beschaedigt (%s)"
  PKG_T_DBDAMAGED,    // "Die Datenbankstruktur ist beschaedigt"
  PKG_T_DBFORMATF,    // "Der Dateiaufbau ist fehlerhaft (%s)"
  PKG_T_DBFORMAT,     // "Der Dateiaufbau ist fehlerhaft"
  PKG_T_DBOLD,        // "Funktion fuer altes Format nicht verfuegbar"
  PKG_T_DBLIMIT,      // "Datenbank Limit ueberschritten"
  PKG_T_DBVERSIONF,   // "Datei '%s' ist zur Programmversion inkompatibel"
  PKG_T_DBVERSION,    // "Datei ist zur Programmversion inkompatibel"
  PKG_T_DBNOTFOUNDF,  // "Datenbankeintrag '%s' nicht gefunden"
  PKG_T_DBNOTFOUND,   // "Datenbankeintrag nicht gefunden"
  PKG_T_DBNOFILEF,    // "Datei '%s' nicht gefunden"
  PKG_T_DBNOFILE,     // "Datei nicht gefunden"
  PKG_T_DBNOREADF,    // "Datei '%s' Lesezugriff nicht erlaubt"
  PKG_T_DBNOREAD,     // "Datei Lesezugriff nicht erlaubt"
  PKG_T_DBNOWRITEF,   // "Datei '%s' ist schreibgeschuetzt"
  PKG_T_DBNOWRITE,    // "Datei ist schreibgeschuetzt"
  PKG_T_DBLOCKEDF,    // "Datei '%s' wird von einem anderen Programm benutzt"
  PKG_T_DBLOCKED,     // "Datei wird von einem anderen Programm benutzt"
  PKG_T_DBOTHER,      // "Allgemeiner Datenbankfehler"
  // Lock check.
  PKG_T_RELOAD,   // "Von Benutzer '%s' geladenes Layout '%s' neu laden%s!"
  PKG_T_RELOAD2,  // ", damit Netzlistenaenderungen dauerhaft wirksam"
  PKG_T_LOCKED,   // "ACHTUNG: Ziellayout '%s' ist von Benutzer '%s' %s%s!"
  PKG_T_LOCKED2,  // "geladen. Bitte Layoutaenderungen JETZT VOR dem Bestaetigen"
  PKG_T_LOCKED3,  // " speichern und Layout nach dem Packagerlauf erneut laden"
  // Shell.
  PKG_T_MODULEID,  // "VUX/PACKAGER"
  PKG_T_INVCALL,   // "Ungueltiger Aufruf!\n"
  PKG_T_KEYWAIT,   // "Weiter mit beliebiger Taste."
  PKG_T_NOSTART,   // "Programm '%s' kann nicht gestartet werden!"
  PKG_T_NOTIMPL,   // "Nicht implementiert!"
  PKG_T_INFO0,     // "Packager %s     " (program version)
  PKG_T_INFO1,     // "Schaltplan -> Layout"
  PKG_T_MAIN0,     // "&Start"
  PKG_T_MAIN1,     // "Haupt&menu"
  PKG_T_MAIN2,     // "S&chaltplan"
  PKG_T_MAIN3,     // "&Layout"
  PKG_T_MAIN4,     // "&IC-Design"
  PKG_T_MAIN5,     // "&Parameter"
  PKG_T_MAIN6,     // "Programm&ende"
  PKG_T_PAR0,      // "&Design Dateiname" .. the 18 entries of the parameter menu
  PKG_T_PAR17 = PKG_T_PAR0 + 17,
  PKG_T_LIST0,  // first entry of the choice lists 100 .. 106 (their entries in a row)
  PKG_T_LISTLAST = PKG_T_LIST0 + 21,
  PKG_T_ASKDESIGN,   // "Design Dateiname ? "
  PKG_T_ASKLIB,      // "Design Bibliotheksname ? "
  PKG_T_ASKALTLIB,   // "Design Alternativbibliotheksname ? "
  PKG_T_ASKPREFIX,   // "Testpunktnamensprefix ? "
  PKG_T_TPSELECT,    // "Auswahl Testpunkte logische Bibliothek, - zur Deaktivierung."
  PKG_T_PARLOADED,   // "Parameterdatensatz '%s' geladen."
  PKG_T_PARSAVED,    // "Parameterdatensatz '%s' gespeichert."
  PKG_T_PARASKDEL,   // "Parameterdatensatz '%s' loeschen ?"
  PKG_T_PARDELETED,  // "Parameterdatensatz '%s' geloescht."
  PKG_T_COUNT
};

// pkg_text: the slot's current text.
const char *pkg_text(int index);
// pkg_loadtexts: the built-in texts, then the message set "partmapmsg" of the language file
// (la_loadlang). 0, or -1 for a damaged set (after its message on standard output).
int pkg_loadtexts();
// pkg_textreset: the built-in texts (tests).
void pkg_textreset();
