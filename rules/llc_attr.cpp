// Part attribute access: reads, sets and removes one attribute in the part list element
// (class 850) of a plan. Reading opens the design file read-only, so a missing file is reported
// and never created; setting reads the element first and writes it anew (the new record last).
#include <cstring>
#include <string>
#include <vector>

#include "ddb.h"
#include "llc_lib.h"
#include "utl_text.h"

namespace {

constexpr int NAMELEN = 40, TEXTLEN = 200;

struct AttrRec {
  int kind;
  int value;               // kind 4: its int
  std::string part, name;  // kind 2: name; kind 3: part, name; kind 1: name in name
  std::string text;        // value (kinds 2, 3)
  std::string o1, o2, o3;  // kind 4: its texts
};

// The first word of text in lower case ("" for a name holding a control character, "?", "*").
std::string normname(const char *text) {
  char buf[TEXTLEN + 1];
  utl_copypath(buf, text != nullptr ? text : "");
  return utl_firstword(buf) != nullptr ? buf : "";
}

// The same word with its case kept: the schematic editor names part list entries and pins as
// drawn ("R1"), the connection-list functions in lower case. A lookup takes the lower-case name
// first and the drawn one when that is all the file has.
std::string keptname(const char *text) {
  const std::string low = normname(text);
  if (low.empty()) return low;
  char buf[TEXTLEN + 1];
  utl_copypath(buf, text);
  const char *start = buf;
  while (*start == ' ') ++start;
  return std::string(start, low.size());
}

int readstr(DdbHandle h, std::string &out, int max) {
  char buf[TEXTLEN + 1];
  if (ddb_readstr(h, buf, max) < 0) return -1;
  out = buf;
  return 0;
}

// Reads the next record of the open element. 0 or -1 (6 for an unknown kind).
int readrec(DdbHandle h, AttrRec &r) {
  r = AttrRec();
  if (ddb_readint(h, &r.kind) < 0) return -1;
  switch (r.kind) {
    case LLC_ATTR_END: return 0;
    case LLC_ATTR_HEAD: return readstr(h, r.name, NAMELEN);
    case LLC_ATTR_PLAN:
      if (readstr(h, r.name, NAMELEN) < 0) return -1;
      return readstr(h, r.text, TEXTLEN);
    case LLC_ATTR_PART:
      if (readstr(h, r.part, NAMELEN) < 0 || readstr(h, r.name, NAMELEN) < 0) return -1;
      return readstr(h, r.text, TEXTLEN);
    case LLC_ATTR_OTHER:
      if (ddb_readint(h, &r.value) < 0 || readstr(h, r.o1, NAMELEN) < 0) return -1;
      if (readstr(h, r.o2, NAMELEN) < 0) return -1;
      return readstr(h, r.o3, NAMELEN);
    default: return ddb_seterror(DDB_ERR_DAMAGED);
  }
}

int writerec(DdbHandle h, const AttrRec &r) {
  if (ddb_writeint(h, r.kind) < 0) return -1;
  switch (r.kind) {
    case LLC_ATTR_HEAD: return ddb_writestr(h, r.name.c_str(), NAMELEN);
    case LLC_ATTR_PLAN:
      if (ddb_writestr(h, r.name.c_str(), NAMELEN) < 0) return -1;
      return ddb_writestr(h, r.text.c_str(), TEXTLEN);
    case LLC_ATTR_PART:
      if (ddb_writestr(h, r.part.c_str(), NAMELEN) < 0) return -1;
      if (ddb_writestr(h, r.name.c_str(), NAMELEN) < 0) return -1;
      return ddb_writestr(h, r.text.c_str(), TEXTLEN);
    case LLC_ATTR_OTHER:
      if (ddb_writeint(h, r.value) < 0 || ddb_writestr(h, r.o1.c_str(), NAMELEN) < 0) return -1;
      if (ddb_writestr(h, r.o2.c_str(), NAMELEN) < 0) return -1;
      return ddb_writestr(h, r.o3.c_str(), NAMELEN);
    default: return 0;
  }
}

// Reads the records of element elem (until kind 0; the element kept, when elem is missing and
// kept is not empty, and then becoming elem) of the file opened read-only and hands each to
// visit, which returns true to stop. 0, or -1 (ddb_error).
template <class F>
int readrecs(const char *ddbfile, std::string &elem, const std::string &kept, F visit) {
  DdbHandle h = ddb_open(ddbfile, 0);
  if (h < 0) return -1;
  int rc = ddb_elemopen(h, DDB_CLASS_DGRPARTLIST, elem.c_str());
  if (rc != 0 && ddb_error.code == DDB_ERR_NOTFOUND && !kept.empty() && kept != elem) {
    rc = ddb_elemopen(h, DDB_CLASS_DGRPARTLIST, kept.c_str());
    if (rc == 0) elem = kept;
  }
  while (rc == 0) {
    AttrRec r;
    if (readrec(h, r) < 0)
      rc = -1;
    else if (r.kind == LLC_ATTR_END || visit(r))
      break;
  }
  ddb_close(h);
  return rc;
}

}  // namespace

