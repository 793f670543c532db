// Start configuration, library name and the name parameter commands.
#include "sed_libcfg.h"

#include <cstring>

#include "led_menu.h"
#include "led_msg.h"
#include "led_state.h"
#include "sed_ask.h"
#include "sed_colors.h"
#include "sed_draw.h"
#include "sed_elem.h"
#include "sed_elemio.h"
#include "sed_file.h"
#include "sed_junction.h"
#include "sed_lists.h"
#include "sed_msg.h"
#include "sed_setup.h"
#include "sed_shell.h"
#include "sed_st.h"
#include "sed_state.h"
#include "sed_table.h"
#include "sed_undoring.h"
#include "utl_path.h"
#include "utl_text.h"
#include "vis_mbox.h"
#include "vis_menudisp.h"
#include "vis_names.h"
#include "vis_prompt.h"

namespace {

// Puts the editor state at its defaults at start, derives the library file names from the setup,
// and runs the commands that change plan header fields or editor parameters. The header commands
// put their change between sed_undocommit and sed_undosavehdr, while the name, split and unit
// commands write straight into the editor state without an undo step. Most commands first test the
// element class, then ask by popup or name prompt, and store only after a valid answer.
constexpr double kMm = 37.795275590551185;        // internal units per mm
constexpr double kPickTol = 113.38582677165356;   // 3 mm
constexpr double kTextSize = 1.5748031496062993;  // 4 mm in 0.1 inch
// Copied whole with memcpy in sed_libconfig, so this array and the editor state's itemcolors have
// to keep the same element type and length.
constexpr int kItemColors[16] = {3, 6, 2, 4, 1, 1, 9, 8, 7, 7, 15, 5, 0, 0, 9, 9};

// Popup menus of the commands.
constexpr int kMenuUnit = 109, kMenuBlock = 120, kMenuTagSym = 126, kMenuTagLabel = 129,
              kMenuSplit = 149;

struct IntDefault {
  int number, value;
};
// Integer parameters whose default is not 0.
constexpr IntDefault kIntDefaults[] = {{1, 1},   {3, -1}, {8, 1},  {9, 1},  {16, 2},  {17, 1},
                                       {26, 10}, {27, 1}, {28, 1}, {33, 3}, {34, 200}};

void setname(char *dst, const char *src) { utl_copyname(dst, src); }

// A popup shown until it answers something other than "again".
int popup(int menu, int def) {
  int answer;
  do answer = led_menuinput(menu, def, 0);
  while (answer == LED_MENU_AGAIN);
  return answer;
}

// The default -2 for b means there is no second class to test, and such a b is never compared.
bool isclass(int a, int b = -2) { return sed_elem.cls == a || (b != -2 && sed_elem.cls == b); }

}  // namespace

// Besides sed_libconfig, each element load calls this before it reads the class parameter set, so
// names left from the previous element do not carry over.
void sed_resetmacronames() {
  SedEditorState &s = sed_st();
  setname(s.pinmacro, SED_DEF_PINMACRO);
  setname(s.labelmacro, SED_DEF_LABELMACRO);
  setname(s.tapmacro, SED_DEF_TAPMACRO);
  setname(s.portmacro, SED_DEF_PORTMACRO);
}

