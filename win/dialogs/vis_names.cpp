// Class names, key names of menu labels, number texts, name normalisation and process start.
#include "vis_names.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "la_msg.h"
#include "plt_spawn.h"
#include "utl_path.h"
#include "utl_start.h"
#include "vis_entry.h"

namespace {

// A message of the library's message set "visifmsg": key and built-in German text; its slot,
// which the message-language file may overwrite, lives in a parallel array.
struct Msg {
  const char *key;
  const char *builtin;
};

// Display names of the element classes.
struct ClassMsg {
  // Lookup compares this number alone. The four digits in the key are typed by hand beside it, so
  // a new row must keep both in step.
  int cls;
  Msg msg;
};

// Row i owns slot classtext[i], and both arrays take their size from this table. Lookup scans from
// the front, so rows need no particular order, but for a duplicate class number the first row
// would win.
constexpr ClassMsg kClasses[] = {
    {100, {"MSGCLASS0100", "Layout"}},
    {101, {"MSGCLASS0101", "Bauteil"}},
    {102, {"MSGCLASS0102", "Padstack"}},
    {103, {"MSGCLASS0103", "Pad"}},
    {151, {"MSGCLASS0151", "Layout Editor Connectivity"}},
    {160, {"MSGCLASS0160", "Layout DRC Parameter"}},
    {200, {"MSGCLASS0200", "Netzliste"}},
    {201, {"MSGCLASS0201", "Backannotation Info."}},
    {202, {"MSGCLASS0202", "Backannotation Anforderung"}},
    {250, {"MSGCLASS0250", "Phys. Bauteilliste"}},
    {302, {"MSGCLASS0302", "Autorouter Steuerung/Strategie"}},
    {303, {"MSGCLASS0303", "Autorouter Batchdaten"}},
    {400, {"MSGCLASS0400", "Font"}},
    {401, {"MSGCLASS0401", "Setup-Daten"}},
    {402, {"MSGCLASS0402", "Parameter"}},
    {500, {"MSGCLASS0500", "Blendentabelle"}},
    {501, {"MSGCLASS0501", "Layout Farbpalette"}},
    {502, {"MSGCLASS0502", "DGR Farbpalette"}},
    {510, {"MSGCLASS0510", "Chip Farbpalette"}},
    {511, {"MSGCLASS0511", "GDS-Struktur"}},
    {700, {"MSGCLASS0700", "Menuetexte"}},
    {800, {"MSGCLASS0800", "Schaltplan"}},
    {801, {"MSGCLASS0801", "Symbol"}},
    {802, {"MSGCLASS0802", "Marker"}},
    {803, {"MSGCLASS0803", "Label"}},
    {850, {"MSGCLASS0850", "Bauteilnamen"}},
    {900, {"MSGCLASS0900", "Logische Bibliothek"}},
    {901, {"MSGCLASS0901", "Logische Netzliste"}},
    {902, {"MSGCLASS0902", "Phys. Pin Info."}},
    {903, {"MSGCLASS0903", "Packager Parameter"}},
    {1000, {"MSGCLASS1000", "Chip Layout"}},
    {1001, {"MSGCLASS1001", "Chip Standardzelle"}},
    {1002, {"MSGCLASS1002", "Chip Pin"}},
    {1051, {"MSGCLASS1051", "Chip Editor Connectivity"}},
    {1200, {"MSGCLASS1200", "OPK-Programm"}},
    {1201, {"MSGCLASS1201", "OPK-Library"}},
    {1400, {"MSGCLASS1400", "Regel"}},
    {1401, {"MSGCLASS1401", "Regelliste"}},
    {1402, {"MSGCLASS1402", "Regel Quelltext"}},
    {1600, {"MSGCLASS1600", "Kinevo Programmdefinition"}},
    {1601, {"MSGCLASS1601", "Kinevo Programm"}},
    {1610, {"MSGCLASS1610", "Kinevo Farbtabelle"}},
    {4096, {"MSGCLASS4096", "SQL Database Table"}},
};
constexpr int kNClasses = int(sizeof kClasses / sizeof kClasses[0]);
// These arrays never move, so pointers handed out stay valid while the text behind them can
// change.
char classtext[kNClasses][LA_TEXTSIZE];

// Key names of menu labels (formats with the function key's number or the key's letter).
enum { KEY_FN, KEY_TAB, KEY_ENTER, KEY_ESC, KEY_DEL, KEY_CHAR, KEY_CTRL, KEY_SHCTRL, KEY_COUNT };
// Rows are matched to the enum by position: a new key name needs its enumerator and its row at the
// same place.
constexpr Msg kKeys[KEY_COUNT] = {
    {"MSGKEYFN", "F%d"},       {"MSGKEYTAB", "Tab"},
    {"MSGKEYENTER", "Enter"},  {"MSGKEYESC", "Esc"},
    {"MSGKEYDEL", "Entf"},     {"MSGKEYCHAR", "%c"},
    {"MSGKEYCTRL", "Strg+%c"}, {"MSGKEYSHCTRL", "Shift+Strg+%c"},
};
char keytexts[KEY_COUNT][LA_TEXTSIZE];

// Fills the slots on first use only, so that texts replaced later are not overwritten by the
// built-in ones.
void fillslots() {
  static bool done = false;
  if (done) return;
  done = true;
  vis_namesreset();
}

const char *keytext(int k) {
  fillslots();
  return keytexts[k];
}

char lastinput[201];

// Each mark is skipped at most once and only in this order: ",%!Datei" gives "Datei", but
// "!%Datei" gives "%Datei".
const char *skipmarks(const char *s) {
  if (*s == ',') ++s;
  if (*s == '%') ++s;
  if (*s == '!') ++s;
  return s;
}

// The unsigned parameter keeps bytes from 128 up, such as umlauts, from counting as control
// characters.
bool badchar(unsigned char c) { return c < 32 || c == '?' || c == '*'; }

void keepinput(const char *text) { std::snprintf(lastinput, sizeof lastinput, "%s", text); }

// Splits an expanded command line into the argument vector; empty when there is no program.
std::vector<std::string> commandargs(const char *cmdline) {
  if (!cmdline) return {};
  return utl_splitcmdline(utl_expandpath(cmdline));
}

}  // namespace

