// The program dgr: the schematic editor.
#include "led_idle.h"
#include "sed_cmd.h"
#include "vis_entry.h"

int main(int argc, char **argv) { return vis_winmain(argc, argv, sed_main, led_idle); }
