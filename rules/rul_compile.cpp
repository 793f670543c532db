// Rule compiler run: message set, error lines, listing file and the writing of the rule
// elements (classes 1400, 9592 and 1402) into a design database file.
//
// Listing file (text):
//   "WENDMAR RULE SYSTEM COMPILER %s\n" "\n"
//   per rule in number order: "*** Rule : %s :"
//     per subject with code: "\n\nSubject : %s :\n\n" "  Variables :\n"
//       ["\n" before the first] "\t%s :\t%s\t(%d)\n" per variable (name, type name, number)
//       "\n  Compiled Code :\n"
//       per code item: opcode "\n\t%5d / %4x : \t%-10s " (line, index of the item in hex,
//       mnemonic), int "%d ", double "%lf ", string "'%s' ", variable "%s (%d) ", type "(%s) "
//     "\n\n*** Rule End\n\n"
//   "LISTING END.\n"
#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>

#include "ddb.h"
#include "ddb_output.h"
#include "rul_comp.h"
#include "utl_outfile.h"
#include "utl_path.h"
#include "utl_text.h"

// ---- messages and error lines ---------------------------------------------------------------

std::string rul_fmt(const char *fmt, const char *s, int n) {
  std::string out;
  for (const char *p = fmt; *p; p++) {
    if (*p != '%') {
      out.push_back(*p);
      continue;
    }
    const char *q = p + 1;
    int width = 0;
    while (*q >= '0' && *q <= '9' && width < 100) width = width * 10 + (*q++ - '0');
    if (*q == 's' && width == 0) {
      out += s ? s : "";
      p = q;
    } else if (*q == 'd') {
      char buf[128];
      std::snprintf(buf, sizeof buf, "%*d", width, n);
      out += buf;
      p = q;
    } else if (*q == '%' && width == 0) {
      out.push_back('%');
      p = q;
    } else {
      out.push_back('%');
    }
  }
  return out;
}

void rul_cprint(const std::string &text) {
  if (rul_c.print) rul_c.print(text.c_str());
}

static std::string g_errfile;  // the file the error line being printed concerns ("": the source)

const char *rul_cerrfile() { return g_errfile.c_str(); }

void rul_cerrorline(int line, const char *key, const char *arg) {
  std::string msg = rul_fmt(rul_msg(key), arg, 0);
  rul_cprint(rul_fmt(rul_msg("MSGRPRTERR"), msg.c_str(), line));
  rul_c.failed = true;
  g_errfile.clear();
}

void rul_cerror(const char *key, const char *arg) { rul_cerrorline(rul_c.line, key, arg); }

// The compiler's text of a design database error code.
static const char *ddbkey(int code) {
  switch (code) {
    case DDB_ERR_NOMEM: return "MSGROUTOFMEM";
    case DDB_ERR_CREATE:
    case DDB_ERR_NOREAD:
    case DDB_ERR_NOWRITE: return "MSGRFERRCREAT";
    case DDB_ERR_ACCESS: return "MSGRFERRRW";
    case DDB_ERR_NOTDDB: return "MSGRFERRNODDB";
    case DDB_ERR_DAMAGED: return "MSGRFERRSTRUC";
    case DDB_ERR_NOFILE: return "MSGRFERRNFILE";
    case DDB_ERR_LOCKED: return "MSGRFERRLOCK";
    default: return "MSGRFERROTHER";
  }
}

// ---- listing --------------------------------------------------------------------------------

static const char *const rul_mnemonics[60] = {
    "end",    "subj",  "vdef",   "prdef",  "prdat",  "prend",  "prfor",   "prblk",   "prbend",
    nullptr,  nullptr, nullptr,  nullptr,  nullptr,  nullptr,  nullptr,   "nop",     "sep",
    "fncend", "swap",  "intval", "dblval", "strval", "varref", "prihead", "pricond", "pridata",
    "pquery", "pqset", "pqexpr", nullptr,  nullptr,  "lor",    "land",    "lnot",    "lmin",
    "lmax",   "lcut",  "lexpr",  "assign", "cmpeq",  "cmpne",  "cmpgt",   "cmpge",   "bor",
    "band",   "bnot",  "add",    "sub",    "mul",    "div",    "chgsgn",  "cast",    "mod",
    "amin",   "amax",  "onot",   "attr",   "mmp",    "abs"};
