// Fuzz target of the text placement prompt: a prompt format built from names (part and
// attribute names of design files), a text and a layer name, separated by zero bytes. The
// result is bounded, takes nothing but the three inputs, and a format without "%" comes back
// unchanged.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>

#include "lyt_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string parts[3];
  int k = 0;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && k < 2)
      ++k;
    else if (data[i] != 0)
      parts[k] += char(data[i]);
  }
  const std::string &fmt = parts[0], &text = parts[1], &layer = parts[2];
  const std::string out = lyt_textprompt(fmt.c_str(), text.c_str(), layer.c_str());
  assert(out.size() <= size_t(LYT_TEXTPROMPTMAX));
  assert(out.size() <= fmt.size() + text.size() + layer.size());
  if (fmt.find('%') == std::string::npos) assert(out == fmt.substr(0, size_t(LYT_TEXTPROMPTMAX)));
  return 0;
}
