// wiremorph: private interface of its reader (grammar wmp_grammar.y, run wmp_run.cpp).
#pragma once

#include "ctl_desc.h"
#include "wiremorph.h"

extern const CtlLanguage wmp_language;
int wmpyyparse();

// wmp_actname: the last token as a name (wmp_takename) into wmp_model.lastname.
int wmp_actname();
