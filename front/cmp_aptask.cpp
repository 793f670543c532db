// The aperture table prompts of the CAM programs over the window library's element selection.
#include "cmp_aptask.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "utl_path.h"
#include "vis_prompt.h"
#include "vis_seldlg.h"

namespace {

constexpr int kAptClass = 500;
constexpr int kAnswerMax = 40;

// The answer to prompt, blanks around it removed; false when empty or cancelled.
bool answer(const char *prompt, char *text) {
  vis_readtext(prompt, text, kAnswerMax);
  if (text[0] == VIS_CANCELCHAR) return false;
  char *b = text;
  while (*b == ' ') b++;
  size_t n = std::strlen(b);
  while (n > 0 && b[n - 1] == ' ') n--;
  std::memmove(text, b, n);
  text[n] = 0;
  return n > 0;
}

// The index of the answer's letter (either case) in letters; -1 empty or cancelled.
int letter(const char *prompt, const char *letters) {
  for (;;) {
    char text[kAnswerMax + 1];
    if (!answer(prompt, text)) return -1;
    const char *p = std::strchr(letters, std::tolower(static_cast<unsigned char>(text[0])));
    if (p && text[1] == 0) return int(p - letters);
  }
}

}  // namespace

int cmp_askaptname(int mode, char *name, const char *camdat, const char *alt, const char *prompt) {
  name[0] = 0;
  int r;
  if (mode == 0 || !alt || !alt[0])
    r = vis_askddbename(name, camdat, kAptClass, prompt);
  else
    r = vis_asklibelem(name, nullptr, camdat, alt, kAptClass, prompt, nullptr, nullptr,
                       utl_prefaltconf);
  if (r != 0 || !name[0]) return -1;
  // The library form marks the file in front of the name; the element name is what follows.
  if (name[0] == '!' || name[0] == '?') {
    int i = 0;
    for (; name[i + 1]; i++) name[i] = name[i + 1];
    name[i] = 0;
  }
  return name[0] ? 0 : -1;
}

int cmp_askaptindex(const char *format, int max) {
  char prompt[200];
  std::snprintf(prompt, sizeof prompt, format, max);
  for (;;) {
    char text[kAnswerMax + 1];
    if (!answer(prompt, text)) return 0;
    if (std::strcmp(text, "-") == 0) return -1;
    if (std::strcmp(text, "+") == 0) return -2;
    char *end = nullptr;
    long n = std::strtol(text, &end, 10);
    if (*end == 0 && n >= 1 && n <= max) return int(n);
  }
}

int cmp_askapttype(const char *prompt) { return letter(prompt, "-srqta"); }

int cmp_askaptmode(const char *prompt) { return letter(prompt, "afl"); }
