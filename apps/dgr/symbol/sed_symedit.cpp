// Attribute values (307), the name pattern (309), the logical definition (310) and the tag links
// of a tag symbol (311).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ddb.h"
#include "led_ask.h"
#include "led_menu.h"
#include "llc_lib.h"
#include "sed_abort.h"
#include "sed_askattr.h"
#include "sed_attr.h"
#include "sed_attrchg.h"
#include "sed_draw.h"
#include "sed_edit.h"
#include "sed_elem.h"
#include "sed_lists.h"
#include "sed_msg.h"
#include "sed_st.h"
#include "sed_symcmd.h"
#include "sed_symint.h"
#include "sed_table.h"
#include "sed_tagref.h"
#include "sed_undoring.h"
#include "utl_mem.h"
#include "utl_text.h"
#include "vis_dberr.h"
#include "vis_dlg.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_menu.h"
#include "vis_msgline.h"
#include "vis_names.h"
#include "vis_prompt.h"
#include "vis_textwin.h"

using namespace sedsym;

namespace {

constexpr const char *kNotFound = "Attribut '%s' nicht gefunden!";

// The logical name of the placement node (null: the loaded element).
std::string logicname(const SedNode *node) {
  if (!node) return sed_elem.name;
  const SedMacro *m = macroof(node);
  // A symbol macro with a mode other than 0 goes by its own name; its attributes are not asked.
  if (m->cls == SED_CLASS_SYMBOL && m->mode != 0) return m->name;
  const char *v = nullptr;
  // For other symbols a filled "$rlname" replaces the macro name outright, so "$rlext" is then
  // ignored.
  if (m->cls == SED_CLASS_SYMBOL && sed_getattr(node->object, "$rlname", &v) >= 0 && v && v[0])
    return v;
  std::string name = m->name;
  // Macro "R" with extension "smd" gives "R_smd". The 1 counts the underscore; a result longer
  // than SED_NAMELEN keeps the plain macro name instead of being cut.
  if (sed_getattr(node->object, "$rlext", &v) >= 0 && v && v[0] &&
      name.size() + 1 + std::strlen(v) <= SED_NAMELEN)
    name += std::string("_") + v;
  return name;
}

}  // namespace

int sed_assignvalue() {
  if (classcheck(PLAN, false) != 0) return -1;
  SedNode *node = nullptr;
  if (pick("Symbol fuer die Wertzuweisung selektieren!", 2, &node) != 0) return -1;
  // Without the flag the attribute dialog does the whole job; the loop below is the message line
  // form.
  if (!keepflag()) return sed_symattrdialog(node);
  for (bool first = true;; first = false) {
    const SedMacro *m = macroof(node);
    const char *sym = placeof(node)->name;
    vis_statmsgf("Log. Name : %s, Layoutname %s, Makro : %s.", sym, layoutname(node), m->name);
    // This call also fills the list that sed_attrnamelist returns below, so it has to come first
    // in each round.
    const int count = sed_attrnames(sed_obj(sed_objmacro(node->object))->next);
    if (count <= 0) {
      vis_errmsgf("Symbol '%s' ('%s') besitzt keine Attribute!", sym, m->name);
      return -1;
    }
    char name[SED_NAMELEN + 1];
    if (sed_askattrname(name, sed_attrnamelist()) != 0) return -1;
    // The answer may be a name that is not in the list, so it is looked up before the value is
    // asked.
    bool known = false;
    for (const std::string &n : sed_attrnamelist()) known = known || n == name;
    if (!known) return vis_errmsgf(kNotFound, name), -1;
    char value[SED_TEXTLEN + 1] = "";
    const char *cur = nullptr;
    // The present value becomes the preset answer; an attribute without one starts empty.
    if (sed_getattr(node->object, name, &cur) >= 0 && cur) utl_copytext(value, cur);
    if (sed_askattrvalue(value) != 0) return -1;
    // Only the first confirmed value opens the undo step. Later rounds add to it, and a cancel
    // before that opens none.
    if (first) sed_cmdbegin();
    SedNode *n = nullptr;
    // An empty answer removes the attribute.
    const int rc = sed_setattr(node, name, value[0] ? value : SED_ATTRREMOVE, &n, 0, 3);
    if (rc < 0) return vis_errnomem(), -1;
    // Result 0 is an error only when a value was to be set; removing an attribute that is not
    // there passes.
    if (rc == 0 && value[0]) return vis_errmsgf(kNotFound, name), -1;
    // Setting a value can produce a new version of the placement, and the next round must work on
    // that one.
    if (n) node = n;
    sed_undonamefmt("Wert &zuweisen", placeof(node)->name);
    // With a single attribute there is nothing further to ask, so the command ends after one
    // value.
    if (sed_evaltags(0) != 0 || count == 1) return 0;
  }
}

