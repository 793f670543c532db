// uldoc: writes the User Language reference (docs/ul-reference.md) to standard output from
//   - the system function, index type and alias tables of this library (ul_tables.h), which
//     give every name, number, signature, value range and caller mask;
//   - the descriptions file (docs/ul-functions.txt), which gives the prose;
//   - the menu listings of the window programs, the text form of their menu tables that each
//     program's tests check against the tables themselves (tests/golden/<program>_menus.txt).
// Usage: uldoc DESCRIPTIONS PROGRAM=MENULISTING...; exit 0 after writing, 1 with a line on
// standard error naming the file and the fault (nothing on standard output then).
//
// Descriptions file, line by line:
//   "//" at the start   a comment, not written;
//   "@name"             starts the description of system function name (a name of the table,
//                       once), the lines up to the next "@" line are its text;
//   "@@name"            starts a free text block: "@@intro" is written after the title,
//                       "@@menus" before the menus;
//   anything else       text of the current block (markdown): in a function's text each line
//                       is a paragraph of its own and lines that begin with "|" a table; a
//                       free block is written as it stands. Blank lines at the end of a block
//                       are dropped; text before the first "@" line is not allowed.
// Menu listing, line by line: "#" comments; "menu <number> type <type>"; then one line per
// entry, "<entry> <command id> <enable condition> <text>" with the text in double quotes (\t a
// tab, \\ a backslash, \" a quote) or "-" for an entry without text. Type 1 is the menu bar,
// 100 to 108 the pull-down menus (their entries' command ids run the commands; the menu bar's
// last entries name them in their order: a bar that has one entry more begins with the undo
// entry), 2 and 3 the popup and list menus (an entry's number is the answer a program queues),
// 0 the status panel (not written: it carries the version).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ul_tables.h"

namespace {

// The window programs of the suite with their module bits (caller masks).
struct Module {
  int bit;
  const char *name;
};
const Module kModules[] = {
    {0x0040, "lyt"}, {0x0010, "routix"}, {0x0008, "cam"}, {0x1000, "artscope"}, {0x0080, "dgr"}};

// Groups of system functions by name prefix, in the order of the reference; the first whose
// prefix matches takes the function ("" takes the rest).
struct Group {
  const char *prefix;
  const char *title;
};
const Group kGroups[] = {
    {"vux_", "Editor functions (`vux_`)"},
    {"lay_", "Layout data functions (`lay_`)"},
    {"lyt_", "Layout editor lyt (`lyt_`)"},
    {"ar_", "Autorouter routix (`ar_`)"},
    {"cam_", "CAM processor cam (`cam_`)"},
    {"cv_", "CAM view artscope (`cv_`)"},
    {"dgr_", "Schematic editor dgr (`dgr_`)"},
    {"cap_", "Schematic data functions (`cap_`)"},
    {"con_", "Compilers and conversions (`con_`)"},
    {"ixm_", "IC design editor (`ixm_`)"},
    {"icd_", "IC design data functions (`icd_`)"},
    {"kev_", "Kinevo module (`kev_`)"},
    {"zz", "Functions under their old names (`zz`)"},
    {"", "General functions"},
};

struct Descriptions {
  std::map<std::string, std::string> func;   // function name -> text
  std::map<std::string, std::string> block;  // free block name -> text
};

struct MenuEntry {
  int entry, id;
  std::string cond, text;
  bool hastext;
};
struct Menu {
  int number, type;
  std::vector<MenuEntry> entries;
};
struct Program {
  std::string name, file;
  std::vector<Menu> menus;
};

bool fault(const std::string &file, int line, const std::string &what) {
  std::fprintf(stderr, "uldoc: %s:%d: %s\n", file.c_str(), line, what.c_str());
  return false;
}

// readdescriptions: the descriptions file into d; false after a fault was reported.
bool readdescriptions(const std::string &file, Descriptions &d) {
  std::ifstream in(file);
  if (!in) return fault(file, 0, "cannot be read");
  std::string line, *cur = nullptr;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    if (line.rfind("//", 0) == 0) continue;
    if (line.rfind("@@", 0) == 0) {
      std::string name = line.substr(2);
      if (name != "intro" && name != "menus") return fault(file, n, "unknown block " + name);
      if (d.block.count(name)) return fault(file, n, "block " + name + " twice");
      cur = &d.block[name];
    } else if (line.rfind("@", 0) == 0) {
      std::string name = line.substr(1);
      if (opk_findsysfunc(name.c_str()) < 0) return fault(file, n, "no system function " + name);
      if (d.func.count(name)) return fault(file, n, "function " + name + " twice");
      cur = &d.func[name];
    } else if (!cur) {
      if (!line.empty()) return fault(file, n, "text before the first @ line");
    } else {
      *cur += line + "\n";
    }
  }
  for (auto *m : {&d.func, &d.block})
    for (auto &[name, text] : *m)
      while (text.size() > 1 && text.compare(text.size() - 2, 2, "\n\n") == 0) text.pop_back();
  return true;
}