static const char *const rul_kindnames[6] = {"int",    "double", "string",
                                             "opcode", "addr",   "typecode"};

static std::string cfmt(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
static std::string cfmt(const char *fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  if (n < static_cast<int>(sizeof buf)) return std::string(buf, n > 0 ? n : 0);
  std::string s(n, '\0');
  va_start(ap, fmt);
  std::vsnprintf(s.data(), s.size() + 1, fmt, ap);
  va_end(ap);
  return s;
}

static const char *typename_(int t) { return t >= 0 && t <= 2 ? rul_kindnames[t] : "?"; }

static std::string varname(int number) {
  return number >= 0 && number < static_cast<int>(rul_c.vars.size()) ? rul_c.vars[number].name
                                                                     : "?";
}

static std::string listitem(const RulCodeItem &it, size_t index) {
  switch (it.kind) {
    case RUL_ITEM_OPCODE: {
      const char *m = it.i >= 0 && it.i < 60 && rul_mnemonics[it.i] ? rul_mnemonics[it.i] : "?";
      return cfmt("\n\t%5d / %4x : ", it.line, static_cast<unsigned>(index)) + cfmt("\t%-10s ", m);
    }
    case RUL_ITEM_INT: return cfmt("%d ", it.i);
    case RUL_ITEM_DOUBLE: return cfmt("%lf ", it.d);
    case RUL_ITEM_STRING: return "'" + it.s + "' ";
    case RUL_ITEM_ADDR: return varname(it.i) + cfmt(" (%d) ", it.i);
    default: return cfmt("(%s) ", typename_(it.i));
  }
}

// Code items of each rule and subject, in emission order (built once, after the parse).
static std::map<std::pair<int, int>, std::vector<size_t>> &itemsof() {
  auto &index = rul_c.itemindex;
  if (index.empty())
    for (size_t i = 0; i < rul_c.items.size(); i++)
      index[{rul_c.items[i].rule, rul_c.items[i].subject}].push_back(i);
  return index;
}

// Subjects of rule r that have code, in subject number order.
static std::vector<int> rulesubjects(int r) {
  std::vector<int> out;
  auto &index = itemsof();
  for (auto it = index.lower_bound({r, 0}); it != index.end() && it->first.first == r; ++it)
    if (it->first.second >= 0) out.push_back(it->first.second);
  return out;
}

// Variables (not constants) declared in rule r and subject s, ascending number.
static std::vector<int> rulevars(int r, int s) {
  std::vector<int> out;
  for (const RulCVar &v : rul_c.vars)
    if (v.rule == r && v.subject == s && !v.isconst) out.push_back(v.number);
  return out;
}

static std::string listing() {
  std::string out = utl_versiontext(rul_msg("MSGRSTART1"), 0);
  out += "\n";
  for (size_t r = 0; r < rul_c.rules.size(); r++) {
    out += "*** Rule : " + rul_c.rules[r].name + " :";
    for (int s : rulesubjects(static_cast<int>(r))) {
      out += "\n\nSubject : " + rul_c.subjects[s] + " :\n\n  Variables :\n";
      std::vector<int> vars = rulevars(static_cast<int>(r), s);
      if (!vars.empty()) out += "\n";
      for (int k : vars)
        out += "\t" + rul_c.vars[k].name + " :\t" + typename_(rul_c.vars[k].type) +
               cfmt("\t(%d)\n", k);
      out += "\n  Compiled Code :\n";
      for (size_t i : itemsof()[{static_cast<int>(r), s}]) out += listitem(rul_c.items[i], i);
    }
    out += "\n\n*** Rule End\n\n";
  }
  out += "LISTING END.\n";
  return out;
}

int rul_writelisting(const char *path) {
  std::string text = listing();
  return utl_writefile(utl_expandpath(path), text.data(), text.size());
}

// ---- elements -------------------------------------------------------------------------------

static int writeitem(DdbHandle h, const RulCodeItem &it) {
  switch (it.kind) {
    case RUL_ITEM_DOUBLE: return ddb_writedbl(h, it.d);
    case RUL_ITEM_STRING: return ddb_writestr(h, it.s.c_str(), RUL_STRMAX);
    default: return ddb_writeint(h, it.i);
  }
}

// Class 1400: version, per subject with code the subject record, its variable records and its
// code items, then 0.
static int writerule(DdbHandle h, int r) {
  if (ddb_elemcreate(h, DDB_CLASS_RULE, rul_c.rules[r].name.c_str(), 1) < 0) return -1;
  if (ddb_writeint(h, RUL_VERSION) < 0) return -1;
  for (int s : rulesubjects(r)) {
    if (ddb_writeint(h, RUL_OP_SUBJ) < 0 ||
        ddb_writestr(h, rul_c.subjects[s].c_str(), RUL_NAMEMAX) < 0)
      return -1;
    for (int k : rulevars(r, s)) {
      const RulCVar &v = rul_c.vars[k];
      if (ddb_writeint(h, RUL_OP_VDEF) < 0 || ddb_writestr(h, v.name.c_str(), RUL_NAMEMAX) < 0 ||
          ddb_writeint(h, v.number) < 0 || ddb_writeint(h, v.type) < 0)
        return -1;
    }
    for (size_t i : itemsof()[{r, s}])
      if (writeitem(h, rul_c.items[i]) < 0) return -1;
  }
  if (ddb_writeint(h, RUL_OP_END) < 0) return -1;
  return ddb_elemclose(h);
}

// Class 9592 when the rule has a comment; a stale comment of the name is removed otherwise.
static int writecomment(DdbHandle h, int r) {
  const RulCRule &rule = rul_c.rules[r];
  if (rule.comment.empty()) {
    DdbError saved = ddb_error;
    if (ddb_elemdelete(h, DDB_CLASS_RULECOMMENT, rule.name.c_str()) < 0) {
      if (ddb_error.code != DDB_ERR_NOTFOUND) return -1;
      ddb_error = saved;
    }
    return 0;
  }
  if (ddb_elemcreate(h, DDB_CLASS_RULECOMMENT, rule.name.c_str(), 1) < 0 ||
      ddb_writeint(h, 1) < 0 || ddb_writestr(h, rule.comment.c_str(), RUL_COMMENTMAX) < 0 ||
      ddb_writeint(h, 0) < 0)
    return -1;
  return ddb_elemclose(h);
}

// Class 1402: 1, length n, the rule's source text (n bytes), 0.
static int writesource(DdbHandle h, int r, const std::string &src) {
  const RulCRule &rule = rul_c.rules[r];
  std::string text = src.substr(rule.start, rule.end - rule.start);
  for (char &ch : text)
    if (ch == '\0') ch = ' ';
  int n = static_cast<int>(text.size());
  if (ddb_elemcreate(h, DDB_CLASS_RULESOURCE, rule.name.c_str(), 1) < 0 || ddb_writeint(h, 1) < 0 ||
      ddb_writeint(h, n) < 0 || ddb_writestr(h, text.c_str(), n) < 0 || ddb_writeint(h, 0) < 0)
    return -1;
  return ddb_elemclose(h);
}

// Reads a whole file: 0, 1 when it cannot be opened, 2 when reading fails (a directory).
static int readfile(const std::string &path, std::string *out) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 1;
  std::string text;
  char buf[8192];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  close(fd);
  if (n < 0) return 2;
  *out = std::move(text);
  return 0;
}

