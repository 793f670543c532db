// The drawing recorder.
#include "vis_record.h"

// Fills one global list with drawing calls, each flattened to a name and doubles, between start
// and stop.
VisRecorder vis_rec;

void vis_recordstart() {
  vis_rec.records.clear();
  vis_rec.depth = 0;
  vis_rec.on = 1;
}

void vis_recordstop() {
  vis_rec.on = 0;
  vis_rec.depth = 0;
}

const std::vector<VisRecord> &vis_records() { return vis_rec.records; }

void vis_recordadd(const char *op, std::initializer_list<double> args, const VisPoint *pts,
                   int count) {
  // VisRecScope raises depth only after this call, so an outermost entry point sees 0.
  if (!vis_rec.on || vis_rec.depth > 0) return;
  VisRecord r;
  r.op = op;
  r.args.assign(args.begin(), args.end());
  // The scope's default of -1 adds nothing, whereas an empty list adds its count 0.
  if (count >= 0) {
    r.args.push_back(count);
    for (int i = 0; pts && i < count; ++i) {
      r.args.push_back(pts[i].x);
      r.args.push_back(pts[i].y);
      r.args.push_back(pts[i].kind);
    }
  }
  vis_rec.records.push_back(std::move(r));
}
