// Element copy with references (see ddb_copy.h).

#include "ddb_copy.h"

#include <cstring>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ddb_int.h"
#include "utl_text.h"

namespace {

constexpr size_t kChunk = DDB_SPILLSIZE;  // bytes moved per block of the byte copy

struct Copied {
  int cls;
  std::string name;
};

// Process-wide state: the callback and the elements written by the last copy.
struct CopyState {
  DdbCopyCallback callback = nullptr;
  std::vector<Copied> copied;
};

CopyState g;

using Key = std::pair<int, std::string>;

// One running copy: the handles, the flags and the worklist.
struct Job {
  DdbHandle dst, src;
  bool overwrite;
  std::vector<Key> work;
  std::set<Key> listed;

  void add(int cls, const char *name) {
    Key k{cls, name};
    if (listed.insert(k).second) work.push_back(k);
  }
};

// Byte pipe from a source data stream (read ahead in chunks) to a destination data stream.
// Remembers whether the destination side failed: otherwise its stream is healthy and can be
// given back after a failure of the source.
struct Pipe {
  DdbHandle src, dst;
  std::vector<unsigned char> buf = std::vector<unsigned char>(kChunk);
  size_t pos = 0, fill = 0;
  bool dstfailed = false;

  // Refills the read-ahead; 1 with bytes, 0 at the end of the data, -1 on failure.
  int refill() {
    int n = ddb_datagetbuf(src, buf.data(), buf.size());
    if (n < 0) return -1;
    pos = 0;
    fill = static_cast<size_t>(n);
    return n > 0 ? 1 : 0;
  }
  // The next source byte, or -1 (a premature end is error 131).
  int get() {
    if (pos == fill) {
      int r = refill();
      if (r < 0) return -1;
      if (r == 0) return ddb_seterror(DDB_ERR_EOD, nullptr, ddb_filename(src));
    }
    return buf[pos++];
  }
  int put(int byte) {
    if (ddb_dataput(dst, byte) == 0) return 0;
    dstfailed = true;
    return -1;
  }
  // Copies everything that is left.
  int rest() {
    for (;;) {
      if (pos < fill && ddb_dataputbuf(dst, buf.data() + pos, fill - pos) != 0) {
        dstfailed = true;
        return -1;
      }
      pos = fill;
      int r = refill();
      if (r <= 0) return r;
    }
  }
};

// Special results of the lookups and the stream copy below (errors are -1).
constexpr int kAbsent = -2;    // no such element
constexpr int kNoSource = -2;  // the source data could not be opened

int formatError(const Pipe &p, int cls, const std::string &name) {
  ddb_seterror(DDB_ERR_FORMAT, name.c_str(), ddb_filename(p.src));
  ddb_error.elemclass = cls;
  return -1;
}

// Copies one integer token and decodes it into *value. newfmt selects the token rules of the
// new format (0xE0 long form, 29-bit four-byte form) over the old ones (30-bit four-byte form).
int copyInt(Pipe &p, bool newfmt, int cls, const std::string &name, int32_t *value) {
  int b = p.get();
  if (b < 0 || p.put(b) != 0) return -1;
  DdbIntForm f;
  if (ddbi_intform(b, newfmt, &f) < 0) return formatError(p, cls, name);
  uint32_t v = f.high;
  for (int i = 0; i < f.extra; ++i) {
    int c = p.get();
    if (c < 0 || p.put(c) != 0) return -1;
    v = (v << 8) | static_cast<uint32_t>(c);
  }
  *value = ddbi_intvalue(v, f.bits);
  return 0;
}

// Copies the element header up to its name and writes newname in place of the old name; the
// rest (date, reference table) follows unchanged with the content.
int rewriteName(Pipe &p, int cls, const std::string &oldname, const std::string &newname) {
  int32_t first = 0, version = 0, eclass = 0;
  if (copyInt(p, false, cls, oldname, &first) != 0) return -1;
  bool newfmt = first == -1;
  if (newfmt) {
    if (copyInt(p, true, cls, oldname, &version) != 0) return -1;
    if (copyInt(p, version >= 1, cls, oldname, &eclass) != 0) return -1;
    int b = p.get();
    if (b < 0) return -1;
    if (b != DDB_TOK_STRING) return formatError(p, cls, oldname);
  }
  for (int n = 0;; ++n) {  // the old name and its zero byte
    int b = p.get();
    if (b < 0) return -1;
    if (b == 0) break;
    if (n == DDB_NAMELEN) return ddb_damaged(p.src, oldname.c_str());
  }
  if (newfmt && p.put(DDB_TOK_STRING) != 0) return -1;
  for (char c : newname)
    if (p.put(static_cast<unsigned char>(c)) != 0) return -1;
  return p.put(0);
}

// Ends both streams after a failure: the source read is ended, a destination stream that is
// still healthy is finished and freed again. The error of the failure is kept.
void abandonStreams(const Pipe &p) {
  DdbError saved = ddb_error;
  ddb_dataend(p.src);
  if (!p.dstfailed) {
    int addr = ddb_dataclose(p.dst);
    if (addr >= 0) ddb_datafree(p.dst, addr);
  }
  ddb_error = saved;
}

// Copies the data stream at srcaddr of the source into a new stream of the destination,
// rewriting the header name when newname is not null. Returns the new data address, -1 on
// failure, kNoSource when the source data cannot be opened (error set).
int copyStream(Job &job, int cls, const std::string &name, int srcaddr,
               const std::string *newname) {
  if (ddb_dataopen(job.src, srcaddr) < 0) {
    if (ddb_error.code == DDB_ERR_ARG) ddb_damaged(job.src, name.c_str());
    return kNoSource;
  }
  if (ddb_datacreate(job.dst) != 0) {
    DdbError saved = ddb_error;
    ddb_dataend(job.src);
    ddb_error = saved;
    return -1;
  }
  Pipe p{job.src, job.dst};
  int r = newname ? rewriteName(p, cls, name, *newname) : 0;
  if (r == 0) r = p.rest();
  if (r == 0 && ddb_dataend(job.src) != 0) r = -1;
  if (r != 0) {
    abandonStreams(p);
    return -1;
  }
  return ddb_dataclose(job.dst);
}

// Results of swapIn.
enum { kSwapped = 0, kSwapFailed = -1, kOldNotFreed = 1 };

// Enters (cls, name) -> addr into the destination directory, replacing an existing entry whose
// old data is freed afterwards (kOldNotFreed when that fails: the new element is in place all
// the same). On kSwapFailed the directory is unchanged and the new data is freed again.
int swapIn(Job &job, int cls, const std::string &name, int addr) {
  int saved = ddb_error.code;
  if (ddb_dirclass(job.dst, cls) == 0 && ddb_dirinsert(job.dst, name.c_str(), addr) == 0)
    return kSwapped;
  if (ddb_error.code == DDB_ERR_EXISTS) {
    int old = ddb_dirfoundaddr();
    ddb_error.code = saved;
    if (ddb_dirupdate(job.dst, name.c_str(), addr) == 0)
      return ddb_datafree(job.dst, old) == 0 ? kSwapped : kOldNotFreed;
  }
  DdbError failed = ddb_error;
  ddb_datafree(job.dst, addr);
  ddb_error = failed;
  return kSwapFailed;
}

// Outcome of copying one element.
enum { kCopied = 0, kFailed = -1, kSkipped = 1 };

// Data address of (cls, name) in the file of h: >= 0; kAbsent when there is none (the error code
// is then restored); -1 on a lookup error.
int lookup(DdbHandle h, int cls, const std::string &name) {
  int saved = ddb_error.code;
  if (ddb_dirclass(h, cls) != 0) return -1;
  int addr = ddb_dirfind(h, name.c_str());
  if (addr >= 0) return addr;
  if (ddb_error.code != DDB_ERR_NOTFOUND) return -1;
  ddb_error.code = saved;
  return kAbsent;
}

// Copies element (cls, name) of the source at srcaddr to (cls, dstname). An existing destination
// element is kept without the overwrite flag (kSkipped). With tolerant set, source data that
// cannot be opened skips the element instead of failing.
int copyOne(Job &job, int cls, const std::string &name, int srcaddr, const std::string &dstname,
            bool tolerant) {
  int has = lookup(job.dst, cls, dstname);
  if (has == -1) return kFailed;
  if (has >= 0 && !job.overwrite) return kSkipped;
  int saved = ddb_error.code;
  int addr = copyStream(job, cls, name, srcaddr, dstname != name ? &dstname : nullptr);
  // Only data that cannot be opened is skipped; a failed read or lack of memory is a failure of
  // the copy, never a silently missing element.
  if (addr == kNoSource && tolerant && ddb_error.code != DDB_ERR_ACCESS &&
      ddb_error.code != DDB_ERR_NOMEM) {
    ddb_error.code = saved;
    return kSkipped;
  }
  if (addr < 0) return kFailed;
  int swapped = swapIn(job, cls, dstname, addr);
  if (swapped == kSwapFailed) return kFailed;
  g.copied.push_back({cls, dstname});
  return swapped == kSwapped ? kCopied : kFailed;
}

// Copies the comment of (cls, name) to the destination name, or removes a stale destination
// comment when the source has none. 0 or -1.
int copyComment(Job &job, int cls, const std::string &name, const std::string &dstname) {
  int cc = cls + DDB_CLASS_COMMENT;
  int addr = lookup(job.src, cc, name);
  if (addr == -1) return -1;
  if (addr >= 0) return copyOne(job, cc, name, addr, dstname, true) == kFailed ? -1 : 0;
  int saved = ddb_error.code;
  if (ddb_dirclass(job.dst, cc) != 0) return -1;
  if (ddb_dirremove(job.dst, dstname.c_str()) == 0)
    return ddb_datafree(job.dst, ddb_dirfoundaddr());
  if (ddb_error.code != DDB_ERR_NOTFOUND) return -1;
  ddb_error.code = saved;
  return 0;
}

// Reads the header of (cls, name) on h and appends its references to the worklist. 0, 1 when
// the element is absent (error 128 set, element and file recorded), -1 on another failure.
int followRefs(Job &job, DdbHandle h, int cls, const std::string &name) {
  if (ddb_elemopen(h, cls, name.c_str()) != 0) {
    if (ddb_elemstate(h) == DDB_ELEM_READ) {
      DdbError saved = ddb_error;
      ddb_elemclose(h);
      ddb_error = saved;
    }
    return ddb_error.code == DDB_ERR_NOTFOUND ? 1 : -1;
  }
  int count = ddb_refcount(h);
  bool ok = count >= 0;
  for (int k = 0; ok && k < count; ++k) {
    int rc = 0;
    char rn[DDB_NAMELEN + 1];
    ok = ddb_getref(h, k, &rc, rn) == 0;
    if (ok) job.add(rc, rn);
  }
  if (ddb_elemclose(h) != 0 || !ok) return -1;
  return 0;
}

void notify(int cls, const std::string &name, int status) {
  if (g.callback) g.callback(cls, name.c_str(), status);
}

// A referenced element that is missing where it was looked for: reported, and the
// destination's own copy (when it was looked for in the source) gives its references.
int missingRef(Job &job, int cls, const std::string &name, int saved, bool insource) {
  ddb_error.code = saved;
  notify(cls, name, 1);
  if (!insource) return 0;
  int r = followRefs(job, job.dst, cls, name);
  if (r < 0) return -1;
  ddb_error.code = saved;
  return 0;
}

// Handles worklist entry i. 0 or -1.
int copyEntry(Job &job, size_t i, const std::string &newname, bool copymain, bool fromdst) {
  Key key = job.work[i];  // copied: the worklist grows below
  const int cls = key.first;
  const std::string &name = key.second;
  bool insource = !(i == 0 && fromdst);
  int saved = ddb_error.code;
  int r = followRefs(job, insource ? job.src : job.dst, cls, name);
  if (r < 0 || (r == 1 && i == 0)) return -1;
  if (r == 1) return missingRef(job, cls, name, saved, insource);
  if (i == 0 && !copymain) return 0;
  const std::string &dstname = i == 0 ? newname : name;
  int addr = lookup(job.src, cls, name);
  if (addr == kAbsent) return ddb_seterror(DDB_ERR_NOTFOUND, name.c_str(), ddb_filename(job.src));
  if (addr < 0) return -1;
  int c = copyOne(job, cls, name, addr, dstname, false);
  if (c == kFailed) return -1;
  if (c == kSkipped) return 0;
  if (i > 0) notify(cls, name, 0);
  if (cls < DDB_CLASS_COMMENTLIMIT && cls >= 0) return copyComment(job, cls, name, dstname);
  return 0;
}

bool validName(const char *name) {
  if (!name) return false;
  size_t n = std::strlen(name);
  return n >= 1 && n <= static_cast<size_t>(DDB_NAMELEN);
}

int runCopy(DdbHandle dst, DdbHandle src, int cls, const char *newname, const char *srcname,
            int overwrite, int copymain, int fromdst) {
  Job job{dst, src, overwrite != 0, {}, {}};
  job.add(cls, srcname);
  std::string target = newname;
  for (size_t i = 0; i < job.work.size(); ++i)
    if (copyEntry(job, i, target, copymain != 0, fromdst != 0) != 0) return -1;
  return 0;
}

// Whether file holds element (cls, name); files that cannot be opened do not.
bool fileHolds(const char *file, int cls, const char *name) {
  DdbHandle h = ddb_open(file, 0);
  if (h < 0) return false;
  bool found = ddb_elemopen(h, cls, name) == 0;
  ddb_close(h);
  return found;
}

}  // namespace

