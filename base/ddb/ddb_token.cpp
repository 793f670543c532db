// Design database element token stream: token encoding and decoding, the write buffer with its
// spill to a temporary file, temporary file names and the check value. Token table in ddb.h.
//
// Reading goes byte by byte through rdbyte(): the pushed-back byte first (not fed to the check
// value again), then the read-ahead buffer, then the element's data stream. In new-format
// elements every reading call first consumes block markers (depth +1 / -1); the depth is kept
// within 0..DDB_MAXDEPTH, anything else is a damaged element.

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "ddb_int.h"
#include "plt_posix.h"

// Advances the check value by one byte. The register shifts left and takes in the parity of bits
// 31, 21, 1 and 0: value 1 gives feedback 1 and becomes 3. The mix then uses the low 16 bits of
// the shifted value, so the order of the steps is part of the result. The sum is formed in 64 bits
// so that nothing is lost before the modulus.
uint32_t ddb_sumstep(uint32_t value, int byte) {
  uint32_t fb = ((value >> 31) ^ (value >> 21) ^ (value >> 1) ^ value) & 1u;
  value = (value << 1) | fb;
  uint64_t mix = static_cast<uint64_t>(static_cast<unsigned>(byte & 0xFF) + DDB_SUM_BYTEADD) *
                 ((value & 0xFFFFu) + DDB_SUM_LOWADD);
  return static_cast<uint32_t>((static_cast<uint64_t>(value) + mix) % DDB_SUM_MODULUS);
}

namespace {

// ---- Writing bytes ------------------------------------------------------------------------------

int spillcreate(DdbElement &e) {
  // A descriptor kept by ddbi_spillfree is taken over with its old content. That does no harm:
  // chunks are written again from position 0, and read-back stops at e.size.
  if (e.sparefd >= 0) {
    e.tmpfd = e.sparefd;
    e.tmpname = std::move(e.sparename);
    e.sparefd = -1;
    e.sparename.clear();
    e.spill = 1;
    return 0;
  }
  std::string path;
  int fd = -1;
  // At most 11 attempts, repeated only for errors that may pass; any other errno ends the loop at
  // once.
  for (int i = 0; i <= 10 && fd < 0; ++i) {
    fd = plt_tmpcreate("vuxddb", &path);
    if (fd < 0 && errno != EINTR && errno != EIO && errno != EAGAIN && errno != EBUSY) break;
  }
  if (fd < 0) return ddb_seterror(DDB_ERR_CREATE, nullptr, plt_tmpdir().c_str());
  // The name goes at once: the open descriptor keeps the content, and no file is left behind
  // by any error path or by a crash.
  if (unlink(path.c_str()) != 0) {
    close(fd);
    return ddb_seterror(DDB_ERR_CREATE, nullptr, path.c_str());
  }
  e.tmpfd = fd;
  e.tmpname = path;
  e.spill = 1;
  return 0;
}

// Writes the whole buffer to the temporary file at the chunk position of the spill.
int spillchunk(DdbElement &e) {
  if (!e.spill && spillcreate(e) < 0) return -1;
  // While writing, readpos counts the chunks already written, so the third chunk (readpos 2) goes
  // to 2 * DDB_SPILLSIZE. The whole buffer is written even when only part of it is filled; e.size
  // tells the reader where the content ends.
  off_t off = static_cast<off_t>(e.readpos) * DDB_SPILLSIZE;
  if (ddbi_pwrite(e.tmpfd, e.buf, DDB_SPILLSIZE, off) < 0)
    return ddb_seterror(DDB_ERR_ACCESS, nullptr, e.tmpname.c_str());
  ++e.readpos;  // chunks written so far (while writing)
  e.bufpos = 0;
  return 0;
}

// sumprev stays exactly one byte behind sum, which lets ddb_sumend leave out a byte that was read
// but pushed back.
void feedsum(DdbElement &e, const unsigned char *p, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    e.sumprev = e.sum;
    e.sum = ddb_sumstep(e.sum, p[i]);
  }
}

