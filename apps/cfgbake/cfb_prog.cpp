// cfgbake: process entry.
#include "cfb_int.h"

int main(int argc, char **argv) { ctl_exit(cfb_main(argc, argv)); }
