// Names of the system functions and index types, by number, as the declaration checks and the
// call and type lookups of the front end need them (user functions may not take a system
// function's name; "index" types are numbered). The full signature tables of the code generator
// replace this name list; the numbers are the positions, and the four reserved numbers (125,
// 182, 207, 211) have no name.
#include <cstring>

#include "opk_int.h"

namespace {

// The position of a name is the number that compiled code carries: strlen stands at 669, so a call
// of it is listed as calls 669, and zz0051_strlistitemadd stands at 706. Inserting or removing an
// entry would therefore renumber the names behind it. The nullptr entries hold the places of the
// reserved numbers, so that the names after them keep theirs. The bound 714 makes the compiler
// reject a longer list, while a shorter one would compile and leave null entries at the end, which
// find passes over. The highest valid number is 713.
const char *const sysfuncs[714] = {
    "abs", "acos", "angclass", "ar_asklayer", "ar_delelem", "ar_drawelem", "ar_elemangchg",
    "ar_elemfixchg", "ar_elemlaychg", "ar_elemmirrchg", "ar_elemposchg", "ar_elemsizechg",
    "ar_getdblpar", "ar_getintpar", "ar_getmincon", "ar_getpickpreflay", "ar_getstrpar",
    "ar_getwidedraw", "ar_highlnet", "ar_partnamechg", "ar_pickanyelem", "ar_pickelem",
    "ar_trkgetdist", "ar_trksetdist", "ar_trksetlayat", "ar_trksetpar", "ar_setdblpar",
    "ar_setintpar", "ar_setmincon", "ar_setnetattrib", "ar_setpickpreflay", "ar_setplantoplay",
    "ar_setstrpar", "ar_setwidedraw", "ar_storepart", "ar_storepath", "ar_storeuref", "arylength",
    "asin", "askcoord", "askdbl", "askdist", "askint", "askstr", "atan", "atan2", "atof", "atoi",
    "vux_askddbename", "vux_askddbfname", "vux_askdirname", "vux_askfilename", "vux_askmenu",
    "vux_askname", "vux_asksymname", "vux_bmpalloc", "vux_bmpdrawdot", "vux_bmpdrawpoly",
    "vux_bmpfree", "vux_bmpop", "vux_bmpprint", "vux_bmpquerydot", "vux_bmpqueryprint",
    "vux_callmenu", "vux_charsize", "vux_cleardistpoly", "vux_clearpoints", "vux_clriactqueue",
    "vux_crossarcarc", "vux_crosslineline", "vux_crosslinepoly", "vux_crosssegarc",
    "vux_crosssegseg", "vux_dashpolyline", "vux_deffuncprog", "vux_defkeyprog", "vux_defkeytext",
    "vux_defmenu", "vux_defmenuprog", "vux_defmenusel", "vux_defmenutext", "vux_defselmenu",
    "vux_dialaddcontrol", "vux_dialadvcontrol", "vux_dialaskcall", "vux_dialaskparams",
    "vux_dialbmpalloc", "vux_dialboxbufload", "vux_dialboxbufstore", "vux_dialboxperm",
    "vux_dialclr", "vux_dialgetdata", "vux_dialgettextlen", "vux_dialsetcurrent",
    "vux_dialsetdata", "vux_endmainmenu", "vux_endmenu", "vux_fontcharcnt", "vux_fontname",
    "vux_getactmenu", "vux_getanglelock", "vux_getbackgrid", "vux_getcasstime",
    "vux_getclassbitfield", "vux_getcmdbuf", "vux_getcolor", "vux_getcoorddisp", "vux_getdblpar",
    "vux_getfuncprog", "vux_getgridlock", "vux_getgridmode", "vux_getinpgrid", "vux_getintpar",
    "vux_getinvcolor", "vux_getkeyprog", "vux_getmenubitfield", "vux_getmenuitem",
    "vux_getmenuprog", "vux_getmenutext", "vux_getmoduleid", "vux_getmsg", "vux_getpackdata",
    "vux_getpacktime", "vux_getpolyrange", "vux_getstrpar", nullptr, "vux_inittextscreen",
    "vux_inpoint", "vux_inpointmenu", "vux_language", "vux_loadcoltab", "vux_loadelem",
    "vux_loadfont", "vux_menuitemhelp", "vux_msgbox", "vux_msgboxverify", "vux_msgboxverifyquit",
    "vux_msgprogressinit", "vux_msgprogressrep", "vux_msgprogressterm", "vux_mtpsize",
    "vux_nameadd", "vux_nameclr", "vux_nameget", "vux_numstring", "vux_peekiact",
    "vux_plainmenutext", "vux_planddbclass", "vux_planename", "vux_planfname", "vux_plannotsaved",
    "vux_plansename", "vux_plansfname", "vux_planwslx", "vux_planwsly", "vux_planwsnx",
    "vux_planwsny", "vux_planwsux", "vux_planwsuy", "vux_popareachoice", "vux_popcliparea",
    "vux_popclrtool", "vux_popcolbar", "vux_popcolchoice", "vux_popdrawpoly", "vux_popdrawtext",
    "vux_popmouse", "vux_poprestore", "vux_popsetarea", "vux_popshow", "vux_poptext",
    "vux_poptextchoice", "vux_postprocess", "vux_progdir", "vux_prtdialog", "vux_querydist",
    "vux_readedittext", "vux_readtext", "vux_redefmainmenu", "vux_redefmenu", "vux_resetmenuprog",
    "vux_sendmsg", nullptr, "vux_setanglelock", "vux_setbackgrid", "vux_setclipboard",
    "vux_setcolor", "vux_setcoorddisp", "vux_setdblpar", "vux_setgridlock", "vux_setgridmode",
    "vux_setinpgrid", "vux_setintpar", "vux_setmoduleid", "vux_setmousetext", "vux_setplanfname",
    "vux_setpopdash", "vux_setstrpar", "vux_settbsize", "vux_storecmdbuf", "vux_storedistpoly",
    "vux_storeelem", "vux_storekeyiact", "vux_storemenuiact", "vux_storemouseiact",
    "vux_storepoint", "vux_storetextiact", nullptr, "vux_swversion", "vux_tbsize", "vux_twsize",
    nullptr, "vux_wsmouse", "vux_wswinlx", "vux_wswinly", "vux_wswinux", "vux_wswinuy",
    "cam_askplotlayer", "cam_getdblpar", "cam_getdrlaccuracy", "cam_getgenpltparam",
    "cam_getgenpltybase", "cam_getgerberapt", "cam_getgerberparam", "cam_gethpglparam",
    "cam_getintpar", "cam_getplotlaycode", "cam_getpowpltparam", "cam_getstrpar",
    "cam_getwidedraw", "cam_plotgerber", "cam_plothpgl", "cam_selectgenericprinter",
    "cam_setdblpar", "cam_setdrlaccuracy", "cam_setgenpltparam", "cam_setgerberapt",
    "cam_setintpar", "cam_setplotlaycode", "cam_setpowpltparam", "cam_setstrpar",
    "cam_setwidedraw", "cap_blockname", "cap_blocktopflag", "cap_figboxtest", "cap_findblockname",
    "cap_findlayconpart", "cap_findlayconpartpin", "cap_findlaycontree", "cap_getglobnetref",
    "cap_getlaytreeidx", "cap_getpartattrib", "cap_getrulecnt", "cap_getrulename",
    "cap_getscrefpidx", "cap_getscstkcnt", "cap_gettagdata", "cap_lastconseg", "cap_lastfigelem",
    "cap_layconload", "cap_maccoords", "cap_macload", "cap_macrelease", "cap_mactaglink",
    "cap_nrefsearch", "cap_partplan", "cap_pointpoolidx", "cap_ruleconatt", "cap_rulecondet",
    "cap_ruleerr", "cap_rulefigatt", "cap_rulefigdet", "cap_ruleplanatt", "cap_ruleplandet",
    "cap_rulequery", "cap_scanall", "cap_scanfelem", "cap_scanpool", "cap_vecttext", "catext",
    "catextadv", "ixm_asklayer", "ixm_delelem", "ixm_drawelem", "ixm_elemangchg", "ixm_elemfixchg",
    "ixm_elemgrpchg", "ixm_elemlaychg", "ixm_elemmirrchg", "ixm_elemposchg", "ixm_elemsizechg",
    "ixm_getdblpar", "ixm_getgroupdata", "ixm_gethighlnet", "ixm_getinputdata", "ixm_getintpar",
    "ixm_getlaydispmode", "ixm_getmincon", "ixm_getpathwidth", "ixm_getpickmode",
    "ixm_getpickpreflay", "ixm_getstrpar", "ixm_getwidedraw", "ixm_groupselect", "ixm_highlnet",
    "ixm_layergrpchg", "ixm_partaltmacro", "ixm_partnamechg", "ixm_pickanyelem", "ixm_pickelem",
    "ixm_setdblpar", "ixm_setintpar", "ixm_setlaydispmode", "ixm_setmincon", "ixm_setpathwidth",
    "ixm_setpickmode", "ixm_setpickpreflay", "ixm_setstrpar", "ixm_setwidedraw", "ixm_storepart",
    "ixm_storepath", "ixm_storepoly", "ixm_storetext", "ixm_storeuref", "ceil", "chdir", "clock",
    "con_clear", "con_compiledefmake", "con_deflogpart", "con_getddbpattrib", "con_getlogpart",
    "con_setddbpattrib", "con_storepart", "con_storepin", "con_write", "convstring", "cos", "cosh",
    "cv_aptgetcolor", "cv_aptsetcolor", "cv_deldataset", "cv_getdblpar", "cv_getintpar",
    "cv_getstrpar", "cv_movedataset", "cv_setdblpar", "cv_setintpar", "cv_setstrpar", "cvtangle",
    "cvtlength", "ddbcheck", "ddbclassid", "ddbclassscan", "ddbcopyelem", "ddbdelelem",
    "ddbelemrefcount", "ddbelemrefentry", "ddbgetelemcomment", "ddbgetlaypartpin", "ddbrenameelem",
    "ddbsetelemcomment", "ddbupdtime", "dirscan", "existddbelem", "exit", "exp", "fabs", "fclose",
    "fcloseall", "feof", "fgetc", "fgets", "filemode", "filesize", "filestat", "filetype", "floor",
    "fmod", "fopen", "fprintf", "fputc", "fputs", "frexp", "fsetcompmode", "fseterrmode",
    "lyt_asklayer", "lyt_askrefname", "lyt_asktreeidx", "lyt_attachtextpos", "lyt_delelem",
    "lyt_drawelem", "lyt_drcpath", "lyt_drcpoly", "lyt_drcvia", "lyt_elemangchg", "lyt_elemfixchg",
    "lyt_elemgrpchg", "lyt_elemlaychg", "lyt_elemmirrchg", "lyt_elemposchg", "lyt_elemsizechg",
    "lyt_gentestpoints", "lyt_getautocornins", "lyt_getdblpar", "lyt_getdrcdisable",
    "lyt_getdrcmarkmode", "lyt_getdrcstatus", "lyt_getgroupdata", "lyt_gethighlnet",
    "lyt_getinputdata", "lyt_getintpar", "lyt_getlaydefmode", "lyt_getlayerdefault",
    "lyt_getmincon", "lyt_getpathwidth", "lyt_getpickmode", "lyt_getpickpreflay",
    "lyt_getpowlayerrcnt", "lyt_getsegmovmode", "lyt_getstrpar", "lyt_getviaoptmode",
    "lyt_getwidedraw", "lyt_groupselect", "lyt_highlnet", "lyt_layergrpchg", "lyt_partaltmacro",
    "lyt_partnamechg", "lyt_pickanyelem", "lyt_pickelem", "lyt_setautocornins", "lyt_setdblpar",
    "lyt_setdrcdisable", "lyt_setdrcmarkmode", "lyt_setintpar", "lyt_setlaydefmode",
    "lyt_setlayerdefault", "lyt_setmincon", "lyt_setnetattrib", "lyt_setpathwidth",
    "lyt_setpickelem", "lyt_setpickmode", "lyt_setpickpreflay", "lyt_setplantoplay",
    "lyt_setsegmovmode", "lyt_setstrpar", "lyt_setviaoptmode", "lyt_setwidedraw", "lyt_storedrill",
    "lyt_storepart", "lyt_storepath", "lyt_storepoly", "lyt_storetext", "lyt_storeuref",
    "get_date", "get_time", "getchr", "getcwd", "getenv", "getextprog", "getstr", "icd_altpinlay",
    "icd_cellconlay", "icd_cellscan", "icd_cellshr", "icd_ciflayname", "icd_cstdsiz",
    "icd_defelemname", "icd_deflibname", "icd_drcarc", "icd_drcgrid", "icd_drclaymode",
    "icd_drcmaxpar", "icd_drcminwidth", "icd_drcrect", "icd_ecnlaymode", "icd_figboxtest",
    "icd_findconpart", "icd_findconpartpin", "icd_findcontree", "icd_getlevtreenum",
    "icd_getrulecnt", "icd_getrulename", "icd_getscpartrpidx", "icd_getscrefpidx",
    "icd_gettreeidx", "icd_grpdisplay", "icd_lastfigelem", "icd_maccoords", "icd_macload",
    "icd_macrelease", "icd_nrefsearch", "icd_outlinelay", "icd_pindist", "icd_plcxgrid",
    "icd_plcxoffset", "icd_routcellcnt", "icd_routcellname", "icd_ruleerr", "icd_rulefigatt",
    "icd_rulefigdet", "icd_ruleplanatt", "icd_ruleplandet", "icd_rulequery", "icd_scanall",
    "icd_scanfelem", "icd_scanpool", "icd_stdlayname", "icd_stdpinlay", "icd_vecttext", "isalnum",
    "isalpha", "iscntrl", "isdigit", "isgraph", "islower", "isprint", "ispunct", "isspace",
    "isupper", "isxdigit", "kbhit", "kbstate", "launch", "lay_defelemname", "lay_deflibname",
    "lay_defusrunit", "lay_doclayname", "lay_doclayside", "lay_doclaytext", "lay_figboxtest",
    "lay_findconpart", "lay_findconpartpin", "lay_findcontree", "lay_getlevtreenum",
    "lay_getplanchkparam", "lay_getpowplanetree", "lay_getpowpolystat", "lay_getrulecnt",
    "lay_getrulename", "lay_getscpartrpidx", "lay_getscrefpidx", "lay_getscstkcnt",
    "lay_getsctextdest", "lay_gettreeidx", "lay_grpdisplay", "lay_lastfigelem", "lay_maccoords",
    "lay_macload", "lay_macrelease", "lay_menulaylinecnt", "lay_menulaylinelay",
    "lay_menulaylinename", "lay_netgrouprulequery", "lay_nrefsearch", "lay_planmidlaycnt",
    "lay_plantoplay", "lay_pltmarklay", "lay_ruleerr", "lay_rulefigatt", "lay_rulefigdet",
    "lay_rulelaysatt", "lay_rulelaysdet", "lay_ruleplanatt", "lay_ruleplandet", "lay_rulequery",
    "lay_scanall", "lay_scanfelem", "lay_scanpool", "lay_setplanchkparam", "lay_toplayname",
    "lay_vecttext", "ldexp", "localtime", "log", "log10", "mkdir", "modf", "kev_delelem",
    "kev_elemangchg", "kev_elemmirrchg", "kev_elemposchg", "kev_elemsizechg", "kev_lastfigelem",
    "kev_maccoords", "kev_pickelem", "kev_scanall", "kev_scanfelem", "kev_scanpool",
    "kev_storepoly", "kev_storetext", "kev_vecttext", "namestrcmp", "numstrcmp", "perror", "pow",
    "printf", "programid", "putchr", "putenv", "puts", "putstr", "quicksort", "remove", "rename",
    "rewind", "kanoncile", "rulesource", "scanddbenames", "scandirfnames", "dgr_askrefname",
    "dgr_asktreename", "dgr_attachtextpos", "dgr_checkjunctplot", "dgr_chkattrname",
    "dgr_conseggrpchg", "dgr_deflibname", "dgr_defloglname", "dgr_defsegbus", "dgr_delconseg",
    "dgr_delelem", "dgr_drawelem", "dgr_elemangchg", "dgr_elemgrpchg", "dgr_elemmirrchg",
    "dgr_elemposchg", "dgr_elemsizechg", "dgr_findpartplc", "dgr_getdblpar", "dgr_getgroupdata",
    "dgr_gethighlnet", "dgr_gethpglparam", "dgr_getinputdata", "dgr_getintpar", "dgr_getstrpar",
    "dgr_highlnet", "dgr_pickanyelem", "dgr_pickbustap", "dgr_pickconseg", "dgr_pickelem",
    "dgr_selectgenericprinter", "dgr_setdblpar", "dgr_setintpar", "dgr_setpartattrib",
    "dgr_setpickconseg", "dgr_setpickelem", "dgr_setstrpar", "dgr_settagdata", "dgr_storecon",
    "dgr_storelabel", "dgr_storepart", "dgr_storepoly", "dgr_storetext", "setprio", "sin", "sinh",
    "sprintf", "sqlcmd", "sqlerr", "sqlinit", "sqrt", "stackcount", "strcmp", "strcspn",
    "strdelchr", "strextract", "strextractfilepath", "strgetpurefilename", "strgetvarfilename",
    "strlen", "strlower", "strmatch", "strnset", "strreverse", "strscannext", "strscanprior",
    "strset", "strspn", "strupper", "syngetintpar", "syngetstrpar", "synparsefile",
    "synparseincfile", "synparsestring", "synscaneoln", "synscanigncase", "synscanline",
    "synscanstring", "synsetintpar", "synsetstrpar", "system", "tan", "tanh", "timeconv",
    "tolower", "toupper", "uliptype", "ulipversion", "ulproginfo", "ulsystem", "ulsystem_exit",
    "vardelete", "varget", "varset", "zz0051_lyt_drcerrorhide", "zz0051_lay_doclayindex",
    "zz0051_strlistitemadd", "zz0051_strlistitemchk", "zz0052_cap_getscbustapidx",
    "zz0052_dgr_checkbustapplot", "zz0053_lay_setfigcache", "zz0053_strgetconffilename",
    "zz0055_lay_getscclass", "zz0056_cap_getscclass",
};

// Numbered by position in the same way, from VUXPARAM as 0 to zz0051_L_DRCERROROK as 77, but
// without gaps. L_CPART is 53 and L_CPIN is 54; these are the numbers that getidx, getidxof and
// the type operand of loadiv show in a code listing. A name put in the middle would shift the
// types after it and give code that is already stored another meaning, so the end is the one place
// where a name can be added without renumbering.
const char *const idxtypes[78] = {
    "VUXPARAM", "CL_ALTPLNAME", "CL_ATTRIBUTE", "CL_CNET", "CL_CPART", "CL_CPIN", "CV_APT",
    "CV_DATASET", "CV_DRILL", "CV_FLASH", "CV_MILL", "CV_POINT", "CV_POLY", "CV_TOOL",
    "C_ATTRIBUTE", "C_BUSTAP", "C_CNET", "C_CONBASE", "C_CONSEG", "C_FIGURE", "C_INIREF",
    "C_LEVEL", "C_MACRO", "C_NREF", "C_POINT", "C_POLY", "C_POOL", "C_REFTEXT", "C_TEXT", "C_UREF",
    "GLOBALVAR", "I_ATTRIBUTE", "I_CNET", "I_CONCHANGE", "I_CPART", "I_CPIN", "I_DRCERROR",
    "I_FIGURE", "I_INIREF", "I_LEVEL", "I_LINE", "I_MACRO", "I_NREF", "I_POINT", "I_POLY",
    "I_POOL", "I_REFTEXT", "I_TEXT", "I_UREF", "L_ALTPLNAME", "L_ATTRIBUTE", "L_CNET",
    "L_CONCHANGE", "L_CPART", "L_CPIN", "L_DRCERROR", "L_DRILL", "L_FIGURE", "L_INIREF", "L_LEVEL",
    "L_LINE", "L_MACRO", "L_NREF", "L_POINT", "L_POLY", "L_POOL", "L_POWLAYER", "L_REFTEXT",
    "L_TEXT", "L_UREF", "KEV_ATTRIBUTE", "KEV_FIGURE", "KEV_POINT", "KEV_POLY", "KEV_POOL",
    "KEV_REFTEXT", "KEV_TEXT", "zz0051_L_DRCERROROK",
};

// Old names and the current names they stand for.
const char *const sysaliases[][2] = {
    {"cap_getscbustapidx", "zz0052_cap_getscbustapidx"}, {"cap_getscclass", "zz0056_cap_getscclass"},
    {"dgr_checkbustapplot", "zz0052_dgr_checkbustapplot"},
    {"lay_doclayindex", "zz0051_lay_doclayindex"}, {"lay_getscclass", "zz0055_lay_getscclass"},
    {"lay_setfigcache", "zz0053_lay_setfigcache"}, {"lyt_drcerrorhide", "zz0051_lyt_drcerrorhide"},
    {"strgetconffilename", "zz0053_strgetconffilename"},
    {"strlistitemadd", "zz0051_strlistitemadd"}, {"strlistitemchk", "zz0051_strlistitemchk"},
};
// Same shape as sysaliases, as findalias expects it: column 0 is searched and column 1 is the name
// to use instead. The current name has to be spelled exactly as in idxtypes, because its number is
// found only by another search there. L_DRCERROROK itself is not in idxtypes and gives -1 from
// opk_findidxtype, while its current name gives 77.
const char *const idxaliases[][2] = {{"L_DRCERROROK", "zz0051_L_DRCERROROK"}};

// Linear search that returns the position of name, or -1 if the table does not have it. Taking the
// array by reference lets the compiler read N from its type, so no length is passed and the loop
// ends with the table; a plain pointer would not compile here. The order of sysfuncs is not
// alphabetical throughout, the vux_ names for instance stand between atoi and cam_askplotlayer, so
// a binary search would miss entries. name must not be null, since it goes straight to strcmp.
template <size_t N>
int find(const char *const (&table)[N], const char *name) {
  // The first match wins, so a name entered twice would be found under its lower number and the
  // higher one could not be reached by name.
  for (size_t k = 0; k < N; k++) {
    // The null test has to come first, as strcmp may not be given a null pointer. A search in
    // sysfuncs for any name behind position 125 passes such an entry, for example the one for
    // vux_inittextscreen at 126. The comparison is exact and minds upper and lower case, so ABS
    // does not find abs. The cast loses nothing, as the tables have 714 and 78 entries.
    if (table[k] && strcmp(table[k], name) == 0) return (int)k;
  }
  // Not 0, because 0 is a valid number, that of abs or of VUXPARAM; callers have to test for a
  // negative result. A reserved number cannot come out of the search either, as its entry has no
  // name to match.
  return -1;
}

// The same search over pairs, comparing only the old name. The result is the row of the pair and
// not the number of a function or type. The inner bound of 2 is part of the parameter type, so
// only a table of pairs fits. A current name is not found here: lay_getscclass gives row 4, but
// zz0055_lay_getscclass gives -1.
template <size_t N>
int findalias(const char *const (&table)[N][2], const char *name) {
  // The rows need no particular order, since the walk looks at them one after the other. A pair
  // added at the end leaves the rows of the others unchanged.
  for (size_t k = 0; k < N; k++) {
    // No null test is needed, unlike in find, because each pair in the two tables has both names
    // filled in. A row with a null old name would have to be skipped before strcmp.
    if (strcmp(table[k][0], name) == 0) return (int)k;
  }
  // This only says that name is not an old name. Whether it is a current one is answered by
  // opk_findsysfunc or opk_findidxtype.
  return -1;
}

}  // namespace

