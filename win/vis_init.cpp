// Start of the window library and its process-wide settings (see vis_init.h).
#include "vis_init.h"

VisLibSettings vis_lib;

int vis_init(const char *, const char *, const char *) { return 0; }
void vis_setpreviewcall(VisPreviewCall, int) {}
int vis_capabilities() { return 47; }
void vis_setdialwidth(double) {}
void vis_setdialheight(double) {}
const char *vis_libtext(int) { return ""; }
void vis_initreset() {}
