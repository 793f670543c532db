// Small prompts and refusals that the schematic commands share.
#pragma once

// sed_refuse: "Befehl ohne geladenes Element nicht erlaubt!" without an element, else "Befehl
// auf %sebene nicht erlaubt!" with the loaded class's name. -1.
int sed_refuse();
// sed_askparname: asks a name on the message line with prompt (one "%s": the current name, or
// "-" when it is empty). The answer is reduced to its first word in lower case (at most 40
// bytes) into name. 0 with a name; -1 for an empty or cancelled answer, or after "Ungueltiger
// Name '%s'!" for one that becomes empty.
int sed_askparname(char *name, const char *prompt);
