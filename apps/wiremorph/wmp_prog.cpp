// wiremorph: process entry.
#include "wiremorph.h"

int main(int argc, char **argv) { ctl_exit(wmp_main(argc, argv)); }
