// Message sets: location of the language file, the merging load and the escape resolution.

#include "la_msg.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "ddb.h"
#include "utl_path.h"
#include "utl_text.h"

namespace {

constexpr int kLangNameLen = 200;  // bytes of an explicit language file name
constexpr int kExplicitPathLen = 400;
constexpr int kLookupPathLen = 240;
constexpr const char *kFailText = "ERROR: Language load failed!\n";

// Process-wide location state: set once by la_setlangfile.
struct LaState {
  bool explicitfile = false;
  char file[kLangNameLen + 1] = "language.vdb";
};

LaState g;

bool isOctal(char c) { return c >= '0' && c <= '7'; }

// Reads the next record of an open set: 1 with key and text, 0 at the end record, -1 on
// failure (database error set).
int readRecord(DdbHandle h, char *key, char *text) {
  int kind = 0;
  if (ddb_readint(h, &kind) != 0) return -1;
  if (kind == 0) return 0;
  if (kind != 1) return ddb_damaged(h);
  if (ddb_readstr(h, key, LA_MAXKEY) != 0) return -1;
  if (ddb_readstr(h, text, LA_MAXTEXT) != 0) return -1;
  return 1;
}

// Puts a stored text into the table entry when it takes the same printf arguments as the
// built-in text.
void replaceText(LaMsgEntry *e, char *text) {
  la_unescape(text);
  if (!la_sameformat(e->text, text)) return;
  utl_copymsg(e->text, text);
}

// Merges the records of the set open on h into table; 0 at the end record, -1 on failure.
// Both sides are sorted by key, so one pass compares every entry with every record at most once.
int mergeRecords(DdbHandle h, LaMsgEntry *table) {
  LaMsgEntry *p = table;
  char key[LA_MAXKEY + 1], text[LA_MAXTEXT + 1];
  for (;;) {
    int r = readRecord(h, key, text);
    if (r <= 0) return r;
    while (p->text && std::strcmp(p->key, key) < 0) ++p;
    if (p->text && std::strcmp(p->key, key) == 0) {
      replaceText(p, text);
      ++p;
    }
  }
}

int reportFailure() {
  std::fputs(kFailText, stdout);
  std::fflush(stdout);
  return -1;
}

}  // namespace

int la_readmsgs(const char *file, const char *set_name, LaMsgEntry *table) {
  DdbHandle h = ddb_open(file, 0);
  if (h < 0) return 0;
  if (ddb_elemopen(h, LA_CLASS_MESSAGES, set_name) != 0) {
    ddb_close(h);
    return 0;
  }
  int r = mergeRecords(h, table);
  if (r != 0) {
    int code = ddb_error.code;
    ddb_close(h);
    ddb_error.code = code;
    return -1;
  }
  r = ddb_elemclose(h);
  return (ddb_close(h) == 0 && r == 0) ? 0 : -1;
}

int la_loadlang(const char *set_name, LaMsgEntry *table) {
  char path[kExplicitPathLen + 1];
  if (g.explicitfile) {
    utl_strncpy(path, utl_progdir(), kExplicitPathLen);
    utl_strncat(path, g.file, kExplicitPathLen);
  } else if (utl_finddatafile(path, kLookupPathLen, UTL_DATA_LANG) != 0) {
    return reportFailure();
  }
  if (la_readmsgs(path, set_name, table) != 0) return reportFailure();
  return 0;
}

int la_loadlangquiet(const char *set_name, LaMsgEntry *table) {
  char path[kExplicitPathLen + 1];
  utl_envpath(path, utl_progdir(), UTL_DATA_LANG.file, UTL_DATA_LANG.env, kExplicitPathLen);
  return la_readmsgs(path, set_name, table);
}

int la_loadconsole(const char *set_name, LaMsgEntry *table) {
  // The program directory of a console program is the directory of its executable, which
  // utl_progdir answers until a window program's main sets another one.
  return la_loadlang(set_name, table);
}

const char *la_msgfind(const LaKeyedMsg *msgs, int n, const char *key) {
  int lo = 0, hi = n - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int c = std::strcmp(msgs[mid].key, key);
    if (c == 0) return msgs[mid].text;
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return nullptr;
}

int la_msgloadonce(const char *set_name, LaKeyedMsg *msgs, int n, int *loaded) {
  if (*loaded == 0) {
    std::vector<LaMsgEntry> table(size_t(n) + 1);
    for (int i = 0; i < n; i++) {
      table[size_t(i)].text = msgs[i].text;
      utl_strncpy(table[size_t(i)].key, msgs[i].key, LA_MAXKEY + 1);
    }
    table[size_t(n)].text = nullptr;
    *loaded = la_loadlang(set_name, table.data()) < 0 ? -1 : 1;
  }
  return *loaded > 0 ? 0 : -1;
}

void la_setlangfile(const char *name) {
  utl_strncpy(g.file, name ? name : "", kLangNameLen);
  g.explicitfile = true;
}

void la_reset() { g = LaState{}; }

void la_unescape(char *text) {
  // States: 0 plain; 1 after a backslash; 2 and 3 after one and two octal digits.
  int state = 0, value = 0;
  char *out = text;
  for (const char *in = text; *in; ++in) {
    char c = *in;
    switch (state) {
      case 0:
        if (c == '\\')
          state = 1;
        else
          *out++ = c;
        break;
      case 1:
        if (isOctal(c)) {
          value = c - '0';
          state = 2;
          break;
        }
        *out++ = c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
        state = 0;
        break;
      default:  // 2, 3
        if (!isOctal(c)) {
          *out++ = c;
          state = 0;
        } else if (state == 2) {
          value = value * 8 + (c - '0');
          state = 3;
        } else {
          *out++ = static_cast<char>((value * 8 + (c - '0')) & 0xFF);
          state = 0;
        }
        break;
    }
  }
  *out = '\0';
}

void la_slotsfill(const LaBuiltin *builtins, int n, char (*texts)[LA_TEXTSIZE], const char **keys) {
  for (int i = 0; i < n; i++) {
    const LaBuiltin &b = builtins[i];
    assert(b.id >= 0 && !keys[b.id]);
    assert(std::strlen(b.key) <= size_t(LA_MAXKEY) && std::strlen(b.text) <= size_t(LA_MAXTEXT));
    keys[b.id] = b.key;
    std::snprintf(texts[b.id], LA_TEXTSIZE, "%s", b.text);
  }
}

std::vector<LaMsgEntry> la_slottable(char (*texts)[LA_TEXTSIZE], const char *const *keys, int n,
                                     std::vector<LaMsgEntry> more) {
  std::vector<LaMsgEntry> t;
  for (int i = 0; i < n; i++) {
    LaMsgEntry e{};
    e.text = texts[i];
    std::snprintf(e.key, sizeof e.key, "%s", keys[i]);
    t.push_back(e);
  }
  t.insert(t.end(), more.begin(), more.end());
  std::sort(t.begin(), t.end(),
            [](const LaMsgEntry &a, const LaMsgEntry &b) { return std::strcmp(a.key, b.key) < 0; });
  t.push_back(LaMsgEntry{});
  return t;
}
