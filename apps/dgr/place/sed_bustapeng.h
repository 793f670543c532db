// The bus tap edits: a picked bus tap renamed, moved along its bus or deleted. Each makes a new
// version of the bus line (its rules and other taps copied) under the command's undo step.
#pragma once

// sed_renamebustap: the bus tap at (x, y) gets a new name from the net name dialog with the names
// on its bus as candidates (sed_bustapnames) and the old name as default, or from its prompt
// "Netzname (Bereich) ? " when queued answers keep dialogs closed; a range is no name. 0 nothing
// picked, cancelled or refused; 1 renamed (also after a macro failure that left the
// plan as it was); 2 when the bus's net names, a separator and the new name exceed 40 bytes
// ("Namenskombination Bus '%s'/Bustap '%s' %d Zeichen zu lang!"); -1 when the net update ran out
// of memory.
int sed_renamebustap(double x, double y);
// sed_movebustap: the bus tap at (x, y) deleted (del 1: "Bustap '%s' geloescht.") or placed again
// along its bus (sed_placebustap); unless the plan rule "bustap_mode" holds 4 its connection
// follows it. 0 nothing picked; 1 done or cancelled (a cancel takes the command back); -1 on
// lack of memory.
int sed_movebustap(double x, double y, int del);
