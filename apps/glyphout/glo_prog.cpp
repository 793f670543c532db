// glyphout: process entry.
#include "glo_int.h"

int main(int argc, char **argv) { ctl_exit(glo_main(argc, argv)); }
