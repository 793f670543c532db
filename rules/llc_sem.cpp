// Logical library compiler: semantic actions of the grammar. They keep the definition state
// (pin table, nets, attributes, swap and xlat data, architecture entries) and check each pin
// statement; llc_enddef derives gate swaps, checks the swap data and hands the definition to
// the element builder.
//
// Name modes: part, class, package, delete, pin names, range ends, net names not beginning with
// "$" and architecture names are lower-cased; attribute names, "$" net names and "$" net
// attribute values are lower-cased only when attrlowercase is on.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>
#include <unordered_map>

#include "llc_int.h"
#include "utl_text.h"

namespace {

// Gives the one definition under construction. llc_resetdef assigns a fresh LlcDef to the same
// object, so a reference taken here stays valid across a reset, while indices and pin references
// taken earlier do not.
LlcDef &D() { return llc_state.def; }

// Lives outside LlcDef, so it must be cleared together with the definition: a stale index would
// point into a pin table that has been emptied.
std::unordered_map<std::string, int> pinindex;  // pin name -> index in D().pins

// Cuts text to 40 bytes with the warning MSGLSERRNAMEL.
void cutname(std::string &text) {
  if (text.size() <= LLC_NAMELEN) return;
  llc_warning("MSGLSERRNAMEL", text.c_str());
  text.resize(LLC_NAMELEN);
}

// A name as stored: cut to 40 (warning), then normalised. -1 after MSGLSERRBADNA.
int storename(std::string &name, bool lower) {
  // Cutting comes first, so leading blanks count towards the 40 bytes and a bad character beyond
  // them goes unnoticed.
  cutname(name);
  return llc_checkname(name, lower);
}

bool attrmode() { return llc_state.attrlower; }

// The index of text in the definition's value pool (added when new).
int pool(const std::string &text) {
  // Equal texts get equal indices, which lets the duplicate checks for attributes compare indices
  // instead of strings. Names and values share the pool.
  LlcDef &d = D();
  auto it = d.poolindex.find(text);
  if (it != d.poolindex.end()) return it->second;
  d.pool.push_back(text);
  int idx = (int)d.pool.size() - 1;
  d.poolindex.emplace(text, idx);
  return idx;
}

// A pin is created at its first mention in whatever statement, so the table order is the order of
// first mention. Adding a pin can move the table: take an LlcPin reference only after this call.
int findpin(const std::string &name) {
  auto it = pinindex.find(name);
  if (it != pinindex.end()) return it->second;
  D().pins.emplace_back();
  D().pins.back().name = name;
  int idx = (int)D().pins.size() - 1;
  pinindex.emplace(name, idx);
  return idx;
}

// Enters logical name pin idx at position pos of the current xlat statement.
void logname(int idx, int pos) {
  // Needs llc_xlatstart to have run, since the last xlat is the current one. A repeated name is
  // reported and then moved to the new place, which leaves its former position without a name for
  // xlatcomplete to find.
  LlcDef &d = D();
  LlcPin &p = d.pins[idx];
  int x = (int)d.xlats.size() - 1;
  auto it = d.lognameindex.find(p.name);
  if (it != d.lognameindex.end()) {
    llc_error("MSGLSERRDDLN", p.name.c_str());
    d.lognames[it->second].xlat = x;
    d.lognames[it->second].pos = pos;
  } else {
    d.lognameindex.emplace(p.name, (int)d.lognames.size());
    d.lognames.push_back({x, pos, p.name});
  }
  if (p.liststate == 0) p.liststate = 2;
}

void xlatpin(int idx, int alt, int pos) {
  LlcPin &p = D().pins[idx];
  // A pin can be the package pin of one place only; after the error the later place replaces the
  // earlier one.
  if (p.xlat >= 0) llc_error("MSGLSERRPMTD", p.name.c_str());
  p.xlat = (int)D().xlats.size() - 1;
  p.alt = alt;
  p.xpos = pos;
}

// One net attribute value field of a pin (power width, routing width, distance, priority).
void netvalue(int &field, const char *key, const LlcPin &p) {
  // A negative field means unset, because pool indices start at 0. A second value is reported and
  // then replaces the first.
  if (field >= 0) llc_error(key, p.name.c_str());
  field = D().curvalue;
}

// Applies the statement in progress to the (normalised) pin name.
void handle(const std::string &name) {
  LlcDef &d = D();
  // findpin may enlarge the pin table, so the reference p is taken after it.
  int idx = findpin(name);
  LlcPin &p = d.pins[idx];
  switch (d.ctx) {
    case LLC_CTX_BUS:
      d.pinsdecl = d.busdecl = true;
      if (p.bus) llc_error("MSGLSERRDDBUS", p.name.c_str());
      p.bus = true;
      if (p.liststate == 0) p.liststate = 2;
      break;
    case LLC_CTX_PIN:
      d.pinsdecl = true;
      // liststate is 0 for a pin not listed as a symbol, 1 for one named in a pin statement and 2
      // for one brought in by a bus or as a logical name. Only 1 counts as a duplicate, so a bus
      // pin may still be listed here once.
      if (p.liststate == 1) llc_error("MSGLSERRDDPIN", p.name.c_str());
      p.liststate = 1;
      break;
    case LLC_CTX_NET:
      // Any second assignment is reported, even to the same net, and the later net wins.
      if (p.net >= 0) llc_error("MSGLSERRDDNET", p.name.c_str());
      p.net = d.curnet;
      break;
    case LLC_CTX_POWWIDTH: netvalue(p.powwidth, "MSGLSERRDDPOW", p); break;
    case LLC_CTX_ROUTWIDTH: netvalue(p.routwidth, "MSGLSERRDDWID", p); break;
    case LLC_CTX_MINDIST: netvalue(p.mindist, "MSGLSERRDDDIS", p); break;
    case LLC_CTX_PRIORITY: netvalue(p.priority, "MSGLSERRDDPRI", p); break;
    case LLC_CTX_NETATTR: {
      // The index passed to emplace is the one the new entry will get; it is stored only if the
      // key is new, and just then the entry is appended. A duplicate changes the value of the
      // existing entry.
      auto [it, added] =
          d.netattrindex.emplace(std::make_pair(idx, d.curattrname), (int)d.netattrs.size());
      if (!added) {
        llc_error("MSGLSERRDDNAT", p.name.c_str());
        d.netattrs[it->second].value = d.curvalue;
      } else {
        d.netattrs.push_back({idx, d.curvalue, d.curattrname});
      }
      break;
    }
    case LLC_CTX_ATTR: {
      int nameidx = pool(d.curattrname);
      // Unlike a net attribute, a repeated pin attribute keeps its first value: the return comes
      // before the pin is put into a group.
      if (!d.pinattrseen.emplace(nameidx, idx).second) {
        llc_error("MSGLSERRDDATS", p.name.c_str());
        return;
      }
      // Pins with the same attribute name and value are collected in one entry, which becomes a
      // single record of the element.
      auto it = std::find_if(d.pinattrs.begin(), d.pinattrs.end(), [&](const LlcPinAttr &g) {
        return g.name == nameidx && g.value == d.curvaluetext;
      });
      if (it == d.pinattrs.end()) {
        d.pinattrs.push_back({nameidx, d.curvaluetext, {}});
        // push_back may have moved the vector, so the iterator is taken afresh.
        it = d.pinattrs.end() - 1;
      }
      it->pins.push_back(idx);
      break;
    }
    case LLC_CTX_SWAP:
      if (p.element >= 0) llc_error("MSGLSERRDDSWI", p.name.c_str());
      p.element = d.sw_element;
      p.statement = d.nswap;
      p.subgroup = d.sw_sub;
      p.block = d.sw_block;
      // Internal positions are stored as negative numbers from -2 down: 0 becomes -2 and 1 becomes
      // -3, so -1 never occurs as a position.
      p.position = d.sw_internal ? -d.sw_position - 2 : d.sw_position;
      d.sw_position++;
      // Within a group each pin gets its own sub-group, except that the pins of an inner list
      // share one and llc_swapinnerend advances it. Pin a, inner pins b and c, then pin d get
      // sub-groups 0, 1, 1, 2 and positions 0 to 3.
      if (!d.sw_inner && d.sw_sub >= 0) d.sw_sub++;
      break;
    case LLC_CTX_XLATNAME: logname(idx, d.xl_pos++); break;
    case LLC_CTX_XLATPIN: xlatpin(idx, d.xl_alt, d.xl_pos++); break;
    // In tuple form the pins of one tuple are the alternatives of one position, so the alternative
    // advances and the position stays the tuple number.
    case LLC_CTX_TUPLE: xlatpin(idx, d.xl_alt++, d.xl_tuple); break;
  }
}

// A pin range after its start pin was handled. -1 when the run is aborted.
int pinrange(const std::string &start, std::string end, const std::string *step) {
  if (storename(end, true) < 0) return -1;
  char p1[LLC_NAMELEN + 1], s1[LLC_NAMELEN + 1], p2[LLC_NAMELEN + 1], s2[LLC_NAMELEN + 1];
  int n1, w1, l1, n2, w2, l2;
  if (utl_splitname(start.c_str(), LLC_NAMELEN, p1, &n1, &w1, s1, &l1) < 0) {
    llc_error("MSGLSERRPINRS", start.c_str());
    return -1;
  }
  if (utl_splitname(end.c_str(), LLC_NAMELEN, p2, &n2, &w2, s2, &l2) < 0) {
    llc_error("MSGLSERRPINRE", end.c_str());
    return -1;
  }
  // Both ends may differ only in their number and its width; everything else must agree.
  if (std::strcmp(p1, p2) != 0 || std::strcmp(s1, s2) != 0 || l1 != l2) {
    llc_error("MSGLSERRPINRI", start.c_str());
    return -1;
  }
  long by = 1;
  if (step != nullptr) {
    by = std::strtol(step->c_str(), nullptr, 10);
    // An oversized or negative step becomes 1000000, which is beyond the largest permitted span,
    // so the range then consists of its start pin alone.
    if (by > 1000000 || by < 0) by = 1000000;
  }
  long span = std::labs((long)n2 - (long)n1);
  // A span of 999 allows at most 1000 pins. A zero step must be refused because the loop below
  // would never end.
  if (span > 999 || by == 0) {
    llc_error("MSGLSERRPINRO", start.c_str());
    return -1;
  }
  int width = std::max(w1, w2), dir = n2 >= n1 ? 1 : -1;
  // Starts one step after the start pin, which llc_pinitem has already handled. The end pin is
  // reached only if the step hits it: a1 to a6 by 2 adds a3 and a5, and a8 to a1 by 3 adds a5 and
  // a2.
  for (long v = n1 + dir * by; dir > 0 ? v <= n2 : v >= n2; v += dir * by) {
    char out[LLC_NAMELEN + 1];
    if (utl_makename(out, LLC_NAMELEN, p1, (int)v, width, s1, l1) < 0) {
      llc_error("MSGLSERRPINRS", start.c_str());
      return -1;
    }
    std::string name = out;
    if (llc_checkname(name, true) < 0) return -1;
    handle(name);
  }
  return 0;
}

}  // namespace

