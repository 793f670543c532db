// Logical definition printer: writes a class 900 element back as definition source.
//
// The records are read first, then printed in an order that compiles back to the same element:
// the header (class, mainpart, kind and packages), then the body: the symbol pins as bus and pin
// statements in the order of the pin list, the translations, the swap statements, the part and
// pin attributes, the nets, the net attributes, the calls, the comment and the architecture
// block. A pin's place in every list of the element is its first mention in the source, so the
// statements that introduce the pins come first. Every value is written in quotes: double
// quotes when the text reads back unchanged between them, else single quotes.
//
// Lines are folded at the caller's width after a comma or a blank (never inside a quoted text
// that the line opened); continuation lines are indented by 5 blanks, 9 in the architecture
// block.
#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ddb.h"
#include "llc_int.h"
#include "utl_mem.h"

namespace {

constexpr int NAMELEN = LLC_NAMELEN, TEXTLEN = LLC_TEXTLEN;

struct Rec {
  int tag;
  std::vector<std::string> s;
  std::vector<int> n;
};

struct Printer {
  std::string text;
  int width;
  int indent = 6;

  // Appends piece, folding the current last line first when it would exceed the width.
  void add(const std::string &piece) {
    if (piece.empty()) return;
    size_t start = text.rfind('\n');
    start = start == std::string::npos ? 0 : start + 1;
    std::string line = text.substr(start);
    size_t first = piece.find('\n');
    size_t len = line.size() + (first == std::string::npos ? piece.size() : first);
    size_t bp = line.find_last_of(", ");
    if (len > (size_t)width && bp != std::string::npos) {
      size_t ins = bp + 1;
      bool fold = true;
      int quotes = (int)std::count(line.begin(), line.end(), '"');
      size_t lq = line.rfind('"');
      if (quotes % 2 == 1) {
        if (piece[0] == '"') fold = false;
        ins = lq;
      } else if (quotes > 0 && lq > bp) {
        ins = lq + 1;
      }
      if (fold && ins > 0 && ins <= line.size())
        text.insert(start + ins, "\n" + std::string(indent - 1, ' '));
    }
    text += piece;
  }
};

bool readsback(const std::string &t, char quote) {
  int slashes = 0;
  for (unsigned char c : t) {
    if (c < ' ' || c == 0x7f) return false;
    if (c == (unsigned char)quote && slashes % 2 == 0) return false;
    slashes = c == '\\' ? slashes + 1 : 0;
  }
  return slashes % 2 == 0;
}

// A value in quotes: double quotes when the text reads back between them, else single quotes.
std::string quote(const std::string &t) {
  if (!readsback(t, '"') && readsback(t, '\'')) return "'" + t + "'";
  return "\"" + t + "\"";
}

bool isalnum_(int c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// A name, in quotes when it would not read back as a name (pin: as a pin name).
std::string name(const std::string &n, bool pin) {
  bool plain = !n.empty();
  bool slash = pin && !n.empty() && n[0] == '/';
  size_t body = slash ? 1 : 0;
  if (body >= n.size()) plain = false;
  for (size_t i = body; plain && i < n.size(); i++) {
    char c = n[i];
    if (isalnum_(c)) continue;
    if (pin && c == '.' && i != body && i + 1 != n.size()) continue;
    plain = false;
  }
  if (plain && n[body] >= '0' && n[body] <= '9')
    plain = std::all_of(n.begin() + body, n.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (plain && !slash)
    for (const char *k : llc_keywords)
      if (n == k) plain = false;
  return plain ? n : quote(n);
}

// Splits a stored attribute name into the name and its index (name, byte 3, digits, byte 3).
std::string attrname(const std::string &stored) {
  size_t n = stored.size();
  if (n > 4 && stored[n - 1] == '\003') {
    size_t open = stored.rfind('\003', n - 2);
    if (open != std::string::npos && open > 0 && open + 2 < n &&
        std::all_of(stored.begin() + open + 1, stored.end() - 1,
                    [](char c) { return c >= '0' && c <= '9'; }))
      return quote(stored.substr(0, open)) + "," + stored.substr(open + 1, n - open - 2);
  }
  return quote(stored);
}

// --- reading -------------------------------------------------------------------------------

int fmt() { return ddb_seterror(DDB_ERR_DAMAGED); }

struct Reader {
  DdbHandle h;
  int i(int &v) { return ddb_readint(h, &v); }
  int s(Rec &r, int max) {
    char buf[TEXTLEN + 1];
    if (ddb_readstr(h, buf, max) < 0) return -1;
    r.s.emplace_back(buf);
    return 0;
  }
  int count(Rec &r, int &n) {
    if (i(n) < 0) return -1;
    if (n < 0) return fmt();
    r.n.push_back(n);
    return 0;
  }
  int names(Rec &r, long long n) {
    for (long long k = 0; k < n; k++)
      if (s(r, NAMELEN) < 0) return -1;
    return 0;
  }
  // Reads the fields of tag into r. 0 or -1.
  int fields(Rec &r) {
    int n, g, v;
    switch (r.tag) {
      case LLC_REC_END:
      case LLC_REC_MAINPART:
      case LLC_REC_VIRTUAL:
      case LLC_REC_LOGICAL:
      case LLC_REC_NOPINS: return 0;
      case LLC_REC_CLASS:
      case LLC_REC_SUBPART:
      case LLC_REC_DEFNAME:
      case LLC_REC_PHYSNAME:
      case LLC_REC_COMMENT: return s(r, NAMELEN);
      case LLC_REC_PINS:
      case LLC_REC_BUS:
      case LLC_REC_PHYSLIST: return count(r, n) < 0 ? -1 : names(r, n);
      case LLC_REC_ATTR:
      case LLC_REC_POWWIDTH:
      case LLC_REC_ROUTWIDTH:
      case LLC_REC_MINDIST:
      case LLC_REC_PRIORITY: return s(r, NAMELEN) < 0 ? -1 : s(r, TEXTLEN);
      case LLC_REC_PINATTR:
        if (s(r, NAMELEN) < 0 || s(r, TEXTLEN) < 0 || count(r, n) < 0) return -1;
        return names(r, n);
      case LLC_REC_NET:
        if (s(r, NAMELEN) < 0 || count(r, n) < 0) return -1;
        return names(r, n);
      case LLC_REC_NETATTR:
        if (s(r, NAMELEN) < 0 || s(r, NAMELEN) < 0) return -1;
        return s(r, TEXTLEN);
      case LLC_REC_CALL:
        if (s(r, NAMELEN) < 0 || count(r, n) < 0) return -1;
        return names(r, 2LL * n);
      case LLC_REC_XLAT:
        if (count(r, n) < 0 || count(r, g) < 0) return -1;
        return names(r, (long long)n * (g + 1));
      case LLC_REC_SWAP:
        if (count(r, n) < 0) return -1;
        for (int k = 0; k < n; k++) {
          if (s(r, NAMELEN) < 0) return -1;
          for (int f = 0; f < 5; f++) {
            if (i(v) < 0) return -1;
            r.n.push_back(v);
          }
        }
        return 0;
      case LLC_REC_ARCH:
        for (;;) {
          if (i(v) < 0) return -1;
          if (v == LLC_ARCH_BLOCKEND) return 0;
          if (v < LLC_ARCH_PART || v > LLC_ARCH_REFNET) return fmt();
          r.n.push_back(v);
          if (v == LLC_ARCH_PARTEND)
            r.s.emplace_back();
          else if (s(r, NAMELEN) < 0)
            return -1;
        }
      default: return fmt();
    }
  }
};

// --- printing --------------------------------------------------------------------------------

// Adds the pins from..to of v separated by ",", each name and comma a piece of its own, so that
// long lists fold after a comma.
void pinlist(Printer &p, const std::vector<std::string> &v, size_t from, size_t to) {
  for (size_t k = from; k < to; k++) {
    if (k > from) p.add(",");
    p.add(name(v[k], true));
  }
}

// prefix, the pins, suffix.
void statement(Printer &p, const std::string &prefix, const std::vector<std::string> &v,
               size_t from, size_t to, const std::string &suffix) {
  p.add(prefix);
  pinlist(p, v, from, to);
  p.add(suffix);
}

struct SwapPin {
  std::string name;
  int element, statement, sub, block, pos;
  int place() const { return pos < -1 ? -pos - 2 : pos; }
};

void swaps(Printer &p, const std::vector<SwapPin> &pins) {
  // The statement numbers in use, ascending (numbers come from the element: never count up to
  // the largest one).
  std::set<int> statements;
  for (const SwapPin &s : pins)
    if (s.statement >= 0) statements.insert(s.statement);
  for (int st : statements) {
    std::vector<SwapPin> v;
    for (const SwapPin &s : pins)
      if (s.statement == st) v.push_back(s);
    if (v.empty()) continue;
    std::stable_sort(v.begin(), v.end(), [](const SwapPin &a, const SwapPin &b) {
      if (a.block != b.block) return a.block < b.block;
      if (a.element != b.element) return a.element < b.element;
      return a.place() < b.place();
    });
    bool internal = std::any_of(v.begin(), v.end(), [](const SwapPin &s) { return s.pos < -1; });
    p.add(internal ? "    swap internal (" : "    swap (");
    bool blocks = v[0].block >= 0;
    size_t k = 0;
    while (k < v.size()) {
      int blk = v[k].block;
      if (blocks) p.add(k == 0 ? "[" : ",\n     [");
      bool firstel = true;
      while (k < v.size() && v[k].block == blk) {
        int el = v[k].element;
        size_t end = k;
        while (end < v.size() && v[end].block == blk && v[end].element == el) end++;
        std::string piece = firstel ? "" : ",";
        if (v[k].sub < 0) {
          for (size_t m = k; m < end; m++) piece += (m > k ? "," : "") + name(v[m].name, true);
        } else {
          piece += "(";
          for (size_t m = k; m < end;) {
            size_t e = m;
            while (e < end && v[e].sub == v[m].sub) e++;
            piece += (m > k ? ",(" : "(");
            for (size_t q = m; q < e; q++) piece += (q > m ? "," : "") + name(v[q].name, true);
            piece += ")";
            m = e;
          }
          piece += ")";
        }
        p.add(piece);
        firstel = false;
        k = end;
      }
      if (blocks) p.add("]");
    }
    p.add(");\n");
  }
}

// True when the package pins of translation r come in the swap pins' order (which is their
// first mention) position by position rather than alternative by alternative: the source gave
// them as tuples.
bool tuplesfirst(const Rec &r, const std::map<std::string, size_t> &rank) {
  int n = r.n[0], g = r.n[1];
  std::vector<std::pair<size_t, std::pair<int, int>>> seen;  // (rank, (alternative, position))
  for (int a = 0; a < g; a++)
    for (int pos = 0; pos < n; pos++) {
      auto it = rank.find(r.s[(size_t)(a + 1) * n + pos]);
      if (it != rank.end()) seen.push_back({it->second, {a, pos}});
    }
  std::sort(seen.begin(), seen.end());
  bool byalt = true, bypos = true;
  for (size_t k = 1; k < seen.size(); k++) {
    auto x = seen[k - 1].second, y = seen[k].second;
    if (x > y) byalt = false;
    if (std::make_pair(x.second, x.first) > std::make_pair(y.second, y.first)) bypos = false;
  }
  return !byalt && bypos;
}

void xlat(Printer &p, const Rec &r, const std::map<std::string, size_t> &rank) {
  int n = r.n[0], g = r.n[1];
  if (n < 1 || g < 1) return;
  if (tuplesfirst(r, rank)) {
    p.add("    xlat (");
    for (int pos = 0; pos < n; pos++) {
      p.add((pos > 0 ? ",(" : "(") + name(r.s[pos], true));
      for (int a = 0; a < g; a++) {
        p.add(",");
        p.add(name(r.s[(size_t)(a + 1) * n + pos], true));
      }
      p.add(")");
    }
    p.add(");\n");
    return;
  }
  statement(p, "    xlat (", r.s, 0, n, ") to\n");
  for (int a = 0; a < g; a++) {
    size_t from = (size_t)(a + 1) * n;
    statement(p, "     (", r.s, from, from + n, a + 1 < g ? ") or\n" : ")");
  }
  p.add(";\n");
}

void arch(Printer &p, const Rec &r) {
  p.add("    architecture {\n");
  p.indent = 10;
  bool first = true;
  for (size_t k = 0; k < r.n.size(); k++) {
    const std::string &s = r.s[k];
    switch (r.n[k]) {
      case LLC_ARCH_PART:
        p.add("        part " + name(s, false) + " (");
        first = true;
        break;
      case LLC_ARCH_SUBPIN:
        p.add((first ? "" : ",") + name(s, true) + ":");
        first = false;
        break;
      case LLC_ARCH_PIN: p.add(name(s, true)); break;
      case LLC_ARCH_NET: p.add("net " + name(s, false)); break;
      case LLC_ARCH_REFNET: p.add("&" + name(s, false)); break;
      case LLC_ARCH_PARTEND: p.add(");\n"); break;
    }
  }
  p.add("        }\n");
  p.indent = 6;
}

// The body statements of the records (empty when there are none).
void body(Printer &p, const std::vector<Rec> &recs, bool pinsknown) {
  auto all = [&](int tag) {
    std::vector<const Rec *> v;
    for (const Rec &r : recs)
      if (r.tag == tag) v.push_back(&r);
    return v;
  };
  // bus and pin statements in the order of the pin list
  std::vector<std::string> pins, buses;
  for (const Rec *r : all(LLC_REC_PINS)) pins.insert(pins.end(), r->s.begin(), r->s.end());
  for (const Rec *r : all(LLC_REC_BUS)) buses.insert(buses.end(), r->s.begin(), r->s.end());
  auto isbus = [&](const std::string &n) {
    return std::find(buses.begin(), buses.end(), n) != buses.end();
  };
  std::vector<std::string> extra;  // bus names missing from the pin list
  for (const std::string &b : buses)
    if (std::find(pins.begin(), pins.end(), b) == pins.end()) extra.push_back(b);
  if (!extra.empty()) statement(p, "    bus (", extra, 0, extra.size(), ");\n");
  for (size_t k = 0; k < pins.size();) {
    bool bus = isbus(pins[k]);
    size_t e = k;
    while (e < pins.size() && isbus(pins[e]) == bus) e++;
    statement(p, bus ? "    bus (" : "    pin (", pins, k, e, ");\n");
    k = e;
  }
  if (!pinsknown) p.add("    pin none;\n");
  std::vector<SwapPin> sw;
  std::map<std::string, size_t> rank;  // place of each swap pin in the pin order
  for (const Rec *r : all(LLC_REC_SWAP))
    for (size_t k = 0; k < r->s.size(); k++) {
      const int *f = &r->n[1 + 5 * k];
      sw.push_back({r->s[k], f[0], f[1], f[2], f[3], f[4]});
      rank.emplace(r->s[k], rank.size());
    }
  for (const Rec *r : all(LLC_REC_XLAT)) xlat(p, *r, rank);
  swaps(p, sw);
  for (const Rec *r : all(LLC_REC_ATTR))
    p.add("    newattr " + attrname(r->s[0]) + "=" + quote(r->s[1]) + ";\n");
  for (const Rec *r : all(LLC_REC_PINATTR))
    statement(p, "    newattr " + attrname(r->s[0]) + "=" + quote(r->s[1]) + " to (", r->s, 2,
              r->s.size(), ");\n");
  for (const Rec *r : all(LLC_REC_NET))
    statement(p, "    net " + (r->s[0].empty() ? std::string("internal") : quote(r->s[0])) + " : (",
              r->s, 1, r->s.size(), ");\n");
  static const std::pair<int, const char *> values[] = {{LLC_REC_POWWIDTH, "powwidth"},
                                                        {LLC_REC_ROUTWIDTH, "routwidth"},
                                                        {LLC_REC_MINDIST, "mindist"},
                                                        {LLC_REC_PRIORITY, "priority"}};
  for (const auto &v : values)
    for (const Rec *r : all(v.first))
      p.add(std::string("    netattr ") + v.second + " " + quote(r->s[1]) + " : (" +
            name(r->s[0], true) + ");\n");
  for (const Rec *r : all(LLC_REC_NETATTR))
    p.add("    netattr " + quote(r->s[1]) + " " + quote(r->s[2]) + " : (" + name(r->s[0], true) +
          ");\n");
  for (const Rec *r : all(LLC_REC_CALL)) p.add("    call " + name(r->s[0], false) + ";\n");
  for (const Rec *r : all(LLC_REC_COMMENT)) p.add("    comment =" + quote(r->s[0]) + ";\n");
  for (const Rec *r : all(LLC_REC_ARCH)) arch(p, *r);
}

void printdef(Printer &p, const std::vector<Rec> &recs, const char *part) {
  p.add(std::string("part ") + name(part, false) + " : ");
  bool pinsknown = false;
  std::string printed;  // package name printed in the header
  for (const Rec &r : recs) {
    switch (r.tag) {
      case LLC_REC_CLASS: p.add("class " + name(r.s[0], false) + " "); break;
      case LLC_REC_MAINPART: p.add("mainpart "); break;
      case LLC_REC_VIRTUAL:
      case LLC_REC_LOGICAL:
        p.add(r.tag == LLC_REC_VIRTUAL ? "virtual" : "logical");
        pinsknown = true;
        break;
      case LLC_REC_SUBPART:
      case LLC_REC_DEFNAME:
        p.add((r.tag == LLC_REC_SUBPART ? "subpart " : "default ") + name(r.s[0], false));
        printed = r.s[0];
        break;
      case LLC_REC_PHYSNAME:
        p.add(name(r.s[0], false));
        printed = r.s[0];
        break;
      case LLC_REC_PHYSLIST:
        for (const std::string &s : r.s)
          if (s != printed) p.add("," + name(s, false));
        break;
      case LLC_REC_NOPINS: pinsknown = true; break;
      case LLC_REC_PINS:
        if (!r.s.empty()) pinsknown = true;
        break;
    }
  }
  Printer b{"", p.width};
  b.text = " {\n";
  body(b, recs, pinsknown);
  if (b.text.size() > 3) {
    p.text += b.text;
    p.add("    }\n");
  } else {
    p.add(";\n");
  }
}

}  // namespace

int llc_getlogpart(char **text, const char *ddbfile, const char *part, int width) {
  *text = nullptr;
  if (width < 1) return ddb_seterror(DDB_ERR_ARG);
  DdbHandle h = ddb_open(ddbfile, 0);
  if (h < 0) return -1;
  int rc = ddb_elemopen(h, DDB_CLASS_LOGICLIB, part);
  std::vector<Rec> recs;
  if (rc == 0) {
    Reader rd{h};
    for (;;) {
      Rec r{0, {}, {}};
      if (rd.i(r.tag) < 0 || rd.fields(r) < 0) {
        rc = -1;
        break;
      }
      if (r.tag == LLC_REC_END) break;
      recs.push_back(std::move(r));
    }
    ddb_elemclose(h);
  }
  ddb_close(h);
  if (rc < 0 && recs.empty()) return -1;
  Printer p{"", width};
  printdef(p, recs, part);
  *text = static_cast<char *>(utl_malloc(p.text.size() + 1));
  if (*text == nullptr) return ddb_seterror(DDB_ERR_NOMEM);
  std::memcpy(*text, p.text.c_str(), p.text.size() + 1);
  return rc;
}
