// Router engine search: the bucket ring of the maze search. 512 FIFO buckets of entry indexes,
// the entries in one growable array recycled through a free list; a push with cost offset d
// goes to the bucket d + 1 after the one being drained, so entries of one cost pop in push
// order and never into the bucket being drained.
#include "rte_int.h"
#include "rte_search_int.h"

namespace {

RteQueueEntry &at(int i) { return rte_en.q.ent.base[i]; }

// Takes an entry from the free list, growing the array by 512 when the list is empty.
int takefree() {
  RteQueue &q = rte_en.q;
  if (q.freehead < 0) {
    int n = q.ent.count;
    for (int i = 0; i < 512; ++i) rte_push(&q.ent, 512)->link = -1;
    for (int i = q.ent.count - 1; i >= n; --i) at(i).link = q.freehead, q.freehead = i;
  }
  int i = q.freehead;
  q.freehead = at(i).link;
  return i;
}

}  // namespace

RteQueueEntry *rte_pqpush(int d) {
  RteQueue &q = rte_en.q;
  if (d > RTE_MAXOFFSET) d = RTE_MAXOFFSET;
  if (d < 0) d = 0;
  int i = takefree();
  int b = (q.cur + d + 1) % RTE_BUCKETS;
  RteQueueEntry &e = at(i);
  e.link = -1;
  if (q.tail[b] >= 0)
    at(q.tail[b]).link = i;
  else
    q.head[b] = i;
  q.tail[b] = i;
  ++q.count;
  return &e;
}

void rte_pqadvance() {
  RteQueue &q = rte_en.q;
  if (q.count <= 0) rte_fatal(1033, -1, 0, 0, 1);
  for (int k = 1; k < RTE_BUCKETS; ++k) {
    q.cur = (q.cur + 1) % RTE_BUCKETS;
    q.wave = (q.wave + 1) % RTE_WAVES;
    ++q.changes;
    if (q.head[q.cur] < 0) continue;
    q.drain = q.head[q.cur];
    q.head[q.cur] = q.tail[q.cur] = -1;
    return;
  }
  rte_fatal(1034, -1, 0, 0, 1);
}

const RteQueueEntry *rte_pqpop() {
  RteQueue &q = rte_en.q;
  if (q.drain < 0) rte_pqadvance();
  int i = q.drain;
  RteQueueEntry &e = at(i);
  q.drain = e.link;
  e.link = q.freehead;
  q.freehead = i;
  --q.count;
  return &e;
}

void rte_pqreset() {
  RteQueue &q = rte_en.q;
  for (int b = 0; b < RTE_BUCKETS; ++b) q.head[b] = q.tail[b] = -1;
  q.freehead = -1;
  for (int i = q.ent.count - 1; i >= 0; --i) at(i).link = q.freehead, q.freehead = i;
  q.cur = 0, q.drain = -1, q.count = 0;
}

void rte_pqfree() {
  RteQueue &q = rte_en.q;
  rte_arrayfree(&q.ent);
  q = RteQueue{};
}
