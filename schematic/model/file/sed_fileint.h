// Schematic data model: what the element file modules share.
#pragma once

#include "sed_file.h"

// The transform of a merge: from the stored element's origin (ox, oy) to the target (tx, ty),
// with angle and mirror. Plans snap the four coordinates to whole connection units; the integer
// copies (connection units) move connection lines. q: quarter turns 0..3, -1 another angle (sn,
// cs its sine and cosine); lq: the quarter turns of connection lines (0 for another angle: lines
// keep their orientation and are only moved and mirrored).
struct SedMergeXf {
  int merge;
  double tx, ty, ox, oy;
  long itx, ity, iox, ioy;
  double angle;
  int mirror, q, lq;
  double sn, cs;
};

// sed_mergexf: the transform of a merge (merge 0: none).
SedMergeXf sed_mergexf(int merge, double tx, double ty, double ox, double oy, double angle,
                       int mirror, int plan);
// sed_mergexfint: a point in connection units moved by the line transform.
void sed_mergexfint(const SedMergeXf &xf, long x, long y, long *nx, long *ny);
// sed_mergexfline: a connection line and its segments (in file order, n = line->count) moved by
// the line transform, lower below upper in each segment and the segments in order (reversed when
// the minor axis is negated; returns true then). *range is set when a coordinate leaves
// +-32512.
bool sed_mergexfline(const SedMergeXf &xf, SedConLine *line, SedConSeg *segs, bool *range);
// sed_macrocachereset: forgets the lookup of macro objects by class and name.
void sed_macrocachereset();
// sed_samefile: whether two file names name one file (by device and inode when both exist, else
// by their expanded names).
bool sed_samefile(const char *a, const char *b);
// sed_readprojectrules: the project rule list "dgr" of the design file open on h, when it has
// one (its rules to rule class 3). 0, or -1 with ddb_error.
int sed_readprojectrules(DdbHandle h);
// sed_beginelem: the loaded element cleared and named (class, name, design file, page name).
void sed_beginelem(int cls, const char *name, const char *file);
