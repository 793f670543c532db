// The design-wide name tables: net references of the other plans and sheet titles.
#include <algorithm>
#include <cstring>

#include "ddb.h"
#include "sed_elem.h"
#include "sed_names.h"
#include "utl_mem.h"
#include "utl_text.h"

namespace {

constexpr int kRefStep = 20, kSheetStep = 10;
constexpr int kListCut = 197;  // bytes kept in front of "..." when a list overflows

struct Tables {
  SedNetRef *refs = nullptr;  // table order
  int *byname = nullptr;      // table indices in byte order of the names
  int nrefs = 0, caprefs = 0;
  SedSheet *sheets = nullptr;  // byte order of the plan names
  int nsheets = 0, capsheets = 0;
};
Tables tab;

// Grows a table of records by step when full; false on lack of memory (table unchanged).
template <class T>
bool grow(T **table, int count, int *cap, int step) {
  if (count < *cap) return true;
  void *p = utl_realloc(*table, sizeof(T) * static_cast<size_t>(*cap + step));
  if (!p) return false;
  *table = static_cast<T *>(p);
  *cap += step;
  return true;
}

// The first position of byname whose name is not below name.
int lowerbound(const char *name) {
  int lo = 0, hi = tab.nrefs;
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (std::strcmp(tab.refs[tab.byname[mid]].name, name) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

// Appends text to a plan or sheet list (201 bytes): "," and the text while the two fit into
// 198 bytes; otherwise as much as keeps the list within 197 bytes, followed by "...".
void listadd(char *list, const char *text) {
  size_t len = std::strlen(list), add = std::strlen(text);
  if (len == 0) {
    utl_copytext(list, text);
    return;
  }
  if (len + add <= SED_TEXTLEN - 2) {
    utl_strncat(list, ",", SED_TEXTLEN);
    utl_strncat(list, text, SED_TEXTLEN);
    return;
  }
  if (len < static_cast<size_t>(kListCut)) {
    utl_strncat(list, ",", kListCut);
    utl_strncat(list, text, kListCut);
  }
  std::memcpy(list + kListCut, "...", 4);
}

// Classifies buses and signals and puts each bus's signals in natural order; rebuilds byname.
void classify() {
  const char *base = nullptr;
  int firstsignal = -1;
  for (int i = 0; i < tab.nrefs; i++) {
    SedNetRef &r = tab.refs[i];
    size_t bl = base ? std::strlen(base) : 0;
    if (base && std::strncmp(r.name, base, bl) == 0 && r.name[bl] == '.') {
      r.kind = SED_NETREF_SIGNAL;
      if (firstsignal < 0) tab.refs[i - 1].kind = SED_NETREF_BUS;
      firstsignal = i;
    } else {
      r.kind = SED_NETREF_PLAIN;
      base = r.name;
      firstsignal = -1;
    }
  }
  for (int i = 0; i < tab.nrefs; i++)
    for (int j = i; j > 0 && tab.refs[j].kind == SED_NETREF_SIGNAL &&
                    tab.refs[j - 1].kind == SED_NETREF_SIGNAL &&
                    utl_strcmpnum(tab.refs[j - 1].name, tab.refs[j].name) > 0;
         j--)
      std::swap(tab.refs[j - 1], tab.refs[j]);
  for (int i = 0; i < tab.nrefs; i++) tab.byname[i] = i;
  std::sort(tab.byname, tab.byname + tab.nrefs,
            [](int a, int b) { return std::strcmp(tab.refs[a].name, tab.refs[b].name) < 0; });
}

// Whether a netlist's net name is left out of the table.
bool leftout(const char *name) {
  return name[0] == '@' || name[0] == '?' || name[0] == '&' || (name[0] == '/' && name[1] == '&');
}

// The nets of the logical netlist open on h. 0 at the end of its net records (the scan goes
// on), 1 when the scan ends (a read error, a format other than 3, an end marker other than 0
// with ddb error 6), -1 on lack of memory.
int readnets(DdbHandle h) {
  int version = 0, code = 0;
  if (ddb_readint(h, &version) != 0 || version != 3 || ddb_readint(h, &code) != 0) return 1;
  if (code == 4) {
    char block[SED_NAMELEN + 1];
    int kind = 0;
    if (ddb_readstr(h, block, SED_NAMELEN) != 0 || ddb_readint(h, &kind) != 0 ||
        ddb_readint(h, &code) != 0)
      return 1;
  }
  char plan[SED_NAMELEN + 1];
  utl_copyname(plan, ddb_elemname(h));
  if (std::strcmp(plan, sed_elem.name) == 0) return 0;
  while (code == 1) {
    char name[SED_NAMELEN + 1];
    int number = 0, end = 0;
    if (ddb_readstr(h, name, SED_NAMELEN) != 0 || ddb_readint(h, &number) != 0) return 1;
    if (!leftout(name) && sed_addnetref(name, plan) != 0) return -1;
    if (ddb_readint(h, &end) != 0) return 1;
    if (end != 0) {
      ddb_seterror(DDB_ERR_DAMAGED, plan, ddb_filename(h));
      return 1;
    }
    if (ddb_readint(h, &code) != 0) return 1;
  }
  return 0;
}

// Opens the loaded element's design file for reading; -1 when it cannot be opened.
DdbHandle openfile() { return sed_elem.file[0] ? ddb_open(sed_elem.file, 0) : -1; }

// Closes an element that is open for reading and the file; returns rc.
int closeall(DdbHandle h, int rc) {
  if (ddb_elemstate(h) == DDB_ELEM_READ) ddb_elemclose(h);
  ddb_close(h);
  return rc;
}

}  // namespace

// ---- Net references -------------------------------------------------------------------------

int sed_netrefcount() { return tab.nrefs; }

const SedNetRef *sed_netref(int index) {
  return index >= 0 && index < tab.nrefs ? &tab.refs[index] : nullptr;
}

int sed_findnetref(const char *name) {
  int lb = lowerbound(name);
  if (lb < tab.nrefs && std::strcmp(tab.refs[tab.byname[lb]].name, name) == 0)
    return tab.byname[lb];
  return -1;
}

int sed_addnetref(const char *net, const char *plan) {
  const char *title = sed_sheettitle(plan);
  int lb = lowerbound(net);
  if (lb < tab.nrefs && std::strcmp(tab.refs[tab.byname[lb]].name, net) == 0) {
    SedNetRef &r = tab.refs[tab.byname[lb]];
    listadd(r.plans, plan);
    listadd(r.sheets, title);
    return 0;
  }
  int cap = tab.caprefs;
  if (!grow(&tab.refs, tab.nrefs, &cap, kRefStep)) return -1;
  int bycap = tab.caprefs;
  if (!grow(&tab.byname, tab.nrefs, &bycap, kRefStep)) return -1;
  tab.caprefs = cap;
  // in front of the entry of the next greater name (table order), else at the end
  int at = lb < tab.nrefs ? tab.byname[lb] : tab.nrefs;
  std::memmove(tab.refs + at + 1, tab.refs + at, sizeof(SedNetRef) * (tab.nrefs - at));
  SedNetRef &r = tab.refs[at];
  std::memset(&r, 0, sizeof r);
  utl_copytext(r.plans, plan);
  utl_copytext(r.sheets, title);
  r.kind = SED_NETREF_PLAIN;
  utl_copyname(r.name, net);
  for (int i = 0; i < tab.nrefs; i++)
    if (tab.byname[i] >= at) tab.byname[i]++;
  std::memmove(tab.byname + lb + 1, tab.byname + lb, sizeof(int) * (tab.nrefs - lb));
  tab.byname[lb] = at;
  tab.nrefs++;
  return 0;
}

void sed_freenetrefs() {
  utl_free(tab.refs);
  utl_free(tab.byname);
  tab.refs = nullptr;
  tab.byname = nullptr;
  tab.nrefs = tab.caprefs = 0;
}

int sed_loadnetrefs() {
  sed_freenetrefs();
  DdbHandle h = openfile();
  if (h < 0) return 0;
  int rc = 0;
  for (int found = ddb_elemfirst(h, DDB_CLASS_LOGNETLIST); found == 0; found = ddb_elemnext(h)) {
    rc = readnets(h);
    if (rc != 0 || ddb_elemclose(h) != 0) break;
  }
  closeall(h, 0);
  classify();
  return rc < 0 ? -1 : 0;
}

// ---- Sheets ---------------------------------------------------------------------------------

int sed_sheetcount() { return tab.nsheets; }

const SedSheet *sed_sheet(int index) {
  return index >= 0 && index < tab.nsheets ? &tab.sheets[index] : nullptr;
}

// The first sheet position whose plan name is not below plan.
static int sheetbound(const char *plan) {
  int lo = 0, hi = tab.nsheets;
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (std::strcmp(tab.sheets[mid].plan, plan) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

int sed_findsheet(const char *plan) {
  int at = sheetbound(plan);
  return at < tab.nsheets && std::strcmp(tab.sheets[at].plan, plan) == 0 ? at : -1;
}

const char *sed_sheettitle(const char *plan) {
  int i = sed_findsheet(plan);
  return i >= 0 ? tab.sheets[i].title : plan;
}

int sed_addsheet(const char *title, const char *plan) {
  int at = sheetbound(plan);
  if (at < tab.nsheets && std::strcmp(tab.sheets[at].plan, plan) == 0) return 0;
  if (!grow(&tab.sheets, tab.nsheets, &tab.capsheets, kSheetStep)) return -1;
  std::memmove(tab.sheets + at + 1, tab.sheets + at, sizeof(SedSheet) * (tab.nsheets - at));
  SedSheet &s = tab.sheets[at];
  std::memset(&s, 0, sizeof s);
  utl_copytext(s.title, title);
  utl_copyname(s.plan, plan);
  tab.nsheets++;
  return 0;
}

void sed_freesheets() {
  utl_free(tab.sheets);
  tab.sheets = nullptr;
  tab.nsheets = tab.capsheets = 0;
}

int sed_loadsheets() {
  sed_freesheets();
  DdbHandle h = openfile();
  if (h < 0) return 0;
  int found = ddb_elemfirst(h, DDB_CLASS_DGRPLAN + DDB_CLASS_COMMENT);
  for (; found == 0; found = ddb_elemnext(h)) {
    char name[SED_NAMELEN + 1], text[SED_TEXTLEN + 1] = "";
    utl_copyname(name, ddb_elemname(h));
    int kind = 0;
    if (ddb_readint(h, &kind) == 0 && kind == 1 && ddb_readstr(h, text, SED_TEXTLEN) != 0)
      text[0] = 0;
    if (ddb_elemclose(h) != 0) return closeall(h, 0);
    if (sed_addsheet(text, name) != 0) return closeall(h, -1);
  }
  if (ddb_error.code != DDB_ERR_NOTFOUND) return closeall(h, 0);
  for (found = ddb_elemfirst(h, DDB_CLASS_DGRPLAN); found == 0; found = ddb_elemnext(h)) {
    char name[SED_NAMELEN + 1];
    utl_copyname(name, ddb_elemname(h));
    if (ddb_elemclose(h) != 0) return closeall(h, 0);
    if (sed_addsheet(name, name) != 0) return closeall(h, -1);
  }
  return closeall(h, 0);
}

int sed_loadnametables() {
  if (sed_loadsheets() != 0) return -1;
  return sed_loadnetrefs();
}
