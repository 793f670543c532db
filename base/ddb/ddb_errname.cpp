// The reason of a design database failure in words (ddb_errname.h).
#include "ddb_errname.h"

#include "ddb.h"

// Maps error codes to fixed English texts, string literals the caller must not free, from which
// ddb_errline builds a full message using the process-wide ddb_error, so it must be called before
// another database call changes that record.
const char *ddb_errname(int code) {
  switch (code) {
    case DDB_ERR_NOMEM: return "not enough memory";
    case DDB_ERR_CREATE: return "the file cannot be created";
    case DDB_ERR_ACCESS: return "reading or writing the file failed (a full disk?)";
    case DDB_ERR_TOOMANY: return "too many open files";
    case DDB_ERR_NOTDDB: return "not a design database file";
    case DDB_ERR_DAMAGED: return "the file is damaged";
    case DDB_ERR_ARG: return "invalid name or call";
    case DDB_ERR_FORMAT: return "an element of the file is malformed";
    case DDB_ERR_LIMIT: return "a limit of the file format is exceeded";
    case DDB_ERR_VERSION: return "an element of another format version";
    case DDB_ERR_NOFILE: return "the file is missing or empty";
    case DDB_ERR_NOREAD: return "no permission to read the file";
    case DDB_ERR_NOWRITE: return "no permission to write the file";
    case DDB_ERR_LOCKED: return "another program is using the file";
    default: return "error";
  }
}

std::string ddb_errline(const char *fallback) {
  // A file name recorded with the error wins over the caller's fallback, which may be null and is
  // therefore tested as a pointer before its first character is read.
  const char *f = ddb_error.filename[0] ? ddb_error.filename : fallback;
  std::string line = f && *f ? "'" + std::string(f) + "': " : std::string();
  // The number keeps codes that share the default text distinguishable. With no recorded name,
  // fallback "a.ddb" and code 6 give "'a.ddb': the file is damaged (design database error 6)".
  return line + ddb_errname(ddb_error.code) + " (design database error " +
         std::to_string(ddb_error.code) + ")";
}
