// The fixture description reader (see sch_fixdesc.h).
#include "sch_fixdesc.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <utility>

#include "sed_types.h"

namespace {

using schfix::Elem;
using schfix::Toks;

// Reads a text description line by line and builds schematic elements from it. split cuts a line
// into words, Line checks and converts them, and Builder appends the matching records to the
// element opened last, until its end statement. Wires and buses are the exception: they are
// collected in Wires and written only at the end, grouped by the line they lie on. A fault at any
// depth is thrown as Error and caught in sch_readfixdesc, which adds the line number and empties
// the output.
constexpr double kMaxCoord = 1e6;
constexpr int kMaxWire = 32512;  // connection units of a stored segment end

// A line split into words; false on an unclosed quote.
bool split(const std::string &line, std::vector<std::string> *words) {
  size_t i = 0, n = line.size();
  while (i < n) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      i++;
      continue;
    }
    // A comment starts only where a word could: R#1 stays one word, and a # inside quotes is text.
    if (c == '#') break;
    std::string w;
    if (c == '"') {
      for (i++;; i++) {
        if (i >= n) return false;
        if (line[i] == '"') break;
        // A backslash takes the next character as it is, so \" gives a quote and \n the letter n,
        // not a line end.
        if (line[i] == '\\' && i + 1 < n) i++;
        w += line[i];
      }
      // The closing quote ends the word even without a blank after it: "a"b is read as two words.
      i++;
    } else {
      while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') w += line[i++];
    }
    words->push_back(std::move(w));
  }
  return true;
}

struct Error {
  std::string what;
};

// A view of one statement's words, which must outlive it. Word 0 is the statement's name, so
// arguments count from 1. The accessors without a default do not check k; the word count has to be
// checked before they are used.
struct Line {
  const std::vector<std::string> &w;
  // The word at k as a name, a text, a number, an integer.
  const std::string &name(size_t k) const {
    const std::string &s = w[k];
    if (s.empty() || s.size() > static_cast<size_t>(SED_NAMELEN))
      throw Error{"bad name '" + s + "'"};
    return s;
  }
  const std::string &text(size_t k) const {
    if (w[k].size() > static_cast<size_t>(SED_TEXTLEN)) throw Error{"text too long"};
    return w[k];
  }
  double num(size_t k) const {
    const char *s = w[k].c_str();
    char *end = nullptr;
    double v = std::strtod(s, &end);
    // strtod also accepts nan and inf, hence the finiteness test; *end refuses trailing
    // characters, as in 12mm. The limit applies to the number as written, before any scaling by U.
    if (!*s || *end || !std::isfinite(v) || std::fabs(v) > kMaxCoord)
      throw Error{"bad number '" + w[k] + "'"};
    return v;
  }
  int integer(size_t k, int lo, int hi) const {
    const char *s = w[k].c_str();
    char *end = nullptr;
    long v = std::strtol(s, &end, 10);
    // A number too large for long comes back from strtol as its limit, which the range test
    // refuses. The bounds themselves are allowed.
    if (!*s || *end || v < lo || v > hi) throw Error{"bad integer '" + w[k] + "'"};
    return static_cast<int>(v);
  }
  // Optional trailing words.
  double num(size_t k, double dflt) const { return k < w.size() ? num(k) : dflt; }
  int integer(size_t k, int lo, int hi, int dflt) const {
    return k < w.size() ? integer(k, lo, hi) : dflt;
  }
  // lo and hi count the arguments without the statement's name: args(3, 6) accepts 4 to 7 words.
  void args(size_t lo, size_t hi) const {
    if (w.size() < lo + 1 || w.size() > hi + 1) throw Error{"wrong number of words for " + w[0]};
  }
};

constexpr double U = SED_CONUNIT;
double rad(double deg) { return deg * M_PI / 180; }

// Segments sharing an orientation and a fixed coordinate form one list, kept sorted by lower end
// and free of overlaps whatever the order of the statements.
struct Wires {
  // (orient, major) -> segments (lower, upper, bus)
  std::map<std::pair<int, int>, std::vector<schfix::SegRec>> lines;
  void add(const Line &l, int bus) {
    l.args(4, 4);
    int v[4];
    for (int k = 0; k < 4; k++) v[k] = l.integer(static_cast<size_t>(k + 1), -kMaxWire, kMaxWire);
    int orient, major, a, b;
    // The shared coordinate becomes major: 30 5 10 5 gives orient 0, major 5, and after the swap
    // the segment 10 to 30. A single point also enters here and is refused as empty below.
    if (v[1] == v[3]) {
      orient = 0, major = v[1], a = v[0], b = v[2];
    } else if (v[0] == v[2]) {
      orient = 1, major = v[0], a = v[1], b = v[3];
    } else {
      throw Error{"a segment is horizontal or vertical"};
    }
    if (a == b) throw Error{"empty segment"};
    if (a > b) std::swap(a, b);
    auto &segs = lines[{orient, major}];
    // The comparisons are strict so that segments may touch: beside 10 to 30, 30 to 50 is accepted
    // and 20 to 40 refused. Wires and buses share the list, so they may not overlap each other
    // either.
    for (const schfix::SegRec &s : segs)
      if (a < s.upper && s.lower < b) throw Error{"overlapping segments"};
    size_t at = 0;
    while (at < segs.size() && segs[at].lower < a) at++;
    segs.insert(segs.begin() + static_cast<long>(at), schfix::SegRec{a, b, bus});
  }
};

