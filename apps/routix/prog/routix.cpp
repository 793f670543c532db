// The program routix: the autorouter program.
#include "led_idle.h"
#include "rtp_shell.h"
#include "vis_entry.h"

int main(int argc, char **argv) { return vis_winmain(argc, argv, rtp_main, led_idle); }