// Appends n bytes to the element. The size limit is checked before the check value or the buffer
// is touched, so a write refused for its size changes nothing in the element.
int put(DdbElement &e, const void *data, size_t n) {
  const unsigned char *p = static_cast<const unsigned char *>(data);
  if (static_cast<int64_t>(n) > INT32_MAX - e.size) return ddb_seterror(DDB_ERR_LIMIT);
  if (e.sumactive) feedsum(e, p, n);
  while (n > 0) {
    // A full buffer is spilled only when another byte has to go in, so content of exactly
    // DDB_SPILLSIZE bytes stays in memory and needs no temporary file.
    if (e.bufpos == DDB_SPILLSIZE && spillchunk(e) < 0) return -1;
    size_t take = static_cast<size_t>(DDB_SPILLSIZE - e.bufpos);
    if (take > n) take = n;
    std::memcpy(e.buf + e.bufpos, p, take);
    e.bufpos += static_cast<int>(take);
    e.size += static_cast<int64_t>(take);
    p += take;
    n -= take;
  }
  return 0;
}

int putbyte(DdbElement &e, int c) {
  unsigned char b = static_cast<unsigned char>(c);
  return put(e, &b, 1);
}

// Gate of the token writers: yields the element only while it is being written, otherwise sets
// DDB_ERR_ARG and returns null, which callers turn into -1.
DdbElement *writer(DdbHandle h) {
  DdbElement *e = ddbi_elem(h);
  if (!e || e->state != DDB_ELEM_WRITE) {
    ddb_seterror(DDB_ERR_ARG);
    return nullptr;
  }
  return e;
}

DdbElement *reader(DdbHandle h) {
  DdbElement *e = ddbi_elem(h);
  if (!e || e->state != DDB_ELEM_READ) {
    ddb_seterror(DDB_ERR_ARG);
    return nullptr;
  }
  return e;
}

// Rejects null, empty and overlong names; a name of exactly DDB_NAMELEN bytes passes. The bounded
// strnlen looks at no more than one byte beyond the limit.
bool badname(const char *name) {
  return !name || !*name || strnlen(name, DDB_NAMELEN + 1) > DDB_NAMELEN;
}

}  // namespace

// Picks the form by magnitude and stores the low bits of the two's complement value, high byte
// first. 63 takes one byte, 64 and -64 take two; 300 becomes 81 2C and -100 becomes BF 9C (hex).
// The four-byte form covers magnitudes below 2^28, and everything else gets the prefix and all 32
// bits.
int ddb_encint(unsigned char *out, int32_t v) {
  // Widened to 64 bits because the negation of INT32_MIN does not fit in 32.
  int64_t a = v < 0 ? -static_cast<int64_t>(v) : v;
  uint32_t u = static_cast<uint32_t>(v);
  if (a <= 63) {
    out[0] = static_cast<unsigned char>(u & 0x7F);
    return 1;
  }
  if (a <= 8191) {
    out[0] = static_cast<unsigned char>(0x80 | ((u >> 8) & 0x3F));
    out[1] = static_cast<unsigned char>(u);
    return 2;
  }
  if (a < (1 << 28)) {
    out[0] = static_cast<unsigned char>(0xC0 | ((u >> 24) & 0x1F));
    out[1] = static_cast<unsigned char>(u >> 16);
    out[2] = static_cast<unsigned char>(u >> 8);
    out[3] = static_cast<unsigned char>(u);
    return 4;
  }
  out[0] = DDB_TOK_LONGINT;
  out[1] = static_cast<unsigned char>(u >> 24);
  out[2] = static_cast<unsigned char>(u >> 16);
  out[3] = static_cast<unsigned char>(u >> 8);
  out[4] = static_cast<unsigned char>(u);
  return 5;
}

int ddbi_putbytes(DdbElement &e, const void *p, size_t n) { return put(e, p, n); }

// ---- Spill read-back ----------------------------------------------------------------------------

int ddbi_spillcopy(DdbElement &e, int file) {
  // Without a spill the buffer holds the complete content, so e.size is also the number of bytes
  // in it.
  if (!e.spill) return ddb_dataputbuf(file, e.buf, static_cast<size_t>(e.size));
  // The current buffer goes out in full, then the content is read back chunk by chunk.
  if (spillchunk(e) < 0) return -1;
  // e.size excludes the filler of the last chunk: with two full chunks and 10 bytes more, the loop
  // passes on two full chunks and then 10 bytes. Reading back reuses e.buf, so the element can
  // take no further bytes after this.
  int64_t left = e.size;
  for (off_t off = 0; left > 0; off += DDB_SPILLSIZE) {
    size_t n = left < DDB_SPILLSIZE ? static_cast<size_t>(left) : DDB_SPILLSIZE;
    if (ddbi_pread(e.tmpfd, e.buf, n, off) < 0)
      return ddb_seterror(DDB_ERR_ACCESS, nullptr, e.tmpname.c_str());
    if (ddb_dataputbuf(file, e.buf, n) < 0) return -1;
    left -= static_cast<int64_t>(n);
  }
  return 0;
}

