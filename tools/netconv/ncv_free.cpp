// Free-pin report (".fre") of fremdin and linkport.
#include <cstdio>
#include <string>

#include "netconv.h"
#include "utl_path.h"

// Formats the report into one string, then writes such a string to disk in a separate step; the
// two functions share no state. A part with no free pin still gets its heading line.
std::string ncv_freetext(const NcvNetlist &nl, int withnets) {
  std::string s = "****\n\n";
  for (const NcvPart &part : nl.parts) {
    s += part.name + " : " + part.macro + " :\n";
    for (const NcvPin &pin : part.pins)
      if (pin.net < 0) s += "  " + pin.name + "\n";
  }
  s += "\n****\n";
  if (!withnets) return s;
  for (const NcvNet &net : nl.nets)
    s += " /" + net.name + "/ = " + std::to_string(net.pincount) + ";\n";
  s += "\n****\n";
  return s;
}

int ncv_writefree(const char *path, const std::string &text) {
  FILE *f = std::fopen(utl_expandpath(path), "w");
  if (f == nullptr) return -1;
  size_t n = std::fwrite(text.data(), 1, text.size(), f);
  int bad = n != text.size() || std::ferror(f);
  // Buffered data may be written only at this point, so a failing close counts as a failed write.
  if (std::fclose(f) != 0) bad = 1;
  return bad ? -1 : 0;
}
