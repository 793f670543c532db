// Shared pieces of the hosts' rule functions: rule names, the rule list argument, the query
// string with its value and result items, and the rule error with its detail text.
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "rul_rules.h"
#include "uli_int.h"
#include "uli_scan.h"

namespace {

// Checks and converts what programs pass to rule functions, and turns rule errors into program
// results. A query text is parsed into records, run by rul_query, and its result item copied back
// to argument 6. Ordinary failures leave -1 in the result cell and let the program go on, while
// lack of memory sets uli_err and returns -1. The rule error stays set until uli_ruleerr reads and
// clears it.
constexpr size_t kRuleNameLen = 40;
constexpr int kFirstFurther = 7;  // the first further argument of a query

int paramerr() {
  rul_seterror(RUL_ERR_PARAM, 0, nullptr);
  return -1;
}

// Parses a query text into value records. 0 with the records, the direction and the result
// item's kind (0 none); -1 with rule error 3.
int parsequery(UliProgram *p, const char *q, std::vector<RulQueryArg> &args,
               std::vector<std::string> &strs, int *dir, int *slot) {
  bool sign = false, anyrec = false;
  int further = kFirstFurther;
  *dir = 1, *slot = 0;
  for (const char *s = q; *s; s++) {
    const int ch = std::tolower(static_cast<unsigned char>(*s));
    if (ch == ' ' || ch == '\t') continue;
    if ((ch == '+' || ch == '-') && !sign && !anyrec) {
      sign = true;
      *dir = ch == '+';
      continue;
    }
    if (ch != '%' && ch != '?') return paramerr();
    // For a lone "%" or "?" at the end this reads the terminating zero, which the next test
    // refuses.
    const int t = std::tolower(static_cast<unsigned char>(s[1]));
    if (t != 'd' && t != 'f' && t != 's') return paramerr();
    s++;
    anyrec = true;
    RulQueryArg a{};
    if (ch == '?') {
      if (*slot) return paramerr();
      a.kind = t == 'd' ? RUL_ARG_OUTINT : t == 'f' ? RUL_ARG_OUTDOUBLE : RUL_ARG_OUTSTRING;
      *slot = a.kind;
    } else {
      const UliCell *v = uli_param(p, further);
      if (!v) return paramerr();
      further++;
      if (t == 'd') {
        a.kind = RUL_ARG_INT, a.ival = uli_cellint(v);
      } else if (t == 'f') {
        a.kind = RUL_ARG_DOUBLE, a.dval = uli_celldbl(v);
      } else {
        if (v->type != ULI_STR || !*uli_cellstr(v)) return paramerr();
        a.kind = RUL_ARG_STRING;
        // No pointer is stored in the record yet, since a later emplace_back may move the strings;
        // uli_rulequery fills sval once the list is complete.
        strs.emplace_back(uli_cellstr(v));
      }
    }
    args.push_back(a);
  }
  return 0;
}

}  // namespace

// Lowers the name in place, so a refused name may already be partly changed. A leading ":" lifts
// the length limit and keeps quoted text as it is: ":Foo('A b')" becomes ":foo('A b')", while "Foo
// Bar" is refused for its blank.
int uli_rulename(char *name) {
  if (!name) return -1;
  const bool inl = name[0] == ':';
  bool quoted = false;
  if (!inl && std::strlen(name) > kRuleNameLen) return -1;
  for (char *s = name; *s; s++) {
    const unsigned char ch = static_cast<unsigned char>(*s);
    if (ch == '\'') {
      quoted = !quoted;
      continue;
    }
    if (quoted && inl) continue;
    if (ch <= ' ' || ch == 127) return -1;
    *s = static_cast<char>(std::tolower(ch));
  }
  return 0;
}

