// glyphin: process entry.
#include "gli_int.h"

int main(int argc, char **argv) { ctl_exit(gli_main(argc, argv)); }
