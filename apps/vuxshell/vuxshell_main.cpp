/*
 * Passes the arguments, shl_main and shl_waitevent to vis_winmain, whose result becomes the exit
 * code.
 */
#include "shl.h"
#include "vis_entry.h"
int main(int argc, char **argv) { return vis_winmain(argc, argv, shl_main, shl_waitevent); }
