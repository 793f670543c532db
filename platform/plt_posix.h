// Linux services of the platform layer that every subsystem may use (no Qt here).
//
// Conventions: paths are bytes (UTF-8), "/" separates; results 0 / -1 with errno kept.
#pragma once

#include <string>

// plt_tmpdir: the directory for temporary files: VUXTMP, then TMP, then TEMP, then TMPDIR,
// then "/tmp" (the first variable that is set and not empty). No trailing "/".
std::string plt_tmpdir();

// plt_tmpcreate: creates a new temporary file exclusively (O_CREAT|O_EXCL|O_NOFOLLOW, mode
// 0600) in plt_tmpdir() with a name starting with prefix. Returns the open descriptor (read and
// write) and stores the path in *path; -1 when no file could be created.
int plt_tmpcreate(const char *prefix, std::string *path);
// plt_tmpcreatein: the same in folder dir (a temporary file beside the file it is to become).
int plt_tmpcreatein(const char *dir, const char *prefix, std::string *path);
