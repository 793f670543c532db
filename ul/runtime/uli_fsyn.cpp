// Grammar parser functions: an LR driver over the grammar tables stored with the program, a
// scanner with keywords, two-character operators, single-character tokens and comments, and
// include files. Token codes: 0 end of the main source, 1 no token, 2 identifier, 3 number,
// 4 single-quoted text, 5 double-quoted text, 6 end of line (when requested), 7 end of an
// include file, 8 + k keyword k, 8 + K + o operator o, 8 + K + O + j single character j.
// Parse results: 0 success, 1 no grammar, 2 a parse runs already, 3 source cannot be opened,
// 4 more than 20 sources, 5 read failure, 6 token over 200 characters, 7 syntax error or more
// than 100000 steps, 8 end inside a text or comment, 9 more than 4000 states, 10 stack empty on
// a reduction, 11 action function returned -1, 12 action function could not be run.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "uli_int.h"
#include "utl_path.h"

namespace {

constexpr int SYN_MAXSRC = 20, SYN_MAXTOK = 200, SYN_MAXSTATES = 4000, SYN_MAXSTEPS = 100000;

struct Source {
  FILE *fp = nullptr;
  std::string text;
  size_t pos = 0;
  int line = 1;
};

struct Syn {
  bool running = false;
  int err = 0;
  std::vector<Source> src;
  std::string tok, last;
  int pushed = -1;
  int par[3] = {0, 0, 0};
  bool eoln = false, igncase = false;
  int commentfn = -1;
  UliProgram *prog = nullptr;
  UliGrammar *g = nullptr;
  // The terminal texts the scanner matches: the grammar's, in upper case while case is ignored
  // (the loaded grammar itself keeps its texts for later parses).
  std::vector<std::string> keywords, operators;
  std::string singles;
  bool stop = false;     // a comment function asked to end the parse
  bool readerr = false;  // reading a source failed (error 5); a failed include only records
                         // its error, and the parse goes on
};
Syn Y;

void closeall() {
  for (auto &s : Y.src)
    if (s.fp) std::fclose(s.fp);
  Y.src.clear();
}

int getch() {
  if (Y.pushed >= 0) {
    int c = Y.pushed;
    Y.pushed = -1;
    if (c == '\n' && !Y.src.empty()) Y.src.back().line++;
    return c;
  }
  if (Y.src.empty()) return EOF;
  Source &s = Y.src.back();
  int c;
  if (s.fp) {
    c = std::fgetc(s.fp);
    if (c == EOF && std::ferror(s.fp)) Y.err = 5, Y.readerr = true;
  } else {
    c = s.pos < s.text.size() ? static_cast<unsigned char>(s.text[s.pos++]) : EOF;
  }
  if (c == '\n') s.line++;
  return c;
}

void ungetch(int c) {
  if (c == EOF) return;
  Y.pushed = c;
  if (c == '\n' && !Y.src.empty()) Y.src.back().line--;
}

std::string upper(std::string s) {
  for (char &c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool identch(int c, bool first) {
  if (Y.par[2]) return c > ' ' && c < 127;
  return std::isalpha(c) || c == '_' || (!first && std::isdigit(c));
}

// Calls the comment function with the comment text; true when it asks to end the parse.
bool commentcall(const std::string &text) {
  if (!Y.par[1] || Y.commentfn < 0) return false;
  UliCell a;
  uli_celltemplate(&a);
  a.slab = -1;
  uli_setstr(&a, text.substr(0, SYN_MAXTOK).c_str());
  UliCell *args[1] = {&a};
  int r = 0;
  int rc = uli_callback(Y.prog, Y.commentfn, args, 1, &r);
  uli_setint(&a, 0);
  if (rc < 0) {
    Y.err = 12;
    return true;
  }
  return r != 0;
}

// One token; -1 on a scanner error (Y.err set) or when a comment function ended the parse.
int scan() {
  const int K = static_cast<int>(Y.keywords.size()), O = static_cast<int>(Y.operators.size());
  for (;;) {
    Y.tok.clear();
    int c = getch();
    if (Y.readerr) return -1;
    if (c == EOF) return Y.src.size() > 1 ? 7 : 0;
    if (c == '\n' && Y.eoln) {
      Y.tok = "\\n";
      return 6;
    }
    if (c <= ' ' || c == 127) continue;
    if (identch(c, true)) {
      while (identch(c, false) && c != EOF) {
        Y.tok += static_cast<char>(c);
        if (Y.tok.size() > SYN_MAXTOK) return Y.err = 6, -1;
        c = getch();
      }
      ungetch(c);
      std::string t = Y.igncase ? upper(Y.tok) : Y.tok;
      for (int k = 0; k < K; k++)
        if (Y.keywords[k] == t) return 8 + k;
      return 2;
    }
    if (std::isdigit(c)) {
      bool exp = false;
      while (c != EOF && (std::isalnum(c) || c == '.' || (exp && (c == '+' || c == '-')))) {
        bool wasexp = exp;
        exp = false;
        c = std::toupper(c);
        Y.tok += static_cast<char>(c);
        if (Y.tok.size() > SYN_MAXTOK) return Y.err = 6, -1;
        if (c == 'E' && !wasexp) exp = true;
        c = getch();
      }
      ungetch(c);
      return 3;
    }
    if (c == '\'' || c == '"') {
      int q = c, bs = 0;
      for (;;) {
        c = getch();
        if (c == EOF) return Y.err = 8, -1;
        if (c == q && (Y.par[0] || bs % 2 == 0)) break;
        bs = c == '\\' ? bs + 1 : 0;
        if (c < ' ' && !Y.par[0]) continue;
        Y.tok += static_cast<char>(c);
        if (Y.tok.size() > SYN_MAXTOK) return Y.err = 6, -1;
      }
      return q == '\'' ? 4 : 5;
    }
    int d = getch();
    bool comment = false;
    for (auto &cm : Y.g->comments) {
      if (cm.first.empty() || cm.first[0] != c) continue;
      if (cm.first.size() > 1 && cm.first[1] != d) continue;
      if (cm.first.size() == 1) ungetch(d);
      std::string text;
      if (cm.second.empty()) {
        int e;
        while ((e = getch()) != EOF && e != '\n') text += static_cast<char>(e);
        ungetch(e);
      } else {
        int prev = -1;
        for (;;) {
          int e = getch();
          if (e == EOF) return Y.err = 8, -1;
          if (cm.second.size() == 1 ? e == cm.second[0]
                                    : prev == cm.second[0] && e == cm.second[1]) {
            if (cm.second.size() == 2 && !text.empty()) text.pop_back();
            break;
          }
          text += static_cast<char>(e);
          prev = e;
        }
      }
      if (commentcall(text)) {
        Y.stop = true;
        return -1;
      }
      comment = true;
      break;
    }
    if (comment) continue;
    std::string two{static_cast<char>(c), static_cast<char>(d == EOF ? 0 : d)};
    for (int o = 0; o < O; o++)
      if ((Y.igncase ? upper(two) : two) == Y.operators[o]) return Y.tok = two, 8 + K + o;
    ungetch(d);
    Y.tok = std::string(1, static_cast<char>(c));
    char cc = static_cast<char>(Y.igncase ? std::toupper(c) : c);
    size_t j = Y.singles.find(cc);
    if (j != std::string::npos) return 8 + K + O + static_cast<int>(j);
    return 1;
  }
}

// Runs the action function of a table entry; -1 with Y.err set on failure.
int action(int func) {
  const UliSynFunc &f = Y.g->funcs[func - 1];
  UliCell a;
  uli_celltemplate(&a);
  a.slab = -1;
  a.ival = f.arg;
  UliCell *args[1] = {&a};
  int r = 0;
  if (uli_callback(Y.prog, f.func, args, 1, &r) < 0) return Y.err = 12, -1;
  if (r == -1) return Y.err = 11, -1;
  return 0;
}

int drive() {
  std::vector<int> states{0};
  int look = scan(), pending = -1;
  bool shifted = false;
  if (look < 0) return -1;
  for (int step = 0; step < SYN_MAXSTEPS; step++) {
    if (shifted) {
      // The end of an included source closes it and is then a token of its own (EOFINC).
      look = scan();
      if (look < 0) return -1;
      if (look == 7) {
        if (Y.src.back().fp) std::fclose(Y.src.back().fp);
        Y.src.pop_back();
      }
      shifted = false;
    } else if (pending >= 0) {
      look = pending;
      pending = -1;
    }
    const auto &st = Y.g->states[states.back()];
    const UliSynEntry *e = nullptr;
    for (auto &x : st)
      if (x.symbol == look || x.symbol == -1) {
        e = &x;
        break;
      }
    if (!e) return Y.err = 7, -1;
    if (e->func > 0 && action(e->func) < 0) return -1;
    Y.last = Y.tok;
    if (e->action >= 0) {
      if (static_cast<int>(states.size()) >= SYN_MAXSTATES) return Y.err = 9, -1;
      states.push_back(e->action);
      shifted = true;
      continue;
    }
    const auto &rule = Y.g->rules[-e->action - 1];
    if (rule.first >= static_cast<int>(states.size())) return Y.err = 10, -1;
    states.resize(states.size() - rule.first);
    if (rule.second == -1) return 0;
    if (rule.second == -2) return Y.err = 7, -1;
    pending = look;
    look = rule.second;
    // the nonterminal becomes the lookahead for one step, the token stays pending
    const auto &st2 = Y.g->states[states.back()];
    const UliSynEntry *g2 = nullptr;
    for (auto &x : st2)
      if (x.symbol == look || x.symbol == -1) {
        g2 = &x;
        break;
      }
    if (!g2) return Y.err = 7, -1;
    if (g2->func > 0 && action(g2->func) < 0) return -1;
    if (g2->action < 0) return Y.err = 7, -1;
    if (static_cast<int>(states.size()) >= SYN_MAXSTATES) return Y.err = 9, -1;
    states.push_back(g2->action);
  }
  return Y.err = 7, -1;
}

int parse(UliProgram *p, UliCell *res, bool file) {
  const char *arg = uli_cellstr(uli_param(p, 1));
  if (Y.running) return uli_setint(res, 2), 0;
  int cf = -1;
  if (Y.par[1]) {
    cf = uli_checkfuncref(p, uli_param(p, 2), ULI_INT, 1);
    if (cf == -2) return -1;
  }
  if (!*arg) return uli_setint(res, 3), 0;
  if (!uli_proggrammar(p)) return uli_setint(res, 1), 0;
  Y.running = true;
  Y.prog = p;
  Y.g = uli_proggrammar(p);
  Y.commentfn = cf;
  Y.err = 0;
  Y.readerr = false;
  Y.stop = false;
  Y.last.clear();
  Y.pushed = -1;
  closeall();
  Y.keywords = Y.g->keywords;
  Y.operators = Y.g->operators;
  Y.singles = Y.g->singles;
  if (Y.igncase) {
    for (auto &k : Y.keywords) k = upper(k);
    for (auto &o : Y.operators) o = upper(o);
    Y.singles = upper(Y.singles);
  }
  Source s;
  if (file) {
    s.fp = std::fopen(utl_expandpath(arg), "r");
    if (!s.fp) Y.err = 3;
  } else {
    s.text = arg;
  }
  if (!Y.err) {
    Y.src.push_back(s);
    drive();
  }
  closeall();
  int err = Y.err;
  Y.running = false;
  Y.par[1] = 0;
  if (err == 12 || uli_err.code) return -1;
  uli_setint(res, Y.stop ? err : err);
  return 0;
}

int f_synparsefile(UliProgram *p, UliCell *res) { return parse(p, res, true); }
int f_synparsestring(UliProgram *p, UliCell *res) { return parse(p, res, false); }

int f_synparseincfile(UliProgram *p, UliCell *res) {
  if (!Y.running) return uli_setint(res, -2), 0;
  uli_setint(res, -1);
  if (static_cast<int>(Y.src.size()) >= SYN_MAXSRC) return Y.err = 4, 0;
  Source s;
  s.fp = std::fopen(utl_expandpath(uli_cellstr(uli_param(p, 1))), "r");
  if (!s.fp) return Y.err = 3, 0;
  if (Y.pushed >= 0) {  // the pushed-back character belongs to the enclosing source
    Source &o = Y.src.back();
    if (o.fp)
      std::ungetc(Y.pushed, o.fp);
    else if (o.pos > 0)
      o.pos--;
    Y.pushed = -1;
  }
  Y.src.push_back(s);
  uli_setint(res, 0);
  return 0;
}

int f_synscanstring(UliProgram *, UliCell *res) { return uli_setstr(res, Y.last.c_str()); }
int f_synscanline(UliProgram *, UliCell *res) {
  return uli_setint(res, Y.src.empty() ? 0 : Y.src.back().line), 0;
}
int f_synscaneoln(UliProgram *p, UliCell *) {
  return Y.eoln = uli_cellint(uli_param(p, 1)) != 0, 0;
}
int f_synscanigncase(UliProgram *p, UliCell *) {
  return Y.igncase = uli_cellint(uli_param(p, 1)) != 0, 0;
}

int f_syngetintpar(UliProgram *p, UliCell *res) {
  int n = uli_cellint(uli_param(p, 1));
  if (n < 0 || n > 2) return uli_setint(res, -1), 0;
  if (UliCell *c = uli_param(p, 2)) uli_setint(c, Y.par[n]);
  return 0;
}

int f_synsetintpar(UliProgram *p, UliCell *res) {
  int n = uli_cellint(uli_param(p, 1));
  if (n < 0 || n > 2) return uli_setint(res, -1), 0;
  Y.par[n] = uli_cellint(uli_param(p, 2)) != 0;
  return 0;
}

int f_synstrpar(UliProgram *, UliCell *res) { return uli_setint(res, -1), 0; }

const UliFuncDef defs[] = {
    {"synparsefile", f_synparsefile},       {"synparsestring", f_synparsestring},
    {"synparseincfile", f_synparseincfile}, {"synscanstring", f_synscanstring},
    {"synscanline", f_synscanline},         {"synscaneoln", f_synscaneoln},
    {"synscanigncase", f_synscanigncase},   {"syngetintpar", f_syngetintpar},
    {"synsetintpar", f_synsetintpar},       {"syngetstrpar", f_synstrpar},
    {"synsetstrpar", f_synstrpar},
};

}  // namespace

const UliFuncGroup uli_grp_syn = {defs, sizeof defs / sizeof defs[0]};

void uli_synreset() {
  closeall();
  Y = Syn{};
}
