// Logical netlist model: the writers of the logical netlist (901), the part lists (850) and the
// minimal logical definitions (900).
#include <map>
#include <set>
#include <string>

#include "ddb.h"
#include "wiremorph.h"

namespace {

// Token writing that remembers the first failure.
class Out {
 public:
  explicit Out(DdbHandle h) : h_(h) {}
  Out &i(int v) { return step(ddb_writeint(h_, v)); }
  Out &s(const std::string &v) { return step(ddb_writestr(h_, v.c_str(), WMP_NAMELEN)); }
  bool ok() const { return ok_; }

 private:
  Out &step(int r) {
    if (r != 0) ok_ = false;
    return *this;
  }
  DdbHandle h_;
  bool ok_ = true;
};

// Runs body with the project database's handle h; a database error is printed as a line error
// with line 0.
template <class F>
int withproject(DdbHandle h, F body) {
  ctl_state.line = 0;
  if (body(h) != 0) {
    ctl_ddberror();
    return -1;
  }
  return 0;
}

template <class F>
int element(DdbHandle h, int cls, const std::string &name, int overwrite, F body) {
  if (ddb_elemcreate(h, cls, name.c_str(), overwrite) != 0) return -1;
  Out out(h);
  body(out);
  if (!out.ok()) return -1;
  return ddb_elemclose(h);
}

}  // namespace

int wmp_writelognet(DdbHandle project, const char *plan) {
  return withproject(project, [plan](DdbHandle h) {
    return element(h, DDB_CLASS_LOGNETLIST, plan, 1, [](Out &o) {
      o.i(3);
      for (const auto &[name, net] : wmp_model.nets) o.i(1).s(name).i(net.number).i(0);
      for (const auto &[name, part] : wmp_model.parts) {
        o.i(2).s(name).s(part.logtype).i(static_cast<int>(part.pins.size())).i(0);
        for (const auto &[pin, p] : part.pins) o.s(pin).i(p.net < 0 ? -1 : p.net).i(0);
      }
      o.i(0);
    });
  });
}

int wmp_writepartlists(DdbHandle project, const char *plan) {
  return withproject(project, [plan](DdbHandle h) {
    for (const auto &entry : wmp_model.parts) {
      const std::string &phys = entry.second.phystype;
      int r = element(h, DDB_CLASS_DGRPARTLIST, entry.first, 1, [&](Out &o) {
        o.i(1).s(plan);
        if (!phys.empty()) o.i(2).s("$plname").s(phys);
        o.i(0);
      });
      if (r != 0) return -1;
    }
    return 0;
  });
}

// Every type is looked at once, at its first part in name order. The minimal definition is always
// the same, so an existing element (a real definition or an earlier minimal one) is kept.
int wmp_writelogdefs(DdbHandle project) {
  return withproject(project, [](DdbHandle h) {
    std::map<std::string, bool> complete;  // type -> every part has a physical type
    for (const auto &[name, part] : wmp_model.parts) {
      auto [it, fresh] = complete.try_emplace(part.logtype, true);
      if (part.phystype.empty()) it->second = false;
    }
    std::set<std::string> done;  // types already looked at
    for (auto &[name, part] : wmp_model.parts) {
      part.handled = true;
      if (!done.insert(part.logtype).second || !complete[part.logtype]) continue;
      int r =
          element(h, DDB_CLASS_LOGICLIB, part.logtype, 0, [](Out &o) { o.i(7).s("*").i(6).i(0); });
      if (r != 0 && ddb_error.code != DDB_ERR_EXISTS) return -1;
    }
    return 0;
  });
}

int wmp_writeall(const char *project, const char *plan) {
  ctl_setfile(project);
  int r = ctl_writedesign(project, [plan](DdbHandle h) {
    if (wmp_writelognet(h, plan) != 0 || wmp_writepartlists(h, plan) != 0 ||
        wmp_writelogdefs(h) != 0)
      return -2;
    return 0;
  });
  if (r == -1) {
    ctl_state.line = 0;
    ctl_ddberror();
  }
  return r == 0 ? 0 : -1;
}
