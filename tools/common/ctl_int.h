// Private parts of the console tool frame shared by its source files.
#pragma once

// Private to vux_toolframe: built only in its folder (VUX_OWN_vux_toolframe, cmake/vux.cmake).
#ifndef VUX_OWN_vux_toolframe
#error "ctl_int.h is private to vux_toolframe: include its public header"
#endif

#include "ctl_frame.h"

// ctl_bind: points the frame's print slots at the tool's texts (or the frame's built-ins).
void ctl_bind();
// ctl_builtin: the frame's built-in text of key, or null when the frame has none.
const char *ctl_builtin(const char *key);
// ctl_loadset: replaces the texts of table from the message set setname (language.vdb).
// 0, or -1 after the loader printed its failure line.
int ctl_loadset(const char *setname, CtlText *table, int count);
