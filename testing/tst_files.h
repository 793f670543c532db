// Files for tests: a private temporary folder removed with everything in it, and whole-file
// reads and writes (bytes, no conversion).
#pragma once

#include <string>
#include <utility>
#include <vector>

// TstDir: a fresh folder below the temporary folder (TMPDIR, else /tmp), named
// "<prefix>XXXXXX"; removed with its contents when the object ends. A folder that cannot be
// made is a test failure (path() is then empty).
class TstDir {
 public:
  explicit TstDir(const char *prefix = "vuxtest");
  ~TstDir();
  TstDir(const TstDir &) = delete;
  TstDir &operator=(const TstDir &) = delete;
  const std::string &path() const { return path_; }
  // file: the path of name inside the folder.
  std::string file(const std::string &name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// tst_readfile: the bytes of the file at path, "" when it cannot be read.
std::string tst_readfile(const std::string &path);
// tst_writefile: replaces the file at path by data, making its folders. 0 or -1.
int tst_writefile(const std::string &path, const std::string &data);
// tst_expectgoldentext: expects text to equal the golden file at relpath below the source tree
// (VUX_SOURCE_DIR, else the current folder); with VUX_UPDATE_GOLDEN=1 writes the file instead.
void tst_expectgoldentext(const std::string &relpath, const std::string &text);
// A design element of a golden token listing: its section ("==== section" line), class and name
// ("== cls name" line; the section's name when the line has none), and its tokens, one a line:
// "I n" an int, "S text" a string (its kind 'I' or 'S' and the text after the blank).
struct TstListedElem {
  std::string section;
  int cls = 0;
  std::string name;
  std::vector<std::pair<char, std::string>> toks;
};
// tst_readlisting: the elements of the golden listing at relpath below the source tree
// (VUX_SOURCE_DIR, else the current folder), in file order; none when it cannot be read.
std::vector<TstListedElem> tst_readlisting(const std::string &relpath);
// tst_writeargstub: writes an executable shell script at path that writes each of its arguments,
// one a line, into the file argsfile (the stand-in of a program whose argument vector a test
// checks). 0 or -1.
int tst_writeargstub(const std::string &path, const std::string &argsfile);
// tst_readlines: the lines of the file at path (without their line ends); none when it cannot be
// read.
std::vector<std::string> tst_readlines(const std::string &path);
// tst_callnames: the call names of a call log ("status=name(args);" lines: the text between the
// first "=" and the first "(" after it), in order.
std::vector<std::string> tst_callnames(const std::string &path);
// tst_listfiles: the names, without the extension, of the files in folder dir whose name ends in
// ext (".opk"; compared without regard to case), sorted. A folder that cannot be read is a test
// failure (the list is then empty).
std::vector<std::string> tst_listfiles(const std::string &dir, const std::string &ext);
