// Text output window.
#include "vis_textwin.h"

// Text output here draws nothing: written text is discarded, the size is one row by one column,
// and line scrolling returns -1.
VisTextStore vis_textstore;

void vis_textwinsize(int *rows, int *cols) { *rows = *cols = 1; }
void vis_textout(const char *) {}
void vis_textwinline(const char *) {}
void vis_textoutline(const char *) {}
void vis_textwinnewpage() {}
void vis_textscrollback(int, int, int, int) {}
int vis_textscrollline(int, double) { return -1; }
double vis_textscrollcentre(int, int, int, int) { return 0; }
