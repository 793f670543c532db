// The table of a fuzz program's targets, written by the build for each program (vux_fuzz in
// cmake/vux.cmake): each target's name and its renamed LLVMFuzzerTestOneInput.
#pragma once

#include <cstddef>
#include <cstdint>

struct VuxFuzzTarget {
  const char *name;
  int (*one)(const uint8_t *data, size_t size);
};
extern const VuxFuzzTarget vux_fuzztargets[];
extern const size_t vux_nfuzztargets;
