// Pieces of the settings dialogs that the window programs share: the defaults question that
// hands a set of settings to the User Language program iniedit, and the check of an output file
// name.
#pragma once

// rtp_inidefaults: "Einstellungen als Default in vux.ini speichern ?"; on yes the command string
// "iniedit:'<set>'" runs from the program database. 1 yes, 0 no.
int rtp_inidefaults(const char *set);
// rtp_outnamecheck: an empty name passes; a design database name (".ddb" in any letter case, or
// an existing design database) is refused with "Ungueltiger Name!", then the error box
// "Ungueltiger Ausgabedateiname '%s'!" with the name. 0 passed, -1 refused.
int rtp_outnamecheck(const char *name);
