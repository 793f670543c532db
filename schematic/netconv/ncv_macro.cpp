// Pins of a part macro (class 101) and the removal of the connectivity caches (class 151).
#include <new>

#include "netconv.h"

namespace {

// Walks the record stream of a part macro token by token, keeping the name and position of pin
// records and reading past the others, since each record has to be consumed exactly for the next
// code to be found. The stream reader works on an element that is already open; the by-name reader
// wraps it with open and close. Failures travel up as -1, with the reason left in ddb_error.
// Independently of this, a loop empties the file of connectivity elements one at a time.
enum {
  REC_FIXED = 0x40,  // fixed-item flag of a record code, ignored here
  REC_NREFSHORT = 3,
  REC_VIADEF = 4,
  REC_NREF = 6,
  REC_REFTEXT = 7,
  REC_RULES = 31,
  RULE_END = 5,  // value item codes of a rule assignment
  RULE_INT = 20,
  RULE_FLOAT = 21,
  RULE_STRING = 22,
};

int skipdbl(DdbHandle h, int n) {
  double d;
  for (int i = 0; i < n; i++)
    if (ddb_readdbl(h, &d) != 0) return -1;
  return 0;
}

int skipint(DdbHandle h, int n) {
  int v;
  for (int i = 0; i < n; i++)
    if (ddb_readint(h, &v) != 0) return -1;
  return 0;
}

// maxlen must not exceed NCV_VALUELEN, which sizes the scratch buffer.
int skipstr(DdbHandle h, int maxlen) {
  char buf[NCV_VALUELEN + 1];
  return ddb_readstr(h, buf, maxlen);
}

int skipref(DdbHandle h) {
  int cls;
  char name[DDB_NAMELEN + 1];
  return ddb_readref(h, &cls, name) < 0 ? -1 : 0;
}

// Value items of one inline rule assignment, up to its end code.
int skipvalues(DdbHandle h) {
  for (;;) {
    int code;
    if (ddb_readint(h, &code) != 0) return -1;
    if (code == RULE_END) return 0;
    int r;
    if (code == RULE_INT)
      r = skipint(h, 1);
    else if (code == RULE_FLOAT)
      r = skipdbl(h, 1);
    else if (code == RULE_STRING)
      r = skipstr(h, NCV_VALUELEN);
    else
      return ddb_seterror(DDB_ERR_FORMAT, ddb_elemname(h));
    if (r != 0) return -1;
  }
}

// Record 31: inline assignments (a negative count), then the count of rule names.
int skiprules(DdbHandle h) {
  int n;
  if (ddb_readint(h, &n) != 0) return -1;
  if (n < 0) {
    // Widened before negating because the negative of the smallest int does not fit an int. A
    // count of -2 reads two groups here, and then the real name count replaces n.
    for (long i = 0; i < -static_cast<long>(n); i++)
      if (skipstr(h, NCV_NAMELEN) != 0 || skipstr(h, NCV_NAMELEN) != 0 || skipvalues(h) != 0)
        return -1;
    if (ddb_readint(h, &n) != 0) return -1;
  }
  for (int i = 0; i < n; i++)
    if (skipstr(h, NCV_NAMELEN) != 0) return -1;
  return 0;
}

// A pin record (3, or 6 with its two further ints).
int readpin(DdbHandle h, int code, std::vector<NcvMacroPin> *pins) {
  char name[NCV_NAMELEN + 1];
  NcvMacroPin pin;
  if (ddb_readstr(h, name, NCV_NAMELEN) != 0 || ddb_readdbl(h, &pin.x) != 0 ||
      ddb_readdbl(h, &pin.y) != 0 || skipdbl(h, 1) != 0)
    return -1;
  // The two extra ints stand between the angle and the reference, so they have to be consumed at
  // this point.
  if (code == REC_NREF && skipint(h, 2) != 0) return -1;
  if (skipref(h) != 0) return -1;
  // Stored only once the whole record has been read, so a record that breaks off adds no pin.
  pin.name = name;
  pins->push_back(pin);
  return 0;
}

int readstream(DdbHandle h, std::vector<NcvMacroPin> *pins) {
  if (skipdbl(h, 6) != 0) return -1;
  for (;;) {
    int code;
    if (ddb_readint(h, &code) != 0) return -1;
    // With the flag cleared, a fixed pin coded 0x43 is handled as 3, and 0x40 alone becomes 0 and
    // ends the list.
    code &= ~REC_FIXED;
    int r;
    if (code == REC_NREFSHORT || code == REC_NREF)
      r = readpin(h, code, pins);
    else if (code == REC_VIADEF)
      r = skipint(h, 1) != 0 ? -1 : skipref(h);
    else if (code == REC_REFTEXT)
      r = (skipint(h, 1) != 0 || skipdbl(h, 4) != 0) ? -1 : skipint(h, 1);
    else if (code == REC_RULES)
      r = skiprules(h);
    else
      return 0;
    if (r != 0) return -1;
  }
}

}  // namespace

int ncv_readmacrostream(DdbHandle h, std::vector<NcvMacroPin> *pins) {
  try {
    return readstream(h, pins);
  } catch (const std::bad_alloc &) {
    ddb_seterror(DDB_ERR_NOMEM);
    return -1;
  }
}

int ncv_readmacropins(DdbHandle h, const char *name, std::vector<NcvMacroPin> *pins) {
  if (ddb_elemopen(h, DDB_CLASS_LAYOUTPART, name) != 0) return -1;
  if (ncv_readmacrostream(h, pins) != 0) {
    // Closing may overwrite ddb_error, so the reason for the read failure is kept across it.
    DdbError saved = ddb_error;
    ddb_elemclose(h);
    ddb_error = saved;
    return -1;
  }
  return ddb_elemclose(h);
}

int ncv_deleteconn(DdbHandle h) {
  for (;;) {
    // Each round asks for the first element again, so no position has to survive a deletion; "not
    // found" is the normal end.
    if (ddb_elemfirst(h, DDB_CLASS_LAYOUTCONN) != 0)
      return ddb_error.code == DDB_ERR_NOTFOUND ? 0 : -1;
    char name[DDB_NAMELEN + 1];
    // The name has to be fetched while the element is open, because the deletion after the close
    // goes by name.
    ddb_eleminfo(h, name);
    if (ddb_elemclose(h) != 0) return -1;
    if (ddb_elemdelete(h, DDB_CLASS_LAYOUTCONN, name) != 0) return -1;
  }
}
