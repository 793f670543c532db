// opk: the User Language compiler's console program.
#include "opk.h"

int main(int argc, char **argv) { return opk_main(argc, argv) & 0xFF; }
