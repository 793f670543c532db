// Value cells, the slab allocator, the operand stack with its call frames, and the named
// variables.
//
// Slabs: blocks of ULI_SLABCELLS cells, each with a free list threaded through the first 32 bits
// of its released cells, a free count and one in-use byte per cell. Cells that were never handed
// out are not on the list: they follow it in order (bump is the first of them), so a slab is
// handed out in the same order as if all its cells had been chained at its creation, without
// touching its memory before the cells are used. The free-slab list is sorted by
// ascending free count, so its head (the current slab) is the fullest slab that still has free
// cells; a slab whose cells are all free goes back to the heap at once.
#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include "../common/ul_tables.h"
#include "uli_int.h"

namespace {

constexpr int ULI_SLABCELLS = 10000;

struct UliCellSlab {
  UliCell cells[ULI_SLABCELLS];
  int prev, next;
  int nfree;
  int freehead;  // first released cell, -1 none
  int bump;      // cells ever handed out; cells bump .. ULI_SLABCELLS - 1 are fresh
  uint8_t used[ULI_SLABCELLS];
};

struct UliSlabs {
  std::vector<UliCellSlab *> table;
  int current = -1;
  long allocs = 0;  // cell allocations made so far
  long failat = 0;  // allocation number that fails (injection), 0 none
};
UliSlabs S;

// The free-list link lives in the first 32 bits of a free cell.
int32_t getlink(const UliCell *c) {
  int32_t v;
  std::memcpy(&v, c, sizeof v);
  return v;
}
void setlink(UliCell *c, int32_t v) { std::memcpy(static_cast<void *>(c), &v, sizeof v); }

void slabunlink(int i) {
  UliCellSlab *s = S.table[i];
  if (s->prev >= 0)
    S.table[s->prev]->next = s->next;
  else if (S.current == i)
    S.current = s->next;
  else
    return;  // not in the list
  if (s->next >= 0) S.table[s->next]->prev = s->prev;
  s->prev = s->next = -1;
}

// Inserts slab i after the last slab with fewer free cells (at the head when none).
void slabinsert(int i) {
  UliCellSlab *s = S.table[i];
  int after = -1;
  for (int j = S.current; j >= 0 && S.table[j]->nfree < s->nfree; j = S.table[j]->next) after = j;
  if (after < 0) {
    s->prev = -1;
    s->next = S.current;
    if (S.current >= 0) S.table[S.current]->prev = i;
    S.current = i;
  } else {
    s->prev = after;
    s->next = S.table[after]->next;
    if (s->next >= 0) S.table[s->next]->prev = i;
    S.table[after]->next = i;
  }
}

// Maps the whole pages of the n bytes at m at once, instead of one page fault per page as they
// are first written (page faults are dear in virtual machines); only for large blocks, whose
// pages the heap got fresh from the system. Failure costs nothing.
void populate(void *m, size_t n) {
#ifdef MADV_POPULATE_WRITE
  if (n < 65536) return;
  uintptr_t a = (reinterpret_cast<uintptr_t>(m) + 4095) & ~uintptr_t{4095};
  uintptr_t e = (reinterpret_cast<uintptr_t>(m) + n) & ~uintptr_t{4095};
  if (e > a) madvise(reinterpret_cast<void *>(a), e - a, MADV_POPULATE_WRITE);
#else
  (void)m;
  (void)n;
#endif
}

int slabnew() {
  auto *s = static_cast<UliCellSlab *>(std::malloc(sizeof(UliCellSlab)));
  if (!s) return -1;
  populate(s, sizeof(UliCellSlab));  // a slab is 320 KB
  size_t slot = std::find(S.table.begin(), S.table.end(), nullptr) - S.table.begin();
  try {
    if (slot == S.table.size()) {
      if (S.table.size() == S.table.capacity()) S.table.reserve(S.table.size() + 100);
      S.table.push_back(nullptr);
    }
  } catch (const std::bad_alloc &) {
    std::free(s);
    return -1;
  }
  S.table[slot] = s;
  std::memset(s->used, 0, sizeof s->used);
  s->freehead = -1;
  s->bump = 0;
  s->nfree = ULI_SLABCELLS;
  s->prev = s->next = -1;
  S.current = static_cast<int>(slot);
  return 0;
}

void cellrelease(UliCell *c) {
  int n = c->slab;
  if (n < 0 || n >= static_cast<int>(S.table.size()) || !S.table[n]) return;
  UliCellSlab *s = S.table[n];
  std::ptrdiff_t i = c - s->cells;
  if (i < 0 || i >= ULI_SLABCELLS || !s->used[i]) return;
  s->used[i] = 0;
  s->nfree++;
  slabunlink(n);
  if (s->nfree == ULI_SLABCELLS) {
    std::free(s);
    S.table[n] = nullptr;
    if (std::all_of(S.table.begin(), S.table.end(), [](auto *p) { return !p; })) {
      S.table.clear();
      S.table.shrink_to_fit();
      S.current = -1;
    }
    return;
  }
  setlink(c, s->freehead);
  s->freehead = static_cast<int>(i);
  slabinsert(n);
}

void cellclear(UliCell *c) { uli_cellclear(c); }

// Texts: a reference count (the number of cells holding the text) in front of the bytes, and
// the length of the bytes plus one, 0 while not known. A text made from bytes of known length
// (uli_textdup, uli_strdup) knows it; every writer in place asks first whether it holds the text
// alone (uli_textalone, uli_textown) or grows it (uli_textgrow), which forgets the length, and
// tells the new length when it is done (uli_textsetlen); a length not told is measured once by
// the next uli_textlen.
struct TextHead {
  uint32_t refs;
  uint32_t len1;
};
constexpr size_t TEXTHEAD = sizeof(TextHead);
TextHead *texthead(const void *t) {
  return reinterpret_cast<TextHead *>(static_cast<char *>(const_cast<void *>(t)) - TEXTHEAD);
}
// The one-character texts of char cells: constants whose count starts so high that no number
// of holders brings it to 0 (or makes it 1: they are never written in place).
constexpr uint32_t TEXTCONST = 0x80000000u;
struct CharText {
  TextHead head;
  char text[8];
};
static_assert(offsetof(CharText, text) == TEXTHEAD);
constexpr std::array<CharText, 256> chartextsmade() {
  std::array<CharText, 256> t{};
  for (int c = 0; c < 256; c++) t[c] = {{TEXTCONST, c ? 2u : 1u}, {static_cast<char>(c), 0}};
  return t;
}
std::array<CharText, 256> chartexts = chartextsmade();

}  // namespace

