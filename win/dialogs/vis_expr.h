// Expression evaluator of the numeric dialog fields: one arithmetic expression of reals.
//
// Grammar (E expression, T term, P power, U unary), every binary operator left-associative:
//   E -> E "+" T | E "-" T | T
//   T -> T "*" P | T "/" P | T "%" P | P        ("/" and "%" by 0 fail; "%" keeps the sign of a)
//   P -> P "^" U | U                             (2^3^2 is 64)
//   U -> "-" U | "+" U | "pi" | number | "(" E ")"
//      | abs|sin|cos|tan|sqrt|log|exp "(" E ")"  (radians; sqrt of a negative value fails)
// Unary signs bind tighter than "^" (-2^2 is 4). Keywords are case-sensitive. "/*" .. "*/" is a
// comment. log does not check its argument: log(0) succeeds with a value that is not finite, and
// the callers refuse such values.
//
// Limits: value stack 50 reals (a push onto a full stack fails, a pop from an empty one gives 0);
// parser state stack 1999 states; token text 200 bytes (longer fails); number text 80 bytes.
#pragma once

enum {
  VIS_EVAL_STACK = 50,
  VIS_EVAL_STATES = 1999,
  VIS_EVAL_TOKLEN = 200,
};

// Token kinds of the scanner.
enum VisEvalToken {
  VIS_TK_END = 0,     // end of the text
  VIS_TK_BAD = 1,     // a character that belongs to no token (also a token that is too long,
                      // an unterminated string or comment)
  VIS_TK_NAME = 2,    // a name that is not a keyword
  VIS_TK_NUMBER = 3,  // digits, letters and "." (checked when used)
  VIS_TK_SQUOTE = 4,  // single-quoted string
  VIS_TK_DQUOTE = 5,  // double-quoted string
  VIS_TK_ABS = 8,     // keywords "abs" "sin" "cos" "tan" "sqrt" "log" "exp" "pi"
  VIS_TK_SIN,
  VIS_TK_COS,
  VIS_TK_TAN,
  VIS_TK_SQRT,
  VIS_TK_LOG,
  VIS_TK_EXP,
  VIS_TK_PI,
  VIS_TK_PLUS = 16,  // operators "+" "-" "*" "/" "%" "^" "(" ")"
  VIS_TK_MINUS,
  VIS_TK_MUL,
  VIS_TK_DIV,
  VIS_TK_MOD,
  VIS_TK_POW,
  VIS_TK_LPAR,
  VIS_TK_RPAR,
};

// Process-wide state of the evaluator.
struct VisEvalState {
  double stack[VIS_EVAL_STACK];     // value stack
  int depth;                        // values on the stack
  char token[VIS_EVAL_TOKLEN + 1];  // text of the last token read (empty for the end)
  int tokkind;                      // its VisEvalToken
  int tokpos;                       // 0-based index of its first byte (the text length for the end)
};
extern VisEvalState vis_eval;

// vis_evalreset: empties the value stack and forgets the last token (tests, field evaluation).
void vis_evalreset();

// vis_evalexpr: parses and evaluates text as one complete expression; 0 with the value pushed
// onto the value stack, -1 on a syntax error, an invalid number, a division or remainder by 0,
// the square root of a negative value or a stack limit. The last token read (the offending one
// after a failure) stays in vis_eval.token / tokkind / tokpos. Nothing is reported.
int vis_evalexpr(const char *text);

// vis_evalnumber: the value of a number token text (blanks around it ignored, letters in any
// case): 0 and *value, or -1 when it is no valid number (a letter other than one exponent "e",
// a second ".", no mantissa digit, over 80 bytes, or a value beyond the range of a double).
int vis_evalnumber(const char *text, double *value);
