// Router engine: the clearance index of the gridless modes.
//
// Per signal layer the matrix height is cut into 32 strips; every strip holds a two-level
// priority search tree of the boxes that touch it (see rte_int.h for the invariants). The trees
// keep their two subtrees within one node of each other's size by moving a single boundary
// element through a node (take-low, take-high, pull-up, rebalance), never by rotations. Every
// operation here keeps the size and split fields of the subtree it changes right; the elements
// travel between the operations as RtePstElem values, so a nested rebalance cannot disturb the
// element being moved.
#include <algorithm>

#include "rte_clearance_int.h"
#include "rte_int.h"

namespace {

RteClrNode &N(RteNode *n) { return n->clr; }
int size(const RteNode *n) { return n ? n->clr.size : 0; }

RtePstElem elemof(const RteNode *n) {
  return RtePstElem{n->clr.low, n->clr.high, n->clr.handle, n->clr.chain};
}
void setelem(RteNode *n, const RtePstElem &e) {
  n->clr.low = e.low, n->clr.high = e.high, n->clr.handle = e.handle, n->clr.chain = e.chain;
}

RteNode *newnode(const RtePstElem &e) {
  RteNode *n = rte_nodealloc();
  n->clr = RteClrNode{e.low, e.high, 0, 1, nullptr, nullptr, e.chain, e.handle};
  return n;
}

void fixsplit(RteNode *n) { N(n).split = rte_pstsplit(n); }

void pull(RteNode *c);
void rebalance(RteNode *c);
void insertslot(RteNode **slot, RtePstElem e);

// The element of the subtree's root leaves it: freed at size 1, else pulled up.
RtePstElem takeroot(RteNode **slot) {
  RteNode *c = *slot;
  RtePstElem e = elemof(c);
  if (c->clr.size == 1) {
    rte_nodefree(c);
    *slot = nullptr;
  } else {
    pull(c);
  }
  return e;
}

// take-low: the element with the lowest high end leaves the subtree.
RtePstElem takelow(RteNode **slot) {
  RteNode *c = *slot;
  if (!c) rte_fatal(1188, -1, 0, 0, 1);
  RteClrNode &cn = N(c);
  if (cn.left && rte_pstlow(cn.left) < cn.high) {
    RtePstElem e = takelow(&cn.left);
    --cn.size;
    fixsplit(c);
    rebalance(c);
    return e;
  }
  if (!cn.left && cn.right && rte_pstlow(cn.right) < cn.high) {
    RtePstElem e = takelow(&cn.right);
    --cn.size;
    rebalance(c);
    return e;
  }
  return takeroot(slot);
}

// The highest high end of the subtree.
float maxhigh(const RteNode *c) {
  float m = c->clr.high;
  for (;;) {
    if (c->clr.right) {
      c = c->clr.right;
      m = std::max(m, c->clr.high);
    } else {
      if (c->clr.left) m = std::max(m, c->clr.split);
      return m;
    }
  }
}

// take-high: the element with the highest high end leaves the subtree.
RtePstElem takehigh(RteNode **slot) {
  RteNode *c = *slot;
  if (!c) rte_fatal(1186, -1, 0, 0, 1);
  RteClrNode &cn = N(c);
  if (cn.high == maxhigh(c)) return takeroot(slot);
  RtePstElem e;
  if (cn.right) {
    e = takehigh(&cn.right);
  } else {
    e = takehigh(&cn.left);
    fixsplit(c);
  }
  --cn.size;
  rebalance(c);
  return e;
}

// Pull-up: the child with the smaller low end (the left one on equal ends) gives its element to
// c; the subtree loses one element.
void pull(RteNode *c) {
  if (!c) rte_fatal(1191, -1, 0, 0, 1);
  RteClrNode &cn = N(c);
  if (!cn.left && !cn.right) rte_fatal(1204, -1, 0, 0, 1);
  bool useleft = cn.left && (!cn.right || N(cn.left).low <= N(cn.right).low);
  RteNode **slot = useleft ? &cn.left : &cn.right;
  setelem(c, takeroot(slot));
  --cn.size;
  if (useleft) fixsplit(c);
  rebalance(c);
}

// Rebalance: one element moves from the larger side to the smaller one through c.
void rebalance(RteNode *c) {
  RteClrNode &cn = N(c);
  int l = size(cn.left), r = size(cn.right);
  if (l < r - 1 || (l == 0 && r > 0)) {
    RtePstElem e = takelow(&cn.right);
    --cn.size;
    rte_pstinsert(c, e);
  } else if (r < l - 1) {
    RtePstElem e = takehigh(&cn.left);
    fixsplit(c);
    --cn.size;
    rte_pstinsert(c, e);
  }
}

void insertslot(RteNode **slot, RtePstElem e) {
  if (*slot)
    rte_pstinsert(*slot, e);
  else
    *slot = newnode(e);
}

// The node with the key in the subtree at *slot leaves it; 0, or -1 when not found.
int removekey(RteNode **slot, float low, float high) {
  RteNode *c = *slot;
  if (!c || low < c->clr.low) return -1;
  RteClrNode &cn = N(c);
  if (cn.low == low && cn.high == high) {
    if (cn.chain) rte_fatal(1190, -1, 0, 0, 1);
    takeroot(slot);
    return 0;
  }
  if (cn.left && high <= cn.split && removekey(&cn.left, low, high) == 0) {
    --cn.size;
    fixsplit(c);
    rebalance(c);
    return 0;
  }
  if (removekey(&cn.right, low, high) == 0) {
    --cn.size;
    rebalance(c);
    return 0;
  }
  return -1;
}

// Reports a handle once per stamp, at the front of the result list.
void report(RteClrHandle *h) {
  RteClrIndex &x = rte_en.clr;
  if (h->stamp == x.stamp) return;
  h->stamp = x.stamp;
  h->next = x.result;
  x.result = h;
}

// The walk of one tree with an explicit stack of 10 (a nested walk when it is full): nodes whose
// interval meets [qlo, qhi]; visit(node) for each.
template <class Visit>
void walk(RteNode *root, float qlo, float qhi, Visit &&visit) {
  RteNode *stack[10];
  int top = 0;
  auto push = [&](RteNode *n) {
    if (top < 10)
      stack[top++] = n;
    else
      walk(n, qlo, qhi, visit);
  };
  push(root);
  while (top > 0) {
    RteNode *n = stack[--top];
    const RteClrNode &cn = N(n);
    if (qlo <= cn.high) visit(n);
    if (cn.left && qlo <= cn.split && qhi >= N(cn.left).low) push(cn.left);
    if (cn.right && qhi >= N(cn.right).low) push(cn.right);
  }
}

// The strips k the box (ymin, ymax) of a layer touches: f(k) for each.
template <class F>
void eachstrip(float ymin, float ymax, F &&f) {
  const double *b = rte_en.band;
  for (int k = 0; k < RTE_STRIPS; ++k) {
    if (ymin > b[k + 1]) continue;
    if (ymax < b[k]) break;
    f(k);
  }
}

bool hasbox(const float *b) { return b[0] != b[1]; }

}  // namespace

