// Fuzz target of the element file readers: a design file with a class list of parts whose names
// and comment elements come from the input is read by the comment reader and the contents list,
// and the names go through the update list's records.
//
// Input: byte 0 gives the number of names (0..4); each name is a length byte (1..40 after
// reduction) and its bytes; the rest decodes into tokens (ldm_tokens.h), written as the comment
// element of every part of the list.
#include <unistd.h>

#include <cassert>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ddb.h"
#include "ddb_hooks.h"
#include "fuzz_tmp.h"
#include "ldm_tokens.h"
#include "lyt_efiles.h"
#include "vis_namelist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string file = [] {
    ddb_setsync(0);  // durability is not under test
    return vux_fuzztmp("lyt_efiles_fuzz_" + std::to_string(getpid()) + ".ddb");
  }();
  if (size == 0) return 0;
  size_t at = 0;
  const std::vector<std::string> names = ldmtok::names(data, size, &at);
  ldmtok::Toks comment = ldmtok::decode(data + at, size - at);

  unlink(file.c_str());
  DdbHandle h = ddb_open(file.c_str(), 1);
  if (h < 0) return 0;
  std::vector<std::string> stored;  // names the file layer took
  for (const std::string &n : names) {
    if (ldmtok::writeelem(h, 101, n, ldmtok::Toks{}.i(0)) != 0) continue;
    stored.push_back(n);
    ldmtok::writeelem(h, 101 + DDB_CLASS_COMMENT, n, comment);
  }
  ddb_close(h);

  h = ddb_open(file.c_str(), 0);
  if (h >= 0) {
    for (const std::string &n : stored) {
      char text[LYT_COMMENTMAX + 2];
      std::memset(text, 'x', sizeof text);
      text[LYT_COMMENTMAX + 1] = 0;
      if (lyt_readcomment(h, 101, n.c_str(), text) == 0)
        assert(std::strlen(text) <= size_t(LYT_COMMENTMAX));
      assert(ddb_elemstate(h) == DDB_ELEM_IDLE);  // the comment element is closed again
    }
    ddb_close(h);
  }

  std::vector<std::string> lines;
  if (lyt_filelist(file.c_str(), 101, 1, &lines) == 0) {
    assert(lines.size() <= stored.size());
    for (const std::string &l : lines) assert(l.size() <= size_t(DDB_NAMELEN + 1 + LYT_COMMENTMAX));
  }
  std::vector<std::string> cols = lyt_namecolumns(lines, 80);
  assert(cols.size() <= lines.size());

  vis_nameclr();
  for (const std::string &n : stored) lyt_updaterecord(n.size() % 2, 101, n.c_str());
  std::vector<std::string> list = lyt_updatelines(101, "x", file.c_str(), "lib.ddb");
  assert(list.size() <= 8 + stored.size());
  vis_nameclr();
  unlink(file.c_str());
  return 0;
}
