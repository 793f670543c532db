// Test helper: writes its argument vector, each argument followed by a zero byte, to the file
// named by VUX_ARGECHO_OUT, and ends with the exit code given by VUX_ARGECHO_CODE (default 0).
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv) {
  const char *out = std::getenv("VUX_ARGECHO_OUT");
  if (!out) return 2;
  std::FILE *f = std::fopen(out, "wb");
  if (!f) return 3;
  for (int i = 0; i < argc; ++i) std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, f);
  std::fclose(f);
  const char *code = std::getenv("VUX_ARGECHO_CODE");
  return code ? std::atoi(code) : 0;
}
