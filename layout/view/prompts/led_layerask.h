// Layer choice of the layout editor: the five layer popups (menus 100, 106, 107, 118 and 135,
// with the side popup 124), the signal layer panel and the documentary layer panel, and the
// settings key of a layer code.
//
// Layer codes (LdmLayerCode): 0..99 signal layers; -1 all layers; -5 the top layer; -6 the
// inner layers; 768 + p power layers (p 0..11); 1024 + 16 d + k documentary layer d (0..99) on
// side k (0 side 1, 1 side 2, 2 both); LED_NOLAYER no layer (preselects nothing).
//
// Popup entry numbers (k layer menu lines of the layer setup, m offered documentary layers):
//   100: 0..k-1 lines, k other signal layer, k+1 all, k+2 top, k+3 inner, k+4 cancel
//   107: as 100 up to k+3, k+4 and k+5 power layers 1 and 2, k+6 other power layer, k+7 cancel
//   106: 0..k-1 lines, k other signal layer, k+1 layer 2 plus inner layers, k+2 cancel
//   118: as 100 up to k+3, k+4 documentary layer, k+5..k+4+m offered layers, then cancel
//   135: as 107 up to k+6, k+7 documentary layer, k+8..k+7+m offered layers, then cancel
//   124: 0 side 1, 1 side 2, 2 both sides, 3 cancel
// The menus are defined at start-up; the power entries get their texts before each display.
//
// Every ask routine returns 0 with the chosen code in *layer, or -1 (cancelled or invalid,
// *layer unchanged). The popups are shown again while the menu input answers LED_MENU_AGAIN.
#pragma once

constexpr int LED_NOLAYER = -16384;

// led_asklayer: popup 100.
int led_asklayer(int *layer);
// led_asklayerpow: popup 107 (power layers 1 and 2 and the power layer question).
int led_asklayerpow(int *layer);
// led_asksiglayer: popup 106. inner (may be null): inner-layer count in/out; a layer line sets
// it to 0; "layer 2 plus inner layers" gives layer 1 and asks the count (0..97) when inner is
// given.
int led_asksiglayer(int *layer, int *inner);
// led_asklayerpowdoc: popup 135; a documentary layer asks its side with popup 124 unless its
// default side is 0, 1 or 2.
int led_asklayerpowdoc(int *layer);
// led_asklayerdoc: popup 118; sides as led_asklayerpowdoc.
int led_asklayerdoc(int *layer);
// led_askpowlayer: popup 129 with the 12 power layers ("%2d: &%s" with the net, "%2d: ---"
// without) after the status message "Versorgungslage waehlen!"; entry n gives 768 + n. Also
// the entry "Andere &Versorgungslage" of popups 107 and 135.
int led_askpowlayer(int *layer);

// led_laypanel: the signal layer panel in the popup area (48 columns). Clickable texts answer
// the layer number "%d", colour fields "c%d", paging "<" and ">"; typed answers work alike.
// "+" and "-" step from the passed layer (0..99), held at the first and last layer (a program
// whose profile says so, LedProfile strictpanels, refuses a step beyond them as an invalid
// answer). The first shown layer is kept across calls.
// "c%d" (1..100) opens the layer palette for that layer with the hint beside the pointer and
// then shows the panel again; a cancelled palette closes the panel, redraws the layout and
// gives -1; the layout is redrawn on closing whenever the palette ran.
int led_laypanel(int *layer);
// led_askdoclayer: the documentary layer panel; answers "d<n>s<side>" (n 1..100, side "1", "2"
// or "a"). Without allsides only the sides that the layer's default side allows are offered and
// accepted (a negative default side allows all three).
int led_askdoclayer(int *layer, int allsides);
// led_textanswerwaits: 1 when the first queued interaction is a text with its use flag (a
// panel is then not drawn), else 0.
int led_textanswerwaits();
// led_doclisting: the named documentary layers in the setup's order into slots (LDM_DOCLAYERS
// entries); their number.
int led_doclisting(int *slots);