// Returns the counters and the statement context to their defaults too. The collected operations
// and the attrlowercase mode are outside the definition and survive.
void llc_resetdef() {
  llc_state.def = LlcDef();
  pinindex.clear();
}

// Keeps only the first blank-delimited word, so "  AB cd" becomes "ab" when lower is set. On
// failure name is left as it was.
int llc_checkname(std::string &name, bool lower) {
  bool bad = name.empty();
  // Read as unsigned so that bytes from 0x80 up are not taken for negative values and rejected as
  // control characters.
  for (unsigned char c : name)
    if (c < ' ' || c == 0x7f || c == '?' || c == '*') bad = true;
  size_t b = name.find_first_not_of(' ');
  // Without a closing blank, find gives npos, and npos - b is still large enough for substr to run
  // to the end.
  std::string word = b == std::string::npos ? "" : name.substr(b, name.find(' ', b) - b);
  if (bad || word.empty()) {
    llc_error("MSGLSERRBADNA", name.c_str());
    return -1;
  }
  if (lower)
    for (char &c : word)
      if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
  name = word;
  return 0;
}

int llc_startpart(const std::string &text) {
  // The reset precedes the name check, so even a refused part name discards what was collected
  // before.
  llc_resetdef();
  std::string name = text;
  if (storename(name, true) < 0) return -1;
  D().part = name;
  return 0;
}

