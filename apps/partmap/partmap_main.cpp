/*
 * Hands pkg_main and the idle routine pkg_waitevent to vis_winmain, whose result becomes the exit
 * status.
 */
#include "pkg_shell.h"
#include "vis_entry.h"
int main(int argc, char **argv) { return vis_winmain(argc, argv, pkg_main, pkg_waitevent); }
