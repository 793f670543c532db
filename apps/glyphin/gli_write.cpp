// glyphin: the element writer.
//
// The new element is written with the overwrite flag, so the old font of that name goes only
// when the new one is complete: a failed write leaves the library with its old font. Its comment
// element (class 400 + 8192), which described the old font, is deleted afterwards. The writing
// is one change of the library: a failure gives it up, and a library made by the run is not
// kept.
#include "ddb_output.h"
#include "gli_int.h"

namespace {

// Closes the library after a failure; the failure's error stays the one reported.
int fail(DdbHandle h) {
  ctl_ddberror();
  return ddb_giveup(h);
}

}  // namespace

int gli_writefont(const char *library) {
  ctl_state.line = 0;
  ctl_setfile(library);
  DdbHandle h = ddb_open(library, DDB_OPEN_NEW);
  if (h < 0) {
    ctl_ddberror();
    return -1;
  }
  const char *name = gli_state.name;
  if (ddb_elemcreate(h, GLI_CLASS_FONT, name, 1) != 0) return fail(h);
  if (gli_fontwrite(h, &gli_state.font) != 0) return fail(h);
  if (ddb_elemclose(h) != 0) return fail(h);
  if (ddb_elemdelete(h, GLI_CLASS_FONT + DDB_CLASS_COMMENT, name) != 0 &&
      ddb_error.code != DDB_ERR_NOTFOUND)
    return fail(h);
  if (ddb_close(h) != 0) {
    ctl_ddberror();
    return -1;
  }
  return 0;
}
