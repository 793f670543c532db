// Run logs: of the console programs (dupel's vux.log, opk's opk.log, appended), of the packager
// (its vux.log, written anew by every start) and of the router (its call log trk.log and its dumps
// trkerr.log and trkmatrix.txt, written anew).
#pragma once

#include <cstdio>

// utl_logopen: opens the log file name for appending, creating it with mode 0644 (less the
// umask) when it is missing. A symbolic link in its place is refused (O_NOFOLLOW), and the
// descriptor is not inherited by programs started later (O_CLOEXEC). Returns the stream, or
// null with errno set; a caller treats null as a warning and runs without the log.
std::FILE *utl_logopen(const char *name);

// utl_logcreate: opens the log file name for writing anew (truncated; created like utl_logopen,
// with the same refusal of a symbolic link and the same descriptor flag). The stream, or null
// with errno set.
std::FILE *utl_logcreate(const char *name);
