// qmorph: process entry.
#include "ctl_frame.h"
#include "qmorph.h"

int main(int argc, char **argv) { ctl_exit(qmp_main(argc, argv)); }
