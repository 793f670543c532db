// Corner delete and polygon replacement.
#include "sed_polyedit.h"

#include <cmath>
#include <cstring>
#include <new>

#include "geo_edge.h"
#include "geo_poly.h"
#include "geo_polyin.h"
#include "ldm_table.h"
#include "sed_attrchg.h"
#include "sed_colors.h"
#include "sed_draw.h"
#include "sed_edit.h"
#include "sed_st.h"
#include "sed_table.h"
#include "utl_mem.h"
#include "vis_mbox.h"

namespace {

// Works out the new point list of an edited polygon and puts it into the element as a new object.
// The point functions touch no node: corner delete and sed_polyfinish send their points through
// the geometry kernel, while sed_segmove and sed_seginsert only rearrange the list.
// sed_polyreplace then joins sed_polyrowcopy, which builds the object, and sed_polyrowstand, which
// gives it a node and retires the old one. A point of a type other than GEO_PT_CORNER counts as an
// arc centre throughout, and a segment is straight only when neither of its ends is one.
bool centre(const GeoPoint &p) { return p.type != GEO_PT_CORNER; }

}  // namespace

int sed_polyopen(int type) { return type == SED_POLY_LINE || type == SED_POLY_DOTLINE; }

int sed_keepclosed(int type, const GeoPoint *points, int count, bool atend, bool force) {
  // The count is tested before points is read, so an empty list is harmless here.
  if (!atend || !sed_polyopen(type) || count <= 2 ||
      std::fabs(points[0].x - points[count - 1].x) > 0.01 ||
      std::fabs(points[0].y - points[count - 1].y) > 0.01)
    return 0;
  const int keep = sed_ipar(SED_IP_POLYCLOSE);
  // The question appears only for parameter value 2 without force; an answer other than 1 opens
  // the line.
  return force || keep == 1 ||
         (keep == 2 && vis_msgboxverify("Grafiklinie geschlossen halten ?", "") == 1);
}

int sed_polycolour(int type) {
  return type == 2   ? SED_COLOR_POLY2
         : type == 3 ? SED_COLOR_POLY3
         : type == 4 ? SED_COLOR_CONTACT
                     : SED_COLOR_DOC;
}

int sed_polycloseoutline(std::vector<GeoPoint> *pts) {
  GeoWork work;
  int r = 0;
  for (size_t i = 0; i < pts->size() && r == 0; ++i)
    r = geo_addpoint(&work.list, (*pts)[i].x, (*pts)[i].y, (*pts)[i].type);
  if (r == 0) r = geo_closepoly(&work);
  if (r == 0) {
    // The exception is caught here so that the kernel's lists below are released on this path too.
    // A refusal by the kernel skips the copy and leaves *pts as it was.
    try {
      pts->assign(work.list.points, work.list.points + work.list.count);
    } catch (const std::bad_alloc &) {
      r = -2;
    }
  }
  geo_clearpoly(&work.list);
  geo_freeedges(&work);
  return r;
}

int sed_polycornerdel(int type, const GeoPoint *points, int count, int index,
                      std::vector<GeoPoint> *out) {
  out->clear();
  if (count < 1 || index < 0 || index >= count) return SED_CDEL_INVALID;
  // Taking away an arc's end would leave its centre without it. Adding count before the modulo
  // keeps corner 0 valid: with 4 points its predecessor is 3. The point at index itself is not
  // tested.
  if (centre(points[(index + 1) % count]) || centre(points[(index + count - 1) % count]))
    return SED_CDEL_ARC;
  std::vector<GeoPoint> rest;
  try {
    rest.assign(points, points + count);
    rest.erase(rest.begin() + index);
  } catch (const std::bad_alloc &) {
    return SED_CDEL_NOMEM;
  }
  std::vector<GeoPoint> kept;
  const int rc = geo_inputpoints(rest.data(), static_cast<int>(rest.size()), 0, &kept);
  if (rc == -2) return SED_CDEL_NOMEM;
  if (rc != 0) return SED_CDEL_INVALID;
  // Counted after the kernel has merged close points: a quadrilateral with 3 points left, two of
  // them within 0.01, ends with 2 and goes as a whole.
  if (kept.size() < (sed_polyopen(type) ? 2u : 3u)) return SED_CDEL_WHOLE;
  const int r = sed_polyfinish(type, kept.data(), static_cast<int>(kept.size()), out);
  // The codes must be translated: -2 means out of memory from sed_polyfinish but SED_CDEL_INVALID
  // among the outcomes.
  return r == 0 ? SED_CDEL_KEEP : r == -2 ? SED_CDEL_NOMEM : SED_CDEL_INVALID;
}

