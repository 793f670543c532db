// The design database name check of the file layer.
#pragma once

// ddb_isddbname: 1 when name stands for a design database: it ends in ".ddb" in any letter case,
// or it names an existing file whose first bytes are the design database magic (the header check
// of ddb_blkopen); else 0 ("ddb" without the dot, other files and missing ones). Writers of other
// files refuse such names, so that no output overwrites a design file.
int ddb_isddbname(const char *name);
