// The layout editor's User Language functions that pick, ask, read input and group state,
// select groups, highlight nets and generate test points.
#include "lyt_ulfn.h"

// Placeholder until the pick functions land.
const LytUlFunc lyt_ulpickfuncs[] = {{nullptr, nullptr}};
const int lyt_nulpickfuncs = 0;