// paragraphs: a function's description with a blank line between two lines, except between
// two table lines; its own blank lines are dropped.
std::string paragraphs(const std::string &text) {
  std::string out, line, prev;
  std::istringstream in(text);
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    if (!out.empty() && !(line.rfind("|", 0) == 0 && prev.rfind("|", 0) == 0)) out += "\n";
    out += line + "\n";
    prev = line;
  }
  return out;
}

// unquote: the text of a listing's quoted entry text (from its opening quote) into out.
bool unquote(const std::string &s, std::string &out) {
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') return false;
  for (size_t i = 1; i + 1 < s.size(); i++) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    if (++i + 1 >= s.size()) return false;
    out += s[i] == 't' ? '\t' : s[i];
  }
  return true;
}

// readmenus: the menu listing of p.file into p.menus; false after a fault was reported.
bool readmenus(Program &p) {
  std::ifstream in(p.file);
  if (!in) return fault(p.file, 0, "cannot be read");
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    if (line.empty() || line[0] == '#') continue;
    Menu m{};
    if (std::sscanf(line.c_str(), "menu %d type %d", &m.number, &m.type) == 2) {
      p.menus.push_back(m);
      continue;
    }
    MenuEntry e{};
    char cond[64];
    int used = 0;
    if (p.menus.empty() ||
        std::sscanf(line.c_str(), "%d %d %63s %n", &e.entry, &e.id, cond, &used) != 3)
      return fault(p.file, n, "not a menu entry");
    e.cond = cond;
    std::string rest = line.substr(size_t(used));
    e.hastext = rest != "-";
    if (e.hastext && !unquote(rest, e.text)) return fault(p.file, n, "bad entry text");
    p.menus.back().entries.push_back(e);
  }
  return true;
}

const char *typename_(int t) {
  static const char *names[] = {"any", "int", "double", "char", "string", "index"};
  return t >= 0 && t <= 5 ? names[t] : "?";
}

// One parameter as written in a signature: "int", "double &", "index L_FIGURE &",
// "int function" (a user function whose result type is int).
std::string paramtext(const OpkParam &p) {
  std::string s = typename_(p.type);
  if (p.type == 5 && p.flags >= 0 && p.flags < OPK_NIDXTYPE)
    s += std::string(" ") + opk_idxtypes[p.flags].name;
  if (p.mode == 1) s += " &";
  if (p.mode == -1) s += " function";
  return s;
}

std::string signature(const OpkSysFunc &f) {
  std::string s = typename_(f.rtype);
  if (f.rtype == 0) s = "void";
  if (f.rtype == 5 && f.ridxtype >= 0) s += std::string(" ") + opk_idxtypes[f.ridxtype].name;
  s += std::string(" ") + f.name + "(";
  for (int i = 0; i < f.nparams; i++) s += (i ? ", " : "") + paramtext(f.params[i]);
  if (f.varargs) s += f.nparams ? ", ..." : "...";
  return s + ")";
}

