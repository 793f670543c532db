/*
 * Runs ste_main on the command line; once that returns, main yields 0.
 */
#include "ste.h"
int main(int argc, char **argv) { ste_main(argc, argv); }
