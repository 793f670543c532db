// Logical netlist model: part, pin and net actions shared by wiremorph and qmorph.
#include "ctl_desc.h"
#include "opk_input.h"
#include "wiremorph.h"

WmpModel wmp_model;
// The shared routines fetch their texts through this pointer, so another tool's table gives its
// own wording at the same slots.
CtlText *wmp_msgs = wmp_wiremorphmsgs;

namespace {

void lineerror(int msg, const std::string &arg) {
  ctl_setarg(arg.c_str());
  ctl_lineerror(wmp_text(msg));
}

// Parts, nets, the anonymous counter and lastname outlive the statement.
void resetstatement() {
  WmpModel &m = wmp_model;
  m.waiting.clear();
  m.netname.clear();
  m.net = nullptr;
  m.netisnc = false;
  m.partname.clear();
}

}  // namespace

void wmp_reset() {
  // Drops all parts and nets, so pointers from wmp_findnet are invalid afterwards; anonymous names
  // start at "@1" again.
  wmp_model = WmpModel();
  ctl_state.line = 0;
  ctl_state.errflag = 0;
}

std::string wmp_takename(const char *text) {
  std::string s(text);
  // The cut comes before "~" is dropped: a "~" followed by 40 letters gives 39 letters, not 40.
  if (s.size() > WMP_NAMELEN) s.resize(WMP_NAMELEN);
  std::string out;
  for (char c : s) {
    if (c == '~') continue;
    out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

int wmp_defpart(const std::string &name, const std::string &logtype) {
  auto [it, fresh] = wmp_model.parts.try_emplace(name);
  if (!fresh) {
    // The first definition stays; the duplicate is reported but still returns 0.
    lineerror(WMP_MULPART, name);
    return 0;
  }
  it->second.logtype = logtype;
  return 0;
}

WmpNet *wmp_findnet(const std::string &name) {
  std::string key = name.empty() ? "@" + std::to_string(wmp_model.nextanon++) : name;
  auto [it, fresh] = wmp_model.nets.try_emplace(key);
  // The new net is already counted in size(), hence the - 1: the third net gets number 2.
  if (fresh) it->second.number = static_cast<int>(wmp_model.nets.size()) - 1;
  return &it->second;
}

// Pins bound to the net "nc" are marked as such and written as free.
void wmp_bindpins(const std::string &name, WmpNet *net) {
  WmpModel &m = wmp_model;
  m.netisnc = name == "nc";
  for (WmpPin *p : m.waiting) p->net = m.netisnc ? WMP_PIN_NC : net->number;
  net->pincount += static_cast<int>(m.waiting.size());
  m.waiting.clear();
  m.net = net;
}

int wmp_netbyname(const std::string &name) {
  wmp_model.netname = name;
  wmp_bindpins(name, wmp_findnet(name));
  return 0;
}

int wmp_pinref(const std::string &partname, const std::string &pinname) {
  WmpModel &m = wmp_model;
  auto part = m.parts.find(partname);
  if (part == m.parts.end()) {
    lineerror(WMP_NOPART, partname);
    return 0;
  }
  // Creates the pin as free on its first mention. Any other value, WMP_PIN_WAITING included, means
  // used, so a repeat within one statement is caught even before its net is known.
  WmpPin &pin = part->second.pins[pinname];
  if (pin.net != WMP_PIN_FREE) {
    lineerror(WMP_QUESTPART, partname);
    lineerror(WMP_MULPIN, pinname);
    return 0;
  }
  if (m.net != nullptr) {
    pin.net = m.netisnc ? WMP_PIN_NC : m.net->number;
    m.net->pincount++;
  } else {
    pin.net = WMP_PIN_WAITING;
    // The address stays valid while more pins are added, since map elements do not move.
    m.waiting.push_back(&pin);
  }
  return 0;
}

int wmp_endnet() {
  // Needs the queue still filled, so the reset comes after it: two pins joined without a name as
  // the first such net give "@1" with pincount 2.
  if (wmp_model.net == nullptr) wmp_bindpins("", wmp_findnet(""));
  resetstatement();
  return 0;
}

void wmp_reportstatus(int status) {
  static const struct {
    int status, msg;
  } kTexts[] = {{OPK_ST_CLOSE, WMP_PERRRW},
                {OPK_ST_STKFULL, WMP_PERRSTK},
                {OPK_ST_OPEN, WMP_PERRNFILE},
                {OPK_ST_TOKLEN, WMP_PERRITLEN},
                {OPK_ST_SYNTAX, WMP_PERRSYNTX}};
  if (status == 256) return;
  // Stays in place for a status that is not in the table.
  int msg = WMP_PERROTHER;
  for (const auto &t : kTexts)
    if (t.status == status) msg = t.msg;
  if (msg == WMP_PERRSYNTX) ctl_setarg(ctl_scanstate.tok);
  ctl_lineerror(wmp_text(msg));
}
