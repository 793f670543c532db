// Info tip: the summary of one design file.
#include "tip_build.h"

#include <sys/stat.h>

#include <cstring>

#include "tip_int.h"

namespace {

constexpr int kClassBackanno = 202;  // backannotation request of a layout

// The error line of each database error code of a failed open.
struct TipErrText {
  int code;
  int msg;
};
const TipErrText kOpenErrors[] = {
    {DDB_ERR_NOMEM, TIP_OUTOFMEM},      {DDB_ERR_CREATE, TIP_FERRCREA},
    {DDB_ERR_ACCESS, TIP_FERRRW},       {DDB_ERR_TOOMANY, TIP_FERRTMF},
    {DDB_ERR_NOTDDB, TIP_FERRTYPE},     {DDB_ERR_DAMAGED, TIP_FERRSTRUC},
    {DDB_ERR_ARG, TIP_BADNAME},         {DDB_ERR_FORMAT, TIP_FERRWDATA},
    {DDB_ERR_OLDFORMAT, TIP_FERRNAFMT}, {DDB_ERR_LIMIT, TIP_FERRLIMIT},
    {DDB_ERR_VERSION, TIP_FERRICFMT},   {DDB_ERR_NOTFOUND, TIP_FERRNOKEY},
    {DDB_ERR_EXISTS, TIP_FERREXKEY},    {DDB_ERR_NOFILE, TIP_FERRNFILE},
    {DDB_ERR_NOREAD, TIP_FERRRACC},     {DDB_ERR_NOWRITE, TIP_FERRWACC},
};

int openerror(int code) {
  for (const TipErrText &e : kOpenErrors)
    if (e.code == code) return e.msg;
  return TIP_FERROTHER;
}

// A class line: one count line per class of the list, or the "none" line when all are empty.
struct TipClassLine {
  int cls;
  int msg;
};

void countlines(DdbHandle h, const TipClassLine *lines, int n, int none, TipText *tip) {
  int total = 0;
  for (int i = 0; i < n; i++) {
    std::string newest;
    int count = tip_countclass(h, lines[i].cls, false, &newest);
    if (count > 0) tip->format(lines[i].msg, count, newest.c_str());
    total += count;
  }
  if (total == 0) tip->line(none);
}

// The one-or-several line of a main class (plans, layouts); returns its count.
int mainline(DdbHandle h, int cls, int single, int several, TipText *tip) {
  std::string newest;
  int count = tip_countclass(h, cls, false, &newest);
  if (count == 1) tip->format(single, newest.c_str());
  if (count > 1) tip->format(several, count, newest.c_str());
  return count;
}

// Steps on the open file: backannotation, plans, layouts, packager run, logical definitions.
void summarise(DdbHandle h, TipText *tip) {
  std::string newest;
  if (tip_countclass(h, kClassBackanno, false, &newest) > 0)
    tip->format(TIP_BACKANNO, newest.c_str());
  int plans = mainline(h, DDB_CLASS_DGRPLAN, TIP_DGRSREP, TIP_DGRREP, tip);
  if (plans == 0) {
    const TipClassLine lines[] = {{DDB_CLASS_DGRSYMBOL, TIP_SYMREP},
                                  {DDB_CLASS_DGRLABEL, TIP_LABREP},
                                  {DDB_CLASS_DGRMARKER, TIP_MARKREP}};
    countlines(h, lines, 3, TIP_DGRNONE, tip);
  }
  if (mainline(h, DDB_CLASS_LAYOUTPLAN, TIP_LAYSREP, TIP_LAYREP, tip) == 0) {
    const TipClassLine lines[] = {{DDB_CLASS_LAYOUTPART, TIP_LPRTREP},
                                  {DDB_CLASS_LAYOUTPADSTACK, TIP_LSTKREP},
                                  {DDB_CLASS_LAYOUTPAD, TIP_LPADREP}};
    countlines(h, lines, 3, TIP_LAYNONE, tip);
  }
  if (tip_countclass(h, DDB_CLASS_PHYSNETLIST, true, &newest) > 0)
    tip->format(TIP_PACKRUN, newest.c_str());
  if (plans == 0) {
    int defs = tip_countclass(h, DDB_CLASS_LOGICLIB, false, &newest);
    if (defs > 0) tip->format(TIP_LDEFREP, defs, newest.c_str());
  }
}

}  // namespace

void TipText::append(const std::string &s) {
  size_t room = TIP_TEXTMAX - text_.size();
  if (s.size() <= room) {
    text_ += s;
    return;
  }
  // Cut at a character boundary: no UTF-8 sequence is split.
  size_t n = room;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) n--;
  text_.append(s, 0, n);
}

std::string tip_buildlen(const char *name, int namelen, int *failed, std::string *cause) {
  if (failed) *failed = 1;
  if (cause) cause->clear();
  TipText tip;
  std::lock_guard<std::mutex> guard(tip_lock());
  tip.line(TIP_IHEADER);
  if (namelen > TIP_NAMEMAX) {
    tip.format(TIP_LONGFNAME, namelen);
    return tip.str();
  }
  DdbHandle h = ddb_open(name, 0);
  if (h < 0) {
    // Error 130 stands for a missing and an empty file: the tip tells which.
    struct stat st;
    bool missing = ddb_error.code == DDB_ERR_NOFILE && stat(ddb_error.filename, &st) != 0;
    tip.line(missing ? TIP_FERRNOFILE : openerror(ddb_error.code));
    return tip.str();
  }
  tip_takereaderror();
  summarise(h, &tip);
  ddb_close(h);
  if (int code = tip_takereaderror()) {
    // The summary stands as far as it could be read; the caller learns what stopped it.
    if (cause) {
      *cause = tip_msg(openerror(code));
      while (!cause->empty() && (*cause)[0] == '\n') cause->erase(0, 1);
    }
    return tip.str();
  }
  if (failed) *failed = 0;
  return tip.str();
}

std::string tip_build(const char *name, int *failed, std::string *cause) {
  return tip_buildlen(name, static_cast<int>(std::strlen(name)), failed, cause);
}
