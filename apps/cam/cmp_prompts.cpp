// The value and choice helpers of cam that only cam uses: the number prompt, the pen number
// prompt and their parsers, and the menu choice (the display library's menu input with key
// programs, the display popup and bound entries).
#include <cstdio>

#include "cmp_shell.h"
#include "led_ask.h"
#include "led_menu.h"
#include "vis_mbox.h"
#include "vis_prompt.h"

namespace {

constexpr int kAnswerMax = 10;  // bytes of a typed number

// A typed answer: the proposal def on entry; 0 and the text, or -1 for an empty or cancelled
// answer.
int readanswer(const char *prompt, const char *def, char *answer) {
  // snprintf cuts a longer proposal to kAnswerMax bytes; an output error leaves none.
  if (std::snprintf(answer, kAnswerMax + 1, "%s", def) < 0) answer[0] = '\0';
  vis_readedittext(prompt, answer, kAnswerMax);
  return answer[0] && answer[0] != 3 ? 0 : -1;
}

}  // namespace

int cmp_parsenumber(const char *text, double min, double max, double *value) {
  if (!text || !text[0] || text[0] == 3) return -1;
  double v;
  if (led_parsenum(text, 0, &v) != 0 || v < min || v > max) return -2;
  *value = v;
  return 0;
}

int cmp_parsepen(const char *text, int flag, int *pen) {
  if (!text || !text[0] || text[0] == 3) return -1;
  double v;
  const int top = flag ? 16 : 99;
  if (led_parsenum(text, 0, &v) != 0 || v < 1 || v > top || v != int(v)) return -2;
  *pen = int(v);
  return 0;
}

int cmp_asknumber(double *value, const char *format, double min, double max) {
  char prompt[256], def[32], answer[kAnswerMax + 1];
  std::snprintf(prompt, sizeof prompt, format, *value);
  std::snprintf(def, sizeof def, "%.5g", *value);
  if (readanswer(prompt, def, answer) != 0) return -1;
  return cmp_parsenumber(answer, min, max, value) == 0 ? 0 : -1;
}

int cmp_askpen(int *pen, int flag) {
  char def[32], answer[kAnswerMax + 1];
  std::snprintf(def, sizeof def, "%d", *pen);
  for (;;) {
    if (readanswer(cmp_msg(CMP_M_PENPROMPT), def, answer) != 0) return -1;
    if (cmp_parsepen(answer, flag, pen) == 0) return 0;
  }
}

int cmp_menuchoice(int menu, int def, int allowpopup) {
  return led_menuinput(menu, def, allowpopup);
}
