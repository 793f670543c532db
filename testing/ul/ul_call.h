// Direct calls of system function handlers on a program's stack, for the tests of the
// interpreter and of the editor functions: the arguments are pushed last argument first, the
// handler runs, and the argument cells stay for inspection until clear() or the next call.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ul_tables.h"
#include "uli_host.h"
#include "uli_test.h"

struct UlCall {
  UliProgram *p = uli_progmake();  // owned: freed with its stack and files at the end
  UliCell *res = nullptr;
  int nargs = 0;
  int rc = 0;  // the handler's result of the last call
  static UliCell I(int v) {
    UliCell c;
    uli_celltemplate(&c);
    c.ival = v;
    uli_cellnorm(&c);
    return c;
  }
  static UliCell D(double v) {
    UliCell c;
    uli_celltemplate(&c);
    c.type = ULI_DBL;
    c.real = v;
    uli_cellnorm(&c);
    return c;
  }
  static UliCell C(char v) {
    UliCell c;
    uli_celltemplate(&c);
    c.type = ULI_CHAR;
    c.chr = v;
    return c;  // normalised by the push
  }
  static UliCell S(const char *v) {
    UliCell c;
    uli_celltemplate(&c);
    c.type = ULI_STR;
    c.ptr = const_cast<char *>(v);  // copied by the push
    return c;
  }
  static UliCell V() {
    UliCell c;
    uli_celltemplate(&c);
    c.type = ULI_VOID;
    return c;
  }
  // Runs function name with args (argument 1 first); returns the handler's result. An unknown
  // name is a test failure.
  int call(const char *name, std::vector<UliCell> args) {
    clear();
    for (auto it = args.rbegin(); it != args.rend(); ++it) uli_pushval(p, &*it);
    nargs = static_cast<int>(args.size());
    res = uli_cellalloc();
    uli_err.code = 0;
    int k = opk_findsysfunc(name);
    EXPECT_GE(k, 0) << name;
    if (k < 0) return rc = -1;
    return rc = uli_gethandler(k)(p, res);
  }
  // The int, double or string result of the last call, or of a call made here.
  int ri() const { return res->ival; }
  double rd() const { return res->real; }
  std::string rs() const { return uli_cellstr(res); }
  int ri(const char *name, std::vector<UliCell> args) { return call(name, args), res->ival; }
  double rd(const char *name, std::vector<UliCell> args) { return call(name, args), res->real; }
  std::string rs(const char *name, std::vector<UliCell> args) {
    return call(name, args), std::string(uli_cellstr(res));
  }
  // Argument n (1 first) after the call, and its value.
  UliCell *arg(int n) { return uli_param(p, n); }
  int ai(int n) { return arg(n)->ival; }
  double ad(int n) { return arg(n)->real; }
  std::string as(int n) { return uli_cellstr(arg(n)); }
  void clear() {
    uli_cellfree(&res);
    uli_popn(p, uli_depth(p));
  }
  ~UlCall() {
    clear();
    uli_progfree(p);
  }
  UlCall() = default;
  UlCall(const UlCall &) = delete;
  UlCall &operator=(const UlCall &) = delete;
};