char *uli_textalloc(size_t n) {
  auto *h = static_cast<TextHead *>(uli_alloc(TEXTHEAD + n + 1));
  if (!h) return nullptr;
  h->refs = 1;
  h->len1 = 0;
  auto *t = reinterpret_cast<char *>(h) + TEXTHEAD;
  t[n] = 0;
  return t;
}

char *uli_textdup(const char *s, size_t n) {
  char *t = uli_textalloc(n);
  if (!t) return nullptr;
  if (n) std::memcpy(t, s, n);
  uli_textsetlen(t, n);
  return t;
}

char *uli_strdup(const char *s) { return uli_textdup(s, s ? std::strlen(s) : 0); }

void *uli_textshare(void *t) {
  assert(texthead(t)->refs > 0);
  texthead(t)->refs++;
  return t;
}

void uli_textfree(void *t) {
  if (!t) return;
  TextHead *h = texthead(t);
  assert(h->refs > 0);
  if (--h->refs == 0) std::free(h);
}

bool uli_textalone(const void *t) {
  TextHead *h = texthead(t);
  if (h->refs != 1) return false;
  h->len1 = 0;  // its holder may write it now
  return true;
}

size_t uli_textlen(const UliCell *c) {
  if (!c || (c->type != ULI_STR && c->type != ULI_CHAR) || !c->ptr) return 0;
  TextHead *h = texthead(c->ptr);
  if (h->len1) {
    assert(static_cast<const char *>(c->ptr)[h->len1 - 1] == 0);
    return h->len1 - 1;
  }
  size_t n = std::strlen(static_cast<const char *>(c->ptr));
  uli_textsetlen(static_cast<char *>(c->ptr), n);
  return n;
}