DdbCopyCallback ddb_setcopycb(DdbCopyCallback cb) {
  g.callback = cb;
  return cb;
}

int ddb_copyelem(DdbHandle dst, DdbHandle src, int cls, const char *newname, const char *srcname,
                 int overwrite, int copymain, int fromdst) {
  g.copied.clear();
  if (!validName(newname) || !validName(srcname)) return ddb_seterror(DDB_ERR_ARG);
  if (dst == src || ddb_elemstate(dst) != DDB_ELEM_IDLE || ddb_elemstate(src) != DDB_ELEM_IDLE)
    return ddb_seterror(DDB_ERR_ARG);
  try {
    return runCopy(dst, src, cls, newname, srcname, overwrite, copymain, fromdst);
  } catch (const std::bad_alloc &) {
    return ddb_seterror(DDB_ERR_NOMEM);
  }
}

int ddb_elemcopy(DdbHandle dst, DdbHandle src, int cls, const char *name, int overwrite) {
  return ddb_copyelem(dst, src, cls, name, name, overwrite, 1, 0);
}

int ddb_elemcopyas(DdbHandle dst, DdbHandle src, int cls, const char *newname, const char *srcname,
                   int overwrite) {
  return ddb_copyelem(dst, src, cls, newname, srcname, overwrite, 1, 0);
}

