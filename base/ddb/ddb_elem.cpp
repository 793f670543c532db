// Design database element access: handles, element create / open / close / delete, the element
// header, queries and the layer's reset.
//
// Handle states and the calls that change them:
//   -1 no file      --ddb_open-->             0
//    0 file open    --ddb_elemcreate-->       1 (through -2)
//    1 writing      --ddb_elemclose-->        0 (through -2)
//    0              --open/first/next/seek--> 2
//    2 reading      --ddb_elemclose-->        0
//   any             --ddb_close-->           -1
// A failure inside create, close (or a copy) leaves -2, from which only ddb_close leads on.
// The old element of a name stays in place until the new one is complete: its directory entry
// is switched to the new data only after the new data stream has been closed.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include "ddb_int.h"
#include "ddb_output.h"

namespace {

bool badname(const char *name) {
  return !name || !*name || strnlen(name, DDB_NAMELEN + 1) > DDB_NAMELEN;
}

DdbElement *instate(DdbHandle h, int state) {
  ddbi_start();
  DdbElement *e = ddbi_elem(h);
  if (!e || e->state != state) {
    ddb_seterror(DDB_ERR_ARG);
    return nullptr;
  }
  return e;
}

void freeelement(DdbElement &e) {
  ddbi_spillfree(e, false);
  ddbi_sparefree(e);
  delete[] e.buf;
  e.buf = nullptr;
  ddbi_refclear(e);
  e.sumactive = 0;
  e.rapos = e.rafill = e.raon = 0;
}

int versionwritten() {
  if (!ddbg.version) ddbg.version = std::getenv("VUX_IGNFV") ? 1 : DDB_VERSION;
  return ddbg.version;
}

// Appends the encoded header of e to out.
void encodeheader(const DdbElement &e, std::vector<unsigned char> &out) {
  unsigned char b[5];
  auto putint = [&](int32_t v) { out.insert(out.end(), b, b + ddb_encint(b, v)); };
  auto putstr = [&](const char *s) {
    out.push_back(DDB_TOK_STRING);
    out.insert(out.end(), s, s + std::strlen(s) + 1);
  };
  putint(-1);
  putint(versionwritten());
  putint(e.cls);
  putstr(e.name);
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  for (int v : {t.tm_sec, t.tm_min, t.tm_hour, t.tm_mday, t.tm_mon + 1, t.tm_year + 1900})
    putint(v);
  for (const auto &r : e.refs) {
    putint(r.cls);
    putstr(r.name);
  }
  putint(-1);
}

// Writing close: steps 1..7 of the element close (state -2 during the call).
int closewrite(DdbHandle h, DdbElement &e) {
  e.state = DDB_ELEM_BUSY;
  e.sumactive = 0;
  while (e.depth > 0) {
    unsigned char end = DDB_TOK_END;
    if (ddbi_putbytes(e, &end, 1) < 0) return -1;
    --e.depth;
  }
  std::vector<unsigned char> header;
  if (ddbi_nomem()) return ddb_seterror(DDB_ERR_NOMEM);
  try {
    encodeheader(e, header);
  } catch (const std::bad_alloc &) {
    return ddb_seterror(DDB_ERR_NOMEM);
  }
  if (ddb_datacreate(h) < 0 || ddb_dataputbuf(h, header.data(), header.size()) < 0 ||
      ddbi_spillcopy(e, h) < 0)
    return -1;
  int addr = ddb_dataclose(h);
  if (addr < 0) return -1;
  ddbi_refclear(e);
  if (ddbi_spillfree(e, true) < 0) return -1;
  if (ddb_dirclass(h, e.cls) < 0) return -1;
  DdbError saved = ddb_error;
  if (ddb_dirinsert(h, e.name, addr) < 0) {
    if (ddb_error.code != DDB_ERR_EXISTS) return -1;
    ddb_error = saved;
    int old = ddb_dirfoundaddr();
    if (ddb_dirupdate(h, e.name, addr) < 0 || ddb_datafree(h, old) < 0) return -1;
  }
  e.state = DDB_ELEM_IDLE;
  return 0;
}

// Reads the element header at addr of file into e (state 2 once the stream is open) and checks
// it against the directory key (cls, name). Old references are kept when append is set and new
// ones added without duplicates.
int readheader(DdbElement &e, int file, int addr, int cls, const char *name, bool dedup) {
  int len = ddb_dataopen(file, addr);
  if (len < 0) {
    if (ddb_error.code == DDB_ERR_ARG) ddbi_damaged(file);
    return -1;
  }
  e.raon = e.rapos = e.rafill = 0;
  e.pushback = e.lastbyte = -1;
  e.curref = -1;
  e.datasize = len;
  e.depth = 0;
  e.sumactive = 0;
  e.version = 0;
  std::memset(e.date, 0, sizeof e.date);
  e.state = DDB_ELEM_READ;
  if (!dedup) ddbi_refclear(e);
  int32_t v;
  char ename[DDB_NAMELEN + 1];
  if (ddbi_rdint(e, file, &v) < 0) return -1;
  if (v == -1) {
    int32_t ver;
    if (ddbi_rdint(e, file, &ver) < 0) return -1;
    if (ver < 1 || ver > DDB_VERSION) {
      if (std::getenv("VUX_IGNFV")) return -1;
      return ddb_seterror(DDB_ERR_VERSION, name, ddbg.files[file].path.c_str());
    }
    e.version = ver;
    if (ddbi_rdint(e, file, &v) < 0 || ddbi_rdstr(e, file, ename, DDB_NAMELEN) < 0) return -1;
    for (int &d : e.date) {
      int32_t x;
      if (ddbi_rdint(e, file, &x) < 0) return -1;
      d = x;
    }
  } else if (ddbi_rdstr(e, file, ename, DDB_NAMELEN) < 0) {
    return -1;
  }
  if (v != cls || std::strcmp(ename, name) != 0) return ddbi_damaged(file);
  e.cls = cls;
  std::strncpy(e.name, name, DDB_NAMELEN);
  e.name[DDB_NAMELEN] = 0;
  for (;;) {
    int32_t rc;
    char rn[DDB_NAMELEN + 1];
    if (ddbi_rdint(e, file, &rc) < 0) return -1;
    if (rc == -1) return 0;
    if (ddbi_rdstr(e, file, rn, DDB_NAMELEN) < 0) return -1;
    if (dedup) {
      if (ddbi_refadd(e, rc, rn) < 0) return -1;
      continue;
    }
    try {
      DdbRefEntry r{};
      std::memcpy(r.name, rn, sizeof r.name);
      r.cls = rc;
      r.value = -1;
      e.refs.push_back(r);
    } catch (const std::bad_alloc &) {
      return ddb_seterror(DDB_ERR_NOMEM);
    }
  }
}

// Opens the element at the directory entry just found (ddb_dirfoundname).
int openfound(DdbHandle h, DdbElement &e, int cls, int addr) {
  const char *name = ddb_dirfoundname();
  if (badname(name)) return ddbi_damaged(h);
  char key[DDB_NAMELEN + 1];
  std::strcpy(key, name);
  std::strcpy(e.name, key);
  e.cls = cls;
  if (readheader(e, h, addr, cls, key, false) < 0) return -1;
  e.positioned = 1;
  return 0;
}

}  // namespace

