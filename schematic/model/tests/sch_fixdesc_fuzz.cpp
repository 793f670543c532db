// Fuzz target of the fixture description reader. The input is a description text. It is read;
// a description that reads is read alike a second time and stored through the fixture builder,
// every element readable afterwards. Nothing crashes; a refused text says where.
#include <cstdint>
#include <cstring>
#include <string>

#include "sch_fixdesc.h"
#include "sch_fuzzenv.h"

using schfuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 4096) return 0;
  schfuzz::reset();
  const std::string text(reinterpret_cast<const char *>(data), size);
  std::vector<schfix::Elem> elems, again;
  std::string err;
  if (sch_readfixdesc(text, &elems, &err) != 0) {
    check(elems.empty() && !err.empty() && err.find(": ") != std::string::npos);
    return 0;
  }
  check(sch_readfixdesc(text, &again, &err) == 0 && again.size() == elems.size());
  const std::string file = schfuzz::path("d.ddb");
  if (schfix::write(file, elems) == 0) {
    for (const schfix::Elem &e : elems) check(schfix::dump(file, e.cls, e.name) != "no element");
  }
  schfuzz::closed();
  schfuzz::finish();
  return 0;
}
