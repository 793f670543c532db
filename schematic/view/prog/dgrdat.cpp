// dgrdat: compiles the schematic colour tables and class parameter sets written as text
// (data/dgrdat.def) into the schematic editor's data file, the file that the data-file lookup
// gives for "dgr.dat" (VUX_DGRLIB names it): every table is written as a colour table element
// (class 502), every parameter block as the parameter set elements (class 402) it names, each
// replacing one of the same name.
//
// Usage: dgrdat SOURCE. Exit 0; 1 with a message on standard error (naming the file and the
// reason) when the text cannot be read or is malformed, or a table cannot be written; then the
// data file is as it was.
#include <array>
#include <cstdio>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ddb.h"
#include "ddb_errname.h"
#include "ldm_layer.h"
#include "sed_colors.h"
#include "utl_start.h"

namespace {

// One parameter block: the set names and the values in the order read. The deques keep the
// addresses the table points at.
struct Params {
  std::vector<std::string> sets;
  std::deque<int> ints;
  std::deque<double> reals;
  std::deque<std::array<char, 201>> texts;
  std::vector<LdmParamDesc> table;

  // "ID int N", "ID real X" or "ID text LEN [WORD]" (LEN the stored length, at most 200): 0,
  // or -1 when malformed.
  int add(std::istringstream &ls, const std::string &idword) {
    int id = 0;
    std::string kind, rest;
    std::istringstream is(idword);
    if (!(is >> id) || (is >> rest) || !(ls >> kind)) return -1;
    if (kind == "int") {
      int v;
      if (!(ls >> v)) return -1;
      ints.push_back(v);
      table.push_back({&ints.back(), LDM_PAR_INT, id, 0, 0});
    } else if (kind == "real") {
      double v;
      if (!(ls >> v)) return -1;
      reals.push_back(v);
      table.push_back({&reals.back(), LDM_PAR_DOUBLE, id, 0, 0});
    } else if (kind == "text") {
      int len = 0;
      std::string v;
      if (!(ls >> len) || len < 0 || len > 200) return -1;
      ls >> v;  // may be empty
      if (v.size() > static_cast<size_t>(len)) return -1;
      texts.emplace_back();
      std::snprintf(texts.back().data(), 201, "%s", v.c_str());
      table.push_back({texts.back().data(), LDM_PAR_STRING, id, len, 0});
    } else {
      return -1;
    }
    return (ls >> rest) ? -1 : 0;
  }
  // Writes every named set. 0 or 1 after a message.
  int write() {
    if (sets.empty()) return 0;
    char path[512];
    if (sed_dgrdat(path, sizeof path) != 0) {
      std::fprintf(stderr, "dgrdat: dgr.dat not found\n");
      return 1;
    }
    table.push_back({nullptr, LDM_PAR_END, -1, 0, 0});
    for (const std::string &set : sets) {
      if (ldm_storeparams(path, set.c_str(), table.data()) != 0) {
        std::fprintf(stderr, "dgrdat: set %s not written into %s\n", set.c_str(),
                     ddb_errline(path).c_str());
        return 1;
      }
    }
    *this = Params{};
    return 0;
  }
};

}  // namespace

namespace {

int fail(const char *file, int line, const char *what) {
  std::fprintf(stderr, "%s:%d: %s\n", file, line, what);
  return 1;
}

}  // namespace

namespace {

// Every table and parameter block of the text in into the data file path. 0, or 1 after the
// message.
int compile(std::ifstream &in, const char *source, const char *path) {
  std::string table;
  Params params;
  auto flush = [&]() {
    if (params.write() != 0) return 1;
    if (table.empty()) return 0;
    if (sed_savecolors(table.c_str()) != 0) {
      std::fprintf(stderr, "dgrdat: table %s not written into %s\n", table.c_str(),
                   ddb_errline(path).c_str());
      return 1;
    }
    return 0;
  };
  std::string text;
  int lineno = 0, blocks = 0;
  while (std::getline(in, text)) {
    ++lineno;
    std::string body = text.substr(0, text.find('#'));
    std::istringstream ls(body);
    std::string word;
    if (!(ls >> word)) continue;
    if (word == "table" || word == "params") ++blocks;
    if (word == "table") {
      if (flush() != 0) return 1;
      if (!(ls >> table) || table.size() > SED_COLTABNAME) return fail(source, lineno, "bad name");
      sed_colordefaults();
      continue;
    }
    if (word == "params") {
      if (flush() != 0) return 1;
      table.clear();
      std::string set;
      while (ls >> set) params.sets.push_back(set);
      if (params.sets.empty()) return fail(source, lineno, "params without a set name");
      continue;
    }
    if (!params.sets.empty()) {
      if (params.add(ls, word) != 0)
        return fail(source, lineno, "expected ID int N, ID real X or ID text LEN [WORD]");
      continue;
    }
    if (table.empty()) return fail(source, lineno, "entry outside a table");
    int entry = -1, code = -1;
    std::istringstream es(word);
    std::string rest;
    if (!(es >> entry) || !(ls >> code) || (ls >> rest) || code < 0 || code > 15 ||
        sed_setcolor(entry, code) != 0)
      return fail(source, lineno, "expected ENTRY (0..15) CODE (0..15)");
  }
  if (blocks == 0) return fail(source, lineno, "no table and no parameter block in it");
  return flush();
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2 || utl_helpasked(argc, argv)) {
    std::fprintf(stderr, "usage: dgrdat SOURCE\n");
    return 1;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "dgrdat: cannot read %s\n", argv[1]);
    return 1;
  }
  char path[512];
  if (sed_dgrdat(path, sizeof path) != 0) {
    std::fprintf(stderr, "dgrdat: dgr.dat not found\n");
    return 1;
  }
  // The tables and sets are one change: a failure leaves the data file as it was (a new one is
  // not made).
  DdbHandle tx = ddb_txbegin(path);
  int rc = tx < 0 ? 1 : compile(in, argv[1], path);
  if (tx < 0 || ddb_txend(tx, rc == 0) != 0) {
    if (rc == 0 || tx < 0) std::fprintf(stderr, "dgrdat: %s\n", ddb_errline(path).c_str());
    return 1;
  }
  return 0;
}
