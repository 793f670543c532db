// Router control: the pieces of the batch runner.
#pragma once

#include <string>

// rte_quotearg: text as a quoted argument of a User Language command string: in single quotes,
// each "'" written as "\'" (the command-string reader's escape). -1 for a text ending in "\",
// which the reader would take as an escaped closing quote; else 0.
int rte_quotearg(const char *text, std::string *out);
// rte_netstatcmd: the command string of a batch program's net visibility step,
// "netstat:sl3:'<file>':'<name>'" with both quoted by rte_quotearg. -1 when one cannot be
// quoted (the run then ends with "Ungueltiger Name '%s'!"); else 0.
int rte_netstatcmd(const char *file, const char *name, std::string *out);
