// linkport: grammar actions of the connection list. Part, pin and net errors are reported and
// the parse goes on (the frame's error flag makes the run fail); range errors and a pin width
// after a failed pin reference stop the parse with the general analyser text; a number that is
// no integer (or a real that is no number) is a syntax error.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "lkp_int.h"

namespace {

constexpr double kMm = 37.795275590551185;  // internal units per millimetre
constexpr double kInch = 960.0;

// A name as the list's names are kept: at most 40 bytes, lower case.
std::string takename(const char *text) {
  std::string s(text);
  if (s.size() > LKP_NAMELEN) s.resize(LKP_NAMELEN);
  for (char &c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

void lineerror(int msg, const std::string &arg) {
  ctl_setarg(arg.c_str());
  ctl_lineerror(lkp_text(msg));
}

// A stop whose report is the general analyser text (the status stays as it was).
int stopgeneral() { return -1; }

// A syntax error raised by an action: status 130, reported with the token that the action
// refused (the form's last token).
int syntaxerror() {
  std::memcpy(ctl_scanstate.tok, ctl_scanstate.prevtok, sizeof ctl_scanstate.tok);
  ctl_syntaxerror();
  return -1;
}

// Pins of the library part: the project database first, then the library. -1 after a
// database error other than "not found" (printed, status 256).
int loadpins(LkpPart *part) {
  std::vector<NcvMacroPin> pins;
  for (DdbHandle h : {lkp_run.project, lkp_run.library}) {
    if (h < 0) continue;
    if (ncv_readmacropins(h, part->libname.c_str(), &pins) == 0) {
      for (const NcvMacroPin &p : pins) part->pins.push_back({p.name, 0.0, LKP_PIN_FREE});
      return 0;
    }
    if (ddb_error.code != DDB_ERR_NOTFOUND) {
      ctl_ddberror();
      return ctl_stop();
    }
  }
  lineerror(LKP_NOLIBPART, part->libname);
  return 0;
}

int defpart(const std::string &name, const std::string &libname) {
  auto [it, fresh] = lkp_run.parts.try_emplace(name);
  if (!fresh) {
    lineerror(LKP_MULPART, name);
    return 0;
  }
  it->second.libname = libname;
  return loadpins(&it->second);
}

// The net of the name; an empty name gives a new anonymous net "@<n>".
LkpNet *findnet(const std::string &name) {
  std::string key = name.empty() ? "@" + std::to_string(lkp_run.nextanon++) : name;
  auto [it, fresh] = lkp_run.nets.try_emplace(key);
  if (fresh) it->second.number = static_cast<int>(lkp_run.nets.size()) - 1;
  return &it->second;
}

const std::string &netnameof(const LkpNet *net) {
  for (const auto &[name, n] : lkp_run.nets)
    if (&n == net) return name;
  static const std::string none;
  return none;
}

// The waiting pins get the net, which becomes the statement's known and current net.
void bindpins(LkpNet *net) {
  for (LkpPin *p : lkp_run.waiting) p->net = net->number;
  net->pincount += static_cast<int>(lkp_run.waiting.size());
  lkp_run.waiting.clear();
  lkp_run.net = net;
}

}  // namespace

int lkp_actname() {
  lkp_run.lastname = takename(ctl_scanstate.prevtok);
  return 0;
}

int lkp_actinteger() {
  const char *t = ctl_scanstate.prevtok;
  char *end;
  errno = 0;
  long v = std::strtol(t, &end, 10);
  if (*end != 0 || errno != 0 || v > INT_MAX) return syntaxerror();
  lkp_run.lastint = static_cast<int>(v);
  return 0;
}

int lkp_actreal() {
  const char *t = ctl_scanstate.prevtok;
  char *end;
  double v = std::strtod(t, &end);
  if (*end != 0 || !(v >= 0 && v < 1e12)) return syntaxerror();
  lkp_run.lastreal = v;
  return 0;
}

int lkp_actmm() {
  lkp_run.value = lkp_run.lastreal * kMm;
  return 0;
}

int lkp_actinch() {
  lkp_run.value = lkp_run.lastreal * kInch;
  return 0;
}

int lkp_actlayout() {
  lkp_run.layout = lkp_run.lastname;
  return 0;
}

int lkp_actcolon() {
  lkp_run.partname = lkp_run.lastname;
  return 0;
}

int lkp_actrangestart() {
  lkp_run.base = lkp_run.lastname;
  return 0;
}

int lkp_actpartname() {
  lkp_run.partname = lkp_run.lastname;
  return 0;
}

int lkp_actdefpart() { return defpart(lkp_run.partname, lkp_run.lastname); }

int lkp_actdefrange() {
  if (lkp_run.base.size() > LKP_RANGEBASE) {
    ctl_lineerror(lkp_text(LKP_PNUMLEN));
    return stopgeneral();
  }
  int first = lkp_run.first, last = lkp_run.lastint;
  if (last < first) {
    ctl_lineerror(lkp_text(LKP_PNUMORDER));
    return stopgeneral();
  }
  if (static_cast<long>(last) - first >= LKP_RANGEMAX) return stopgeneral();
  for (long n = first; n <= last; n++)
    if (defpart(lkp_run.base + std::to_string(n), lkp_run.lastname) != 0) return -1;
  return 0;
}

int lkp_netbyname() {
  lkp_run.netname = lkp_run.lastname;
  bindpins(findnet(lkp_run.netname));
  return 0;
}

int lkp_actpriority() {
  if (lkp_run.net != nullptr) lkp_run.net->priority = lkp_run.lastint;
  return 0;
}

int lkp_actmindist() {
  if (lkp_run.net != nullptr) lkp_run.net->mindist = lkp_run.value;
  return 0;
}

int lkp_actroutwidth() {
  if (lkp_run.net != nullptr) lkp_run.net->width = lkp_run.value;
  return 0;
}

int lkp_pinref() {
  lkp_run.pin = nullptr;
  const std::string &partname = lkp_run.partname, &pinname = lkp_run.lastname;
  auto it = lkp_run.parts.find(partname);
  LkpPin *pin = nullptr;
  if (it != lkp_run.parts.end())
    for (LkpPin &p : it->second.pins)
      if (p.name == pinname) {
        pin = &p;
        break;
      }
  if (pin == nullptr || pin->net != LKP_PIN_FREE) {
    lineerror(LKP_QUESTPART, partname);
    lineerror(pin == nullptr ? LKP_NOPIN : LKP_MULPIN, pinname);
    return 0;
  }
  lkp_run.pin = pin;
  if (lkp_run.net != nullptr) {
    pin->net = lkp_run.net->number;
    lkp_run.net->pincount++;
  } else {
    pin->net = LKP_PIN_WAITING;
    lkp_run.waiting.push_back(pin);
  }
  return 0;
}

int lkp_actpinwidth() {
  if (lkp_run.pin == nullptr) return stopgeneral();
  lkp_run.pin->width = lkp_run.value;
  return 0;
}

int lkp_netbynumber() {
  int tree = lkp_run.lastint;
  LkpNet *net = nullptr;
  for (auto &[name, n] : lkp_run.nets)
    if (n.tree == tree) net = &n;
  if (net != nullptr) {
    if (!lkp_run.netname.empty() && lkp_run.netname != netnameof(net))
      lineerror(LKP_BADCNAME, lkp_run.netname);
  } else {
    net = findnet(lkp_run.netname);
    if (net->tree == -1)
      net->tree = tree;
    else if (net->tree != tree)
      lineerror(LKP_OTHERTREE, lkp_run.netname);
  }
  if (lkp_run.net == nullptr) bindpins(net);
  return 0;
}

int lkp_endnet() {
  if (lkp_run.net == nullptr) bindpins(findnet(""));
  lkp_run.netname.clear();
  lkp_run.waiting.clear();
  lkp_run.net = nullptr;
  lkp_run.pin = nullptr;
  lkp_run.partname.clear();
  return 0;
}
