// The aperture table commands of cam: load (303), save (304), delete (305) and the directory of
// the tables in cam.dat (306).
#include <cstdio>
#include <string>
#include <vector>

#include "cmp_aptable.h"
#include "cmp_aptask.h"
#include "cmp_params.h"
#include "cmp_shell.h"
#include "ddb.h"
#include "led_filecontents.h"
#include "led_state.h"
#include "lyt_textlist.h"
#include "utl_path.h"
#include "utl_text.h"
#include "vis_dberr.h"
#include "vis_dlg.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_prompt.h"
#include "vis_svc.h"
#include "vis_textwin.h"

namespace {

// Size of the directory dialog (dialog columns and rows): default and minimum.
constexpr double kDirW = 40, kDirH = 20, kDirMinW = 30, kDirMinH = 10;

// The name of mode 0 (delete), 1 (load) or 2 (save). 0, or -1 when cancelled.
int askname(int mode, char *name) {
  char alt[CMP_FILEMAX + 1];
  utl_altconfpath(alt, UTL_DATA_CAMLIB.file, CMP_FILEMAX);
  return cmp_askaptname(mode, name, cmp_camdat(), alt, cmp_msg(CMP_M_APTNAME));
}

int cmd_load(int, int, int) {
  char name[CMP_TABNAMEMAX + 1];
  // A cancelled question counts as a normal end of the command, hence 0 and not -1; the same holds
  // for save and delete.
  if (askname(1, name) != 0) return 0;
  return cmp_aptload(0, name);
}

int cmd_save(int, int, int) {
  char name[CMP_TABNAMEMAX + 1];
  if (askname(2, name) != 0) return 0;
  return cmp_aptsave(name);
}

int cmd_delete(int, int, int) {
  char name[CMP_TABNAMEMAX + 1];
  if (askname(0, name) != 0) return 0;
  return cmp_aptdelete(name);
}

int cmd_dir(int, int, int) { return cmp_aptdir(); }

// 301: the list dialog, or the text-screen editor when the window library offers no parameter
// dialog.
int cmd_edit(int, int, int) { return vis_dialclr() == -1 ? cmp_aptedit() : cmp_aptdialog(); }

}  // namespace

int cmp_aptdelete(const char *name) {
  struct File {
    // -1 means nothing to close. The destructor closes the file on every early return below,
    // including the one after a refused question.
    DdbHandle h = -1;
    ~File() {
      if (h >= 0) ddb_close(h);
    }
  } f;
  f.h = ddb_open(cmp_camdat(), 1);
  // Opening the element first shows that the table exists, so a missing one gives the database
  // error before the user is asked anything. The table in memory is not touched by a delete, even
  // when it was loaded under this name.
  if (f.h < 0 || ddb_elemopen(f.h, CMP_APTCLASS, name) != 0) return vis_ddberrmsg(), -1;
  ddb_elemclose(f.h);
  std::string ask = vis_format(cmp_msg(CMP_M_APTDELASK), name);
  // Only the answer 1 deletes; every other result leaves the library as it was.
  if (vis_msgboxverify(ask.c_str(), nullptr) != 1) return 0;
  if (ddb_elemdelete(f.h, CMP_APTCLASS, name) != 0) return vis_ddberrmsg(), -1;
  // Closed by hand because the destructor would drop the result, and a failed close must not be
  // reported as a deletion.
  int r = ddb_close(f.h);
  // Keeps the destructor from closing the same handle a second time, also when the close failed.
  f.h = -1;
  if (r != 0) return vis_ddberrmsg(), -1;
  vis_statmsg(vis_format(cmp_msg(CMP_M_APTDELETED), name).c_str());
  return 0;
}

int cmp_aptdir() {
  // A result of -1 means there are no dialogs, the same test by which cmd_edit picks the
  // text-screen editor.
  const bool prompt = vis_dialclr() == -1;
  std::vector<std::string> names;
  if (lyt_filelist(cmp_camdat(), CMP_APTCLASS, 0, &names) != 0) return vis_ddberrmsg(), -1;
  if (prompt) {
    int rows = 0, cols = 0;
    vis_textwinsize(&rows, &cols);
    std::vector<std::string> out = lyt_namecolumns(names, cols);
    out.insert(out.begin(), {cmp_msg(CMP_M_APTDIRHEAD), ""});
    lyt_textpages(out, cmp_msg(CMP_M_APTDIREND), 1, 1);
    return 0;
  }
  const LytTextDlg dlg{
      led_st().profile.dlgcontents, cmp_msg(CMP_M_APTDIRTITLE), kDirW, kDirH, kDirMinW, kDirMinH};
  return lyt_textdialog(dlg, {cmp_msg(CMP_M_APTDIRHEAD)}, names);
}

void cmp_aptwire() {
  cmp_sethandler(301, cmd_edit);
  cmp_sethandler(303, cmd_load);
  cmp_sethandler(304, cmd_save);
  cmp_sethandler(305, cmd_delete);
  cmp_sethandler(306, cmd_dir);
}
