// Test helper: lists a stored program or library element token by token. The element's data
// stream is read raw (so that block markers show), its header (marker, version, class, name,
// date, reference table) is skipped, and the content tokens are printed in the element layout:
// one line per token, code items as "address mnemonic argument" pairs. Decoded strings show
// a tab as <tab> and a line feed as <lf>.
#pragma once

#include <cstdint>
#include <cstring>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "ddb.h"
#include "ul_tables.h"

namespace opktest {

struct Token {
  char kind;  // 'i' int, 'f' float, 's' string, 'r' reference, '{' '}' block markers
  int64_t ival = 0;
  double fval = 0;
  std::string sval;
};

// Decodes the content tokens of a data stream (new element format).
inline bool decodetokens(const std::vector<unsigned char> &b, std::vector<Token> *out) {
  size_t p = 0;
  auto rd = [&](int n, uint32_t *u) {
    if (p + n > b.size()) return false;
    for (int k = 0; k < n; k++) *u = *u << 8 | b[p++];
    return true;
  };
  while (p < b.size()) {
    unsigned c = b[p++];
    Token t;
    uint32_t u = 0;
    if (c < 0x80) {
      t.kind = 'i';
      u = c & 0x7F;
      t.ival = (u & 0x40) ? (int32_t)(u | ~0x7Fu) : (int32_t)u;
    } else if (c < 0xC0) {
      t.kind = 'i';
      u = c & 0x3F;
      if (!rd(1, &u)) return false;
      t.ival = (u & 0x2000) ? (int32_t)(u | ~0x3FFFu) : (int32_t)u;
    } else if (c < 0xE0) {
      t.kind = 'i';
      u = c & 0x1F;
      if (!rd(3, &u)) return false;
      t.ival = (u & 0x10000000) ? (int32_t)(u | ~0x1FFFFFFFu) : (int32_t)u;
    } else if (c == 0xE0) {
      t.kind = 'i';
      if (!rd(4, &u)) return false;
      t.ival = (int32_t)u;
    } else if (c == 0xE2) {
      t.kind = 'f';
      if (!rd(4, &u)) return false;
      float f;
      memcpy(&f, &u, 4);
      t.fval = f;
    } else if (c == 0xE4) {
      t.kind = 's';
      while (p < b.size() && b[p]) t.sval += (char)b[p++];
      if (p++ >= b.size()) return false;
    } else if (c == 0xE5) {
      t.kind = 'r';  // its index is the int token that follows
    } else if (c == 0xE6 || c == 0xE7) {
      t.kind = c == 0xE6 ? '{' : '}';
    } else {
      return false;
    }
    if (t.kind == 'i' && !out->empty() && out->back().kind == 'r' && out->back().sval.empty()) {
      out->back().ival = t.ival;
      out->back().sval = "#";
      continue;
    }
    out->push_back(t);
  }
  return true;
}

// Raw data stream of element (cls, name) of a database file.
inline bool readelement(const std::string &file, int cls, const std::string &name,
                        std::vector<unsigned char> *data) {
  int f = ddb_blkopen(file.c_str(), 0);
  if (f < 0) return false;
  bool ok = ddb_dirclass(f, cls) == 0;
  int addr = ok ? ddb_dirfind(f, name.c_str()) : -1;
  int len = addr >= 0 ? ddb_dataopen(f, addr) : -1;
  if (len >= 0) {
    data->resize(len);
    int n = ddb_datagetbuf(f, data->data(), len);
    ok = n == len;
    ddb_dataend(f);
  } else {
    ok = false;
  }
  ddb_blkclose(f);
  return ok;
}

// The element layout listing (see the file comment); "error" lines where the tokens do not
// follow the layout.
inline std::string listelement(const std::string &file, int cls, const std::string &name) {
  std::vector<unsigned char> data;
  std::vector<Token> tk;
  if (!readelement(file, cls, name, &data) || !decodetokens(data, &tk)) return "unreadable\n";
  std::ostringstream os;
  size_t p = 0;
  // Header: -1, version, class, name, six date ints, reference table ending with -1.
  p = 4 + 6;
  while (p < tk.size() && !(tk[p].kind == 'i' && tk[p].ival == -1)) p += 2;
  p++;
  bool lib = cls == 1201;
  auto next = [&](char kind, const char *label) -> const Token * {
    if (p >= tk.size() || tk[p].kind != kind) {
      os << "error at " << label << "\n";
      p = tk.size();
      return nullptr;
    }
    return &tk[p++];
  };
  auto geti = [&](const char *label) -> int64_t {
    const Token *t = next('i', label);
    return t ? t->ival : 0;
  };
  auto line = [&](const char *label) {
    int64_t v = geti(label);
    os << label << " " << v << "\n";
    return v;
  };
  line("version");
  os << "reserved " << geti("reserved") << " ";
  os << geti("reserved") << "\n";
  os << "access 0x" << std::hex << geti("access") << std::dec << "\n";
  int64_t c = line("items"), d = line("doubles"), s = line("strings");
  line("globals");
  int64_t f = line("functions");
  if (lib) {
    if (next('{', "body")) os << "{ body\n";
    line("structs");
  }
  int64_t l = line("libraries");
  for (int64_t k = 0; k < l; k++) {
    next('r', "library reference");
    const Token *n = next('s', "library name");
    int64_t sum = geti("library check value");
    os << "library " << (n ? n->sval : "") << " " << sum << "\n";
  }
  for (int64_t k = 0; k < c;) {
    int64_t v = geti("code value"), kind = geti("code kind");
    if (kind == 0 && v >= 0 && v < OPK_NOPCODE) {
      os << k << " " << opk_opcodes[v].mnemonic;
      k++;
      if (opk_opcodes[v].argkind) {
        int64_t a = geti("argument"), ak = geti("argument kind");
        os << " " << a;
        if (ak != opk_opcodes[v].argkind) os << " (kind " << ak << ")";
        k++;
      }
      os << "\n";
    } else {
      os << k << " item " << v << " kind " << kind << "\n";
      k++;
    }
  }
  for (int64_t k = 0; k < d; k++) {
    const Token *t = next('f', "double");
    if (t) os << "double " << std::setprecision(9) << t->fval << std::setprecision(6) << "\n";
  }
  if (next('{', "run-time block")) os << "{\n";
  for (int64_t k = 0; k < s; k++) {
    const Token *t = next('s', "string");
    if (!t) break;
    std::string e;
    for (char ch : t->sval) {
      if (ch == '\t')
        e += "<tab>";
      else if (ch == '\n')
        e += "<lf>";
      else
        e += ch;
    }
    os << "string \"" << e << "\"\n";
  }
  for (int64_t k = 0; k < f; k++) {
    os << "function";
    for (int n = 0; n < 5; n++) os << " " << geti("function");
    os << "\n";
  }
  if (next('}', "run-time block end")) os << "}\n";
  // Library declarations and the rest are listed as plain tokens.
  for (; p < tk.size(); p++) {
    const Token &t = tk[p];
    switch (t.kind) {
      case 'i': os << "int " << t.ival << "\n"; break;
      case 'f': os << "float " << t.fval << "\n"; break;
      case 's': os << "str \"" << t.sval << "\"\n"; break;
      case 'r': os << "ref " << t.ival << "\n"; break;
      default: os << t.kind << "\n"; break;
    }
  }
  return os.str();
}

}  // namespace opktest
