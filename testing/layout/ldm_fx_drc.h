// Test-only: the batch design rule check and the overlap scan of the loaded layout as ldmtool
// runs them, printing the counters of the layout report and the identifier of every record, and
// the board check's verdict over those counters.
#pragma once

#include <cstdio>

namespace ldmfix {

// drcrun: runs `what` on the loaded element: "batch" (drc_batch with the self-exclusion flag and
// keepout mask of the check settings) or "overlap" (drc_overlapscan), without markers or
// progress. Prints to out:
//   "<what>: result <r>, <n> records"
//   the layout report's lines of the counts that are above 0, in the report's order: the open
//   connections ("Anzahl offene Verbindungen .....: >=<n> (<first reason>!)", the reasons
//   shorts, unplaced parts, missing pins, part type errors; without one ": <n>"), the counters
//   of the check (drc_reportlines), the missing netlist pins
//   per record, newest first: "<identifier> kind <k>" and " hidden" when it is hidden
// The result of the run (0 complete, -1 failed), or -2 for an unknown `what` (nothing printed).
int drcrun(const char *what, FILE *out);

// drcverdict: the board check of the loaded element after drcrun("batch"): 0 when it passes
// (drc_boardcounts finds every count at 0), else 1.
int drcverdict();

}  // namespace ldmfix
