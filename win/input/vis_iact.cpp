// Interaction queue.
#include "vis_iact.h"

#include <cstdlib>
#include <cstring>

#include "plq_mbox.h"
#include "plq_window.h"
#include "vis_noanswer.h"
#include "vis_view.h"

int vis_abortcount;
int vis_unattended = 0;
int vis_noanswers = 0;
void (*vis_noanswerend)() = nullptr;

int vis_noanswer(const char *asked) {
  // Without the application object nothing can ever deliver an answer (library code run without
  // the process entry: tools, fuzz targets), so that is as headless as the offscreen platform.
  if (!vis_unattended && plq_hasapp()) return 0;
  ++vis_noanswers;
  plq_headlessline(nullptr, asked, "Abbrechen");
  if (vis_noanswerend) vis_noanswerend();  // the command loop's own wait: the program ends
  return 1;
}

namespace {

// The queue: an array of record pointers that grows by 20 and is freed when it empties.
struct IactQueue {
  VisIact **rec = nullptr;
  int count = 0, cap = 0;
} q;

void freearray() {
  std::free(q.rec);
  q.rec = nullptr;
  q.count = q.cap = 0;
}

}  // namespace

int vis_storeiact(int kind, int flags, double x, double y, const char *text, int value, int key,
                  int state) {
  vis_abortcount = 0;
  vis_emptyreads = 0;  // a program answers the reads to come
  char *copy = nullptr;
  if (text) {
    copy = strdup(text);
    if (!copy) return -1;
  }
  VisIact *ia = static_cast<VisIact *>(std::malloc(sizeof(VisIact)));
  if (ia && q.count == q.cap) {
    VisIact **grown =
        static_cast<VisIact **>(std::realloc(q.rec, sizeof(VisIact *) * size_t(q.cap + 20)));
    if (grown) {
      q.rec = grown;
      q.cap += 20;
    } else {
      std::free(ia);
      ia = nullptr;
    }
  }
  if (!ia) {
    std::free(copy);
    return -1;
  }
  *ia = VisIact{x, y, copy, value, key, state, kind, flags & 1};
  if (flags & 2) {
    std::memmove(q.rec + 1, q.rec, sizeof(VisIact *) * size_t(q.count));
    q.rec[0] = ia;
  } else {
    q.rec[q.count] = ia;
  }
  ++q.count;
  return 0;
}

int vis_peekiact(int *kind, int *use, double *x, double *y, char **text, int *value, int *key,
                 int *state) {
  if (q.count == 0) return -1;
  const VisIact &ia = *q.rec[0];
  if (kind) *kind = ia.kind;
  if (use) *use = ia.use;
  if (x) *x = ia.x;
  if (y) *y = ia.y;
  if (text) *text = ia.text;
  if (value) *value = ia.value;
  if (key) *key = ia.key;
  if (state) *state = ia.state;
  return 0;
}

VisIact *vis_popiact(int kind) {
  if (q.count == 0) return nullptr;
  VisIact *ia = q.rec[0];
  if (ia->kind != kind) {
    vis_clriactqueue();
    return nullptr;
  }
  --q.count;
  std::memmove(q.rec, q.rec + 1, sizeof(VisIact *) * size_t(q.count));
  if (q.count == 0) freearray();
  if (ia->use) return ia;
  vis_freeiact(ia);
  return nullptr;
}

void vis_clriactqueue() {
  for (int i = 0; i < q.count; ++i) vis_freeiact(q.rec[i]);
  freearray();
  vis_abortcount = 0;
}

void vis_freeiact(VisIact *ia) {
  if (!ia) return;
  std::free(ia->text);
  std::free(ia);
}

void vis_useiactmouse() { vis_snap.useiactmouse = 1; }

int vis_iactcount() { return q.count; }

int vis_iactcapacity() { return q.cap; }
