// Fuzz target of the design file readers of the layout report: the backannotation request
// lookup and the list of logical netlists changed after a packager run. The input builds a
// design file and then damages it:
//   lines up to a line "--": one element each, "<kind> <name>" with kind 'r' a backannotation
//   request (class 202), 'p' a logical netlist (class 901), anything else a layout (class 100);
//   the rest: patches of three bytes, a 16-bit little-endian offset (modulo the file size) and
//   a byte that is XOR-ed into the file there.
// Both readers must return one of their results, close the file and keep their outputs bounded.
#include <unistd.h>

#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ddb.h"
#include "ddb_hooks.h"
#include "fuzz_tmp.h"
#include "lyt_cmd.h"
#include "lyt_report.h"

namespace {

// Writes the elements of the input's first part; the offset of the patches.
size_t build(const std::string &file, const uint8_t *data, size_t size) {
  std::remove(file.c_str());
  DdbHandle h = ddb_open(file.c_str(), 1);
  size_t at = 0;
  while (at < size) {
    const uint8_t *nl = static_cast<const uint8_t *>(std::memchr(data + at, '\n', size - at));
    size_t end = nl ? size_t(nl - data) : size;
    std::string l(reinterpret_cast<const char *>(data + at), end - at);
    at = end + 1;
    if (l == "--") break;
    if (h < 0 || l.size() < 2) continue;
    int cls = l[0] == 'r' ? DDB_CLASS_BAREQUEST : l[0] == 'p' ? DDB_CLASS_LOGNETLIST : 100;
    if (ddb_elemcreate(h, cls, l.c_str() + 2, 1) == 0) ddb_elemclose(h);
  }
  if (h >= 0) ddb_close(h);
  return at < size ? at : size;
}

void damage(const std::string &file, const uint8_t *data, size_t size) {
  std::vector<char> image;
  {
    std::ifstream in(file, std::ios::binary);
    image.assign(std::istreambuf_iterator<char>(in), {});
  }
  if (image.empty()) return;
  for (size_t i = 0; i + 3 <= size; i += 3) {
    size_t off = (size_t(data[i]) | size_t(data[i + 1]) << 8) % image.size();
    image[off] = char(image[off] ^ data[i + 2]);
  }
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(image.data(), long(image.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string file = [] {
    ddb_setsync(0);
    return vux_fuzztmp("lyt_report_fuzz_" + std::to_string(getpid()) + ".ddb");
  }();
  size_t patches = build(file, data, size);
  damage(file, data + patches, size - patches);

  char name[LYT_NAMEMAX + 1] = "x";
  int r = led_findbarequest(file.c_str(), name);
  assert(r == 0 || r == 1);
  assert(std::strlen(name) <= LYT_NAMEMAX);
  assert(r == 1 || name[0] == 0);

  std::vector<std::string> lines;
  const int run[6] = {0, 0, 0, 1, 1, 1970};  // second, minute, hour, day, month, year
  int c = lyt_changedplans(file.c_str(), run, &lines);
  assert(c == 0 || c == -1);
  assert(c == 0 || lines.empty());
  const std::string head = std::string(lyt_rmsg(LYT_R_PLANCHG)).substr(0, 12);
  for (const std::string &l : lines) assert(l.compare(0, head.size(), head) == 0);
  for (int h = 0; h < DDB_MAXFILES; ++h) assert(ddb_elemstate(h) == DDB_ELEM_NOFILE);
  std::remove(file.c_str());
  return 0;
}