float rte_pstsplit(const RteNode *n) { return n->clr.left ? maxhigh(n->clr.left) : 0.0f; }

float rte_pstlow(const RteNode *n) {
  if (!n) return 0;
  float m = n->clr.high;
  if (n->clr.left)
    m = std::min(m, rte_pstlow(n->clr.left));
  else if (n->clr.right)
    m = std::min(m, rte_pstlow(n->clr.right));
  return m;
}

RteNode *rte_pstfind(RteNode *n, float low, float high) {
  while (n) {
    const RteClrNode &cn = N(n);
    if (low < cn.low) return nullptr;
    if (cn.low == low && cn.high == high) return n;
    if (cn.left && high <= cn.split) {
      RteNode *f = rte_pstfind(cn.left, low, high);
      if (f) return f;
    }
    n = cn.right;
  }
  return nullptr;
}

void rte_pstinsert(RteNode *c, RtePstElem e) {
  RteClrNode &cn = N(c);
  ++cn.size;
  if (cn.low > e.low) {
    RtePstElem own = elemof(c);
    setelem(c, e);
    e = own;
  }
  if (!cn.left) {
    if (cn.right && rte_pstlow(cn.right) < e.high) {
      RtePstElem f = takelow(&cn.right);
      cn.left = newnode(f);
      cn.split = f.high;
      insertslot(&cn.right, e);
    } else {
      cn.left = newnode(e);
      cn.split = e.high;
    }
    return;
  }
  bool goleft = e.high <= cn.split;
  if (!goleft) {
    if (!cn.right) {
      cn.right = newnode(e);
      return;
    }
    if (size(cn.right) > size(cn.left)) {
      if (e.high < rte_pstlow(cn.right)) {
        goleft = true;
      } else {
        RtePstElem f = takelow(&cn.right);
        insertslot(&cn.left, f);
        fixsplit(c);
      }
    }
    if (!goleft) {
      insertslot(&cn.right, e);
      return;
    }
  }
  if (!cn.right) {
    RtePstElem f = takehigh(&cn.left);
    cn.right = newnode(f);
    if (cn.left) {
      rte_pstinsert(cn.left, e);
      fixsplit(c);
    } else {
      cn.left = newnode(e);
      cn.split = e.high;
    }
    return;
  }
  if (size(cn.left) > size(cn.right)) {
    RtePstElem f = takehigh(&cn.left);
    insertslot(&cn.right, f);
    if (!cn.left) {
      cn.left = newnode(e);
      cn.split = e.high;
      return;
    }
  }
  rte_pstinsert(cn.left, e);
  fixsplit(c);
}

int rte_pstremove(RteNode **root, float low, float high) { return removekey(root, low, high); }

