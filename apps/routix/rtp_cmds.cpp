// The commands of routix's shell: the view and settings commands wired from the front end, the
// view popups of its own (solder side view, airline colour, find part), undo and redo with their
// messages, the airline popup, help, command line, focus and the colour table name commands.
#include <cstdio>
#include <string>

#include "ldm_layer.h"
#include "ldm_table.h"
#include "ldm_types.h"
#include "led_ask.h"
#include "led_color.h"
#include "led_filecontents.h"
#include "led_lists.h"
#include "led_load.h"
#include "led_menu.h"
#include "led_msg.h"
#include "led_params.h"
#include "led_shellloop.h"
#include "led_state.h"
#include "led_undo.h"
#include "led_view.h"
#include "led_zoom.h"
#include "rtp_callout.h"
#include "rtp_display.h"
#include "rtp_panel.h"
#include "rtp_router.h"
#include "rtp_shell.h"
#include "rtp_shellcmd.h"
#include "vis_dberr.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_names.h"
#include "vis_pointer.h"
#include "vis_prompt.h"
#include "vis_svc.h"
#include "vis_view.h"

namespace {

constexpr int kJumpPopup = 103, kUndoPopup = 122, kMinconPopup = 109, kUnitPopup = 126,
              kSolderPopup = 139, kColstorePopup = 141, kMincolorPopup = 142, kGridlockPopup = 120,
              kContentsPopup = 128, kSigLayerPopup = 106;

// The answer of a popup with def preselected, shown again while a bound program ran instead.
int popup(int menu, int def) {
  int e;
  do e = led_menuinput(menu, def, 0);
  while (e == LED_MENU_AGAIN);
  return e;
}

// The step name stored for undo level l (empty outside the ring).
std::string levelname(int l) {
  const std::vector<std::string> &n = led_st().undo.names;
  return l >= 0 && l < static_cast<int>(n.size()) ? n[size_t(l)] : std::string();
}

// After an undo or redo step: the post-command update, the reload mark, the redraw. 0, or the
// update's negative result.
int afterstep() {
  if (int r = rtp_aftercmd(); r < 0) return r;
  rtp_paramchanged() = 1;
  led_takeelemstate();
  rtp_redraw();
  return 0;
}

// One undo (redo) step; brief 1 reports only the short form. 1 when no step was left (error
// shown), 0 done, negative when the update failed.
int undostep(int redo, int brief) {
  LedState &st = led_st();
  if (st.elemclass < 0) {
    led_msgbadlevel();
    return 1;
  }
  const int d = ldm_tab.depth;
  int l = ldm_tab.current;
  if (redo ? l >= d : l <= 0) {
    vis_errmsg(rtp_msg(redo ? RTP_M_NOREDO : RTP_M_NOUNDO));
    if (l == (redo ? d : 0)) st.undo.pending = levelname(l);
    return 1;
  }
  std::string done = levelname(redo ? l + 1 : l);
  if (redo)
    led_redo();
  else
    led_undo();
  if (int r = afterstep()) return r;
  l = ldm_tab.current;
  std::string next = redo ? (l < d ? levelname(l + 1) : std::string()) : levelname(l);
  const int first = redo ? RTP_M_REDONN : RTP_M_UNDONN;
  const char *const fmt[4] = {rtp_msg(first), rtp_msg(first + 1), rtp_msg(first + 2),
                              rtp_msg(first + 3)};
  if (brief)
    led_undostepmsg(fmt, std::string(), std::string(), l, d);
  else
    led_undostepmsg(fmt, done, next, l, d);
  return 0;
}

int cmd_undo(int, int, int) { return rtp_undocmd(); }
int cmd_redo(int, int, int) { return rtp_redocmd(); }
int cmd_undopopup(int, int, int) { return rtp_undopopupcmd(); }
int cmd_zoomwindow(int, int, int) { return led_zoomwindow(), 0; }
void inputgrid() {
  if (const RtpCmd *c = rtp_cmdfind(9050); c && c->fn)
    c->fn(9050, 0, 0);
  else
    vis_errmsg(rtp_msg(RTP_M_NOTIMPL));
}
void backgrid() { led_backgrid(); }
int cmd_inputgrid(int, int, int) { return led_inpgriddialog(); }
// 105: a point of the point input with the jump popup becomes the view centre; the scale stays.
int cmd_wincenter(int, int, int) { return rtp_centrecmd(kJumpPopup); }
// 108: the colour panel and the picker of the chosen layer until either ends; then a redraw.
int cmd_palette(int, int, int) {
  for (int layer = 0; rtp_colorpanel(&layer) == 0 && rtp_colorpick(layer) == 0;) {
  }
  rtp_redraw();
  return 0;
}
int cmd_gridlock(int, int, int) { return rtp_gridlockcmd(kGridlockPopup, inputgrid, backgrid); }
int cmd_loadcolors(int, int, int) { return led_loadcolors(0, nullptr); }
int cmd_savecolors(int, int, int) { return led_savecolors(); }
int cmd_widedraw(int, int, int) { return led_widedrawlimit(); }
int cmd_findpart(int, int, int) { return rtp_findpartcmd(); }
int cmd_solderside(int, int, int) { return rtp_soldersidecmd(); }
int cmd_colorstore(int, int, int) {
  return rtp_colorstoragecmd(kColstorePopup, &led_st().colortablemode);
}
int cmd_airlinecolor(int, int, int) { return rtp_airlinecolorcmd(); }
int cmd_library(int, int, int) {
  return rtp_librarycmd(&rtp_shell().library, rtp_shell().deflib, "Bibliothek ('%s') ? ",
                        "Es wird keine Bibliothek benutzt.");
}
int cmd_mincon(int, int, int) { return rtp_minconcmd(); }
int cmd_preflayer(int, int, int) { return rtp_preflayercmd(); }
int cmd_settings(int, int, int) { return rtp_settingsdialog(); }
int cmd_display(int, int, int) { return rtp_displaydialog(); }
int cmd_coorddisp(int, int, int) { return led_coorddisp(kUnitPopup); }
int cmd_autosave(int, int, int) { return led_autosaveint(); }
int cmd_contents(int, int, int) { return led_filecontents(); }
// 5012: the second colour table name becomes the current one; 5013 loads the table of that name.
int cmd_coltab2copy(int, int, int) {
  led_st().colstatus = rtp_shell().coltab2.substr(0, 60);
  return 0;
}
int cmd_coltab2load(int, int, int) {
  if (led_loadcoltab(rtp_shell().coltab2.c_str()) != 0) return vis_ddberrmsg();
  return 0;
}

// The class popup of the contents listing and the files routix reads itself.
int contentsclass() {
  static const int kClasses[] = {100, 101, 102, 103, 200, 501, 302, 303};
  int e = popup(kContentsPopup, -1);
  return e >= 0 && e < 8 ? kClasses[e] : -1;
}
int contentsfile(int cls, char *file, int size) {
  const RtpShell &sh = rtp_shell();
  if (cls == 302 || cls == 303)
    return std::snprintf(file, size_t(size), "%s", sh.trkparam.c_str()), 1;
  if (cls == 501) return std::snprintf(file, size_t(size), "%s", sh.lytdat.c_str()), 1;
  return 0;
}

}  // namespace

