// Logical library compiler: scanner of the definition language.
//
// Token codes: 0 end of input, 1 bad character, 2 identifier, 3 number, 4 single-quoted and
// 5 double-quoted string, 8..39 the keywords of llc_keywords (case-sensitive), 40..53 the single
// characters ". = ; : , { } ( ) [ ] & - /". Token texts hold at most 200 bytes (the 201st ends
// the run with parser error 129). Numbers are read in upper case; strings keep their
// backslashes, lose their control characters and end at a quote not preceded by an odd number
// of backslashes. Comments are "/* ... */" (not nested). After "end" "." the scanner reports the
// end of the input without reading further.
#include <cstring>

#include "llc_int.h"

// Keywords, codes 8..39 in this order.
const char *const llc_keywords[LLC_NKEYWORDS] = {
    "defmake", "end",      "autoclass",    "attrlowercase", "delete",    "part",
    "class",   "subpart",  "virtual",      "logical",       "mainpart",  "default",
    "bus",     "net",      "pin",          "none",          "swap",      "xlat",
    "netattr", "priority", "mindist",      "powwidth",      "routwidth", "newattr",
    "comment", "call",     "architecture", "internal",      "to",        "or",
    "on",      "off"};

namespace {

const char llc_singles[] = ".=;:,{}()[]&-/";
constexpr int CODE_END_KEYWORD = 9;  // "end"
constexpr int CODE_DOT = 40;

int readc() {
  LlcState &s = llc_state;
  int c;
  if (s.pushback != -2) {
    c = s.pushback;
    s.pushback = -2;
  } else if (s.fp != nullptr) {
    c = std::getc(s.fp);
    if (c == EOF) c = -1;
  } else if (s.src != nullptr && s.src[s.srcpos] != '\0') {
    c = (unsigned char)s.src[s.srcpos++];
  } else {
    c = -1;
  }
  if (c == '\n') s.line++;
  return c;
}

void unreadc(int c) {
  if (c < 0) return;
  llc_state.pushback = c;
  if (c == '\n') llc_state.line--;
}

bool isletter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isdigit(int c) { return c >= '0' && c <= '9'; }
bool isctrl(int c) { return c < ' ' || c == 0x7f; }

// Appends c to the token text; false (parser error 129) when it would exceed 200 bytes.
bool add(int c) {
  if (llc_state.toktext.size() >= LLC_TEXTLEN) {
    llc_state.perr = LLC_PERR_TOKLEN;
    return false;
  }
  llc_state.toktext.push_back((char)c);
  return true;
}

int fail(int perr) {
  llc_state.perr = perr;
  return -1;
}

int word() {
  int c;
  while (isletter(c = readc()) || isdigit(c))
    if (!add(c)) return -1;
  unreadc(c);
  for (int i = 0; i < LLC_NKEYWORDS; i++)
    if (llc_state.toktext == llc_keywords[i]) return 8 + i;
  return 2;
}

int number() {
  bool letter = false;    // a letter has been read
  bool exponent = false;  // the last character was an "E" read as the first letter
  int c;
  for (;;) {
    c = readc();
    bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if ((c == '+' || c == '-') && exponent) {
      exponent = false;
    } else if (alpha) {
      if (c >= 'a') c = c - 'a' + 'A';
      exponent = !letter && c == 'E';
      letter = true;
    } else if (isdigit(c) || c == '.') {
      exponent = false;
    } else {
      break;
    }
    if (!add(c)) return -1;
  }
  unreadc(c);
  return 3;
}

int quoted(int quote) {
  int slashes = 0;  // backslashes directly before the next character
  for (;;) {
    int c = readc();
    if (c < 0) return fail(LLC_PERR_EOF);
    if (c == quote && slashes % 2 == 0) return quote == '\'' ? 4 : 5;
    slashes = c == '\\' ? slashes + 1 : 0;
    if (isctrl(c)) continue;
    if (!add(c)) return -1;
  }
}

// Skips a comment after its "/*"; false at the end of the input.
bool comment() {
  int prev = 0, c;
  while ((c = readc()) >= 0) {
    if (prev == '*' && c == '/') return true;
    prev = c;
  }
  return false;
}

int token() {
  LlcState &s = llc_state;
  for (;;) {
    s.toktext.clear();
    int c;
    do c = readc();
    while (c >= 0 && (c <= ' ' || c == 0x7f));
    if (c < 0) return 0;
    if (isletter(c)) {
      s.toktext.push_back((char)c);
      return word();
    }
    if (isdigit(c)) {
      unreadc(c);
      return number();
    }
    if (c == '\'' || c == '"') return quoted(c);
    if (c == '/') {
      int d = readc();
      if (d == '*') {
        if (!comment()) return fail(LLC_PERR_EOF);
        continue;
      }
      unreadc(d);
    }
    s.toktext.push_back((char)c);
    const char *p = c != 0 ? std::strchr(llc_singles, c) : nullptr;
    return p != nullptr ? CODE_DOT + (int)(p - llc_singles) : 1;
  }
}

}  // namespace

int llc_scan() {
  LlcState &s = llc_state;
  if (s.done) {
    s.toktext.clear();
    return 0;
  }
  int code = token();
  if (code == CODE_DOT && s.sawend) s.done = true;
  s.sawend = code == CODE_END_KEYWORD;
  return code;
}
