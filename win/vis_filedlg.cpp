// File dialogs and file name prompts.
#include "vis_filedlg.h"

// Keeps the two names used by the file dialogs in vis_filedlg and gives fixed answers to the
// prompts, which return -1 and leave the path buffers untouched.
VisFileDlg vis_filedlg = {6, nullptr, nullptr};

void vis_filedlgreset() { vis_filedlg = VisFileDlg{6, nullptr, nullptr}; }
void vis_filedlgnames(const char *ddbname, const char *projname) {
  // Only the pointers are stored, so both strings must stay valid until they are replaced or
  // vis_filedlgreset drops them.
  vis_filedlg.ddbname = ddbname;
  vis_filedlg.projname = projname;
}
int vis_pathhasext(const char *, const char *) { return 0; }
int vis_pathendmatch(const char *, const char *) { return 0; }
int vis_refusedext(const char *) { return 0; }
int vis_filedialog(const char *, const char *, char *, int) { return -1; }
int vis_askddbfname(char *, int, const char *) { return -1; }
int vis_askddbfile(char *path, int flags) { return vis_askddbfname(path, flags, nullptr); }
int vis_asksrcfname(char *) { return -1; }
int vis_askfilename(char *, const char *, const char *) { return -1; }
int vis_askplotfname(char *, const char *) { return -1; }
int vis_askdirname(char *, const char *, const char *) { return -1; }
int vis_readprogname(char *) { return -1; }
