// The program artscope: the CAM view.
#include "cvw_shell.h"
#include "vis_entry.h"

int main(int argc, char **argv) { return vis_winmain(argc, argv, cvw_main, cvw_idlehook); }