const char *vis_classname(int cls) {
  // Preset because the lookup leaves it untouched for an unknown class.
  const char *name = "Element";
  vis_classnamechk(cls, &name);
  return name;
}

int vis_classnamechk(int cls, const char **result) {
  fillslots();
  for (int i = 0; i < kNClasses; ++i) {
    if (kClasses[i].cls == cls) {
      *result = classtext[i];
      return 0;
    }
  }
  return -1;
}

void vis_nameslots(std::vector<LaMsgEntry> *table) {
  // Must come before the table is handed over: a first fill after the message file was merged
  // would put the German texts back over the loaded ones.
  fillslots();
  auto add = [table](const Msg &m, char *slot) {
    LaMsgEntry e{};
    e.text = slot;
    std::snprintf(e.key, sizeof e.key, "%s", m.key);
    table->push_back(e);
  };
  for (int i = 0; i < kNClasses; ++i) add(kClasses[i].msg, classtext[i]);
  for (int k = 0; k < KEY_COUNT; ++k) add(kKeys[k], keytexts[k]);
}

void vis_namesreset() {
  for (int i = 0; i < kNClasses; ++i)
    std::snprintf(classtext[i], LA_TEXTSIZE, "%s", kClasses[i].msg.builtin);
  for (int k = 0; k < KEY_COUNT; ++k)
    std::snprintf(keytexts[k], LA_TEXTSIZE, "%s", kKeys[k].builtin);
}