// Ends the use of the temporary file. With keep set, a file whose content is no larger than
// DDB_SPAREMAX becomes the spare for the next spill, provided there is no spare yet; otherwise it
// is closed, which also frees its space because its name is already gone. The chunk counter
// returns to 0, as the next spill requires.
int ddbi_spillfree(DdbElement &e, bool keep) {
  int r = 0;
  if (e.tmpfd >= 0 && keep && e.sparefd < 0 && e.size <= DDB_SPAREMAX) {
    e.sparefd = e.tmpfd;
    e.sparename = std::move(e.tmpname);
    e.tmpfd = -1;
  } else if (e.tmpfd >= 0) {
    // An interrupted close is not repeated: on Linux the descriptor is already released, and a
    // second close could hit a descriptor opened since.
    if (close(e.tmpfd) != 0 && errno != EINTR) r = -1;
    e.tmpfd = -1;
  }
  // Must come before tmpname is cleared, since the error records that name.
  if (r < 0) ddb_seterror(DDB_ERR_ACCESS, nullptr, e.tmpname.c_str());
  e.tmpname.clear();
  e.spill = 0;
  e.readpos = 0;
  return r;
}

void ddbi_sparefree(DdbElement &e) {
  if (e.sparefd >= 0) close(e.sparefd);  // nothing of it is read again
  e.sparefd = -1;
  e.sparename.clear();
}

// ---- Reading bytes ------------------------------------------------------------------------------

