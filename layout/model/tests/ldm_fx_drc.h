// Test-only: the batch design rule check and the overlap scan of the loaded layout as ldmtool
// runs them, printing the counters of the layout report and the identifier of every record.
#pragma once

#include <cstdio>

namespace ldmfix {

// drcrun: runs `what` on the loaded element: "batch" (drc_batch with the self-exclusion flag and
// keepout mask of the check settings) or "overlap" (drc_overlapscan), without markers or
// progress. Prints to out:
//   "<what>: result <r>, <n> records"
//   the report lines of the counters that are above 0 (drc_reportlines)
//   per record, newest first: "<identifier> kind <k>" and " hidden" when it is hidden
// The result of the run (0 complete, -1 failed), or -2 for an unknown `what` (nothing printed).
int drcrun(const char *what, FILE *out);

}  // namespace ldmfix
