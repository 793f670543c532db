// Status messages on the message line and queued text answers.
#include "vis_prompt.h"

#include <cstdarg>
#include <cstring>
#include <string>

#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_msgline.h"

void vis_statmsg(const char *text) {
  VisMsgLine &m = vis_msgline;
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
  if (max < 0) max = 0;
  if (n > size_t(max)) n = size_t(max);
  if (answer) {
    if (n) std::memcpy(answer, ia->text, n);
    answer[n] = 0;
  }
  vis_freeiact(ia);
  return 1;
}
