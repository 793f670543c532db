// Netlist change records: allocation, entry and placement at the current undo level.
#include "ldm_netchange.h"

#include "ldm_conn.h"
#include "ldm_table.h"
#include "utl_mem.h"

namespace {

// Enters and places one record; def (>= 0) becomes the entry's REF with its count raised.
int addrecord(const LedNetChange &rec, int def) {
  auto *c = static_cast<LedNetChange *>(ldm_allocrec(1, sizeof(LedNetChange), 1));
  if (!c) return -1;
  *c = rec;
  const int e = ldm_newentry(c, LDM_ITEM_NETCHANGE);
  if (e < 0) {
    utl_free(c);
    return -1;
  }
  if (!ldm_newnode(ldm_entrynode(e), e)) {
    ldm_freeentry(e);
    return -1;
  }
  if (LdmEntry *d = ldm_entry(def)) {
    ldm_entry(e)->REF = def;
    d->REFCNT++;
  }
  return 0;
}

}  // namespace

int led_addswaprec(int part1, int pin1, int part2, int pin2) {
  return addrecord({part1, part2, pin1, pin2, LDM_NETCHG_PINSWAP}, -1);
}

int led_addrenamerec(int part, int oldref, int newref) {
  return addrecord({part, -1, oldref, newref, LDM_NETCHG_RENAME}, -1);
}

int led_addpkgrec(int part, int olddef, int newdef) {
  return addrecord({part, -1, olddef, newdef, LDM_NETCHG_PACKAGE}, olddef);
}