namespace {

int rdbyte(DdbElement &e, int file) {
  if (e.pushback >= 0) {
    int c = e.pushback;
    e.pushback = -1;
    return c;
  }
  int c;
  if (e.rapos < e.rafill) {
    c = e.buf[e.rapos++];
  } else if (e.raon) {
    // Read-ahead shares e.buf with the write side. A result of 0 means the stream has ended, which
    // is an error here because the caller expected a byte.
    int n = ddb_datagetbuf(file, e.buf, DDB_SPILLSIZE);
    if (n < 0) return -1;
    if (n == 0) return ddbi_fileerror(DDB_ERR_EOD, file);
    e.rafill = n;
    // The first byte of the new fill is delivered right away, so the next read starts at index 1.
    e.rapos = 1;
    c = e.buf[0];
  } else if ((c = ddbi_datanext(file)) < 0) {
    // A negative result of ddbi_datanext is not yet a failure; only when ddb_dataget fails as well
    // does the read end with an error.
    c = ddb_dataget(file);
    if (c < 0) return -1;
  }
  e.lastbyte = c;
  if (e.sumactive) {
    e.sumprev = e.sum;
    e.sum = ddb_sumstep(e.sum, c);
  }
  return c;
}

// There is room for one byte only: a second call before the next rdbyte would overwrite the first.
void unread(DdbElement &e, int c) { e.pushback = c; }

// Reports a token of another kind than expected. Callers push the offending byte back first, so it
// is still the next byte to be read; block markers passed before it stay consumed.
int formaterror(DdbElement &e, int file) {
  ddb_error.elemclass = e.cls;
  return ddb_seterror(DDB_ERR_FORMAT, e.name, ddbg.files[file].path.c_str());
}

// Consumes block markers of a new-format element.
int markers(DdbElement &e, int file) {
  // Version 0 is the old format, which has no block markers, so nothing may be consumed here.
  if (e.version == 0) return 0;
  for (;;) {
    int c = rdbyte(e, file);
    if (c < 0) return -1;
    if (c == DDB_TOK_BEGIN) {
      if (e.depth >= DDB_MAXDEPTH) return ddbi_damaged(file);
      ++e.depth;
    } else if (c == DDB_TOK_END) {
      if (e.depth <= 0) return ddbi_damaged(file);
      --e.depth;
    } else {
      // The first byte that is no marker belongs to the token and goes back for its reader.
      // Several markers may pass in one call: at depth 3, two ends and a begin leave depth 2.
      unread(e, c);
      return 0;
    }
  }
}

// Reads an integer token without consuming markers first.
int rawint(DdbElement &e, int file, int32_t *v) {
  int c = rdbyte(e, file);
  if (c < 0) return -1;
  DdbIntForm f;
  if (ddbi_intform(c, e.version != 0, &f) < 0) {
    unread(e, c);
    return formaterror(e, file);
  }
  // The first byte supplies the top bits and the extra bytes follow, high byte first: a high part
  // of 1 and one extra byte 2C (hex) make 300. f.bits tells ddbi_intvalue how wide the number is.
  uint32_t u = f.high;
  for (int i = 0; i < f.extra; ++i) {
    int b = rdbyte(e, file);
    if (b < 0) return -1;
    u = u << 8 | static_cast<uint32_t>(b);
  }
  *v = ddbi_intvalue(u, f.bits);
  return 0;
}

// Reads the prefix byte `tok` of a new-format token (nothing in the old format).
int prefix(DdbElement &e, int file, int tok) {
  if (e.version == 0) return 0;
  int c = rdbyte(e, file);
  if (c < 0) return -1;
  // A wrong prefix is pushed back, so the caller may still read the token as the type it really
  // has.
  if (c != tok) {
    unread(e, c);
    return formaterror(e, file);
  }
  return 0;
}

// Reads string bytes up to the zero byte. Whole runs are taken from the current piece of the
// data stream when no byte is pushed back or buffered; the effect is that of reading byte by
// byte (the same bytes consumed, the same check value, the same errors).
int rawstr(DdbElement &e, int file, char *buf, int maxlen) {
  // buf must have room for maxlen characters and the zero byte. A null buf skips the string under
  // the same length check.
  if (maxlen < 0) maxlen = 0;
  int n = 0;
  for (;;) {
    // The direct path is valid only while the data stream itself is at the read position; a
    // pushed-back or buffered byte comes earlier and has to go through rdbyte.
    if (e.pushback < 0 && e.rapos >= e.rafill && !e.raon) {
      const unsigned char *p;
      int avail = ddbi_dataspan(file, &p);
      if (avail < 0) return -1;
      if (avail == 0) return ddbi_fileerror(DDB_ERR_EOD, file);
      const unsigned char *z = static_cast<const unsigned char *>(std::memchr(p, 0, avail));
      int chars = z ? static_cast<int>(z - p) : avail;
      bool toolong = n + chars > maxlen;
      // On overflow the first excess byte is consumed too, as in the bytewise path below. With
      // maxlen 5, n = 3 and 4 more characters in the piece, 2 are copied and 3 taken.
      int take = toolong ? maxlen - n + 1 : (z ? chars + 1 : chars);
      int copy = toolong ? maxlen - n : chars;
      if (buf) std::memcpy(buf + n, p, static_cast<size_t>(copy));
      n += copy;
      // p points into the stream's current piece, so the check value and lastbyte are taken from
      // it before the piece is consumed.
      if (e.sumactive) feedsum(e, p, static_cast<size_t>(take));
      e.lastbyte = p[take - 1];
      ddbi_dataconsume(file, take);
      if (toolong) {
        if (buf) buf[n] = 0;
        return ddbi_damaged(file);
      }
      if (z) {
        if (buf) buf[n] = 0;
        return n;
      }
      continue;
    }
    int c = rdbyte(e, file);
    if (c < 0) return -1;
    if (c == 0) {
      if (buf) buf[n] = 0;
      return n;
    }
    // Checked only after the zero test, so a string of exactly maxlen characters is accepted.
    if (n >= maxlen) {
      if (buf) buf[n] = 0;
      return ddbi_damaged(file);
    }
    if (buf) buf[n] = static_cast<char>(c);
    ++n;
  }
}

// Skips one token by its first byte (markers handled by the caller).
int skiptoken(DdbElement &e, int file, int c) {
  int n;
  if (c == DDB_TOK_FLOAT) {
    n = 4;
  } else if (c == DDB_TOK_STRING) {
    for (;;) {
      int b = rdbyte(e, file);
      if (b < 0) return -1;
      if (b == 0) return 0;
    }
  } else if (c == DDB_TOK_REF) {
    // A reference is its prefix followed by an ordinary integer token. The index is not checked
    // against the table here, because it is only skipped.
    int32_t v;
    return rawint(e, file, &v);
  } else {
    DdbIntForm f;
    // Whatever is left must be an integer, whose first byte tells how many more bytes belong to
    // it; a byte that starts no integer means damage.
    if (ddbi_intform(c, e.version != 0, &f) < 0) return ddbi_damaged(file);
    n = f.extra;
  }
  for (int i = 0; i < n; ++i)
    if (rdbyte(e, file) < 0) return -1;
  return 0;
}

}  // namespace

