// Parameter sets (class 402) of layouts and macro classes.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ddb.h"
#include "ldm_int.h"
#include "ldm_layer.h"
#include "utl_text.h"

// Longest string a kept record of an unknown id may hold (bytes).
static constexpr int kKeptMax = 1024;

const char *ldm_classword(int cls, const char *name) {
  switch (cls) {
    case DDB_CLASS_LAYOUTPLAN: return name;
    case DDB_CLASS_LAYOUTPART: return "[part]";
    case DDB_CLASS_LAYOUTPADSTACK: return "[padstack]";
    case DDB_CLASS_LAYOUTPAD: return "[pad]";
    default: return "";
  }
}

static const LdmParamDesc *findid(const LdmParamDesc *table, int id) {
  for (const LdmParamDesc *d = table; d && d->type != LDM_PAR_END; d++)
    if (d->id == id) return d;
  return nullptr;
}

static bool validtype(int t) {
  return t == LDM_PAR_INT || t == LDM_PAR_LONG || t == LDM_PAR_DOUBLE || t == LDM_PAR_STRING;
}

// Error 8 of a parameter set: file, set name and class recorded.
static int paramerror(DdbHandle h, const char *set) {
  ddb_seterror(DDB_ERR_FORMAT, set, ddb_filename(h));
  ddb_error.elemclass = DDB_CLASS_PARAMSETUP;
  return -1;
}

// Reads the value of a record of type t into the descriptor's destination.
static int rdvalue(DdbHandle h, const LdmParamDesc *d, const char *set) {
  switch (d->type) {
    case LDM_PAR_INT: return ddb_readint(h, static_cast<int *>(d->dest));
    case LDM_PAR_LONG: return ddb_readlong(h, static_cast<int32_t *>(d->dest));
    case LDM_PAR_DOUBLE: return ddb_readdbl(h, static_cast<double *>(d->dest));
    default: {
      int len = 0;
      if (ddb_readint(h, &len) != 0) return -1;
      if (len > d->maxlen) return paramerror(h, set);
      return ddb_readstr(h, static_cast<char *>(d->dest), d->maxlen);
    }
  }
}

static int closeall(DdbHandle h, int rc) {
  if (ddb_elemstate(h) == DDB_ELEM_READ) ddb_elemclose(h);  // an element being written is dropped
  ddb_close(h);
  return rc;
}

int ldm_loadparams(const char *file, const char *set, const LdmParamDesc *table) {
  if (!set || !set[0]) return 0;
  DdbHandle h = ddb_open(file, 0);
  if (h < 0) return -1;
  if (ddb_elemopen(h, DDB_CLASS_PARAMSETUP, set) != 0)
    return closeall(h, ddb_error.code == DDB_ERR_NOTFOUND ? 0 : -1);
  for (;;) {
    int type = 0, id = 0;
    if (ddb_readint(h, &type) != 0) return closeall(h, -1);
    if (type < 0) break;
    if (ddb_readint(h, &id) != 0) return closeall(h, -1);
    if (!validtype(type)) return closeall(h, paramerror(h, set));
    const LdmParamDesc *d = findid(table, id);
    int rc = d && d->type == type ? rdvalue(h, d, set) : ddb_skipblock(h);
    if (rc != 0) return closeall(h, -1);
  }
  return closeall(h, 0);
}

int ldm_loadclassparams(const char *file, int cls, const char *name, const LdmParamDesc *table) {
  return ldm_loadparams(file, ldm_classword(cls, name), table);
}

// A record of the stored set whose id the writer's table does not hold.
struct KeptParam {
  int type, id;
  int32_t ival;
  double dval;
  std::string sval;
};

