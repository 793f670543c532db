// libvuxinfo.so through dlopen: the exports, the class factory and its instances,
// QueryInterface, Load and GetInfoTip (vuxinfo's text in UTF-16), reference and lock counts and
// DllCanUnloadNow; and the UTF-8 / UTF-16 conversion with foreign bytes.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ddb.h"
#include "tip_com.h"
#include "tip_testutil.h"
#include "tip_utf.h"

namespace {

// The library's four exports.
struct TipLib {
  void *handle = nullptr;
  // An export that dlsym does not find stays null; SetUp tests the first two before a test body
  // calls them.
  TipResult (*getClassObject)(const TipGuid *, const TipGuid *, void **) = nullptr;
  TipResult (*canUnloadNow)() = nullptr;
  TipResult (*registerServer)() = nullptr;
  TipResult (*unregisterServer)() = nullptr;
};

// Loads on first use and hands out the same table afterwards; while the handle is null, each call
// tries dlopen again.
TipLib &lib() {
  static TipLib l;
  if (l.handle == nullptr) {
    // RTLD_NOW makes an unresolved function fail here rather than in the middle of a test;
    // RTLD_LOCAL keeps the library's symbols out of later lookups.
    l.handle = dlopen(tst_programpath("libvuxinfo.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (l.handle != nullptr) {
      l.getClassObject =
          reinterpret_cast<decltype(l.getClassObject)>(dlsym(l.handle, "DllGetClassObject"));
      l.canUnloadNow =
          reinterpret_cast<decltype(l.canUnloadNow)>(dlsym(l.handle, "DllCanUnloadNow"));
      l.registerServer =
          reinterpret_cast<decltype(l.registerServer)>(dlsym(l.handle, "DllRegisterServer"));
      l.unregisterServer =
          reinterpret_cast<decltype(l.unregisterServer)>(dlsym(l.handle, "DllUnregisterServer"));
    }
  }
  return l;
}

// Unloads the library at the end of the run, so that its own state is released before the
// leak check.
class TipLibEnvironment : public ::testing::Environment {
 public:
  // With a reference or lock still held the library stays mapped, since live objects point to code
  // and tables inside it.
  void TearDown() override {
    if (lib().handle != nullptr && lib().canUnloadNow() == TIP_S_OK) dlclose(lib().handle);
  }
};
// Registered during static initialisation, so before the tests run; googletest owns the object and
// deletes it.
const auto *const kEnvironment = ::testing::AddGlobalTestEnvironment(new TipLibEnvironment);

// The function table behind an interface pointer.
template <typename V>
const V *vtbl(void *itf) {
  // The first word of the object behind itf is the pointer to its table. V must match the
  // interface itf was obtained as; the cast checks nothing.
  return *static_cast<const V *const *>(itf);
}

// Returns the count left. It takes any interface pointer, because every COM table begins with the
// three IUnknown entries.
uint32_t release(void *itf) { return vtbl<TipUnknownVtbl>(itf)->Release(itf); }
uint32_t addref(void *itf) { return vtbl<TipUnknownVtbl>(itf)->AddRef(itf); }
// A non-null result carries a reference of its own, which the caller has to release; a refusal
// gives null.
void *query(void *itf, const TipGuid &iid) {
  void *out = reinterpret_cast<void *>(1);
  TipResult r = vtbl<TipUnknownVtbl>(itf)->QueryInterface(itf, &iid, &out);
  return r == TIP_S_OK ? out : nullptr;
}

std::u16string u16(const std::string &s) { return tip_utf8to16(s); }

// Each test starts and ends with the library free to unload, so a reference or lock leaked by a
// test body fails in its own TearDown.
class TipComTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Replaces any value from the caller's environment, so that the literal German texts expected
    // below do not depend on it.
    setenv("VUX_LANG", dir_.file("no-language.vdb").c_str(), 1);
    ASSERT_NE(lib().handle, nullptr) << dlerror();
    ASSERT_NE(lib().getClassObject, nullptr);
    ASSERT_NE(lib().canUnloadNow, nullptr);
    ASSERT_EQ(lib().canUnloadNow(), TIP_S_OK) << "a test left references";
  }
  void TearDown() override { EXPECT_EQ(lib().canUnloadNow(), TIP_S_OK); }
  // The caller owns the one reference returned. A failure is only recorded here, so the result can
  // be null.
  void *factory() {
    void *f = nullptr;
    EXPECT_EQ(lib().getClassObject(&TIP_CLSID_INFOTIP, &TIP_IID_ICLASSFACTORY, &f), TIP_S_OK);
    return f;
  }
  // The tip of file through a new instance of the factory f.
  std::u16string tipof(void *f, const std::u16string &file) {
    void *pf = nullptr;
    auto *cf = vtbl<TipClassFactoryVtbl>(f);
    EXPECT_EQ(cf->CreateInstance(f, nullptr, &TIP_IID_IPERSISTFILE, &pf), TIP_S_OK);
    if (pf == nullptr) return u"";
    // Load has to come before GetInfoTip, which takes no file name and works on the one loaded
    // into the same object.
    EXPECT_EQ(
        vtbl<TipPersistFileVtbl>(pf)->Load(pf, reinterpret_cast<const TipWChar *>(file.c_str()), 0),
        TIP_S_OK);
    void *qi = query(pf, TIP_IID_IQUERYINFO);
    EXPECT_NE(qi, nullptr);
    TipWChar *text = nullptr;
    EXPECT_EQ(vtbl<TipQueryInfoVtbl>(qi)->GetInfoTip(qi, 0, &text), TIP_S_OK);
    std::u16string tip = text != nullptr ? std::u16string(reinterpret_cast<char16_t *>(text)) : u"";
    // The text belongs to the caller and is freed with free, after its copy into tip; free accepts
    // null.
    std::free(text);
    release(qi);
    release(pf);
    return tip;
  }
  tiptest::TempDir dir_;
};

