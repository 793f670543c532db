// Builders of hand-made program code for the interpreter's tests: each pushes its opcodes onto a
// program element (UlElem, ul_testutil.h) when called, so tests compose programs from tables.
#pragma once
#include <functional>

#include "ul_host.h"

using B = std::function<void(UlElem &)>;

// Operand pushers: int, double and string constants, a char.
inline B I(int v) {
  return [v](UlElem &e) { e.op(OPK_OPC_LOADINT, v, OPK_ARG_INT); };
}
inline B D(double v) {
  return [v](UlElem &e) {
    e.reals.push_back(v);
    e.op(OPK_OPC_LOADDBL, static_cast<int>(e.reals.size()) - 1, OPK_ARG_DOUBLE);
  };
}
inline B S(const char *v) {
  return [v](UlElem &e) {
    e.strings.push_back(v);
    e.op(OPK_OPC_LOADSTR, static_cast<int>(e.strings.size()) - 1, OPK_ARG_STRING);
  };
}
inline B C(char c) {
  return [c](UlElem &e) { e.op(OPK_OPC_LOADCHR, c, OPK_ARG_CHAR); };
}
// An opcode without argument.
inline B O(int opc) {
  return [opc](UlElem &e) { e.op(opc); };
}
