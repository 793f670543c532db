// Code side of the front end's declarations: the hooks through which the declaration actions
// hand over to statement code (function framing) and expression code (initialisers), and the
// expression stack that the directive actions read constants from.
#pragma once

#include "opk_int.h"

// Function framing around the declaration part of p_fctdef: opk_fctcodebegin runs first (both
// passes), opk_fctcodeframe after the function was found or defined (opk_g.curfunc set);
// opk_fctcodeend from p_fctend before the current function is cleared. 0 or -1.
int opk_fctcodebegin();
int opk_fctcodeframe();
int opk_fctcodeend();
// opk_initprepare: an initialiser follows the declarator of the variable name: pushes the
// variable as the assignment target. 0 or -1.
int opk_initprepare(const std::string &name);

// Expression stack of the current unit.
int opk_exstkpush(const OpkOperand &op);
void opk_exstkpop();
OpkOperand *opk_exstktop(int depth);  // 0 top, 1 second; null when too few entries
// opk_iszero: the operand is a constant zero (int 0, double 0.0, char 0, empty or no text).
bool opk_iszero(const OpkOperand &op);