void sed_libconfig() {
  SedEditorState &s = sed_st();
  // A failure returns before any default is set, so nothing below may be relied on in that state.
  if (sed_dgrdat(s.dgrdat, sizeof s.dgrdat) != 0) {
    vis_errnomem();  // the out-of-memory state: only the end command runs
    return;
  }
  // Parameters: every one 0 or empty, then those with another default.
  for (int n = 0; n < SED_NINTPAR; n++)
    if (int *p = sed_intparref(n)) *p = 0;
  // Has to follow the zeroing loop, which would otherwise wipe these values. Parameter 34, for
  // example, is first 0 and then 200.
  for (const IntDefault &d : kIntDefaults) sed_ipar(d.number) = d.value;
  for (int n = 45; n <= 55; n++) sed_ipar(n) = 15;
  sed_disp().polymask[2] = sed_disp().polymask[3] = 15;
  for (int n = 0; n < SED_NDBLPAR; n++)
    if (double *p = sed_dblparref(n)) *p = 0;
  sed_dpar(SED_DP_TEXTSIZE) = kTextSize;
  for (int n = 0; n < SED_NSTRPAR; n++)
    if (std::string *p = sed_strparref(n)) p->clear();
  sed_resetmacronames();
  // Further state.
  LedState &ls = led_st();
  ls.gridx = ls.gridy = kMm;
  ls.bgridx = ls.bgridy = kMm;
  sed_disp().gridx = sed_disp().gridy = kMm;
  s.gridfree = 0;
  s.picktol = kPickTol;
  std::memcpy(s.itemcolors, kItemColors, sizeof kItemColors);
  s.savequery = 0;
  s.boundmode = 0;
  for (std::string &m : s.nextmod) m.clear();
  s.editanchored = 0;
  s.hlmode = 0;
  s.loadmsgmode = 0;
  s.loadmsg.clear();
  sed_view().hlmask = 0;
  sed_freenetpairs();
  s.coltabname.clear();
  // Index i stands for class 800 + i, so classbits[0] belongs to plans and classbits[3] to class
  // 803.
  for (int i = 0; i < 4; i++) s.classbits[i] = vis_setmenuclass(SED_CLASS_PLAN + i);
  // The undo-name history of the setup's depth.
  sed_fig.n = sed_fig.levels;
  if (sed_undoalloc() != 0) {
    vis_errnomem();
    return;
  }
  // Comes after sed_undoalloc has succeeded, because the name goes into the history set up there.
  sed_setundoname("");
}

namespace {
// A library file name of the setup in entered file name form, ".ddb" appended without extension.
void setupfile(char (&out)[SED_PATHMAX + 1], const char *name) {
  char file[SED_PATHMAX + 1];
  utl_copypath(file, name);
  vis_inputfname(file);
  // An empty name stays empty instead of turning into a bare ".ddb"; "parts" becomes "parts.ddb".
  if (file[0]) utl_setext(file, ".ddb", 0);
  utl_copypath(out, file);
}
}  // namespace

void sed_libname() {
  SedEditorState &s = sed_st();
  // Handled before the early return below, so a setup with only a logical library still gets that
  // one. Without a default library, libfile and libdir keep their values.
  if (sed_setup.loglibrary[0]) setupfile(s.loglibfile, sed_setup.loglibrary);
  if (!sed_setup.library[0]) return;
  setupfile(s.libfile, sed_setup.library);
  char dir[SED_PATHMAX + 1];
  // The directory comes from the expanded setup path, while libfile above keeps the entered form,
  // so the two need not begin with the same text.
  utl_copypath(dir, utl_expandpath(sed_setup.library));
  utl_dirpart(dir);
  utl_copypath(s.libdir, dir);
}

// ---- Commands --------------------------------------------------------------------------------

int sed_cmdblockname() {
  if (!isclass(SED_CLASS_PLAN)) return sed_refuse();
  const SedHeader &h = sed_elem.hdr;
  // Menu entries and stored kinds are numbered differently: kind 1 is entry 0, kind 2 is entry 2
  // and kind 0 is entry 1.
  int def = h.blockkind == 1 ? 0 : h.blockkind == 2 ? 2 : 1;
  int entry = popup(kMenuBlock, def);
  char name[SED_NAMELEN + 1] = "-";
  if (entry == 1 || entry == 2) {
    // A plan of kind 1 has no block name, so its prompt starts with "-" instead.
    if (h.blockkind != 1) utl_copyname(name, h.blockname);
    if (sed_askparname(name, "Plan Blockname (%s) ? ") != 0) return 0;
  } else if (entry != 0) {
    return entry;
  }
  sed_undocommit();
  SedHeader &w = sed_elem.hdr;
  // Entry 0 arrives here with the initial "-", and typing "-" under entry 1 or 2 has the same
  // effect: kind 1 and an empty name.
  if (std::strcmp(name, "-") == 0) {
    w.blockkind = 1;
    w.blockname[0] = 0;
  } else {
    utl_copyname(w.blockname, name);
    w.blockkind = entry == 1 ? 0 : 2;
  }
  sed_undosavehdr();
  return 0;
}