int llc_setclass(const std::string &text) {
  std::string name = text;
  if (storename(name, true) < 0) return -1;
  D().cls = name;
  return 0;
}

void llc_setkind(int kind) {
  // The flags add up and none is cleared here; where virtual and logical are both set, the element
  // builder tests virtual first.
  if (kind == LLC_REC_VIRTUAL) D().isvirtual = true;
  if (kind == LLC_REC_LOGICAL) D().logical = true;
  if (kind == LLC_REC_MAINPART) D().mainpart = true;
}

int llc_addpackage(const std::string &text, bool deflt) {
  std::string name = text;
  if (storename(name, true) < 0) return -1;
  LlcDef &d = D();
  // A repeated package is ignored. The first package stays the main one, whereas deflt is taken
  // from the latest call.
  if (std::find(d.packages.begin(), d.packages.end(), name) == d.packages.end())
    d.packages.push_back(name);
  d.package = d.packages.front();
  d.deflt = deflt;
  return 0;
}

int llc_setsubpart(const std::string &text) {
  std::string name = text;
  if (storename(name, true) < 0) return -1;
  D().package = name;
  D().subpart = true;
  return 0;
}

int llc_delete(const std::string &text) {
  std::string name = text;
  if (storename(name, true) < 0) return -1;
  // Deletions share one queue with the built elements, so llc_writeops carries them out in the
  // order of the input.
  llc_state.ops.push_back({true, name, {}});
  return 0;
}

