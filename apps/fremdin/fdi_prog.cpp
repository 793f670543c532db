// fremdin: process entry.
#include "ctl_frame.h"
#include "fremdin.h"

int main(int argc, char **argv) { ctl_exit(fdi_main(argc, argv)); }
