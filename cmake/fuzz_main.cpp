// The main of the fuzz programs (vux_fuzz in cmake/vux.cmake).
//
// One program holds every fuzz target of a folder, each target's entry renamed at its compile
// (LLVMFuzzerTestOneInput -> vuxfz_one_<name>, listed in the table the build writes for the
// program, vux_fuzztargets). The name the program is run under picks the target and the mode:
//   tests/<name> [corpus-dir-or-file...]   replay: feeds every corpus file to the target, then a
//       fixed number of deterministic mutations of each (bit flips, truncations, byte
//       insertions, splices), so that the ordinary test run exercises the reader with damaged
//       input under the sanitizers. Exit 0 when every input returned; a crash or sanitizer
//       report ends the process with its own code. VUX_FUZZ_MUTATIONS overrides the number of
//       mutations per input (default 200), VUX_FUZZ_RUNS the number of mutations in all instead,
//       VUX_FUZZ_SEED the seed (default 12345); VUX_FUZZ_LASTINPUT names a file that holds the
//       input last started.
//   fuzz/<name>_lf [libFuzzer flags and corpora...]   libFuzzer on the target (sanitizer builds
//       link libFuzzer's driver without its main; a build without it refuses).
// Under its own name the first argument names the target ("PROGRAM NAME[_lf] ARGS..."); without
// one the program lists its targets.
// Before the target runs the program makes its private temporary folder
// "<plt_tmpdir()>/vuxfuzz-<name>.XXXXXX" (mkdtemp, mode 0700), points VUXTMP and TMPDIR at it (what
// plt_tmpdir() and vux_fuzztmp in fuzz_tmp.h read, and the processes the target starts inherit)
// and removes it with everything in it at a normal end (the replay's return, libFuzzer's exit()).
// A crash, a sanitizer report or a timeout ends the process without it and leaves the folder.
#include "fuzz_main.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "plt_posix.h"

// libFuzzer's driver (libclang_rt.fuzzer_no_main), when the program links it.
extern "C" int LLVMFuzzerRunDriver(int *argc, char ***argv,
                                   int (*one)(const uint8_t *data, size_t size))
    __attribute__((weak));

