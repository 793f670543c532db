// Router engine: the net table (made on first use of a net number, listed in descending number
// order) and the supply records.
#include "rte_design_int.h"
#include "rte_int.h"

// Walks the chain from nethead, which runs in descending number order, so the first smaller number
// proves the net absent and ends the search. With nets 9, 5 and 2, a search for 7 gives up at 5.
int rte_netfind(int number) {
  const RteEngine &e = rte_en;
  for (int i = e.nethead; i >= 0; i = e.nets.at(i)->next) {
    int n = e.nets.at(i)->number;
    if (n == number) return i;
    if (n < number) break;
  }
  return -1;
}

int rte_netmake(int number) {
  RteEngine &e = rte_en;
  int found = rte_netfind(number);
  if (found >= 0) return found;
  RteNet *n = rte_tablenew(&e.nets, 100);
  int idx = e.nets.count - 1;
  n->clearance = (float)e.stdclr;
  n->firstobj = n->firstroute = n->firsttrace = n->firstrect = -1;
  n->firstcopper = n->firstsupplyarea = n->firstconn = -1;
  n->number = number;
  n->supply = -1;
  n->islandctr = 1;
  n->vialimit = -1;
  n->firstvia = n->lastvia = -1;
  n->par5 = -1;
  n->multi = 1;
  int prev = -1, i = e.nethead;
  while (i >= 0 && e.nets.at(i)->number > number) prev = i, i = e.nets.at(i)->next;
  // Links the new net in front of the first smaller number. prev is still -1 when it belongs at
  // the front, and then nethead itself has to change.
  n->next = i;
  if (prev < 0)
    e.nethead = idx;
  else
    e.nets.at(prev)->next = idx;
  return idx;
}

int rte_supplynew(int net, int kind, int plane) {
  *rte_tablenew(&rte_en.supply, 100) = RteSupply{net, kind, plane};
  return rte_en.supply.count - 1;
}
