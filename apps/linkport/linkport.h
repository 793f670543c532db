// linkport, the connection list conversion: turns a connection list (".con": its own CONNECT
// form and the CALAY, RACAL and MARCONI sections) into the layout netlist (class 200) of the
// project database, with the pins of every part taken from the layout library, and writes the
// free-pin report (".fre") with its net section.
#pragma once

#include <cstddef>

// lkp_main: the run of "LINKPORT projectname libraryfile" (argv[0] is the program); returns
// the exit code (0, or -1 seen by the shell as 255). All texts go to standard output.
int lkp_main(int argc, char **argv);

// The two halves of a run without the checks of its names, for the benchmarks that time them
// apart. lkp_readnets: the message set loaded ("linkportmsg"), the connection list `list` read
// against the project database `design` and the layout library `library` into the run's tables;
// 0, or -1 after every error was printed. *nets, when nets is given, is the number of nets read.
int lkp_readnets(const char *design, const char *library, const char *list, size_t *nets);
// lkp_writenets: the route widths of the nets given to their pins and the layout netlist of the
// tables read written into `design`; 0, or -1 after the error was printed.
int lkp_writenets(const char *design);