// ---- Layer state --------------------------------------------------------------------------------

DdbElement *ddbi_elem(DdbHandle h) {
  ddbi_start();
  if (h < 0 || h >= DDB_MAXFILES) return nullptr;
  return &ddbg.elems[h];
}

void ddb_reset() {
  ddb_closeall();
  for (int s = 0; s < DDB_MAXFILES; ++s)
    if (ddbg.files[s].inuse) ddbi_release(s);
  for (auto &e : ddbg.elems) freeelement(e);
  ddbg.~DdbGlobals();
  new (&ddbg) DdbGlobals();
  ddb_error = DdbError{0, -1, "", ""};
  ddbi_start();
}

unsigned ddb_opengeneration() { return ddbg.opengen; }

int ddb_elemstate(DdbHandle h) {
  DdbElement *e = ddbi_elem(h);
  return e ? e->state : -1;
}

// ---- Files --------------------------------------------------------------------------------------

namespace {

// The start of ddb_open's DDB_OPEN_NEW: a missing file is written under no name and named at
// its close; an existing one (also an empty one, which stays as it was when the change fails)
// is opened as with mode 1 and kept by its journal. Returns the slot of the unnamed file, -1
// when the file is to be opened as with mode 1 (it exists, or its folder cannot hold an
// unnamed file: it is then created by name), -2 on failure.
int createunnamed(const char *name) {
  struct stat st;
  if (stat(ddbi_expand(name).c_str(), &st) == 0 || errno != ENOENT) return -1;
  DdbError saved = ddb_error;
  int s = ddbi_blkcreatenew(name);
  if (s >= 0) return s;
  if (ddb_error.code != DDB_ERR_CREATE) return -2;
  ddb_error = saved;
  return -1;
}

}  // namespace

