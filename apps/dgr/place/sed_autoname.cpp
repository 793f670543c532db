// Automatic names: successors, free part names, part list entries, the sorted name list and the
// attribute name test.
#include "sed_autoname.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "ddb.h"
#include "sed_elem.h"
#include "sed_partlist.h"
#include "sed_table.h"
#include "utl_mem.h"
#include "utl_text.h"
#include "vis_dberr.h"
#include "vis_mbox.h"
#include "vis_msgline.h"

namespace {

bool isdigitbyte(char c) { return c >= '0' && c <= '9'; }

// The candidate prefix, number, suffix into out (limit + 1 bytes); false when it needs more.
bool format(char *out, int limit, const char *name, size_t start, size_t end, bool padded,
            long long n) {
  // The number is built apart from out, so its length is known before anything is written there.
  char num[24];
  std::snprintf(num, sizeof num, "%0*lld", padded ? int(end - start) : 1, n);
  const size_t nlen = std::strlen(num), tail = std::strlen(name + end);
  // limit does not count the closing NUL, and the test comes before the first copy, so a candidate
  // that is too long leaves out untouched.
  if (start + nlen + tail > size_t(limit)) return false;
  std::memcpy(out, name, start);
  std::memcpy(out + start, num, nlen);
  // tail + 1 takes the NUL of name along, which ends the candidate even when the suffix is empty.
  std::memcpy(out + start + nlen, name + end, tail + 1);
  return true;
}

int nonext(const char *name) {
  vis_errmsgf(SED_MSG_NONAME, name);
  return -1;
}

}  // namespace

int sed_nextname(char *out, const char *last, int symbolmode) {
  if (!last) last = "";
  const int limit = symbolmode ? SED_NAMELEN : SED_TEXTLEN;
  const size_t len = std::strlen(last);
  size_t end = len;
  while (end > 0 && !isdigitbyte(last[end - 1])) --end;
  // No digit anywhere. An empty name gives c = 0 and fails the range test, as does "z", which has
  // no successor; "ab" becomes "ac".
  if (end == 0) {
    const char c = len ? last[len - 1] : 0;
    if (c < 'a' || c > 'y' || len > size_t(limit)) return nonext(last);
    std::memcpy(out, last, len);
    out[len - 1] = char(c + 1);
    out[len] = 0;
    return 0;
  }
  // start and end now enclose the last digit run: in "K7A" start is 1 and end is 2, so "K" and "A"
  // are kept around the new number.
  size_t start = end - 1;
  while (start > 0 && isdigitbyte(last[start - 1])) --start;
  long long n = 0;  // held at INT_MAX once the run gets there
  for (size_t k = start; k < end; ++k) {
    n = n * 10 + (last[k] - '0');
    if (n > INT_MAX) n = INT_MAX;
  }
  // A leading zero keeps the width: "R09" gives "R10" and "R007" gives "R008", while "R9" simply
  // grows to "R10".
  const bool padded = last[start] == '0';
  if (n >= INT_MAX || (!padded && len >= size_t(limit - 10))) return nonext(last);
  // Candidates are built here and copied to out only on success, which keeps the promise that a
  // failure leaves out as it was.
  char cand[SED_TEXTLEN + 1];
  // n is wider than int, so the step past INT_MAX ends the loop instead of wrapping round.
  for (++n; n <= INT_MAX; ++n) {
    if (!format(cand, limit, last, start, end, padded, n)) return nonext(last);
    // Outside symbol mode the first candidate that fits is taken without looking at the plan.
    if (!symbolmode || !sed_findsymbol(cand, nullptr)) {
      std::memcpy(out, cand, std::strlen(cand) + 1);
      return 0;
    }
  }
  return nonext(last);
}

int sed_freesymname(char *out, const char *pattern) {
  DdbHandle h = ddb_open(sed_elem.file, 0);
  if (h < 0) return vis_ddberrmsg(), -1;
  char name[SED_NAMELEN + 1] = "";
  int rc = sed_freepartname(h, pattern, name, sed_elem.symstart);
  // Saved before the close, so that the message below tells of the search's failure whatever the
  // close leaves in ddb_error.
  const DdbError err = ddb_error;
  ddb_close(h);
  if (rc != 0) {
    ddb_error = err;
    if (err.code == DDB_ERR_NOTFOUND)
      vis_errmsgf(SED_MSG_NONAME, err.elemname[0] ? err.elemname : pattern);
    else
      vis_ddberrmsg();
    return -1;
  }
  utl_copyname(out, name);
  return 0;
}

int sed_regsymname(const char *name) {
  DdbHandle h = ddb_open(sed_elem.file, 1);
  if (h < 0) return vis_ddberrmsg(), -1;
  int rc = 0;
  // An entry that opens is only closed again, which keeps its contents. Only "not found" leads to
  // a new entry; another error must not, as the entry may exist.
  if (ddb_elemopen(h, DDB_CLASS_DGRPARTLIST, name) == 0)
    rc = ddb_elemclose(h);
  else if (ddb_error.code == DDB_ERR_NOTFOUND)
    rc = sed_newpartinfo(h, name, sed_elem.name);
  else
    rc = -1;
  const DdbError err = ddb_error;
  if (rc != 0) ddb_abandon(h);
  // A failed close also fails the call, but it does not replace an earlier failure.
  if (ddb_close(h) != 0 && rc == 0) rc = -1;
  if (rc != 0) {
    if (err.code) ddb_error = err;
    vis_ddberrmsg();
    return -1;
  }
  return 0;
}

