// Design rule check: the entry points that run the check (online counting of an element being
// placed, one element against one other, one placed node, the post-command check, the recheck of
// one node, the batch check) and the settings that outlive a run.
//
// Every entry point sets the run settings of drc_st (mode, shorts-only, keepout mask, excluded
// node), then hands the checked node to drc_scanchecked, which scans it with the checked-side
// callbacks; these find the candidates (drc_walkcands) and report through drc_report.
#include <cstdio>
#include <cstring>

#include "drc_int.h"
#include "ldm_box.h"
#include "ldm_net.h"
#include "ldm_scan.h"
#include "ldm_table.h"

// ---- Settings -----------------------------------------------------------------------------

void drc_setkeepoutmask(int mask) { drc_set.keepoutmask = mask; }
int drc_getkeepoutmask() { return drc_set.keepoutmask; }
void drc_setselfexcl(int on) { drc_set.selfexcl = on ? 1 : 0; }
int drc_getselfexcl() { return drc_set.selfexcl; }
void drc_setconflictlist(int on) { drc_set.conflictlist = on ? 1 : 0; }
int drc_getconflictlist() { return drc_set.conflictlist; }
void drc_setonlineoff(int off) { drc_set.onlineoff = off ? 1 : 0; }
int drc_getonlineoff() { return drc_set.onlineoff; }
void drc_resetsettings() {
  drc_set.keepoutmask = 5;
  drc_set.selfexcl = 0;
}

namespace {

// Whether the checked-side macro callback is needed: via pad tracking, or netlist parts that may
// be checked for side and package.
int wantmacro() { return ldm_scanset.bindchanged || ldm_net.hasside; }

// Run settings of the recording entry points.
void recordsettings(int keepoutmask) {
  drc_st.mode = DRC_MODE_RECORD;
  drc_st.shortsonly = 0;
  drc_st.keepoutmask = keepoutmask;
  drc_st.counting = 0;
  drc_st.conflicts = 0;
}

// The bucket index of the candidate walk for the lifetime of a run that checks many nodes.
struct RunIndex {
  explicit RunIndex(bool build) {
    if (build) drc_bucketsbuild();  // without memory for it the walk is plain
  }
  ~RunIndex() { drc_bucketsdrop(); }
  RunIndex(const RunIndex &) = delete;
  RunIndex &operator=(const RunIndex &) = delete;
};

// A layout or a layout part is loaded.
bool layoutloaded() { return ldm_elem.cls == 100 || ldm_elem.cls == 101; }

// One placed node in recording mode with the run settings as they stand; draws the markers of
// the records it added. 0 or -1.
int checknode(DrcMarkerFn marker, LdmNode *node) {
  drc_setmark();
  drc_setmarker(marker);
  const int mark = drc_errhead();
  drc_st.checked = node;
  int rc = drc_scanchecked(node, 0, 0, 0, wantmacro());
  drc_st.checked = nullptr;
  if (rc != 0) return -1;
  if (drc_errhead() != mark && marker) drc_drawnew(marker);
  return 0;
}

// A temporary node of an element that is not placed (drc_checkelem, drc_checkpair). The path
// entry of such an element takes the level's net; when a placed node uses the entry, its net is
// given back when the check ends, so that a counting check never changes the layout.
struct TempNode {
  LdmNode node{};
  LdmLine *path = nullptr;  // the path whose net is given back, null none
  int savednet = 0;

