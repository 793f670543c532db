// The layout editor's User Language functions that store, change and delete elements.
#include "lyt_ulfn.h"

// Placeholder until the store functions land.
const LytUlFunc lyt_ulstorefuncs[] = {{nullptr, nullptr}};
const int lyt_nulstorefuncs = 0;
