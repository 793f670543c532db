// Listing file of a compiled unit (modes 1 to 5): names, versions and counts; from mode 2 the
// dynamically linked libraries' declarations, structs, globals and functions; from mode 3 the
// code list of the unit's own code (mode 4: from the first stored item, with the constants;
// mode 5: numbering comments). Code positions count from the first stored item.
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "opk_int.h"
#include "opk_pgen.h"

namespace {

// Upper bound in bytes for the listing's path: opk_proglist accepts a path of exactly 400 and
// turns 401 into a fatal error before any text is built.
enum { NAMEMAX = 400 };

// Collects the whole listing in memory, so the output file is opened once, after all sections have
// been formatted.
struct Out {
  std::string text;
  // The implicit object counts as argument 1 for the format attribute, hence fmt is 2 and the
  // variable arguments start at 3.
  void f(const char *fmt, ...) __attribute__((format(printf, 2, 3))) {
    va_list ap, ap2;
    va_start(ap, fmt);
    // The measuring call below uses up ap, so the second formatting pass needs its own copy.
    va_copy(ap2, ap);
    // With a null buffer of size 0, vsnprintf returns the length the text would have. Thus names
    // and strings of any length fit without a fixed limit.
    int n = vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    if (n > 0) {
      // One byte more than n holds the terminator that vsnprintf writes; the append then takes n
      // bytes and leaves it out.
      std::string buf(n + 1, '\0');
      vsnprintf(buf.data(), n + 1, fmt, ap2);
      text.append(buf.data(), n);
    }
    va_end(ap2);
  }
};

// Declaration: optional "static ", the type word, the name, "[]" per dimension.
std::string decl(const OpkUnit &u, int type, int num, int dims, const std::string &name,
                 int isstatic) {
  // Indexed directly by the type code, so the order must follow the codes from OPK_T_VOID to
  // OPK_T_STRING.
  static const char *const words[] = {"void", "int", "double", "char", "string"};
  std::string s = isstatic ? "static " : "";
  if (type >= OPK_T_VOID && type <= OPK_T_STRING) {
    // For index and struct types num selects the table entry. A number out of range falls through
    // to the placeholder text instead of reading past the table.
    s += words[type];
  } else if (type == OPK_T_INDEX && num >= 0 && num < OPK_NIDXTYPE) {
    s += std::string("index ") + opk_idxtypes[num].name;
  } else if (type == OPK_T_STRUCT && num >= 0 && num < (int)u.structs.size()) {
    s += "struct " + u.structs[num].name;
  } else {
    s += "*** UNKNOWN TYPE ***";
  }
  s += " " + name;
  // A static int named a with dims 2 becomes "static int a[][]"; dims 0 adds nothing.
  for (int k = 0; k < dims; k++) s += "[]";
  return s;
}

// Names the origin of an item for the listing. An invalid area number gives an empty text, and a
// kind other than DLL or library is shown as a source file.
std::string areadesc(const OpkUnit &u, int area) {
  if (area < 0 || area >= (int)u.areas.size()) return "";
  const OpkArea &a = u.areas[area];
  if (a.kind == OPK_U_DLL) return "DLL '" + a.name + "'";
  if (a.kind == OPK_U_LIB) return "SLL '" + a.name + "'";
  return "SRC \"" + a.name + "\"";
}

// True for a DLL area with a library number of 0 or more. This test decides which libraries are
// named in the header, get a declaration block, and have their functions listed from mode 4.
bool numbered(const OpkUnit &u, int area) {
  return area >= 0 && area < (int)u.areas.size() && u.areas[area].kind == OPK_U_DLL &&
         u.areas[area].libnum >= 0;
}

// The resolved form of an argument item, empty when its number is not valid.
std::string resolved(const OpkUnit &u, int pos, const OpkCodeItem &it, int lastint) {
  int v = it.value;
  auto q = [](const std::string &s) { return "(\"" + s + "\")"; };
  switch (it.kind) {
    case OPK_ARG_CHAR:
      // The range test must come before isprint, which is defined just for unsigned char values
      // and EOF. Value 65 gives ('A'), while a control character gives an empty text.
      return v >= 0 && v < 256 && isprint(v) ? std::string("('") + (char)v + "')" : "";
    case OPK_ARG_DOUBLE: {
      if (v < 0 || v >= (int)u.dbls.size()) return "";
      char b[64];
      snprintf(b, sizeof b, "(%f)", u.dbls[v].value);
      return b;
    }
    case OPK_ARG_STRING: return v >= 0 && v < (int)u.strs.size() ? q(u.strs[v].text) : "";
    case OPK_ARG_GLOBAL: return v >= 0 && v < (int)u.globals.size() ? q(u.globals[v].name) : "";
    case OPK_ARG_LOCAL:
      // A local number has a meaning only within its function, so the function is found by the
      // code position first. Here pos is the raw index into u.code, and both codestart and codeend
      // belong to the function.
      for (const OpkFunc &f : u.funcs) {
        if (pos < f.codestart || pos > f.codeend) continue;
        // Positive numbers count locals from 1 and negative ones count parameters from -1: 1 is
        // locals[0], -1 is params[0], -2 is params[1]. Zero matches neither and gives an empty
        // text.
        if (v > 0 && v <= (int)f.locals.size()) return q(f.locals[v - 1].name);
        if (v < 0 && -v <= (int)f.params.size()) return q(f.params[-v - 1].name);
        return "";
      }
      return "";
    case OPK_ARG_INDEXTYPE: return v >= 0 && v < OPK_NIDXTYPE ? q(opk_idxtypes[v].name) : "";
    // A member number needs its index type, which the item itself does not carry; it comes from
    // the last integer argument that codelist has passed.
    case OPK_ARG_MEMBER:
      return lastint >= 0 && lastint < OPK_NIDXTYPE && v >= 0 && v < opk_idxtypes[lastint].nmembers
                 ? q(opk_idxtypes[lastint].members[v].name)
                 : "";
    case OPK_ARG_SYSFUNC: return v >= 0 && v < OPK_NSYSFUNC ? q(opk_sysfuncs[v].name) : "";
    case OPK_ARG_USERFUNC: return v >= 0 && v < (int)u.funcs.size() ? q(u.funcs[v].name) : "";
    default: return "( ??? )";
  }
}

void codelist(Out &o, const OpkUnit &u, int mode) {
  // No integer argument seen yet; -1 fails the range test in resolved, so a member number before
  // the first integer stays without a name.
  int lastint = -1;
  // Mode 3 starts at the unit's own code, the higher modes at the first stored item. The printed
  // numbers count from dyncode in both cases, so a mode 3 list need not begin at 00000.
  for (int k = mode >= 4 ? u.dyncode : u.libcode; k < u.codecount; k++) {
    const OpkCodeItem &it = u.code[k];
    // Kind 0 is an instruction and opens a new line; the arguments that follow it are appended to
    // that line. With dyncode 40, item 45 is printed as 00005.
    if (it.kind == 0) {
      o.f("\n    %05d (%s", k - u.dyncode, areadesc(u, it.area).c_str());
      if (it.line >= 0) o.f("/%d", it.line);
      o.f(") %-10s ",
          it.value >= 0 && it.value < OPK_NOPCODE ? opk_opcodes[it.value].mnemonic : "");
    } else if (it.kind == OPK_ARG_ADDRESS) {
      // Addresses are shifted by the same base as the printed positions, so a jump target can be
      // looked up directly in the list.
      o.f("%5d ", it.value - u.dyncode);
    } else {
      o.f("%5d %s", it.value, resolved(u, k, it, lastint).c_str());
    }
    // Set after the item is printed, and kept across instructions until the next integer argument
    // replaces it.
    if (it.kind == OPK_ARG_INT) lastint = it.value;
  }
}

void functions(Out &o, const OpkUnit &u, int mode) {
  o.f("\nUSER FUNCTIONS {\n");
  for (size_t k = 0; k < u.funcs.size(); k++) {
    const OpkFunc &f = u.funcs[k];
    // Functions of dynamic libraries occupy the first dynfuncs entries of the table; these have no
    // code range to print below.
    bool dll = (int)k < u.dynfuncs;
    if (dll && (mode < 4 || !numbered(u, f.area))) continue;
    if (mode == 5) {
      // k is the index in the full table, including skipped entries, so it agrees with the
      // function numbers in the code list.
      o.f("\n    /* FUNCTION %d / %s */", (int)k, areadesc(u, f.area).c_str());
      if (!dll) o.f(" /* PC %d..%d */", f.codestart - u.dyncode, f.codeend - u.dyncode);
    }
    o.f("\n    %s(", decl(u, f.rtype, f.rnum, f.rdims, f.name, f.isstatic).c_str());
    for (size_t p = 0; p < f.params.size(); p++) {
      const OpkFuncParam &a = f.params[p];
      o.f("\n        %s%s%s", decl(u, a.type, a.num, a.dims, a.name, 0).c_str(),
          p + 1 < f.params.size() ? "," : "", mode == 5 && a.assigned ? " /* variable */" : "");
    }
    if (!f.params.empty()) o.f("\n        ");
    o.f(") ;\n");
  }
  o.f("    }\n");
}

void body(Out &o, const OpkUnit &u, int mode) {
  for (size_t a = 0; a < u.areas.size(); a++) {
    // The block index a is also the area number that globals and functions carry, which is how
    // each library's declarations are picked out of the shared tables.
    if (!numbered(u, (int)a)) continue;
    o.f("\nDYNAMICALLY LINKED LIBRARY '%s' {\n", u.areas[a].name.c_str());
    for (const OpkVar &v : u.globals) {
      if (v.area == (int)a && !v.isstatic) {
        o.f("    %s ;\n", decl(u, v.op.type, v.op.ival, v.op.dims, v.name, 0).c_str());
      }
    }
    for (const OpkFunc &f : u.funcs) {
      if (f.area == (int)a && !f.isstatic) {
        o.f("    %s() ;\n", decl(u, f.rtype, f.rnum, f.rdims, f.name, 0).c_str());
      }
    }
    o.f("    }\n");
  }
  if (!u.structs.empty()) {
    o.f("\nSTRUCT DEFINITIONS {\n");
    for (const OpkStruct &st : u.structs) {
      const OpkArea *ar =
          st.area >= 0 && st.area < (int)u.areas.size() ? &u.areas[st.area] : nullptr;
      // Leaves out structs of DLL areas without a library number. A struct whose area number is
      // invalid has no area to test and is still listed.
      if (ar && ar->kind == OPK_U_DLL && ar->libnum < 0) continue;
      if (mode == 5) o.f("    /* STRUCT %d / %s */\n", st.number, areadesc(u, st.area).c_str());
      o.f("    struct %s {\n", st.name.c_str());
      for (const OpkMember &m : st.members) {
        o.f("        %s ;\n", decl(u, m.type, m.num, m.dims, m.name, 0).c_str());
      }
      o.f("        } ;\n");
    }
    o.f("    }\n");
  }
  if ((int)u.globals.size() > u.dynglobals) {
    o.f("\nGLOBAL VARIABLES {\n");
    // Entries before dynglobals come from dynamic libraries and were handled in the blocks above.
    // The index is not rebased, so the mode 5 number matches the operand of a global in the code
    // list.
    for (size_t k = u.dynglobals; k < u.globals.size(); k++) {
      const OpkVar &v = u.globals[k];
      o.f("    ");
      if (mode == 5) o.f("/* %d / %s */ ", (int)k, areadesc(u, v.area).c_str());
      o.f("%s ;\n", decl(u, v.op.type, v.op.ival, v.op.dims, v.name, v.isstatic).c_str());
    }
    o.f("    }\n");
  }
  if (!u.funcs.empty()) functions(o, u, mode);
  // Mode 2 ends with the declarations; constants and code need the higher modes.
  if (mode < 3) return;
  if (mode >= 4) {
    o.f("\nCONSTANT DOUBLES {\n");
    for (size_t k = 0; k < u.dbls.size(); k++) {
      o.f("    ");
      if (mode == 5) o.f("/* %d / %s */ ", (int)k, areadesc(u, u.dbls[k].area).c_str());
      o.f("%f ;\n", u.dbls[k].value);
    }
    o.f("    }\n\nCONSTANT STRINGS {\n");
    for (size_t k = 0; k < u.strs.size(); k++) {
      o.f("    ");
      if (mode == 5) o.f("/* %d / %s */ ", (int)k, areadesc(u, u.strs[k].area).c_str());
      o.f("\"%s\" ;\n", u.strs[k].text.c_str());
    }
    o.f("    }\n");
  }
  if (u.codecount > u.dyncode) {
    o.f("\nCOMMAND LIST {");
    codelist(o, u, mode);
    o.f("\n    }\n");
  }
}

// Summary of the parser definition: counts, comment delimiters, actions and the terminal texts
// of each class.
void bnfsummary(Out &o) {
  const OpkBnfTables &b = opk_bnf;
  o.f("\nBNF PARSER/SCANNER STATE MACHINE DEFINITION {\n");
  o.f("    Productions Count : %d ;\n", (int)b.prods.size());
  o.f("    Terminals Count   : %d ;\n", b.nterminals);
  o.f("    States Count      : %d ;\n", (int)b.states.size());
  o.f("    Reductions Count  : %d ;\n", (int)b.reductions.size());
  o.f("    COMMENTS {\n");
  // With no delimiters defined, the default pair is shown as entry 1.
  if (b.comments.empty()) o.f("        %05d : \"%s\" \"%s\" ;\n", 1, "/*", "*/");
  for (size_t k = 0; k < b.comments.size(); k++) {
    const auto &c = b.comments[k];
    // An empty closing delimiter means the comment runs to the end of the line, shown as EOLN.
    o.f("        %05d : \"%s\" \"%s\" ;\n", (int)k + 1, c.first.c_str(),
        c.second.empty() ? "EOLN" : c.second.c_str());
  }
  o.f("        }\n    ACTIONS {\n");
  for (size_t k = 0; k < b.actions.size(); k++) {
    o.f("        %05d : %s\t( %4d ) ;\n", (int)k + 1, b.actions[k].name.c_str(), b.actions[k].arg);
  }
  o.f("        }\n");
  static const char *const heads[] = {"    KEYWORDS {\n", "    DOUBLE CHAR OPERATORS {\n",
                                      "    SINGLE CHAR OPERATORS {\n"};
  // The loop and the index into heads rely on the three terminal classes having consecutive values
  // in the order of the headings.
  for (int cls = OPK_BNF_TKEYWORD; cls <= OPK_BNF_TOP1; cls++) {
    o.f("%s", heads[cls - OPK_BNF_TKEYWORD]);
    // Numbering restarts at 1 for each class and follows the order of the terms table.
    int n = 0;
    for (const OpkBnfTerm &t : b.terms) {
      if (t.tclass == cls) o.f("        %05d : \"%s\" ;\n", ++n, t.text.c_str());
    }
    o.f("        }\n");
  }
  o.f("    }\n");
}

}  // namespace

