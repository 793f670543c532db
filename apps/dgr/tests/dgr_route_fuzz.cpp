// Fuzz target of the connection engines. The input is a list of 8-byte operations on a plan built
// in memory: connection segments (any place, including coordinates at and beyond +-32512, fixed,
// marked and bus flags), bus taps on lines (positions and segment indices also off their
// segments), routes between points, group deletes, bus tap moves and deletes, cuts to taps and
// the bus tap check. Nothing crashes or hangs; results stay in their ranges; every line stays
// sorted and free of overlaps.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "led_state.h"
#include "sch_fuzzenv.h"
#include "sed_con.h"
#include "sed_edit.h"
#include "sed_pick.h"
#include "sed_route.h"
#include "sed_st.h"
#include "sed_state.h"
#include "utl_mem.h"

using schfuzz::check;

namespace {

// A coordinate from one byte: steps of 10 connection units, and the edges of the range.
int coord(uint8_t b) {
  if (b == 0x7f) return SED_CONLIMIT;
  if (b == 0x80) return -SED_CONLIMIT;
  if (b == 0x7e) return 32767;
  return static_cast<signed char>(b) * 10;
}

// The n-th live connection line (wrapping), or null.
SedNode *nthline(int n) {
  int count = 0;
  for (SedNode *p = sed_fig.head; p; p = p->next)
    if (sed_objrec(p->object, SED_OBJ_CONLINE)) ++count;
  if (count == 0) return nullptr;
  n %= count;
  for (SedNode *p = sed_fig.head; p; p = p->next)
    if (sed_objrec(p->object, SED_OBJ_CONLINE) && n-- == 0) return p;
  return nullptr;
}

void checklines() {
  for (SedNode *p = sed_fig.head; p; p = p->next) {
    auto *l = static_cast<SedConLine *>(sed_objrec(p->object, SED_OBJ_CONLINE));
    if (!l) continue;
    check(l->count >= 1);
    for (int i = 0; i < l->count; i++) {
      check(l->segs[i].start < l->segs[i].end);
      if (i + 1 < l->count) check(l->segs[i].end <= l->segs[i + 1].start);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  schfuzz::reset();
  sed_statereset();
  sed_streset();
  sed_pickreset();
  sed_elem.cls = SED_CLASS_PLAN;
  sed_elem.hdr = SedHeader{-130000, -130000, 130000, 130000, 0, 0, 1, "", 0};
  led_st().gridx = led_st().gridy = 37.795275590551185;
  sed_ipar(26) = 2;
  sed_ipar(28) = 1;
  int routes = 0;
  for (size_t at = 0; at + 8 <= size && at < 8 * 64; at += 8) {
    const uint8_t *b = data + at;
    int x = coord(b[1]), y = coord(b[2]), x2 = coord(b[3]), y2 = coord(b[4]);
    switch (b[0] % 8) {
      case 0:
      case 1: {  // a segment, horizontal or vertical, with flags
        SedNode *out = nullptr;
        int r = b[0] % 2 ? sed_addconseg(x, y, x, y2, -1, b[5] & 1, &out, nullptr)
                         : sed_addconseg(x, y, x2, y, -1, b[5] & 1, &out, nullptr);
        check(r == 0 || r == -1);
        auto *l =
            out ? static_cast<SedConLine *>(sed_objrec(out->object, SED_OBJ_CONLINE)) : nullptr;
        if (l) {
          SedConSeg &s = l->segs[b[6] % l->count];
          s.flags |= b[5] & (SED_SEG_GLUED | SED_SEG_GROUP);
          if (s.flags & SED_SEG_GROUP) out->flags |= SED_NODE_GROUP;
        }
        break;
      }
      case 2: {  // a bus tap, perhaps off its segment
        SedNode *n = nthline(b[5]);
        if (!n) break;
        auto *l = static_cast<SedConLine *>(sed_objrec(n->object, SED_OBJ_CONLINE));
        auto *t = static_cast<SedBusTap *>(utl_malloc(sizeof(SedBusTap)));
        if (!t) break;
        std::memset(t, 0, sizeof *t);
        t->pos = b[6] & 1 ? l->segs[b[7] % l->count].start + (b[1] % 16) : x;
        t->seg = b[7] % (l->count + 1);
        t->mirror = b[2] & 1;
        std::strcpy(t->name, b[3] & 1 ? "D0" : "D1");
        int i = sed_objnew(t, SED_OBJ_BUSTAP);
        if (i < 0) {
          utl_free(t);
          break;
        }
        sed_obj(i)->next = sed_obj(n->object)->first;
        sed_obj(n->object)->first = i;
        break;
      }
      case 3:  // a route
        if (routes++ < 6) {
          sed_ipar(SED_IP_ROUTING) = b[5] & 7;
          int r = sed_routecon(x * SED_CONUNIT, y * SED_CONUNIT, x2 * SED_CONUNIT, y2 * SED_CONUNIT,
                               b[6] & 1, -1);
          check(r >= -1 && r <= 1);
        }
        break;
      case 4: {  // a group delete
        sed_st().editanchored = b[5] & 1;
        sed_ipar(SED_IP_ROUTING) = b[6] & 3;
        sed_elem.bustapmode = b[7] & 3;
        check(sed_groupdelete(b[1] & 1) >= -1);
        break;
      }
      case 5: {  // a tap move or delete
        sed_elem.bustapmode = b[7] & 3;
        int r = sed_bustapedit(x, y, x2, y2, b[5] % 3 - 1, b[6] % 3,
                               b[6] & 4 ? nullptr : (b[6] & 8 ? "D0" : "D1"));
        check(r >= -1 && r <= 1);
        break;
      }
      case 6: {  // a cut to the taps
        SedNode *n = nthline(b[5]);
        int cx = x, cy = y;
        sed_st().editanchored = b[7] & 1;
        int r = sed_cutsegtotaps(n, b[6] % 4, &cx, &cy);
        check(r >= -1 && r <= 1);
        break;
      }
      case 7: {  // the visibility of every tap of a line
        SedNode *n = nthline(b[5]);
        if (!n) break;
        for (int t = sed_obj(n->object)->first, k = 0; t >= 0 && k < 64; t = sed_obj(t)->next, k++)
          check(sed_bustapcheck(n, t) >= -1 && sed_bustapcheck(n, t) <= 1);
        break;
      }
    }
    checklines();
  }
  sed_followfree();
  sed_conptfree();
  sed_pickreset();
  schfuzz::finish();
  return 0;
}