void llc_context(LlcCtx ctx) { D().ctx = ctx; }

int llc_netstart(const std::string *text) {
  LlcDef &d = D();
  d.ctx = LLC_CTX_NET;
  // A net without a name gets its own number as key. The search below accepts only key -1, so such
  // a net is never joined by a later statement.
  if (text == nullptr) {
    d.nets.push_back({d.ninternal++, ""});
    d.curnet = (int)d.nets.size() - 1;
    return 0;
  }
  std::string name = *text;
  if (storename(name, name[0] == '$' ? attrmode() : true) < 0) return -1;
  // Naming a net again reopens it, and the pins that follow join those it already has.
  for (size_t i = 0; i < d.nets.size(); i++)
    if (d.nets[i].key == -1 && d.nets[i].name == name) {
      d.curnet = (int)i;
      return 0;
    }
  d.nets.push_back({-1, name});
  d.curnet = (int)d.nets.size() - 1;
  return 0;
}

int llc_piece(std::string &acc, const std::string &piece) {
  std::string p = piece;
  // Each piece is cut with a warning, then the joined name is cut without one: pieces of 30 and 15
  // bytes give 40.
  cutname(p);
  acc += p;
  if (acc.size() > LLC_NAMELEN) acc.resize(LLC_NAMELEN);
  return 0;
}

int llc_pinitem(const std::string &start, const std::string *end, const std::string *step) {
  std::string name = start;
  if (llc_checkname(name, true) < 0) return -1;
  // The start pin is handled before the range is examined, so it keeps the statement's effect even
  // if the range is then refused.
  handle(name);
  if (end == nullptr) return 0;
  return pinrange(name, *end, step);
}

// Attribute name as stored: cut (warning), normalised in attribute mode, must begin with "$".
static int attrname(std::string &name) {
  if (storename(name, attrmode()) < 0) return -1;
  if (name[0] != '$') {
    llc_error("MSGLSERRATRN", name.c_str());
    return -1;
  }
  return 0;
}

static void cutvalue(std::string &value) {
  if (value.size() <= LLC_TEXTLEN) return;
  llc_warning("MSGLSERRTEXTL", value.c_str());
  value.resize(LLC_TEXTLEN);
}

