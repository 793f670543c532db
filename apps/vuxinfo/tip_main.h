// vuxinfo: the info tip of a design file on the console.
//
// Command line: vuxinfo FILE. Prints the tip (tip_build.h; error lines are part of it) and a
// line end, exit code 0; a file that cannot be summarised (missing, empty, not a design file)
// ends with -1 (255) after its error line, which standard error also gets with the file's
// name; another argument count prints "Aufruf: VUXINFO ddbfile\n", exit code -1. No banner.
// The program directory is that of the running program.
#pragma once

// tip_main: the program; exit code 0 or -1.
int tip_main(int argc, char **argv);
