// The end-to-end runner of dgr's editing commands: dgr runs as a child on the offscreen platform,
//   dgr "*rundgr*" <bin>/ fixture.ddb plan1 OPK_QUIT:NAME
// on a fixture file written by the model's fixture builder from a description (sch_fixdesc.h:
// the library of kLibrary and a plan "plan1"), with the program NAME of tests/ul, whose steps
// (tests/ul/dgr_run.inc) run a command with queued answers, then undo and redo, and store the
// plan before and after each as numbered snapshots "s<n>" in snap.ddb, so that they leave the
// design file's part list as the plan has it. After the run, check.ddb is the design file with the
// snapshots (plans, symbols, labels, part lists, logical netlists) copied in: its macros serve
// every snapshot.
// run() checks every step: after undo as before, after redo as after, token for token for the
// plan (800), and its logical netlist (901) by its parts and the pins each net joins; every saved
// netlist equals the one a fresh load of the same snapshot computes (no connectivity left stale
// by a command, an undo or a redo). listing(n) reads snapshot n back with the model's reader, one
// line per figure; golden() compares the listings after each step with tests/golden/NAME.txt.
// Every message box the run met is a line "title: text (answer)" of the child's output (log):
// shown ones with the answer that closing them gives, queued answers with theirs; boxes() lists
// them in order; messages() the texts of the message line ("Meldung: <text>" lines). The event
// programs of tests/ul after a placement ("dgr_plc") and a group load
// ("dgr_grpl") append "plc <command id>" and "grpl <command id>" to events.out of the run, the
// attribute program of an "inival" asking a value ("attrset") "attrset <symbol> <attribute>".
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ddb.h"
#include "ddb_copy.h"
#include "ldm_fixture.h"
#include "sch_fixdesc.h"
#include "sch_fixture.h"
#include "sch_netnorm.h"
#include "sch_testutil.h"
#include "sed_elem.h"
#include "sed_elemio.h"
#include "sed_table.h"
#include "tst_child.h"
#include "tst_files.h"
#include "tst_steps.h"

namespace dgrrun {

// The library every fixture holds: a pin marker with its contact area, a resistor with two pins,
// a net label, a bus tap label, a junction marker and the font "standard".
inline const char *kLibrary =
    "font standard\n"
    "marker pin\n  header -2 -2 2 2\n  contact -2 -2 2 2\nend\n"
    "marker junction\n  header -1 -1 1 1\n  poly 1 -1 -1 1 -1 1 1 -1 1\nend\n"
    "symbol res\n  header -2 -2 22 2\n  pattern R?\n  pin 1 0 0\n  pin 2 20 0\n"
    "  poly 0 0 0 20 0\nend\n"
    "label lab\n  mode 2\n  pin \"#\" 0 0\nend\n"
    "label bustap\n  mode 2\n  pin \"#\" 20 0\nend\n";

using Step = TstStep;

// The tokens of element name of class cls in file, its own name as "<self>", also where the
// netlist appends it to a label's or bus tap's name ("#LAB/<net><plan>", "#B<ids><plan>"), so
// that snapshots of one plan under several names compare equal.
inline std::string snapshot(const std::string &file, int cls, const std::string &name) {
  std::istringstream in(schfix::dump(file, cls, name));
  std::string t, line;
  while (std::getline(in, line)) {
    if (line == "S " + name || ((line.rfind("S #LAB/", 0) == 0 || line.rfind("S #B", 0) == 0) &&
                                line.size() > name.size() &&
                                line.compare(line.size() - name.size(), name.size(), name) == 0))
      line.replace(line.size() - name.size(), name.size(), "<self>");
    t += line + "\n";
  }
  return t;
}

class RunE2e : public ::testing::Test {
 protected:
  // The fixture file: the library, the further elements of extra and plan1 of the description
  // (its plan statements, "end" added; connection units).
  void fixture(const std::string &plan, const std::string &extra = "") {
    std::vector<schfix::Elem> elems;
    std::string err;
    ASSERT_EQ(sch_readfixdesc(std::string(kLibrary) + extra + "plan plan1\n" + plan + "end\n",
                              &elems, &err),
              0)
        << err;
    ASSERT_EQ(schfix::write(dir.file("fixture.ddb"), elems), 0);
  }
  void SetUp() override {
    ASSERT_TRUE(tst_needprogram("dgr"));
    // First: the temporary folder of the file layer is this test's (several tests a file).
    ASSERT_EQ(sch::sch_modelinit(dir.file("model")), 0);
    ASSERT_EQ(
        ldmfix::write(dir.file("lyt.fnt"), 400, "standard", ldmfix::fontelem(ldmfix::samplefont())),
        0);
    std::filesystem::copy_file(DGR_E2E_PROGDB, dir.file("prog.vdb"));
  }
  void TearDown() override {
    sed_closeelem();
    sed_modelreset();
    ddb_reset();
    if (!golden_.empty()) tst_expectgoldentext("apps/dgr/tests/golden/" + golden_, log_);
  }

