// Configuration tool: the merge of new User Language programs into the program database.
#include <cstdio>

#include "cft.h"
#include "ddb_merge.h"
#include "utl_path.h"
#include "utl_start.h"

int cft_merge(const char *newfile, const char *libfile) {
  ddb_error.code = 0;
  ddb_error.filename[0] = '\0';
  return ddb_mergenew(newfile, libfile, DDB_MERGE_CREATE);
}

const char *cft_reason(int code) {
  switch (code) {
    case DDB_ERR_NOMEM: return "Zu wenig Speicherplatz";
    case DDB_ERR_CREATE: return "Datenbankdatei kann nicht angelegt werden";
    case DDB_ERR_ACCESS: return "Datenbank Schreib-/Lesefehler";
    case DDB_ERR_NOTDDB: return "Datei ist keine Datenbank";
    case DDB_ERR_DAMAGED: return "Die Datenbankstruktur ist beschaedigt";
    case DDB_ERR_FORMAT: return "Der Dateiaufbau ist fehlerhaft";
    case DDB_ERR_LIMIT: return "Datenbank Limit ueberschritten";
    case DDB_ERR_VERSION: return "Datei ist zur Programmversion inkompatibel";
    // A missing new-programs file is no failure: the code comes only from its deletion.
    case DDB_ERR_NOFILE: return "Datei kann nicht geloescht werden";
    case DDB_ERR_NOREAD: return "Datenbankdatei Lesezugriff nicht erlaubt";
    case DDB_ERR_NOWRITE: return "Datenbankdatei Schreibzugriff nicht erlaubt";
    case DDB_ERR_LOCKED: return "Datei wird von einem anderen Programm benutzt";
    default: return "Allgemeiner Datenbankfehler";
  }
}

int cft_run(int argc, char **argv) {
  // Any other count does nothing; "--help" shows the call and does nothing either.
  if (utl_helpasked(argc, argv)) {
    std::fputs("Aufruf: CONFIGURE progdir [ddbfile]\n", stdout);
    return 0;
  }
  if (argc != 2 && argc != 3) return 0;
  utl_setprogdir(argv[1]);
  char newfile[UTL_CONFFILELEN + 1], libfile[UTL_CONFFILELEN + 1];
  const char *failed = nullptr;  // the file named by the failure line
  if (utl_finddatafile(newfile, UTL_CONFFILELEN, UTL_DATA_OPKNEW) < 0 ||
      utl_finddatafile(libfile, UTL_CONFFILELEN, UTL_DATA_OPKLIB) < 0) {
    ddb_error.code = DDB_ERR_NOMEM;
    failed = UTL_DATA_OPKLIB.file;
  } else if (cft_merge(newfile, libfile) < 0) {
    failed = ddb_error.filename[0] ? ddb_error.filename : libfile;
  }
  if (!failed) return 0;
  std::fprintf(stderr, "FEHLER : %s: %s!\n", failed, cft_reason(ddb_error.code));
  return 1;
}

void cft_main(int argc, char **argv) { utl_exit(cft_run(argc, argv)); }