// The number of the function, 0 to 713, or -1. Old names are not resolved here: strlistitemadd
// gives -1, while zz0051_strlistitemadd gives 706. A caller that accepts old names too has to ask
// opk_findsysalias as well.
int opk_findsysfunc(const char *name) { return find(sysfuncs, name); }
// The row in sysaliases, or -1. It must not be taken for a function number: strlistitemadd is in
// row 8, but function 8 is ar_elemlaychg.
int opk_findsysalias(const char *name) { return findalias(sysaliases, name); }
// The number of the type, 0 to 77, or -1. Types and functions are numbered separately and their
// numbers overlap, 0 being both VUXPARAM and abs, so a number alone does not tell which table it
// belongs to.
int opk_findidxtype(const char *name) { return find(idxtypes, name); }
// With the single pair in idxaliases this gives 0 for L_DRCERROROK and -1 for other names. A
// result of 0 therefore means found, and it is the value to hand to opk_idxaliastarget.
int opk_findidxalias(const char *name) { return findalias(idxaliases, name); }
// alias has to be a row that opk_findidxalias returned; a result of -1 must be sorted out before
// the call, as there is no such row. The pointer is to a string constant, so it stays valid for
// the whole run and is not to be freed. The number of the type takes one more lookup: L_DRCERROROK
// gives row 0, row 0 gives zz0051_L_DRCERROROK, and opk_findidxtype gives 77 for that.
const char *opk_idxaliastarget(int alias) { return idxaliases[alias][1]; }