// The slot of a change held by ddb_txbegin on the file name, joined by a writable open: the
// slot; -2 when an element of an earlier open that joined it is still in use (error 7) or when a
// failure ended the held change before its ddb_txend (its error); -1 when no change is held on
// the file.
static int heldchange(const char *name) {
  if (!name) return -1;
  std::string path;
  for (const DdbGlobals::TxGone &g : ddbg.txgone) {
    if (g.err.code == 0) continue;
    if (path.empty()) path = ddbi_expand(name);
    if (path != g.path) continue;
    ddb_error = g.err;  // the held change failed: nothing more goes into the file before its end
    return -2;
  }
  for (int s = 0; s < DDB_MAXFILES; ++s) {
    DdbFile &f = ddbg.files[s];
    if (!f.inuse || !f.txhold) continue;
    if (path.empty()) path = ddbi_expand(name);
    struct stat st;
    if (path != f.path &&
        (stat(path.c_str(), &st) != 0 || st.st_dev != f.dev || st.st_ino != f.ino))
      continue;
    if (ddbg.elems[s].state != DDB_ELEM_IDLE) return ddb_seterror(DDB_ERR_ARG), -2;
    ++f.txjoins;
    ++ddbg.opengen;
    return s;
  }
  return -1;
}

DdbHandle ddb_open(const char *name, int mode) {
  ddbi_start();
  if (mode < 0 || mode > DDB_OPEN_NEW) return ddb_seterror(DDB_ERR_ARG);
  // The check of the temporary directory is made by the first open that may write: a
  // read-only open never makes a temporary file.
  if (mode != 0 && !ddbg.tmpchecked) {
    if (ddbi_tmpname(nullptr, 0) < 0) return -1;
    ddbg.tmpchecked = 1;
  }
  if (mode != 0 && mode != 2) {
    int held = heldchange(name);
    if (held >= 0) return held;
    if (held == -2) return -1;
  }
  int s = mode == DDB_OPEN_NEW ? createunnamed(name) : -1;
  if (s == -2) return -1;
  if (s >= 0) {
    // written under no name until its close
  } else if (mode == 0) {
    s = ddb_blkopen(name, 0);
  } else if (mode == 1 || mode == DDB_OPEN_NEW) {
    DdbError saved = ddb_error;
    s = ddb_blkopen(name, 1);
    // Another program may create the file at the same moment: its create wins, ours finds the
    // file no longer empty and opens it after all.
    for (int tries = 0; s < 0 && ddb_error.code == DDB_ERR_NOFILE && tries < 3; ++tries) {
      ddb_error = saved;
      s = ddb_blkcreate(name);
      struct stat st;
      if (s < 0 && ddb_error.code == DDB_ERR_CREATE && stat(ddbi_expand(name).c_str(), &st) == 0 &&
          st.st_size > 0) {
        ddb_error = saved;
        s = ddb_blkopen(name, 1);
      }
    }
  } else {
    s = ddb_blkcreate(name);
  }
  if (s < 0) return -1;
  ddbg.files[s].checked = mode != 0;
  DdbElement &e = ddbg.elems[s];
  freeelement(e);
  e = DdbElement{};
  e.state = DDB_ELEM_IDLE;
  ++ddbg.opengen;
  return s;
}

