// File dialog and folder browser of the Qt layer.
#include "plq_filedlg.h"

int plq_filedialog(const PlqFileReq &, std::string *) { return -1; }
int plq_dirdialog(const char *, const char *, int (*)(), std::string *) { return -1; }
int plq_filedlgopen() { return 0; }
std::string plq_filedlgtitle() { return {}; }
std::string plq_filedlgdir() { return {}; }
int plq_filedlgtype(const char *) { return -1; }
int plq_filedlgkey(int) { return -1; }
