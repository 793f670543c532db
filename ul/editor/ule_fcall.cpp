// Menu entries and history as command strings, the key queue and the two inputs that call back
// into the program: vux_getmenuitem, vux_getcmdbuf, vux_clriactqueue, vux_dialaskcall,
// vux_inpointmenu.
//
// Command strings: "#" and a command id for an editor command, else the program bound to a menu
// id; either followed by the parameter text of a cascaded entry (":s" and the sub-entry number
// per level). At most 400 bytes are handed back.
//
// Callbacks: each of the two inputs keeps a descriptor (program, checked function reference,
// busy and failure marks). The bridge calls the function only while the program that set the
// descriptor is loaded (it runs); a call that fails stops the program when the input returns.
#include <cstdlib>
#include <cstring>
#include <string>

#include "../common/ul_tables.h"
#include "ule_int.h"
#include "vis_cmd.h"
#include "vis_dlg.h"
#include "vis_getcmd.h"
#include "vis_iact.h"
#include "vis_menudisp.h"

namespace {

constexpr size_t kCmdMax = 400;      // bytes of a command string handed back
constexpr size_t kProgPartMax = 40;  // program part compared with the menu bindings
constexpr int kFirstMenuId = 10000;  // below: editor commands ("#id")
constexpr int kCmdProgram = 9002;    // history entry that runs a program
constexpr int kHistHotkeys = int(VIS_HELP_HOTKEYS);
constexpr int kUndoBase = 1000, kRedoBase = 2000;
constexpr int kDialParams = 5, kPointParams = 2;  // parameters the callbacks may declare
constexpr int kKeyResult = 128;                   // result code of a mouse record with a key
constexpr int kCallKey = 1;                       // call-out type: program of a key code

struct Callback {
  UliProgram *prog = nullptr;
  std::string name;  // the program's name (the bridge checks that it still runs)
  int func = -1;     // checked function reference; -1 none (the call fails with error 12)
  int busy = 0;
  int failed = 0;  // a call stopped with a runtime error (kept in ULI_ERR)
};
Callback dialcb, pointcb;

bool live(const Callback &c) {
  return c.prog && !c.failed && uli_progget(c.name.c_str()) == c.prog;
}

// Sets up a descriptor for function reference argument n (int result, at most maxparams
// parameters). 0, or -1 after error 13 or 14.
int takeref(Callback &c, UliProgram *p, int n, int maxparams) {
  c = Callback();
  int f = uli_checkfuncref(p, uli_param(p, n), ULI_INT, maxparams);
  if (f == -2) return -1;
  c.prog = p, c.name = uli_progname(p), c.func = f;
  return 0;
}

// Calls the descriptor's function with the argument cells (out-parameters copied back).
int call(Callback &c, UliCell **args, int n) {
  int r = 0;
  if (uli_callback(c.prog, c.func, args, n, &r) < 0) c.failed = 1;
  return r;
}

// The program bound to menu id plus the parameter text, or "#id" plus it below the first menu
// binding id, cut to 400 bytes.
std::string cmdstring(int id, const char *param) {
  std::string s;
  if (id < kFirstMenuId) {
    s = "#" + std::to_string(id);
  } else {
    char buf[kCmdMax + 1];
    if (ule_bindlookup(id, -1, buf, int(kCmdMax)) == 0) s = buf;
  }
  s += param;
  if (s.size() > kCmdMax) s.resize(kCmdMax);
  return s;
}

// With id -1: the entry that the command string in argument 3 names, its text into argument 2.
int menuitemof(UliProgram *p, UliCell *res) {
  std::string cmd = uli_astr(p, 3);
  if (cmd.empty() || cmd[0] == ':') return uli_resint(res, -1);
  size_t colon = cmd.find(':');
  std::string param = colon == std::string::npos ? "" : cmd.substr(colon);
  char display[301];
  if (cmd[0] == '#') {
    if (vis_getmenuitem(0, std::atoi(cmd.c_str() + 1), param.c_str(), display) != 0)
      return uli_resint(res, -1);
    return uli_resstr(uli_param(p, 2), display) < 0 ? -1 : uli_resint(res, 0);
  }
  std::string prog = cmd.substr(0, std::min(colon, kProgPartMax));
  for (int i = 0; const UliBinding *b = uli_bindat(i); i++) {
    if (b->cmdid < 0 || b->text != prog) continue;
    if (vis_getmenuitem(0, b->cmdid, param.c_str(), display) == 0)
      return uli_resstr(uli_param(p, 2), display) < 0 ? -1 : uli_resint(res, 0);
  }
  return uli_resint(res, -1);
}

int f_getmenuitem(UliProgram *p, UliCell *res) {
  if (!uli_has(p, 3)) return uli_resint(res, -1);
  if (uli_aint(p, 1) == -1) return menuitemof(p, res);
  int code = 0;
  char display[301], cascade[301];
  int rc = vis_pickmenuitem(&code, display, cascade, nullptr);
  if (rc != 0) return uli_resint(res, rc);
  uli_refint(p, 1, code);
  if (uli_resstr(uli_param(p, 2), display) < 0) return -1;
  if (uli_resstr(uli_param(p, 3), cmdstring(code, cascade).c_str()) < 0) return -1;
  return uli_resint(res, 0);
}

int f_getcmdbuf(UliProgram *p, UliCell *res) {
  if (uli_resstr(uli_param(p, 2), "") < 0 || uli_resstr(uli_param(p, 3), "") < 0) return -1;
  if (!uli_has(p, 1)) return uli_resint(res, 0);
  int n = uli_aint(p, 1);
  std::string cmd, name;
  if (n < kUndoBase) {
    int id = 0;
    char key[201], text[201];
    if (vis_getcmdbuf(n, &id, key, text) != 0) return uli_resint(res, 0);
    if (n >= 0)
      cmd = id == kCmdProgram || id == kHistHotkeys ? std::string(key) : cmdstring(id, key);
    if (cmd.size() > kCmdMax) cmd.resize(kCmdMax);
    name = text;
  } else {
    char buf[201] = "";
    int redo = n >= kRedoBase;
    if (!ule_host.undoname ||
        ule_host.undoname(redo, n - (redo ? kRedoBase : kUndoBase), buf, int(sizeof buf) - 1) != 0)
      return uli_resint(res, 0);
    name = buf;
  }
  if (uli_resstr(uli_param(p, 2), cmd.c_str()) < 0 || uli_resstr(uli_param(p, 3), name.c_str()) < 0)
    return -1;
  return uli_resint(res, 1);
}

// A first queued key (a key record, or a mouse record that carries a key) whose code starts
// something runs its program; then the queue is emptied.
int f_clriactqueue(UliProgram *, UliCell *res) {
  int kind = -1, key = 0, state = 0;
  if (vis_peekiact(&kind, nullptr, nullptr, nullptr, nullptr, nullptr, &key, &state) == 0) {
    bool iskey = kind == VIS_IACT_KEY || (kind == VIS_IACT_MOUSE && state == kKeyResult);
    if (iskey && uli_keyruns(key) && ule_host.runulprog) {
      ule_host.runulprog(kCallKey, key, nullptr);
      if (ule_textscreen() && ule_host.refresh) ule_host.refresh();
    }
  }
  vis_clriactqueue();
  return uli_resint(res, 0);
}

// Dialog action bridge: (event, flag, item index, value, text) as the function's arguments.
void dialbridge(int event, int flag, int index, int value, const char *text) {
  if (!live(dialcb)) return;
  UliCell c[5];
  UliCell *args[5];
  const int v[4] = {event, flag, index, value};
  for (int i = 0; i < 5; i++) {
    uli_celltemplate(&c[i]);
    c[i].slab = -1;
    args[i] = &c[i];
    if (i < 4) uli_setint(&c[i], v[i]);
  }
  if (uli_setstr(&c[4], text ? text : "") < 0)
    dialcb.failed = 1;
  else
    call(dialcb, args, 5);
  for (UliCell &x : c) uli_cellclear(&x);
}

int f_dialaskcall(UliProgram *p, UliCell *res) {
  int unit = uli_aint(p, 2);
  double w = uli_adbl(p, 3), h = uli_adbl(p, 4);
  if (!uli_has(p, 5) || unit < 0 || unit > 3 || !(w > 0) || !(h > 0)) return uli_resint(res, -1);
  if (dialcb.busy) return uli_resint(res, 0);
  if (takeref(dialcb, p, 5, kDialParams) < 0) return -1;
  vis_setdialcall(dialbridge);
  dialcb.busy = 1;
  int rc = uli_gethandler(opk_findsysfunc("vux_dialaskparams"))(p, res);
  dialcb.busy = 0;
  if (dialcb.failed) return -1;
  return rc;
}

// Point input bridge: the current point (internal units) to the function in metres; the point
// the function leaves in its two parameters goes back.
int pointbridge(double *ux, double *uy) {
  if (!pointcb.busy || !live(pointcb)) return 0;
  UliCell c[2];
  UliCell *args[2] = {&c[0], &c[1]};
  uli_celltemplate(&c[0]);
  uli_celltemplate(&c[1]);
  c[0].slab = c[1].slab = -1;
  uli_setdbl(&c[0], *ux * ULI_TOMETRES);
  uli_setdbl(&c[1], *uy * ULI_TOMETRES);
  int r = call(pointcb, args, 2);
  if (!pointcb.failed) {
    *ux = uli_celldbl(&c[0]) * ULI_TOUNITS;
    *uy = uli_celldbl(&c[1]) * ULI_TOUNITS;
  }
  uli_cellclear(&c[0]);
  uli_cellclear(&c[1]);
  return r;
}

int f_inpointmenu(UliProgram *p, UliCell *res) {
  if (!uli_has(p, 6) || !ule_host.inpointmenu || pointcb.busy) return uli_resint(res, -1);
  if (ule_textscreen() && ule_host.refresh) ule_host.refresh();
  if (takeref(pointcb, p, 6, kPointParams) < 0) return -1;
  double x = 0, y = 0;
  pointcb.busy = 1;
  int rc =
      ule_host.inpointmenu(uli_adbl(p, 1), uli_adbl(p, 2), &x, &y, uli_aint(p, 5), pointbridge);
  pointcb.busy = 0;
  if (pointcb.failed) return -1;
  uli_refdbl(p, 3, x);
  uli_refdbl(p, 4, y);
  return uli_resint(res, rc);
}

const UliFuncDef kDefs[] = {
    {"vux_getmenuitem", f_getmenuitem},   {"vux_getcmdbuf", f_getcmdbuf},
    {"vux_clriactqueue", f_clriactqueue}, {"vux_dialaskcall", f_dialaskcall},
    {"vux_inpointmenu", f_inpointmenu},
};

}  // namespace

void ule_callreset() {
  dialcb = Callback();
  pointcb = Callback();
}

const UliFuncGroup ule_grp_call = {kDefs, int(sizeof kDefs / sizeof kDefs[0])};
