// Message table of the compiler: one 64-byte slot per message with its built-in German text,
// sorted by key (byte order) so that a message set of the language database can be merged into it
// in one pass. Code refers to a message by its slot (OPK_M_<key>), never by its key.
#pragma once

// The single source for ids, keys and built-in texts: each expansion defines OPK_MSG to pick the
// part it needs. A new entry must go to its place in byte order, where digits come before letters
// and a prefix before the longer key, as in MSGERRSUM0, MSGERRSUM1, MSGERRSUMN or ERRBNFDELIM,
// ERRBNFDELIM2. Each line but the last ends in a backslash. Don't put a line comment inside the
// list: the backslash joins lines before comments are removed, so it would swallow the entries
// after it.
#define OPK_MSGLIST \
  OPK_MSG(ERRBNFCONFL, "BNF-Reduce/Reduce-Konflikt bei Produktion '%s'") \
  OPK_MSG(ERRBNFDELIM, "BNF-Kommentarbegrenzer '%s' ist ungueltig") \
  OPK_MSG(ERRBNFDELIM2, "BNF-Kommentarbegrenzer '%s' mehrfach definiert") \
  OPK_MSG(ERRBNFLIB, "BNF kann nicht in UL-Library gespeichert werden") \
  OPK_MSG(ERRBNFNOTINT, "BNF-Funktion '%s' ist nicht vom Type 'int'") \
  OPK_MSG(ERRBNFPROD2, "BNF-Produktion '%s' mehrfach definiert") \
  OPK_MSG(ERRBNFTERM, "BNF-Terminalsymbol '%s' ist ungueltig") \
  OPK_MSG(ERRBNFTWICE, "BNF mehrfach definiert") \
  OPK_MSG(ERRBNFUNDEF, "BNF-Symbol '%s' unbekannt/undefiniert") \
  OPK_MSG(ERRBREAKPLC, "'break' nicht innerhalb Schleife oder 'switch'") \
  OPK_MSG(ERRCHRLEN, "Character '%s' ist zu lang / Kein Character") \
  OPK_MSG(ERRCONTPLC, "'continue' nicht innerhalb Schleife") \
  OPK_MSG(ERRDDBCREAT, "Datenbankdatei \"%s\" kann nicht angelegt werden") \
  OPK_MSG(ERRDDBEOREC, "Record-Ende erreicht") \
  OPK_MSG(ERRDDBEXKEY, "Element '%s' existiert bereits") \
  OPK_MSG(ERRDDBICFMT, "Datei \"%s\" ist zur Programmversion inkompatibel") \
  OPK_MSG(ERRDDBLIMIT, "Datenbank Limit ueberschritten") \
  OPK_MSG(ERRDDBLOCK, "Datei \"%s\" wird von einem anderen Programm benutzt") \
  OPK_MSG(ERRDDBNAFMT, "Funktion fuer altes Format nicht verfuegbar") \
  OPK_MSG(ERRDDBNFILE, "Datei \"%s\" nicht gefunden") \
  OPK_MSG(ERRDDBNOKEY, "Element '%s' nicht gefunden") \
  OPK_MSG(ERRDDBOTHER, "Allgemeiner Datenbankfehler") \
  OPK_MSG(ERRDDBPARAM, "Fehlerhafte Parameter") \
  OPK_MSG(ERRDDBRACC, "Datei \"%s\" Lesezugriff nicht erlaubt") \
  OPK_MSG(ERRDDBRW, "Schreib-/Lesefehler beim Zugriff auf Datei \"%s\"") \
  OPK_MSG(ERRDDBSTRUC, "Die Datenbankstruktur in Datei \"%s\" ist beschaedigt") \
  OPK_MSG(ERRDDBTMF, "Zu viele offene Dateien im System") \
  OPK_MSG(ERRDDBTYPE, "Datei \"%s\" ist keine Datenbank/DDB-Datei") \
  OPK_MSG(ERRDDBWACC, "Datei \"%s\" Schreibzugriff nicht erlaubt") \
  OPK_MSG(ERRDDBWDATA, "Der Dateiaufbau ist fehlerhaft in Datei \"%s\"") \
  OPK_MSG(ERRDIVZERO, "Division durch Null") \
  OPK_MSG(ERRENAMECHR, "Elementname '%s' enthaelt ungueltige Zeichen") \
  OPK_MSG(ERRENAMELEN, "Elementname '%s' ist zu lang") \
  OPK_MSG(ERRFCTPARRNG, "Funktion '%s' - Parameter nicht im Wertebereich") \
  OPK_MSG(ERRFCTPARTYP, "Funktion '%s' - Parameter nicht kompatibel") \
  OPK_MSG(ERRFCTPARUNF, "Funktion '%s' - zuwenig Parameter spezifiziert") \
  OPK_MSG(ERRFNAMECHR, "Dateiname \"%s\" enthaelt ungueltige Zeichen") \
  OPK_MSG(ERRFNAMELEN, "Dateiname \"%s\" ist zu lang") \
  OPK_MSG(ERRIDISMACRO, "Identifier '%s' ist als Makro definiert") \
  OPK_MSG(ERRIDLEN, "Identifier '%s' ist zu lang") \
  OPK_MSG(ERRINTERN, "INTERNER FEHLER IN %s -- BITTE MELDEN") \
  OPK_MSG(ERRINVARYIDX, "Ungueltige Array-Index-Angabe") \
  OPK_MSG(ERRINVASSIGN, "Zuweisung an Konstante oder Ergebnis nicht erlaubt") \
  OPK_MSG(ERRINVEXPR, "Ungueltiger '%s'-Ausdruck") \
  OPK_MSG(ERRINVFCTE, "'return'-Ausdruck typ-inkomp. zur Funktion '%s'") \
  OPK_MSG(ERRINVIDXASS, "Zuweisung an aktiven Schleifen-Index unzulaessig") \
  OPK_MSG(ERRINVOPSTYPE, "Operanden nicht typ-kompatibel zum '%s'-Operator") \
  OPK_MSG(ERRINVOPTYPE, "Operand nicht typ-kompatibel zum '%s'-Operator") \
  OPK_MSG(ERRINVPARASS, "Ausdruck nicht typ-kompatibel zum Parameter '%s'") \
  OPK_MSG(ERRINVPPIF, "Ungueltige '#if-#else-#endif'-Konstruktion") \
  OPK_MSG(ERRINVVARASS, "Ausdruck nicht typ-kompatibel zur Variablen '%s'") \
  OPK_MSG(ERRLIBVERS, "User Language Library '%s' Version inkompatibel") \
  OPK_MSG(ERRLISTOVFL, "Listen-Ueberlauf") \
  OPK_MSG(ERRLOGOPEN, "OPK-Log-Datei \"%s\" kann nicht angelegt werden") \
  OPK_MSG(ERRLSTWRITE, "Fehler beim Schreiben auf Listing-Datei \"%s\"") \
  OPK_MSG(ERRMACROACC, "Zugriff auf void Makro '%s'") \
  OPK_MSG(ERRMISRETVAL, "Funktion '%s' muss gueltigen 'return'-Wert liefern") \
  OPK_MSG(ERRNOTANARY, "Kein Array; Index-Zugriff nicht moeglich") \
  OPK_MSG(ERRNOTANIDX, "'%s' ist keine Variable vom Typ index") \
  OPK_MSG(ERRNOTANOIDX, "'forall'-Index nicht in 'of'-Index '%s' enthalten") \
  OPK_MSG(ERRNUMLEN, "Numerische Angabe '%s' ist zu lang") \
  OPK_MSG(ERRNUMSYN, "Ungueltige numerische Angabe '%s'") \
  OPK_MSG(ERROUTOFMEM, "Zu wenig Speicherplatz") \
  OPK_MSG(ERRPRSITLEN, "Eingabedatei Dateielement zu lang ('%s')") \
  OPK_MSG(ERRPRSNFILE, "Eingabedatei \"%s\" kann nicht geoeffnet werden") \
  OPK_MSG(ERRPRSOTHER, "Allgemeiner Analyser-Fehler") \
  OPK_MSG(ERRPRSSTK, "Eingabedatei Ausdruck zu komplex ('%s')") \
  OPK_MSG(ERRPRSSYNTX, "Syntaxfehler bei '%s' (unerwartetes Symbol)") \
  OPK_MSG(ERRPRSTMF, "Zuviele offene Quell-Code-Dateien") \
  OPK_MSG(ERRPRSUEOF, "Dateiende unerwartet") \
  OPK_MSG(ERRREDECPAR, "Funktions-Parameter '%s' mehrfach deklariert") \
  OPK_MSG(ERRREDEFFCT, "Funktion '%s' mehrfach definiert") \
  OPK_MSG(ERRREDEFPAR, "Funktions-Parameter '%s' mehrfach definiert") \
  OPK_MSG(ERRREDEFSFCT, "Funktion '%s' ist als System-Funktion definiert") \
  OPK_MSG(ERRREDEFSTRU, "Struktur '%s' mehrfach definiert") \
  OPK_MSG(ERRREDEFSVAR, "Struktur-Element '%s' mehrfach definiert") \
  OPK_MSG(ERRREDEFTYP, "Typ '%s' mehrfach definiert") \
  OPK_MSG(ERRREDEFVAR, "Variable '%s' mehrfach definiert") \
  OPK_MSG(ERRRNGARYIDX, "Array-Index nicht im gueltigen Bereich") \
  OPK_MSG(ERRSRCNOTFND, "Quellcodedatei \"%s\" nicht gefunden") \
  OPK_MSG(ERRSTRUCTACC, "Zugriff auf Element ('%s') aus unbek. Struktur") \
  OPK_MSG(ERRSYNBLKEND, "Dateiende erreicht; '}' wurde erwartet") \
  OPK_MSG(ERRTOOMANYSRC, "Zu viele Quellcodedateien spezifiziert") \
  OPK_MSG(ERRUNDEFFCT, "Funktion '%s' undefiniert") \
  OPK_MSG(ERRUNDEFIDX, "Index '%s' unbekannt/ungueltig") \
  OPK_MSG(ERRUNDEFIVAR, "Index-Variable '%s' unbekannt/ungueltig") \
  OPK_MSG(ERRUNDEFPAR, "Funktions-Parameter '%s' nicht definiert") \
  OPK_MSG(ERRUNDEFSTRU, "Struktur '%s' unbekannt/ungueltig") \
  OPK_MSG(ERRUNDEFSVAR, "Struktur-Element '%s' unbekannt/ungueltig") \
  OPK_MSG(ERRUNDEFTYP, "Typ '%s' nicht definiert") \
  OPK_MSG(ERRUNDEFVAR, "Variable '%s' nicht definiert") \
  OPK_MSG(ERRUNKNFCT, "Unbekannte/undefinierte Funktion '%s'") \
  OPK_MSG(ERRVOIDRET, "'void'-Funktion '%s' liefert keinen 'return'-Wert") \
  OPK_MSG(MSGDELLIB, "\nLoeschen Libraries aus \"%s\"...\n") \
  OPK_MSG(MSGDELPRG, "\nLoeschen Programme aus \"%s\"...\n") \
  OPK_MSG(MSGERROR, "FEHLER  : %s!\n") \
  OPK_MSG(MSGERRSUM0, "\nKeine Fehler, ") \
  OPK_MSG(MSGERRSUM1, "\n1 Fehler, ") \
  OPK_MSG(MSGERRSUMN, "\n%d Fehler, ") \
  OPK_MSG(MSGFILENAME, "(%s) ") \
  OPK_MSG(MSGLIBDEL, "Library '%s' geloescht.\n") \
  OPK_MSG(MSGLIBLOAD, "\nLibraries Laden/Linken...\n") \
  OPK_MSG(MSGLIBSTORED, "Library '%s' erfolgreich generiert.\n") \
  OPK_MSG(MSGLINECNT, "(%s/L%05d) ") \
  OPK_MSG(MSGOPKDONE, "User Language Compiler-Lauf erfolgreich beendet.\n") \
  OPK_MSG(MSGOPKSTOP, "User Language Compiler-Lauf abgebrochen!\n") \
  OPK_MSG(MSGPRGDEL, "Programm '%s' geloescht.\n") \
  OPK_MSG(MSGPRGSTORED, "Programm '%s' erfolgreich generiert.\n") \
  OPK_MSG(MSGSRCCOMP, "\nQuellcodedatei \"%s\" wird kompiliert...\n") \
  OPK_MSG(MSGSRCDONE, "Quellcodedatei \"%s\" erfolgreich kompiliert.\n") \
  OPK_MSG(MSGSTART0, "===================================\n") \
  OPK_MSG(MSGSTART1, "WENDMAR USER LANGUAGE COMPILER %s\n") \
  OPK_MSG(MSGSTART2, "===================================\n\n") \
  OPK_MSG(MSGSTART3, "Copyright (C) %s Wendmar. Alle Rechte vorbehalten.\n") \
  OPK_MSG(MSGUSAGE01, "Aufruf: OPK [-wcon|-wcoff] [[-S[ource]] srcfile...]\n") \
  OPK_MSG(MSGUSAGE02, "            [-lib libname...] [-dll libname...]\n") \
  OPK_MSG(MSGUSAGE03, "            [{-cp|-cl} [dstname...]]\n") \
  OPK_MSG(MSGUSAGE04, "            [-I[nclude] includepath...]\n") \
  OPK_MSG(MSGUSAGE05, "            [-D[efine] macroid...] [-O[0|1]]\n") \
  OPK_MSG(MSGUSAGE06, "            [-e[0|1]] [-w[0|1|2|3|4]] [-t[0|1]]\n") \
  OPK_MSG(MSGUSAGE07, "            [-l[0|1|2|3|4|5]]\n") \
  OPK_MSG(MSGUSAGE08, "            [-dp prgname...] [-dl libname...]\n") \
  OPK_MSG(MSGUSAGE09, "            [-log logfilename]\n") \
  OPK_MSG(MSGUSAGE10, "            [-ulp prgdbfile] [-ull libdbfile] [-ld lstdir]\n") \
  OPK_MSG(MSGUSAGE11, "            Ausgabe: -ulp, sonst opkprog.vdb (VUX_OPKLIB)\n") \
  OPK_MSG(MSGWARNING, "WARNUNG : %s!\n") \
  OPK_MSG(MSGWRNSUM0, "keine Warnungen.\n") \
  OPK_MSG(MSGWRNSUM1, "1 Warnung.\n") \
  OPK_MSG(MSGWRNSUMN, "%d Warnungen.\n") \
  OPK_MSG(WRNBNFNOPROD, "BNF enthaelt keine gueltigen Produktionen") \
  OPK_MSG(WRNBNFUNUSED, "BNF-Produktion '%s' nicht verwendet") \
  OPK_MSG(WRNCONSTEXPR, "Konstanter '%s'-Ausdruck") \
  OPK_MSG(WRNDIRNFOUND, "Verzeichnis '%s' nicht gefunden/nicht verfuegbar") \
  OPK_MSG(WRNFCTPARCON, "Funktion '%s' - Aenderung fuer Parameter '%s' wird ignoriert") \
  OPK_MSG(WRNFCTPAROVF, "Funktion '%s' - zuviele Parameter spezifiziert") \
  OPK_MSG(WRNFCTPARSCON, "Funktion '%s' - Aenderung %s. Parameter wird ignoriert") \
  OPK_MSG(WRNFCTRETVAL, "Funktion '%s' - Default-'return'-Wert verwendet") \
  OPK_MSG(WRNLIBNFOUND, "Library '%s' nicht gefunden") \
  OPK_MSG(WRNLIBNOOPT, "User Language Library '%s' nicht optimiert") \
  OPK_MSG(WRNLNAMEGVAR, "Funktion '%s',lokale Variable '%s' verdeckt globale Variable") \
  OPK_MSG(WRNMACROREDEF, "Makro '%s' neu definiert") \
  OPK_MSG(WRNNOSIDEEF, "Ausdruck hat keine Seiten-Effekte") \
  OPK_MSG(WRNPNAMEGVAR, "Funktion '%s', Parameter '%s' verdeckt globale Variable") \
  OPK_MSG(WRNPRGNFOUND, "Programm '%s' nicht gefunden") \
  OPK_MSG(WRNVARNOINIT, "Variable '%s' wurde nicht initialisiert")