int sed_polyfinish(int type, const GeoPoint *points, int count, std::vector<GeoPoint> *out) {
  int r = geo_inputpoints(points, count, 0, out);
  const bool open = sed_polyopen(type);
  if (r == 0 && out->size() < (open ? 2u : 3u)) r = -1;
  // Open lines are finished here and never reach the closing step.
  if (r != 0 || open) {
    if (r != 0) out->clear();
    return r;
  }
  r = sed_polycloseoutline(out);
  // What is stored must pass the kernel's check when it is read again: an outline whose closed
  // form does not close once more (coordinates near the limits of a float, as a damaged file
  // may hold) is refused like any invalid one.
  if (r == 0) {
    std::vector<GeoPoint> again = *out;
    r = sed_polycloseoutline(&again);
    if (r == 0 && again.size() != out->size()) r = -1;
  }
  if (r != 0) out->clear();
  return r == -2 ? -2 : r == 0 ? 0 : -1;
}

namespace {

constexpr double kTol = 0.01;
constexpr double kZero = 1e-20;

// Held in double so that differences and products are not rounded to float before the result is
// stored.
struct Vec {
  double x, y;
};

Vec diff(const GeoPoint &a, const GeoPoint &b) { return {double(b.x) - a.x, double(b.y) - a.y}; }

void shift(GeoPoint *p, Vec v) {
  p->x = static_cast<float>(p->x + v.x);
  p->y = static_cast<float>(p->y + v.y);
}

// The index of the neighbour of k on a side (-1 before, +1 after); -1 past an open line's end.
int step(int k, int side, int n, bool closed) {
  // With 5 points, the step before 0 is 4 and the step after 4 is 0 on a closed outline; on an
  // open line both give -1.
  const int j = k + side;
  if (j >= 0 && j < n) return j;
  return closed ? (j + n) % n : -1;
}

// Mode 1: from segment end k the side's points move by v up to a straight segment along the
// move (direction m, distance dist), which changes length instead.
void walk(std::vector<GeoPoint> &p, std::vector<char> &moved, int k, int side, bool closed, Vec v,
          Vec m, double dist) {
  const int n = static_cast<int>(p.size());
  for (int guard = 0; guard < n; ++guard) {
    const int j = step(k, side, n, closed);
    // Both walks share moved, so the second stops where the first has been and no point is shifted
    // twice.
    if (j < 0 || moved[j]) return;
    // A segment with an arc point is not tested as a stop, so an arc moves along whole.
    if (!centre(p[j]) && !centre(p[k])) {
      // The neighbouring segment from the moved point k out to j, before k moved.
      const GeoPoint old{static_cast<float>(p[k].x - v.x), static_cast<float>(p[k].y - v.y), 0};
      const Vec w = diff(old, p[j]);
      const double len = std::hypot(w.x, w.y);
      if (len > kZero) {
        const double ux = w.x / len, uy = w.y / len;
        const bool against = std::fabs(ux + m.x) <= kTol && std::fabs(uy + m.y) <= kTol;
        const bool with = std::fabs(ux - m.x) <= kTol && std::fabs(uy - m.y) <= kTol;
        // Take the square (0,0), (10,0), (10,10), (0,10) with its bottom moved. Down by 3 the
        // sides run against the move and grow to 13; up by 4 they run with it and shrink to 6. Up
        // by 12 exceeds their length of 10, so the walk goes on and the whole square moves.
        if (against || (with && dist <= len + kTol)) return;
      }
    }
    shift(&p[j], v);
    moved[j] = 1;
    k = j;
  }
}

// Mode 2: end k of the moved segment (direction s) slides along the line from its neighbour j.
void adapt(std::vector<GeoPoint> &p, int k, int j, Vec s, Vec v) {
  const GeoPoint old = p[k];
  GeoPoint moved = old;
  shift(&moved, v);
  if (j >= 0 && !centre(p[j])) {
    const Vec a = diff(p[j], old);
    const double la = std::hypot(a.x, a.y), ls = std::hypot(s.x, s.y);
    if (la > kZero && ls > kZero) {
      const double cross = (a.x * s.y - a.y * s.x) / (la * ls);
      // The value is the sine of the angle between the two segments; near 0 they hardly meet and t
      // would become huge.
      if (std::fabs(cross) > kTol) {
        // p_j + t a on the moved line through `moved` along s.
        const double t = ((double(moved.x) - p[j].x) * s.y - (double(moved.y) - p[j].y) * s.x) /
                         (a.x * s.y - a.y * s.x);
        // At t = 1 the end is where it was, and at t <= 0 it would reach or pass the neighbour.
        // With p_j (0,0), old end (4,4), s (10,0) and v (0,2), t is -60 / -40 = 1.5 and the end
        // goes to (6,6).
        if (t > 0) {
          p[k].x = static_cast<float>(p[j].x + t * a.x);
          p[k].y = static_cast<float>(p[j].y + t * a.y);
          return;
        }
      }
    }
  }
  // Reached for an open line's end, an arc neighbour, a nearly parallel neighbour or t <= 0.
  p[k] = moved;
}

}  // namespace

