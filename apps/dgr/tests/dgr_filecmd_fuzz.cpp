// Fuzz target of dgr's element file commands on outside data. The input: a choice byte, then
// the tokens (ldm_tokens.h) of one element of a fixture file chosen by choice % 3: the comment
// of plan "p1" (class 800 + 8192), a plan "p3" that the reference walks read, or the comment of
// the marker "pin". The reference checks of a marker delete, the contents listing with comments,
// the comment reader and the library update of every plan from the file into a second one with
// its report run over it; nothing crashes, no design file stays open, and the file is not
// changed. Then the delete command runs on it with queued answers: the marker "pin", which the
// label and the symbol use, is refused with the file unchanged; the plan "p3" is deleted after
// its backup, or, refused, leaves the file unchanged.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ddb.h"
#include "led_filecontents.h"
#include "sch_fixdesc.h"
#include "sch_fuzzenv.h"
#include "sed_elemcmd.h"
#include "sed_types.h"
#include "vis_iact.h"
#include "vis_menu.h"

using schfuzz::check;

namespace {

const char *kDesign =
    "font standard\n"
    "marker pin\n  header -2 -2 2 2\n  contact -2 -2 2 2\nend\n"
    "label lab\n  mode 2\n  pin \"#\" 0 0\nend\n"
    "symbol res\n  header -2 -2 22 2\n  pin 1 0 0\n  pin 2 20 0\nend\n"
    "plan p1\n  header 0 0 500 300\n  label a lab 0 0\n  wire 0 0 50 0\n"
    "  part r1 res 100 100\nend\n";

// The delete command (205) with its answers queued: the class popup's entry, the file, the
// element name and the confirmation. Its answer; the queue emptied.
int deletecmd(int entry, const std::string &file, const char *name) {
  // The class popup 119 (its entries by number; headless, the queued entry is the answer).
  vis_menureset();
  vis_menudefbegin(0);
  vis_defmenu(119, 3);
  for (int e = 0; e < 9; ++e) vis_menuaddalways(e, "E");
  vis_endmainmenu();
  vis_clriactqueue();
  vis_storeiact(VIS_IACT_MENU, 1, 0, 0, nullptr, entry, 0, 0x10);
  vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, file.c_str(), 0, 0, 0);
  vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, name, 0, 0, 0);
  vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, "j", 0, 0, 0);
  const int rc = sed_deletecmd();
  vis_clriactqueue();
  return rc;
}

// Whether the file holds the element.
bool holds(const std::string &file, int cls, const char *name) {
  DdbHandle h = ddb_open(file.c_str(), 0);
  if (h < 0) return false;
  const bool found = ddb_elemopen(h, cls, name) == 0;
  if (found) ddb_elemclose(h);
  ddb_close(h);
  return found;
}

std::string bytes(const std::string &file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  schfuzz::reset();
  std::vector<schfix::Elem> elems;
  std::string err;
  check(sch_readfixdesc(kDesign, &elems, &err) == 0);
  static const schfix::Elem kinds[] = {
      {800 + DDB_CLASS_COMMENT, "p1", {}}, {800, "p3", {}}, {802 + DDB_CLASS_COMMENT, "pin", {}}};
  schfix::Elem e = kinds[data[0] % 3];
  e.toks = ldmtok::decode(data + 1, size - 1);
  elems.push_back(e);
  const std::string file = schfuzz::path("d.ddb");
  if (schfix::write(file, elems) != 0) return 0;
  const std::string before = bytes(file);

  for (int refcls : {SED_CLASS_PLAN, SED_CLASS_LABEL, SED_CLASS_SYMBOL}) {
    DdbHandle h = ddb_open(file.c_str(), 0);
    if (h < 0) continue;
    const int rc = sed_refcheck(h, refcls, SED_CLASS_MARKER, "pin");
    check(rc >= -1 && rc <= 1);
    if (rc == 0) ddb_close(h);  // a hit or a failure closed it
  }
  for (int cls : {SED_CLASS_PLAN, SED_CLASS_MARKER}) {
    std::vector<std::string> lines;
    check(lyt_filelist(file.c_str(), cls, 1, &lines) >= -1);
  }
  DdbHandle h = ddb_open(file.c_str(), 0);
  if (h >= 0) {
    char comment[LYT_COMMENTMAX + 1];
    check(lyt_readcomment(h, e.cls - DDB_CLASS_COMMENT, e.name.c_str(), comment) >= -1);
    ddb_close(h);
  }
  // The library update with the file as the source: every plan of a target file that names p1
  // and p3.
  std::vector<schfix::Elem> target = {{800, "p1", {}}, {800, "p3", {}}};
  for (schfix::Elem &t : target) t.toks = ldmtok::Toks().i(0);
  const std::string tfile = schfuzz::path("t.ddb");
  if (schfix::write(tfile, target) == 0) {
    DdbHandle dst = ddb_open(tfile.c_str(), 1), src = ddb_open(file.c_str(), 0);
    if (dst >= 0 && src >= 0) {
      const int rc = sed_updatecopy(dst, src, SED_CLASS_PLAN, {"p1", "p3"});
      check(rc == 0 || rc == -1);
      const std::vector<std::string> lines =
          sed_updatereport(SED_CLASS_PLAN, "-alle-", tfile.c_str(), file.c_str());
      check(!lines.empty());
    }
    if (src >= 0) ddb_close(src);
    if (dst >= 0) ddb_close(dst);
  }
  check(bytes(file) == before);

  // Popup 119: entry 4 the marker, entry 0 the plan.
  std::filesystem::remove(schfuzz::path("d.bak"));  // the backup of the last input
  check(deletecmd(4, file, "pin") == -1);
  check(bytes(file) == before);
  const int rc = deletecmd(0, file, "p3");
  check(rc == 0 || rc == -1);
  if (rc == 0) {
    check(!holds(file, SED_CLASS_PLAN, "p3") && holds(file, SED_CLASS_PLAN, "p1"));
  } else {
    check(bytes(file) == before);
  }
  schfuzz::finish();
  return 0;
}
