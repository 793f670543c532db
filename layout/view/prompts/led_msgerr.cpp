// Translators of the engines' error states into messages.
#include <cstdio>

#include "ldm_box.h"
#include "ldm_table.h"
#include "led_msg.h"
#include "led_state.h"
#include "rul_rules.h"
#include "uli.h"
#include "uli_errmsg.h"
#include "vis_dberr.h"
#include "vis_mbox.h"
#include "vis_msgline.h"

namespace {

// Router codes 128..148: message slot and whether the view zooms to the named part first.
struct RouterRow {
  int id;  // -1: general message
  // Set for router codes 132 and 144 to 147; the flag takes effect only when zoomtopart finds the
  // part and its box.
  bool zoom;
};
// The position is the mapping: code minus 128 picks the row, so code 132 takes the fifth one. A
// row inserted or moved shifts the codes after it, and the range check in led_routererror must
// match the row count.
constexpr RouterRow kRouter[] = {
    {LED_M_BADPOLY, false},     {LED_M_PSTKDOUBLE, false},  {LED_M_PSTKMISSING, false},
    {LED_M_MULTIPAD, false},    {LED_M_PINOUTSIDE, true},   {LED_M_NETS63, false},
    {LED_M_NOPIN, false},       {LED_M_PINMULTINET, false}, {LED_M_NETFEWPINS, false},
    {LED_M_PINCOPPER, false},   {LED_M_PINPIN, false},      {LED_M_VIAUNFIT, false},
    {LED_M_TRCOUTSIDE, false},  {LED_M_VIAOUTSIDE, false},  {LED_M_NETNUMDOUBLE, false},
    {LED_M_NOSTDVIADEF, false}, {LED_M_PARTDOUBLE, true},   {LED_M_PARTMISSING, true},
    {LED_M_PINMISSING, true},   {LED_M_SWAPDOUBLE, true},   {LED_M_NOCONN, false},
};

// Zooms the view to the box of the placed part named name, when there is one with a box.
void zoomtopart(const char *name) {
  LdmNode *node = nullptr;
  // With no such reference the view stays as it is and the caller still shows its message.
  if (ldm_findnamedref(name, &node) != 1 || !node) return;
  double x1, y1, x2, y2;
  if (ldm_entrybox(node->POOL, 0, 0, 0, 0, &x1, &y1, &x2, &y2) != 1) return;
  led_shellops().zoomrect(x1, y1, x2, y2);
}

// Rule codes 128..139 in order.
constexpr int kRule[] = {LED_M_RULCREATE, LED_M_RULACCESS,    LED_M_RULNOTDB,    LED_M_RULDAMAGED,
                         LED_M_RULNODB,   LED_M_RULFILE,      LED_M_RULNOTINDB,  LED_M_RULFORMAT,
                         LED_M_RULNOOBJ,  LED_M_RULOBJDOUBLE, LED_M_RULVARIABLE, LED_M_RULVERSION};

}  // namespace

// Returns 0 on every path. Code 6 shows nothing but still ends the placer, and a code without a
// case, 0 included, gets the general message.
int led_placererror() {
  const LedPlacerErrCode &e = led_st().placererr;
  const char *name = e.name.c_str();
  switch (e.code) {
    case 1: vis_errnomem(); return 0;  // the placer data stay for another try
    case 2: led_msgshow(LED_M_PLCALL); break;
    case 3: led_msgshow(LED_M_OPTCONFL); break;
    case 4: led_msgshow(LED_M_ABORTPREV); break;
    case 5: led_msgshow(LED_M_INTERNAL, e.detail); break;
    case 6: break;
    case 128: led_msgshow(LED_M_BADPOLY); break;
    case 129: led_msgshow(LED_M_BADPART); break;
    case 130: led_msgshow(LED_M_PARTDOUBLE, name); break;
    case 131: led_msgshow(LED_M_MACNOTLIB, name, e.library.c_str()); break;
    case 132: led_msgshow(LED_M_MACUNDEF, name); break;
    default: led_msgshow(LED_M_PLGENERAL); break;
  }
  // Reached by every code except 1. The name and detail are read from the shared state without a
  // copy, so the message comes first.
  led_shellops().placerterm();
  return 0;
}

// Unlike led_placererror this ends no engine, and it hands back the result of led_msgshow except
// for codes 1 and 7, which give 0.
int led_routererror() {
  const LedRouterErrCode &e = led_st().routererr;
  const char *name = e.name.c_str();
  switch (e.code) {
    case 1: vis_errnomem(); return 0;
    case 3: return led_msgshow(LED_M_OPTCONFL);
    case 4: return led_msgshow(LED_M_ABORTPREV);
    case 5: return led_msgshow(LED_M_INTERNAL, e.detail);
    case 7: return 0;
    default: break;
  }
  // Guards the table index: 148 gives 20, the last row. Low codes without a case, such as 0 or 2,
  // end here too.
  if (e.code < 128 || e.code > 148) return led_msgshow(LED_M_RTGENERAL);
  const RouterRow &r = kRouter[e.code - 128];
  if (r.zoom) zoomtopart(name);
  return led_msgshow(r.id, name);
}

int led_ruleerror() {
  // As unsigned, a negative code becomes a huge value and falls to the general message instead of
  // indexing below the table.
  unsigned code = static_cast<unsigned>(rul_errcode());
  switch (code) {
    case 0: return 0;
    case 1: vis_errnomem(); return 0;
    case 2: return led_msgshow(LED_M_RULINTERNAL, rul_errnum());
    case 3: return led_msgshow(LED_M_RULPARAM);
    default: break;
  }
  if (code < 128 || code > 139) return led_msgshow(LED_M_RULGENERAL);
  int id = kRule[code - 128];
  // The message decides the argument: code 135 gives index 7, the format message, which takes a
  // number; three others take a name and the rest none.
  if (id == LED_M_RULFORMAT) return led_msgshow(id, rul_errnum());
  if (id == LED_M_RULNOTINDB || id == LED_M_RULVARIABLE || id == LED_M_RULVERSION)
    return led_msgshow(id, rul_errname());
  return led_msgshow(id);
}

int led_ulmsgline(const char *progname, int line, const char *format) {
  char text[LED_MSGMAX + 1];
  uli_errformat(progname, format, line, nullptr, text, sizeof text);
  vis_errmsg(text);
  return 0;
}

int led_ulmsgfile(const char *progname, int line, const char *format) {
  char text[LED_MSGMAX + 1];
  // The detail comes from the global error state, so call this while that still describes the
  // error.
  uli_errformat(progname, format, line, uli_err.detail, text, sizeof text);
  vis_errmsg(text);
  return 0;
}

int led_ulerror(const char *progname) {
  int c = uli_err.code;
  switch (c) {
    case ULI_ERR_NOMEM: vis_errnomem(); return 0;
    case ULI_ERR_NONE: return 0;
    case ULI_ERR_DDB: vis_ddberrmsg(); return 0;
    default: break;
  }
  int line = uli_errline(c) ? uli_err.pos : 0;
  // The range test relies on the file error codes lying together in the enumeration; with an empty
  // detail the line form is used.
  bool file = c >= ULI_ERR_FILEACCESS && c <= ULI_ERR_FILEWRITE && uli_err.detail[0];
  if (file) return led_ulmsgfile(progname, line, uli_errentry(c));
  return led_ulmsgline(progname, line, uli_errentry(c));
}