void uli_textsetlen(char *t, size_t n) {
  assert(t[n] == 0);
  TextHead *h = texthead(t);
  // The char constants know theirs; lengths beyond the field are measured each time.
  if (h->refs < TEXTCONST) h->len1 = n < UINT32_MAX ? static_cast<uint32_t>(n + 1) : 0;
}

size_t uli_textroom(const void *t) {
  assert(uli_textalone(t));
  return malloc_usable_size(texthead(t)) - TEXTHEAD - 1;
}

char *uli_textgrow(char *t, size_t n) {
  assert(!t || uli_textalone(t));
  auto *h = static_cast<TextHead *>(std::realloc(t ? texthead(t) : nullptr, TEXTHEAD + n + 1));
  if (!h) return nullptr;
  h->len1 = 0;
  if (!t) {
    h->refs = 1;
    reinterpret_cast<char *>(h)[TEXTHEAD] = 0;
  }
  return reinterpret_cast<char *>(h) + TEXTHEAD;
}

char *uli_textown(UliCell *c) {
  assert(c->type == ULI_STR || c->type == ULI_CHAR);
  auto *t = static_cast<char *>(c->ptr);
  if (!t || uli_textalone(t)) return t;
  char *own = uli_strdup(t);
  if (!own) return nullptr;
  uli_textfree(t);
  c->ptr = own;
  return own;
}

const char *uli_chartext(int ch) {
  assert(ch & 0xFF);
  return chartexts[ch & 0xFF].text;
}

// Frees what the cell owns (text or elements) without releasing the cell itself.
void uli_cellclear(UliCell *c) {
  if (c->type == ULI_ARRAY) {
    if (auto *el = static_cast<UliCell *>(c->ptr)) {
      for (int i = 0; i < c->ival; i++)
        if (el[i].ptr) uli_cellclear(&el[i]);
      std::free(el);
    }
  } else {
    uli_textfree(c->ptr);
  }
  c->ptr = nullptr;
}

UliErr uli_err;

int uli_fail(int code) {
  uli_err.code = code;
  return -1;
}

int uli_corrupt() { return uli_fail(ULI_ERR_VERSION); }

void *uli_alloc(size_t size) {
  void *p = std::malloc(size ? size : 1);
  if (!p) uli_fail(ULI_ERR_NOMEM);
  return p;
}

void *uli_realloc(void *p, size_t size) {
  void *q = std::realloc(p, size ? size : 1);
  if (!q) uli_fail(ULI_ERR_NOMEM);
  return q;
}

void uli_cellfailat(long n) { S.failat = n > 0 ? S.allocs + n : 0; }

namespace {
// Counts an allocation of cells; true when the injection makes this one fail (error -1 set).
bool injectfail() {
  if (++S.allocs != S.failat) return false;
  uli_fail(ULI_ERR_NOMEM);
  return true;
}
}  // namespace

