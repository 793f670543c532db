// Table-driven token scanner over the source input (opk_input.h), shared by the User Language
// compiler and the console tools' description scanners.
//
// Token codes (both scanners use them): 0 end of the outermost file, 1 a character in no list,
// 2 identifier, 3 number, 4 character constant, 5 string constant, 6 line end (line-end switch
// on), 7 end of an included file; from 8 on the keywords, then the two-character operators, then
// the one-character operators, each in table order; -1 a failure with its status in
// opk_in.status.
//
// Token texts (OpkLexTables::toklen bytes at most, status 129 beyond):
//   identifier  letters ("_" counts), digits after the first; keywords compare exactly.
//   number      digits, letters and "." in upper case; while only digits and points were seen
//               an "E" opens an exponent, directly after which one sign is taken.
//   constants   the text between the quotes (a quote preceded by an odd run of backslashes does
//               not end it; backslashes stay; control characters are dropped).
//   line end    "\n" (two characters) while the line-end switch is on.
// Comments: a line comment runs up to (not including) the line feed; a block comment up to its
// end delimiter; the end of the file inside a block comment or a constant is status 131.
#pragma once

enum {
  OPK_LEX_EOF = 0,
  OPK_LEX_CHAR = 1,
  OPK_LEX_IDENT = 2,
  OPK_LEX_NUMBER = 3,
  OPK_LEX_CHARCONST = 4,
  OPK_LEX_STRING = 5,
  OPK_LEX_EOLN = 6,
  OPK_LEX_EOFINC = 7,
  OPK_LEX_KEYWORD0 = 8,
  OPK_LEX_ERROR = -1,
};

// Scanner tables. Lists end with a null entry. Comment delimiters have one or two characters;
// an empty text means the scanner has no such comment.
struct OpkLexTables {
  const char *const *keywords;
  const char *const *ops2;  // two-character operators
  const char *ops1;         // one-character operators, one byte each
  const char *blockstart, *blockend;
  const char *linestart;
  int toklen;  // longest token text in bytes (the buffer holds toklen + 1)
};

// opk_lex: the next token of the current input file; its text in tok (terminated).
int opk_lex(const OpkLexTables &t, char *tok);
// opk_lexdropnul: 1 when the token opk_lex returned last was a constant that held a NUL byte
// (dropped from its text like every control character), else 0. A reader to which such a byte
// means a damaged text refuses the constant.
int opk_lexdropnul();
