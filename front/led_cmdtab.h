// The command id table of a window program's dispatcher: rows sorted by id, each with the
// handler (null: the command answers "Nicht implementiert!"); the lookup, the wiring of a row's
// handler and the nesting rule that routix and the CAM processor share.
#pragma once

#include <algorithm>
#include <vector>

// led_cmdfind: the row of id in rows (sorted by their member id), or null.
template <class Row>
const Row *led_cmdfind(const std::vector<Row> &rows, int id) {
  auto it =
      std::lower_bound(rows.begin(), rows.end(), id, [](const Row &r, int v) { return r.id < v; });
  return it != rows.end() && it->id == id ? &*it : nullptr;
}

// led_cmdset: wires (null: unwires) the handler fn of id's row; the one replaced, null for an
// id the table does not hold.
template <class Row, class Fn>
Fn led_cmdset(std::vector<Row> &rows, int id, Fn fn) {
  Row *r = const_cast<Row *>(led_cmdfind(rows, id));
  if (!r) return nullptr;
  Fn old = r->fn;
  r->fn = fn;
  return old;
}

// led_cmdrun: runs the handler of id's row with the row's arguments (fn(id, arg1, arg2), its
// result dropped): 0, or -1 when the row has none or rows do not hold id.
template <class Row>
int led_cmdrun(const std::vector<Row> &rows, int id) {
  const Row *r = led_cmdfind(rows, id);
  if (!r || !r->fn) return -1;
  r->fn(id, r->arg1, r->arg2);
  return 0;
}

// led_cmdrefused: the nesting rule of routix and the CAM processor: 1 when id may not run at
// command depth depth (while a command runs only 5000, at any depth, and one level deep the ids
// 1..199 are dispatched).
inline int led_cmdrefused(int id, int depth) {
  if (depth < 1 || id == 5000) return 0;
  return !(depth == 1 && id >= 1 && id <= 199);
}
