// Allocation-failure injection for tests: the n-th allocation through operator new after arming
// fails (std::bad_alloc, or null for the nothrow forms); every other one succeeds. A test runs a
// workload for n = 1, 2, ... until the injection no longer fires, and checks after each run that
// the module reported its out-of-memory code, that nothing leaked (LeakSanitizer at exit) and
// that no file was damaged.
//
// Linking this module replaces the global operator new and delete of the test program (they
// count and then call malloc and free); unarmed they only count.
#pragma once

// tst_failalloc: arms the injection: the n-th allocation from now fails; 0 disarms.
void tst_failalloc(long n);
// tst_allocfired: 1 when the armed failure has happened since tst_failalloc, else 0.
int tst_allocfired();
// tst_alloctake: counts one allocation made outside operator new, in the same numbering: a test
// whose program redirects a C heap function (linker --wrap) calls it from its wrapper, and the
// wrapper fails the allocation when it answers 1 (the armed one); else 0.
int tst_alloctake();
