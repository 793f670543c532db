// Replay driver for fuzz targets in the ordinary (gcc) build.
//
// Usage: TARGET [corpus-dir-or-file...]
// Feeds every corpus file to LLVMFuzzerTestOneInput, then a fixed number of deterministic
// mutations of each (bit flips, truncations, byte insertions, splices), so that the ordinary
// test run exercises the reader with damaged input under the sanitizers. Exit 0 when every
// input returned; a crash or sanitizer report ends the process with its own code.
// VUX_FUZZ_MUTATIONS overrides the number of mutations per input (default 200).

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

std::vector<uint8_t> readFile(const std::filesystem::path &p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void runOne(const std::vector<uint8_t> &v) {
  // Always hand over a heap copy of exactly the input's size so that reads past the end
  // are seen by AddressSanitizer.
  auto *buf = static_cast<uint8_t *>(std::malloc(v.empty() ? 1 : v.size()));
  if (!v.empty()) std::copy(v.begin(), v.end(), buf);
  LLVMFuzzerTestOneInput(buf, v.size());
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

}  // namespace

int main(int argc, char **argv) {
  std::vector<std::vector<uint8_t>> corpus;
  for (int i = 1; i < argc; ++i) {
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
  int mutations = 200;
  if (const char *m = std::getenv("VUX_FUZZ_MUTATIONS")) mutations = std::atoi(m);
  std::mt19937 rng(12345);
  size_t runs = 0;
  for (size_t i = 0; i < corpus.size(); ++i) {
    runOne(corpus[i]);
    ++runs;
    for (int m = 0; m < mutations; ++m) {
      runOne(mutate(corpus[i], corpus[rng() % corpus.size()], rng));
      ++runs;
    }
  }
  std::printf("replayed %zu inputs (%zu corpus files)\n", runs, corpus.size());
  return 0;
}
