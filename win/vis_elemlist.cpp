// Element lists of the selection dialogs (see vis_elemlist.h).
#include "vis_elemlist.h"

VisSelDialog vis_seldialog;

int vis_elemlist(const char *, int, const char *, int) { return 0; }
int vis_dialrefs(char *, DdbHandle, const char *, int, int, int) { return 0; }
int vis_elemrefs(char *, DdbHandle, const char *, int, int) { return 0; }
void vis_selpreview(int, int, int, int, const char *) {}
