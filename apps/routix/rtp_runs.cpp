// routix's whole-board router runs and batch programs (rtp_runs.h).
#include "rtp_runs.h"

#include "rte_cmds.h"
#include "rte_ctl.h"
#include "rtp_shell.h"

namespace {

constexpr int kNetstatList = 0;  // routix's visibility list of the netstat program

int cmdfull(int, int, int) { return rte_cmdfull(); }
int cmdcomplete(int, int, int) { return rte_cmdcomplete(); }
// Serves 301, 5007 and 5008 alike: the mode is the second handler argument, so the ids differ only
// by the value passed in with the call.
int cmdoptimize(int, int mode, int) { return rte_optimizecmd(mode); }
int cmdripup(int, int single, int) { return rte_ripupcmd(single); }
// The comma drops any result of rte_cmdload, so this handler gives 0 in every case; the two set
// commands below do the same.
int cmdloader(int, int, int) { return rte_cmdload(), 0; }
int cmdbatchlist(int, int, int) { return rte_batchlist(); }
int cmdbatchrun(int, int, int) { return rte_batchrun(); }
int cmdbatchload(int, int, int) { return rte_batchload(); }
int cmdloadset(int, int, int) { return rte_cmdloadset(), 0; }
int cmdsaveset(int, int, int) { return rte_cmdsaveset(), 0; }
// The router settings dialogs are the router control's.
int cmdoptions(int, int, int) { return rte_optionsdialog(); }
int cmdcontrol(int, int, int) { return rte_controldialog(); }
int cmdstrategy(int, int, int) { return rte_strategydialog(); }
int cmdbatchdialog(int, int, int) { return rte_batchdialog(); }

}  // namespace

// Writes through references into the router control's own records. rtp_routerdefaults calls it
// after rte_initdefaults, so these values go on top of the general start values.
void rtp_runsdefaults() {
  RteRunOpts &o = rte_runopts();
  o.netstatlist = kNetstatList;
  // Hands over the function itself, for the router control to call later.
  o.allnets = rtp_setallnets;
  // routix's placement keys and sizes (columns by rows) of the router settings dialogs.
  RteDlgPlaces &p = rte_dlgplaces();
  p.options = {1005, 73.2, 19.2};
  p.control = {1006, 49.7, 15.4};
  p.strategy = {1007, 77.7, 10.8};
  p.batch = {1004, 0, 0};
  p.arrangement = 1;
}

// rtp_sethandler accepts only ids the command table holds and returns null for others; the results
// are not looked at here, so a new id needs its table row first.
void rtp_runswire() {
  rtp_sethandler(300, cmdfull);
  rtp_sethandler(301, cmdoptimize);
  rtp_sethandler(302, cmdloader);
  rtp_sethandler(303, cmdbatchlist);
  rtp_sethandler(304, cmdbatchrun);
  rtp_sethandler(305, cmdcomplete);
  rtp_sethandler(907, cmdloadset);
  rtp_sethandler(908, cmdsaveset);
  rtp_sethandler(5007, cmdoptimize);
  rtp_sethandler(5008, cmdoptimize);
  rtp_sethandler(5009, cmdripup);
  rtp_sethandler(5010, cmdripup);
  rtp_sethandler(5011, cmdbatchload);
  rtp_sethandler(750, cmdstrategy);
  rtp_sethandler(5003, cmdoptions);
  rtp_sethandler(5004, cmdcontrol);
  rtp_sethandler(5005, cmdstrategy);
  rtp_sethandler(5006, cmdbatchdialog);
}
