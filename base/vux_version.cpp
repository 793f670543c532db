#include "vux_version.h"

// Keeps the version text in the library so that every program links the same one.
extern const char vux_version_text[] = VUX_VERSION_TEXT;
