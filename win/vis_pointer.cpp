// Pointer input, the crosshair and scrolling of the work area.
#include "vis_pointer.h"

VisPointer vis_pointer;

int vis_getinput() { return 0; }
int vis_readpointer() { return 0; }
void vis_showcursor(int) {}
void vis_drawcrosshair(int, int) {}
int vis_scrollupdate() { return 0; }
void vis_pointerreset() { vis_pointer = VisPointer(); }
