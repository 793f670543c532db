// Parameter dialog engine: item lists, layout in dialog units, slots, placement memory and the
// modal loop (see vis_dlg.h).
#include "vis_dlg.h"

// Answers the dialog calls with fixed results and stores no items: adding, asking for or enabling
// an item gives -1, while checks and window queries give 0. The variables here start with no key
// (-1) and slot and variant 0.
int vis_dialslot = 0;
int vis_dialkey = -1;
int vis_dialvariant = 0;

int vis_dialadd(unsigned, int, int, int, double, double, double, const char *, int, double,
                double, double, double, const char *) {
  return -1;
}
int vis_dialask(const char *, int, double, double, double) { return -1; }
int vis_dialclr() { return 0; }
int vis_dialsetdata(int, int, double, const char *) { return -1; }
int vis_dialenableitem(int) { return -1; }
double vis_textcols(unsigned, const char *) { return 0; }
double vis_dialtextlen(unsigned, const char *) { return 0; }
int vis_dialgetpos(int, double *, double *) { return -1; }
void vis_dialname(char *out, int) { out[0] = 0; }
void vis_setdialcall(VisDialCall) {}
// Reports an empty list as null with a count of zero; count is written unchecked and must not be
// null.
VisDialItem *vis_dialitems(int, int *count) {
  *count = 0;
  return nullptr;
}
int vis_dialcheck(int) { return 0; }
int vis_dialproc(int, unsigned, uint64_t, int64_t) { return 0; }
int vis_dialwindow(int) { return 0; }
void vis_dlgreset() {}