  // Sets up the node for entry with level (m <= 1) or without (m >= 2). 1 with the raster box
  // placed at (x, y, angle); 0 when the entry has no box.
  int setup(int entry, double x, double y, double angle, int level, int m) {
    node.POOL = entry;
    node.RULEOBJID = -1;
    node.raslayer = LDM_LAYER_NONE;
    if (m >= 2) {
      node.LEVN = 0;
      node.levinline = DRC_NOLEVEL;
    } else {
      node.LEVN = 1;
      node.levinline = level;
    }
    node.levlist = &node.levinline;
    const bool valid = m <= 1 && level >= 0 && level < ldm_net.ntrees;
    node.TREE = valid ? drc_levelnet(level) : -1;
    LdmEntry *e = ldm_entry(entry);
    if (e && e->data && e->TYP == LDM_ITEM_LINE) {
      auto *l = static_cast<LdmLine *>(e->data);
      if (placed(entry)) path = l, savednet = l->TREE;
      l->TREE = node.TREE;
    }
    double b[4];
    if (ldm_entrybox(entry, x, y, angle, 0, &b[0], &b[1], &b[2], &b[3]) != 1) return 0;
    ldm_rasterbox(b[0], b[2], &node.RLX, &node.RUX);
    ldm_rasterbox(b[1], b[3], &node.RLY, &node.RUY);
    node.raslayer = static_cast<int16_t>(ldm_itemlayer(entry));
    return 1;
  }
  ~TempNode() {
    if (path) path->TREE = savednet;
  }
  // Whether a node of any undo level uses the entry.
  static bool placed(int entry) {
    for (LdmNode *n = ldm_tab.allhead; n; n = n->nextall)
      if (n->POOL == entry) return true;
    return false;
  }
};

// Counting run settings and the scan of a temporary node placed at (x, y, angle).
int countrun(TempNode &t, double x, double y, double angle, int m, int shortsonly, int keepoutmask,
             LdmNode *excluded) {
  drc_st.mode = m == 1 ? DRC_MODE_COUNTNET : DRC_MODE_COUNT;
  drc_st.shortsonly = shortsonly;
  drc_st.keepoutmask = keepoutmask;
  drc_st.counting = 1;
  drc_st.conflicts = 0;
  ldm_tab.conflicts = nullptr;
  drc_st.excluded = excluded;
  drc_st.checked = &t.node;
  int rc = drc_scanchecked(&t.node, x, y, angle, wantmacro());
  drc_st.checked = nullptr;
  drc_st.excluded = nullptr;
  return rc != 0 ? -1 : drc_st.conflicts;
}

}  // namespace

// ---- Counting entry points -----------------------------------------------------------------

int drc_checkelem(int entry, double x, double y, double angle, int level, int m, int shortsonly,
                  int keepoutmask, LdmNode *excluded) {
  DrcRunGuard guard;
  TempNode t;
  if (!t.setup(entry, x, y, angle, level, m)) return 1;
  return countrun(t, x, y, angle, m, shortsonly, keepoutmask, excluded ? excluded : &t.node);
}

int drc_checkpair(int entrya, double x, double y, double angle, int levela, int entryb, int levelb,
                  int m, int shortsonly, int keepoutmask) {
  DrcRunGuard guard;
  TempNode b, a;
  if (!b.setup(entryb, 0, 0, 0, levelb, m)) return 1;
  if (!a.setup(entrya, x, y, angle, levela, m)) return 1;
  // The live list consists of b alone while a is scanned.
  LdmNode *head = ldm_tab.livehead, *tail = ldm_tab.livetail;
  b.node.next = b.node.prev = nullptr;
  ldm_tab.livehead = ldm_tab.livetail = &b.node;
  drc_bucketsdrop();
  int rc = countrun(a, x, y, angle, m, shortsonly, keepoutmask, &a.node);
  ldm_tab.livehead = head, ldm_tab.livetail = tail;
  drc_bucketsdrop();
  // b lives on the stack: it cannot stay on the conflict list.
  for (LdmNode **p = &ldm_tab.conflicts; *p;)
    if (*p == &b.node)
      *p = b.node.nextconf;
    else
      p = &(*p)->nextconf;
  return rc;
}

// ---- Recording entry points ----------------------------------------------------------------

int drc_checknode(DrcMarkerFn marker, LdmNode *node) {
  DrcRunGuard guard;
  recordsettings(drc_set.keepoutmask);
  drc_st.excluded = drc_set.selfexcl ? node : nullptr;
  int rc = checknode(marker, node);
  drc_st.excluded = nullptr;
  return rc;
}

int drc_checknew(int selfexcl, int keepoutmask, DrcMarkerFn marker) {
  DrcRunGuard guard;
  if (!layoutloaded()) return 0;
  drc_dropdead(marker);
  recordsettings(keepoutmask);
  int fresh = 0;
  for (LdmNode *n = ldm_tab.livetail; n; n = n->prev)
    fresh += ldm_itemalive(n) && !ldm_itemaliveprev(n);
  RunIndex index(fresh > 8);
  int rc = 0;
  for (LdmNode *n = ldm_tab.livetail; n && rc == 0; n = n->prev) {
    if (!ldm_itemalive(n) || ldm_itemaliveprev(n)) continue;
    if (marker) marker(-1, 0);
    drc_st.excluded = selfexcl ? n : nullptr;
    rc = checknode(marker, n);
  }
  drc_st.excluded = nullptr;
  return rc;
}