int llc_attrhead(const std::string &text, const std::string *index, const std::string &value) {
  LlcDef &d = D();
  std::string name = text;
  if (attrname(name) < 0) return -1;
  d.curattrbase = name;
  if (index != nullptr) {
    long i = std::strtol(index->c_str(), nullptr, 10);
    // An index from 1 to 100 is appended as at least two digits between two control characters 3,
    // so 7 becomes 07. That adds at most 5 bytes, and the limit of 34 keeps the result within 40.
    // Otherwise the name is stored without an index.
    if (i >= 1 && i <= 100 && name.size() <= 34) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\003%02d\003", (int)i);
      name += buf;
    }
  }
  d.curattrname = name;
  d.curvaluetext = value;
  cutvalue(d.curvaluetext);
  d.ctx = LLC_CTX_ATTR;
  return 0;
}

void llc_partattr() {
  LlcDef &d = D();
  int name = pool(d.curattrname);
  // Part attributes have their own set of seen names, so a pin may carry the same attribute as the
  // part. A repeated one keeps its first value.
  if (!d.attrseen.insert(name).second) {
    llc_error("MSGLSERRDDATS", d.curattrbase.c_str());
    return;
  }
  d.attrs.emplace_back(name, d.curvaluetext);
}

int llc_netattrstart(int which, const std::string *text, const std::string &valtext) {
  LlcDef &d = D();
  if (which == LLC_CTX_NETATTR) {
    // Only the net attribute statement has a name, so text must be non-null there and is not read
    // for the widths, distance and priority.
    std::string name = *text;
    if (attrname(name) < 0) return -1;
    d.curattrname = name;
  }
  std::string value = valtext;
  // A value beginning with "$" is treated as a name and cut to 40 bytes; other values may have
  // 200.
  if (!value.empty() && value[0] == '$') {
    if (storename(value, attrmode()) < 0) return -1;
  } else {
    cutvalue(value);
  }
  // Replaced by an identifier built from part and counter: part ic7 with counter 3 gives
  // "?partid?ic7_net3". The value is fixed once per statement, so all its pins share it.
  if (which == LLC_CTX_NETATTR && value == "?id?") {
    char buf[LLC_NAMELEN + 32];
    std::snprintf(buf, sizeof buf, "?partid?%s_net%d", d.part.c_str(), d.nfreeattr);
    value = buf;
  }
  d.curvalue = pool(value);
  d.ctx = (LlcCtx)which;
  return 0;
}

void llc_netattrend() {
  // Advances the counter for the next generated identifier. It must run while the context is still
  // that of the net attribute statement.
  if (D().ctx == LLC_CTX_NETATTR) D().nfreeattr++;
}

void llc_comment(const std::string &text) {
  std::string c = text;
  cutname(c);
  D().comment = c;
}

void llc_call(const std::string &text) {
  std::string c = text;
  cutname(c);
  D().calls.push_back(c);
}

int llc_archpart(const std::string &text) {
  // The error does not stop the entry from being recorded.
  if (!D().isvirtual) llc_error("MSGLSERRSYNNV");
  return llc_archentry(LLC_ARCH_PART, text);
}

int llc_archentry(int tag, const std::string &text) {
  std::string name = text;
  if (storename(name, true) < 0) return -1;
  D().arch.push_back({tag, name});
  return 0;
}

void llc_archend() { D().arch.push_back({LLC_ARCH_PARTEND, ""}); }

// Block and sub-group start at -1, meaning that no block or group has been opened. Elements and
// positions count from 0.
void llc_swapstart(bool internal) {
  LlcDef &d = D();
  d.ctx = LLC_CTX_SWAP;
  d.sw_block = -1;
  d.sw_element = d.sw_position = 0;
  d.sw_sub = -1;
  d.sw_internal = internal;
  d.sw_inner = false;
}

void llc_swapblockbegin() {
  // Only the first block needs this step from -1 to 0; llc_swapblockend advances the number
  // afterwards.
  if (D().sw_block == -1) D().sw_block = 0;
}

void llc_swapblockend() {
  LlcDef &d = D();
  d.sw_block++;
  d.sw_element = d.sw_position = 0;
}

void llc_swapgroupbegin() { D().sw_sub = 0; }