  // Runs program prog on plan1 of the fixture; its steps, each with undo and redo checked.
  std::vector<Step> run(const std::string &prog) {
    std::vector<Step> v = spawn(prog);
    check(v);
    return v;
  }
  // Runs program prog on plan1 of the fixture; its steps as it wrote them (out holds its output).
  std::vector<Step> spawn(const std::string &prog) {
    std::string bin = tst_programpath("dgr");
    bin.resize(bin.size() - 3);
    const std::string d = dir.path();
    tstchild::Child c = tstchild::spawnin(
        d, tst_programpath("dgr"), {"*rundgr*", bin, "fixture.ddb", "plan1", "OPK_QUIT:" + prog},
        {"QT_QPA_PLATFORM=offscreen", "VUX_LANG=" + d + "/.no-language.vdb",
         "XDG_DATA_HOME=" + d + "/.xdg-home", "XDG_DATA_DIRS=" + d + "/.xdg-dirs",
         "XDG_RUNTIME_DIR=" + d, "VUXTMP=" + d, "VUX_WINLIB=" + d + "/vuxwin.dat",
         "VUX_OPKLIB=" + d + "/prog.vdb", "VUX_OPKNEW=" + d + "/opknew.vdb",
         "VUX_FONTLIB=" + d + "/lyt.fnt", "VUX_MSGECHO=1"},
        60);
    EXPECT_EQ(c.code, 0) << c.out;
    log = c.out;
    EXPECT_EQ(checkfile(), 0) << "snapshots not copied: error " << ddb_error.code;
    out = tst_readfile(dir.file(prog + ".out"));
    std::vector<Step> v = tst_steps(out);
    EXPECT_FALSE(v.empty()) << out << c.out;
    return v;
  }
  // Every step of a plan's program: after undo as before, after redo as after, the netlists too.
  void check(const std::vector<Step> &v) {
    for (const Step &s : v) {
      SCOPED_TRACE(s.label);
      if (s.before < 0 || s.after < 0 || (!s.once && (s.undone < 0 || s.redone < 0))) {
        ADD_FAILURE() << "a snapshot was not saved: " << out;
        continue;
      }
      if (s.once) continue;
      EXPECT_EQ(s.undo, 0);
      EXPECT_EQ(s.redo, 0);
      EXPECT_EQ(tokens(cls_, s.undone), tokens(cls_, s.before));
      EXPECT_EQ(tokens(cls_, s.redone), tokens(cls_, s.after));
      if (cls_ != 800) continue;
      EXPECT_EQ(netlist(s.undone), netlist(s.before));
      EXPECT_EQ(netlist(s.redone), netlist(s.after));
    }
    if (cls_ != 800) return;
    // Every netlist dgr saved is the one a fresh load of the saved plan computes.
    for (const Step &s : v) {
      SCOPED_TRACE(s.label);
      for (int n : {s.before, s.after, s.once ? -1 : s.undone, s.once ? -1 : s.redone}) {
        if (n >= 0) {
          EXPECT_EQ(netlist(n), fresh(n)) << "snapshot " << n;
        }
      }
    }
  }
  // The steps' labels and results, in order, as wanted; a step the program ran once (a refusal,
  // not undone) left the plan as it was.
  struct Want {
    const char *label;
    int rc;
  };
  void expectsteps(const std::vector<Step> &v, const std::vector<Want> &want) {
    ASSERT_EQ(v.size(), want.size()) << out;
    for (size_t k = 0; k < v.size(); k++) {
      SCOPED_TRACE(v[k].label);
      EXPECT_EQ(v[k].label, want[k].label);
      EXPECT_EQ(v[k].rc, want[k].rc);
      if (v[k].once) {
        EXPECT_EQ(tokens(800, v[k].after), tokens(800, v[k].before));
      }
    }
  }
  // run() with the listing after every step into the golden file name (compared at the end).
  std::vector<Step> golden(const std::string &prog, const std::string &name) {
    golden_ = name;
    std::vector<Step> v = run(prog);
    for (const Step &s : v)
      log_ += "=== " + s.label + " -> " + std::to_string(s.rc) + "\n" + listing(s.after);
    return v;
  }