// Values start at 0 and follow the list, so an id is directly the index of its slot:
// OPK_M_ERRBNFCONFL is 0 and OPK_M_ERRBNFDELIM is 1. Inserting a message shifts the ids after it,
// so sources that use them must be compiled again together and the numbers should not be stored
// outside the program. OPK_M_COUNT comes last and thus equals the number of messages, which sizes
// the slot array and the table in opk_loadmsgs. It is no message itself and must not be passed to
// opk_msg, which does not check its argument.
enum OpkMsgId {
// Keeps the key and drops the text. The key is pasted into an identifier here and turned into a
// string in opk_loadmsgs, so it may hold just characters valid in an identifier. The comma belongs
// to the macro because the list has no separators of its own. OPK_MSG is undefined again after
// use, so that another expansion can give it a different body.
#define OPK_MSG(key, text) OPK_M_##key,
  // OPK_MSG is looked up where the list is expanded, not where the list is defined, so it must be
  // defined by this point. The placeholders in a text are a contract with the callers: MSGLINECNT
  // takes a string and then an integer, MSGERROR one string, and WRNFCTPARCON two strings.
  // Changing their number, type or order means changing the calls too. In the slot array a literal
  // must fit 64 bytes including its terminator, or the initialization does not compile.
  OPK_MSGLIST
#undef OPK_MSG
      OPK_M_COUNT
};

// The slots (64 bytes each, texts of at most 60 bytes), in key order.
extern char opk_msgtext[OPK_M_COUNT][64];

// opk_msg: the text of a message slot.
inline const char *opk_msg(OpkMsgId id) { return opk_msgtext[id]; }

// opk_loadmsgs: merges the message set "opkmsg" of the language database into the slots (a set
// whose texts take other arguments than the built-in ones keeps the built-in texts). 0, or -1
// after the message layer reported a damaged set.
int opk_loadmsgs();
