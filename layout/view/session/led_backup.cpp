// Backup file names, the backup of the loaded element, element copies with their companions and
// the autosave clock.
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <iterator>

#include "ddb_copy.h"
#include "ldm_elem.h"
#include "ldm_table.h"
#include "led_load.h"
#include "led_state.h"
#include "utl_text.h"
#include "vis_dberr.h"

namespace {

constexpr size_t kBackupStem = 196;  // bytes of the name before ".bak"

// Companion classes copied with an element of class cls (same name); ended by 0.
const int *companions(int cls) {
  static const int kLayout[] = {DDB_CLASS_LAYOUTTRACES, DDB_CLASS_LAYOUTDRCPARAM,
                                DDB_CLASS_PARAMSETUP,   DDB_CLASS_ROUTERPARAM,
                                DDB_CLASS_ROUTERDATA,   0};
  static const int kNetlist[] = {DDB_CLASS_PHYSASSIGN, 0};
  static const int kPlan[] = {DDB_CLASS_LOGNETLIST, 0};
  static const int kNone[] = {0};
  if (cls == DDB_CLASS_LAYOUTPLAN) return kLayout;
  if (cls == DDB_CLASS_DGRPLAN) return kPlan;
  if (cls == DDB_CLASS_PHYSNETLIST) return kNetlist;
  return kNone;
}

// The autosave clock: seconds.
long long clocknow() {
  long long (*clock)() = led_st().autosaveclock;
  return clock ? clock() : static_cast<long long>(std::time(nullptr));
}

}  // namespace

std::string led_backupname(const char *file, int usedir) {
  char f[UTL_PATHLEN + 1];
  utl_copypath(f, file ? file : "");
  const std::string &dir = led_st().backupdir;
  std::string name = f;
  if (usedir && !dir.empty()) {
    name = dir;
    if (name.back() != '/') name += '/';
    name += utl_filepart(f);
  }
  if (name.size() >= 4 && utl_stricmp(name.c_str() + name.size() - 4, ".ddb") == 0)
    name.resize(name.size() - 4);
  if (name.size() > kBackupStem) name.resize(kBackupStem);
  return name + ".bak";
}

int led_writebackup() {
  const LedState &s = led_st();
  if (s.readonly || s.elemclass == -1) return 0;
  std::string name = led_backupname(s.file.c_str(), 1);
  if (ldm_saveelem(name.c_str(), s.elemname.c_str(), 0, 0, 0) != 0) {
    vis_ddberrmsg();
    return -1;
  }
  return 0;
}

void led_backupelem(DdbHandle src, int cls, const char *file, const char *name) {
  std::string bak = led_backupname(file, 0);
  // A backup file this copy makes and cannot finish (a full disk) does not stay behind.
  struct stat st {};
  const bool fresh = stat(bak.c_str(), &st) != 0 || st.st_size == 0;
  DdbHandle h = ddb_open(bak.c_str(), 1);
  bool failed = h < 0;
  if (!failed) {
    ldm_delconnelems(h);
    failed = ddb_elemcopy(h, src, cls, name, 1) < 0;
    for (const int *c = companions(cls); *c; ++c) ddb_elemcopy(h, src, *c, name, 1);
    failed = ddb_close(h) != 0 || failed;
  }
  if (failed && fresh) std::remove(bak.c_str());
}

void led_autosavereset() {
  LedState &s = led_st();
  s.autosavetime = s.autosave > 0 ? clocknow() : 0;
}

void led_autosavecheck() {
  LedState &s = led_st();
  if (s.autosave <= 0 || s.elemclass == -1) return;
  if (ldm_tab.itemschanged || ldm_elem.connpending) return;  // connectivity out of date
  if (ldm_getmodified() == 0 && s.modified == 0) return;
  long long now = clocknow();
  if (s.autosavetime == 0) {  // the interval was switched on after the load
    s.autosavetime = now;
    return;
  }
  if (now - s.autosavetime < static_cast<long long>(s.autosave) * 60) return;
  s.autosavetime = now;
  led_writebackup();
}
