/*
 * Passes the process's arguments unchanged to ldr_main, whose return value becomes the exit code.
 */
#include "ldr.h"
int main(int argc, char **argv) { return ldr_main(argc, argv); }
