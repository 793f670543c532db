// Text, name and list utilities: bounded copies, case, path and file-name parts, numbers with
// unit suffixes, dates, version texts, natural order, wildcards, numbered names, sorted comma
// lists and growing heap texts.
//
// Bounded texts: a limit of n characters always means a buffer of n + 1 bytes; every bounded copy
// and append terminates the result at position n at the latest. Texts are bytes (UTF-8 on Linux)
// and every limit counts bytes.
// Name limits: element, net, part, pin and attribute names 40 (UTL_NAMELEN); message texts 60
// (UTL_MSGLEN); paths, file names and general texts 200 (UTL_PATHLEN).
// Path separators: "/", "\", ":" and "]" end a directory part wherever a path is split
// (utl_cleanname does not count ":").
// Result buffers (process-wide, valid until the next call that shares them):
//   the base-name buffer of utl_basename, utl_elemnamefromfile, utl_stripext, utl_versiontext;
//   the date-text buffer of utl_datetext; the module-path buffer of utl_modulepath.
#pragma once

inline constexpr int UTL_NAMELEN = 40, UTL_MSGLEN = 60, UTL_PATHLEN = 200;

// ---- Bounded copies and case -------------------------------------------------------------------

// utl_strncpy: copies at most n bytes of src into dst (n + 1 bytes), pads a shorter text with
// zero bytes up to n and writes the terminator at n. Returns dst.
char *utl_strncpy(char *dst, const char *src, int n);
// utl_strncat: appends src to the text in dst (a buffer of n + 1 bytes), at most up to n bytes in
// all; terminator at the end (at n at the latest). Returns dst.
char *utl_strncat(char *dst, const char *src, int n);
// Copies of at most 40 (name), 60 (message) and 200 (path, text) bytes; dst holds limit + 1.
char *utl_copyname(char *dst, const char *src);
char *utl_copymsg(char *dst, const char *src);
char *utl_copypath(char *dst, const char *src);
char *utl_copytext(char *dst, const char *src);
// utl_strlower, utl_strupper: ASCII case of every byte, in place; return s.
char *utl_strlower(char *s);
char *utl_strupper(char *s);
// utl_stricmp: compares ignoring ASCII case; the first differing lower-cased bytes decide
// (unsigned), a text that ends first is smaller. -1, 0 or 1.
int utl_stricmp(const char *a, const char *b);
// utl_wintext: the hook where a text is handed to the window system; texts stay UTF-8 bytes here
// (the Qt boundary converts), so it returns s unchanged.
const char *utl_wintext(const char *s);

// ---- Paths and file names ------------------------------------------------------------------

// utl_dirpart: in place, keeps the text up to and including its last separator and returns 0;
// without a separator the text becomes empty and -1 is returned.
int utl_dirpart(char *path);
// utl_filepart: the part after the last separator (the whole text when there is none); a pointer
// into path.
const char *utl_filepart(const char *path);
char *utl_filepart(char *path);
// utl_backslash: normalises the separators of a file name in place. On Linux this is the mirror
// of the path expansion rule: every "\" becomes "/". Returns path.
char *utl_backslash(char *path);
// utl_modulepath: full path of the running program file (/proc/self/exe), at most 200 bytes
// (module-path buffer); empty when it cannot be read.
const char *utl_modulepath();
// utl_basename: the part after the last separator, cut at its last "." (base-name buffer).
const char *utl_basename(const char *path);
// utl_elemnamefromfile: utl_basename cut to 40 bytes, then utl_namenorm: an element name derived
// from a file name ("/x/My Board.rev.ddb" gives "my_board.rev"; base-name buffer).
const char *utl_elemnamefromfile(const char *path);
// utl_stripext: copy of the whole text (at most 200 bytes) cut at its last "." anywhere in it,
// directories not spared (base-name buffer).
const char *utl_stripext(const char *path);
// utl_findext: position of the extension (of its ".") of name: trailing blanks are first removed
// in place; from the end, a "." met before any separator starts the extension. When ext (with its
// dot) is not null the found extension must equal it ignoring case. -1 when there is none, for an
// empty text, or when it differs.
int utl_findext(char *name, const char *ext);
// utl_cutext: removes the extension ext (as utl_findext finds it) in place; position or -1.
int utl_cutext(char *name, const char *ext);
// utl_cutanyext: removes any extension in place; position or -1.
int utl_cutanyext(char *name);
// utl_setext: gives name (a buffer of 201 bytes) the extension ext (with its dot): mode 1 appends
// it unless the name already has that extension (ignoring case); mode 2 removes any extension,
// then appends; other modes append unless the name has any extension. At most 200 bytes.
// Returns name.
char *utl_setext(char *name, const char *ext, int mode);
// utl_cleanname: in place; a text that holds a control character, "?" or "*" becomes empty;
// otherwise trailing blanks are removed and, scanning from the end, a "." met before "/", "\" or
// "]" cuts the text there. Returns name.
char *utl_cleanname(char *name);
// utl_firstword: in place; leading blanks are skipped, the first word (up to the next blank)
// stays, in lower case, the rest is dropped. A text holding a control character (tab included),
// "?" or "*" anywhere becomes empty and null is returned; else text.
char *utl_firstword(char *text);
// utl_namenorm: in place; lower case; blanks, control characters, "?" and "*" become "_".
char *utl_namenorm(char *name);
// utl_helpfile: out (size + 1 bytes) = dir + module + "78.hlp", at most size bytes. Returns out.
char *utl_helpfile(char *out, const char *dir, const char *module, int size);

