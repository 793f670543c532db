// fremdin: writing the converted board into the design file and the free-pin report.
//
// Elements (all replacing one of the same class and name), records of the layout element
// stream: six floats (workspace box, origin), records, 0.
//   103 "rp<code>"   pad: one copper polygon (16) per layer entry, or one on all layers (-1)
//   102 "rp<code>"   padstack: the pad placed unnamed (2), the drill (19) when it has one
//   101 "rll<L>" or "rgl<index>"  part macro: a pin (3) per library pin, the text "$" (18) and
//                    the body outline (16, kind 5) on the documentary layer -3
//   100 element      layout: a placed part (3) per component
//   200 element      layout netlist (netconv.h), mode 2
#include <algorithm>
#include <cstdio>

#include "fdi_int.h"

namespace {

enum {
  REC_END = 0,
  REC_UREFSHORT = 2,
  REC_NREFSHORT = 3,
  REC_POLY = 16,
  REC_TEXT = 18,
  REC_DRILL = 19,
  POLY_COPPER = 1,
  POLY_DOCLINE = 5,
  LAYER_ALL = -1,
  LAYER_DOC = -3,
};

constexpr double kPadMargin = 3.7795275590551185;   // 0.1 mm
constexpr double kStackMargin = 7.559055118110237;  // 0.2 mm
constexpr double kMacroMargin = 96;                 // 0.1 inch

// Token writing that remembers the first failure, so that a record reads as one sequence.
class Out {
 public:
  explicit Out(DdbHandle h) : h_(h) {}
  Out &i(int v) { return step(ddb_writeint(h_, v)); }
  Out &f(double v) { return step(ddb_writedbl(h_, v)); }
  Out &s(const char *v, int maxlen) { return step(ddb_writestr(h_, v, maxlen)); }
  Out &ref(int cls, const char *name) { return step(ddb_writeref(h_, cls, name)); }
  Out &box(double x0, double y0, double x1, double y1) { return f(x0).f(y0).f(x1).f(y1).f(0).f(0); }
  bool ok() const { return ok_; }

 private:
  Out &step(int r) {
    if (r != 0) ok_ = false;
    return *this;
  }
  DdbHandle h_;
  bool ok_ = true;
};

// Runs body on the element (cls, name) of the open file h; 0, or -1 with the database error.
template <class F>
int element(DdbHandle h, int cls, const char *name, F body) {
  if (ddb_elemcreate(h, cls, name, 1) != 0) return -1;
  Out out(h);
  body(out);
  if (!out.ok()) return -1;
  return ddb_elemclose(h);
}

// Runs body with the design file's handle h; a database error is printed as a line error with
// line 0.
template <class F>
int withdesign(DdbHandle h, F body) {
  ctl_state.line = 0;
  if (body(h) != 0) {
    ctl_ddberror();
    return -1;
  }
  return 0;
}

void rectangle(Out &o, int layer, double x, double y) {
  o.i(REC_POLY).i(4).i(layer).i(POLY_COPPER);
  o.i(0).f(-x).f(-y).i(0).f(x).f(-y).i(0).f(x).f(y).i(0).f(-x).f(y);
}

void circle(Out &o, int layer, double r) {
  o.i(REC_POLY).i(4).i(layer).i(POLY_COPPER);
  o.i(0).f(r).f(0).i(1).f(0).f(0).i(0).f(-r).f(0).i(1).f(0).f(0);
}

void shape(Out &o, int layer, const FdiPadLayer &e) {
  if (e.shape == 1)
    circle(o, layer, e.x);
  else
    rectangle(o, layer, e.x, e.y);
}

int writepad(DdbHandle h, int code, const FdiPad &pad) {
  double mx = std::max(0.0, pad.drill), my = std::max(0.0, pad.drill);
  for (const FdiPadLayer &e : pad.layer)
    if (e.shape != -1) mx = std::max(mx, e.x), my = std::max(my, e.y);
  char name[16];
  std::snprintf(name, sizeof name, "rp%d", code);
  int r = element(h, DDB_CLASS_LAYOUTPAD, name, [&](Out &o) {
    o.box(-mx - kPadMargin, -my - kPadMargin, mx + kPadMargin, my + kPadMargin);
    if (pad.all) {
      shape(o, LAYER_ALL, pad.layer[0]);
    } else {
      for (int l = 0; l < FDI_LAYERS; l++)
        if (pad.layer[l].shape != -1) shape(o, l, pad.layer[l]);
    }
    o.i(REC_END);
  });
  if (r != 0) return -1;
  return element(h, DDB_CLASS_LAYOUTPADSTACK, name, [&](Out &o) {
    o.box(-mx - kStackMargin, -my - kStackMargin, mx + kStackMargin, my + kStackMargin);
    o.i(REC_UREFSHORT).f(0).f(0).f(0).ref(DDB_CLASS_LAYOUTPAD, name);
    if (pad.drill > 0) o.i(REC_DRILL).f(0).f(0).f(pad.drill).i(0);
    o.i(REC_END);
  });
}

int writemacro(DdbHandle h, const FdiLibPart &lib) {
  return element(h, DDB_CLASS_LAYOUTPART, lib.macro().c_str(), [&](Out &o) {
    double w = lib.width, ht = lib.height;
    o.box(-kMacroMargin, -kMacroMargin, w + kMacroMargin, ht + kMacroMargin);
    for (const FdiLibPin &p : lib.pins) {
      char stack[16];
      std::snprintf(stack, sizeof stack, "rp%d", p.pad);
      o.i(REC_NREFSHORT).s(p.name.c_str(), FDI_NAMELEN).f(p.x).f(p.y).f(0);
      o.ref(DDB_CLASS_LAYOUTPADSTACK, stack);
    }
    o.i(REC_TEXT).s("$", 200).f(0).f(0).f(0).f(1).i(LAYER_DOC).i(0);
    o.i(REC_POLY).i(5).i(LAYER_DOC).i(POLY_DOCLINE);
    o.i(0).f(0).f(0).i(0).f(w).f(0).i(0).f(w).f(ht).i(0).f(0).f(ht).i(0).f(0).f(0);
    o.i(REC_END);
  });
}

}  // namespace

