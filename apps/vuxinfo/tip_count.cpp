// Info tip: counting the elements of one class and naming the newest.
#include <cstring>

#include "tip_int.h"

namespace {

// An element's stored date, compared year first; an element without date is all zero.
struct TipDate {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  bool later(const TipDate &o) const {
    const int a[] = {year, month, day, hour, minute, second};
    const int b[] = {o.year, o.month, o.day, o.hour, o.minute, o.second};
    for (int i = 0; i < 6; i++)
      if (a[i] != b[i]) return a[i] > b[i];
    return false;
  }
};

bool endslog(const char *name) {
  size_t n = std::strlen(name);
  return n >= 4 && std::strcmp(name + n - 4, "_log") == 0;
}

// The date of the element open on h; false when it cannot be read.
bool readdate(DdbHandle h, TipDate *d) {
  int has = ddb_elemhasdate(h);
  if (has < 0) return false;
  *d = TipDate{};
  if (has == 0) return true;
  return ddb_elemdate(h, &d->second, &d->minute, &d->hour, &d->day, &d->month, &d->year) == 0;
}

// The comment of element (cls, name): int 1 and a text of at most 200 bytes in its comment
// element. 1 with the comment, 0 when there is none, -1 when the comment element cannot be
// closed.
int readcomment(DdbHandle h, int cls, const char *name, std::string *comment) {
  comment->clear();
  if (ddb_elemopen(h, cls + DDB_CLASS_COMMENT, name) != 0) return 0;
  int kind = 0, found = 0;
  char text[201];
  if (ddb_readint(h, &kind) == 0 && kind == 1 && ddb_readstr(h, text, 200) == 0) {
    *comment = text;
    found = 1;
  }
  return ddb_elemclose(h) == 0 ? found : -1;
}

int g_readerror = 0;  // the first failure a count met (tip_takereaderror), 0 none

// Ends a count that met a failure: its code is kept, the count is 0.
int failedcount() {
  if (g_readerror == 0) g_readerror = ddb_error.code ? ddb_error.code : DDB_ERR_ACCESS;
  return 0;
}

}  // namespace

int tip_takereaderror() {
  int code = g_readerror;
  g_readerror = 0;
  return code;
}

int tip_countclass(DdbHandle h, int cls, bool logonly, std::string *newest) {
  newest->clear();
  int count = 0;
  TipDate best;
  std::string bestname;  // as stored
  if (ddb_elemfirst(h, cls) != 0) return ddb_error.code == DDB_ERR_NOTFOUND ? 0 : failedcount();
  do {
    TipDate d;
    if (!readdate(h, &d)) {
      failedcount();
      ddb_elemclose(h);
      return 0;
    }
    const char *name = ddb_elemname(h);
    if (!logonly || endslog(name)) {
      if (count == 0 || d.later(best)) {
        best = d;
        bestname = name;
      }
      count++;
    }
    if (ddb_elemclose(h) != 0) return failedcount();
  } while (ddb_elemnext(h) == 0);
  if (ddb_error.code != DDB_ERR_NOTFOUND) return failedcount();
  if (count == 0) return 0;
  std::string comment;
  int hascomment = readcomment(h, cls, bestname.c_str(), &comment);
  if (hascomment < 0) return failedcount();
  std::string shown = bestname;
  if (logonly) shown.resize(shown.size() - 4);
  if (hascomment == 0)
    *newest = TipText::tip_format(tip_msg(TIP_NELEM), shown.c_str(), best.day, best.month,
                                  best.year, best.hour, best.minute, best.second);
  else
    *newest = TipText::tip_format(tip_msg(TIP_NCELEM), shown.c_str(), comment.c_str(), best.day,
                                  best.month, best.year, best.hour, best.minute, best.second);
  return count;
}
