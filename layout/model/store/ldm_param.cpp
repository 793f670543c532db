// Parameter sets (class 402) of layouts and macro classes.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ddb.h"
#include "ddb_output.h"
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

// A read of the stored set failed: a set whose records end before its end mark is damaged
// (error 8 naming it); other failures (I/O, memory) stay as they are. -1.
static int readerror(DdbHandle h, const char *set) {
  return ddb_error.code == DDB_ERR_EOD ? paramerror(h, set) : -1;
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
    if (ddb_readint(h, &type) != 0) return closeall(h, readerror(h, set));
    if (type < 0) break;
    if (ddb_readint(h, &id) != 0) return closeall(h, readerror(h, set));
    if (!validtype(type)) return closeall(h, paramerror(h, set));
    const LdmParamDesc *d = findid(table, id);
    int rc = d && d->type == type ? rdvalue(h, d, set) : ddb_skipblock(h);
    if (rc != 0) return closeall(h, readerror(h, set));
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
    if (ddb_readint(h, &k.type) != 0) return readerror(h, set);
    if (k.type < 0) return 0;
    if (ddb_readint(h, &k.id) != 0) return readerror(h, set);
    if (!validtype(k.type)) return paramerror(h, set);
    if (findid(table, k.id)) {
      if (ddb_skipblock(h) != 0) return readerror(h, set);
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
    if (rc != 0) return readerror(h, set);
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

int ldm_writeparams(DdbHandle h, const char *set, const LdmParamDesc *table) {
  std::vector<KeptParam> kept;
  if (ddb_elemopen(h, DDB_CLASS_PARAMSETUP, set) == 0) {
    int rc = readkept(h, set, table, kept);
    if (ddb_elemstate(h) == DDB_ELEM_READ) ddb_elemclose(h);
    if (rc != 0) return -1;
  } else if (ddb_error.code != DDB_ERR_NOTFOUND) {
    return -1;
  }
  if (ddb_elemcreate(h, DDB_CLASS_PARAMSETUP, set, 1) != 0) return -1;
  for (const LdmParamDesc *d = table; d && d->type != LDM_PAR_END; d++)
    if (wrrecord(h, d) != 0) return -1;
  for (const KeptParam &k : kept)
    if (wrkept(h, k) != 0) return -1;
  return ddb_writeint(h, -1) != 0 || ddb_elemclose(h) != 0 ? -1 : 0;
}

int ldm_storeparams(const char *file, const char *set, const LdmParamDesc *table) {
  DdbHandle h = ddb_open(file, 1);
  if (h < 0) return -1;
  if (ldm_writeparams(h, set, table) != 0) return ddb_giveup(h);
  return ddb_close(h) == 0 ? 0 : -1;
}

int ldm_storeelemparams(const LdmParamDesc *table) {
  return ldm_storeparams(ldm_elem.file, ldm_classword(ldm_elem.cls, ldm_elem.name), table);
}

// ---- The shared parameter record ----------------------------------------------------------

namespace {

constexpr int I = LDM_PAR_INT, D = LDM_PAR_DOUBLE, S = LDM_PAR_STRING;
constexpr int NAMELEN = 40, FILELEN = 200;

// Input grid x, y; background grid x, y; snap off; free angles; coordinate unit (0 mm,
// 1 inch); width display limit; airline mode; colour table name; grid lock mode; line plot
// preview; input grid dots; background grid lines; mirrored view (0..2); colour storage mode;
// airline colour; the plot, Gerber, drill, tool and further output file names; CAM origin x, y;
// symbol tolerance; power layer distances, tolerances, border and isolation; all layers
// together; outline; CAM rotation; CAM mirror mode (0..5); registration marks; pen width; plot
// speed; scale; HP-GL fill; aperture table name; Gerber fill (0..2); arc mode; Gerber format
// (0..7); standard line width; drill accuracy; optimised; extended Gerber (0..2); generated
// scale; thermal base angle; a length; colour mix; used tools only.
constexpr LdmSharedParam kShared[LDM_NSHAREDPARAMS] = {
    {3000, D, 1, 0, LDM_RANGE_NONNEG},    {3001, D, 1, 0, LDM_RANGE_NONNEG},
    {3002, D, 1, 0, LDM_RANGE_NONNEG},    {3003, D, 1, 0, LDM_RANGE_NONNEG},
    {3004, I, 0, 0, LDM_RANGE_BIT},       {3005, I, 0, 0, LDM_RANGE_BIT},
    {3007, I, 0, 0, LDM_RANGE_BIT},       {3008, D, 1, 0, LDM_RANGE_POSITIVE},
    {3017, I, 0, 0, LDM_RANGE_ANY},       {3018, S, 0, NAMELEN, LDM_RANGE_ANY},
    {3027, I, 0, 0, LDM_RANGE_LOCKMODE},  {3032, I, 0, 0, LDM_RANGE_BIT},
    {3035, I, 0, 0, LDM_RANGE_BIT},       {3038, I, 0, 0, LDM_RANGE_BIT},
    {3039, I, 0, 0, LDM_RANGE_UPTO2},     {3136, I, 0, 0, LDM_RANGE_BIT},
    {3137, I, 0, 0, LDM_RANGE_BIT},       {3300, S, 0, FILELEN, LDM_RANGE_ANY},
    {3301, S, 0, FILELEN, LDM_RANGE_ANY}, {3302, S, 0, FILELEN, LDM_RANGE_ANY},
    {3303, S, 0, FILELEN, LDM_RANGE_ANY}, {3304, S, 0, FILELEN, LDM_RANGE_ANY},
    {3305, D, 1, 0, LDM_RANGE_ANY},       {3306, D, 1, 0, LDM_RANGE_ANY},
    {3307, D, 1, 0, LDM_RANGE_ANY},       {3308, D, 1, 0, LDM_RANGE_ANY},
    {3309, D, 1, 0, LDM_RANGE_ANY},       {3310, D, 1, 0, LDM_RANGE_ANY},
    {3311, D, 1, 0, LDM_RANGE_ANY},       {3312, D, 1, 0, LDM_RANGE_ANY},
    {3313, D, 1, 0, LDM_RANGE_ANY},       {3314, I, 0, 0, LDM_RANGE_BIT},
    {3315, I, 0, 0, LDM_RANGE_BIT},       {3316, I, 0, 0, LDM_RANGE_BIT},
    {3317, I, 0, 0, LDM_RANGE_UPTO5},     {3318, I, 0, 0, LDM_RANGE_BIT},
    {3319, D, 1, 0, LDM_RANGE_ANY},       {3320, D, 0, 0, LDM_RANGE_ANY},
    {3321, D, 0, 0, LDM_RANGE_ANY},       {3322, I, 0, 0, LDM_RANGE_BIT},
    {3323, S, 0, NAMELEN, LDM_RANGE_ANY}, {3324, I, 0, 0, LDM_RANGE_UPTO2},
    {3325, I, 0, 0, LDM_RANGE_BIT},       {3326, I, 0, 0, LDM_RANGE_UPTO7},
    {3327, D, 1, 0, LDM_RANGE_ANY},       {3328, D, 1, 0, LDM_RANGE_ANY},
    {3329, I, 0, 0, LDM_RANGE_BIT},       {3330, I, 0, 0, LDM_RANGE_UPTO2},
    {3332, I, 0, 0, LDM_RANGE_BIT},       {3333, I, 0, 0, LDM_RANGE_BIT},
    {3334, D, 1, 0, LDM_RANGE_ANY},       {3335, I, 0, 0, LDM_RANGE_BIT},
    {3336, I, 0, 0, LDM_RANGE_BIT},
};

}  // namespace

const LdmSharedParam *ldm_sharedparams() { return kShared; }

const LdmSharedParam *ldm_sharedparam(int id) {
  for (const LdmSharedParam &p : kShared)
    if (p.id == id) return &p;
  return nullptr;
}

int ldm_paraminrange(int range, double v) {
  switch (range) {
    case LDM_RANGE_BIT: return v == 0 || v == 1;
    case LDM_RANGE_UPTO2: return v >= 0 && v <= 2;
    case LDM_RANGE_UPTO5: return v >= 0 && v <= 5;
    case LDM_RANGE_UPTO7: return v >= 0 && v <= 7;
    case LDM_RANGE_LOCKMODE: return (v >= 0 && v <= 4) || v == 16 || v == 32 || v == 48 || v == 64;
    case LDM_RANGE_NONNEG: return v >= 0;
    case LDM_RANGE_POSITIVE: return v > 0;
    default: return 1;
  }
}

int ldm_parammark(const char *file, const char *set, int *mark) {
  int v = 0;
  const LdmParamDesc probe[2] = {{&v, LDM_PAR_INT, LDM_PARMARK_ID, 0, 0},
                                 {nullptr, LDM_PAR_END, -1, 0, 0}};
  *mark = 0;
  if (ldm_loadparams(file, set, probe) != 0) return -1;
  *mark = v;
  return 0;
}

int ldm_loadmarkedparams(const char *file, int cls, const char *name, const LdmParamDesc *table,
                         const LdmParamDesc *legacy, int *mark) {
  const char *set = ldm_classword(cls, name);
  int m = 0;
  if (ldm_parammark(file, set, &m) != 0) return -1;
  if (mark) *mark = m;
  const LdmParamDesc *t = m == 0 && legacy ? legacy : table;
  const LdmParamDesc *markdesc = findid(t, LDM_PARMARK_ID);
  const int keep =
      markdesc && markdesc->type == LDM_PAR_INT ? *static_cast<int *>(markdesc->dest) : 0;
  const int rc = ldm_loadparams(file, set, t);
  if (markdesc && markdesc->type == LDM_PAR_INT) *static_cast<int *>(markdesc->dest) = keep;
  return rc;
}
