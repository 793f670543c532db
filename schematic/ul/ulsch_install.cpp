// Installation of the schematic functions into the interpreter.
#include "ulsch_int.h"

void ulsch_install() {
  uli_installfuncs(ulsch_capfuncs, ulsch_ncapfuncs);
  uli_installfuncs(ulsch_lastfuncs, ulsch_nlastfuncs);
  uli_installfuncs(ulsch_rulefuncs, ulsch_nrulefuncs);
  uli_installfuncs(ulsch_scanfuncs, ulsch_nscanfuncs);
  uli_installfuncs(ulsch_conlistfuncs, ulsch_nconlistfuncs);
  ulsch_idxinstall();
  ulsch_conlistinstall();
}
