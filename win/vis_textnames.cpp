// Text-mode name lists and the text-mode library part prompt.
#include "vis_textnames.h"

VisTextNames vis_textnames;

void vis_textnamesreset() { vis_textnames = VisTextNames{}; }

int vis_filelist(const char *, int, int, int, int, int) { return -1; }

int vis_asklibparttext(char *, char *, int, const char *, const char *, const char *, int,
                       const char *) {
  return -1;
}
