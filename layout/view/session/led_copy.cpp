// Changes of placed items on copies (led_copy.h).
#include "led_copy.h"

#include <cstdio>

#include "ldm_table.h"
#include "led_state.h"
#include "led_undo.h"
#include "led_view.h"
#include "utl_mem.h"
#include "vis_popup.h"

bool led_ulcovered() { return vis_pop.covered || led_st().textscreen; }

void led_closetextscreen() {
  if (led_st().textscreen) led_redraw();
}

int led_chainto(int texts, int macro) {
  int head = -1, prev = -1;
  for (int t = texts, guard = 0; t >= 0 && guard < (1 << 20); ++guard) {
    const LdmEntry *src = ldm_entry(t);
    if (!src || src->TYP != LDM_ITEM_REFTEXT || !src->data) break;
    void *d = ldm_duprec(src->data, 1, sizeof(LdmRefText), sizeof(LdmPoint));
    const int c = d ? ldm_newentry(d, LDM_ITEM_REFTEXT) : -1;
    if (c < 0) {
      utl_free(d);
      if (head >= 0) ldm_dropentry(head);
      return -1;
    }
    if (prev >= 0) ldm_entry(prev)->NXT = c;
    if (head < 0) head = c;
    prev = c;
    t = src->NXT;
  }
  ldm_entry(macro)->REFCNT++;
  if (prev < 0) return macro;
  ldm_entry(prev)->NXT = macro;
  return head;
}

LdmNode *led_copyplacement(LdmNode *node, const char *name) {
  const LdmEntry *e = node ? ldm_entry(node->POOL) : nullptr;
  if (!e || e->TYP != LDM_ITEM_NREF || !e->data) return nullptr;
  const auto *r = static_cast<const LdmRef *>(e->data);
  const int macro = ldm_ownerpart(node->POOL);
  if (macro < 0) return nullptr;
  const LdmEntry *first = ldm_entry(e->REF);
  const int texts = first && first->TYP == LDM_ITEM_REFTEXT ? e->REF : -1;
  auto *c = static_cast<LdmRef *>(ldm_allocrec(1, sizeof(LdmRef), sizeof(LdmPoint)));
  const int fresh = c ? ldm_newentry(c, LDM_ITEM_NREF) : -1;
  if (fresh < 0) {
    utl_free(c);
    return nullptr;
  }
  c->X = r->X, c->Y = r->Y, c->ANGLE = r->ANGLE, c->LAYOFF = r->LAYOFF, c->MIRROR = r->MIRROR;
  c->pinmove = r->pinmove;
  std::snprintf(c->NAME, sizeof c->NAME, "%s", name ? name : "");
  const int ref = led_chainto(texts, macro);
  if (ref < 0) {
    ldm_freeentry(fresh);
    return nullptr;
  }
  ldm_entry(fresh)->REF = ref;
  LdmNode *n = ldm_newnode(ldm_entrynode(fresh), fresh);
  if (!n) ldm_dropentry(fresh);
  return n;
}

namespace {

// The bytes of a one-piece item record; 0 for other types.
size_t recordsize(const LdmEntry *e) {
  switch (e->TYP) {
    case LDM_ITEM_UREF: return sizeof(LdmVia);
    case LDM_ITEM_TEXT: return sizeof(LdmText);
    case LDM_ITEM_DRILL: return sizeof(LdmDrill);
    default: return 0;
  }
}

}  // namespace

int led_copyelem(LdmNode *old, void *rec, LdmNode **out) {
  const LdmEntry *e = ldm_entry(old->POOL);
  if (!e || !e->data) return utl_free(rec), -1;
  LdmNode *nn = nullptr;
  if (e->TYP == LDM_ITEM_NREF && rec) return utl_free(rec), -1;  // parts are copied whole
  if (e->TYP == LDM_ITEM_NREF) {
    nn = led_copyplacement(old, static_cast<const LdmRef *>(e->data)->NAME);
    if (!nn) return -2;
  } else {
    void *d = rec;
    if (!d) {
      switch (e->TYP) {
        case LDM_ITEM_POLY: {
          const int pn = static_cast<const LdmPoly *>(e->data)->PN;
          d = ldm_duprec(e->data, pn, sizeof(LdmPoly), sizeof(LdmPoint));
          break;
        }
        case LDM_ITEM_LINE: {
          const int pn = static_cast<const LdmLine *>(e->data)->PN;
          d = ldm_duprec(e->data, pn, sizeof(LdmLine), sizeof(LdmPoint));
          break;
        }
        default: {
          const size_t size = recordsize(e);
          if (!size) return -1;
          d = ldm_duprec(e->data, 1, int(size), 0);
        }
      }
      if (!d) return -2;
    }
    const int ne = ldm_newentry(d, e->TYP);
    if (ne < 0) return utl_free(d), -2;
    LdmEntry *n = ldm_entry(ne);
    if ((e->TYP == LDM_ITEM_UREF || e->TYP == LDM_ITEM_POLY) && e->REF >= 0) {
      n->REF = e->REF;
      ldm_entry(e->REF)->REFCNT++;
    }
    if (e->TYP == LDM_ITEM_TEXT && ldm_textattrref(ne) != 0) return ldm_dropentry(ne), -2;
    nn = ldm_newnode(old, ne);
    if (!nn) return ldm_dropentry(ne), -2;
  }
  if (led_copynodeattr(nn, old) == -2) {
    ldm_delnode(nn);
    return -2;
  }
  if (!led_ulcovered()) led_erasenode(old);
  ldm_delnode(old);
  *out = nn;
  return 0;
}