// A design database error of the library ddbfile as an error line.
static void dberror(const char *ddbfile) {
  g_errfile = ddb_error.filename[0] ? ddb_error.filename : ddbfile;
  rul_cerrorline(0, ddbkey(ddb_error.code), "");
}

// Writes every rule; reports a failure as the design database error line. 0 or -1.
static int writeelements(const char *ddbfile, const char *srcpath) {
  std::string src = rul_c.src;
  bool srcok = true;
  if (srcpath) srcok = readfile(srcpath, &src) == 0;
  // The rules are one change of the library; a library made by the run is kept only when all
  // were written.
  DdbHandle h = ddb_open(ddbfile, DDB_OPEN_NEW);
  if (h < 0) {
    dberror(ddbfile);
    return -1;
  }
  for (size_t r = 0; r < rul_c.rules.size(); r++) {
    const RulCRule &rule = rul_c.rules[r];
    if (!srcok || rule.end > static_cast<long>(src.size())) {
      ddb_giveup(h);
      rul_cerrorline(0, "MSGRPERRRW", "");
      return -1;
    }
    int ri = static_cast<int>(r);
    if (writerule(h, ri) < 0 || writecomment(h, ri) < 0 || writesource(h, ri, src) < 0) {
      ddb_giveup(h);
      dberror(ddbfile);
      return -1;
    }
  }
  if (ddb_close(h) < 0) {
    dberror(ddbfile);
    return -1;
  }
  return 0;
}

