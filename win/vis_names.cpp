// Class names, key names of menu labels, number texts, name normalisation and process start.
#include "vis_names.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "plt_spawn.h"
#include "utl_path.h"
#include "utl_start.h"
#include "vis_entry.h"

namespace {

// Supplies text helpers and process control: class names, menu labels with their key names,
// formatted numbers, cleaned user input, program start and priority. The input functions edit the
// caller's buffer in place, after saving the raw text that vis_lastinput returns. Both start
// functions split the command line the same way, but vis_runwait polls the child and keeps the
// idle routine running, while vis_launch returns without waiting.
struct ClassName {
  int cls;
  const char *name;
};

constexpr ClassName kClassNames[] = {
    {100, "Layout"},
    {101, "Bauteil"},
    {102, "Padstack"},
    {103, "Pad"},
    {151, "Layout Editor Connectivity"},
    {160, "Layout DRC Parameter"},
    {200, "Netzliste"},
    {201, "Backannotation Info."},
    {202, "Backannotation Anforderung"},
    {250, "Phys. Bauteilliste"},
    {302, "Autorouter Steuerung/Strategie"},
    {303, "Autorouter Batchdaten"},
    {400, "Font"},
    {401, "Setup-Daten"},
    {402, "Parameter"},
    {500, "Blendentabelle"},
    {501, "Layout Farbpalette"},
    {502, "DGR Farbpalette"},
    {510, "Chip Farbpalette"},
    {511, "GDS-Struktur"},
    {700, "Menuetexte"},
    {800, "Schaltplan"},
    {801, "Symbol"},
    {802, "Marker"},
    {803, "Label"},
    {850, "Bauteilnamen"},
    {900, "Logische Bibliothek"},
    {901, "Logische Netzliste"},
    {902, "Phys. Pin Info."},
    {903, "Packager Parameter"},
    {1000, "Chip Layout"},
    {1001, "Chip Standardzelle"},
    {1002, "Chip Pin"},
    {1051, "Chip Editor Connectivity"},
    {1200, "OPK-Programm"},
    {1201, "OPK-Library"},
    {1400, "Regel"},
    {1401, "Regelliste"},
    {1402, "Regel Quelltext"},
    {1600, "Kinevo Programmdefinition"},
    {1601, "Kinevo Programm"},
    {1610, "Kinevo Farbtabelle"},
    {4096, "SQL Database Table"},
};

char lastinput[201];

// Drops each mark at most once and only in this order: ",%!Open" gives "Open", but "!%Open" gives
// "%Open".
const char *skipmarks(const char *s) {
  if (*s == ',') ++s;
  if (*s == '%') ++s;
  if (*s == '!') ++s;
  return s;
}

bool badchar(unsigned char c) { return c < 32 || c == '?' || c == '*'; }

void keepinput(const char *text) { std::snprintf(lastinput, sizeof lastinput, "%s", text); }

// Splits an expanded command line into the argument vector; empty when there is no program.
std::vector<std::string> commandargs(const char *cmdline) {
  if (!cmdline) return {};
  return utl_splitcmdline(utl_expandpath(cmdline));
}

}  // namespace

const char *vis_classname(int cls) {
  // vis_classnamechk leaves the result alone for an unknown class, so this name then stands.
  const char *name = "Element";
  vis_classnamechk(cls, &name);
  return name;
}

int vis_classnamechk(int cls, const char **result) {
  for (const ClassName &c : kClassNames) {
    if (c.cls == cls) {
      *result = c.name;
      return 0;
    }
  }
  return -1;
}

const char *vis_menukeytext(const char *label, int key) {
  // The text is valid only until the next call, which reuses the buffer; with key -1 the result
  // points into the caller's label instead.
  static char buf[400];
  label = skipmarks(label);
  if (key == -1) return label;
  char name[32] = "";
  if (key & 0x8000)
    std::snprintf(name, sizeof name, "F%d", (((key >> 8) & ~0x80) & 0xFF) + 1);
  else if (key == 9)
    std::snprintf(name, sizeof name, "Tab");
  else if (key == 13)
    std::snprintf(name, sizeof name, "Enter");
  else if (key == 27)
    std::snprintf(name, sizeof name, "Esc");
  else if (key == 127)
    std::snprintf(name, sizeof name, "Entf");
  else if (key >= 32 && key <= 126)
    std::snprintf(name, sizeof name, "%c", key);
  else if (key >= 1 && key <= 26)
    std::snprintf(name, sizeof name, "Strg+%c", key + 64);
  else if (key >= 257 && key <= 282)
    std::snprintf(name, sizeof name, "Shift+Strg+%c", key - 192);
  if (!name[0]) {
    std::snprintf(buf, sizeof buf, "%s", label);
  } else {
    std::snprintf(buf, sizeof buf, "%s%s%s", label, *label ? "\t" : "", name);
  }
  return buf;
}