// Reads the records of the open set that the table does not hold. 0 or -1.
static int readkept(DdbHandle h, const char *set, const LdmParamDesc *table,
                    std::vector<KeptParam> &kept) {
  for (;;) {
    KeptParam k{};
    if (ddb_readint(h, &k.type) != 0) return -1;
    if (k.type < 0) return 0;
    if (ddb_readint(h, &k.id) != 0) return -1;
    if (!validtype(k.type)) return paramerror(h, set);
    if (findid(table, k.id)) {
      if (ddb_skipblock(h) != 0) return -1;
      continue;
    }
    int rc;
    if (k.type == LDM_PAR_DOUBLE) {
      rc = ddb_readdbl(h, &k.dval);
    } else if (k.type == LDM_PAR_STRING) {
      int len = 0;
      char buf[kKeptMax + 1];
      rc = ddb_readint(h, &len);
      if (rc == 0) rc = ddb_readstr(h, buf, kKeptMax);
      if (rc == 0) k.sval = buf;
    } else {
      rc = ddb_readlong(h, &k.ival);
    }
    if (rc != 0) return -1;
    kept.push_back(k);
  }
}

static int wrstring(DdbHandle h, const char *s, int maxlen) {
  int len = static_cast<int>(strnlen(s, maxlen + 1));
  return ddb_writeint(h, len) || ddb_writestr(h, s, maxlen);
}

static int wrrecord(DdbHandle h, const LdmParamDesc *d) {
  if (ddb_writeint(h, d->type) || ddb_writeint(h, d->id) || ddb_blockbegin(h)) return -1;
  int rc;
  switch (d->type) {
    case LDM_PAR_INT: rc = ddb_writeint(h, *static_cast<const int *>(d->dest)); break;
    case LDM_PAR_LONG: rc = ddb_writelong(h, *static_cast<const int32_t *>(d->dest)); break;
    case LDM_PAR_DOUBLE: rc = ddb_writedbl(h, *static_cast<const double *>(d->dest)); break;
    case LDM_PAR_STRING: rc = wrstring(h, static_cast<const char *>(d->dest), d->maxlen); break;
    default: return ddb_seterror(DDB_ERR_ARG);
  }
  return rc || ddb_blockend(h) ? -1 : 0;
}

static int wrkept(DdbHandle h, const KeptParam &k) {
  if (ddb_writeint(h, k.type) || ddb_writeint(h, k.id) || ddb_blockbegin(h)) return -1;
  int rc;
  if (k.type == LDM_PAR_DOUBLE)
    rc = ddb_writedbl(h, k.dval);
  else if (k.type == LDM_PAR_STRING)
    rc = wrstring(h, k.sval.c_str(), kKeptMax);
  else
    rc = ddb_writelong(h, k.ival);
  return rc || ddb_blockend(h) ? -1 : 0;
}

int ldm_storeparams(const char *file, const char *set, const LdmParamDesc *table) {
  DdbHandle h = ddb_open(file, 1);
  if (h < 0) return -1;
  std::vector<KeptParam> kept;
  if (ddb_elemopen(h, DDB_CLASS_PARAMSETUP, set) == 0) {
    if (readkept(h, set, table, kept) != 0) return closeall(h, -1);
    ddb_elemclose(h);
  } else if (ddb_error.code != DDB_ERR_NOTFOUND) {
    return closeall(h, -1);
  }
  if (ddb_elemcreate(h, DDB_CLASS_PARAMSETUP, set, 1) != 0) return closeall(h, -1);
  for (const LdmParamDesc *d = table; d && d->type != LDM_PAR_END; d++)
    if (wrrecord(h, d) != 0) return closeall(h, -1);
  for (const KeptParam &k : kept)
    if (wrkept(h, k) != 0) return closeall(h, -1);
  if (ddb_writeint(h, -1) != 0 || ddb_elemclose(h) != 0) return closeall(h, -1);
  return ddb_close(h) == 0 ? 0 : -1;
}

int ldm_storeelemparams(const LdmParamDesc *table) {
  return ldm_storeparams(ldm_elem.file, ldm_classword(ldm_elem.cls, ldm_elem.name), table);
}
