// vuxinfo: the info tip of a design file on the console.
//
// Command line: vuxinfo FILE. Prints the tip (tip_build.h; error lines are part of it) and a
// line end, exit code 0; another argument count prints "Aufruf: VUXINFO ddbfile\n", exit code
// -1 (255). No banner. The program directory is that of the running program.
#pragma once

// tip_main: the program; exit code 0 or -1.
int tip_main(int argc, char **argv);
