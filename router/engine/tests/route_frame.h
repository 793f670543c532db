// The tests' and the benchmark's way into the engine's frame: the error of the last call and
// a function run inside a call's frame without the call-order check.
#pragma once

#include "rte_api.h"
#include "rte_int.h"

// The error kind the engine reports.
inline int rt_kind() {
  int k = 0;
  rte_lasterror(&k, nullptr);
  return k;
}
inline int rt_number() {
  int n = 0;
  rte_lasterror(nullptr, &n);
  return n;
}

// rt_frame: runs fn inside a call's frame without a call-order check; its answer, or -1 when it
// unwound (the error is then recorded).
template <class F>
int rt_frame(F fn) {
  auto work = [&] {
    fn();
    return 0;
  };
  return rte_frame(
      RTE_OWNCHECK, [](void *c) { return (*static_cast<decltype(work) *>(c))(); }, &work);
}
