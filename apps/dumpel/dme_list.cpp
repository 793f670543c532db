// dumpel: the listing of a design database file (format in dme_int.h).
#include <cstdio>

#include "ddb.h"
#include "ddb_check.h"
#include "dme_int.h"
#include "utl_outfile.h"
#include "utl_path.h"

namespace {

// The printed name of class cls, "?" for a class outside the table.
const char *dme_classname(int cls) {
  for (int i = 0; i < DME_CLASSCOUNT; ++i)
    if (dme_classes[i] == cls) return dme_text(DME_CLT_FIRST + i);
  return "?";
}

// Output failures: a write error on the list is reported once, as "ASCII-Datei Schreibfehler".
struct DmeOut {
  FILE *f;
  bool failed;
};

void dme_put(DmeOut &out, int n) {
  if (n < 0) out.failed = true;
}

// dme_listrefs: the reference-table lines of the element being read on h.
int dme_listrefs(DmeOut &out, DdbHandle h) {
  int n = ddb_refcount(h);
  if (n < 0) return -1;
  for (int i = 0; i < n; ++i) {
    int cls = 0;
    char name[DDB_NAMELEN + 1];
    if (ddb_getref(h, i, &cls, name) != 0) return -1;
    dme_put(out, std::fprintf(out.f, dme_text(DME_CLREF), dme_classname(cls), name));
  }
  return 0;
}

// dme_listelem: the element line and reference lines of the element being read on h.
int dme_listelem(DmeOut &out, DdbHandle h) {
  long size = ddb_elemsize(h);
  int dated = ddb_elemhasdate(h);
  if (size < 0 || dated < 0) return -1;
  const char *name = ddb_elemname(h);
  if (dated) {
    int sec, min, hour, day, mon, year;
    if (ddb_elemdate(h, &sec, &min, &hour, &day, &mon, &year) != 0) return -1;
    dme_put(out,
            std::fprintf(out.f, dme_text(DME_CLITEMA), name, day, mon, year, hour, min, sec, size));
  } else {
    dme_put(out, std::fprintf(out.f, dme_text(DME_CLITEMO), name, size));
  }
  return dme_listrefs(out, h);
}

// dme_listclass: heading, elements and closing line of one class; nothing for an empty class.
// 0, or -1 with the design database error set (element-not-found ends the walk normally).
int dme_listclass(DmeOut &out, DdbHandle h, int index) {
  int cls = dme_classes[index];
  int rc = ddb_elemfirst(h, cls);
  if (rc != 0) return ddb_error.code == DDB_ERR_NOTFOUND ? 0 : -1;
  dme_put(out, std::fprintf(out.f, dme_text(DME_CLHEAD), dme_text(DME_CLT_FIRST + index)));
  while (rc == 0) {
    if (dme_listelem(out, h) != 0) return -1;
    if (ddb_elemclose(h) != 0) return -1;
    rc = ddb_elemnext(h);
  }
  if (ddb_error.code != DDB_ERR_NOTFOUND) return -1;
  dme_put(out, std::fputs(dme_text(DME_CLTERM), out.f));
  return 0;
}

}  // namespace

void dme_ddberror() { ctl_ddberrorplain(); }

int dme_check(const char *ddbname) {
  DdbHandle h = ddb_open(ddbname, 0);
  if (h < 0 || ddb_close(h) != 0) {
    dme_ddberror();
    return -1;
  }
  // The whole structure is checked before anything is listed; blocks that a failed write left
  // unreferenced and thin directory nodes are no damage.
  int problems = ddb_check(ddbname, DDB_CHECK_LEAKSOK | DDB_CHECK_NOFILL, nullptr, 0);
  if (problems != 0) {
    if (problems > 0) {
      ddb_damaged(-1);
      ddb_seterror(DDB_ERR_DAMAGED, nullptr, utl_expandpath(ddbname));
    }
    dme_ddberror();
    return -1;
  }
  return 0;
}

int dme_listto(FILE *f, const char *ddbname) {
  DmeOut out{f, false};
  DdbHandle h = ddb_open(ddbname, 0);
  if (h < 0) {
    dme_ddberror();
    return -1;
  }
  dme_put(out, std::fprintf(out.f, dme_text(DME_CLFILEHD), ddb_filename(h)));
  for (int i = 0; i < DME_CLASSCOUNT; ++i) {
    if (dme_listclass(out, h, i) != 0) {
      dme_ddberror();
      ddb_close(h);
      return -1;
    }
  }
  if (ddb_close(h) != 0) {
    dme_ddberror();
    return -1;
  }
  if (std::fflush(out.f) != 0 || std::ferror(out.f)) out.failed = true;
  if (out.failed) {
    ctl_error(dme_text(DME_ASCWRERR));
    return -1;
  }
  return 0;
}

int dme_list(const char *ddbname, const char *listname) {
  if (listname == nullptr) return dme_listto(stdout, ddbname);
  // The list takes its name only when it is complete: a failed run leaves the older file.
  FILE *f = utl_outopen(utl_expandpath(listname));
  ctl_setfile(listname);
  if (f == nullptr) {
    ctl_error(dme_text(DME_ASCWRERR));
    return -1;
  }
  int rc = dme_listto(f, ddbname);
  if (utl_outclose(f, rc == 0) != 0 && rc == 0) {
    ctl_setfile(listname);
    ctl_error(dme_text(DME_ASCWRERR));
    rc = -1;
  }
  return rc;
}
