// Installation of dgr's own User Language functions.
#include "sed_autoname.h"
#include "sed_ul.h"

void sed_ulinstall() {
  // String parameters 6 and 10 name through the placement's automatic naming.
  sed_ulhooks().nextname = sed_nextname;
  sed_ulhooks().freesymname = sed_freesymname;
  uli_installfuncs(sed_ulparfuncs, sed_nulparfuncs);
  uli_installfuncs(sed_ulelemfuncs, sed_nulelemfuncs);
  uli_installfuncs(sed_ulpickfuncs, sed_nulpickfuncs);
  uli_installfuncs(sed_ulstorefuncs, sed_nulstorefuncs);
  uli_installfuncs(sed_ulplacefuncs, sed_nulplacefuncs);
  uli_installfuncs(sed_ulcheckfuncs, sed_nulcheckfuncs);
  sed_ulparamtable();
}
