// Display, typed conversion and read-back of numeric dialog field values.
#include "vis_units.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vis_expr.h"
#include "vis_names.h"

namespace {

// Message texts of this module.
enum { MSG_EXPR, MSG_BELOW, MSG_ABOVE };
const char *const kMessages[] = {
    "Ungueltiger Ausdruck bei '%s'!",
    "%s ausserhalb des Wertebereiches (Untergrenze: %s)!",
    "%s ausserhalb des Wertebereiches (Obergrenze: %s)!",
};

const double kDegPerRad = 57.29577951308232;
const double kRadPerDeg = 0.017453292519943295;
const double kInchPerMm = 0.03937007874015748;

// Number text of a value for messages and fields (vis_numstring; "inf", "-inf", "nan" for
// values that are not finite). out: 64 bytes.
void numtext(char *out, int decimals, double v) {
  if (std::isnan(v)) {
    std::strcpy(out, "nan");
  } else if (std::isinf(v)) {
    std::strcpy(out, v < 0 ? "-inf" : "inf");
  } else {
    vis_numstring(out, decimals, v);
  }
}

// The first 80 bytes of a field's text; with commas every "," becomes ".".
std::string fieldtext(const char *text, bool commas) {
  std::string t(text ? text : "");
  if (t.size() > VIS_FIELDTEXT - 1) t.resize(VIS_FIELDTEXT - 1);
  if (commas)
    for (char &c : t)
      if (c == ',') c = '.';
  return t;
}

void clearreport(VisFieldReport *rep) {
  rep->message[0] = 0;
  rep->selstart = 0;
  rep->sellen = 0;
}

// Value shown by a real field for a value in program units (radians for angles).
double shownvalue(const VisNumField *f, double v, int unitcode, double scale) {
  if (f->flags & VIS_DF_LENGTH) return v / (scale * vis_unitfactor(unitcode));
  if (f->flags & VIS_DF_ANGLE) return v * kDegPerRad;
  return v;
}

// An angle in radians brought into 0 .. 2 pi.
double turnangle(double v) { return v - std::floor(v * 0.15915494309189535) * 6.283185307179586; }

// Value in program units (radians in 0 .. 2 pi) of a value typed in a real field's unit.
double storedvalue(const VisNumField *f, double v, int unitcode, double scale) {
  if (f->flags & VIS_DF_LENGTH) return v * scale * vis_unitfactor(unitcode);
  if (f->flags & VIS_DF_ANGLE) v = turnangle(v * kRadPerDeg);
  return v;
}

void exprerror(VisFieldReport *rep, int pos, const char *token) {
  std::snprintf(rep->message, sizeof rep->message, kMessages[MSG_EXPR], token);
  rep->selstart = pos;
  rep->sellen = vis_eval.tokkind == VIS_TK_END ? 0 : int(std::strlen(token));
}

// Range check of a converted value (program units; integer fields: the value before it is cut
// to an int). 0 when it may be stored, else -1 with the range message.
int rangecheck(const VisNumField *f, double v, int unitcode, double scale, VisFieldReport *rep) {
  bool below, above;
  double lo, hi;
  if (f->real) {
    lo = f->rmin;
    hi = f->rmax;
  } else {
    lo = f->aux;
    hi = f->action;
    v = std::trunc(v);
  }
  below = std::isnan(v) || v == -HUGE_VAL || (!f->real && v < INT_MIN) ||
          ((f->flags & VIS_DF_CHECKMIN) && v < lo);
  above = !below &&
          (v == HUGE_VAL || (!f->real && v > INT_MAX) || ((f->flags & VIS_DF_CHECKMAX) && v > hi));
  if (!below && !above) return 0;
  int decimals = f->real ? f->action : 0;
  char vt[64], lt[64];
  if (f->real) {
    v = shownvalue(f, v, unitcode, scale);
    lo = shownvalue(f, lo, unitcode, scale);
    hi = shownvalue(f, hi, unitcode, scale);
  }
  numtext(vt, decimals, v);
  numtext(lt, decimals, below ? lo : hi);
  std::snprintf(rep->message, sizeof rep->message, kMessages[below ? MSG_BELOW : MSG_ABOVE], vt,
                lt);
  rep->selstart = 0;
  rep->sellen = -1;
  return -1;
}

// The leading decimal number of a text (atof: blanks, a sign, digits, fraction, exponent;
// 0 without one), independent of the locale.
double leadingnumber(const std::string &t) {
  size_t i = t.find_first_not_of(" \t");
  if (i == std::string::npos) return 0;
  bool neg = false;
  if (t[i] == '+' || t[i] == '-') neg = t[i++] == '-';
  std::string s = t.substr(i);
  if (!s.empty() && s[0] == '.') s.insert(s.begin(), '0');
  double v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  return neg ? -v : v;
}

// atoi of a text, cut to the range of an int.
long long leadingint(const std::string &t) { return std::strtoll(t.c_str(), nullptr, 10); }

// Evaluates body for a typing step: true and *v, or false with the error in rep.
bool evaltyped(const VisNumField *f, const std::string &body, int unitcode, double scale, double *v,
               VisFieldReport *rep) {
  int pos;
  char token[VIS_EVAL_TOKLEN + 1];
  if (vis_evalfield(body.c_str(), &pos, token, v) < 0) {
    exprerror(rep, pos, token);
    return false;
  }
  if (!std::isfinite(*v)) {
    rangecheck(f, f->real ? storedvalue(f, *v, unitcode, scale) : *v, unitcode, scale, rep);
    return false;
  }
  return true;
}

// Live range refusal: true and the stored value's text in out when the text lies beyond a
// live-checked limit.
bool liverefused(const VisNumField *f, const std::string &t, int unitcode, double scale,
                 char *out) {
  if (!(f->flags & (VIS_DF_LIVEMIN | VIS_DF_LIVEMAX)) || t.empty()) return false;
  if (f->real) {
    double v = storedvalue(f, leadingnumber(t), unitcode, scale);
    if (!(((f->flags & VIS_DF_LIVEMIN) && v < f->rmin) ||
          ((f->flags & VIS_DF_LIVEMAX) && v > f->rmax)))
      return false;
    int decimals = f->action < 0 ? 0 : f->action > 30 ? 30 : f->action;
    std::snprintf(out, VIS_FIELDTEXT, "%.*f", decimals, shownvalue(f, f->rval, unitcode, scale));
    return true;
  }
  long long v = leadingint(t);
  if (!(((f->flags & VIS_DF_LIVEMIN) && v < f->aux) ||
        ((f->flags & VIS_DF_LIVEMAX) && v > f->action)))
    return false;
  std::snprintf(out, VIS_FIELDTEXT, "%d", f->ival);
  return true;
}

}  // namespace

