// libvuxinfo.so: the info tip as a component object (tip_com.h). The component's load work
// (counts at 0, the program directory from the library's own file, the message set loaded under
// the core's lock) runs once, at the first DllGetClassObject: a constructor of the library could
// run before the base library's own objects are constructed.
#include "tip_com.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include "tip_build.h"
#include "tip_utf.h"

namespace {

std::atomic<int> g_modrefs{0};  // all outstanding references of all objects
std::atomic<int> g_locks{0};    // LockServer count

struct TipObject {
  const TipUnknownVtbl *unknown;
  const TipQueryInfoVtbl *queryinfo;
  TipObject *qiback;
  const TipPersistFileVtbl *persistfile;
  TipObject *pfback;
  const TipClassFactoryVtbl *factory;
  TipObject *cfback;
  std::atomic<int> refs;
  std::atomic<int> instances;
  int namelen;
  char name[401];
};

// The object behind an interface pointer: the IUnknown slot is the object itself, every other
// table is followed by the pointer back.
TipObject *fromunknown(void *self) { return static_cast<TipObject *>(self); }
TipObject *fromother(void *self) { return static_cast<TipObject **>(self)[1]; }

bool sameguid(const TipGuid *a, const TipGuid *b) { return std::memcmp(a, b, sizeof *a) == 0; }

uint32_t addref(TipObject *o) {
  g_modrefs.fetch_add(1);
  return static_cast<uint32_t>(o->refs.fetch_add(1) + 1);
}

uint32_t release(TipObject *o) {
  g_modrefs.fetch_sub(1);
  int left = o->refs.fetch_sub(1) - 1;
  if (left == 0) {
    o->~TipObject();
    std::free(o);
  }
  return static_cast<uint32_t>(left < 0 ? 0 : left);
}

TipResult query(TipObject *o, const TipGuid *iid, void **out) {
  if (out == nullptr) return TIP_E_POINTER;
  *out = nullptr;
  if (iid == nullptr) return TIP_E_NOINTERFACE;
  if (sameguid(iid, &TIP_IID_IUNKNOWN))
    *out = &o->unknown;
  else if (sameguid(iid, &TIP_IID_IQUERYINFO))
    *out = &o->queryinfo;
  else if (sameguid(iid, &TIP_IID_IPERSISTFILE))
    *out = &o->persistfile;
  else if (sameguid(iid, &TIP_IID_ICLASSFACTORY))
    *out = &o->factory;
  else
    return TIP_E_NOINTERFACE;
  addref(o);
  return TIP_S_OK;
}

TipObject *newobject();

// --- IUnknown ---------------------------------------------------------------------------------
TipResult unkQuery(void *self, const TipGuid *iid, void **out) {
  return query(fromunknown(self), iid, out);
}
uint32_t unkAddRef(void *self) { return addref(fromunknown(self)); }
uint32_t unkRelease(void *self) { return release(fromunknown(self)); }

// --- shared first three slots of the other tables --------------------------------------------
TipResult othQuery(void *self, const TipGuid *iid, void **out) {
  return query(fromother(self), iid, out);
}
uint32_t othAddRef(void *self) { return addref(fromother(self)); }
uint32_t othRelease(void *self) { return release(fromother(self)); }

// --- IQueryInfo ---------------------------------------------------------------------------------
TipResult qiGetInfoTip(void *self, uint32_t, TipWChar **tip) {
  if (tip == nullptr) return TIP_E_POINTER;
  *tip = nullptr;
  TipObject *o = fromother(self);
  std::u16string wide;
  try {
    wide = tip_utf8to16(tip_buildlen(o->name, o->namelen));
  } catch (const std::bad_alloc &) {
    return TIP_E_OUTOFMEMORY;
  }
  auto *mem = static_cast<TipWChar *>(std::malloc((wide.size() + 1) * sizeof(TipWChar)));
  if (mem == nullptr) return TIP_E_OUTOFMEMORY;
  std::memcpy(mem, wide.data(), wide.size() * sizeof(TipWChar));
  mem[wide.size()] = 0;
  *tip = mem;
  return TIP_S_OK;
}
TipResult qiGetInfoFlags(void *, uint32_t *flags) {
  if (flags != nullptr) *flags = 0;
  return TIP_S_OK;
}

// --- IPersistFile -------------------------------------------------------------------------------
TipResult pfGetClassID(void *, TipGuid *) { return TIP_S_OK; }
TipResult pfIsDirty(void *) { return TIP_S_OK; }
// The name is kept when its UTF-16 length and its UTF-8 length are both at most 200; otherwise
// the name is empty and the length tells the tip how long it was.
TipResult pfLoad(void *self, const TipWChar *name, uint32_t) {
  TipObject *o = fromother(self);
  size_t wlen = 0;
  while (name != nullptr && name[wlen] != 0) wlen++;
  o->name[0] = 0;
  o->namelen = static_cast<int>(wlen > 0x7FFFFFFF ? 0x7FFFFFFF : wlen);
  if (wlen > TIP_NAMEMAX) return TIP_S_OK;
  try {
    std::string utf8 = tip_utf16to8(name, wlen);
    o->namelen = static_cast<int>(utf8.size());
    if (utf8.size() <= TIP_NAMEMAX) std::memcpy(o->name, utf8.c_str(), utf8.size() + 1);
  } catch (const std::bad_alloc &) {
  }
  return TIP_S_OK;
}
TipResult pfSave(void *, const TipWChar *, int) { return TIP_S_OK; }
TipResult pfSaveCompleted(void *, const TipWChar *) { return TIP_S_OK; }
TipResult pfGetCurFile(void *, TipWChar **) { return TIP_S_OK; }

// --- IClassFactory ------------------------------------------------------------------------------
TipResult cfCreateInstance(void *self, void *outer, const TipGuid *iid, void **out) {
  if (out == nullptr) return TIP_E_POINTER;
  *out = nullptr;
  if (outer != nullptr) return TIP_CLASS_E_NOAGGREGATION;
  TipObject *factory = fromother(self);
  int none = 0;
  if (factory->instances.compare_exchange_strong(none, 1)) return query(factory, iid, out);
  TipObject *o = newobject();
  if (o == nullptr) return TIP_E_OUTOFMEMORY;
  o->instances.fetch_add(1);
  TipResult r = query(o, iid, out);
  if (r != TIP_S_OK) {
    o->~TipObject();
    std::free(o);
  }
  return r;
}
TipResult cfLockServer(void *, int lock) {
  if (lock)
    g_locks.fetch_add(1);
  else
    g_locks.fetch_sub(1);
  return TIP_S_OK;
}

const TipUnknownVtbl kUnknown = {unkQuery, unkAddRef, unkRelease};
const TipQueryInfoVtbl kQueryInfo = {othQuery, othAddRef, othRelease, qiGetInfoTip, qiGetInfoFlags};
const TipPersistFileVtbl kPersistFile = {othQuery,     othAddRef,       othRelease,
                                         pfGetClassID, pfIsDirty,       pfLoad,
                                         pfSave,       pfSaveCompleted, pfGetCurFile};
const TipClassFactoryVtbl kFactory = {othQuery, othAddRef, othRelease, cfCreateInstance,
                                      cfLockServer};

// A new object: reference count 0, instance counter 0, empty name. Null without memory.
TipObject *newobject() {
  void *mem = std::malloc(sizeof(TipObject));
  if (mem == nullptr) return nullptr;
  auto *o = new (mem) TipObject{};
  o->unknown = &kUnknown;
  o->queryinfo = &kQueryInfo;
  o->qiback = o;
  o->persistfile = &kPersistFile;
  o->pfback = o;
  o->factory = &kFactory;
  o->cfback = o;
  o->refs = 0;
  o->instances = 0;
  o->namelen = 0;
  o->name[0] = 0;
  return o;
}

// The library's load: program directory from the library's own file, message set.
void tip_load() {
  Dl_info info{};
  std::string dir;
  if (dladdr(reinterpret_cast<void *>(&tip_load), &info) != 0 && info.dli_fname != nullptr) {
    dir = info.dli_fname;
    size_t slash = dir.rfind('/');
    dir = slash == std::string::npos ? std::string() : dir.substr(0, slash + 1);
  }
  if (dir.size() > TIP_NAMEMAX) dir.clear();
  tip_init(dir.empty() ? nullptr : dir.c_str());
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) TipResult DllGetClassObject(const TipGuid *clsid,
                                                                   const TipGuid *iid, void **out) {
  static std::once_flag loaded;
  std::call_once(loaded, tip_load);
  if (out == nullptr) return TIP_E_POINTER;
  *out = nullptr;
  if (clsid == nullptr || !sameguid(clsid, &TIP_CLSID_INFOTIP))
    return TIP_CLASS_E_CLASSNOTAVAILABLE;
  TipObject *o = newobject();
  if (o == nullptr) return TIP_E_OUTOFMEMORY;
  TipResult r = query(o, iid, out);
  if (r != TIP_S_OK) {
    o->~TipObject();
    std::free(o);
  }
  return r;
}

__attribute__((visibility("default"))) TipResult DllCanUnloadNow(void) {
  return g_modrefs.load() > 0 || g_locks.load() > 0 ? TIP_S_FALSE : TIP_S_OK;
}

__attribute__((visibility("default"))) TipResult DllRegisterServer(void) { return TIP_E_NOTIMPL; }

__attribute__((visibility("default"))) TipResult DllUnregisterServer(void) { return TIP_S_OK; }

}  // extern "C"
