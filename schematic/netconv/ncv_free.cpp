// Free-pin report (".fre") of fremdin, linkport and the packager.
#include <cstdio>
#include <string>

#include "netconv.h"
#include "utl_outfile.h"
#include "utl_path.h"

namespace {

// The "Joined with" lines under net: the nets of its number without pins and without a
// generated name ("@"), in the vector's order.
void joinedlines(const NcvNetlist &nl, const NcvNet &net, std::string *s) {
  for (const NcvNet &other : nl.nets)
    if (&other != &net && other.number == net.number && other.pincount == 0 &&
        other.name.compare(0, 1, "@") != 0)
      *s += "    Joined with /" + other.name + "/;\n";
}

}  // namespace

std::string ncv_freetext(const NcvNetlist &nl, int netform) {
  std::string s = "****\n\n";
  for (const NcvPart &part : nl.parts) {
    s += part.name + " : " + part.macro + " :\n";
    for (const NcvPin &pin : part.pins)
      if (pin.net < 0) s += "  " + pin.name + "\n";
  }
  s += "\n****\n";
  if (netform == NCV_FREE_PARTS) return s;
  for (const NcvNet &net : nl.nets) {
    if (netform == NCV_FREE_JOINED && net.pincount == 0) continue;
    s += " /" + net.name + "/ = " + std::to_string(net.pincount) + ";\n";
    if (netform == NCV_FREE_JOINED) joinedlines(nl, net, &s);
  }
  s += "\n****\n";
  return s;
}

int ncv_writefree(const char *path, const std::string &text) {
  return utl_writefile(utl_expandpath(path), text.data(), text.size());
}
