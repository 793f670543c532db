// The window library's share of the User Language integer parameters.
#include "vis_ulpar.h"

#include "vis_cmd.h"
#include "vis_dberr.h"
#include "vis_getcmd.h"
#include "vis_mbox.h"
#include "vis_msgline.h"

namespace {

enum Rule { BOOLEAN, RANGE, ANY };

struct Param {
  int number;
  int *(*where)();
  Rule rule;
  // Inclusive bounds, checked only under RANGE; the numbers in BOOLEAN and ANY rows have no
  // effect.
  int lo, hi;
};

const Param kParams[] = {
    {11, [] { return &vis_cmdhist.recordoff; }, BOOLEAN, 0, 1},
    {12, [] { return &vis_cmdloop.inputopts; }, RANGE, 0, 15},
    {26, [] { return &vis_cmdloop.keyrecord; }, ANY, 0, 0},
    {37, [] { return &vis_fatalbox; }, BOOLEAN, 0, 1},
    {42, [] { return &vis_progress.winon; }, BOOLEAN, 0, 1},
    {52, [] { return &vis_mboxdefault; }, ANY, 0, 0},
};

const Param *find(int number) {
  for (const Param &p : kParams)
    if (p.number == number) return &p;
  return nullptr;
}

}  // namespace

int vis_getintpar(int number, int *value) {
  const Param *p = find(number);
  if (!p) return -1;
  // With a null pointer the call only tests whether the number is in the table.
  if (value) *value = *p->where();
  return 0;
}

// A BOOLEAN parameter accepts any int and normalises it: 5 for number 11 is stored as 1.
int vis_setintpar(int number, int value) {
  const Param *p = find(number);
  if (!p) return -1;
  // Checked before the store so a rejected value changes nothing: for number 12, 15 is stored but
  // 16 returns -1.
  if (p->rule == RANGE && (value < p->lo || value > p->hi)) return -1;
  *p->where() = p->rule == BOOLEAN ? value != 0 : value;
  return 0;
}
