// Integrity check and recovery of whole design database files, from their raw bytes.
//
// The check walks every structure the block layer keeps (format in ddb.h) without trusting any
// of it: header, free list, directory tree, every element's data stream, every slot block and
// slot list. Each block must be owned by exactly one of them: the free list, the directory, a
// data stream or the slot blocks. Problems are reported one per line:
//   free list      member out of range, of the wrong type, a cycle;
//   directory      node of the wrong type, used size outside 1..504, non-root node under the fill
//                  limit, entries mixing leaf and inner, keys out of order, leaves at different
//                  depths, an unfinished directory update recorded in the header;
//   data streams   piece out of range or of the wrong type, wrong first-piece flag, broken or
//                  descending slot chain, slot used twice;
//   slot lists     member not a slot block, on the wrong list, broken previous link, a slot block
//                  with free slots on no list, an empty slot block not released;
//   leaks          blocks and slots that nothing owns;
//   headers        (DDB_CHECK_HEADERS) an element of a class below 4096 whose header names
//                  another class or name than its directory key.
//
// Recovery copies every element whose stream reads whole into a new file; it never trusts the
// header's block count (the blocks that exist in the file are scanned) nor the directory tree
// alone (entries of directory nodes that the tree no longer reaches are tried as well).
#pragma once

#include <cstddef>

// Flags of ddb_check / ddb_checkimage.
enum {
  DDB_CHECK_LEAKSOK = 1,   // blocks and slots owned by nothing are no problem (a failed write
                           // leaves such blocks)
  DDB_CHECK_NODATA = 2,    // the data addresses of directory entries are not followed
  DDB_CHECK_NOLISTS = 4,   // slot lists and slot blocks are not checked
  DDB_CHECK_NOFILL = 8,    // directory nodes below the fill limit are no problem (files written
                           // by other versions of the layer may balance their tree otherwise)
  DDB_CHECK_HEADERS = 16,  // the header of every element of a class below 4096 (the SQL
                           // engine's streams and comments have none) must name its key
};
// The flags of the check before a write.
inline constexpr int DDB_CHECK_WRITE = DDB_CHECK_LEAKSOK | DDB_CHECK_NOFILL | DDB_CHECK_HEADERS;
// Least used size (bytes) of a non-root directory node after any sequence of inserts and
// removals.
inline constexpr int DDB_CHECK_MINFILL = 140;

// ddb_checkimage: checks the bytes of a whole file (n bytes). minfill: least used size of a
// non-root directory node. The problem lines go into report (size bytes, always terminated,
// cut when full; may be null). Returns the number of problems, 0 for a whole file. Never sets
// ddb_error.
int ddb_checkimage(const unsigned char *bytes, size_t n, int minfill, int flags, char *report,
                   size_t size);
// ddb_check: ddb_checkimage of the file name (path-expanded) with DDB_CHECK_MINFILL. An empty
// file is whole (it stands for a file not yet created). Returns the number of problems, or -1
// with error 130 (file missing) or 3 (read failed).
int ddb_check(const char *name, int flags, char *report, size_t size);

// ddb_checkwrite: the check a program makes before it writes into an existing design file: the
// file is opened read-only (a change a crash cut off is rolled back, other writers are waited
// for) and checked as dumpel checks it (leaks and thin directory nodes allowed, every element
// header matching its key: DDB_CHECK_WRITE). The file layer makes the same check before the first
// change of every file opened for writing, so that a damaged file is never written into (error
// 6); a program calls ddb_checkwrite itself when it writes something else first (a backup). 0 when
// it is whole, missing or empty; -1 with error 6 and the file name recorded when the check rejects
// it (the file is then remembered as refused, see ddb_recovertext), or with the open's error.
// While this process has the file open for writing the check passes (its change's blocks are
// not all on disk; the file was checked when that change began).
int ddb_checkwrite(const char *name);
// ddb_recovertext: when the last failure (ddb_error) is ddb_checkwrite's refusal of a file, the
// message that says so and names the way out, dupel's recovery into a new file, into out (size
// bytes, always terminated, without a closing "!"): 1; else 0 and out empty.
int ddb_recovertext(char *out, size_t size);

// ddb_recover: copies every element of file src whose data stream reads whole and whose
// element header matches its directory key into the new file dst (created; error 2 when a
// non-empty file is there), byte for byte. The directory entries are taken from the tree and
// from every directory node of the file; the block count is the file's size / 512. *saved and
// *lost (either may be null) receive the number of elements copied and of directory entries
// whose element could not be read whole. Errors: 130 src missing or empty, 5 not a design
// database, 3 read failure, and those of writing dst (dst is removed on failure).
int ddb_recover(const char *src, const char *dst, int *saved, int *lost);
