// Test hooks of the design database file layer: fault injection, crash simulation and the sync
// switch, for the tests, fuzz targets and benchmarks of every layer that writes design files.
// All of it is process-wide, off by default and back to its default after ddb_reset().
#pragma once

// ddb_setfaults: the readfail-th read and the writefail-th write of the layer (block file,
// journal, temporary files) fail as an I/O error (error 3 at the call that meets it); 0 = off.
// Counting starts at this call, which also disarms ddb_setkill and ddb_setallocfail.
void ddb_setfaults(long readfail, long writefail);
// ddb_faultsfired: the faults armed by ddb_setfaults that fired since that call.
long ddb_faultsfired();
// ddb_setkill: the killat-th write (or sync) of the layer, counted from this call, writes the
// first half of its bytes and then kills the process with SIGKILL (a torn write cut off by a
// crash); 0 = off. Debug builds also arm it from the environment variable VUX_DDBKILL, and
// writefail from VUX_DDBFAILWRITE, when the layer starts (the crash tests of the programs).
void ddb_setkill(long killat);
// ddb_setallocfail: the allocfail-th allocation of the layer's buffers (piece buffers, element
// buffers, element headers, reference entries, journal records), counted from this call, fails
// as no memory (error 1); 0 = off.
void ddb_setallocfail(long allocfail);
// ddb_setsync: 0 turns forcing changes to disk off (fuzzing and benchmarks of throughput that
// must not measure the disk), 1 on (the default; ddb_reset restores it).
void ddb_setsync(int on);
// ddb_faultcounts: what the fault hooks counted since they were armed: *killpoints the writes
// and syncs of the layer met while a kill point (ddb_setkill) is armed, *writes the writes met
// while a write failure (ddb_setfaults) is armed. A test arms either far beyond the end of a run
// to learn how many points the run has. Either pointer may be null.
void ddb_faultcounts(long *killpoints, long *writes);
// ddb_setlockwait: how long an open waits for another program's lock on the file before it
// fails with DDB_ERR_LOCKED, in milliseconds (DDB_LOCKWAIT by default; ddb_reset restores it).
// Gives the wait it replaces.
long ddb_setlockwait(long ms);