int llc_getpattrib(const char *ddbfile, char *elem, const char *part, char *attr, char *value) {
  value[0] = '\0';
  std::string ename = normname(elem), ekept = keptname(elem);
  std::strcpy(elem, ename.c_str());
  std::string pname = normname(part), pkept = keptname(part);
  bool walk = attr != nullptr && attr[0] == '!';
  std::string after = walk ? attr + 1 : "";
  bool next = walk && after.empty();  // the next matching record is the result
  int found = 0;
  auto visit = [&](const AttrRec &r) {
    if (r.kind == LLC_ATTR_HEAD && (attr == nullptr || attr[0] == '\0')) {
      utl_copytext(value, r.name.c_str());
      return (found = 1) != 0;
    }
    if (r.kind != LLC_ATTR_PLAN && r.kind != LLC_ATTR_PART) return false;
    if ((r.part != pname && r.part != pkept) || attr == nullptr || attr[0] == '\0') return false;
    if (walk && !next) {
      next = r.name == after;
      return false;
    }
    if (!walk && r.name != attr) return false;
    if (walk) utl_copyname(attr, r.name.c_str());
    utl_copytext(value, r.text.c_str());
    return (found = 1) != 0;
  };
  if (readrecs(ddbfile, ename, ekept, visit) < 0) return -1;
  return found;
}

int llc_setpattrib(const char *ddbfile, char *elem, const char *part, const char *attr,
                   const char *value) {
  if (attr == nullptr || attr[0] == '\0') return ddb_seterror(DDB_ERR_ARG);
  std::string ename = normname(elem), ekept = keptname(elem);
  std::strcpy(elem, ename.c_str());
  std::string pname = normname(part), pkept = keptname(part);
  std::vector<AttrRec> recs;
  if (readrecs(ddbfile, ename, ekept, [&](const AttrRec &r) {
        recs.push_back(r);
        return false;
      }) < 0)
    return -1;
  std::vector<AttrRec> keep;
  std::string head;
  for (AttrRec &r : recs) {
    if (r.kind == LLC_ATTR_HEAD) {
      head = r.name;
      continue;
    }
    bool attrrec = r.kind == LLC_ATTR_PLAN || r.kind == LLC_ATTR_PART;
    if (attrrec && r.name == attr && (pname.empty() || r.part == pname || r.part == pkept))
      continue;
    keep.push_back(std::move(r));
  }
  if (!head.empty()) keep.insert(keep.begin(), AttrRec{LLC_ATTR_HEAD, 0, "", head, "", "", "", ""});
  if (!(value != nullptr && value[0] == '\001' && value[1] == '\0'))
    keep.push_back(AttrRec{pname.empty() ? LLC_ATTR_PLAN : LLC_ATTR_PART, 0, pname, attr,
                           value != nullptr ? value : "", "", "", ""});
  keep.push_back(AttrRec{LLC_ATTR_END, 0, "", "", "", "", "", ""});
  DdbHandle h = ddb_open(ddbfile, 1);
  if (h < 0) return -1;
  int rc = ddb_elemcreate(h, DDB_CLASS_DGRPARTLIST, ename.c_str(), 1);
  for (size_t k = 0; rc == 0 && k < keep.size(); k++) rc = writerec(h, keep[k]);
  if (rc == 0) rc = ddb_elemclose(h);
  if (ddb_close(h) < 0) rc = -1;
  return rc;
}