// Copies the label without marks, single '&' signs and the key text after a tab; "&&" becomes one
// '&'. Returns the character where copying stopped: 0 at the end, a tab before key text, or the
// next character when the limit was reached. out needs limit + 1 bytes.
char vis_plainmenutext(char *out, const char *label, int limit) {
  if (limit < 1) {
    out[0] = 0;
    return 0;
  }
  const char *s = skipmarks(label);
  int n = 0;
  while (*s && *s != '\t' && n < limit) {
    if (*s == '&' && s[1] != '&') {
      ++s;
      continue;
    }
    out[n++] = *s;
    s += *s == '&' ? 2 : 1;
  }
  out[n] = 0;
  return *s;
}

void vis_numstring(char *out, int decimals, double value) {
  if (decimals < 0) decimals = 0;
  if (decimals > 30) decimals = 30;
  // out must hold 64 bytes, since longer numbers are cut to fit that size.
  std::snprintf(out, 64, "%.*f", decimals, value);
  char *dot = std::strchr(out, '.');
  if (dot) {
    // Trailing zeros go, but one decimal stays: "2.500" becomes "2.5" and "3.000" becomes "3.0".
    size_t len = std::strlen(out);
    while (len > size_t(dot - out) + 2 && out[len - 1] == '0') out[--len] = 0;
  }
  // A small negative value can round to minus zero: -0.0004 with two decimals arrives here as
  // "-0.0".
  if (std::strcmp(out, "-0.0") == 0) std::strcpy(out, "0.0");
  if (std::strcmp(out, "-0") == 0) std::strcpy(out, "0");
}

// Reduces the text to its first word in lower case and returns the length: " Abc def" becomes
// "abc" and 3. A control character, '?' or '*' in that word empties the text and gives 0; later
// words are not checked.
int vis_inputname(char *text) {
  keepinput(text);
  const char *s = text;
  while (*s == ' ') ++s;
  int n = 0;
  std::string word;
  for (; s[n] && s[n] != ' '; ++n) {
    unsigned char c = static_cast<unsigned char>(s[n]);
    if (badchar(c)) {
      text[0] = 0;
      return 0;
    }
    word.push_back(char(std::tolower(c)));
  }
  std::memcpy(text, word.c_str(), word.size() + 1);
  return int(word.size());
}

// Unlike vis_inputname, this keeps case and inner blanks and removes only trailing ones; a bad
// character anywhere empties the text.
void vis_inputfname(char *text) {
  keepinput(text);
  for (const char *s = text; *s; ++s) {
    if (badchar(static_cast<unsigned char>(*s))) {
      text[0] = 0;
      return;
    }
  }
  size_t len = std::strlen(text);
  while (len > 0 && text[len - 1] == ' ') text[--len] = 0;
}

const char *vis_lastinput() { return lastinput; }

// Returns the child's exit code, or -1 if there is no program, the start fails or the status
// cannot be read.
int vis_runwait(const char *cmdline) {
  std::vector<std::string> argv = commandargs(cmdline);
  if (argv.empty()) return -1;
  pid_t pid;
  if (plt_spawn(argv, &pid) != 0) return -1;
  for (;;) {
    int code = 0;
    int st = plt_childstatus(pid, false, &code);
    if (st < 0) return -1;
    if (st == 1) return code;
    vis_appidle();
    usleep(1000);  // the idle routine normally waits for a message; never spin unthrottled
  }
}

int vis_launch(const char *cmdline) {
  std::vector<std::string> argv = commandargs(cmdline);
  if (argv.empty()) return -1;
  pid_t pid;
  return plt_spawn(argv, &pid) == 0 ? 0 : -1;
}

int vis_setprio(int mode) {
  // Zero gives normal priority, a negative mode nice -10 and a positive one 19. Raising the
  // priority usually needs privileges, and a refusal shows as 0.
  int nice = mode == 0 ? 0 : (mode < 0 ? -10 : 19);
  return setpriority(PRIO_PROCESS, 0, nice) == 0 ? 1 : 0;
}