int fdi_writepads(DdbHandle design) {
  return withdesign(design, [](DdbHandle h) {
    for (int code = 0; code < FDI_PADCODES; code++)
      if (fdi_model.pads[code].defined && writepad(h, code, fdi_model.pads[code]) != 0) return -1;
    return 0;
  });
}

int fdi_writeparts(DdbHandle design) {
  return withdesign(design, [](DdbHandle h) {
    for (const FdiLibPart &lib : fdi_model.libs)
      if (writemacro(h, lib) != 0) return -1;
    return 0;
  });
}

int fdi_writelayout(DdbHandle design, const char *element) {
  return withdesign(design, [element](DdbHandle h) {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const FdiPart &p : fdi_model.parts) {
      x0 = std::min(x0, p.ox), y0 = std::min(y0, p.oy);
      x1 = std::max(x1, p.ox), y1 = std::max(y1, p.oy);
    }
    return ::element(h, DDB_CLASS_LAYOUTPLAN, element, [&](Out &o) {
      o.box(x0 - kMacroMargin, y0 - kMacroMargin, x1 + kMacroMargin, y1 + kMacroMargin);
      for (const FdiPart &p : fdi_model.parts) {
        o.i(REC_NREFSHORT).s(p.name.c_str(), FDI_NAMELEN).f(p.ox).f(p.oy).f(p.angle);
        o.ref(DDB_CLASS_LAYOUTPART, p.macro.c_str());
      }
      o.i(REC_END);
    });
  });
}

NcvNetlist fdi_netlist(const char *element) {
  NcvNetlist nl;
  nl.mode = NCV_MODE_CONVERT;
  nl.layout = element;
  for (const FdiNet &n : fdi_model.nets) nl.nets.push_back({n.name, n.number, 0, 0.0, 0, {}, {}});
  for (const FdiPart &p : fdi_model.parts) {
    NcvPart part;
    part.name = p.name;
    part.macro = p.macro;
    for (const FdiPin &pin : p.pins) {
      NcvPin q;
      q.name = pin.name;
      q.net = pin.net;
      part.pins.push_back(std::move(q));
    }
    nl.parts.push_back(std::move(part));
  }
  return nl;
}

// The netlist first; the connectivity caches, which it makes stale, go only after it was
// written, so that a failed write leaves them in place.
int fdi_writenetlist(DdbHandle design, const char *element) {
  NcvNetlist nl = fdi_netlist(element);
  return withdesign(design, [&](DdbHandle h) {
    if (ncv_writenetlist(h, element, nl) != 0) return -1;
    return ncv_deleteconn(h);
  });
}

int fdi_writefree(const char *report) {
  ctl_state.line = 0;
  if (ncv_writefree(report, ncv_freetext(fdi_netlist(""), NCV_FREE_PARTS)) != 0) {
    ctl_writeerror();
    return -1;
  }
  return 0;
}
