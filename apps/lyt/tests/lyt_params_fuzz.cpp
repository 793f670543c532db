// Fuzz target of the parameter set load of the layout editor: the input decodes into the records
// of a parameter set "[part]" (class 402), read into the editor settings with the shell's table.
// A read that fails leaves every setting as it was (the transfer buffers filled from the live
// settings, as each read does first); a read that succeeds leaves the string
// settings within their lengths, and storing the settings over the set again runs.
//
// Input: a sequence of commands, each a first byte c and what it needs:
//   c % 6 = 0  int record: id byte, 4 value bytes
//           1  double record: id byte, 4 bytes of a float
//           2  string record: id byte, length field byte, count byte n, n bytes of text
//           3  long record: id byte, 4 value bytes
//           4  record of type byte, id byte, without value
//           5  a bare int token (4 bytes)
// An id byte selects the id of that position of the stored set's table (settings, the shared
// record's mark at position 98, the editor's block); positions beyond it give unknown ids. A set
// with the mark reads with that table, one without it with the older binding. The set ends with
// -1 unless the input ends with a zero byte.
#include <unistd.h>

#include <cassert>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ddb.h"
#include "ddb_hooks.h"
#include "fuzz_tmp.h"
#include "ldm_layer.h"
#include "lyt_cmd.h"
#include "lyt_params.h"

namespace {

struct Reader {
  const uint8_t *p;
  size_t n;
  uint8_t byte() {
    if (!n) return 0;
    --n;
    return *p++;
  }
  int32_t word() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | byte();
    return static_cast<int32_t>(v);
  }
};

// Positions select the stored set's table (the settings, the mark, the editor's block).
int idof(uint8_t b) {
  const LdmParamDesc *t = lyt_recordtable();
  int n = 0;
  while (t[n].type != LDM_PAR_END) n++;
  return b < n ? t[b].id : 9000 + b;
}

// Writes the decoded records as set "[part]" of file. 0 or -1.
int writeset(const std::string &file, Reader r, bool terminate) {
  DdbHandle h = ddb_open(file.c_str(), 1);
  if (h < 0) return -1;
  int rc = ddb_elemcreate(h, DDB_CLASS_PARAMSETUP, "[part]", 1);
  while (rc == 0 && r.n) {
    const uint8_t c = r.byte();
    switch (c % 6) {
      case 0:
      case 1:
      case 3: {
        const int type = c % 6 == 0 ? LDM_PAR_INT : c % 6 == 1 ? LDM_PAR_DOUBLE : LDM_PAR_LONG;
        rc = ddb_writeint(h, type) || ddb_writeint(h, idof(r.byte())) || ddb_blockbegin(h);
        const int32_t w = r.word();
        float f;
        std::memcpy(&f, &w, sizeof f);
        if (rc == 0 && type == LDM_PAR_DOUBLE) rc = ddb_writedbl(h, f);
        if (rc == 0 && type == LDM_PAR_LONG) rc = ddb_writelong(h, w);
        if (rc == 0 && type == LDM_PAR_INT) rc = ddb_writeint(h, w);
        if (rc == 0) rc = ddb_blockend(h);
        break;
      }
      case 2: {
        const int id = idof(r.byte()), lenfield = r.byte();
        std::string s;
        for (int k = r.byte(); k > 0 && r.n; --k) s += static_cast<char>(r.byte() | 1);
        rc = ddb_writeint(h, LDM_PAR_STRING) || ddb_writeint(h, id) || ddb_blockbegin(h) ||
             ddb_writeint(h, lenfield) || ddb_writestr(h, s.c_str(), 1024) || ddb_blockend(h);
        break;
      }
      case 4:
        rc = ddb_writeint(h, static_cast<int8_t>(r.byte())) || ddb_writeint(h, idof(r.byte()));
        break;
      default: rc = ddb_writeint(h, r.word()); break;
    }
  }
  if (rc == 0 && terminate) rc = ddb_writeint(h, -1);
  if (rc == 0) rc = ddb_elemclose(h);
  return ddb_close(h) == 0 && rc == 0 ? 0 : -1;
}

// The settings behind the table: values and the three strings.
std::vector<std::string> settings() {
  std::vector<std::string> v;
  for (const LdmParamDesc *t = lyt_recordtable(); t->type != LDM_PAR_END; ++t)
    if (t->type == LDM_PAR_INT)
      v.emplace_back(static_cast<const char *>(t->dest), sizeof(int));
    else if (t->type == LDM_PAR_DOUBLE)
      v.emplace_back(static_cast<const char *>(t->dest), sizeof(double));
  for (int n : {2, 3, 5}) v.push_back(*lyt_strparref(n));
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string file =
      vux_fuzztmp("lyt_params_fuzz_" + std::to_string(getpid()) + ".ddb");
  ddb_setsync(0);  // durability is not under test
  unlink(file.c_str());
  const bool terminate = size == 0 || data[size - 1] != 0;
  if (writeset(file, Reader{data, size}, terminate) == 0) {
    *lyt_strparref(2) = "text";
    *lyt_strparref(3) = "lib.ddb";
    *lyt_strparref(5) = "via";
    // Every read first fills the transfer buffers (strings, colour table, airline mode) from the
    // live settings; so does this comparison, which an earlier input's read with the older
    // binding (that leaves the airline buffer apart from the airline mode) must not upset.
    lyt_paramstrings(1);
    const std::vector<std::string> before = settings();
    if (lyt_readparams(file.c_str(), DDB_CLASS_LAYOUTPART, "") != 0) {
      assert(settings() == before);
    } else {
      assert(lyt_strparref(2)->size() <= 200 && lyt_strparref(3)->size() <= 200);
      assert(lyt_strparref(5)->size() <= 40);
      ldm_storeparams(file.c_str(), "[part]", lyt_recordtable());
    }
  }
  unlink(file.c_str());
  return 0;
}
