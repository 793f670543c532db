// Description scanner and parse driver of the console tools (tabulo, cfgbake, linkport,
// wiremorph, qmorph, glyphin). Each tool brings its lexical configuration (CtlScanConfig) and
// its generated LALR parser; the scanner reads through the User Language compiler's source
// input routines (opk_srcopen, opk_readchar, ...).
//
// Token codes of ctl_scan (K keywords, D two-character operators, S one-character operators):
//   -1   error (status 129 token too long, 131 end of file inside a comment or quoted text)
//    0   end of the outermost input file            text empty
//    1   a character that starts no token           the character
//    2   identifier that is no keyword              the identifier
//    3   number                                     its characters in upper case
//    4   character constant '...'                   the characters between the quotes
//    5   string constant "..."                      the characters between the quotes
//    6   line end (only while the line-end switch is on, opk_setdirmode)   "\n" as two bytes
//    7   end of an included file                    text empty
//    8 .. 8+K-1          keyword k (compared exactly, case matters)
//    8+K .. 8+K+D-1      two-character operator i
//    8+K+D .. 8+K+D+S-1  one-character operator i
// Token texts hold at most 80 bytes.
//
// The generated parser of a tool calls ctl_lex for its tokens and ctl_syntaxerror from its
// error routine; ctl_parse runs it over one file. Grammar actions read the token texts:
//   ctl_scanstate.prevtok  the text of the last token shifted (the form being completed),
//   ctl_scanstate.tok      the text of the lookahead token.
// The parser has to wait for its lookahead before every reduction (Bison:
// %define lr.default-reduction accepting), so that an action on a form's reduction sees the
// form's last token in prevtok. While actions run, ctl_state.line (the frame's line error
// number) is the line of that last token; after a failed parse it is the line where reading
// stopped.
//
// Status (opk_in.status, shared with the input routines): 0 no error; 1 closing an input file
// failed; 2 the parser's state stack is full (2000 states); 128 the file cannot be opened; 129 a
// token longer than 80 bytes; 130 syntax error; 131 end of file inside a comment or a quoted
// constant; 132 more than 20 input files; 256 a grammar action stopped the parse (ctl_stop)
// after printing its own error.
//
// State: one process-wide CtlScanState, reset by every ctl_parse. Single-threaded.
#pragma once

enum {
  CTL_TK_ERROR = -1,
  CTL_TK_EOF = 0,
  CTL_TK_CHAR = 1,
  CTL_TK_IDENT = 2,
  CTL_TK_NUMBER = 3,
  CTL_TK_CHARCONST = 4,
  CTL_TK_STRING = 5,
  CTL_TK_EOLN = 6,
  CTL_TK_EOFINC = 7,
  CTL_TK_KEYWORD0 = 8,
  // What ctl_lex hands the parser after a scanner error: a code no grammar declares, so that
  // the parser stops with a syntax error while the scanner's status stays.
  CTL_TK_FAILED = 30000,
};

enum {
  CTL_TOKLEN = 80,       // bytes of a token text
  CTL_MAXSTATES = 2000,  // parser state stack
  CTL_ST_STOP = 256,     // a grammar action stopped the parse
};

// Lexical configuration of a tool (constant tables).
struct CtlScanConfig {
  const char *const *keywords;  // in token order, ended by a null entry
  const char *const *ops2;      // two-character operators, ended by null; null for none
  const char *ops1;             // one-character operators, in token order
  const char *comstart;         // comment start, one or two characters
  const char *comend;           // comment end, one or two characters
};

// A tool's language: its scanner tables and its generated parser (0 accepted, 1 stopped,
// 2 state stack full, as Bison's yyparse returns). endtoken: after the parser was handed this
// token, ctl_lex answers the end of the input without reading further (-1: none).
struct CtlLanguage {
  const CtlScanConfig *scan;
  int (*parse)();
  int endtoken;
};

struct CtlScanState {
  const CtlScanConfig *cfg;
  int nkeywords, nops2, nops1;   // list sizes, counted when the file is opened
  char tok[CTL_TOKLEN + 1];      // current token text
  char prevtok[CTL_TOKLEN + 1];  // text of the token before it
  int len;                       // length of tok while scanning
  int tokline, prevline;         // input line at the end of each of the two tokens
  int nul, prevnul;              // each of the two tokens: a constant that held a NUL byte
  int failed;                    // the scanner failed; its status stays
  int ended;                     // the end token (or one marked by ctl_endafter) was handed over
  int endtoken;
};
extern CtlScanState ctl_scanstate;

// ctl_setscanner: selects cfg and counts its lists (ctl_parse does it; tests of the scanner call
// it before opening an input with opk_srcopen).
void ctl_setscanner(const CtlScanConfig *cfg);

// ctl_scan: the next token of the current input file; its text in ctl_scanstate.tok. -1 sets
// the status.
int ctl_scan();

// ctl_parse: parses the file with the language. 0 when the parser accepted and the file was
// closed; -1 otherwise, with the reason in ctl_status() (an action that stopped the parse has
// printed its own error and set 256). Every input file is closed afterwards.
int ctl_parse(const char *file, const CtlLanguage *lang);

// ctl_lex: the token for the generated parser (its yylex): the current text becomes the
// previous one, the next token is read; the end of an included file closes it first. After a
// scanner error (or a failed close) CTL_TK_FAILED.
int ctl_lex();

// ctl_syntaxerror: the parser's error routine: status 130 unless the scanner or an action had
// already stopped the parse.
void ctl_syntaxerror();

// ctl_endafter: for a grammar action: the current lookahead (ctl_scanstate.tok) is the last
// token of the input; ctl_lex answers the end of the input next without reading further. For a
// language whose last token also occurs inside the text, so that CtlLanguage's endtoken cannot
// mark it: the action of the form before it calls this.
void ctl_endafter();

// ctl_stop: for a grammar action that printed its error and ends the parse: status 256.
// Returns -1.
int ctl_stop();

// ctl_status: the scanner status (see above).
int ctl_status();
