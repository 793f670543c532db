// Router engine: the node pool of small list nodes (object buckets, clearance trees).
//
// Nodes come from pages of 200; a page table (grown by 100 slots, free slots reused) finds a
// page by its slot, which every node of the page carries. The pages that have free nodes form a
// list in ascending order of their free count, so that the fullest page gives the next node and
// emptier pages drain until they are released. A page whose 200 nodes are all free again is
// released; with the last page the page table goes too.
#include <cstddef>

#include "rte_int.h"

namespace {

RtePage *page(int slot) { return rte_en.pool.pages.base[slot]; }

void unlink(int s) {
  RtePool &p = rte_en.pool;
  RtePage *pg = page(s);
  if (pg->prev >= 0)
    page(pg->prev)->next = pg->next;
  else
    p.first = pg->next;
  if (pg->next >= 0) page(pg->next)->prev = pg->prev;
  pg->prev = pg->next = -1;
}

// Links page s in front of page before (-1: at the end of the list).
void linkbefore(int s, int before) {
  RtePool &p = rte_en.pool;
  RtePage *pg = page(s);
  int prev;
  if (before >= 0) {
    prev = page(before)->prev;
    page(before)->prev = s;
  } else {
    prev = -1;
    for (int i = p.first; i >= 0; i = page(i)->next) prev = i;
  }
  pg->prev = prev;
  pg->next = before;
  if (prev >= 0)
    page(prev)->next = s;
  else
    p.first = s;
}

// A new page of 200 free nodes in the first free slot; it becomes the whole list.
void newpage() {
  RtePool &p = rte_en.pool;
  RteOwned mem(rte_malloc(sizeof(RtePage)));
  int slot = -1;
  for (int i = 0; i < p.pages.count && slot < 0; ++i)
    if (!p.pages.base[i]) slot = i;
  if (slot < 0) {
    rte_push(&p.pages, 100);
    slot = p.pages.count - 1;
  }
  RtePage *pg = static_cast<RtePage *>(mem.release());
  for (int i = 0; i < RTE_PAGENODES; ++i) {
    pg->nodes[i].nextfree = i + 1 < RTE_PAGENODES ? i + 1 : -1;
    pg->nodes[i].page = slot;
    pg->used[i] = 0;
  }
  pg->nfree = RTE_PAGENODES;
  pg->freehead = 0;
  pg->prev = pg->next = -1;
  p.pages.base[slot] = pg;
  p.first = slot;
}

}  // namespace

RteNode *rte_nodealloc() {
  RtePool &p = rte_en.pool;
  if (p.first < 0) newpage();
  int s = p.first;
  RtePage *pg = page(s);
  if (pg->freehead < 0) rte_fatal(1207, -1, 0, 0, 1);
  int i = pg->freehead;
  RteNode *n = &pg->nodes[i];
  pg->freehead = n->nextfree;
  pg->used[i] = 1;
  --pg->nfree;
  if (pg->nfree == 0) {
    unlink(s);
  } else if (pg->next >= 0 && page(pg->next)->nfree < pg->nfree) {
    int after = pg->next;
    while (page(after)->next >= 0 && page(page(after)->next)->nfree < pg->nfree)
      after = page(after)->next;
    int before = page(after)->next;
    unlink(s);
    linkbefore(s, before);
  }
  return n;
}

void rte_nodefree(RteNode *node) {
  RtePool &p = rte_en.pool;
  int s = node->page;
  RtePage *pg = s >= 0 && s < p.pages.count ? page(s) : nullptr;
  ptrdiff_t off = pg ? reinterpret_cast<char *>(node) - reinterpret_cast<char *>(pg->nodes) : -1;
  int i = (int)(off / (ptrdiff_t)sizeof(RteNode));
  if (!pg || off < 0 || off % (ptrdiff_t)sizeof(RteNode) != 0 || i >= RTE_PAGENODES || !pg->used[i])
    rte_fatal(1206, -1, 0, 0, 1);
  pg->used[i] = 0;
  if (pg->nfree > 0) unlink(s);
  ++pg->nfree;
  if (pg->nfree < RTE_PAGENODES) {
    node->nextfree = pg->freehead;
    pg->freehead = i;
    int before = p.first;
    while (before >= 0 && page(before)->nfree < pg->nfree) before = page(before)->next;
    linkbefore(s, before);
    return;
  }
  rte_free(pg);
  p.pages.base[s] = nullptr;
  for (int k = 0; k < p.pages.count; ++k)
    if (p.pages.base[k]) return;
  rte_arrayfree(&p.pages);
}
