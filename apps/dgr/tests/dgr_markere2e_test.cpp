// Contact areas in a marker end to end (dgr_runfx.h): the program dgr_run_marker loads the
// fixture's marker "pin" and runs command 503 there; the marker's snapshots are compared token
// for token (read from snap.ddb, where the runner stores them).
#include <cstdlib>

#include "dgr_runfx.h"

namespace {

using dgrrun::RunE2e;
using dgrrun::Step;

// The contact areas of command 503 in a marker: "Fertig &+ Neu" stores two, each its own undo
// step; undo and redo give the marker back token for token.
TEST_F(RunE2e, ContactAreasInMarker) {
  fixture("  header 0 0 2000 1000\n");
  std::vector<Step> v = spawn("dgr_run_marker");
  EXPECT_NE(out.find("load 0\n"), std::string::npos) << out;
  ASSERT_EQ(v.size(), 1u) << out;
  const Step &s = v[0];
  EXPECT_EQ(s.rc, 0);
  EXPECT_EQ(s.undo, 0);
  EXPECT_EQ(s.redo, 0);
  const size_t at = out.find("half ");
  ASSERT_NE(at, std::string::npos) << out;
  const int half = std::atoi(out.c_str() + at + 5);
  auto marker = [&](int n) {
    return dgrrun::snapshot(dir.file("snap.ddb"), SED_CLASS_MARKER, "s" + std::to_string(n));
  };
  EXPECT_EQ(marker(s.undone), marker(s.before));
  EXPECT_EQ(marker(s.redone), marker(s.after));
  // The contact areas of each snapshot: the marker's own, one, then both new ones.
  auto contacts = [&](int n) {
    const std::string name = "s" + std::to_string(n);
    if (sed_readelem(dir.file("snap.ddb").c_str(), SED_CLASS_MARKER, name.c_str(), 0, 0, 0, 0, 0,
                     0) < 0)
      return -1;
    int k = 0;
    for (SedNode *n = sed_fig.head; n; n = n->next)
      if (auto *p = static_cast<SedPoly *>(sed_objrec(n->object, SED_OBJ_POLY)))
        k += p->type == SED_POLY_CONTACT;
    sed_closeelem();
    return k;
  };
  EXPECT_EQ(contacts(s.before), 1);
  EXPECT_EQ(contacts(half), 2);
  EXPECT_EQ(contacts(s.after), 3);
  EXPECT_EQ(contacts(s.redone), 3);
}

}  // namespace
