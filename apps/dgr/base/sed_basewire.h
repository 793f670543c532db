// Wiring of the base commands into dgr's command table and editor operations.
#pragma once

// sed_basewire: the handlers of 0 (undo popup), 312, 801, 805..807, 809..813 (parameters), 1001
// and 9021 (main shell), 1002 (report), 1004 (backannotation) and the module switches 9007..9010,
// 9012..9014, 9020, 9041; the start configuration, library name and net highlight of the editor
// operations; the post-command net update of the display's services.
void sed_basewire();