int sed_setnamepat() {
  if (classcheck(SYMBOL, false) != 0) return -1;
  SedNode *old = sed_namepattern();
  const auto *cur =
      old ? static_cast<const SedNamePat *>(sed_objrec(old->object, SED_OBJ_NAMEPAT)) : nullptr;
  char answer[SED_NAMELEN + 1];
  if (sed_namepatdialog(answer, cur ? cur->name : nullptr) != 0) return -1;
  sed_cmdbegin();
  auto *rec = static_cast<SedNamePat *>(utl_malloc(sizeof(SedNamePat)));
  const int obj = rec ? sed_objnew(rec, SED_OBJ_NAMEPAT) : -1;
  // Until sed_objnew succeeds the record belongs to this function and is freed here; afterwards
  // the object holds it.
  if (obj < 0) {
    utl_free(rec);
    return vis_errnomem(), -1;
  }
  utl_copyname(rec->name, answer);
  // The old pattern goes before the new node is made, so the symbol does not hold two.
  if (old) sed_noderetire(old);
  if (!sed_nodenew(nullptr, obj)) {
    // No node refers to the object, so its count goes to 0.
    sed_obj(obj)->refcount = 0;
    return vis_errnomem(), -1;
  }
  sed_undonamefmt("Symbolname Mus&ter", sed_elem.name);
  return 0;
}

int sed_showlogic() {
  if (classcheck(PLAN | SYMBOL | LABEL, false) != 0) return -1;
  SedNode *node = nullptr;
  // Only a plan asks for a placement. In a symbol or label element node stays null, which stands
  // for the loaded element below.
  if (sed_elem.cls == SED_CLASS_PLAN &&
      pick("Symbol fuer die Symbollogikanzeige selektieren!", 1, &node) != 0)
    return -1;
  const bool symbol =
      node ? macroof(node)->cls == SED_CLASS_SYMBOL : sed_elem.cls == SED_CLASS_SYMBOL;
  char name[SED_TEXTLEN + 1];
  utl_copytext(name, logicname(node).c_str());
  vis_inputname(name);
  const bool textwin = keepflag();
  int width = 77;
  if (textwin) {
    int rows = 0, cols = 0;
    vis_textwinsize(&rows, &cols);
    // One column stays free: 80 columns give width 79. With two columns or fewer the width is 1.
    width = cols > 2 ? cols - 1 : 1;
  }
  const char *file = sed_elem.file;
  char *def = nullptr;
  int rc = llc_getlogpart(&def, file, name, width);
  // The library is tried only when the design file lacks the definition; another database error is
  // reported without a second attempt.
  if (rc != 0 && ddb_error.code == DDB_ERR_NOTFOUND) {
    utl_free(def);
    def = nullptr;
    file = sed_st().libfile;
    rc = llc_getlogpart(&def, file, name, width);
  }
  if (rc != 0) {
    utl_free(def);
    if (ddb_error.code != DDB_ERR_NOTFOUND) return vis_ddberrmsg(), -1;
    vis_errmsgf(symbol ? "Symbollogik-Daten ('%s') nicht gefunden!"
                       : "Labellogik-Daten ('%s') nicht gefunden!",
                name);
    return -1;
  }
  // The heading shows the file name without its directories.
  const char *slash = std::strrchr(file, '/');
  std::string text = "Symbol : " + std::string(name) + " (Definition aus " +
                     (slash ? slash + 1 : file) + ") :\n\n" + (def ? def : "") + "\nEnde.";
  utl_free(def);
  if (textwin) {
    vis_textout(text.c_str());
    // The output covers the drawing, so it waits for the space key and then redraws.
    led_waitspace();
    sed_redraw();
    return 0;
  }
  // The dialog takes a writable buffer; the size passed leaves out the closing zero byte.
  std::vector<char> buf(text.begin(), text.end());
  buf.push_back(0);
  vis_readedittext("!Logische Definition", buf.data(), int(buf.size()) - 1);
  return 0;
}

int sed_assigntags(SedNode *node, int onlyunlinked, SedNode **out) {
  // Set at once, so the caller has a valid version even when the function returns early.
  if (out) *out = node;
  if (classcheck(PLAN, true) != 0) return -1;
  if (!node) {
    if (pick("Tagsymbol fuer die Zuweisung selektieren!", 2, &node) != 0) return -1;
    // Only a picked symbol opens its own undo step; with a given node the changes belong to the
    // step of the caller.
    sed_cmdbegin();
    sed_undonamefmt("%Symboltag zuwe&isen", placeof(node)->name);
  }
  char self[SED_NAMELEN + 1];
  utl_copyname(self, placeof(node) ? placeof(node)->name : "");
  for (int i = 0;;) {
    const char *pin = nullptr;
    int type = 0;
    if (!sed_tagpin(node, &pin, &type, onlyunlinked, i)) {
      if (i == 0 && !onlyunlinked && self[0])
        vis_errmsgf("Symbol '%s' besitzt keine Tagverbindungen!", self);
      return 0;
    }
    char pinname[SED_NAMELEN + 1];
    // A copy, because the pin name is needed again after the user has picked a target.
    utl_copyname(pinname, pin);
    sed_tagprompt(pinname, type);
    const char *target = nullptr, *second = nullptr;
    const int rc = sed_picktagref(self, type, &target, &second);
    vis_msgblank();
    if (rc < 0) return -1;
    // Result 1 passes over this pin: it stays as it is and the next one is asked.
    if (rc == 1) {
      ++i;
      continue;
    }
    SedNode *n = nullptr;
    const int set = sed_settagpin(node, pinname, target, second, &n);
    if (set != 1) {
      if (set < 0)
        vis_errnomem();
      else
        vis_errmsg("Tag Zuweisung fehlgeschlagen!");
      return -1;
    }
    node = n;
    if (out) *out = n;
    // A pin just linked drops out of the unlinked ones, so the index must stay. With A, B and C
    // open and i = 0, linking A makes B number 0; counting up would skip B.
    if (!onlyunlinked) ++i;
  }
}
