// The batch design rule check and the overlap scan of lyt with their command handlers.
#include "lyt_batch.h"

#include "drc.h"
#include "led_draw.h"
#include "led_lists.h"
#include "led_msg.h"
#include "led_state.h"
#include "lyt_cmd.h"
#include "vis_mbox.h"
#include "vis_msgline.h"

namespace {

struct Slot {
  const char *key;
  const char *text;
};
// Indexed by LytBatchMsgId.
constexpr Slot kSlots[LYT_B_COUNT] = {
    {"BATASKSCAN", "Suche nach ueberlappenden Bahnsegmenten starten ?"},
};

// Layouts and parts only; other classes (or none) are refused with the reason.
bool checkable() {
  int cls = led_st().elemclass;
  if (cls == 100 || cls == 101) return true;
  led_msgbadlevel();
  return false;
}

// The end of both checks: progress window closed, report shown.
void finish() {
  vis_progressterm();
  if (LytReportFn f = lyt_batchreport()) f();
}

int cmdbatch(int, int, int) { return led_batchdrc(); }
int cmdoverlap(int, int, int) { return led_overlapscan(); }

}  // namespace

const char *lyt_bmsg(int id) { return id >= 0 && id < LYT_B_COUNT ? kSlots[id].text : ""; }
const char *lyt_bmsgkey(int id) { return id >= 0 && id < LYT_B_COUNT ? kSlots[id].key : ""; }

LytReportFn &lyt_batchreport() {
  static LytReportFn f = nullptr;
  return f;
}

int led_batchdrc() {
  if (!checkable()) return -1;
  LedState &st = led_st();
  int r = drc_batch(st.selfexcl, st.keepoutmask, led_drawdrcerror, led_drcprogress);
  if (r != 0 && r != 1) {
    // The progress window of the failed run is closed as well.
    vis_errnomem();
    vis_progressterm();
    return -1;
  }
  if (r == 0) st.drccomplete = 1;  // stopped: the state stays as it was
  finish();
  return r;
}

int led_overlapscan() {
  if (!checkable()) return -1;
  if (!vis_msgboxverify(lyt_bmsg(LYT_B_ASKSCAN), nullptr)) return 1;
  int r = drc_overlapscan(led_drawdrcerror, led_drcprogress);
  if (r != 0 && r != 1) {
    vis_errnomem();
    vis_progressterm();
    return -1;
  }
  finish();
  return 0;
}

void lyt_batchwire() {
  lyt_sethandler(906, cmdbatch);
  lyt_sethandler(910, cmdoverlap);
  led_shellops().batchdrc = led_batchdrc;
}
