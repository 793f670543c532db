// User Language file handles (ten, process-wide, owned by the program that opened them), the
// file error mode, and the working file output functions fprintf, fputc, fputs and mkdir. A
// failure goes through uli_fileerror: in the file error mode (the start state) it stops the
// program with 17 (access), 18 (read) or 19 (write) and the expanded file name; otherwise the
// function returns -1.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "uli_int.h"
#include "utl_path.h"
#include "utl_text.h"

UliFile uli_files[ULI_NFILES];
std::string uli_lastwritten;
int uli_fileerrmode = 1;

int uli_fileclose(UliFile &f) {
  // The stream is gone even when its close failed: the handle is free again either way.
  bool closed = !f.fp || std::fclose(f.fp) == 0;
  if (f.created && (f.failed || !closed)) unlink(utl_expandpath(f.name));
  f = UliFile{nullptr, nullptr, "", -1};
  return closed ? 0 : -1;
}

void uli_filesreset() {
  for (auto &f : uli_files) uli_fileclose(f);
  uli_fileerrmode = 1;
}

int uli_fileerror(int code, const char *name) {
  if (!uli_fileerrmode) return 0;
  utl_strncpy(uli_err.detail, name ? name : "", sizeof uli_err.detail - 1);
  return uli_fail(code);
}

int uli_filecheck(int handle, UliProgram *p, int mode) {
  if (handle < 0 || handle >= ULI_NFILES) return -1;
  const UliFile &f = uli_files[handle];
  if (f.owner != p || !f.fp) return -1;
  return f.mode >= mode ? 0 : -1;
}

void uli_fcloseall(UliProgram *p) {
  for (auto &f : uli_files)
    if (f.owner == p) uli_fileclose(f);
}

