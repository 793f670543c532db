// Test support of the router and placer tests: the open connections of the loaded layout.
#pragma once

#include "ldm_airline.h"
#include "ldm_conn.h"
#include "ldm_net.h"
#include "ldm_table.h"

namespace lyttest {

// The open connections of the loaded layout: its connectivity regenerated, the airlines of
// every net (made visible) counted; -1 when an update failed.
inline int openconnections() {
  if (ldm_genconnect(nullptr) < 0) return -1;
  ldm_mincondefaults();
  for (int i = 0; i < ldm_net.nnets; i++) ldm_net.nets[i].dirty = ldm_net.nets[i].VIS = 1;
  if (ldm_updmincon(nullptr) != 0) return -1;
  int n = 0;
  for (int i = 0; i < ldm_net.nnets; i++)
    for (int e = ldm_net.nets[i].UNRPOOL; e >= 0; e = ldm_entry(e)->NXT) ++n;
  return n;
}

}  // namespace lyttest