  // The tokens of snapshot n of class cls (snapshot above).
  std::string tokens(int cls, int n) {
    return snapshot(dir.file("check.ddb"), cls, "s" + std::to_string(n));
  }

  // check.ddb: fixture.ddb as dgr left it with every plan, part list entry and logical netlist of
  // snap.ddb copied in (those of the last snapshot win, as a store into the design file would
  // leave them). 0, or -1 with ddb_error.
  int checkfile() {
    std::error_code ec;
    std::filesystem::copy_file(dir.file("fixture.ddb"), dir.file("check.ddb"),
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) return ddb_seterror(3);
    DdbHandle src = ddb_open(dir.file("snap.ddb").c_str(), 0);
    if (src < 0) return -1;
    DdbHandle dst = ddb_open(dir.file("check.ddb").c_str(), 1);
    int rc = dst < 0 ? -1 : 0;
    for (int cls : {800, 801, 803, 850, 901}) {
      std::vector<std::string> names;
      char name[41];
      for (int r = ddb_elemfirst(src, cls); r == 0 && rc == 0; r = ddb_elemnext(src)) {
        ddb_eleminfo(src, name);
        names.push_back(name);
        rc = ddb_elemclose(src);
      }
      for (size_t i = 0; i < names.size() && rc == 0; i++)
        rc = ddb_elemcopy(dst, src, cls, names[i].c_str(), 1);
    }
    if (dst >= 0 && ddb_close(dst) != 0) rc = -1;
    ddb_close(src);
    return rc;
  }

  // The logical netlist of snapshot n normalised (sch_netnorm.h): its parts and the pins each net
  // joins, without net numbers, generated net names or nets without pins, which depend on the
  // connectivity rebuilds before the snapshot rather than on the plan.
  std::string netlist(int n) {
    SchNetlist nl;
    std::string err;
    if (sch_readnetlistfile(dir.file("check.ddb"), "s" + std::to_string(n), &nl, &err) != 0)
      return "netlist: " + err + "\n";
    return sch_netlisttext(nl);
  }

  // The normalised netlist of snapshot n as a fresh load computes it: the plan read by the
  // model's reader (which rebuilds the connectivity from nothing) and written into fresh.ddb.
  std::string fresh(int n) {
    const std::string name = "s" + std::to_string(n), file = dir.file("fresh.ddb");
    if (sed_readelem(dir.file("check.ddb").c_str(), 800, name.c_str(), 0, 0, 0, 0, 0, 0) < 0)
      return "no plan " + name + "\n";
    const int rc = sed_writeelem(file.c_str(), name.c_str(), 0, 0, 0), code = ddb_error.code;
    sed_closeelem();
    if (rc != 0) return "fresh write: error " + std::to_string(code) + "\n";
    SchNetlist nl;
    std::string err;
    if (sch_readnetlistfile(file, name, &nl, &err) != 0) return "netlist: " + err + "\n";
    return sch_netlisttext(nl);
  }

  // The class of the element the program's snapshots hold (800, 801 or 803; the program loads
  // a symbol or label element itself): what check() and listing() read.
  void snapclass(int cls) { cls_ = cls; }