int ddb_close(DdbHandle h) {
  DdbElement *e = ddbi_elem(h);
  if (!e || e->state == DDB_ELEM_NOFILE) return ddb_seterror(DDB_ERR_ARG);
  DdbFile &f = ddbg.files[h];
  if (f.inuse && f.txhold && f.txjoins > 0) {
    // An open that joined a held change: its element goes, the change stays open.
    --f.txjoins;
    freeelement(*e);
    e->state = DDB_ELEM_IDLE;
    return 0;
  }
  e->state = DDB_ELEM_NOFILE;
  freeelement(*e);
  // A failed write may have released the slot already (descriptor closed, lock dropped, the
  // journal left for the next opener to roll back): the close reports that failure, not a bad
  // handle.
  if (!ddbg.files[h].inuse) return ddb_seterror(DDB_ERR_ACCESS);
  // A new file written under no name (DDB_OPEN_NEW) whose name another program took meanwhile
  // (it made the file first): that program holds the file, and this change is not made.
  bool unnamed = ddbg.files[h].unnamed;
  std::string path = unnamed ? ddbg.files[h].path : std::string();
  if (ddb_blkclose(h) == 0) return 0;
  struct stat st;
  if (unnamed && ddb_error.code == DDB_ERR_CREATE && stat(path.c_str(), &st) == 0)
    ddb_seterror(DDB_ERR_LOCKED, nullptr, path.c_str());
  return -1;
}

int ddb_abandon(DdbHandle h) {
  if (h < 0 || h >= DDB_MAXFILES || !ddbg.files[h].inuse) return -1;
  DdbFile &f = ddbg.files[h];
  f.abandoned = 1;
  ddbi_txnote(h);
  if (f.jlive || f.unnamed) f.txfail = 1;
  return 0;
}

int ddb_giveup(DdbHandle h) {
  const DdbError err = ddb_error;
  ddb_abandon(h);
  ddb_close(h);
  ddb_error = err;
  return -1;
}

DdbHandle ddb_txbegin(const char *name) {
  DdbHandle h = ddb_open(name, DDB_OPEN_NEW);
  if (h < 0) return -1;
  DdbFile &f = ddbg.files[h];
  if (f.txhold) {  // joined a change held already: that holder ends it
    ddb_close(h);
    return ddb_seterror(DDB_ERR_ARG);
  }
  f.txhold = 1;
  f.txjoins = 0;
  f.txerror = DdbError{};
  f.sharereads = 1;
  return h;
}

int ddb_txend(DdbHandle h, int ok) {
  if (h >= 0 && h < DDB_MAXFILES && ddbg.txgone[h].err.code != 0) {
    // A failure released the slot: nothing of the change was kept.
    ddb_error = ddbg.txgone[h].err;
    ddbg.txgone[h] = DdbGlobals::TxGone{};
    return -1;
  }
  if (h < 0 || h >= DDB_MAXFILES || !ddbg.files[h].inuse || !ddbg.files[h].txhold)
    return ddb_seterror(DDB_ERR_ARG);
  DdbFile &f = ddbg.files[h];
  const bool failed = !ok || f.txfail || f.abandoned || f.refused;
  DdbError err = f.txerror.code ? f.txerror : ddb_error;
  f.txhold = 0;
  f.txjoins = 0;
  if (!failed) return ddb_close(h);
  ddb_abandon(h);
  ddb_close(h);
  ddb_error = err;
  return -1;
}

int ddb_sharechange(DdbHandle h) {
  if (h < 0 || h >= DDB_MAXFILES || !ddbg.files[h].inuse || !ddbg.files[h].writable)
    return ddb_seterror(DDB_ERR_ARG);
  ddbg.files[h].sharereads = 1;
  return 0;
}

void ddb_closeall() {
  ddbi_start();
  for (DdbFile &f : ddbg.files) f.txhold = f.txjoins = 0;
  for (int h = 0; h < DDB_MAXFILES; ++h)
    if (ddbg.elems[h].state != DDB_ELEM_NOFILE) ddb_close(h);
}

const char *ddb_filename(DdbHandle h) { return ddb_blkfilename(h); }

const char *ddb_elemname(DdbHandle h) {
  DdbElement *e = ddbi_elem(h);
  return e ? e->name : nullptr;
}

int ddb_filedelete(const char *name) {
  if (!name) return ddb_seterror(DDB_ERR_ARG);
  std::string path = ddbi_expand(name);
  if (unlink(path.c_str()) != 0) return ddb_seterror(DDB_ERR_NOFILE, nullptr, path.c_str());
  return 0;
}

// ---- Writing ------------------------------------------------------------------------------------

