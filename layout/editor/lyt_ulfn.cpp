// Installation of the layout editor's User Language functions and their shared conventions.
#include "lyt_ulfn.h"

// Placeholder until the parameter functions land.
const LytUlFunc lyt_ulparfuncs[] = {{nullptr, nullptr}};
const int lyt_nulparfuncs = 0;
void lyt_ulinstall() {}