  // Snapshot n as the model reads it: one line per figure in figure-list order (coordinates in
  // internal units, angles in radians, connection lines in connection units).
  std::string listing(int n) {
    return listelem(dir.file("check.ddb"), cls_, "s" + std::to_string(n));
  }
  // Element name of class cls in file as listing() gives it.
  std::string listelem(const std::string &file, int cls, const std::string &name) {
    if (sed_readelem(file.c_str(), cls, name.c_str(), 0, 0, 0, 0, 0, 0) < 0)
      return "no plan " + name + "\n";
    std::ostringstream o;
    char b[400];
    const SedHeader &h = sed_elem.hdr;
    std::snprintf(b, sizeof b, "header %g,%g %g,%g\n", h.x1, h.y1, h.x2, h.y2);
    o << b;
    for (SedNode *k = sed_fig.head; k; k = k->next) {
      SedObject *obj = sed_obj(k->object);
      o << (k->flags & SED_NODE_FIXED ? "F " : "");
      if (auto *p = static_cast<SedNamedPlace *>(sed_objrec(k->object, SED_OBJ_NAMEDPLACE))) {
        std::snprintf(b, sizeof b, "named %s %s %g,%g a%.4f m%d", p->name, macroname(obj->first),
                      p->x, p->y, p->angle, p->mirror & 1);
        o << b;
      } else if (auto *q = static_cast<SedPlace *>(sed_objrec(k->object, SED_OBJ_PLACE))) {
        std::snprintf(b, sizeof b, "place %s %g,%g a%.4f m%d", macroname(obj->first), q->x, q->y,
                      q->angle, q->mirror);
        o << b;
      } else if (auto *pl = static_cast<SedPoly *>(sed_objrec(k->object, SED_OBJ_POLY))) {
        o << "poly " << int(pl->type);
        for (int i = 0; i < pl->count; i++) {
          std::snprintf(b, sizeof b, " %g,%g", pl->points[i].x, pl->points[i].y);
          o << b;
          if (pl->points[i].type) o << "/" << int(pl->points[i].type);
        }
      } else if (auto *t = static_cast<SedText *>(sed_objrec(k->object, SED_OBJ_TEXT))) {
        std::snprintf(b, sizeof b, "text '%s' %g,%g s%g a%.4f m%d mode %d", t->text, t->x, t->y,
                      t->size, t->angle, t->mirror, t->mode);
        o << b;
      } else if (auto *l = static_cast<SedConLine *>(sed_objrec(k->object, SED_OBJ_CONLINE))) {
        o << "line " << int(l->orient) << "@" << l->fixed;
        for (int i = 0; i < l->count; i++)
          o << " [" << l->segs[i].start << "," << l->segs[i].end << (l->segs[i].bus ? " bus" : "")
            << "]";
        for (int a = obj->first; a >= 0; a = sed_obj(a)->next)
          if (auto *tap = static_cast<SedBusTap *>(sed_objrec(a, SED_OBJ_BUSTAP)))
            o << " tap " << tap->name << "@" << tap->pos;
      } else {
        o << "kind " << obj->kind;
      }
      o << "\n";
    }
    sed_closeelem();
    return o.str();
  }

  // The lines of the child's output that begin with the title of a box ("Info: ", "Warnung: ",
  // "Fehler: ", "Fataler Fehler: ") or are a question's ("... (Ja)", "(Nein)", "(Abbrechen)"),
  // a question without a title of its own without the module's title ("VUX/DGR: ") its line
  // begins with.
  std::vector<std::string> boxes() const {
    std::vector<std::string> v = lines([](const std::string &line) {
      const auto ends = [&](const char *s) {
        const std::string e = s;
        return line.size() >= e.size() && line.compare(line.size() - e.size(), e.size(), e) == 0;
      };
      return line.rfind("Info: ", 0) == 0 || line.rfind("Warnung: ", 0) == 0 ||
             line.rfind("Fehler: ", 0) == 0 || line.rfind("Fataler Fehler: ", 0) == 0 ||
             ends(" (Ja)") || ends(" (Nein)") || ends(" (Abbrechen)");
    });
    for (std::string &b : v)
      if (b.rfind("VUX/DGR: ", 0) == 0) b.erase(0, 9);
    return v;
  }
  // The texts the message line showed, in order (the child echoes them as "Meldung: <text>").
  std::vector<std::string> messages() const {
    std::vector<std::string> v =
        lines([](const std::string &line) { return line.rfind("Meldung: ", 0) == 0; });
    for (std::string &m : v) m.erase(0, 9);
    return v;
  }
  // Whether the message line showed text.
  bool showed(const std::string &text) const {
    for (const std::string &m : messages())
      if (m == text) return true;
    return false;
  }

  // The files of the run's folder (the temporary folder of the child) named like the temporary
  // files of moves and copies ("&<n>.tmp").
  std::vector<std::string> tempfiles() const {
    std::vector<std::string> v;
    for (const auto &e : std::filesystem::directory_iterator(dir.path()))
      if (e.path().filename().string().find("tmp") != std::string::npos)
        v.push_back(e.path().filename().string());
    return v;
  }

  TstDir dir{"dgrrun"};
  std::string out;  // the program's output
  std::string log;  // the child's standard output and error

 private:
  // The macro a placement's attachment chain ends in.
  template <class Pred>
  std::vector<std::string> lines(Pred keep) const {
    std::vector<std::string> v;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line))
      if (keep(line)) v.push_back(line);
    return v;
  }
  static const char *macroname(int i) {
    for (int guard = 0; i >= 0 && guard < 1000; ++guard) {
      if (auto *m = static_cast<SedMacro *>(sed_objrec(i, SED_OBJ_MACRO))) return m->name;
      i = sed_obj(i)->next;
    }
    return "?";
  }
  std::string golden_, log_;
  int cls_ = 800;
};

}  // namespace dgrrun
