// qmorph, the Valid netlist conversion: turns the expanded part list "pstxprt.dat" and net
// list "pstxnet.dat" of the current directory into the logical netlist, part lists and minimal
// logical definitions of a project database, as one plan named "valid".
#pragma once

// qmp_main: the run of "QMORPH projectname" (argv[0] is the program); returns the exit code
// (0, or -1 seen by the shell as 255). All texts go to standard output.
int qmp_main(int argc, char **argv);
