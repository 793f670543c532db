// The program lyt: the layout editor.
#include "led_idle.h"
#include "lyt_cmd.h"
#include "vis_entry.h"

int main(int argc, char **argv) { return vis_winmain(argc, argv, led_main, led_idle); }
