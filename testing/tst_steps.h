// Test support (header only): the step lines end-to-end programs write while they drive an
// editor's commands with snapshots of the loaded element, read back.
//   "<label>: <result> undo <result> redo <result> snapshots <b> <a> <u> <r>"
//   "<label>: <result> once snapshots <b> <a>"      (a step without undo and redo)
// Snapshot numbers are -1 for a save that failed; undone and redone stay -1 for a once step.
#pragma once

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

struct TstStep {
  std::string label;
  bool once = false;
  int rc = -9, undo = -9, redo = -9;
  int before = -1, after = -1, undone = -1, redone = -1;
};

// The step lines of out in their order; other lines are skipped.
inline std::vector<TstStep> tst_steps(const std::string &out) {
  std::vector<TstStep> v;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    const size_t colon = line.find(": ");
    if (colon == std::string::npos || line.find(" snapshots ") == std::string::npos) continue;
    TstStep s;
    s.label = line.substr(0, colon);
    const char *rest = line.c_str() + colon + 2;
    if (std::sscanf(rest, "%d undo %d redo %d snapshots %d %d %d %d", &s.rc, &s.undo, &s.redo,
                    &s.before, &s.after, &s.undone, &s.redone) == 7) {
      v.push_back(s);
    } else if (std::sscanf(rest, "%d once snapshots %d %d", &s.rc, &s.before, &s.after) == 3) {
      s.once = true;
      v.push_back(s);
    }
  }
  return v;
}
