// Fuzz target of the part names and the initial rules of a placement: the input is split at
// newlines into a part name, an attribute name, a definition text and its "inival" value.
//   - led_nextname over a fixed netlist and fixed placed names: a result of at most 40 bytes
//     that is free (no placed name), the name itself when it is neither placed nor a netlist
//     part; on failure the output untouched;
//   - led_namereserved: 0 or 1;
//   - led_iniruletext: an assignment that the rule system reads as exactly one predicate of
//     "pcb_rules" (the text's rule name, lower-cased) with exactly the value as its one string.
#include <cassert>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ldm_net.h"
#include "ldm_stream.h"
#include "ldm_table.h"
#include "lyt_names.h"
#include "lyt_place.h"
#include "rul_rules.h"
#include "utl_mem.h"

namespace {

std::vector<std::string> fields(const uint8_t *data, size_t size) {
  std::vector<std::string> f(1);
  for (size_t i = 0; i < size && f.size() <= 4; ++i) {
    if (data[i] == '\n')
      f.emplace_back();
    else
      f.back() += char(data[i]);
  }
  f.resize(4);
  for (std::string &s : f) s = s.c_str();  // names and texts end at a zero byte
  return f;
}

void placeref(int mac, const std::string &name) {
  auto *r = static_cast<LdmRef *>(ldm_allocrec(1, sizeof(LdmRef), sizeof(LdmPoint)));
  assert(r);
  std::strncpy(r->NAME, name.c_str(), LDM_NAMELEN);
  int e = ldm_newentry(r, LDM_ITEM_NREF);
  ldm_entry(e)->REF = mac;
  ldm_entry(mac)->REFCNT++;
  ldm_newnode(ldm_entrynode(e), e);
}

// Netlist parts (name order) with "$vpname" / "$rpname" values, and placed names that make the
// candidate searches run: plain, zero-padded and long runs, letters, the largest int.
void setup() {
  static bool done = false;
  if (done) return;
  done = true;
  ldm_undoinit();
  const std::vector<std::pair<std::string, std::string>> parts = {
      {"c1", "r5"}, {"p2", std::string("r6")}, {"r1", ""}, {"u1", "u2"}, {"u2", ""}};
  ldm_net.parts = static_cast<LdmPart *>(utl_malloc(sizeof(LdmPart) * parts.size()));
  std::memset(ldm_net.parts, 0, sizeof(LdmPart) * parts.size());
  ldm_net.nparts = ldm_net.capparts = int(parts.size());
  for (size_t i = 0; i < parts.size(); ++i) {
    LdmPart &p = ldm_net.parts[i];
    std::strncpy(p.NAME, parts[i].first.c_str(), LDM_NAMELEN);
    p.MACRO = p.bound = p.PEQUC = p.IDNUM = p.attrs = -1;
    p.USED = 2;
    if (!parts[i].second.empty()) {
      ldm_addpartattr(int(i), "$vpname", parts[i].second.c_str());
      ldm_addpartattr(int(i), "$rpname\00301\003", parts[i].second.c_str());
    }
  }
  const int mac = ldm_findmacro(101, "m");
  std::vector<std::string> placed = {"a",  "a1", "a2", "a9",          "a10", "x09", "x10", "c1",
                                     "C1", "r1", "r2", "n2147483647", "xz",  "z0a", "z1a"};
  const std::string a39(39, 'a');
  for (int d = 0; d <= 9; ++d) placed.push_back(a39 + char('0' + d));
  for (const std::string &n : placed) placeref(mac, n);
}

bool placedname(const std::string &n) {
  LdmNode *at = nullptr;
  return ldm_findnamedref(n.c_str(), &at) == 1;
}

void checknextname(const std::string &name) {
  std::string out = "\x01unchanged";
  const int r = led_nextname(&out, name.c_str());
  if (r != 0) {
    assert(r == -1 && out == "\x01unchanged");
    return;
  }
  assert(out.size() <= size_t(LDM_NAMELEN));
  const bool free = !placedname(name) && ldm_findpart(name.c_str()) < 0;
  if (free && name.size() <= size_t(LDM_NAMELEN)) assert(out == name);
  if (!free) assert(!placedname(out) && out != name);
}

void checkinirule(const std::string &text, const std::string &value) {
  char out[LDM_NAMELEN + LDM_VALUELEN + 32];
  if (!led_iniruletext(text.c_str(), value.c_str(), out, int(sizeof out))) return;
  assert(std::strlen(out) < sizeof out);
  char subject[RUL_NAMEMAX + 1], predicate[RUL_NAMEMAX + 1];
  assert(rul_parsesubject(out, subject, predicate) == 0);
  assert(std::strcmp(subject, "pcb_rules") == 0);
  std::string want = text.substr(4, LDM_NAMELEN);
  for (char &c : want)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  assert(want == predicate);
  int ival = 0;
  double dval = 0;
  const char *sval = nullptr;
  assert(rul_parsevalue(&ival, &dval, &sval) == RUL_OP_STRVAL);
  assert(sval && value == sval);
  assert(rul_parsevalue(&ival, &dval, &sval) == RUL_OP_PREND);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  setup();
  const std::vector<std::string> f = fields(data, size);
  checknextname(f[0]);
  for (const char *attr : {"$vpname", "$rpname", f[1].c_str()}) {
    const int r = led_namereserved(f[0].c_str(), attr);
    assert(r == 0 || r == 1);
  }
  checkinirule(f[2], f[3]);
  checkinirule("$?s:" + f[0], f[3]);
  return 0;
}