const char *vis_menukeytext(const char *label, int key) {
  // Shared by all calls, so a result must be used or copied before the next one.
  static char buf[400];
  label = skipmarks(label);
  // Tested first because -1 has all bits set and would otherwise pass as a function key. The
  // result here points into the caller's label, not into buf.
  if (key == -1) return label;
  // The key names are formats of the message set; the loader admits only replacements that
  // take the same arguments as the built-in texts.
  char name[LA_TEXTSIZE + 16] = "";
  // Function keys carry their zero-based number in the high byte: 0x8000 gives F1, 0x8B00 gives
  // 0x0B + 1, so F12. Tab (9) and Enter (13) must be tested before the Ctrl range 1 to 26, which
  // contains them. Ctrl letters are rebuilt by offset: 19 + 64 is "S", and 257 - 192 is "A" with
  // Shift.
  if (key & 0x8000)
    std::snprintf(name, sizeof name, keytext(KEY_FN), (((key >> 8) & ~0x80) & 0xFF) + 1);
  else if (key == 9)
    std::snprintf(name, sizeof name, "%s", keytext(KEY_TAB));
  else if (key == 13)
    std::snprintf(name, sizeof name, "%s", keytext(KEY_ENTER));
  else if (key == 27)
    std::snprintf(name, sizeof name, "%s", keytext(KEY_ESC));
  else if (key == 127)
    std::snprintf(name, sizeof name, "%s", keytext(KEY_DEL));
  else if (key >= 32 && key <= 126)
    std::snprintf(name, sizeof name, keytext(KEY_CHAR), key);
  else if (key >= 1 && key <= 26)
    std::snprintf(name, sizeof name, keytext(KEY_CTRL), key + 64);
  else if (key >= 257 && key <= 282)
    std::snprintf(name, sizeof name, keytext(KEY_SHCTRL), key - 192);
  // A key outside all ranges, such as 0, has no name and yields the label alone.
  if (!name[0]) {
    std::snprintf(buf, sizeof buf, "%s", label);
  } else {
    std::snprintf(buf, sizeof buf, "%s%s%s", label, *label ? "\t" : "", name);
  }
  return buf;
}

// Returns the character at which copying stopped: 0 at the label's end, a tab when a key name
// follows, or the first character beyond the limit. out needs limit + 1 bytes.
char vis_plainmenutext(char *out, const char *label, int limit) {
  if (limit < 1) {
    out[0] = 0;
    return 0;
  }
  const char *s = skipmarks(label);
  int n = 0;
  while (*s && *s != '\t' && n < limit) {
    // A single "&" marks the mnemonic and is dropped, while "&&" stands for one literal "&": "&Rot
    // && Blau" becomes "Rot & Blau".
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
  std::snprintf(out, 64, "%.*f", decimals, value);
  char *dot = std::strchr(out, '.');
  // Zeros are trimmed only behind a decimal point, so 100 with no decimals stays "100". One
  // decimal always remains: "2.500" becomes "2.5" and "3.000" becomes "3.0".
  if (dot) {
    size_t len = std::strlen(out);
    while (len > size_t(dot - out) + 2 && out[len - 1] == '0') out[--len] = 0;
  }
  // Small negative values round to a signed zero: -0.004 with two decimals prints "-0.00", is
  // trimmed to "-0.0" and loses its sign here.
  if (std::strcmp(out, "-0.0") == 0) std::strcpy(out, "0.0");
  if (std::strcmp(out, "-0") == 0) std::strcpy(out, "0");
}

int vis_inputname(char *text) {
  // Saved before the text is changed in place, so vis_lastinput still returns a refused input.
  keepinput(text);
  const char *s = text;
  while (*s == ' ') ++s;
  int n = 0;
  std::string word;
  // Only the first word is checked; "ab c?" is accepted as "ab" with length 2.
  for (; s[n] && s[n] != ' '; ++n) {
    unsigned char c = static_cast<unsigned char>(s[n]);
    if (badchar(c)) {
      text[0] = 0;
      return 0;
    }
    word.push_back(char(std::tolower(c)));
  }
  // The word is never longer than the text it came from, so it fits with its terminator.
  std::memcpy(text, word.c_str(), word.size() + 1);
  return int(word.size());
}

void vis_inputfname(char *text) {
  keepinput(text);
  // Unlike vis_inputname, this checks the whole text and keeps case, leading blanks and inner
  // blanks.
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

int vis_runwait(const char *cmdline) {
  std::vector<std::string> argv = commandargs(cmdline);
  if (argv.empty()) return -1;
  pid_t pid;
  if (plt_spawn(argv, &pid) != 0) return -1;
  // Polls the child: a negative status is a failure, 1 means it ended, and anything else runs the
  // idle routine and asks again. Program code called from there therefore runs while this call is
  // still active.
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
  // Success means only that the start worked; the program's exit code is not reported.
  return plt_spawndetached(argv) == 0 ? 0 : -1;
}

int vis_setprio(int mode) {
  // Lower nice values mean higher priority. Going below the current value normally needs a
  // privilege, so a negative mode, or a return from 19 to 0, can fail and give 0.
  int nice = mode == 0 ? 0 : (mode < 0 ? -10 : 19);
  return setpriority(PRIO_PROCESS, 0, nice) == 0 ? 1 : 0;
}