double vis_unitfactor(int unitcode) {
  switch (unitcode) {
    case 1: return 25.4;
    case 2: return 0.0254;
    case 3: return 0.001;
    default: return 1.0;
  }
}

void vis_fieldtext(char *out, const VisNumField *f, int unitcode, double scale) {
  if (!f->real) {
    std::snprintf(out, VIS_FIELDTEXT, "%d", f->ival);
    return;
  }
  char t[64];
  numtext(t, f->action, shownvalue(f, f->rval, unitcode, scale));
  std::snprintf(out, VIS_FIELDTEXT, "%s", t);
}

int vis_evalfield(const char *text, int *pos, char *token, double *value) {
  vis_evalreset();
  if (vis_evalexpr(text) == 0 && vis_eval.depth == 1) {
    *value = vis_eval.stack[0];
    return 0;
  }
  *pos = vis_eval.tokpos;
  std::snprintf(token, VIS_EVAL_TOKLEN + 1, "%s",
                vis_eval.tokkind == VIS_TK_END ? "Termende" : vis_eval.token);
  return -1;
}

int vis_fieldread(VisNumField *f, const char *text, int unitcode, double scale,
                  VisFieldReport *rep) {
  clearreport(rep);
  std::string t = fieldtext(text, f->real != 0);
  if (!f->real && t.empty()) return 0;
  int pos;
  char token[VIS_EVAL_TOKLEN + 1];
  double v;
  char shown[VIS_FIELDTEXT];
  if (f->real) vis_fieldtext(shown, f, unitcode, scale);
  if (f->real && t == fieldtext(shown, true)) {
    // The text shown for the value, unchanged: the value itself, not its rounding.
    v = (f->flags & VIS_DF_ANGLE) ? turnangle(f->rval) : f->rval;
  } else if (vis_evalfield(t.c_str(), &pos, token, &v) < 0) {
    exprerror(rep, pos, token);
    return -1;
  } else if (f->real) {
    v = storedvalue(f, v, unitcode, scale);
  }
  if (rangecheck(f, v, unitcode, scale, rep) < 0) return -1;
  if (f->real)
    f->rval = v;
  else
    f->ival = int(std::trunc(v));
  return 0;
}

int vis_fieldtype(const VisNumField *f, const char *text, int unitcode, double scale, int focuslost,
                  char *newtext, VisFieldReport *rep) {
  clearreport(rep);
  std::string t = fieldtext(text, true);
  bool changed = false;
  char last = t.empty() ? 0 : t.back();
  double factor = 0;  // conversion of a unit suffix, 0 none
  if (f->real && (f->flags & VIS_DF_LENGTH) && unitcode == 0 && last == '"') factor = 25.4;
  if (f->real && (f->flags & VIS_DF_LENGTH) && unitcode != 0 && last == 'm') factor = kInchPerMm;
  if (f->real && (f->flags & VIS_DF_ANGLE) && (last == 'r' || last == 'R')) factor = kDegPerRad;
  // Typed millimetres become the field's unit: inches for unit code 1 (0.03937...), mils and
  // micrometres for codes 2 and 3, millimetres for the other codes.
  if (factor == kInchPerMm) factor = 1.0 / vis_unitfactor(unitcode);
  double v;
  char shown[64];
  if (factor != 0) {
    t.pop_back();
    if (!evaltyped(f, t, unitcode, scale, &v, rep)) {
      std::snprintf(newtext, VIS_FIELDTEXT, "%s", t.c_str());
      return VIS_TYPE_ERROR;
    }
    vis_numstring(shown, f->action, v * factor);
    t = shown;
    changed = true;
  }
  bool equals = !t.empty() && t.back() == '=';
  if (equals || (focuslost && t.find_first_not_of(' ') != std::string::npos)) {
    if (equals) t.pop_back();
    if (!evaltyped(f, t, unitcode, scale, &v, rep)) {
      std::snprintf(newtext, VIS_FIELDTEXT, "%s", t.c_str());
      return VIS_TYPE_SKIPERR;
    }
    vis_numstring(shown, f->real ? f->action : 0, v);
    changed = changed || t != shown || equals;
    t = shown;
  }
  if (liverefused(f, t, unitcode, scale, newtext)) return VIS_TYPE_TEXT;
  std::snprintf(newtext, VIS_FIELDTEXT, "%s", t.c_str());
  return changed ? VIS_TYPE_TEXT : VIS_TYPE_KEEP;
}

const char *vis_unsetshow(const char *text) {
  return text && std::strcmp(text, "\001") == 0 ? "!nicht_gesetzt!" : text;
}

const char *vis_unsetread(const char *text) {
  return text && std::strcmp(text, "!nicht_gesetzt!") == 0 ? "\001" : text;
}
