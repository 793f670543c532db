// Run logs of the console programs (dupel's vux.log, opk's opk.log).
#pragma once

#include <cstdio>

// utl_logopen: opens the log file name for appending, creating it with mode 0644 (less the
// umask) when it is missing. A symbolic link in its place is refused (O_NOFOLLOW), and the
// descriptor is not inherited by programs started later (O_CLOEXEC). Returns the stream, or
// null with errno set; a caller treats null as a warning and runs without the log.
std::FILE *utl_logopen(const char *name);
