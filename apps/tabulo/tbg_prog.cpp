// tabulo: process entry.
#include "tbg_int.h"

int main(int argc, char **argv) { ctl_exit(tbg_main(argc, argv)); }
