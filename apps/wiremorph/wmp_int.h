// wiremorph: private interface of its reader (grammar wmp_grammar.y, run wmp_run.cpp).
#pragma once

// Private to vux_wiremorph: built only in its folder (VUX_OWN_vux_wiremorph, cmake/vux.cmake).
#ifndef VUX_OWN_vux_wiremorph
#error "wmp_int.h is private to vux_wiremorph: include its public header"
#endif

#include "ctl_desc.h"
#include "wiremorph.h"

extern const CtlLanguage wmp_language;
int wmpyyparse();

// wmp_actname: the last token as a name (wmp_takename) into wmp_model.lastname.
int wmp_actname();