int sed_cmdtagmode() {
  if (!isclass(SED_CLASS_SYMBOL, SED_CLASS_LABEL)) return sed_refuse();
  bool symbol = sed_elem.cls == SED_CLASS_SYMBOL;
  int cur = sed_elem.hdr.macromode;
  // A symbol's entries equal its modes 0 to 2. A label has only entries 0 and 1, and its entry 1
  // stores mode 2, so both nonzero modes preselect entry 1.
  int def = cur == 1 ? 1 : cur == 2 ? (symbol ? 2 : 1) : 0;
  int entry = popup(symbol ? kMenuTagSym : kMenuTagLabel, def);
  int mode;
  if (entry == 0)
    mode = 0;
  else if (entry == 1)
    mode = symbol ? 1 : 2;
  else if (entry == 2 && symbol)
    mode = 2;
  else
    return entry;
  // Choosing the current mode again leaves no undo step.
  if (mode != cur) {
    sed_undocommit();
    sed_elem.hdr.macromode = mode;
    sed_undosavehdr();
  }
  return 0;
}

int sed_cmdjunction() {
  if (!isclass(SED_CLASS_PLAN)) return sed_refuse();
  char name[SED_NAMELEN + 1] = "";
  // Fetched before the new reference is inserted, since afterwards two junction references exist
  // for a moment and this pointer tells which one to retire.
  SedNode *ref = sed_junctionnode();
  if (ref) {
    int macro = sed_obj(ref->object)->first;
    if (const SedMacro *m = static_cast<const SedMacro *>(sed_objrec(macro, SED_OBJ_MACRO)))
      utl_copyname(name, m->name);
  }
  if (sed_askparname(name, "Verbindungspunkt Name (%s) ? ") != 0) return 0;
  sed_undocommit();
  // The new reference first: a marker that cannot be loaded leaves the old one in place.
  if (sed_addjunctionref(name) != 0) return -1;
  if (ref) sed_noderetire(ref);
  vis_statmsgf("Verbindungspunkt Marker auf '%s' gesetzt.", name);
  sed_redraw();
  return 0;
}

namespace {

// Asks a macro name parameter and warns when neither file holds such an element.
int askmacro(char *param, int cls, const char *prompt) {
  // The prompt works on a copy, so a cancelled one leaves the parameter as it was.
  char name[SED_NAMELEN + 1];
  utl_copyname(name, param);
  if (sed_askparname(name, prompt) != 0) return 0;
  utl_copyname(param, name);
  // Runs after the name is stored and its result is not used: a name found in neither file gives a
  // warning but stays set.
  sed_chkinlib(cls, name, sed_st().libfile);
  return 0;
}

int asksplit(int number) {
  int entry = popup(kMenuSplit, sed_ipar(number));
  // The entry is itself the parameter value, 0 to 2. Anything else, such as a cancel, goes back to
  // the caller with the parameter unchanged.
  if (entry < 0 || entry > 2) return entry;
  sed_ipar(number) = entry;
  return 0;
}

}  // namespace

int sed_cmdpinmacro() {
  if (!isclass(SED_CLASS_SYMBOL, SED_CLASS_LABEL)) return sed_refuse();
  return askmacro(sed_st().pinmacro, SED_CLASS_MARKER, "Symbolpin Marker Name (%s) ? ");
}

int sed_cmdlabelmacro() {
  if (!isclass(SED_CLASS_PLAN)) return sed_refuse();
  return askmacro(sed_st().labelmacro, SED_CLASS_LABEL, "Standard Label Makroname (%s) ? ");
}

int sed_cmdtapmacro() {
  if (!isclass(SED_CLASS_PLAN)) return sed_refuse();
  return askmacro(sed_st().tapmacro, SED_CLASS_LABEL, "Bustap Label Makroname (%s) ? ");
}

int sed_cmdportmacro() {
  if (!isclass(SED_CLASS_PLAN)) return sed_refuse();
  return askmacro(sed_st().portmacro, SED_CLASS_LABEL, "Port Label Makroname (%s) ? ");
}

int sed_cmdcoordunit() {
  int entry = popup(kMenuUnit, sed_ipar(SED_IP_UNITS));
  // Entries 0 and 1 are stored as they are; other answers end the command and are returned.
  if (entry != 0 && entry != 1) return entry;
  sed_ipar(SED_IP_UNITS) = entry;
  return 0;
}

int sed_cmdconsplit() { return asksplit(SED_IP_CONSPLIT); }
int sed_cmdsymsplit() { return asksplit(SED_IP_SYMSPLIT); }
