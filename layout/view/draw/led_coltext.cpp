// Colour tables written as text: the source of the tables of "lyt.dat" and of the editor's
// built-in colours (format in led_color.h).
#include <cctype>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "ldm_types.h"
#include "led_color.h"

extern const char led_stdcoltext[];  // demo/setup/lytdat.def, compiled in (led_stdcoltext.cpp)

namespace {

// A layer kind of the text: its name, the range of numbers the text gives its layers and the
// layer code of number n.
struct Kind {
  const char *name;
  int first, last;
  int (*code)(int n);
};
const Kind kKinds[] = {
    {"signal", 1, LED_NSIGNAL, [](int n) { return n - 1; }},
    {"special", 1, LED_NSPECIAL, [](int n) { return -n; }},
    {"power", 1, LED_NPOWER, [](int n) { return LDM_LAYER_POWER + n - 1; }},
    {"doc1", 1, LED_NDOCROWS, [](int n) { return LDM_LAYER_DOC + 16 * (n - 1); }},
    {"doc2", 1, LED_NDOCROWS, [](int n) { return LDM_LAYER_DOC + 16 * (n - 1) + 1; }},
    {"docb", 1, LED_NDOCROWS, [](int n) { return LDM_LAYER_DOC + 16 * (n - 1) + 2; }},
};

const Kind *findkind(const std::string &name) {
  for (const Kind &k : kKinds)
    if (name == k.name) return &k;
  return nullptr;
}

// A number of the text (decimal digits only) into *v.
bool number(const std::string &s, long *v) {
  if (s.empty() || s.size() > 9) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  *v = std::strtol(s.c_str(), nullptr, 10);
  return true;
}

// "N" or "N-M" into first and last.
bool range(const std::string &s, long *first, long *last) {
  size_t dash = s.find('-');
  if (dash == std::string::npos) {
    if (!number(s, first)) return false;
    *last = *first;
    return true;
  }
  return number(s.substr(0, dash), first) && number(s.substr(dash + 1), last);
}

// Reads the text line by line: each statement of the table name (every table's when name is
// null) is checked and, with apply, applied; names receives the tables' names. 0, or -1 with
// "line N: ..." in *err.
int walk(const char *text, const char *name, bool apply, std::vector<std::string> *names,
         std::string *err) {
  std::istringstream in(text ? text : "");
  std::string line, table;
  bool found = false;
  for (int no = 1; std::getline(in, line); ++no) {
    if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    auto fail = [&](const std::string &why) {
      if (err) *err = "line " + std::to_string(no) + ": " + why;
      return -1;
    };
    if (w[0] == "table") {
      if (w.size() != 2 || w[1].size() > LED_COLTABNAME)
        return fail("table needs one name of at most 40 bytes");
      table = w[1];
      if (names) {
        for (const std::string &n : *names)
          if (n == table) return fail("table '" + table + "' given twice");
        names->push_back(table);
      }
      found = found || (name && table == name);
      continue;
    }
    if (w[0] != "colour" && w[0] != "pattern") return fail("'" + w[0] + "' is no statement");
    if (table.empty()) return fail("'" + w[0] + "' before the first table");
    bool colour = w[0] == "colour";
    if (w.size() < 4) return fail(w[0] + " needs a kind, layers and values");
    const Kind *kind = findkind(w[1]);
    if (!kind) return fail("'" + w[1] + "' is no layer kind");
    long first, last;
    if (!range(w[2], &first, &last) || first < kind->first || last > kind->last || first > last)
      return fail("layers '" + w[2] + "' not within " + std::to_string(kind->first) + "-" +
                  std::to_string(kind->last));
    std::vector<int> values;
    for (size_t i = 3; i < w.size(); ++i) {
      long v;
      // A colour is a palette slot; a pattern the mode (bits 0-1) and pattern number (bits 4-8).
      if (!number(w[i], &v) || v < 0 || v > (colour ? 15 : 0x1F3))
        return fail("'" + w[i] + "' is no " + (colour ? "colour (0-15)" : "pattern (0-499)"));
      values.push_back(int(v));
    }
    if (!apply || !name || table != name) continue;
    for (long n = first; n <= last; ++n) {
      int v = values[size_t(n - first) % values.size()];
      colour ? led_setlaycolor(kind->code(int(n)), v) : led_setlaypattern(kind->code(int(n)), v);
    }
  }
  if (name && !found) {
    if (err) *err = std::string("no table '") + name + "'";
    return -1;
  }
  return 0;
}

}  // namespace

int led_coltabnames(const char *text, std::vector<std::string> *names, std::string *err) {
  names->clear();
  return walk(text, nullptr, false, names, err);
}

int led_coltabtext(const char *text, const char *name, std::string *err) {
  std::vector<std::string> names;
  if (walk(text, name, false, &names, err) != 0) return -1;
  return walk(text, name, true, nullptr, err);
}

int led_builtincolors() {
  int r = led_coltabtext(led_stdcoltext, "standard", nullptr);
  // Not an edit of the colours: nothing differs from a table kept with an element.
  led_colors().tabchanged = 0;
  return r;
}
