// Fuzz target of the numeric field input: the bytes are a text typed into a dialog field,
// evaluated as an expression, converted while typing and read back into an integer, a length
// and an angle field.
#include <cstdint>
#include <string>

#include "vis_expr.h"
#include "vis_units.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string text(reinterpret_cast<const char *>(data), size);
  text = text.c_str();  // a field's text ends at its first zero byte
  int pos;
  char token[VIS_EVAL_TOKLEN + 1];
  double value;
  vis_evalfield(text.c_str(), &pos, token, &value);
  VisNumField fields[] = {
      {0, VIS_DF_CHECKMIN | VIS_DF_LIVEMAX, -10, 10, 0, 0, 0, 0},
      {1, VIS_DF_LENGTH | VIS_DF_CHECKMAX | VIS_DF_LIVEMIN, 0, 3, 0, 0, 9600, 960},
      {1, VIS_DF_ANGLE | VIS_DF_LIVEMIN | VIS_DF_LIVEMAX, 0, 40, 0, 0.5, 1, 0.75},
  };
  for (VisNumField &f : fields) {
    char out[VIS_FIELDTEXT];
    VisFieldReport rep;
    for (int unit = 0; unit < 4; ++unit) {
      vis_fieldtype(&f, text.c_str(), unit, 37.795275590551185, unit & 1, out, &rep);
      vis_fieldread(&f, out, unit, 37.795275590551185, &rep);
      vis_fieldread(&f, text.c_str(), unit, 37.795275590551185, &rep);
      vis_fieldtext(out, &f, unit, 37.795275590551185);
    }
  }
  return 0;
}
