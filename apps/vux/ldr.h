// Loader vux: the user's entry point into the suite. It picks a module by its first argument,
// starts that module's program file from its own directory with the module's start token, the
// directory and the remaining arguments, and ends at once. No window, no message set, no design
// file; of the base library only the bounded texts and the directory cut.
//
// Command-line text of the started module (at most LDR_CMDLEN bytes, every append cut there; it
// is what logs and tests see):
//   "<dir><module>" <token> "<dir>\" <arg> <arg> ...
// where <dir> is the loader's own directory ending in its separator (so "/opt/vux/" is written
// "/opt/vux/\" between the quotes) and the arguments are handed on unquoted. The process gets the
// argument vector of the same parts, one entry each: <dir><module>, <token>, <dir>\ and the
// handed-on arguments as they are, so a name holding blanks stays one argument.
#pragma once

#include <string>
#include <vector>

inline constexpr int LDR_CMDLEN = 2010;  // command-line text, bytes
inline constexpr int LDR_MAXARGS = 10;   // argument 0 and at most nine arguments
inline constexpr int LDR_WORDLEN = 200;  // module word, start token, paths: bytes

// One row of the module table: the module word (also the base name of the program file) and the
// start token the module's main checks.
struct LdrModule {
  char word[LDR_WORDLEN + 1];
  char token[LDR_WORDLEN + 1];
};
// The module table; row 0 (vuxshell) is the default. Ended by a row with an empty word.
extern const LdrModule ldr_modtab[];

// A built module start.
struct LdrCommand {
  std::string line;               // the command-line text
  std::vector<std::string> argv;  // the argument vector of the new process
};

// ldr_build: builds the start for own program path self (argument 0, at most 200 bytes) and the
// arguments argv[1..argc-1] (only the first nine count). Returns 0, or -1 when self holds no
// directory separator (the own directory is unknown).
int ldr_build(const char *self, int argc, char **argv, LdrCommand *out);

// ldr_resolve: the lookup of the first handed-on argument. A copy of at most 200 bytes is taken
// (an argument in double quotes or apostrophes loses its first and last byte); its last path
// component is matched as a wildcard pattern (fnmatch) against the entries of its directory as
// written (the current directory when it has none). The first match in byte order, "." and ".."
// excepted, gives the copy's directory part followed by the match; without a match the argument
// is returned unchanged, quotes included.
std::string ldr_resolve(const char *arg);

// ldr_main: the loader's main: builds the start of the module its arguments name and starts it
// (posix_spawn, no waiting). Returns 1 (the loader's success code) once the module runs; ends
// the process through ldr_fatal when its own directory is unknown, and with
// "Programm '<dir><module>' kann nicht gestartet werden" when the module's program file cannot
// be started (missing, not executable).
int ldr_main(int argc, char **argv);

// ldr_fatal: prints "LOADER FEHLER: <text>!\n" on standard output and ends the process with exit
// code -1 (255).
[[noreturn]] void ldr_fatal(const char *text);