// Delivers one raw byte: unlike the token readers it does not consume block markers, so they
// arrive as ordinary bytes and the depth stays unchanged.
int ddbi_getbyte(DdbHandle h) {
  DdbElement *e = reader(h);
  return e ? rdbyte(*e, h) : -1;
}

int ddbi_rdint(DdbElement &e, int file, int32_t *v) {
  if (markers(e, file) < 0) return -1;
  return rawint(e, file, v);
}

int ddbi_rdstr(DdbElement &e, int file, char *buf, int maxlen) {
  if (markers(e, file) < 0 || prefix(e, file, DDB_TOK_STRING) < 0) return -1;
  return rawstr(e, file, buf, maxlen) < 0 ? -1 : 0;
}

// ---- Token writers ------------------------------------------------------------------------------

int ddb_writeint(DdbHandle h, int32_t v) {
  DdbElement *e = writer(h);
  if (!e) return -1;
  unsigned char b[5];
  return put(*e, b, static_cast<size_t>(ddb_encint(b, v)));
}

int ddb_writelong(DdbHandle h, int32_t v) { return ddb_writeint(h, v); }

int ddb_writedbl(DdbHandle h, double v) {
  DdbElement *e = writer(h);
  if (!e) return -1;
  // Values are stored in single precision, so 0.1 does not come back exactly. The bytes go out
  // high first whatever the host order: 1.0 is stored as 3F 80 00 00 (hex) after the prefix.
  float f = static_cast<float>(v);
  uint32_t u;
  std::memcpy(&u, &f, 4);
  unsigned char b[5] = {DDB_TOK_FLOAT, static_cast<unsigned char>(u >> 24),
                        static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 8),
                        static_cast<unsigned char>(u)};
  return put(*e, b, 5);
}

int ddb_writestr(DdbHandle h, const char *s, int maxlen) {
  DdbElement *e = writer(h);
  if (!e) return -1;
  if (!s) s = "";
  if (maxlen < 0) maxlen = 0;
  // Looking at maxlen + 1 bytes at most is enough to tell a string that fits from one that is too
  // long, without running on through an overlong one.
  size_t n = strnlen(s, static_cast<size_t>(maxlen) + 1);
  if (putbyte(*e, DDB_TOK_STRING) < 0 || put(*e, s, n) < 0) return -1;
  if (n > static_cast<size_t>(maxlen)) return ddb_seterror(DDB_ERR_ARG);
  return putbyte(*e, 0);
}

namespace {

// The colon keeps keys unique, since a class number cannot contain one: class 1 with name "23"
// gives "1:23", class 12 with name "3" gives "12:3".
std::string refkey(int cls, const char *name) { return std::to_string(cls) + ":" + name; }

// Small tables are searched; from 64 entries on the index answers (rebuilt when the table was
// filled without it, as the header reader does), so that a table of many entries is not
// quadratic in time.
int reffind(DdbElement &e, int cls, const char *name) {
  size_t n = e.refs.size();
  if (n < 64) {
    for (size_t i = 0; i < n; ++i)
      if (e.refs[i].cls == cls && std::strcmp(e.refs[i].name, name) == 0)
        return static_cast<int>(i);
    return -1;
  }
  // Different sizes show that entries were added without the index. In the rebuild emplace keeps
  // the first of equal keys, the same position the linear search would return.
  if (e.refindex.size() != n) {
    e.refindex.clear();
    for (size_t i = 0; i < n; ++i)
      e.refindex.emplace(refkey(e.refs[i].cls, e.refs[i].name), static_cast<int>(i));
  }
  auto it = e.refindex.find(refkey(cls, name));
  return it == e.refindex.end() ? -1 : it->second;
}

}  // namespace

void ddbi_refclear(DdbElement &e) {
  // Swapping with an empty temporary releases the memory; clear() would keep the vector's
  // capacity.
  std::vector<DdbRefEntry>().swap(e.refs);
  std::unordered_map<std::string, int>().swap(e.refindex);
  e.curref = -1;
}

