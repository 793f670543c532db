// Fuzz target of the connection-list functions: the first part of the bytes is a command stream
// that stores parts and pins under arbitrary names (blanks, control characters, capitals, long
// names) and writes the list; the rest becomes the token stream of a part list entry and of a
// logical part definition, which con_getddbpattrib and con_getlogpart read back. Every call must
// answer with a result, never crash or read beyond its data.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "../../common/ul_tables.h"
#include "../uli_int.h"
#include "ddb.h"
#include "ddb_hooks.h"
#include "fuzz_tmp.h"
#include "ul_fuzzcall.h"

namespace {

UliCell cell(int type, int i, const char *s) {
  UliCell c;
  uli_celltemplate(&c);
  c.type = static_cast<uint8_t>(type);
  c.ival = i;
  c.ptr = const_cast<char *>(s);  // copied by the push
  return c;
}
UliCell str(const std::string &s) { return cell(ULI_STR, 0, s.c_str()); }

using ulfuzz::call;

struct Reader {
  const uint8_t *data;
  size_t size, i = 0;
  bool more() const { return i < size; }
  uint8_t byte() { return i < size ? data[i++] : 0; }
  // A name of 0..63 bytes.
  std::string name() {
    size_t n = std::min<size_t>(byte() % 64, size - i);
    std::string s(reinterpret_cast<const char *>(data + i), n);
    i += n;
    return s.substr(0, s.find('\0'));
  }
};

void writeelem(DdbHandle h, int cls, Reader &r) {
  ddb_elemcreate(h, cls, "p", 1);
  while (r.more()) {
    uint8_t k = r.byte();
    switch (k % 4) {
      case 0: ddb_writeint(h, k >> 4); break;
      case 1: ddb_writeint(h, static_cast<int8_t>(r.byte())); break;
      case 2: ddb_writestr(h, r.name().c_str(), 250); break;
      case 3: ddb_writeint(h, 0); break;
    }
    if (k == 0xFF) break;  // the rest goes to the next element
  }
  ddb_elemclose(h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static std::string dir = [] {
    std::string t = vux_fuzztmp("ulconfuzzXXXXXX");
    return std::string(mkdtemp(t.data()));
  }();
  static bool started = (uli_init(0x40, nullptr), ddb_setsync(0), true);
  (void)started;
  std::string plan = dir + "/plan.ddb", lib = dir + "/lib.ddb";
  UliProgram p;
  Reader r{data, size};
  // Command stream, ended by a zero byte.
  for (uint8_t op; r.more() && (op = r.byte()) != 0;) {
    switch (op % 4) {
      case 0: call(&p, "con_storepart", {str(r.name()), str(r.name())}); break;
      case 1: call(&p, "con_storepin", {str(r.name()), str(r.name()), str(r.name())}); break;
      case 2: call(&p, "con_write", {str(plan), str(r.name())}); break;
      case 3: call(&p, "con_clear", {}); break;
    }
  }
  call(&p, "con_write", {str(plan), str("plan")});
  DdbHandle h = ddb_open(plan.c_str(), 1);
  if (h >= 0) {
    writeelem(h, DDB_CLASS_DGRPARTLIST, r);
    writeelem(h, DDB_CLASS_LOGICLIB, r);
    ddb_close(h);
  }
  for (const char *attr : {"", "!", "!a", "a"})
    call(&p, "con_getddbpattrib", {str(plan), str("p"), str("plan"), str(attr), str("")});
  call(&p, "con_setddbpattrib", {str(plan), str("p"), str("plan"), str("a"), str("v")});
  for (int width : {1, 7, 80})
    call(&p, "con_getlogpart", {str(plan), str("p"), cell(ULI_INT, width, nullptr), str("")});
  call(&p, "con_deflogpart", {str(lib), str("q"), str("m"), cell(ULI_INT, 1, nullptr)});
  ddb_closeall();
  unlink(plan.c_str());
  return 0;
}