void llc_swapgroupend() {
  // A group is one element: the next one gets a new number, positions restart and pins are again
  // outside any group.
  LlcDef &d = D();
  d.sw_element++;
  d.sw_position = 0;
  d.sw_sub = -1;
}

void llc_swapinnerbegin() { D().sw_inner = true; }

void llc_swapinnerend() {
  D().sw_inner = false;
  D().sw_sub++;
}

int llc_swapsingle(const std::string &pin) {
  // Handled outside a group, the pin keeps sub-group -1 and forms an element by itself.
  if (llc_pinitem(pin, nullptr, nullptr) < 0) return -1;
  D().sw_element++;
  D().sw_position = 0;
  return 0;
}

void llc_swapend() { D().nswap++; }

void llc_xlatstart() {
  LlcDef &d = D();
  // Logical names are symbols of the part, so an xlat counts as a pin declaration even without a
  // pin statement.
  d.pinsdecl = true;
  d.xlats.emplace_back();
  d.xl_pos = d.xl_alt = d.xl_tuple = 0;
  d.xl_first = -1;
}

void llc_xlatlist(int which) {
  LlcDef &d = D();
  // A negative which opens the list of logical names, 0 closes it and opens the first package
  // list, and a positive one opens the next alternative. Positions restart each time, so a list's
  // count must be checked before the next call.
  if (which < 0) {
    d.ctx = LLC_CTX_XLATNAME;
  } else if (which == 0) {
    d.xl_first = d.xl_pos;
    d.ctx = LLC_CTX_XLATPIN;
    d.xl_alt = 0;
  } else {
    d.xl_alt++;
  }
  d.xl_pos = 0;
}

void llc_xlatcheck() {
  LlcDef &d = D();
  // Every package list must be as long as the list of logical names. Three names with two lists
  // give npos 3 and nalt 2.
  if (d.xl_pos != d.xl_first) llc_error("MSGLSERRTPCNT");
  d.xlats.back().npos = d.xl_first;
  d.xlats.back().nalt = d.xl_alt + 1;
}

int llc_xlattuplename(const std::string &pin) {
  LlcDef &d = D();
  std::string name = pin;
  if (llc_checkname(name, true) < 0) return -1;
  logname(findpin(name), d.xl_tuple);
  d.ctx = LLC_CTX_TUPLE;
  d.xl_alt = 0;
  return 0;
}

void llc_xlattupleend() {
  LlcDef &d = D();
  // The first tuple fixes the number of alternatives and the later ones must match it. Two tuples
  // of three pins give npos 2 and nalt 3.
  if (d.xl_tuple == 0)
    d.xl_first = d.xl_alt;
  else if (d.xl_alt != d.xl_first)
    llc_error("MSGLSERRTPCNT");
  d.xl_tuple++;
  d.xlats.back().npos = d.xl_tuple;
  d.xlats.back().nalt = d.xl_first;
}

