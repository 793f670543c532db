// Menu display: side list, menu bar, pull-down and popup menus, menu tree.
#include "vis_menudisp.h"

// Gives fixed answers to menu queries and lets the drawing calls return without effect: a column
// setting reads as VIS_MENUCOLSMIN whatever its text, and asking a menu yields 9000. The side list
// state in vis_side is the data kept here, and vis_menudispreset returns it to its initial value.
VisSideList vis_side;

void vis_menuenv() {}
int vis_menucolsvalue(const char *) { return VIS_MENUCOLSMIN; }
// Gives 1 without reading the entry.
int vis_entryenabled(const VisMenuEntry *) { return 1; }
unsigned vis_setmenuclass(int) { return VIS_ALWAYSBIT; }
int vis_menusettext(int, const char *, int) { return 0; }
int vis_getmenuitem(int, int, const char *, char *) { return -1; }
int vis_menulayout(int) { return 0; }
void vis_menushow(int, VisMenu *) {}
void vis_showmenu(int) {}
void vis_closemenu(int) {}
void vis_menurepaint(int, int) {}
int vis_askmenu(int, int) { return 9000; }
void vis_listmark(int, int) {}
void vis_listtext(int, int, const char *) {}
void vis_listsepline(int, int) {}
void vis_listclear(int, int) {}
void vis_listzone(int, int, int) {}
void vis_listrowredraw(int, const char *) {}
int vis_listrows() { return 0; }
int vis_menubarupdate(int, int) { return 0; }
void vis_menubuildpopup(VisMenu *) {}
void vis_treebuild() {}
void vis_treeexpand(int, int) {}
void vis_menukeyset(int, int, const char *) {}
void vis_menukeyclr(int) {}
void vis_menudispreset() { vis_side = VisSideList{}; }
