// Test helpers of the optimiser and code check tests: program units assembled from a short
// text, and a listing of their code.
//
// Assembly text: instructions separated by ";", each "mnemonic [argument]", optionally preceded
// by "label:". An argument that names a label is the label's code address. Functions are given
// as {name, first label, last label, parameters, locals}: the function owns the items from its
// first label to the last item of the instruction at its last label.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "opk_opt.h"

namespace opktest {

struct AsmFunc {
  std::string name, first, last;
  int params = 0, locals = 0;
  int isstatic = 0;
};

inline int opcodenum(const std::string &m) {
  for (int k = 0; k < OPK_NOPCODE; k++) {
    if (m == opk_opcodes[k].mnemonic) return k;
  }
  ADD_FAILURE() << "unknown mnemonic " << m;
  return OPK_OPC_NOP;
}

inline std::string trim(const std::string &s) {
  size_t a = s.find_first_not_of(" \n"), b = s.find_last_not_of(" \n");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Fills unit u (a program source unless its kind was set) with the assembled code, one code
// area "t.opk", the functions and globals named "g0", "g1", ... (nglobals, int).
inline void assemble(OpkUnit *u, const std::string &text, const std::vector<AsmFunc> &funcs = {},
                     int nglobals = 0) {
  if (u->kind != OPK_U_LIBSRC) u->kind = OPK_U_PROGSRC;
  u->name = "t.opk";
  u->areas.clear();
  OpkArea a;
  a.kind = u->kind;
  a.name = "t.opk";
  u->areas.push_back(a);
  std::map<std::string, int> labels;
  std::vector<std::pair<int, std::string>> fixups;
  u->code.clear();
  std::stringstream in(text);
  std::string ins;
  int line = 1;
  while (std::getline(in, ins, ';')) {
    ins = trim(ins);
    if (ins.empty()) continue;
    for (size_t colon; (colon = ins.find(':')) != std::string::npos;) {
      labels[trim(ins.substr(0, colon))] = (int)u->code.size();
      ins = trim(ins.substr(colon + 1));
    }
    std::stringstream w(ins);
    std::string m, arg;
    w >> m >> arg;
    OpkCodeItem op;
    op.value = opcodenum(m);
    op.line = line;
    u->code.push_back(op);
    int kind = opk_opcodes[op.value].argkind;
    if (kind) {
      OpkCodeItem it;
      it.kind = kind;
      it.line = line;
      if (!arg.empty() && (isdigit((unsigned char)arg[0]) || arg[0] == '-')) {
        it.value = std::stoi(arg);
      } else {
        fixups.push_back({(int)u->code.size(), arg});
      }
      u->code.push_back(it);
    }
    line++;
  }
  for (auto &[pos, name] : fixups) {
    EXPECT_TRUE(labels.count(name)) << "label " << name;
    u->code[pos].value = labels[name];
  }
  u->codecount = (int)u->code.size();
  u->funcs.clear();
  for (const AsmFunc &f : funcs) {
    OpkFunc F;
    F.name = f.name;
    F.isstatic = f.isstatic;
    F.codestart = labels[f.first];
    int last = labels[f.last];
    F.codeend = last + (opk_opcodes[u->code[last].value].argkind ? 1 : 0);
    F.defined = 1;
    for (int k = 0; k < f.params; k++) {
      OpkFuncParam p;
      p.name = "p" + std::to_string(k);
      p.declared = 1;
      F.params.push_back(p);
    }
    for (int k = 0; k < f.locals; k++) {
      OpkVar v;
      v.name = "l" + std::to_string(k);
      v.op.number = k;
      v.op.state = OPK_S_LOCAL;
      F.locals.push_back(v);
    }
    u->funcs.push_back(F);
  }
  u->globals.clear();
  for (int g = 0; g < nglobals; g++) {
    OpkVar v;
    v.name = "g" + std::to_string(g);
    v.op.number = g;
    v.op.state = OPK_S_GLOBAL;
    u->globals.push_back(v);
  }
}

// The code as "address mnemonic argument" separated by "; " (addresses only where asked).
inline std::string listing(const OpkUnit &u, bool addresses = false) {
  std::string s;
  for (int k = u.dyncode; k < u.codecount; k++) {
    const OpkCodeItem &it = u.code[k];
    if (it.kind == 0) {
      if (!s.empty()) s += "; ";
      if (addresses) s += std::to_string(k - u.dyncode) + " ";
      s += it.value >= 0 && it.value < OPK_NOPCODE ? opk_opcodes[it.value].mnemonic : "?";
    } else {
      s += " " + std::to_string(it.kind == OPK_ARG_ADDRESS ? it.value - u.dyncode : it.value);
    }
  }
  return s;
}

// Runs f with standard output captured; returns the output.
template <class F>
std::string captured(F f) {
  testing::internal::CaptureStdout();
  f();
  fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

}  // namespace opktest
