// tabulo: running the compiled program over the netlist into the output file.
//
// Ranges (FOR pushes its kind while its body runs; PRINTFOR does not):
//   ALL "$" name    every distinct attribute value becomes current; the body runs for those
//                   named "$" + name
//   ALL NETS        every net in netlist order
//   ALL PARTS       every part in netlist order (not filtered by an enclosing net)
//   ALL ATTRIBUTES  per attribute of the current part (name order) its distinct value
//   ALL PINS        inside ALL PARTS the current part's pins; inside ALL NETS every part's pins
//                   in turn. Every pin becomes current; outside ALL NETS its net (or the empty
//                   net) too; inside ALL NETS only pins on the current net are selected.
// Nothing current is restored after a loop. ALL PINS inside ALL NETS goes through the per-net
// index of the model and then leaves the state the walk over every part leaves: the last part
// and the last pin of the walk current.
#include <algorithm>
#include <cassert>
#include <cstring>
#include <functional>
#include <string>

#include "tbg_int.h"
#include "utl_outfile.h"
#include "utl_path.h"
#include "utl_text.h"

TbgRun tbg_run;

namespace {

const TbgPart kNoPart;
const TbgPin kNoPin;
const TbgAttrValue kNoValue;

const TbgNet &netof(int number) {
  auto it = tbg_model.netbynumber.find(number);
  return it != tbg_model.netbynumber.end() ? tbg_model.nets[it->second] : tbg_model.emptynet;
}

// Writes text; a failure is reported once and stops every later write.
void emit(const char *data, size_t n) {
  if (ctl_state.errflag || n == 0) return;
  if (std::fwrite(data, 1, n, tbg_run.out) != n) ctl_writeerror();
}

template <typename... A>
void emitf(const char *fmt, A... args) {
  if (ctl_state.errflag) return;
  if (std::fprintf(tbg_run.out, fmt, args...) < 0) ctl_writeerror();
}

// The value of an attribute of the current part, null when it has none.
const std::string *partattr(const std::string &name) {
  std::string key = "$" + name;
  const auto &attrs = tbg_run.part->attrs;
  auto it = std::lower_bound(attrs.begin(), attrs.end(), key,
                             [](const TbgAttr &a, const std::string &k) { return a.name < k; });
  return it != attrs.end() && it->name == key ? &it->value : nullptr;
}

// Element values by class; false for a text element that is absent.
bool textvalue(int type, const std::string &attr, std::string *out) {
  const TbgRun &r = tbg_run;
  switch (type) {
    case TBG_EATTR: {
      const std::string *v = partattr(attr);
      if (v == nullptr) return false;
      *out = *v;
      return true;
    }
    case TBG_EATTRIBNAME: *out = r.value->name; return true;
    case TBG_EATTRIBVALUE: *out = r.value->value; return true;
    case TBG_ENETNAME: *out = r.net->name; return true;
    case TBG_EPARTNAME: *out = r.part->name; return true;
    case TBG_EPINNAME: *out = r.pin->name; return true;
    case TBG_EPROJECTNAME: *out = r.job; return true;
  }
  assert(false);
  return false;
}

int intvalue(int type) {
  const TbgRun &r = tbg_run;
  switch (type) {
    case TBG_EATTRIBCOUNT: return r.value->count;
    case TBG_ECOUNTVALUE: return r.counter;
    case TBG_EFREEPINS: return r.part->freepins;
    case TBG_ENETNUMBER: return r.net->number;
    case TBG_ENETPINCOUNT: return r.net->pincount;
    case TBG_EPARTATTRIBCOUNT: return static_cast<int>(r.part->attrs.size());
    case TBG_EPINCOUNT: return static_cast<int>(r.part->pins.size());
    case TBG_EPRIORITY: return r.net->priority;
  }
  assert(false);
  return 0;
}

double realvalue(int type) {
  assert(type == TBG_EPINWIDTH || type == TBG_EMINDIST);
  return type == TBG_EPINWIDTH ? tbg_run.pin->width : tbg_run.net->mindist;
}

int elemclass(int type) {
  switch (type) {
    case TBG_EATTR:
    case TBG_EATTRIBNAME:
    case TBG_EATTRIBVALUE:
    case TBG_ENETNAME:
    case TBG_EPARTNAME:
    case TBG_EPINNAME:
    case TBG_EPROJECTNAME: return TBG_CTEXT;
    case TBG_EPINWIDTH:
    case TBG_EMINDIST: return TBG_CREAL;
  }
  return TBG_CINT;
}

// One element item: "%" or "%0", then width and precision, as the item says. Texts are padded
// with blanks (a zero fill does not apply to them); a real's precision 0 prints three decimals.
void printelem(const TbgItem &it) {
  int cls = elemclass(it.elem);
  int w = it.haswidth ? it.width : 0;
  if (cls == TBG_CTEXT) {
    std::string v;
    if (!textvalue(it.elem, it.text, &v)) return;
    if (v.size() > 200) v.resize(200);
    if (it.textcase == 1) utl_strupper(v.data());
    if (it.textcase == 2) utl_strlower(v.data());
    emitf("%*s", w, v.c_str());
  } else if (cls == TBG_CINT) {
    emitf(it.zerofill ? "%0*d" : "%*d", w, intvalue(it.elem));
  } else {
    int prec = it.precision > 0 ? it.precision : 3;
    emitf(it.zerofill ? "%0*.*f" : "%*.*f", w, prec, realvalue(it.elem) / it.unit);
  }
}

// Text comparison as unsigned bytes: <0, 0, >0.
int textcmp(const std::string &a, const std::string &b) {
  return std::memcmp(a.data(), b.data(), std::min(a.size(), b.size())) != 0
             ? std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()))
             : (a.size() < b.size()   ? -1
                : a.size() > b.size() ? 1
                                      : 0);
}