int ddb_copyrefs(DdbHandle dst, DdbHandle src, int cls, const char *name, int overwrite) {
  return ddb_copyelem(dst, src, cls, name, name, overwrite, 0, 0);
}

int ddb_copyrefsdst(DdbHandle dst, DdbHandle src, int cls, const char *name, int overwrite) {
  return ddb_copyelem(dst, src, cls, name, name, overwrite, 0, 1);
}

int ddb_copiedcount() { return static_cast<int>(g.copied.size()); }

int ddb_copiedget(int index, int *cls, char *name) {
  if (index < 0 || index >= ddb_copiedcount()) return ddb_seterror(DDB_ERR_ARG);
  if (cls) *cls = g.copied[index].cls;
  if (name) utl_copyname(name, g.copied[index].name.c_str());
  return 0;
}

int ddb_elemfile(const char *project, const char *library, int cls, char *name, int libfirst,
                 char *out, int outsize) {
  if (name[0] == '!' || name[0] == '?') {
    libfirst = name[0] == '!';
    std::memmove(name, name + 1, std::strlen(name));
  }
  if (outsize <= 0) return 0;
  utl_strncpy(out, project ? project : "", outsize - 1);
  if (!library || !*library) return 0;
  DdbError saved = ddb_error;
  const char *first = libfirst ? library : project;
  const char *second = libfirst ? project : library;
  const char *result = first;
  if (!fileHolds(first, cls, name) && fileHolds(second, cls, name)) result = second;
  ddb_error = saved;
  utl_strncpy(out, result ? result : "", outsize - 1);
  return 0;
}
