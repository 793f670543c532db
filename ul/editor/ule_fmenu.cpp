// Menu functions: vux_askmenu, vux_defmenusel, vux_callmenu, vux_getactmenu, vux_menuitemhelp,
// vux_defkeytext, vux_storecmdbuf, vux_redefmainmenu, vux_defmenu, vux_defselmenu,
// vux_defmenutext, vux_endmenu, vux_endmainmenu, vux_redefmenu, vux_getmenutext,
// vux_plainmenutext, vux_getmenubitfield, vux_getclassbitfield.
//
// The popup of vux_askmenu is the window library's list menu 52, refilled at every call with 1 to
// 48 texts. After every vux_askmenu the preselection (-1), the undo-naming flag and the element
// name of string parameter 8 are reset.
#include <vector>

#include "ule_int.h"
#include "vis_cmd.h"
#include "vis_menu.h"
#include "vis_menudisp.h"
#include "vis_names.h"
#include "vis_svc.h"

namespace {

// Script-callable menu functions: each unpacks the program's arguments, rejects unusable ones with
// a neutral result and passes the rest to the window library or to a host hook. The popup path
// keeps state between calls in ule_st: vux_defmenusel prepares a preselection or undo naming, and
// vux_askmenu uses both up, leaving the chosen text in lastmenutext. The menu definition functions
// build on a sequence in the library that has to be opened, filled and ended in order. Host hooks
// may be absent, so they are tested before use.
constexpr int kPopupMenu = 52;
constexpr int kMaxEntries = 48;
constexpr int kCmdUndoCommit = 9047;  // closes the pending undo step, not dispatched

// Without an element name the menu text alone names the undo step; with one, the host combines the
// two. A missing hook leaves the step unnamed and raises nothing.
void namestep(const char *text) {
  if (ule_st.undoelem.empty()) {
    if (ule_host.setundoname) ule_host.setundoname(text);
  } else if (ule_host.undonamefmt) {
    ule_host.undonamefmt(text, ule_st.undoelem.c_str());
  }
}

int f_askmenu(UliProgram *p, UliCell *res) {
  int n = uli_aint(p, 1), a = -1;
  if (uli_has(p, 1) && n >= 1 && n <= kMaxEntries) {
    std::vector<std::string> texts;
    // All 48 slots are rewritten, so no text of a longer earlier menu stays behind. With n = 3,
    // entries 0 to 2 come from arguments 2 to 4 and entries 3 to 47 become empty.
    for (int i = 0; i < kMaxEntries; i++) {
      texts.push_back(i < n ? uli_astr(p, i + 2) : "");
      vis_setmenutext(kPopupMenu, i, texts.back().c_str());
    }
    vis_setmenucur(kPopupMenu, n);
    vis_setmenudefault(kPopupMenu, ule_st.menusel);
    int v = vis_askmenu(kPopupMenu, 0);
    // Anything outside 0 to n-1 counts as no choice and leaves the result at -1 and lastmenutext
    // unchanged.
    if (v >= 0 && v < n) {
      a = v;
      ule_st.lastmenutext = texts[size_t(v)];
      if (ule_st.menuundo) namestep(texts[size_t(v)].c_str());
    } else if (ule_st.menuundo && ule_host.setundoname) {
      ule_host.setundoname("");
    }
  }
  // This runs for a rejected entry count too, so settings prepared for one call cannot leak into
  // the next.
  ule_st.menuundo = 0;
  ule_st.undoelem.clear();
  ule_st.menusel = -1;
  return uli_resint(res, a);
}

// -1 does not clear the preselection: it switches on undo naming. Two calls, say with 2 and then
// -1, therefore set both; values outside -1 to 47 change nothing.
int f_defmenusel(UliProgram *p, UliCell *) {
  int e = uli_aint(p, 1);
  if (!uli_has(p, 1)) return 0;
  if (e >= 0 && e < kMaxEntries) ule_st.menusel = e;
  if (e == -1) ule_st.menuundo = 1;
  return 0;
}

int f_callmenu(UliProgram *p, UliCell *res) {
  if (!uli_has(p, 1)) return uli_resint(res, -1);
  if (ule_textscreen() && ule_host.refresh) ule_host.refresh();
  int id = uli_aint(p, 1);
  // Handled ahead of the dispatch test, so this command returns 0 even when the host has no
  // dispatcher.
  if (id == kCmdUndoCommit) {
    if (ule_host.undocommit) ule_host.undocommit();
    return uli_resint(res, 0);
  }
  if (!ule_host.dispatch) return uli_resint(res, -1);
  return uli_resint(res, ule_host.dispatch(id));
}

int f_getactmenu(UliProgram *, UliCell *res) {
  return uli_resint(res, ule_host.curcmd ? ule_host.curcmd() : 0);
}

int f_menuitemhelp(UliProgram *p, UliCell *res) {
  const char *file = uli_astr(p, 2);
  if (!*file) return uli_resint(res, -1);
  return uli_resint(res, vis_winhelp(file, uli_aint(p, 1)));
}

int f_defkeytext(UliProgram *p, UliCell *res) { return uli_resint(res, *uli_astr(p, 1) ? -1 : 0); }

int f_storecmdbuf(UliProgram *p, UliCell *res) {
  if (!uli_has(p, 3) || uli_aint(p, 1) < 0 || !*uli_astr(p, 2)) return uli_resint(res, -1);
  return uli_resint(res, vis_storecmdbuf(uli_astr(p, 2), uli_astr(p, 3)));
}

int f_redefmainmenu(UliProgram *, UliCell *res) {
  vis_menuclrall();
  vis_menudefbegin(0);
  return uli_resint(res, 0);
}

int f_defmenu(UliProgram *p, UliCell *res) {
  int m = uli_aint(p, 1), t = uli_aint(p, 2);
  if (!uli_has(p, 2) || m < 0 || t < 0 || t > 3) return uli_resint(res, -1);
  vis_defmenu(m, t);
  return uli_resint(res, 0);
}

int f_defselmenu(UliProgram *p, UliCell *res) {
  int m = uli_aint(p, 1), t = uli_aint(p, 2), e = uli_aint(p, 3);
  if (!uli_has(p, 3) || m < 0 || t < 0 || e < 0) return uli_resint(res, -1);
  // Both ends are allowed: 100 to 147 gives 48 values.
  if (t < 100 || t > 147) return uli_resint(res, -1);
  vis_defselmenu(m, t, e);
  return uli_resint(res, 0);
}

int f_defmenutext(UliProgram *p, UliCell *res) {
  if (!uli_has(p, 3) || uli_aint(p, 1) < 0 || !*uli_astr(p, 2)) return uli_resint(res, -1);
  vis_menuadd(uli_aint(p, 1), uli_astr(p, 2), unsigned(uli_aint(p, 3)));
  return uli_resint(res, 0);
}

int f_endmenu(UliProgram *, UliCell *res) {
  vis_menudefend();
  return uli_resint(res, 0);
}

int f_endmainmenu(UliProgram *, UliCell *res) {
  vis_endmainmenu();
  return uli_resint(res, 0);
}

int f_redefmenu(UliProgram *p, UliCell *res) {
  int m = uli_aint(p, 1), e = uli_aint(p, 2), id = uli_aint(p, 4);
  if (!uli_has(p, 5) || m < 0 || e < 0 || id < 0) return uli_resint(res, -1);
  const char *t = uli_astr(p, 3);
  // An empty text skips the redefinition, so only the item's command id and bits change.
  if (*t) {
    vis_menudefbegin(1);
    // Type -1 is reserved for this internal use; vux_defmenu accepts only 0 to 3.
    vis_defmenu(m, -1);
    vis_menuaddalways(e, t);
    vis_menudefend();
    vis_endmainmenu();
  }
  vis_setmenuitem(m, e, id, unsigned(uli_aint(p, 5)));
  return uli_resint(res, 0);
}

int f_getmenutext(UliProgram *p, UliCell *res) {
  int m = uli_aint(p, 1), e = uli_aint(p, 2);
  const char *t = uli_has(p, 2) && m >= 0 && e >= 0 ? vis_getmenutext(m, e) : nullptr;
  // Bad arguments and an entry without text both give an empty string, so the program cannot tell
  // them apart.
  return uli_resstr(res, t ? t : "");
}

int f_plainmenutext(UliProgram *p, UliCell *res) {
  std::string in = uli_astr(p, 1);
  // The extra zero byte keeps the result terminated when the output is as long as the input, the
  // limit passed below.
  std::vector<char> out(in.size() + 1, 0);
  vis_plainmenutext(out.data(), in.c_str(), int(in.size()));
  return uli_resstr(res, out.data());
}

int f_getmenubitfield(UliProgram *p, UliCell *res) {
  int m = uli_aint(p, 1), e = uli_aint(p, 2);
  // 0 is also what an entry with no bits set returns.
  if (!uli_has(p, 2) || m < 0 || e < 0) return uli_resint(res, 0);
  return uli_resint(res, int(vis_getmenubits(m, e)));
}

int f_getclassbitfield(UliProgram *p, UliCell *res) {
  return uli_resint(res, int(vis_getclassbit(uli_aint(p, 1))));
}

const UliFuncDef kDefs[] = {
    {"vux_askmenu", f_askmenu},
    {"vux_defmenusel", f_defmenusel},
    {"vux_callmenu", f_callmenu},
    {"vux_getactmenu", f_getactmenu},
    {"vux_menuitemhelp", f_menuitemhelp},
    {"vux_defkeytext", f_defkeytext},
    {"vux_storecmdbuf", f_storecmdbuf},
    {"vux_redefmainmenu", f_redefmainmenu},
    {"vux_defmenu", f_defmenu},
    {"vux_defselmenu", f_defselmenu},
    {"vux_defmenutext", f_defmenutext},
    {"vux_endmenu", f_endmenu},
    {"vux_endmainmenu", f_endmainmenu},
    {"vux_redefmenu", f_redefmenu},
    {"vux_getmenutext", f_getmenutext},
    {"vux_plainmenutext", f_plainmenutext},
    {"vux_getmenubitfield", f_getmenubitfield},
    {"vux_getclassbitfield", f_getclassbitfield},
};

}  // namespace

// The count follows from the table, so a new function needs only its row in kDefs.
const UliFuncGroup ule_grp_menu = {kDefs, int(sizeof kDefs / sizeof kDefs[0])};
