// The settings commands of artscope: the mode toggles of the parameter menu (304..312, 314), the
// read offset (300), the via D-code with its prompt (301), the coordinate format (302), the
// thermal isolation width (313), the colour table commands (108, 5012, 5013).
//
// A toggle shows its popup with the current value preselected, asks again while a bound program
// ran instead (9001), and stores the answer when it lies in the field's range; a cancel changes
// nothing.
#include "cvw_params.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "cmp_ask.h"
#include "cvw_settings.h"
#include "cvw_shell.h"
#include "led_ask.h"
#include "led_state.h"
#include "led_zoom.h"
#include "rtp_ask.h"
#include "utl_text.h"
#include "vis_dberr.h"
#include "vis_msgline.h"
#include "vis_prompt.h"

namespace {

// The limits with a margin far below a file unit, so that 0.01 mm and 10 mm typed are taken.
constexpr double kThermIsoMin = 0.3779527559055119 - 1e-9;  // 0.01 mm
constexpr double kThermIsoMax = 377.9527559055118 + 1e-9;   // 10 mm
constexpr int kDcodeChars = 3;                              // characters of a typed D-code

void redraw() {
  const CvwCmd *c = cvw_cmdfind(100);
  if (c && c->fn) c->fn(100, 0, 0);
}

// The digits of the standard format index (0 for "Anderes &Format").
int fmtdigits(int index) { return index >= 0 && index < 8 ? cvw_formats[index].digits : 0; }

// One toggle: id, popup, number of choices, the field.
struct Toggle {
  int id, popup, count;
  int CvwSettings::*field;
};
constexpr Toggle kToggles[] = {
    {304, 112, 2, &CvwSettings::dispunits},    {305, 114, 2, &CvwSettings::arcmode},
    {306, 116, 4, &CvwSettings::mirror},       {307, 118, 2, &CvwSettings::zeromode},
    {308, 123, 2, &CvwSettings::extgerber},    {309, 124, 2, &CvwSettings::optimize},
    {310, 126, 3, &CvwSettings::coordmode},    {311, 128, 2, &CvwSettings::gblayermode},
    {312, 129, 2, &CvwSettings::doclayermode}, {314, 130, 2, &CvwSettings::thermangle},
};

int cmd_toggle(int id, int, int) {
  for (const Toggle &t : kToggles) {
    if (t.id != id) continue;
    int e = led_askpopup(t.popup, cvw_set.*t.field, 1);
    if (e < 0 || e >= t.count) return 0;
    cvw_set.*t.field = e;
    if (id == 304) led_st().unit = e;
    if (id == 307) {
      cvw_set.drlzeromode = e;
      cvw_set.gbdigits = e ? fmtdigits(cvw_set.fmtindex) : 0;
      cvw_set.drldigits = e ? (cvw_set.drlinch ? 6 : 5) : 0;
    }
    if (id == 314) redraw();
    return 0;
  }
  return 0;
}

int cmd_readoffset(int, int, int) { return cvw_readoffset(); }
int cmd_viadcode(int, int, int) {
  cvw_askdcode(cvw_shellmsg(CVW_M_VIAPROMPT), &cvw_set.viadcode, 0);
  return 0;
}
int cmd_format(int, int, int) { return cvw_formatcmd(); }
int cmd_thermiso(int, int, int) { return cvw_thermisoset(); }
int cmd_coltab(int, int, int) { return cvw_coltabcmd(0, nullptr); }
// 5012: the pending colour table name becomes the current one; 5013 loads the table of that
// name (a failure shows the database error).
int cmd_pendcopy(int, int, int) {
  std::snprintf(cvw_set.coltabname, sizeof cvw_set.coltabname, "%s", cvw_set.pendcoltab);
  return 0;
}
int cmd_pendload(int, int, int) {
  if (cvw_coltabload(cvw_set.pendcoltab) != 0) vis_ddberrmsg();
  return 0;
}

}  // namespace

