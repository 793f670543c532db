// The scanner of pasted coordinates.
#include "rtp_paste.h"

#include <cctype>
#include <string>

#include "utl_text.h"

namespace {

constexpr double kUnitsPerMm = 37.795275590551185;  // internal units (1/960 inch) per mm

// One number of the clipboard text: *pos moves past it. -1 when the text ends first.
int scannumber(const char *t, size_t *pos, int allowmarker, int *marker, double *value) {
  size_t i = *pos;
  for (;;) {
    unsigned char c = static_cast<unsigned char>(t[i]);
    if (!c) {
      *pos = i;
      return -1;
    }
    if (std::isdigit(c) || (c == '.' && std::isdigit(static_cast<unsigned char>(t[i + 1])))) break;
    if (allowmarker && c == ':' && t[i + 1]) {
      char m = static_cast<char>(std::tolower(static_cast<unsigned char>(t[i + 1])));
      if (m == 'l' || m == 'r' || m == 'n') {
        *marker = m == 'l' ? 1 : m == 'r' ? 2 : 3;
        i += 2;
        continue;
      }
    }
    // Tabs and line breaks cancel a marker as well, so ":L" must stand on the same line as its
    // point. The y scan is given its own variable and cannot clear the marker found before x.
    if (c != ' ' && c != '-' && c != '+') *marker = 0;
    i++;
  }
  std::string text;
  // The test against *pos keeps t[-1] from being read at the start of the text. In "3-4" the first
  // scan stops at the minus, the second skips it and gives -4.
  if (i > *pos && t[i - 1] == '-') text += '-';
  int seps = 0;
  size_t digits = 0;
  while (t[i]) {
    unsigned char c = static_cast<unsigned char>(t[i]);
    if (std::isdigit(c)) {
      // Digits past the limit are dropped but still consumed, so an overlong number does not spill
      // into the next one.
      if (digits++ < RTP_PASTENUMMAX) text += static_cast<char>(c);
    } else if ((c == '.' || c == ',') && seps == 0) {
      // Only the first separator joins the number: "1,2,3" gives x 1.2 and y 3, but "1,2" alone is
      // a single number and makes no point.
      seps++;
      if (digits++ < RTP_PASTENUMMAX) text += '.';
    } else {
      break;
    }
    i++;
  }
  // The unit: letters (and the inch marks) after optional blanks.
  size_t j = i;
  while (t[j] == ' ') j++;
  auto unitchar = [](unsigned char c) { return std::isalpha(c) || c == '"' || c == '\''; };
  if (unitchar(static_cast<unsigned char>(t[j]))) {
    size_t n = 0;
    while (t[j] && unitchar(static_cast<unsigned char>(t[j]))) {
      if (n++ < RTP_PASTENUMMAX) text += t[j];
      j++;
    }
    i = j;
  }
  *pos = i;
  *value = utl_atoflen(text.c_str(), kUnitsPerMm);
  return 0;
}

}  // namespace

std::vector<RtpPasteAct> rtp_pastescan(const char *text, int mode,
                                       int (*arcentry)(int marker, void *ctx), void *ctx) {
  std::vector<RtpPasteAct> acts;
  if (!text || (mode != 1 && mode != 2)) return acts;
  size_t pos = 0;
  int nextmarks = 0;  // "N" markers queued
  for (;;) {
    int marker = 0, nomarker = 0;
    double x = 0, y = 0;
    // A point needs both numbers. An odd last one is dropped together with its marker, as nothing
    // is queued before both are read.
    if (scannumber(text, &pos, 1, &marker, &x) < 0 ||
        scannumber(text, &pos, 0, &nomarker, &y) < 0) {
      if (nextmarks > 0) {
        acts.push_back({0, 0.0, 0.0, 1, 32});
        acts.push_back({2, 0.0, 0.0, 0, 16});
      }
      break;
    }
    if (mode == 2) {
      if (marker == 3) {
        acts.push_back({0, 0.0, 0.0, 1, 32});
        acts.push_back({2, 0.0, 0.0, 2, 16});
        nextmarks++;
      } else if (marker == 1 || marker == 2) {
        acts.push_back({0, 0.0, 0.0, 1, 32});
        // Mode 2 needs a non-null arcentry as soon as the text holds an arc marker. It is called
        // during the scan, before the caller has any of the interactions.
        acts.push_back({2, 0.0, 0.0, arcentry(marker, ctx), 16});
      }
    }
    acts.push_back({0, x, y, 2, 16});
    if (mode == 1) break;
  }
  return acts;
}