// The font configuration library keeps its caches for the life of the process (the targets that
// start the window library load it): not a leak of ours.
extern "C" const char *__lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace {

std::vector<uint8_t> readFile(const std::filesystem::path &p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

using OneInput = int (*)(const uint8_t *data, size_t size);

void runOne(OneInput one, const std::vector<uint8_t> &v) {
  // Always hand over a heap copy of exactly the input's size so that reads past the end
  // are seen by AddressSanitizer.
  auto *buf = static_cast<uint8_t *>(std::malloc(v.empty() ? 1 : v.size()));
  if (!v.empty()) std::copy(v.begin(), v.end(), buf);
  one(buf, v.size());
  std::free(buf);
}

std::vector<uint8_t> mutate(const std::vector<uint8_t> &in, const std::vector<uint8_t> &other,
                            std::mt19937 &rng) {
  std::vector<uint8_t> v = in;
  int steps = 1 + static_cast<int>(rng() % 4);
  for (int s = 0; s < steps; ++s) {
    switch (rng() % 6) {
      case 0:
        if (!v.empty()) v[rng() % v.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
        break;
      case 1:
        if (!v.empty()) v[rng() % v.size()] = static_cast<uint8_t>(rng());
        break;
      case 2:
        if (!v.empty()) v.resize(rng() % v.size());
        break;
      case 3:
        v.insert(v.begin() + (v.empty() ? 0 : rng() % (v.size() + 1)), static_cast<uint8_t>(rng()));
        break;
      case 4: {  // interesting values: 0, 0xff, 0x7f, 0x80 runs
        static const uint8_t vals[] = {0x00, 0xff, 0x7f, 0x80, 0x01, 0xfe};
        if (!v.empty()) {
          size_t at = rng() % v.size(), n = 1 + rng() % 4;
          for (size_t i = at; i < v.size() && i < at + n; ++i) v[i] = vals[rng() % sizeof vals];
        }
        break;
      }
      case 5:
        if (!other.empty()) {
          size_t from = rng() % other.size(), n = rng() % (other.size() - from + 1);
          size_t at = v.empty() ? 0 : rng() % (v.size() + 1);
          v.insert(v.begin() + at, other.begin() + from, other.begin() + from + n);
        }
        break;
    }
  }
  return v;
}

// Writes the input about to run to the file VUX_FUZZ_LASTINPUT names (when set), so that the input
// of a crash or a hang is at hand.
void keeplast(const std::vector<uint8_t> &v) {
  static const char *last = std::getenv("VUX_FUZZ_LASTINPUT");
  if (!last) return;
  if (FILE *f = std::fopen(last, "wb")) {
    if (!v.empty()) std::fwrite(v.data(), 1, v.size(), f);
    std::fclose(f);
  }
}

// FNV-1a (64 bits) over the inputs of a replay, each as its length (8 bytes, little-endian) and
// its bytes: the same digest, the same inputs in the same order.
struct InputDigest {
  uint64_t h = 14695981039346656037ull;
  void byte(uint8_t b) { h = (h ^ b) * 1099511628211ull; }
  void add(const std::vector<uint8_t> &v) {
    for (int i = 0; i < 8; ++i) byte(uint8_t(uint64_t(v.size()) >> (8 * i)));
    for (uint8_t b : v) byte(b);
  }
};

// The replay of the corpora named by args (folders or files, each file in name order) through
// one: every input as it is, then the mutations from the seed VUX_FUZZ_SEED (default 12345):
// VUX_FUZZ_RUNS of them in all, each of an input in turn, or else VUX_FUZZ_MUTATIONS (default
// 200) of each input. Ends with the line "replayed N inputs (M corpus files, seed S, inputs
// digest D)", D the InputDigest of the inputs in the order run (16 hex digits).
int replay(OneInput one, int argc, char **argv) {
  std::vector<std::vector<uint8_t>> corpus;
  for (int i = 0; i < argc; ++i) {
    std::filesystem::path p(argv[i]);
    std::error_code ec;
    if (std::filesystem::is_directory(p, ec)) {
      std::vector<std::filesystem::path> files;
      for (auto &e : std::filesystem::directory_iterator(p, ec))
        if (e.is_regular_file()) files.push_back(e.path());
      std::sort(files.begin(), files.end());
      for (auto &f : files) corpus.push_back(readFile(f));
    } else if (std::filesystem::is_regular_file(p, ec)) {
      corpus.push_back(readFile(p));
    }
  }
  if (corpus.empty()) corpus.push_back({});
  const char *m = std::getenv("VUX_FUZZ_MUTATIONS");
  const char *r = std::getenv("VUX_FUZZ_RUNS");
  const char *s = std::getenv("VUX_FUZZ_SEED");
  const unsigned long seed = s ? std::strtoul(s, nullptr, 10) : 12345;
  const long perinput = m ? std::atol(m) : 200;
  const long total = r ? std::atol(r) : perinput * long(corpus.size());
  std::mt19937 rng(static_cast<std::mt19937::result_type>(seed));
  InputDigest digest;
  for (const auto &v : corpus) {
    keeplast(v);
    digest.add(v);
    runOne(one, v);
  }
  for (long k = 0; k < total; ++k) {
    // Without VUX_FUZZ_RUNS each input's mutations follow each other, as they always did.
    const size_t base = r ? size_t(k) % corpus.size() : size_t(k / std::max(perinput, 1L));
    const std::vector<uint8_t> v = mutate(corpus[base], corpus[rng() % corpus.size()], rng);
    keeplast(v);
    digest.add(v);
    runOne(one, v);
  }
  std::printf("replayed %zu inputs (%zu corpus files, seed %lu, inputs digest %016llx)\n",
              corpus.size() + size_t(total), corpus.size(), seed, (unsigned long long)digest.h);
  return 0;
}

// The last path component of path.
std::string baseof(const char *path) {
  std::string s = path ? path : "";
  const size_t slash = s.rfind('/');
  return slash == std::string::npos ? s : s.substr(slash + 1);
}

// The private temporary folder of the process (maketmp).
std::string g_tmp;

void removetmp() {
  std::error_code ec;
  std::filesystem::remove_all(g_tmp, ec);
}

// Makes the private temporary folder for the target name and points the environment at it;
// false (with a message) when no folder could be made.
bool maketmp(const std::string &name) {
  std::string t = plt_tmpdir() + "/vuxfuzz-" + name + ".XXXXXX";
  if (!mkdtemp(t.data())) {
    std::perror(t.c_str());
    return false;
  }
  g_tmp = t;
  std::atexit(removetmp);
  setenv("VUXTMP", t.c_str(), 1);
  setenv("TMPDIR", t.c_str(), 1);
  return true;
}

const VuxFuzzTarget *findtarget(const std::string &name) {
  for (size_t i = 0; i < vux_nfuzztargets; ++i)
    if (name == vux_fuzztargets[i].name) return &vux_fuzztargets[i];
  return nullptr;
}

}  // namespace

int main(int argc, char **argv) {
  std::string name = baseof(argc > 0 ? argv[0] : nullptr);
  int first = 1;  // the first argument of the target
  bool lf = name.size() > 3 && name.compare(name.size() - 3, 3, "_lf") == 0;
  const VuxFuzzTarget *t = findtarget(lf ? name.substr(0, name.size() - 3) : name);
  if (!t && argc > 1) {
    name = argv[1];
    lf = name.size() > 3 && name.compare(name.size() - 3, 3, "_lf") == 0;
    t = findtarget(lf ? name.substr(0, name.size() - 3) : name);
    first = 2;
  }
  if (!t) {
    std::fprintf(stderr, "usage: %s TARGET[_lf] ARGS... (or run as tests/TARGET, fuzz/TARGET_lf)\n",
                 argc > 0 ? argv[0] : "fuzz");
    for (size_t i = 0; i < vux_nfuzztargets; ++i)
      std::fprintf(stderr, "  %s\n", vux_fuzztargets[i].name);
    return 2;
  }
  if (!maketmp(t->name)) return 2;
  if (!lf) return replay(t->one, argc - first, argv + first);
  if (!LLVMFuzzerRunDriver) {
    std::fprintf(stderr, "%s: this build has no libFuzzer\n", name.c_str());
    return 2;
  }
  // libFuzzer sees the program as argv[0] and the target's arguments after it.
  std::vector<char *> args;
  args.push_back(argv[0]);
  for (int i = first; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  int n = int(args.size()) - 1;
  char **v = args.data();
  return LLVMFuzzerRunDriver(&n, &v, t->one);
}