int cvw_parsedcode(const char *text, int allow9) {
  if (!text) return -2;
  char word[16];
  if (std::sscanf(text, "%15s", word) != 1) word[0] = 0;
  if (!word[0] || word[0] == 3) return -1;
  for (char *p = word; *p; ++p) *p = char(std::tolower(static_cast<unsigned char>(*p)));
  int n = led_parseint(word);
  if (n < (allow9 ? 9 : 10) || n > 999) return -2;
  return n;
}

int cvw_askdcode(const char *prompt, int *value, int allow9) {
  for (;;) {
    char text[kDcodeChars + 1];
    std::snprintf(text, sizeof text, "%d", *value);
    vis_readedittext(prompt, text, kDcodeChars);
    int n = cvw_parsedcode(text, allow9);
    if (n == -1) return -1;
    if (n >= 0) {
      *value = n;
      return 0;
    }
  }
}

int cvw_readoffset() {
  double x = cvw_set.readoffx, y = cvw_set.readoffy;
  if (cmp_asklength(&x, cvw_shellmsg(CVW_M_XOFFSET), RTP_ASK_NEG | RTP_ASK_STR) != 0) return 0;
  if (cmp_asklength(&y, cvw_shellmsg(CVW_M_YOFFSET), RTP_ASK_NEG | RTP_ASK_STR) != 0) return 0;
  cvw_set.readoffx = x;
  cvw_set.readoffy = y;
  return 0;
}

int cvw_formatcmd() {
  int e = led_askpopup(113, cvw_set.fmtindex, 1);
  if (e < 0 || e >= CVW_FORMATS) return 0;
  double u = cvw_formats[e].plotunit;
  if (e == CVW_FORMATS - 1) {
    double len = 1 / cvw_set.plotunit;
    if (cmp_asklength(&len, cvw_shellmsg(CVW_M_PLOTLEN), RTP_ASK_STR) != 0) return 0;
    // A length of 0 has no file unit: refused as the prompt refuses other invalid values.
    if (!(len > 0)) {
      vis_errmsg(cvw_shellmsg(CVW_M_BADNUM));
      return 0;
    }
    u = 1 / len;
  }
  cvw_set.plotunit = cvw_set.drlplotunit = u;
  cvw_set.fmtindex = e;
  cvw_set.gbdigits = cvw_set.drldigits = cvw_set.zeromode == 1 ? fmtdigits(e) : 0;
  cvw_set.gbmetric = 0;
  cvw_set.drlinch = 1;
  return 0;
}

int cvw_thermisoset() {
  double v = cvw_set.thermiso;
  if (cmp_asklength(&v, cvw_shellmsg(CVW_M_THERMISO), RTP_ASK_STR) != 0) return 0;
  if (v < kThermIsoMin || v > kThermIsoMax) {
    vis_errmsg(cvw_shellmsg(CVW_M_BADNUM));
    return 0;
  }
  cvw_set.thermiso = v;
  redraw();
  return 0;
}

int cvw_coltabload(const char *name) {
  const char *n = name && name[0] ? name : "standard";
  if (led_loadcolors(1, n) != 0) return -1;
  std::snprintf(cvw_set.coltabname, sizeof cvw_set.coltabname, "%s", n);
  return 0;
}

int cvw_coltabcmd(int mode, const char *name) {
  if (mode == 1) return cvw_coltabload(name);
  if (led_loadcolors(0, nullptr) != 0) return -1;
  std::snprintf(cvw_set.coltabname, sizeof cvw_set.coltabname, "%s", led_st().colstatus.c_str());
  return 0;
}

void cvw_paramswire() {
  for (const Toggle &t : kToggles) cvw_sethandler(t.id, cmd_toggle);
  cvw_sethandler(300, cmd_readoffset);
  cvw_sethandler(301, cmd_viadcode);
  cvw_sethandler(302, cmd_format);
  cvw_sethandler(313, cmd_thermiso);
  cvw_sethandler(5001, [](int, int, int) { return cvw_paramdialog(); });
  cvw_sethandler(108, cmd_coltab);
  cvw_sethandler(5012, cmd_pendcopy);
  cvw_sethandler(5013, cmd_pendload);
}
