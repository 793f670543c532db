// General system functions, table by table: strings, math, time (injected clock), formatted
// output against snprintf, files with their error modes, compressed output checked by an
// independent LZW decoder, process start without a shell, environment and named variables.
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "ul_host.h"

namespace {

// Each test runs one system function at a time through c. call() gives 0, or -1 when the function
// stops the program; the result is then read with ri, rd or rs, and by-reference arguments with
// arg(n), counted from 1.
class UlFunc : public UlHost {
 protected:
  UlCall c;
  // Files a test leaves open are closed while the program c.p still exists, and the base class is
  // torn down last.
  void TearDown() override {
    c.clear();
    uli_fcloseall(c.p);
    UlHost::TearDown();
  }
  // Reads in binary so that compressed output can be compared byte for byte. A file that cannot be
  // opened gives an empty string, the same as an empty file.
  std::string slurp(const std::string &f) {
    std::ifstream in(f, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

using U = UlCall;

TEST_F(UlFunc, Strings) {
  // A row with s set checks the string result, otherwise i is compared. The strscannext rows count
  // positions from 1: in "a,b,c" from 3 the next comma is at 4, no hit gives the length plus one,
  // and a last argument of 0 looks for the first character outside the set. strextract takes both
  // ends from 0 and inclusive, runs backwards when the first is larger, and gives "" when both lie
  // past the end.
  const struct {
    const char *fn;
    std::vector<UliCell> args;
    int i;
    const char *s;
  } cases[] = {
      {"strcmp", {U::S("abc"), U::S("abd")}, -1, nullptr},
      {"strcmp", {U::S(""), U::S("")}, 0, nullptr},
      {"namestrcmp", {U::S("ABC"), U::S("abc")}, 0, nullptr},
      {"numstrcmp", {U::S("x10"), U::S("x9")}, 1, nullptr},
      {"strlen", {U::S("hello")}, 5, nullptr},
      {"strspn", {U::S("aabc"), U::S("a")}, 2, nullptr},
      {"strcspn", {U::S("ab,c"), U::S(",")}, 2, nullptr},
      {"strcspn", {U::S("abc"), U::S("")}, 3, nullptr},
      {"strscannext", {U::S("a,b,c"), U::S(","), U::I(3), U::V()}, 4, nullptr},
      {"strscannext", {U::S("abc"), U::S(","), U::I(1), U::V()}, 4, nullptr},
      {"strscannext", {U::S("aab"), U::S("a"), U::I(1), U::I(0)}, 3, nullptr},
      {"strextract", {U::S("abcdef"), U::I(1), U::I(3)}, 0, "bcd"},
      {"strextract", {U::S("abcdef"), U::I(3), U::I(1)}, 0, "dcb"},
      {"strextract", {U::S("abc"), U::I(-5), U::I(99)}, 0, "abc"},
      {"strextract", {U::S("abcdef"), U::I(99), U::I(2)}, 0, "fedc"},
      {"strextract", {U::S("abcdef"), U::I(4), U::I(4)}, 0, "e"},
      {"strextract", {U::S("abc"), U::I(5), U::I(9)}, 0, ""},
      {"strextract", {U::S(""), U::I(0), U::I(3)}, 0, ""},
      {"strmatch", {U::S("abc.ddb"), U::S("*.ddb")}, 1, nullptr},
      {"zz0051_strlistitemchk", {U::S("a,b,c"), U::S("a")}, 2, nullptr},
      {"zz0051_strlistitemchk", {U::S("a,b,c"), U::S("c")}, 1, nullptr},
      {"zz0051_strlistitemchk", {U::S("a,b,c"), U::S("d")}, 0, nullptr},
      {"isdigit", {U::C('7')}, 1, nullptr},
      {"strgetpurefilename", {U::S("/a/b/c.ddb")}, 0, "c.ddb"},
      {"strextractfilepath", {U::S("c:\\x\\y.ddb")}, 0, "c:\\x\\"},
      {"strextractfilepath", {U::S("y.ddb")}, 0, ""},
  };
  for (auto &t : cases) {
    SCOPED_TRACE(t.fn);
    ASSERT_EQ(c.call(t.fn, t.args), 0);
    if (t.s)
      EXPECT_EQ(c.rs(), t.s);
    else
      EXPECT_EQ(c.ri(), t.i);
  }
  // In-place edits of by-reference strings.
  c.call("strnset", {U::S("abc"), U::C('x'), U::I(10)});
  // The count of 10 does not lengthen the text: only its three characters are overwritten.
  EXPECT_STREQ(uli_cellstr(c.arg(1)), "xxx");
  c.call("strupper", {U::S("aBc")});
  EXPECT_STREQ(uli_cellstr(c.arg(1)), "ABC");
  c.call("strreverse", {U::S("abc")});
  EXPECT_STREQ(uli_cellstr(c.arg(1)), "cba");
  c.call("zz0051_strlistitemadd", {U::S("a,c"), U::S("b")});
  // The new item lands between the others and is not appended at the end.
  EXPECT_STREQ(uli_cellstr(c.arg(1)), "a,b,c");
  c.call("toupper", {U::C('q')});
  // toupper answers with a char cell, so the character is read from the result cell itself.
  EXPECT_EQ(c.res->chr, 'Q');
}

TEST_F(UlFunc, MathAndTime) {
  c.call("abs", {U::I(-7)});
  EXPECT_EQ(c.ri(), 7);
  // Output arguments go in as void cells and come back with the type the function declares, here
  // an int: 8 = 0.5 * 2^4.
  c.call("frexp", {U::D(8.0), U::V()});
  EXPECT_EQ(c.rd(), 0.5);
  EXPECT_EQ(c.arg(2)->ival, 4);
  // Both parts carry the sign of the argument: -2.5 splits into -2 and -0.5.
  c.call("modf", {U::D(-2.5), U::V()});
  EXPECT_EQ(c.rd(), -0.5);
  EXPECT_EQ(c.arg(2)->real, -2.0);
  c.call("atan2", {U::D(1.0), U::D(-1.0)});
  EXPECT_NEAR(c.rd(), 3 * M_PI / 4, 1e-12);
  c.call("pow", {U::D(2.0), U::D(10.0)});
  EXPECT_EQ(c.rd(), 1024.0);
  // Injected clock: 5 March 2013 12:00 UTC, local time UTC.
  setenv("TZ", "UTC", 1);
  // The C library has to take over the changed TZ before any local time is computed; otherwise the
  // expected fields would depend on the machine's zone.
  tzset();
  uli_host.now = [] { return static_cast<int64_t>(1362484800); };
  // The order is day, month counted from 0, year counted from 1900: 5 March 2013 gives 5, 2 and
  // 113.
  c.call("get_date", {U::V(), U::V(), U::V()});
  EXPECT_EQ(c.arg(1)->ival, 5);
  EXPECT_EQ(c.arg(2)->ival, 2);
  EXPECT_EQ(c.arg(3)->ival, 113);
  c.call("clock", {});
  EXPECT_EQ(c.rd(), 1362484800.0);
  // Argument 1 is the time to convert and the void cells receive its fields. Time 0 is 1 January
  // 1970, so the year is 70, and the weekday counts from Sunday as 0.
  c.call("timeconv", {U::I(0), U::V(), U::V(), U::V(), U::V(), U::V(), U::V(), U::V(), U::V()});
  EXPECT_EQ(c.ri(), 0);
  EXPECT_EQ(c.arg(7)->ival, 70);  // year
  EXPECT_EQ(c.arg(8)->ival, 4);   // Thursday
  // The 9 is a marker: a refused negative time must not write to any output, so it has to be still
  // there afterwards.
  c.call("timeconv", {U::I(-5), U::I(9), U::V(), U::V(), U::V(), U::V(), U::V(), U::V(), U::V()});
  EXPECT_EQ(c.ri(), -1);
  EXPECT_EQ(c.arg(2)->ival, 9);  // left alone
}

// sprintf against snprintf over a table of conversions, and the edge cases of the format rules.
TEST_F(UlFunc, FormatAgainstSnprintf) {
  const struct {
    const char *fmt;
    UliCell arg;
  } conv[] = {
      {"%d", U::I(-42)},     {"%5d", U::I(7)},      {"%-5d|", U::I(7)},
      {"%05d", U::I(-7)},    {"%+d", U::I(3)},      {"% d", U::I(3)},
      {"%x", U::I(255)},     {"%#X", U::I(255)},    {"%o", U::I(8)},
      {"%u", U::I(-1)},      {"%.3d", U::I(5)},     {"%ld", U::I(12)},
      {"%f", U::D(3.14159)}, {"%.2f", U::D(2.675)}, {"%10.3e", U::D(12345.678)},
      {"%g", U::D(0.0001)},  {"%G", U::D(1e20)},    {"%-8.2f|", U::D(-1.5)},
      {"%s", U::S("abc")},   {"%5s|", U::S("ab")},  {"%-5s|", U::S("ab")},
      {"%.1s", U::S("xyz")}, {"%c", U::C('z')},
  };
  for (auto &t : conv) {
    SCOPED_TRACE(t.fmt);
    c.call("sprintf", {U::V(), U::S(t.fmt), t.arg});
    char want[200];
    // snprintf is variadic, so the value has to be passed with the C type its conversion reads;
    // the cell's type picks the member.
    switch (t.arg.type) {
      case ULI_DBL: std::snprintf(want, sizeof want, t.fmt, t.arg.real); break;
      case ULI_STR:
        std::snprintf(want, sizeof want, t.fmt, static_cast<const char *>(t.arg.ptr));
        break;
      case ULI_CHAR: std::snprintf(want, sizeof want, t.fmt, t.arg.chr); break;
      default:
        // The cell holds an int but %ld reads a long, so this one conversion needs the cast.
        if (std::string(t.fmt) == "%ld")
          std::snprintf(want, sizeof want, "%ld", static_cast<long>(t.arg.ival));
        else
          std::snprintf(want, sizeof want, t.fmt, t.arg.ival);
    }
    EXPECT_STREQ(uli_cellstr(c.arg(1)), want);
    // The result is the number of characters written.
    EXPECT_EQ(c.ri(), static_cast<int>(std::strlen(want)));
  }
  // These expectations are written out by hand because the rules differ from snprintf or leave it
  // undefined. An unknown conversion such as %q vanishes together with its argument, an unfinished
  // "%5" is copied as text, and a negative * width of -4 pads on the right.
  const struct {
    const char *fmt;
    std::vector<UliCell> args;
    const char *out;
  } edge[] = {
      {"%5.2f|%-4d|%s", {U::D(3.14159), U::I(7), U::S("ab")}, " 3.14|7   |ab"},
      {"x%5", {}, "x%5"},
      {"%.1f", {U::D(0.06)}, "0.1"},
      {"%.1f", {U::D(0.04)}, "0.0"},
      {"%.1f", {U::D(-0.07)}, "-0.1"},
      {"a%qb", {U::I(1)}, "ab"},
      {"%*d", {U::I(-4), U::I(5)}, "5   "},
      {"100%%", {}, "100%"},
      {"%F", {U::D(1.0)}, ""},
      {"%n%d", {U::I(3)}, "3"},  // %n is refused and uses no argument
      {"%p", {U::I(3)}, ""},
      {"%99999999d", {U::I(1)}, nullptr},  // width clamped: 4096 characters
  };
  for (auto &t : edge) {
    SCOPED_TRACE(t.fmt);
    // sprintf takes the destination first and the format second, so the row's own arguments start
    // at the third.
    std::vector<UliCell> a = {U::V(), U::S(t.fmt)};
    a.insert(a.end(), t.args.begin(), t.args.end());
    ASSERT_EQ(c.call("sprintf", a), 0);
    if (t.out)
      EXPECT_STREQ(uli_cellstr(c.arg(1)), t.out);
    else
      EXPECT_EQ(c.ri(), 4096);
  }
  std::string longfmt(300, 'a');
  // The joined format is a temporary that lives until the end of this statement, long enough for
  // the call, which is the only reader of its pointer.
  c.call("sprintf", {U::V(), U::S((longfmt + "%d").c_str()), U::I(1)});
  EXPECT_EQ(std::string(uli_cellstr(c.arg(1))), longfmt + "1");
}

TEST_F(UlFunc, FilesAndErrorModes) {
  std::string f = dir.file("out.txt");
  ASSERT_EQ(c.call("fopen", {U::S(f.c_str()), U::I(1)}), 0);
  int h = c.ri();
  EXPECT_EQ(h, 0);
  c.call("fprintf", {U::I(h), U::S("%d-%s-%.1f\n"), U::I(4), U::S("x"), U::D(2.25)});
  // Unlike sprintf, fprintf reports 0 for success and not a character count.
  EXPECT_EQ(c.ri(), 0);
  c.call("fputs", {U::S("line2\n"), U::I(h)});
  c.call("fputc", {U::C('z'), U::I(h)});
  EXPECT_EQ(c.call("fclose", {U::I(h)}), 0);
  // 2.25 is exact in binary, so one decimal is a tie and rounds to the even digit, giving 2.2.
  EXPECT_EQ(slurp(f), "4-x-2.2\nline2\nz");
  // Reading back.
  c.call("fopen", {U::S(f.c_str()), U::I(0)});
  h = c.ri();
  c.call("fgets", {U::V(), U::I(100), U::I(h)});
  EXPECT_EQ(c.ri(), 0);
  EXPECT_STREQ(uli_cellstr(c.arg(1)), "4-x-2.2\n");
  c.call("fgetc", {U::I(h)});
  EXPECT_EQ(c.ri(), 'l');
  // Writing to a read handle: file error 17 stops the program in error mode (the start state).
  EXPECT_EQ(c.call("fputs", {U::S("x"), U::I(h)}), -1);
  EXPECT_EQ(uli_err.code, 17);
  // Reading past the end: error 18 with the file name.
  c.call("fgets", {U::V(), U::I(100), U::I(h)});
  // After fgetc took the 'l', the first of these reads gets "ine2\n" and this one the final "z"
  // without a newline. Only the third finds the end of the file.
  c.call("fgets", {U::V(), U::I(100), U::I(h)});
  EXPECT_EQ(c.call("fgets", {U::V(), U::I(100), U::I(h)}), -1);
  EXPECT_EQ(uli_err.code, 18);
  EXPECT_EQ(std::string(uli_err.detail), f);
  // Without the error mode the same failures are results.
  c.call("fseterrmode", {U::I(0)});
  // With the mode off the call itself succeeds and the failure shows only in the result.
  EXPECT_EQ(c.call("fgets", {U::V(), U::I(100), U::I(h)}), 0);
  EXPECT_EQ(c.ri(), -1);
  EXPECT_EQ(c.call("fopen", {U::S(f.c_str()), U::I(6)}), 0);
  EXPECT_EQ(c.ri(), -1);
  EXPECT_EQ(c.call("fopen", {U::S(dir.file("no/such").c_str()), U::I(0)}), 0);
  EXPECT_EQ(c.ri(), -1);
  // Test flag: the file is created and the handle is free again.
  c.call("fopen", {U::S(dir.file("t9").c_str()), U::I(9)});
  // Handle 0 is still open, so the test open reports 1. The loop below gets 1 again, which shows
  // that the handle was given back.
  EXPECT_EQ(c.ri(), 1);
  struct stat st;
  EXPECT_EQ(stat(dir.file("t9").c_str(), &st), 0);
  // Ten handles, the eleventh fails.
  for (int i = 1; i < 10; i++) {
    c.call("fopen", {U::S(f.c_str()), U::I(0)});
    EXPECT_EQ(c.ri(), i);
  }
  c.call("fopen", {U::S(f.c_str()), U::I(0)});
  EXPECT_EQ(c.ri(), -1);
  // A handle of another program is not usable.
  {
    // Handle 0 is open in c's program at this point, yet the other program gets -1 for it. The
    // error mode is still off, so this is a result and not a stop.
    UlCall other;
    other.call("fclose", {U::I(0)});
    EXPECT_EQ(other.ri(), -1);
  }
  c.call("fcloseall", {});
  // mkdir, remove of an empty directory, rename.
  c.call("mkdir", {U::S(dir.file("d").c_str())});
  EXPECT_EQ(c.ri(), 0);
  c.call("mkdir", {U::S(dir.file("d").c_str())});
  EXPECT_EQ(c.ri(), -1);
  c.call("remove", {U::S(dir.file("d").c_str())});
  EXPECT_EQ(c.ri(), 0);
  c.call("rename", {U::S(f.c_str()), U::S(dir.file("r.txt").c_str())});
  EXPECT_EQ(c.ri(), 0);
  // 8 bytes for the first line, 6 for the second and 1 for the "z".
  EXPECT_EQ(slurp(dir.file("r.txt")).size(), 15u);
}

// Decodes MSB-first LZW with 9..12-bit codes, clear 256, end 257.
std::string lzwdecode(const std::string &in) {
  std::vector<std::string> dict;
  // The entries for 256 and 257 are placeholders that keep the index equal to the code, so the
  // first learned string gets 258.
  auto reset = [&] {
    dict.assign(258, "");
    for (int i = 0; i < 256; i++) dict[i] = std::string(1, static_cast<char>(i));
  };
  reset();
  int width = 9;
  // New bytes enter at the low end and only the lowest `bits` bits are still unread; used bits
  // stay above them and are masked off when a code is taken.
  uint64_t acc = 0;
  int bits = 0;
  size_t pos = 0;
  std::string out, prev;
  bool haveprev = false;
  for (;;) {
    while (bits < width && pos < in.size()) {
      acc = (acc << 8) | static_cast<unsigned char>(in[pos++]);
      bits += 8;
    }
    // Fewer bits than a code are the padding of the last byte, or the end of input without an end
    // code.
    if (bits < width) break;
    int code = static_cast<int>((acc >> (bits - width)) & ((1u << width) - 1));
    bits -= width;
    if (code == 256) {
      reset();
      width = 9;
      haveprev = false;
      continue;
    }
    if (code == 257) break;
    std::string cur;
    // A code may name the entry the encoder has only just made, which is the previous string plus
    // its own first character. For "aaa" the codes are 97, 258: 258 is not known yet, prev is "a",
    // so it means "aa".
    if (code < static_cast<int>(dict.size()))
      cur = dict[code];
    else
      cur = prev + prev[0];
    // An entry needs the first character of the following string, so the decoder is one entry
    // behind the encoder, and the first code after a reset adds none.
    if (haveprev) dict.push_back(prev + cur[0]);
    out += cur;
    prev = cur;
    haveprev = true;
    // the encoder widens after it assigned code 511, 1023, 2047
    size_t next = dict.size() + 1;
    if (next >= 4096) next = 4095;
    // With 511 entries, the last code known here is 510 while the encoder has already assigned
    // 511, so the next code is read with 10 bits.
    width = next >= 2048 ? 12 : next >= 1024 ? 11 : next >= 512 ? 10 : 9;
    if (dict.size() >= 4095) width = 12;
  }
  return out;
}

TEST_F(UlFunc, CompressedOutputDecodes) {
  std::string f = dir.file("c.bin");
  c.call("fopen", {U::S(f.c_str()), U::I(4)});
  int h = c.ri();
  // The first switch to compression reports -1 and the repeated one 0.
  c.call("fsetcompmode", {U::I(1)});
  EXPECT_EQ(c.ri(), -1);
  c.call("fsetcompmode", {U::I(1)});
  EXPECT_EQ(c.ri(), 0);
  c.call("fputs", {U::S("ab"), U::I(h)});
  c.call("fsetcompmode", {U::I(0)});
  // Four codes of 9 bits are 36 bits, which fill five bytes.
  EXPECT_EQ(c.ri(), 5);
  c.call("fclose", {U::I(h)});
  // 256, 97, 98, 257 in 9 bits each
  EXPECT_EQ(slurp(f), std::string("\x80\x18\x4C\x50\x10", 5));
  // A long text crosses the width changes and a table reset.
  std::string text;
  for (int i = 0; i < 20000; i++) text += static_cast<char>('a' + (i * 7 + i / 13) % 26);
  c.call("fopen", {U::S(f.c_str()), U::I(4)});
  h = c.ri();
  c.call("fsetcompmode", {U::I(1)});
  // The text goes out in pieces, so the compressor's state has to carry over from one fputs to the
  // next for the whole to decode.
  for (size_t i = 0; i < text.size(); i += 1000)
    c.call("fputs", {U::S(text.substr(i, 1000).c_str()), U::I(h)});
  c.call("fsetcompmode", {U::I(0)});
  c.call("fclose", {U::I(h)});
  EXPECT_TRUE(lzwdecode(slurp(f)) == text);
  // The text repeats itself enough that working compression must at least halve it.
  EXPECT_LT(slurp(f).size(), text.size() / 2);
}

// Compressed output belongs to the stream of its first write: a write to a second stream is
// file error 19 (stopping the program in error mode, -1 without) and writes nothing; an empty
// string changes no state, so the first stream is still free to take.
TEST_F(UlFunc, CompressedOutputStaysOnItsFirstStream) {
  const std::string f1 = dir.file("c1.bin"), f2 = dir.file("c2.bin");
  c.call("fopen", {U::S(f1.c_str()), U::I(4)});
  const int h1 = c.ri();
  c.call("fopen", {U::S(f2.c_str()), U::I(4)});
  const int h2 = c.ri();
  c.call("fsetcompmode", {U::I(1)});
  c.call("fsetcompmode", {U::I(1)});
  ASSERT_EQ(c.ri(), 0);
  // The empty write goes to the second stream on purpose: had it claimed the compressor, the next
  // write to the first stream would fail.
  c.call("fputs", {U::S(""), U::I(h2)});
  EXPECT_EQ(c.ri(), 0);
  c.call("fputs", {U::S("ab"), U::I(h1)});
  EXPECT_EQ(c.ri(), 0);
  EXPECT_EQ(c.call("fputs", {U::S("cd"), U::I(h2)}), -1);  // error mode on: the program stops
  EXPECT_EQ(uli_err.code, 19);
  c.call("fseterrmode", {U::I(0)});
  // The failure above left 19 here; it is cleared so that the check below shows that the same
  // failure sets no code with the mode off.
  uli_err.code = 0;
  EXPECT_EQ(c.call("fputs", {U::S("cd"), U::I(h2)}), 0);
  EXPECT_EQ(c.ri(), -1);
  EXPECT_EQ(uli_err.code, 0);
  c.call("fsetcompmode", {U::I(0)});
  // The same five bytes as for "ab" alone: the refused "cd" left no trace in the compressor.
  EXPECT_EQ(c.ri(), 5);
  c.call("fclose", {U::I(h1)});
  c.call("fclose", {U::I(h2)});
  EXPECT_EQ(slurp(f1), std::string("\x80\x18\x4C\x50\x10", 5));
  EXPECT_EQ(slurp(f2), "");
}

TEST_F(UlFunc, ProcessStartWithoutShell) {
  std::string marker = dir.file("m");
  // With a shell, touch would create the marker and then run true. Without one, touch gets the
  // single argument ending in "m;true" and creates a file of that name.
  c.call("system", {U::S(("touch " + marker + ";true").c_str())});
  struct stat st;
  EXPECT_EQ(stat(marker.c_str(), &st), -1);  // no shell: ";true" is part of the file name
  c.call("system", {U::S("false")});
  // The result is the exit status of the program, while one that cannot be started gives -1.
  EXPECT_EQ(c.ri(), 1);
  c.call("system", {U::S("/no/such/program")});
  EXPECT_EQ(c.ri(), -1);
  c.call("system", {U::S("")});
  EXPECT_EQ(c.ri(), -1);
  c.call("launch", {U::S("")});
  EXPECT_EQ(c.ri(), -1);
}

TEST_F(UlFunc, EnvironmentAndVariables) {
  // A leading "!" turns getenv into a setter; the call after it reads the value back through the
  // void second argument.
  c.call("getenv", {U::S("!UL_TEST_VAR"), U::S("val")});
  EXPECT_EQ(c.ri(), 0);
  c.call("getenv", {U::S("UL_TEST_VAR"), U::V()});
  EXPECT_EQ(c.ri(), 0);
  EXPECT_STREQ(uli_cellstr(c.arg(2)), "val");
  std::string n(200, 'N'), v(201, 'v');
  c.call("putenv", {U::S(n.c_str()), U::S(v.c_str())});
  EXPECT_EQ(c.ri(), -1);
  c.call("varset", {U::S("n"), U::I(5)});
  EXPECT_EQ(c.ri(), 0);
  // The type of the cell passed in is the type asked for: a double for a stored int is refused
  // with -2, and the int cell below receives the value.
  c.call("varget", {U::S("n"), U::D(0)});
  EXPECT_EQ(c.ri(), -2);
  c.call("varget", {U::S("n"), U::I(0)});
  EXPECT_EQ(c.ri(), 0);
  EXPECT_EQ(c.arg(2)->ival, 5);
  // An index cell is made by changing the type of an int cell; varset refuses to store that type.
  UliCell idx = U::I(3);
  idx.type = ULI_IDX;
  c.call("varset", {U::S("i"), idx});
  EXPECT_EQ(c.ri(), -2);
  c.call("vardelete", {U::S("n")});
  EXPECT_EQ(c.ri(), 0);
  c.call("uliptype", {});
  // This is the same bit that a function's callermask must carry to be callable in this
  // environment.
  EXPECT_EQ(c.ri(), 0x40);
  c.call("ulipversion", {});
  EXPECT_EQ(c.ri(), 56);
}

}  // namespace