namespace {

// Gate swaps of the xlat statements whose package pins have no swap data.
void gateswaps(LlcDef &d) {
  // Gathered in a pass of its own because the loop below fills in element itself. One pin with
  // explicit swap data is enough to exclude its whole xlat.
  std::vector<char> has(d.xlats.size(), 0);  // a package pin of the xlat has swap data
  for (const LlcPin &p : d.pins)
    if (p.xlat >= 0 && p.element >= 0) has[p.xlat] = 1;
  for (LlcPin &p : d.pins) {
    if (p.xlat < 0 || has[p.xlat] || d.xlats[p.xlat].nalt < 2) continue;
    // Each alternative becomes an element and pins at the same position share a sub-group, so
    // whole alternatives can be exchanged. Statement numbers continue after the explicit ones:
    // with nswap 2, xlat 1 gets 3.
    p.element = p.alt;
    p.statement = d.nswap + p.xlat;
    p.subgroup = p.xpos;
    p.block = -1;
    p.position = p.xpos;
  }
}

void swapchecks(const LlcDef &d) {
  // (pin, later pin or -1, message) in pin order
  std::vector<std::tuple<int, int, const char *>> found;
  // package pins of one element, sub-group and block, in pin order
  std::map<std::tuple<int, int, int>, std::vector<int>> groups;
  for (size_t i = 0; i < d.pins.size(); i++) {
    const LlcPin &p = d.pins[i];
    if (p.element < 0) continue;
    if (p.xlat < 0) {
      if (p.liststate == 0)
        found.emplace_back((int)i, -1, "MSGLSERRORSWI");
      else if (d.lognameindex.count(p.name) > 0)
        found.emplace_back((int)i, -1, "MSGLSERRLOSWI");
    } else if (p.subgroup >= 0) {
      groups[{p.element, p.subgroup, p.block}].push_back((int)i);
    }
  }
  // a package pin and the first later pin of its group in another alternative
  for (const auto &g : groups) {
    const std::vector<int> &v = g.second;
    std::vector<int> other(v.size(), -1);
    // Works backwards: a neighbour with the same alternative has the same answer, so it is taken
    // over. Alternatives 0, 0, 1 give 2, 2, -1.
    for (int k = (int)v.size() - 2; k >= 0; k--)
      other[k] = d.pins[v[k + 1]].alt != d.pins[v[k]].alt ? k + 1 : other[k + 1];
    for (size_t k = 0; k < v.size(); k++)
      if (other[k] >= 0) found.emplace_back(v[k], v[other[k]], "MSGLSERRSWDXL");
  }
  // A pin has at most one entry, so the pin index alone decides the order and the message pointers
  // are never compared.
  std::sort(found.begin(), found.end());
  for (const auto &[pin, later, key] : found)
    llc_warning(key, d.pins[pin].name.c_str(), later >= 0 ? d.pins[later].name.c_str() : "");
}

// Nets holding more than one package pin of an xlat.
void xlatnets(const LlcDef &d) {
  std::vector<int> count(d.nets.size(), 0), last(d.nets.size(), -1);
  for (size_t i = 0; i < d.pins.size(); i++)
    if (d.pins[i].net >= 0 && d.pins[i].xlat >= 0) {
      count[d.pins[i].net]++;
      last[d.pins[i].net] = (int)i;
    }
  for (size_t n = 0; n < d.nets.size(); n++)
    if (count[n] > 1) llc_warning("MSGLSERRXLPIN", d.pins[last[n]].name.c_str());
}

// True when every position of every xlat statement has its logical name and its package pin
// in every alternative.
bool xlatcomplete(const LlcDef &d) {
  // One table per xlat, with row 0 for the logical names and a row for each alternative. With npos
  // 3 and nalt 2 it has 9 cells, and the pin of alternative 1 at position 2 marks cell 8.
  std::vector<std::vector<char>> seen(d.xlats.size());
  for (size_t x = 0; x < d.xlats.size(); x++)
    seen[x].assign((size_t)std::max(d.xlats[x].npos, 0) * (std::max(d.xlats[x].nalt, 0) + 1), 0);
  auto mark = [&](int x, int alt, int pos) {
    const LlcXlat &xl = d.xlats[x];
    if (pos >= 0 && pos < xl.npos && alt >= -1 && alt < xl.nalt)
      seen[x][(size_t)(alt + 1) * xl.npos + pos] = 1;
  };
  for (const LlcLogName &l : d.lognames) mark(l.xlat, -1, l.pos);
  for (const LlcPin &p : d.pins)
    if (p.xlat >= 0) mark(p.xlat, p.alt, p.xpos);
  for (const std::vector<char> &v : seen)
    if (std::count(v.begin(), v.end(), 0) > 0) return false;
  return true;
}

}  // namespace

int llc_enddef() {
  LlcDef &d = D();
  // Runs before the checks so that they see the derived swap data as well.
  gateswaps(d);
  swapchecks(d);
  xlatnets(d);
  // An incomplete translation follows from a count error or a repeated name, which has been
  // reported; it is the compiler's error, never a damaged element.
  if (!xlatcomplete(d) && llc_state.msgstate != 1) llc_error("MSGLSERRTPCNT");
  // Tested again because the completeness check may just have reported an error. The reset follows
  // in either case, so the next definition starts empty.
  if (llc_state.msgstate != 1) llc_builddef(d);
  llc_resetdef();
  return 0;
}
