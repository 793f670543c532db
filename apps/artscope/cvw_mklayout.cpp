// Command 207: the layout generation from the loaded data.
//
// Order: mode popup 121 (asked again while a bound program ran), the layer check of every
// dataset (before any question about files), the via D-code in placement mode when none is set,
// design file and layout name, then the overwrite question: pads and padstacks the generation
// writes with overwrite ("via", "tool<n>", "d<nnn>", "stk<n>") may be used by other layouts of
// the chosen file, so when the file holds any the user is asked before anything is converted or
// written; "Nein" leaves file and loaded data as they were.
#include <cstring>

#include "cvw_layout.h"
#include "cvw_model.h"
#include "cvw_params.h"
#include "cvw_settings.h"
#include "cvw_shell.h"
#include "utl_path.h"
#include "utl_text.h"
#include "vis_dberr.h"
#include "vis_filedlg.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_prompt.h"
#include "vis_seldlg.h"

namespace {

constexpr int kModePopup = 121;

bool badlayer(int layer) { return layer < 0 || (layer >= 100 && layer <= 1023); }

// 0 when every dataset's layers can be written, else -1 after the message.
int checklayers() {
  for (int k = 0; k < cvw_model.datasets.count; k++) {
    const CvwDataset &d = *cvw_model.datasets[k];
    if (badlayer(d.linelayer)) {
      vis_errmsg(cvw_shellmsg(CVW_M_BADLINELAY));
      return -1;
    }
    if (d.flashlayer != -1 && badlayer(d.flashlayer)) {
      vis_errmsg(cvw_shellmsg(CVW_M_BADFLASHLAY));
      return -1;
    }
  }
  return 0;
}

}  // namespace

int cvw_mklayout(int, int, int) {
  int mode;
  do {
    vis_prompt(cvw_shellmsg(CVW_M_MODEPROMPT));
    mode = cvw_menuchoice(kModePopup, 0, 0);
  } while (mode == 9001);
  if (mode != 0 && mode != 1) return 0;
  if (checklayers() != 0) return 0;
  if (mode == 0 && cvw_set.viadcode < 10) {
    int v = 999;
    if (cvw_askdcode(cvw_shellmsg(CVW_M_VIAPROMPT), &v, 0) != 0) return 0;
    cvw_set.viadcode = v;
  }
  char file[CVW_PATHMAX + 1] = "";
  char name[41] = "";
  if (vis_askddbfile(file, 0) != 0) return 0;
  if (vis_askelemname(name, file, 100) != 0) return 0;
  const char *cls = nullptr;
  char found[41] = "";
  int ex = cvw_findexisting(file, mode, &cls, found);
  if (ex < 0) {
    vis_ddberrmsg();
    return 0;
  }
  if (ex == 1 && vis_msgboxverifyf(cvw_shellmsg(CVW_M_OVERWRITE), "", cls, found) != 1) return 0;
  if (cvw_writelayout(file, name, mode) != 0) {
    vis_ddberrmsg();
    return 0;
  }
  utl_copypath(cvw_shell().designfile, file);
  vis_statmsgf(cvw_shellmsg(CVW_M_LAYWRITTEN), name, utl_expandpath(file));
  return 0;
}
