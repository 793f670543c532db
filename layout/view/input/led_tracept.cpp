// The edited trace point list: growable-array helpers, cleaning, length and the plane test.
#include "led_tracept.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <new>

#include "geo_point.h"
#include "ldm_table.h"
#include "led_state.h"
#include "vis_mbox.h"

namespace {

constexpr double kTol = 0.01;     // coinciding coordinates, collinear cross products
constexpr double kAngTol = 1e-4;  // straight direction changes (radians)
constexpr double kZero = 1e-20;   // equal widths
constexpr double kPi = 3.14159265358979323846;

// Makes room for at least need records: a null array is allocated afresh, a full one replaced
// by a larger one holding the count records. Capacities are multiples of the growth step.
// 0, or -1 when memory is short (nothing changed).
int reserve(LedTracePoint **buffer, int *count, int *capacity, long long need) {
  assert(*buffer || *count == 0);
  if (*buffer && need <= *capacity) return 0;
  long long cap = (need + LED_TPSTEP - 1) / LED_TPSTEP * LED_TPSTEP;
  if (cap > (1 << 28)) return -1;
  LedTracePoint *p = new (std::nothrow) LedTracePoint[cap];
  if (!p) return -1;
  if (*buffer) std::copy(*buffer, *buffer + *count, p);
  delete[] * buffer;
  *buffer = p;
  *capacity = static_cast<int>(cap);
  return 0;
}

bool same(const LedTracePoint &a, const LedTracePoint &b) {
  return std::fabs(a.x - b.x) <= kTol && std::fabs(a.y - b.y) <= kTol;
}

// Vias count as fixed points of the net.
bool viasfixed(int net) { return led_st().viakeep != 0 || led_netonplane(net) == 1; }

// Angle of the segment from a to b; a segment of coinciding points has none (false).
bool direction(const LedTracePoint &a, const LedTracePoint &b, double *angle) {
  if (same(a, b)) return false;
  *angle = std::atan2(double(b.y) - a.y, double(b.x) - a.x);
  return true;
}

// The interior corner i lies on a straight line through its neighbours (or doubles back).
bool straight(const LedTracePoint *p, int i) {
  double in = 0, out = 0;
  if (!direction(p[i - 1], p[i], &in) || !direction(p[i], p[i + 1], &out)) return true;
  double d = std::fmod(out - in, 2 * kPi);
  if (d < 0) d += 2 * kPi;
  return d <= kAngTol || std::fabs(d - kPi) <= kAngTol || 2 * kPi - d <= kAngTol;
}

bool corner(const LedTracePoint &p) { return p.type == GEO_PT_CORNER; }

// Removes record i; a via and the mark pass to the next record when it has none.
void mergeintonext(LedTracePoint **buffer, int *count, int i) {
  LedTracePoint &from = (*buffer)[i], &to = (*buffer)[i + 1];
  if (to.viadef < 0 && !to.vianode) {
    to.viadef = from.viadef;
    to.vianode = from.vianode;
  }
  if (from.mark) to.mark = from.mark;
  led_tpdelete(buffer, count, i, 1);
}

double dist(const LedTracePoint &a, const LedTracePoint &b) {
  return std::hypot(double(b.x) - a.x, double(b.y) - a.y);
}

// Length of the arc from p[k] about the centre p[k + 1] to p[k + 2].
double arclength(const LedTracePoint *p, int k) {
  const LedTracePoint &s = p[k], &c = p[k + 1], &e = p[k + 2];
  double a0 = std::atan2(double(s.y) - c.y, double(s.x) - c.x);
  double a1 = std::atan2(double(e.y) - c.y, double(e.x) - c.x);
  double sweep = c.type == GEO_PT_CCW ? a1 - a0 : a0 - a1;
  sweep = std::fmod(sweep, 2 * kPi);
  if (sweep < 0) sweep += 2 * kPi;
  return dist(s, c) * sweep;
}

}  // namespace

int led_tpadd(LedTracePoint **buffer, int *count, int *capacity) {
  if (reserve(buffer, count, capacity, (long long)*count + 1) != 0) return -1;
  (*buffer)[*count] = LedTracePoint{};
  return (*count)++;
}

int led_tpinsert(LedTracePoint **buffer, int *count, int *capacity, int position, int n) {
  if (position < 0 || position > *count || n < 0) return -1;
  if (n == 0) return 0;
  if (reserve(buffer, count, capacity, (long long)*count + n) != 0) return -1;
  LedTracePoint *p = *buffer;
  std::copy_backward(p + position, p + *count, p + *count + n);
  // Opened records past the old end have no old contents.
  for (int i = std::max(position, *count); i < position + n; ++i) p[i] = LedTracePoint{};
  *count += n;
  return 0;
}

