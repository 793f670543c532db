// The net name with a range of the bus commands (see sed_netrange.h).
#include "sed_netrange.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "sed_browse.h"
#include "sed_msg.h"
#include "sed_names.h"
#include "utl_text.h"
#include "vis_dlg.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_names.h"
#include "vis_popup.h"
#include "vis_prompt.h"

namespace {

constexpr int kPromptMax = 40;
constexpr int kDialog = 1010;
constexpr char kPrompt[] = "Netzname (Bereich) ? ";

void copy(char *dst, int size, const char *src, size_t n) {
  if (size <= 0) return;
  const size_t k = n < size_t(size - 1) ? n : size_t(size - 1);
  std::memcpy(dst, src, k);
  dst[k] = 0;
}

// A decimal number of 1 to 4 digits at *p; p moves past it. -1 when there is none or it is
// longer.
int number(const char *&p) {
  int v = 0, n = 0;
  while (std::isdigit(static_cast<unsigned char>(*p))) {
    if (++n > 4) return -1;
    v = v * 10 + (*p++ - '0');
  }
  return n ? v : -1;
}

std::string upper(const char *s) {
  std::string u = s;
  for (char &c : u) c = char(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// The list rows of the dialog: the candidates, and the bus's signals from the net reference
// table that are not among them, in name order between them.
std::vector<std::string> rows(const char *bus, const char *const *cands, int ncands) {
  std::vector<std::string> out;
  // The signals of the bus: entries of kind 2 named bus, one separator and the signal.
  struct Signal {
    std::string name;
    const SedNetRef *ref;
  };
  std::vector<Signal> signals;
  const size_t blen = bus ? std::strlen(bus) : 0;
  for (int i = 0; blen && i < sed_netrefcount(); ++i) {
    const SedNetRef *r = sed_netref(i);
    if (r->kind == SED_NETREF_SIGNAL && std::strncmp(r->name, bus, blen) == 0 && r->name[blen] &&
        r->name[blen + 1])
      signals.push_back({r->name + blen + 1, r});
  }
  std::vector<bool> used(signals.size(), false);
  size_t next = 0;  // signals are in name order; those before a candidate go in front of it
  auto external = [&](const std::string &upto) {
    for (; next < signals.size() && (upto.empty() || signals[next].name < upto); ++next)
      if (!used[next])
        out.push_back(upper(signals[next].name.c_str()) + " (extern: " + signals[next].ref->plans +
                      ")");
  };
  for (int c = 0; c < ncands; ++c) {
    if (cands[c][0] == ' ') {
      // Not a net name (a symbol pin on the bus): shown as it is, OK takes its last word.
      out.push_back(upper(cands[c]));
      continue;
    }
    const SedNetRef *global = nullptr;
    for (size_t k = 0; k < signals.size(); ++k)
      if (signals[k].name == cands[c]) global = signals[k].ref, used[k] = true;
    external(cands[c]);
    out.push_back(upper(cands[c]) +
                  (global ? std::string(" (global: ") + global->plans + ")" : " (lokal)"));
  }
  external("");
  return out;
}

// The dialog. 0 with the answer, -1 cancelled or failed.
int dialog(char *answer, const char *bus, const char *const *cands, int ncands) {
  char title[SED_LASTNETMAX + 16];
  if (bus && bus[0])
    std::snprintf(title, sizeof title, "!Bus '%s'", upper(bus).c_str());
  else
    std::snprintf(title, sizeof title, "!%s", kPrompt);
  const std::vector<std::string> list = rows(bus, cands, ncands);
  for (;;) {
    if (vis_dialclr() != 0) return -1;
    auto add = [](unsigned kind, int aux, const char *text, int cap, double x, double y, double w,
                  double h, const char *label) {
      return vis_dialadd(kind, aux, 0, -1, 0, 0, 0, text, cap, x, y, w, h, label);
    };
    const int field =
        add(VIS_DK_LABEL, 0, nullptr, 0, 1, 0.5, 0, 0, "Netzname (Bereich) :") >= 0
            ? add(VIS_DK_TEXT | VIS_DF_RIGHTREL, 0, answer, SED_NETRANGEMAX, 22, 0.5, 2, 0, nullptr)
            : -1;
    bool ok = field >= 0 &&
              add(VIS_DK_LABEL, 0, nullptr, 0, 1, 1.8, 0, 0,
                  "d(0-2) -> d0,d1,d2  d(0-4,2) -> d0,d2,d4") >= 0 &&
              add(VIS_DK_LIST | VIS_DF_RIGHTREL | VIS_DF_BOTTOMREL, field, nullptr, 0, 1, 3, 2, 2,
                  nullptr) >= 0;
    ok = ok && sed_dialrows(list) && add(VIS_DK_OK, 0, nullptr, 0, 1, 0, 0, 0, nullptr) >= 0 &&
         add(VIS_DK_CANCEL, 0, nullptr, 0, 8, 0, 0, 0, nullptr) >= 0;
    if (!ok) return sed_dialnomem();
    // OK and Cancel on the last row.
    int n = 0;
    VisDialItem *it = vis_dialitems(0, &n);
    it[n - 2].flags |= VIS_DF_BOTTOMREL, it[n - 1].flags |= VIS_DF_BOTTOMREL;
    it[n - 2].y = it[n - 1].y = 1.2;
    vis_dialkey = kDialog;
    const int r = vis_dialask(title, 0, 1, 81.5, 17.8);
    it = vis_dialitems(0, &n);
    if (it && field < n && it[field].text)
      copy(answer, SED_NETRANGEMAX + 1, it[field].text, std::strlen(it[field].text));
    vis_dialclr();
    if (r == -2) continue;  // resized: built again with the text typed so far
    if (r != 0) {
      vis_errmsg("Operation abgebrochen!");
      return -1;
    }
    // A text that begins with a blank is taken after its last blank.
    if (answer[0] == ' ') {
      const char *last = std::strrchr(answer, ' ');
      std::memmove(answer, last + 1, std::strlen(last + 1) + 1);
    }
    return 0;
  }
}

}  // namespace

char *sed_lastnetname() {
  static char last[SED_LASTNETMAX + 1] = "";
  return last;
}

int sed_parsenetrange(const char *text, char *name, int namesize, char *suffix, int suffixsize,
                      SedNetRange *r) {
  *r = SedNetRange{};
  const char *open = std::strchr(text, '(');
  copy(name, namesize, text, open ? size_t(open - text) : std::strlen(text));
  if (suffixsize > 0) suffix[0] = 0;
  if (!open) return 0;
  const char *p = open + 1;
  int start = number(p), end = -1, step = 1;
  bool good = start >= 0 && *p++ == '-';
  if (good) end = number(p), good = end >= 0;
  if (good && *p == ',') {
    ++p;
    step = number(p);
    good = step > 0;
  }
  int plus = 0;
  if (good && *p == '+') plus = 1, ++p;
  good = good && *p == ')';
  if (!good) {
    if (namesize > 0) name[0] = 0;
    return -1;
  }
  copy(suffix, suffixsize, p + 1, std::strlen(p + 1));
  r->range = 1;
  r->start = start, r->end = end;
  r->step = end < start ? -step : step;
  r->plus = plus;
  return 0;
}

int sed_asknetrange(char *name, char *suffix, const char *bus, SedNetRange *r,
                    const char *const *cands, int ncands, int dialogflag) {
  char answer[SED_NETRANGEMAX + 1];
  copy(answer, sizeof answer, name[0] ? name : sed_lastnetname(),
       std::strlen(name[0] ? name : sed_lastnetname()));
  if (!dialogflag || vis_dialclr() != 0) {
    answer[0] = 0;
    vis_readtext(kPrompt, answer, kPromptMax);
    if (answer[0] == VIS_CANCELCHAR) return -1;
    if (std::strcmp(answer, "?") == 0) {
      std::strcpy(name, "?");
      return 0;
    }
  } else if (dialog(answer, bus, cands, ncands) != 0) {
    return -1;
  }
  if (!answer[0]) copy(answer, sizeof answer, sed_lastnetname(), std::strlen(sed_lastnetname()));
  if (vis_inputname(answer) <= 0) {
    vis_errnameinput();
    return -1;
  }
  copy(sed_lastnetname(), SED_LASTNETMAX + 1, answer, std::strlen(answer));
  if (sed_parsenetrange(answer, name, SED_NETRANGEMAX + 1, suffix, SED_NETRANGEMAX + 1, r) != 0) {
    vis_errname();
    return -1;
  }
  return 0;
}

int sed_asknetname(char *name) {
  if (vis_setmousetext("?") < 0) {
    vis_errnomem();
    return -1;
  }
  char last = 0;  // the previous answer's list command: '?', '<' or none
  for (;;) {
    char answer[SED_LASTNETMAX + 1];
    copy(answer, sizeof answer, name, std::strlen(name));
    if (name[0])
      vis_readedittextf("Netzname (%s) ? ", answer, SED_LASTNETMAX, name);
    else
      vis_readtext("Netzname ? ", answer, SED_LASTNETMAX);
    if (answer[0] == VIS_CANCELCHAR) return -1;
    if (answer[0] == '?' || (answer[0] == '<' && !answer[1])) {
      int r;
      if (answer[0] == '<')
        r = sed_netnamelist(last == '<' ? 2 : 0, nullptr);
      else if (answer[1])
        r = sed_netnamelist(0, utl_strlower(answer + 1));
      else
        r = sed_netnamelist(last == '?' ? 1 : 0, nullptr);
      if (r != 0) return -1;
      last = answer[1] ? 0 : answer[0];
      continue;
    }
    if (!answer[0]) copy(answer, sizeof answer, sed_lastnetname(), std::strlen(sed_lastnetname()));
    if (vis_inputname(answer) <= 0) {
      vis_errnameinput();
      return -1;
    }
    copy(name, SED_LASTNETMAX + 1, answer, std::strlen(answer));
    copy(sed_lastnetname(), SED_LASTNETMAX + 1, answer, std::strlen(answer));
    return 0;
  }
}
