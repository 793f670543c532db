// Selection dialogs.
#include "vis_seldlg.h"

#include <cstring>

VisSelState vis_sel;

void vis_selreset() {
  vis_sel = VisSelState{};
  vis_sel.sort = VIS_SORT_NATURAL;
  std::strcpy(vis_sel.labels[0], "lokal");
  std::strcpy(vis_sel.labels[1], "global");
}

std::vector<VisSelRow> vis_selrows(const char *, int) { return {}; }
void vis_selsort(int) {}
int vis_selispattern(const char *text) {
  return text && (std::strchr(text, '*') || std::strchr(text, '?'));
}
int vis_refclasses(int, int[3]) { return 0; }
int vis_elemrefs(std::string *, int, const char *, int, int) { return 0; }
int vis_libpartsplit(const char *, const char *, char *, std::string *) { return 0; }
int vis_dirlist(const char *, const char *, const char *, int) { return -1; }
int vis_askname(char *, int, const char *) { return -1; }
int vis_askddbename(char *, const char *, int, const char *) { return -1; }
int vis_askelemname(char *name, const char *file, int cls) {
  return vis_askddbename(name, file, cls, nullptr);
}
int vis_asklibelem(char *, char *, const char *, const char *, int, const char *, const char *,
                   const char *, int) {
  return -1;
}
int vis_asksymname(char *name, char *fileout, const char *project, const char *library, int cls,
                   int libfirst) {
  return vis_asklibelem(name, fileout, project, library, cls, nullptr, nullptr, nullptr, libfirst);
}
int vis_askprogname(char *) { return -1; }
int vis_asklibpart(char *, char *, int, const char *, const char *, const char *, int,
                   const char *) {
  return -1;
}