std::string numtext(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

// The value ranges of constant arguments: "argument 2: 0 <= value <= 5", one per ranged
// parameter, joined by "; ".
std::string ranges(const OpkSysFunc &f) {
  std::string s;
  for (int i = 0; i < f.nparams; i++) {
    const OpkParam &p = f.params[i];
    if (!p.range || p.type < 1 || p.type > 2 || (p.flags & 15) == 0) continue;
    bool isint = p.type == 1;
    std::string lo = isint ? std::to_string(p.range->ilow) : numtext(p.range->dlow);
    std::string hi = isint ? std::to_string(p.range->ihigh) : numtext(p.range->dhigh);
    std::string r;
    if (p.flags & 1) r = lo + " <= ";
    if (p.flags & 2) r = lo + " < ";
    r += "value";
    if (p.flags & 4) r += " <= " + hi;
    if (p.flags & 8) r += " < " + hi;
    s += (s.empty() ? "" : "; ") + std::string("argument ") + std::to_string(i + 1) + ": " + r;
  }
  return s;
}

std::string programs(int mask) {
  std::string s;
  for (const Module &m : kModules)
    if (mask & m.bit) s += (s.empty() ? "" : ", ") + std::string(m.name);
  return s.empty() ? "no program of this suite" : s;
}

int groupof(const char *name) {
  int n = int(sizeof kGroups / sizeof kGroups[0]);
  for (int g = 0; g < n; g++)
    if (std::strncmp(name, kGroups[g].prefix, std::strlen(kGroups[g].prefix)) == 0) return g;
  return n - 1;
}

// Markdown anchor of a heading text as the usual renderers make it (lower case, blanks to "-",
// other punctuation dropped).
std::string anchor(const std::string &h) {
  std::string a;
  for (char c : h) {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')
      a += char(std::tolower(static_cast<unsigned char>(c)));
    else if (c == ' ')
      a += '-';
  }
  return a;
}

void writefunctions(std::ostream &o, const Descriptions &d) {
  const int ngroups = int(sizeof kGroups / sizeof kGroups[0]);
  std::vector<std::vector<int>> members(ngroups);
  std::vector<std::pair<std::string, int>> sorted;
  for (int k = 0; k < OPK_NSYSFUNC; k++)
    if (opk_sysfuncs[k].name[0]) sorted.push_back({opk_sysfuncs[k].name, k});
  std::sort(sorted.begin(), sorted.end());
  for (const auto &[name, k] : sorted) members[groupof(name.c_str())].push_back(k);
  o << "## System functions\n\n";
  int order[ngroups];
  order[0] = ngroups - 1;  // the general functions first
  for (int g = 0; g + 1 < ngroups; g++) order[g + 1] = g;
  for (int g : order) {
    std::string title = kGroups[g].title;
    o << "- [" << title << "](#" << anchor(title) << ") (" << members[g].size() << ")\n";
  }
  for (int g : order) {
    o << "\n### " << kGroups[g].title << "\n";
    for (int k : members[g]) {
      const OpkSysFunc &f = opk_sysfuncs[k];
      o << "\n#### " << f.name << "\n\n`" << signature(f) << "` (number " << k << "; "
        << programs(f.callermask) << ")\n";
      std::string r = ranges(f);
      if (!r.empty()) o << "\nConstant arguments: " << r << ".\n";
      auto it = d.func.find(f.name);
      if (it != d.func.end() && !it->second.empty()) o << "\n" << paragraphs(it->second);
    }
  }
  o << "\n### Old names\n\nThe compiler takes these names for the functions and index types "
       "after the arrow:\n\n";
  for (const OpkAlias &a : opk_sysaliases)
    o << "- `" << a.oldname << "` -> `" << a.newname << "`\n";
  for (const OpkAlias &a : opk_idxaliases)
    o << "- `" << a.oldname << "` -> `" << a.newname << "`\n";
  for (const OpkAlias &a : opk_memberaliases)
    o << "- member `" << a.oldname << "` of `" << a.type_name << "` -> `" << a.newname << "`\n";
}

void writeindextypes(std::ostream &o) {
  o << "\n## Index types\n\nA `forall` loop walks the records of an index type; its members are "
       "read as `var.MEMBER`. A member without a name (\"of\" below) is a child list, walked by "
       "`forall (child of parent)`.\n";
  for (int t = 0; t < OPK_NIDXTYPE; t++) {
    const OpkIdxType &x = opk_idxtypes[t];
    o << "\n#### " << x.name << "\n\nNumber " << t << "; " << programs(x.mask) << ". Members: ";
    for (int m = 0; m < x.nmembers; m++) {
      const OpkIdxMember &mb = x.members[m];
      o << (m ? "; " : "");
      if (!mb.name[0])
        o << "of " << opk_idxtypes[mb.idxtype].name;
      else if (mb.type == 5)
        o << opk_idxtypes[mb.idxtype].name << " `" << mb.name << "`";
      else
        o << typename_(mb.type) << " `" << mb.name << "`";
    }
    o << ".\n";
  }
}

// A menu text as a markdown code span ("-" without text); a tab is shown as \t.
std::string menutext(const MenuEntry &e) {
  if (!e.hastext) return "-";
  if (e.text.empty()) return "(empty)";
  std::string s;
  for (char c : e.text) s += c == '\t' ? std::string("\\t") : c == '|' ? "\\|" : std::string(1, c);
  return "`" + s + "`";
}

void writemenus(std::ostream &o, const Descriptions &d, const std::vector<Program> &progs) {
  o << "\n## Menus\n\n";
  auto it = d.block.find("menus");
  if (it != d.block.end()) o << it->second << "\n";
  for (const Program &p : progs) {
    o << "### " << p.name << "\n";
    const Menu *bar = nullptr;
    int npull = 0, kpull = 0;
    for (const Menu &m : p.menus) {
      if (m.type == 1) bar = &m;
      npull += m.type >= 100;
    }
    for (const Menu &m : p.menus) {
      if (m.type == 0) continue;
      bool pull = m.type >= 100;
      o << "\n#### " << p.name << " "
        << (m.type == 1 ? "menu bar"
            : pull      ? "pull-down menu"
                        : "popup menu")
        << " " << m.number;
      if (pull && bar) {
        size_t k = bar->entries.size() - size_t(npull) + size_t(kpull++);
        if (bar->entries.size() >= size_t(npull) && bar->entries[k].hastext)
          o << ": " << menutext(bar->entries[k]);
      }
      o << "\n\n";
      o << (pull ? "| command id | text | enabled for |\n| ---: | --- | --- |\n"
                 : "| entry | text |\n| ---: | --- |\n");
      for (const MenuEntry &e : m.entries) {
        if (pull)
          o << "| " << e.id << " | " << menutext(e) << " | " << e.cond << " |\n";
        else
          o << "| " << e.entry << " | " << menutext(e) << " |\n";
      }
    }
    o << "\n";
  }
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: uldoc DESCRIPTIONS PROGRAM=MENULISTING...\n");
    return 1;
  }
  Descriptions d;
  if (!readdescriptions(argv[1], d)) return 1;
  std::vector<Program> progs;
  for (int i = 2; i < argc; i++) {
    const char *eq = std::strchr(argv[i], '=');
    if (!eq) return fault(argv[i], 0, "not PROGRAM=MENULISTING"), 1;
    Program p{std::string(argv[i], size_t(eq - argv[i])), eq + 1, {}};
    if (!readmenus(p)) return 1;
    progs.push_back(p);
  }
  std::ostringstream o;
  o << "# User Language reference\n\n";
  auto it = d.block.find("intro");
  if (it != d.block.end()) o << it->second << "\n";
  writefunctions(o, d);
  writeindextypes(o);
  writemenus(o, d, progs);
  std::string text = o.str();
  while (text.size() > 1 && text[text.size() - 1] == '\n' && text[text.size() - 2] == '\n')
    text.pop_back();
  std::fwrite(text.data(), 1, text.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
