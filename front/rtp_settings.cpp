// The defaults question and the output name check of the settings dialogs.
#include "rtp_settings.h"

#include <cstdio>

#include "ddb.h"
#include "uli.h"
#include "vis_mbox.h"

int rtp_inidefaults(const char *set) {
  if (vis_msgboxverify("Einstellungen als Default in vux.ini speichern ?", "") != 1) return 0;
  char cmd[128];
  std::snprintf(cmd, sizeof cmd, "iniedit:'%s'", set);
  uli_runcmdstring(uli_proglibpath(), cmd, 1, nullptr);
  return 1;
}

int rtp_outnamecheck(const char *name) {
  if (!name[0] || !ddb_isddbname(name)) return 0;
  vis_errname();
  vis_msgboxf(2, "Ungueltiger Ausgabedateiname '%s'!", nullptr, name);
  return -1;
}
