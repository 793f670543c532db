// Vector font element: reading and writing its integer tokens.
#include "gli_font.h"

#include <cassert>
#include <cstring>

int gli_fontread(DdbHandle h, GliFont *font) {
  // Codes from n on are not visited below, so this clearing gives them zero points: with n = 66,
  // points[66] to points[255] stay 0.
  std::memset(font, 0, sizeof *font);
  int n = 0;
  if (ddb_readint(h, &n) != 0) return -1;
  if (n < 1 || n > GLI_MAXCODES) return ddb_seterror(DDB_ERR_DAMAGED);
  font->count = n;
  for (int c = 0; c < n; c++) {
    int k = 0;
    if (ddb_readint(h, &k) != 0) return -1;
    if (k < 0 || k > GLI_MAXPOINTS) return ddb_seterror(DDB_ERR_DAMAGED);
    for (int i = 0; i < k; i++)
      if (ddb_readint(h, &font->x[c][i]) != 0 || ddb_readint(h, &font->y[c][i]) != 0) return -1;
    // Set only once all k points are in, so a read that fails midway leaves this character at 0
    // points.
    font->points[c] = k;
  }
  return 0;
}

int gli_fontwrite(DdbHandle h, const GliFont *font) {
  assert(font->count >= 1 && font->count <= GLI_MAXCODES);
  if (ddb_writeint(h, font->count) != 0) return -1;
  for (int c = 0; c < font->count; c++) {
    int k = font->points[c];
    assert(k >= 0 && k <= GLI_MAXPOINTS);
    if (ddb_writeint(h, k) != 0) return -1;
    // x goes before y, the order gli_fontread takes them in, and keeps its polyline-end complement
    // unchanged.
    for (int i = 0; i < k; i++)
      if (ddb_writeint(h, font->x[c][i]) != 0 || ddb_writeint(h, font->y[c][i]) != 0) return -1;
  }
  return 0;
}