int drc_recheck(int selfexcl, int keepoutmask, LdmNode *node, DrcMarkerFn marker) {
  DrcRunGuard guard;
  if (!layoutloaded() || !node || !ldm_itemalive(node)) return 0;
  drc_setmarker(marker);
  drc_setmark();
  for (int e = drc_errhead(); e >= 0;) {
    const DrcError *r = drc_errrecord(e);
    int next = drc_errnext(e);
    bool mine = false;
    for (int i = 0; r && i < r->figcount; i++) mine = mine || r->fig[i].node == node;
    if (mine) drc_delerror(e);
    e = next;
  }
  ldm_freeunused();
  recordsettings(keepoutmask);
  drc_st.excluded = selfexcl ? node : nullptr;
  int rc = checknode(marker, node);
  drc_st.excluded = nullptr;
  return rc;
}

namespace {

// After a complete batch pass: drops the hidden identifiers of the current variant whose error
// no longer exists. Identifiers of other variants (or, under a variant, plain ones) stay.
void prunehidden() {
  if (drc_hidden.count == 0) return;
  char prefix[8] = "";
  if (ldm_elem.variant != 0) {
    std::snprintf(prefix, sizeof prefix, "v%02d_", ldm_elem.variant);
    prefix[4] = 0;
  }
  const size_t plen = std::strlen(prefix);
  for (int i = 0; i < drc_hidden.count; i++) {
    const char *t = drc_hidden.ids[i]->text;
    drc_hidden.ids[i]->used = plen ? std::strncmp(t, prefix, plen) != 0 : t[0] == 'v';
  }
  char id[DRC_IDMAX + 1];
  for (int e = drc_errhead(); e >= 0; e = drc_errnext(e)) {
    const DrcError *r = drc_errrecord(e);
    if (!r || !r->hidden) continue;
    drc_errorid(r, id);
    int k = drc_findhidden(id);
    if (k >= 0) drc_hidden.ids[k]->used = 1;
  }
  bool removed = false;
  for (int i = drc_hidden.count - 1; i >= 0; i--) {
    if (drc_hidden.ids[i]->used) continue;
    char text[DRC_IDLEN + 1];
    std::memcpy(text, drc_hidden.ids[i]->text, sizeof text);
    drc_showerror(text);
    removed = true;
  }
  if (removed) drc_markallhidden();
}

int livecount() {
  int n = 0;
  for (LdmNode *p = ldm_tab.livehead; p; p = p->next) n++;
  return n;
}

}  // namespace

int drc_batch(int selfexcl, int keepoutmask, DrcMarkerFn marker, DrcProgressFn progress) {
  DrcRunGuard guard;
  const int total = livecount();
  drc_clearerrors(marker);
  if (progress && progress(0, total, 0, nullptr)) return 1;
  recordsettings(keepoutmask);
  RunIndex index(true);
  int done = 0;
  for (LdmNode *n = ldm_tab.livetail; n; n = n->prev) {
    drc_st.excluded = selfexcl ? n : nullptr;
    int rc = checknode(marker, n);
    drc_st.excluded = nullptr;
    if (rc != 0) return -1;
    if (progress && progress(++done, total, drc_errcount(), n)) return 1;
  }
  prunehidden();
  return 0;
}

// ---- Short-circuit flags ------------------------------------------------------------------

int drc_nodeshort(const LdmNode *node) {
  if (!node || node->LEVN <= 0 || !node->levlist) return 0;
  for (int i = 0; i < node->LEVN; i++) {
    int l = node->levlist[i];
    if (l >= 0 && l < ldm_net.ntrees && ldm_net.treemap[l] == -1) return 1;
  }
  return 0;
}

void drc_flagshorts() {
  for (LdmNode *n = ldm_tab.livehead; n; n = n->next)
    n->flags = static_cast<uint8_t>(drc_nodeshort(n) ? n->flags | LDM_NODE_SHORT
                                                     : n->flags & ~LDM_NODE_SHORT);
}