// ---- Sorted name list -------------------------------------------------------------------------

namespace {

constexpr int kListStep = 50;

// items holds cap pointers, of which the first count are in use and sorted; each points to a text
// the list owns.
struct NameList {
  char **items = nullptr;
  int count = 0, cap = 0;
};
NameList g_list;

}  // namespace

void sed_namelistclear() {
  for (int i = 0; i < g_list.count; ++i) utl_free(g_list.items[i]);
  utl_free(g_list.items);
  // The reset to null and zero lets the next add start afresh and makes a second clear harmless.
  g_list = NameList{};
}

int sed_namelistadd(const char *text) {
  int lo = 0, hi = g_list.count;
  // Entries below lo sort before text, entries from hi on sort after it. Texts that utl_strcmpnum
  // finds equal are ordered by strcmp, so two spellings with different bytes both stay and keep a
  // fixed order.
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    const int c = utl_strcmpnum(g_list.items[mid], text);
    if (c == 0 && std::strcmp(g_list.items[mid], text) == 0) return 0;
    if (c < 0 || (c == 0 && std::strcmp(g_list.items[mid], text) < 0))
      lo = mid + 1;
    else
      hi = mid;
  }
  if (g_list.count == g_list.cap) {
    // The old array is freed only after the new one is filled, so a failed allocation loses no
    // entry.
    auto **grown =
        static_cast<char **>(utl_malloc(sizeof(char *) * size_t(g_list.cap + kListStep)));
    if (!grown) return -1;
    if (g_list.count) std::memcpy(grown, g_list.items, sizeof(char *) * size_t(g_list.count));
    utl_free(g_list.items);
    g_list.items = grown;
    g_list.cap += kListStep;
  }
  const size_t n = std::strlen(text);
  // The copy is made before the entries move; a failure here leaves no gap in the list.
  auto *copy = static_cast<char *>(utl_malloc(n + 1));
  if (!copy) return -1;
  std::memcpy(copy, text, n + 1);
  // Opens the gap at lo: with 3 entries and lo = 1, two pointers move up by one. The ranges
  // overlap, hence memmove.
  std::memmove(g_list.items + lo + 1, g_list.items + lo,
               sizeof(char *) * size_t(g_list.count - lo));
  g_list.items[lo] = copy;
  ++g_list.count;
  return 0;
}

int sed_namelistcount() { return g_list.count; }

// The text stays valid until the list is cleared; an add moves pointers but not the texts.
const char *sed_namelistat(int i) { return i >= 0 && i < g_list.count ? g_list.items[i] : nullptr; }

int sed_elemnamelist(int cls, const char *file) {
  // Cleared before the file is opened, so the former names are gone on every failure as well.
  sed_namelistclear();
  DdbHandle h = ddb_open(file, 0);
  if (h < 0) {
    if (ddb_error.code == DDB_ERR_NOFILE) return 0;
    return vis_ddberrmsg(), -1;
  }
  int rc;
  for (rc = ddb_elemfirst(h, cls); rc == 0; rc = ddb_elemnext(h)) {
    if (sed_namelistadd(ddb_elemname(h)) != 0) {
      ddb_close(h);
      vis_errnomem();
      return -1;
    }
    // Leaving here keeps rc at 0, which the test after the loop uses to tell a failed close from
    // the regular end.
    if (ddb_elemclose(h) != 0) break;
  }
  // The regular end is a nonzero rc with "not found". After any other end the names read so far
  // stay in the list.
  if (ddb_error.code != DDB_ERR_NOTFOUND || rc == 0) {
    const DdbError err = ddb_error;
    ddb_close(h);
    ddb_error = err;
    return vis_ddberrmsg(), -1;
  }
  ddb_close(h);
  return 0;
}

// ---- Attribute names --------------------------------------------------------------------------

int sed_isattrname(const char *t) {
  if (!t || t[0] != '$' || t[1] == '?') return 0;
  static const char *const kReserved[] = {"$", "$$", "$llname", "$ulname", "$blkname", "$blkrname"};
  for (const char *r : kReserved)
    if (std::strcmp(t, r) == 0) return 0;
  // The tests run left to right and stop at the NUL, so a short name such as "$p" is not read past
  // its end.
  if (!((t[1] == 'p' || t[1] == 'P') && t[2] == 'l' && t[3] == 't')) return 1;
  static const char *const kPlot[] = {
      "time",     "datede",  "date2de",  "dateus",     "date2us", "stime",    "sdatede",
      "sdate2de", "sdateus", "sdate2us", "ptime",      "pdatede", "pdate2de", "pdateus",
      "pdate2us", "ctime",   "cdatede",  "cdate2de",   "cdateus", "cdate2us", "pname",
      "cname",    "fname",   "fdname",   "fbname",     "fsname",  "fbsname",  "ename",
      "ecomment", "pagecnt", "pagespec", "vuxversion", "vuxbuild"};
  // The rest must match exactly: "$plttime" is a placeholder, but "$plttimes" and a bare "$plt"
  // count as user attributes.
  for (const char *p : kPlot)
    if (std::strcmp(t + 4, p) == 0) return 0;
  return 1;
}
