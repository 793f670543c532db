// Data-file lookup for programs: zz0053_strgetconffilename(variable, file name, kind) answers the
// path of a data file as every program of the suite finds its own (utl_findconfig): the
// variable's value, VUX_PROGDIR, the per-user, common and program folders, and for a file that
// exists nowhere yet the folder chosen by kind (0 program, 1 common, 2 per-user folder).
#include <string>

#include "uli_felem.h"
#include "uli_int.h"
#include "utl_path.h"
#include "utl_text.h"

namespace {

int f_strgetconffilename(UliProgram *p, UliCell *res) {
  const char *var = uli_cellstr(uli_param(p, 1)), *file = uli_cellstr(uli_param(p, 2));
  int kind = uli_cellint(uli_param(p, 3));
  if (!*var || !*file || kind < 0 || kind > 2 || !uli_param(p, 3))
    return uli_setstr(res, nullptr) < 0 ? -1 : 0;
  char path[UTL_PATHLEN + 1] = "";
  if (utl_findconfig(path, utl_progdir(), file, var, UTL_PATHLEN, kind) < 0)
    return uli_fail(ULI_ERR_NOMEM);
  return uli_setstr(res, path) < 0 ? -1 : 0;
}

const UliFuncDef defs[] = {
    {"zz0053_strgetconffilename", f_strgetconffilename},
};

}  // namespace

const UliFuncGroup uli_grp_path = {defs, sizeof defs / sizeof defs[0]};
