// The main of the test programs (vux_tests in cmake/vux.cmake).
//
// One program holds the cases of every tests/*_test.cpp of a folder; tests/<stem> is a link to
// it for each file <stem>.cpp. Run under a file's name the program runs only the cases written
// in that file, so that each file's cases stay a CTest test of their own, with a process of
// their own, as when every file was a program; run under its own name it runs every case it
// holds (so does any other name that does not end in "_test"). The GoogleTest filter
// (--gtest_filter, GTEST_FILTER) applies within the file's cases, and so do --gtest_list_tests and
// the death tests' child runs, which start the program again under the same name.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The last path component of path without its extension ("../win/tests/vis_dlg_test.cpp" ->
// "vis_dlg_test").
std::string stemof(const char *path) {
  std::string s = path ? path : "";
  const size_t slash = s.rfind('/');
  if (slash != std::string::npos) s.erase(0, slash + 1);
  const size_t dot = s.find('.');
  if (dot != std::string::npos) s.erase(dot);
  return s;
}

// GoogleTest's wildcard match: "*" any run of characters, "?" any one character.
bool globmatch(const char *pat, const char *s) {
  if (*pat == 0) return *s == 0;
  if (*pat == '*') return globmatch(pat + 1, s) || (*s != 0 && globmatch(pat, s + 1));
  return *s != 0 && (*pat == '?' || *pat == *s) && globmatch(pat + 1, s + 1);
}

// Any of the ':'-separated patterns of list matches name.
bool anymatch(const std::string &list, const std::string &name) {
  size_t at = 0;
  for (;;) {
    const size_t end = list.find(':', at);
    const std::string pat = list.substr(at, end == std::string::npos ? end : end - at);
    if (globmatch(pat.c_str(), name.c_str())) return true;
    if (end == std::string::npos) return false;
    at = end + 1;
  }
}

// The filter "POSITIVE[-NEGATIVE]" (an empty positive part is "*") selects name.
bool filtered(const std::string &filter, const std::string &name) {
  const size_t dash = filter.find('-');
  std::string pos = filter.substr(0, dash);
  if (pos.empty()) pos = "*";
  if (!anymatch(pos, name)) return false;
  return dash == std::string::npos || !anymatch(filter.substr(dash + 1), name);
}

std::string getfilter() {
#ifdef GTEST_FLAG_GET
  return GTEST_FLAG_GET(filter);
#else
  return ::testing::GTEST_FLAG(filter);
#endif
}

void setfilter(const std::string &f) {
#ifdef GTEST_FLAG_SET
  GTEST_FLAG_SET(filter, f);
#else
  ::testing::GTEST_FLAG(filter) = f;
#endif
}

// Narrows the filter to the cases of the file stem: their full names, those the filter in force
// selects ("-*" selects none).
void selectfile(const std::string &stem) {
  const std::string filter = getfilter();
  std::string names;
  const ::testing::UnitTest &u = *::testing::UnitTest::GetInstance();
  for (int i = 0; i < u.total_test_suite_count(); ++i) {
    const ::testing::TestSuite &s = *u.GetTestSuite(i);
    for (int j = 0; j < s.total_test_count(); ++j) {
      const ::testing::TestInfo &t = *s.GetTestInfo(j);
      const std::string full = std::string(t.test_suite_name()) + "." + t.name();
      if (stemof(t.file()) != stem || !filtered(filter, full)) continue;
      if (!names.empty()) names += ':';
      names += full;
    }
  }
  setfilter(names.empty() ? "-*" : names);
}

}  // namespace

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // A file's name ends in "_test"; any other (the program's own, "/proc/self/exe" of a test that
  // starts itself again) runs every case.
  const std::string called = stemof(argc > 0 ? argv[0] : nullptr);
  const bool file = called.size() > 5 && called.compare(called.size() - 5, 5, "_test") == 0;
  if (file) selectfile(called);
  return RUN_ALL_TESTS();
}