UliCell *uli_cellalloc() {
  if (injectfail()) return nullptr;
  if (S.current < 0 && slabnew() < 0) {
    uli_fail(ULI_ERR_NOMEM);
    return nullptr;
  }
  int n = S.current;
  UliCellSlab *s = S.table[n];
  if (s->freehead < 0 && s->bump >= ULI_SLABCELLS) {
    uli_fail(ULI_ERR_NOMEM);
    return nullptr;
  }
  int i;
  UliCell *c;
  if (s->freehead >= 0) {
    i = s->freehead;
    c = &s->cells[i];
    s->freehead = getlink(c);
  } else {
    i = s->bump++;
    c = &s->cells[i];
    c->slab = n;
  }
  assert(!s->used[i] && s->nfree > 0 && c->slab == n);
  s->used[i] = 1;
  s->nfree--;
  uli_celltemplate(c);  // callers may rely on an int 0 cell without pointer
  if (s->nfree > 0 && (s->next < 0 || S.table[s->next]->nfree >= s->nfree)) return c;
  slabunlink(n);
  if (s->nfree > 0) slabinsert(n);
  return c;
}

void uli_cellfree(UliCell **slot) {
  if (!slot || !*slot) return;
  UliCell *c = *slot;
  *slot = nullptr;
  cellclear(c);
  c->type = ULI_VOID;
  cellrelease(c);  // cells outside the slabs (slab -1) are owned by their holder
}

int uli_slabcount() {
  return static_cast<int>(std::count_if(S.table.begin(), S.table.end(), [](auto *p) { return p; }));
}

int uli_slabfree(int i) {
  if (i < 0 || i >= static_cast<int>(S.table.size()) || !S.table[i]) return -1;
  return S.table[i]->nfree;
}

void uli_slabreset() {
  for (auto *s : S.table)
    std::free(s);  // cells are abandoned with their texts by design of a reset
  S.table.clear();
  S.current = -1;
  S.failat = 0;
}

void uli_celltemplate(UliCell *c) {
  c->real = 0;
  c->ptr = nullptr;
  c->ival = 0;
  c->chr = 0;
  c->type = ULI_INT;
}

int uli_cellnorm(UliCell *c) {
  switch (c->type) {
    case ULI_VOID:
    case ULI_STR:
      if (c->type == ULI_VOID) {
        uli_textfree(c->ptr);
        c->ptr = nullptr;
      }
      c->real = 0;
      c->ival = 0;
      c->chr = 0;
      return 0;
    case ULI_INT:
    case ULI_INT2:
    case ULI_IDX:
      uli_textfree(c->ptr);
      c->ptr = nullptr;
      c->chr = c->type == ULI_IDX ? 0 : static_cast<int8_t>(c->ival & 0xFF);
      c->real = c->ival;
      return 0;
    case ULI_DBL: {
      uli_textfree(c->ptr);
      c->ptr = nullptr;
      c->ival = ul_dbltoint(c->real);
      c->chr = static_cast<int8_t>(c->ival & 0xFF);
      return 0;
    }
    case ULI_CHAR: {
      c->ival = c->chr;
      c->real = c->ival;
      const char *t = c->chr ? uli_chartext(c->chr) : nullptr;
      if (c->ptr != t) {
        uli_textfree(c->ptr);
        c->ptr = const_cast<char *>(t);  // a constant: never written (never held alone)
      }
      return 0;
    }
    case ULI_ARRAY: {
      auto *el = static_cast<UliCell *>(c->ptr);
      for (int i = 0; el && i < c->ival; i++)
        if (el[i].type != ULI_UNSET && uli_cellnorm(&el[i]) < 0) return -1;
      return 0;
    }
    default: return uli_fail(ULI_ERR_INTERNAL);
  }
}

