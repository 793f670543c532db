// The compressed file output against an outside decoder: each output is wrapped as the stream of
// a minimal PDF file with the LZW filter and decoded by qpdf, which must give the input back with
// the early code width change (EarlyChange 1, the PDF default) and not without it; so the width
// rule of the encoder is checked by a reading other than our own.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>

#include "tst_run.h"
#include "ul_host.h"

namespace {

using U = UlCall;

class UlLzwPdf : public UlHost {
 protected:
  UlCall c;
  void TearDown() override {
    c.clear();
    uli_fcloseall(c.p);
    UlHost::TearDown();
  }

  // The compressed output of the chunks, written by one fputs call each.
  std::string compress(const std::vector<std::string> &chunks) {
    const std::string f = dir.file("c.bin");
    c.call("fopen", {U::S(f.c_str()), U::I(4)});
    const int h = c.ri();
    c.call("fsetcompmode", {U::I(1)});
    for (const std::string &s : chunks) c.call("fputs", {U::S(s.c_str()), U::I(h)});
    c.call("fsetcompmode", {U::I(0)});
    c.call("fclose", {U::I(h)});
    return ul_slurp(f);
  }

  // Decodes data with qpdf as the stream of a PDF (EarlyChange early); the decoded bytes, or
  // "<failed>" when qpdf exits with an error.
  std::string qpdfdecode(const std::string &data, int early) {
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offs;
    auto obj = [&](const std::string &body) {
      offs.push_back(pdf.size());
      pdf += std::to_string(offs.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    obj("<< /Type /Catalog /Pages 2 0 R >>");
    obj("<< /Type /Pages /Kids [] /Count 0 >>");
    obj("<< /Length " + std::to_string(data.size()) +
        " /Filter /LZWDecode /DecodeParms << /EarlyChange " + std::to_string(early) +
        " >> >>\nstream\n" + data + "\nendstream");
    const size_t xref = pdf.size();
    pdf += "xref\n0 4\n0000000000 65535 f \n";
    for (size_t o : offs) {
      char line[32];
      std::snprintf(line, sizeof line, "%010zu 00000 n \n", o);
      pdf += line;
    }
    pdf += "trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    const std::string in = dir.file("s.pdf"), out = dir.file("s.out");
    FILE *fp = std::fopen(in.c_str(), "wb");
    if (!fp) return "<failed>";
    std::fwrite(pdf.data(), 1, pdf.size(), fp);
    std::fclose(fp);
    TstRun r = tst_runforked(dir.path, [&] {
      const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0 || dup2(fd, 1) < 0) _exit(126);
      execlp("qpdf", "qpdf", "--show-object=3", "--filtered-stream-data", in.c_str(),
             static_cast<char *>(nullptr));
      _exit(127);
    });
    if (r.code != 0) return "<failed>";
    return ul_slurp(out);
  }
};

TEST_F(UlLzwPdf, QpdfDecodesTheOutputWithTheEarlyWidthChange) {
  if (access("/usr/bin/qpdf", X_OK) != 0) GTEST_SKIP() << "qpdf is not installed (scripts/deps.sh)";
  std::mt19937 rng(86);
  std::string random, text;
  // Random bytes (1 to 255: a string holds no 0) leave the table full again and again.
  for (int i = 0; i < 1 << 20; i++) random += static_cast<char>(1 + rng() % 255);
  for (int i = 0; text.size() < (1u << 20); i++)
    text +=
        "line " + std::to_string(i) + ": the quick brown fox " + std::to_string(i * 7 % 13) + "\n";
  std::vector<std::string> small;
  for (size_t i = 0; i < 200000 && i < text.size(); i += 7) small.push_back(text.substr(i, 7));
  std::string smalltext;
  for (const std::string &s : small) smalltext += s;
  const struct Case {
    const char *name;
    std::vector<std::string> chunks;
    const std::string &want;
  } cases[] = {
      {"random", {random}, random},
      {"text", {text}, text},
      {"small fputs calls", small, smalltext},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    const std::string z = compress(k.chunks);
    EXPECT_TRUE(qpdfdecode(z, 1) == k.want);
    EXPECT_FALSE(qpdfdecode(z, 0) == k.want);
  }
  // "ab": clear code, two bytes, end code in five bytes.
  const std::string ab = compress({"ab"});
  EXPECT_EQ(ab.size(), 5u);
  EXPECT_EQ(qpdfdecode(ab, 1), "ab");
  // An empty fputs changes nothing of the stream.
  EXPECT_EQ(compress({"a", "", "b"}), ab);
}

}  // namespace
