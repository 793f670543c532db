// Plan variables of shown texts: "$plt" and "$Plt" variables, "$?s:" rule values, "$llname".
#include <cstdio>
#include <cstring>

#include "ldm_text.h"
#include "sed_elem.h"
#include "sed_names.h"
#include "sed_rule.h"
#include "sed_text.h"
#include "sed_walk.h"
#include "utl_text.h"

namespace {

// Replaces a plan variable by its value. sed_textvar picks the form by its prefix; for "$plt"
// names pltvar asks ldm_datevar first, then filevar, then compares its own words, and the first
// match wins. Most values are read from the loaded element in sed_elem, "$llname" from the running
// walk. An unknown name travels up as false and ends as 0, on which sed_walktext keeps the text as
// it was.
void copyout(char *out, const char *s) { utl_copytext(out, s); }  // out: 201 bytes

// The design file name variables; false for another word.
bool filevar(const char *word, char *out) {
  const char *file = sed_elem.file;
  if (!std::strcmp(word, "fname")) {
    copyout(out, file);
  } else if (!std::strcmp(word, "fdname")) {
    char dir[SED_TEXTLEN + 1];
    // utl_dirpart cuts its argument in place, so it works on a copy; the element's own file name
    // must stay whole.
    utl_copytext(dir, file);
    utl_dirpart(dir);
    copyout(out, dir);
  } else if (!std::strcmp(word, "fbname")) {
    copyout(out, utl_stripext(file));
  } else if (!std::strcmp(word, "fsname")) {
    copyout(out, utl_filepart(file));
  } else if (!std::strcmp(word, "fbsname")) {
    copyout(out, utl_basename(file));
  } else {
    return false;
  }
  return true;
}

// The value of a "$plt" variable into out; false for an unknown name.
bool pltvar(const char *word, char *out) {
  const SedElem &e = sed_elem;
  LdmRunDate now{}, stored{};
  ldm_localtime(&now.second, &now.minute, &now.hour, &now.day, &now.month, &now.year);
  stored.second = e.second, stored.minute = e.minute, stored.hour = e.hour;
  stored.day = e.day, stored.month = e.month, stored.year = e.year;
  if (ldm_datevar(word, now, stored, e.netlist, e.assign, out)) return true;
  if (filevar(word, out)) return true;
  static constexpr char kSheet[] = "ecomment:";
  if (!std::strcmp(word, "pname")) {
    copyout(out, e.netlist.name);
  } else if (!std::strcmp(word, "cname")) {
    copyout(out, e.assign.name);
  } else if (!std::strcmp(word, "ename")) {
    copyout(out, e.name);
  } else if (!std::strcmp(word, "pagecnt")) {
    std::snprintf(out, SED_TEXTLEN + 1, "%d", sed_sheetcount());
  } else if (!std::strcmp(word, "ecomment")) {
    copyout(out, e.comment);
  } else if (!std::strncmp(word, kSheet, sizeof kSheet - 1)) {
    // The -1 leaves out the terminating zero of kSheet: for "ecomment:main" nine characters are
    // compared and "main" is looked up.
    copyout(out, sed_sheettitle(word + sizeof kSheet - 1));
  } else if (!std::strcmp(word, "vuxversion")) {
    copyout(out, utl_versiontext("%s", 0));
  } else if (!std::strcmp(word, "vuxbuild")) {
    std::snprintf(out, SED_TEXTLEN + 1, "%d", utl_versionnumber(0));
  } else if (!std::strcmp(word, "pagespec")) {
    copyout(out, e.pagespec);
  } else {
    return false;
  }
  return true;
}

}  // namespace

int sed_textvar(const char *text, int rule, char *out) {
  if (!std::strncmp(text, "$plt", 4) || !std::strncmp(text, "$Plt", 4)) {
    // Expanded into a local buffer first, so that out stays untouched when the name is unknown.
    char value[SED_TEXTLEN + 1];
    if (!pltvar(text + 4, value)) return 0;
    if (text[1] == 'P') utl_strupper(value);
    copyout(out, value);
    return 1;
  }
  if (!std::strncmp(text, "$?s:", 4)) {
    char predicate[SED_NAMELEN + 1];
    utl_copyname(predicate, text + 4);
    utl_strlower(predicate);
    // The predicate is lower-cased before the lookup. The element's rules are asked only when the
    // figure has no rule object (rule negative).
    const char *v = rule >= 0 ? sed_rulestr(SED_ROBJ_FIG, rule, predicate)
                              : sed_rulestr(SED_ROBJ_ELEM, 0, predicate);
    if (!v) return 0;
    copyout(out, v);
    return 1;
  }
  if (!std::strcmp(text, "$llname") && sed_walk.symbol) {
    copyout(out, sed_walk.symbol->name);
    utl_strupper(out);
    return 1;
  }
  return 0;
}
