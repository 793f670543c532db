// Name prompts and checks of the schematic commands on the message line (the answer may come from
// the interaction queue). The abort answer (the single character 0x03) is a cancel.
#pragma once

constexpr int SED_SYMNAMEMAX = 40;  // bytes of a symbol name (buffer: one more)

// sed_asksymname: "%Symbolname (%s) ? " with the current name in name (or "..." when it is "#",
// which empties the buffer first), "%Symbolname ? " without one; at most 40 characters. An
// empty answer gives 0 with an empty name; another answer is normalised (lower case, first
// word): 0 with the name, or "Ungueltiger Name '%s'!" and -1 (name unchanged). A cancel gives -1;
// a pointer text area that cannot be reset "Zu wenig Speicherplatz!" and -1.
int sed_asksymname(char name[SED_SYMNAMEMAX + 1]);
// sed_nodotddb: the check of an output file name: a design database name (ddb_isddbname: ".ddb"
// in any letter case, or an existing design database file) is refused with "Ungueltiger Name!"
// and -1; any other name gives 0.
int sed_nodotddb(const char *name);
