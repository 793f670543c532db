// Command input of the command loop.
#include "vis_getcmd.h"

#include "vis_entry.h"

// Holds the command loop state and returns -1 from the input and list calls.
VisCmdLoop vis_cmdloop;

int vis_waitidle() {
  // The flag is 1 only while vis_appidle runs, so code reached from there can tell this wait from
  // other idle calls.
  vis_cmdloop.idlewait = 1;
  int r = vis_appidle();
  vis_cmdloop.idlewait = 0;
  return r;
}

int vis_getcommand(int) { return -1; }
int vis_waitinput(int) { return -1; }
int vis_listselect(int, int, int, int) { return -1; }
int vis_listselectplain(int first, int last, int current) {
  return vis_listselect(0, first, last, current);
}
int vis_listpick(int, int, int, int) { return -1; }
int vis_pickmenuitem(int *, char *, char *, char *) { return -1; }
int vis_menupath(VisMenu *, int, int id) { return id; }
void vis_cmdloopreset() { vis_cmdloop = VisCmdLoop(); }