// Returns the index of the entry (cls, name), appending it when it is new, so repeated references
// share one entry. Indexes already handed out stay valid because entries are only appended.
int ddbi_refadd(DdbElement &e, int cls, const char *name) {
  if (e.refs.size() >= static_cast<size_t>(INT32_MAX / 2)) return ddb_seterror(DDB_ERR_NOMEM);
  try {
    int found = reffind(e, cls, name);
    if (found >= 0) return found;
    if (ddbi_nomem()) return ddb_seterror(DDB_ERR_NOMEM);
    if (e.refs.size() == e.refs.capacity()) e.refs.reserve(e.refs.size() + 16);
    // The entry starts zeroed, so the name stays terminated even when strncpy copies the full
    // DDB_NAMELEN bytes.
    DdbRefEntry r{};
    std::strncpy(r.name, name, DDB_NAMELEN);
    r.cls = cls;
    r.value = -1;
    e.refs.push_back(r);
    // The test holds from the very first entry on when the table is built through this function;
    // an index that lags behind is left for reffind to rebuild.
    if (e.refindex.size() + 1 == e.refs.size())  // keep an index that is in step
      e.refindex.emplace(refkey(cls, r.name), static_cast<int>(e.refs.size() - 1));
  } catch (const std::bad_alloc &) {
    return ddb_seterror(DDB_ERR_NOMEM);
  }
  return static_cast<int>(e.refs.size() - 1);
}

int ddb_addref(DdbHandle h, int cls, const char *name) {
  DdbElement *e = ddbi_elem(h);
  if (!e || (e->state != DDB_ELEM_WRITE && e->state != DDB_ELEM_READ) || badname(name))
    return ddb_seterror(DDB_ERR_ARG);
  return ddbi_refadd(*e, cls, name);
}

int ddb_writerefidx(DdbHandle h, int index) {
  DdbElement *e = writer(h);
  if (!e) return -1;
  if (index < 0 || index >= static_cast<int>(e->refs.size())) return ddb_seterror(DDB_ERR_ARG);
  unsigned char b[6] = {DDB_TOK_REF};
  return put(*e, b, static_cast<size_t>(1 + ddb_encint(b + 1, index)));
}

// Only the table index goes into the stream; class and name stay in the reference table.
int ddb_writeref(DdbHandle h, int cls, const char *name) {
  DdbElement *e = writer(h);
  if (!e) return -1;
  if (badname(name)) return ddb_seterror(DDB_ERR_ARG);
  int i = ddbi_refadd(*e, cls, name);
  return i < 0 ? -1 : ddb_writerefidx(h, i);
}

int ddb_blockbegin(DdbHandle h) {
  DdbElement *e = writer(h);
  if (!e) return -1;
  // The readers reject anything deeper than this same limit, so the writer must not produce it.
  // The depth is raised only once the marker byte has been accepted.
  if (e->depth >= DDB_MAXDEPTH) return ddb_seterror(DDB_ERR_LIMIT);
  if (putbyte(*e, DDB_TOK_BEGIN) < 0) return -1;
  ++e->depth;
  return 0;
}

int ddb_blockend(DdbHandle h) {
  DdbElement *e = writer(h);
  if (!e) return -1;
  if (e->depth <= 0) return ddb_seterror(DDB_ERR_ARG);
  if (putbyte(*e, DDB_TOK_END) < 0) return -1;
  --e->depth;
  return 0;
}

// ---- Token readers ------------------------------------------------------------------------------

int ddb_readint(DdbHandle h, int *v) {
  DdbElement *e = reader(h);
  if (!e) return -1;
  int32_t x;
  // Read into a local first, so the caller's variable is untouched on failure; a null v just
  // consumes the token.
  if (ddbi_rdint(*e, h, &x) < 0) return -1;
  if (v) *v = x;
  return 0;
}

int ddb_readlong(DdbHandle h, int32_t *v) { return ddb_readint(h, v); }

int ddb_readdbl(DdbHandle h, double *v) {
  DdbElement *e = reader(h);
  if (!e) return -1;
  if (markers(*e, h) < 0 || prefix(*e, h, DDB_TOK_FLOAT) < 0) return -1;
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) {
    int b = rdbyte(*e, h);
    if (b < 0) return -1;
    u = u << 8 | static_cast<uint32_t>(b);
  }
  float f;
  std::memcpy(&f, &u, 4);
  if (v) *v = f;
  return 0;
}

