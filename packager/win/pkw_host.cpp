// The packager's host table over the window library (pkw.h).
#include "pkw.h"
#include "vis_dberr.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_prompt.h"
#include "vis_seldlg.h"
#include "vis_textwin.h"

namespace {

// A nonzero error selects the highlighted form of the message line, zero the plain status form.
void message(const char *text, int error) {
  if (error)
    vis_errmsg(text);
  else
    vis_statmsg(text);
}

// A null or empty prompt leaves the message line as it stands; the wait itself happens either way.
int keywait(const char *prompt) {
  if (prompt && *prompt) vis_statmsg(prompt);
  return vis_waitkey(0);
}

// Turns every nonzero result of the dialog into -1.
int elemchoice(char *name, const char *file, int cls) {
  return vis_askelemname(name, file, cls) == 0 ? 0 : -1;
}

void info(const char *text) { vis_msgbox(VIS_BOX_INFO, text, ""); }

// The initializer is positional, so its order must match PkgHost's members; the four nulls are the
// backannotation's slots.
const PkgHost kWindow = {vis_textoutline,
                         vis_textwinend,
                         message,
                         vis_msgboxverify,
                         vis_msgboxverifyquit,
                         info,
                         keywait,
                         elemchoice,
                         vis_ddberrtext,
                         nullptr,
                         nullptr,
                         nullptr,
                         nullptr};

}  // namespace

const PkgHost &pkw_host() { return kWindow; }

void pkw_install() { pkg_sethost(&kWindow); }
