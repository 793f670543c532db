// Undo generations of the figure list: stepping, opening a generation, flattening; the state of
// the loaded element and the reset of the whole model.
#include <cstring>
#include <initializer_list>
#include <new>

#include "sed_elem.h"
#include "sed_table.h"
#include "utl_mem.h"

SedElem sed_elem;

// Frees the net arrays and tag lists of every node on the master chain.
static void freearrays() {
  for (SedNode *n = sed_fig.master; n; n = n->mnext) {
    if (n->netcount > 1) utl_free(n->nets);
    utl_free(n->tags);
    n->nets = nullptr;
    n->tags = nullptr;
    n->netcount = n->ntags = 0;
  }
}

int sed_undoinit() {
  int n = sed_fig.levels;
  if (n < 1 || n > SED_MAXLEVELS) return -1;
  auto *levels = static_cast<SedHeader *>(utl_malloc(sizeof(SedHeader) * (n + 1)));
  if (!levels) return -1;
  for (int i = 0; i <= n; i++) levels[i] = sed_elem.hdr;
  utl_free(sed_elem.levels);
  sed_elem.levels = levels;
  freearrays();
  sed_fig.n = sed_fig.cur = sed_fig.prev = n;
  sed_fig.pool.count = 0;
  sed_fig.freenodes = nullptr;
  sed_fig.master = sed_fig.head = sed_fig.tail = nullptr;
  sed_lineindexreset();
  sed_fig.lastfig = sed_fig.lastnamed = nullptr;
  sed_fig.lastseg = -1;
  sed_elem.changed = 0;
  sed_elem.commitpending = 1;
  return 0;
}

void sed_genback() {
  sed_fig.prev = sed_fig.cur;
  if (sed_fig.cur > 0) sed_fig.cur--;
  sed_relink();
  for (SedNode **cache : {&sed_fig.lastfig, &sed_fig.lastnamed})
    if (*cache && sed_nodewasvisible(*cache) != sed_nodevisible(*cache)) *cache = nullptr;
}

void sed_genfwd() {
  sed_fig.prev = sed_fig.cur;
  if (sed_fig.cur < sed_fig.n) sed_fig.cur++;
  sed_relink();
}

// The element header of the current undo position, copied back from its level.
static void takelevel() {
  if (sed_elem.levels) sed_elem.hdr = sed_elem.levels[sed_elem.undopos];
}

void sed_undostep() {
  sed_genback();
  sed_elem.undoprev = sed_elem.undopos;
  if (sed_elem.undopos > 0) sed_elem.undopos--;
  takelevel();
  sed_elem.commitpending = 1;
  sed_elem.netrebuild = 1;
}

void sed_redostep() {
  sed_genfwd();
  sed_elem.undoprev = sed_elem.undopos;
  if (sed_elem.undopos < sed_fig.n) sed_elem.undopos++;
  takelevel();
  sed_elem.commitpending = 1;
  sed_elem.netrebuild = 1;
}

void sed_noderemove(SedNode *pred, SedNode *n) {
  if (pred)
    pred->mnext = n->mnext;
  else
    sed_fig.master = n->mnext;
  if (sed_fig.lastfig == n) sed_fig.lastfig = nullptr;
  if (sed_fig.lastnamed == n) sed_fig.lastnamed = nullptr;
  if (SedObject *o = sed_obj(n->object)) o->refcount--;
  if (n->netlive) {
    // the nets it carried at the last net update are dissolved by the next one
    const int *nets = sed_nodenets(n);
    try {
      for (int k = 0; nets && k < n->netcount; k++)
        if (nets[k] >= 0) sed_fig.netorphans.push_back(nets[k]);
    } catch (const std::bad_alloc &) {
      sed_fig.netlogfull = true;
    }
  }
  sed_nodenetsclear(n);
  sed_nodefree(n);
}

// The new stamps of a node under a shift; false when the node is to be removed.
static bool shiftstamps(SedNode *n, int shift) {
  int n1 = sed_fig.n, f = n->first, e = n->end;
  if (f >= e) return false;
  if (f > 0) {
    f += shift;
    if (f >= n1) return false;
    n->first = static_cast<signed char>(f < 0 ? 0 : f);
  }
  if (e <= n1) {
    e += shift;
    if (e < 1) return false;
    n->end = static_cast<signed char>(e >= n1 ? n1 + 1 : e);
  }
  return true;
}

void sed_genshift() {
  int shift = sed_fig.n - sed_fig.cur - 1;
  sed_fig.prev = sed_fig.n - 1;
  sed_fig.cur = sed_fig.n;
  SedNode *pred = nullptr;
  for (SedNode *n = sed_fig.master; n;) {
    SedNode *next = n->mnext;
    if (shiftstamps(n, shift)) {
      pred = n;
    } else {
      sed_noderemove(pred, n);
    }
    n = next;
  }
  sed_objgc();
}

void sed_genflatten() {
  for (SedNode *n = sed_fig.master; n; n = n->mnext) {
    bool visible = sed_nodevisible(n);
    n->first = 0;
    n->end = static_cast<signed char>(visible ? sed_fig.n + 1 : 0);
  }
  sed_genshift();
  sed_fig.lastfig = sed_fig.lastnamed = nullptr;
}

void sed_undoreset() {
  sed_genflatten();
  for (int k = 0; k < 2; k++) sed_elem.hdr.rulesets[k] = sed_elem.rulesetsnow[k] = 0;
  sed_elem.undopos = sed_fig.n;
  if (sed_elem.levels)
    for (int i = 0; i <= sed_fig.n; i++) sed_elem.levels[i] = sed_elem.hdr;
}

void sed_modelreset() {
  freearrays();
  sed_lineindexreset();
  for (int i = 0; i < sed_tab.rows.count; i++) utl_free(sed_obj(i)->data);
  ldm_poolfree(&sed_tab.rows);
  ldm_poolfree(&sed_fig.pool);
  utl_free(sed_elem.levels);
  utl_free(sed_elem.rulemacros);
  sed_tab = SedTable();
  int levels = sed_fig.levels;
  sed_figstamp++;
  sed_fig = SedFig();
  sed_fig.levels = levels;
  sed_elem = SedElem();
}