bool ordered(int op, int c) {
  switch (op) {
    case TBG_EQ: return c == 0;
    case TBG_GT: return c > 0;
    case TBG_GE: return c >= 0;
    case TBG_LT: return c < 0;
    case TBG_LE: return c <= 0;
    case TBG_NE: return c != 0;
  }
  return false;
}

// Reals with the tolerance t = L * 1e-7 (values are never negative): equal within [L-t, L+t];
// greater when R lies below that band, less when above it.
bool realcompare(int op, double l, double r) {
  double t = l * 1e-7;
  switch (op) {
    case TBG_EQ: return l - t <= r && r <= l + t;
    case TBG_GT: return r < l - t;
    case TBG_GE: return l + t >= r;
    case TBG_LT: return r > l + t;
    case TBG_LE: return l - t <= r;
    case TBG_NE: return r > l + t || r < l - t;
  }
  return false;
}

// Selects the elements of a range, makes each current and calls body for the selected ones.
// parent: the kind of the enclosing range (0 none); outer: the outermost enclosing kind.
void selectrange(const TbgStmt &st, int parent, int outer, const std::function<void()> &body) {
  TbgRun &r = tbg_run;
  TbgModel &m = tbg_model;
  switch (st.range) {
    case TBG_RATTR: {
      const std::string name = "$" + st.leftattr;
      for (const TbgAttrValue &v : m.values) {
        r.value = &v;
        if (v.name == name) body();
      }
      break;
    }
    case TBG_RNETS:
      for (const TbgNet &n : m.nets) {
        r.net = &n;
        body();
      }
      break;
    case TBG_RPARTS:
      for (const TbgPart &p : m.parts) {
        r.part = &p;
        body();
      }
      break;
    case TBG_RATTRIBUTES: {
      const TbgPart *part = r.part;
      for (const TbgAttr &a : part->attrs) {
        r.value = &m.values[m.valuebykey.at(std::make_pair(a.name, a.value))];
        body();
      }
      break;
    }
    case TBG_RPINS:
      if (parent == TBG_RNETS) {
        if (r.indexed) {
          auto it = m.pinsbynet.find(r.net->number);
          if (it != m.pinsbynet.end())
            for (const auto &pp : it->second) {
              r.part = &m.parts[pp.first];
              r.pin = &m.parts[pp.first].pins[pp.second];
              body();
            }
          if (!m.parts.empty()) r.part = &m.parts.back();
          if (m.lastpin != nullptr) r.pin = m.lastpin;
        } else {
          for (const TbgPart &p : m.parts) {
            r.part = &p;
            for (const TbgPin &pin : p.pins) {
              r.pin = &pin;
              if (pin.net == r.net->number) body();
            }
          }
        }
      } else {
        const TbgPart *part = r.part;
        for (const TbgPin &pin : part->pins) {
          r.pin = &pin;
          if (outer != TBG_RNETS) r.net = &netof(pin.net);
          if (outer != TBG_RNETS || pin.net == r.net->number) body();
        }
      }
      break;
  }
}