// ---- Numbers, dates and versions -----------------------------------------------------------

// utl_atofsi: a decimal number ("," read as ".") with an optional SI suffix after blanks/tabs:
// T 1e12, G 1e9, M 1e6, K/k 1e3, d 0.1, c 0.01, m 1e-3, u (and micro: 0xB5, 0xE8, UTF-8 "µ")
// 1e-6, n 1e-9, p 1e-12, f 1e-15; anything else 1. "4,7k" is 4700, "10m" 0.01.
double utl_atofsi(const char *text);
// utl_atoflen: a length with a unit suffix, in millimetres times factor: "inch", '"' or "'" 25.4;
// "mil" 0.0254; "um" (also with 0xB5, 0xE8 or UTF-8 "µ" for the u) 0.001; no known unit 1 (so
// "mm" counts as millimetres). Units ignore case; "," is read as ".".
double utl_atoflen(const char *text, double factor);
// utl_datetext: "%02d.%02d.%04d / %02d:%02d:%02d" (date-text buffer).
const char *utl_datetext(int day, int month, int year, int hour, int minute, int second);
// utl_localtime: the current local time; month 1..12, year with century; null places skipped.
void utl_localtime(int *second, int *minute, int *hour, int *day, int *month, int *year);
// utl_cmpdatetime: compares two dates with times (year, month, day, hour, minute, second
// decide in that order): 1 when the first is later, -1 when earlier, 0 when equal.
int utl_cmpdatetime(int s1, int mi1, int h1, int d1, int mo1, int y1, int s2, int mi2, int h2,
                    int d2, int mo2, int y2);
// utl_versiontext: fmt with its one "%s" replaced by kind 0 "V7.8", 1 and 2 "2013" (others "");
// fmt itself when the result would exceed 200 bytes; else the base-name buffer.
const char *utl_versiontext(const char *fmt, int kind);
// utl_versionnumber: kind 0 gives 49, kinds 1 and 2 give 1, kind 3 gives 2013, others -1.
int utl_versionnumber(int kind);

// ---- Names and lists -----------------------------------------------------------------------

// utl_strcmpnum: natural order: texts read as parts (a maximal run of digits, or one other
// byte); digit runs compare by length, then digit by digit (leading zeros count); other parts as
// unsigned bytes; a text that ends first is smaller. R2 < R10, 1 < 01. -1, 0 or 1.
int utl_strcmpnum(const char *a, const char *b);
// utl_wildmatch: 1 when pattern matches the whole name, else 0. "*" any run (also none), "?" one
// byte, "#m-n#" a whole run of digits whose value lies in m..n; a "#" that does not start such a
// complete form is an ordinary byte. An empty pattern matches only an empty name.
int utl_wildmatch(const char *name, const char *pattern);
// utl_wildmatchi: utl_wildmatch ignoring ASCII case.
int utl_wildmatchi(const char *name, const char *pattern);
// utl_splitname: splits name at its last run of digits into prefix, number, width (the run's
// length when it begins with "0", else 0) and suffix, letter flag 0. Without digits, a last
// character a..z/A..Z gives prefix = name without it, number = its code, letter flag 1. -1 when
// the value is INT_MAX, a run without leading zero stands in a name of limit - 10 or more bytes,
// or a name without digits does not end in a letter. prefix and suffix hold limit + 1 bytes.
int utl_splitname(const char *name, int limit, char *prefix, int *number, int *width, char *suffix,
                  int *letter);
// utl_makename: the reverse: with the letter flag prefix + (char)number (-1 when the prefix has
// limit or more bytes); else prefix + number ("%0*d" with width when width is not 0) + suffix
// (-1 when the prefix and suffix lengths plus 10 exceed limit). out holds limit + 1 bytes.
int utl_makename(char *out, int limit, const char *prefix, int number, int width,
                 const char *suffix, int letter);
// utl_nextname: the next name of a numbered series into out (41 bytes; may be name): the last
// digit run's value plus 1, keeping a zero-padded run's width (C09 -> C10); a name without digits
// whose last byte is a..y gets that letter's successor (net_a -> net_b). -1 (out untouched) when
// the value is INT_MAX, the suffix exceeds 40 bytes, a run without leading zero stands in a name
// of 30 or more bytes, or the name ends neither in digits nor in a..y.
int utl_nextname(char *out, const char *name);
// utl_listinsert: inserts name into the sorted comma list in list (ascending byte order, at most
// size bytes, size taken as 200 when larger; buffer size + 1); an equal entry leaves the list
// unchanged; the result is cut at size. Returns 0.
int utl_listinsert(char *list, const char *name, int size);
// utl_listfind: 2 when name is the list's first entry, 1 another entry, 0 absent (scans at most
// 201 bytes and stops at the first entry greater than name).
int utl_listfind(const char *list, const char *name);
// utl_stradd: appends add to the growing heap text *text (created when null; freed with utl_free).
// An empty add changes nothing. 0, or -1 when memory is short (*text is then freed and null).
int utl_stradd(char **text, const char *add);
// utl_lineadd: appends line and "\n" to *text like utl_stradd. 0 or -1.
int utl_lineadd(char **text, const char *line);
