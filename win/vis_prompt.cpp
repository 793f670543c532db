// Status messages on the message line and queued text answers.
#include "vis_prompt.h"

#include <cstdarg>
#include <cstring>
#include <string>

#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_msgline.h"

// Writes status messages and prompts to the shared vis_msgline and hands over queued text answers.
// A message blanks the line, is stored and drawn, and then enters the same history ring that
// vis_errmsg uses. The prompt functions end in vis_statmsg, so prompts are recorded as well.
void vis_statmsg(const char *text) {
  VisMsgLine &m = vis_msgline;
  // Blanking also clears the highlight flag, so a pending vis_errmsg deadline cannot trigger a
  // later redraw.
  vis_msgblank();
  int n = 0;
  for (; text && text[n] && n < VIS_MSGLEN; ++n) {
    unsigned char c = static_cast<unsigned char>(text[n]);
    m.text[n] = c < 32 || c == 127 ? ' ' : char(c);
  }
  m.text[n] = 0;
  vis_msgrestore();
  m.newest = (m.newest + 1) % VIS_MSGHIST;
  if (m.count < VIS_MSGHIST) ++m.count;
  std::memcpy(m.hist[m.newest], m.text, sizeof m.text);
  m.browse = m.count - 1;
  vis_msghisttip();
}

void vis_statmsgf(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  std::string s = vis_vformat(format, ap);
  va_end(ap);
  vis_statmsg(s.c_str());
}

void vis_clrmsg() {
  vis_msgblank();
  vis_msgline.text[0] = 0;
}

int vis_takeanswer(char *answer, int max) {
  VisIact *ia = vis_popiact(VIS_IACT_TEXT);
  if (!ia) return 0;
  size_t n = ia->text ? std::strlen(ia->text) : 0;
  // A negative max leaves room for the terminator only; otherwise answer needs max + 1 bytes, and
  // longer text is cut.
  if (max < 0) max = 0;
  if (n > size_t(max)) n = size_t(max);
  if (answer) {
    if (n) std::memcpy(answer, ia->text, n);
    answer[n] = 0;
  }
  // The interaction is freed even when answer is null, and only after its text has been copied.
  vis_freeiact(ia);
  return 1;
}

int vis_clickedanswer = 0;
VisEditHooks vis_edithooks{};

void vis_prompt(const char *text) { vis_statmsg(text); }
void vis_promptf(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  std::string s = vis_vformat(format, ap);
  va_end(ap);
  vis_prompt(s.c_str());
}
void vis_abortinput() {}
int vis_waitkey(int) { return 0; }
void vis_readtext(const char *, char *answer, int max) {
  // Here max has to be positive before the terminator is written, unlike in vis_takeanswer.
  if (answer && max > 0) answer[0] = 0;
}
void vis_readtextf(const char *, char *answer, int max, ...) { vis_readtext("", answer, max); }
void vis_readedittext(const char *, char *, int) {}
void vis_readedittextf(const char *, char *, int, ...) {}
int vis_editsave(const char *, const char *, int) { return -1; }
int vis_editload(const char *, std::string *, int) { return -1; }
char vis_editnamechar(char c) { return c; }
std::string vis_editcrlf(const char *text, int) { return text ? text : ""; }
