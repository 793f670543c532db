// fremdin, the Redac ASCII input: converts a Redac ASCII board (".cdi") into pads,
// padstacks, part macros, a placed layout and its layout netlist in the project's design file,
// and writes the free-pin report (".fre").
#pragma once

// fdi_main: the run of "FREMDIN projectname [libraryfile]" (argv[0] is the program); returns
// the exit code (0, or -1 seen by the shell as 255). All texts go to standard output.
int fdi_main(int argc, char **argv);
