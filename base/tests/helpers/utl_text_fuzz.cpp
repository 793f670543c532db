// Fuzz target of the text readers of the utl modules: path expansion, wildcards, natural order,
// numbers with units, command-line split and argument normalisation, numbered names, comma lists
// and file-name parts. Input: one selector byte, then the text; two texts are separated by "\n".
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "utl_path.h"
#include "utl_start.h"
#include "utl_text.h"

namespace {

void names(const std::string &a, const std::string &b) {
  char out[41], prefix[41], suffix[41], list[201];
  int number, width, letter;
  utl_nextname(out, a.c_str());
  if (utl_splitname(a.c_str(), 40, prefix, &number, &width, suffix, &letter) == 0)
    utl_makename(out, 40, prefix, number + 1, width, suffix, letter);
  utl_copypath(list, a.c_str());
  utl_listinsert(list, b.c_str(), 200);
  utl_listfind(list, b.c_str());
}

void fileparts(const std::string &a, const std::string &b) {
  char buf[201];
  utl_basename(a.c_str());
  utl_elemnamefromfile(a.c_str());
  utl_stripext(a.c_str());
  utl_copypath(buf, a.c_str());
  utl_setext(buf, b.c_str(), (int)a.size() % 3);
  utl_copypath(buf, a.c_str());
  utl_cleanname(buf);
  utl_copypath(buf, a.c_str());
  utl_firstword(buf);
  utl_copypath(buf, a.c_str());
  utl_dirpart(buf);
  utl_versiontext(a.c_str(), (int)b.size() % 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
  text = text.c_str();  // texts end at their first zero byte
  size_t nl = text.find('\n');
  std::string a = text.substr(0, nl), b = nl == std::string::npos ? "" : text.substr(nl + 1);
  switch (data[0] % 8) {
    case 0: {
      static char file[201] = "/home/u/proj.v2/board.ddb", elem[41] = "main";
      utl_setproject(file, elem);
      utl_expandpath(text.c_str());
      break;
    }
    case 1:
      utl_wildmatch(a.c_str(), b.c_str());
      utl_wildmatchi(a.c_str(), b.c_str());
      break;
    case 2: utl_strcmpnum(a.c_str(), b.c_str()); break;
    case 3:
      utl_atofsi(text.c_str());
      utl_atoflen(text.c_str(), 1.0);
      break;
    case 4: {
      utl_splitcmdline(text.c_str());
      std::string arg = text;
      char *argv[] = {arg.data()};
      utl_unquoteargs(1, argv);
      break;
    }
    case 5: names(a, b); break;
    case 6: fileparts(a, b); break;
    default: {
      const char *args[] = {"*runsh*", "%pdir%", a.c_str(), b.c_str(), nullptr};
      utl_buildcmdline("dgr", args);
      break;
    }
  }
  return 0;
}