int ddb_elemcreate(DdbHandle h, int cls, const char *name, int overwrite) {
  DdbElement *e = instate(h, DDB_ELEM_IDLE);
  if (!e) return -1;
  if (badname(name) || !ddbg.files[h].writable) return ddb_seterror(DDB_ERR_ARG);
  if (ddb_dirclass(h, cls) < 0) return -1;
  if (!overwrite) {
    DdbError saved = ddb_error;
    if (ddb_dirfind(h, name) >= 0)
      return ddb_seterror(DDB_ERR_EXISTS, name, ddbg.files[h].path.c_str());
    e->state = DDB_ELEM_BUSY;
    if (ddb_error.code != DDB_ERR_NOTFOUND) return -1;
    ddb_error = saved;
  }
  e->state = DDB_ELEM_BUSY;
  e->depth = 0;
  e->sumactive = 0;
  ddbi_refclear(*e);
  e->cls = cls;
  std::strncpy(e->name, name, DDB_NAMELEN);
  e->name[DDB_NAMELEN] = 0;
  if (!e->buf && !ddbi_nomem()) e->buf = new (std::nothrow) unsigned char[DDB_SPILLSIZE];
  if (!e->buf) return ddb_seterror(DDB_ERR_NOMEM);
  ddbi_spillfree(*e, false);
  e->size = 0;
  e->bufpos = 0;
  e->rapos = e->rafill = e->raon = 0;
  e->state = DDB_ELEM_WRITE;
  return 0;
}

int ddb_elemclose(DdbHandle h) {
  DdbElement *e = ddbi_elem(h);
  if (!e || (e->state != DDB_ELEM_WRITE && e->state != DDB_ELEM_READ))
    return ddb_seterror(DDB_ERR_ARG);
  if (e->state == DDB_ELEM_WRITE) {
    if (closewrite(h, *e) == 0) return 0;
    // Blocks of the new element may be written already: the change is not kept.
    ddbi_txfail(h);
    return -1;
  }
  e->state = DDB_ELEM_BUSY;
  if (ddb_dataend(h) < 0) return -1;
  ddbi_refclear(*e);
  e->sumactive = 0;
  e->rapos = e->rafill = e->raon = 0;
  e->state = DDB_ELEM_IDLE;
  return 0;
}

// ---- Reading ------------------------------------------------------------------------------------

int ddb_elemopen(DdbHandle h, int cls, const char *name) {
  DdbElement *e = instate(h, DDB_ELEM_IDLE);
  if (!e) return -1;
  e->positioned = 0;
  if (badname(name)) return ddb_seterror(DDB_ERR_ARG);
  if (ddb_dirclass(h, cls) < 0) return -1;
  int addr = ddb_dirfind(h, name);
  if (addr < 0) return -1;
  return openfound(h, *e, cls, addr);
}

int ddb_elemfirst(DdbHandle h, int cls) { return ddb_elemseek(h, cls, 0, nullptr); }

int ddb_elemnext(DdbHandle h) {
  DdbElement *e = instate(h, DDB_ELEM_IDLE);
  if (!e) return -1;
  if (!e->positioned) return ddb_seterror(DDB_ERR_ARG);
  char name[DDB_NAMELEN + 1];
  std::strcpy(name, e->name);
  return ddb_elemseek(h, e->cls, 0, name);
}

int ddb_elemseek(DdbHandle h, int cls, int dir, const char *name) {
  DdbElement *e = instate(h, DDB_ELEM_IDLE);
  if (!e) return -1;
  e->positioned = 0;
  if ((dir != 0 && dir != 1) || (name && badname(name))) return ddb_seterror(DDB_ERR_ARG);
  if (ddb_dirclass(h, cls) < 0) return -1;
  int addr = dir == 0 ? ddb_dirnext(h, name) : ddb_dirprev(h, name);
  if (addr < 0) return -1;
  return openfound(h, *e, cls, addr);
}

int ddbi_loadrefs(DdbHandle owner, int file, int cls, const char *name) {
  DdbElement *o = ddbi_elem(owner);
  if (!o || !ddbi_file(file)) return ddb_seterror(DDB_ERR_ARG);
  if (badname(name)) return ddb_seterror(DDB_ERR_ARG);
  if (ddb_dirclass(file, cls) < 0) return -1;
  int addr = ddb_dirfind(file, name);
  if (addr < 0) return -1;
  DdbElement tmp;
  tmp.refs.swap(o->refs);
  tmp.refindex.swap(o->refindex);
  int r = readheader(tmp, file, addr, cls, name, true);
  tmp.refs.swap(o->refs);
  tmp.refindex.swap(o->refindex);
  if (ddbg.files[file].ds.state == 1 && ddb_dataend(file) < 0) return -1;
  return r;
}

