// The commands of cam that change one setting each: the control plot (200..204), Gerber (300,
// 307..311), drill (400..402) and plot parameter (500..513) settings, the display toggles
// (110..114, 211, 214) and the CAM origin pick (510, cmp_setorigin). Popups are asked again
// while a bound program ran (9001); an answer outside the setting's values changes nothing.
#include <cstdio>

#include "cmp_ask.h"
#include "cmp_params.h"
#include "cmp_setdlg.h"
#include "cmp_shell.h"
#include "led_msg.h"
#include "led_state.h"
#include "led_view.h"
#include "rtp_ask.h"
#include "rtp_plotask.h"
#include "rtp_shellcmd.h"
#include "vis_filedlg.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_pointer.h"
#include "vis_prompt.h"
#include "vis_view.h"

namespace {

// The value cmp_menuchoice returns when a bound program ran instead of a choice being made. It
// lies far above every entry number, so it cannot be taken for an answer.
constexpr int kAgain = 9001;
// Limits are held in internal units of 1/960 inch, so 10 mm is 10 / 25.4 * 960 = 377.95.
constexpr double kMax10 = 377.9527559055118;      // 10 mm
constexpr double kMax20 = 755.9055118110236;      // 20 mm
constexpr double kLineMin = 0.37795275590551186;  // 0.01 mm

// What a popup setting does after its answer.
enum After {
  kNone,     // stored only
  kRedraw,   // redraw when it changed
  kSolder,   // solder side view: scroll bars, full redraw, when it changed
  kOrigin,   // rotation and mirroring: changed under the origin marker, then the corner rule
  kThermal,  // the thermal base angle of the preview
};

// One row per popup command. Answers 0..count-1 are valid, and value is a function returning a
// reference, so the setting is looked up when the command runs and the same row serves for reading
// and storing.
struct PopupSet {
  int id, menu, count;
  int &(*value)();
  After after;
};

const PopupSet kPopups[] = {
    {110, 'x', 2, []() -> int & { return led_st().penwidth; }, kRedraw},
    {112, '{', 3, []() -> int & { return led_st().mirror; }, kSolder},
    {113, '|', 2, []() -> int & { return led_st().colortablemode; }, kNone},
    {114, '}', 2, []() -> int & { return led_st().airlinecolor; }, kNone},
    {204, 'n', 2, []() -> int & { return cmp_par().hpglfill; }, kNone},
    {211, 'y', 2, []() -> int & { return cmp_par().genscale; }, kNone},
    {214, '~', 2, []() -> int & { return cmp_par().colourmix; }, kNone},
    {309, 't', 3, []() -> int & { return cmp_par().gerberfill; }, kNone},
    {310, 'u', 2, []() -> int & { return cmp_par().arcmode; }, kNone},
    {311, 'v', 3, []() -> int & { return cmp_par().extgerber; }, kNone},
    {500, 'g', 2, []() -> int & { return cmp_par().alllayers; }, kNone},
    {501, 'h', 2, []() -> int & { return cmp_par().outline; }, kNone},
    {509, 'o', 2, []() -> int & { return cmp_par().regmarks; }, kNone},
    {511, 'm', 2, []() -> int & { return cmp_shell().camrot; }, kOrigin},
    {512, 'l', 6, []() -> int & { return cmp_shell().cammirror; }, kOrigin},
    {513, 'z', 2, []() -> int & { return cmp_par().thermalbase; }, kThermal},
};

// Like PopupSet, but for typed lengths; max is in internal units and is checked after the input
// has been converted.
struct LengthSet {
  int id;
  const char *prompt;
  double max;
  double &(*value)();
};

const LengthSet kLengths[] = {
    {402, "Bohrer Toleranzbereich (%smm) ? ", kMax10,
     []() -> double & { return cmp_par().drlaccuracy; }},
    {502, "Plotgenauigkeit (%smm) ? ", kMax10, []() -> double & { return cmp_par().symtol; }},
    {503, "Min. W.falle-zu-Bohrung Abstand (%smm) ? ", kMax10,
     []() -> double & { return led_st().power.heatmin; }},
    {504, "Min. Isolation-zu-Bohrung Abstand (%smm) ? ", kMax10,
     []() -> double & { return led_st().power.isomin; }},
    {505, "Waermefalle-zu-Bohrung Toleranz (%smm) ? ", kMax10,
     []() -> double & { return led_st().power.heattol; }},
    {506, "Isolation-zu-Bohrung Toleranz (%smm) ? ", kMax10,
     []() -> double & { return led_st().power.isotol; }},
    {507, "Breite der Vers.lagenumrandung (%smm) ? ", kMax20,
     []() -> double & { return led_st().power.border; }},
    {508, "Breite der Vers.lagenisolation (%smm) ? ", kMax10,
     []() -> double & { return led_st().power.splitiso; }},
};

// Linear search by id over either table, the row count N being deduced from the array. The result
// points into the table itself, so it stays valid; null means no row has the id.
template <typename T, size_t N>
const T *find(const T (&rows)[N], int id) {
  for (const T &r : rows)
    if (r.id == id) return &r;
  return nullptr;
}

// Shared handler of every kPopups row: the id it is called with picks the row, and the row's After
// value decides what follows the answer.
int popupcmd(int id, int, int) {
  const PopupSet *s = find(kPopups, id);
  if (!s) return -1;
  // A reference to the live setting, so each repeat of the popup preselects the present value,
  // even if a bound program altered it in between.
  int &v = s->value();
  int e = kAgain;
  while (e == kAgain) e = cmp_menuchoice(s->menu, v, 0);
  // Cancelling gives 9000, which fails the upper bound, so it needs no case of its own.
  const bool ok = e >= 0 && e < s->count;
  // Must be worked out before the switch, since storing e through v would make the two equal.
  const bool changed = ok && e != v;
  switch (s->after) {
    case kNone:
      if (ok) v = e;
      break;
    case kRedraw:
      if (ok) v = e;
      if (changed) led_redraw();
      break;
    case kSolder:
      if (!changed) break;
      // v is not written here: the answer goes to cmp_setsolderview, which handles the change of
      // view together with its scroll bars.
      cmp_setsolderview(e);
      led_redraw();
      break;
    case kOrigin:
      if (ok) {
        // The marker is erased while the old rotation or mirroring still applies, then drawn with
        // the new one. Storing first would make the erase work with the wrong setting.
        cmp_drawcamorigin(1);
        v = e;
        cmp_drawcamorigin(2);
      }
      // Runs after a cancelled popup too, unlike the marker redraw.
      cmp_cornerrule();
      break;
    case kThermal:
      if (ok) {
        v = e;
        cmp_setthermalbase(e);
      }
      break;
  }
  return 0;
}

int lengthcmd(int id, int, int) {
  const LengthSet *s = find(kLengths, id);
  if (!s) return -1;
  // A working copy, so a cancelled or refused input leaves the setting as it was.
  double v = s->value();
  if (cmp_asklength(&v, s->prompt, RTP_ASK_STR) != 0) return 0;
  // The small margin lets a value at exactly the limit pass despite rounding in the unit
  // conversion. Too large a value reports an error and gives -1, whereas a cancelled input gives
  // 0.
  if (v > s->max + 1e-9) {
    vis_errnumval();
    return -1;
  }
  s->value() = v;
  return 0;
}

// 308: the Gerber standard line width, 0.01 .. 10 mm.
int cmd_stdline(int, int, int) {
  double v = led_st().stdlinewidth;
  if (cmp_asklength(&v, "Gerber Standard Linienbreite (%smm) ? ", RTP_ASK_STR) != 0) return 0;
  if (v < kLineMin - 1e-9 || v > kMax10 + 1e-9) {
    vis_errnumval();
    return -1;
  }
  // Goes through the setter rather than a plain store, because the line plot preview depends on
  // this width.
  cmp_setstdlinewidth(v);
  return 0;
}

// 307: popup 'q': entry = code + 4 optimised, + 4 more for the metric codes 4..7.
int cmd_format(int, int, int) {
  CmpParams &p = cmp_par();
  int e = kAgain;
  while (e == kAgain) e = cmp_menuchoice('q', cmp_formatentry(p.format, p.optimised), 0);
  // A cancelled popup gives 9000, outside 0..15, so both fields keep their values.
  cmp_formatchoice(e, &p.format, &p.optimised);
  return 0;
}

int cmd_scale(int, int, int) {
  double v = cmp_par().scale;
  // Any nonzero result shows the number error, so an empty or cancelled input does so as well,
  // unlike in the length commands.
  if (cmp_asknumber(&v, "Plot Vergroesserungsfaktor (%4.2f) ? ", 0.1, 100) != 0) {
    vis_errnumval();
    return -1;
  }
  cmp_par().scale = v;
  return 0;
}

int cmd_plotfile(int, int, int) {
  return vis_askplotfname(cmp_par().plotfile, nullptr) == 0 ? 0 : -1;
}
int cmd_penwidth(int, int, int) { return rtp_askpenwidth(&cmp_par().penwidth); }
int cmd_speed(int, int, int) { return rtp_askplotspeed(&cmp_par().speed); }
int cmd_gerberfile(int, int, int) {
  return vis_askplotfname(cmp_par().gerberfile, nullptr) == 0 ? 0 : -1;
}

// 400, 401: on the input line when the first queued interaction carries its use flag, else the
// plot file name request.
int filecmd(char *name, const char *prompt) {
  int use = 0;
  // The queue is only peeked at, so the interaction is still there for vis_readtext; use counts
  // only when the peek succeeded.
  if (vis_peekiact(nullptr, &use, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == 0 &&
      use) {
    char buf[CMP_FILEMAX + 1] = "";
    vis_readtext(vis_format(prompt, name).c_str(), buf, CMP_FILEMAX);
    // A leading character code 3 marks an aborted input; an empty line instead keeps the present
    // name and succeeds.
    if (buf[0] == 3) return -1;
    // The bound requires name to have room for CMP_FILEMAX + 1 characters.
    if (buf[0]) std::snprintf(name, CMP_FILEMAX + 1, "%s", buf);
    return 0;
  }
  return vis_askplotfname(name, prompt) == 0 ? 0 : -1;
}
int cmd_drillfile(int, int, int) {
  return filecmd(cmp_par().drillfile, "!Bohrdatendatei ('%s') ? ");
}
int cmd_toolfile(int, int, int) {
  return filecmd(cmp_par().toolfile, "!Werkzeugtabellendatei ('%s') ? ");
}

int cmd_origin(int, int, int) { return cmp_setorigin(); }

}  // namespace

// Code 2 optimised gives 2 + 4 = 6; code 5 gives 9 plain and 13 optimised.
int cmp_formatentry(int format, int optimised) {
  return format < 4 ? format + 4 * optimised : format + 4 + 4 * optimised;
}

// Inverse of cmp_formatentry: 6 gives code 2 optimised, 9 gives 5 plain, 13 gives 5 optimised. The
// two must be changed together.
void cmp_formatchoice(int entry, int *format, int *optimised) {
  if (entry >= 0 && entry < 8) {
    *format = entry % 4;
    *optimised = entry / 4;
  } else if (entry >= 8 && entry < 12) {
    *format = entry - 4;
    *optimised = 0;
  } else if (entry >= 12 && entry < 16) {
    *format = entry - 8;
    *optimised = 1;
  }
}

int cmp_setorigin() {
  const LedState &st = led_st();
  if (st.elemclass < 0) {
    led_msgbadlevel();
    return -1;
  }
  CmpShell &sh = cmp_shell();
  vis_prompt("Neuen Nullpunkt setzen!");
  // An aborted pick returns before anything is erased, so marker and origin stay as they were.
  if (rtp_pointjump('f', 0, sh.camx, sh.camy, 0, 0) != 0) return -1;
  // Erase before camx and camy are overwritten, as the marker is drawn from them.
  cmp_drawcamorigin(1);
  sh.camx = vis_pointer.x;
  sh.camy = vis_pointer.y;
  cmp_drawcamorigin(2);
  return 0;
}

void cmp_setgridmode(int mode) { led_setgridmode(mode); }

void cmp_setcmdswire() {
  // A new table row is wired by this loop without further code, provided the command table holds
  // its id.
  for (const PopupSet &s : kPopups) cmp_sethandler(s.id, popupcmd);
  for (const LengthSet &s : kLengths) cmp_sethandler(s.id, lengthcmd);
  cmp_sethandler(200, cmd_plotfile);
  cmp_sethandler(201, cmd_penwidth);
  cmp_sethandler(202, cmd_speed);
  cmp_sethandler(203, cmd_scale);
  cmp_sethandler(300, cmd_gerberfile);
  cmp_sethandler(307, cmd_format);
  cmp_sethandler(308, cmd_stdline);
  cmp_sethandler(400, cmd_drillfile);
  cmp_sethandler(401, cmd_toolfile);
  cmp_sethandler(510, cmd_origin);
  // The dialogs take no arguments, so captureless lambdas adapt them to the handler signature.
  cmp_sethandler(5001, [](int, int, int) { return cmp_plotdialog(); });
  cmp_sethandler(5002, [](int, int, int) { return cmp_gerberdialog(); });
  cmp_sethandler(5003, [](int, int, int) { return cmp_drilldialog(); });
  cmp_viewcmdswire();
}