namespace {
// Copies src into d (see uli_cellassign); a text is shared when SHARE, else copied.
template <bool SHARE>
int cellput(UliCell *d, const UliCell *src) {
  cellclear(d);
  uli_celltemplate(d);
  if (!src || src->type == ULI_EMPTY) return 0;
  d->real = src->real;
  d->ival = src->ival;
  d->chr = src->chr;
  d->type = src->type;
  if ((src->type == ULI_STR || src->type == ULI_CHAR) && src->ptr &&
      *static_cast<char *>(src->ptr)) {
    if (SHARE)
      d->ptr = uli_textshare(src->ptr);
    else if (!(d->ptr = uli_strdup(static_cast<char *>(src->ptr))))
      return -1;
  } else if (src->type == ULI_ARRAY) {
    d->ival = 0;
    if (src->ival <= 0 || !src->ptr) return 0;
    size_t n = static_cast<size_t>(src->ival);
    auto *el = injectfail() ? nullptr : static_cast<UliCell *>(uli_alloc(sizeof(UliCell) * n));
    if (!el) return -1;
    // The images of every element at once; then what the elements own, copied one by one (a
    // failure leaves the rest without texts, so d owns only its own copies).
    const auto *se = static_cast<const UliCell *>(src->ptr);
    std::memcpy(static_cast<void *>(el), se, sizeof(UliCell) * n);
    for (size_t i = 0; i < n; i++) el[i].ptr = nullptr;
    d->ptr = el;
    d->ival = src->ival;
    for (size_t i = 0; i < n; i++)
      if (se[i].ptr && cellput<SHARE>(&el[i], &se[i]) < 0) return -1;
  }
  return 0;
}
}  // namespace

int uli_cellassign(UliCell *d, const UliCell *src) { return cellput<false>(d, src); }
int uli_cellshare(UliCell *d, const UliCell *src) { return cellput<true>(d, src); }

int uli_arraygrow(UliCell *c, int i) {
  assert(i >= 0 && i <= ULI_MAXSUB);
  if (c->type == ULI_VOID) {
    uli_textfree(c->ptr);
    c->ptr = nullptr;
    c->type = ULI_ARRAY;
    c->ival = 0;
  }
  assert(c->type == ULI_ARRAY);
  if (i < c->ival) return 0;
  size_t need = sizeof(UliCell) * (static_cast<size_t>(i) + 1);
  if (!c->ptr || malloc_usable_size(c->ptr) < need) {
    size_t want = std::max(need, sizeof(UliCell) * (static_cast<size_t>(c->ival) * 3 / 2));
    auto *el = injectfail() ? nullptr : static_cast<UliCell *>(uli_realloc(c->ptr, want));
    if (!el) return -1;
    c->ptr = el;
    populate(el + c->ival, malloc_usable_size(el) - sizeof(UliCell) * c->ival);
  }
  auto *el = static_cast<UliCell *>(c->ptr);
  uli_unsetcells(el + c->ival, el + i + 1);
  c->ival = i + 1;
  return 0;
}

const UliCell *uli_elem(const UliCell *a, int i) {
  if (!a || a->type != ULI_ARRAY || i < 0 || i >= a->ival) return nullptr;
  const UliCell *e = &static_cast<const UliCell *>(a->ptr)[i];
  return e->type == ULI_UNSET ? nullptr : e;
}

int uli_elemset(UliCell *a, int i, const UliCell *v) {
  if (a->type != ULI_ARRAY && a->type != ULI_VOID) return uli_fail(ULI_ERR_ARRAY);
  if (i < 0 || i > ULI_MAXSUB) return uli_fail(ULI_ERR_SUBSCRIPT);
  if (uli_arraygrow(a, i) < 0) return -1;
  UliCell *e = &static_cast<UliCell *>(a->ptr)[i];
  if (e->type == ULI_UNSET) e->type = ULI_INT;
  if (uli_cellassign(e, v) < 0 || uli_cellnorm(e) < 0) {
    uli_cellclear(e);
    uli_celltemplate(e);
    return -1;
  }
  return 0;
}

int uli_cellcopy(const UliCell *src, UliCell **dst) {
  if (!*dst) {
    *dst = uli_cellalloc();
    if (!*dst) return -1;
    (*dst)->ptr = nullptr;
    (*dst)->type = ULI_VOID;
  }
  return uli_cellassign(*dst, src);
}

void uli_cellmove(UliCell **dst, UliCell **src) {
  uli_cellfree(dst);
  *dst = *src;
  *src = nullptr;
}