int ddb_readstr(DdbHandle h, char *buf, int maxlen) {
  DdbElement *e = reader(h);
  if (!e) return -1;
  return ddbi_rdstr(*e, h, buf, maxlen);
}

namespace {

int readrefindex(DdbElement &e, int file) {
  if (markers(e, file) < 0 || prefix(e, file, DDB_TOK_REF) < 0) return -1;
  int32_t i;
  if (rawint(e, file, &i) < 0) return -1;
  // An index outside the table means a damaged element. Checking it here lets the callers use the
  // result as a subscript directly.
  if (i < 0 || i >= static_cast<int>(e.refs.size())) return ddbi_damaged(file);
  e.curref = i;
  return i;
}

}  // namespace

int ddb_readref(DdbHandle h, int *cls, char *name) {
  DdbElement *e = reader(h);
  if (!e) return -1;
  int i = readrefindex(*e, h);
  if (i < 0) return -1;
  if (cls) *cls = e->refs[i].cls;
  // Copies the whole name field however short the name is, so the caller's buffer must hold
  // DDB_NAMELEN + 1 bytes.
  if (name) std::memcpy(name, e->refs[i].name, DDB_NAMELEN + 1);
  return 0;
}

int ddb_readrefentry(DdbHandle h, int *cls, const char **name, int *value) {
  DdbElement *e = reader(h);
  if (!e) return -1;
  int i = readrefindex(*e, h);
  if (i < 0) return -1;
  if (cls) *cls = e->refs[i].cls;
  // Points into the reference table itself: adding a reference may move the table and
  // ddbi_refclear frees it, and the pointer is invalid after either.
  if (name) *name = e->refs[i].name;
  if (value) *value = e->refs[i].value;
  return 0;
}

// Tells the type of the next token without consuming it. Block markers before the token are
// consumed, however, so the depth may have changed when this returns.
int ddb_peektype(DdbHandle h) {
  DdbElement *e = reader(h);
  if (!e) return -1;
  if (e->version == 0) return ddb_seterror(DDB_ERR_OLDFORMAT);
  if (markers(*e, h) < 0) return -1;
  int c = rdbyte(*e, h);
  if (c < 0) return -1;
  unread(*e, c);
  if (c <= DDB_TOK_LONGINT) return DDB_TYPE_INT;
  if (c == DDB_TOK_FLOAT) return DDB_TYPE_FLOAT;
  if (c == DDB_TOK_STRING) return DDB_TYPE_STRING;
  if (c == DDB_TOK_REF) return DDB_TYPE_REF;
  return ddbi_damaged(h);
}

// Skips the next block with all blocks nested in it. Ends of enclosing blocks may come first and
// are passed; any other token before the block's begin is a format error and stays unread.
// Old-format elements have no blocks, so they always fail here.
int ddb_skipblock(DdbHandle h) {
  DdbElement *e = reader(h);
  if (!e) return -1;
  int start;
  for (;;) {
    int c = rdbyte(*e, h);
    if (c < 0) return -1;
    if (e->version != 0 && c == DDB_TOK_END && e->depth > 0) {
      --e->depth;
      continue;
    }
    if (e->version != 0 && c == DDB_TOK_BEGIN) {
      if (e->depth >= DDB_MAXDEPTH) return ddbi_damaged(h);
      // start is the depth outside the block. Entered at depth 2, the block runs at depth 3, and
      // the loop below ends when its end marker brings the depth back to 2.
      start = e->depth++;
      break;
    }
    unread(*e, c);
    return formaterror(*e, h);
  }
  while (e->depth > start) {
    int c = rdbyte(*e, h);
    if (c < 0) return -1;
    if (c == DDB_TOK_BEGIN) {
      if (e->depth >= DDB_MAXDEPTH) return ddbi_damaged(h);
      ++e->depth;
    } else if (c == DDB_TOK_END) {
      // Other tokens are skipped whole in the next branch, because their content may hold bytes
      // that equal a marker.
      --e->depth;
    } else if (skiptoken(*e, h, c) < 0) {
      return -1;
    }
  }
  return 0;
}

