// The layout display of routix: the display library's redraw, node drawing, highlights and load
// under routix's names.
#include "rtp_display.h"

#include "ddb.h"
#include "led_color.h"
#include "led_draw.h"
#include "led_load.h"
#include "led_view.h"

namespace {

// The colour and level of routix's highlight requests.
constexpr int kHighlColour = 0, kHighlLevel = 1;

}  // namespace

int rtp_redraw() { return led_redraw(); }

int rtp_drawnode(LdmNode *node, int mode) { return led_drawnode(node, mode); }

int rtp_drawnodehl(int mode, LdmNode *node) { return led_drawnodehighl(mode, node); }

void rtp_drawnetairlines(int net, int mode) { led_drawnetairlines(net, mode); }

int rtp_airlinecb(int entry, int mode) {
  led_drawdefcb(entry, mode);
  return 0;
}

int rtp_highlinc(int net) { return led_addhighl(kHighlColour, net, kHighlLevel); }

void rtp_highldec(int net) { led_removehighl(net, kHighlColour, kHighlLevel); }

int rtp_highlnet(int net) {
  int r = rtp_highlinc(net);
  rtp_redrawhighl();
  return r;
}

void rtp_redrawhighl() { led_redrawhighl(); }

int rtp_loadprogress(int count, int total, int unused, LdmNode *node) {
  return led_connprogress(count, total, unused, node);
}

int rtp_ulloadelem(const char *file, int cls, const char *name) {
  if (cls != DDB_CLASS_LAYOUTPLAN && cls != DDB_CLASS_LAYOUTPART) return -2;
  return led_loadelem(file, cls, name);
}