// ---- Deleting -----------------------------------------------------------------------------------

int ddb_elemdelete(DdbHandle h, int cls, const char *name) {
  DdbElement *e = instate(h, DDB_ELEM_IDLE);
  if (!e) return -1;
  if (badname(name)) return ddb_seterror(DDB_ERR_ARG);
  // Streams that cannot be freed: refuse before the directory entry goes.
  if (ddbg.files[h].ds.state == -1) return ddbi_damaged(h);
  if (ddb_dirclass(h, cls) < 0 || ddb_dirremove(h, name) < 0) return -1;
  // From here on the file has changed: a failure leaves data that nothing references, and the
  // change is rolled back at the close.
  if (ddb_datafree(h, ddb_dirfoundaddr()) < 0) return ddbi_txfail(h), -1;
  if (cls >= DDB_CLASS_COMMENTLIMIT || cls < 0) return 0;
  if (ddb_dirclass(h, cls + DDB_CLASS_COMMENT) < 0) return ddbi_txfail(h), -1;
  DdbError saved = ddb_error;
  if (ddb_dirremove(h, name) < 0) {
    if (ddb_error.code != DDB_ERR_NOTFOUND) return ddbi_txfail(h), -1;
    ddb_error = saved;
    return 0;
  }
  if (ddb_datafree(h, ddb_dirfoundaddr()) < 0) return ddbi_txfail(h), -1;
  return 0;
}

// ---- Queries ------------------------------------------------------------------------------------

int ddb_refcount(DdbHandle h) {
  DdbElement *e = instate(h, DDB_ELEM_READ);
  return e ? static_cast<int>(e->refs.size()) : -1;
}

int ddb_elemclass(DdbHandle h) {
  DdbElement *e = instate(h, DDB_ELEM_READ);
  return e ? e->cls : -1;
}

int ddb_eleminfo(DdbHandle h, char *name) {
  DdbElement *e = instate(h, DDB_ELEM_READ);
  if (!e) return -1;
  if (name) std::memcpy(name, e->name, DDB_NAMELEN + 1);
  return e->cls;
}

int ddb_elemsize(DdbHandle h) {
  DdbElement *e = instate(h, DDB_ELEM_READ);
  return e ? e->datasize : -1;
}

int ddb_getref(DdbHandle h, int index, int *cls, char *name) {
  DdbElement *e = instate(h, DDB_ELEM_READ);
  if (!e) return -1;
  if (index < 0 || index >= static_cast<int>(e->refs.size())) return ddb_seterror(DDB_ERR_ARG);
  if (cls) *cls = e->refs[index].cls;
  if (name) std::memcpy(name, e->refs[index].name, DDB_NAMELEN + 1);
  return 0;
}

int ddb_elemhasdate(DdbHandle h) {
  DdbElement *e = instate(h, DDB_ELEM_READ);
  return e ? (e->version != 0) : -1;
}

int ddb_elemdate(DdbHandle h, int *second, int *minute, int *hour, int *day, int *month,
                 int *year) {
  DdbElement *e = instate(h, DDB_ELEM_READ);
  if (!e) return -1;
  if (e->version == 0) return ddb_seterror(DDB_ERR_OLDFORMAT);
  int *out[6] = {second, minute, hour, day, month, year};
  for (int i = 0; i < 6; ++i)
    if (out[i]) *out[i] = e->date[i];
  return 0;
}

int ddb_setrefval(DdbHandle h, int value) {
  DdbElement *e = instate(h, DDB_ELEM_READ);
  if (!e) return -1;
  if (e->curref < 0 || e->curref >= static_cast<int>(e->refs.size())) return ddbi_damaged(h);
  e->refs[e->curref].value = value;
  return 0;
}

int ddb_readbuffered(DdbHandle h, int on) {
  DdbElement *e = instate(h, DDB_ELEM_READ);
  if (!e) return -1;
  if (on != 0 && on != 1) return ddb_seterror(DDB_ERR_ARG);
  if (on && !e->buf) {
    e->buf = new (std::nothrow) unsigned char[DDB_SPILLSIZE];
    if (!e->buf) return ddb_seterror(DDB_ERR_NOMEM);
  }
  e->raon = on;
  return 0;
}

int ddb_elemformat(DdbHandle h) {
  DdbElement *e = instate(h, DDB_ELEM_READ);
  return e ? e->version : -1;
}
