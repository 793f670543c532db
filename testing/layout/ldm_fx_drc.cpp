// Test-only: the batch design rule check and the overlap scan for ldmtool.
#include "ldm_fx_drc.h"

#include <cstring>
#include <string>

#include "drc.h"

namespace ldmfix {

namespace {

// The layout report's open connections line (the first reason that applies), when there are
// open connections.
void openline(const DrcBoardCounts &c, FILE *out) {
  if (c.open <= 0) return;
  // The order of the tests is the order of precedence: with one short and two missing pins the
  // line names "Kurzschluesse" alone. Any reason also turns the count into a lower bound, printed
  // with ">=".
  const char *reason = c.shorts > 0        ? "Kurzschluesse"
                       : c.unplaced > 0    ? "fehlende Bauteile"
                       : c.missingpins > 0 ? "fehlende Pins"
                       : c.typeerrors > 0  ? "Bauteiltypfehler"
                                           : nullptr;
  if (reason)
    std::fprintf(out, "Anzahl offene Verbindungen .....: >=%d (%s!)\n", c.open, reason);
  else
    std::fprintf(out, "Anzahl offene Verbindungen .....: %d\n", c.open);
}

}  // namespace

int drcrun(const char *what, FILE *out) {
  int rc;
  if (std::strcmp(what, "batch") == 0)
    rc = drc_batch(drc_getselfexcl(), drc_getkeepoutmask(), nullptr, nullptr);
  else if (std::strcmp(what, "overlap") == 0)
    rc = drc_overlapscan(nullptr, nullptr);
  else
    return -2;
  // Printed for a failed run too; the counts and records that follow are then what the run left
  // behind.
  std::fprintf(out, "%s: result %d, %d records\n", what, rc, drc_errcount());
  DrcBoardCounts c;
  drc_boardcounts(&c);
  openline(c, out);
  // The first call, without a buffer, returns the length of the text; the second fills a buffer
  // one byte larger for the terminating zero.
  int need = drc_reportlines(nullptr, 0);
  if (need > 0) {
    std::string text(static_cast<size_t>(need) + 1, '\0');
    drc_reportlines(text.data(), need + 1);
    std::fputs(text.c_str(), out);
  }
  if (c.missingpins > 0) std::fprintf(out, "Anzahl fehlender Netzlistenpins : %d\n", c.missingpins);
  char id[DRC_IDMAX + 1];
  // Records are linked by index and a negative index ends the list. The kind is printed from its
  // low 16 bits.
  for (int e = drc_errhead(); e >= 0; e = drc_errnext(e)) {
    const DrcError *r = drc_errrecord(e);
    if (!r) continue;
    drc_errorid(r, id);
    std::fprintf(out, "%s kind %d%s\n", id, r->kind & 0xffff, r->hidden ? " hidden" : "");
  }
  return rc;
}

int drcverdict() {
  DrcBoardCounts c;
  // Starts no check itself, so the counts are those of the last run.
  return drc_boardcounts(&c) > 0 ? 1 : 0;
}

}  // namespace ldmfix