int ddb_depth(DdbHandle h) {
  DdbElement *e = ddbi_elem(h);
  if (!e || (e->state != DDB_ELEM_WRITE && e->state != DDB_ELEM_READ))
    return ddb_seterror(DDB_ERR_ARG);
  return e->depth;
}

// ---- Check value --------------------------------------------------------------------------------

int ddb_sumbegin(DdbHandle h) {
  DdbElement *e = ddbi_elem(h);
  if (!e || (e->state != DDB_ELEM_WRITE && e->state != DDB_ELEM_READ) || e->sumactive)
    return ddb_seterror(DDB_ERR_ARG);
  e->sum = e->sumprev = DDB_SUM_SEED;
  // Remembered so that ddb_sumend can tell which block ends still belong to the stretch. Only one
  // stretch can be open at a time.
  e->sumdepth = e->depth;
  e->sumactive = 1;
  return 0;
}

int ddb_sumend(DdbHandle h, uint32_t *value) {
  DdbElement *e = ddbi_elem(h);
  if (!e || (e->state != DDB_ELEM_WRITE && e->state != DDB_ELEM_READ) || !e->sumactive)
    return ddb_seterror(DDB_ERR_ARG);
  if (e->state == DDB_ELEM_READ) {
    // Pending block ends down to the depth at the start belong to the stretch.
    while (e->version != 0 && e->depth > e->sumdepth) {
      int c = rdbyte(*e, h);
      if (c < 0) return -1;
      if (c != DDB_TOK_END) {
        unread(*e, c);
        break;
      }
      --e->depth;
    }
  }
  // A pushed-back byte was already fed to the check value but lies behind the stretch, so the
  // value from before it counts.
  if (value) *value = e->pushback >= 0 ? e->sumprev : e->sum;
  e->sumactive = 0;
  return 0;
}

// ---- Temporary file names -----------------------------------------------------------------------

// A random number 100000..999999 for a temporary name (names nobody can predict, so that files
// planted in the temporary directory cannot make the search fail).
static long tmpnumber() {
  unsigned v = 0;
  // GRND_NONBLOCK keeps the call from waiting for the random source. The fallback includes a
  // counter so that calls within one second by the same process still differ.
  if (getrandom(&v, sizeof v, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof v))
    v = static_cast<unsigned>(std::time(nullptr)) * 2654435761u + static_cast<unsigned>(getpid()) +
        static_cast<unsigned>(++ddbg.tmpcounter) * 40503u;
  // The remainder 0..899999 is shifted into the six-digit range: 900001 gives 100001.
  return static_cast<long>(v % 900000u) + 100000;
}

// Makes a new name "&NNNNNN.tmp" with a random number in the temporary directory and creates
// the file exclusively; keep = 0 deletes it again (the check of the temporary directory). An
// existing name is followed by another random one, 100 attempts in all.
int ddbi_tmpname(char **out, int keep) {
  std::string dir = plt_tmpdir();
  if (dir.size() > 180) dir.resize(180);
  std::string name;
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = dir;
    if (!name.empty() && name.back() != '/' && name.back() != '\\') name += '/';
    name += "&" + std::to_string(tmpnumber()) + ".tmp";
    // O_EXCL makes the check for an existing name and the creation one step, and mode 0600 keeps
    // the file to its owner.
    int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EINTR) continue;
    if (fd >= 0) {
      close(fd);
      if (!keep && unlink(name.c_str()) != 0) break;
      if (out) {
        *out = static_cast<char *>(std::malloc(name.size() + 1));
        if (!*out) {
          // Without memory for the name the caller could never find the file, so it is removed
          // again.
          unlink(name.c_str());
          return ddb_seterror(DDB_ERR_NOMEM);
        }
        std::memcpy(*out, name.c_str(), name.size() + 1);
      }
      return 0;
    }
    // Only a name that is already taken is worth another number; other errors, such as a missing
    // directory, end the search.
    if (errno != EEXIST) break;
  }
  return ddb_seterror(DDB_ERR_CREATE, nullptr, name.c_str());
}

int ddb_tmpname(char **out) {
  if (!out) return ddb_seterror(DDB_ERR_ARG);
  *out = nullptr;
  return ddbi_tmpname(out, 1);
}

// Releases memory handed out by this layer with malloc, such as the name from ddb_tmpname; null is
// allowed. The file of that name is not deleted.
int ddb_free(void *p) {
  std::free(p);
  return 0;
}
