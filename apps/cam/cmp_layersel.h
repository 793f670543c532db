// Layer choice of cam: the layer keyword parser shared by the three popups, the plot layer
// popup ("Plotlagen:") with its toggling of plot states and pens, the documentary layer popup
// and the layer menu 'd' with its prompts behind cam_askplotlayer.
//
// Layer codes: signal 0..99 (typed 1..100), power 768..779 (typed p1..p12), documentary
// 1024 + 16 n + side (typed "d<n+1>s1", "s2", "sa"), special layers negative. Answers are typed
// or come from the clickable texts and colour fields of the popup area; they are normalised
// (lower case, first word) before parsing.
#pragma once

// What a normalised answer stands for.
enum CmpLayKind {
  CMP_LK_NONE = 0,  // matches nothing
  CMP_LK_LAYER,     // a layer code (value)
  CMP_LK_DOCLIST,   // "d": the documentary list
  CMP_LK_SIGLIST,   // "s": the signal, power and special lists
  CMP_LK_BACK,      // "<"
  CMP_LK_FWD,       // ">"
  CMP_LK_COLOUR,    // "f<n>" (value n, -1 for "fe" or n outside 0..15): colour table only
  CMP_LK_REFRESH,   // "cs": plot layer popup only
};
// The popups whose keywords are parsed.
enum CmpLayForm {
  CMP_LF_COLOUR = 0,  // colour table popup: every special keyword, "f<n>", "fe"
  CMP_LF_PLOT = 1,    // plot layer popup: "a", "b", "m" and "cs"
  CMP_LF_DOC = 2,     // documentary popup: documentary layers and paging only
};
// cmp_laykeyword: the kind of the normalised answer in popup form; *value the layer code or
// colour. Special keywords first, then "p<n>", the documentary form and plain numbers.
int cmp_laykeyword(const char *answer, int form, int *value);

// cmp_coloursel: the colour table popup ("Farbtabelle:"): 0 with a layer code, -1 ended or
// cancelled (an answer that normalises to nothing: "Ungueltige Lagenangabe!"). "f<n>" assigns
// palette colour n to every layer chosen after it until "fe"; other unmatched answers show the
// popup again.
int cmp_coloursel(int *layer);
// cmp_palette: the colour palette editor (107, "Farben la&den" of 5004): a layer chosen in the
// colour table popup gets the palette over the upper part of the work area (the layout
// display's layer palette; the solder side view is off while it is shown): a click sets the
// layer's colour or pattern, a click below it queues that click for the popup (the next layer),
// the right button leaves. A layer chosen with the right or middle button is hidden or shown
// again instead (colour c becomes -1 - c, 0 becomes 15). Ends when the popup ends; the work area
// is redrawn once: 0.
int cmp_palette();
// cmp_plotlaysel: the plot layer popup (pen mode 0 plot states, 1 and 2 with pen numbers): 0
// with a layer code, 1 for an empty answer, -1 aborted or invalid ("Ungueltige
// Lagenangabe!"). "cs" sets the plot codes from the display colours.
int cmp_plotlaysel(int *layer, int penmode);
// cmp_plotlaytoggle: cmp_plotlaysel repeated; each chosen layer switches its plot state (pen
// mode 0) or gets a pen asked (1..99, 1..16 in pen mode 2). 0 ended with an empty answer, -1
// otherwise.
int cmp_plotlaytoggle(int penmode);
// cmp_doclaysel: the documentary layer popup; 0 with the code, -1 otherwise.
int cmp_doclaysel(int *layer);
// cmp_askplotlayer: menu 'd' preselected from *layer and its prompts; 0 with *layer, -1
// cancelled. "&Mehrere Lagen" gives -98 after the toggling ended normally.
int cmp_askplotlayer(int *layer, int penmode);
