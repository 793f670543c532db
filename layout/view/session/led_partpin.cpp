// Netlist lookups by name (led_partpin.h).
#include "led_partpin.h"

#include "ldm_net.h"

// Resolves the part first and then the pin, writing both outputs only once both are found, so
// after -1 the caller's values are unchanged. A set firstconnected ignores pinname.
int led_findpartpin(const char *partname, const char *pinname, int *part, int *pin,
                    int firstconnected) {
  const int pi = partname ? ldm_findpart(partname) : -1;
  if (pi < 0) return -1;
  int ii = -1;
  if (firstconnected) {
    const LdmPart &p = ldm_net.parts[pi];
    for (int k = 0; k < p.PINN && ii < 0; ++k)
      if (p.pins[k].TREE >= 0) ii = k;
  } else if (pinname) {
    ii = ldm_findpartpin(pi, pinname);
  }
  if (ii < 0) return -1;
  *part = pi;
  *pin = ii;
  return 0;
}
