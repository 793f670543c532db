// glyphout: message table (set "glyphoutmsg"), rows in the order of GloMsg, and the texts of
// the design database errors.
#include "glo_int.h"

// Holds the German texts that glyphout prints and turns an error code into one of them. A code is
// first mapped to a GloMsg slot, and glo_text then indexes the table by that slot, so a new row
// must go in at the same position here and in the enum. glo_main passes the table to ctl_loadmsgs
// before the first text is printed.
CtlText glo_msgs[GLO_MSGCOUNT] = {
    {"MSGSTART0", "====================\n"},
    {"MSGSTART1", "FONT EXTRACTION %s\n"},
    {"MSGSTART2", "====================\n\n"},
    {"MSGSTART3", CTL_TXT_NOTICE},
    {"MSGBADCALL", "Aufruf: GLYPHOUT fontname libraryfile\n"},
    {"MSGFNAMELEN", CTL_TXT_FNAMELEN},
    {"MSGFNAMECHR", CTL_TXT_FNAMECHR},
    {"MSGNOERRS", CTL_TXT_NOERRS},
    {"MSGPRTERR", "FEHLER : %s!\n"},
    {"MSGFNOFOUND", "Font nicht in Bibliothek"},
    {"MSGFAVAIL", "\nINFO : Fonts in der Bibliothek:\n"},
    {"MSGNOFONTS", "\nINFO : Keine Fonts in der Bibliothek!\n"},
    {"MSGASCWRERR", CTL_TXT_ASCWRERR},
    {"MSGOUTOFMEM", CTL_TXT_OUTOFMEM},
    {"MSGFERRRW", "Datenbank Schreib-/Lesefehler"},
    {"MSGFERRNODDB", "Datei ist keine Datenbank"},
    {"MSGFERRSTRUC", "Die Datenbankstruktur ist beschaedigt"},
    {"MSGFERRWDATA", "Der Dateiaufbau ist fehlerhaft"},
    {"MSGFERRNAFMT", "Funktion fuer altes Format nicht verfuegbar"},
    {"MSGFERRLIMIT", "Datenbank Limit ueberschritten"},
    {"MSGFERRICFMT", "Datei ist zur Programmversion inkompatibel"},
    {"MSGFERRNFILE", "Datei nicht gefunden"},
    {"MSGFERROTHER", "Allgemeiner Datenbankfehler"},
};

namespace {

struct GloCodeText {
  int code;
  // A slot rather than a text, so the wording is taken from glo_msgs at the time of the call.
  int msg;
};
// Several codes may share a slot: DDB_ERR_CREATE and DDB_ERR_NOWRITE both give the read/write
// error. GLO_ERR_TEXTFILE (256) shares this lookup, so it must differ from every database code.
const GloCodeText kCodeTexts[] = {
    {DDB_ERR_NOMEM, GLO_OUTOFMEM},      {DDB_ERR_CREATE, GLO_FERRRW},
    {DDB_ERR_ACCESS, GLO_FERRRW},       {DDB_ERR_NOREAD, GLO_FERRRW},
    {DDB_ERR_NOWRITE, GLO_FERRRW},      {DDB_ERR_NOTDDB, GLO_FERRNODDB},
    {DDB_ERR_DAMAGED, GLO_FERRSTRUC},   {DDB_ERR_FORMAT, GLO_FERRWDATA},
    {DDB_ERR_OLDFORMAT, GLO_FERRNAFMT}, {DDB_ERR_LIMIT, GLO_FERRLIMIT},
    {DDB_ERR_VERSION, GLO_FERRICFMT},   {DDB_ERR_NOFILE, GLO_FERRNFILE},
    {GLO_ERR_TEXTFILE, GLO_ASCWRERR},
};

}  // namespace

const char *glo_errortext(int code) {
  for (const GloCodeText &t : kCodeTexts)
    if (t.code == code) return glo_text(t.msg);
  // Codes without a row end here, DDB_ERR_NOTFOUND among them.
  return glo_text(GLO_FERROTHER);
}
