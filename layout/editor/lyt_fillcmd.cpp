// Copper fill commands: the fill menus, fill, fill removal and hatching.
#include "lyt_fillrun.h"

// Placeholder until the commands land.
int led_fillmenu(int) { return 0; }
int led_fillcmd(int) { return 0; }
int led_removefill(int) { return 0; }
int led_hatchcmd(int) { return 0; }
