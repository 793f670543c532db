// Dialog windows with controls (see plq_dialog.h).
#include "plq_dialog.h"

int plq_dlgcreate(const char *, int, int, int, int, unsigned, PlqDlgProc) { return -1; }
int plq_dlgaddctl(int, int, int, unsigned, int, int, int, int, const char *) { return -1; }
void plq_dlgstart(int) {}
void plq_dlgdestroy(int) {}
int plq_dlgexists(int) { return 0; }
void plq_dlgpump(int) {}
void plq_dlgplacement(int, PlqRect *, int *) {}
void plq_dlgsetplacement(int, const PlqRect &, int) {}
void plq_dlgclientsize(int, int *w, int *h) { *w = *h = 0; }
void plq_dlgframe(int *w, int *h) { *w = *h = 0; }
void plq_dlgraise(int) {}
void plq_dlgsetfont(int, int, int) {}
void plq_dlgsettext(int, int, const char *) {}
std::string plq_dlggettext(int, int) { return {}; }
void plq_dlgsetlimit(int, int, int) {}
void plq_dlgsetselection(int, int, int, int) {}
void plq_dlgsettooltip(int, int, const char *) {}
void plq_dlgsetcheck(int, int, int) {}
int plq_dlggetcheck(int, int) { return 0; }
void plq_dlgshowctl(int, int, int) {}
void plq_dlgenable(int, int, int) {}
void plq_dlgsetfocus(int, int) {}
int plq_dlgfocus(int) { return 0; }
void plq_dlgsetrect(int, int, int, int, int, int) {}
int plq_dlgrect(int, int, PlqRect *) { return -1; }
int plq_dlgisvisible(int, int) { return 0; }
void plq_dlgclearrows(int, int) {}
void plq_dlgaddrow(int, int, const char *) {}
int plq_dlgrowcount(int, int) { return 0; }
std::string plq_dlgrowtext(int, int, int) { return {}; }
void plq_dlgsetcursel(int, int, int) {}
int plq_dlgcursel(int, int) { return -1; }
void plq_dlgsetrowsel(int, int, int, int) {}
int plq_dlgrowsel(int, int, int) { return 0; }
void plq_dlgsettop(int, int, int) {}
int plq_dlgtop(int, int) { return 0; }
void plq_dlgsetcolwidth(int, int, int) {}
void plq_dlgaddcolumn(int, int, const char *, int) {}
int plq_dlgcolumnwidth(int, int, int) { return 0; }
int plq_dlgaddline(int, int, const char *) { return -1; }
void plq_dlgsetcell(int, int, int, int, const char *) {}
int plq_imageload(const char *, int, int) { return 0; }
int plq_imagefrompixels(const uint32_t *, int, int) { return 0; }
void plq_imagefree(int) {}
void plq_dlgsetimage(int, int, int) {}
int plq_dlggrab(int, std::vector<uint32_t> *, int *, int *) { return -1; }
int plq_setclipboardtext(const char *) { return -1; }
void plq_dlgsynthclick(int, int) {}
void plq_dlgsynthtype(int, int, const char *) {}
void plq_dlgsynthkey(int, int, int, unsigned) {}
void plq_dlgsynthrow(int, int, int, int, unsigned) {}
void plq_dlgsynthcolumn(int, int, int) {}
void plq_dlgsynthtab(int, int, int) {}
void plq_dlgsynthcombo(int, int, int) {}
void plq_dlgsynthfocus(int, int) {}
void plq_dlgsynthclose(int) {}
void plq_dlgsynthresize(int, int, int) {}
