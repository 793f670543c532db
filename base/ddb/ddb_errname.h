// The reason of a design database failure in words, for the build's data-file compilers (lytdat,
// dgrdat, camdat, trkdat), whose lines are English and go to standard error.
#pragma once

#include <string>

// ddb_errname: a short English text of error code (DDB_ERR_*), "error N" for any other code.
const char *ddb_errname(int code);
// ddb_errline: "'FILE': REASON (design database error N)" of ddb_error, FILE being the file the
// error names, else fallback (may be null or empty: then without the file).
std::string ddb_errline(const char *fallback);