namespace {

std::string expanded(const char *name) { return utl_expandpath(name); }

// Handle argument n: the file record when usable for the mode, else null after the file error.
// *stop is set when the program must stop.
UliFile *usable(UliProgram *p, int n, int mode, int *stop) {
  UliCell *h = uli_param(p, n);
  int k = h ? h->ival : -1;
  if (!h || uli_filecheck(k, p, mode) < 0) {
    const char *name = k >= 0 && k < ULI_NFILES ? uli_files[k].name : "";
    *stop = uli_fileerror(ULI_ERR_FILEACCESS, *name ? expanded(name).c_str() : "");
    return nullptr;
  }
  return &uli_files[k];
}

int fail(UliCell *res, int code, const char *name) {
  uli_setint(res, -1);
  return uli_fileerror(code, name);
}

// Open mode of fopen: read mode class (1 read, 2 write) and the stdio mode text.
bool openmode(int mode, int *cls, const char **text) {
  static const char *const t[] = {"r", "w", "a", "rb", "wb", "ab"};
  if (mode < 0 || mode > 5) return false;
  *cls = mode == 0 || mode == 3 ? 1 : 2;
  *text = t[mode];
  return true;
}

int f_fopen(UliProgram *p, UliCell *res) {
  const char *name = uli_cellstr(uli_param(p, 1));
  int mode = uli_cellint(uli_param(p, 2));
  uli_setint(res, -1);
  if (!*name) return fail(res, ULI_ERR_FILEACCESS, "");
  std::string full = expanded(name);
  int k = 0;
  while (k < ULI_NFILES && (uli_files[k].owner || uli_files[k].fp)) k++;
  if (k == ULI_NFILES) return fail(res, ULI_ERR_FILEACCESS, full.c_str());
  int cls;
  const char *text;
  if (!openmode(mode & ~8, &cls, &text)) return fail(res, ULI_ERR_FILEACCESS, full.c_str());
  struct stat st;
  const bool existed = cls == 1 || stat(full.c_str(), &st) == 0;
  FILE *fp = std::fopen(full.c_str(), text);
  if (!fp) return fail(res, cls == 1 ? 18 : 19, full.c_str());
  if (cls == 2) uli_lastwritten = full.substr(0, 200);
  if (mode & 8) {
    if (std::fclose(fp) != 0) {
      if (!existed) unlink(full.c_str());
      return fail(res, ULI_ERR_FILEACCESS, full.c_str());
    }
    uli_setint(res, k);
    return 0;
  }
  UliFile &f = uli_files[k];
  f.owner = p;
  f.fp = fp;
  utl_strncpy(f.name, name, 200);
  f.mode = cls;
  f.created = !existed;
  f.failed = 0;
  uli_setint(res, k);
  return 0;
}

int f_fclose(UliProgram *p, UliCell *res) {
  int stop = 0;
  UliFile *f = usable(p, 1, 0, &stop);
  if (!f) return uli_setint(res, -1), stop;
  std::string name = expanded(f->name);
  return uli_fileclose(*f) == 0 ? 0 : fail(res, ULI_ERR_FILEACCESS, name.c_str());
}

int f_fcloseall(UliProgram *p, UliCell *) {
  uli_fcloseall(p);
  uli_compreset();
  return 0;
}

int f_feof(UliProgram *p, UliCell *res) {
  int stop = 0;
  UliFile *f = usable(p, 1, 0, &stop);
  if (!f) return uli_setint(res, -1), stop;
  uli_setint(res, std::feof(f->fp) ? 16 : 0);
  return 0;
}

int f_fgetc(UliProgram *p, UliCell *res) {
  int stop = 0;
  UliFile *f = usable(p, 1, 0, &stop);
  if (!f) return uli_setint(res, -1), stop;
  int c = std::fgetc(f->fp);
  uli_setint(res, c == EOF ? -1 : c);
  return 0;
}

// fgets(string &line, int size, int handle)
int f_fgets(UliProgram *p, UliCell *res) {
  int stop = 0;
  UliFile *f = usable(p, 3, 0, &stop);
  uli_setint(res, -1);
  if (!f) return stop;
  UliCell *line = uli_param(p, 1);
  if (line) uli_setstr(line, nullptr);
  int size = uli_cellint(uli_param(p, 2));
  if (size <= 0) return fail(res, ULI_ERR_FILEACCESS, expanded(f->name).c_str());
  std::string buf(static_cast<size_t>(size), '\0');
  if (!std::fgets(buf.data(), size, f->fp))
    return fail(res, ULI_ERR_FILEREAD, expanded(f->name).c_str());
  if (line && uli_setstr(line, buf.c_str()) < 0) return -1;
  uli_setint(res, 0);
  return 0;
}

int f_rewind(UliProgram *p, UliCell *) {
  int stop = 0;
  UliFile *f = usable(p, 1, 0, &stop);
  if (f) std::rewind(f->fp);
  return stop;
}

int f_remove(UliProgram *p, UliCell *res) {
  const char *name = uli_cellstr(uli_param(p, 1));
  std::string full = *name ? expanded(name) : "";
  if (!*name || (std::remove(full.c_str()) != 0 && rmdir(full.c_str()) != 0))
    return fail(res, ULI_ERR_FILEACCESS, full.c_str());
  return 0;
}

int f_rename(UliProgram *p, UliCell *res) {
  const char *a = uli_cellstr(uli_param(p, 1)), *b = uli_cellstr(uli_param(p, 2));
  if (!*a || !*b) return fail(res, ULI_ERR_FILEACCESS, "");
  std::string from = expanded(a).substr(0, 200), to = expanded(b);
  if (std::rename(from.c_str(), to.c_str()) != 0) return fail(res, ULI_ERR_FILEACCESS, to.c_str());
  return 0;
}

int f_exit(UliProgram *p, UliCell *res) {
  uli_fcloseall(p);
  uli_compreset();
  uli_setint(res, uli_cellint(uli_param(p, 1)));
  p->pc = uli_progcodecount(p);
  return 0;
}

int f_fseterrmode(UliProgram *p, UliCell *) {
  uli_fileerrmode = uli_cellint(uli_param(p, 1)) ? 1 : 0;
  return 0;
}

// Writes text to a usable write handle; compressed while compression is on.
int writeout(UliFile *f, const std::string &text) {
  if (text.empty()) return 0;
  if (uli_compon()) return uli_compwrite(f->fp, text.data(), text.size());
  return std::fwrite(text.data(), 1, text.size(), f->fp) == text.size() ? 0 : -1;
}

// fprintf(int handle, string format, ...): the whole format is processed; a failed write is
// reported after it (file error 19).
int f_fprintf(UliProgram *p, UliCell *res) {
  int stop = 0;
  UliFile *f = usable(p, 1, 2, &stop);
  if (!f) return uli_setint(res, -1), stop;
  std::string out;
  if (uli_format(p, uli_cellstr(uli_param(p, 2)), 3, out) < 0) return -1;
  if (std::fwrite(out.data(), 1, out.size(), f->fp) != out.size())
    return f->failed = 1, fail(res, ULI_ERR_FILEWRITE, expanded(f->name).c_str());
  return 0;
}

// fputc(char c, int handle)
int f_fputc(UliProgram *p, UliCell *res) {
  int stop = 0;
  UliFile *f = usable(p, 2, 2, &stop);
  if (!f) return uli_setint(res, -1), stop;
  UliCell *c = uli_param(p, 1);
  if (!c) return fail(res, ULI_ERR_FILEACCESS, expanded(f->name).c_str());
  if (std::fputc(static_cast<unsigned char>(c->chr), f->fp) == EOF)
    return f->failed = 1, fail(res, ULI_ERR_FILEWRITE, expanded(f->name).c_str());
  return 0;
}

// fputs(string s, int handle)
int f_fputs(UliProgram *p, UliCell *res) {
  int stop = 0;
  UliFile *f = usable(p, 2, 2, &stop);
  if (!f) return uli_setint(res, -1), stop;
  if (writeout(f, uli_cellstr(uli_param(p, 1))) < 0)
    return f->failed = 1, fail(res, ULI_ERR_FILEWRITE, expanded(f->name).c_str());
  return 0;
}

int f_mkdir(UliProgram *p, UliCell *res) {
  const char *name = uli_cellstr(uli_param(p, 1));
  if (!*name) return fail(res, ULI_ERR_FILEACCESS, "");
  std::string full = expanded(name);
  if (::mkdir(full.c_str(), 0777) != 0) return fail(res, ULI_ERR_FILEWRITE, full.c_str());
  return 0;
}

const UliFuncDef defs[] = {
    {"fopen", f_fopen},
    {"fclose", f_fclose},
    {"fcloseall", f_fcloseall},
    {"feof", f_feof},
    {"fgetc", f_fgetc},
    {"fgets", f_fgets},
    {"rewind", f_rewind},
    {"remove", f_remove},
    {"rename", f_rename},
    {"exit", f_exit},
    {"fseterrmode", f_fseterrmode},
    {"fprintf", f_fprintf},
    {"fputc", f_fputc},
    {"fputs", f_fputs},
    {"mkdir", f_mkdir},
};

}  // namespace

const UliFuncGroup uli_grp_file = {defs, sizeof defs / sizeof defs[0]};