int rtp_undocmd() { return undostep(0, 0) < 0 ? -1 : 0; }
int rtp_redocmd() { return undostep(1, 0) < 0 ? -1 : 0; }

int rtp_undopopupcmd() {
  int def = 0;
  for (;;) {
    int e = led_menuinput(kUndoPopup, def, 0);
    if (e == 0 || e == 1) {
      if (undostep(e, 1) != 0) return 0;  // an error message or a failing update ends it
      def = e;
      continue;
    }
    if (e == 2 || e == LED_MENU_CANCEL || e < 0) return 0;
  }
}

int rtp_minconcmd() {
  return rtp_minconcmd(kMinconPopup, rtp_netvisibility,
                       [](int entry, int mode) { rtp_airlinecb(entry, mode); });
}

int rtp_asksiglayer(int *layer) {
  const int k = ldm_setup.nsig < 0               ? 0
                : ldm_setup.nsig > LDM_MENULINES ? LDM_MENULINES
                                                 : ldm_setup.nsig;
  const int e = popup(kSigLayerPopup, -1);
  if (e >= 0 && e < k) {
    *layer = ldm_setup.sig[e].code;
    return 0;
  }
  if (e != k) return -1;
  // "Lage (1..100) ? " until a number 1..100 is given; an empty or cancelled answer cancels.
  for (;;) {
    char a[4] = "";
    vis_readtext(led_msg(LED_M_LAYASK), a, 3);
    if (!a[0] || a[0] == VIS_CANCELCHAR) return -1;
    const int n = vis_inputname(a) > 0 ? led_parseint(a) : -1;
    if (n >= 1 && n <= 100) {
      *layer = n - 1;
      return 0;
    }
  }
}

