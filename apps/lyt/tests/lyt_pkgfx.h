// Part packages of the editor tests beside the fixture library's own (dip14): a package of two
// pins written into a design file by the model's fixture builder.
#pragma once

#include <string>

#include "ldm_fixture.h"

namespace lyttest {

// A part package `name` (class 101, box -500..500 internal units on both axes) with two pins "1"
// and "2" of padstack via1 at (-pinx, 0) and (pinx, 0), written into design file f. 0, or -1.
inline int writepackage(const std::string &f, const char *name, double pinx) {
  ldmtok::Toks d = ldmfix::header(-500, -500, 500, 500);
  d.add(ldmfix::part(true, "1", -pinx, 0, 0, 0, 0, "via1", false, 102));
  d.add(ldmfix::part(true, "2", pinx, 0, 0, 0, 0, "via1", false, 102)).add(ldmfix::end());
  return ldmfix::write(f, 101, name, d);
}

}  // namespace lyttest
