// Test stub of a started module: writes its argument vector, each argument followed by a zero
// byte, to the file named like the program as it was started (argument 0) with ".args" appended,
// and ends with exit code 0. The file appears whole (written under another name, then renamed).
// Copied into a test's program directory under the module's name (lyt, dgr, vuxshell, ...), it
// records how that module was started.
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char **argv) {
  std::string out = std::string(argv[0]) + ".args";
  std::string tmp = out + ".part";
  std::FILE *f = std::fopen(tmp.c_str(), "wb");
  if (!f) return 3;
  for (int i = 0; i < argc; ++i) std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, f);
  if (std::fclose(f) != 0) return 3;
  return std::rename(tmp.c_str(), out.c_str()) == 0 ? 0 : 3;
}
