// Fuzz target of the answers to the library question: any answer (up to its first zero byte)
// with any setup library name (the bytes after it) stands for no library, a bad name or a
// bounded design file name free of control characters, "?" and "*"; the shown form of any name
// has at most 20 bytes.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "lyt_cmd.h"
#include "lyt_groupset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string bytes(reinterpret_cast<const char *>(data), size);
  std::string answer = bytes.c_str();
  std::string setupdef = answer.size() < bytes.size() ? bytes.substr(answer.size() + 1) : "";
  setupdef = setupdef.c_str();
  char out[LYT_PATHMAX + 1];
  int kind = lyt_libanswer(answer.c_str(), setupdef.c_str(), out);
  size_t n = std::strlen(out);
  assert(n <= size_t(LYT_PATHMAX));
  switch (kind) {
    case LYT_LIB_NONE:
    case LYT_LIB_BAD: assert(n == 0); break;
    case LYT_LIB_NAME:
      assert(n > 0);
      for (size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        assert(c >= 32 && c != '?' && c != '*');
      }
      break;
    default: assert(!"unknown answer kind");
  }
  char shown[21];
  lyt_libshort(answer.c_str(), shown);
  assert(std::strlen(shown) <= 20);
  assert(answer.size() <= 20 ? answer == shown : std::strncmp(shown, "...", 3) == 0);
  return 0;
}