// Builds the listing of unit and writes it to file. Returns 0, or -1 when the path is too long,
// the file can't be opened, or writing or closing fails; just the path case reports a message
// itself, so the caller has to act on the result.
int opk_proglist(const std::string &file, int mode, OpkUnit *unit) {
  if (file.size() > NAMEMAX) {
    opk_fatal(opk_msg(OPK_M_ERRINTERN), -1, "opk_proglist");
    return -1;
  }
  const OpkUnit &u = *unit;
  bool lib = u.kind == OPK_U_LIBSRC;
  Out o;
  o.f("/* WENDMAR USER LANGUAGE LISTING FILE */\n");
  o.f("\nUSER LANGUAGE SOURCE FILE '%s' {\n", u.name.c_str());
  int names = 0;
  // Program and library names are units of their own in the global list, so one source can show
  // several.
  for (const OpkUnit *w : opk_g.units) {
    if (w->kind != OPK_U_PROGNAME && w->kind != OPK_U_LIBNAME) continue;
    o.f(w->kind == OPK_U_PROGNAME ? "    Program Name           : '%s' ;\n"
                                  : "    Library Name           : '%s' ;\n",
        w->name.c_str());
    names++;
  }
  // Without an explicit name the header shows the default element name derived from the source
  // name, labelled by the unit's kind.
  if (names == 0) {
    o.f(lib ? "    Library Name           : '%s' ;\n" : "    Program Name           : '%s' ;\n",
        opk_defaultelem(u.name).c_str());
  }
  o.f(lib ? "    OPK/UL Library Version : %d ;\n" : "    OPK/UL Program Version : %d ;\n",
      u.version);
  o.f("    ULI/Interpreter Access : 0X%04X ;\n", u.accessmask);
  for (size_t a = 0; a < u.areas.size(); a++) {
    if (numbered(u, (int)a)) o.f("    Dynamic Link Library   : '%s' ;\n", u.areas[a].name.c_str());
  }
  if (mode >= 2) {
    // Entries imported from dynamic libraries are subtracted: 12 globals with dynglobals 5 are
    // reported as 7.
    o.f("    Global Variable Count  : %d ;\n", (int)u.globals.size() - u.dynglobals);
    o.f("    User Function Count    : %d ;\n", (int)u.funcs.size() - u.dynfuncs);
  }
  if (mode >= 4) {
    o.f("    Constant Double Count  : %d ;\n", (int)u.dbls.size());
    o.f("    Constant String Count  : %d ;\n", (int)u.strs.size());
  }
  if (mode >= 3) o.f("    Command Count          : %d ;\n", u.codecount - u.dyncode);
  time_t now = time(nullptr);
  struct tm t;
  localtime_r(&now, &t);
  o.f("    Compilation Date       : %d/%02d/%02d ;\n", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
  o.f("    Compilation Time       : %02d:%02d:%02d ;\n", t.tm_hour, t.tm_min, t.tm_sec);
  // A negative level is shown as 0.
  o.f("    Optimization Level     : %d ;\n", opk_g.optlevel > 0 ? opk_g.optlevel : 0);
  o.f("    Listing Mode           : %d ;\n", mode);
  o.f("    }\n");
  if (mode >= 2) {
    body(o, u, mode);
    if (u.hasbnf) bnfsummary(o);
  }
  o.f("\n/* WENDMAR USER LANGUAGE LISTING FILE END */\n");
  FILE *fp = fopen(file.c_str(), "w");
  if (!fp) return -1;
  bool ok = fwrite(o.text.data(), 1, o.text.size(), fp) == o.text.size();
  // fclose flushes buffered data and can fail where fwrite succeeded. It stands first in the
  // condition so that the file is closed even after a short write.
  ok = fclose(fp) == 0 && ok;
  return ok ? 0 : -1;
}
