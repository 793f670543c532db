// The program cam: the CAM processor.
#include "cmp_shell.h"
#include "vis_entry.h"

int main(int argc, char **argv) { return vis_winmain(argc, argv, cmp_main, cmp_idlehook); }
