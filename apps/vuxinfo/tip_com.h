/* Component interface of libvuxinfo.so: the info tip of design files served as a component
 * object with four interface tables of C functions, in the slot order of the desktop's
 * component model.
 *
 * An interface pointer points at a pointer to its function table; every function takes the
 * interface pointer as its first argument. The object (one allocation) holds, in this order:
 *   IUnknown table | IQueryInfo table, object | IPersistFile table, object |
 *   IClassFactory table, object | reference count | instance counter | name length | name
 * Counts are atomic (the module reference count, the lock count, each object's reference count
 * and instance counter); the file work runs under the core's one lock.
 *
 * Lifecycle: DllGetClassObject(class id, IID_IClassFactory) -> factory; CreateInstance hands out
 * the factory object itself the first time, a new object on every later call; Load(UTF-16 file
 * name) stores the name (UTF-8, at most 200 bytes); GetInfoTip gives the tip as UTF-16 in memory
 * from malloc that the caller frees; Release frees an object at 0. DllCanUnloadNow answers
 * S_OK when no reference and no lock remains.
 *
 * Texts: names and tips convert between UTF-16 and UTF-8; a byte sequence that is not UTF-8
 * and an unpaired surrogate become U+FFFD. */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint16_t TipWChar; /* one UTF-16 code unit */
typedef int32_t TipResult;

typedef struct TipGuid {
  uint32_t data1;
  uint16_t data2, data3;
  uint8_t data4[8];
} TipGuid;

#define TIP_S_OK ((TipResult)0)
#define TIP_S_FALSE ((TipResult)1)
#define TIP_E_NOTIMPL ((TipResult)0x80004001u)
#define TIP_E_NOINTERFACE ((TipResult)0x80004002u)
#define TIP_E_POINTER ((TipResult)0x80004003u)
#define TIP_E_OUTOFMEMORY ((TipResult)0x8007000Eu)
#define TIP_E_INVALIDARG ((TipResult)0x80070057u)
#define TIP_CLASS_E_NOAGGREGATION ((TipResult)0x80040110u)
#define TIP_CLASS_E_CLASSNOTAVAILABLE ((TipResult)0x80040111u)

/* Interface identifiers of the component model and the class identifier of the info tip. */
extern const TipGuid TIP_IID_IUNKNOWN;
extern const TipGuid TIP_IID_ICLASSFACTORY;
extern const TipGuid TIP_IID_IPERSISTFILE;
extern const TipGuid TIP_IID_IQUERYINFO;
extern const TipGuid TIP_CLSID_INFOTIP;

typedef struct TipUnknownVtbl {
  TipResult (*QueryInterface)(void *self, const TipGuid *iid, void **out);
  uint32_t (*AddRef)(void *self);
  uint32_t (*Release)(void *self);
} TipUnknownVtbl;

typedef struct TipQueryInfoVtbl {
  TipResult (*QueryInterface)(void *self, const TipGuid *iid, void **out);
  uint32_t (*AddRef)(void *self);
  uint32_t (*Release)(void *self);
  TipResult (*GetInfoTip)(void *self, uint32_t flags, TipWChar **tip);
  TipResult (*GetInfoFlags)(void *self, uint32_t *flags);
} TipQueryInfoVtbl;

typedef struct TipPersistFileVtbl {
  TipResult (*QueryInterface)(void *self, const TipGuid *iid, void **out);
  uint32_t (*AddRef)(void *self);
  uint32_t (*Release)(void *self);
  TipResult (*GetClassID)(void *self, TipGuid *clsid);
  TipResult (*IsDirty)(void *self);
  TipResult (*Load)(void *self, const TipWChar *name, uint32_t mode);
  TipResult (*Save)(void *self, const TipWChar *name, int remember);
  TipResult (*SaveCompleted)(void *self, const TipWChar *name);
  TipResult (*GetCurFile)(void *self, TipWChar **name);
} TipPersistFileVtbl;

typedef struct TipClassFactoryVtbl {
  TipResult (*QueryInterface)(void *self, const TipGuid *iid, void **out);
  uint32_t (*AddRef)(void *self);
  uint32_t (*Release)(void *self);
  TipResult (*CreateInstance)(void *self, void *outer, const TipGuid *iid, void **out);
  TipResult (*LockServer)(void *self, int lock);
} TipClassFactoryVtbl;

/* Exports of libvuxinfo.so. DllRegisterServer answers TIP_E_NOTIMPL (there is no registry to
 * enter the class in; binding the tip to a desktop is the installation's job);
 * DllUnregisterServer answers TIP_S_OK. */
TipResult DllGetClassObject(const TipGuid *clsid, const TipGuid *iid, void **out);
TipResult DllCanUnloadNow(void);
TipResult DllRegisterServer(void);
TipResult DllUnregisterServer(void);

#ifdef __cplusplus
}
#endif
