// Console tool frame: loading the tool's message set.
#include "ctl_int.h"

// Placeholder until the message-language loader of the base library is in the tree: the
// built-in texts stay.
int ctl_loadset(const char *, CtlText *, int) { return 0; }
