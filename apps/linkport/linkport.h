// linkport, the connection list conversion: turns a connection list (".con": its own CONNECT
// form and the CALAY, RACAL and MARCONI sections) into the layout netlist (class 200) of the
// project database, with the pins of every part taken from the layout library, and writes the
// free-pin report (".fre") with its net section.
#pragma once

// lkp_main: the run of "LINKPORT projectname libraryfile" (argv[0] is the program); returns
// the exit code (0, or -1 seen by the shell as 255). All texts go to standard output.
int lkp_main(int argc, char **argv);