TEST_F(TipComTest, ExportsAndRegistration) {
  // The non-null start value shows that the refusing call itself clears out.
  void *out = reinterpret_cast<void *>(1);
  // An interface id stands in as a class id the library does not serve.
  EXPECT_EQ(lib().getClassObject(&TIP_IID_IUNKNOWN, &TIP_IID_ICLASSFACTORY, &out),
            TIP_CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(out, nullptr);
  const TipGuid other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  out = reinterpret_cast<void *>(1);
  EXPECT_EQ(lib().getClassObject(&TIP_CLSID_INFOTIP, &other, &out), TIP_E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(lib().registerServer(), TIP_E_NOTIMPL);
  EXPECT_EQ(lib().unregisterServer(), TIP_S_OK);
}

// Every interface answers for the object's four; the same object behind each; counts add up.
TEST_F(TipComTest, QueryInterfaceAndReferenceCounts) {
  void *f = factory();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(lib().canUnloadNow(), TIP_S_FALSE);
  void *unk = query(f, TIP_IID_IUNKNOWN);
  void *qi = query(f, TIP_IID_IQUERYINFO);
  void *pf = query(f, TIP_IID_IPERSISTFILE);
  void *cf = query(qi, TIP_IID_ICLASSFACTORY);
  ASSERT_TRUE(unk && qi && pf && cf);
  EXPECT_EQ(cf, f);
  // The pointer is only compared, but the query still adds a sixth reference, counted in the next
  // line.
  EXPECT_EQ(query(pf, TIP_IID_IUNKNOWN), unk);
  EXPECT_EQ(release(unk), 5u);  // f, unk, qi, pf, cf, the second unk
  const TipGuid other = {9, 9, 9, {9, 9, 9, 9, 9, 9, 9, 9}};
  void *none = reinterpret_cast<void *>(1);
  EXPECT_EQ(vtbl<TipUnknownVtbl>(pf)->QueryInterface(pf, &other, &none), TIP_E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(addref(qi), 6u);
  // All the remaining releases go through unk, although the references were taken through several
  // interfaces: this works only with one count per object.
  for (uint32_t left : {5u, 4u, 3u, 2u, 1u}) EXPECT_EQ(release(unk), left);
  EXPECT_EQ(lib().canUnloadNow(), TIP_S_FALSE);
  EXPECT_EQ(release(f), 0u);
  EXPECT_EQ(lib().canUnloadNow(), TIP_S_OK);
  // The lock count alone keeps the library.
  f = factory();
  // The table is fetched while f is alive, because cft is still used after the last release of f.
  auto *cft = vtbl<TipClassFactoryVtbl>(f);
  EXPECT_EQ(cft->LockServer(f, 1), TIP_S_OK);
  EXPECT_EQ(release(f), 0u);
  EXPECT_EQ(lib().canUnloadNow(), TIP_S_FALSE);
  EXPECT_EQ(cft->LockServer(f == nullptr ? nullptr : nullptr, 0), TIP_S_OK);
}

// The first instance is the factory object itself, every later one a new object; an outer
// object is refused.
TEST_F(TipComTest, FactoryInstances) {
  void *f = factory();
  auto *cf = vtbl<TipClassFactoryVtbl>(f);
  void *out = reinterpret_cast<void *>(1);
  // Only a non-null address is needed; the refusal comes before any use of the outer object.
  int outer = 0;
  EXPECT_EQ(cf->CreateInstance(f, &outer, &TIP_IID_IUNKNOWN, &out), TIP_CLASS_E_NOAGGREGATION);
  EXPECT_EQ(out, nullptr);
  void *first = nullptr, *second = nullptr, *third = nullptr;
  ASSERT_EQ(cf->CreateInstance(f, nullptr, &TIP_IID_IUNKNOWN, &first), TIP_S_OK);
  ASSERT_EQ(cf->CreateInstance(f, nullptr, &TIP_IID_IUNKNOWN, &second), TIP_S_OK);
  ASSERT_EQ(cf->CreateInstance(f, nullptr, &TIP_IID_IUNKNOWN, &third), TIP_S_OK);
  // The refused aggregation has not used up the first instance: first is still f's own object. The
  // query raises its count from 2 to 3, and the release below brings it back to 2.
  EXPECT_EQ(first, query(f, TIP_IID_IUNKNOWN));
  release(first);
  EXPECT_NE(second, first);
  EXPECT_NE(third, second);
  const TipGuid other = {9, 9, 9, {9, 9, 9, 9, 9, 9, 9, 9}};
  // A refused interface must not leave the new object behind; TearDown would see it as still
  // alive.
  EXPECT_EQ(cf->CreateInstance(f, nullptr, &other, &out), TIP_E_NOINTERFACE);
  EXPECT_EQ(release(third), 0u);
  EXPECT_EQ(release(second), 0u);
  // first and f share one count, so one reference remains here, while second and third each ended
  // at 0 on their own.
  EXPECT_EQ(release(first), 1u);
  EXPECT_EQ(release(f), 0u);
}

// GetInfoTip gives vuxinfo's text in UTF-16; names convert from UTF-16, lengths count the
// converted bytes.
TEST_F(TipComTest, LoadAndGetInfoTip) {
  // The umlaut is two bytes in UTF-8 but one UTF-16 unit, so the file is found only if Load's name
  // is converted back correctly.
  std::string name = dir_.file("pl\xc3\xa4n.ddb");
  ASSERT_TRUE(tiptest::writeElems(name, {{800, "sheet"}, {100, "b\xc3\xb6rd"}}));
  tiptest::RunResult r = tiptest::runVuxinfo(dir_.path(), {name});
  ASSERT_EQ(r.code, 0);
  ASSERT_FALSE(r.out.empty());
  void *f = factory();
  // The program's output has one more character at its end than the tip, and substr drops it; the
  // check for empty output keeps size() - 1 from wrapping.
  EXPECT_EQ(tipof(f, u16(name)), u16(r.out.substr(0, r.out.size() - 1)));
  EXPECT_EQ(tipof(f, std::u16string(201, u'n')),
            u"VUX DDB-Datei\nDatei+Pfadnamenslaenge 201 nicht von VUX ladbar (max. 200)!");
  // 150 units, 300 bytes in UTF-8.
  EXPECT_EQ(tipof(f, std::u16string(150, u'\u00e4')),
            u"VUX DDB-Datei\nDatei+Pfadnamenslaenge 300 nicht von VUX ladbar (max. 200)!");
  void *qi = query(f, TIP_IID_IQUERYINFO);
  // Starts at a non-zero value so that the 0 must come from the call.
  uint32_t flags = 7;
  EXPECT_EQ(vtbl<TipQueryInfoVtbl>(qi)->GetInfoFlags(qi, &flags), TIP_S_OK);
  EXPECT_EQ(flags, 0u);
  release(qi);
  release(f);
}

// An element name that is not UTF-8 shows as U+FFFD instead of emptying the tip.
TEST_F(TipComTest, ForeignBytesBecomeReplacementCharacters) {
  std::string name = dir_.file("foreign.ddb");
  // 0xff never occurs in UTF-8. The literal is split because b is a hex digit and would otherwise
  // be read as part of the escape.
  ASSERT_TRUE(tiptest::writeElems(name, {{100,
                                          "a\xff"
                                          "b"}}));
  void *f = factory();
  std::u16string tip = tipof(f, u16(name));
  release(f);
  EXPECT_NE(tip.find(u"Layout: a\ufffdb ("), std::u16string::npos);
}

TEST(TipUtf, ConversionTable) {
  // A cut-off but valid beginning becomes one U+FFFD, as e2 82 does; bytes that cannot form a
  // sequence give one each, so the encoded surrogate ed a0 80 gives three.
  struct {
    const char *name;
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"Ascii", "abc", u"abc"},
      {"TwoThreeFourBytes", "\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80", u"\u00e4\u20ac\U0001F600"},
      {"LoneContinuation", "a\x80z", u"a\ufffdz"},
      {"Truncated", "a\xe2\x82", u"a\ufffd"},
      {"Overlong", "\xc0\xaf", u"\ufffd\ufffd"},
      {"Surrogate", "\xed\xa0\x80", u"\ufffd\ufffd\ufffd"},
      {"AboveMax", "\xf4\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tip_utf8to16(c.utf8), c.utf16);
  }
  // A high surrogate followed by a letter and a low one without a partner each become U+FFFD, and
  // the b between them survives. The array has no terminator, hence the explicit length 4.
  const char16_t lone[] = {u'a', 0xD800, u'b', 0xDC00};
  EXPECT_EQ(tip_utf16to8(reinterpret_cast<const TipWChar *>(lone), 4),
            "a\xef\xbf\xbd"
            "b\xef\xbf\xbd");
  // Four units, the last two a surrogate pair, become 1 + 2 + 4 = 7 bytes.
  std::u16string round = u"x\u00e4\U0001F600";
  EXPECT_EQ(tip_utf16to8(reinterpret_cast<const TipWChar *>(round.data()), round.size()),
            "x\xc3\xa4\xf0\x9f\x98\x80");
}

}  // namespace