int uli_setstr(UliCell *c, const char *text) {
  cellclear(c);
  c->type = ULI_STR;
  c->real = 0;
  c->ival = 0;
  c->chr = 0;
  if (text && *text) {
    c->ptr = uli_strdup(text);
    if (!c->ptr) return -1;
  }
  return 0;
}

void uli_setstrown(UliCell *c, char *text) {
  cellclear(c);
  c->type = ULI_STR;
  c->real = 0;
  c->ival = 0;
  c->chr = 0;
  if (text && !*text) {
    uli_textfree(text);
    text = nullptr;
  }
  c->ptr = text;
}

const char *uli_cellstr(const UliCell *c) { return uli_text(c); }

int uli_cellint(const UliCell *c) { return c ? c->ival : 0; }
double uli_celldbl(const UliCell *c) { return c ? c->real : 0.0; }
int uli_cellchr(const UliCell *c) { return c ? c->chr : 0; }

void uli_setint(UliCell *c, int v) { uli_putint(c, v); }

void uli_setdbl(UliCell *c, double v) {
  if (c->ptr) cellclear(c);
  c->real = v;
  c->type = ULI_DBL;
  c->ival = ul_dbltoint(v);  // the images as uli_cellnorm sets them
  c->chr = static_cast<int8_t>(c->ival & 0xFF);
}

void uli_setchr(UliCell *c, int ch) {
  cellclear(c);
  c->chr = static_cast<int8_t>(ch);
  c->type = ULI_CHAR;
  uli_cellnorm(c);
}

// ---------------------------------------------------------------------------------------------
// Operand stack and frames

UliStack::~UliStack() {
  for (int i = 0; i < depth; i++) uli_cellclear(&cells[i]);
  if (cells) munmap(cells, sizeof(UliCell) * ULI_STACKMAX);
}

