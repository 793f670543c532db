// The net name with a range that the bus commands ask: "d(0-2)" stands for d0, d1, d2. The
// question is a dialog with the candidate names and the bus's signals, or the message-line
// prompt when dialogs are refused (a queued answer carries the keep flag) or not wanted.
#pragma once

constexpr int SED_NETRANGEMAX = 140;  // bytes of a typed net name with range
constexpr int SED_LASTNETMAX = 40;    // bytes of the last net name

// A parsed range: members are name, number and suffix ("%s%d%s") from start to end by step.
struct SedNetRange {
  int range = 0;  // 1 when the text held "(...)"
  int start = 0, end = 0;
  int step = 1;  // default 1, negative when end is below start
  int plus = 0;  // "+" before ")"
};

// sed_lastnetname: the net name given last to the net name questions (at most 40 bytes; the
// default and the answer to an empty input).
char *sed_lastnetname();

// sed_asknetname: "Netzname ? ", or "Netzname (%s) ? " with name (SED_LASTNETMAX + 1 bytes, in:
// the default, editable; out: the answer) at most 40 bytes. The pointer text of the message line
// is "?". "?" lists the plan's known nets (sed_netnamelist) at the page shown last and pages
// forward with each further "?"; "?text" lists from the first name at or after text; "<" shows
// the page shown last and pages back with each further "<"; then the question comes again (a
// list failure ends with -1). The abort answer gives -1; an empty answer takes the last net name
// when there is one; the answer normalised (vis_inputname) becomes name and the last net name,
// or "Ungueltiger Name '%s'!" and -1.
int sed_asknetname(char *name);

// sed_parsenetrange: name, optionally "(" start "-" end ["," step] ["+"] ")" and a suffix;
// start, end and step are decimal numbers of 1 to 4 digits, the name ends at "(", everything
// after ")" is the suffix. name (namesize bytes) and suffix (suffixsize bytes) receive the parts,
// cut to fit. 0, or -1 for any other character, a missing ")" or a step of 0 (name emptied).
int sed_parsenetrange(const char *text, char *name, int namesize, char *suffix, int suffixsize,
                      SedNetRange *r);

// sed_asknetrange: asks the net name (name: SED_NETRANGEMAX + 1 bytes, the current name in, the
// name part out; suffix the same size). dialog 0, or a queued answer with the keep flag: the
// prompt "Netzname (Bereich) ? " (40 bytes), whose answer "?" comes back at once with 0. Else
// the dialog (placement 1010) titled "!Bus '%s'" with the bus name upper-cased, or "!Netzname
// (Bereich) ? " without one: the field (preset with the name or the last net name), the help
// line and the list of the candidate names upper-cased, "%s (global: %s)" for a signal of the
// bus in the net reference table and "%s (lokal)" for others (a candidate beginning with a blank,
// such as " Bussymbolpin: %s %s", as it stands, so that OK takes its last word), with the bus's
// other signals as "%s (extern: %s)" in name order between them; Cancel shows "Operation
// abgebrochen!" and gives -1; OK takes the field (after its last blank when it begins with one).
// An empty answer takes the last net name; a name that normalises to nothing shows "Ungueltiger
// Name '%s'!" and -1; else the answer becomes the last net name.
// The range is parsed into *r; a bad range empties name, shows "Ungueltiger Name!" and gives -1.
int sed_asknetrange(char *name, char *suffix, const char *bus, SedNetRange *r,
                    const char *const *cands, int ncands, int dialog);
