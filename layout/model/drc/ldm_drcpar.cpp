// The design rule parameter table and its element (class 160).
#include "ldm_drcpar.h"

#include <cstring>

#include "ldm_int.h"
#include "ldm_table.h"
#include "utl_mem.h"

namespace {

// Keeps the rule parameters in one array sorted by key, found by binary search, and moves them to
// and from a database element. Binding and loading both obtain their record from the same
// find-or-insert step, which is what keeps the order intact. A value lives either in its record or
// in a bound variable, so defaults, saving and loading check the pointer first. Loading merges
// into the table instead of clearing it: records the element lacks keep their values, and the
// standard distances receive loaded values only if they were bound beforehand.
struct Table {
  LdmDrcPar *recs = nullptr;
  int count = 0, capacity = 0;
  int header = 1;
  int lastpos = 0;  // insertion position of the last failed search
};
Table tab;

constexpr int kStep = 50;
constexpr int kStd[4] = {0, 1, 2, 6};  // k1 of the standard parameters (k2 1, k3 -1, k4 0)

// The record stores k1 and k2 as signed char. A key such as 200 would be stored as -56, and the
// search, which compares full ints, would not find it again.
bool bytekey(int k) { return k >= -128 && k <= 127; }

// The first differing part decides, and a negative result means the record sorts before the key.
int cmpkey(const LdmDrcPar &r, int k1, int k2, int k3, int k4) {
  const int a[4] = {r.k1, r.k2, r.k3, r.k4}, b[4] = {k1, k2, k3, k4};
  for (int i = 0; i < 4; i++)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

}  // namespace

void ldm_drcparreset() { ldm_drcparclear(); }

double *ldm_drcdistance(int i) {
  if (i < 0 || i > 3) return nullptr;
  return i < 3 ? &ldm_elem.drcdefaults[i] : &ldm_elem.drcdist6;
}

// On a miss, lo ends at the first record greater than the key. With k1 values 0, 1, 2, 6 and a
// search for 4, mid goes 1, 2, 3 and lo stops at 3, just before the 6. A hit leaves lastpos
// untouched.
int ldm_drcparfind(int k1, int k2, int k3, int k4) {
  int lo = 0, hi = tab.count - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int c = cmpkey(tab.recs[mid], k1, k2, k3, k4);
    if (c == 0) return mid;
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  tab.lastpos = lo;
  return -1;
}

LdmDrcPar *ldm_drcparslot(int k1, int k2, int k3, int k4) {
  if (!bytekey(k1) || !bytekey(k2)) return nullptr;
  int i = ldm_drcparfind(k1, k2, k3, k4);
  if (i >= 0) return &tab.recs[i];
  if (tab.count >= tab.capacity) {
    int cap = tab.capacity + kStep;
    void *p = utl_realloc(tab.recs, sizeof(LdmDrcPar) * static_cast<size_t>(cap));
    if (!p) return nullptr;
    tab.recs = static_cast<LdmDrcPar *>(p);
    tab.capacity = cap;
  }
  // Valid only because the search above has just missed; another search in between could move it.
  int pos = tab.lastpos;
  // Source and target overlap, hence memmove. When the key sorts last, pos equals count and
  // nothing is moved.
  std::memmove(&tab.recs[pos + 1], &tab.recs[pos], sizeof(LdmDrcPar) * (tab.count - pos));
  tab.recs[pos] = LdmDrcPar{static_cast<signed char>(k1),
                            static_cast<signed char>(k2),
                            k3,
                            k4,
                            LDM_DRCPAR_UNSET,
                            0,
                            0,
                            nullptr};
  tab.count++;
  return &tab.recs[pos];
}

// Replaces type and pointer of an existing record too. A value held in the record so far is not
// carried over to the variable.
int ldm_drcparbind(int k1, int k2, int k3, int k4, int type, void *variable) {
  LdmDrcPar *r = ldm_drcparslot(k1, k2, k3, k4);
  if (!r) return -1;
  r->type = type;
  r->var = variable;
  return 0;
}

int ldm_drcparinit() {
  for (int i = 0; i < 4; i++)
    if (ldm_drcparbind(kStd[i], 1, -1, 0, LDM_DRCPAR_DOUBLE, ldm_drcdistance(i)) != 0) return -1;
  return 0;
}

void ldm_drcdefaults() {
  for (int i = 0; i < 4; i++) {
    const double v = i < 3 ? LDM_DRCDEFDIST : 0;
    *ldm_drcdistance(i) = v;
    // A missing record is not created here, and a bound one is left alone because its value is
    // read through the variable.
    int k = ldm_drcparfind(kStd[i], 1, -1, 0);
    if (k >= 0 && !tab.recs[k].var) tab.recs[k].dval = v;
  }
  ldm_tab.conflicts = nullptr;
  ldm_tab.drcrun = 0;
}

void ldm_drcparclear() {
  utl_free(tab.recs);
  tab.recs = nullptr;
  tab.count = tab.capacity = 0;
  tab.header = 1;
}

int ldm_drcparcount() { return tab.count; }
const LdmDrcPar *ldm_drcparat(int i) { return i >= 0 && i < tab.count ? &tab.recs[i] : nullptr; }
int ldm_drcparheader() { return tab.header; }

// ---- Element ----------------------------------------------------------------------------------

int ldm_savedrcparams(DdbHandle h, const char *name) {
  for (int i = 0; i < tab.count; i++)
    if (tab.recs[i].type != LDM_DRCPAR_INT && tab.recs[i].type != LDM_DRCPAR_DOUBLE)
      return ddb_seterror(DDB_ERR_FORMAT, name, ddb_filename(h));
  if (ddb_elemcreate(h, DDB_CLASS_LAYOUTDRCPARAM, name, 1) != 0) return -1;
  int rc = ddb_writeint(h, 2) | ddb_writeint(h, tab.header);
  for (int i = 0; i < tab.count && rc == 0; i++) {
    const LdmDrcPar &r = tab.recs[i];
    rc = ddb_writeint(h, 1) | ddb_writeint(h, r.k1) | ddb_writeint(h, r.k2) |
         ddb_writeint(h, r.k3) | ddb_writeint(h, r.k4) | ddb_writeint(h, r.type);
    if (rc != 0) break;
    if (r.type == LDM_DRCPAR_INT)
      rc = ddb_writeint(h, r.var ? *static_cast<int *>(r.var) : r.ival);
    else
      rc = ddb_writedbl(h, r.var ? *static_cast<double *>(r.var) : r.dval);
  }
  if (rc == 0) rc = ddb_writeint(h, 0);
  // After a failed token the element stays unfinished: closing it would store a partial
  // element over the old one; the caller's ddb_close discards it.
  if (rc != 0) return -1;
  return ddb_elemclose(h) == 0 ? 0 : -1;
}

// One kind 1 record. 0 or -1 (error set).
static int readparam(DdbHandle h, const char *name) {
  int k[4], type = 0;
  for (int &v : k)
    if (ddb_readint(h, &v) != 0) return -1;
  if (!bytekey(k[0]) || !bytekey(k[1])) return ddb_seterror(DDB_ERR_FORMAT, name, ddb_filename(h));
  LdmDrcPar *r = ldm_drcparslot(k[0], k[1], k[2], k[3]);
  if (!r) return ddb_seterror(DDB_ERR_NOMEM);
  if (ddb_readint(h, &type) != 0) return -1;
  // A record still without a type takes the element's. One that has a type must match it, because
  // the type decides how the bound pointer is cast when the value is stored.
  if ((type != LDM_DRCPAR_INT && type != LDM_DRCPAR_DOUBLE) ||
      (r->type != LDM_DRCPAR_UNSET && r->type != type))
    return ddb_seterror(DDB_ERR_FORMAT, name, ddb_filename(h));
  r->type = type;
  if (type == LDM_DRCPAR_INT) {
    // Read into a local first, so that a failed read leaves the previous value in place.
    int v = 0;
    if (ddb_readint(h, &v) != 0) return -1;
    *(r->var ? static_cast<int *>(r->var) : &r->ival) = v;
  } else {
    double v = 0;
    if (ddb_readdbl(h, &v) != 0) return -1;
    *(r->var ? static_cast<double *>(r->var) : &r->dval) = v;
  }
  return 0;
}

int ldm_loaddrcparams(DdbHandle h, const char *name) {
  if (ddb_elemopen(h, DDB_CLASS_LAYOUTDRCPARAM, name) != 0) return -1;
  int rc = 0;
  for (;;) {
    int kind = -1;
    if (ddb_readint(h, &kind) != 0) {
      rc = -1;
      break;
    }
    if (kind == 0) break;
    if (kind == 1)
      rc = readparam(h, name);
    else if (kind == 2)
      rc = ddb_readint(h, &tab.header) == 0 ? 0 : -1;
    else
      rc = ddb_damaged(h, name);
    if (rc != 0) break;
  }
  // The element is closed on failure as well; the code saved here keeps the close from replacing
  // the original reason.
  int code = ddb_error.code;
  ddb_elemclose(h);
  if (rc != 0) ddb_error.code = code;
  return rc;
}