int sed_segmove(std::vector<GeoPoint> *pts, int closed, int seg, int mode, int endmoves, double px,
                double py) {
  const int n = static_cast<int>(pts->size());
  // An open line of n points has n - 1 segments; the one from the last point to the first exists
  // only when closed.
  if (n < 2 || seg < 0 || seg >= n || (!closed && seg >= n - 1)) return -1;
  const int a = seg, b = (seg + 1) % n;
  std::vector<GeoPoint> &p = *pts;
  if (centre(p[a]) || centre(p[b])) return -1;
  const Vec s = diff(p[a], p[b]);
  const double len = std::hypot(s.x, s.y);
  // Written as a negation so that a length that is not a number also ends here, before the
  // divisions.
  if (!(len > kZero)) return 0;
  const Vec nrm{-s.y / len, s.x / len};
  // Only the pointer's offset across the segment counts: for (0,0) to (10,0) and pointer (7,3), d
  // is 3 and v is (0,3).
  const double d = (px - p[a].x) * nrm.x + (py - p[a].y) * nrm.y;
  if (!std::isfinite(d)) return -1;
  const Vec v{d * nrm.x, d * nrm.y};
  std::vector<GeoPoint> out;
  try {
    out = p;
    if (mode == SED_SEGMOVE_NEIGHBOURS) {
      std::vector<char> moved(n, 0);
      shift(&out[a], v), shift(&out[b], v);
      moved[a] = moved[b] = 1;
      // The normal has a fixed side, so m is turned with the sign of d to point where the segment
      // really goes.
      const double sign = d < 0 ? -1 : 1;
      const Vec m{sign * nrm.x, sign * nrm.y};
      walk(out, moved, a, -1, closed, v, m, std::fabs(d));
      walk(out, moved, b, +1, closed, v, m, std::fabs(d));
    } else if (mode == SED_SEGMOVE_ADAPT) {
      adapt(out, a, step(a, -1, n, closed), s, v);
      adapt(out, b, step(b, +1, n, closed), s, v);
    } else {
      shift(&out[a], v), shift(&out[b], v);
      // An open line's end stays behind a connecting segment.
      if (!closed && !endmoves && b == n - 1) out.insert(out.begin() + b + 1, p[b]);
      // Inserted last, as a point at the front would shift the index b used above. The line (0,0),
      // (10,0) moved by (0,3) becomes (0,0), (0,3), (10,3), (10,0).
      if (!closed && !endmoves && a == 0) out.insert(out.begin(), p[a]);
    }
  } catch (const std::bad_alloc &) {
    return -2;
  }
  p.swap(out);
  return 0;
}

int sed_seginsert(std::vector<GeoPoint> *pts, int closed, int seg, double f1, double f2) {
  const int n = static_cast<int>(pts->size());
  if (n < 2 || seg < 0 || seg >= n || (!closed && seg >= n - 1) || !(f1 < f2)) return -1;
  std::vector<GeoPoint> &p = *pts;
  // Copies, because the insertion below may move the list's storage.
  const GeoPoint s = p[seg], e = p[(seg + 1) % n];
  if (centre(s) || centre(e)) return -1;
  const Vec d = diff(s, e);
  const GeoPoint q1{static_cast<float>(s.x + f1 * d.x), static_cast<float>(s.y + f1 * d.y), 0};
  const GeoPoint q2{static_cast<float>(s.x + f2 * d.x), static_cast<float>(s.y + f2 * d.y), 0};
  try {
    // The outer copies stay while the inner ones move, and the zero-length segments between them
    // become the step's sides. With (0,0) to (10,0), 0.3 and 0.6, moving segment seg + 2 by 3
    // gives (3,0), (3,3), (6,3), (6,0). The kernel's merging must not run before that move, or the
    // pairs would collapse.
    p.insert(p.begin() + seg + 1, {q1, q1, q2, q2});
  } catch (const std::bad_alloc &) {
    return -2;
  }
  return 0;
}

SedNode *sed_polyreplace(SedNode *old, const GeoPoint *points, int count) {
  const auto *src = static_cast<const SedPoly *>(sed_objrec(old->object, SED_OBJ_POLY));
  if (!src || count < 1) return nullptr;
  const int o = sed_polyrowcopy(src, points, count);
  return o < 0 ? nullptr : sed_polyrowstand(o, old, true);
}

int sed_polyrowcopy(const SedPoly *old, const GeoPoint *points, int count) {
  auto *p = static_cast<SedPoly *>(ldm_allocrec(count, sizeof(SedPoly), sizeof(GeoPoint)));
  if (!p) return -1;
  // Copies the head without the one point declared in the struct. It brings the old count along,
  // so count must be set afterwards.
  std::memcpy(p, old, sizeof(SedPoly) - sizeof(GeoPoint));
  p->count = count;
  for (int i = 0; i < count; i++) p->points[i] = points[i];
  const int o = sed_objnew(p, SED_OBJ_POLY);
  // Without an object the record still belongs to this function.
  if (o < 0) utl_free(p);
  return o;
}

SedNode *sed_polyrowstand(int o, SedNode *old, bool replace) {
  SedNode *n = sed_rownode(o);
  if (!n) return nullptr;
  // The rules are copied while old is untouched, so a failure only has to retire the new node.
  if (sed_copyrules(n, old) != 0) {
    sed_noderetire(n);
    return nullptr;
  }
  if (replace) {
    sed_erasenode(old);
    sed_noderetire(old);
  }
  // Drawn after old is erased, so that the erasing cannot wipe parts the two share.
  sed_drawnode(n, 2);
  return n;
}
