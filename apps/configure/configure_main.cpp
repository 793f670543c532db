/*
 * Hands the command line to cft_main, which ends the process itself.
 */
#include "cft.h"
int main(int argc, char **argv) { cft_main(argc, argv); }
