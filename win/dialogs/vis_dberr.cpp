// Database error texts and the standard messages several programs share.
#include "vis_dberr.h"

#include <cstdio>

#include "ddb.h"
#include "ddb_check.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_names.h"
#include "vis_noanswer.h"
#include "vis_prompt.h"

// Turns the error left in the shared ddb_error record into German message text and puts it before
// the user, next to a few fixed messages and yes/no questions. vis_ddberrtext only builds the text
// from the code and the recorded names; vis_ddberrmsg calls it, shows the result, counts certain
// failures in vis_dberrors and may open a box. Both read ddb_error at the time of the call, so
// they must run before another database operation changes it. The remaining functions do not look
// at ddb_error.
int vis_fatalbox = 0;
int vis_dberrors = 0;
int vis_fileerrors = 0;

std::string vis_ddberrtext() {
  const DdbError &d = ddb_error;
  // An empty recorded name becomes null here, so the cases below need only test the pointer to
  // choose between the text with names and the plain one.
  const char *f = d.filename[0] ? d.filename : nullptr;
  const char *e = d.elemname[0] ? d.elemname : nullptr;
  switch (d.code) {
    case DDB_ERR_NOMEM: return "Zu wenig Speicherplatz!";
    case DDB_ERR_CREATE:
      return f ? vis_format("Dateianlage '%s' fehlgeschlagen!", f) : "Dateianlage fehlgeschlagen!";
    case DDB_ERR_ACCESS:
      return f ? vis_format("Dateizugriff fehlgeschlagen: '%s'!", f)
               : "Dateizugriff fehlgeschlagen!";
    case DDB_ERR_TOOMANY: return "Zu viele offene Dateien im System!";
    case DDB_ERR_NOTDDB:
      return f ? vis_format("Datei ('%s') ist keine Wendmar Plenorix DDB-Datei!", f)
               : "Datei ist keine Wendmar Plenorix DDB-Datei!";
    case DDB_ERR_DAMAGED: {
      // A file refused before a write: the text names the recovery.
      char refused[2 * DDB_PATHMAX + 200];
      // A non-zero result means the buffer holds a complete text, which replaces the general hint
      // below; only the exclamation mark is added.
      if (ddb_recovertext(refused, sizeof refused)) return std::string(refused) + "!";
      const char *hint = "(Datei/Library Utilities/Elemente kopieren/Projektrettung)";
      return f ? vis_format("Die Dateistruktur ist beschaedigt: '%s'! %s", f, hint)
               : vis_format("Die Dateistruktur ist beschaedigt! %s", hint);
    }
    case DDB_ERR_ARG: return "Ungueltiger Name!";
    case DDB_ERR_FORMAT: {
      const char *c = nullptr;
      // All three parts must be known: file, element and a class name found for elemclass. If one
      // is missing, the plain text is used.
      if (f && e && vis_classnamechk(d.elemclass, &c) == 0 && c)
        return vis_format("Der Dateiaufbau ist fehlerhaft: %s '%s' in '%s'!", c, e, f);
      return "Der Dateiaufbau ist fehlerhaft!";
    }
    case DDB_ERR_OLDFORMAT: return "Funktion fuer altes Format nicht verfuegbar!";
    case DDB_ERR_LIMIT: return "Datenbank Limit ueberschritten!";
    case DDB_ERR_VERSION:
      // Both names are needed: with a file recorded but no element, the plain text is returned.
      return f && e ? vis_format("Element '%s' in '%s' ist zur Programmversion inkompatibel!", e, f)
                    : "Dateielement ist zur Programmversion inkompatibel!";
    case DDB_ERR_NOTFOUND:
      return f && e ? vis_format("Element '%s' in '%s' nicht gefunden!", e, f)
                    : "Element nicht gefunden!";
    case DDB_ERR_EXISTS:
      return f && e ? vis_format("Element '%s' existiert bereits in '%s'!", e, f)
                    : "Element existiert bereits!";
    case DDB_ERR_NOFILE:
      return f ? vis_format("Datei '%s' nicht gefunden/leer!", f) : "Datei nicht gefunden/leer!";
    case DDB_ERR_NOREAD:
      return f ? vis_format("Datei '%s' Lesezugriff nicht erlaubt!", f)
               : "Datei Lesezugriff nicht erlaubt!";
    case DDB_ERR_NOWRITE:
      return f ? vis_format("Datei '%s' ist schreibgeschuetzt!", f)
               : "Datei ist schreibgeschuetzt!";
    case DDB_ERR_LOCKED:
      return f ? vis_format("Datei '%s' wird von einem anderen Programm benutzt!", f)
               : "Datei wird von einem anderen Programm benutzt!";
    default: return "Allgemeiner Dateifehler!";
  }
}

int vis_ddberrmsg() {
  // The special messages come first, because the vis_errmsg call below still follows for these
  // codes too.
  if (ddb_error.code == DDB_ERR_NOMEM) vis_errnomem();
  if (ddb_error.code == DDB_ERR_ARG) vis_errname();
  std::string text = vis_ddberrtext();
  vis_errmsg(text.c_str());
  // A file that could not be created or written (a read-only folder, a full disk, a damaged file
  // the file layer refused before writing into it) fails a batch run; a lookup that found nothing
  // is the program's to handle.
  const int code = ddb_error.code;
  // Needed only for the call's result; the text written here is not used.
  char refused[2 * DDB_PATHMAX + 200];
  // DDB_ERR_NOTFOUND, for example, leaves the counter alone, and DDB_ERR_DAMAGED raises it only
  // when a recovery text exists.
  if (code == DDB_ERR_CREATE || code == DDB_ERR_ACCESS || code == DDB_ERR_NOWRITE ||
      (code == DDB_ERR_DAMAGED && ddb_recovertext(refused, sizeof refused)))
    ++vis_dberrors;
  if (vis_unattended) {  // nobody reads the message line of a headless run
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
  }
  // Counting and the stderr line are already done, so neither depends on the answer to the box.
  if (vis_fatalbox) return vis_msgbox(VIS_BOX_FATAL, text.c_str(), nullptr);
  return 0;
}

void vis_fnametoolong() {
  const char *t = "Der selektierte Dateiname ist laenger als 200 Zeichen!";
  vis_msgbox(VIS_BOX_ERROR, t, nullptr);
  vis_statmsg(t);
}

// The box appears whatever vis_fatalbox says, and vis_dberrors stays unchanged.
void vis_errclipdata() {
  const char *t = "Keine passenden Daten in der Zwischenablage verfuegbar!";
  vis_msgbox(VIS_BOX_FATAL, t, nullptr);
  vis_errmsg(t);
}

void vis_errclipboard() {
  const char *t = "Zwischenablage nicht verfuegbar!";
  vis_msgbox(VIS_BOX_FATAL, t, nullptr);
  vis_errmsg(t);
}

int vis_confirm() { return vis_confirmcmd("Bitte bestaetigen (J/N) : "); }

// Any non-zero unsaved selects the question that warns of the unsaved element; the answer of
// vis_confirmcmd is passed on unchanged.
int vis_confirmquit(int unsaved) {
  return vis_confirmcmd(unsaved ? "Element nicht gesichert! Trotzdem abbrechen (J/N) : "
                                : "Programmabbruch. Bitte bestaetigen (J/N) : ");
}