int rtp_preflayercmd() {
  int layer = 0;
  if (rtp_asksiglayer(&layer) != 0) return 0;
  std::string key;
  led_layerkey(layer, &key);
  if (led_loadcoltab(key.c_str()) != 0) {
    if (ddb_error.code != DDB_ERR_NOTFOUND) vis_ddberrmsg();
    return 0;
  }
  vis_statmsgf(led_msg(LED_M_COLLOADED), key.c_str());
  rtp_redrawtop();
  return 0;
}

int rtp_askgrid(const char *title, double *gridx, double *gridy) {
  return led_askgrid(title, gridx, gridy);
}

void rtp_redrawtop() {
  LedState &st = led_st();
  const int level = st.cmdlevel, id = st.cmdid;
  st.cmdlevel = level > 0 ? level - 1 : 0;
  st.cmdid = 101;
  rtp_redraw();
  st.cmdlevel = level;
  st.cmdid = id;
}

int rtp_soldersidecmd() {
  LedState &st = led_st();
  int e = popup(kSolderPopup, st.mirror);
  if (e >= 0 && e <= 2 && e != st.mirror) {
    st.mirror = e;
    vis_setscrollbars(st.viewx, st.viewy);
    vis_gridclr();
    rtp_redraw();
  }
  return 0;
}

int rtp_airlinecolorcmd() {
  int e = popup(kMincolorPopup, led_st().airlinecolor);
  if (e == 0 || e == 1) led_st().airlinecolor = e;
  return 0;
}

int rtp_findpartcmd() {
  const LedState &st = led_st();
  if (st.elemclass != 100 && st.elemclass != 101) return led_msgbadlevel();
  char name[RTP_NAMEMAX + 1] = "";
  vis_readedittext(rtp_msg(RTP_M_PARTNAME), name, RTP_NAMEMAX);
  if (name[0] == 3) return 0;
  if (name[0]) {
    vis_inputname(name);
    if (!name[0]) return vis_errnameinput(), 0;
  }
  LdmNode *node = nullptr;
  const LdmEntry *e =
      name[0] && ldm_findnamedref(name, &node) == 1 && node ? ldm_entry(node->POOL) : nullptr;
  if (!e || !e->data || e->TYP != LDM_ITEM_NREF) {
    vis_errname();
    return 0;
  }
  const auto *ref = static_cast<const LdmRef *>(e->data);
  led_viewcenter(ref->X, ref->Y);
  return 0;
}

void rtp_cmdswire() {
  led_cmdwires(rtp_sethandler,
               {
                   {0, cmd_undopopup},      {104, cmd_zoomwindow}, {105, cmd_wincenter},
                   {106, cmd_gridlock},     {107, cmd_preflayer},  {108, cmd_palette},
                   {109, cmd_loadcolors},   {110, cmd_savecolors}, {111, cmd_widedraw},
                   {112, cmd_findpart},     {113, cmd_solderside}, {114, cmd_colorstore},
                   {115, cmd_airlinecolor}, {800, cmd_library},    {801, cmd_mincon},
                   {802, cmd_coorddisp},    {803, cmd_autosave},   {905, cmd_contents},
                   {5000, cmd_display},     {5001, cmd_settings},  {5012, cmd_coltab2copy},
                   {5013, cmd_coltab2load}, {9003, cmd_undo},      {9004, cmd_redo},
                   {9050, cmd_inputgrid},
               });
  led_cmdwireview(rtp_sethandler);
  led_shellops().contentsclass = contentsclass;
  led_shellops().contentsfile = contentsfile;
}
