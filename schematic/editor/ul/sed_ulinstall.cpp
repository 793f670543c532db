// Installation of dgr's own User Language functions.
#include "sed_ul.h"

void sed_ulinstall() { uli_installfuncs(sed_ulparfuncs, sed_nulparfuncs); }