int led_tpdelete(LedTracePoint **buffer, int *count, int position, int n) {
  if (position < 0 || n < 0 || position > *count - n) return -1;
  if (n == 0) return 0;
  LedTracePoint *p = *buffer;
  std::copy(p + position + n, p + *count, p + position);
  *count -= n;
  if (*count == 0) led_tpfree(buffer, count);
  return 0;
}

void led_tpfree(LedTracePoint **buffer, int *count) {
  delete[] * buffer;
  *buffer = nullptr;
  *count = 0;
}

int led_tpcopy(const LedTracePoint *source, int n, LedTracePoint **buffer, int *count,
               int *capacity) {
  if (n < 0) return -1;
  if (n == 0) {
    led_tpfree(buffer, count);
    return 0;
  }
  if (*buffer && n <= *capacity) {
    // Also right when the source lies inside the list.
    std::copy(source, source + n, *buffer);
    *count = n;
    return 0;
  }
  LedTracePoint *p =
      new (std::nothrow) LedTracePoint[(n + LED_TPSTEP - 1) / LED_TPSTEP * LED_TPSTEP];
  if (!p) {
    vis_errnomem();
    return -1;
  }
  std::copy(source, source + n, p);
  delete[] * buffer;
  *buffer = p;
  *count = n;
  *capacity = (n + LED_TPSTEP - 1) / LED_TPSTEP * LED_TPSTEP;
  return 0;
}

int led_netonplane(int net) {
  if (net < 0) return 0;
  for (int owner : ldm_elem.state.pownet)
    if (owner == net) return 1;
  for (const LdmNode *n = ldm_tab.livehead; n; n = n->next) {
    const LdmEntry *e = ldm_entry(n->POOL);
    if (!e || e->TYP != LDM_ITEM_POLY || !e->data) continue;
    const LdmPoly *poly = static_cast<const LdmPoly *>(e->data);
    if (poly->TYP == LDM_POLY_FILL && poly->TREE == net) return 1;
  }
  return 0;
}

void led_simplifytrace(LedTracePoint **buffer, int *count, int net) {
  bool fixed = viasfixed(net);
  int i = 1;
  while (i <= *count - 2) {
    const LedTracePoint *p = *buffer;
    if (corner(p[i]) && corner(p[i + 1]) && i < *count - 2 && same(p[i], p[i + 1])) {
      mergeintonext(buffer, count, i);
      continue;
    }
    if (corner(p[i - 1]) && corner(p[i]) && corner(p[i + 1]) && p[i].layer == p[i - 1].layer &&
        std::fabs(double(p[i].width) - p[i - 1].width) <= kZero && !(fixed && p[i].viadef >= 0) &&
        straight(p, i)) {
      led_tpdelete(buffer, count, i, 1);
      continue;
    }
    ++i;
  }
}

double led_tracelength(const LedTracePoint *buffer, int count, int skipped, int skipneighbours,
                       int net) {
  bool fixed = viasfixed(net);
  auto skip = [&](int k) {
    if (skipped < 0) return false;
    return k == skipped || (skipneighbours && (k == skipped - 1 || k == skipped + 1));
  };
  const LedTracePoint *p = buffer;
  double sum = 0;
  int k = 0;
  while (k + 1 < count) {
    if (k + 2 < count && !corner(p[k + 1])) {  // arc from k about k + 1 to k + 2
      if (!skip(k) && !skip(k + 1)) {
        if (same(p[k + 2], p[k + 1])) return sum + dist(p[k], p[k + 1]);
        sum += arclength(p, k);
      }
      k += 2;
      continue;
    }
    if (skip(k)) {
      ++k;
      continue;
    }
    // A straight run: further segments join while they continue collinear.
    int first = k;
    while (k + 2 < count && corner(p[k + 1]) && corner(p[k + 2]) && !skip(k + 1) &&
           p[k + 1].layer == p[k].layer &&
           std::fabs(double(p[k + 1].width) - p[k].width) <= kZero &&
           !(fixed && p[k + 1].viadef >= 0)) {
      double ux = double(p[k + 1].x) - p[k].x, uy = double(p[k + 1].y) - p[k].y;
      double vx = double(p[k + 2].x) - p[k + 1].x, vy = double(p[k + 2].y) - p[k + 1].y;
      if (std::fabs(ux * vy - uy * vx) > kTol) break;
      ++k;
    }
    sum += dist(p[first], p[k + 1]);
    ++k;
  }
  return sum;
}
