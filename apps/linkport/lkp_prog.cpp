// linkport: process entry.
#include "ctl_frame.h"
#include "linkport.h"

int main(int argc, char **argv) { ctl_exit(lkp_main(argc, argv)); }
