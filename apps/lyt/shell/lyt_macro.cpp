// Definitions of library elements for the macro table of the loaded element: taken from the
// current design file first and from the library file second, and copied from the library
// into the design file so that a saved layout refers only to elements its own file holds.
#include "ddb.h"
#include "ddb_copy.h"
#include "ldm_elem.h"
#include "led_msg.h"
#include "led_state.h"
#include "lyt_batch.h"
#include "vis_dberr.h"

int led_loadmacro(int cls, const char *name, int *fromlib, const char *library) {
  if (!name) name = "";
  if (!library) library = "";
  const char *file = led_st().file.c_str();
  int lib = 0;
  const char *src = file;
  int e = ldm_elemexists(file, cls, name);
  if (e == 0) {
    if (!library[0]) {
      led_msgnolib();
      return -1;
    }
    lib = 1;
    src = library;
  } else if (e != 1) {
    vis_ddberrmsg();
    return -1;
  }
  int r = ldm_loadmacro(src, cls, name, -1);
  if (r >= 0) {
    if (fromlib) *fromlib = lib;
    return r;
  }
  int code = ddb_error.code;
  // The loader answers -2 (not found) also when the element itself is missing: that is the
  // "not in the library" case, not a missing referenced element.
  if (code == DDB_ERR_NOTFOUND && ldm_elemexists(src, cls, name) == 0) {
    led_msgnotinlib(cls, name, src);
  } else if (r == -2) {
    led_msgnoparts();
  } else if (code == DDB_ERR_NOTFOUND) {
    led_msgnotinlib(cls, name, src);
  } else {
    vis_ddberrmsg();
  }
  return -1;
}