void rte_pstquery(RteNode *root) {
  const float *q = rte_en.clr.q;
  walk(root, q[0], q[1], [&](RteNode *p) {
    RteNode *s = p->clr.chain;
    if (!s || s->clr.low > q[3]) return;
    walk(s, q[2], q[3], [](RteNode *t) {
      for (RteNode *d = t; d; d = d->clr.chain) report(d->clr.handle);
    });
  });
}

RteNode *rte_handlenew() {
  RteNode *n = rte_nodealloc();
  n->hnd = RteClrHandle{0, 0, -1, -1, 0, nullptr};
  return n;
}

void rte_clrdims() {
  RteClrIndex &x = rte_en.clr;
  x.W = rte_en.m.W;
  x.H = rte_en.m.H;
  x.L = rte_en.m.L;
}

void rte_clrinsert(int kind, int index, int row) {
  RteClrIndex &x = rte_en.clr;
  int net = -1;
  if (!rte_clrbox(kind, index, row, &net)) return;
  RteClrHandle *h = rte_clrhandle(kind, index, row);
  h->kind = kind, h->index = index, h->row = row, h->net = net, h->stamp = 0;
  for (int l = 0; l < x.L; ++l) {
    const float *b = x.box[l];
    if (!hasbox(b)) continue;
    eachstrip(b[2], b[3], [&](int k) {
      RteNode *&root = x.root[l][k];
      if (!root) {
        RteNode *s = newnode(RtePstElem{b[2], b[3], h, nullptr});
        root = newnode(RtePstElem{b[0], b[1], h, s});
        return;
      }
      RteNode *p = rte_pstfind(root, b[0], b[1]);
      if (!p) {
        RteNode *s = newnode(RtePstElem{b[2], b[3], h, nullptr});
        rte_pstinsert(root, RtePstElem{b[0], b[1], h, s});
        return;
      }
      if (!p->clr.chain) rte_fatal(1318, -1, 0, 0, 1);
      RteNode *s = rte_pstfind(p->clr.chain, b[2], b[3]);
      if (!s) {
        rte_pstinsert(p->clr.chain, RtePstElem{b[2], b[3], h, nullptr});
        return;
      }
      for (RteNode *d = s; d; d = d->clr.chain)
        if (d->clr.handle == h) return;
      RteNode *d = newnode(RtePstElem{b[2], b[3], h, s->clr.chain});
      s->clr.chain = d;
    });
  }
}

int rte_clrremove(int kind, int index, int row) {
  RteClrIndex &x = rte_en.clr;
  int net = -1, result = -1;
  if (!rte_clrbox(kind, index, row, &net)) return -1;
  RteClrHandle *h = rte_clrhandle(kind, index, row);
  for (int l = 0; l < x.L; ++l) {
    const float *b = x.box[l];
    if (!hasbox(b)) continue;
    eachstrip(b[2], b[3], [&](int k) {
      RteNode *&root = x.root[l][k];
      if (!root) return;
      RteNode *p = rte_pstfind(root, b[0], b[1]);
      if (!p) return;
      if (!p->clr.chain) rte_fatal(1318, -1, 0, 0, 1);
      RteNode *s = rte_pstfind(p->clr.chain, b[2], b[3]);
      if (!s) return;
      if (s->clr.chain) {
        if (s->clr.handle == h) {
          RteNode *d = s->clr.chain;
          s->clr.handle = d->clr.handle;
          s->clr.chain = d->clr.chain;
          rte_nodefree(d);
          result = 0;
          return;
        }
        for (RteNode *prev = s; prev->clr.chain; prev = prev->clr.chain) {
          RteNode *d = prev->clr.chain;
          if (d->clr.handle == h) {
            prev->clr.chain = d->clr.chain;
            rte_nodefree(d);
            result = 0;
            return;
          }
        }
        rte_fatal(1319, -1, 0, 0, 1);
      }
      if (s->clr.handle != h) return;
      if (rte_pstremove(&p->clr.chain, b[2], b[3]) != 0) rte_fatal(1320, -1, 0, 0, 1);
      result = 0;
      if (p->clr.chain) return;
      if (rte_pstremove(&root, b[0], b[1]) != 0) rte_fatal(1205, -1, 0, 0, 1);
    });
  }
  return result;
}

RteClrHandle *rte_clrquery(int layer) {
  RteClrIndex &x = rte_en.clr;
  ++x.stamp;
  x.result = nullptr;
  if (layer < 0 || layer >= x.L) return nullptr;
  int k0 = x.q[2] > rte_en.band[16] ? 16 : 0;
  for (int k = k0; k < RTE_STRIPS; ++k) {
    if (x.q[3] < rte_en.band[k]) break;
    if (x.q[2] > rte_en.band[k + 1]) continue;
    RteNode *root = x.root[layer][k];
    if (root && root->clr.low <= x.q[1]) rte_pstquery(root);
  }
  return x.result;
}

void rte_clrfree() {
  RteClrIndex &x = rte_en.clr;
  for (RteNode *&head : x.cand) {
    while (head) {
      RteNode *n = head;
      head = n->cand.next;
      rte_nodefree(n);
    }
  }
}