// ---- the run --------------------------------------------------------------------------------

static void banner() {
  rul_cprint(rul_msg("MSGRSTART0"));
  rul_cprint(utl_versiontext(rul_msg("MSGRSTART1"), 0));
  rul_cprint(rul_msg("MSGRSTART2"));
  rul_cprint(utl_versiontext(rul_msg("MSGRSTART3"), 1));
}

// Reads the source and parses it; false when the run stops here.
static bool frontend(const char *srcfile, const char *srctext, std::string *srcpath) {
  if (srcfile && *srcfile) {
    *srcpath = utl_expandpath(srcfile);
    int rc = readfile(*srcpath, &rul_c.src);
    if (rc != 0) {
      rul_cerror(rc == 1 ? "MSGRPERRNFILE" : "MSGRPERRRW", srcpath->c_str());
      return false;
    }
  } else {
    rul_c.src = srctext ? srctext : "";
  }
  try {
    rul_parse();
  } catch (const RulStop &) {
    return false;
  }
  return !rul_c.failed;
}

static int run(const char *ddbfile, const char *srcfile, const char *srctext, const char *lstfile) {
  bool fromfile = srcfile && *srcfile;
  if (!fromfile) banner();
  std::string srcpath;
  if (!frontend(srcfile, srctext, &srcpath)) {
    rul_cprint(rul_msg("MSGRREADSTOP"));
    return -1;
  }
  if (lstfile && *lstfile && rul_writelisting(lstfile) < 0) {
    rul_cerrorline(0, "MSGRASCWRERR", "");
    rul_cprint(rul_msg("MSGROUTWRFAIL"));
    return -1;
  }
  if (writeelements(ddbfile, fromfile ? srcpath.c_str() : nullptr) < 0) {
    rul_cprint(rul_msg("MSGROUTDBFAIL"));
    return -1;
  }
  rul_cprint(rul_msg("MSGRNOERRS"));
  return 0;
}

int rul_compile(const char *ddbfile, const char *srcfile, const char *srctext, const char *lstfile,
                RulPrintFunc print) {
  if (rul_loadmsg() < 0) return -1;
  rul_c = RulComp();
  rul_c.print = print;
  int rc;
  try {
    rc = run(ddbfile, srcfile, srctext, lstfile);
  } catch (const std::bad_alloc &) {
    rul_cerror("MSGROUTOFMEM");
    rul_cprint(rul_msg("MSGRREADSTOP"));
    rc = -1;
  }
  rul_c = RulComp();
  return rc;
}