struct Builder {
  std::vector<Elem> *out;
  Elem *cur = nullptr;
  bool started = false;  // header and rules written
  Wires wires;

  void record(const Line &l) {
    const std::string &k = l.w[0];
    Toks &t = cur->toks;
    if (k == "header") {
      l.args(4, 6);
      if (!t.v.empty()) throw Error{"header must come first"};
      t.add(schfix::header(l.num(1) * U, l.num(2) * U, l.num(3) * U, l.num(4) * U, l.num(5, 0) * U,
                           l.num(6, 0) * U));
      return;
    }
    if (k == "rules") {
      // Six tokens mean that the header alone has been written; started refuses a second rules
      // statement.
      if (started || (!t.v.empty() && t.v.size() != 6)) throw Error{"rules must follow the header"};
      if (t.v.empty()) t.add(schfix::header(-10 * U, -10 * U, 10 * U, 10 * U));
      std::vector<std::string> names;
      std::vector<schfix::Assign> assigns;
      for (size_t i = 1; i < l.w.size(); i++) {
        const std::string &w = l.w[i];
        // A word with neither sign is a rule name, else it must read LEFT:RIGHT=INT. Names and
        // assignments are collected apart, so their mixed order is not kept.
        const size_t colon = w.find(':'), eq = w.find('=');
        if (colon == std::string::npos && eq == std::string::npos) {
          names.push_back(l.name(i));
          continue;
        }
        // Both parts need 1 to 40 characters: a:=5 has colon 1 and eq 2, less than 3, and is
        // refused. Without a colon, find returns npos, which the last test catches.
        if (colon == 0 || eq == std::string::npos || eq < colon + 2 || eq - colon - 1 > 40 ||
            colon > 40)
          throw Error{"bad rule assignment '" + w + "'"};
        const std::string value = w.substr(eq + 1);
        char *end = nullptr;
        const long v = std::strtol(value.c_str(), &end, 10);
        if (value.empty() || *end || v < -1000000 || v > 1000000)
          throw Error{"bad integer '" + value + "'"};
        assigns.push_back({w.substr(0, colon), w.substr(colon + 1, eq - colon - 1),
                           Toks().i(20).i(static_cast<int>(v))});
      }
      t.add(schfix::rules(assigns, names));
      started = true;
      return;
    }
    // The first other statement settles the header and rules with defaults; a header or rules
    // statement after it is refused.
    if (!started) {
      if (t.v.empty()) t.add(schfix::header(-10 * U, -10 * U, 10 * U, 10 * U));
      t.add(schfix::rules());
      started = true;
    }
    if (k == "font") {
      l.args(1, 1);
      t.add(schfix::fontrec(l.name(1)));
    } else if (k == "block") {
      l.args(2, 2);
      t.add(schfix::block(l.name(1), l.integer(2, 0, 2)));
    } else if (k == "mode") {
      l.args(1, 1);
      t.add(schfix::macromode(l.integer(1, 0, 2)));
    } else if (k == "pattern") {
      l.args(1, 1);
      t.add(schfix::namepat(l.name(1)));
    } else if (k == "pin") {
      l.args(3, 6);
      t.add(schfix::named(l.name(1), l.num(2) * U, l.num(3) * U, rad(l.num(4, 0)), 802,
                          l.w.size() > 5 ? l.name(5) : "pin", 0, l.integer(6, 0, 6, 0)));
    } else if (k == "part" || k == "label") {
      // Name and macro come before the position here, while place has the class number in the
      // name's position.
      l.args(4, 6);
      t.add(schfix::named(l.name(1), l.num(3) * U, l.num(4) * U, rad(l.num(5, 0)),
                          k == "part" ? 801 : 803, l.name(2), l.integer(6, 0, 1, 0)));
    } else if (k == "place") {
      l.args(4, 6);
      t.add(schfix::place(l.num(3) * U, l.num(4) * U, rad(l.num(5, 0)), l.integer(1, 800, 803),
                          l.name(2), l.integer(6, 0, 1, 0)));
    } else if (k == "markerref") {
      l.args(2, 2);
      t.add(schfix::markerref(l.integer(1, 0, 255), l.name(2)));
    } else if (k == "text") {
      l.args(3, 7);
      t.add(schfix::text(l.text(1), l.num(2) * U, l.num(3) * U, rad(l.num(4, 0)), l.num(5, 1),
                         l.integer(6, 0, 0x7f, 0), l.integer(7, 0, 1, 0)));
    } else if (k == "textpos") {
      l.args(2, 3);
      // Three words are the form X Y, four the form NAME X Y.
      if (l.w.size() == 3)
        t.add(schfix::textpos(0, "", l.num(1) * U, l.num(2) * U));
      else
        t.add(schfix::textpos(1, l.name(1), l.num(2) * U, l.num(3) * U));
    } else if (k == "poly") {
      // The statement's name, the type and whole coordinate pairs make an even count; 4 words give
      // a single point.
      if (l.w.size() < 4 || l.w.size() % 2 != 0) throw Error{"poly TYPE X Y X Y..."};
      std::vector<schfix::Pt> pts;
      for (size_t i = 2; i + 1 < l.w.size(); i += 2)
        pts.push_back({0, l.num(i) * U, l.num(i + 1) * U});
      t.add(schfix::poly(l.integer(1, 0, 5), pts));
    } else if (k == "contact") {
      l.args(4, 4);
      double x1 = l.num(1) * U, y1 = l.num(2) * U, x2 = l.num(3) * U, y2 = l.num(4) * U;
      t.add(schfix::poly(4, {{0, x1, y1}, {0, x2, y1}, {0, x2, y2}, {0, x1, y2}}));
    } else if (k == "wire" || k == "bus") {
      wires.add(l, k == "bus" ? 1 : 0);
    } else if (k == "group") {
      l.args(0, 0);
      t.add(schfix::groupmark());
    } else {
      throw Error{"unknown statement '" + k + "'"};
    }
  }
  void end() {
    if (!started) {
      if (cur->toks.v.empty()) cur->toks.add(schfix::header(-10 * U, -10 * U, 10 * U, 10 * U));
      cur->toks.add(schfix::rules());
    }
    // Wires follow all other records of the element, orient 0 before 1 and each by rising major,
    // not in the order of the text.
    for (const auto &[key, segs] : wires.lines)
      cur->toks.add(schfix::conline(key.first, key.second, segs));
    cur->toks.i(0);
    cur = nullptr;
    started = false;
    // Without this reset the next element would repeat these wires.
    wires = Wires();
  }
};

}  // namespace