void runfor(const TbgStmt &st) {
  TbgRun &r = tbg_run;
  int parent = r.ranges.empty() ? 0 : r.ranges.back();
  int outer = r.ranges.empty() ? st.range : r.ranges.front();
  r.ranges.push_back(st.range);
  selectrange(st, parent, outer, [&] { tbg_exec(st.body); });
  r.ranges.pop_back();
}

void runprintfor(const TbgStmt &st) {
  TbgRun &r = tbg_run;
  int parent = r.ranges.empty() ? 0 : r.ranges.back();
  int outer = r.ranges.empty() ? st.range : r.ranges.front();
  bool first = true;
  selectrange(st, parent, outer, [&] {
    if (!first) tbg_printitems(st.sepitems);
    first = false;
    tbg_printitems(st.items);
  });
}

}  // namespace

void tbg_resetrun() {
  TbgRun &r = tbg_run;
  r.net = &tbg_model.emptynet;
  r.part = &kNoPart;
  r.pin = &kNoPin;
  r.value = &kNoValue;
  r.counter = 0;
  r.ranges.clear();
}

void tbg_printitems(const TbgItem *items) {
  for (const TbgItem *it = items; it != nullptr && !ctl_state.errflag; it = it->next) {
    if (it->kind == TBG_IFIXED)
      emit(it->text.data(), it->text.size());
    else
      printelem(*it);
  }
}

bool tbg_compare(const TbgStmt *st) {
  switch (st->vclass) {
    case TBG_CTEXT: {
      std::string l, r;
      bool present = textvalue(st->left, st->leftattr, &l);
      if (st->op == TBG_PRESENT) return present;
      // An absent attribute compares as the empty text.
      if (st->right != 0)
        textvalue(st->right, st->rightattr, &r);
      else
        r = st->textconst;
      return ordered(st->op, textcmp(l, r));
    }
    case TBG_CINT: {
      int l = intvalue(st->left);
      if (st->op == TBG_PRESENT) return l != 0;
      int r = st->right != 0 ? intvalue(st->right) : st->intconst;
      return ordered(st->op, l < r ? -1 : l > r ? 1 : 0);
    }
    default: {
      double l = realvalue(st->left);
      double r = st->right != 0 ? realvalue(st->right) : st->realconst;
      return realcompare(st->op, l, r);
    }
  }
}

void tbg_exec(const TbgStmt *list) {
  for (const TbgStmt *st = list; st != nullptr; st = st->next) {
    switch (st->kind) {
      case TBG_CLEAR: tbg_run.counter = 0; break;
      case TBG_COUNTUP: tbg_run.counter++; break;
      case TBG_PRINT: tbg_printitems(st->items); break;
      case TBG_IF: tbg_exec(tbg_compare(st) ? st->body : st->elsebody); break;
      case TBG_FOR: runfor(*st); break;
      case TBG_PRINTFOR: runprintfor(*st); break;
      default: assert(false);
    }
  }
}

int tbg_output(const char *base) {
  ctl_state.line = 0;
  if (ctl_state.errflag) return -1;
  std::string name = utl_expandpath(base);
  name += tbg_comp.extension;
  // The list takes its name only when it is complete: a failed run leaves the older file.
  ctl_setfile(name.c_str());
  tbg_run.out = utl_outopen(name.c_str());
  if (tbg_run.out == nullptr) {
    ctl_writeerror();
    return -1;
  }
  tbg_resetrun();
  tbg_exec(tbg_comp.program);
  bool failed = ctl_state.errflag != 0;
  if (utl_outclose(tbg_run.out, !failed) != 0 && !failed) {
    ctl_writeerror();
    failed = true;
  }
  tbg_run.out = nullptr;
  return failed ? -1 : 0;
}