// Accepts one non-empty string or an array of strings. Missing and empty elements are skipped, so
// an array may yield an empty list, but an element of another type fails the call. The names are
// lowered in copies, and *names is replaced only on success.
int uli_rulelist(UliProgram *p, int n, std::vector<std::string> *names) {
  const UliCell *c = uli_param(p, n);
  std::vector<std::string> out;
  auto add = [&](const UliCell *x) {
    std::string s = uli_cellstr(x);
    if (uli_rulename(s.data()) < 0) return false;
    out.push_back(s);
    return true;
  };
  if (c && c->type == ULI_STR) {
    if (!*uli_cellstr(c) || !add(c)) return paramerr();
  } else if (c && c->type == ULI_ARRAY) {
    for (int i = 0; i < c->ival; i++) {
      const UliCell *x = uli_elem(c, i);
      if (!x || (x->type == ULI_STR && !*uli_cellstr(x))) continue;
      if (x->type != ULI_STR || !add(x)) return paramerr();
    }
  } else {
    return paramerr();
  }
  *names = std::move(out);
  return 0;
}

int uli_rulefailed(UliCell *r) {
  if (rul_errcode() == RUL_ERR_NOMEM) {
    uli_err.code = ULI_ERR_NOMEM;
    return -1;
  }
  uli_setint(r, -1);
  return 0;
}

int uli_rulequery(UliProgram *p, UliCell *r, int cls, int num, int count) {
  uli_setint(r, -1);
  std::vector<RulQueryArg> args;
  std::vector<std::string> strs;
  int dir = 1, slot = 0;
  if (parsequery(p, uli_cellstr(uli_param(p, 5)), args, strs, &dir, &slot) < 0) return 0;
  // Strings were collected in the order of their records, so one running index pairs them again.
  // For "-%d%s?f" the direction is 0, arguments 7 and 8 supply the values, and argument 6 receives
  // a double.
  size_t k = 0;
  for (RulQueryArg &a : args)
    if (a.kind == RUL_ARG_STRING) a.sval = strs[k++].data();
  args.push_back(RulQueryArg{RUL_ARG_END, 0, 0, nullptr});
  const int classes[2] = {cls, 0}, numbers[2] = {num, 0};
  int nsol = 0;
  const int rc = rul_query(classes, numbers, count, uli_cellstr(uli_param(p, 3)),
                           uli_cellstr(uli_param(p, 4)), args.data(), dir, &nsol);
  int ret = 0;
  if (rc < 0) {
    ret = uli_rulefailed(r);
  } else {
    uli_setint(r, nsol);
    UliCell *res = uli_param(p, 6);
    for (RulQueryArg &a : args) {
      if (!slot || a.kind != slot || nsol <= 0 || !res) continue;
      if (a.kind == RUL_ARG_OUTINT) uli_setint(res, a.ival);
      if (a.kind == RUL_ARG_OUTDOUBLE) uli_setdbl(res, a.dval);
      if (a.kind == RUL_ARG_OUTSTRING && uli_setstr(res, a.sval ? a.sval : "") < 0) {
        uli_err.code = ULI_ERR_NOMEM;
        ret = -1;
      }
    }
  }
  // Runs after failures too, so result strings are released on each path. Input strings belong to
  // strs and must not go to rul_free.
  for (RulQueryArg &a : args)
    if (a.kind == RUL_ARG_OUTSTRING && a.sval) rul_free(a.sval);
  return ret;
}

// Number and name are copied into detail before rul_seterror clears the error. The error is
// cleared even when the program passes no arguments, so a second call finds none.
int uli_ruleerr(UliProgram *p) {
  const int code = rul_errcode();
  std::string detail;
  if (code == RUL_ERR_INTERNAL || code == RUL_ERR_FORMAT)
    detail = std::to_string(rul_errnum());
  else if (code == RUL_ERR_MISSING || code == RUL_ERR_VARTYPE || code == RUL_ERR_VERSION)
    detail = rul_errname() ? rul_errname() : "";
  if (UliCell *c = uli_param(p, 1)) uli_setint(c, code);
  rul_seterror(0, 0, nullptr);
  if (UliCell *c = uli_param(p, 2)) {
    if (uli_setstr(c, detail.c_str()) < 0) {
      uli_err.code = ULI_ERR_NOMEM;
      return -1;
    }
  }
  return 0;
}