int sch_readfixdesc(const std::string &text, std::vector<Elem> *out, std::string *err) {
  out->clear();
  Builder b;
  b.out = out;
  size_t pos = 0;
  int lineno = 0;
  try {
    while (pos < text.size()) {
      size_t nl = text.find('\n', pos);
      // The last line needs no line end, and a final line end adds no empty line.
      std::string raw = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
      pos = nl == std::string::npos ? text.size() : nl + 1;
      lineno++;
      std::vector<std::string> words;
      if (!split(raw, &words)) throw Error{"unclosed quote"};
      if (words.empty()) continue;
      Line l{words};
      const std::string &k = words[0];
      if (b.cur) {
        if (k == "end") {
          l.args(0, 0);
          b.end();
        } else {
          b.record(l);
        }
        continue;
      }
      static const std::map<std::string, int> classes = {
          {"plan", 800}, {"symbol", 801}, {"marker", 802}, {"label", 803}};
      if (auto it = classes.find(k); it != classes.end()) {
        l.args(1, 1);
        out->push_back({it->second, l.name(1), {}});
        // The pointer into *out holds because nothing is appended to the vector until end() clears
        // it; a nested element statement goes to record and is refused.
        b.cur = &out->back();
      } else if (k == "font") {
        l.args(1, 1);
        out->push_back({400, l.name(1), schfix::font({{}, {{0, 0}, {0, 40}}})});
      } else if (k == "comment") {
        l.args(2, 2);
        out->push_back({8992, l.name(1), schfix::comment(l.text(2))});
      } else {
        throw Error{"unknown statement '" + k + "'"};
      }
    }
    if (b.cur) {
      // The fault is reported one past the last line: a text of 3 lines gives "4: missing end of
      // ...".
      lineno++;
      throw Error{"missing end of " + b.cur->name};
    }
  } catch (const Error &e) {
    *err = std::to_string(lineno) + ": " + e.what;
    // Elements finished before the fault are dropped too, so a failed read returns no partial
    // list.
    out->clear();
    return -1;
  }
  return 0;
}
