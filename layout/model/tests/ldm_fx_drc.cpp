// Test-only: the batch design rule check and the overlap scan for ldmtool.
#include "ldm_fx_drc.h"

#include <cstring>
#include <string>

#include "drc.h"

namespace ldmfix {

// Runs the chosen check first, because the count, the report lines and the record list printed
// afterwards are all read from the state it leaves in the checker.
int drcrun(const char *what, FILE *out) {
  int rc;
  if (std::strcmp(what, "batch") == 0)
    rc = drc_batch(drc_getselfexcl(), drc_getkeepoutmask(), nullptr, nullptr);
  else if (std::strcmp(what, "overlap") == 0)
    rc = drc_overlapscan(nullptr, nullptr);
  else
    return -2;
  std::fprintf(out, "%s: result %d, %d records\n", what, rc, drc_errcount());
  // The first call only measures; the second gets one byte more for the terminator.
  int need = drc_reportlines(nullptr, 0);
  if (need > 0) {
    std::string text(static_cast<size_t>(need) + 1, '\0');
    drc_reportlines(text.data(), need + 1);
    std::fputs(text.c_str(), out);
  }
  char id[DRC_IDMAX + 1];
  for (int e = drc_errhead(); e >= 0; e = drc_errnext(e)) {
    const DrcError *r = drc_errrecord(e);
    // An index without a record is skipped, and the walk goes on from it.
    if (!r) continue;
    drc_errorid(r, id);
    std::fprintf(out, "%s kind %d%s\n", id, r->kind & 0xffff, r->hidden ? " hidden" : "");
  }
  return rc;
}

}  // namespace ldmfix
