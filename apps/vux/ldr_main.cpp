// Loader: module selection, command line and start.
#include <dirent.h>
#include <fnmatch.h>

#include <cstdio>
#include <cstring>

#include "ldr.h"
#include "plt_spawn.h"
#include "utl_start.h"
#include "utl_text.h"

const LdrModule ldr_modtab[] = {
    {"vuxshell", "*runsh*"},   // main shell (default)
    {"cam", "*runcam*"},       // CAM processor
    {"ixm", "*runixm*"},       // IC design editor (started only)
    {"mskscope", "*rungds*"},  // mask data view (started only)
    {"lyt", "*runlyt*"},       // layout editor
    {"artscope", "*rungb*"},   // CAM view
    {"partmap", "*runpack*"},  // packager
    {"routix", "*runcr*"},     // autorouter
    {"vuxsim", "*runsim*"},    // simulation (started only)
    {"dgr", "*rundgr*"},       // schematic editor
    {"", ""},
};

namespace {

// Appends s to the command-line text within LDR_CMDLEN bytes.
void append(std::string *line, const std::string &s) {
  size_t room = LDR_CMDLEN - std::min<size_t>(line->size(), LDR_CMDLEN);
  line->append(s, 0, std::min(room, s.size()));
}

// Row of the module word, or -1.
int findmodule(const char *word) {
  for (int i = 0; ldr_modtab[i].word[0]; ++i)
    if (std::strcmp(ldr_modtab[i].word, word) == 0) return i;
  return -1;
}

// The first entry of dir (in byte order) that pattern matches; "" when none.
std::string firstmatch(const std::string &dir, const std::string &pattern) {
  DIR *d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return "";
  std::string best;
  while (struct dirent *e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    if (fnmatch(pattern.c_str(), e->d_name, 0) != 0) continue;
    if (best.empty() || std::strcmp(e->d_name, best.c_str()) < 0) best = e->d_name;
  }
  closedir(d);
  return best;
}

}  // namespace

std::string ldr_resolve(const char *arg) {
  char copy[LDR_WORDLEN + 1];
  size_t len = std::strlen(arg);
  if ((arg[0] == '"' || arg[0] == '\'') && len < LDR_WORDLEN + 2) {
    size_t keep = len >= 2 ? len - 2 : 0;
    std::memcpy(copy, arg + 1, keep);
    copy[keep] = '\0';
  } else {
    utl_strncpy(copy, arg, LDR_WORDLEN);
  }
  if (!copy[0]) return arg;
  char dir[LDR_WORDLEN + 1];
  std::strcpy(dir, copy);
  utl_dirpart(dir);  // "" when the copy has no directory part
  std::string match = firstmatch(dir, copy + std::strlen(dir));
  if (match.empty()) return arg;
  return std::string(dir) + match;
}

int ldr_build(const char *self, int argc, char **argv, LdrCommand *out) {
  char dir[LDR_WORDLEN + 1];
  utl_strncpy(dir, self, LDR_WORDLEN);
  if (utl_dirpart(dir) < 0) return -1;
  if (argc > LDR_MAXARGS) argc = LDR_MAXARGS;
  int row = argc > 1 ? findmodule(argv[1]) : -1;
  int first = row >= 0 ? 2 : 1;  // first handed-on argument
  if (row < 0) row = 0;
  const LdrModule &m = ldr_modtab[row];
  std::string program = std::string(dir) + m.word;
  out->line.clear();
  append(&out->line, "\"" + program + "\" ");
  append(&out->line, m.token);
  append(&out->line, std::string(" \"") + dir + "\\\"");
  out->argv = {program, m.token, std::string(dir) + "\\"};
  for (int i = first; i < argc; ++i) {
    std::string a = i == first ? ldr_resolve(argv[i]) : std::string(argv[i]);
    append(&out->line, " " + a);
    out->argv.push_back(a);
  }
  return 0;
}

void ldr_fatal(const char *text) {
  std::printf("LOADER FEHLER: %s!\n", text);
  utl_exit(-1);
}

int ldr_main(int argc, char **argv) {
  LdrCommand cmd;
  if (ldr_build(utl_modulepath(), argc, argv, &cmd) < 0)
    ldr_fatal("Der Programmdirectory Name ist unbekannt");
  // The loader does not wait for the module; a module that cannot be started (its program file
  // missing or not executable) is the loader's failure, not a silent end.
  pid_t pid;
  if (plt_spawn(cmd.argv, &pid) < 0)
    ldr_fatal(("Programm '" + cmd.argv[0] + "' kann nicht gestartet werden").c_str());
  return 1;
}
