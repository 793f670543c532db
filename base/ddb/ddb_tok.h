// Element stream tokens built in memory, for writers and tests that assemble an element's bytes
// themselves (the token table is in ddb.h).
#pragma once

#include <cstdint>

// ddb_encint: the shortest integer token for v into out, at most 5 bytes; returns its length.
int ddb_encint(unsigned char *out, int32_t v);
