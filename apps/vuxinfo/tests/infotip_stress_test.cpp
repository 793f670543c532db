// The component under load from several threads: threads create, load, ask and release tips of
// different files while others AddRef, Release and LockServer shared objects. Every tip must
// equal the one built alone, and every count must be back to 0 at the end (DllCanUnloadNow).
// Run under ThreadSanitizer it also shows that the counts and the file work do not race.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tip_com.h"
#include "tip_testutil.h"
#include "tip_utf.h"

namespace {

// An interface pointer addresses a slot whose first word is the pointer to its function table, so
// one dereference yields the table. V must be the table type of the interface that itf was
// obtained for; nothing checks it.
template <typename V>
const V *vtbl(void *itf) {
  return *static_cast<const V *const *>(itf);
}

TEST(TipStress, ThreadsShareTheComponent) {
  tiptest::TempDir dir;
  // Set before any thread starts, because setenv must not run beside code reading the environment.
  setenv("VUX_LANG", dir.file("no-language.vdb").c_str(), 1);
  void *so = dlopen(tst_programpath("libvuxinfo.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(so, nullptr) << dlerror();
  auto getClassObject = reinterpret_cast<TipResult (*)(const TipGuid *, const TipGuid *, void **)>(
      dlsym(so, "DllGetClassObject"));
  auto canUnload = reinterpret_cast<TipResult (*)()>(dlsym(so, "DllCanUnloadNow"));
  ASSERT_TRUE(getClassObject != nullptr && canUnload != nullptr);

  // Files of different content, and each one's tip asked alone.
  const std::vector<std::vector<tiptest::Elem>> contents = {
      {{800, "plan"}, {100, "board", "note"}},
      {{801, "s1"}, {801, "s2"}, {102, "via"}},
      {{200, "x_log"}, {202, "x"}, {900, "def"}},
      {},
  };
  std::vector<std::u16string> names, expected;
  // Loads the name through one interface, then asks the tip through a second interface of the same
  // object. Failures come back as marker texts, so callers on any thread need only compare
  // strings.
  auto tipof = [&](void *factory, const std::u16string &name) {
    void *pf = nullptr;
    if (vtbl<TipClassFactoryVtbl>(factory)->CreateInstance(factory, nullptr, &TIP_IID_IPERSISTFILE,
                                                           &pf) != TIP_S_OK)
      return std::u16string(u"<no instance>");
    vtbl<TipPersistFileVtbl>(pf)->Load(pf, reinterpret_cast<const TipWChar *>(name.c_str()), 0);
    void *qi = nullptr;
    vtbl<TipPersistFileVtbl>(pf)->QueryInterface(pf, &TIP_IID_IQUERYINFO, &qi);
    TipWChar *text = nullptr;
    std::u16string tip = u"<no tip>";
    if (qi != nullptr && vtbl<TipQueryInfoVtbl>(qi)->GetInfoTip(qi, 0, &text) == TIP_S_OK)
      tip = reinterpret_cast<char16_t *>(text);
    // The component allocates the text with malloc and the caller owns it; tip already holds a
    // copy, and freeing null is harmless.
    std::free(text);
    if (qi != nullptr) vtbl<TipQueryInfoVtbl>(qi)->Release(qi);
    vtbl<TipPersistFileVtbl>(pf)->Release(pf);
    return tip;
  };
  void *factory = nullptr;
  ASSERT_EQ(getClassObject(&TIP_CLSID_INFOTIP, &TIP_IID_ICLASSFACTORY, &factory), TIP_S_OK);
  for (size_t i = 0; i < contents.size(); i++) {
    std::string f = dir.file("f" + std::to_string(i) + ".ddb");
    // The empty fourth entry writes no file, so its expected tip is the error line for a missing
    // file.
    if (!contents[i].empty()) {
      ASSERT_TRUE(tiptest::writeElems(f, contents[i]));
    }
    names.push_back(tip_utf8to16(f));
    // The first of these calls gets the factory object itself as its instance; later calls on this
    // factory get new objects. The threads therefore never load different names into one shared
    // object.
    expected.push_back(tipof(factory, names.back()));
  }

  constexpr int kRounds = 40;
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; t++)
    threads.emplace_back([&, t] {
      for (int r = 0; r < kRounds; r++) {
        // Staggers the threads: in round 3, threads 0 to 3 take files 3, 0, 1 and 2.
        size_t k = static_cast<size_t>(t + r) % names.size();
        void *f = nullptr;
        if (getClassObject(&TIP_CLSID_INFOTIP, &TIP_IID_ICLASSFACTORY, &f) != TIP_S_OK) {
          mismatches++;
          continue;
        }
        // A fresh factory hands out itself here, while the shared one below creates a separate
        // object.
        if (tipof(f, names[k]) != expected[k]) mismatches++;
        if (tipof(factory, names[k]) != expected[k]) mismatches++;
        vtbl<TipClassFactoryVtbl>(f)->Release(f);
      }
    });
  for (int t = 0; t < 2; t++)
    threads.emplace_back([&] {
      auto *cf = vtbl<TipClassFactoryVtbl>(factory);
      for (int r = 0; r < kRounds * 20; r++) {
        // The main thread's reference keeps the count above 0 throughout, so no Release here can
        // free the factory.
        cf->AddRef(factory);
        cf->LockServer(factory, 1);
        void *unk = nullptr;
        cf->QueryInterface(factory, &TIP_IID_IUNKNOWN, &unk);
        vtbl<TipUnknownVtbl>(unk)->Release(unk);
        cf->LockServer(factory, 0);
        cf->Release(factory);
      }
    });
  for (std::thread &t : threads) t.join();
  EXPECT_EQ(mismatches.load(), 0);
  // Only the main thread's factory reference is left, and it alone must hold the library.
  EXPECT_EQ(canUnload(), TIP_S_FALSE);
  EXPECT_EQ(vtbl<TipClassFactoryVtbl>(factory)->Release(factory), 0u);
  EXPECT_EQ(canUnload(), TIP_S_OK);
  // Comes last, since the objects' function tables and code live in the library.
  dlclose(so);
}

}  // namespace
