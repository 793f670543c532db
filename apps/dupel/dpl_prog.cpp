// dupel: process entry.
#include "dupel.h"

int main(int argc, char **argv) { dpl_main(argc, argv); }
