// Drawing recorder: while it is on, every world-drawing entry point of the library (lines,
// circles, arcs, rectangles, polygons, popup polygons, area fills, grids, screen clear, dash
// settings, path groups, grouped-drawing passes) appends one record of its arguments and still
// draws. Calls made by a recorded entry point from inside it are not recorded again. Off (the
// start state) it costs one test of a global flag per call.
//
// Record layout: op names the entry point without the "vis_" prefix ("drawline", "drawpoly",
// ...); args holds the numeric arguments in call order; a point list is given as its count
// followed by x, y and kind of each point.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "vis_world.h"

struct VisRecord {
  std::string op;
  std::vector<double> args;
};

struct VisRecorder {
  int on = 0;     // recording
  int depth = 0;  // nesting of recorded entry points being executed
  std::vector<VisRecord> records;
};
extern VisRecorder vis_rec;

// vis_recordstart: clears the records and switches recording on.
void vis_recordstart();
// vis_recordstop: switches recording off; the records stay until the next start.
void vis_recordstop();
// vis_records: the records made since the last start.
const std::vector<VisRecord> &vis_records();

// vis_recordadd: appends a record when recording is on and no recorded entry point is running
// (used through VisRecScope). pts, count: an optional point list appended after args.
void vis_recordadd(const char *op, std::initializer_list<double> args,
                   const VisPoint *pts = nullptr, int count = 0);

// VisRecScope: one per recorded entry point; records on construction and marks the entry point
// as running until it returns.
struct VisRecScope {
  int active;
  VisRecScope(const char *op, std::initializer_list<double> args, const VisPoint *pts = nullptr,
              int count = -1)
      : active(vis_rec.on) {
    if (!active) return;
    if (vis_rec.depth == 0) vis_recordadd(op, args, pts, count);
    ++vis_rec.depth;
  }
  ~VisRecScope() {
    if (active) --vis_rec.depth;
  }
  VisRecScope(const VisRecScope &) = delete;
  VisRecScope &operator=(const VisRecScope &) = delete;
};
