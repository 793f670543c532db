// The answers of artscope's colour popups (cvw_colors.h).
#include "cvw_colors.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "led_ask.h"
#include "vis_names.h"

namespace {

constexpr int kAnswerChars = 8;

// The answer's first word in lower case (at most 8 characters) into word (9 bytes).
void firstword(const char *text, char *word) {
  std::snprintf(word, kAnswerChars + 1, "%s", text ? text : "");
  if (vis_inputname(word) == 0) word[0] = 0;
}

// The number of 1..4 digits at the start of s into *n; the characters it took, 0 when none.
int digits(const char *s, int *n) {
  int k = 0;
  while (k < 5 && std::isdigit(static_cast<unsigned char>(s[k]))) k++;
  if (k == 0 || k > 4) return 0;
  char t[5] = {};
  std::memcpy(t, s, size_t(k));
  *n = led_parseint(t);
  return *n < 0 ? 0 : k;
}

bool iscolumn(char c) { return c == 'f' || c == 'l' || c == 'b'; }

}  // namespace

int cvw_parsecoloranswer(const char *text, CvwColorAnswer *a) {
  char w[kAnswerChars + 1] = {};
  firstword(text, w);
  *a = CvwColorAnswer{};
  int n = 0, k = 0;
  if (!w[0] || std::strcmp(w, "(ende)") == 0) {
    a->kind = CVW_CA_END;
  } else if (std::strcmp(w, "<") == 0 || std::strcmp(w, ">") == 0) {
    a->kind = w[0] == '<' ? CVW_CA_BACK : CVW_CA_FORWARD;
  } else if (std::strcmp(w, "fe") == 0) {
    a->kind = CVW_CA_DROP;
  } else if (w[0] == 'f' && (k = digits(w + 1, &n)) > 0 && !w[1 + k]) {
    a->kind = CVW_CA_PALETTE;
    a->value = n <= 15 ? n : -1;
  } else if ((k = digits(w, &n)) > 0 && !w[k]) {
    a->kind = CVW_CA_JUMP;
    a->value = n >= 10 && n <= 999 ? n : 10;
  } else if (w[0] == 'd' && (k = digits(w + 1, &n)) > 0 && iscolumn(w[1 + k]) && !w[2 + k] &&
             n >= 9 && n <= 999) {
    a->kind = CVW_CA_TARGET;
    a->value = n;
    a->column = w[1 + k];
  } else if (w[0] == 'm' && iscolumn(w[1]) && !w[2]) {
    a->kind = CVW_CA_ALL;
    a->column = w[1];
  } else if (w[0] == 'g' && (w[1] == 'l' || w[1] == 'b') && !w[2]) {
    a->kind = CVW_CA_TARGET;
    a->value = 9;
    a->column = w[1];
  }
  return a->kind;
}

int cvw_parsedoclayer(const char *text, int *layer) {
  char w[kAnswerChars + 1] = {};
  firstword(text, w);
  int n = 0, k = 0;
  if (w[0] != 'd' || (k = digits(w + 1, &n)) == 0 || n < 1 || n > 100) return -1;
  const char *s = w + 1 + k;
  if (s[0] != 's' || !s[1] || s[2]) return -1;
  const int side = s[1] == '1' ? 0 : s[1] == '2' ? 1 : s[1] == 'a' ? 2 : -1;
  if (side < 0) return -1;
  *layer = 1024 + 16 * (n - 1) + side;
  return 0;
}

int cvw_docsideok(int mode, int side) {
  switch (mode) {
    case 0: return side == 0;
    case 1: return side == 1;
    case 2: return side == 2;
    default: return 1;
  }
}
