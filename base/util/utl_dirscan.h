// Directory scan: lists the entries of one directory whose names end in a given text.
//
// Used by the User Language directory functions and the text-mode file list. One scan is
// active at a time in a process; starting a new scan ends the previous one. The ending is
// compared without regard to case (ASCII letters), as file systems of the suite's first
// platform did. "." and ".." are never listed; names come in byte order.
#pragma once

// utl_dirfirst: starts a scan of directory dir (path-expanded first; at most 200 bytes after
// expansion; a trailing "/" is ignored) for names ending in ending (at most 40 bytes are
// used; null or "" lists every entry). Stores the first matching name in *name and returns 0;
// -1 when the directory name is too long, cannot be read or nothing matches (no scan is
// active then). The name stays valid until the next scan call.
int utl_dirfirst(const char *dir, const char *ending, const char **name);

// utl_dirnext: stores the next matching name in *name (null after the last one) and returns
// 0; -1 when no scan is active.
int utl_dirnext(const char **name);

// utl_dirisdir: *isdir (when not null) becomes 1 when the current entry is a directory whose
// name does not begin with ".", else 0; *second (when not null) is always set to -1.
// 0, or -1 when no scan is active.
int utl_dirisdir(int *isdir, int *second);

// utl_dirclose: ends the scan; 0 (also when none was active).
int utl_dirclose();