int uli_stackreserve(UliProgram *p) {
  if (p->stack.cells) return 0;
  void *m = mmap(nullptr, sizeof(UliCell) * ULI_STACKMAX, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (m == MAP_FAILED) return uli_fail(ULI_ERR_NOMEM);
  p->stack.cells = static_cast<UliCell *>(m);
  return 0;
}

int uli_depth(const UliProgram *p) { return p->stack.depth; }

namespace {
// The next free stack cell, or null with error 7 at the limit (or -1 without memory); *full
// tells the two apart for the -2 result of the pushes.
UliCell *stacknext(UliProgram *p, bool *full) {
  *full = p->stack.depth >= ULI_STACKMAX;
  if (*full) {
    uli_fail(ULI_ERR_OVERFLOW);
    return nullptr;
  }
  if (uli_stackreserve(p) < 0) return nullptr;
  UliCell *c = &p->stack.cells[p->stack.depth];
  uli_celltemplate(c);
  c->slab = -1;
  return c;
}
}  // namespace

int uli_pushval(UliProgram *p, const UliCell *c) {
  bool full;
  UliCell *n = stacknext(p, &full);
  if (!n) return full ? -2 : -1;
  if (uli_cellassign(n, c) < 0 || uli_cellnorm(n) < 0) {
    cellclear(n);
    return -1;
  }
  p->stack.depth++;
  return 0;
}

int uli_pushmove(UliProgram *p, UliCell **slot) {
  bool full;
  UliCell *n = stacknext(p, &full);
  if (!n) return full ? -2 : -1;
  UliCell *c = *slot;
  *slot = nullptr;
  if (c) {
    // A slot emptied by an earlier moving load (null) reads as int 0: n stays the template.
    n->real = c->real;
    n->ptr = c->ptr;
    n->ival = c->ival;
    n->chr = c->chr;
    n->type = c->type;
    c->ptr = nullptr;
    uli_cellfree(&c);
  }
  p->stack.depth++;
  return 0;
}

int uli_pushint(UliProgram *p, int v) {
  bool full;
  UliCell *n = stacknext(p, &full);
  if (!n) return -1;
  n->ival = v;
  uli_cellnorm(n);
  p->stack.depth++;
  return 0;
}

void uli_pop(UliProgram *p) {
  assert(p->stack.depth >= 0 && p->stack.depth <= ULI_STACKMAX);
  if (p->stack.depth <= 0) return;
  cellclear(&p->stack.cells[--p->stack.depth]);
}

void uli_popn(UliProgram *p, int n) {
  while (n-- > 0) uli_pop(p);
}

UliCell *uli_top(UliProgram *p) {
  if (p->stack.depth <= 0) {
    uli_fail(ULI_ERR_UNDERFLOW);
    return nullptr;
  }
  return &p->stack.cells[p->stack.depth - 1];
}

int uli_stackcheck(UliProgram *p, int pos) {
  if (pos < 0) return uli_fail(ULI_ERR_UNDERFLOW);
  if (pos >= uli_depth(p)) return uli_fail(ULI_ERR_OVERFLOW);
  return 0;
}

int uli_framebase(UliProgram *p) {
  if (p->frames.empty()) return uli_fail(ULI_ERR_UNDERFLOW);
  return p->frames.back();
}

int uli_framepush(UliProgram *p, int retpos) {
  if (p->frames.size() >= ULI_FRAMEMAX) return uli_fail(ULI_ERR_OVERFLOW);
  int depth = uli_depth(p);
  try {
    p->frames.push_back(depth);
  } catch (const std::bad_alloc &) {
    return uli_fail(ULI_ERR_NOMEM);
  }
  if (uli_pushint(p, retpos) < 0) {
    p->frames.pop_back();
    return -1;
  }
  return 0;
}

void uli_framepop(UliProgram *p) {
  if (p->frames.empty()) return;
  int base = p->frames.back();
  p->frames.pop_back();
  while (uli_depth(p) > base + 1) uli_pop(p);
}

UliCell *uli_stackcell(UliProgram *p, int pos) {
  if (pos < 0 || pos >= uli_depth(p)) return nullptr;
  UliCell *c = &p->stack.cells[pos];
  return c->type == ULI_EMPTY ? nullptr : c;
}

UliCell *uli_param(UliProgram *p, int n) { return uli_arg(p, n); }

void uli_stackfree(UliProgram *p) {
  uli_fcloseall(p);
  for (int i = 0; i < p->stack.depth; i++) cellclear(&p->stack.cells[i]);
  p->stack.depth = 0;
  if (p->stack.cells) munmap(p->stack.cells, sizeof(UliCell) * ULI_STACKMAX);
  p->stack.cells = nullptr;
  p->frames.clear();
  p->frames.shrink_to_fit();
}

// ---------------------------------------------------------------------------------------------
// Named variables

void uli_varreset();  // below: the named variables released

namespace {
struct UliVar {
  UliCell value;  // slab -1; only types int, double, char, string
  std::string name;
};
std::vector<UliVar *> V;

// Binary search; *ins receives the insertion position of a missing name.
int varsearch(const char *name, int *ins) {
  auto it = std::lower_bound(V.begin(), V.end(), name, [](const UliVar *v, const char *n) {
    return std::strcmp(v->name.c_str(), n) < 0;
  });
  *ins = static_cast<int>(it - V.begin());
  return it != V.end() && (*it)->name == name ? *ins : -1;
}

// Finds or creates the variable; null on memory failure (error -1).
UliVar *varslot(const char *name) {
  int ins;
  int i = varsearch(name, &ins);
  if (i >= 0) {
    uli_textfree(V[i]->value.ptr);
    V[i]->value.ptr = nullptr;
    return V[i];
  }
  // The variables outlive every program; at the process's end they are released before the
  // table itself goes (an exit handler registered after the table was built runs first).
  static const bool released = std::atexit(uli_varreset) == 0;
  (void)released;
  try {
    auto *v = new UliVar;
    uli_celltemplate(&v->value);
    v->value.slab = -1;
    v->name = name;
    if (V.size() == V.capacity()) V.reserve(V.size() + 10);
    V.insert(V.begin() + ins, v);
    return v;
  } catch (const std::bad_alloc &) {
    uli_fail(ULI_ERR_NOMEM);
    return nullptr;
  }
}
}  // namespace

int uli_varfind(const char *name) {
  int ins;
  return name ? varsearch(name, &ins) : -1;
}

int uli_vargetint(const char *name, int *out) {
  int i = uli_varfind(name);
  if (i < 0 || !out || V[i]->value.type != ULI_INT) return -1;
  *out = V[i]->value.ival;
  return 0;
}

int uli_vargetdbl(const char *name, double *out) {
  int i = uli_varfind(name);
  if (i < 0 || !out || V[i]->value.type != ULI_DBL) return -1;
  *out = V[i]->value.real;
  return 0;
}

int uli_vargetstr(const char *name, char *buf, int limit) {
  int i = uli_varfind(name);
  if (i < 0 || !buf || limit < 0 || V[i]->value.type != ULI_STR) return -1;
  const char *t = uli_cellstr(&V[i]->value);
  size_t n = std::min(std::strlen(t), static_cast<size_t>(limit));
  std::memcpy(buf, t, n);
  buf[n] = 0;
  return 0;
}

int uli_varsetint(const char *name, int v) {
  UliVar *r = name ? varslot(name) : nullptr;
  if (!r) return -1;
  r->value.type = ULI_INT;
  r->value.ival = v;
  return uli_cellnorm(&r->value);
}

int uli_varsetdbl(const char *name, double v) {
  UliVar *r = name ? varslot(name) : nullptr;
  if (!r) return -1;
  r->value.type = ULI_DBL;
  r->value.real = v;
  return uli_cellnorm(&r->value);
}

int uli_varsetcell(const char *name, const UliCell *c) {
  if (!name || !*name) return -1;
  int t = c ? (c->type == ULI_INT2 ? static_cast<int>(ULI_INT) : c->type) : -1;
  if (t != ULI_INT && t != ULI_DBL && t != ULI_CHAR && t != ULI_STR) return -2;
  UliVar *r = varslot(name);
  if (!r) return -1;
  r->value.real = c->real;
  r->value.ival = c->ival;
  r->value.chr = c->chr;
  r->value.type = static_cast<uint8_t>(t);
  if ((t == ULI_STR || t == ULI_CHAR) && c->ptr) {
    r->value.ptr = uli_strdup(static_cast<const char *>(c->ptr));
    if (!r->value.ptr) return -1;
  }
  return 0;
}

int uli_vargetcell(const char *name, UliCell *c) {
  int i = name && *name ? uli_varfind(name) : -1;
  if (i < 0 || !c) return -1;
  const UliCell &v = V[i]->value;
  int ct = c->type == ULI_INT2 ? static_cast<int>(ULI_INT) : c->type;
  if (ct != ULI_VOID && ct != v.type) return -2;
  cellclear(c);
  c->real = v.real;
  c->ival = v.ival;
  c->chr = v.chr;
  c->type = v.type;
  if (v.ptr) {
    c->ptr = uli_strdup(static_cast<const char *>(v.ptr));
    if (!c->ptr) return -1;
  }
  return 0;
}

int uli_vardelete(const char *name) {
  int i = name ? uli_varfind(name) : -1;
  if (i < 0) return -1;
  uli_textfree(V[i]->value.ptr);
  delete V[i];
  V.erase(V.begin() + i);
  return 0;
}

int uli_varcount() { return static_cast<int>(V.size()); }

const char *uli_varname(int i) {
  return i >= 0 && i < uli_varcount() ? V[i]->name.c_str() : nullptr;
}

int uli_vartype(int i) { return i >= 0 && i < uli_varcount() ? V[i]->value.type : -1; }

void uli_varreset() {
  for (auto *v : V) {
    uli_textfree(v->value.ptr);
    delete v;
  }
  V.clear();
}
