// The answers of artscope's colour popups: the D-code colour table ("D-Code (Dn[f|l|b]) ? ")
// and the documentary layer choice ("Dokumentarlage (DnSm) ? "). Every clickable field of the
// popups enters its name as the answer, so the popups can be typed or driven by queued answers.
// Answers are reduced to their first word in lower case; at most 8 characters are read.
#pragma once

enum CvwColorAnswerKind {
  CVW_CA_END,      // empty answer or "(ende)": the popup ends
  CVW_CA_BACK,     // "<": the previous rows
  CVW_CA_FORWARD,  // ">": the next rows
  CVW_CA_PALETTE,  // "f<n>": palette colour n (0..15) chosen; value -1 for another number
  CVW_CA_DROP,     // "fe": the chosen colour dropped
  CVW_CA_JUMP,     // "<n>": the rows from D-code n (10 when n lies outside 10..999)
  CVW_CA_TARGET,   // "d<n>f", "d<n>l", "d<n>b" (n 9..999), "gl", "gb" (record 9): a colour field
  CVW_CA_ALL,      // "mf", "ml", "mb": that column of every D-code 10..999
  CVW_CA_INVALID,  // anything else
};
struct CvwColorAnswer {
  int kind = CVW_CA_INVALID;
  int value = 0;    // palette colour, D-code
  char column = 0;  // 'f' flash, 'l' line, 'b' border
};

// cvw_parsecoloranswer: the answer of the D-code colour table. Returns a.kind.
int cvw_parsecoloranswer(const char *text, CvwColorAnswer *a);

// cvw_parsedoclayer: "d<n>s1", "d<n>s2", "d<n>sa" (n 1..100, either case) as the documentary
// layer code 1024 + 16 (n - 1) + side (0, 1, 2). 0 with *layer, -1 (unchanged) else.
int cvw_parsedoclayer(const char *text, int *layer);
// cvw_docsideok: 1 when side (0, 1, 2) may be chosen for a documentary layer of side mode mode
// (the layout setup's: -1 or any other value any side; 0 side 1 only; 1 side 2 only; 2 both
// sides only).
int cvw_docsideok(int mode, int side);
